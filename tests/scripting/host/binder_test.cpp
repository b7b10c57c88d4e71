/*
 * C++ enums, tables, classes and functions are bound into a Lua state, and the tests check what
 * scripts then see of them. Many go through BinderTest::Evaluate, which returns the values of an
 * expression or its error as text, so that results and failures are compared alike. Others work on
 * the raw stack inside State::Protected, to see how a userdata is recognised as a bound class, or
 * call the state's allocator themselves. Some add a second state to show that bindings do not mix,
 * or close the state midway to see what becomes of its objects and callbacks.
 */
#include "scripting/host/lua/binder.h"

#include <gmock/gmock.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/sanitizers.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "scripting/host/lua/stack_slots.h"
#include "scripting/host/lua/value_types.h"
#include "support/console_capture.h"

namespace qv::lua {
namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;

// The values are neither consecutive nor counted from zero, so a conversion that took a position
// for a value would show.
enum class Suit { Hearts = 3, Spades = 7 };

// Deriving from Tracked lets a script hold a Lamp by plain pointer and still notice when the host
// has destroyed it.
struct Lamp : Tracked {
    int brightness = 0;
};

struct Note {
    std::string text;
};

class BinderTest : public testing::Test {
protected:
    // 4 MiB: small enough for a runaway script to reach quickly, large enough for the bindings and
    // the ordinary expressions.
    static constexpr size_t kMemoryLimit = 4 << 20;

    BinderTest() {
        state->Protected([](lua_State* L) { luaopen_base(L); });
        BindValueTypes(binder);
    }

    /// The values of `expression` joined by commas, or the error that it raises.
    std::string Evaluate(const std::string& expression) {
        try {
            // select('#', ...) counts nils too, so a nil result shows as 'nil' instead of ending
            // the list. The chunk has no line break and is named 'test', so errors raised in the
            // expression itself start with 'test:1:'.
            state->Run(
                "local function join(...) local text = '' for i = 1, select('#', ...) do "
                "text = text .. (i > 1 and ',' or '') .. tostring((select(i, ...))) end return text end "
                "function probe() return join(" +
                    expression + ") end",
                "=test");
            return Ref::Global(*state, "probe").Call<std::string>();
        } catch (const ScriptException& error) {
            return error.what();
        }
    }

