/*
 * Builds the tables that pair script names with the values of the avatar's enums, and attaches
 * them to the properties of the avatar class. Each table carries its own title and description,
 * and an entry may add a text on its value. BindAvatarNames does the attaching, while
 * LostControlModeNames lends one table to the binding of EnterLostControl, so that the property
 * and the method take the same names.
 */
#include "characters/avatar/script_functions/script_functions.h"
#include "core/scene_format/enums/avatar_enums.h"
#include "scripting/api/script_api.h"

namespace qv {
namespace {

// Scripts see the strings, not the enumerators: changing a string here changes what scripts have
// to write, even if the enum stays the same.
const NameTable kActionStates =
    NameTable::Of<ActionState>("Avatar states", "The `State` of an avatar: what it is animated as doing.",
                               {
                                   {"Tpos", ActionState::Tpos, "the bare skeleton's pose, before any animation"},
                                   {"Idle", ActionState::Idle, "standing"},
                                   {"Run", ActionState::Run},
                                   {"Jump", ActionState::Jump},
                                   {"Swim", ActionState::Swim},
                                   {"Death", ActionState::Death},
                                   {"Climb", ActionState::Climb},
                                   {"Fall", ActionState::Fall},
                                   {"HardLanding", ActionState::HardLanding, "landing from a fall"},
                                   {"SitDownStart", ActionState::SitDownStart, "sitting down"},
                                   {"SitDownEnd", ActionState::SitDownEnd, "seated"},
                                   {"Driver", ActionState::Driver, "driving a vehicle seat"},
                                   {"LostControl", ActionState::LostControl,
                                    "knocked over or limp, once the avatar's state machine has taken it up; read "
                                    "IsLostControlState, which is true from EnterLostControl on"},
                                   {"GetUp", ActionState::GetUp, "standing up again after losing control"},
                               });

const NameTable kDeadModes = NameTable::Of<DeadShowMode>(
    "Death modes", "The `DeadMode` of an avatar: what its body does when its health reaches 0.",
    {
        {"Break", DeadShowMode::Break, "its parts fall off"},
        {"Ragdoll", DeadShowMode::Ragdoll, "collapses, limp"},
    });

// EnterLostControl's object method reads its mode names from this table, but the function behind
// it accepts just these two values by its own test. A further mode has to be added in both places.
const NameTable kLostControlModes = NameTable::Of<LostControlMode>(
    "Lost control modes", "The `LostControlMode` of an avatar: how it moves while it has lost control.",
    {
        {"Motion", LostControlMode::Motion, "played by its animation"},
        {"Ragdoll", LostControlMode::Ragdoll, "limp, moved by physics"},
    });

const NameTable kStableModes =
    NameTable::Of<StableMode>("Stable modes", "The `StableMode` of an avatar: how stiffly its body holds itself up.",
                              {
                                  {"Hard", StableMode::Hard, "stiff: its head and chest collide as well as its root"},
                                  {"Middle", StableMode::Middle, "looser, and only its root collides"},
                                  {"Soft", StableMode::Soft, "the loosest"},
                              });

// The names are matched to the enumerators' own spelling, so `ChangeDisPlay` has a capital P in
// scripts too.
const NameTable kHealthDisplays = NameTable::Of<HealthDisplayMode>(
    "Health displays", "The `HealthDisplayType` of an avatar: when the bar over its head shows its health.",
    {
        {"NeverDisplay", HealthDisplayMode::NeverDisplay},
        {"AlwaysDisplay", HealthDisplayMode::AlwaysDisplay},
        {"ChangeDisPlay", HealthDisplayMode::ChangeDisPlay, "while its `Health` differs from its `MaxHealth`"},
    });

}  // namespace

// The table is local to this file, so other code reaches it through this function, which also
// serves as a template argument in `Named`. The table is built during static initialisation; do
// not call this from another file's static initialisers, whose order is not fixed.
const NameTable& LostControlModeNames() {
    return kLostControlModes;
}

// EnterLostControl sets the flag and the mode but not `State`, which follows when the state
// machine takes the change up. That gap is why the texts for `State` send scripts to
// `IsLostControlState`.
void BindAvatarNames(ScriptApi& api) {
    api.Objects(QVAvatarIndex)
        .Names("State", kActionStates)
        .Describe("State",
                  "how the avatar moves, as its state machine last chose; after EnterLostControl it may still read "
                  "Idle, and IsLostControlState tells whether the avatar lies knocked over")
        .Describe("IsLostControlState",
                  "true from EnterLostControl to ExitLostControl, while it lies knocked over or "
                  "limp")
        .Names("DeadMode", kDeadModes)
        .Names("LostControlMode", kLostControlModes)
        .Names("StableMode", kStableModes)
        .Names("HealthDisplayType", kHealthDisplays);
}

}  // namespace qv
