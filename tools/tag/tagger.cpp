#include "tagger.h"

#include <string_view>

#include "apev2.h"
#include "command_line.h"
#include "exit_status.h"
#include "file_io.h"
#include "file_name_scheme.h"

namespace {

// The files our jobs tag: the codec's own and WAVE.
constexpr std::string_view kKnownExtensions[] = {"ofr", "wav"};

std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

bool IsKnownAudioFile(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("\\/");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return false;
    const std::string ext = Lowered(path.substr(dot + 1));
    for (std::string_view known : kKnownExtensions) {
        if (ext == known)
            return true;
    }
    return false;
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

void Say(const std::string& target, const std::string& text) {
    WriteOut(Quoted(target) + ": " + text + "\n");
}

bool Fail(const std::string& target, const std::string& reason) {
    WriteErr("Tag: " + Quoted(target) + ": " + reason + "\n");
    return false;
}

void ListTag(const std::string& target, const ape::Tag& tag) {
    if (tag.Empty()) {
        Say(target, "no APE tag");
        return;
    }
    Say(target, "APEv2 tag, " + std::to_string(tag.Items().size()) + " items");
    for (const ape::Item& item : tag.Items()) {
        std::string value;
        if (item.Type == ape::ItemType::Binary) {
            value = "<binary, " + std::to_string(item.Value.size()) + " bytes>";
        } else {
            for (char c : item.Value)
                value += c == '\0' ? std::string(" / ") : std::string(1, c);
        }
        WriteOut("  " + item.Key + "=" + value + "\n");
    }
}

// The new tag: the old items, the fields of the name, then the explicit
// values, each later one replacing an earlier one of the same key.
ape::Tag NewTag(const TagRequest& r, const std::string& target, const ape::Tag& old) {
    ape::Tag tag = old;
    if (r.Remove)
        return {};
    if (r.Auto || r.HasScheme) {
        const std::string name = BaseNameOf(target);
        std::optional<NameValues> values;
        if (r.HasScheme) {
            const auto scheme = ParseScheme(r.Scheme);
            if (scheme)
                values = MatchScheme(*scheme, name);
            if (!scheme)
                Say(target, "the scheme " + Quoted(r.Scheme) +
                                " names no field (A, L, N, T, Y, C, G or X); nothing taken from "
                                "the name");
            else if (!values)
                Say(target, "the name does not fit the scheme " + Quoted(r.Scheme) +
                                "; nothing taken from it");
        } else if (auto detected = DetectScheme(name)) {
            Say(target, "file name scheme " + Quoted(detected->Text));
            values = std::move(detected->Values);
        } else {
            Say(target, "no common file name scheme fits; nothing taken from the name");
        }
        if (values) {
            for (auto& [field, value] : *values)
                tag.Set({FieldKey(field), value});
        }
    }
    for (const auto& [key, value] : r.Values) {
        if (value.empty())
            tag.Remove(key);
        else
            tag.Set({key, value});
    }
    return tag;
}

// Writes the new end of the file (tag and ID3v1) over the old one from the
// end of the audio. Should any step fail, the old end is written back and
// the old size restored, so the file is as it was.
bool ReplaceTail(TagFile& file, const ape::Layout& layout, const std::string& tail,
                 const std::string& target, bool* changed) {
    *changed = false;
    std::string old(layout.FileSize - layout.AudioEnd, '\0');
    if (!old.empty() && !file.ReadAt(layout.AudioEnd, old.data(), old.size()))
        return Fail(target, "cannot read the old tag: " + file.LastError());
    if (old == tail)
        return true;
    *changed = true;
    if (file.WriteAt(layout.AudioEnd, tail) && file.Resize(layout.AudioEnd + tail.size()) &&
        file.Flush())
        return true;
    const std::string reason = file.LastError();
    if (file.WriteAt(layout.AudioEnd, old) && file.Resize(layout.FileSize) && file.Flush())
        return Fail(target, "cannot write the tag: " + reason + "; the file is unchanged");
    return Fail(target, "cannot write the tag: " + reason +
                            "; restoring the old tag failed too: " + file.LastError());
}

bool TagOne(const TagRequest& r, const std::string& target) {
    if (!r.NoCheck && !IsKnownAudioFile(target))
        return Fail(target, "not a known audio file type (--nocheck tags it anyway)");
    const bool writes = r.Remove || r.Auto || r.HasScheme || !r.Values.empty();
    std::string reason;
    auto file = TagFile::Open(target, writes, &reason);
    if (!file)
        return Fail(target,
                    std::string(writes ? "cannot open for writing: " : "cannot open: ") + reason);
    const auto layout = ape::ReadLayout(*file);
    if (!layout)
        return Fail(target, "cannot read: " + file->LastError());
    if (layout->SizeUnproven)
        return Fail(target, "the APE tag is damaged: its footer claims " +
                                std::to_string(layout->ClaimedSize) +
                                " bytes that hold no tag; the file is left as it is");
    if (!writes) {
        ListTag(target, layout->Items);
        return true;
    }

    const ape::Tag tag = NewTag(r, target, layout->Items);
    std::string tail = tag.Empty() ? std::string() : ape::Serialize(tag);
    if (layout->HasId3v1) {
        std::string id3(ape::kId3v1Size, '\0');
        if (!file->ReadAt(layout->FileSize - ape::kId3v1Size, id3.data(), id3.size()))
            return Fail(target, "cannot read the ID3v1 tag: " + file->LastError());
        tail += id3;
    }
    bool changed = false;
    if (!ReplaceTail(*file, *layout, tail, target, &changed))
        return false;
    if (!changed)
        Say(target, "tag unchanged");
    else if (r.Remove)
        Say(target, layout->HasApe ? "APE tag removed" : "no APE tag to remove");
    else if (tag.Empty())
        Say(target, "no items left: APE tag removed");
    else
        Say(target, "APEv2 tag written, " + std::to_string(tag.Items().size()) + " items");
    if (layout->Dropped > 0)
        Say(target, std::to_string(layout->Dropped) + " damaged items of the old tag left out");
    if (r.List)
        ListTag(target, tag);
    return true;
}

} // namespace

int RunTagger(const std::vector<std::string>& args) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.Error.empty()) {
        WriteErr("Tag: " + parsed.Error + "\n");
        return tool::kExitUsage;
    }
    if (parsed.Request.Help) {
        WriteOut(HelpText());
        return tool::kExitOk;
    }
    if (parsed.Request.Version) {
        WriteOut(VersionText());
        return tool::kExitOk;
    }
    bool ok = true;
    for (const std::string& target : parsed.Request.Targets)
        ok = TagOne(parsed.Request, target) && ok;
    return ok ? tool::kExitOk : tool::kExitError;
}
