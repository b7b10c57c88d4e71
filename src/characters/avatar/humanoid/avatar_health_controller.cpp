#include "characters/avatar/humanoid/avatar_health_controller.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "characters/avatar/avatar.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/log_service.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

/// One unit of the plate in world units.
constexpr float kPlateScale = 0.01f;
/// A plate drawn in a window less high than this grows as the window shrinks, so that its name keeps the pixels that it
/// has in a window this high (12 at the camera's usual distance) rather than shrinking with the window.
constexpr float kSmallestPlateScreenHeight = 540;
/// How far the name stands above the bar while the bar shows.
constexpr float kNameAboveBar = 31.5f;

template <class T>
T* Part(Node& root, std::string_view path) {
    Node* node = root.Find(path);
    return node ? node->GetComponent<T>() : nullptr;
}

void Show(Node* node, bool shown) {
    if (node && node->IsActiveSelf() != shown) node->SetActive(shown);
}

}  // namespace

std::unique_ptr<HealthPanel> AvatarHealthController::Create(QVAvatar& avatar) {
    Node* root = ui::LoadUiPrefab(kPrefab);
    if (!root) return nullptr;
    root->SetName("panelBlood");
    EngineObjectFactory::SetParent(root, avatar.owner);
    return std::make_unique<AvatarHealthController>(*root, avatar);
}

AvatarHealthController::AvatarHealthController(Node& root, QVAvatar& avatar) : HealthRoot(root), avatar_(avatar) {
    // The plate is a small canvas of the world, a hundredth of a unit to each of its units.
    auto& canvas = root.GetOrAddComponent<ui::Canvas>();
    canvas.SetRenderMode(ui::RenderMode::World);
    root.SetLocalScale({kPlateScale, kPlateScale, kPlateScale});
    root.SetActive(true);
    if (Node* shadow = root.Find("nameimage")) {
        Nameshadow_Img = shadow->GetComponent<ui::Image>();
        Nameshadow_Rct = ui::RectTransform::Of(*shadow);
    }
    Name_Tex = Part<ui::Text>(root, "nameimage/Name");
    if (Node* background = root.Find("Health Bar BackGround")) {
        HealthBg_Img = background->GetComponent<ui::Image>();
        HealthBg_Rct = ui::RectTransform::Of(*background);
    }
    Health_Img = Part<ui::Image>(root, "Health Bar BackGround/Health");
    Healthui_Img = Part<ui::Image>(root, "Health Bar BackGround/Health/Image");
    Maxhp_Tex = Part<ui::Text>(root, "Health Bar BackGround/Health/Image/Maxhp");
    Currenthp_Tex = Part<ui::Text>(root, "Health Bar BackGround/Health/Image/Currenthp");
    SetName();
    UpdateShowName();
    UpdateSize();
    UpdateHealth();
    if (const QVHumanoidComponent* humanoid = Humanoid()) maxDistance_ = humanoid->DisplayDistance();
}

AvatarHealthController::~AvatarHealthController() {
    if (Node* root = HealthRoot.Get()) root->Destroy();
}

QVHumanoidComponent* AvatarHealthController::Humanoid() const {
    QVAvatar* avatar = avatar_.Get();
    return avatar ? &avatar->Humanoid : nullptr;
}

std::string AvatarHealthController::ShownName() const {
    const ui::Text* name = Name_Tex.Get();
    return name ? name->GetText() : std::string();
}

void AvatarHealthController::SetName() {
    const QVHumanoidComponent* humanoid = Humanoid();
    ui::Text* name = Name_Tex.Get();
    if (!humanoid || !name) return;
    Node* shadow = Nameshadow_Rct ? &Nameshadow_Rct->GetNode() : nullptr;
    Show(shadow, false);
    name->SetText(humanoid->ShowName().empty() ? humanoid->DisplayName() : humanoid->ShowName());
    Show(shadow, name->GetNode().IsActiveSelf());
}

void AvatarHealthController::UpdateShowName() {
    const QVHumanoidComponent* humanoid = Humanoid();
    ui::Text* name = Name_Tex.Get();
    if (name && humanoid) {
        Show(Nameshadow_Rct ? &Nameshadow_Rct->GetNode() : nullptr, humanoid->NameEnable());
        Show(&name->GetNode(), humanoid->NameEnable());
    }
    UpdateNamePos();
}

