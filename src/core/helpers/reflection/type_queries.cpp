#include "core/helpers/reflection/type_queries.h"

#include <fmt/format.h>
#include "core/helpers/text/conversions.h"

#include <stdexcept>

#include "core/helpers/type_name.h"
#include "core/runtime/log_service.h"

namespace qv::Utility {
namespace {

using LogService::Log;
using LogService::LogWarning;

bool HasMarker(const Markers& markers, std::type_index kind) {
    return std::ranges::any_of(markers, [&](const std::any& marker) { return kind == marker.type(); });
}

/// The test holds for the type or for one of its registered ancestors.
bool AnyInLineage(const TypeRegistry& registry, const TypeInfo& type,
                  const std::function<bool(const TypeInfo&)>& test) {
    return test(type) || std::ranges::any_of(type.bases, [&](std::type_index id) {
               const TypeInfo* base = registry.Find(id);
               return base && AnyInLineage(registry, *base, test);
           });
}

template <class Test>
TypeList Select(const TypeRegistry& registry, const IgnoreTypes& ignoreTypes, Test test) {
    TypeList selected;
    for (const TypeInfo& type : registry.Types()) {
        if (std::ranges::count(ignoreTypes, type.id) == 0 && test(type)) {
            selected.push_back(&type);
        }
    }
    return selected;
}

}  // namespace

std::optional<ExecuteMethodInfo> SelectMatchExecuteFunction(const TypeInfo& targetType, const MethodInfo& method,
                                                            std::type_index markerKind, size_t expectParamCount,
                                                            const std::any* target, const Arguments& arguments) {
    const bool applies = target ? !method.isStatic && targetType.id == target->type() : method.isStatic;
    if (!applies || !HasMarker(method.markers, markerKind)) {
        return std::nullopt;
    }
    const auto& parameters = method.parameterTypes;
    if (parameters.size() != expectParamCount) {
        Log("Utility SelectMatchExecuteFunction erorr: has Inconsistent parameter count, attribute={0} targetType={1}\n"
            "expectParamCount={2} executeParaCount={3}",
            TypeName(markerKind), targetType.fullName, expectParamCount, parameters.size());
        return std::nullopt;
    }
    // An argument must have its parameter's very type, since a std::any gives its value only as that.
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i] != arguments[i].type()) {
            Log("Utility SelectMatchExecuteFunction erorr: has Inconsistent parameter type, attribute={0} "
                "targetType={1}\n"
                "paramIndex={2} expectType={3} executeType={4}",
                TypeName(markerKind), targetType.fullName, i, TypeName(arguments[i].type()), TypeName(parameters[i]));
            return std::nullopt;
        }
    }
    return ExecuteMethodInfo{&targetType, &method};
}

void ExecuteAttributeFunction(const TypeRegistry& registry, std::type_index markerKind, std::any* target,
                              const Arguments& arguments) {
    std::vector<ExecuteMethodInfo> matches;
    for (const TypeInfo& type : registry.Types()) {
        for (const MethodInfo& method : type.methods) {
            if (auto match =
                    SelectMatchExecuteFunction(type, method, markerKind, arguments.size(), target, arguments)) {
                matches.push_back(*match);
            }
        }
    }
    for (const ExecuteMethodInfo& match : matches) {
        match.method->invoke(target, arguments);
    }
}

std::vector<int32_t> ToEnums(std::span<const EnumMember> members) {
    std::vector<int32_t> values;
    for (const EnumMember& member : members) values.push_back(member.value);
    return values;
}

int32_t ToEnum(std::string_view name, std::span<const EnumMember> members) {
    const auto found = std::ranges::find(members, name, &EnumMember::name);
    if (found == members.end()) {
        throw std::invalid_argument(fmt::format("no member is named {}", name));
    }
    return found->value;
}

std::string GetSerializableInformation(const std::any&, int) {
    return {};
}

const TypeInfo* ToType(const TypeRegistry& registry, std::string_view fullName) {
    const TypeInfo* type = registry.Find(fullName);
    if (!type) {
        LogWarning("ExtensionUtility ToType error: can't find class by full type name={0}", fullName);
    }
    return type;
}

