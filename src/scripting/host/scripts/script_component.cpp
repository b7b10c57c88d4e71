/*
 * Keeps a script's source and its asset id in step: setting either brings the other along through
 * the script assets. SetLuaCode stores the new text, enters it in the assets and passes the id on
 * to SetAssetId, which takes the text back from the table. Readers that may lack the table also
 * need the source itself, and IsSourceStoredInline tells when.
 */
#include "scripting/host/scripts/script_component.h"

#include "core/object_model/schema.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/script_records.h"
#include "scripting/host/script_hooks.h"
#include "scripting/host/scripts/script_assets.h"

namespace qv {
namespace {

constexpr int32_t kFirstVersionWithScriptAssets = 6;

/// Whether whoever reads this entity may lack the script assets.
bool IsSourceStoredInline() {
    const ScriptHostHooks& hooks = ScriptHostHooks::Get();
    // Outside the editor, a map of version 5 counts as old and one of version 6 does not.
    const bool isOldMap =
        !CoreFunction::IsStudioAppType() && AppConst().CurEntityVersion < kFirstVersionWithScriptAssets;
    return isOldMap || hooks.isTeamMapLoading() || hooks.isTeamPlaying() || CoreFunction::IsStudioServer();
}

}  // namespace

QVLuaScriptComponent::QVLuaScriptComponent(QVEntity& entity, EnumScriptType type)
    : QVComponent(entity, SchemaOf<QVLuaScriptComponent>()), LuaType(this, type) {}

void QVLuaScriptComponent::Describe(Schema<QVLuaScriptComponent>& s) {
    using Self = QVLuaScriptComponent;
    using Old = legacy::LuaScriptComponent;
    s.Component("LuaScript", LuaScriptComponentIndex);
    s.Field("FilePath", Key{2}, &Self::FilePath).NoClone().Legacy(&Old::FilePath);
    s.Field("LuaCode", Key{3}, &Self::LuaCode).Setter(&Self::SetLuaCode).NoClone().Legacy(&Old::LuaCode);
    s.Field("LuaType", Key{4}, &Self::LuaType).Marks(Marking::Never).Legacy(&Old::LuaType);
    s.Field("LuaValue", Key{5}, &Self::LuaValue).NoClone().Legacy(&Old::LuaValue);
    s.Field("Mark", Key{6}, &Self::Mark).NoClone().Legacy(&Old::Mark);
    s.Field("AssetId", Key{7}, &Self::AssetId).Setter(&Self::SetAssetId).NoScript();
}

void QVLuaScriptComponent::Clone(QVComponent& target) const {
    // The schema marks LuaCode as NoClone, so the target is handed the source here.
    if (IsSourceStoredInline()) static_cast<QVLuaScriptComponent&>(target).LuaCode.Set(LuaCode());
    QVComponent::Clone(target);
}

void QVLuaScriptComponent::SetLuaCode(const SharedText& code) {
    if (code == LuaCode()) return;
    LuaCode.Store(code);
    if (IsSourceStoredInline()) LuaCode.Mark();
    // SetAssetId swaps the text just stored for the table's decoded copy, so scripts with equal
    // source share one string.
    SetAssetId(ScriptAssets::SaveLuaScriptToAsset(LuaCode().Text()));
}

void QVLuaScriptComponent::SetAssetId(const std::string& id) {
    if (id.empty() || id == AssetId()) return;
    // The lookup comes before the id is assigned: an entry that is not Base64 throws while both
    // properties are still unchanged. An id that the table lacks leaves the source empty.
    LuaCode.Store(ScriptAssets::GetLuaCodeByAssetId(id));
    AssetId.Assign(id);
    if (ScriptHostHooks::Get().isTeamMapLoading()) LuaCode.Mark();
}

}  // namespace qv
