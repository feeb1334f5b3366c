// The numbers of Ombrel's resources, for ombrel.rc and for the code. The
// resource compiler reads the #defines only.
#ifndef OMBREL_APP_RESOURCES_H
#define OMBREL_APP_RESOURCES_H

// The icon of the program's windows.
#define OMBREL_PROGRAM_ICON 1
// The pointing hand of the About window's links.
#define OMBREL_HAND_CURSOR 2

#ifndef RC_INVOKED
inline constexpr int kProgramIcon = OMBREL_PROGRAM_ICON;
inline constexpr int kHandCursor = OMBREL_HAND_CURSOR;
#endif

#endif
