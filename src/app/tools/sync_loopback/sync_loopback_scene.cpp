/*
 * Puts falling boxes in the server world and a copy of each in the client world, then lets the
 * physics sync drive one from the other inside this process. Control enters through `Open`, from
 * the options button or a direct call. It starts the loopback first, and just then are boxes made,
 * each handed to `Twin` as serialized bytes. Every successful `Open` adds another set of boxes,
 * while the camera is shared between them.
 */
#include "app/tools/sync_loopback/sync_loopback_scene.h"

#include <algorithm>

#include "app/tools/debug_console/options_page.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/owner.h"
#include "core/runtime/log_service.h"
#include "engine/base/bytes.h"
#include "engine/physics/settings.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "online/sync/physics/physics_sync.h"
#include "world/parts/part.h"
#include "world/rendering/camera/camera_script.h"

namespace qv::SyncLoopbackScene {
namespace {

/// Where the twins fall, beside the boxes.
constexpr float kTwinOffset = 6;

QVPart& DropBox(QVEntity& workspace, Vector3 position) {
    auto& box = MakeEntity<QVPart>(SERVER_OWNER);
    box.EnterWorld();
    box.SetName("SyncLoopbackBox");
    box.Transform.SetSize(Vector3::One());
    box.Transform.SetPosition(position);
    box.PhysicsProperty.Anchored.Set(false);
    box.IsCreateByServer = true;
    box.SetParent(&workspace);
    box.GetGameObject()->SetLayer(kBoxLayer);
    return box;
}

/// The box as the client world would receive it, under its GUID, beside it.
void Twin(const QVPart& box, QVEntity& workspace) {
    // The twin is filled from the box's stream before it enters the world, so it enters with the
    // box's state rather than with defaults.
    Bytes layout;
    box.SerializerTemplateByStream(layout);
    auto& twin = MakeEntity<QVPart>(CLIENT_OWNER);
    twin.IsCreateByServer = true;
    twin.DeserializeByStream(layout);
    twin.EnterWorld();
    twin.SetParent(&workspace);
    // Moves the scene node alone: a box at (2, 12, 0) gets its twin at (2, 12, 6).
    twin.GetGameObject()->SetPosition(box.GetGameObject()->Position() + Vector3{0, 0, kTwinOffset});
    twin.GetGameObject()->SetLayer(kTwinLayer);
}

/// A view of the boxes in the lower right corner, flown with the right mouse button held. One for the process.
void AddFreeLookCamera() {
    static Handle<Node> made;
    // While the handle still finds its node, a further `Open` adds no second camera.
    if (made.Get()) return;
    Node& node = Node::Create(std::string(kCameraName));
    node.SetLocalPosition({3, 8, -14});
    node.SetLocalEulerAngles({20, 0, 0});
    render::CameraSettings settings;
    // Left edge at 0.6 plus a width of 0.4 ends exactly at the right border.
    settings.viewport = {0.6f, 0, 0.4f, 0.4f};
    settings.order = 10;
    node.AddComponent<render::Camera>(settings);
    node.AddComponent<CameraScript>();
    made = node;
}

}  // namespace

std::string Open() {
    QVEntity* host = RootObjService::GetRootEntityByType(FrameWorkType::WorkSpace, SERVER_OWNER);
    QVEntity* guest = RootObjService::GetRootEntityByType(FrameWorkType::WorkSpace, CLIENT_OWNER);
    std::string said;
    // Checked before the loopback starts, so a missing world leaves nothing running.
    if (!host || !guest) {
        said = "the physics sync loopback needs a map open in both worlds";
    } else if (!PhysicsSync::Get().StartLoopback()) {
        said = "the physics sync loopback does not run beside a room";
    } else {
        // Set before the first box exists, so no box can touch a twin even in its first step.
        physics::SetLayersCollide(kBoxLayer, kTwinLayer, false);
        for (int i = 0; i < kBoxes; ++i) {
            // The boxes start at (0, 10, 0), (2, 12, 0), (4, 14, 0) and (6, 16, 0), so they land
            // one after another.
            Twin(DropBox(*host, {2.0f * static_cast<float>(i), 10.0f + 2.0f * static_cast<float>(i), 0}), *guest);
        }
        AddFreeLookCamera();
        said = "the physics sync loopback runs: return stops the boxes";
    }
    LogService::Log("{0}", said);
    return said;
}

void RegisterOption() {
    std::vector<DebugOption>& options = DebugOptionList();
    constexpr std::string_view kName = "PhysicsSyncLoopback";
    // The name is the key: a second call finds it and leaves the list as it is.
    if (std::ranges::any_of(options, [&](const DebugOption& option) { return option.name == kName; })) return;
    options.push_back({.category = "Debug", .name = std::string(kName), .act = [] { Open(); }});
}

}  // namespace qv::SyncLoopbackScene
