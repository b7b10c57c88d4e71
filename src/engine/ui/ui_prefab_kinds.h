#pragma once

#include <string_view>

namespace qv {
class Node;
}

namespace qv::ui {

class PrefabFields;

/// How many rounds a description's components are made in: pictures, texts and groups; controls, clips and layouts;
/// scroll views; then the registered ones. A field can thus name any component of an earlier round.
inline constexpr int kPrefabRounds = 4;

/// A component that the engine itself offers to descriptions.
struct PrefabKind {
    int round;
    void (*make)(Node& node, const PrefabFields& fields);
};

/// The engine's component of that type name, such as "Button" or "VerticalLayoutGroup", or null.
const PrefabKind* FindEnginePrefabKind(std::string_view type);

}  // namespace qv::ui
