#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace qv::render {

/// What meshes, textures and materials have in common. They are plain data, held by `std::shared_ptr`; the renderer
/// copies one to the graphics device when it first draws it, again after a change, and frees the copy once it is gone.
class Asset : public std::enable_shared_from_this<Asset> {
public:
    std::string name;

    Asset& operator=(const Asset&) = delete;

    /// Above zero, and never given to another asset.
    uint64_t Id() const { return id_; }
    /// Grows with every change.
    uint64_t Revision() const { return revision_; }

protected:
    Asset() = default;
    /// A copy is another asset with the same name.
    Asset(const Asset& other) : enable_shared_from_this(), name(other.name) {}
    ~Asset() = default;

    void Touch() { ++revision_; }

private:
    static inline std::atomic<uint64_t> lastId_ = 0;

    uint64_t id_ = ++lastId_;
    uint64_t revision_ = 1;
};

class Material;
class Mesh;
class Texture;

using MaterialPtr = std::shared_ptr<Material>;
using MeshPtr = std::shared_ptr<Mesh>;
using TexturePtr = std::shared_ptr<Texture>;

}  // namespace qv::render
