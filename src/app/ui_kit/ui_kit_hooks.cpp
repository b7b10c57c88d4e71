/*
 * Creates the shared hooks on first use; later calls return them.
 */
#include "app/ui_kit/ui_kit_hooks.h"

namespace qv {

UiKitHooks& UiKitHooks::Get() {
    static UiKitHooks hooks;
    return hooks;
}

}  // namespace qv
