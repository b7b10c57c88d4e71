/*
 * Fills two kinds of label: a map name, set once per call, and loading tips that rotate in a task.
 * Both get their text component from LabelText and cut long texts by UTF-16 units through Head.
 * StartUpdate has to come before tips show, for it loads them and starts Rotate; LeaveOut restarts
 * that task when the tip on screen is the one to hide.
 */
#include "app/ui_kit/text/loading_labels.h"

#include <random>

#include "app/ui_kit/ui_kit_hooks.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/log_service.h"
#include "engine/base/unicode.h"
#include "engine/scene/node.h"
#include "engine/ui/widget_support.h"

namespace qv {
namespace {

/// The first `units` UTF-16 units, one fewer where the cut would split a pair.
std::u16string Head(const std::u16string& text, size_t units) {
    // With a high surrogate as the last kept unit, the low half would be lost: "a" and one emoji,
    // cut at 2 units, give just "a".
    if (units < text.size() && units > 0 && text[units - 1] >= 0xD800 && text[units - 1] <= 0xDBFF) --units;
    return text.substr(0, units);
}

}  // namespace

ui::Text& LabelText(Node& node) {
    if (ui::Text* text = node.GetComponent<ui::Text>()) return *text;
    // The interface's font carries its Chinese fallbacks in the fonts table, so nothing is appended per label.
    ui::Text& text = node.AddComponent<ui::Text>();
    text.SetFont(ui::TextFont());
    return text;
}

void MapNameUtil::SetMapName(const std::string& mapName, bool isVertical) {
    LogService::Log("map name is: " + mapName);
    LogService::Log("isVertical : {0}", isVertical ? "True" : "False");
    textPro_ = &LabelText(GetNode());
    std::string shown = mapName;
    if (isVertical) IsMoreLimite(shown);
    textPro_->SetFontSize(fontSize);
    textPro_->SetText(shown);
}

bool MapNameUtil::IsMoreLimite(std::string& mapName) {
    const std::u16string units = ToUtf16(mapName);
    if (units.size() < 15) return false;
    // A 15-unit name becomes 14 units plus "...", or 13 plus "..." when the 14th starts a pair.
    mapName = ToUtf8(Head(units, 14)) + suffix;
    return true;
}

void TipsUtil::StartUpdate() {
    TipsChangeTime = 7;
    const auto& tips = UiKitHooks::Get().loadingTips;
    loadingTips_ = tips ? tips() : std::vector<std::string>{};
    textPro_ = &LabelText(GetNode());
    textPro_->SetFontSize(fontSize);
    textPro_->SetAlignment(ui::TextAlignment::UpperCenter);
    // Without this, a second call would leave two rotations writing to the same label.
    Tasks().StopAll();
    Tasks().Start([this] { return Rotate(); });
}

void TipsUtil::LeaveOut(const std::string& shownElsewhere) {
    if (shownElsewhere == leftOut_) return;
    leftOut_ = shownElsewhere;
    const ui::Text* text = textPro_.Get();
    // The label holds the wrapped form in the vertical layout, so the text to leave out is wrapped
    // the same way before comparing.
    if (text && !leftOut_.empty() && text->GetText() == (isVertical ? IsMoreLimite(leftOut_) : leftOut_)) {
        Tasks().StopAll();
        Tasks().Start([this] { return Rotate(); });
    }
}

Task TipsUtil::Rotate() {
    static std::mt19937 random{std::random_device{}()};
    for (;;) {
        // Rebuilt each round, since LeaveOut may change the excluded text during the wait; the
        // pointers are not used after it.
        std::vector<const std::string*> choices;
        for (const std::string& tip : loadingTips_) {
            if (tip != leftOut_) choices.push_back(&tip);
        }
        if (choices.empty()) {
            if (ui::Text* text = textPro_.Get()) text->SetText("");
            co_return;
        }
        // Every tip may come up, the last one too.
        std::uniform_int_distribution<size_t> pick(0, choices.size() - 1);
        std::string tip = *choices[pick(random)];
        if (isVertical) tip = IsMoreLimite(tip);
        if (ui::Text* text = textPro_.Get(); text && text->GetText() != tip) text->SetText(tip);
        co_await WaitSeconds(TipsChangeTime);
    }
}

std::string TipsUtil::IsMoreLimite(const std::string& tip) {
    if (LanguageUtils::GetLanguageType() == SystemLanguage::English) {
        std::string wrapped;
        size_t count = 0;
        size_t start = 0;
        while (start <= tip.size()) {
            const size_t end = std::min(tip.find(' ', start), tip.size());
            const std::string word = tip.substr(start, end - start);
            count += Utf16Length(word);
            // Spaces are not counted. Words of 30 and 12 units make 42, which reaches 40, so the
            // break goes before the second.
            if (count >= 40) {
                wrapped += '\n';
                count = 0;
            }
            wrapped += word + ' ';
            start = end + 1;
        }
        return wrapped;
    }
    const std::u16string units = ToUtf16(tip);
    if (units.size() <= 25) return tip;
    // For 30 units the lines get 26 and 4, or 25 and 5 when the cut would split a pair; the tail
    // starts where the head really ended.
    const std::u16string head = Head(units, 26);
    return ToUtf8(head) + '\n' + ToUtf8(units.substr(head.size()));
}

}  // namespace qv
