#include "engine/base/shared_library.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <stdexcept>

namespace qv {
namespace {

std::string LastError() {
    const char* error = dlerror();
    return error ? error : "unknown error";
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& name) : name_(name) {
    // Local, so that its symbols never stand in for another library's; bound at once, so that a missing function
    // fails here and not in the middle of a call.
    handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(fmt::format("cannot open the library {}: {}", name, LastError()));
}

SharedLibrary::~SharedLibrary() {
    dlclose(handle_);
}

bool SharedLibrary::IsLoaded(const std::string& name) {
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

void* SharedLibrary::Symbol(const char* symbol) const {
    dlerror();
    void* address = dlsym(handle_, symbol);
    if (!address) throw std::runtime_error(fmt::format("the library {} lacks {}: {}", name_, symbol, LastError()));
    return address;
}

}  // namespace qv
