/*
 * Keeps the physics settings in function-local statics that are built on first use. Setters drop
 * input they cannot accept without a word, and a change of gravity or layers raises a counter by
 * which readers notice it.
 */
#include "engine/physics/settings.h"

#include "engine/physics/internal/bullet_math.h"
#include "engine/scene/frame_loop.h"

namespace qv::physics {
namespace {

constexpr float kMaxGravity = 1e6f;

struct Settings {
    Vector3 gravity{0, -9.81f, 0};
    IgnoredLayers ignored{};
    bool autoSync = true;
};

uint64_t& Version() {
    static uint64_t version = 0;
    return version;
}

Settings& TheSettings() {
    static Settings settings;
    // Connected once, with the first use of the settings. The counter is raised here rather than
    // zeroed, so a reader that holds an older number still notices the reset.
    static const Subscription onReset = FrameLoop::Resetting().Connect([] {
        settings = {};
        ++Version();
    });
    return settings;
}

bool IsLayer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}

}  // namespace

ContactLimits& ContactSettings() {
    static ContactLimits limits;
    return limits;
}

Vector3 Gravity() {
    return TheSettings().gravity;
}

void SetGravity(Vector3 gravity) {
    if (gravity.IsFinite()) {
        TheSettings().gravity = internal::Limited(gravity, kMaxGravity);
        ++Version();
    }
}

bool LayersCollide(int first, int second) {
    return IsLayer(first) && IsLayer(second) && !TheSettings().ignored[first][second];
}

void SetLayersCollide(int first, int second, bool collide) {
    if (IsLayer(first) && IsLayer(second)) {
        // Both halves are written, which keeps the matrix symmetric: LayersCollide looks at one of
        // them only.
        TheSettings().ignored[first][second] = !collide;
        TheSettings().ignored[second][first] = !collide;
        ++Version();
    }
}

const IgnoredLayers& LayerMatrix() {
    return TheSettings().ignored;
}

uint64_t SettingsVersion() {
    return Version();
}

bool AutoSyncTransforms() {
    return TheSettings().autoSync;
}
void SetAutoSyncTransforms(bool enabled) {
    TheSettings().autoSync = enabled;
}

}  // namespace qv::physics
