#pragma once
#include <optional>
#include <string>

#include <windows.h>

#include "ui/form.h"

// The hand cursor of the program's resources; shared, it lives as long as the
// program and is never destroyed.
HCURSOR LoadHandCursor();

// The About window's version line from the program's version resource
// (major.minor.revision: the third of its four numbers is not shown); none
// when the resource cannot be read.
std::optional<std::string> ProgramVersionText();

// Places the form in the middle of the primary screen: first its top, then
// its left, each on its own, so that one that fails (a minimised or maximised
// form cannot move) leaves the other to run.
void CenterForm(ui::Form& form);
