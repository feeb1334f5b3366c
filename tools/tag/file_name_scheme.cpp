#include "file_name_scheme.h"

namespace {

std::optional<NameField> FieldOf(char letter) {
    switch (letter) {
    case 'A':
        return NameField::Artist;
    case 'L':
        return NameField::Album;
    case 'N':
        return NameField::Track;
    case 'T':
        return NameField::Title;
    case 'Y':
        return NameField::Year;
    case 'C':
        return NameField::Comment;
    case 'G':
        return NameField::Genre;
    case 'X':
        return NameField::Ignore;
    default:
        return std::nullopt;
    }
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool FitsField(std::string_view value) {
    return !Trim(value).empty();
}

std::string TrackNumber(std::string_view digits) {
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    return std::string(digits);
}

// Matches parts[part..] against name[pos..]. Positions that cannot lead to a
// match are remembered, so a hostile name costs parts x length squared at most.
class Matcher {
  public:
    Matcher(const Scheme& scheme, std::string_view name)
        : scheme_(scheme), name_(name), failed_(scheme.size() * (name.size() + 1), false) {}

    bool Match(std::size_t part, std::size_t pos, NameValues& out) {
        if (part == scheme_.size())
            return pos == name_.size();
        if (failed_[part * (name_.size() + 1) + pos])
            return false;
        const SchemePart& p = scheme_[part];
        if (!p.IsField) {
            if (name_.substr(pos, p.Literal.size()) == p.Literal &&
                Match(part + 1, pos + p.Literal.size(), out))
                return true;
        } else if (p.Field == NameField::Track || p.Field == NameField::Year) {
            // Numbers take all their digits first: "NT" reads "12Song" as 12.
            std::size_t digits = 0;
            while (pos + digits < name_.size() && name_[pos + digits] >= '0' &&
                   name_[pos + digits] <= '9')
                ++digits;
            for (std::size_t end = pos + digits; end > pos; --end) {
                if (TryField(p.Field, part, pos, end, out))
                    return true;
            }
        } else {
            for (std::size_t end = pos + 1; end <= name_.size(); ++end) {
                if (FitsField(name_.substr(pos, end - pos)) &&
                    TryField(p.Field, part, pos, end, out))
                    return true;
            }
        }
        failed_[part * (name_.size() + 1) + pos] = true;
        return false;
    }

  private:
    bool TryField(NameField field, std::size_t part, std::size_t pos, std::size_t end,
                  NameValues& out) {
        if (part + 1 < scheme_.size() && failed_[(part + 1) * (name_.size() + 1) + end])
            return false;
        const std::string_view value = name_.substr(pos, end - pos);
        const std::size_t mark = out.size();
        if (field == NameField::Track)
            out.emplace_back(field, TrackNumber(value));
        else if (field != NameField::Ignore)
            out.emplace_back(field, std::string(Trim(value)));
        if (Match(part + 1, end, out))
            return true;
        out.resize(mark);
        return false;
    }

    const Scheme& scheme_;
    std::string_view name_;
    std::vector<bool> failed_;
};

} // namespace

std::optional<Scheme> ParseScheme(std::string_view text) {
    Scheme scheme;
    bool anyField = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const auto field = FieldOf(text[i])) {
            anyField = true;
            if (!scheme.empty() && scheme.back().IsField && scheme.back().Field == *field &&
                text[i - 1] == text[i])
                continue;
            scheme.push_back({true, *field, {}});
        } else {
            if (scheme.empty() || scheme.back().IsField)
                scheme.push_back({});
            scheme.back().Literal += text[i];
        }
    }
    if (!anyField)
        return std::nullopt;
    return scheme;
}

std::optional<NameValues> MatchScheme(const Scheme& scheme, std::string_view name) {
    NameValues values;
    Matcher matcher(scheme, name);
    if (!matcher.Match(0, 0, values))
        return std::nullopt;
    return values;
}

std::optional<DetectedScheme> DetectScheme(std::string_view name) {
    for (const char* text : {"A - L - N - T", "A - N - T", "N - T", "N. T", "A - T"}) {
        if (auto values = MatchScheme(*ParseScheme(text), name))
            return DetectedScheme{text, std::move(*values)};
    }
    return std::nullopt;
}

const char* FieldKey(NameField field) {
    switch (field) {
    case NameField::Artist:
        return "Artist";
    case NameField::Album:
        return "Album";
    case NameField::Track:
        return "Track";
    case NameField::Title:
        return "Title";
    case NameField::Year:
        return "Year";
    case NameField::Comment:
        return "Comment";
    case NameField::Genre:
        return "Genre";
    case NameField::Ignore:
        break;
    }
    return "";
}

std::string BaseNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    const std::size_t dot = path.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        path = path.substr(0, dot);
    return std::string(path);
}
