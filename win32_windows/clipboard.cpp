/*
 * Puts text on the clipboard: it is widened, given CR LF line ends and copied into global memory,
 * which is then handed over. Two small owner classes free the memory and close the clipboard on
 * every way out.
 */
#include "win32_windows/clipboard.h"

#include <cstring>
#include <utility>

#include "win32/wide_text.h"

namespace fancfg::win32_windows {
namespace {

// Owns global memory until the clipboard takes it.
class GlobalText {
  public:
    // SetClipboardData needs movable memory, and CF_UNICODETEXT a closing null, hence the one
    // character more. If allocating or locking fails, Get() gives null, which the caller must
    // check.
    explicit GlobalText(std::wstring_view text)
        : memory_(::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
        if (memory_ == nullptr) {
            return;
        }
        auto* target = static_cast<wchar_t*>(::GlobalLock(memory_));
        if (target == nullptr) {
            ::GlobalFree(std::exchange(memory_, nullptr));
            return;
        }
        std::memcpy(target, text.data(), text.size() * sizeof(wchar_t));
        target[text.size()] = L'\0';
        ::GlobalUnlock(memory_);
    }
    ~GlobalText() {
        if (memory_ != nullptr) {
            ::GlobalFree(memory_);
        }
    }
    GlobalText(const GlobalText&) = delete;
    GlobalText& operator=(const GlobalText&) = delete;

    HGLOBAL Get() const { return memory_; }
    // The clipboard owns it now.
    void Release() { memory_ = nullptr; }

  private:
    HGLOBAL memory_;
};

// Open for as long as it lives.
class OpenClipboardFor {
  public:
    explicit OpenClipboardFor(HWND owner) : open_(::OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardFor() {
        if (open_) {
            ::CloseClipboard();
        }
    }
    OpenClipboardFor(const OpenClipboardFor&) = delete;
    OpenClipboardFor& operator=(const OpenClipboardFor&) = delete;
    bool Open() const { return open_; }

  private:
    bool open_;
};

}  // namespace

std::wstring WithWindowsLineEnds(std::wstring_view text) {
    std::wstring out;
    // A guess at the room for added carriage returns, one for every 16 characters; the string
    // still grows if there are more.
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looks back in the input, not the output: "a\nb\r\nc" becomes "a\r\nb\r\nc", and a line
        // feed at the very start gets its CR too.
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) {
            out += L'\r';
        }
        out += text[i];
    }
    return out;
}

bool PutTextOnClipboard(HWND owner, std::string_view text) {
    // Made before the clipboard is opened, so a failed allocation leaves the old contents alone
    // and other programs are kept out only briefly.
    GlobalText memory(WithWindowsLineEnds(win32::Widen(text)));
    if (memory.Get() == nullptr) {
        return false;
    }
    const OpenClipboardFor clipboard(owner);
    if (!clipboard.Open() || !::EmptyClipboard()) {
        return false;
    }
    if (::SetClipboardData(CF_UNICODETEXT, memory.Get()) == nullptr) {
        return false;
    }
    // Only a successful SetClipboardData takes the memory over. Releasing earlier would leak it on
    // failure; not releasing would free what the clipboard now owns.
    memory.Release();
    return true;
}

}  // namespace fancfg::win32_windows
