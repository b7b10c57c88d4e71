#include "characters/avatar/outfit/body_point.h"
#include "characters/avatar/outfit/garments.h"
#include "dressed_test.h"

namespace qv {
namespace {

using test::IsAt;

class ScriptBridgeTest : public DressedTest {};

TEST_F(ScriptBridgeTest, ScriptsSetAGarmentsLayerAndABodyPointOnlyWithinTheirLimits) {
    QVAvatar& avatar = AddAvatar();
    QVPants& pants = *avatar.Outfit.Get<QVPants>();
    for (const uint8_t weight : {7, 255}) {
        pants.SetValueForLua(PantsComponentIndex, 2, weight);
        EXPECT_EQ(pants.Pants.Weight(), 2) << int{weight};
    }
    // Only scripts are held to three layers.
    pants.Pants.Weight.Set(200);
    EXPECT_EQ(pants.Pants.Weight(), 200);

    QVBodyPoint& points = *avatar.Outfit.Get<QVBodyPoint>();
    points.SetValueForLua(HeadComponentIndex, 5, Vector3{0, 250, -300});
    EXPECT_THAT(points.Head.Point(5), IsAt(0, 100, -100));
    EXPECT_THAT(avatar.GetSoltByName("HatPoint")->LocalPosition(), IsAt(0, 100, -100));
}

}  // namespace
}  // namespace qv
