#pragma once

#include <string>
#include <vector>

#include "core/object_model/hierarchy/framework_root.h"
#include "engine/base/ordered_map.h"

namespace qv {

class QVPlayer;

/// A map's settings for its players.
class QVPlayersComponent : public QVComponent {
public:
    explicit QVPlayersComponent(QVEntity& entity);
    static void Describe(Schema<QVPlayersComponent>& s);

    /// A player gets an avatar on entering and after each death, without a script's asking.
    Property<bool> CharacterAutoLoads{this, true};
    /// Copied from the game settings.
    Property<int32_t> MaxPlayers{this};
    Property<int32_t> MinPlayers{this};
    Property<bool> OpenVoice{this};

private:
    void OnOpenVoice();
};

/// The root of the players. It knows them by account, and tells scripts of their coming and going.
class QVPlayers : public FrameworkRoot<FrameWorkType::Players> {
public:
    static void Describe(ClassSchema& s) { s.Class("Players", QVPlayersIndex); }
    /// The world's root, or null.
    static QVPlayers* Of(int32_t owner);

    QVPlayersComponent Players{*this};

    /// In the order of their arrival.
    std::vector<QVPlayer*> GetPlayers() const;
    /// Null in the server world.
    QVPlayer* GetLocalPlayer() const;
    QVPlayer* GetPlayerByAccount(const std::string& account) const;
    QVPlayer* GetPlayerByPlayerUid(int32_t uid) const;
    QVPlayer* GetPlayerByUserCode(const std::string& code) const;

    void Awake() override;
    bool CheckAwake(FrameWorkType, FrameWorkType) override { return !IsActive; }

private:
    void OnAddPlayer(QVPlayer& player);
    void OnRemovePlayer(const QVPlayer& player);
    QVPlayer* FindPlayer(const std::function<bool(const QVPlayer&)>& matches) const;

    OrderedMap<std::string, Handle<QVPlayer>> players_;
    Handle<QVPlayer> localPlayer_;
};

}  // namespace qv
