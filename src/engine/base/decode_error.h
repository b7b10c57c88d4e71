#pragma once

#include <stdexcept>

namespace qv {

/// What every decoder throws on bad input. It is caught per message, file or callback, so one bad input fails alone.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qv
