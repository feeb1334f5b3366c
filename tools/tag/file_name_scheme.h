#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// File-name schemes: a text in which the letters A (artist), L (album),
// N (track number), T (title), Y (year), C (comment), G (genre) and
// X (disregard) stand for fields and everything else is literal text that
// separates them, as in "A - L - N - T". A run of one letter is one field, so
// "NN - T" reads as "N - T". N and Y match digits only.

enum class NameField { Artist, Album, Track, Title, Year, Comment, Genre, Ignore };

struct SchemePart {
    bool IsField = false;
    NameField Field = NameField::Ignore;
    std::string Literal;
};

using Scheme = std::vector<SchemePart>;
using NameValues = std::vector<std::pair<NameField, std::string>>;

// The scheme's parts; nullopt when it names no field at all.
std::optional<Scheme> ParseScheme(std::string_view text);

// The field values of the name (without folder and extension) when it fits
// the scheme, each trimmed of spaces; the track without leading zeros. A
// number takes all its digits; any other field as little as it can, so the
// last field keeps the rest.
// Disregarded fields are not returned.
std::optional<NameValues> MatchScheme(const Scheme& scheme, std::string_view name);

struct DetectedScheme {
    std::string Text; // as a --scheme would be written, such as "A - N - T"
    NameValues Values;
};

// Tries the common schemes, most specific first: "A - L - N - T",
// "A - N - T", "N - T", "N. T", "A - T".
std::optional<DetectedScheme> DetectScheme(std::string_view name);

// The APEv2 key of a field: "Artist", "Album", "Track", "Title", "Year",
// "Comment", "Genre".
const char* FieldKey(NameField field);

// The name without folder (either slash) and without its last extension.
std::string BaseNameOf(std::string_view path);
