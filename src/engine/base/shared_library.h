#pragma once

#include <string>

namespace qv {

/// A system library opened at run time rather than linked. A process that never records a video or imports a model
/// then never maps the codecs and readers behind them, nor the dozens of libraries that those bring along. Thread-safe.
class SharedLibrary {
public:
    /// Opens the library by its file name, such as "libz.so.1". Throws std::runtime_error when it is not installed.
    explicit SharedLibrary(const std::string& name);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    /// Whether the process has the library loaded already, by linking or by opening; never loads it.
    static bool IsLoaded(const std::string& name);

    /// The address of a function of the library. Throws std::runtime_error when the library lacks it.
    void* Symbol(const char* symbol) const;

    /// `Symbol` as a pointer to a function of type `F`, which must be the library's own declaration of it.
    template <class F>
    F* Function(const char* symbol) const {
        return reinterpret_cast<F*>(Symbol(symbol));
    }

private:
    std::string name_;
    void* handle_ = nullptr;
};

/// The process's one table of type `Table`: a struct of a SharedLibrary and the QV_LIBRARY_FUNCTIONs taken from it,
/// opened by the first call (a call that throws leaves the next to try again). Never closed: what is finished at exit,
/// such as a cached font or a device, may still call into the library.
template <class Table>
const Table& OpenedLibrary() {
    static const Table& table = *new Table;
    return table;
}

}  // namespace qv

/// A member `name` of a table of a library's functions, taken from `library`, a SharedLibrary member declared before
/// it, with the type of the library's own declaration.
#define QV_LIBRARY_FUNCTION(library, name) decltype(&::name) name = library.Function<decltype(::name)>(#name)
