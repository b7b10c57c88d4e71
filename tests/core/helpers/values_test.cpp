/*
 * Exercises collection edits and conversions, JSON round trips, a flow and time sampler, enum
 * look-ups, and a type registry that makes, calls and copies objects by name. The cases on the
 * runtime fixture read `log` after a call, because many of these helpers report bad input there
 * and carry on instead of throwing. Each TypeRegistry is local to its test, while the sampler is
 * reached through free functions and staticCalls is a global, so what they hold outlasts a single
 * call.
 */
#include <gmock/gmock.h>

#include "core/helpers/collections.h"
#include "core/helpers/json_util.h"
#include "core/helpers/reflection/type_queries.h"
#include "core/helpers/sampler.h"
#include "fixtures/runtime/runtime_test.h"

namespace qv {
namespace {

using namespace plexo_ExtensionsList;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;
using Values = test::RuntimeTest;

TEST_F(Values, ListsMoveOnePlaceAndRefuseBadIndices) {
    std::vector list{1, 2, 3};
    MoveValues(list, 5);
    EXPECT_THAT(list, ElementsAre(2, 3, 1));
    // The argument gives a direction, not a distance. The 5 moved the first value to the end; 0
    // moves the last to the front, turning {2, 3, 1} into {1, 2, 3}. Index 3 equals the length, so
    // that swap is logged and changes nothing, and swapping 0 with 2 then gives {3, 2, 1}.
    MoveValues(list, 0);
    SwapValue(list, 0, 3);
    SwapValue(list, 0, 2);
    EXPECT_THAT(list, ElementsAre(3, 2, 1));
    std::vector<std::string> tags{"A", "x", "B", "x"};
    // Trim drops equal values wherever they lie, not just at the ends.
    Trim(tags, "x");
    EXPECT_THAT(tags, ElementsAre("A", "B"));
    EXPECT_EQ(log.Text(), "Exchange error: out of range sourceIndex=0 destinationIndex=3 Count=3\n");

    std::map<int, bool> map{{1, true}, {2, true}};
    // Key 1 is already there and takes the new value, key 3 is added. In the removal below, the
    // absent key 9 is passed over.
    plexo_ExtensionsUtility::AddRange(map, {{1, false}, {3, false}});
    plexo_ExtensionsUtility::RemoveRange(map, {2, 9});
    EXPECT_THAT(ToKeyList(map), ElementsAre(1, 3));
    EXPECT_EQ(ToSerializeString(map, 9), "[1]True\t[3]False\t");
    // The number caps the entries, so the sixth value is left out. The fourth entry ends in a line
    // break where the others end in a tab.
    EXPECT_EQ(ToSerializeString(std::vector{1, 2, 3, 4, 5, 6}, 5), "[0]1\t[1]2\t[2]3\t[3]4\n[4]5\t");
}

TEST_F(Values, CopiesAndEditsKeepOrderAndLogMissingArguments) {
    std::vector list{1, 2, 3};
    CopyFrom(list, std::array{7, 8});
    EXPECT_THAT(list, ElementsAre(7, 8));
    std::array slots{3, 7, 7};
    // Only the first match goes. Its slot is reset to 0 where it stands, and the second 7 does not
    // move up.
    RemoveOne(slots, [](int value) { return value == 7; });
    EXPECT_THAT(slots, ElementsAre(3, 0, 7)) << "an array keeps its length";

    int a = 1, b = 2;
    // The call returns b's old value, 2, and leaves a's 1 in b; the assignment completes the swap.
    a = plexo_ExtensionsUtility::SwapValue(a, b);
    EXPECT_EQ(std::pair(a, b), std::pair(2, 1));

    const std::map<std::string, int> map{{"b", 2}, {"a", 1}};
    EXPECT_THAT(ToKeyArray(map), ElementsAre("a", "b"));
    EXPECT_THAT(ToValueArray(map), ElementsAre(1, 2));

    std::map<int, int> edited{{1, 1}};
    // The casts pick the pointer overloads. A null source is logged and leaves the map with its
    // one entry.
    plexo_ExtensionsUtility::AddRange(edited, static_cast<const std::map<int, int>*>(nullptr));
    plexo_ExtensionsUtility::RemoveRange(edited, static_cast<const std::vector<int>*>(nullptr));
    EXPECT_EQ(edited.size(), 1u);
    EXPECT_EQ(log.Text(),
              "Dictionary AddRange error: invalid param\nDictionary RemoveRange[List] error: invalid param\n");

    // The pointer leads into the map's own element, so writing through it changes the map. Asking
    // for key 5 again must return that element and not reset it.
    int* made = ExtendHelper::GetOrCreate(&edited, 5);
    ASSERT_NE(made, nullptr);
    *made = 9;
    EXPECT_EQ(ExtendHelper::GetOrCreate(&edited, 5), made);
    EXPECT_EQ(edited.size(), 2u);
    EXPECT_EQ(ExtendHelper::GetOrCreate(static_cast<std::map<int, int>*>(nullptr), 5), nullptr);
}

struct Shape {
    virtual ~Shape() = default;
};
struct Ball : Shape {};
struct Cube : Shape {};

TEST_F(Values, ArraysCastEachObjectOrThrow) {
    Ball ball;
    Cube cube;
    const std::vector<Shape*> balls{&ball, nullptr};
    // A null element passes through the cast as null; only an object of the wrong class throws.
    EXPECT_THAT(ToArray<Ball*>(balls), ElementsAre(&ball, nullptr));
    EXPECT_THROW(ToArray<Ball*>(std::vector<Shape*>{&cube}), std::bad_cast);
    EXPECT_THAT(ToArray(std::vector<uint32_t>{4, 5}), ElementsAre(4u, 5u));

    ToArrayConvert<int>(std::array<std::string, 2>{"1", "x"}, true);
    EXPECT_EQ(log.Text(),
              "ToArrayConvert error: can't convert type [string] To [int] value=x\nthe text is not a int\n");
}

TEST_F(Values, ConversionsDropWhatDoesNotFit) {
    // Halves round to the even neighbour, 2.5 to 2 and 3.5 to 4. 256 and -1 lie outside uint8_t
    // and NAN has no integer value, so all three are dropped and the list gets shorter.
    EXPECT_THAT(ToListConvert<uint8_t>(std::vector<double>{2.5, 256, -1, NAN, 3.5}, false), ElementsAre(2, 4));
    EXPECT_THAT(ToListConvert<int>(std::vector<std::string>{"1", "x", "3"}, true), ElementsAre(1, 3));
    EXPECT_THAT(log.Text(), HasSubstr("can't convert type [string] To [int] value=x]\nthe text is not a int"));

    EXPECT_EQ(JsonUtil::toJson(JsonUtil::fromJson<std::vector<int>>("[1, 2]")), "[1,2]");
    // Null stays distinct from an empty list: it is written back as null, not as [].
    EXPECT_EQ(JsonUtil::toJson(JsonUtil::fromJson<std::vector<int>>("null")), "null");
    EXPECT_THROW(JsonUtil::fromJson<std::vector<int>>("[\"a\"]"), DecodeError);
}

TEST(Sampler, KeepsOneListenerASideAndMeasuresOnlyWhileOpen) {
    using namespace QVSampler;
    std::vector<std::pair<int, int>> reports;
    // The second registration replaces this listener, which would fail the test if it were called.
    // The empty function registered third is ignored, so the second still hears (1, 2).
    RegisterClientFlowEvent([](int, int) { FAIL(); });
    RegisterClientFlowEvent([&](int up, int down) { reports.emplace_back(up, down); });
    RegisterClientFlowEvent({});
    SetClientSamplerData(1, 2);
    SetServerSamplerData(3, 4);
    UnRegisterClientFlowEvent();
    SetClientSamplerData(5, 6);
    EXPECT_THAT(reports, ElementsAre(Pair(1, 2)));

    Recorder& frames = GetSampler(kFrameLoopSampler);
    OpenSampler();
    frames.elapsedNanoseconds = 10;
    GetSampler(kCustomSampler).elapsedNanoseconds = 3;
    // The frame loop's 10 less the custom sampler's 3. Once closed, the answer is -1 whatever the
    // recorders hold.
    EXPECT_EQ(GetReadleyRunTime(), 7);
    CloseSampler();
    EXPECT_EQ(GetReadleyRunTime(), -1);
    // Whoever keeps a recorder keeps the one that the others read, whatever names come after it.
    for (const std::string_view name : {"A", "Z", "FrameLoop2", "Frame"}) GetSampler(name);
    EXPECT_EQ(&GetSampler(kFrameLoopSampler), &frames);
}

struct Tool {
    virtual ~Tool() = default;
    virtual void Use() = 0;
};

struct Brush : Tool {
    void Use() override { ++size; }
    void Rename(const std::string& text) { name = text; }

