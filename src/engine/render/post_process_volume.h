#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/listed_component.h"

namespace qv::render {

/// Gives the cameras their finish, wherever they are. Of several, the one that became active last holds.
class PostProcessVolume final : public ListedComponent<PostProcessVolume> {
public:
    std::optional<PostProcessProfile> profile;
};

}  // namespace qv::render
