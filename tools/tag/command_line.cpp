#include "command_line.h"

#include <string_view>

#include "apev2.h"
#include "exit_status.h"
#include "utf.h"

namespace {

struct FieldOption {
    std::string_view Option;
    const char* Key;
};

constexpr FieldOption kFieldOptions[] = {
    {"--artist", "Artist"}, {"--album", "Album"}, {"--title", "Title"},     {"--track", "Track"},
    {"--year", "Year"},     {"--genre", "Genre"}, {"--comment", "Comment"},
};

std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine out;
    TagRequest& r = out.Request;
    const auto fail = [&](std::string message) {
        out.Error = std::move(message);
        return out;
    };
    for (const std::string& arg : args) {
        if (!IsValidUtf8(arg))
            return fail("an argument is not valid UTF-8 text");
    }
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            r.Targets.push_back(arg);
            continue;
        }
        // Options with a value take the next argument.
        const auto value = [&](std::string* into) {
            if (i + 1 >= args.size())
                return false;
            *into = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h" || arg == "-?") {
            r.Help = true;
        } else if (arg == "--version") {
            r.Version = true;
        } else if (arg == "--nocheck") {
            r.NoCheck = true;
        } else if (arg == "--auto") {
            r.Auto = true;
        } else if (arg == "--remove") {
            r.Remove = true;
        } else if (arg == "--list") {
            r.List = true;
        } else if (arg == "--force") {
            if (!value(&v))
                return fail("--force needs a tag type: ape2");
            if (Lowered(v) != "ape2")
                return fail("--force \"" + v + "\": the only tag type written is ape2");
        } else if (arg == "--scheme") {
            if (!value(&r.Scheme))
                return fail("--scheme needs a scheme, such as \"A - N - T\"");
            r.HasScheme = true;
        } else if (arg == "-t" || arg == "--tag") {
            if (!value(&v))
                return fail(arg + " needs Key=Value");
            const std::size_t eq = v.find('=');
            if (eq == std::string::npos)
                return fail(arg + " \"" + v + "\": expected Key=Value");
            const std::string key = v.substr(0, eq);
            if (!ape::IsValidKey(key))
                return fail("\"" + key +
                            "\" is no valid key: 2 to 255 printable ASCII characters, "
                            "not ID3, TAG, OggS or MP+");
            r.Values.emplace_back(key, v.substr(eq + 1));
        } else {
            const FieldOption* field = nullptr;
            for (const FieldOption& f : kFieldOptions) {
                if (arg == f.Option)
                    field = &f;
            }
            if (!field)
                return fail("unknown option " + arg + " (see --help)");
            if (!value(&v))
                return fail(arg + " needs a value");
            r.Values.emplace_back(field->Key, v);
        }
    }
    if (r.Help || r.Version)
        return out;
    if (r.Targets.empty())
        return fail("no file given (see --help)");
    if (r.Remove && (r.Auto || r.HasScheme || !r.Values.empty()))
        return fail("--remove takes the tag off: it cannot be combined with values");
    if (!r.Remove && !r.List && !r.Auto && !r.HasScheme && r.Values.empty())
        return fail("nothing to do: give values, --auto, --remove or --list (see --help)");
    return out;
}

std::string HelpText() {
    return std::string("Tag " TAG_VERSION " - writes APEv2 tags into audio files\n"
R"(Usage: Tag [options] FILE...
  --artist, --album, --title, --track, --year, --genre or --comment "text"
                      sets that field; "" removes it
  -t "Key=Value"      any item; Key is 2 to 255 printable ASCII characters,
                      not ID3, TAG, OggS or MP+; "Key=" removes it
  --auto              fields from the file name, by the first scheme that fits:
                      "A - L - N - T", "A - N - T", "N - T", "N. T", "A - T"
  --scheme "..."      the names' scheme (implies --auto): A artist, L album,
                      N track, T title, Y year, C comment, G genre, X skip;
                      other text stands in the name as written
  --list              show the file's APE tag (after any change)
  --remove            take the APE tag off (an ID3v1 tag stays)
  --nocheck           tag any file, not only .ofr and .wav files
  --force ape2        write an APEv2 tag whatever tag the file had
  --version           show the version (--help: this page)
Values given win over those from the name. The tag goes at the end of the
file, before an ID3v1 tag; an old APE tag is replaced, keeping the items not
given anew. A write that fails leaves the file as it was.
)") + tool::kExitStatusHelp;
}

std::string VersionText() {
    return "Tag " TAG_VERSION "\n";
}
