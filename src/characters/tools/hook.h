#pragma once

#include <optional>
#include <string>

#include "core/scene_format/enums/avatar_enums.h"
#include "world/joints/roles.h"
#include "world/parts/base_part.h"

namespace qv {

class HookHolder;
class QVAvatar;
class QVHook;

/// Where on an avatar a hook hangs. Changes take effect while the hook is awake and its holder has an avatar.
class QVHookComponent : public QVComponent {
public:
    explicit QVHookComponent(QVHook& hook);
    static void Describe(Schema<QVHookComponent>& s);

    /// From the body point, in its space; the direction as Euler angles in degrees.
    Property<Vector3> PositionOffset{this};
    Property<Vector3> DirectionOffset{this};
    /// With None the hook is never worn.
    Property<HookHumanoidBodyPart> HookPart{this, HookHumanoidBodyPart::RightPalmPoint};

    bool Executable() const override;

    /// The name of the body point, such as "HatPoint"; digits for a number that names none.
    std::string HookPartName() const;
    /// The wearer's node of that name, which may be null. Nothing unless there is a wearer whose body has loaded.
    std::optional<Node*> GetParentByBodyPoint(const std::string& slotName) const;

    /// Takes the hook, or its whole assembly, off the simulation and hangs it on its body point.
    void OnHookPart();

private:
    QVHook& Part() const;
    /// Of the tool or accessory that is the hook's parent now.
    QVAvatar* Wearer() const;
    /// The hook's assembly or else the hook; null while it waits for its assembly.
    QVBasePrimitive* HungObject() const;
    void OnPositionOffset();
    void OnDirectionOffset();
};

/// The grip of a tool or an accessory: the part by which it hangs on an avatar, and by which a tool is picked up.
class QVHook : public QVBasePart, public WeldedHook {
public:
    static void Describe(ClassSchema& s) { s.Class("Hook", QVHookIndex); }
    QVHookComponent Hook{*this};

    /// The tool or accessory that it belongs to, or null.
    HookHolder* Holder() const;
    /// It is awake, has a body point, and its holder has an avatar.
    bool IsEquip() const { return Wearer(true) != nullptr; }
    /// Null unless it is awake. With `validBodyPart`, also null without a body point.
    QVAvatar* Wearer(bool validBodyPart) const;

    /// Offers its tool to the living avatar of which `touched` is a body part.
    void EquipHook(const QVEntity* touched);

    void Awake() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    void OnParentChanged(QVEntity* parent, QVEntity* oldParent) override;
    void OnRemove() override;
    bool IsConnectTarget() const override { return true; }
    bool IsWornHook() const override { return IsEquip(); }
    std::string HookPointName() const override { return Hook.HookPartName(); }

    QVSceneInfo* GetOwnerAvatar(bool validBodyPart) const override;
    QVSceneInfo* GetOldOwnerAvatar(bool validBodyPart) const override;
    void RefreshHook() override;

private:
    void SetHookParent(QVEntity* parent);

    Handle<QVEntity> holder_;
};

}  // namespace qv
