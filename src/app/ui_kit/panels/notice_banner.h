#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv {

class UINotice;

/// The store behind the scrolling notice banner, for the whole process: the queue of messages, the scroll speed, the
/// pause between messages and the banner's height for horizontal and vertical game interfaces.
class QVNoticeHelper {
public:
    /// The template of the banner.
    static constexpr const char* kTemplate = "UIPrefabs/Notice";

    static QVNoticeHelper& Instance();

    /// The next message may begin. The banner clears it when one begins and sets it again after the pause.
    bool IsPlay = true;
    /// Units a second.
    int MoveSpeed = 100;
    std::deque<std::string> QueMessage;
    /// Seconds between one message leaving and the next beginning.
    int PlayInterval = 1;
    int HorPosY = -36;
    int VerPosY = -190;

    /// Queues a message to be shown `loopCount` times, and shows the banner, loading it first when there is none.
    void AcceptMessage(const std::string& message, int loopCount);

    /// The banner, or null while there is none.
    UINotice* uINotice() const { return banner_.Get(); }

private:
    /// The banner's template arrives a frame later; meanwhile the messages wait, for one banner only.
    void OnTemplateArrived();

    Handle<UINotice> banner_;
    bool requested_ = false;
    std::vector<std::pair<std::string, int>> waiting_;
};

/// The banner: makes one moving copy of its template message for each showing, one after another.
class UINotice final : public Behaviour {
public:
    /// `messageGob` is the inactive template message inside the clipping area, its parent.
    explicit UINotice(Node* messageGob) : messageGob_(messageGob) {}

    /// A copy has passed out of view: the next may begin after the pause. The banner keeps the time, so a copy that
    /// is gone before the pause is over cannot lose it.
    void MessageLeft();

    Node* MessageGob() const { return messageGob_.Get(); }

private:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    Handle<Node> messageGob_;
    Handle<Node> maskGob_;
};

/// A message of the banner: takes the next text of the queue and scrolls it out to the left.
class UINoticeMessage final : public Behaviour {
public:
    float messageWidth = 0;
    float messageLocalPosX = 0;
    float messageLocalPosXParent = 0;
    bool isOpen = true;

    /// Lets the next message begin.
    static void InvokeIsPlay() { QVNoticeHelper::Instance().IsPlay = true; }
    /// Starts the move out to the left, from where the copy stands.
    void MessageAnimat();

private:
    void Start() override;
    void Update() override;
    void CloneOnto(Node& copy) const override;

    /// The move: to -d over d / MoveSpeed seconds, d = 2 * width + half the mask's x.
    float target_ = 0;
    float duration_ = 0;
    float elapsed_ = 0;
    float start_ = 0;
};

}  // namespace qv
