/*
 * Weighs, measures and cuts UTF-8 strings for interface texts, and adds helpers for graying,
 * relayout, picture download and opening folders. Weights, widths and cuts work on UTF-16 units,
 * and a cut that would split a surrogate pair also drops the half that was kept. UnitAdvance is
 * the shared measure: GetStringLen sums it, FitWidth cuts by it, and the setters around FitWidth
 * differ in how they derive the limit from rectangle, ending and line count. The SetTextOmit
 * without a line flag runs a real layout instead and counts what it placed. The gray material, the
 * opener's name and the case-folding locale are made on first use and then shared by later calls.
 */
#include "app/ui_kit/text/ui_utils.h"

#include <clocale>
#include <cmath>
#include <cwctype>
#include <optional>

#include "core/helpers/process_start.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/base/unicode.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/surface.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "net/web/www_helper.h"
#include "resources/store/asset_ids.h"

namespace qv::UIUtils {
namespace {

// Compared one UTF-16 unit at a time, so an entry must fit in a single unit. The last two are a
// backslash and a double quote.
constexpr std::u16string_view kForbiddenNameCharacters = u"?？》《/<>*.:\\|\"";
constexpr char16_t kErrorCode = 0xD83D;
// The leading space belongs to the ending and is measured with it.
constexpr std::string_view kOmit = " ...";

// True for the first half of a surrogate pair. Cutting code asks this of the last unit kept: if it
// holds, the second half fell behind the cut.
bool IsHigh(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Applied to each half of a surrogate pair on its own, so a character outside the basic plane
// weighs 4.
int32_t ByteWeight(char16_t unit) {
    return unit >= 0x80 || (unit >= u'A' && unit <= u'Z') ? 2 : 1;
}

bool IsIdeograph(char16_t unit) {
    return unit >= 0x4E00 && unit <= 0x9FA5;
}

bool IsFullWidth(char16_t unit) {
    return unit >= 0xFF01 && unit <= 0xFF5E;
}

// Differs from ByteWeight: upper-case ASCII weighs 1, and so does non-ASCII outside the two
// ranges, such as "é". A surrogate pair weighs 2, one for each half.
int32_t WideWeight(char16_t unit) {
    return IsIdeograph(unit) || IsFullWidth(unit) ? 2 : 1;
}

// The range from tab to carriage return takes in line feed, vertical tab and form feed. U+3000 is
// the ideographic space, so a name made only of those counts as blank.
bool IsWhiteSpace(char16_t unit) {
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r') || unit == 0xA0 || unit == 0x3000 ||
           (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 || unit == 0x85 || unit == 0x1680;
}

// Measures one unit, not one character: the halves of a pair are looked up separately. With
// neither a font of its own nor a default one, each unit is 0 wide.
float UnitAdvance(const ui::Text& text, char16_t unit) {
    const ui::FontPtr font = text.GetFont() ? text.GetFont() : ui::FontLibrary::Default();
    return font ? font->Advance(unit, text.FontSize()) : 0;
}

// A missing rectangle counts as no width, which makes FitWidth cut a non-empty string down to its
// ending.
float Width(const ui::RectTransform* rect) {
    return rect ? rect->Size().x : 0;
}

const ui::RectTransform* RectOf(const ui::Text& text) {
    return ui::RectTransform::Of(text.GetNode());
}

/// The lines that a text's rectangle holds at its font's line height.
int VisibleLines(const ui::Text& text) {
    const ui::FontPtr font = text.GetFont() ? text.GetFont() : ui::FontLibrary::Default();
    // The face is asked for by a Chinese character, so the line height comes from the face that
    // serves such text, which need not be the one for Latin letters.
    const ui::FontFace* face = font ? font->FaceFor(U'测', false) : nullptr;
    if (!face) return 1;
    // The face's metrics are relative to kFontBaseSize, so they are scaled to the text's own size.
    const float line = (face->Ascender() - face->Descender() + face->LineGap()) * text.FontSize() / ui::kFontBaseSize;
    const float height = RectOf(text) ? RectOf(text)->Size().y : 0;
    // A partly shown line counts as a line: height 50 at line height 20 gives 2.5, hence 3. The
    // result is at least 1, because callers multiply a width by it.
    return line > 0 ? std::max(1, static_cast<int>(std::ceil(height / line))) : 1;
}

}  // namespace

bool IsLegalName(std::string_view value) {
    const std::u16string units = ToUtf16(value);
    // all_of holds for an empty range too, so an empty name is reported here along with one of
    // blanks.
    if (std::ranges::all_of(units, IsWhiteSpace)) return true;
    return units.find_first_of(kForbiddenNameCharacters) != std::u16string::npos;
}

// "Ab测" weighs 2 + 1 + 2 = 5, so HavePassLimit is false for a limit of 5 and true for 4.
int32_t GetNum(std::string_view str) {
    int32_t weight = 0;
    for (const char16_t unit : ToUtf16(str)) weight += ByteWeight(unit);
    return weight;
}

bool HavePassLimit(std::string_view str, int32_t limit) {
    return GetNum(str) > limit;
}

int32_t GetTextCount(std::string_view value) {
    int32_t weight = 0;
    for (const char16_t unit : ToUtf16(value)) weight += WideWeight(unit);
    return weight;
}

std::string SpliteTextValue(std::string_view value, int32_t limit) {
    const std::u16string units = ToUtf16(value);
    // The loop's condition adds a unit's weight before comparing, so `weight` may include the unit
    // that was refused, while `taken` does not. For "ab测" and limit 3 the sums are 1, 2 and 4, and
    // "ab" is returned.
    int32_t weight = 0;
    size_t taken = 0;
    while (taken < units.size() && (weight += WideWeight(units[taken])) <= limit) ++taken;
    // A cut between the halves of a pair would leave half a character: the cut moves before the pair.
    if (taken > 0 && taken < units.size() && IsHigh(units[taken - 1])) --taken;
    return ToUtf8(std::u16string_view(units).substr(0, taken));
}

bool IsChinese(std::string_view value) {
    return std::ranges::any_of(ToUtf16(value), IsIdeograph);
}

bool IsSBC(std::string_view value) {
    return std::ranges::any_of(ToUtf16(value), IsFullWidth);
}

bool Contains(std::string_view scoure, std::string_view toCheck) {
    // Ordinal and without regard to case: each code point by its simple upper-case mapping, which is the same in
    // every language.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    // TakeCodePoint shortens `text` as it reads, which is what ends the loop. One code point maps
    // to exactly one, so "ß" does not match "SS". Without the locale only a to z are folded.
    const auto upper = [](std::string_view text) {
        std::u32string folded;
        while (!text.empty()) {
            const char32_t point = TakeCodePoint(text);
            folded += unicode ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(point), unicode))
                              : (point >= U'a' && point <= U'z' ? point - U'a' + U'A' : point);
        }
        return folded;
    };
    // An empty `toCheck` is found at position 0, so the answer is then true.
    return upper(scoure).find(upper(toCheck)) != std::u32string::npos;
}

// Takes off one unit at most, so it exactly undoes AddErrorCode.
std::u16string RemoveErrorCode(std::u16string_view text) {
    if (!text.empty() && IsHigh(text.back())) text.remove_suffix(1);
    return std::u16string(text);
}

std::u16string AddErrorCode(std::u16string_view text) {
    return std::u16string(text) + kErrorCode;
}

float GetStringLen(const ui::Text& text, std::string_view str) {
    float width = 0;
    for (const char16_t unit : ToUtf16(str)) width += UnitAdvance(text, unit);
    return width;
}

// The width is tested before a unit is added, so the last unit kept may reach past the limit. With
// advances of 10 and limit 25, the sums 0, 10 and 20 let three units in, and the fourth is cut at
// 30. A limit of 0 or less leaves only `end`, unless `str` is empty.
std::string FitWidth(const ui::Text& text, std::string_view str, std::string_view end, float limit, bool* cut) {
    const std::u16string units = ToUtf16(str);
    std::u16string result;
    float sum = 0;
    if (cut) *cut = false;
    for (const char16_t unit : units) {
        if (sum >= limit) {
            // Half a pair would show as a broken character: drop it with the rest.
            if (!result.empty() && IsHigh(result.back())) result.pop_back();
            if (cut) *cut = true;
            return ToUtf8(result) + std::string(end);
        }
        result += unit;
        sum += UnitAdvance(text, unit);
    }
    // Nothing was cut, so the caller's own bytes go back without a round trip through UTF-16.
    return std::string(str);
}

void SetInputField(ui::InputField& inputField, std::string_view str, std::string_view end, int32_t len) {
    ui::Text* text = inputField.TextComponent();
    if (!text) return;
    const float base = len == -1 ? Width(RectOf(*text)) : static_cast<float>(len);
    // One and a half widths of the ending are kept free on each line. Width 200, an ending 20 wide
    // and 2 lines give (200 - 30) * 2 = 340.
    const float limit = (base - 1.5f * GetStringLen(*text, end)) * static_cast<float>(VisibleLines(*text));
    inputField.SetText(FitWidth(*text, str, end, limit));
}

void SetText(ui::Text& text, std::string_view str, std::string_view end, int32_t len, bool isOneLine) {
    const float base = len == -1 ? Width(RectOf(text)) : static_cast<float>(len);
    const float lines = isOneLine ? 1.0f : static_cast<float>(VisibleLines(text));
    // The ending's width is scaled by 0.11 times the font size before it is taken off. At size 20
    // the factor is 2.2, so an ending 10 wide takes 22 from each line.
    text.SetText(FitWidth(text, str, end, (base - 0.11f * text.FontSize() * GetStringLen(text, end)) * lines));
}

bool SetInputField1(ui::InputField& inputField, std::string_view str, std::string_view end) {
    ui::Text* text = inputField.TextComponent();
    if (!text) return false;
    bool cut = false;
    // Only `cut` matters here. The shortened string is dropped and the field keeps its content;
    // the limit is for a single line.
    FitWidth(*text, str, end, Width(RectOf(*text)) - 0.1f * text->FontSize() * GetStringLen(*text, end), &cut);
    return cut;
}

void SetText1(ui::Text& text, std::string_view str, std::string_view end, const ui::RectTransform* parent) {
    const float base = Width(parent ? parent : RectOf(text));
    text.SetText(FitWidth(text, str, end, base - 0.11f * text.FontSize() * GetStringLen(text, end)));
}

// With room 100 and advances of 30, the fourth unit brings the sum to 120, so the result is 100 -
// 90 = 10. A string that fills the room exactly still fits.
float getOffsetWidth(const ui::Text& text, std::string_view str) {
    const float room = Width(RectOf(text));
    float sum = 0;
    for (const char16_t unit : ToUtf16(str)) {
        const float before = sum;
        sum += UnitAdvance(text, unit);
        if (sum > room) return room - before;
    }
    return 0;
}

void SetTextOmit(ui::Text& text, std::string_view str, bool isSingleLine) {
    const float room = Width(RectOf(text));
    const float whole = GetStringLen(text, str);
    const float omit = GetStringLen(text, kOmit);
    float limit = room;
    if (isSingleLine) {
        // When the string fits, the limit stays at the full room and the loop below never passes
        // it.
        if (whole > room) limit = room - omit;
    } else {
        const float offset = getOffsetWidth(text, str);
        // Estimates the line count as if each line lost the same gap as the first. Room 100,
        // offset 10 and whole 250 give 250 / 90, rounded up to 3. An offset as large as the room
        // would divide by zero, so that case counts as one line.
        const float lines = room - offset > 0 ? std::ceil(whole / (room - offset)) : 1;
        if (lines >= 3) {
            text.SetAlignment(ui::TextAlignment::MiddleLeft);
            // Two lines, less the gap that ends the first and the dots that end the second: with
            // dots 20 wide, 200 - 20 - 10 = 170.
            limit = 2 * room - omit - offset;
        } else {
            text.SetAlignment(ui::TextAlignment::MiddleCenter);
            // The loop repeats the additions that produced `whole`, so the sum cannot exceed it
            // and the string is shown uncut.
            limit = whole;
        }
    }
    std::u16string result;
    float sum = 0;
    for (const char16_t unit : ToUtf16(str)) {
        sum += UnitAdvance(text, unit);
        // Unlike FitWidth, the unit is counted before the test, so what is kept stays within the
        // limit and the dots have their room.
        if (sum > limit) {
            if (!result.empty() && IsHigh(result.back())) result.pop_back();
            text.SetText(ToUtf8(result) + std::string(kOmit));
            return;
        }
        result += unit;
    }
    text.SetText(std::string(str));
}

void SetTextOmit(ui::Text& text, std::string_view str) {
    const ui::FontPtr font = text.GetFont() ? text.GetFont() : ui::FontLibrary::Default();
    const ui::RectTransform* rect = RectOf(text);
    if (!font || !rect) return text.SetText(std::string(str));
    // A layout of its own, of the text as it is written, in the text's settings and rectangle.
    const ui::ShapedText shaped = ui::Shape(ui::ParseRichText(str, false, false), *font);
    ui::TextSettings settings{.font = font.get(),
                              .fontSize = text.FontSize(),
                              .lineSpacing = text.LineSpacing(),
                              .alignment = text.Alignment(),
                              .wrap = text.WordWrap(),
                              .truncate = text.Truncate(),
                              .autoSize = text.AutoSize(),
                              .autoSizeMin = text.AutoSizeMin(),
                              .autoSizeMax = text.AutoSizeMax()};
    // The settings hold a bare font pointer; the local `font` keeps it alive through this call.
    const ui::TextLayout layout = ui::LayOut(shaped, settings, rect->GetRect());
    // The lines that fit are the first ones: what is visible ends where the first glyph left out begins.
    const size_t visiblePoints = layout.glyphs.size() < shaped.glyphs.size()
                                     ? shaped.glyphs[layout.glyphs.size()].cluster
                                     : shaped.rich.codePoints.size();
    // The layout counts code points but the cut is made in UTF-16 units, so points above U+FFFF
    // count as two.
    const std::u16string units = ToUtf16(str);
    size_t visible = 0;
    for (size_t point = 0; point < visiblePoints; ++point) visible += shaped.rich.codePoints[point] > 0xFFFF ? 2 : 1;
    if (visible >= units.size()) return text.SetText(std::string(str));
    // Fewer than three visible characters leave room for the dots alone.
    size_t kept = visible > 3 ? visible - 3 : 0;
    // With 10 visible units, 7 are kept and three dots take the place of the rest.
    if (kept > 0 && IsHigh(units[kept - 1])) --kept;
    text.SetText(ToUtf8(std::u16string_view(units).substr(0, kept)) + "...");
}

namespace {

/// The component on `obj`, or with `isParent` the nearest on it or above it.
template <class T>
T* Nearest(Node* obj, bool isParent) {
    // Without `isParent` the loop ends after `obj` itself. A null `obj` gives null.
    for (Node* node = obj; node; node = isParent ? node->Parent() : nullptr) {
        if (T* found = node->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
void RebuildAt(Node* obj, bool isParent) {
    // The rectangle rebuilt is that of the node where the component was found, which may be an
    // ancestor of `obj`.
    if (T* found = Nearest<T>(obj, isParent)) {
        if (ui::RectTransform* rect = ui::RectTransform::Of(found->GetNode())) ui::LayoutRebuilder::ForceRebuild(*rect);
    }
}

}  // namespace

// Built on the first call and shared from then on, so changing a property of it shows on all
// grayed graphics.
const std::shared_ptr<render::Material>& GrayMaterial() {
    static const auto material = [] {
        auto gray = std::make_shared<render::Material>("UI/Gray");
        gray->name = "UI Gray";
        gray->SetFloat("_ZWrite", 0);
        return gray;
    }();
    return material;
}

void SetGray(const ui::RectTransform* tran, bool isSet) {
    if (!tran) return;
    // A graphic without a material of its own draws in the interface's default one.
    const render::MaterialPtr material = isSet ? GrayMaterial() : nullptr;
    // One material pointer serves the whole walk. Earlier materials are not remembered, so
    // ungraying leads to the default one, not to what a graphic had before.
    tran->GetNode().ForEachInSubtree([&](Node& node) {
        for (ui::Graphic* graphic : node.GetComponents<ui::Graphic>()) graphic->SetMaterial(material);
    });
}

void AutoLayoutElement(Node* obj, bool isParent) {
    RebuildAt<ui::LayoutElement>(obj, isParent);
}

void AutoContentFitter(Node* obj, bool isParent) {
    RebuildAt<ui::ContentSizeFitter>(obj, isParent);
}

float GetResolution() {
    const render::Renderer* renderer = render::Renderer::Current();
    const std::vector<Vector2Int> sizes = renderer ? renderer->GetSurface().Resolutions() : std::vector<Vector2Int>{};
    // Without a display that lists its sizes, as offscreen, the screen's own width stands in for the largest.
    const int width = sizes.empty() ? ui::Canvas::ScreenSize().x : sizes.back().x;
    // The last size listed is taken as the largest. A width of 2560 gives about 1.33.
    return static_cast<float>(width) / 1920;
}

// Returns a reference to the one string, so an assignment through it affects later openings.
std::string& FolderOpener() {
    static std::string opener = "xdg-open";
    return opener;
}

void OnFilePathBtnClick(const std::filesystem::path& path) {
    std::error_code error;
    // The overload with an error code does not throw: a path that cannot be examined counts as no
    // folder.
    if (std::filesystem::is_directory(path, error)) OpenWithDesktop(path.string());
}

void GetImg(const std::string& str, std::function<void(std::shared_ptr<render::Texture>)> act) {
    // The answer comes after this function has returned, so the callback owns a copy of the name
    // and the moved `act`.
    WWWHelper::Get(GetAssetUrlByFileName(str), {}, [str, act = std::move(act)](const std::optional<Bytes>& answer) {
        if (!answer) return;
        std::optional<render::Image> picture;
        try {
            picture = render::Image::Decode(*answer);
        } catch (const DecodeError& error) {
            LogService::LogError("\"{0}\" is no picture: {1}", str, error.what());
            return;
        }
        // Outside the try block, so a DecodeError thrown by `act` is not logged as a bad picture.
        if (act) act(std::make_shared<render::Texture>(std::move(*picture), render::TextureOptions{.mipmaps = false}));
    });
}

void OpenWithDesktop(const std::string& target) {
    RTUtils::ProcesStart({}, FolderOpener(), {target});
}

}  // namespace qv::UIUtils

namespace qv::SupportUtil {

Color GetColor(Color /*targetColor*/, Vector3 color, float alpha) {
    return {color.x, color.y, color.z, alpha};
}

}  // namespace qv::SupportUtil
