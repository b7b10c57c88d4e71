#pragma once

#include <string>
#include <typeindex>

namespace qv {

/// The C++ name of a type, for log lines.
std::string TypeName(std::type_index type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

}  // namespace qv
