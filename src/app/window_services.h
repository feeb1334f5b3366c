#pragma once
#include <functional>
#include <string>

#include <windows.h>

// The places where the tag and About windows meet the user and the shell,
// replaceable so that a test can answer a message box or see a link opened.
struct WindowServices {
    // A message box owned by the window: the text, an OK button only, no
    // icon, caption "Ombrel".
    std::function<void(HWND owner, const std::string& text)> ShowMessage;
    // Hands a target (a mailto: link or a web address) to the shell's "Open".
    std::function<void(HWND owner, const std::string& target)> OpenLink;
};

// The services with the real message box and shell for those not given.
WindowServices WithDefaults(WindowServices services);
