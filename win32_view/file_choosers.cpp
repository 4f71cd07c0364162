#include "win32_view/file_choosers.h"

#include <commdlg.h>

#include <vector>

#include "win32/wide_text.h"

namespace fancfg::win32_view {
namespace {

// Room for a long path; the dialog says so when a chosen one is longer still.
constexpr std::size_t kPathRoom = 32768;

std::optional<std::string> Chosen(BOOL accepted, const std::vector<wchar_t>& buffer,
                                  const RecentFolder& recent) {
    if (accepted == FALSE || buffer[0] == L'\0') {
        return std::nullopt;
    }
    const std::wstring path(buffer.data());
    recent.Remember(path);
    return win32::Narrow(path);
}

}  // namespace

std::wstring FileFilter(std::string_view filterName, std::string_view suffix) {
    const std::wstring pattern = L"*." + win32::Widen(suffix);
    std::wstring filter = win32::Widen(filterName) + L" (" + pattern + L")";
    filter.push_back(L'\0');
    filter += pattern;
    filter.push_back(L'\0');
    return filter;  // the string's own null ends the list
}

std::optional<std::string> Win32FileChoosers::ChooseOpenFile(std::string_view filterName,
                                                             std::string_view suffix) {
    const std::wstring filter = FileFilter(filterName, suffix);
    const std::wstring folder = recent_.StartFolder();
    std::vector<wchar_t> buffer(kPathRoom, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.Flags =
        OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    return Chosen(::GetOpenFileNameW(&dialog), buffer, recent_);
}

std::optional<std::string> Win32FileChoosers::ChooseSaveFile(std::string_view filterName,
                                                             std::string_view suffix,
                                                             std::string_view initialName) {
    const std::wstring filter = FileFilter(filterName, suffix);
    const std::wstring folder = recent_.StartFolder();
    const std::wstring extension = win32::Widen(suffix);
    std::vector<wchar_t> buffer(kPathRoom, L'\0');
    const std::wstring initial = win32::Widen(initialName);
    initial.copy(buffer.data(), std::min(initial.size(), buffer.size() - 1));
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    // The suffix goes on a typed name without one; overwriting is confirmed.
    dialog.lpstrDefExt = extension.c_str();
    dialog.Flags =
        OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    return Chosen(::GetSaveFileNameW(&dialog), buffer, recent_);
}

}  // namespace fancfg::win32_view
