#pragma once

#include <string>

#include "engine/base/ordered_map.h"

namespace qv {

/// The parameters of a query or the fields of a form, in the order in which they were added.
struct WWWParam {
    OrderedMap<std::string, std::string> paramDic;

    WWWParam() = default;
    WWWParam(std::initializer_list<std::pair<std::string, std::string>> pairs);

    /// "a=1&b=2", percent-encoded.
    std::string FormText() const;
    /// "?a=1&b=2", or empty without parameters.
    std::string QueryText() const;

    /// Adds "sign", the `RequestSignature` of the other fields under the session's `initKey`.
    void Sign();
};

}  // namespace qv