    test::ConsoleCapture console;
    // Declared before the binder, which is built on it. A test that resets it cannot call Evaluate
    // afterwards.
    std::unique_ptr<State> state = std::make_unique<State>(StateType::Server, kMemoryLimit);
    Binder binder{*state};
};

TEST_F(BinderTest, ConvertsArgumentsAndResultsOrSaysWhatIsWrong) {
    int counter = 0;
    binder.Enum<Suit>("Suit", Audience::All, {{"Hearts", Suit::Hearts}, {"Spades", Suit::Spades}});
    // The state runs as a server, where a table for Audience::Application is left out: the results
    // below expect Secret to be nil.
    binder.Table("Secret", Audience::Application).Function("Token", [] { return "hidden"; });
    // Numbers are fitted to the C++ type: -2.9 loses its fraction and gives -2, NaN gives 0 and
    // 1e99 stops at 2147483647 for int, but 65537 wraps to 1 in 16 bits (65537 - 65536).
    binder.Table("Api", Audience::Maps)
        .Function("Int", [](int value) { return value; })
        .Function("Short", [](int16_t value) { return value; })
        .Function("Long", [](int64_t value) { return value; })
        .Function("Not", [](bool value) { return !value; })
        .Function("Text", [](std::optional<std::string> text) { return text; })
        .Function("Word", [](std::string_view word) { return std::string(word) + "."; })
        .Function("Size", [](const Bytes& bytes) { return static_cast<int>(bytes.size()); })
        .Function("List", [](std::vector<int> items) { return items; })
        .Function("Texts", [](std::map<std::string, std::string> texts) { return texts; })
        .Function("Suit", [](Suit suit) { return suit; })
        .Function(
            "Pair", [](int a, int b, int c) { return std::tuple(a + b, c); }, Defaults(10, 20))
        .Function("Kind", [](int, const std::string&) { return "text"; })
        .Function("Kind", [](int, Vector3) { return "vector"; })
        .Function("Throw", []() -> int { throw std::runtime_error("no luck"); })
        .Function("Fail", [](const std::string& why) -> int { throw std::runtime_error(why); })
        .Variable("Counter", &counter);

    // Pair(1) takes both defaults and gives 1 + 10 and 20; Pair(1, 2) gives 1 + 2 and 20.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the exact sum shows that the
    // value stays a 64-bit integer. The lowest int64 divided by -1 has no 64-bit result and comes
    // back unchanged. Lists count from 0: inserting 4 at 0 in {5, 6}, removing the value 5 and
    // adding 7 leaves 4, 6, 7.
    const std::pair<const char*, const char*> results[] = {
        {"Api.Int(-2.9), Api.Int('7'), Api.Int(0/0), Api.Int(1e99), Api.Short(65537)", "-2,7,0,2147483647,1"},
        {"Api.Long('9007199254740993') + 2, int64('-9223372036854775808') / -1",
         "9007199254740995,-9223372036854775808"},
        {"Api.Text(nil), Api.Text(''), Api.Size('a\\0b'), Api.Size(nil)", "nil,,3,0"},
        {"Api.Word(nil), Api.Word('ab'), Api.Word(5)", ".,ab.,5."},
        {"Api.List({5, 6})[0], Api.List(Api.List({5, 6})).Count, #Api.List({5, 6}):ToTable()", "5,2,2"},
        {"(function(l) l:Insert(0, 4) l:Remove(5) l:Add(7) return unpack(l:ToTable()) end)(Api.List({5, 6}))", "4,6,7"},
        {"Api.Texts({a = 'x', ['b\\0c'] = 'y'}).a, Api.Texts({['b\\0c'] = 'y'})['b\\0c'], next(Api.Texts({}))",
         "x,y,nil"},
        {"Api.Suit(Suit.Spades) == Suit.IntToEnum(7), Suit.Hearts, Suit.Hearts:ToInt()", "true,Hearts,3"},
        {"Api.Pair(1)", "11,20"},
        {"Api.Pair(1, 2)", "3,20"},
        {"Api.Kind(1, nil), Api.Kind(1, Vector3.up)", "text,vector"},
        {"(function() Api.Counter = 4 return Api.Counter end)(), Secret", "4,nil"},
        {"2 * -Vector3(1, 2, 3), 'at ' .. Vector2.New(1)", "(-2, -4, -6),at (1, 0)"},
        {"Vector3.Distance(Quaternion.Euler(0, 90, 0) * Vector3.forward, Vector3.right) < 1e-5", "true"},
        // Each error raises its own text, none that an earlier one left behind.
        {"select(2, pcall(function() Api.Fail('first') end)), select(2, pcall(function() Api.Fail('second') end))",
         "test:1: first,test:1: second"},
    };
    for (const auto& [expression, expected] : results) EXPECT_EQ(Evaluate(expression), expected) << expression;
    EXPECT_EQ(counter, 4);

    // A wrong type is reported against the expected one where a function has a single form; Kind
    // with its two overloads, and Pair without the argument that has no default, name the method
    // instead. A plain 3 is no Suit: a script gets one by name or through IntToEnum.
    const std::pair<const char*, const char*> errors[] = {
        {"Api.Int(1, 2)", "test:1: no overload for method takes '2' arguments"},
        {"Api.Int({})", "number expected, got table"},
        {"Api.Not(1)", "boolean expected, got number"},
        {"Api.Word({})", "string expected, got table"},
        {"Api.Size(1)", "string or byte[] expected, got number"},
        {"Api.Suit(3)", "Suit expected, got number"},
        {"Api.Pair()", "invalid arguments to method: Api.Pair"},
        {"Api.Kind(1, Vector2.one)", "invalid arguments to method: Api.Kind"},
        {"Api.List({1})[1]", "index out of range"},
        {"Api.Texts({'x'})", "string key expected, got number"},
        {"Api.Texts({a = {}})", "string expected, got table"},
        {"Api.Texts('a')", "table expected, got string"},
        {"Api.Throw()", "test:1: no luck"},
        {"Vector3.Cross(Vector3.up, Vector2.one)", "Vector3 expected, got Vector2"},
        {"Vector3.Cross(Vector3.up, newproxy(true))", "Vector3 expected, got userdata"},
        {"Vector3.up.w", "Vector3.w does not exist"},
        {"int64(1) % 0", "attempt to divide by zero"},
    };
    for (const auto& [expression, expected] : errors) EXPECT_THAT(Evaluate(expression), HasSubstr(expected));
}

TEST_F(BinderTest, ObjectsAreCheckedOrSharedAndNeverDangle) {
    auto lamp = std::make_unique<Lamp>();
    auto note = std::make_shared<Note>();
    binder.Class<Lamp>("Lamp", Audience::All).Field("brightness", &Lamp::brightness).Function("Get", [&] {
        return lamp.get();
    });
    // note is captured by reference, so the closure adds no owner and the use count at the end is
    // not raised by it.
    binder.Class<Note>("Note", Audience::All).Field("text", &Note::text).Function("Get", [&] { return note; });

    state->Run("lamp = Lamp.Get() lamp.brightness = 3 note = Note.Get() note.text = 'shared'", "=test");
    EXPECT_EQ(lamp->brightness, 3);
    EXPECT_EQ(note->text, "shared");
    EXPECT_EQ(Evaluate("lamp == Lamp.Get()"), "true");

    // The script's global still refers to the Lamp; using it has to raise an error instead of
    // reading freed memory.
    lamp.reset();
    EXPECT_THAT(Evaluate("lamp.brightness"), HasSubstr("attempt to use a destroyed Lamp"));
    state.reset();
    EXPECT_EQ(note.use_count(), 1);
}

TEST_F(BinderTest, EachStateMakesAndKnowsTheObjectsOfTheClassesThatItHasBound) {
    Lamp lamp;
    // Lamp is not bound in the fixture's state, so returning one there fails. The other state
    // binds the class and can use the same object.
    binder.Table("Api", Audience::All).Function("Lamp", [&] { return &lamp; });
    // The second state binds a class of its own before the values, so its tables lie elsewhere in its registry.
    State other(StateType::Local);
    other.Protected([](lua_State* L) { luaopen_base(L); });
    Binder otherBinder(other);
    otherBinder.Class<Lamp>("Lamp", Audience::All).Field("brightness", &Lamp::brightness).Function("Get", [&] {
        return &lamp;
    });
    BindValueTypes(otherBinder);
    auto evaluate = [&](const std::string& expression) {
        try {
            other.Run("function probe() return tostring(" + expression + ") end", "=other");
            return Ref::Global(other, "probe").Call<std::string>();
        } catch (const ScriptException& error) {
            return std::string(error.what());
        }
    };

    // The calls go to both states, and the second round repeats them once each has looked up its
    // classes. A class table remembered from the wrong state would make a real Vector3 unknown or
    // let another type pass for one.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Evaluate("Vector3(1, 2, 3) + Vector3.one"), "(2, 3, 4)");
        EXPECT_EQ(evaluate("Vector3(1, 2, 3) + Vector3.one"), "(2, 3, 4)");
        EXPECT_EQ(evaluate("Lamp.Get().brightness"), "0");
        EXPECT_THAT(evaluate("Vector3.Cross(Vector3.up, Lamp.Get())"), HasSubstr("Vector3 expected, got Lamp"));
        EXPECT_THAT(evaluate("Vector3.Cross(Vector3.up, Color(1, 1, 1))"), HasSubstr("Vector3 expected, got Color"));
        EXPECT_THAT(evaluate("Vector3.Cross(Vector3.up, setmetatable({}, {}))"), HasSubstr("got table"));
        EXPECT_THAT(evaluate("Vector3.Cross(Vector3.up, 'up')"), HasSubstr("Vector3 expected, got string"));
        EXPECT_THAT(Evaluate("Api.Lamp()"), HasSubstr("Lamp is not available to this script"));
    }
}

