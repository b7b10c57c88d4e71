#pragma once

#include <gmock/gmock.h>

#include "core/object_model/entity_manager.h"
#include "engine/render/texture.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/render/stage.h"
#include "resources/store/game_resource_manager.h"
#include "world/effects/effects_module.h"

namespace qv {

/// A client with a renderer, whose effects wake in its own world.
class EffectsTest : public test::PartsTest {
protected:
    EffectsTest() {
        RegisterEffectsClasses();
        ConnectEffects();
        RunAs(ApplicationType::Client);
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    }

    /// An anchored part of the client's workspace.
    static QVPart& ClientPart(Vector3 position = {}, Vector3 size = Vector3::One()) {
        return AddPart(position, size, true, &Workspace(CLIENT_OWNER));
    }

    /// A picture that the store answers with at once: red on its left half, blue on its right.
    static render::TexturePtr Cached(const std::string& id, int width, int height) {
        render::Image image(width, height, Color32{0, 0, 255, 255});
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width / 2; ++x) image.At(x, y) = Color32{255, 0, 0, 255};
        }
        auto texture = std::make_shared<render::Texture>(std::move(image));
        GameResourceManager::Instance().AddQVAssetToCache(id, texture);
        return texture;
    }

    test::Stage stage;
};

}  // namespace qv
