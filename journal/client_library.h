#pragma once
// A database client library opened by name the first time a store needs it, rather than linked:
// the program's start does not pay for loading it (and the libraries it brings) when the journal
// is not written, or not yet.

#include <optional>
#include <string>

namespace fancfg::journal {

class ClientLibrary {
  public:
    // Opens `soname` (never closed: a connection may live until the program ends). `what` names
    // the library for the user in Error().
    ClientLibrary(const char* soname, const char* what);

    bool IsOpen() const { return handle_ != nullptr; }
    // Why the library or one of its functions could not be had.
    const std::string& Error() const { return error_; }

    // Sets `function` to the library's function `name`; false (with Error() set) when there is no
    // such function or the library is not open.
    template <typename Function>
    bool Resolve(const char* name, Function& function) {
        void* address = Find(name);
        function = reinterpret_cast<Function>(address);
        return address != nullptr;
    }

  private:
    void* Find(const char* name);

    const char* soname_;
    void* handle_ = nullptr;
    std::string error_;
};

// A table of a library's functions, resolved when made and kept for the rest of the run (make it
// a function's static, so that the first caller, from any thread, loads the library).
template <typename Functions>
class LoadedFunctions {
  public:
    // `resolve(library, functions)` fills in every function; false when one is missing.
    template <typename Resolver>
    LoadedFunctions(const char* soname, const char* what, Resolver resolve) {
        ClientLibrary library(soname, what);
        Functions functions{};
        if (resolve(library, functions)) {
            functions_ = functions;
        }
        error_ = library.Error();
    }

    // The functions; null, with `error` saying why, when they could not all be had.
    const Functions* Get(std::string& error) const {
        if (!functions_) {
            error = error_;
            return nullptr;
        }
        return &*functions_;
    }

  private:
    std::optional<Functions> functions_;
    std::string error_;
};

}  // namespace fancfg::journal