TEST_F(BinderTest, AnObjectIsOfAClassOnlyWhenItsOwnMetatableIsThatClassTable) {
    state->Protected([](lua_State* L) {
        // From here the stack holds the class table, a light userdata, a userdata without a
        // metatable, one with an empty table as its metatable, and a real vector at `top`. The
        // loop below covers the three just before the vector.
        ASSERT_TRUE(PushMetatable(L, classInfo<Vector3>));
        const void* metatable = lua_topointer(L, -1);
        // Memory that reads like a vector's block, with the class's table where a userdata keeps its metatable.
        std::array<const void*, 4> lookalike{metatable, metatable, metatable, metatable};
        // Light userdata share one metatable, which host code (or a debugging script) might set to anything.
        lua_pushlightuserdata(L, &lookalike[2]);
        lua_pushvalue(L, -2);
        // This sets the metatable of light userdata for the whole state, so it is cleared again at
        // the end of the lambda.
        lua_setmetatable(L, -2);
        lua_newuserdata(L, sizeof(Vector3));
        lua_newuserdata(L, sizeof(Vector3));
        lua_newtable(L);
        lua_setmetatable(L, -2);
        Push(L, Vector3(1, 2, 3));
        const int top = lua_gettop(L);

        for (int index = top - 3; index < top; ++index) EXPECT_EQ(TestHolder<Vector3>(L, index), nullptr) << index;
        ASSERT_NE(TestHolder<Vector3>(L, top), nullptr);
        EXPECT_EQ(TestHolder<Vector3>(L, top)->y, 2);
        EXPECT_EQ(TestHolder<Vector3>(L, -1), TestHolder<Vector3>(L, top));
        EXPECT_EQ(TestHolder<Color>(L, top), nullptr);
        // Not even one that carries the very memory of a vector just found, with the vector's table as its metatable.
        lua_pushlightuserdata(L, TestHolder<Vector3>(L, top));
        EXPECT_EQ(TestHolder<Vector3>(L, -1), nullptr);
        lua_pop(L, 1);
        lua_pushnil(L);
        lua_setmetatable(L, top - 3);
    });
    // A class that only another state has bound is no userdata's class here, not even one that has no metatable.
    State other(StateType::Local);
    Binder(other).Class<Note>("Note", Audience::All);
    state->Protected([](lua_State* L) {
        // Both sides are missing here: Note has no class table in this state and the userdata has
        // no metatable. Two absent tables must not count as a match.
        lua_newuserdata(L, sizeof(Note));
        EXPECT_EQ(TestHolder<Note>(L, lua_gettop(L)), nullptr);
        EXPECT_EQ(TestHolder<Note>(L, -1), nullptr);
    });
}

