/*
 * Carries a dance from an outfit to a click and back to the avatar. On the serving side, outfit
 * slots are looked up and loaded through callbacks, and a finished dance is recorded in the
 * avatar's danceAnimationSequence and announced to its player. On the client the announcement
 * fills a panel slot, which a click then turns into a request naming the slot. The server maps
 * that slot through danceAnimationSequence to a dance object and plays it. The panel must be built
 * before announcements arrive for them to show, since handles that are still empty are skipped.
 */
#include "characters/dances/dance_animation_service.h"

#include <memory>

#include "characters/avatar/animation/animation_track_service.h"
#include "characters/avatar/animation/base_animations.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/shop_outfit.h"
#include "characters/dances/dance_animation.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/entity_factory.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "net/protocol/records/outfit.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/animation_messages.h"
#include "net/room/output_msg_system.h"
#include "net/web/endpoints/outfit_lookups.h"
#include "resources/store/entity_resources.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/button.h"
#include "ui/widgets/gui_input.h"
#include "ui/widgets/image.h"
#include "ui/widgets/text.h"
#include "ui/widgets/toggle.h"

namespace qv {
namespace {

// The rows of the language table that name the panel's parts.
constexpr int32_t kToggleHolderRow = 4941;
constexpr int32_t kToggleRow = 137;
constexpr int32_t kPanelRow = 4835;
constexpr int32_t kContainerRows[] = {4836, 2830, 2831};
constexpr int32_t kSlotButtonRow = 4837;
constexpr int32_t kHighlightRow = 7294;
constexpr int32_t kNameLabelRow = 4840;
constexpr int32_t kThumbnailRow = 1038;
constexpr int32_t kDefaultLabelRow = 130;
constexpr int32_t kMovementPriority = 1;

// Searches direct children only and returns the first match. A null parent gives null, so lookups
// can be nested without a check at each level.
QVEntity* ChildNamed(const QVEntity* parent, int32_t row, std::string_view suffix = {}) {
    if (!parent) return nullptr;
    const std::string name = LanguageUtils::GetEnglishLanguage(row) + std::string(suffix);
    for (QVEntity* child : parent->GetChildren()) {
        if (child->Name() == name) return child;
    }
    return nullptr;
}

void SetVisible(QVEntity* entity, bool visible) {
    if (auto* widget = entity ? entity->As<QVBaseUi>() : nullptr) widget->UiRectTransform.IsVisible.Set(visible);
}

// Indices arrive in messages, so this must precede any array access; the sign is tested before the
// cast, which would turn -1 into a huge value.
bool IsSlot(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < QVDanceAnimationService::kSlotCount;
}

std::optional<int64_t> ResourceId(const std::string& text) {
    return ParseNumber<int64_t>(text);
}

void AskForDetails(int64_t resId, const std::string& account, const std::string& md5,
                   std::function<void(const proto::ResourceInfo&)> onRecord) {
    proto::C2F_Req_ResourceDetailInfoByResId request;
    request.resId = resId;
    ShopResImport::StoreResinforesid(
        request,
        [onRecord = std::move(onRecord)](const proto::F2C_Resp_ResourceDetailInfoByResId& answer) {
            if (answer.resInfo) onRecord(*answer.resInfo);
        },
        account, md5);
}

/// The avatar's player alone is told what fills its panel.
void TellPlayer(const QVAvatar& avatar, int32_t index, std::string name, std::string thumb) {
    // An empty name or thumb means no news: UpdateContent leaves that part of the slot as it is.
    const SC_ScDanceAnimationMsg message{avatar.GetGuid(), index, std::move(name), std::move(thumb)};
    OutputMsgSystem::Send(avatar.owner, avatar.PlayerCharacter.PlayerUid(), message);
}

/// A dance of the outfit has loaded: a fresh dance takes its clip and music under the avatar's animations.
void BuildDance(QVAvatar& avatar, const QVDanceAnimation& loaded, int32_t position, int32_t& built,
                const std::string& name) {
    auto* dance = EntityFactory::CreatEntityByTemplateByFile(avatar.owner, "DanceAnimation");
    if (!dance || !dance->As<QVDanceAnimation>()) {
        // The template may yield an entity of another class; it is destroyed here so that it does
        // not stay behind in the world.
        if (dance) dance->Destroy();
        return LogService::LogWarning("The template DanceAnimation makes no dance");
    }
    auto& made = *dance->As<QVDanceAnimation>();
    if (QVEntity* animations = BaseAnimations::GetAnimation(avatar)) made.SetParent(animations);
    made.NewAnimation.ClipId.Set(loaded.NewAnimation.ClipId());
    made.AudioSource.AudioClip.Set(loaded.AudioSource.AudioClip());
    TellPlayer(avatar, position, name, "");
    // Position is the panel slot, built the order of completion. If slot 2 finishes first and slot
    // 0 second, the sequence holds 0 at index 2 and 1 at index 0.
    avatar.danceAnimationSequence[position] = built++;
}

}  // namespace

QVDanceAnimationService& QVDanceAnimationService::sharedInstance() {
    static QVDanceAnimationService service;
    return service;
}

void QVDanceAnimationService::Reset() {
    toggleWatch_ = {};
    uiDanceAnimationRoot = uiDanceAnimation = nullptr;
    danceAnimationToggle = nullptr;
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        danceAnimationButtonList[slot] = nullptr;
        danceAnimationSelectImageList[slot] = danceAnimationNameLabelList[slot] = nullptr;
        danceAnimationIconList[slot] = danceAnimationDefaultLabelList[slot] = nullptr;
        danceAnimationFlag[slot] = false;
    }
}

