#pragma once

#include <cstdint>

// Files store these values as numbers, so the scene format names them too: append, never renumber.

namespace qv::ui {

/// Where lines sit in the rectangle. The numbers are the stored ones: rows from the top, columns from the left.
enum class TextAlignment : int32_t {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// What an input field accepts.
enum class ContentType : int32_t {
    Standard,
    Autocorrected,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin,
    Custom,
};
/// Whether an input field takes one line or several, and what Return does.
enum class LineType : int32_t { SingleLine, MultiLineSubmit, MultiLineNewline };
/// How an input field shows what is typed.
enum class InputType : int32_t { Standard, AutoCorrect, Password };

}  // namespace qv::ui
