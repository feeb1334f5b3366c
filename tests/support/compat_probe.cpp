#include <windows.h>

#include <thread>

#include "version_probe.h"

int CompatProbe() {
    int wrong = 0;
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    if (TryEnterCriticalSection(&section))
        LeaveCriticalSection(&section);
    else
        wrong |= 1;
    DeleteCriticalSection(&section);

    DWORD flags = 0;
    if (!GetHandleInformation(GetCurrentProcess(), &flags))
        wrong |= 2;

    DWORD_PTR processMask = 0, systemMask = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) ||
        !(processMask & 1) || !SetProcessAffinityMask(GetCurrentProcess(), processMask))
        wrong |= 4;

    const HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    if (GetModuleHandleW(L"kernel32.dll") != kernel32 ||
        GetModuleHandleW(nullptr) != GetModuleHandleA(nullptr) ||
        LoadLibraryW(L"KERNEL32.DLL") != kernel32)
        wrong |= 8;

    // The runtime's own thread start and join, which use several of them.
    int ran = 0;
    std::thread([&ran] { ran = 1; }).join();
    if (ran != 1)
        wrong |= 16;

    if (IsDebuggerPresent())
        wrong |= 32;
    return 64 | wrong << 8;
}
