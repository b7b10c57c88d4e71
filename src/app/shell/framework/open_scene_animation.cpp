#include "app/shell/framework/open_scene_animation.h"

#include "core/helpers/language_utils.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "net/web/record_point_to_server.h"

namespace qv {
namespace {

/// "Loading", under the opening picture.
constexpr int32_t kLoadingText = 5081;

}  // namespace

// Its fields are set after it has been added, so what it does when made waits for its first frame.
void OpenSceneAnimation::Start() {
    if (flashingEnd) RecordPointToServer::Instance().RecordData("FlashingStart");
    container_ = GetNode().GetComponent<ui::Image>();
    ticked = 0;
    time = 0;
    doAnim = playAwake;
    ShowFrame();
    if (flashingEnd) RecordPointToServer::Instance().RecordData("FlashingEnd");
    if (loadingText) loadingText->SetText(LanguageUtils::GetLanguage(kLoadingText));
}

void OpenSceneAnimation::Update() {
    Step(static_cast<float>(Clock::DeltaTime()));
}

void OpenSceneAnimation::Play() {
    ticked = 0;
    time = 0;
    doAnim = true;
    ShowFrame();
}

void OpenSceneAnimation::Stop() {
    doAnim = false;
    ticked = 0;
    time = 0;
    ShowFrame();
}

void OpenSceneAnimation::Step(float elapsed) {
    if (doAnim) {
        time += elapsed;
        if (time > speed) {
            ++ticked;
            // Starting again keeps the time, so the first frame of the next round is shorter.
            if (ticked >= static_cast<int32_t>(spr.size())) {
                ticked = 0;
            } else {
                time = 0;
            }
            if (ticked == actionFrame && frameEvent) frameEvent();
            ShowFrame();
        }
    }
    if (reduceAlpha) {
        doAnim = false;
        if (text) text->Destroy();
        if (container_) container_->Destroy();
        if (mask) mask->GetNode().Destroy();
        GetNode().Destroy();
    }
}

void OpenSceneAnimation::ShowFrame() {
    if (container_ && ticked >= 0 && ticked < static_cast<int32_t>(spr.size())) container_->SetSprite(spr[ticked]);
}

}  // namespace qv