std::string ToTypeString(const TypeRegistry& registry, const std::any& object) {
    const auto* text = std::any_cast<std::string>(&object);
    if (!object.has_value() || (text && plexo_ExtensionsUtility::IsNull(*text))) {
        return "null";
    }
    const TypeInfo* type = registry.Find(object.type());
    return type ? type->fullName : TypeName(object.type());
}

std::string ToTypeString(const TypeInfo* type) {
    return type ? type->fullName : "null";
}

std::any Instantiate(const TypeRegistry& registry, std::string_view fullName) {
    const TypeInfo* type = registry.Find(fullName);
    if (!type || !type->construct) {
        Log("Utility+Type Instantiate error: can't instantiate from type name={0}", fullName);
        return {};
    }
    return type->construct();
}

bool IsInherited(const TypeRegistry& registry, const TypeInfo* type, std::type_index parent) {
    if (!type) {
        LogWarning("ExtensionUtility IsInherited error: type is null");
        return false;
    }
    return AnyInLineage(registry, *type, [&](const TypeInfo& ancestor) { return ancestor.id == parent; });
}

TypeList GetAttributes(const TypeRegistry& registry, std::type_index markerKind, const IgnoreTypes& ignoreTypes) {
    const auto isMarked = [&](const TypeInfo& type) { return HasMarker(type.markers, markerKind); };
    const bool inherited = registry.IsMarkerInherited(markerKind);
    return Select(registry, ignoreTypes, [&](const TypeInfo& type) {
        return type.construct && (inherited ? AnyInLineage(registry, type, isMarked) : isMarked(type));
    });
}

TypeList GetClasses(const TypeRegistry& registry, std::type_index base, const IgnoreTypes& ignoreTypes) {
    return Select(registry, ignoreTypes,
                  [&](const TypeInfo& type) { return !type.isAbstract && IsInherited(registry, &type, base); });
}

std::vector<std::string> GetClassNames(const TypeRegistry& registry, std::type_index base,
                                       const IgnoreTypes& ignoreTypes) {
    std::vector<std::string> names;
    for (const TypeInfo* type : GetClasses(registry, base, ignoreTypes)) names.push_back(type->fullName);
    return names;
}

TypeList GetTypes(const TypeRegistry& registry, std::type_index base, bool isAlsoGetInheritedType,
                  const IgnoreTypes& ignoreTypes) {
    const TypeList types = Select(registry, ignoreTypes, [&](const TypeInfo& type) {
        return isAlsoGetInheritedType ? IsInherited(registry, &type, base) : type.id == base;
    });
    return {types.rbegin(), types.rend()};
}

void CopyPropertiesAndFields(const TypeRegistry& registry, const std::any& from, std::any& to) {
    const TypeInfo* source = registry.Find(from.type());
    const TypeInfo* target = registry.Find(to.type());
    if (!source || !target) {
        return;
    }
    for (const MemberInfo& member : source->members) {
        const auto twin = std::ranges::find(target->members, member.name, &MemberInfo::name);
        if (twin != target->members.end() && twin->type == member.type) {
            twin->set(to, member.get(from));
        }
    }
}

bool InvokeMethod(const TypeRegistry& registry, std::any& target, std::string_view method, const Arguments& arguments) {
    if (!target.has_value() || method.empty()) {
        LogWarning("ExtensionUtility InvokeMethod error: {0}",
                   target.has_value() ? "method is empty" : "target is null");
        return false;
    }
    if (const TypeInfo* type = registry.Find(target.type())) {
        if (const auto found = std::ranges::find(type->methods, method, &MethodInfo::name);
            found != type->methods.end()) {
            found->invoke(&target, arguments);
            return true;
        }
    }
    LogWarning("ExtensionUtility InvokeMethod error: not found method by name={0}", method);
    return false;
}

void ExecuteAttributeStaticFunction(const TypeRegistry& registry, std::type_index markerKind,
                                    const Arguments& arguments) {
    ExecuteAttributeFunction(registry, markerKind, nullptr, arguments);
}

void ExecuteAttributeInstanceFunction(const TypeRegistry& registry, std::type_index markerKind, std::any& target,
                                      const Arguments& arguments) {
    ExecuteAttributeFunction(registry, markerKind, &target, arguments);
}

}  // namespace qv::Utility