TEST_F(BinderTest, AUserdataThatTakesTheMemoryOfAFreedVectorIsNoVector) {
    state->Protected([](lua_State* L) {
        // The table gets room for this many entries up front, so storing userdata in it later does
        // not make it grow and take memory of its own.
        constexpr int kTries = 1000;
        // Made first, so that nothing else takes the vector's memory once it is freed.
        lua_createtable(L, kTries, 0);
        const int kept = lua_gettop(L);
        lua_newtable(L);
        const int otherClass = lua_gettop(L);

        Push(L, Vector3(1, 2, 3));
        const void* vector = TestHolder<Vector3>(L, -1);
        ASSERT_NE(vector, nullptr);
        EXPECT_EQ(TestHolder<Vector3>(L, -1), vector);
        EXPECT_EQ(TestHolder<Color>(L, -1), nullptr);
        // What another state makes and frees changes nothing of what this one finds.
        std::make_unique<State>(StateType::Local).reset();
        EXPECT_EQ(TestHolder<Vector3>(L, -1), vector);
        lua_pop(L, 1);
        // The pop took away the last reference, so a full collection frees the block. From here on
        // `vector` is an address to compare, no longer one to read.
        lua_gc(L, LUA_GCCOLLECT, 0);

        // Blocks of a size come back in the order they were freed, so one of these soon takes the vector's memory.
        bool landed = false;
        for (int count = 1; count <= kTries && !landed; ++count) {
            landed = lua_newuserdata(L, sizeof(Vector3)) == vector;
            lua_pushvalue(L, otherClass);
            lua_setmetatable(L, -2);
            // A miss is stored so that it stays alive and its block is not handed out again;
            // lua_rawseti also pops it. The userdata that lands stays on top of the stack.
            if (!landed) lua_rawseti(L, kept, count);
        }
        if (!landed) GTEST_SKIP() << "the allocator never gave that memory out again";
        // The address and size are those of the old vector but the metatable is another, so an
        // answer remembered by address alone would be wrong here.
        EXPECT_EQ(TestHolder<Vector3>(L, -1), nullptr);
        // A vector made next is found as before, and the look-alike stays refused.
        Push(L, Vector3(4, 5, 6));
        EXPECT_EQ(TestHolder<Vector3>(L, -1)->z, 6);
        EXPECT_EQ(TestHolder<Vector3>(L, -2), nullptr);
    });
}

