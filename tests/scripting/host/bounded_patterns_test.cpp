/*
 * Runs the same Lua chunks in an interpreter with its own string functions and in one whose string
 * table went through LuaService::BoundStringPatterns, and compares the outcomes as text. The
 * second test gives the bounded interpreter patterns that backtrack without useful end and expects
 * an error in place of a long run. Results and errors alike come back from Run as one string, so
 * both can be compared directly.
 */
#include "scripting/host/states/bounded_patterns.h"

#include <gmock/gmock.h>

#include <lua.hpp>

namespace qv {
namespace {

using testing::HasSubstr;

/// Two bare interpreters, one with the interpreter's own pattern functions as the reference.
class BoundedPatterns : public testing::Test {
protected:
    BoundedPatterns() {
        for (lua_State* L : {native, bounded}) luaL_openlibs(L);
        // Method calls such as ('a'):find look functions up in this same table, through the string
        // metatable, so changing its entries in place reaches them too.
        lua_getglobal(bounded, "string");
        LuaService::BoundStringPatterns(bounded);
        lua_pop(bounded, 1);
    }
    ~BoundedPatterns() override {
        lua_close(native);
        lua_close(bounded);
    }

    /// What the chunk returns, as one text, or its error without the place.
    static std::string Run(lua_State* L, const std::string& chunk) {
        // The first part is pcall's success flag, the rest its results or the error: find('o w')
        // in 'hello world' gives "true|5|7".
        const std::string code = "local r = {pcall(function() " + chunk +
                                 " end)} for i = 1, #r do r[i] = tostring(r[i]) end return table.concat(r, '|')";
        if (luaL_dostring(L, code.c_str()) != 0) return lua_tostring(L, -1);
        // Copied before the stack is cleared, since Lua owns the text and may free it once it is
        // popped.
        std::string result = lua_tostring(L, -1);
        lua_settop(L, 0);
        return result;
    }

    lua_State* native = luaL_newstate();
    lua_State* bounded = luaL_newstate();
};

TEST_F(BoundedPatterns, BehaveLikeTheInterpretersOwn) {
    // The doubled backslash leaves the escape for Lua to decode, so no zero byte cuts the chunk
    // short at c_str(). Malformed patterns are listed too, which makes the error texts part of the
    // comparison.
    const char* cases[] = {
        "return ('hello world'):find('o w')",
        "return ('hello world'):find('o', 6)",
        "return ('hello world'):find('l', -3)",
        "return ('hello'):find('', 10)",
        "return ('a.b'):find('.', 1, true)",
        "return ('key = value'):match('^(%w+)%s*=%s*(%w+)$')",
        "return ('  trim  '):match('^%s*(.-)%s*$')",
        "return ('THE (quick) fox'):find('%((%a+)%)')",
        "return ('f(a(b)c)d'):match('%b()')",
        "return ('THE quick'):gsub('%f[%a]%a+', 'w')",
        "return ('abc'):gsub('', '-')",
        "return ('abc'):gsub('%w', '%0%0', 2)",
        "return ('hello world'):gsub('(%w+)', '<%1>')",
        "return ('$name is $age'):gsub('%$(%w+)', {name = 'Ann', age = 7})",
        "return ('a,b,,c'):gsub('[^,]*', function(s) return #s end)",
        "return ('x = 1'):gsub('(%w+) = (%w+)', '%2 = %1')",
        "return ('aaa'):match('()a()')",
        "return ('abab'):match('(ab)%1')",
        "local t = {} for k, v in ('a=1, b=2'):gmatch('(%w+)=(%w+)') do t[#t + 1] = k .. v end return table.concat(t)",
        "local t = {} for w in ('one two'):gmatch('%a*') do t[#t + 1] = '[' .. w .. ']' end return table.concat(t)",
        "return ('[x]'):find('[]x[]')",
        "return ('a-z'):find('[a%-z]+')",
        "return ('\\0a'):find('%z')",
        "return ('abc'):find('[')",
        "return ('abc'):find('%')",
        "return ('abc'):find('(()')",
        "return ('abc'):find('%1')",
        "return ('abc'):gsub('b', true)",
        "return ('abc'):gsub('b', function() return {} end)",
        "return ('abc'):match('%f')",
    };
    for (const char* chunk : cases) EXPECT_EQ(Run(bounded, chunk), Run(native, chunk)) << chunk;
}

TEST_F(BoundedPatterns, RefuseWorkWithoutEnd) {
    // None of the subjects holds a 'b', so a plain matcher would try the repeats in every
    // combination of lengths before giving up, which for 3000 letters is far too many.
    for (const char* chunk : {"return string.find(string.rep('a', 3000), 'a-a-a-a-b')",
                              "return string.match(string.rep('a', 3000), '.-.-.-.-b')",
                              "return string.gsub(string.rep('a', 3000), 'a*a*a*a*b', '')",
                              "for _ in string.gmatch(string.rep('a', 3000), 'a-a-a-a-b') do end"}) {
        EXPECT_THAT(Run(bounded, chunk), HasSubstr("pattern too complex")) << chunk;
    }
    // Nothing has to fail here: the subject fits at the first try, but the pattern is 9999
    // optional items long.
    EXPECT_THAT(Run(bounded, "return ('a'):rep(9999):find(('a?'):rep(9999))"), HasSubstr("too complex"));
    // Long but simple work must still pass: 200000 bytes with 100000 'a' replaced by two letters
    // make 300000.
    EXPECT_EQ(Run(bounded, "return #string.gsub(string.rep('ab', 100000), 'a', 'xy')"), "true|300000");
}

}  // namespace
}  // namespace qv
