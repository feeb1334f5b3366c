/* The C++ runtime and its thread support import functions that older Windows
   lack: GetTickCount64 (Vista), the vectored exception handler pair (XP), and
   a few that only the NT family has (TryEnterCriticalSection, handle
   information, affinity masks, process and thread times, and the wide forms
   of LoadLibrary and GetModuleHandle, which the 95 family has only as stubs
   that fail). An imported function the system lacks stops a program before it
   starts, so every program of ours takes them from here instead: each import
   slot points to a stand-in that calls the system's function where the
   system has it and does without it otherwise. Linked as an object, so that
   these definitions come before the system's import library. */
#include <windows.h>

typedef ULONGLONG(WINAPI* TickCount64Fn)(void);
typedef PVOID(WINAPI* AddHandlerFn)(ULONG, PVECTORED_EXCEPTION_HANDLER);
typedef ULONG(WINAPI* RemoveHandlerFn)(PVOID);
typedef BOOL(WINAPI* TryEnterFn)(LPCRITICAL_SECTION);
typedef BOOL(WINAPI* HandleInformationFn)(HANDLE, LPDWORD);
typedef BOOL(WINAPI* GetAffinityFn)(HANDLE, PDWORD_PTR, PDWORD_PTR);
typedef BOOL(WINAPI* SetAffinityFn)(HANDLE, DWORD_PTR);
typedef BOOL(WINAPI* DebuggerFn)(void);
typedef BOOL(WINAPI* TimesFn)(HANDLE, LPFILETIME, LPFILETIME, LPFILETIME, LPFILETIME);
typedef BOOL(WINAPI* TimeAdjustmentFn)(PDWORD, PDWORD, PBOOL);
typedef HMODULE(WINAPI* ModuleByWideNameFn)(LPCWSTR);

static FARPROC FromKernel32(const char* name) {
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    return kernel32 ? GetProcAddress(kernel32, name) : NULL;
}

/* The NT family's function by name; NULL on the 95 family, where several of
   them exist only as stubs that fail. */
