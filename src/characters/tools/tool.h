#pragma once

#include <optional>
#include <string>

#include "characters/tools/hook_holder.h"
#include "core/object_model/components/dynamic_flag_component.h"
#include "ui/widgets/tool_tips_component.h"
#include "world/parts/containers/model.h"

namespace qv {

/// What a tool keeps: its picture, whether it may be picked up, and two values for scripts.
class QVToolComponent : public QVComponent {
public:
    explicit QVToolComponent(QVEntity& entity);
    static void Describe(Schema<QVToolComponent>& s);

    /// The asset id of its picture in the backpack.
    Property<std::string> ToolIconID{this};
    /// Whether an avatar that touches it takes it. Every move clears this for a while.
    Property<bool> IsCouldPickUp{this, true};

    /// A flag for scripts to use as they like; the program only stores it.
    Property<bool> IsSpritLinked{this};
    /// A number for scripts to use as they like; the program only stores it.
    Property<int32_t> CurOwner{this};
};

/// A model that an avatar can hold by its hooks. Its parent says what it is doing: it is held under an avatar, carried
/// in a backpack, and lies about anywhere else in the workspace.
class QVTool : public QVModel, public HookHolder {
public:
    static void Describe(ClassSchema& s) { s.Class("Tool", QVToolIndex); }
    /// For how long a tool that has been put away or down cannot be picked up.
    static constexpr float kPickUpBlockSeconds = 3;

    /// Marks it as a tool in the replication layout.
    QVDynamicFlagComponent DynamicFlag{*this};
    /// Its picture, whether it may be picked up, and the scripts' values.
    QVToolComponent Tool{*this};
    /// The tip that the backpack's scripts show for it.
    QVToolTipsComponent ToolTips{*this};

    /// Goes into the avatar's hand, if it lies free and the avatar's backpack has room for it.
    void OfferTo(QVAvatar& avatar);
    /// Goes into the backpack of the avatar's player. Without one it is destroyed.
    void PutAway(const QVAvatar& avatar);

    QVAvatar* HolderAvatar() const override;
    void OnHookTouched(QVHook& hook, QVAvatar& avatar) override;
    void OnHookRefreshed(QVHook& hook) override;

    void Awake() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    void OnParentChanged(QVEntity* parent, QVEntity* oldParent) override;
    void AfterParentChange(QVEntity* parent, QVEntity* oldParent) override;
    void OnRemove() override;

private:
    bool IsFree() const { return !avatar_ && Tool.IsCouldPickUp(); }
    void BlockPickUpForAWhile();
    void Equip(QVAvatar& avatar);
    void UnEquip(const QVEntity& parent);
    void Unlink();

    void ToolDrop(const QVEntity& oldParent);
    void ToolSetPlacePos(Vector3 point, QVHook& hook);
    void PutDown(Vector3 point, QVHook& hook);

    Handle<QVAvatar> avatar_;
    /// How many times picking it up has been blocked.
    uint32_t blocks_ = 0;
    /// Where it is to be put down once its welded assembly has been built.
    std::optional<Vector3> dropPoint_;
};

}  // namespace qv
