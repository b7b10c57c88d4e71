#pragma once

#include <string_view>
#include <typeinfo>

#include "core/scene_format/legacy/record.h"

// Access to the members of a record of the older format by name and key. A member's key is its stored position.

namespace qv::ComponentPropertyGetKeyByName {

/// Whether records of exactly this type have named properties.
bool HasKey(const std::type_info& type);
/// -1 for a null record, an uncovered type or an unknown name.
int GetPropertyKeyByName(const legacy::Record* record, std::string_view name);

}  // namespace qv::ComponentPropertyGetKeyByName

namespace qv::GeneratePropertySerializeCode {

using ComponentPropertyGetKeyByName::HasKey;
/// One named property as a MessagePack value; empty when the record has no stored property with a name at `key`.
Bytes Serialize(const legacy::Record* record, int key);

}  // namespace qv::GeneratePropertySerializeCode

namespace qv::ComponentPropertyOperate {

/// Whether CopyComponentValue handles records of exactly this type.
bool NeedCopy(const std::type_info& type);
/// Copies the members that are not stored or not synchronised. Does nothing for a null or uncovered source; otherwise
/// throws std::invalid_argument, before any change, unless the destination is of the source's type.
void CopyComponentValue(const legacy::Record* source, legacy::Record* destination);

}  // namespace qv::ComponentPropertyOperate

namespace qv::ComponentCheckUtil {

/// Whether `index` numbers one of the record kinds that needed a scene object.
bool CheckContains(int index);

}  // namespace qv::ComponentCheckUtil
