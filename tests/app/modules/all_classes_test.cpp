#include <gmock/gmock.h>

#include "app/modules/modules.h"
#include "app/modules/other_values.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/properties/component_schema.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "engine/base/decode_error.h"
#include "fixtures/world/world_test.h"

// A class joins this test by being registered in app/modules.

namespace qv {
namespace {

/// The stored properties that cannot simply be changed and found again, as "Component.Property", each with its reason.
const std::set<std::string> kExempt = {
    "GoTree.Parent",  // Every route places its result in its own way.
    // These always read as the distance between the anchors.
    "RodJoint.CurrentDistance",
    "RopeJoint.CurrentDistance",
    "SliderJoint.CurrentDistance",
    // A state sprite takes only an id of the server's pictures, which begins with "qvid".
    "UiButton.DisabledSprite",
    "UiButton.HighlightedSprite",
    "UiButton.PressedSprite",
    "UiDropdown.DisabledSprite",
    "UiDropdown.HighlightedSprite",
    "UiDropdown.PressedSprite",
    "UiInputField.DisabledSprite",
    "UiInputField.HighlightedSprite",
    "UiInputField.PressedSprite",
    "UiScrollbar.DisabledSprite",
    "UiScrollbar.HighlightedSprite",
    "UiScrollbar.PressedSprite",
    "UiSlider.DisabledSprite",
    "UiSlider.HighlightedSprite",
    "UiSlider.PressedSprite",
    "UiToggle.DisabledSprite",
    "UiToggle.HighlightedSprite",
    "UiToggle.PressedSprite",
    // Only a looping effect prewarms, and looping has been switched off by then.
    "ParticleMainModule.Prewarm",
    // Read into the process's one store of union meshes, where the meshes already there stay.
    "UnionMeshDataManager.UnionMeshDatas",
    "UnionMeshDataManager.UnionMeshSplitColliderDatas",
};

using RowVisitor = std::function<void(QVComponent&, const PropertyInfo&, const std::string& name)>;

void ForEachStoredRow(const QVEntity& entity, const RowVisitor& visit) {
    const EntityComponents& components = entity.QvComponents();
    for (QVComponent* component : std::vector<QVComponent*>(components.begin(), components.end())) {
        for (const PropertyInfo& row : component->GetSchema().properties) {
            const std::string name = fmt::format("{}.{}", component->GetSchema().name, row.name);
            if (row.IsWritten() && row.marking != Marking::Never && !kExempt.contains(name))
                visit(*component, row, name);
        }
    }
}

Bytes StoredForm(const PropertyInfo& row, const QVComponent& component) {
    msgpack::Writer writer;
    row.Write(component, writer);
    return writer.Take();
}

/// False when the property takes no other value.
bool Change(const PropertyInfo& row, QVComponent& component) {
    const Bytes before = StoredForm(row, component);
    for (const Bytes& value : test::OtherValues(row, component)) {
        try {
            msgpack::Reader reader(value);
            row.Read(component, reader);
        } catch (const DecodeError&) {
            continue;
        }
        if (StoredForm(row, component) != before) return true;
    }
    return false;
}

Bytes OwnStoredForm(const PropertyInfo& row, const QVComponent& component) {
    msgpack::Writer writer;
    component.OnSerialize(*row.key, writer);
    return writer.Take();
}

/// Equal, or stored alike by the component: the compact forms of effect curves keep no difference between an absent
/// curve and an empty one.
bool HaveTheSameValue(const PropertyInfo& row, const QVComponent& a, const QVComponent& b) {
    bool same = false;
    row.Get(a, [&](const void* x) { row.Get(b, [&](const void* y) { same = row.type->equal(x, y); }); });
    return same || OwnStoredForm(row, a) == OwnStoredForm(row, b);
}

/// One of the ways in which an entity comes to be made again.
struct Route {
    const char* name;
    QVEntity* (*carry)(QVEntity&);
    bool (*carries)(const QVComponent&, const PropertyInfo&);
};

class AllClassesTest : public test::WorldTest, public testing::WithParamInterface<Route> {
public:
    AllClassesTest() { RegisterAllClasses(); }

    static QVEntity* ThroughAFile(QVEntity& entity) {
        const std::optional<Bytes> file = QVEntitySerializer::EntityArrayToBytes(EntityList{&entity}, false);
        const EntityList loaded = QVEntitySerializer::BytesToEntityArrayV3(CLIENT_OWNER, file.value(), false);
        return loaded.empty() ? nullptr : loaded.front();
    }

