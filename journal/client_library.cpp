/*
 * Loads a shared library at run time and looks up its functions, keeping the reason for a failure
 * as text.
 */
#include "journal/client_library.h"

#include <dlfcn.h>

namespace fancfg::journal {

// Only the pointer `soname` is kept, so the text must outlive this object.
ClientLibrary::ClientLibrary(const char* soname, const char* what) : soname_(soname) {
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = ::dlerror();
        error_ = std::string(what) + " cannot be loaded (" +
                 std::string(why != nullptr ? why : soname) + ")";
    }
}

void* ClientLibrary::Find(const char* name) {
    // Leaves error_ alone, so the reason the load failed is not overwritten.
    if (handle_ == nullptr) {
        return nullptr;
    }
    void* address = ::dlsym(handle_, name);
    if (address == nullptr) {
        error_ = std::string(soname_) + " has no " + name;
    }
    return address;
}

}  // namespace fancfg::journal
