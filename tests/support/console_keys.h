// A key typed into a console, as a user at its keyboard would.
#pragma once
#include <windows.h>

// Puts one press and release of the key into the input of the console this
// process is attached to; false when that input cannot be written.
inline bool TypeKeyIntoConsole(WORD virtualKey, char character) {
    HANDLE input =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE)
        return false;
    INPUT_RECORD key[2]{};
    for (int i = 0; i < 2; ++i) {
        key[i].EventType = KEY_EVENT;
        key[i].Event.KeyEvent.bKeyDown = i == 0;
        key[i].Event.KeyEvent.wRepeatCount = 1;
        key[i].Event.KeyEvent.wVirtualKeyCode = virtualKey;
        key[i].Event.KeyEvent.uChar.AsciiChar = character;
    }
    DWORD written = 0;
    const bool ok = WriteConsoleInputA(input, key, 2, &written) != 0;
    CloseHandle(input);
    return ok;
}
