#pragma once
#include <string>

// The windows' arithmetic that needs no window: places in twips, version text.

// The tag window keeps one height and a smallest width; only its width can
// be changed.
inline constexpr float kTagWindowMinWidth = 4845;
inline constexpr float kTagWindowHeight = 5300;

// The outer size of the tag window and the places that follow its width.
// Everything else keeps its designed place; txtScheme keeps its width.
struct TagWindowLayout {
    float Width, Height; // outer
    float FrameWidth;    // Frame1 and Frame2
    float OptionsWidth;  // txtOpts
    float FieldWidth;    // txtArtist, txtAlbum, txtYear, cmbGenre, txtComment
    float TagHelpLeft;   // cmdTagHelp
    float OkLeft;        // cmdOK
    float CancelLeft;    // cmdCancel
};

// The layout for the outer width the user gave, whatever the height; at the
// smallest width it is the designed one.
TagWindowLayout LayOutTagWindow(float outerWidth);

struct FormPlace {
    float Left, Top;
};

// Where a window of the given outer size stands in the middle of a screen of
// the given size.
FormPlace CenteredPlace(float screenWidth, float screenHeight, float width, float height);

// "version " + major.minor.revision, in decimal: the About window's version line.
std::string VersionText(unsigned major, unsigned minor, unsigned revision);
