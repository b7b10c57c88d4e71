/*
 * Tests how a component's declared table of rows drives its properties: comparing, marking,
 * reporting, storing, cloning, script access and the reading of older records. HingeComponent
 * refines rows that it inherits from LinkComponent, and its own rows differ so that many options
 * are covered. A write through Set compares with the current value, sets the row's bits in the
 * component's tag, runs its hooks and may report the change to the log. That tag later picks which
 * values are stored, and loading needs it again because the bytes hold no keys. The fixture
 * registers the Hinge class before a test body runs.
 */
#include "core/object_model/schema.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/object_model/entity_cloning.h"
#include "core/object_model/values/color3_value.h"
#include "core/scene_format/legacy/entity_records.h"
#include "core/scene_format/legacy/value_records.h"
#include "core/scene_format/records/effect_values.h"
#include "engine/base/decode_error.h"
#include "stand_ins.h"

namespace qv::test {
namespace {

struct OldLink : legacy::Record {
    int32_t GoTreeId = 0;
};

// Deriving from OldLink lets the row that LinkComponent ties to GoTreeId read from this record
// too.
struct OldHinge : OldLink {
    OptionalString Label;
    int32_t Mode = 0;
    float Percent = 0;
};

/// A family's base, shaped like that of the joints and the seats.
class LinkComponent : public QVComponent {
public:
    using QVComponent::QVComponent;

    static void Describe(Schema<LinkComponent>& s) {
        using Self = LinkComponent;
        // Key numbers the stored value and ScriptIndex is what scripts use, so the same property
        // is bit 0 in the tag and 100 to a script.
        s.Field("Target", {Key{0}, ScriptIndex{100}}, &Self::Target)
            .Setter(&Self::Retarget)
            .Reference()
            .Legacy(&OldLink::GoTreeId);
        // A dropped row keeps the key's type, so a stored float under key 3 can be read past and
        // the values after it still line up.
        s.Dropped<float>("BreakForce", Key{3});
        s.Field("Visualize", ScriptIndex{106}, &Self::Visualize).OnChange(&Self::OnVisualize);
        s.Field("Occupant", ScriptIndex{102}, &Self::Occupant).ClearOnRemap().NoClone();
    }

    Property<int32_t> Target{this};
    Property<bool> Visualize{this};
    Property<int32_t> Occupant{this};

private:
    // Runs in place of a plain write when Target is set, and turns down the component's own guid.
    // It stores through Assign, as Set would come back here and not end.
    void Retarget(int32_t guid) {
        if (guid != GetObjGuid()) Target.Assign(guid);
    }
    // Virtual, so the row declared in the base calls the hook of the derived component.
    virtual void OnVisualize() {}
};

// Its vtable pointer and counter take up room ahead of LinkComponent, so a cast between the
// component types has to shift the address; code that reused the raw address would read the wrong
// fields.
struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};

/// The first base moves the QVComponent away from the start of the object.
class HingeComponent : public Listener, public LinkComponent {
public:
    explicit HingeComponent(QVEntity& entity) : LinkComponent(entity, SchemaOf<HingeComponent>()) {}

