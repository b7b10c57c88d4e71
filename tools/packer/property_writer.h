#pragma once

#include <functional>
#include <string>

#include "packer/source_tree.h"

namespace qv {
class QVEntity;
}  // namespace qv

namespace qv::packer {

/// The GUID of the object with that id. Throws SourceError if there is none.
using ReferenceResolver = std::function<int32_t(const std::string& id)>;

/// Sets one property through its declaration, and sees to it that it is saved even if it has its default value.
/// Throws SourceError for an unknown name, a value of the wrong form or out of range, or a property that is not saved.
void WriteProperty(QVEntity& entity, const SourceProperty& property, const ReferenceResolver& resolve);

}  // namespace qv::packer
