/*
 * Points QUOVALE_DATA at the fixture's own folder and resets the frame loop around each test.
 */
#include "support/engine_test.h"

#include <cstdlib>

namespace qv::test {

EngineTest::EngineTest() {
    setenv("QUOVALE_DATA", dataFolder.Path().c_str(), 1);
    FrameLoop::Reset();
    Clock::Advance(0);
}

EngineTest::~EngineTest() {
    FrameLoop::Reset();
}

void EngineTest::TearDown() {
    FrameLoop::Reset();
}

}  // namespace qv::test
