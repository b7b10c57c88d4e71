#pragma once

#include <memory>
#include <string>

#include "engine/base/bytes.h"
#include "engine/render/asset.h"

namespace qv {

class Node;

/// A texture as the application's Lua holds it: shared with whatever shows it, and freed with the last holder.
struct LuaTexture {
    render::TexturePtr texture;
};

/// A material as the application's Lua holds it.
struct LuaMaterial {
    render::MaterialPtr material;
};

/// A built-in template of nodes as the application's Lua holds it, by its path.
struct LuaNodeTemplate {
    std::string path;

    /// A new copy of the template's nodes under `parent`.
    Node* Instantiate(Node* parent) const;
};

/// A template of interface elements as the application's Lua holds it: loaded from a bundle once, made into nodes as
/// often as asked.
struct UiTemplate {
    std::string name;
    std::shared_ptr<const Bytes> description;

    /// A new tree of the template's elements under `parent`, or null when the description does not read (which the
    /// log says).
    Node* Instantiate(Node* parent) const;
};

}  // namespace qv
