#pragma once

#include <fmt/core.h>

#include <map>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// The program's registries (message handlers, classes, events, script functions, scenes and the rest) are filled at
// start-up by the module functions of the folders, each under its own name. A key that one registrant has claimed is
// refused to any other, with an error that names both, so that two folders never quietly take one number or name.

namespace qv {

/// Who is registering something now: the module whose registration runs, as the program's list of modules names it,
/// or empty outside any. Registrations outside a module (tools and tests) keep the old rule, a later one replacing
/// the earlier.
namespace Registrants {

/// Names the module that registers while it lives. `module` must outlive every registry, as a literal does.
class Scope {
public:
    explicit Scope(std::string_view module);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    std::string_view previous_;
};

/// Empty outside any Scope.
std::string_view Current();

/// Where in the sources a registration was made, "src/folder/file.cpp:42", for the error that names it.
std::string Site(const std::source_location& where);

}  // namespace Registrants

/// One registration: the module that made it and what within the module made it (a source line, a class's name).
struct Registrant {
    std::string_view module;
    std::string site;

    /// "world/parts (src/world/parts/parts_module.cpp:20)".
    std::string Describe() const;
};

/// The keys that one registry has been given, each with its registrant. A key may be registered again by its own
/// registrant, or by anything outside a module; a second registrant of a key within the modules is refused.
template <class Key>
class Claims {
public:
    /// `registry` names the table in the error, "message handler of the server".
    explicit Claims(std::string_view registry) : registry_(registry) {}

    /// Notes `key` as registered by the current module at `site`. Throws std::logic_error, naming both registrants,
    /// when another module or another site of the same module has it.
    void Claim(const Key& key, std::string site) {
        Registrant registrant{Registrants::Current(), std::move(site)};
        const auto [found, fresh] = claims_.try_emplace(key, registrant);
        if (fresh) return;
        const Registrant& first = found->second;
        const bool clash = !first.module.empty() && !registrant.module.empty() &&
                           (first.module != registrant.module || first.site != registrant.site);
        if (clash) {
            throw std::logic_error(fmt::format("The {} {} is registered twice: by {} and by {}", registry_, Show(key),
                                               first.Describe(), registrant.Describe()));
        }
        if (first.module.empty()) found->second = std::move(registrant);
    }

    /// The registrant of `key`, or null.
    const Registrant* Find(const Key& key) const {
        const auto found = claims_.find(key);
        return found == claims_.end() ? nullptr : &found->second;
    }

private:
    static std::string Show(const Key& key) {
        if constexpr (std::is_enum_v<Key>) {
            return fmt::format("{}", static_cast<std::underlying_type_t<Key>>(key));
        } else {
            return fmt::format("{}", key);
        }
    }

    std::string_view registry_;
    std::map<Key, Registrant> claims_;
};

}  // namespace qv
