#pragma once

#include <gmock/gmock.h>

#include "core/object_model/entity_manager.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/render/stage.h"
#include "world/effects/effects_module.h"

namespace qv {

/// A client with a renderer, whose effects wake in its own world.
class EffectsTest : public test::PartsTest {
protected:
    EffectsTest() {
        RegisterEffectsClasses();
        RunAs(ApplicationType::Client);
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    }

    /// An anchored part of the client's workspace.
    static QVPart& ClientPart(Vector3 position = {}, Vector3 size = Vector3::One()) {
        return AddPart(position, size, true, &Workspace(CLIENT_OWNER));
    }

    test::Stage stage;
};

}  // namespace qv
