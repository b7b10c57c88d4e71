#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/object_model/entity.h"
#include "resources/formats/mesh_data.h"

namespace qv {

/// Lends an avatar the default body until that body's meshes have all arrived, and supplies the default textures.
class QVAvatarService {
public:
    using MeshLoad = std::function<void(QVEntity* entity, const std::string& meshID, const MeshDataPtr& mesh)>;
    using TextureLoad =
        std::function<void(const std::string& path, const std::string& tempPath, const render::TexturePtr& texture)>;

    static constexpr size_t MAX_DEFAULT_AVATAR_MESH_COUNT = 16;

    static QVAvatarService& sharedInstance();

    /// The dressing room's preview is the avatar at hand, until the client enters a room.
    bool isPlaformAvatar = false;

    // One avatar goes through these in order. Skipping a step throws std::out_of_range.

    /// Moves the parts of the default body under the avatar. Only the first call for a GUID does anything.
    void GenerateDefaultAvatar(QVEntity& avatar);
    void InitDefaultAvatarCache(int32_t guid) { meshes_[guid].clear(); }
    /// With the last mesh, hands them all to `load` in their order of arrival and destroys the default body.
    void AddDefaultMesh(int32_t guid, QVEntity& entity, std::string meshID, MeshDataPtr mesh, const MeshLoad& load);
    bool IsAvatarLoadFinish(int32_t guid) const { return meshes_.at(guid).size() == MAX_DEFAULT_AVATAR_MESH_COUNT; }
    void DestroyDefaultAvatar(int32_t guid);

    /// Loads the default texture of a body part in place of one from the content server. Nothing for any other.
    static void LoadAvatarDefaultTexture(QVEntity& part, const std::string& path, std::string tempPath,
                                         TextureLoad load);

    /// GUIDs start again with the next world.
    void ForgetAvatars();

private:
    struct DefaultAvatarMesh {
        Handle<QVEntity> entity;
        std::string meshID;
        MeshDataPtr mesh;
    };

    /// Both by the avatar's GUID.
    std::map<int32_t, std::vector<Handle<QVEntity>>> bodies_;
    std::map<int32_t, std::vector<DefaultAvatarMesh>> meshes_;
};

}  // namespace qv
