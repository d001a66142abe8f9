/*
 * Opens a library with dlopen and looks up functions in it, keeping failures as text.
 */
#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

namespace kv {

SharedLibrary SharedLibrary::open(const char* soname) {
    SharedLibrary lib;
    lib.soname_ = soname;
    // RTLD_NOW makes unresolved functions fail here, not at their first call.
    lib.handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle_) {
        const char* why = dlerror();
        lib.error_ = why ? why : "cannot open " + lib.soname_;
    }
    return lib;
}

void* SharedLibrary::symbol(const char* name) {
    if (!handle_) return nullptr;
    void* fn = dlsym(handle_, name);
    // The first error is kept.
    if (!fn && error_.empty()) error_ = soname_ + " lacks " + name;
    return fn;
}

}  // namespace kv
