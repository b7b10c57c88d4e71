/*
 * Replaces the clips of an avatar's base motions with those of an outfit, which the store has to
 * look up first. InitAnimation sends one request for each usable entry, and the answer sets the
 * clip on the motion's object and notes it in the avatar's danceAnimationClips. InitAnimationTrack
 * reads that map, so an object that turns up after the answer can still get its clip.
 */
#include "characters/avatar/animation/base_animations.h"

#include <algorithm>

#include "characters/avatar/animation/animation.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/shop_outfit.h"
#include "engine/base/text.h"
#include "net/protocol/records/outfit.h"
#include "net/web/endpoints/outfit_lookups.h"

namespace qv::BaseAnimations {
namespace {

bool IsBaseName(std::string_view name) {
    return std::ranges::find(animationNames, name) != animationNames.end();
}

/// Asks the store which file the outfit's clip is, and binds it to the motion of that name.
void Bind(QVAvatar& avatar, std::string name, const proto::PlayResourceInfo& item, const std::string& account,
          const std::string& md5) {
    // An id that is not a number sends no request, and the motion keeps its clip.
    const std::optional<int64_t> resId = ParseNumber<int64_t>(item.uniqueId);
    if (!resId) return;
    proto::C2F_Req_ResourceDetailInfoByResId request;
    request.resId = *resId;
    // The avatar may go away before the answer comes, so the callback holds a handle and checks
    // it.
    Handle<QVAvatar> kept = avatar;
    const auto onAnswer = [kept, name = std::move(name)](const proto::F2C_Resp_ResourceDetailInfoByResId& answer) {
        QVAvatar* avatar = kept.Get();
        if (!avatar || avatar->IsDestroyed() || !answer.resInfo) return;
        if (!ShopOutfit::IsPlainName(answer.resInfo->FileName)) return;
        const std::string clipId = "qvid://" + answer.resInfo->FileName;
        // The motion is looked up only now, as its object may have come or gone since the request.
        // The map entry does not depend on finding it.
        if (QVAnimation* animation = GetBaseAnimation(*avatar, name)) animation->NewAnimation.ClipId.Set(clipId);
        // The first answer for a motion holds.
        if (!avatar->IsDestroyed()) avatar->danceAnimationClips.try_emplace(name, clipId);
    };
    ShopResImport::StoreResinforesid(request, onAnswer, account, md5);
}

}  // namespace

QVEntity* GetAnimation(const QVAvatar& avatar) {
    for (QVEntity* child : avatar.GetChildren()) {
        if (child->Name() == "Animation") return child;
    }
    return nullptr;
}

QVAnimation* GetBaseAnimation(const QVAvatar& avatar, std::string_view name) {
    const QVEntity* folder = GetAnimation(avatar);
    if (!folder) return nullptr;
    for (QVEntity* child : folder->GetChildren()) {
        if (child->Name() == name) return child->As<QVAnimation>();
    }
    return nullptr;
}

void InitAnimation(QVEntity& entity, const proto::AnimationsPartData& animationsPartData, const std::string& account,
                   const std::string& md5) {
    auto* avatar = entity.As<QVAvatar>();
    if (!avatar || !animationsPartData.Animate) return;
    const proto::AnimationsPart& part = *animationsPartData.Animate;
    // In the order of the names; the outfit's swimming is not used.
    const std::array entries{&part.Stand, &part.Fall, &part.Climb, &part.Run, &part.Jump};
    // The index joins the two tables: entries[2] and animationNames[2] are both Climb, so
    // reordering one means reordering the other.
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = *entries[i];
        // An absent entry or an id of 0 leaves the motion as it is.
        if (entry && entry->id != 0) Bind(*avatar, std::string(animationNames[i]), *entry, account, md5);
    }
}

void InitAnimationTrack(QVAvatar& avatar, QVAnimation& animation) {
    const std::string& name = animation.Name();
    if (!IsBaseName(name)) return;
    const auto clip = avatar.danceAnimationClips.find(name);
    // A clip that is already in place is not set a second time.
    if (clip == avatar.danceAnimationClips.end() || animation.NewAnimation.ClipId() == clip->second) return;
    animation.NewAnimation.ClipId.Set(clip->second);
}

}  // namespace qv::BaseAnimations
