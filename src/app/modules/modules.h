#pragma once

// The one place that knows every folder. Nothing registers itself from a static initialiser: a folder has one function
// for each kind of registration, and one line in modules.cpp calls it.

namespace qv {

/// Registers every entity class. It has no other effect, so tools and tests may call it, any number of times.
void RegisterAllClasses();

/// Registers the classes and connects the folders to each other's hooks. A second call does nothing.
void ConnectAllModules();

}  // namespace qv
