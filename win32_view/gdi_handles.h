#pragma once
// Owned handles of the window system's objects, each freed by its own function.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <utility>

namespace fancfg::win32_view {

template <typename Handle, auto Free>
class OwnedHandle {
  public:
    OwnedHandle() = default;
    explicit OwnedHandle(Handle handle) : handle_(handle) {}
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.handle_, nullptr));
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { Reset(); }

    Handle Get() const { return handle_; }
    void Reset(Handle handle = nullptr) {
        if (handle_ != nullptr) {
            Free(handle_);
        }
        handle_ = handle;
    }

  private:
    Handle handle_ = nullptr;
};

inline void FreeGdiObject(HGDIOBJ object) {
    ::DeleteObject(object);
}
inline void FreeAccelerators(HACCEL table) {
    ::DestroyAcceleratorTable(table);
}
inline void FreeWindow(HWND window) {
    ::DestroyWindow(window);
}

using Font = OwnedHandle<HFONT, FreeGdiObject>;
using Bitmap = OwnedHandle<HBITMAP, FreeGdiObject>;
using AcceleratorTable = OwnedHandle<HACCEL, FreeAccelerators>;
using OwnedWindow = OwnedHandle<HWND, FreeWindow>;

}  // namespace fancfg::win32_view