    static void Describe(Schema<HingeComponent>& s) {
        using Self = HingeComponent;
        s.Component("Hinge", HingeJointComponentIndex);
        s.Inherit<LinkComponent>();
        // Key 63 is the top bit of the tag, so a tag that holds it is negative.
        s.Inherited(&Self::Visualize).StoredAs(Key{63});
        // With this option a write marks even when the value is unchanged, such as 0 over 0.
        s.Inherited(&Self::Occupant).StoredAs(Key{16}).Always();
        // Key 5 is read from older data and not stored again: the hook passes the value on to
        // Speed, and key 6 is marked instead.
        s.Field("OldSpeed", Key{5}, &Self::OldSpeed).LoadOnly().OnChange([](Self& self) {
            self.Speed.Set(self.OldSpeed());
        });
        // The range holds for script writes; a direct Set may go beyond it. An old record keeps a
        // percentage, so 50 becomes 0.5.
        s.Field("Speed", Key{6}, &Self::Speed)
            .Range(-0.1, 100)
            .Apply([](Self& self) { ++self.applied; })
            .Legacy<OldHinge>([](const OldHinge& old) { return old.Percent / 100; });
        s.Field("Angle", Key{7}, &Self::Angle).Range(0, 90);
        s.Field("Mode", Key{8}, &Self::Mode).Legacy(&OldHinge::Mode);
        s.Field("Label", Key{9}, &Self::Label).Always().Legacy(&OldHinge::Label);
        // A write sets bits 10 and 11 in the tag, yet neither shows up in the log of reports.
        s.Field("Axis", Key{10}, &Self::Axis).Min(0.02).Marks(Marking::MaskOnly).AlsoMarks(Key{11});
        s.Field("EnableReset", Key{12}, &Self::EnableReset).ReadOnly();
        s.Field("Points", Key{13}, &Self::Points);
        // An accessor has no storage of its own: with Speed at 100 it reads 200, and without a
        // setter a script's write is dropped.
        s.Accessor("TwiceSpeed", ScriptIndex{107}, [](const Self& self) { return self.Speed() * 2; });
        // Scripts see half the axis, through getters and setters of their own that stand in for the accessor's.
        s.Accessor(
             "HalfAxis", ScriptIndex{108}, [](const Self& self) { return self.Axis(); },
             [](Self& self, Vector3 axis) { self.Axis.Set(axis); })
            .Range(-10, 10)
            .ScriptGetter([](const Self& self) { return self.Axis() * 0.5f; })
            .ScriptSetter([](Self& self, Vector3 half) { self.Axis.Set(half * 2); });
        // Scripts read and write these as they are kept, with a floor alone and with a ceiling alone, at zero.
        s.Accessor(
             "Lift", ScriptIndex{109}, [](const Self& self) { return self.lift; },
             [](Self& self, Vector3 lift) { self.lift = lift; })
            .Min(-1);
        s.Accessor(
             "Reach", ScriptIndex{110}, [](const Self& self) { return self.reach; },
             [](Self& self, Vector3 reach) { self.reach = reach; })
            .Max(0);
    }

    Property<float> OldSpeed{this};
    Property<float> Speed{this, 10.0f};
    Property<int32_t> Angle{this};
    Property<MeshTypes> Mode{this};
    Property<OptionalString> Label{this};
    Property<Vector3> Axis{this};
    Property<bool> EnableReset{this, true};
    Property<std::vector<Vector3>> Points{this};
    Vector3 lift;
    Vector3 reach;
    int applied = 0;

private:
    void OnVisualize() override { ++heard; }
};

class Hinge : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("HingeJoint", QVHingeJointIndex); }
    HingeComponent hinge{*this};
};

/// Two large containers of the kind that most effects leave at their defaults; the second default holds a curve.
class SwitchesComponent : public QVComponent {
public:
    explicit SwitchesComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<SwitchesComponent>()) {}

    static void Describe(Schema<SwitchesComponent>& s) {
        using Self = SwitchesComponent;
        s.Component("ParticleMainModule", ParticleMainModuleComponentIndex);
        s.Field("Speed", Key{0}, &Self::Speed);
        s.Field("Curved", Key{1}, &Self::Curved);
    }

    Property<ParticleFourValueSwitch> Speed{this, {.OneValue = 5}};
    Property<ParticleFourValueSwitch> Curved{this, {.OneCurve = std::make_shared<Curve>()}};
};

class Switches : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("Particle", QVParticleIndex); }
    SwitchesComponent switches{*this};
};

/// A component that joins an entity beside its members.
class ExtraComponent : public QVComponent {
public:
    explicit ExtraComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<ExtraComponent>()) {}

    static void Describe(Schema<ExtraComponent>& s) {
        s.Component("Extra", SeatComponentIndex);
        s.Field("Value", Key{0}, &ExtraComponent::Value);
    }

    Property<int32_t> Value{this};
};

// Builds the tag expected for a set of keys: keys 0 and 7 give 1 + 128 = 129. The shifting is done
// unsigned because key 63 reaches the sign bit.
constexpr int64_t Bits(std::initializer_list<int> keys) {
    uint64_t bits = 0;
    for (const int key : keys) bits |= uint64_t{1} << key;
    return static_cast<int64_t>(bits);
}

class SchemaTest : public ObjectModelTest {
protected:
    SchemaTest() { RegisterEntityClass<Hinge>(); }

