#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/scene_format/enums/part_enums.h"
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
class GPUDrivenInstanceComponentContext : public Component {
public:
    GPUDrivenPrototypePtr mPrototype;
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
