/*
 * Gives scripts readable names for the enum values that cameras, lights, the environment and
 * sounds take. Each table pairs names with enum members and, where it helps, a short explanation;
 * BindRenderingNames then attaches the tables to the properties of the classes that use them. A
 * table that is not attached there has no effect.
 */
#include "core/scene_format/enums/environment_enums.h"
#include "scripting/api/script_api.h"
#include "world/rendering/script_functions/script_functions.h"

namespace qv {
namespace {

// The values are taken from the enum, so renumbering it cannot leave the table behind, but a new
// member needs a row of its own here. Words in backquotes are other properties of the same camera
// and must follow them if they are renamed.
const NameTable kCameraTypes = NameTable::Of<CameraType>(
    "Camera types", "The `CameraType` of a camera: how it moves.",
    {
        {"Fixed", CameraType::Fixed, "stays where it is put"},
        {"Follow", CameraType::Follow, "follows its `Subject` at its `Distance`, turned by `Yaw` and `Pitch`"},
        {"Watch", CameraType::Watch, "stays in place and turns to its `Subject`"},
        {"FollowShot", CameraType::FollowShot, "follows its `Subject` without turning"},
        {"Custom", CameraType::Custom, "moved by scripts alone"},
    });

// The texts point to the property that shapes each kind of light: the angle of the cone for a
// spot, the range for a point.
const NameTable kLightTypes =
    NameTable::Of<LightComType>("Light types", "The `LightComType` of a light.",
                                {
                                    {"Spot", LightComType::Spot, "a cone along the light's z, `SpotAngle` wide"},
                                    {"Point", LightComType::Point, "every way, as far as `LightRange`"},
                                });

// The explanation may be left out where the name says enough, as for None.
const NameTable kShadows =
    NameTable::Of<ShadowKind>("Shadows", "The `LightShadows` of a light: the shadows that it casts.",
                              {
                                  {"None", ShadowKind::None},
                                  {"Hard", ShadowKind::Hard, "sharp edges"},
                                  {"Soft", ShadowKind::Soft, "blurred edges"},
                              });

// FromQualitySettings leaves the choice to the player's quality level; the other members fix the
// detail whatever that level is.
const NameTable kShadowDetails = NameTable::Of<ShadowDetail>(
    "Shadow resolutions", "The `LightShadowResolution` of a light: the detail of its shadows.",
    {
        {"FromQualitySettings", ShadowDetail::FromQualitySettings, "as the player's quality setting says"},
        {"Low", ShadowDetail::Low},
        {"Medium", ShadowDetail::Medium},
        {"High", ShadowDetail::High},
        {"VeryHigh", ShadowDetail::VeryHigh},
    });

// This concerns the ambient light of the environment alone, unlike the two shadow tables above,
// which lights use as well.
const NameTable kLightingModes = NameTable::Of<LightingComType>(
    "Lighting modes", "The `LightingMode` of the environment: where the ambient light comes from.",
    {
        {"Skybox", LightingComType::Skybox, "the sky"},
        {"Trilight", LightingComType::Trilight, "three colours: from above, at the horizon and from below"},
        {"Flat", LightingComType::Flat, "one colour from everywhere"},
    });

// Linear ends in silence at the greatest distance: with distances of 10 and 30, a listener at 20
// is halfway down the fall.
const NameTable kRolloffs = NameTable::Of<SoundRolloff>(
    "Rolloff modes", "The `RolloffMode` of a sound: how its volume falls between its least and greatest distance.",
    {
        {"Logarithmic", SoundRolloff::Logarithmic, "as a real sound does"},
        {"Linear", SoundRolloff::Linear, "evenly, to silence at the greatest distance"},
        {"Custom", SoundRolloff::Custom},
    });

}  // namespace

void BindRenderingNames(ScriptApi& api) {
    api.Objects(QVCameraIndex).Names("CameraType", kCameraTypes);
    // Lights and the environment both have these two shadow properties, so they share the tables,
    // and a changed row shows on both classes.
    for (const int16_t lit : {QVLightIndex, QVEnvironmentIndex}) {
        api.Objects(lit).Names("LightShadows", kShadows).Names("LightShadowResolution", kShadowDetails);
    }
    // The remaining properties each belong to a single class, so they are attached outside the
    // loop.
    api.Objects(QVLightIndex).Names("LightComType", kLightTypes);
    api.Objects(QVEnvironmentIndex).Names("LightingMode", kLightingModes);
    api.Objects(QVAudioSourceIndex).Names("RolloffMode", kRolloffs);
}

}  // namespace qv
