/*
 * Queues notice texts and scrolls them one at a time through a banner that is loaded on demand.
 * AcceptMessage fills the shared queue; UINotice::Update clones the template message when IsPlay
 * allows it, and the clone takes its text from the queue in its own Start. Once the clone has
 * moved far enough left it calls MessageLeft, whose timer sets IsPlay again. The banner hides
 * itself when the queue has run dry and no clone is left.
 */
#include "app/ui_kit/panels/notice_banner.h"

#include "app/ui_kit/panels/panel_orientation.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tasks/clock.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "ui/containers/game_ui.h"

namespace qv {
namespace {

/// Where the template's request waits for its next frame: no scene, so that a scene change does not lose it.
Node& Loader() {
    static Handle<Node> loader;
    if (!loader) loader = &Node::Create("NoticeLoader", Scene::Persistent());
    return *loader;
}

}  // namespace

QVNoticeHelper& QVNoticeHelper::Instance() {
    static QVNoticeHelper helper;
    return helper;
}

void QVNoticeHelper::AcceptMessage(const std::string& message, int loopCount) {
    UINotice* banner = banner_.Get();
    if (!banner) {
        waiting_.emplace_back(message, loopCount);
        if (!std::exchange(requested_, true)) {
            // The lambda captures nothing and goes through Instance(): captures live in the lambda
            // object, not in the coroutine's frame, and could be gone after the co_await.
            Loader().Tasks().Start([]() -> Task {
                co_await NextFrame();
                Instance().OnTemplateArrived();
            });
        }
        return;
    }
    banner->GetNode().SetActive(true);
    // A loopCount of 3 queues the text three times in a row; zero or less queues nothing.
    for (int i = 0; i < loopCount; ++i) QueMessage.push_back(message);
    QVEntity* root = RootObjService::GetRootEntityByType(FrameWorkType::GameUI, QVEntityManager::CurSceneType());
    if (dynamic_cast<QVStarterUI*>(root)) {
        if (ui::RectTransform* rect = ui::RectTransform::Of(banner->GetNode())) {
            const bool vertical = ShownOrientation() == ScreenOrientationType::VerticalScreen;
            rect->SetAnchoredPosition({rect->AnchoredPosition().x, static_cast<float>(vertical ? VerPosY : HorPosY)});
        }
    }
}

void QVNoticeHelper::OnTemplateArrived() {
    // Cleared before the load, so that after a failure the next message can start a new request.
    requested_ = false;
    std::vector<std::pair<std::string, int>> waiting = std::exchange(waiting_, {});
    UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
    Node* copy = handle ? ui::LoadUiPrefab(kTemplate, &handle->GetNode()) : nullptr;
    banner_ = copy ? copy->GetComponent<UINotice>() : nullptr;
    if (!banner_) {
        // The messages are dropped, and the next one asks again.
        if (copy) copy->Destroy();
        return;
    }
    // The banner is set by now, so these calls reach the queue instead of going back into
    // waiting_.
    for (const auto& [message, loopCount] : waiting) AcceptMessage(message, loopCount);
}

void UINotice::Start() {
    if (Node* message = messageGob_.Get()) maskGob_ = message->Parent();
}

void UINotice::Update() {
    QVNoticeHelper& helper = QVNoticeHelper::Instance();
    Node* mask = maskGob_.Get();
    Node* message = messageGob_.Get();
    if (!mask || !message) return;
    if (!helper.QueMessage.empty() && helper.IsPlay) {
        // Cleared together with the cloning; otherwise the next frames would clone again while the
        // queue still holds text.
        helper.IsPlay = false;
        Node& copy = message->Clone(mask);
        copy.SetActive(true);
    }
    // The template itself is one child, so a count of 1 means that no copy is left. IsPlay must be
    // set too, which keeps the banner active while the pause is still running.
    if (mask->ChildCount() <= 1 && helper.IsPlay) GetNode().SetActive(false);
}

void UINotice::MessageLeft() {
    Tasks().After(QVNoticeHelper::Instance().PlayInterval, [] { UINoticeMessage::InvokeIsPlay(); });
}

void UINotice::OnDestroy() {
    if (Node* mask = maskGob_.Get()) {
        const std::vector<Node*> children = mask->Children().ToVector();
        // Starts at 1 to spare the first child, which is taken to be the template message.
        for (size_t i = 1; i < children.size(); ++i) children[i]->Destroy();
    }
    // A pause that was still running ends with this banner, so the flag is set here; left clear, a
    // new banner would never begin a message.
    QVNoticeHelper::Instance().IsPlay = true;
}

void UINoticeMessage::Start() {
    QVNoticeHelper& helper = QVNoticeHelper::Instance();
    ui::Text* text = GetNode().GetComponent<ui::Text>();
    if (text && !helper.QueMessage.empty()) {
        text->SetText(helper.QueMessage.front());
        helper.QueMessage.pop_front();
    }
    messageWidth = text ? text->PreferredWidth() : 0;
    messageLocalPosX = GetNode().LocalPosition().x;
    messageLocalPosXParent = GetNode().Parent() ? GetNode().Parent()->LocalPosition().x : 0;
    MessageAnimat();
}

void UINoticeMessage::MessageAnimat() {
    // With a width of 200 and the mask at x 0 the distance is 400: the target is -400, reached in
    // 4 seconds at a speed of 100.
    const float distance = 2 * messageWidth + 0.5f * messageLocalPosXParent;
    start_ = GetNode().LocalPosition().x;
    target_ = -distance;
    duration_ = distance / static_cast<float>(QVNoticeHelper::Instance().MoveSpeed);
    elapsed_ = 0;
}

void UINoticeMessage::Update() {
    elapsed_ += static_cast<float>(Clock::DeltaTime());
    const float share = duration_ > 0 ? std::min(elapsed_ / duration_, 1.0f) : 1.0f;
    Vector3 position = GetNode().LocalPosition();
    position.x = start_ + (target_ - start_) * share;
    GetNode().SetLocalPosition(position);
    ui::RectTransform* rect = ui::RectTransform::Of(GetNode());
    // isOpen makes this report happen once per copy; a second one would start another timer and
    // could let two messages overlap.
    if (isOpen && rect && rect->AnchoredPosition().x <= -messageWidth) {
        isOpen = false;
        if (UINotice* banner = GetNode().GetComponentInParent<UINotice>(Inactive::Include)) banner->MessageLeft();
    }
    if (share >= 1) GetNode().Destroy();
}

void UINoticeMessage::CloneOnto(Node& copy) const {
    copy.AddComponent<UINoticeMessage>();
}

}  // namespace qv
