#pragma once

#include <algorithm>
#include <optional>
#include <span>

#include "core/helpers/reflection/type_info.h"
#include "core/helpers/text/conversions.h"

/// Questions to a TypeRegistry, and calls by name or marker. A miss is logged and gives null, false or no object.
namespace qv::Utility {

using TypeList = std::vector<const TypeInfo*>;
using IgnoreTypes = std::vector<std::type_index>;

const TypeInfo* ToType(const TypeRegistry& registry, std::string_view fullName);

/// The full name of the object's type; "null" for no object and for the text "null".
std::string ToTypeString(const TypeRegistry& registry, const std::any& object);
/// "null" for no type.
std::string ToTypeString(const TypeInfo* type);

std::any Instantiate(const TypeRegistry& registry, std::string_view fullName);

/// `type` is `parent` or derives from it, at any depth.
bool IsInherited(const TypeRegistry& registry, const TypeInfo* type, std::type_index parent);

/// The first marker of exactly that kind on the type itself.
template <class Kind>
const Kind* GetAttribute(const TypeInfo& type) {
    for (const std::any& marker : type.markers) {
        if (const Kind* found = std::any_cast<Kind>(&marker)) {
            return found;
        }
    }
    return nullptr;
}

/// The types that can be made and that carry a marker of exactly that kind, or inherit one where the kind allows it.
TypeList GetAttributes(const TypeRegistry& registry, std::type_index markerKind, const IgnoreTypes& ignoreTypes = {});

/// `base` and the types that derive from it, except the abstract ones.
TypeList GetClasses(const TypeRegistry& registry, std::type_index base, const IgnoreTypes& ignoreTypes = {});
std::vector<std::string> GetClassNames(const TypeRegistry& registry, std::type_index base,
                                       const IgnoreTypes& ignoreTypes = {});

/// `base` and, if asked, all that derives from it, from the last registered to the first.
TypeList GetTypes(const TypeRegistry& registry, std::type_index base, bool isAlsoGetInheritedType,
                  const IgnoreTypes& ignoreTypes = {});

/// Copies the members that have the same name and type on both sides.
void CopyPropertiesAndFields(const TypeRegistry& registry, const std::any& from, std::any& to);

/// The distinct values of type T among the members of the roots.
template <class T>
std::vector<T> CollectDependenciesEx(const TypeRegistry& registry, const std::vector<std::any>& roots) {
    std::vector<T> values;
    for (const std::any& root : roots) {
        const TypeInfo* type = registry.Find(root.type());
        for (size_t i = 0; type && i < type->members.size(); ++i) {
            const std::any member = type->members[i].get(root);
            const T* value = std::any_cast<T>(&member);
            if (value && std::ranges::find(values, *value) == values.end()) {
                values.push_back(*value);
            }
        }
    }
    return values;
}

/// The values of an enumeration, in the order of its members.
std::vector<int32_t> ToEnums(std::span<const EnumMember> members);
/// The member of exactly that name, letter case included. Throws std::invalid_argument for any other.
int32_t ToEnum(std::string_view name, std::span<const EnumMember> members);

/// An empty text for every object: no dump of members is written.
std::string GetSerializableInformation(const std::any& object, int maxDeepCount);

/// A method that ExecuteAttributeFunction will call.
struct ExecuteMethodInfo {
    const TypeInfo* targetType = nullptr;
    const MethodInfo* method = nullptr;
};

/// The method, if it is static (without a target) or one of the target's own type, carries the marker and takes the
/// arguments; a method that carries it but takes other arguments is logged.
std::optional<ExecuteMethodInfo> SelectMatchExecuteFunction(const TypeInfo& targetType, const MethodInfo& method,
                                                            std::type_index markerKind, size_t expectParamCount,
                                                            const std::any* target, const Arguments& arguments);

/// Exceptions from the methods that these calls reach the caller.
bool InvokeMethod(const TypeRegistry& registry, std::any& target, std::string_view method,
                  const Arguments& arguments = {});

/// Calls every static method, or every method of the target, that carries the marker and takes these arguments.
/// Finds every match first, then calls them in the order of registration.
void ExecuteAttributeFunction(const TypeRegistry& registry, std::type_index markerKind, std::any* target,
                              const Arguments& arguments = {});
void ExecuteAttributeStaticFunction(const TypeRegistry& registry, std::type_index markerKind,
                                    const Arguments& arguments = {});
void ExecuteAttributeInstanceFunction(const TypeRegistry& registry, std::type_index markerKind, std::any& target,
                                      const Arguments& arguments = {});

}  // namespace qv::Utility
