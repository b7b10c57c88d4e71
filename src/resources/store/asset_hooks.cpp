/*
 * Makes the one shared set of hooks on first use.
 */
#include "resources/store/asset_hooks.h"

namespace qv {

AssetHooks& AssetHooks::Get() {
    static AssetHooks hooks;
    return hooks;
}

}  // namespace qv
