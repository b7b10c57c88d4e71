/*
 * Reads class and namespace names from source text by plain token search, without a parser.
 * Comments are stripped first, then GetScriptSelectString cuts a declaration, from its keyword up
 * to the brace, out of the script, so that the next call finds the following one. This shrinking
 * string carries the state between calls: the functions that return lists work on their own copy,
 * the others change the caller's. An empty name means that nothing was found, and it ends both the
 * namespace recursion and the class loop.
 */
#include "core/helpers/text/script_text.h"

#include <algorithm>

#include "core/helpers/text/search.h"
#include "engine/base/text.h"

namespace qv::Utility {
namespace {

constexpr size_t kNotFound = std::string::npos;

bool Derives(std::string_view header, std::string_view script, std::string_view baseType) {
    const size_t dot = baseType.rfind('.');
    const std::string_view space = dot == kNotFound ? std::string_view{} : baseType.substr(0, dot);
    const std::string_view name = dot == kNotFound ? baseType : baseType.substr(dot + 1);
    // The header has lost its white space but the script has not, so "using " can be matched with
    // its blank. For "A.B.Base", either the header holds the full name, or it holds "Base" and the
    // script holds "using A.B".
    return Contains(header, baseType) || (Contains(header, name) && Contains(script, "using " + std::string(space)));
}

std::string Qualify(const std::string& space, const std::string& name) {
    return space.empty() || name.empty() ? name : space + "." + name;
}

}  // namespace

std::string FilterScriptNotes(std::string_view script) {
    std::string code;
    for (std::string_view line : SplitText(script, "\n")) {
        // Without a "//", find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find("//"));
        const size_t opening = line.find("/*");
        const size_t closing = line.find("*/");
        if (closing != kNotFound && opening < closing) {
            code.append(line.substr(0, opening)).append(line.substr(closing + 2));
        } else {
            code.append(line);
        }
    }
    // The lines are joined without a break, so a second pass can remove a block comment that
    // spanned several lines.
    return code;
}

std::string GetScriptSelectString(std::string& script, std::string_view begin, std::string_view end) {
    const size_t opening = script.find(begin);
    const size_t closing = opening == kNotFound ? kNotFound : script.find(end, opening + begin.size());
    if (closing == kNotFound) {
        return {};
    }
    // Copied before the erase below. "namespace A {" yields "A" and leaves "{", as the end token
    // stays in the script.
    std::string selection = script.substr(opening, closing - opening).substr(begin.size());
    std::erase_if(selection, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    script.erase(opening, closing - opening);
    return selection;
}

std::string GetNamespaceBase(std::string& script) {
    const std::string name = GetScriptSelectString(script, "namespace", "{");
    // Each call has cut out the declaration it read, so the recursion ends; "namespace A {
    // namespace B {" gives "A.B.".
    return name.empty() ? name : name + "." + GetNamespaceBase(script);
}

std::string GetNamespace(std::string& script) {
    script = FilterScriptNotes(script);
    std::string path = GetNamespaceBase(script);
    if (path.ends_with('.')) {
        path.pop_back();
    }
    return path;
}

std::string GetClassName(std::string& script, const InheritTypes& inheritTypes) {
    const std::string unfiltered = std::exchange(script, FilterScriptNotes(script));
    // This removes the header even if the base test below then fails.
    const std::string header = GetScriptSelectString(script, "class", "{");
    // An empty entry names no type.
    const auto isBase = [&](const std::string& type) { return !type.empty() && Derives(header, unfiltered, type); };
    if (!inheritTypes.empty() && std::ranges::none_of(inheritTypes, isBase)) {
        return {};
    }
    int after = -1;
    // The colon is tried before "<", so "Foo:Base<T>" gives "Foo". With neither symbol, `after` is
    // -1 and the whole header is the name.
    const std::string name = plexo_ExtensionsString::ParseUntilSymbols(header, 0, {":", "<"}, &after);
    return after < 0 ? header : name;
}

std::string GetFullClassName(std::string& script, const InheritTypes& inheritTypes) {
    script = FilterScriptNotes(script);
    const size_t classAt = script.find("class");
    // A missing "namespace" gives npos, which is never less than `classAt`.
    const std::string space = classAt != kNotFound && script.find("namespace") < classAt ? GetNamespace(script) : "";
    return Qualify(space, GetClassName(script, inheritTypes));
}

std::vector<std::string> GetClassNames(std::string script, const InheritTypes& inheritTypes) {
    std::vector<std::string> names;
    for (std::string name; !(name = GetClassName(script, inheritTypes)).empty();) {
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> GetFullClassNames(std::string script, const InheritTypes& inheritTypes) {
    const std::string space = GetNamespace(script);
    std::vector<std::string> names = GetClassNames(std::move(script), inheritTypes);
    for (std::string& name : names) {
        // Without a namespace every name passes this test and stays as it is.
        if (!name.starts_with(space)) {
            name = Qualify(space, name);
        }
    }
    return names;
}

std::string ConvertToValidClassName(std::string className) {
    // Bytes above '~' are kept, so non-ASCII letters in UTF-8 survive; "My-Class 2" becomes
    // "My_Class_2".
    const auto isInvalid = [](unsigned char c) { return c >= 1 && c <= '~' && !std::isalnum(c); };
    std::ranges::replace_if(className, isInvalid, '_');
    return className;
}

}  // namespace qv::Utility