    static QVEntity* ThroughAClone(QVEntity& entity) { return &entity.Clone(); }
    static QVEntity* ThroughAMessage(QVEntity& entity) { return &Replicated(entity); }

protected:
    void CheckClass(int16_t index) {
        QVEntity& original = *QVEntitySerializerHelper::MakeEntityByIndex(index);
        ForEachStoredRow(original, [&](QVComponent& component, const PropertyInfo& row, const std::string& name) {
            // An avatar's size is always one.
            if (name == "Transform.StoredSize" && original.IsKindOf(QVAvatarIndex)) return;
            // An animation without a clip has no length, and so stays at its start.
            if (name == "NewAnimation.AnimationTimePosition") return;
            EXPECT_TRUE(Change(row, component)) << name << " takes no other value";
        });

        const QVEntity* copy = GetParam().carry(original);
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(&copy->Class(), &original.Class());
        ForEachStoredRow(original, [&](QVComponent& component, const PropertyInfo& row, const std::string& name) {
            if (!GetParam().carries(component, row)) return;
            // A client applies a weight change as it arrives and lowers the flag again.
            if (name == "NewAnimation.AdjustWeight") return;
            const QVComponent* twin = copy->FindComponent(component.GetComponentIndex());
            ASSERT_NE(twin, nullptr) << name;
            EXPECT_TRUE(HaveTheSameValue(row, component, *twin))
                << fmt::format("{} was {:02x} and came back as {:02x}", name,
                               fmt::join(StoredForm(row, component), " "), fmt::join(StoredForm(row, *twin), " "));
        });
    }
};

TEST_P(AllClassesTest, EveryStoredPropertySurvives) {
    for (const auto& [index, className] : QVEntitySerializerHelper::ClassNames()) {
        // Welded assemblies are never made again: their joints rebuild them.
        if (!QVEntitySerializerHelper::CanMakeEntity(index) || index == QVSplitParentIndex) continue;
        SCOPED_TRACE(className);
        EXPECT_NO_THROW(CheckClass(index));
        QVEntityManager::ClearAllQVEntity();
    }
}

const Route kRoutes[] = {
    {"File", AllClassesTest::ThroughAFile, [](const QVComponent&, const PropertyInfo&) { return true; }},
    {"Clone", AllClassesTest::ThroughAClone,
     [](const QVComponent&, const PropertyInfo& row) { return row.IsCloned(); }},
    {"Replication", AllClassesTest::ThroughAMessage,
     [](const QVComponent& component, const PropertyInfo&) { return component.GetSchema().synced; }},
};

INSTANTIATE_TEST_SUITE_P(Routes, AllClassesTest, testing::ValuesIn(kRoutes),
                         [](const auto& route) { return route.param.name; });

class FreshGuidsTest : public test::WorldTest {
public:
    FreshGuidsTest() { RegisterAllClasses(); }

protected:
    /// Points every GUID that the class stores at a part, which every such row accepts, loads both twice with fresh
    /// GUIDs and checks that each copy points into itself, or at nothing where the row is cleared. False for a class
    /// that stores no GUID.
    static bool CheckClass(int16_t index) {
        QVEntity& holder = *QVEntitySerializerHelper::MakeEntityByIndex(index);
        QVEntity& target = *QVEntitySerializerHelper::MakeEntityByIndex(QVPartIndex);
        holder.EnterWorld();
        target.EnterWorld();
        std::vector<std::pair<int32_t, const PropertyInfo*>> rows;
        ForEachStoredRow(holder, [&](QVComponent& component, const PropertyInfo& row, const std::string&) {
            if (row.remap == Remap::None) return;
            const bool isFlag = row.type->kind == ValueKind::Bool;
            row.SetValue(component, isFlag ? PropertyValue(true) : PropertyValue(target.GetGuid()));
            rows.emplace_back(component.GetComponentIndex(), &row);
        });
        if (rows.empty()) return false;

        const Bytes file = QVEntitySerializer::EntityArrayToBytes(EntityList{&holder, &target}, false).value();
        for (int copy = 0; copy < 2; ++copy) {
            const EntityList loaded = QVEntitySerializer::BytesToEntityArrayV3(CLIENT_OWNER, file, true);
            EXPECT_EQ(loaded.size(), 2u);
            if (loaded.size() != 2) return true;
            for (const auto& [component, row] : rows) {
                const bool isFlag = row->type->kind == ValueKind::Bool;
                const PropertyValue cleared = isFlag ? PropertyValue(false) : NumberAs(row->type->kind, 0);
                const PropertyValue expected = row->remap == Remap::Map ? PropertyValue(loaded[1]->GetGuid()) : cleared;
                EXPECT_EQ(row->GetValue(*loaded[0]->FindComponent(component)), expected) << row->name;
            }
        }
        return true;
    }
};

TEST_F(FreshGuidsTest, EachCopyOfATemplatePointsIntoItself) {
    std::vector<std::string> checked;
    for (const auto& [index, className] : QVEntitySerializerHelper::ClassNames()) {
        if (!QVEntitySerializerHelper::CanMakeEntity(index) || index == QVSplitParentIndex) continue;
        SCOPED_TRACE(className);
        if (CheckClass(index)) checked.emplace_back(className);
        QVEntityManager::ClearAllQVEntity();
    }
    EXPECT_THAT(checked, testing::Contains("ObjectValue"));
}

}  // namespace
}  // namespace qv
