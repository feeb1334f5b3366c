// Streams kept as files: those of the earlier format versions must still
// decode to their known checksums, and those of the current one must decode
// and also come out of the encoder again byte for byte, on every build (the
// 32-bit Windows one under Wine and the native one read the same files).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "crc32.h"
#include "ofr.h"

namespace {

struct Fixture {
    const char* File;
    int Preset;
    uint64_t WavSize;
    uint32_t WavCrc;
    bool Current; // written by this version: encoding again must give it back
};

const Fixture kFixtures[] = {
    {"v1-preset0.ofr", 0, 20040, 0x385ED0A6, false},
    {"v1-preset1.ofr", 1, 20040, 0x385ED0A6, false},
    {"v1-preset2.ofr", 2, 20040, 0x385ED0A6, false},
    {"v1-preset3.ofr", 3, 20040, 0x385ED0A6, false},
    {"v1-preset4.ofr", 4, 9044, 0xB018F725, false},
    {"v2-preset0.ofr", 0, 20040, 0x385ED0A6, false},
    // Methods 1 and 2, which the adaptive presets wrote before the split
    // methods.
    {"v2-preset1.ofr", 1, 20040, 0x385ED0A6, false},
    {"v2-preset2.ofr", 2, 20040, 0x385ED0A6, false},
    {"v2-preset3.ofr", 3, 20040, 0x385ED0A6, false},
    {"v2-preset4.ofr", 4, 20040, 0x385ED0A6, false},
    {"v2-preset5.ofr", 5, 20040, 0x385ED0A6, false},
    {"v2-preset2-mono24.ofr", 2, 9044, 0xF0F39AB9, false},
    {"v2-preset4-mono24.ofr", 4, 9044, 0xF0F39AB9, false},
    {"v2-preset5-mono24.ofr", 5, 9044, 0xF0F39AB9, false},
    {"v2-split-preset1.ofr", 1, 20040, 0x385ED0A6, false},
    {"v2-split-preset2.ofr", 2, 20040, 0x385ED0A6, false},
    {"v2-split-preset3.ofr", 3, 20040, 0x385ED0A6, false},
    {"v2-split-preset4.ofr", 4, 20040, 0x385ED0A6, false},
    {"v2-split-preset5.ofr", 5, 20040, 0x385ED0A6, false},
    // Methods 3 and 4 on 24-bit audio, which now takes methods 5 and 6 (wide
    // histories).
    {"v2-split-preset2-mono24.ofr", 2, 9044, 0xF0F39AB9, false},
    {"v2-split-preset4-mono24.ofr", 4, 9044, 0xF0F39AB9, false},
    {"v2-split-preset5-mono24.ofr", 5, 9044, 0xF0F39AB9, false},
    {"v2-wide-preset2-mono24.ofr", 2, 9044, 0xF0F39AB9, false},
    {"v2-wide-preset4-mono24.ofr", 4, 9044, 0xF0F39AB9, false},
    {"v2-wide-preset5-mono24.ofr", 5, 9044, 0xF0F39AB9, false},
    // Quiet, coupled (or, in preset 5, maybe not) and in preset 3 with
    // partner taps.
    {"v2-wide-preset1-stereo24.ofr", 1, 18044, 0xDC962A2B, false},
    {"v2-wide-preset3-stereo24.ofr", 3, 18044, 0xDC962A2B, false},
    {"v2-wide-preset5-stereo24.ofr", 5, 18044, 0xDC962A2B, false},
    // Each channel one value throughout.
    {"v2-constant-preset2.ofr", 2, 20044, 0xD4D7F5C1, false},
    // Short segments also tried with cascades that learn faster.
    {"v2-quick-preset1.ofr", 1, 20040, 0x385ED0A6, false},
    {"v2-quick-preset4.ofr", 4, 20040, 0x385ED0A6, false},
    {"v2-quick-preset5.ofr", 5, 20040, 0x385ED0A6, false},
    {"v2-quick-preset4-mono24.ofr", 4, 9044, 0xF0F39AB9, false},
    {"v2-quick-preset5-mono24.ofr", 5, 9044, 0xF0F39AB9, false},
    {"v2-quick-preset3-stereo24.ofr", 3, 18044, 0xDC962A2B, false},
    // Format 3: each part linked to the one before it. The split methods on
    // 24-bit audio and on short 16-bit segments are what format 3 first
    // wrote, before the wide methods and the faster-learning cascades.
    {"v3-preset0.ofr", 0, 20040, 0x385ED0A6, false},
    {"v3-split-preset1.ofr", 1, 20040, 0x385ED0A6, false},
    {"v3-split-preset2.ofr", 2, 20040, 0x385ED0A6, false},
    {"v3-split-preset3.ofr", 3, 20040, 0x385ED0A6, false},
    {"v3-split-preset4.ofr", 4, 20040, 0x385ED0A6, false},
    {"v3-split-preset5.ofr", 5, 20040, 0x385ED0A6, false},
    {"v3-split-preset2-mono24.ofr", 2, 9044, 0xF0F39AB9, false},
    {"v3-split-preset4-mono24.ofr", 4, 9044, 0xF0F39AB9, false},
    {"v3-split-preset5-mono24.ofr", 5, 9044, 0xF0F39AB9, false},
    {"v3-wide-preset2-mono24.ofr", 2, 9044, 0xF0F39AB9, false},
    {"v3-wide-preset1-stereo24.ofr", 1, 18044, 0xDC962A2B, false},
    {"v3-wide-preset5-stereo24.ofr", 5, 18044, 0xDC962A2B, false},
    {"v3-constant-preset2.ofr", 2, 20044, 0xD4D7F5C1, false},
    {"v3-quick-preset1.ofr", 1, 20040, 0x385ED0A6, false},
    {"v3-quick-preset4.ofr", 4, 20040, 0x385ED0A6, false},
    {"v3-quick-preset5.ofr", 5, 20040, 0x385ED0A6, false},
    {"v3-quick-preset4-mono24.ofr", 4, 9044, 0xF0F39AB9, false},
    {"v3-quick-preset5-mono24.ofr", 5, 9044, 0xF0F39AB9, false},
    {"v3-quick-preset3-stereo24.ofr", 3, 18044, 0xDC962A2B, false},
    // Format 4: varints in the records, the plain WAV header rebuilt rather
    // than stored, a constant segment's values as varints, and runs of
    // segments that code alike in one frame (two of silence, one of an
    // offset, then silence and a shorter segment of it).
    {"v4-preset0.ofr", 0, 20040, 0x385ED0A6, true},
    {"v4-split-preset2.ofr", 2, 20040, 0x385ED0A6, false},
    {"v4-wide-preset2-mono24.ofr", 2, 9044, 0xF0F39AB9, false},
    {"v4-wide-preset1-stereo24.ofr", 1, 18044, 0xDC962A2B, true},
    {"v4-wide-preset5-stereo24.ofr", 5, 18044, 0xDC962A2B, false},
    {"v4-constant-preset2.ofr", 2, 20044, 0xD4D7F5C1, true},
    {"v4-quick-preset1.ofr", 1, 20040, 0x385ED0A6, true},
    {"v4-quick-preset4.ofr", 4, 20040, 0x385ED0A6, false},
    {"v4-quick-preset5.ofr", 5, 20040, 0x385ED0A6, false},
    {"v4-quick-preset4-mono24.ofr", 4, 9044, 0xF0F39AB9, false},
    {"v4-quick-preset5-mono24.ofr", 5, 9044, 0xF0F39AB9, false},
    {"v4-runs-preset2.ofr", 2, 4198348, 0xB2A76DB0, true},
    // Preset 3 as format 4 first wrote it (256 taps, then 32), and then
    // (512, then 32): another named cascade.
    {"v4-split-preset3.ofr", 3, 20040, 0x385ED0A6, false},
    {"v4-quick-preset3-stereo24.ofr", 3, 18044, 0xDC962A2B, false},
    {"v4-long-preset3.ofr", 3, 20040, 0x385ED0A6, false},
    {"v4-long-preset3-stereo24.ofr", 3, 18044, 0xDC962A2B, false},
    // Preset 2's graded cascades (named 6 to 9), which preset 5 also tries
    // on short segments: of 16-bit audio, 24-bit (wide), and noise of the
    // lowest bits, behind 31/32 of the previous sample. The preset 2 and
    // preset 5 quick ones above marked as not current are the same audio
    // before them.
    {"v4-graded-preset2.ofr", 2, 20040, 0x385ED0A6, true},
    {"v4-graded-wide-preset2-mono24.ofr", 2, 9044, 0xF0F39AB9, true},
    {"v4-graded-quick-preset5.ofr", 5, 20040, 0x385ED0A6, true},
    {"v4-graded-quick-preset5-mono24.ofr", 5, 9044, 0xF0F39AB9, true},
    {"v4-graded-noise-preset2.ofr", 2, 20044, 0x82B08C14, true},
    // Presets 3 and 4 graded alike (named 10 to 17); the preset 3 and
    // preset 4 ones above marked as not current are the same audio before.
    {"v4-graded-preset3.ofr", 3, 20040, 0x385ED0A6, true},
    {"v4-graded-preset3-stereo24.ofr", 3, 18044, 0xDC962A2B, true},
    {"v4-graded-quick-preset4.ofr", 4, 20040, 0x385ED0A6, true},
    {"v4-graded-quick-preset4-mono24.ofr", 4, 9044, 0xF0F39AB9, true},
    // Preset 5 graded (named 18 and 19): the wide one above marked as not
    // current is the same audio before, and noise of the lowest bits.
    {"v4-graded-preset5-stereo24.ofr", 5, 18044, 0xDC962A2B, true},
    {"v4-graded-noise-preset5.ofr", 5, 20044, 0x82B08C14, true},
};

std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(OFR_FIXTURE_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Fixtures, DecodeToTheirChecksumsAndTheCurrentOnesEncodeAlike) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.File);
        const std::vector<uint8_t> stream = ReadFixture(f.File);
        ASSERT_FALSE(stream.empty());
        ofr::MemoryReader in(stream.data(), stream.size());
        EXPECT_TRUE(ofr::Check(in).Ok());
        ofr::MemoryWriter wav;
        ofr::StreamInfo info;
        ASSERT_EQ(ofr::Decode(in, wav, {}, &info, 1).Text(), "no error");
        EXPECT_EQ(wav.Bytes.size(), f.WavSize);
        EXPECT_EQ(ofr::Crc32(wav.Bytes.data(), wav.Bytes.size()), f.WavCrc);
        EXPECT_EQ(info.Preset, f.Preset);
        if (f.Current) {
            ofr::MemoryReader source(wav.Bytes.data(), wav.Bytes.size());
            ofr::MemoryWriter again;
            ASSERT_TRUE(ofr::Encode(source, again, {f.Preset, 1}).Ok());
            EXPECT_TRUE(again.Bytes == stream);
        }
    }
}

// The damage tables code 16-bit audio, so they do not reach the older methods,
// which are no longer written, nor the wide one: a byte flipped anywhere in
// their fixtures is reported, never decoded into wrong audio and never a
// crash.
TEST(Fixtures, TheOlderMethodsRefuseDamage) {
    for (const char* name : {"v2-preset2.ofr", "v2-preset5.ofr", "v2-preset4-mono24.ofr",
                             "v2-wide-preset3-stereo24.ofr", "v2-wide-preset5-stereo24.ofr"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> stream = ReadFixture(name);
        ASSERT_FALSE(stream.empty());
        for (size_t at = 64; at < stream.size(); at += 61) {
            std::vector<uint8_t> damaged = stream;
            damaged[at] ^= 0x5A;
            ofr::MemoryReader in(damaged.data(), damaged.size());
            ofr::MemoryWriter wav;
            EXPECT_FALSE(ofr::Decode(in, wav, {}, nullptr, 1).Ok()) << "byte " << at;
        }
    }
}

} // namespace
