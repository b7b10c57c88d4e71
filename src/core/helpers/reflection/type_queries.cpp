#include "core/helpers/reflection/type_queries.h"

#include "core/helpers/text/conversions.h"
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

bool TakesArguments(const TypeInfo& type, const MethodInfo& method, std::type_index markerKind,
                    const Arguments& arguments) {
    const auto& parameters = method.parameterTypes;
    if (parameters.size() != arguments.size()) {
        Log("Utility SelectMatchExecuteFunction erorr: has Inconsistent parameter count, attribute={0} targetType={1}\n"
            "expectParamCount={2} executeParaCount={3}",
            TypeName(markerKind), type.fullName, arguments.size(), parameters.size());
        return false;
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i] != arguments[i].type()) {
            Log("Utility SelectMatchExecuteFunction erorr: has Inconsistent parameter type, attribute={0} "
                "targetType={1}\n"
                "paramIndex={2} expectType={3} executeType={4}",
                TypeName(markerKind), type.fullName, i, TypeName(arguments[i].type()), TypeName(parameters[i]));
            return false;
        }
    }
    return true;
}

void ExecuteAttributeFunction(const TypeRegistry& registry, std::type_index markerKind, std::any* target,
                              const Arguments& arguments) {
    for (const TypeInfo& type : registry.Types()) {
        for (const MethodInfo& method : type.methods) {
            const bool applies = target ? !method.isStatic && type.id == target->type() : method.isStatic;
            if (applies && HasMarker(method.markers, markerKind) &&
                TakesArguments(type, method, markerKind, arguments)) {
                method.invoke(target, arguments);
            }
        }
    }
}

}  // namespace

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
    return Select(registry, ignoreTypes,
                  [&](const TypeInfo& type) { return type.construct && AnyInLineage(registry, type, isMarked); });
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