    // Starts at 1, so one call of Use shows as 2.
    int size = 1;
    std::string name;
};

struct Label {
    // A float where Brush has an int of the same name, so that copying by name meets a type that
    // differs.
    float size = 0;
    std::string name;
};

struct Tag {};

TEST_F(Values, RegisteredTypesAreMadeCalledAndCopiedByName) {
    using namespace Utility;
    TypeRegistry types;
    types.Add<Tool>("Kit.Tool").Marker(Tag{});
    types.Add<Label>("Kit.Label").Member("size", &Label::size).Member("name", &Label::name);
    types.Add<Brush>("Kit.Brush")
        .Base<Tool>()
        .Member("size", &Brush::size)
        .Member("name", &Brush::name)
        .Method("Use", &Brush::Use, {Tag{}})
        .Method("Rename", &Brush::Rename, {Tag{}});
    EXPECT_THAT(GetClassNames(types, typeid(Tool)), ElementsAre("Kit.Brush"));
    // Brush is found through the marker on its base, and abstract Tool is not listed. GetAttribute
    // below looks only at the type's own markers and so finds none.
    EXPECT_THAT(GetAttributes(types, typeid(Tag)), ElementsAre(ToType(types, "Kit.Brush")));
    EXPECT_EQ(GetAttribute<Tag>(*ToType(types, "Kit.Brush")), nullptr);
    EXPECT_FALSE(Instantiate(types, "Kit.Tool").has_value());

    std::any brush = Instantiate(types, "Kit.Brush");
    EXPECT_TRUE(InvokeMethod(types, brush, "Use"));
    EXPECT_FALSE(InvokeMethod(types, brush, "Drop"));
    // Both methods of Brush carry the marker, but only Rename takes one argument. Use is logged
    // and not run, so size stays 2, as the next check shows by collecting it once for two equal
    // objects.
    ExecuteAttributeInstanceFunction(types, typeid(Tag), brush, {std::string("wide")});
    EXPECT_THAT(log.Text(), HasSubstr("Inconsistent parameter count"));
    EXPECT_THAT(CollectDependenciesEx<int>(types, {brush, brush}), ElementsAre(2));

    std::any label = Label{};
    CopyPropertiesAndFields(types, brush, label);
    EXPECT_EQ(std::any_cast<Label>(label).name, "wide");
    EXPECT_EQ(std::any_cast<Label>(label).size, 0);
}

struct Wide : Tag {};
struct Plain {};
struct Sealed {};
struct Marked {};
struct Unmarked {};
struct Heir : Marked {};

TEST_F(Values, AttributeLookUpMatchesTheExactKindAndInheritsOnlyWhereTheKindAllows) {
    using namespace Utility;
    const auto names = [](const TypeList& types) {
        std::vector<std::string> found;
        for (const TypeInfo* type : types) found.push_back(type->fullName);
        return found;
    };
    TypeRegistry types;
    // This kind does not pass to derived types, which is why Kit.Heir is missing from the Sealed
    // look-up below though it inherits Tag from the same base.
    types.NotInherited(typeid(Sealed));
    types.Add<Marked>("Kit.Marked").Marker(Plain{}).Marker(Tag{}).Marker(Sealed{});
    types.Add<Unmarked>("Kit.Unmarked");
    types.Add<Heir>("Kit.Heir").Base<Marked>();
    types.Add<Label>("Kit.Label").Marker(Wide{});

    // A marker derived from the kind asked for is another kind; one among several is enough, wherever it stands.
    EXPECT_THAT(names(GetAttributes(types, typeid(Tag))), ElementsAre("Kit.Marked", "Kit.Heir"));
    EXPECT_THAT(names(GetAttributes(types, typeid(Wide))), ElementsAre("Kit.Label"));
    EXPECT_THAT(names(GetAttributes(types, typeid(Sealed))), ElementsAre("Kit.Marked"));
    EXPECT_THAT(GetAttributes(types, typeid(Label)), testing::IsEmpty());
}

std::vector<std::string> staticCalls;
void Greet(const std::string& text) {
    staticCalls.push_back(text);
}
void Wave() {
    staticCalls.push_back("wave");
}
void Fail(const std::string&) {
    throw std::runtime_error("fails");
}

TEST_F(Values, MarkedStaticMethodsAreAllMatchedBeforeAnyIsCalled) {
    using namespace Utility;
    TypeRegistry types;
    // Fail comes first and takes the same argument as Greet, so its exception stops the run before
    // Greet can record anything.
    types.Add<Tag>("Kit.Calls").Method("Fail", &Fail, {Tag{}}).Method("Greet", &Greet, {Tag{}});
    types.Add<Label>("Kit.More").Method("Wave", &Wave, {Tag{}}).Method("Plain", &Greet);
    staticCalls.clear();
    EXPECT_THROW(ExecuteAttributeStaticFunction(types, typeid(Tag), {std::string("hi")}), std::runtime_error);
    EXPECT_THAT(staticCalls, testing::IsEmpty());
    EXPECT_THAT(log.Text(), HasSubstr("Inconsistent parameter count, attribute=qv::(anonymous namespace)::Tag "
                                      "targetType=Kit.More\nexpectParamCount=1 executeParaCount=0\n"))
        << "the later method is matched, and logged, before the first throws";

    types.Add<Brush>("Kit.Brush").Method("Greet", &Greet, {Tag{}});
    std::any brush = Brush{};
    EXPECT_FALSE(SelectMatchExecuteFunction(*types.Find("Kit.Brush"), types.Find("Kit.Brush")->methods[0], typeid(Tag),
                                            1, &brush, {std::string("hi")}))
        << "a static method is no instance method";
    EXPECT_TRUE(SelectMatchExecuteFunction(*types.Find("Kit.Brush"), types.Find("Kit.Brush")->methods[0], typeid(Tag),
                                           1, nullptr, {std::string("hi")}));
}

TEST(Enums, AreListedInOrderAndNamedExactly) {
    // Values out of numeric order show that the list follows the table and is not sorted.
    const EnumMember members[] = {{"Low", 4}, {"High", 1}};
    EXPECT_THAT(Utility::ToEnums(members), ElementsAre(4, 1));
    EXPECT_EQ(Utility::ToEnum("High", members), 1);
    EXPECT_THROW(Utility::ToEnum("high", members), std::invalid_argument);
    EXPECT_EQ(Utility::ToTypeString(nullptr), "null");
}

}  // namespace
}  // namespace qv