    // Goes through the entry points for scripts, so clamps, script getters and read-only rows
    // apply, unlike with a direct Set.
    static PropertyValue WriteAndRead(QVEntity& entity, int index, const PropertyValue& value) {
        entity.SetValueForLua(HingeJointComponentIndex, index, value);
        return entity.GetValueForLua(HingeJointComponentIndex, index);
    }
};

TEST_F(SchemaTest, AWriteComparesMarksAndRunsHooksAsDeclared) {
    HingeComponent& hinge = Spawn<Hinge>(Workspace(), "H").hinge;
    log.Take();
    // None of these four writes counts as a change: the speed is the default, the axis moves by a
    // millionth, the list is empty already, and the hinge's own guid is turned down by Retarget.
    hinge.Speed.Set(10);
    hinge.Axis.Set({0, 0, 1e-6f});
    hinge.Points.Set({});
    hinge.Target.Set(hinge.GetObjGuid());
    EXPECT_EQ(hinge.Tag(), 0);

    hinge.Speed.Set(500);
    hinge.Occupant.Set(0);
    hinge.Visualize.Set(true);
    hinge.Axis.Set({0, 1, 0});
    EXPECT_EQ(hinge.Speed(), 500) << "only scripts are clamped";
    EXPECT_EQ(hinge.Tag(), Bits({6, 10, 11, 16, 63}));
    EXPECT_THAT(log.Take(), ElementsAre("property H 111.6", "property H 111.16", "property H 111.63"));
    EXPECT_EQ(hinge.applied, 1);
    EXPECT_EQ(hinge.heard, 1);

    // Apply is skipped for an entity that sleeps, though going from 500 to 1 is a change.
    hinge.Entity().Asleep();
    hinge.Speed.Set(1);
    EXPECT_EQ(hinge.applied, 1);
}

TEST_F(SchemaTest, ABlankMarksWhatALoadedEntityMarksAndReportsNothing) {
    // Every way a row marks: its key, a key of its own refined by the kind, an extra key with the mask alone, a key
    // that is only read, and a row without a key.
    const auto write = [](HingeComponent& hinge) {
        hinge.Speed.Set(500);
        hinge.Occupant.Set(0);
        hinge.Visualize.Set(true);
        hinge.Axis.Set({0, 1, 0});
        // Comes last so that its hook overwrites the 500 with 3. This gives the second 111.6 in
        // the log, while key 5 itself is neither marked nor reported.
        hinge.OldSpeed.Set(3);
    };
    HingeComponent& blank = MakeEntity<Hinge>().hinge;
    HingeComponent& loaded = Spawn<Hinge>(Workspace(), "H").hinge;
    log.Take();
    write(blank);
    EXPECT_EQ(blank.Tag(), Bits({6, 10, 11, 16, 63}));
    EXPECT_THAT(log.Take(), IsEmpty());
    write(loaded);
    EXPECT_EQ(loaded.Tag(), blank.Tag());
    EXPECT_THAT(log.Take(),
                ElementsAre("property H 111.6", "property H 111.16", "property H 111.63", "property H 111.6"));
    EXPECT_EQ(blank.Speed(), 3) << "the row read from older data set the speed";

    // Loading the stored values into a blank marks them as they were.
    msgpack::Writer writer;
    // The tag selects the values to write. Deserialize must get the same tag to know which row
    // each value belongs to.
    loaded.Serialize(loaded.Tag(), writer);
    HingeComponent& copy = MakeEntity<Hinge>().hinge;
    msgpack::Reader reader(writer.View());
    copy.Deserialize(reader, loaded.Tag());
    EXPECT_EQ(copy.Tag(), loaded.Tag());
    EXPECT_EQ(copy.Axis(), Vector3(0, 1, 0));
    EXPECT_EQ(copy.Speed(), 3);
}

