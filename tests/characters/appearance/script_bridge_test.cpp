/*
 * Checks what scripts can read and change on garments, body settings, faces and accessories. A
 * script's write goes through SetValueForLua with a component index, a property index and a
 * PropertyValue; the tests then read the typed property to see what was stored, or go back through
 * GetValueForLua. Limits are applied on the way in, so the stored value can differ from the one
 * sent. An empty variant, std::monostate, means that scripts get nothing at that index. The last
 * test checks which data a special suit stores and keeps.
 */
#include "characters/appearance/accessory.h"
#include "characters/appearance/attachment.h"
#include "characters/appearance/face.h"
#include "characters/appearance/special_suit.h"
#include "characters/avatar/outfit/body_colors.h"
#include "characters/avatar/outfit/body_point.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/avatar/outfit/garments.h"
#include "dressed_test.h"

namespace qv {
namespace {

using test::IsAt;

class ScriptBridgeTest : public DressedTest {};

TEST_F(ScriptBridgeTest, ScriptsSetAGarmentsLayerAndABodyPointOnlyWithinTheirLimits) {
    QVAvatar& avatar = AddAvatar();
    QVPants& pants = *avatar.Outfit.Get<QVPants>();
    // Layers run from 0 to 2 for scripts, so both 7 and 255, the largest value of the type, end at
    // 2.
    for (const uint8_t weight : {7, 255}) {
        pants.SetValueForLua(PantsComponentIndex, 2, weight);
        EXPECT_EQ(pants.Pants.Weight(), 2) << int{weight};
    }
    // Only scripts are held to three layers.
    pants.Pants.Weight.Set(200);
    EXPECT_EQ(pants.Pants.Weight(), 200);

    QVBodyPoint& points = *avatar.Outfit.Get<QVBodyPoint>();
    // Each axis is held to the range from -100 to 100: 250 becomes 100 and -300 becomes -100.
    points.SetValueForLua(HeadComponentIndex, 5, Vector3{0, 250, -300});
    EXPECT_THAT(points.Head.Point(5), IsAt(0, 100, -100));
    // The avatar's own point moves along with the stored value, with no further call.
    EXPECT_THAT(avatar.GetSoltByName("HatPoint")->LocalPosition(), IsAt(0, 100, -100));
}

TEST_F(ScriptBridgeTest, ScriptsReachEachAppearanceClassThroughItsOwnTableWithinItsLimits) {
    QVAvatar& avatar = AddAvatar();
    auto& colors = Spawn<QVBodyColors>(avatar);
    // Scripts give colours from 0 to 255 while the component stores them from 0 to 1, so 128 is
    // stored as about 0.502. Reading converts back, and the script gets the numbers it set.
    colors.SetValueForLua(BodyColorsComponentIndex, 1, Vector3{255, 128, 0});
    EXPECT_THAT(colors.BodyColors.HeadColor(), IsAt(1, 128 / 255.0f, 0));
    const PropertyValue head = colors.GetValueForLua(BodyColorsComponentIndex, 1);
    ASSERT_TRUE(std::holds_alternative<Vector3>(head));
    EXPECT_THAT(std::get<Vector3>(head), IsAt(255, 128, 0));

    QVPants& pants = *avatar.Outfit.Get<QVPants>();
    // Property 1 of the pants is not open to scripts, so reading it gives the empty variant.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(pants.GetValueForLua(PantsComponentIndex, 1)));

    auto& face = Spawn<QVFace>(Root(FrameWorkType::ServerStorage));
    QVFrameImageComponent& frames = face.FrameImage;
    // The stored properties differ in type, so each case brings a function that reads its own as a
    // float. The values are written with exact types, because the type chosen decides which
    // alternative of PropertyValue is sent.
    const struct {
        int32_t index;
        PropertyValue value;
        std::function<float()> stored;
        float expected;
    } kFaceCases[] = {
        {3, uint8_t{0}, [&] { return float(frames.TilesX()); }, 1},
        {3, uint8_t{12}, [&] { return float(frames.TilesX()); }, 9},
        {5, int32_t{100}, [&] { return float(frames.Count()); }, 81},
        {6, 0.0f, [&] { return frames.Frametime(); }, 0.01f},
    };
    // Values outside the range are moved to the nearest limit and not refused: 0 tiles become 1,
    // 12 become 9, 100 frames become 81, and a frame time of 0 becomes 0.01.
    for (const auto& c : kFaceCases) {
        face.SetValueForLua(FrameImageComponentIndex, c.index, c.value);
        EXPECT_FLOAT_EQ(c.stored(), c.expected) << c.index;
    }
    const bool playing = frames.IsPlaying();
    // Writes the opposite of the current state, so a write that got through would be seen whatever
    // the state was.
    face.SetValueForLua(FrameImageComponentIndex, 1, !playing);
    EXPECT_EQ(frames.IsPlaying(), playing) << "only read";

    auto& size = Spawn<QVBodySize>(Root(FrameWorkType::ServerStorage));
    // Cleared first, so that the tag checked below can only come from the write that follows.
    size.BodySize.ClearPropertyTag();
    size.SetValueForLua(BodySizeComponentIndex, 0, 3.0f);
    // The arm's slider ends at 2, so 3 is cut back. The height scale further down has a lower
    // limit of 0.1, which keeps it from reaching zero.
    EXPECT_FLOAT_EQ(size.BodySize.Arm(), 2);
    EXPECT_EQ(size.BodySize.Tag(), 0) << "a slider is no recorded change";
    size.SetValueForLua(BodySizeComponentIndex, 5, 0.0f);
    EXPECT_FLOAT_EQ(size.BodySize.HeightScale(), 0.1f);

    auto& suit = Spawn<QVSpecialsuit>(Root(FrameWorkType::ServerStorage));
    // The same index is asked of two classes: a special suit has no local transform to offer,
    // while an attachment does.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(suit.GetValueForLua(LocalTransformComponentIndex, 0)));
    auto& attachment = Spawn<QVAttachment>(Root(FrameWorkType::ServerStorage));
    EXPECT_FALSE(std::holds_alternative<std::monostate>(attachment.GetValueForLua(LocalTransformComponentIndex, 0)));

    // An accessory's upload id is reached as a model's is.
    auto& hat = Spawn<QVAccessory>(Root(FrameWorkType::ServerStorage));
    hat.SetValueForLua(UpLoadComponentIndex, 0, std::string("qv-hat"));
    EXPECT_EQ(hat.UploadComponent.QvID(), "qv-hat");
    const PropertyValue id = hat.GetValueForLua(UpLoadComponentIndex, 0);
    ASSERT_TRUE(std::holds_alternative<std::string>(id));
    EXPECT_EQ(std::get<std::string>(id), "qv-hat");
}

TEST_F(ScriptBridgeTest, ASpecialSuitIsAPlainEntityThatKeepsOnlyItsBuiltInData) {
    auto& suit = Spawn<QVSpecialsuit>(Root(FrameWorkType::ServerStorage));
    EXPECT_EQ(suit.Name(), "Specialsuit");
    suit.SetName("Knight");
    suit.Tags.Tags.Set(std::vector<std::string>{"armour"});
    EXPECT_TRUE(suit.IsA(QVSpecialsuitIndex));
    // It shares the avatar's wardrobe in name only: code that looks for appearance objects by
    // class will not find it.
    EXPECT_FALSE(suit.IsA(QVAvatarAppearanceIndex)) << "no appearance object";

    // The name and the tags were changed from their defaults above, so finding them again shows
    // that they were really stored.
    const QVSpecialsuit& back = Reloaded(suit);
    EXPECT_EQ(back.Class().Index(), QVSpecialsuitIndex);
    EXPECT_EQ(back.Name(), "Knight");
    EXPECT_EQ(back.Tags.Tags(), std::vector<std::string>{"armour"});
    const QVEntitySerializerTemplate record = suit.SerializerTemplate();
    std::vector<int32_t> stored;
    for (const auto& component : record.Components.value()) stored.push_back(component.ComponentIndex);
    // A subset and not an exact list: a built-in component may be left out of the record, but no
    // component beyond these five may appear.
    EXPECT_THAT(stored, testing::IsSubsetOf({InfoComponentIndex, GuidComponentIndex, GoTreeComponentIndex,
                                             TagComponentIndex, GoodInfoComponentIndex}))
        << "only the built-in components are stored";
    // A copy has to keep the class too, or the cast would give null.
    EXPECT_NE(suit.Clone().As<QVSpecialsuit>(), nullptr);
}

}  // namespace
}  // namespace qv
