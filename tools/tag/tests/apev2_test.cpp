#include <gtest/gtest.h>

#include "apev2.h"
#include "ape_bytes.h"

namespace {

const std::string kAudio = std::string("RIFF") + std::string(200, '\x5a') + "TAGAPETAGEX";

ape::Tag TagOf(std::initializer_list<ape::Item> items) {
    ape::Tag tag;
    for (const ape::Item& item : items)
        tag.Set(item);
    return tag;
}

} // namespace

TEST(ApeKey, ValidAndRefusedKeys) {
    struct Case {
        std::string key;
        bool valid;
    } cases[] = {
        {"Artist", true},   {"AB", true},         {std::string(255, 'k'), true},
        {"A", false},       {"", false},          {std::string(256, 'k'), false},
        {"Key\x7f", false}, {"K\xc3\xa9", false}, {"K\ty", false},
        {"ID3", false},     {"tag", false},       {"OggS", false},
        {"MP+", false},     {"ID3x", true},       {"~ !", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ape::IsValidKey(c.key), c.valid) << c.key;
}

TEST(ApeTag, OneItemPerKeyWithoutRegardToCase) {
    ape::Tag tag = TagOf({{"Artist", "a"}, {"Title", "t"}});
    tag.Set({"ARTIST", "b"});
    ASSERT_EQ(tag.Items().size(), 2u);
    EXPECT_EQ(tag.Items()[0], (ape::Item{"ARTIST", "b"}));
    EXPECT_EQ(tag.Find("artist")->Value, "b");
    tag.Remove("title");
    EXPECT_EQ(tag.Items().size(), 1u);
}

TEST(ApeTag, SerializedBytesFollowTheFormat) {
    const std::string items = ApeItem("Title", "Song") + ApeItem("Cover", "\x01\x02", 2);
    EXPECT_EQ(
        ape::Serialize(TagOf({{"Title", "Song"}, {"Cover", "\x01\x02", ape::ItemType::Binary}})),
        ApeTagOf(items, 2));
}

TEST(ApeTag, ReadsBackWhatItWrote) {
    const ape::Tag tag = TagOf({{"Artist", "Bj\xc3\xb6rk"},
                                {"Multi", std::string("one\0two", 7)},
                                {"Data", std::string("\0\xff", 2), ape::ItemType::Binary, true},
                                {"Url", "http://x", ape::ItemType::Locator}});
    for (const bool id3 : {false, true}) {
        const std::string file = kAudio + ape::Serialize(tag) + (id3 ? Id3v1() : "");
        const auto layout = ape::ReadLayout(ape::MemorySource(file));
        ASSERT_TRUE(layout);
        EXPECT_TRUE(layout->HasApe);
        EXPECT_EQ(layout->HasId3v1, id3);
        EXPECT_EQ(layout->AudioEnd, kAudio.size());
        EXPECT_EQ(layout->Items.Items(), tag.Items());
        EXPECT_EQ(layout->Dropped, 0u);
    }
}

// Damaged and hostile tags: each is read without a crash, the audio end is
// never put inside the audio, and only sound items come out.
TEST(ApeTag, DamagedTagsAreReadSafely) {
    const std::string good = ApeItem("Title", "Song");
    const std::string v1Items = good + ApeItem("Artist", "Bj\xf6rk");
    const std::string v1 = v1Items + ApeFooter(32 + v1Items.size(), 2, 0, 1000);
    // The value puts "TAG" exactly 128 bytes before the end of the file.
    const std::string phantom = std::string(27, 'c') + "TAG" + std::string(93, 'c');
    struct Case {
        const char* what;
        std::string tail;     // what follows kAudio
        std::size_t audioEnd; // counted from the end of kAudio
        std::size_t items;
        bool id3;
    } cases[] = {
        {"no tag at all", "", 0, 0, false},
        {"ID3v1 alone", Id3v1(), 0, 0, true},
        {"count larger than the items", ApeTagOf(good, 1000), 0, 1, false},
        {"value size past the end", ApeTagOf(good + Le32(5000) + Le32(0) + "Album" + '\0' + "x", 2),
         0, 1, false},
        {"missing NUL after the key", ApeTagOf(good + Le32(1) + Le32(0) + "Albumxxxx", 2), 0, 1,
         false},
        {"size larger than the file",
         ApeFooter(0xA0000000u, 0xA0000000u, 0xA0000000u) + good + ApeFooter(0x7fffff00u, 1),
         32 + good.size(), 0, false},
        {"size smaller than a footer", good + ApeFooter(8, 1), good.size(), 0, false},
        {"footer without items", ApeFooter(32, 3), 0, 0, false},
        {"no header though flagged", good + ApeFooter(32 + good.size(), 1), 0, 1, false},
        {"invalid key, repeated key, reserved type, bad UTF-8",
         ApeTagOf(ApeItem("T", "x") + ApeItem("title", "again") + ApeItem("Odd", "x", 6) +
                      ApeItem("Bad", "\xff\xfe") + good,
                  5),
         0, 1, false},
        {"phantom ID3v1 inside the tag's own bytes", ApeTagOf(ApeItem("Comment", phantom), 1), 0, 1,
         false},
        {"APEv1 with Latin-1 text", v1, 0, 2, false},
    };
    for (const Case& c : cases) {
        const std::string file = kAudio + c.tail;
        const auto layout = ape::ReadLayout(ape::MemorySource(file));
        ASSERT_TRUE(layout) << c.what;
        EXPECT_EQ(layout->AudioEnd, kAudio.size() + c.audioEnd) << c.what;
        EXPECT_EQ(layout->Items.Items().size(), c.items) << c.what;
        EXPECT_EQ(layout->HasId3v1, c.id3) << c.what;
    }
    const auto old = ape::ReadLayout(ape::MemorySource(kAudio + v1));
    EXPECT_EQ(old->Items.Find("Artist")->Value, "Bj\xc3\xb6rk");
}
