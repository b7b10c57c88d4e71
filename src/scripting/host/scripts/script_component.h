#pragma once

#include <optional>
#include <string>

#include "core/object_model/component.h"
#include "core/object_model/properties/shared_text.h"
#include "core/scene_format/records/script_records.h"

namespace qv {

/// A script's source and its bookkeeping. The source and its asset id always change together; files and messages
/// mostly carry the id alone, and the source travels in the map's script assets.
class QVLuaScriptComponent : public QVComponent {
public:
    QVLuaScriptComponent(QVEntity& entity, EnumScriptType type);
    static void Describe(Schema<QVLuaScriptComponent>& s);

    Property<std::string> FilePath{this};
    /// Shared with every clone of the same script, and with every script that took it from the same asset.
    Property<SharedText> LuaCode{this};
    /// Setting it replaces the source with what the script assets hold under that id.
    Property<std::string> AssetId{this};
    /// Decides in which state the source runs.
    Property<EnumScriptType> LuaType;
    /// The variables that the editor shows.
    Property<OptionalList<std::optional<LuaValueBaseData>>> LuaValue{this};
    /// For scripts to use as they like.
    Property<int32_t> Mark{this};

    /// The source has been handed to a state, and the script has not slept since.
    bool IsRun = false;
    /// The editor has written the source to a file, under `FileName`.
    bool IsWrite = false;
    std::string FileName;

    void Clone(QVComponent& target) const override;

private:
    void SetLuaCode(const SharedText& code);
    void SetAssetId(const std::string& id);
};

}  // namespace qv
