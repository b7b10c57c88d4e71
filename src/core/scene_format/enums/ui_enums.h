#pragma once

#include <cstdint>

#include "engine/ui/text_enums.h"

// Files and messages store these values as numbers: append, never renumber.

namespace qv {

/// How a widget shows its state. Zero is no member, yet a short record reads as it.
enum class UITransition : int32_t { ColorTint = 1, SpriteSwap = 2 };

enum class NavigationMode : int32_t { None, Horizontal, Vertical, Automatic };

enum class DirectionSlider : int32_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

enum class TextOutLine : int32_t { None, Black, Blue, Brown, Cyan, Green, Grey, Orange, Purple, Red, White, Yellow };

enum class ScreenOrientationType : int32_t { HorizontalScreen, VerticalScreen };

/// Where text sits in its rectangle.
using ContentAlignment = ui::TextAlignment;
/// Where the children of a layout sit in its rectangle: the same nine places, upper left 0 to lower right 8.
using BoxAlignment = ui::TextAlignment;

enum class HorizontalTextOverflow : int32_t { Wrap, Overflow };

enum class VerticalTextOverflow : int32_t { Truncate, Overflow };

enum class ImageDrawMode : int32_t { Simple, Sliced, Tiled, Filled };

enum class ImageFillMethod : int32_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

enum class ToggleEffect : int32_t { None, Fade };

using InputContentType = ui::ContentType;

using TextInputType = ui::InputType;

using InputLineType = ui::LineType;

enum class InputValidation : int32_t {
    None,
    Digit,
    Integer,
    Decimal,
    Alphanumeric,
    Name,
    Regex,
    EmailAddress,
    CustomValidator,
};

enum class ScreenKeyboardType : int32_t {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    ConsoleNetworkAccount,
    Social,
    Search,
    DecimalPad,
};

enum class GridAxis : int32_t { Horizontal, Vertical };

enum class GridCorner : int32_t { UpperLeft, UpperRight, LowerLeft, LowerRight };

enum class GridConstraint : int32_t { Flexible, FixedColumnCount, FixedRowCount };

enum class ContentFitMode : int32_t { Unconstrained, MinimumSize, PreferredSize };

enum class ScrollMovement : int32_t { Unrestricted, Elastic, Clamped };

enum class ScrollbarVisibility : int32_t { Permanent, AutoHide, AutoHideAndExpandViewport };

}  // namespace qv
