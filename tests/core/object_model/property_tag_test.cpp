/*
 * Pins numbers that identify stored properties: the key found for a record type and a property
 * name, and the bits of the sync types.
 */
#include "core/object_model/property_tag.h"

#include <gtest/gtest.h>

#include "core/object_model/component.h"
#include "core/scene_format/legacy/avatar_records.h"
#include "core/scene_format/legacy/sound_records.h"

namespace qv {
namespace {

using ServerSyncPropertyUtility::GetPropertyKey;

TEST(PropertyTag, ARecordsPropertyKeyIsLookedUpWithinItsOwnType) {
    const legacy::AudioSourceComponent audio;
    const legacy::ObsoleteAttachmentComponent attachment;
    const legacy::Motor6DComponent motor;
    const legacy::TextAudioComponent speech;

    // Names match by case, and the record's type picks the table: "parent" is known to the
    // attachment, "Parent" to the motor.
    EXPECT_EQ(GetPropertyKey(&audio, "Status"), 16);
    EXPECT_EQ(GetPropertyKey(&audio, "status"), -1);
    EXPECT_EQ(GetPropertyKey(&attachment, "parent"), 3);
    EXPECT_EQ(GetPropertyKey(&attachment, "Parent"), -1);
    EXPECT_EQ(GetPropertyKey(&motor, "Parent"), 2);
    // A type without named properties and a null record answer without a table.
    EXPECT_EQ(GetPropertyKey(&speech, "Status"), -1);
    EXPECT_EQ(GetPropertyKey(nullptr, "Status"), -1);
}

}  // namespace
}  // namespace qv

// Peers and stored files know these numbers.
static_assert(qv::QVComponent::GetSyncTag(qv::QVComponent::SyncType::SaveScene) == 1);
static_assert(qv::QVComponent::GetSyncTag(qv::QVComponent::SyncType::SyncStudioServer) == 2);
static_assert(qv::QVComponent::GetSyncTag(qv::QVComponent::SyncType::SyncServer) == 4);
// Each tag is a bit of its own, so they combine without overlap: 1 | 2 | 4 = 7.
static_assert(qv::QVComponent::NormalSyncType == 7);
