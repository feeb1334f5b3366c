#include "apev2.h"

#include <algorithm>
#include <cstring>

#include "utf.h"

namespace ape {

namespace {

constexpr std::string_view kPreamble = "APETAGEX";
constexpr std::uint32_t kVersion2 = 2000;
constexpr std::uint32_t kHasHeader = 0x80000000u;
constexpr std::uint32_t kIsHeader = 0x20000000u;
constexpr std::size_t kItemHeaderSize = 8;
constexpr std::size_t kMaxKeyLength = 255;

std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutLe32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string HeaderOrFooter(std::uint32_t tagSize, std::uint32_t count, std::uint32_t flags) {
    std::string out(kPreamble);
    PutLe32(out, kVersion2);
    PutLe32(out, tagSize);
    PutLe32(out, count);
    PutLe32(out, flags);
    out.append(8, '\0');
    return out;
}

struct Footer {
    std::uint32_t Version, Size, Count, Flags;
};

bool HasPreamble(std::string_view bytes, std::size_t at) {
    return bytes.size() >= at + kPreamble.size() && bytes.substr(at, kPreamble.size()) == kPreamble;
}

std::optional<Footer> FooterAt(std::string_view bytes, std::size_t at) {
    if (bytes.size() < at + kHeaderSize || !HasPreamble(bytes, at))
        return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return Footer{Le32(b + 8), Le32(b + 12), Le32(b + 16), Le32(b + 20)};
}

} // namespace

bool IsValidKey(std::string_view key) {
    if (key.size() < 2 || key.size() > kMaxKeyLength)
        return false;
    for (char c : key) {
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    for (std::string_view reserved : {"ID3", "TAG", "OggS", "MP+"}) {
        if (SameKey(key, reserved))
            return false;
    }
    return true;
}

const Item* Tag::Find(std::string_view key) const {
    for (const Item& item : items_) {
        if (SameKey(item.Key, key))
            return &item;
    }
    return nullptr;
}

void Tag::Set(Item item) {
    for (Item& old : items_) {
        if (SameKey(old.Key, item.Key)) {
            old = std::move(item);
            return;
        }
    }
    items_.push_back(std::move(item));
}

void Tag::Remove(std::string_view key) {
    std::erase_if(items_, [&](const Item& item) { return SameKey(item.Key, key); });
}

std::string Serialize(const Tag& tag) {
    std::string body;
    for (const Item& item : tag.Items()) {
        PutLe32(body, static_cast<std::uint32_t>(item.Value.size()));
        PutLe32(body, (static_cast<std::uint32_t>(item.Type) << 1) | (item.ReadOnly ? 1u : 0u));
        body += item.Key;
        body += '\0';
        body += item.Value;
    }
    const auto size = static_cast<std::uint32_t>(body.size() + kHeaderSize);
    const auto count = static_cast<std::uint32_t>(tag.Items().size());
    return HeaderOrFooter(size, count, kHasHeader | kIsHeader) + body +
           HeaderOrFooter(size, count, kHasHeader);
}

bool MemorySource::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
    if (offset > bytes_.size() || size > bytes_.size() - offset)
        return false;
    std::memcpy(buffer, bytes_.data() + offset, size);
    return true;
}

Tag ParseItems(std::string_view body, std::uint32_t count, std::uint32_t version,
               std::size_t* dropped, std::size_t* walked) {
    Tag tag;
    std::size_t skipped = 0;
    std::size_t pos = 0;
    for (std::uint32_t i = 0; i < count && body.size() - pos >= kItemHeaderSize; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(body.data() + pos);
        const std::uint32_t valueSize = Le32(p);
        const std::uint32_t flags = Le32(p + 4);
        const std::size_t keyStart = pos + kItemHeaderSize;
        const std::size_t keyEnd = body.find('\0', keyStart);
        if (keyEnd == std::string_view::npos) {
            ++skipped;
            break;
        }
        const std::size_t valueStart = keyEnd + 1;
        if (valueSize > body.size() - valueStart) {
            ++skipped;
            break;
        }
        pos = valueStart + valueSize;

        Item item;
        item.Key = std::string(body.substr(keyStart, keyEnd - keyStart));
        item.Value = std::string(body.substr(valueStart, valueSize));
        const std::uint32_t type = version >= kVersion2 ? (flags >> 1) & 3 : 0;
        item.Type = static_cast<ItemType>(type);
        item.ReadOnly = version >= kVersion2 && (flags & 1);
        if (type == 0 && version < kVersion2 && !IsValidUtf8(item.Value))
            item.Value = Latin1ToUtf8(item.Value);
        const bool text = type == 0 || type == 2;
        if (!IsValidKey(item.Key) || type == 3 || (text && !IsValidUtf8(item.Value)) ||
            tag.Find(item.Key)) {
            ++skipped;
            continue;
        }
        tag.Set(std::move(item));
    }
    if (dropped)
        *dropped = skipped;
    if (walked)
        *walked = pos;
    return tag;
}

namespace {

// What a footer says about the bytes before it.
enum class Claim {
    Impossible, // a size no tag can have: the footer alone is the tag
    Unproven,   // a size that reaches bytes not shown to be a tag
    Proven,     // a header at the claimed start, or items that end at the footer
};

struct FoundTag {
    Claim Kind = Claim::Impossible;
    std::uint64_t Start = 0; // the first byte of the tag
    Tag Items;
    std::size_t Dropped = 0;
};

// The tag whose footer is at footerAt. A claimed start is trusted only when
// the bytes show it: the flagged header stands there, or the walk through
// the items ends exactly at the footer. nullopt when the file cannot be read.
std::optional<FoundTag> TagEndingAt(const ByteSource& file, std::uint64_t footerAt,
                                    const Footer& footer) {
    FoundTag found;
    found.Start = footerAt;
    if (footer.Size < kHeaderSize || footer.Size > kMaxTagSize ||
        footer.Size - kHeaderSize > footerAt)
        return found;
    const std::uint64_t bodyAt = footerAt - (footer.Size - kHeaderSize);
    bool header = false;
    if ((footer.Flags & kHasHeader) && bodyAt >= kHeaderSize) {
        char bytes[8];
        if (!file.ReadAt(bodyAt - kHeaderSize, bytes, sizeof bytes))
            return std::nullopt;
        header = HasPreamble(std::string_view(bytes, sizeof bytes), 0);
    }
    std::string body(footer.Size - kHeaderSize, '\0');
    if (!body.empty() && !file.ReadAt(bodyAt, body.data(), body.size()))
        return std::nullopt;
    std::size_t walked = 0;
    Tag items = ParseItems(body, footer.Count, footer.Version, &found.Dropped, &walked);
    if (!header && walked != body.size()) {
        found.Kind = Claim::Unproven;
        found.Dropped = 0;
        return found;
    }
    found.Kind = Claim::Proven;
    found.Start = header ? bodyAt - kHeaderSize : bodyAt;
    found.Items = std::move(items);
    return found;
}

// The footer that ends at the offset, if one is there.
std::optional<Footer> FooterEndingAt(const ByteSource& file, std::uint64_t end, bool* failed) {
    if (end < kHeaderSize)
        return std::nullopt;
    std::string bytes(kHeaderSize, '\0');
    if (!file.ReadAt(end - kHeaderSize, bytes.data(), bytes.size())) {
        *failed = true;
        return std::nullopt;
    }
    return FooterAt(bytes, 0);
}

} // namespace

// A file's last bytes are read in this order, as other readers do: an APE
// footer at the very end (a "TAG" 128 bytes before the end is then part of
// its items, not an ID3v1 tag, unless the footer's size is not shown true:
// then those last 32 bytes are the end of an ID3v1 tag that happens to read
// "APETAGEX"); an APE footer just before an ID3v1 tag; an ID3v1 tag alone.
std::optional<Layout> ReadLayout(const ByteSource& file) {
    Layout layout;
    const std::uint64_t size = file.Size();
    layout.FileSize = size;
    layout.AudioEnd = size;

    // The last bytes that can hold a footer and an ID3v1 tag, read once: a
    // read that fails is an error, never taken for a file without tags.
    const std::size_t tailSize =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, kId3v1Size + kHeaderSize));
    std::string tail(tailSize, '\0');
    if (tailSize > 0 && !file.ReadAt(size - tailSize, tail.data(), tailSize))
        return std::nullopt;
    const auto fromEnd = [&](std::size_t n) { return tailSize - n; };
    const bool id3v1 = tailSize >= kId3v1Size && tail.compare(fromEnd(kId3v1Size), 3, "TAG") == 0;

    std::optional<Footer> footer;
    std::uint64_t footerAt = 0;
    std::optional<FoundTag> found;
    if (tailSize >= kHeaderSize && (footer = FooterAt(tail, fromEnd(kHeaderSize)))) {
        footerAt = size - kHeaderSize;
        found = TagEndingAt(file, footerAt, *footer);
        if (!found)
            return std::nullopt;
        if (found->Kind != Claim::Proven && id3v1)
            footer.reset();
    }
    if (!footer && id3v1) {
        layout.HasId3v1 = true;
        layout.AudioEnd = size - kId3v1Size;
        if (tailSize < kId3v1Size + kHeaderSize ||
            !(footer = FooterAt(tail, fromEnd(kId3v1Size + kHeaderSize))))
            return layout;
        footerAt = size - kId3v1Size - kHeaderSize;
        found = TagEndingAt(file, footerAt, *footer);
        if (!found)
            return std::nullopt;
    }
    if (!footer)
        return layout;

    layout.HasApe = true;
    layout.ApeVersion = footer->Version;
    layout.AudioEnd = found->Start;
    if (found->Kind == Claim::Unproven) {
        layout.SizeUnproven = true;
        layout.ClaimedSize = footer->Size;
        return layout;
    }
    layout.Items = std::move(found->Items);
    layout.Dropped = found->Dropped;
    if (found->Kind == Claim::Impossible)
        return layout;

    // Whole tags stacked before this one (left by taggers that append), as
    // far back as one tag could reach.
    const std::uint64_t lastStart = layout.AudioEnd;
    for (;;) {
        bool failed = false;
        const auto inner = FooterEndingAt(file, layout.AudioEnd, &failed);
        if (failed)
            return std::nullopt;
        if (!inner)
            return layout;
        const auto stacked = TagEndingAt(file, layout.AudioEnd - kHeaderSize, *inner);
        if (!stacked)
            return std::nullopt;
        if (stacked->Kind != Claim::Proven || lastStart - stacked->Start > kMaxTagSize)
            return layout;
        layout.AudioEnd = stacked->Start;
    }
}

} // namespace ape
