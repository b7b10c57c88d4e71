/*
 * Shows a path as a blue line with a red ball at its last point, using the same two nodes for each
 * new path. The two handles are the state that both functions share: SetLine makes the nodes when
 * either handle is empty, and HideLine only deactivates them, so the next SetLine brings them
 * back.
 */
#include "world/rendering/path_line.h"

#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shapes.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace qv::CoreFunction {
namespace {

constexpr float kLineWidth = 0.02f;
constexpr float kMarkerSize = 0.4f;
constexpr Color kLineColor{0.2f, 0.6f, 1};
constexpr Color kMarkerColor{1, 0, 0};

Handle<render::LineRenderer> line;
Handle<Node> marker;

render::MaterialPtr Unlit(Color color) {
    auto material = std::make_shared<render::Material>(render::kUnlitShader);
    material->SetColor(render::kBaseColor, color);
    return material;
}

void CreateLine() {
    Node& node = Node::Create("line", Scene::FindNode("Game View"));
    line = node.AddComponent<render::LineRenderer>();
    line->SetWidth(kLineWidth, kLineWidth);
    line->materials = {Unlit(kLineColor)};
    marker = Node::Create("Sphere", &node);
    marker->SetLocalScale(Vector3::One() * kMarkerSize);
    marker->AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(render::MakeSphere()),
                                               Unlit(kMarkerColor));
}

}  // namespace

void SetLine(const std::vector<Vector3>& points) {
    if (points.empty()) throw std::invalid_argument("a line needs a point");
    if (!line || !marker) CreateLine();
    line->points = points;
    // The marker is a child of the line's node, so this one switch shows both, as the one in
    // HideLine hides both.
    line->GetNode().SetActive(true);
    marker->SetPosition(points.back());
}

void HideLine() {
    if (line) line->GetNode().SetActive(false);
}

}  // namespace qv::CoreFunction
