#include "app/shell/framework/open_scene_animation.h"

#include "app/shell/shell_test.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"

namespace qv {
namespace {

class OpeningAnimation : public test::RuntimeTest {
protected:
    OpeningAnimation() {
        node.AddComponent<ui::Image>();
        for (int k = 0; k < 3; ++k) animation.spr.push_back(ui::Sprite::Make(render::Texture::MakeTarget(k + 1, 1)));
        animation.playAwake = true;
        test::StepFrames(1);
        animation.Stop();
        animation.Play();
    }
    ~OpeningAnimation() override { OpenSceneAnimation::reduceAlpha = false; }

    int Shown() const { return node.GetComponent<ui::Image>()->GetSprite()->texture->Width() - 1; }

    Node& node = Node::Create("Opening");
    OpenSceneAnimation& animation = node.AddComponent<OpenSceneAnimation>();
};

TEST_F(OpeningAnimation, TheFramesGoRoundAndTheTimeIsKeptWhenTheyStartAgain) {
    int raised = 0;
    animation.actionFrame = 2;
    animation.frameEvent = [&] { ++raised; };
    std::vector<int> shown{Shown()};
    for (const float elapsed : {0.06f, 0.06f, 0.06f, 0.01f}) {
        animation.Step(elapsed);
        shown.push_back(Shown());
    }
    EXPECT_EQ(shown, (std::vector{0, 1, 2, 0, 1}));
    EXPECT_EQ(raised, 1);

    animation.actionFrame = -1;
    for (int k = 0; k < 6; ++k) animation.Step(0.06f);
    EXPECT_EQ(raised, 1);

    animation.Pause();
    animation.Step(1);
    EXPECT_EQ(animation.ticked, Shown());
    const int paused = animation.ticked;
    animation.Step(1);
    EXPECT_EQ(animation.ticked, paused);
}

TEST_F(OpeningAnimation, ShowingTheLoginRemovesTheOpeningAndItsText) {
    const Handle<Node> text = Node::Create("Text");
    const Handle<Node> opening = node;
    animation.text = text;
    OpenSceneAnimation::displayLogin();
    test::StepFrames(1);
    EXPECT_FALSE(text || opening);
}

}  // namespace
}  // namespace qv
