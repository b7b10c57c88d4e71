/*
 * Builds small trees, moves or destroys parts of them, and checks both the resulting parent and
 * child links and what was reported on the way. The log gathers the lines for scripts, clients and
 * team editing in one sequence, and Take returns and empties it, so tests call it once after the
 * set-up to start clean. Trees come from Spawn, or from Load where a test needs chosen GUIDs or
 * parents that do not exist yet.
 */
#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "stand_ins.h"

namespace qv::test {
namespace {

class HierarchyTest : public ObjectModelTest {
protected:
    // Script lines appear only for entities whose interest is registered here. The loop walks the
    // enum by number, so it takes in every value between its two ends.
    static void ListenToAll(std::initializer_list<const QVEntity*> entities) {
        for (const QVEntity* entity : entities) {
            for (int kind = QV_EVENT_OnObjChildAdded; kind <= QV_EVENT_CLEAR_REFERENCE; ++kind) {
                QVEntityManager::AddDestoryEvent(ScriptInterest(kind), entity->GetGuid(), entity->owner);
            }
        }
    }

    /// Loads a folder as a scene file that keeps its GUIDs does.
    static Folder& Load(int32_t guid, int32_t parentGuid) {
        Folder& folder = MakeEntity<Folder>();
        // The GUID has to be in place before EnterWorld, which files the entity under it. The
        // parent is only a number until ExceGotreeLogic acts on it.
        folder.Guid.Guid.Set(guid);
        folder.SetParentId(parentGuid);
        folder.EnterWorld();
        folder.ExceGotreeLogic();
        return folder;
    }
};

TEST_F(HierarchyTest, AMoveTellsScriptsInOrder) {
    Folder& from = Spawn<Folder>(Workspace(), "From");
    Folder& to = Spawn<Folder>(Root(FrameWorkType::ServerStorage), "To");
    Model& model = Spawn<Model>(from, "M");
    Part& part = Spawn<Part>(model, "P");
    ListenToAll({&from, &to, &model, &part, from.GetParent(), to.GetParent()});
    log.Take();

    model.SetParent(&to);
    // The moved entities are told first, from the top down, then the old parent and its ancestors,
    // then the new ones. Clients come last and get a single delete for the whole subtree, because
    // they do not see ServerStorage.
    EXPECT_THAT(log.Take(),
                ElementsAre("script 23 M To", "script 23 P To", "script 22 From M", "script 25 From M",
                            "script 25 From P", "script 25 WorkSpace M", "script 25 WorkSpace P", "script 21 To M",
                            "script 24 To M", "script 24 To P", "script 24 ServerStorage M",
                            "script 24 ServerStorage P", "delete M", "team move M"));
    EXPECT_EQ(part.GoTree.ServiceType(), FrameWorkType::ServerStorage);
    EXPECT_FALSE(part.IsActive);

    part.SetName("Q");
    EXPECT_THAT(log.Take("script"), ElementsAre("script 77 M Q"));
}

TEST_F(HierarchyTest, ClientsHearOnlyOfWhatTheyCanSee) {
    QVEntity& starters = Root(FrameWorkType::StarterPlayers);
    // Each row starts where the one before left the folder, so the rows cannot be reordered. Going
    // from the workspace to the starter players is a move, one folder deeper is a delete for
    // clients, and setting the same parent again reports nothing.
    const std::pair<const QVEntity*, std::vector<std::string>> moves[] = {
        {&Root(FrameWorkType::ServerLogic), {"team create F"}},  {&Root(FrameWorkType::StarterPack), {"team create F"}},
        {&Workspace(), {"create F", "team create F"}},           {&starters, {"move F", "team move F"}},
        {&Spawn<Folder>(starters), {"delete F", "team move F"}}, {&Load(5, 0), {}},
        {&Workspace(), {"create F", "team create F"}},           {&Workspace(), {}},
    };
    Folder& folder = Load(6, 0);
    folder.SetName("F");
    log.Take();
    for (const auto& [parent, expected] : moves) {
        folder.SetParent(parent);
        EXPECT_EQ(log.Take(), expected) << parent->Name();
    }
}

TEST_F(HierarchyTest, AnEntityIsNeverInTwoLists) {
    Folder& first = Spawn<Folder>(Workspace());
    Folder& child = Spawn<Folder>(first);
    // This changes the stored number alone; the child stays in the first folder's list until a
    // move is processed. The ring check below must therefore go by the lists, not by the number.
    child.SetParentId(0);
    EXPECT_THAT(first.GetChildren(), ElementsAre(&child));
    first.SetParent(&child);
    EXPECT_EQ(first.GetParent(), &Workspace()) << "the lists would form a ring";
    child.SetParent(&Workspace());
    EXPECT_THAT(first.GetChildren(), IsEmpty());
}

TEST_F(HierarchyTest, RingsAreRefused) {
    Folder& top = Spawn<Folder>(Workspace());
    Folder& leaf = Spawn<Folder>(Spawn<Folder>(top));
    log.Take();
    for (const Folder* parent : {&top, &leaf}) top.SetValueForLua(GoTreeComponentIndex, 1, parent->GetGuid());
    EXPECT_EQ(top.GetParent(), &Workspace());
    EXPECT_THAT(log.Take(), IsEmpty());

    EXPECT_EQ(Load(1, 1).GetParent(), nullptr);
    // Folder 2 names a parent that is not loaded yet and is attached once 3 arrives. Folder 3
    // names 2 in turn, which would close a ring, so that link is refused.
    Folder& second = Load(2, 3);
    Folder& third = Load(3, 2);
    EXPECT_THAT(second.GetAncestry(), ElementsAre(&third));

    // A file that uses one GUID twice.
    Folder& outer = Load(10, 0);
    Load(11, 10);
    Folder& replacement = Load(11, 0);
    // By parent GUIDs alone, 11 would now lie under 10 and 10 under 11. The walk must still end
    // and list the outer folder once.
    outer.SetParent(&replacement);
    EXPECT_THAT(replacement.GetDescendants(), ElementsAre(&outer));
}

TEST_F(HierarchyTest, TheDepthIsBounded) {
    constexpr int kMax = QVGoTreeComponent::kMaxDepth;
    for (int guid = 1; guid <= kMax + 1; ++guid) Load(guid, guid - 1);
    QVEntity& top = *Workspace().Resolve(1);
    // The chain holds kMaxDepth folders including the top, so the last one loaded was refused.
    // Putting the full chain under the workspace would make it one level too deep, and the top
    // stays without a parent.
    EXPECT_EQ(top.GetDescendants().size(), kMax - 1u);
    top.SetParent(&Workspace());
    EXPECT_EQ(top.GetParent(), nullptr);
}

TEST_F(HierarchyTest, DestructionGoesDepthFirstAndReportsOnlyTheTop) {
    Model& model = Spawn<Model>(Workspace(), "M");
    Part& part = Spawn<Part>(model, "P");
    const Handle<Node> node = part.GetGameObject();
    ListenToAll({&Workspace(), &part});
    log.Take();
    model.Destroy();
    // A second call must add no lines to the log.
    model.Destroy();
    EXPECT_THAT(log.Take(), ElementsAre("script 25 WorkSpace P", "script 28 P", "delete M", "script 22 WorkSpace M",
                                        "script 25 WorkSpace M"));
    EXPECT_TRUE(part.IsDestroyed() && part.IsAutoDestoryByParent());
    EXPECT_FALSE(node || Workspace().Resolve(part.GetGuid()));
    EXPECT_THAT(Workspace().GoTree.Childs(), IsEmpty());
}

TEST_F(HierarchyTest, AScriptMayDestroyWhatIsBeingMoved) {
    Model& model = Spawn<Model>(Root(FrameWorkType::ServerStorage), "M");
    Part& first = Spawn<Part>(model);
    Part& second = Spawn<Part>(model);
    QVEntityManager::AddDestoryEvent(QV_EVENT_OnObjAncestryChanged, first.GetGuid(), SERVER_OWNER);
    const Subscription script = ObjectHooks::Get().scriptEvent.Connect([&](auto...) { model.Destroy(); });
    // The hook destroys the model inside this call, so the rest of the move must notice that and
    // neither activate the parts nor announce a creation.
    model.SetParent(&Workspace());
    EXPECT_FALSE(first.IsActive || second.IsActive || second.GetGameObject());
    EXPECT_THAT(Workspace().GoTree.Childs(), IsEmpty());
    EXPECT_THAT(log.Take("create"), IsEmpty());
}

TEST_F(HierarchyTest, AnEditorDeletionCanBeUndone) {
    QVEntity& bin = Root(FrameWorkType::EditorDelete);
    EXPECT_TRUE(bin.IsA(1007) && bin.IsActive);
    Part& part = Spawn<Part>(Workspace());
    // False sends an entity to the bin and true brings it back, so true does nothing to a part
    // that was not deleted.
    part.SetIsMarkDestroyed(true);
    EXPECT_EQ(part.GetParent(), &Workspace());

    part.SetIsMarkDestroyed(false);
    // Repeating the deletion must not record the bin as the parent to return to.
    part.SetIsMarkDestroyed(false);
    EXPECT_EQ(part.GetParent(), &bin);
    EXPECT_FALSE(EntityExtension::IsValid(&part) || part.SerializerTemplate().Components);
    EXPECT_THAT(bin.GetChildren(), IsEmpty());
    EXPECT_THAT(bin.GetDescendants(), IsEmpty());
    EXPECT_EQ(bin.GetChild<Part>(), &part);
    ObjectHooks::Get().isTeamEditing = [] { return true; };
    EXPECT_THAT(bin.GetDescendants(), ElementsAre(&part));

    part.SetIsMarkDestroyed(true);
    EXPECT_EQ(part.GetParent(), &Workspace());
    EXPECT_TRUE(EntityExtension::IsValid(&part));
}

TEST_F(HierarchyTest, QueriesFollowTheStoredOrderAndNeverTestTheEntityItself) {
    Folder& top = Spawn<Folder>(Workspace(), "Top");
    Folder& first = Spawn<Folder>(top, "First");
    Folder& inner = Spawn<Folder>(first, "Inner");
    Folder& second = Spawn<Folder>(top, "Second");
    const auto named = [](std::initializer_list<std::string_view> names) {
        // The capture copies only the initializer_list, not its names, which last until the end of
        // the calling expression. Use the predicate there and do not store it.
        return [names](QVEntity& entity) { return std::ranges::count(names, entity.Name()) > 0; };
    };

    // A child's subtree is searched before the next child; without recursion only the children count.
    EXPECT_EQ(top.GetSpecialChild(named({"Inner", "Second"}), true), &inner);
    EXPECT_EQ(top.GetSpecialChild(named({"Inner", "Second"}), false), &second);
    EXPECT_EQ(top.GetSpecialChild(named({"Top"}), true), nullptr);
    // The nearest match wins, whatever the order of the names.
    EXPECT_EQ(inner.GetCurAncestry(named({"Inner", "Top", "First"})), &first);
    EXPECT_EQ(inner.GetCurAncestry(named({"Inner"})), nullptr);

    first.isListenEntityGotreeChange = true;
    EXPECT_THAT(inner.GetAncestry(), ElementsAre(&first, &top, &Workspace()));
    EXPECT_THAT(inner.GetAncestry(true), ElementsAre(&first));

    // Once a move is processed the old parent is the parent again; one that is being destroyed is none.
    inner.SetParent(&second);
    EXPECT_EQ(inner.GoTree.OldParentId(), second.GetGuid());
    // The id is set back by hand so that it still names the first folder while that is being
    // destroyed; GetOldParent must then give null.
    inner.GoTree.SetOldParentId(first.GetGuid());
    EXPECT_EQ(inner.GetOldParent(), &first);
    RunAs(ApplicationType::Studio);
    std::vector<QVEntity*> seen;
    const QVEventService::Registration destroying =
        QVEventService::RegisterCallBack(SERVER_OWNER, EventTypeDestroyQVEntity,
                                         [&](QVEntity*, const std::any&) { seen.push_back(inner.GetOldParent()); });
    first.Destroy();
    EXPECT_THAT(seen, ElementsAre(nullptr));
    EXPECT_EQ(inner.GetParent(), &second);
}

TEST_F(HierarchyTest, OnlyTheRootsThatClientsNeverSeeCountAsTheServersOwn) {
    using enum FrameWorkType;
    for (const FrameWorkType type : {StarterPack, GameUI, ServerLogic, ServerStorage}) {
        EXPECT_TRUE(QVGoTreeComponent::IsServerFrameWorkType(type, QVFolderIndex)) << int(type);
    }
    for (const FrameWorkType type :
         {WorkSpace, Players, Team, GameSetting, ClientfirstLogic, CommonStorage, PlayerUI, INVALID}) {
        EXPECT_FALSE(QVGoTreeComponent::IsServerFrameWorkType(type, QVFolderIndex)) << int(type);
    }
    // The fixed folders of the starter players are replicated; what a map puts beside them is not.
    EXPECT_TRUE(QVGoTreeComponent::IsServerFrameWorkType(StarterPlayers, QVFolderIndex));
    // Under StarterPlayers the second argument decides, so one root gives both answers.
    for (const int16_t fixed : {80, 81, 82, 87, 111}) {
        EXPECT_FALSE(QVGoTreeComponent::IsServerFrameWorkType(StarterPlayers, fixed)) << fixed;
    }
}

}  // namespace
}  // namespace qv::test
