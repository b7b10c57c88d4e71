#pragma once

#include <gmock/gmock.h>

#include "fixtures/world/world_test.h"
#include "world/rendering/register_classes.h"

namespace qv {

/// A client that shows the server world, so that everything spawned there is drawn.
class LookTest : public test::WorldTest {
protected:
    LookTest() {
        RegisterRenderingClasses();
        RunAs(ApplicationType::Client);
    }

    /// The mask in which exactly these keys are marked.
    static int64_t Keys(std::initializer_list<int> keys) {
        int64_t mask = 0;
        for (int key : keys) mask |= int64_t{1} << key;
        return mask;
    }
};

}  // namespace qv
