#pragma once

#include <string>

#include "core/object_model/component.h"
#include "core/object_model/properties/property.h"

// What a map wants shown around the game. The official scripts do the showing.

namespace qv {

class QVLoadingComponent : public QVComponent {
public:
    explicit QVLoadingComponent(QVEntity& entity);
    static void Describe(Schema<QVLoadingComponent>& s);

    /// The picture of the loading screen.
    Property<std::string> LoadingBigImageFileName{this};

    void Awake();
};

/// The score plate.
class QVIntegralPlateComponent : public QVComponent {
public:
    explicit QVIntegralPlateComponent(QVEntity& entity);
    static void Describe(Schema<QVIntegralPlateComponent>& s);

    Property<bool> IsShowIntegralPlate{this, true};
    /// It lists teams in place of players.
    Property<bool> IsTeamShow{this};
};

class QVMiniMapComponent : public QVComponent {
public:
    explicit QVMiniMapComponent(QVEntity& entity);
    static void Describe(Schema<QVMiniMapComponent>& s);

    Property<bool> IsMiniMapShow{this, true};
    /// How far it sees.
    Property<int32_t> Distance{this, 20};
    /// How large it is drawn.
    Property<int32_t> Size{this, 128};
    /// Despite its name, the picture itself, in Base64.
    Property<std::string> FileName{this};
    /// The extent of the area that the picture shows.
    Property<int32_t> MapSize{this, 128};

    void Awake();

private:
    void OnIsShow();
    void OnFileName();
    void PublishSizes();
};

class QVDanceAnimationSettingComponent : public QVComponent {
public:
    explicit QVDanceAnimationSettingComponent(QVEntity& entity);
    static void Describe(Schema<QVDanceAnimationSettingComponent>& s);

    Property<bool> IsDanceOpen{this, true};
    Property<bool> IsEmojiOpen{this, true};
};

}  // namespace qv
