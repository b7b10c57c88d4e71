/*
 * Checks how messages reach views, how a facade keeps managers and commands by name, and how a
 * pool hands back what it holds. The message tests go through the shared AppFacade::Instance()
 * with a node and listener made anew for each test, while the tests of managers and multiple
 * commands use a local Facade, so their names do not stay behind in the shared one. Where
 * something is destroyed, a frame is stepped before the effect is looked at.
 */
#include "app/shell/framework/base.h"

#include "app/shell/app_facade.h"
#include "app/shell/framework/object_pool.h"
#include "app/shell/shell_test.h"
#include "engine/scene/node.h"

namespace qv {
namespace {

class Listener final : public View {
public:
    void OnMessage(const std::string& name, const std::any& body) override {
        // The cast throws std::bad_any_cast for any other body type, so senders here wrap their
        // literals in std::string.
        heard.push_back(name + "=" + std::any_cast<std::string>(body));
    }

    std::vector<std::string> heard;
};

class FrameworkTest : public test::RuntimeTest {
protected:
    std::vector<std::string> SendAll() {
        // Cleared first, so the result holds this round alone, in the order the names are sent.
        listener.heard.clear();
        for (const char* name : {"A", "B", "C"}) AppFacade::Instance().SendMessageCommand(name, std::string("1"));
        return listener.heard;
    }

    Node& node = Node::Create("Listener");
    // Initialised from node, so it has to stay declared after it.
    Listener& listener = node.AddComponent<Listener>();
};

TEST_F(FrameworkTest, AViewHearsTheMessagesItRegisteredForOnceUntilItRemovesThem) {
    using Names = std::vector<std::string>;
    listener.RegisterMessage(listener, Names{});
    EXPECT_EQ(SendAll(), Names{});

    listener.RegisterMessage(listener, Names{"A", "B"});
    listener.RegisterMessage(listener, Names{"B"});
    EXPECT_EQ(SendAll(), (Names{"A=1", "B=1"}));

    // An empty list removes nothing, and C was never registered, so A alone goes and B is still
    // heard.
    listener.RemoveMessage(listener, Names{});
    listener.RemoveMessage(listener, Names{"A", "C"});
    EXPECT_EQ(SendAll(), Names{"B=1"});

    node.Destroy();
    test::StepFrames(1);
    // B was still registered when the node went. The check is that this send returns without
    // calling the destroyed view, so listener must not be used from here on.
    AppFacade::Instance().SendMessageCommand("B", std::string("1"));
}

TEST_F(FrameworkTest, BeforeStartUpEveryManagerIsNull) {
    EXPECT_EQ(listener.TimerManager(), nullptr);
    EXPECT_EQ(listener.LuaManager(), nullptr);
    EXPECT_EQ(listener.ResManager(), nullptr);
    EXPECT_EQ(listener.NetManager(), nullptr);
}

TEST_F(FrameworkTest, ANameKeepsItsFirstManagerUntilThatIsGone) {
    Facade facade;
    Node& managers = facade.AppGameManager();
    auto& first = managers.AddComponent<Listener>();
    auto& second = managers.AddComponent<Listener>();
    facade.AddManager("M", first);
    facade.AddManager("M", second);
    EXPECT_EQ(facade.GetManager<Listener>("M"), &first);
    // With the name taken, this returns the holder and adds no component, which is why the count
    // below stays at two.
    EXPECT_EQ(&facade.AddManager<Listener>("M"), &first);
    EXPECT_EQ(managers.GetComponents<Listener>().size(), 2u);

    facade.RemoveManager("unknown");
    first.Destroy();
    test::StepFrames(1);
    Listener& made = facade.AddManager<Listener>("M");
    EXPECT_EQ(facade.GetManager<Listener>("M"), &made) << "a manager that is gone gives its name up";
    EXPECT_EQ(&facade.AddManager<Listener>("M"), &made);
}

TEST_F(FrameworkTest, CommandsAreRegisteredAndRemovedForSeveralMessagesAtOnce) {
    Facade facade;
    std::vector<std::string> ran;
    const std::vector<std::string> names{"A", "B"};
    facade.RegisterMultiCommand([&](const std::any& body) { ran.push_back(std::any_cast<std::string>(body)); }, names);
    EXPECT_TRUE(facade.HasCommand("A") && facade.HasCommand("B"));
    facade.SendMessageCommand("B", std::string("b"));
    facade.SendMessageCommand("C", std::string("c"));
    EXPECT_EQ(ran, std::vector<std::string>{"b"});

    facade.RemoveMultiCommand(names);
    EXPECT_FALSE(facade.HasCommand("A") || facade.HasCommand("B"));
    facade.SendMessageCommand("A", std::string("a"));
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(FrameworkTest, TheApplicationsFacadeIsMadeWithItsStartUpCommand) {
    EXPECT_TRUE(AppFacade::Instance().HasCommand("StartUp"));
}

TEST_F(FrameworkTest, APoolGivesBackTheLastReleasedAndCountsWhatItHolds) {
    std::vector<std::string> calls;
    ObjectPool<int> pool([&](int& got) { calls.push_back(fmt::format("get {}", got)); },
                         [&](int& released) { calls.push_back(fmt::format("release {}", released)); });
    // Set by hand to match the three releases below: 3 held gives 3 - 3 = 0 active, and after
    // three Gets 3 - 0 = 3.
    pool.countAll = 3;
    pool.Release(1);
    pool.Release(2);
    // The repeated release is logged but still stored, so 2 comes out twice.
    pool.Release(2);
    EXPECT_THAT(log.Text(), testing::HasSubstr("Trying to destroy object that is already released to pool."));
    EXPECT_EQ(pool.countInactive(), 3);
    EXPECT_EQ(pool.countActive(), 0);
    EXPECT_EQ(pool.Get(), 2);
    EXPECT_EQ(pool.Get(), 2);
    EXPECT_EQ(pool.Get(), 1);
    EXPECT_EQ(pool.countActive(), 3);
    // An empty pool throws before its get callback runs, so calls ends at six entries.
    EXPECT_THROW(pool.Get(), std::out_of_range);
    EXPECT_THAT(calls, testing::ElementsAre("release 1", "release 2", "release 2", "get 2", "get 2", "get 1"));
}

}  // namespace
}  // namespace qv
