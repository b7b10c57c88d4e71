#pragma once

#include <array>

#include "engine/scene/component.h"
#include "engine/tasks/task.h"

namespace qv {

/// A component that the frame loop calls while it is active and enabled, in the order in which behaviours became so.
///
/// Override the private callbacks that you need. One that is not overridden is called once and never again.
class Behaviour : public Component {
public:
    /// Tasks that end when this behaviour is destroyed. Being disabled or inactive does not pause them.
    TaskScope& Tasks() { return tasks_; }

private:
    friend class FrameLoop;

    enum Pass : uint8_t { kFixedUpdate, kUpdate, kLateUpdate, kPassCount };
    static constexpr uint32_t kNotListed = UINT32_MAX;

    /// Runs once, before the first of the three updates.
    virtual void Start() {}
    virtual void FixedUpdate() { Decline(kFixedUpdate); }
    virtual void Update() { Decline(kUpdate); }
    virtual void LateUpdate() { Decline(kLateUpdate); }

    static void StartPending();
    static void RunPass(Pass pass);

    void OnStateChanged() final;
    void Decline(Pass pass);
    void SetListed(Pass pass, bool listed);

    TaskScope tasks_;
    std::array<uint32_t, kPassCount> listIndex_{kNotListed, kNotListed, kNotListed};
    std::array<bool, kPassCount> declined_{};
    bool started_ = false;
};

}  // namespace qv
