/*
 * Supplies small entity classes, a fixture and a position matcher for tests of the object model.
 * Each class gives the schema its name and index in Describe, and the fixture's constructor
 * registers the classes so that a test body can spawn them. Overridden getters hand out plain
 * public fields, so a test sets up a state by writing a field and reads back what the core stored
 * there.
 */
#pragma once

#include <gmock/gmock.h>

#include "core/object_model/placed/base_primitive.h"
#include "core/object_model/placed/joint_entity.h"
#include "core/runtime/tables/config_mgr.h"
#include "fixtures/world/world_test.h"

// The least of the higher folders' classes that shows how the core treats their kinds.

namespace qv::test {

class Folder : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("Folder", QVFolderIndex); }
};
class Model : public QVBasePrimitive {
public:
    static void Describe(ClassSchema& s) { s.Class("Model", QVModelIndex); }
};
class Light : public QVBasePrimitive {
public:
    static void Describe(ClassSchema& s) { s.Class("Light", QVLightIndex); }
};
// The schema knows this class as SplitParent, so a lookup by class name must use that and not the
// C++ name.
class Assembly : public QVBasePrimitive {
public:
    static void Describe(ClassSchema& s) { s.Class("SplitParent", QVSplitParentIndex); }
};

class Synced : public QVBasePrimitive {
public:
    PySyncNeedSyncData* GetSyncNetComponent(bool) const override { return syncData; }
    void SetSyncNetComponent(PySyncNeedSyncData* data) override { syncData = data; }

    PySyncNeedSyncData* syncData = nullptr;
};

class Avatar : public Synced {
public:
    static void Describe(ClassSchema& s) { s.Class("Avatar", QVAvatarIndex); }
    bool IsPlayerAvatar() const override { return isPlayer; }

    bool isPlayer = false;
};

class ScenePrimitive : public Synced {
public:
    static void Describe(ClassSchema& s) { s.Base("ScenePrimitive", QVScenePrimitiveIndex); }
    std::optional<SizeRule> GetSizeRule() const override { return rule; }
    void StoreSizeRule(const SizeRule& chosen) override { rule = chosen; }

    // GetSizeRule wraps this in an optional that is never empty, even while the rule still has its
    // defaults.
    SizeRule rule;
};

class Part : public ScenePrimitive {
public:
    static void Describe(ClassSchema& s) { s.Class("Part", QVPartIndex); }
};

class Joint : public JointEntity {
public:
    static void Describe(ClassSchema& s) { s.Base("Joint", QVJointIndex); }
    QVSceneInfo* ParentJoint() const override { return from; }
    QVSceneInfo* TargetJoint() const override { return to; }
    void RefreshScale() override { ++refreshes; }

    QVSceneInfo* from = nullptr;
    QVSceneInfo* to = nullptr;
    // Counts calls, so that a test can tell one refresh from two.
    int refreshes = 0;
};

class ObjectModelTest : public WorldTest {
protected:
    ObjectModelTest() {
        RegisterEntityClass<Folder>();
        RegisterEntityClass<Model>();
        RegisterEntityClass<Light>();
        RegisterEntityClass<Assembly>();
        RegisterEntityClass<Avatar>();
        RegisterEntityClass<ScenePrimitive>();
        RegisterEntityClass<Part>();
        RegisterEntityClass<Joint>();
    }

    // The hooks and the config folder outlive a test, so a value such as a team editing hook would
    // otherwise carry over into the next one.
    void TearDown() override {
        WorldTest::TearDown();
        ObjectHooks& hooks = ObjectHooks::Get();
        hooks.isTeamEditing = nullptr;
        hooks.physicsSync = nullptr;
        ConfigMgr::SetFolder({});
    }

    HookLog log;
};

// Compares by distance, since converting through rotations and scales rounds the coordinates.
MATCHER_P3(IsAt, x, y, z, "") {
    *result_listener << arg.x << ", " << arg.y << ", " << arg.z;
    return Vector3::Distance(arg, Vector3(x, y, z)) < 1e-3f;
}

using testing::ElementsAre;
using testing::IsEmpty;

}  // namespace qv::test
