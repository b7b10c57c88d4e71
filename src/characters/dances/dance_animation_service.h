#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

class QVAvatar;
class QVEntity;
class QVUiButton;
class QVUiToggle;
namespace proto {
struct DancePartData;
}

/// Turns the dances of players' outfits into dance objects under their avatars, and gives each client a panel from
/// which its player starts them.
class QVDanceAnimationService {
public:
    static constexpr size_t kSlotCount = 8;
    /// What a panel position holds while no dance fills it.
    static constexpr int32_t kNoDance = -1;

    static QVDanceAnimationService& sharedInstance();

    Handle<QVEntity> uiDanceAnimationRoot;
    /// The panel of slots, hidden after a click.
    Handle<QVEntity> uiDanceAnimation;
    /// Opens and closes the panel.
    Handle<QVUiToggle> danceAnimationToggle;
    std::array<Handle<QVUiButton>, kSlotCount> danceAnimationButtonList;
    /// Shown while the pointer is over the slot.
    std::array<Handle<QVEntity>, kSlotCount> danceAnimationSelectImageList;
    std::array<Handle<QVEntity>, kSlotCount> danceAnimationNameLabelList;
    std::array<Handle<QVEntity>, kSlotCount> danceAnimationIconList;
    /// Shown while the slot has no thumbnail.
    std::array<Handle<QVEntity>, kSlotCount> danceAnimationDefaultLabelList;
    /// The slot is filled and may be clicked.
    std::array<bool, kSlotCount> danceAnimationFlag{};

    /// Builds the panel from the template "UiDance" under `gameUI` (client).
    void InitQVDanceAnimationService(QVEntity& gameUI);
    /// Makes a dance object for each dance of the outfit, and tells the avatar's player what fills its panel (the
    /// world that creates players). Nothing for an entity that is no avatar.
    void InitDanceAnimation(QVEntity& entity, const proto::DancePartData& dancePartData, const std::string& account,
                            const std::string& md5);
    /// Fills one panel position with a name, a thumbnail or both (client).
    void UpdateContent(int32_t index, const std::string& name, const std::string& thumb);
    /// Any button of the game UI was clicked; one of a filled slot asks the server for its dance (client).
    void OnButtonClick(int32_t guid);
    /// Plays the dance of panel position `index` on the avatar (server).
    void PlayDanceAnimation(int32_t guid, int32_t index, int32_t owner);
    void OnMouseEnter(QVUiButton& button);
    void OnMouseLeave(QVUiButton& button);
    /// Forgets the panel, as a torn-down world takes it along.
    void Reset();

private:
    /// Shows the panel while the toggle is on.
    Subscription toggleWatch_;
};

/// The dance messages of the room: a player asks for a dance, is told what fills its panel, and loads a dance.
void RegisterDanceMessages();

}  // namespace qv
