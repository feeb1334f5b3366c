#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// APEv2 tags (version 2000): a 32-byte header, the items, and a 32-byte
// footer, all starting with "APETAGEX", at the end of the file and before an
// ID3v1 tag if there is one. Each item is its value size, its flags, its key,
// a NUL and its value. The reader treats every tag as hostile: it bounds each
// size and count by the bytes it really has before it reads or allocates.

namespace ape {

enum class ItemType : std::uint32_t { Text = 0, Binary = 1, Locator = 2 };

struct Item {
    std::string Key;
    // UTF-8 for text and locator items (several values are separated by NUL),
    // raw bytes for binary items.
    std::string Value;
    ItemType Type = ItemType::Text;
    bool ReadOnly = false;

    bool operator==(const Item&) const = default;
};

// 2 to 255 characters from space to tilde, and none of "ID3", "TAG", "OggS",
// "MP+" (in any case), which readers could take for another tag's start.
bool IsValidKey(std::string_view key);

// A tag's items: one per key, keys compared without regard to case.
class Tag {
  public:
    const std::vector<Item>& Items() const { return items_; }
    bool Empty() const { return items_.empty(); }
    const Item* Find(std::string_view key) const;
    // Replaces the item of the same key in its place, taking the new key's
    // case, or adds the item at the end.
    void Set(Item item);
    void Remove(std::string_view key);

  private:
    std::vector<Item> items_;
};

// The bytes of the tag: header, items in their order, footer.
std::string Serialize(const Tag& tag);

inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kId3v1Size = 128;
// Larger tags than this are taken as damaged: nothing real comes close.
inline constexpr std::uint32_t kMaxTagSize = 64u << 20;

// The last bytes of a file, as far as the tags go.
struct Layout {
    std::uint64_t FileSize = 0;
    // Where the audio ends: the start of the APE tag, else of the ID3v1
    // tag, else the file size. Nothing before it is ever written.
    std::uint64_t AudioEnd = 0;
    bool HasApe = false;
    std::uint32_t ApeVersion = 0; // 1000 or 2000 as the tag says
    bool HasId3v1 = false;
    Tag Items;               // the sound items of the old tag
    std::size_t Dropped = 0; // items of the old tag that were damaged or invalid
    // The footer's size reaches back to bytes that are not shown to be a tag:
    // no header stands at the start it claims, and its items do not end at
    // the footer. Those bytes may be audio, so nothing may be written.
    bool SizeUnproven = false;
    std::uint32_t ClaimedSize = 0; // the size the footer claims then
};

// Random access to a file or a buffer.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads exactly size bytes or fails.
    virtual bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const = 0;
};

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const override;

  private:
    std::string_view bytes_;
};

// Finds the tags at the end of the file and reads the APE items. Fails only
// when the source cannot be read; a damaged tag gives what could be read of it.
// Complete APE tags stacked right before the last one count as part of it, so
// that they go when it is replaced; the items are the last tag's.
std::optional<Layout> ReadLayout(const ByteSource& file);

// The items of a tag body: at most count items, stopping at the first item
// that does not fit. Invalid keys, damaged text, repeated keys and reserved
// types are left out and counted in dropped. Version 1000 text that is not
// UTF-8 is read as Latin-1. walked (when given) receives where the walk
// through the items stopped.
Tag ParseItems(std::string_view body, std::uint32_t count, std::uint32_t version,
               std::size_t* dropped, std::size_t* walked = nullptr);

} // namespace ape
