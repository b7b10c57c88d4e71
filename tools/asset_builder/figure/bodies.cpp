/*
 * Makes a mesh for each part but the root and describes the assembled figures as JSON templates.
 * WriteBodies sends each part of a build through WritePart, which stores the mesh and hands its
 * size and offset to PartObject; there the part gets its place in the T-pose and an attachment for
 * each joint that lies on it. The finished objects are gathered into one template for the build,
 * and Broad yields a second one from a selection of them.
 */
#include <fmt/core.h>

#include <nlohmann/json.hpp>

#include "asset_builder/figure/figure.h"
#include "asset_builder/figure/part_mesh.h"
#include "resources/formats/mesh_record.h"

namespace qv::assets::figure {
namespace {

using Json = nlohmann::ordered_json;

constexpr Vector3 kRootSize{0.3f, 0.22f, 0.3f};
constexpr const char* kBodyMaterial = "suliao01";

Json ToJson(Vector3 v) {
    return {v.x, v.y, v.z};
}

/// Marks where the joint of `owner` lies on `part`, whose origin is at `centre`.
Json Attachment(const Part& owner, const Part& part, Vector3 centre) {
    // Takes vectors from the figure's axes into the part's. A joint that lies at `centre` itself
    // gets the LocalPosition 0.
    const Quaternion intoPart = part.Rotation().Inverse();
    return {{"class", "Point"},
            {"name", owner.name + std::string(kAttachmentSuffix)},
            {"properties",
             {{"LocalPosition", ToJson(intoPart * (owner.bone->position - centre))},
              {"LocalRotation", ToJson((intoPart * owner.bone->Rotation()).EulerAngles())}}}};
}

/// The part as it stands in the T-pose, `offset` away from its slot.
Json PartObject(const Part& part, const char* className, Json properties, Vector3 size, Vector3 offset) {
    // `offset` is in the part's axes, so it is turned into the figure's before it is added to the
    // joint.
    const Vector3 centre = part.bone->position + part.Rotation() * offset;
    properties["Position"] = ToJson(centre);
    properties["Rotation"] = ToJson(part.Rotation().EulerAngles());
    properties["Size"] = ToJson(size);
    Json children = Json::array();
    for (const Part* owner : JointsOn(part)) children.push_back(Attachment(*owner, part, centre));
    return {{"class", className}, {"name", part.name}, {"properties", properties}, {"children", children}};
}

Json WritePart(const ContentWriter& content, const Part& part, Build build) {
    if (part.limb == Limb::Root) return PartObject(part, "Part", {{"Transparency", 0}}, kRootSize, {});

    const render::Mesh mesh(MakePartGeometry(part, build), part.name);
    const std::string asset = fmt::format("QVMesh/Figure/{}/{}", NameOf(build), part.name);
    content.WriteAsset(asset, MakeMeshBlob(mesh));
    const Vector3 size = mesh.GetBounds().Size();
    // Size times ScaleFact is 1 on each axis: a width of 0.25 gives a factor of 4.
    const Json properties{
        {"MeshId", "qvasset://" + asset}, {"Material", kBodyMaterial}, {"ScaleFact", ToJson(Reciprocal(size))}};
    // The mesh is centred on its bounds; MakePartGeometry keeps the way from the joint to that
    // centre in the first bind pose.
    return PartObject(part, "MeshPart", properties, size, mesh.GetGeometry().bindPoses.front().Position());
}

Json BodyPointObject() {
    Json properties;
    for (const Part& part : Parts()) {
        // All points share one object, so of two points with the same name the later would replace
        // the earlier.
        for (const Point& point : part.points) properties[point.name] = ToJson(point.position);
    }
    return {{"class", "BodyPoint"}, {"properties", properties}};
}

void WriteTemplate(const ContentWriter& content, std::string_view name, const char* className, const Json& children) {
    const Json top{{"class", className}, {"children", children}};
    content.WriteFile(fmt::format("generated_templates/{}.json", name), AsBytes(top.dump(2)));
}

}  // namespace

void WriteBodies(const ContentWriter& content) {
    for (const Build build : kBuilds) {
        // Both start as null and become arrays at the first push_back.
        Json whole, standIn;
        for (const Part& part : Parts()) {
            whole.push_back(WritePart(content, part, build));
            // The avatar service waits for exactly sixteen meshes.
            if (part.limb != Limb::Root && part.limb != Limb::Shoulder) standIn.push_back(whole.back());
        }
        whole.push_back(BodyPointObject());
        WriteTemplate(content, fmt::format("{}Figure", NameOf(build)), "Avatar", whole);
        // This name does not tell the build, so a second build would overwrite the file.
        if (build == Build::Broad) WriteTemplate(content, "LocalAvatarMale", "Folder", standIn);
    }
}

}  // namespace qv::assets::figure
