/*
 * Turns lines of text into injected input and log output through one queue of steps, of which each
 * update of the frame loop runs at most one. Click, Read and Type append to the back, so lines act
 * in the order they came.
 */
#include "app/tools/console/headless_input.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "app/tools/console/console_input.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "core/runtime/log_service.h"
#include "engine/input/inject.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace qv {
namespace {

using input::KeyCode;

/// What is left to do, a step a frame, so that each injected event has its frame as a window's would.
std::deque<std::function<void()>>& Steps() {
    static std::deque<std::function<void()>> steps;
    return steps;
}

Node* InterfaceNode(const std::string& path) {
    UIGameObjectHandle* handle = UIGameObjectHandle::Instance();
    Node* node = handle ? handle->GetNode().Find(path) : nullptr;
    // The dialogues that must show over everything lie at the top of their scene.
    if (!node) node = Scene::FindNode("/" + path);
    if (!node) LogService::LogWarning("[Screen] nothing at {0}", path);
    return node;
}

void Click(const std::string& path) {
    // The path is looked up when the step runs and not when the line comes, so it may name a node
    // that an earlier line's steps bring about.
    Steps().emplace_back([path] {
        const Node* node = InterfaceNode(path);
        const ui::RectTransform* rect = node ? ui::RectTransform::Of(*node) : nullptr;
        // Without a place to go, a press would land on whatever the pointer was left over.
        if (!rect) return;
        const Vector2 middle = rect->GetRect().Center();
        const Vector3 onScreen = node->TransformPoint({middle.x, middle.y, 0});
        input::inject::MouseTo({onScreen.x, onScreen.y});
        // Put in front in reverse, so the press runs next and the release a frame later, both
        // ahead of the steps of lines already waiting.
        Steps().emplace_front([] { input::inject::Release(KeyCode::Mouse0); });
        Steps().emplace_front([] { input::inject::Press(KeyCode::Mouse0); });
    });
}

void Read(const std::string& path) {
    Steps().emplace_back([path] {
        Node* node = InterfaceNode(path);
        if (!node) return;
        std::string shown;
        for (const ui::Text* text : node->GetComponentsInChildren<ui::Text>()) {
            // Empty texts add no separator: "A", "" and "B" are logged as "A | B".
            if (text->GetText().empty()) continue;
            if (!shown.empty()) shown += " | ";
            shown += text->GetText();
        }
        LogService::Log("[Screen] {0}: {1}", path, shown);
    });
}

void Type(const std::string& line) {
    Steps().emplace_back([line] { input::inject::Text(line); });
    Steps().emplace_back([] { input::inject::Press(KeyCode::Return); });
    Steps().emplace_back([] { input::inject::Release(KeyCode::Return); });
}

}  // namespace

void HeadlessInput::Take(const std::string& line) {
    // 7 and 6 are the lengths of the prefixes with their blank; ":click" without one is typed like
    // other text.
    if (line.starts_with(":click ")) return Click(line.substr(7));
    if (line.starts_with(":read ")) return Read(line.substr(6));
    Type(line);
}

void HeadlessInput::Start() {
    static std::once_flag started;
    std::call_once(started, [] {
        ConsoleInput::Start();
        FrameLoop::On(Phase::Update)
            .Connect([] {
                for (const std::string& line : ConsoleInput::Take()) Take(line);
                if (Steps().empty()) return;
                // The step leaves the queue before it runs, because a click puts its press and
                // release at the front: popping afterwards would drop the press and run the click
                // again.
                const std::function<void()> step = std::move(Steps().front());
                Steps().pop_front();
                step();
            })
            .Detach();
    });
}

}  // namespace qv
