#pragma once

#include <string>

#include "core/object_model/component.h"
#include "engine/render/asset.h"

namespace qv {

class QVSpecialTexturesComponent;
class QVTextureComponent;

/// Implemented by the entities that have a texture component.
class QVTextureComponentListener {
public:
    /// Also with none, for an empty id or a failed load.
    virtual void OnTextureLoaded(const render::TexturePtr& texture) = 0;
    virtual QVTextureComponent& GetTexture() = 0;

protected:
    ~QVTextureComponentListener() = default;
};

/// Implemented by mesh parts.
class QVSpecialTextureComponentListener {
public:
    virtual void OnReplaceTextureLoaded(const render::TexturePtr& texture) = 0;
    virtual void OnSecondaryTextureLoaded(const render::TexturePtr& texture) = 0;
    virtual QVSpecialTexturesComponent& GetSpecialTexture() = 0;

protected:
    ~QVSpecialTextureComponentListener() = default;
};

/// One texture, named by an asset id. It loads while the entity is awake, and never on the room server.
class QVTextureComponent : public QVComponent {
public:
    explicit QVTextureComponent(QVEntity& entity);
    static void Describe(Schema<QVTextureComponent>& s);

    /// Every write loads anew.
    Property<std::string> TextureId{this};
    /// None until it has arrived.
    render::TexturePtr EngineTexture;

    /// For the owner to call when it wakes.
    void Awake() { OnTextureId(); }
    /// Takes a texture, unless `requestedId` is no longer the TextureId. An owner hands in its default under the empty
    /// id.
    void OnTextureLoad(const std::string& requestedId, render::TexturePtr texture);
    /// Brings the texture into the cache before the entity wakes.
    virtual void PreLoad();

private:
    void OnTextureId();
};

/// The textures of a mesh part: the stored one, and two layers that clothes and faces put on it while the game runs.
class QVSpecialTexturesComponent final : public QVTextureComponent {
public:
    using QVTextureComponent::QVTextureComponent;

    /// Shown in place of the part's own texture.
    render::TexturePtr ReplaceTexture;
    /// Drawn over that.
    render::TexturePtr SecondaryTexture;

    const std::string& ReplaceTextureId() const { return replaceTextureId_; }
    const std::string& SecondaryTextureId() const { return secondaryTextureId_; }
    /// The old texture goes at once.
    void SetReplaceTextureId(std::string id);
    /// The old texture stays until the new one has arrived.
    void SetSecondaryTextureId(std::string id);

    /// These load the current id again.
    void OnReplaceTextureId();
    void OnSecondaryTextureId();

    /// Makes the id both the stored and the replacing one, and loads the latter even while the entity sleeps.
    void OnReplaceTexturePathForPlatform(const std::string& path);

    void PreLoad() override;

private:
    using Arrival = void (QVSpecialTextureComponentListener::*)(const render::TexturePtr&);

    bool MayLoad() const;
    void LoadReplaceTexture();
    /// `id` and `layer` are members of this component.
    void LoadLayer(const std::string& id, render::TexturePtr& layer, Arrival arrival);

    std::string replaceTextureId_;
    std::string secondaryTextureId_;
};

}  // namespace qv
