#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/base/bytes.h"
#include "engine/scene/signal.h"

namespace qv {

class QVEntity;

/// The argument of EventTypeUnionMeshResetGuid: the union mesh `Key` is the resource `qvid` from now on.
struct UnionMeshResetGuidParams {
    std::string Key;
    std::string qvid;
};

/// What saving and loading ask of the folders above. They connect once, at start-up; any may be left unset.
struct SceneFileHooks {
    /// The one of the process, which the folders above connect.
    static SceneFileHooks& Get();

    struct UnionMesh {
        std::string guid;
        std::string base64Data;
    };

    /// The scene file of a built-in template; null when there is none of that name.
    std::function<const Bytes*(const std::string& name)> loadTemplateBundle;

    /// The first entity of a resource that is being loaded over several frames has been made.
    Signal<QVEntity&> resourceTopMade;

    /// The mesh of a union operation, while the map itself carries its data.
    std::function<std::optional<UnionMesh>(const QVEntity&)> embeddedUnionMesh;

    /// Uploads a mesh file and answers exactly once: with the resource's id, or with an empty text after a failure.
    std::function<void(Bytes file, std::function<void(const std::string& id)> answer)> uploadMesh;
};

}  // namespace qv
