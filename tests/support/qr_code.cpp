/*
 * Runs zbarimg through a shell pipe and gathers what it prints.
 */
#include "support/qr_code.h"

#include <array>
#include <cstdio>

namespace qv::test {

std::string DecodeQrCode(const std::filesystem::path& file) {
    const std::string command = "zbarimg --quiet --raw '" + file.string() + "' 2>/dev/null";
    std::string text;
    // The exit status is not looked at: a tool that is missing or finds no code prints nothing,
    // which gives the empty string.
    if (FILE* output = popen(command.c_str(), "r")) {
        std::array<char, 512> chunk{};
        while (const size_t read = fread(chunk.data(), 1, chunk.size(), output)) text.append(chunk.data(), read);
        pclose(output);
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace qv::test
