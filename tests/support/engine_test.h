#pragma once

#include <gtest/gtest.h>

#include "support/frames.h"
#include "support/temp_folder.h"

namespace qv::test {

/// The fixture for anything that makes nodes, runs frames or writes files: it starts with no scenes, a driven clock at
/// zero and an empty data folder of its own, and leaves nothing behind.
class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    /// Destroys the scenes while the members of a derived fixture still live. An override ends by calling this.
    void TearDown() override;

    TempFolder dataFolder;
};

}  // namespace qv::test
