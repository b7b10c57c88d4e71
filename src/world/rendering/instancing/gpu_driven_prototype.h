#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/scene_format/enums/part_enums.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector4.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace qv {

class GPUDrivenPipeline;

/// A template scene object whose mesh and material draw every instance made from it.
struct GPUDrivenPrototype {
    std::string name;  ///< The template's name, "_", and the template's instance id.
    Handle<Node> mTemplateObject;
    bool mIsShadowCasting = true;  ///< Whether its instances also draw into shadow maps.
};

using GPUDrivenPrototypePtr = std::shared_ptr<GPUDrivenPrototype>;

/// Keeps the prototype made for the template on its node, so that a template yields one however often it is defined.
/// The other members describe the node as an instance of its own; the pipeline draws only through `mPrototype`.
class GPUDrivenInstanceComponentContext : public Component {
public:
    enum class InstanceState : int32_t { None = 0, Disabled = 1, Instanced = 2 };

    GPUDrivenPrototypePtr mPrototype;
    int32_t mGPUDrivenInstanceID = -1;
    InstanceState mInstanceState = InstanceState::None;
    /// Per-instance values by the name of the buffer that takes them.
    std::map<std::string, Vector4, std::less<>> mVariationDataDict;

    /// Switches every mesh renderer under the node, inactive ones included.
    void EnableMeshRenderers(bool on);
    /// The node whose pose the instance takes.
    Node& GetInstanceTransform() { return GetNode(); }
    /// The node's local-to-world matrix when first asked; later moves do not change it.
    const Matrix4x4& GetLocalToWorldMatrix();
    /// Adds the value, or replaces the one of that name.
    void AddVariation(std::string_view bufferName, const Vector4& value);

private:
    std::optional<Matrix4x4> mLocalToWorldMatrix;
};

namespace GPUDrivenUtility {

/// The template's prototype, made on first call.
GPUDrivenPrototypePtr GeneratePrototype(Node& templateObject);

}  // namespace GPUDrivenUtility

/// What initialising the game leaves for the parts: the pipeline and a prototype for each built-in mesh.
namespace QVGameInitService {

/// While false the pipeline is left alone and the parts draw without it.
inline bool GSwitch = true;
inline Handle<GPUDrivenPipeline> gpuPipeline;
/// Under the mesh's `MeshTypes`; its template shows the mesh with "GPUDrivenDefaultMat".
inline std::map<MeshTypes, GPUDrivenPrototypePtr> gpuDrivenPrototypesDict;

/// Unless `GSwitch` is off: finds the scene's pipeline, initialises it, makes the prototypes of the built-in meshes and
/// builds their runtime data. Without a pipeline it only logs that there is none.
void InitializeGPUDrivenPipeline();

}  // namespace QVGameInitService

}  // namespace qv
