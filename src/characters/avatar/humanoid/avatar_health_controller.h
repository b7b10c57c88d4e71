#pragma once

#include <memory>
#include <optional>
#include <string>

#include "characters/avatar/humanoid/health_panel.h"
#include "engine/math/vector3.h"
#include "engine/scene/handle.h"

namespace qv {

class Node;
class QVAvatar;
class QVHumanoidComponent;
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui

/// The name plate over a character: its name, and a bar of its health with the numbers, as the humanoid holds them.
/// It faces the camera, stands over the head, and hides beyond the display distance and in the world not shown.
class AvatarHealthController final : public HealthPanel {
public:
    /// The built-in plate's description.
    static constexpr const char* kPrefab = "UIPrefabs/panelBlood";

    /// Builds the plate for the avatar; null where the plate cannot be built.
    static std::unique_ptr<HealthPanel> Create(QVAvatar& avatar);
    AvatarHealthController(Node& root, QVAvatar& avatar);
    ~AvatarHealthController() override;

    void OnUpdate() override;
    void Hide() override;
    void UpdateHealth() override;
    void UpdateMaxDistance() override;
    void UpdateShowName() override;
    void SetName() override;

    void UpdateShowHealth();
    void UpdateNamePos();
    /// Stands the plate over the character's head.
    void UpdateSize();

    Node* Root() const { return HealthRoot.Get(); }
    float MaxDistance() const { return maxDistance_; }

private:
    QVHumanoidComponent* Humanoid() const;
    /// Where the plate stands, over the head or, without one, over the character; none without a character.
    std::optional<Vector3> PlacePosition() const;
    /// The name that the plate shows; empty without its text.
    std::string ShownName() const;

    Handle<Node> HealthRoot;
    Handle<QVAvatar> avatar_;
    Handle<ui::Image> Nameshadow_Img;
    Handle<ui::RectTransform> Nameshadow_Rct;
    Handle<ui::Text> Name_Tex;
    Handle<ui::Image> HealthBg_Img;
    Handle<ui::RectTransform> HealthBg_Rct;
    Handle<ui::Image> Health_Img;
    Handle<ui::Image> Healthui_Img;
    Handle<ui::Text> Maxhp_Tex;
    Handle<ui::Text> Currenthp_Tex;
    /// 0 or less shows it at any distance.
    float maxDistance_ = 0;
    /// Whether the last update showed the plate with its name on.
    bool shown_ = false;
};

}  // namespace qv
