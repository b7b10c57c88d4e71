/*
 * Draws a joint as one mesh stretched between its ends. OnCreate adds the renderer, ApplyStyle
 * colours it, and Stretch places, turns and scales the node so that its z axis runs from start to
 * end.
 */
#include "world/joints/visuals/rod_behaviour.h"

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "resources/formats/mesh_data.h"
#include "resources/store/game_resource_manager.h"
#include "world/joints/kinds/drawn_joint_component.h"
#include "world/materials/colors.h"
#include "world/materials/material_service.h"

namespace qv {
namespace {

/// From the thickness to the node's scale across the rod.
constexpr float THIC_MUL = 5;
constexpr std::string_view kRodMesh = "qvasset://Mesh/Physics/Rod";

}  // namespace

void RodBehaviour::OnCreate() {
    const AssetPtr<MeshData> rod = GameResourceManager::Instance().LoadLocalQVMeshSync(std::string(kRodMesh));
    // Without the mesh the node gets no renderer, which ApplyStyle checks for; Stretch touches
    // only the node itself.
    if (!rod) return;
    GetNode().AddComponent<render::MeshRenderer>(
        rod->mesh,
        MaterialService::GetStandardMaterial({.materialResName = "mucai03", .useTrip = true}, &Joint().Entity()));
}

void RodBehaviour::ApplyStyle() {
    auto* renderer = GetNode().GetComponent<render::MeshRenderer>();
    if (renderer) renderer->colorOverride = ColorOf(Joint().Color());
}

void RodBehaviour::Stretch(Vector3 start, Vector3 end) {
    const float width = Joint().Thickness() * THIC_MUL;
    GetNode().SetPositionAndRotation((start + end) / 2, Quaternion::FromToRotation(Vector3::Forward(), end - start));
    // A thickness of 0.2 and ends 3 apart give a scale of (1, 1, 3).
    GetNode().SetLocalScale({width, width, Vector3::Distance(start, end)});
}

}  // namespace qv
