/*
 * Loads an entity's textures by asset id and hands each arrival to the entity if it implements the
 * listener interface. A changed id starts a request; the answer is compared with the id of that
 * moment and dropped when it has changed meanwhile, so a slow load can't overwrite a newer one.
 * The callback's return value tells the request code whether the texture was taken and is to be
 * counted. The second class adds two layers with the same check, each with its own id and texture.
 */
#include "world/materials/texture_component.h"

#include "core/object_model/entity.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "world/materials/texture_requests.h"

namespace qv {

QVTextureComponent::QVTextureComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVTextureComponent>()) {}

void QVTextureComponent::Describe(Schema<QVTextureComponent>& s) {
    using Self = QVTextureComponent;
    s.Component("Texture", TextureComponentIndex);
    s.Field("TextureId", Key{0}, &Self::TextureId)
        .Always()
        .OnChange(&Self::OnTextureId)
        .Legacy(&legacy::TextureComponent::TextureId);
    s.Dropped<int64_t>("GoodsId_TextureId", Key{1});
}

void QVTextureComponent::OnTextureId() {
    if (CoreFunction::IsServerAppType()) {
        return;
    }
    // Cleared before the request, since the answer may arrive before the request returns and would
    // otherwise be wiped.
    EngineTexture = nullptr;
    if (Executable()) {
        RequestCurrentTexture(Entity(), TextureId(), [this, id = TextureId()](render::TexturePtr texture) {
            // Taken before the hand-over, because the listener may change the id and `id` would
            // then no longer match.
            const bool current = id == TextureId();
            OnTextureLoad(id, std::move(texture));
            return current;
        });
    }
}

void QVTextureComponent::OnTextureLoad(const std::string& requestedId, render::TexturePtr texture) {
    if (requestedId != TextureId()) {
        return;
    }
    EngineTexture = texture;
    if (auto* listener = Entity().As<QVTextureComponentListener>()) {
        listener->OnTextureLoaded(texture);
    }
}

void QVTextureComponent::PreLoad() {
    PreloadTexture(Entity(), TextureId());
}

void QVSpecialTexturesComponent::SetReplaceTextureId(std::string id) {
    replaceTextureId_ = std::move(id);
    OnReplaceTextureId();
}

void QVSpecialTexturesComponent::SetSecondaryTextureId(std::string id) {
    secondaryTextureId_ = std::move(id);
    OnSecondaryTextureId();
}

void QVSpecialTexturesComponent::OnReplaceTextureId() {
    if (MayLoad()) {
        LoadReplaceTexture();
    }
}

void QVSpecialTexturesComponent::OnSecondaryTextureId() {
    if (MayLoad()) {
        LoadLayer(secondaryTextureId_, SecondaryTexture, &QVSpecialTextureComponentListener::OnSecondaryTextureLoaded);
    }
}

void QVSpecialTexturesComponent::OnReplaceTexturePathForPlatform(const std::string& path) {
    if (!CoreFunction::IsServerAppType()) {
        replaceTextureId_ = path;
        // Writing the property also starts the part's own load through OnTextureId, if the entity
        // is executable; the replacing layer below loads without that condition.
        TextureId.Set(path);
        LoadReplaceTexture();
    }
}

void QVSpecialTexturesComponent::PreLoad() {
    QVTextureComponent::PreLoad();
    for (const std::string& id : {replaceTextureId_, secondaryTextureId_}) {
        PreloadTexture(Entity(), id, PriorityEnum::Texture);
    }
}

bool QVSpecialTexturesComponent::MayLoad() const {
    return Executable() && !CoreFunction::IsServerAppType();
}

void QVSpecialTexturesComponent::LoadReplaceTexture() {
    ReplaceTexture = nullptr;
    LoadLayer(replaceTextureId_, ReplaceTexture, &QVSpecialTextureComponentListener::OnReplaceTextureLoaded);
}

void QVSpecialTexturesComponent::LoadLayer(const std::string& id, render::TexturePtr& layer, Arrival arrival) {
    // `id` and `layer` are captured by reference to see the members' current values, while
    // `requested` is a copy from the time of the call. Passing a temporary would leave the
    // callback with dangling references.
    RequestCurrentTexture(Entity(), id,
                          [this, &id, &layer, arrival, requested = id](const render::TexturePtr& texture) {
                              if (requested != id) {
                                  return false;
                              }
                              layer = texture;
                              if (auto* listener = Entity().As<QVSpecialTextureComponentListener>()) {
                                  (listener->*arrival)(texture);
                              }
                              return true;
                          });
}

}  // namespace qv
