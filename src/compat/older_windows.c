/* The C++ runtime's thread support imports three functions that Windows 2000
   and XP do not have: GetTickCount64 (Vista) and the vectored exception
   handler pair (XP). An imported function the system lacks stops a program
   before it starts, so every program of ours takes them from here instead:
   each import slot points to a stand-in that calls the system's function when
   there is one and does without it otherwise. Linked as an object, so that
   these definitions come before the system's import library. */
#include <windows.h>

typedef ULONGLONG(WINAPI* TickCount64Fn)(void);
typedef PVOID(WINAPI* AddHandlerFn)(ULONG, PVECTORED_EXCEPTION_HANDLER);
typedef ULONG(WINAPI* RemoveHandlerFn)(PVOID);

static FARPROC FromKernel32(const char* name) {
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    return kernel32 ? GetProcAddress(kernel32, name) : NULL;
}

/* Without the system's own, the 32-bit count: it wraps after 49.7 days of
   uptime, which the runtime only uses to measure short waits. */
static ULONGLONG WINAPI TickCount64(void) {
    TickCount64Fn real = (TickCount64Fn)(void*)FromKernel32("GetTickCount64");
    return real ? real() : GetTickCount();
}

/* The runtime installs a handler only to name threads for a debugger; without
   one it goes on unnamed. */
static PVOID WINAPI AddHandler(ULONG first, PVECTORED_EXCEPTION_HANDLER handler) {
    AddHandlerFn real = (AddHandlerFn)(void*)FromKernel32("AddVectoredExceptionHandler");
    return real ? real(first, handler) : NULL;
}

static ULONG WINAPI RemoveHandler(PVOID handle) {
    RemoveHandlerFn real = (RemoveHandlerFn)(void*)FromKernel32("RemoveVectoredExceptionHandler");
    return real && handle ? real(handle) : 0;
}

TickCount64Fn ImportTickCount64 __asm__("__imp__GetTickCount64@0") = TickCount64;
AddHandlerFn ImportAddHandler __asm__("__imp__AddVectoredExceptionHandler@8") = AddHandler;
RemoveHandlerFn
    ImportRemoveHandler __asm__("__imp__RemoveVectoredExceptionHandler@4") = RemoveHandler;
