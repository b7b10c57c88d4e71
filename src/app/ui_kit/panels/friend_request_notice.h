#pragma once

#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/signal.h"

namespace qv {

/// A notice of a friend request: the tip that shows at once, or the window that follows it with Accept and Refuse.
/// Each leaves once the request is answered, here or in the friends' panel; the tip leaves when the window comes, or
/// after a few seconds.
class FriendRequestNotice final : public Behaviour {
public:
    /// Seconds that a tip stays.
    static constexpr double kTipSeconds = 5;

    /// Whether it is the window, which answers the request, rather than the tip.
    bool isWindow = false;

    /// The applicant announced, by IM user id; empty when the notice names nobody who is still waiting.
    const std::string& Applicant() const { return applicant_; }

private:
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void Show();
    void Answer(int32_t status);

    std::string applicant_;
    double shownAt_ = 0;
    bool fresh_ = false;
    std::vector<Subscription> listening_;
};

}  // namespace qv
