#include "engine/physics/settings.h"

namespace qv::physics {
namespace {

constexpr float kMaxGravity = 1e6f;

struct Settings {
    Vector3 gravity{0, -9.81f, 0};
    IgnoredLayers ignored{};
    bool autoSync = true;
} settings;

bool IsLayer(int layer) {
    return layer >= 0 && layer < kLayerCount;
}

}  // namespace

Vector3 Gravity() {
    return settings.gravity;
}

void SetGravity(Vector3 gravity) {
    if (gravity.IsFinite()) {
        settings.gravity =
            Vector3::Max(Vector3::Min(gravity, Vector3::One() * kMaxGravity), Vector3::One() * -kMaxGravity);
    }
}

bool LayersCollide(int first, int second) {
    return IsLayer(first) && IsLayer(second) && !settings.ignored[first][second];
}

void SetLayersCollide(int first, int second, bool collide) {
    if (IsLayer(first) && IsLayer(second)) {
        settings.ignored[first][second] = !collide;
        settings.ignored[second][first] = !collide;
    }
}

const IgnoredLayers& LayerMatrix() {
    return settings.ignored;
}

bool AutoSyncTransforms() {
    return settings.autoSync;
}
void SetAutoSyncTransforms(bool enabled) {
    settings.autoSync = enabled;
}

void ResetSettings() {
    settings = {};
}

}  // namespace qv::physics