TEST_F(SchemaTest, AComponentIsFoundWhereverItLiesInEachEntityOfAClass) {
    Hinge& first = Spawn<Hinge>(Workspace());
    Hinge& second = Spawn<Hinge>(Workspace());
    // Reports the index of the component that was found, so a wrong component at the remembered
    // place shows up as a wrong number.
    const auto found = [](const QVEntity& entity, int32_t index) {
        const QVComponent* component = entity.FindComponent(index);
        return component ? component->GetComponentIndex() : NoComponentIndex;
    };
    {
        // Each finds its own extra component at the same place, so the place that the class remembers from one
        // entity holds another component in the other.
        ExtraComponent extra(first);
        SwitchesComponent switches(second);
        EXPECT_EQ(first.FindComponent(SeatComponentIndex), &extra);
        EXPECT_EQ(found(second, SeatComponentIndex), NoComponentIndex);
        EXPECT_EQ(second.FindComponent(ParticleMainModuleComponentIndex), &switches);
        EXPECT_EQ(found(first, ParticleMainModuleComponentIndex), NoComponentIndex);
        EXPECT_EQ(first.FindComponent(SeatComponentIndex), &extra);
    }
    // Both extra components went out of scope above and left their entities; a lookup that still
    // returned one would hand out a dangling pointer.
    EXPECT_EQ(found(first, SeatComponentIndex), NoComponentIndex);
    EXPECT_EQ(first.FindComponent(HingeJointComponentIndex), &first.hinge);
    EXPECT_EQ(second.FindComponent(HingeJointComponentIndex), &second.hinge);
}

TEST_F(SchemaTest, ContainersLeftAtTheirDefaultsShareOneUntilChanged) {
    RegisterEntityClass<Switches>();
    SwitchesComponent& first = Spawn<Switches>(Workspace()).switches;
    SwitchesComponent& second = Spawn<Switches>(Workspace()).switches;
    // Compares addresses: the untouched properties of two entities read the same shared object.
    EXPECT_EQ(&first.Speed(), &second.Speed());
    EXPECT_EQ(first.Speed().OneValue, 5);
    EXPECT_NE(first.Curved().OneCurve, second.Curved().OneCurve) << "a default that holds a curve is never shared";

    first.Speed.Set({.OneValue = 5});
    EXPECT_EQ(first.Tag(), 0);
    // Both ways of changing, Set and Edit, must first give the property a container of its own, or
    // the new numbers would appear in other entities still at the default.
    first.Speed.Set({.OneValue = 7, .TwoValue = 2});
    second.Speed.Edit().CurveMultiplier = 3;
    EXPECT_EQ(first.Tag(), Bits({0}));
    EXPECT_EQ(first.Speed().OneValue, 7);
    EXPECT_EQ(second.Speed().OneValue, 5);
    EXPECT_EQ(second.Speed().CurveMultiplier, 3);

    // Made after the changes, this one still reads zeros, which shows that the shared default was
    // left alone.
    const SwitchesComponent& later = Spawn<Switches>(Workspace()).switches;
    EXPECT_EQ(later.Speed().TwoValue, 0);
    EXPECT_EQ(later.Speed().CurveMultiplier, 0);
    const SwitchesComponent& reloaded = Reloaded(*first.Entity().As<Switches>()).switches;
    EXPECT_EQ(reloaded.Speed().OneValue, 7);
    EXPECT_EQ(reloaded.Speed().TwoValue, 2);
    EXPECT_EQ(reloaded.Tag(), Bits({0}));
}

TEST_F(SchemaTest, OnlyAServerEntityThatIsLoadedAndMaySyncReportsChanges) {
    RunAs(ApplicationType::Studio);
    std::vector<int> announced;
    const auto listening = QVEventService::RegisterCallBack(
        NONE_OWNER, EventTypePropertyValueChanged,
        [&](QVEntity*, const std::any& data) { announced.push_back(std::any_cast<PropertyParams>(data).key); });
    Hinge& blank = MakeEntity<Hinge>();
    Hinge& client = Spawn<Hinge>(Workspace(CLIENT_OWNER));
    Hinge& quiet = Spawn<Hinge>(Workspace());
    quiet.CanSync = false;
    log.Take();

    // Each of the three lacks one condition: not loaded, in the client world, or barred from
    // syncing. The value is marked all the same, and two of the three writes still raise the local
    // event.
    for (Hinge* entity : {&blank, &client, &quiet}) {
        entity->hinge.Angle.Set(5);
        EXPECT_EQ(entity->hinge.Tag(), Bits({7}));
    }
    EXPECT_THAT(log.Take(), IsEmpty());
    EXPECT_THAT(announced, ElementsAre(7, 7));
}

