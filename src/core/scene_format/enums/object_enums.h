#pragma once

#include <cstdint>

// Files and messages store these values as numbers: append, never renumber.

namespace qv {

/// The service root that an entity lives under.
enum class FrameWorkType : int32_t {
    WorkSpace = 0,
    Players = 1,
    StarterPlayers = 2,
    StarterPack = 3,
    GameUI = 4,
    Team = 5,
    GameSetting = 6,
    ClientfirstLogic = 7,
    ServerLogic = 8,
    CommonStorage = 9,
    ServerStorage = 10,
    EditorDelete = 11,
    Translate = 12,
    Null = 13,
    PlayerUI = 100,
    INVALID = 999,
};

/// What a hierarchy watcher saw happen.
enum class GotreeChangeStatus : int32_t {
    None,
    ChildAdded,
    ChildRemoved,
    DescendantAdded,
    DescendantRemoved,
    AncestryChanged,
};

/// Which built-in UI template or script an entity belongs to.
enum class OfficialTagType : int32_t {
    None,
    JoyStick,
    MiniMap,
    Backpack,
    Chat,
    Score,
    Jump,
    Team,
    Camera,
    FirstSight,
    MiniMap_ServerScript,
    Backpack_ServerScript,
    Chat_ServerScript,
    Team_ServerScript,
    Score_ServerScript,
    VitrualStick,
    Animate,
};

/// The folders that the server keeps for each player.
enum class ServerFolderType : int32_t { PlayerUi, BackPack, PlayerScripts };

/// What a resource holds.
enum class EAssetType : int32_t {
    None = 0,
    GameObject = 1,
    Mesh = 2,
    Texture2D = 3,
    String = 4,
    Avatar = 5,
    AudioClip = 6,
    MeshPart = 7,
    Model = 8,
    AnimationClip = 9,
    Particle = 10,
    Accessory = 12,
    Tool = 13,
    Shirt = 14,
    Pants = 15,
    Shoes = 16,
    Face = 17,
    DanceAnimation = 18,
    FrameEmoji = 19,
    ModelParticle = 20,
    Count = 21,
};

enum class LanguageType : int32_t { zh = 6, en = 10, cht = 41 };

}  // namespace qv
