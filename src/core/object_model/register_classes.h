#pragma once

namespace qv {

/// Enters this folder's entity classes in the class table, and lets the script log name entities.
void RegisterObjectModelClasses();

}  // namespace qv
