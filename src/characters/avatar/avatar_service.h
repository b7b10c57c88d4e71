#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/object_model/entity.h"
#include "resources/formats/mesh_data.h"

namespace qv {

namespace config {
struct BodyPartConfig;
}

/// Lends an avatar the default body until that body's meshes have all arrived, and supplies the default textures.
class QVAvatarService {
public:
    using MeshLoad = std::function<void(QVEntity* entity, const std::string& meshID, const MeshDataPtr& mesh)>;
    using TextureLoad =
        std::function<void(const std::string& path, const std::string& tempPath, const render::TexturePtr& texture)>;

    static constexpr size_t MAX_DEFAULT_AVATAR_MESH_COUNT = 16;
    // Which garment covers a body part, for its default texture.
    static constexpr int INVALID_BODY_PART = -1;
    static constexpr int SHIRT_BODY_PART = 0;
    static constexpr int PANTS_BODY_PART = 1;
    static constexpr int SHOES_BODY_PART = 2;
    static constexpr int FACE_BODY_PART = 3;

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

    /// The first row of the body-part table that names an entity so, or null.
    static const config::BodyPartConfig* GetBodyPart(std::string_view name);
    /// One of the kinds above. These groups are not quite those that garments paint: the hip counts as a shirt part,
    /// and the waist and shoulders as none.
    static int GetBodyPartType(const config::BodyPartConfig& row);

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
