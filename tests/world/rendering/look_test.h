#pragma once

#include <gmock/gmock.h>

#include "engine/render/texture.h"
#include "fixtures/parts/parts_test.h"
#include "resources/store/game_resource_manager.h"
#include "world/rendering/rendering_module.h"

namespace qv {

/// A client that shows the server world, so that everything spawned there is drawn.
class LookTest : public test::PartsTest {
protected:
    LookTest() {
        RegisterRenderingClasses();
        ConnectRendering();
        RunAs(ApplicationType::Client);
    }

    /// A texture that takes some frames to load.
    static constexpr const char* kSlowTexture = "qvasset://QVTexture/Skybox/sunday_down";

    /// Runs frames until the store has that texture.
    static void FinishLoading(const std::string& id) {
        ASSERT_TRUE(test::StepUntil([&] { return bool(GameResourceManager::Instance().GetQVAssetFromCache(id)); }));
    }

    /// A texture that the store answers with at once.
    static render::TexturePtr Cached(const std::string& id, int width = 2, int height = 2) {
        auto texture = std::make_shared<render::Texture>(render::Image(width, height));
        GameResourceManager::Instance().AddQVAssetToCache(id, texture);
        return texture;
    }

    /// The mask in which exactly these keys are marked.
    static int64_t Keys(std::initializer_list<int> keys) {
        int64_t mask = 0;
        for (int key : keys) mask |= int64_t{1} << key;
        return mask;
    }
};

}  // namespace qv
