/*
 * Shows a screenshot in two alternative views and passes the player's choice of medium to the host
 * route. OnCreate wires the buttons of both views, ShowPicture loads the file into both, and Share
 * builds the request from the stored path. Opening the panel clears a flag in QVAppService that
 * Close sets again. For the album without a host app, Share reports the outcome through the tip of
 * the active view.
 */
#include "app/ui_kit/panels/share_screenshot_panel.h"

#include <charconv>

#include "app/session/game_session_hooks.h"
#include "app/session/settings_menu/share_controller.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "net/web/web_hooks.h"
#include "net/web/www_param.h"

namespace qv {
namespace {

constexpr int32_t kPictureKeptText = 263001;
constexpr int32_t kNoPictureText = 263002;
/// The tip's colour for an error, as the template has it, and for a plain word.
constexpr Color kErrorTipColor{0.55f, 0.12f, 0.12f, 0};
constexpr Color kNoteTipColor{0.12f, 0.16f, 0.22f, 0};

// Keeps the image's own alpha: the colour constants carry an alpha of 0, which would make the tip
// transparent.
void SetTipColor(Node* tip, Color color) {
    auto* image = tip ? tip->GetComponent<ui::Image>() : nullptr;
    if (image) image->SetColor({color.r, color.g, color.b, image->GetColor().a});
}

Handle<ShareScreenShotController>& Current() {
    static Handle<ShareScreenShotController> current;
    return current;
}

void AllowAppScreenShots(bool allowed) {
    QVAppService::sharedInstance().CanScreenShotByApp = allowed;
    LogService::Log("QVAppService.sharedInstance.CanScreenShotByApp:{0}", allowed ? "True" : "False");
}

// Visits child 0 and then child 1, skipping a missing one, so that callers need not test for a
// panel with a single view.
template <class Visit>
void ForEachView(const Node& panel, Visit&& visit) {
    for (int index : {0, 1}) {
        if (Node* view = panel.Children().At(index)) visit(*view);
    }
}

}  // namespace

ShareScreenShotController* ShareScreenShotController::Instance() {
    return Current().Get();
}

void ShareScreenShotController::OnCreate() {
    // A newer panel takes the place of an older one here; the weak handle reads as null once its
    // controller is gone.
    Current() = this;
    ForEachView(GetNode(), [this](Node& view) {
        if (Node* close = view.Find("CloseBtn")) {
            if (auto* button = close->GetComponent<ui::Button>()) {
                clicks_.push_back(button->onClick.Connect([this] { Close(); }));
            }
        }
        if (Node* tip = view.Find("ErrorTips")) tip->SetActive(false);
        Node* media = view.Find("Media");
        if (!media) return;
        for (Node* entry : media->Children()) {
            int number = 0;
            const std::string& name = entry->Name();
            const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
            auto* button = entry->GetComponent<ui::Button>();
            // The whole name must be a number: "3" connects medium 3, while "3b" stops before the
            // end and "Icon" does not parse, so both are passed over.
            if (error != std::errc{} || end != name.data() + name.size() || !button) continue;
            clicks_.push_back(button->onClick.Connect([this, number] { Share(number); }));
        }
    });
}

void ShareScreenShotController::OnEnable() {
    // Close is the one place here that sets the flag again, so hiding the node directly would
    // leave it cleared.
    AllowAppScreenShots(false);
}

void ShareScreenShotController::OnDestroy() {
    clicks_.clear();
}

void ShareScreenShotController::ShowPicture(const std::filesystem::path& picture) {
    // Stored before the file is read, so Picture() and Share name this path even when decoding
    // fails.
    picture_ = picture;
    std::shared_ptr<const ui::Sprite> sprite;
    try {
        if (const std::optional<Bytes> file = ReadFile(picture)) {
            sprite = ui::Sprite::Make(std::make_shared<render::Texture>(render::Image::Decode(*file)));
        }
    } catch (const DecodeError& error) {
        LogService::LogError("the screenshot {0} does not read: {1}", picture.string(), error.what());
    }
    ForEachView(GetNode(), [&](Node& view) {
        Node* holder = view.Find("Picture");
        auto* image = holder ? holder->GetComponent<ui::Image>() : nullptr;
        if (!image) return;
        // The sprite is still null after a failed read, and setting it anyway removes the picture
        // shown before.
        image->SetSprite(sprite);
        image->SetPreserveAspect(true);
    });
}

void ShareScreenShotController::Close() {
    GetNode().SetActive(false);
    ForEachView(GetNode(), [](Node& view) {
        if (Node* tip = view.Find("ErrorTips")) tip->SetActive(false);
    });
    AllowAppScreenShots(true);
}

Node* ShareScreenShotController::ErrorTips() const {
    Node* shown = nullptr;
    ForEachView(GetNode(), [&](Node& view) {
        // The first active view that has a tip wins; the test of `shown` keeps the second view
        // from replacing it.
        if (!shown && view.IsActiveSelf()) shown = view.Find("ErrorTips");
    });
    return shown;
}

void ShareScreenShotController::Share(int media) {
    // The path and the numbers are encoded, so that no part of the path can pose as another parameter.
    const WWWParam query{{"share_media", std::to_string(media)},
                         {"share_img", picture_.string()},
                         {"mapid", std::to_string(WebHooks::Get().currentGame().gameId)}};
    GameSessionHooks::Call(GameSessionHooks::Get().hostRoute, "/action/share" + query.QueryText());
    // Without a host app nothing takes the picture to an album: it stays where the screenshot put it, as the player
    // is told.
    if (media == kAlbum && !AppConst().isPlatSubmit) {
        // The error_code overload reports failure without throwing, so a path that cannot be
        // checked counts as no picture.
        std::error_code error;
        const bool kept = !picture_.empty() && std::filesystem::is_regular_file(picture_, error);
        // The message names the folder and not the file: for "/shots/a.png" it receives "/shots".
        const std::string text = kept ? LanguageUtils::GetLanguage(kPictureKeptText, picture_.parent_path().string())
                                      : LanguageUtils::GetLanguage(kNoPictureText);
        // Stops a tip routine still running from an earlier press, so that two of them do not work
        // on the same tip.
        note_.Stop();
        note_ = Tasks().Start(ShowTip(ErrorTips(), text, kNoteTipColor));
    }
}

Task ShareScreenShotController::ShowTips(Handle<Node> tip, std::string text) {
    return ShowTip(std::move(tip), std::move(text), kErrorTipColor);
}

// The parameters are taken by value because a coroutine keeps such copies in its frame; references
// could dangle once it is suspended.
Task ShareScreenShotController::ShowTip(Handle<Node> tip, std::string text, Color color) {
    if (Node* shown = tip.Get()) {
        // Colour and text are both set before the co_await, so the tip does not wait with the look
        // of its previous use.
        SetTipColor(shown, color);
        shown->SetActive(true);
        if (Node* label = shown->Find("Text")) {
            if (auto* words = label->GetComponent<ui::Text>()) words->SetText(text);
        }
    }
    co_await ShowShareTip(tip);
}

}  // namespace qv