TEST_F(BinderTest, TheStackIsReadStraightWhereItsLayoutIsTheOneDescribedAndReadsWhatTheInterfaceReads) {
    // This build's library keeps its slots as described; were it not so, every read would take the interface.
    ASSERT_TRUE(slots::Enabled());
    int lightTarget = 0;
    binder.Table("Api", Audience::All)
        .Function("Take", [](float number, std::string_view text,
                             Vector3 vector) { return std::tuple(number, std::string(text), vector); })
        .Function("Size", [](std::string_view text) { return static_cast<int>(text.size()); })
        .Function("Light",
                  [&](lua_State* L) {
                      lua_pushlightuserdata(L, &lightTarget);
                      return 1;
                  })
        .Function("Beyond", [](lua_State* L) {
            // Reads past the frame's top find no value.
            const bool noVector = TestHolder<Vector3>(L, 3) == nullptr;
            // With one argument this slot is past the top too, and Get raises 'number expected,
            // got no value' instead of using whatever lies there.
            const float number = Get<float>(L, 2);
            return Return(L, std::tuple(noVector, number));
        });

    // The expected text for 0/0 starts after the number, as the spelling of NaN can differ between
    // platforms. The -0 case checks that the sign of zero survives the conversion to float and
    // back.
    const std::pair<const char*, const char*> cases[] = {
        {"Api.Take(1.5, 'a', Vector3(1, 2, 3))", "1.5,a,(1, 2, 3)"},
        // A number's text is a number, a number is a text, and nil is the empty text.
        {"Api.Take('2', 3, Vector3.one)", "2,3,(1, 1, 1)"},
        {"Api.Size('a\\0b'), Api.Size(''), Api.Take(-0, nil, Vector3.zero)", "3,0,-0,,(0, 0, 0)"},
        {"Api.Take(0/0, 'a', Vector3.one)", ",a,(1, 1, 1)"},
        {"type(Vector3(1, 2, 3)), getmetatable(Vector3(1, 2, 3)), Vector3(1, 2, 3) == Vector3(1, 2, 3)",
         "userdata,Vector3,true"},
        // A box made with its metatable written straight in lives through collections like any other.
        {"(function() local v = Vector3(1, 2, 3) collectgarbage() collectgarbage() return v + Vector3.one, v.y end)()",
         "(2, 3, 4),2"},
        {"Api.Take(1)", "no overload for method takes '1' arguments"},
        {"Api.Take({}, 'a', Vector3.one)", "number expected, got table"},
        {"Api.Take(1, {}, Vector3.one)", "string expected, got table"},
        {"Api.Take(1, 'a', Vector2.one)", "Vector3 expected, got Vector2"},
        {"Api.Take(1, 'a', Api.Light())", "Vector3 expected, got userdata"},
        {"Api.Take(1, 'a')", "no overload for method takes '2' arguments"},
        {"Api.Beyond(1, 2)", "true,2"},
        {"Api.Beyond(1)", "number expected, got no value"},
        // A coroutine has a stack of its own, which is read the same way.
        {"coroutine.wrap(function() return Api.Take(4, 'b', Vector3.one) end)()", "4,b,(1, 1, 1)"},
    };
    for (const auto& [expression, expected] : cases) {
        const std::string straight = Evaluate(expression);
        // The switch is global, so it has to be set back before the next expression. Evaluate
        // returns script errors as text, so an error case does not skip that step.
        slots::detail::enabled = false;
        const std::string throughTheInterface = Evaluate(expression);
        slots::detail::enabled = true;
        EXPECT_THAT(straight, HasSubstr(expected)) << expression;
        EXPECT_EQ(straight, throughTheInterface) << expression;
    }
}

