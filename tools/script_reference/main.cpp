/*
 * Writes a Markdown page that documents what scripts can use, taken from the registered
 * declarations themselves. It registers the classes and events, binds the script functions to a
 * Lua state, and makes objects of the classes to read their properties and defaults. Sections for
 * classes, global tables, name tables and events are each built as a string and joined, and the
 * whole text goes to the file named on the command line. Registration and binding must come before
 * any describing, because the sections read what those steps have filled in.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include <lua.hpp>

#include "app/modules/modules.h"
#include "app/shell/shell.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/properties/component_schema.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "scripting/api/objects/property_values.h"
#include "scripting/api/script_api.h"
#include "scripting/host/events/event_meanings.h"
#include "scripting/host/lua/value_types.h"

namespace qv {
namespace {

std::string Line(std::string_view code, std::string_view doc = {}) {
    return fmt::format("- `{}`{}{}\n", code, doc.empty() ? "" : " ", doc);
}

std::string DescribeForms(const lua::Function& function) {
    std::string text;
    // Each overload gets a line of its own; one that cannot give its signature is shown as taking
    // (...).
    for (const lua::Overload& form : function.overloads) {
        const std::string signature = form.signature ? form.signature() : "(...)";
        text += Line(fmt::format("{}.{}{}", function.owner, function.name, signature), form.doc);
    }
    return text;
}

std::string DescribeValue(const lua::Function& getter, std::string_view doc = {}) {
    // The type is what follows the last arrow, so \"() -> number\" gives \"number\". The getter
    // needs at least one overload, and the first must have a signature.
    const std::string signature = getter.overloads.front().signature();
    return Line(fmt::format("{}: {}", getter.name, SplitText(signature, "-> ").back()), doc);
}

std::string DescribeMember(const ObjectMember& member) {
    switch (member.kind) {
        case ObjectMember::Kind::Method: return DescribeForms(member.function);
        case ObjectMember::Kind::LuaMethod: return Line(member.function.name + "(...)", member.doc);
        case ObjectMember::Kind::Property: return DescribeValue(member.function, member.doc);
        // Events leave the switch, because their line is built from the payload below.
        case ObjectMember::Kind::Event: break;
    }
    std::vector<std::string_view> arguments;
    // The payload is a list of words, and only the part before a colon is shown. A payload of
    // \"player:Object time:number\" gives \"player, time\"; a word without a colon is left out.
    for (const std::string_view word : SplitText(member.payload, " ")) {
        if (Contains(word, ":")) arguments.push_back(word.substr(0, word.find(':')));
    }
    return Line(fmt::format("event {}({})", member.function.name, fmt::join(arguments, ", ")), member.doc);
}

/// The link to a table's heading on this page.
std::string Anchor(const NameTable& names) {
    std::string anchor = names.Title();
    // A title such as \"Key Codes\" becomes key-codes. Taking the character as unsigned matters
    // because tolower is undefined for negative values.
    std::ranges::transform(anchor, anchor.begin(), [](unsigned char c) { return c == ' ' ? '-' : std::tolower(c); });
    return fmt::format("[{}](#{})", names.Title(), anchor);
}

/// What a new object holds, for a number or a truth: the value that a script reads before anything is set.
std::optional<std::string> DefaultOf(const QVComponent& component, const PropertyInfo& row) {
    const PropertyValue value = row.GetScriptValue(component);
    // The g format drops trailing zeros, so 1.0 is shown as 1. Values of other types give nothing,
    // and the row then has no note of a default.
    if (const auto* number = std::get_if<float>(&value)) return fmt::format("{:g}", *number);
    if (const auto* number = std::get_if<double>(&value)) return fmt::format("{:g}", *number);
    if (const auto* truth = std::get_if<bool>(&value)) return *truth ? "true" : "false";
    return std::nullopt;
}

// The form may be null, for a property that has no further description; each use of it below tests
// for that.
std::string DescribeRow(const QVComponent& component, const PropertyInfo& row, const PropertyForm* form) {
    std::vector<std::string> notes;
    const bool writable = row.ScriptsWrite();
    if (!writable) notes.emplace_back("read-only");
    // Where a name table or an object stands behind the value, the raw default would not be what
    // the page says to write, so it is left out.
    const bool plain = !form || (!form->names && !form->holdsObject);
    if (const auto value = writable && plain ? DefaultOf(component, row) : std::nullopt) {
        notes.push_back("by default " + *value);
    }
    if (row.bounds.min) notes.push_back(fmt::format("at least {:g}", *row.bounds.min));
    if (row.bounds.max) notes.push_back(fmt::format("at most {:g}", *row.bounds.max));
    if (row.scriptForm == ScriptForm::Color255) notes.emplace_back("0 to 255");
    std::string type(ScriptTypeName(row.ScriptKind()));
    // The order of these two checks matters: a row with a name table gets the type of its names
    // even if the first check has called it an object.
    if (row.remap == Remap::Map || (form && form->holdsObject)) type = "Object?";
    if (form && form->names) {
        type = row.ScriptKind() == ValueKind::String ? "string" : "string or whole number";
        notes.push_back("a name of " + Anchor(*form->names));
    }
    if (form && form->values) notes.push_back("a value of " + Anchor(*form->values));
    std::string text = fmt::format("{}", fmt::join(notes, ", "));
    // This tests the first character of the text, so an empty one adds nothing. The semicolon
    // appears only after notes, as in \"at least 0, at most 1; \" followed by the text.
    if (form && *form->doc) text += (text.empty() ? "" : "; ") + std::string(form->doc);
    return Line(fmt::format("{}: {}", row.name, type), text);
}

/// Each table of names once, in the order in which they were given to properties.
std::string DescribeNames(const ObjectMembers& members) {
    // With whether scripts may write the names, or only the numbers that they stand for.
    std::vector<std::pair<const NameTable*, bool>> tables;
    // A table is listed at its first use, and that use also decides the sentence about writing
    // names. If it is met first as names and later as values, the page keeps saying that names may
    // be written.
    for (const PropertyForm& form : members.Forms()) {
        for (const auto& [table, named] : {std::pair{form.names, true}, {form.values, false}}) {
            if (table && std::ranges::find(tables, table, &std::pair<const NameTable*, bool>::first) == tables.end()) {
                tables.emplace_back(table, named);
            }
        }
    }
    std::string text;
    for (const auto& [names, named] : tables) {
        text +=
            fmt::format("\n## {}\n\n{} {}\n\n| Name | Value | Meaning |\n|---|---|---|\n", names->Title(), names->Doc(),
                        named ? "Write the name, in any case, or the value." : "Write and read the value.");
        for (const NamedValue& member : names->Members()) {
            const auto* number = std::get_if<EnumValue>(&member.value);
            const auto* stored = std::get_if<std::string>(&member.value);
            // A number is shown bare and a string in quotes; a value of any other type leaves the
            // cell empty.
            const std::string value = number ? std::to_string(number->value) : (stored ? "\"" + *stored + "\"" : "");
            text += fmt::format("| {} | {} | {} |\n", member.name, value, member.meaning);
        }
    }
    return text;
}

/// The name of a class as a heading of this page: a base that has no heading of its own, such as the one of all
/// parts, goes by its first class that has one.
std::string HeadingName(int16_t classIndex) {
    if (classIndex == QVObjectIndex || QVEntitySerializerHelper::CanMakeEntity(classIndex)) {
        return ScriptClassName(classIndex);
    }
    for (const auto& [index, name] : QVEntitySerializerHelper::ClassNames()) {
        // Classes that cannot be made give null here and are passed over. If no makeable class
        // derives from the one asked for, its own script name is used.
        const QVEntity* entity = QVEntitySerializerHelper::MakeEntityByIndex(index);
        if (entity && entity->IsKindOf(classIndex)) return std::string(name);
    }
    return ScriptClassName(classIndex);
}

/// The numbered events with the signals that stand for them.
std::string DescribeEvents(const ObjectMembers& members) {
    std::string text =
        "\n## Events\n\nThe numbers that the program raises, with the values that follow the number. Objects arrive as "
        "their GUIDs.\nA keyed event is heard under `EventManager.ConcatKey(number, first value)`, and the first value "
        "is left out\nthere. Prefer the signal where there is one.\n\n| Number | Name | Keyed | Values | Meaning | "
        "Signal |\n|---|---|---|---|---|---|\n";
    // By number, whichever folder declared each.
    std::vector<EventMeaning> events(EventMeanings().begin(), EventMeanings().end());
    // The copy is sorted so that the declarations stay as they are. A stable sort keeps events
    // that share a number in the order of declaration.
    std::ranges::stable_sort(events, {}, [](const EventMeaning& event) { return static_cast<int>(event.id); });
    for (const EventMeaning& event : events) {
        std::vector<std::string> signals;
        for (const ObjectMember& member : members.All()) {
            // An event may have several signals, from different classes; all of them go into the
            // one cell, each under a class name that the page has as a heading.
            if (member.kind == ObjectMember::Kind::Event && member.eventNumber == static_cast<int>(event.id)) {
                signals.push_back(fmt::format("`{}.{}`", HeadingName(member.classIndex), member.function.name));
            }
        }
        text += fmt::format("| {} | `{}` | {} | {} | {} | {} |\n", static_cast<int>(event.id), event.name,
                            event.keyed ? "yes" : "", event.values, event.meaning, fmt::join(signals, ", "));
    }
    return text;
}

/// Without `common`, what every object has; with it, what this one has besides.
std::string DescribeClass(const QVEntity& entity, const ObjectMembers& members, const QVEntity* common) {
    std::string text;
    for (const QVComponent* component : entity.QvComponents()) {
        // A component that the common object has too is described once, under the section for
        // every object.
        if (common && common->FindComponent(component->GetComponentIndex())) continue;
        for (const PropertyInfo& row : component->GetSchema().properties) {
            // A row is shown only if looking up its name on this object leads to this very row and
            // no member of that name exists. This leaves out a row hidden by another component's
            // property of the same name, and one whose member is described in the loop below.
            const bool isReached = entity.FindProperty(row.name).info == &row && !members.Find(entity, row.name);
            if (isReached) text += DescribeRow(*component, row, members.FindForm(entity, row.name));
        }
    }
    for (const ObjectMember& member : members.All()) {
        const bool isCommon = member.classIndex == QVObjectIndex;
        // Without a common object, only the members declared for the base of all objects pass.
        // With one, those are left out and the members of the entity's own class and its bases
        // pass.
        if (common ? !isCommon && entity.IsKindOf(member.classIndex) : isCommon) text += DescribeMember(member);
    }
    return text;
}

std::string DescribeClasses(const ObjectMembers& members) {
    // This bare object serves twice: it is described itself, and then tells DescribeClass what to
    // leave out for each class.
    const QVEntity& common = MakeEntity<QVEntity>();
    std::string text = "\n## Every object\n\n" + Line("Exists: boolean", "false once it is destroyed") +
                       Line("QV___Guid: number") + DescribeClass(common, members, nullptr);
    for (const auto& [index, name] : QVEntitySerializerHelper::ClassNames()) {
        const QVEntity* entity = QVEntitySerializerHelper::MakeEntityByIndex(index);
        // A class that cannot be made gets no heading, which is why HeadingName looks for a
        // derived one.
        if (entity)
            text += fmt::format("\n## {} (class {})\n\n{}", name, index, DescribeClass(*entity, members, &common));
    }
    return text;
}

/// The members of a global table of named values, such as `KeyCode`, by value: nothing for another table.
std::string DescribeEnumMembers(lua::State& state, const std::string& table) {
    std::vector<std::pair<lua_Integer, std::string>> members;
    // Runs through the state's protected call because the Lua calls inside, ToInt above all, can
    // raise errors.
    state.Protected([&](lua_State* L) {
        lua_getglobal(L, table.c_str());
        if (!lua_istable(L, -1)) return;
        // A nil key starts the walk. Each round must pop the value but leave the key, from which
        // lua_next goes on.
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // A member is an object with ToInt; the table's own functions are not.
            if (lua_type(L, -2) == LUA_TSTRING && lua_isuserdata(L, -1)) {
                lua_getfield(L, -1, "ToInt");
                // The member is passed as the function's own object. After the call the stack
                // holds the key, the member and the result, so the name is at -3. Reading it as a
                // string is fine only because the key was tested to be one: converting a number
                // key in place would confuse lua_next.
                lua_pushvalue(L, -2);
                lua_call(L, 1, 1);
                if (lua_isnumber(L, -1)) members.emplace_back(lua_tointeger(L, -1), lua_tostring(L, -3));
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
    });
    if (members.empty()) return {};
    // Pairs sort by number first and then by name, so names that share a number stand in
    // alphabetical order.
    std::ranges::sort(members);
    std::vector<std::string> named;
    for (const auto& [value, name] : members) named.push_back(fmt::format("`{}` {}", name, value));
    return fmt::format("\nMembers, each `{}.Name`, with the number that `ToInt()` gives: {}.\n", table,
                       fmt::join(named, ", "));
}

std::string DescribeTables(lua::State& state) {
    using Kind = lua::Function::Kind;
    // An ordered map gives the headings in alphabetical order and gathers the functions of one
    // owner, even if they were bound at different times.
    std::map<std::string, std::string> tables;
    for (const lua::Function& function : state.Functions()) {
        // Names that start with two underscores, such as Lua's metamethods, are kept off the page.
        if (function.owner.starts_with("__") || function.name.starts_with("__")) continue;
        if (function.kind == Kind::Static || function.kind == Kind::Method) {
            tables[function.owner] += DescribeForms(function);
        } else if (function.kind == Kind::Getter || function.kind == Kind::StaticGetter) {
            tables[function.owner] += DescribeValue(function, function.overloads.front().doc);
        }
    }
    std::string text;
    for (const auto& [name, lines] : tables) {
        text += fmt::format("\n## {}\n\n{}{}", name, lines, DescribeEnumMembers(state, name));
    }
    return text;
}

std::string DescribeEverything() {
    RegisterAllClasses();
    DeclareAllEvents();
    // The binder and the script API are built on this state, so it is declared first and destroyed
    // last.
    lua::State state(lua::StateType::Server);
    lua::Binder binder(state);
    lua::BindValueTypes(binder);
    ScriptApi api(binder);
    BindAllScripts(api);
    // The shell's tables too, of which a map's state gets the parts for maps.
    for (const LuaService::Bindings bind : ShellBindings()) bind(binder);

    const std::string text =
        "# Script reference\n\nThe build target `script_reference` writes this page from the program's declarations. "
        "A function whose first\nparameter is its own object is called with a colon. `?` marks what may be nil.\n" +
        DescribeClasses(api.Members()) + DescribeTables(state) + DescribeNames(api.Members()) +
        DescribeEvents(api.Members());
    // Only after the text is complete, since the descriptions read from the objects that were made
    // for them.
    QVEntityManager::ClearAllQVEntity();
    return text;
}

}  // namespace
}  // namespace qv

// Exits with 2 for a wrong number of arguments, 1 if the page could not be written and 0 on
// success, so that a build step can tell.
int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        fmt::print(stderr, "Usage: write_script_reference FILE\n");
        return 2;
    }
    return qv::WriteFileAtomically(arguments[1], qv::DescribeEverything()) ? 0 : 1;
}
