#pragma once

#include <span>

#include "core/object_model/module.h"

// The one place that knows every folder. Nothing registers itself from a static initialiser: each folder has one module
// function, and one line of modules.cpp lists it.

namespace qv {

/// Every folder's module, in the order of connection.
std::span<const Module> AllModules();

/// Registers every entity class. It has no other effect, so tools and tests may call it, any number of times.
void RegisterAllClasses();

/// Declares every folder's numbered script events. It has no other effect, so tools and tests may call it, any number
/// of times.
void DeclareAllEvents();

/// Binds every folder's script functions to one map state.
void BindAllScripts(ScriptApi& api);

/// Gives every map state that is made from now on the script functions of every folder, without connecting the folders
/// otherwise. A second call does nothing.
void ConnectAllScripts();

/// Registers the classes, connects the folders to each other's hooks and gives every map state that is made from now on
/// the script functions of all of them. A second call does nothing.
void ConnectAllModules();

}  // namespace qv