void AvatarHealthController::UpdateHealth() {
    const QVHumanoidComponent* humanoid = Humanoid();
    if (!humanoid) return;
    const auto health = static_cast<float>(humanoid->Health());
    const auto maxHealth = static_cast<float>(humanoid->MaxHealth());
    // Without a maximum the bar is empty rather than a division by zero.
    if (ui::Image* fill = Health_Img.Get()) fill->SetFillAmount(maxHealth > 0 ? health / maxHealth : 0);
    if (ui::Text* text = Maxhp_Tex.Get()) text->SetText(std::to_string(humanoid->MaxHealth()));
    if (ui::Text* text = Currenthp_Tex.Get()) text->SetText(std::to_string(humanoid->Health()));
    UpdateShowHealth();
    // What the bar now reads, so that a log of a game tells what each player was shown.
    if (HealthBg_Rct && HealthBg_Rct->GetNode().IsActiveSelf()) {
        LogService::Log("Name plate of {} shows {}/{}", ShownName(), Currenthp_Tex ? Currenthp_Tex->GetText() : "",
                        Maxhp_Tex ? Maxhp_Tex->GetText() : "");
    }
}

void AvatarHealthController::UpdateShowHealth() {
    const QVHumanoidComponent* humanoid = Humanoid();
    ui::Image* inner = Healthui_Img.Get();
    if (!inner || !inner->IsEnabled() || !humanoid) return;
    const HealthDisplayMode mode = humanoid->HealthDisplayType();
    const bool shown = mode == HealthDisplayMode::AlwaysDisplay ||
                       (mode == HealthDisplayMode::ChangeDisPlay && humanoid->Health() != humanoid->MaxHealth());
    Show(HealthBg_Rct ? &HealthBg_Rct->GetNode() : nullptr, shown);
    Show(Health_Img ? &Health_Img->GetNode() : nullptr, shown);
    // Hidden and shown again, the numbers keep their place in the bar.
    Show(&inner->GetNode(), false);
    Show(&inner->GetNode(), true);
    UpdateNamePos();
}

void AvatarHealthController::UpdateNamePos() {
    ui::RectTransform* background = HealthBg_Rct.Get();
    ui::RectTransform* shadow = Nameshadow_Rct.Get();
    if (!background || !Name_Tex) return;
    const bool barShown = background->GetNode().IsActiveSelf();
    if (shadow) {
        shadow->SetAnchoredPosition(barShown ? Vector2{0, background->AnchoredPosition().y + kNameAboveBar}
                                             : background->AnchoredPosition());
    }
    if (ui::Image* image = Nameshadow_Img.Get()) image->SetEnabled(barShown);
}

void AvatarHealthController::UpdateMaxDistance() {
    if (const QVHumanoidComponent* humanoid = Humanoid()) maxDistance_ = humanoid->DisplayDistance();
}

std::optional<Vector3> AvatarHealthController::PlacePosition() const {
    const QVAvatar* avatar = avatar_.Get();
    const Node* body = avatar ? avatar->GetGameObject() : nullptr;
    if (!Humanoid() || !body) return std::nullopt;
    // The part that the avatar wears as its head, which it knows without searching its children by name.
    const QVScenePrimitive* head = avatar->GetBodyPart(BodySlot::Head);
    if (const Node* headNode = head ? head->GetGameObject() : nullptr) {
        return headNode->Position() +
               Vector3{0, head->Transform.Size().y * 0.5f + 0.35f + avatar->AvatarHeadScale * 0.05f, 0};
    }
    return body->Position() + Vector3{0, 1.8f, 0};
}

void AvatarHealthController::UpdateSize() {
    Node* root = HealthRoot.Get();
    if (const std::optional<Vector3> position = PlacePosition(); position && root) root->SetPosition(*position);
}

void AvatarHealthController::Hide() {
    shown_ = false;
    Show(HealthRoot.Get(), false);
}

void AvatarHealthController::OnUpdate() {
    Node* root = HealthRoot.Get();
    QVAvatar* avatar = avatar_.Get();
    if (!root || !avatar) return;
    const render::Camera* camera = render::Camera::Main();
    const bool near =
        maxDistance_ <= 0 || (camera && (root->Position() - camera->GetNode().Position()).Magnitude() <= maxDistance_);
    const bool visible = near && avatar->owner == QVEntityManager::CurSceneType();
    const bool named = visible && Name_Tex && Name_Tex->GetNode().IsActiveSelf();
    if (visible) {
        const float high = static_cast<float>(ui::Canvas::ScreenSize().y);
        const float scale = kPlateScale * (high > 0 ? std::max(1.0f, kSmallestPlateScreenHeight / high) : 1.0f);
        if (root->LocalScale().x != scale) root->SetLocalScale({scale, scale, scale});
    }
    if (named && !shown_) LogService::Log("Name plate of {} shown", ShownName());
    shown_ = named;
    Show(root, visible);
    // Turned and placed in one step, so that the plate's elements hear of one move a frame rather than two.
    const std::optional<Vector3> position = PlacePosition();
    if (visible && camera) {
        const Quaternion facing = camera->GetNode().Rotation();
        if (position) {
            root->SetPositionAndRotation(*position, facing);
        } else {
            root->SetRotation(facing);
        }
    } else if (position) {
        root->SetPosition(*position);
    }
}

}  // namespace qv
