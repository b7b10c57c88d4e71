#include "app/shell/framework/base.h"

#include "app/shell/app_facade.h"
#include "app/shell/shell_test.h"
#include "engine/scene/node.h"

namespace qv {
namespace {

class Listener final : public View {
public:
    void OnMessage(const std::string& name, const std::any& body) override {
        heard.push_back(name + "=" + std::any_cast<std::string>(body));
    }

    std::vector<std::string> heard;
};

class FrameworkTest : public test::RuntimeTest {
protected:
    std::vector<std::string> SendAll() {
        listener.heard.clear();
        for (const char* name : {"A", "B", "C"}) AppFacade::Instance().SendMessageCommand(name, std::string("1"));
        return listener.heard;
    }

    Node& node = Node::Create("Listener");
    Listener& listener = node.AddComponent<Listener>();
};

TEST_F(FrameworkTest, AViewHearsTheMessagesItRegisteredForOnceUntilItRemovesThem) {
    using Names = std::vector<std::string>;
    listener.RegisterMessage(listener, Names{});
    EXPECT_EQ(SendAll(), Names{});

    listener.RegisterMessage(listener, Names{"A", "B"});
    listener.RegisterMessage(listener, Names{"B"});
    EXPECT_EQ(SendAll(), (Names{"A=1", "B=1"}));

    listener.RemoveMessage(listener, Names{});
    listener.RemoveMessage(listener, Names{"A", "C"});
    EXPECT_EQ(SendAll(), Names{"B=1"});

    node.Destroy();
    test::StepFrames(1);
    AppFacade::Instance().SendMessageCommand("B", std::string("1"));
}

TEST_F(FrameworkTest, BeforeStartUpEveryManagerIsNull) {
    EXPECT_EQ(listener.TimerManager(), nullptr);
    EXPECT_EQ(listener.LuaManager(), nullptr);
    EXPECT_EQ(listener.ResManager(), nullptr);
    EXPECT_EQ(listener.NetManager(), nullptr);
}

}  // namespace
}  // namespace qv
