/*
 * Reads the two reference poses from JSON text in the content folder and supplies the searches
 * that retargeting runs over bone trees, language rows and child entities. Each pose sits in a
 * static table that Load fills through ParseBoneTable, with an empty table standing for "not read
 * yet". Body-part lookups compare texts in the current language, so a raw name goes through
 * NormalisedName first.
 */
#include "characters/avatar/retarget/bone_tables.h"

#include <nlohmann/json.hpp>

#include "characters/avatar/bone_node.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/placed/scene_info.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/avatar_rows.h"
#include "core/runtime/tables/body_part_names.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/scene/node.h"

namespace qv::AnimRetargetUtil {
namespace {

using Json = nlohmann::json;

Vector3 ReadVector(const Json& value) {
    return {value.value("x", 0.0f), value.value("y", 0.0f), value.value("z", 0.0f)};
}

// A missing w counts as 1, so an empty object reads as the identity rotation rather than as four
// zeros.
Quaternion ReadRotation(const Json& value) {
    return {value.value("x", 0.0f), value.value("y", 0.0f), value.value("z", 0.0f), value.value("w", 1.0f)};
}

/// Tried again on every use until it has something.
const BoneTable& Load(BoneTable& table, const char* path) {
    if (!table.empty()) return table;
    const auto file = SafeJoin(ContentFolder() / "builtin", std::string(path) + ".txt");
    if (const std::optional<std::string> text = file ? ReadTextFile(*file) : std::nullopt) {
        table = ParseBoneTable(*text);
    }
    return table;
}

}  // namespace

BoneTable ParseBoneTable(std::string_view json) {
    BoneTable table;
    // With exceptions off, malformed text gives a discarded value, which fails the is_object test
    // below.
    const Json file = Json::parse(json, nullptr, false);
    if (!file.is_object() || !file.contains("infos") || !file["infos"].is_array()) return table;
    // Reading a field of the wrong type throws, for example a string where x should be a number.
    // One such row drops the whole table, so no half-read pose is used.
    try {
        for (const Json& info : file["infos"]) {
            BoneInfo bone{.boneName = info.value("boneName", std::string())};
            if (info.contains("localPosition")) bone.localPosition = ReadVector(info["localPosition"]);
            if (info.contains("localRotation")) bone.localRotation = ReadRotation(info["localRotation"]);
            if (info.contains("slotLocalPosition")) bone.slotLocalPosition = ReadVector(info["slotLocalPosition"]);
            if (info.contains("slotLocalRotation")) bone.slotLocalRotation = ReadRotation(info["slotLocalRotation"]);
            // The first row of a name stays; later duplicates are ignored.
            table.try_emplace(bone.boneName, std::move(bone));
        }
    } catch (const Json::exception& error) {
        LogService::Log("A bone table: {0}", error.what());
        return {};
    }
    return table;
}

const BoneTable& TposBones() {
    static BoneTable m_TposBones;
    return Load(m_TposBones, "Text/basicTposInfo");
}

const BoneTable& BoneCompareInfo() {
    static BoneTable m_CompareBones;
    return Load(m_CompareBones, "Text/boneCompareInfo");
}

std::unique_ptr<BoneNode> GetBoneNode(Node& bone) {
    auto node = std::make_unique<BoneNode>();
    node->bone = bone;
    for (Node* child : bone.Children()) {
        // Skipping a child skips its whole subtree: a "Bip001" bone below a node of another name
        // is not reached. The starting bone's own name is not tested.
        if (!child->Name().starts_with("Bip001")) continue;
        std::unique_ptr<BoneNode> below = GetBoneNode(*child);
        // A plain back pointer; it holds because the node lives on the heap and stays put when its
        // unique_ptr is returned.
        below->parent = node.get();
        node->children.push_back(std::move(below));
    }
    return node;
}

BoneNode* GetBoneNodeByBoneName(BoneNode& node, std::string_view name) {
    // A node without a bone cannot match, but its children are still searched.
    if (node.bone && node.bone->Name() == name) return &node;
    for (const std::unique_ptr<BoneNode>& child : node.children) {
        if (BoneNode* found = GetBoneNodeByBoneName(*child, name)) return found;
    }
    return nullptr;
}

std::string NormalisedName(std::string_view name) {
    const int32_t id = LanguageUtils::GetLanuageID(name);
    return id < 0 ? std::string() : LanguageUtils::GetLanguage(id);
}

const config::BodyPartAddMotor6DAndAttachmentConfig* GetMotor6DAndAttachmentConfig(std::string_view text) {
    for (const config::BodyPartAddMotor6DAndAttachmentConfig& row :
         ConfigService::GetBodyPartAddMotor6dAndAttachmentConfig()) {
        if (LanguageUtils::GetLanguage(row.Name) == text) return &row;
    }
    return nullptr;
}

QVEntity* GetEntityByInfoName(const QVEntity& entity, std::string_view text) {
    for (QVEntity* child : entity.GetChildren()) {
        const auto* info = child->As<QVSceneInfo>();
        // Only the child's name is normalised here, so `text` must already be in the current
        // language.
        if (info && info->GetGameObject() && NormalisedName(child->Name()) == text) return child;
    }
    return nullptr;
}

void RefreshViewAnchor() {
    AppEventDispatcher::instance().Dispatch(AppEventID::RefreshViewAnchor);
}

}  // namespace qv::AnimRetargetUtil
