#pragma once

#include <filesystem>
#include <string>

namespace qv::test {

/// What zbarimg reads in a picture file, without its own line break; empty when it reads nothing.
std::string DecodeQrCode(const std::filesystem::path& file);

}  // namespace qv::test
