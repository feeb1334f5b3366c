#!/usr/bin/env bash
# Every program of the program folder must start on Windows NT 4, 2000 and XP:
# none may import a system function that only later versions have (such an
# import stops the program before its first line runs). The list holds the
# newer functions that compilers and runtimes are known to pull in, and the
# multi-monitor functions, which the program looks up while it runs.
set -euo pipefail
objdump=$1
shift
newer='^(GetFileSizeEx|SetFilePointerEx|GetTickCount64|AddVectoredExceptionHandler|RemoveVectoredExceptionHandler|AddVectoredContinueHandler|GetModuleHandleEx[AW]|GetNativeSystemInfo|InitializeConditionVariable|SleepConditionVariable(CS|SRW)|WakeAllConditionVariable|WakeConditionVariable|InitializeSRWLock|(Acquire|Release|TryAcquire)SRWLock(Shared|Exclusive)|InitOnce(ExecuteOnce|BeginInitialize|Complete)|Fls(Alloc|Free|GetValue|SetValue)|GetTickCount64|CreateSymbolicLink[AW]|GetFinalPathNameByHandle[AW]|QueryFullProcessImageName[AW]|GetErrorMode|CompareStringEx|LCMapStringEx|GetLocaleInfoEx|GetCurrentProcessorNumber|MonitorFrom(Rect|Window|Point)|GetMonitorInfo[AW]|EnumDisplayMonitors)$'
status=0
for exe in "$@"; do
    bad=$("$objdump" -p "$exe" | awk '/^\t+[0-9a-f]+[ \t]+[0-9]+[ \t]+[A-Za-z_]/ {print $3}' | grep -E "$newer" || true)
    if [ -n "$bad" ]; then
        echo "$(basename "$exe") imports functions that Windows NT 4, 2000 or XP lack: $(echo $bad)"
        status=1
    else
        echo "$(basename "$exe"): no imports newer than Windows NT 4"
    fi
done
exit $status
