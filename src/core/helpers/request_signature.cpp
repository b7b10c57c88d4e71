#include "core/helpers/request_signature.h"

#include <algorithm>
#include <cctype>

#include "core/helpers/digest.h"

namespace qv {
namespace {

std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

}  // namespace

bool ComesBeforeInSignature(std::string_view a, std::string_view b) {
    const std::string foldedA = Folded(a), foldedB = Folded(b);
    if (foldedA != foldedB) return foldedA < foldedB;
    // Lower case has the larger code, and comes first.
    return a > b;
}

std::string SigningText(std::vector<std::pair<std::string, std::string>> fields, std::string_view key) {
    std::erase_if(fields, [](const auto& field) { return field.first == "sign"; });
    std::ranges::sort(fields, [](const auto& a, const auto& b) { return ComesBeforeInSignature(a.first, b.first); });
    std::string text;
    for (const auto& [name, value] : fields) text += name + "=" + value + "&";
    return text + std::string(key);
}

std::string RequestSignature(std::vector<std::pair<std::string, std::string>> fields, std::string_view key) {
    return Md5Hex(SigningText(std::move(fields), key));
}

}  // namespace qv
