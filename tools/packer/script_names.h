#pragma once

namespace qv {
class ObjectMembers;
}  // namespace qv

namespace qv::packer {

/// How scripts see the properties of objects, among them the names of values, so that sources may use those names.
const ObjectMembers& ScriptForms();

}  // namespace qv::packer
