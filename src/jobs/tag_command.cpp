#include "jobs/tag_command.h"

#include "jobs/batch_text.h"

namespace {

void AppendField(std::string& out, const char* option, const std::string& value,
                 unsigned codePage) {
    if (!value.empty())
        out += std::string(" ") + option + " " + BatchQuotedArgument(value, codePage);
}

bool HoldsQuote(const std::string& s) {
    return s.find('"') != std::string::npos;
}

} // namespace

std::string BuildTagArguments(const TagSettings& s, unsigned codePage) {
    std::string out;
    AppendField(out, "--album", s.Album, codePage);
    AppendField(out, "--artist", s.Artist, codePage);
    AppendField(out, "--year", s.Year, codePage);
    AppendField(out, "--genre", s.Genre, codePage);
    AppendField(out, "--comment", s.Comment, codePage);
    if (s.UseOtherOptions)
        out += " " + s.OtherOptions;
    return out;
}

std::string BuildTagCommand(const TagSettings& s, const std::string& arguments,
                            const std::string& target, unsigned codePage) {
    std::string line = "Tag.exe --nocheck --force ape2 --auto";
    if (!s.AutoScheme)
        line += " --scheme " + BatchQuotedArgument(s.Scheme, codePage);
    return line + arguments + " " + target;
}

bool TagValuesHoldQuote(const TagSettings& s) {
    return HoldsQuote(s.Artist) || HoldsQuote(s.Album) || HoldsQuote(s.Year) ||
           HoldsQuote(s.Genre) || HoldsQuote(s.Comment) || (!s.AutoScheme && HoldsQuote(s.Scheme));
}
