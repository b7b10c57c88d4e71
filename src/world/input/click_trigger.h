#pragma once

#include <vector>

#include "core/object_model/entity.h"

namespace qv {

enum CLICKTRIGGER_ENUM : int32_t {
    CLICKTRIGGER_MOUSECLICK = 0,
    CLICKTRIGGER_MOUSERIGHTCLICK = 1,
    /// In every frame in which the mouse is over the part.
    CLICKTRIGGER_MOUSEHOVER = 2,
    /// Once, when it is over none any more.
    CLICKTRIGGER_MOUSEHOVEROVER = 3,
};

/// Both properties are for the scripts to apply.
class QVClickDetectorComponent : public QVComponent {
public:
    explicit QVClickDetectorComponent(QVEntity& entity);
    static void Describe(Schema<QVClickDetectorComponent>& s);

    Property<float> MaxActivationDistance{this, 10.0f};
    Property<std::string> CursorIcon{this};
};

/// Makes the part that it lies directly under answer to the mouse. Of several, the first one does.
class QVClickTrigger : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("ClickTrigger", QVClickTriggerIndex); }
    static constexpr const char* kEvent = "QVEVENT_CLICKTRIGGER";

    /// The trigger of what the mouse points at in that world; null also while a widget is in the way.
    static QVClickTrigger* UnderMouse(int32_t owner);

    QVClickDetectorComponent ClickDetector{*this};

    /// Raises kEvent with the kind, this GUID and the activation distance.
    void SendClickTriggerEvents(CLICKTRIGGER_ENUM kind) const;

    void Awake() override;
    void Asleep() override;

protected:
    void OnParentChanged(QVEntity* parent, QVEntity* oldParent) override;
    void OnRemove() override;
};

/// The GUIDs of the entities, of either world, under which a click trigger has woken or been moved, each once. A
/// parent stays listed while it keeps a trigger child, asleep or not; the list is emptied with the worlds.
class ClickTriggerService {
public:
    static ClickTriggerService& ShareInstance();

    void AddTriggerParentListening(int32_t parentGuid);
    /// Drops the GUID once the entity of that world has no click trigger directly under it, or is gone.
    void RemoveTriggerParentListening(int32_t parentGuid, int32_t owner);
    bool CheckTriggerParentLisitening(int32_t guid) const;

    void Clear() { ClickTriggerParentGuids.clear(); }

private:
    std::vector<int32_t> ClickTriggerParentGuids;
};

}  // namespace qv
