/*
 * Builds the objects of one scene from source nodes and encodes them. BuildScene first calls Add
 * for every top, which makes, names and parents the entities and records their ids, and then
 * Finish, which sets properties, stores script code and serialises the result. The entities sit in
 * the registry under SERVER_OWNER meanwhile, and the destructor of SceneBuilder takes them out
 * again, also when a SourceError ends the build early. The remaining functions answer questions
 * about classes without building a scene.
 */
#include "packer/scene_builder.h"

#include <fmt/format.h>

#include "core/helpers/digest.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/base_primitive.h"
#include "core/object_model/properties/property_info.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "engine/base/console.h"
#include "packer/property_writer.h"
#include "packer/source_error.h"

namespace qv::packer {
namespace {

using namespace QVEntitySerializerHelper;

/// The world in which the objects are made.
constexpr int32_t kWorld = SERVER_OWNER;

bool IsRoot(const QVEntity& blank) {
    return blank.GoTree.ServiceType() != FrameWorkType::INVALID;
}

/// The objects of one scene. They stay blanks, so that nothing wakes, loads or runs, but the registry finds them: a
/// transform asks for its parent's.
class SceneBuilder {
public:
    explicit SceneBuilder(ScriptStorage scripts) : scripts_(scripts) {}
    // A copy would remove and destroy the same entities a second time.
    SceneBuilder(const SceneBuilder&) = delete;

    // The GUID is read for the registry before the entity is destroyed.
    ~SceneBuilder() {
        for (const Object& object : objects_) {
            QVEntityManager::RemoveQVEntity(object.entity->GetGuid(), kWorld);
            object.entity->Destroy();
        }
    }

    // Make registers the entity before the checks below, so the destructor cleans up whichever of
    // them throws. Tops have depth 1, and a parent is complete before its children are added.
    void Add(const SourceNode& node, const QVEntity* parent, int depth) {
        QVEntity& entity = Make(node);
        if (parent && IsRoot(entity)) throw SourceError(node.place, "a root cannot be inside another object");
        if (depth > QVGoTreeComponent::kMaxDepth) throw SourceError(node.place, "the tree is too deep");
        entity.SetName(node.name);
        entity.SetParent(parent);
        // Sources give sizes as users see them, which is what the current version means.
        if (auto* placed = entity.As<QVBasePrimitive>()) {
            placed->Transform.Version.Set(QVLocalTransformComponent::CurVersion);
        }
        for (const SourceId& id : node.ids) {
            // Ids are unique within a scope, so two scopes may each have a "door". A node may
            // carry several ids, which all lead to its one GUID.
            if (guids_.emplace(id, entity.GetGuid()).second) continue;
            throw SourceError(node.place, fmt::format("the id \"{}\" is taken", id.name));
        }
        for (const SourceNode& child : node.children) Add(child, &entity, depth + 1);
    }

    /// Properties are set last, so that a reference may point forward.
    BuiltScene Finish() {
        EntityList entities;
        for (const auto& [node, entity] : objects_) {
            // A rope that its author gave no length takes the distance between its anchors when it is built, which
            // a length of 0 asks for; the class's own default of 1 would pull the two parts together.
            const bool isRope = entity->Info.ClassNameIndex() == QVRopeJointIndex;
            if (isRope && std::ranges::none_of(node->properties, [](const auto& p) { return p.name == "Length"; })) {
                // Written before the author's own properties, so a length given under another
                // accepted name still replaces the 0.
                WriteProperty(*entity, {.name = "Length", .value = 0, .place = node->place}, {});
            }
            for (const SourceProperty& property : node->properties) {
                WriteProperty(*entity, property, [&](const std::string& id) { return Resolve(id, property); });
            }
            // Comes after the properties, so that the node's "script" replaces code set among them
            // and the final code is what gets moved.
            StoreScript(*node, *entity);
            entities.push_back(entity);
        }
        return {EncodeSceneFile({.Entitys = QVEntitySerializer::MakeQVEntitySerializerTemplate(entities, false)}),
                scriptFile_};
    }

private:
    struct Object {
        const SourceNode* node;
        QVEntity* entity;
    };

