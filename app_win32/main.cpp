// fancfg.exe: the configuration panel on Windows.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <exception>

#include "app_win32/template_panel.h"
#include "panel_core/application_title.h"
#include "win32/wide_text.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    try {
        fancfg::app_win32::TemplatePanel panel;
        panel.DoModal();
        return 0;
    } catch (const std::exception& failure) {
        ::MessageBoxW(nullptr, fancfg::win32::Widen(failure.what()).c_str(),
                      fancfg::win32::Widen(fancfg::panel_core::kApplicationTitle).c_str(),
                      MB_OK | MB_ICONERROR);
        return 1;
    }
}