TEST_F(SchemaTest, StoresMarkedValuesInKeyOrder) {
    Hinge& entity = Spawn<Hinge>(Workspace());
    // Written in the order 63, 9, 6, 0 to show that the key decides the order of the bytes. Label
    // is set to what it holds already and is still marked.
    entity.hinge.Visualize.Set(true);
    entity.hinge.Label.Set(std::nullopt);
    entity.hinge.Speed.Set(1);
    entity.hinge.Target.Set(300);
    const QVEntitySerializerTemplate record = entity.SerializerTemplate();
    EXPECT_EQ(record.EntityIndex, 9);
    // In msgpack 300 is CD 01 2C, 1.0f is CA 3F 80 00 00, an absent label is nil, C0, and true is
    // C3.
    EXPECT_EQ(
        record.Components->back(),
        (QVComponentSerializerTemplate{111, Bits({0, 6, 9, 63}), {0xCD, 1, 44, 0xCA, 0x3F, 0x80, 0, 0, 0xC0, 0xC3}}));
}

TEST_F(SchemaTest, OldKeysAreConsumedAndNeverWrittenAgain) {
    Hinge& entity = MakeEntity<Hinge>();
    // The first float belongs to the dropped key 3 and is read past; 40 20 00 00 is 2.5 and
    // reaches Speed through OldSpeed; 120 is a one-byte integer for Angle, kept although scripts
    // are held to 90.
    const Bytes data{0xCA, 0, 0, 0, 0, /*OldSpeed*/ 0xCA, 0x40, 0x20, 0, 0, /*Angle*/ 120};
    // Neither the unknown component 999 nor key 40, which has no row, may stop the load; the data
    // holds no bytes for key 40.
    entity.Deserialize({9, {{{999, 1, {1}}, {111, Bits({3, 5, 7, 40}), data}}}, 0});
    EXPECT_EQ(entity.hinge.Speed(), 2.5f);
    EXPECT_EQ(entity.hinge.Angle(), 120);
    EXPECT_EQ(entity.hinge.Tag(), Bits({6, 7}));
}

TEST_F(SchemaTest, ValuesSurviveSavingReplicationAndCloning) {
    Hinge& source = Spawn<Hinge>(Workspace(), "Door");
    source.hinge.Points.Set({{1, 2, 3}});
    // An empty label differs from no label, so it must come back as a string and not as nil.
    source.hinge.Label.Set("");
    source.hinge.Mode.Set(MeshTypes::Cone);
    source.hinge.Visualize.Set(true);
    source.hinge.Axis.Set({0, 1, 0});
    source.hinge.Occupant.Set(0);
    for (Hinge* copy : {&Reloaded(source), &Replicated(source), CoreFunction::Clone(source, nullptr)->As<Hinge>()}) {
        EXPECT_EQ(copy->Name(), "Door");
        EXPECT_EQ(copy->hinge.Points(), source.hinge.Points());
        EXPECT_EQ(copy->hinge.Label(), "");
        EXPECT_EQ(copy->hinge.Mode(), MeshTypes::Cone);
        EXPECT_EQ(copy->hinge.Tag(), source.hinge.Tag());
        EXPECT_EQ(copy->hinge.heard, 1);
        // The replicated copy in the client world shares the source's guid; the other copies need
        // one of their own.
        EXPECT_EQ(copy->GetGuid() == source.GetGuid(), copy->IsClientEntity());
    }
}

TEST_F(SchemaTest, ACopyPointsIntoItself) {
    Folder& top = Spawn<Folder>(Workspace());
    Hinge& inside = Spawn<Hinge>(top);
    Hinge& outside = Spawn<Hinge>(top);
    inside.hinge.Target.Set(outside.GetGuid());
    outside.hinge.Target.Set(Workspace().GetGuid());

    // Both children are copied along with top, so the guid that pointed at outside is rewritten to
    // its copy. Workspace is not part of the copy, and a guid that leads there is kept.
    const std::vector<QVEntity*> copies = CoreFunction::Clone(top, &Workspace())->GetChildren();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->As<Hinge>()->hinge.Target(), copies[1]->GetGuid());
    EXPECT_EQ(copies[1]->As<Hinge>()->hinge.Target(), Workspace().GetGuid());

    inside.hinge.Occupant.Set(7);
    // The map offers 8 for 7, but a ClearOnRemap row takes 0 instead of the mapped guid.
    const GuidMap guids{{7, 8}};
    GuidRemap remap{.resetGuids = guids};
    inside.hinge.RemapReferences(remap);
    EXPECT_EQ(inside.hinge.Occupant(), 0);
}