static FARPROC FromNTKernel32(const char* name) {
    return (GetVersion() & 0x80000000u) ? NULL : FromKernel32(name);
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

/* Our programs run one thread, so no other thread ever holds the section:
   entering it is what trying would do, and a section is re-entered by the
   thread that holds it. */
static BOOL WINAPI TryEnter(LPCRITICAL_SECTION section) {
    TryEnterFn real = (TryEnterFn)(void*)FromNTKernel32("TryEnterCriticalSection");
    if (real)
        return real(section);
    EnterCriticalSection(section);
    return TRUE;
}

/* The runtime asks only whether a thread handle is still valid; it is, as
   the runtime holds it. */
static BOOL WINAPI HandleInformation(HANDLE handle, LPDWORD flags) {
    HandleInformationFn real = (HandleInformationFn)(void*)FromNTKernel32("GetHandleInformation");
    if (real)
        return real(handle, flags);
    *flags = 0;
    return TRUE;
}

/* The 95 family runs on one processor. */
static BOOL WINAPI GetAffinity(HANDLE process, PDWORD_PTR processMask, PDWORD_PTR systemMask) {
    GetAffinityFn real = (GetAffinityFn)(void*)FromNTKernel32("GetProcessAffinityMask");
    if (real)
        return real(process, processMask, systemMask);
    *processMask = *systemMask = 1;
    return TRUE;
}

static BOOL WINAPI SetAffinity(HANDLE process, DWORD_PTR mask) {
    SetAffinityFn real = (SetAffinityFn)(void*)FromNTKernel32("SetProcessAffinityMask");
    if (real)
        return real(process, mask);
    if (mask & 1)
        return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

/* Windows 95 has no such question; a debugger there is not ours to help. */
static BOOL WINAPI Debugger(void) {
    DebuggerFn real = (DebuggerFn)(void*)FromKernel32("IsDebuggerPresent");
    return real ? real() : FALSE;
}

/* Processor times exist only on NT; the runtime reports the clock as
   unavailable otherwise. */
static BOOL NotImplemented(void) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

static BOOL WINAPI ProcessTimes(HANDLE h, LPFILETIME a, LPFILETIME b, LPFILETIME c, LPFILETIME d) {
    TimesFn real = (TimesFn)(void*)FromNTKernel32("GetProcessTimes");
    return real ? real(h, a, b, c, d) : NotImplemented();
}

static BOOL WINAPI ThreadTimes(HANDLE h, LPFILETIME a, LPFILETIME b, LPFILETIME c, LPFILETIME d) {
    TimesFn real = (TimesFn)(void*)FromNTKernel32("GetThreadTimes");
    return real ? real(h, a, b, c, d) : NotImplemented();
}

static BOOL WINAPI TimeAdjustment(PDWORD adjustment, PDWORD increment, PBOOL disabled) {
    TimeAdjustmentFn real = (TimeAdjustmentFn)(void*)FromNTKernel32("GetSystemTimeAdjustment");
    return real ? real(adjustment, increment, disabled) : NotImplemented();
}

/* The runtime names modules in ASCII (DLL names), so on the 95 family the
   ANSI form finds the same module. */
static BOOL ToAnsi(LPCWSTR name, char* ansi, int size) {
    return WideCharToMultiByte(CP_ACP, 0, name, -1, ansi, size, NULL, NULL) > 0;
}

static HMODULE WINAPI ModuleHandleW(LPCWSTR name) {
    ModuleByWideNameFn real = (ModuleByWideNameFn)(void*)FromNTKernel32("GetModuleHandleW");
    char ansi[MAX_PATH];
    if (real)
        return real(name);
    if (!name)
        return GetModuleHandleA(NULL);
    return ToAnsi(name, ansi, MAX_PATH) ? GetModuleHandleA(ansi) : NULL;
}

static HMODULE WINAPI LoadLibraryWide(LPCWSTR name) {
    ModuleByWideNameFn real = (ModuleByWideNameFn)(void*)FromNTKernel32("LoadLibraryW");
    char ansi[MAX_PATH];
    if (real)
        return real(name);
    return ToAnsi(name, ansi, MAX_PATH) ? LoadLibraryA(ansi) : NULL;
}

TickCount64Fn ImportTickCount64 __asm__("__imp__GetTickCount64@0") = TickCount64;
AddHandlerFn ImportAddHandler __asm__("__imp__AddVectoredExceptionHandler@8") = AddHandler;
RemoveHandlerFn
    ImportRemoveHandler __asm__("__imp__RemoveVectoredExceptionHandler@4") = RemoveHandler;
TryEnterFn ImportTryEnter __asm__("__imp__TryEnterCriticalSection@4") = TryEnter;
HandleInformationFn
    ImportHandleInformation __asm__("__imp__GetHandleInformation@8") = HandleInformation;
GetAffinityFn ImportGetAffinity __asm__("__imp__GetProcessAffinityMask@12") = GetAffinity;
SetAffinityFn ImportSetAffinity __asm__("__imp__SetProcessAffinityMask@8") = SetAffinity;
DebuggerFn ImportDebugger __asm__("__imp__IsDebuggerPresent@0") = Debugger;
TimesFn ImportProcessTimes __asm__("__imp__GetProcessTimes@20") = ProcessTimes;
TimesFn ImportThreadTimes __asm__("__imp__GetThreadTimes@20") = ThreadTimes;
TimeAdjustmentFn ImportTimeAdjustment __asm__("__imp__GetSystemTimeAdjustment@12") = TimeAdjustment;
ModuleByWideNameFn ImportModuleHandleW __asm__("__imp__GetModuleHandleW@4") = ModuleHandleW;
ModuleByWideNameFn ImportLoadLibraryW __asm__("__imp__LoadLibraryW@4") = LoadLibraryWide;
