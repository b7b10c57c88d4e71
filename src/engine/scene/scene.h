#pragma once

#include <functional>
#include <source_location>
#include <string>
#include <string_view>

#include "engine/scene/handle.h"
#include "engine/scene/node_list.h"
#include "engine/scene/signal.h"

namespace qv {

/// A named set of root nodes that is loaded and unloaded as a whole. Several may be open at once.
class Scene final : public Tracked {
public:
    /// Fills a scene that has just been made the active one.
    using Builder = std::function<void(Scene&)>;

    /// Where new roots go. Until a scene is loaded, that is one without a name.
    static Scene& Active();
    /// The scene that no load unloads.
    static Scene& Persistent();
    /// Opens an empty scene beside the others.
    static Scene& Create(std::string name);
    /// The open scene of that name, or null.
    static Scene* Find(std::string_view name);

    /// Says what `Load` builds for a name. A name that another place of the modules registers throws
    /// std::logic_error, naming both (engine/base/registrants.h); outside the modules a later builder replaces.
    static void Register(std::string name, Builder builder,
                         std::source_location where = std::source_location::current());
    /// At the start of the next frame, unloads every scene but the persistent one and builds `name` as the active
    /// scene. The last request of a frame counts. An unknown name is logged and gives false.
    static bool Load(std::string_view name);
    /// Emitted when a load has built its scene.
    static Signal<Scene&>& Loaded();

    /// The first active node, in any open scene, at a name or path: "Camera" or "Canvas/Panel" at any depth, and
    /// "/Canvas/Panel" from a root. Walks every node, so keep the result.
    static Node* FindNode(std::string_view path);
    static Node* FindNodeWithTag(std::string_view tag);

    const std::string& Name() const { return name_; }
    const NodeList& Roots() const { return roots_; }
    void MakeActive();
    /// Destroys the scene and its nodes now.
    void Unload();

private:
    friend class FrameLoop;
    friend class Node;

    explicit Scene(std::string name) : name_(std::move(name)) {}

    static void RunRequestedLoad();
    /// Unloads all scenes, the persistent one too, and forgets the builders.
    static void Reset();

    std::string name_;
    NodeList roots_;
    bool unloaded_ = false;
};

}  // namespace qv
