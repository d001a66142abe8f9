#pragma once
// A system library opened at run time, for the libraries a run may never need: SDL2 for a window,
// libcurl for a remote fetch, GIO for a desktop notification. Opening them on first use keeps
// them out of every start (binding them at load cost several ms), and a machine without one
// still runs everything else.
#include <string>

namespace kv {

class SharedLibrary {
public:
    /// Opens `soname`. On failure the library is not ok() and error() says why; binds then
    /// leave their functions null.
    static SharedLibrary open(const char* soname);

    /// Points `fn` at the library's function `name`; a missing one makes the library not ok().
    template <class F>
    SharedLibrary& bind(const char* name, F& fn) {
        fn = reinterpret_cast<F>(symbol(name));
        return *this;
    }

    bool ok() const { return handle_ != nullptr && error_.empty(); }
    const std::string& error() const { return error_; }

private:
    void* symbol(const char* name);

    std::string soname_;
    void* handle_ = nullptr;  // never closed: the functions bound from it live as long as the process
    std::string error_;
};

}  // namespace kv
