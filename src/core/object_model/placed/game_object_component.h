#pragma once

#include "core/object_model/component.h"
#include "engine/scene/handle.h"

namespace qv {

class Node;
class QVSceneInfo;

/// A placed object's node, which exists while the object is awake.
class QVGameObjectComponent : public QVComponent {
public:
    explicit QVGameObjectComponent(QVSceneInfo& object);
    ~QVGameObjectComponent() override;

    /// Makes the node, if there is none, under the world's root or, for a local kind, under its placed ancestor.
    void TryAddGameObject();
    /// The same without telling the editor: for a node that was put away and is made again.
    void MakeNode();
    /// Destroys the node now, if there is one; the nodes of other entities below it stay, under the world's root.
    void TryDeleteGameObject();

    Handle<Node> Go;

private:
    QVSceneInfo& Object() const;
    /// Hangs a local kind's node under the node of its nearest placed ancestor that has one.
    void HangUnderHolder();
};

}  // namespace qv