    QVEntity& Make(const SourceNode& node) {
        QVEntity* entity = MakeEntityByIndex(node.classIndex, kWorld);
        if (!entity) {
            throw SourceError(node.place, fmt::format("no object of class {} can be made",
                                                      *GetClassNameByEntityIndex(node.classIndex)));
        }
        // A GUID from the source is kept if it is free; otherwise the next free number is taken.
        // With GUIDs 1, none, none in an empty world the objects get 1, 2 and 3.
        int32_t guid = node.guid.value_or(0);
        if (!node.guid || QVEntityManager::GetQVEntityByGuid(guid, kWorld)) {
            do {
                guid = ++lastGuid_;
            } while (QVEntityManager::GetQVEntityByGuid(guid, kWorld));
        }
        entity->Guid.Guid.Set(guid);
        // Has to happen before the next Make, because the search for a free GUID asks the
        // registry.
        QVEntityManager::AddQVEntity(guid, *entity);
        // Keeps the node's address, so the source nodes must stay in place until the builder is
        // gone.
        objects_.push_back({&node, entity});
        return *entity;
    }

    // Searches only the scope of the property that holds the reference, and suggests ids from that
    // scope alone.
    int32_t Resolve(const std::string& id, const SourceProperty& property) const {
        if (const auto found = guids_.find({property.scope, id}); found != guids_.end()) return found->second;
        std::vector<std::string> known;
        for (const auto& [other, guid] : guids_) {
            if (other.scope == property.scope) known.push_back(other.name);
        }
        throw SourceError(property.place,
                          fmt::format("no object in this file has the id \"{}\"; {}", id, Suggestion(id, known)));
    }

    void StoreScript(const SourceNode& node, QVEntity& entity) {
        const QVComponent* script = entity.FindComponent(LuaScriptComponentIndex);
        if (!script) {
            if (node.script) throw SourceError(node.place, "only scripts and module scripts take a \"script\"");
            return;
        }
        if (node.script) {
            for (const auto& [name, text] :
                 {std::pair{"FilePath", node.script->path}, {"LuaCode", node.script->code}}) {
                WriteProperty(entity, {.name = name, .value = text, .place = node.place}, {});
            }
        }
        // Applies to every object with a script component, so code given as a plain property is
        // moved too.
        if (scripts_ == ScriptStorage::InScriptFile) MoveCodeToScriptFile(entity.FindProperty("LuaCode"));
    }

    /// The asset id, which the script took when it was given its code, stays in the scene.
    void MoveCodeToScriptFile(const BoundProperty& luaCode) {
        // Takes back the tag that WriteProperty set. The component still holds the code, which is
        // read on the next line.
        luaCode.component->DelPropertyTag(*luaCode.info->key);
        const auto code = std::get<std::string>(luaCode.info->GetValue(*luaCode.component));
        const std::string assetId = Md5Hex(code);
        // Scripts with equal code share one line, written when the first is met. Lines follow the
        // order of the objects, which keeps the output the same from run to run.
        if (assetIds_.insert(assetId).second) scriptFile_ += fmt::format("{}|{}\n", assetId, ToBase64(AsBytes(code)));
    }

    ScriptStorage scripts_;
    /// In file order: each before its children.
    std::vector<Object> objects_;
    std::map<SourceId, int32_t> guids_;
    int32_t lastGuid_ = 0;
    std::set<std::string> assetIds_;
    std::string scriptFile_;
};

}  // namespace

// All tops are added before any property is set, so a reference may also lead into a later top.
BuiltScene BuildScene(std::span<const SourceNode> tops, ScriptStorage scripts) {
    SceneBuilder builder(scripts);
    for (const SourceNode& top : tops) builder.Add(top, nullptr, 1);
    return builder.Finish();
}

// The blank is not registered here and is destroyed before the answer is given. A class that
// cannot be made counts as no root.
bool IsRootClass(int16_t classIndex) {
    QVEntity* blank = MakeEntityByIndex(classIndex, kWorld);
    if (!blank) return false;
    const bool isRoot = IsRoot(*blank);
    blank->Destroy();
    return isRoot;
}

void DropUnregisteredClasses(std::vector<SourceNode>& nodes, bool warn) {
    // A node that is taken out takes its children with it, and they get no warnings of their own;
    // the loop below visits the children of the nodes that stay.
    std::erase_if(nodes, [warn](const SourceNode& node) {
        if (CanMakeEntity(node.classIndex)) return false;
        if (warn) console::Warning("{}: left out, because its class is not registered", node.place);
        return true;
    });
    for (SourceNode& node : nodes) DropUnregisteredClasses(node.children, warn);
}

}  // namespace qv::packer