void QVDanceAnimationService::InitQVDanceAnimationService(QVEntity& gameUI) {
    QVEntity* root = EntityFactory::CreatEntityByTemplateByFile(gameUI.owner, "UiDance");
    if (!root) return LogService::LogWarning("There is no template UiDance");
    root->SetParent(&gameUI);
    uiDanceAnimationRoot = *root;
    QVEntity* toggle = ChildNamed(ChildNamed(root, kToggleHolderRow), kToggleRow);
    danceAnimationToggle = toggle ? toggle->As<QVUiToggle>() : nullptr;
    QVEntity* panel = ChildNamed(root, kPanelRow);
    uiDanceAnimation = panel;
    // Set once by hand, because the watch below reacts only to later changes of the toggle.
    SetVisible(panel, toggle && danceAnimationToggle && danceAnimationToggle->UiToggle.IsOn());
    toggleWatch_ = ObjectHooks::Get().propertyMarked.Connect([this](QVEntity& entity, int32_t, int32_t) {
        QVUiToggle* watched = danceAnimationToggle.Get();
        // The signal reports changes of other entities as well, so the address is compared; the
        // handles are read at that moment, since the widgets may be gone by then.
        if (watched && &entity == watched) SetVisible(uiDanceAnimation.Get(), watched->UiToggle.IsOn());
    });
    QVEntity* container = panel;
    // Descends one level per row. A missing level leaves container null, and the loop below then
    // finds no buttons.
    for (int32_t row : kContainerRows) container = ChildNamed(container, row);
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        // Slots count from 0 but the widgets' names from 1: slot 0 is the button whose name ends
        // in 1.
        QVEntity* found = ChildNamed(container, kSlotButtonRow, std::to_string(slot + 1));
        auto* button = found ? found->As<QVUiButton>() : nullptr;
        danceAnimationButtonList[slot] = button;
        if (!button) continue;
        button->AddGuiListen(GUIObject_MouseEnter);
        button->AddGuiListen(GUIObject_MouseLeave);
        danceAnimationSelectImageList[slot] = ChildNamed(button, kHighlightRow);
        danceAnimationNameLabelList[slot] = ChildNamed(button, kNameLabelRow);
        danceAnimationIconList[slot] = ChildNamed(button, kThumbnailRow);
        danceAnimationDefaultLabelList[slot] = ChildNamed(button, kDefaultLabelRow);
    }
}

