#pragma once
// The ListView in report view that each of the windows draws its rows in: a row a line under
// the columns' headers, its cells' texts asked of the window as the list draws them.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "win32_windows/window_host.h"

namespace fancfg::win32_windows {

// A report view whose every row is selected whole. `style` adds to the list's own (LVS_OWNERDATA,
// LVS_SINGLESEL), `listStyle` to its extended list style (LVS_EX_CHECKBOXES).
HWND AddReportView(const WindowHost& host, int id, DWORD style, DWORD listStyle,
                   std::span<const std::string_view> headers);

// Rows the list is given one by one, each cell's text left to the window (LPSTR_TEXTCALLBACK).
void InsertRows(HWND list, std::size_t count);
// The row count of a list whose rows the window holds (LVS_OWNERDATA), kept where it is scrolled.
void SetRowCount(HWND list, std::size_t count);
std::size_t RowCount(HWND list);

std::vector<std::size_t> SelectedRows(HWND list);
// Selects exactly `rows`.
void SelectRows(HWND list, std::span<const std::size_t> rows);
void SelectAllRows(HWND list);

// Whether the last row is in sight (or there is none).
bool ShowsLastRow(HWND list);
void ShowLastRow(HWND list);

// Makes `column` wide enough for each of `texts` in the list's font.
void FitColumn(HWND list, int column, std::span<const std::string> texts);
// Makes `column` wide enough for its header and every cell it holds; the last column takes at
// least the rest of the list's width.
void FitColumnToCells(HWND list, int column);

// Answers the list's request for a cell's text (LVN_GETDISPINFOW) with `text`, cut to the room
// the list gave.
void GiveCellText(NMLVDISPINFOW& request, std::string_view text);

}  // namespace fancfg::win32_windows
