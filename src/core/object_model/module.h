#pragma once

#include <string_view>

namespace qv {

class ScriptApi;

/// What one folder adds to the program. The folder's module function fills it in, and app/modules lists that function
/// once; nothing else outside the folder names the folder's classes, handlers or script functions.
///
///     Module DoorsModule() {
///         return {.classes = RegisterDoorClasses, .events = DeclareDoorEvents, .connect = ConnectDoors,
///                 .scripts = BindDoors};
///     }
struct Module {
    /// The folder, as the registries name it when two registrants clash; app/modules gives it.
    std::string_view name;
    /// Registers the folder's entity classes. It has no other effect, so tools and tests may call it again.
    void (*classes)() = nullptr;
    /// Declares the numbered events that the folder raises to scripts, with their meanings. It has no other effect.
    void (*events)() = nullptr;
    /// Connects the folder to the hooks and signals of the folders below it and registers its message handlers. The
    /// program calls it once, in the order of the list, which is also the order in which the signals deliver.
    void (*connect)() = nullptr;
    /// Binds the folder's script functions, once for each state that runs a map's scripts.
    void (*scripts)(ScriptApi& api) = nullptr;
};

}  // namespace qv