void QVDanceAnimationService::InitDanceAnimation(QVEntity& entity, const proto::DancePartData& dancePartData,
                                                 const std::string& account, const std::string& md5) {
    auto* avatar = entity.As<QVAvatar>();
    if (!avatar) return;
    const std::array slots{&dancePartData.DanceAction1, &dancePartData.DanceAction2, &dancePartData.DanceAction3,
                           &dancePartData.DanceAction4, &dancePartData.DanceAction5, &dancePartData.DanceAction6,
                           &dancePartData.DanceAction7, &dancePartData.DanceAction8};
    // Dances are numbered in the order in which they are built, which is their order among the avatar's dances.
    const auto built = std::make_shared<int32_t>(0);
    // Counts filled slots only, so gaps close up: with just DanceAction1 and DanceAction3 set,
    // they take positions 0 and 1.
    int32_t position = 0;
    for (const auto* slot : slots) {
        if (!*slot || (*slot)->id == 0) continue;
        const proto::PlayResourceInfo& action = **slot;
        // The callbacks hold a handle instead of a pointer, because the avatar may be destroyed
        // before an answer comes; they test it before use.
        const Handle<QVAvatar> kept = *avatar;
        if (const std::optional<int64_t> dance = ResourceId(action.uniqueId)) {
            AskForDetails(*dance, account, md5,
                          [kept, position, built, name = action.name](const proto::ResourceInfo& record) {
                              // The name goes into a resource address, so one that is not plain is
                              // dropped before anything is loaded.
                              if (!kept || !ShopOutfit::IsPlainName(record.FileName)) return;
                              ShopResImport::CreatEntityByShop(
                                  kept->owner, "qvid://" + record.FileName,
                                  [kept, position, built, name](QVEntity* loaded) {
                                      // The loaded entity serves as a source of clip and music
                                      // only. It is destroyed at the end whether or not a dance
                                      // was built from it.
                                      if (!loaded) return;
                                      const auto* dance = loaded->As<QVDanceAnimation>();
                                      if (kept && !kept->IsDestroyed() && dance)
                                          BuildDance(*kept.Get(), *dance, position, *built, name);
                                      loaded->Destroy();
                                  },
                                  false);
                          });
        }
        // Thumbnail and dance are looked up independently and may finish in either order, which is
        // why they are announced in separate messages.
        if (const std::optional<int64_t> thumb = ResourceId(action.thumbId)) {
            AskForDetails(*thumb, account, md5, [kept, position](const proto::ResourceInfo& record) {
                if (kept && !kept->IsDestroyed()) TellPlayer(*kept.Get(), position, "", "image://" + record.thumbName);
            });
        }
        // Advances even when an id could not be parsed or a lookup fails later, so the following
        // dances keep their positions.
        ++position;
    }
}

void QVDanceAnimationService::UpdateContent(int32_t index, const std::string& name, const std::string& thumb) {
    if (!IsSlot(index)) return;
    if (!name.empty()) {
        QVEntity* label = danceAnimationNameLabelList[index].Get();
        if (auto* text = label ? label->As<QVUiText>() : nullptr) text->UiText.Text.Set(name);
    }
    if (!thumb.empty()) {
        QVEntity* icon = danceAnimationIconList[index].Get();
        SetVisible(icon, true);
        if (auto* image = icon ? icon->As<QVUiImage>() : nullptr) image->UiImage.SourceImage.Set(thumb);
        SetVisible(danceAnimationDefaultLabelList[index].Get(), false);
        // Hover handlers are attached with the thumbnail, so a slot that has only a name does not
        // light up.
        if (QVUiButton* button = danceAnimationButtonList[index].Get()) {
            button->OnMouseEnter = [](QVUiButton& entered) { sharedInstance().OnMouseEnter(entered); };
            button->OnMouseLeave = [](QVUiButton& left) { sharedInstance().OnMouseLeave(left); };
        }
    }
    // Either part makes the slot clickable, so a thumbnail may come before its dance exists; while
    // the sequence entry is still kNoDance, PlayDanceAnimation ignores the click.
    danceAnimationFlag[index] = true;
}

