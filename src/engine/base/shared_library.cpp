#include "engine/base/shared_library.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <stdexcept>

// The leak checker's, in a build that has one.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace qv {
namespace {

std::string LastError() {
    const char* error = dlerror();
    return error ? error : "unknown error";
}

/// What a library's initialisers allocate while it is loaded is the library's own, and some keep it where no pointer
/// reaches it: GLib, which GTK and HarfBuzz bring along, drops its first table of quarks once the table grows. The
/// leak checker counts none of it, and a suppression could not tell it from ours, since its stack shows no more than
/// GLib's allocator.
struct LoaderAllocations {
    LoaderAllocations() {
        if (__lsan_disable) __lsan_disable();
    }
    ~LoaderAllocations() {
        if (__lsan_enable) __lsan_enable();
    }
    LoaderAllocations(const LoaderAllocations&) = delete;
    LoaderAllocations& operator=(const LoaderAllocations&) = delete;
};

}  // namespace

SharedLibrary::SharedLibrary(const std::string& name) : name_(name) {
    // Local, so that its symbols never stand in for another library's; bound at once, so that a missing function
    // fails here and not in the middle of a call.
    {
        const LoaderAllocations uncounted;
        handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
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
