#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv::packer {

/// A mistake in a source. Its text names the file, the place and what was expected.
class SourceError : public std::runtime_error {
public:
    SourceError(const std::string& place, const std::string& problem) : std::runtime_error(place + ": " + problem) {}
};

/// The end of a message about an unknown name: the known one that it resembles, or else all of them.
std::string Suggestion(std::string_view unknown, std::span<const std::string> known);

}  // namespace qv::packer