void QVDanceAnimationService::OnMouseEnter(QVUiButton& button) {
    SetVisible(ChildNamed(&button, kHighlightRow), true);
}

void QVDanceAnimationService::OnMouseLeave(QVUiButton& button) {
    SetVisible(ChildNamed(&button, kHighlightRow), false);
}

void QVDanceAnimationService::OnButtonClick(int32_t guid) {
    if (!uiDanceAnimationRoot) return;
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        const QVUiButton* button = danceAnimationButtonList[slot].Get();
        if (!button || button->GetGuid() != guid) continue;
        // A known but unfilled slot ends the search without closing the panel or sending anything.
        if (!danceAnimationFlag[slot]) return;
        const int32_t avatar = QVGameMainPlayerService::sharedInstance().EntityGuid;
        OutputMsgSystem::SendToServer(CS_PlayDanceAnimationMsg{avatar, static_cast<int32_t>(slot)});
        // The pointer is still on the button when the panel vanishes, so the highlight is cleared
        // here rather than left to the leave event. The toggle is switched off too, to match the
        // hidden panel.
        SetVisible(danceAnimationSelectImageList[slot].Get(), false);
        SetVisible(uiDanceAnimation.Get(), false);
        if (QVUiToggle* toggle = danceAnimationToggle.Get()) toggle->UiToggle.IsOn.Set(false);
        return;
    }
}

void QVDanceAnimationService::PlayDanceAnimation(int32_t guid, int32_t index, int32_t owner) {
    QVAvatar* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(guid, owner);
    if (!avatar || !IsSlot(index)) return;
    std::vector<QVDanceAnimation*> dances;
    for (QVEntity* descendant : avatar->GetDescendants()) {
        if (auto* dance = descendant->As<QVDanceAnimation>()) dances.push_back(dance);
    }
    // The sequence entry is an index into the dances in descendant order, which holds only while
    // that order matches the order of building. The check below turns away kNoDance and entries
    // beyond the list.
    const int32_t position = avatar->danceAnimationSequence[index];
    if (position < 0 || static_cast<size_t>(position) >= dances.size()) return;
    QVNewAnimationComponent& track = dances[position]->NewAnimation;
    track.AnimationPriority.Set(kMovementPriority);
    track.PlayAnimationTrack.Set(true);
}

void RegisterDanceMessages() {
    CmdProcessSystems::On<CS_PlayDanceAnimationMsg>([](const CS_PlayDanceAnimationMsg& message, int32_t sender) {
        // A player starts dances on its own avatar only.
        const auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(message.guid, SERVER_OWNER);
        // The index is not tested here; PlayDanceAnimation rejects one outside the slots.
        if (!avatar || avatar->PlayerCharacter.PlayerUid() != sender) return;
        QVDanceAnimationService::sharedInstance().PlayDanceAnimation(message.guid, message.index, SERVER_OWNER);
    });
    ClientCmdProcessSystem::On<SC_ScDanceAnimationMsg>([](const SC_ScDanceAnimationMsg& message) {
        // An absent field becomes empty text, which UpdateContent takes as unchanged.
        QVDanceAnimationService::sharedInstance().UpdateContent(message.index, message.name.value_or(""),
                                                                message.thumb.value_or(""));
    });
    CmdProcessSystems::OnRaw(
        MsgType::MsgTypeCsLoadDanceAnimationTrackMsg,
        [](RecyclableByteBuffer& body, int32_t sender) { LoadAnimationObject(body, sender, QVDanceAnimationIndex); });
}

}  // namespace qv
