#pragma once

#include <fmt/format.h>

#include <string>

#include "core/helpers/files/zip_helper.h"
#include "core/object_model/serialization/scene_file.h"

namespace qv::test {

/// The records of a map archive's scene.
inline EntityTemplateList SceneOf(ByteView archive) {
    EntityTemplateList scene;
    ZipHelper::UnZip(archive, [&](const std::string& name, Bytes data) {
        if (name.find('.') == std::string::npos) scene = DecodeSceneFile(data).Entitys;
    });
    return scene;
}

/// Nothing when the two are the same; else how many records are, and the first that is not, by its components' keys.
inline std::string Differences(const EntityTemplateList& left, const EntityTemplateList& right) {
    size_t same = 0;
    std::string first;
    for (size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
        if (left[i] == right[i]) {
            ++same;
        } else if (first.empty()) {
            const auto components = [](const QVEntitySerializerTemplate& entity) {
                std::string list;
                for (const auto& component : entity.Components.value_or(std::vector<QVComponentSerializerTemplate>{})) {
                    list += fmt::format(" {}:{:x}:{}", component.ComponentIndex, component.Tag, component.Data.size());
                }
                return list;
            };
            first = fmt::format("; record {} of class {}:{} /{}", i, left[i].EntityIndex, components(left[i]),
                                components(right[i]));
        }
    }
    if (same == left.size() && left.size() == right.size()) return {};
    return fmt::format("{} of {} / {} records are the same{}", same, left.size(), right.size(), first);
}

}  // namespace qv::test
