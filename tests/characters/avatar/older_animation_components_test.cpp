/*
 * Checks how two older animation components mark changed keys, read and write their values, and
 * take values from legacy records. Each test spawns one holder that owns a clip component and a
 * layer component. Tag() is a mask with one bit per key: a setter adds its bit when the value
 * changes, ClearPropertyTag empties the mask, and Serialize and Deserialize take such a mask to
 * know which values the stream holds.
 */
#include "characters/avatar/animation/older_animation_components.h"

#include <tuple>

#include <gtest/gtest.h>

#include "core/object_model/entity_class.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/animation_records.h"
#include "core/scene_format/msgpack/reader.h"
#include "core/scene_format/msgpack/writer.h"
#include "fixtures/world/world_test.h"

namespace qv::test {
namespace {

/// No kind of the program carries the two older holders, so a test kind does.
class OlderHolder : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("OlderAnimationHolder", 30731); }
    QVAnimationComponent clip{*this};
    QVAdditiveAnimationComponent layer{*this};
};

class OlderAnimationComponentsTest : public WorldTest {};

TEST_F(OlderAnimationComponentsTest, ASetterMarksItsKeyOnlyWhenItsOwnValueChanges) {
    auto& holder = Spawn<OlderHolder>(Workspace());
    QVAdditiveAnimationComponent& layer = holder.layer;
    layer.UnderBodyPriority.Set(3);
    layer.ClearPropertyTag();
    // UnderBodyPriority already holds 3, so a setter that compared with the wrong priority would
    // see no change here and leave bit 0 clear.
    layer.UpperBodyPriority.Set(3);
    EXPECT_EQ(layer.Tag(), int64_t{1} << 0);
    layer.ClearPropertyTag();
    layer.UpperBodyPriority.Set(3);
    holder.clip.Speed.Set(1);
    EXPECT_EQ(layer.Tag() | holder.clip.Tag(), 0);
}

TEST_F(OlderAnimationComponentsTest, TheClipsOlderStoreIdIsReadAndDropped) {
    auto& holder = Spawn<OlderHolder>(Workspace());
    holder.clip.ClipId.Set("qvid://a");
    holder.clip.Speed.Set(0.5f);
    msgpack::Writer writer;
    holder.clip.Serialize(holder.clip.Tag(), writer);
    // Appended by hand as the value of key 4. 1 << 40 does not fit in 32 bits, so msgpack spends
    // nine bytes on it: one for the type and eight for the number.
    writer.WriteSigned(int64_t{1} << 40);
    auto& copy = Spawn<OlderHolder>(Workspace());
    msgpack::Reader reader(writer.View());
    const int64_t keys = holder.clip.Tag() | int64_t{1} << 4;
    copy.clip.Deserialize(reader, keys);
    EXPECT_EQ(std::tuple(copy.clip.ClipId(), copy.clip.Speed(), copy.clip.Action()),
              std::tuple("qvid://a", 0.5f, std::nullopt));
    // A dropped value still has to be consumed, or whatever follows it in a stream would be read
    // from the wrong place.
    EXPECT_TRUE(reader.AtEnd());
    // Key 4 is never written back.
    msgpack::Writer again;
    copy.clip.Serialize(keys, again);
    EXPECT_EQ(again.View().size(), writer.View().size() - 9);
}

TEST_F(OlderAnimationComponentsTest, TheOlderRecordsConvertEachValueThatDiffers) {
    auto& holder = Spawn<OlderHolder>(Workspace());
    legacy::AnimationComponent clip;
    clip.ClipId = "qvid://b";
    clip.Action = "Wave";
    clip.Speed = 1;
    ASSERT_TRUE(holder.clip.OnIcomponentToQVComponent(clip));
    EXPECT_EQ(std::tuple(holder.clip.ClipId(), holder.clip.Action(), holder.clip.Speed()),
              std::tuple("qvid://b", std::optional<std::string>("Wave"), 1.0f));
    // The speed was the default already, so only the clip id and the action are marked.
    EXPECT_EQ(holder.clip.Tag(), 0b11);
    legacy::AdditiveAnimationComponent layer;
    layer.RightPriority = 2;
    layer.Play = true;
    ASSERT_TRUE(holder.layer.OnIcomponentToQVComponent(layer));
    EXPECT_EQ(std::tuple(holder.layer.RightPriority(), holder.layer.Play(), holder.layer.Loop()),
              std::tuple(2, true, false));
    // Bits 3 and 5 belong to the two values that differ; Loop kept its default and stays unmarked.
    EXPECT_EQ(holder.layer.Tag(), 0b101000);
    EXPECT_FALSE(holder.layer.OnIcomponentToQVComponent(clip));
}

}  // namespace
}  // namespace qv::test
