/*
 * Plays animations and dances on a human being dressed. Plain animations get a new object under
 * the human for each request, while dances share one object, held in danceAnimation_, that is
 * reused for as long as it lives. Files are named either directly or by a store id that has to be
 * looked up first. Those lookups answer later, so the callbacks keep handles and check that their
 * target still exists before they touch it.
 */
#include "characters/avatar/animation/animation.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/dances/dance_animation.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/object_model/entity_factory.h"
#include "core/runtime/log_service.h"
#include "net/web/endpoints/outfit_lookups.h"
#include "resources/store/entity_resources.h"

namespace qv {
namespace {

/// A new animation object under the preview human, from the template "Animation".
Handle<QVAnimation> AddAnimation(QVAvatar& human) {
    QVEntity* made = EntityFactory::CreatEntityByTemplateByFile(SERVER_OWNER, "Animation");
    auto* animation = made ? made->As<QVAnimation>() : nullptr;
    if (!animation) {
        // The template may yield an entity of another type; it is destroyed here, since nobody
        // else would hold it.
        if (made) made->Destroy();
        return nullptr;
    }
    animation->SetParent(&human);
    return animation;
}

void Play(QVAnimation& animation, const std::string& file, bool isLoop) {
    animation.NewAnimation.ClipId.Set("qvid://" + file);
    animation.NewAnimation.Loop.Set(isLoop);
    animation.NewAnimation.PlayAnimationTrack.Set(true);
}

proto::C2F_Req_ResourceDetailInfoByResId Asking(int64_t resId) {
    proto::C2F_Req_ResourceDetailInfoByResId request;
    request.resId = resId;
    return request;
}

}  // namespace

// Treats a dance marked as destroyed like no dance at all, even while the handle still finds it.
QVDanceAnimation* HumanChangeCloth::DanceObject() {
    QVDanceAnimation* dance = danceAnimation_.Get();
    return dance && !dance->IsDestroyed() ? dance : nullptr;
}

void HumanChangeCloth::StopDanceAnimation() {
    QVDanceAnimation* dance = DanceObject();
    // An empty clip id is the mark of a stopped dance, so a second stop does nothing. The object
    // itself stays for the next dance.
    if (!dance || dance->NewAnimation.ClipId().empty()) return;
    dance->AudioSource.AudioClip.Set({});
    dance->NewAnimation.ClipId.Set({});
}

// The animation object is made at once and filled when the answer comes. The callback runs after
// the answer even if that object has been destroyed meanwhile, but not when there is no human or
// the answer has no resInfo.
void HumanChangeCloth::ChangeAction(int64_t actionPath, bool isLoop, std::function<void()> callBack) {
    StopDanceAnimation();
    QVAvatar* human = HumanOf({});
    if (!human) return;
    const Handle<QVAnimation> animation = AddAnimation(*human);
    ShopResImport::StoreResourceId(Asking(actionPath), [animation, isLoop, callBack](const auto& answer) {
        if (!answer.resInfo) return;
        LogService::Log("-------->:{0}", answer.resInfo->FileName);
        QVAnimation* playing = animation.Get();
        if (playing && !playing->IsDestroyed()) Play(*playing, answer.resInfo->FileName, isLoop);
        if (callBack) callBack();
    });
}

void HumanChangeCloth::ChangeDanceAnimation(int64_t actionPath, bool isLoop) {
    QVAvatar* human = HumanOf({});
    if (!human) return;
    // The dance goes with the human it was under, so a new human gets a new one.
    if (!DanceObject()) {
        QVEntity* made = EntityFactory::CreatEntityByTemplateByFile(SERVER_OWNER, "DanceAnimation");
        danceAnimation_ = made ? made->As<QVDanceAnimation>() : nullptr;
        if (made && !danceAnimation_) made->Destroy();
    }
    QVDanceAnimation* dance = DanceObject();
    if (!dance) return;
    // Done for a reused dance as well, so that it sits under the human found now.
    dance->SetParent(human);
    const Handle<QVDanceAnimation> target = dance;
    ShopResImport::StoreResinforesid(Asking(actionPath), [target, isLoop](const auto& answer) {
        if (!answer.resInfo || !target) return;
        const std::string id = "qvid://" + answer.resInfo->FileName;
        LogService::Log("dance resId is:  {0}", id);
        // The store item is loaded as an entity of its own, merely to read its sound and clip ids.
        // Those are copied to the dance under the human, and the loaded entity is destroyed
        // whether or not the copy took place.
        ShopResImport::CreatEntityByShop(
            target->owner, id,
            [target, isLoop](QVEntity* loaded) {
                if (!loaded) return;
                QVDanceAnimation* dance = target.Get();
                auto* source = loaded->As<QVDanceAnimation>();
                if (dance && !dance->IsDestroyed() && source) {
                    dance->AudioSource.AudioClip.Set(source->AudioSource.AudioClip());
                    dance->NewAnimation.ClipId.Set(source->NewAnimation.ClipId());
                    // Looping comes from the caller, not from the store item.
                    dance->NewAnimation.Loop.Set(isLoop);
                    dance->NewAnimation.PlayAnimationTrack.Set(true);
                }
                loaded->Destroy();
            },
            false);
    });
}

void HumanChangeCloth::PlayAction(const std::string& resName, bool isLoop) {
    StopDanceAnimation();
    QVAvatar* human = HumanOf({});
    if (!human) return;
    if (QVAnimation* animation = AddAnimation(*human).Get()) Play(*animation, resName, isLoop);
}

// Changes animations the human already has instead of adding one: each child of that name gets its
// own request and its own handle. Loop is left as it was, unlike in ChangeAction.
void HumanChangeCloth::ChangeAnimation(int32_t actionPath, const std::string& actionName) {
    QVAvatar* human = HumanOf({});
    if (!human || !human->Humanoid.Body()) return;
    for (QVEntity* child : human->GetChildren()) {
        auto* animation = child->As<QVAnimation>();
        if (!animation || animation->Name() != actionName) continue;
        const Handle<QVAnimation> named = animation;
        ShopResImport::StoreResinforesid(Asking(actionPath), [named](const auto& answer) {
            if (!answer.resInfo) return;
            LogService::Log("-------->:{0}", answer.resInfo->FileName);
            QVAnimation* playing = named.Get();
            if (!playing || playing->IsDestroyed()) return;
            playing->NewAnimation.ClipId.Set("qvid://" + answer.resInfo->FileName);
            playing->NewAnimation.PlayAnimationTrack.Set(true);
        });
    }
}

void HumanChangeCloth::playPlayerStandAnim() {
    AvatarHooks::Call(AvatarHooks::Get().callApplicationLua, "FrameworkShopUtil", "changeHumanDefaultState");
}

}  // namespace qv