TEST_F(SchemaTest, ScriptWritesAreClampedAndGoByScriptIndex) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int index;
        PropertyValue written, read;
    };
    // The rows run in order on one entity, so later ones build on earlier ones: the NaN leaves
    // Speed at 100, which is why TwiceSpeed then reads 200. For HalfAxis 30 is clamped to 10, its
    // setter stores 20 in Axis and its getter halves that again. Target has a script index of its
    // own, so its key 0 leads a script nowhere and reads back empty.
    const Case cases[] = {
        {6, 150.0f, 100.0f},
        {6, -3.0f, -0.1f},
        {6, kNaN, 100.0f},
        {107, 1.0f, 200.0f},
        {7, std::numeric_limits<int32_t>::min(), 0},
        {7, 120, 90},
        {8, 2, EnumValue{2}},
        {9, std::string("x"), std::string("x")},
        {9, {}, {}},
        {10, Vector3(0.01f, 2000, kNaN), Vector3(0.02f, 2000, 0.02f)},
        {108, Vector3(1, 2, 30), Vector3(1, 2, 10)},
        {12, false, true},
        {100, 5, 5},
        {0, 6, {}},
        {3, 1.0f, {}},
        {13, 1, {}},
        {-1, 1, {}},
    };
    Hinge& entity = Spawn<Hinge>(Workspace());
    for (const Case& row : cases) EXPECT_EQ(WriteAndRead(entity, row.index, row.written), row.read) << row.index;
    // The value is a double and the property a float, and the script path does not convert between
    // them.
    EXPECT_THROW(WriteAndRead(entity, 6, 1.0), PropertyTypeError);
    EXPECT_EQ(entity.FindProperty("Target").info->scriptIndex, 100);
    EXPECT_FALSE(entity.FindProperty("Points"));
}

TEST_F(SchemaTest, AVectorWrittenAndReadWithoutABoxEndsAsABoxedOneDoes) {
    using AxisBits = std::array<uint32_t, 3>;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        QVEntity& (*spawn)(const QVEntity& parent);
        const char* property;
        Vector3 written;
        /// Read and written as it is kept, with the bounds alone between.
        bool plain;
    };
    const auto hinge = [](const QVEntity& parent) -> QVEntity& { return Spawn<Hinge>(parent, "H"); };
    const auto part = [](const QVEntity& parent) -> QVEntity& { return Spawn<Part>(parent, "P"); };
    const auto color = [](const QVEntity& parent) -> QVEntity& { return Spawn<QVColor3Value>(parent, "C"); };
    const Case cases[] = {
        {hinge, "Axis", {0.01f, 2000, kNaN}, false},
        {hinge, "HalfAxis", {1, -20, 3}, false},
        {hinge, "Lift", {-3, kNaN, kInfinity}, true},
        {hinge, "Reach", {9, kNaN, -kInfinity}, true},
        // -0 lies at a ceiling of 0, not below it, and takes the bound's +0.
        {hinge, "Reach", {-0.0f, -1e-30f, 0.0f}, true},
        {part, "Position", {-0.0f, 4095.9f, -4095.9f}, true},
        {part, "WorldPosition", {5000, kNaN, -3}, true},
        {part, "Position", {1, 2.5f, -3}, true},
        {part, "Position", {-kInfinity, -5000, 4096}, true},
        {part, "Rotation", {30, 400, -45}, false},
        {part, "Size", {0, 2, 4000}, true},
        {color, "Value", {300, -5, 127.5f}, false},
    };
    for (const Case& row : cases) {
        // Three fresh entities of the same name, one for each way of writing, so that they start
        // from the same values and their log lines can be compared.
        const BoundProperty boxed = row.spawn(Workspace()).FindProperty(row.property);
        const BoundProperty unboxed = row.spawn(Workspace()).FindProperty(row.property);
        const BoundProperty plain = row.spawn(Workspace()).FindProperty(row.property);
        ASSERT_TRUE(boxed && unboxed && plain) << row.property;
        ASSERT_EQ(boxed.info->ScriptKind(), ValueKind::Vector3) << row.property;
        ASSERT_EQ(boxed.info->plainScriptVector3, row.plain) << row.property;
        log.Take();
        boxed.info->SetScriptValue(*boxed.component, row.written);
        const std::vector<std::string> heard = log.Take();
        unboxed.info->SetScriptVector3(*unboxed.component, row.written);
        EXPECT_EQ(log.Take(), heard) << row.property;
        EXPECT_EQ(unboxed.component->Tag(), boxed.component->Tag()) << row.property;
        EXPECT_EQ(unboxed.info->GetValue(*unboxed.component), boxed.info->GetValue(*boxed.component)) << row.property;
        EXPECT_EQ(PropertyValue(unboxed.info->GetScriptVector3(*unboxed.component)),
                  boxed.info->GetScriptValue(*boxed.component))
            << row.property;
        if (!row.plain) continue;
        plain.info->SetPlainScriptVector3(*plain.component, row.written);
        EXPECT_EQ(log.Take(), heard) << row.property;
        EXPECT_EQ(plain.component->Tag(), boxed.component->Tag()) << row.property;
        // Bit for bit, as == takes -0 for +0.
        EXPECT_EQ(std::bit_cast<AxisBits>(plain.info->vector3Getter(*plain.component)),
                  std::bit_cast<AxisBits>(unboxed.info->GetScriptVector3(*unboxed.component)))
            << row.property;
    }
}

