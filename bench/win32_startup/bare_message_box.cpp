// The yardstick of fancfg.exe's start-up: a program that shows one message box and waits.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    ::MessageBoxW(nullptr, L"Start-up yardstick", L"fancfg", MB_OK);
    return 0;
}
