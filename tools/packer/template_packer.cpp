/*
 * Builds a scene for each template read from the content folder and collects them in one bundle,
 * under the template's name with .bytes added. Plain templates of the makeable classes come second
 * and fill only the names still free, so a template from the folder takes the place of the plain
 * one.
 */
#include "app/modules/modules.h"
#include "core/object_model/entity_class.h"
#include "packer/packer.h"
#include "packer/scene_builder.h"

namespace qv::packer {
namespace {

void AddTemplate(Bundle& bundle, const std::string& name, const SourceNode& top) {
    if (!bundle.Add(name + ".bytes", BuildScene({&top, 1}, ScriptStorage::InScene).sceneFile)) {
        throw SourceError(top.place, "another template has this name, but for letter case");
    }
}

/// Welded assemblies are made by their joints alone.
bool HasPlainTemplate(int16_t classIndex) {
    return QVEntitySerializerHelper::CanMakeEntity(classIndex) && classIndex != QVSplitParentIndex &&
           !IsRootClass(classIndex);
}

}  // namespace

Bundle PackTemplates(const std::filesystem::path& content) {
    RegisterAllClasses();
    SourceReader reader(content / "templates");
    Bundle bundle;
    for (const std::string& name : reader.TemplateNames()) {
        std::vector<SourceNode> tops{reader.ReadTemplate(name)};
        // This can leave the list empty, and such a template is then skipped without an error.
        DropUnregisteredClasses(tops);
        if (!tops.empty()) AddTemplate(bundle, name, tops.front());
    }
    for (const auto& [index, className] : QVEntitySerializerHelper::ClassNames()) {
        const std::string name(className);
        if (HasPlainTemplate(index) && !bundle.Find(name + ".bytes")) AddTemplate(bundle, name, PlainNode(index, name));
    }
    return bundle;
}

}  // namespace qv::packer
