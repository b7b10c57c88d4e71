#pragma once

#include <string>

namespace qv {

namespace proto {
struct PlatPublicParam;
}  // namespace proto

/// A client's device values for the log, each followed by a comma: all but its token and sign.
std::string PublicParamText(const proto::PlatPublicParam& param);

}  // namespace qv