TEST_F(SchemaTest, ColoursAppearFrom0To255) {
    auto& color = Spawn<QVColor3Value>(Workspace());
    // Scripts use 0 to 255 and the property keeps 0 to 1: 300 is cut to 255 and kept as 1, -5 as
    // 0, and 127.5 as 0.5.
    color.SetValueForLua(Color3ValueComponentIndex, 0, Vector3(300, -5, 127.5f));
    EXPECT_EQ(color.Color3Value.Value(), Vector3(1, 0, 0.5f));
    EXPECT_EQ(color.GetValueForLua(Color3ValueComponentIndex, 0), PropertyValue(Vector3(255, 0, 127.5f)));
}

TEST(PropertyValueTest, NumbersTruncateAndSaturate) {
    EXPECT_EQ(NumberAs(ValueKind::Int32, -2.9), PropertyValue(-2));
    EXPECT_EQ(NumberAs(ValueKind::Int32, 1e30), PropertyValue(std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(NumberAs(ValueKind::Int64, std::nan("")), PropertyValue(int64_t{0}));
    // Int16 does not saturate as Int32 does above: 65537 is 0x10001 and its low 16 bits are 1.
    EXPECT_EQ(NumberAs(ValueKind::Int16, 65537), PropertyValue(int16_t{1}));
    // With the bounds crossed the floor has the last word: 7 is cut to 1, then raised to 5.
    EXPECT_EQ(GenerateHelper::GenrateMaxMinValue(7.0f, {.min = 5, .max = 1}), PropertyValue(5.0f));
}

TEST(PropertyValueTest, ClampsTakeTheMaximumFirstAndOnlyTheBoundsThatAreOn) {
    using GenerateHelper::GenrateMaxMinValue;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        bool hasMax, hasMin;
        float max, min, expected;
    };
    // A bound that is switched off is ignored whatever its number, as with the ceiling of -1 in
    // the fourth row. NaN takes a bound that is on: with a ceiling of 1 and a floor of 5 it
    // becomes 1 first, and the floor then lifts that to 5.
    const Case cases[] = {
        {5000, true, true, 4096, -4096, 4096},
        {-5000, true, true, 4096, -4096, -4096},
        {12.5f, true, true, 4096, -4096, 12.5f},
        {-3, false, true, -1, 0, 0},
        {1e9f, false, true, -1, 0, 1e9f},
        {7, true, true, 1, 5, 5},
        {0, true, true, 1, 5, 5},
        {nan, true, true, 1, 5, 5},
        {nan, true, false, 1, -1, 1},
        {nan, false, true, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(GenrateMaxMinValue(c.value, c.hasMax, c.hasMin, c.max, c.min), c.expected);
    }
    EXPECT_TRUE(std::isnan(GenrateMaxMinValue(nan, false, false, -1.0f, -1.0f)));

    EXPECT_EQ(GenrateMaxMinValue(Vector3(0.01f, 2000, 3), true, true, 1024.0f, 0.02f), Vector3(0.02f, 1024, 3));
    EXPECT_EQ(GenrateMaxMinValue(Vector2(-1, 9), true, false, 5.0f, -1.0f), Vector2(-1, 5));
    EXPECT_EQ(GenrateMaxMinValue(Vector4(-1, 0.5f, 2, nan), true, true, 1.0f, 0.0f), Vector4(0, 0.5f, 1, 1));
    EXPECT_EQ(GenrateMaxMinValue(uint8_t{200}, true, true, uint8_t{9}, uint8_t{1}), 9);
    EXPECT_EQ(GenrateMaxMinValue(uint8_t{0}, true, true, uint8_t{9}, uint8_t{1}), 1);
    EXPECT_EQ(GenrateMaxMinValue(std::numeric_limits<int32_t>::min(), true, true, 100, 0), 0);
    // The floor of 200 is off, so the result stays at the ceiling below it.
    EXPECT_EQ(GenrateMaxMinValue(150, true, false, 100, 200), 100);
}

TEST(ValueTypeTest, ListsAreEqualExactlyWhenTheirStoredFormsAre) {
    using Texts = std::optional<std::vector<std::string>>;
    const auto equal = [](const Texts& a, const Texts& b) { return ValueTypeOf<Texts>().equal(&a, &b); };
    EXPECT_TRUE(equal(std::nullopt, std::nullopt));
    EXPECT_FALSE(equal(std::nullopt, Texts(std::in_place))) << "no list is not an empty one";
    EXPECT_TRUE(equal(Texts({"a", "b"}), Texts({"a", "b"})));
    EXPECT_FALSE(equal(Texts({"a", "b"}), Texts({"b", "a"})));
    using Numbers = std::vector<float>;
    // The two zeros are equal to == but differ in their sign bit, and so in their stored bytes.
    const Numbers zero{0.0f}, negativeZero{-0.0f};
    EXPECT_FALSE(ValueTypeOf<Numbers>().equal(&zero, &negativeZero)) << "floats still compare as stored";
}

TEST_F(SchemaTest, OldRecordsSetWhatDiffers) {
    Hinge& entity = MakeEntity<Hinge>();
    OldHinge old;
    old.GoTreeId = 4;
    old.Mode = 3;
    old.Percent = 50;
    // GoTreeId 4 goes to Target by way of the base record, and 50 percent becomes 0.5. Label is
    // absent in both places and gets no mark here, although a direct write of an unchanged label
    // is marked.
    EXPECT_TRUE(entity.IComponentToQVComponent(old));
    EXPECT_EQ(entity.hinge.Target(), 4);
    EXPECT_EQ(entity.hinge.Mode(), MeshTypes::Cylinder);
    EXPECT_EQ(entity.hinge.Speed(), 0.5f);
    EXPECT_EQ(entity.hinge.Tag(), Bits({0, 6, 8}));

    // An info record is accepted as well, and its empty name becomes the entity's. A colour
    // value's record has no place in a hinge and is answered with false.
    legacy::InfoComponent info;
    EXPECT_TRUE(entity.IComponentToQVComponent(info));
    EXPECT_EQ(entity.Name(), "");
    EXPECT_FALSE(entity.IComponentToQVComponent(legacy::Color3ValueComponent()));
}

TEST_F(SchemaTest, TwoRowsWithOneNumberAreRefused) {
    const auto describe = [](ComponentSchema& empty) {
        Schema<HingeComponent> s(empty);
        HingeComponent::Describe(s);
        // Speed already holds key 6. A dropped row still claims its key, as old data may contain
        // it, so reuse is refused while the schema is built.
        s.Dropped<bool>("Clash", Key{6});
    };
    EXPECT_THROW(ComponentSchema{describe}, std::logic_error);
}

}  // namespace
}  // namespace qv::test
