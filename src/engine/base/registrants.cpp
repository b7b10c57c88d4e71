/*
 * Tracks the module now registering in one variable that nested scopes swap and restore, and words
 * the sites and registrants that clash errors name.
 */
#include "engine/base/registrants.h"

namespace qv {
namespace {

std::string_view current;

}  // namespace

Registrants::Scope::Scope(std::string_view module) : previous_(std::exchange(current, module)) {}

Registrants::Scope::~Scope() {
    // Scopes must end in reverse order of opening, or a stale name returns.
    current = previous_;
}

std::string_view Registrants::Current() {
    return current;
}

std::string Registrants::Site(const std::source_location& where) {
    std::string_view file = where.file_name();
    // From the top of the tree, whatever the build's own folders are.
    for (const std::string_view top : {"/src/", "/tests/", "/tools/", "/bench/"}) {
        // The last match counts: "/src/qv/src/world/a.cpp" gives "src/world/a.cpp".
        if (const size_t at = file.rfind(top); at != std::string_view::npos) {
            file.remove_prefix(at + 1);
            break;
        }
    }
    return fmt::format("{}:{}", file, where.line());
}

std::string Registrant::Describe() const {
    // Outside a module the site stands alone, even when empty.
    if (module.empty()) return site;
    return site.empty() ? std::string(module) : fmt::format("{} ({})", module, site);
}

}  // namespace qv
