/*
 * Turns a runtime type into a readable name by demangling it.
 */
#include "core/helpers/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace qv {

std::string TypeName(std::type_index type) {
    if (type == typeid(std::string)) {
        return "string";
    }
    // __cxa_demangle allocates with malloc, hence std::free; if it fails, the raw name is
    // returned.
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                      std::free);
    return name ? name.get() : type.name();
}

}  // namespace qv