TEST_F(BinderTest, AHandlerIsCalledStraightAndItsContextLivesAsLongAsTheState) {
    Lamp lamp;
    auto owner = std::make_shared<std::string>("lamp");
    const std::weak_ptr<std::string> watched = owner;
    // The lambda captures nothing; the name it needs arrives as the first upvalue, a pointer to
    // the string that `owner` holds.
    auto describe = [](lua_State* L) {
        const auto& name = *static_cast<const std::string*>(lua_touserdata(L, lua_upvalueindex(1)));
        // Guarded turns the C++ exception into a script error with its position, here 'test:1:
        // lamp has no missing'.
        return Guarded(L, [&] {
            const std::string key(Get<std::string_view>(L, 2));
            if (key == "missing") throw std::out_of_range(name + " has no " + key);
            return Return(L, name + "." + key);
        });
    };
    // The state keeps a share of `owner` from here on, so the pointer in the upvalue stays valid
    // after owner.reset() and until the state closes.
    binder.Class<Lamp>("Lamp", Audience::All).Handler("__index", describe, owner).Function("Get", [&] {
        return &lamp;
    });
    // Objects may carry it, and each state finds its own.
    State other(StateType::Local);
    Binder(other).Class<Lamp>("Lamp", Audience::All);
    state->Protected([&](lua_State* L) { EXPECT_EQ(HandlerContext(L, classInfo<Lamp>), owner.get()); });
    other.Protected([&](lua_State* L) { EXPECT_EQ(HandlerContext(L, classInfo<Lamp>), nullptr); });
    owner.reset();

    EXPECT_EQ(Evaluate("Lamp.Get().wick, Lamp.Get()[1]"), "lamp.wick,lamp.1");
    EXPECT_THAT(Evaluate("Lamp.Get().missing"), HasSubstr("test:1: lamp has no missing"));
    EXPECT_FALSE(watched.expired());
    state.reset();
    EXPECT_TRUE(watched.expired());
}

TEST_F(BinderTest, EachFunctionIsCalledThroughAnEntryOfItsOwnOrItsClosureOnceNoneIsLeft) {
    // A function called through its closure carries its data in an upvalue, while one with an
    // entry of its own needs none, so the first upvalue tells the two apart.
    auto hasUpvalue = [&](const char* name) {
        bool found = false;
        state->Protected([&](lua_State* L) {
            lua_getglobal(L, name);
            found = lua_getupvalue(L, -1, 1) != nullptr;
        });
        return found;
    };
    // A state that has closed gives its entries back, and the next to take one calls its own function through it.
    {
        State gone(StateType::Local);
        Binder(gone).Table("", Audience::All).Function("Which", [] { return "gone"; });
    }
    binder.Table("", Audience::All).Function("Which", [] { return "this"; }).Function("Other", [](int n) {
        return n + 1;
    });
    EXPECT_EQ(Evaluate("Which(), Other(1)"), "this,2");
    EXPECT_FALSE(hasUpvalue("Which"));

    const Function elsewhere;
    {
        // Entries are taken until none is left, so Late has to fall back on its closure. The hoard
        // gives them back at the end of this block, which is why Later gets an entry again.
        EntryPoints hoard;
        while (hoard.Take(elsewhere)) {
        }
        binder.Table("", Audience::All).Function("Late", [](int n) { return n * 3; });
        EXPECT_TRUE(hasUpvalue("Late"));
        EXPECT_EQ(Evaluate("Late(2), Which(), Other(2)"), "6,this,3");
        EXPECT_THAT(Evaluate("Late('x')"), HasSubstr("test:1: bad argument #1"));
        EXPECT_THAT(Evaluate("Other()"), HasSubstr("test:1: no overload for method takes '0' arguments"));
    }
    binder.Table("", Audience::All).Function("Later", [] { return "later"; });
    EXPECT_FALSE(hasUpvalue("Later"));
    EXPECT_EQ(Evaluate("Later(), Late(1), Which()"), "later,3,this");
}

TEST_F(BinderTest, ACallbackOutlivesItsCoroutineAndGoesQuietWithItsState) {
    std::function<int(int)> callback;
    binder.Table("", Audience::All).Function("Keep", [&](std::function<int(int)> given) { callback = given; });
    // The coroutine has ended before the callback is used, so a callback tied to that coroutine's
    // stack would have nothing to run on once the collection has freed it.
    state->Run("coroutine.wrap(function() Keep(function(n) return n * 2 end) end)()", "=test");
    state->CollectGarbage();
    EXPECT_EQ(callback(21), 42);
    state.reset();
    // With the state closed the callback no longer reaches the script function and gives 0 instead
    // of 42.
    EXPECT_EQ(callback(21), 0);
}

