/*
 * Reads built-in assets from the content folder and keeps the node templates and the template
 * bundle in one Loaded object. PerRun owns that object, so FrameLoop::Reset ends both together and
 * the next call reads them afresh.
 */
#include "resources/store/local_resources.h"

#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/io/bundle.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/render/builtin_assets.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "resources/formats/game_object_record.h"
#include "resources/store/game_resource_manager.h"
#include "resources/store/per_run.h"

namespace qv {
namespace {

struct Loaded {
    std::unordered_map<std::string, Handle<Node>> nodeTemplates;
    std::shared_ptr<const Bundle> entityTemplates;
};

Node* ReadNodeTemplate(const std::string& path) {
    // "Skeleton_R13a" leads to "builtin/Skeleton_R13a.qv". A path that SafeJoin refuses is treated
    // like a missing file.
    const auto file = SafeJoin(ContentFolder() / "builtin", path + ".qv");
    const auto blob = file ? ReadFile(*file) : std::nullopt;
    try {
        return blob ? LoadQVGOData(*blob) : nullptr;
    } catch (const DecodeError& error) {
        LogService::Log("{0}: {1}", path, error.what());
        return nullptr;
    }
}

}  // namespace

namespace QVLocalResourceService {

void Init() {
    Skeleton_R13a();
    GetWhiteTexture();
}

const Node* LoadNodeTemplate(const std::string& path) {
    // The reference is to the stored handle itself, so the assignment below fills the table. After
    // a failed read the handle stays null, and the next call tries again.
    Handle<Node>& root = PerRun<Loaded>().nodeTemplates[path];
    if (!root && (root = ReadNodeTemplate(path))) {
        // This runs once per read; later calls find the handle set and return the same node.
        root->SetActive(false);
        root->MoveToScene(Scene::Persistent());
    }
    return root.Get();
}

const Node* Skeleton_R13a() {
    return LoadNodeTemplate("Skeleton_R13a");
}

render::TexturePtr GetWhiteTexture() {
    return render::LoadBuiltinTexture("White");
}

MeshDataPtr MeshPartDefaultMesh() {
    return GameResourceManager::Instance().LoadLocalQVMeshSync(GetDefaultMeshAssetId(MeshTypes::Cube));
}

}  // namespace QVLocalResourceService

render::TexturePtr QVReleaseService::GetAlphaSprite() {
    return render::LoadBuiltinTexture("AppUITextrue/Back/qvidalpha0");
}

const Bytes* ABReadManager::LoadTemplateBundle(const std::string& name) {
    // The bytes returned belong to this bundle, so the pointer must not be kept beyond the reset
    // that drops it.
    std::shared_ptr<const Bundle>& bundle = PerRun<Loaded>().entityTemplates;
    if (!bundle) bundle = Bundle::Load(ContentFolder() / "platformresources/qvtemplate.ab");
    if (!bundle) throw std::runtime_error("the bundle of entity templates cannot be opened");
    return bundle->Find(name + ".bytes");
}

}  // namespace qv
