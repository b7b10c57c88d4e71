#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/object_model/component.h"
#include "core/scene_format/enums/object_enums.h"

namespace qv {

/// An entity's place in the scene tree. Only the parent is stored; loading rebuilds the child lists from it.
class QVGoTreeComponent : public QVComponent {
public:
    /// No tree is deeper, which bounds every recursive walk.
    static constexpr int kMaxDepth = 256;

    explicit QVGoTreeComponent(QVEntity& entity);
    ~QVGoTreeComponent() override;
    static void Describe(Schema<QVGoTreeComponent>& s);

    /// The parent's GUID, or 0.
    int32_t Parent() const { return parentId_; }
    /// The previous parent until a move has been processed; from then on the same as Parent.
    int32_t OldParentId() const { return oldParentId_; }
    /// Only notes the GUID: nothing moves.
    void SetOldParentId(int32_t guid) { oldParentId_ = guid; }
    /// The children's GUIDs, in the order in which they were added.
    const std::vector<int32_t>& Childs() const;
    /// Whether `entity` has this one among its Childs. After a move to no parent, the old one still does.
    bool IsListedBy(const QVEntity& entity) const;

    /// The root under which the entity lies; INVALID outside every root.
    FrameWorkType ServiceType() const { return serviceType_; }
    /// Announces the change to the entity's listeners; the subtree is left as it is.
    void SetServiceType(FrameWorkType type);

    /// Moves the entity; before it is deserialised, only notes the parent. A move into its own subtree, or one that
    /// would pass kMaxDepth, changes nothing.
    void SetParentId(int32_t parentGuid);
    /// Forgets the parent and does nothing else.
    void ClearParent() { parentId_ = 0; }
    /// All that follows from a new parent: the lists, the hooks, waking and sleeping, script events and replication.
    void OnParentIdChanged();

    /// For a placed object with a node under a placed parent, lets a loaded avatar forget the object as one of its
    /// parts where both are listed. Nothing else changes.
    void UpdateGoTree();

    /// Moves the entity to its world's delete folder and remembers where it was.
    void OnEditDestroy();
    /// Undoes OnEditDestroy, if there was one.
    void OnEditDestroyResume();

    /// Whether clients never see what hangs under an entity of that framework type and class.
    static bool IsServerFrameWorkType(FrameWorkType type, int16_t classIndex);
    static bool IsStarterFrameWorkType(FrameWorkType type);
    /// Under StarterPlayers, and not one of that root's fixed objects.
    static bool IsStarterPlayer(FrameWorkType type, int16_t classIndex);

private:
    friend class QVEntity;

    bool CanHangUnder(const QVEntity& parent) const;
    /// How many levels the subtree has, this entity included.
    int Height() const;
    void ProcessMove();
    void JoinChildList(QVEntity& parent);
    /// Returns the entity whose list held this one.
    QVEntity* LeaveChildList();
    std::optional<int32_t> FirstChild() const;
    bool RemoveChild(int32_t guid);
    void ReportMove(const QVEntity* oldParent, const QVEntity& parent);

    int32_t parentId_ = 0;
    int32_t oldParentId_ = 0;
    /// The entity whose list holds this one.
    int32_t listedBy_ = 0;
    FrameWorkType serviceType_ = FrameWorkType::INVALID;
    std::optional<int32_t> editorOldParentId_;

    /// The child list. Most entities never have a child, so it is made when the first one joins.
    struct ChildList {
        std::vector<int32_t> guids;
        /// How many entries at the front are gone. Childs closes the gap, so emptying the list in order is linear.
        uint32_t removedAtFront = 0;
    };
    mutable std::unique_ptr<ChildList> childs_;
};

}  // namespace qv