TEST_F(BinderTest, RunawayMemoryRecursionAndBytecodeAreErrorsThatTheStateSurvives) {
    // The argument is called with itself, so each level of the script's recursion passes through
    // C++ again and uses up C stack.
    binder.Table("", Audience::All).Function("Again", [](const Ref& function) { function.Call(function); });
    // The string doubles each round: after 22 rounds it would have 2^22 = 4194304 characters, the
    // whole limit, so the allocation fails by then.
    EXPECT_THAT(Evaluate("(function() local s = 'x' while true do s = s .. s end end)()"),
                HasSubstr("not enough memory"));
    EXPECT_THAT(Evaluate("coroutine.wrap(Again)(function(self) Again(self) end)"), HasSubstr("C stack overflow"));
    EXPECT_THROW(state->Run("\x1bLJ\x02", "=bytecode"), ScriptException);
    EXPECT_EQ(Evaluate("1 + 1"), "2");
    EXPECT_LT(state->MemoryInUse(), kMemoryLimit / 2);
}

TEST_F(BinderTest, TheStateCountsEveryBlockThatTheInterpreterHoldsAndRefusesSmallOnesPastItsLimit) {
    const auto interpreterCount = [&] {
        size_t bytes = 0;
        state->Protected([&](lua_State* L) {
            // LUA_GCCOUNT gives whole KiB and LUA_GCCOUNTB the bytes left over: 30 and 512 make 30
            // * 1024 + 512 = 31232.
            bytes = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
        });
        return bytes;
    };
    EXPECT_EQ(state->MemoryInUse(), interpreterCount());
    // Boxes and short texts take kept blocks; long texts and growing tables go to the system.
    EXPECT_EQ(Evaluate("(function() local t, s = {}, '' for i = 1, 5000 do s = i % 300 == 0 and '' or s .. 'a' "
                       "t[i] = {Vector3(i, 0, 0), s} end return #t end)()"),
              "5000");
    // The loop above made 5000 boxes and texts of 0 to 299 letters, as s starts again from empty
    // at each multiple of 300, so blocks of many sizes took part before the counts are compared
    // again.
    EXPECT_EQ(state->MemoryInUse(), interpreterCount());
    // Past the limit even a box is refused, and the state goes on.
    EXPECT_THAT(Evaluate("(function() local t = {} while true do t[#t + 1] = Vector3(1, 2, 3) end end)()"),
                HasSubstr("not enough memory"));
    // The table is unreachable once the error has ended its function, so a collection brings the
    // use back under half the limit.
    state->CollectGarbage();
    EXPECT_EQ(state->MemoryInUse(), interpreterCount());
    EXPECT_LT(state->MemoryInUse(), kMemoryLimit / 2);
    EXPECT_EQ(Evaluate("Vector3(1, 2, 3) + Vector3.one"), "(2, 3, 4)");
}

TEST_F(BinderTest, TheStateTakesItsFreedSmallBlocksAgainInTheOrderInWhichItWasGivenThem) {
    if (kAddressSanitized) GTEST_SKIP() << "every block goes back to the system";
    void* data = nullptr;
    // The allocator is called directly: a null block with a new size asks for memory, and a new
    // size of 0 gives it back. The interpreter does not see these calls, so the test has to return
    // the blocks itself.
    const lua_Alloc allocate = lua_getallocf(state->MainThread(), &data);
    constexpr size_t kBox = 60;  // A Vector3 with the interpreter's header.
    const size_t inUse = state->MemoryInUse();
    const std::array<void*, 3> freed = {allocate(data, nullptr, 0, kBox), allocate(data, nullptr, 0, kBox),
                                        allocate(data, nullptr, 0, kBox)};
    // The blocks go back in the order they came and are expected out again in that order, first
    // in, first out.
    for (void* block : freed) allocate(data, block, kBox, 0);
    // Blocks that the list held before these come out first.
    std::vector<void*> taken{allocate(data, nullptr, 0, kBox)};
    while (taken.back() != freed[0] && taken.size() < 100'000) taken.push_back(allocate(data, nullptr, 0, kBox));
    // The loop above stops at freed[0], so the next two are expected to be freed[1] and freed[2].
    // Its cap of 100,000 ends it if freed[0] never turns up.
    taken.push_back(allocate(data, nullptr, 0, kBox));
    taken.push_back(allocate(data, nullptr, 0, kBox));
    EXPECT_THAT(std::vector(taken.end() - 3, taken.end()), ElementsAreArray(freed));
    for (void* block : taken) allocate(data, block, kBox, 0);
    EXPECT_EQ(state->MemoryInUse(), inUse);
}

}  // namespace
}  // namespace qv::lua
