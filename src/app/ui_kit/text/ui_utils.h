#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/i18n/shortcut_text.h"
#include "app/import/texture_scaling.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace qv {
class Node;
}  // namespace qv

namespace qv::render {
class Image;
class Material;
class Texture;
}  // namespace qv::render

namespace qv::ui {
class InputField;
class RectTransform;
class Text;
}  // namespace qv::ui

/// Helpers for the application's own interface: weighing, measuring and shortening texts, and small conveniences.
/// Lengths and cuts go by UTF-16 code units, as the interface counts them. Main thread only.
namespace qv::UIUtils {

/// True when the name is NOT acceptable: blank, or holding a character that names may not.
bool IsLegalName(std::string_view value);

/// Each unit weighs 2 when it is not ASCII or is an upper-case ASCII letter, else 1.
int32_t GetNum(std::string_view str);
bool HavePassLimit(std::string_view str, int32_t limit);
/// Each unit weighs 2 when it is a common ideograph (U+4E00 to U+9FA5) or a full-width form (U+FF01 to U+FF5E).
int32_t GetTextCount(std::string_view value);
/// The longest beginning of `value` whose wide-character weight is at most `limit`.
std::string SpliteTextValue(std::string_view value, int32_t limit);
bool IsChinese(std::string_view value);
bool IsSBC(std::string_view value);

/// Whether `toCheck` occurs in `scoure`, ordinally and without regard to case.
bool Contains(std::string_view scoure, std::string_view toCheck);

/// The text without a last unit that is a high surrogate. UTF-16 throughout: half a pair never becomes UTF-8.
std::u16string RemoveErrorCode(std::u16string_view text);
/// The text followed by the lone high surrogate U+D83D.
std::u16string AddErrorCode(std::u16string_view text);

/// The sum of the advances of the units of `str` in `text`'s font and size, in pixels.
float GetStringLen(const ui::Text& text, std::string_view str);
/// `str`, cut before the unit at which the running width reaches `limit`, with `end` after the cut; whole when it
/// fits. `cut` says whether it was cut.
std::string FitWidth(const ui::Text& text, std::string_view str, std::string_view end, float limit,
                     bool* cut = nullptr);
/// Fits `str` into the field's width (`len`, or its text's rectangle for -1) over the lines that it shows.
void SetInputField(ui::InputField& inputField, std::string_view str, std::string_view end, int32_t len);
/// Fits `str` into the text's width (`len`, or its rectangle for -1), on one line or on the lines that it shows.
void SetText(ui::Text& text, std::string_view str, std::string_view end, int32_t len, bool isOneLine);
/// Whether `str` must be cut to fit the field's text.
bool SetInputField1(ui::InputField& inputField, std::string_view str, std::string_view end);
/// Fits `str` into the width of `parent`, or of the text's own rectangle.
void SetText1(ui::Text& text, std::string_view str, std::string_view end, const ui::RectTransform* parent);
/// The room left at the end of the first line that `str` fills, or 0 when it all fits on one.
float getOffsetWidth(const ui::Text& text, std::string_view str);
/// Shows `str` on one line or on two, cut with " ..." when it is longer.
void SetTextOmit(ui::Text& text, std::string_view str, bool isSingleLine);
/// Shows as much of `str` as the text's rectangle holds: past that, its first visible units but three, then "...".
void SetTextOmit(ui::Text& text, std::string_view str);

/// Draws every graphic in the subtree of `tran` (itself included) in gray when `isSet`, else in its default
/// material. Nothing for null.
void SetGray(const ui::RectTransform* tran, bool isSet);
/// The one material on "UI/Gray" that grayed graphics share.
const std::shared_ptr<render::Material>& GrayMaterial();

/// Lays out at once the layout element of `obj` (with `isParent`, the nearest on it or above it).
void AutoLayoutElement(Node* obj, bool isParent);
/// The same for a content size fitter, which refits at once.
void AutoContentFitter(Node* obj, bool isParent);
/// The width of the largest full-screen size of the display against 1920; of the screen where none is listed.
float GetResolution();

/// Fetches the content server's file `str` and, later, hands `act` a texture of the picture that it holds, without
/// mipmaps. A failed download or a file that is no picture delivers nothing; an empty name is refused by the web
/// client.
void GetImg(const std::string& str, std::function<void(std::shared_ptr<render::Texture>)> act);

/// Shows the folder in the desktop's file browser, and waits until the opener ends. The path goes to the opener as
/// one argument, never through a shell. Nothing for a folder that does not exist.
void OnFilePathBtnClick(const std::filesystem::path& path);
/// Has the desktop open a folder, a file or an address, with `target` as the opener's one argument, and waits until
/// the opener ends. A failure to start it is logged.
void OpenWithDesktop(const std::string& target);
/// The program that opens them; tests replace it.
std::string& FolderOpener();

}  // namespace qv::UIUtils

/// Colours for the widgets' components.
namespace qv::SupportUtil {

/// A colour of `color`'s x, y and z with `alpha`; `targetColor` does not enter it.
Color GetColor(Color targetColor, Vector3 color, float alpha);

}  // namespace qv::SupportUtil
