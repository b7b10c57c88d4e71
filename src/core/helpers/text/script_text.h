#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Reads class and namespace names out of source text in a language of braces, for tools that generate or check
/// classes. The functions that take `script` by reference remove from it what they have read.
namespace qv::Utility {

/// Full, dotted names of base types. If there are any, a class must derive from one of them to be reported.
using InheritTypes = std::vector<std::string>;

/// The text as one line, without "//" comments and without one-line block comments.
std::string FilterScriptNotes(std::string_view script);

/// What stands between the two tokens, without white space; empty if either is missing.
std::string GetScriptSelectString(std::string& script, std::string_view begin, std::string_view end);

/// The namespaces that the text declares, each followed by a dot.
std::string GetNamespaceBase(std::string& script);

/// All namespaces that the text declares, joined with dots.
std::string GetNamespace(std::string& script);

/// The next class; empty if there is none or it has none of the bases.
std::string GetClassName(std::string& script, const InheritTypes& inheritTypes = {});
std::string GetFullClassName(std::string& script, const InheritTypes& inheritTypes = {});

/// The classes up to the first that has none of the bases.
std::vector<std::string> GetClassNames(std::string script, const InheritTypes& inheritTypes = {});
std::vector<std::string> GetFullClassNames(std::string script, const InheritTypes& inheritTypes = {});

/// Turns ASCII characters other than letters and digits into "_".
std::string ConvertToValidClassName(std::string className);

}  // namespace qv::Utility
