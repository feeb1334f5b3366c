// Checksums against a plain reference, and what damaged or hostile input does
// to the reader, the decoder, the checker and the repair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "crc32.h"
#include "ofr.h"
#include "records.h"
#include "wav.h"
#include "wav_maker.h"

using namespace ofr_test;

namespace {

// One bit at a time, straight from the definition.
uint32_t ReferenceCrc32(const std::vector<uint8_t>& data) {
    // The register starts as all ones, as standard CRC-32 requires. With zeros instead, leading
    // zero bytes would leave it unchanged and go unnoticed.
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t byte : data)
        for (int bit = 0; bit < 8; ++bit) {
            // Data bits enter lowest first, matching the right shift and the reflected polynomial.
            // The bit about to be shifted out is combined with the next data bit, and the
            // polynomial is applied only when they differ.
            const bool feedback = ((crc ^ (byte >> bit)) & 1) != 0;
            crc >>= 1;
            if (feedback)
                crc ^= 0xEDB88320;
        }
    // The final inversion makes empty input give 0, since ~0xFFFFFFFF is 0. The size 0 case below
    // depends on that.
    return ~crc;
}

// The fixed seed makes each run test the same bytes, so a failure can be repeated from the size it
// prints.
TEST(Crc32, MatchesTheBitwiseReferenceInOneGoAndInPieces) {
    std::mt19937 rng(7);
    // This is the well-known CRC-32 check value. It ties ofr::Crc32 to the standard without going
    // through the reference above.
    EXPECT_EQ(ofr::Crc32("123456789", 9), 0xCBF43926u);
    // The sizes include empty input and the neighbours of 8 and 64 on both sides, where code that
    // works in blocks changes over to its tail handling.
    for (size_t size : {0, 1, 7, 8, 9, 63, 64, 65, 1000, 4099}) {
        std::vector<uint8_t> data(size);
        for (uint8_t& b : data)
            b = uint8_t(rng());
        const uint32_t expected = ReferenceCrc32(data);
        EXPECT_EQ(ofr::Crc32(data.data(), size), expected) << size;
        // For sizes 0 and 1 the cut is 0, so the first piece is empty and its checksum must still
        // be a valid start for the second. Size 1000 splits into 333 and 667 bytes.
        const size_t cut = size / 3;
        // The third argument is the finished checksum of the bytes before, so a caller can chain
        // pieces without undoing the final inversion.
        EXPECT_EQ(ofr::Crc32(data.data() + cut, size - cut, ofr::Crc32(data.data(), cut)), expected)
            << size;
    }
}

// A WAV, the stream it was encoded to, and the byte in Wav where its samples begin. The repair
// checks need that offset to turn reported sample ranges into byte positions.
struct Packed {
    std::vector<uint8_t> Wav;
    std::vector<uint8_t> Stream;
    size_t AudioOffset = 0;
};

// Three frames and a bit, with chunks before and after the audio, coded by
// blocks (preset 0) or adaptively in short segments (the others, whose
// decoding is slower).
const Packed& Sample(int preset) {
    // Each preset is encoded once and shared by the tests that follow. Inserting into a std::map
    // leaves existing elements in place, so references returned earlier stay valid. Tests must
    // copy the stream before damaging it.
    static std::map<int, Packed> cache;
    auto found = cache.find(preset);
    if (found != cache.end())
        return found->second;
    const Packed packed = [&] {
        Packed p;
        const uint32_t frame = preset == 0 ? 4096 : 1024;
        // Preset 0 gets 3 * 4096 + 100 = 12388 samples and the others 3 * 1024 + 100 = 3172, so
        // the last frame is a short one of 100 samples.
        p.Wav = MakeWav({.Samples = 3 * frame + 100,
                         .Before = Chunk("LIST", "INFOINAM\x04\0\0\0song"),
                         .After = Chunk("tail", "trailing bytes")});
        ofr::MemoryReader in(p.Wav.data(), p.Wav.size());
        ofr::MemoryWriter out;
        // This is EXPECT and not ASSERT because a fatal assertion returns without a value, which a
        // lambda that returns a Packed cannot do.
        EXPECT_TRUE(ofr::Encode(in, out, {preset, 1, frame}).Ok());
        p.Stream = out.Bytes;
        ofr::WavInfo info;
        ofr::MemoryReader again(p.Wav.data(), p.Wav.size());
        ofr::ReadWavInfo(again, &info);
        p.AudioOffset = size_t(info.AudioOffset);
        return p;
    }();
    return cache.emplace(preset, packed).first->second;
}

// The stream's header as read, and where its first frame starts.
ofr::detail::Header ParsedHeader(const std::vector<uint8_t>& s, size_t* framesAt = nullptr) {
    // Works on whole streams and on any bytes that begin with a valid header. On a bad header the
    // expectation fails, but the function still returns whatever h holds.
    ofr::MemoryReader reader(s.data(), s.size());
    ofr::detail::Input in(reader);
    ofr::detail::Header h;
    EXPECT_TRUE(ofr::detail::ReadHeader(in, &h).Ok());
    if (framesAt)
        *framesAt = size_t(in.Tell());
    return h;
}

size_t FramesAt(const std::vector<uint8_t>& s) {
    size_t at = 0;
    ParsedHeader(s, &at);
    return at;
}

// The parameter is the preset. The member hides the free function of the same name, so its body
// needs the leading :: to reach the one that takes a preset.
class Damage : public testing::TestWithParam<int> {
  protected:
    const Packed& Sample() const { return ::Sample(GetParam()); }
};

ofr::Result CheckBytes(const std::vector<uint8_t>& s) {
    ofr::MemoryReader in(s.data(), s.size());
    return ofr::Check(in);
}

// Decodes on one thread and on several: both must come to the same verdict.
ofr::Result DecodeBytes(const std::vector<uint8_t>& s, std::vector<uint8_t>* wav = nullptr) {
    ofr::MemoryReader in(s.data(), s.size());
    ofr::MemoryWriter out;
    // The last argument is the thread count: 1 here and 3 below. Each run has its own reader and
    // writer, so neither starts from a position or output the other left behind.
    const ofr::Result r = ofr::Decode(in, out, {}, nullptr, 1);
    ofr::MemoryReader again(s.data(), s.size());
    ofr::MemoryWriter several;
    const ofr::Result r3 = ofr::Decode(again, several, {}, nullptr, 3);
    // The message texts are compared, not just the codes, so both runs must describe the failure
    // in the same words.
    EXPECT_EQ(r.Text(), r3.Text());
    // Output is compared only after success. What a failed decode has written by then is not
    // required to agree between the two runs.
    if (r.Ok())
        EXPECT_TRUE(out.Bytes == several.Bytes);
    // The caller gets the single-threaded output, and gets it even when decoding failed, so the
    // result has to be checked first.
    if (wav)
        *wav = out.Bytes;
    return r;
}

// The repair's promise: the output has the original's length (less the
// trailer when that was lost), and every byte equals the original except
// inside the reported ranges, which are silence.
void ExpectHonestRepair(const Packed& p, const std::vector<uint8_t>& damaged,
                        const std::string& what) {
    ofr::MemoryReader in(damaged.data(), damaged.size());
    ofr::MemoryWriter out;
    ofr::RepairReport report;
    const ofr::Result r = ofr::Repair(in, out, &report);
    // Repair may decline, but only for these three reasons. That allows for damage in the header
    // or a stream cut too short; any other code is a failure. Nothing is asked of the output in
    // that case.
    if (!r.Ok()) {
        EXPECT_TRUE(r.Code == ofr::Status::HeaderDamaged || r.Code == ofr::Status::Truncated ||
                    r.Code == ofr::Status::NotCompressed)
            << what << ": " << r.Text();
        return;
    }
    const size_t trailer = Chunk("tail", "trailing bytes").size();
    const size_t expected = p.Wav.size() - (report.TrailerLost ? trailer : 0);
    // This has to stop the function, because the loop below uses positions in the output to index
    // the original WAV. A fatal failure leaves only this helper, and the calling test carries on.
    ASSERT_EQ(out.Bytes.size(), expected) << what;
    // One flag for each byte of the original WAV. Bytes outside the reported ranges, including the
    // chunks around the audio, stay false and must come back unchanged.
    std::vector<bool> silenced(p.Wav.size(), false);
    // Ranges are half open and count samples across both channels, at 4 bytes each for 16-bit
    // stereo. With audio at byte 44, the range 2 to 4 marks bytes 52 to 59.
    for (const ofr::SampleRange& range : report.Silenced)
        for (uint64_t s = range.Begin; s < range.End; ++s)
            for (int b = 0; b < 4; ++b)
                silenced[p.AudioOffset + s * 4 + b] = true;
    for (size_t i = 0; i < out.Bytes.size(); ++i) {
        const uint8_t want = silenced[i] ? 0 : p.Wav[i];
        ASSERT_EQ(out.Bytes[i], want) << what << ", byte " << i;
    }
    // A repair that calls itself exact must return the whole WAV, so the claim also fails if
    // anything was silenced or the trailer was dropped.
    if (report.Exact) {
        EXPECT_TRUE(out.Bytes == p.Wav) << what;
    }
}

// Past the header, about 50 places spread over the stream (every frame
// gets several), however well the preset packs.
size_t Stride(const Packed& p, size_t prime) {
    // Division binds tighter than the bitwise or, which makes the step odd. A stream of 20000
    // bytes gives 400 | 1 = 401, while one of 5000 gives 101 and the passed minimum of 211 or 97
    // may win instead.
    return std::max(prime, p.Stream.size() / 50 | 1);
}

TEST_P(Damage, EveryTruncationIsReportedAndRepairKeepsWhatIsLeft) {
    const Packed& p = Sample();
    // Lengths go 0, 7, 14 and so on up to 203, covering the start of the stream closely, and then
    // in wide steps. The loop starts from an empty stream and stops short of the full one, which
    // would be valid.
    for (size_t keep = 0; keep < p.Stream.size(); keep += keep < 200 ? 7 : Stride(p, 211)) {
        SCOPED_TRACE("kept " + std::to_string(keep) + " bytes of " + std::to_string(p.Stream.size()));
        const std::vector<uint8_t> cut(p.Stream.begin(), p.Stream.begin() + keep);
        EXPECT_FALSE(CheckBytes(cut).Ok());
        EXPECT_FALSE(DecodeBytes(cut).Ok());
        ExpectHonestRepair(p, cut, "truncated");
    }
}

TEST_P(Damage, EveryFlippedByteIsReportedAndRepairSilencesOnlyItsFrame) {
    const Packed& p = Sample();
    // As with truncation, the first 200 bytes are sampled closely, here every 5, and the rest by
    // the wider stride.
    for (size_t at = 0; at < p.Stream.size(); at += at < 200 ? 5 : Stride(p, 97)) {
        SCOPED_TRACE("flipped byte " + std::to_string(at));
        std::vector<uint8_t> bad = p.Stream;
        // Exclusive or with a nonzero value changes the byte whatever it held, so each round
        // really does damage the stream.
        bad[at] ^= 0x24;
        const ofr::Result check = CheckBytes(bad);
        EXPECT_FALSE(check.Ok());
        EXPECT_FALSE(check.Text().empty());
        EXPECT_FALSE(DecodeBytes(bad).Ok());
        ExpectHonestRepair(p, bad, "flipped");
        // Header damage may make the repair decline, and the last 60 bytes are left out to keep
        // clear of the records after the audio. In between, the repair must succeed, must not
        // claim to be exact, and may silence at most one range, since one byte lies in one frame.
        if (at >= FramesAt(p.Stream) && at < p.Stream.size() - 60) {
            ofr::MemoryReader in(bad.data(), bad.size());
            ofr::MemoryWriter out;
            ofr::RepairReport report;
            ASSERT_TRUE(ofr::Repair(in, out, &report).Ok());
            EXPECT_FALSE(report.Exact);
            EXPECT_LE(report.Silenced.size(), 1u);
        }
    }
}

TEST_P(Damage, TaggedStreamStillDecodes) {
    std::vector<uint8_t> tagged = Sample().Stream;
    // The marker and 24 zero bytes make 32, the size of an APE tag header or footer. The zeros are
    // built separately because a string literal would end at the first of them.
    const std::string tag = "APETAGEX" + std::string(24, '\0');
    tagged.insert(tagged.end(), tag.begin(), tag.end());
    std::vector<uint8_t> wav;
    EXPECT_TRUE(CheckBytes(tagged).Ok());
    EXPECT_TRUE(DecodeBytes(tagged, &wav).Ok());
    EXPECT_TRUE(wav == Sample().Wav);
    ofr::MemoryReader in(tagged.data(), tagged.size());
    ofr::StreamInfo info;
    ASSERT_TRUE(ofr::ReadStreamInfo(in, &info).Ok());
    EXPECT_TRUE(info.HasTag);
    // The reported size must leave out the 32 tag bytes, so it equals the length before the tag
    // was added.
    EXPECT_EQ(info.StreamSize, Sample().Stream.size());
}

// Header fields rewritten to absurd values with a CRC that matches, as a
// hostile file would have them: refused before anything is allocated.
TEST_P(Damage, AbsurdHeaderFieldsAreRefused) {
    using ofr::detail::Header;
    // Each case changes one field of a fresh copy of the parsed header, so a refusal can be put
    // down to that field alone.
    struct Field {
        const char* Name;
        std::function<void(Header&)> Change;
    };
    const Field fields[] = {
        {"no channels", [](Header& h) { h.Format.Channels = 0; }},
        {"200 channels", [](Header& h) { h.Format.Channels = 200; }},
        {"12 bits", [](Header& h) { h.Format.Bits = 12; }},
        {"more valid bits than bits", [](Header& h) { h.Format.ValidBits = 20; }},
        {"huge frames", [](Header& h) { h.FrameSamples = 1u << 30; }},
        {"zero frame length", [](Header& h) { h.FrameSamples = 0; }},
        {"2^60 samples", [](Header& h) { h.Samples = 1ull << 60; }},
        {"more samples than the file holds", [](Header& h) { h.Samples = 1ull << 40; }},
        {"huge prefix", [](Header& h) { h.PrefixBytes = 0xFFFFFFF0; }},
        {"huge trailer", [](Header& h) { h.TrailerBytes = 1ull << 50; }},
        {"a stored prefix taken as the plain one",
         [](Header& h) { h.Layout = ofr::detail::kPlainPrefix; }},
        {"a stored prefix taken as an extensible one",
         [](Header& h) { h.Layout = ofr::detail::kExtensibleFactPrefix; }},
        {"newer version", [](Header& h) { h.Version = 9; }},
        {"unknown coder", [](Header& h) { h.Coder = 7; }},
    };
    const std::vector<uint8_t>& stream = Sample().Stream;
    const Header original = ParsedHeader(stream);
    uint8_t head[ofr::detail::kMaxHeaderSize];
    const size_t size = ofr::detail::WriteHeader(original, head);
    // Writing the parsed header back must reproduce the stream's own bytes. Without this, the
    // cases below could be refused because of a difference in writing instead of the changed
    // field.
    ASSERT_TRUE(std::equal(head, head + size, stream.begin()));
    for (const Field& f : fields) {
        Header h = original;
        f.Change(h);
        // WriteHeader fills head and returns the length before the vector copies from it, so
        // reusing the buffer is fine. The new header may be longer or shorter than the old one.
        std::vector<uint8_t> bad(head, head + ofr::detail::WriteHeader(h, head));
        // The rest is taken from after the original header, so size must stay the original length
        // even when the rewritten header has another.
        bad.insert(bad.end(), stream.begin() + size, stream.end());
        const ofr::Result r = DecodeBytes(bad);
        EXPECT_TRUE(r.Code == ofr::Status::HeaderDamaged ||
                    r.Code == ofr::Status::UnsupportedVersion)
            << f.Name << ": " << r.Text();
        // The two codes must not be mixed up: the version case has to give UnsupportedVersion, and
        // every other case, the unknown coder included, HeaderDamaged.
        EXPECT_EQ(r.Code == ofr::Status::UnsupportedVersion, h.Version == 9) << f.Name;
    }
}

TEST_P(Damage, AbsurdFrameSizeIsRefused) {
    const std::vector<uint8_t>& stream = Sample().Stream;
    const size_t frame = FramesAt(stream);
    // Magic, segment number 0, one segment, then the payload size.
    ASSERT_EQ(stream[frame + 4], 0);
    // One segment is stored as 0. These two checks also make sure both fields take a single byte,
    // which is what puts the payload size at offset 6.
    ASSERT_EQ(stream[frame + 5], 0);
    size_t sizeEnd = frame + 6;
    // In a varint the high bit says that another byte follows, so this stops on the last byte of
    // the size. For 9A 05 it moves on once and ends on the 05.
    while (stream[sizeEnd] & 0x80)
        ++sizeEnd;
    std::vector<uint8_t> bad(stream.begin(), stream.begin() + frame + 6);
    uint8_t huge[ofr::detail::kMaxVarintSize];
    bad.insert(bad.end(), huge, ofr::detail::PutVarint(huge, 0xFFFFFFF0));
    // Copying resumes one past the old size's last byte, so only the size field is replaced, and
    // the frame may grow by a few bytes.
    bad.insert(bad.end(), stream.begin() + sizeEnd + 1, stream.end());
    const ofr::Result r = DecodeBytes(bad);
    EXPECT_EQ(r.Code, ofr::Status::FrameDamaged) << r.Text();
}

// Range leaves out its upper end, hence the + 1 to include the highest preset.
INSTANTIATE_TEST_SUITE_P(Presets, Damage, testing::Range(ofr::kMinPreset, ofr::kMaxPreset + 1),
                         [](const auto& info) { return "Preset" + std::to_string(info.param); });

// Where each frame, the trailer and the end record of a stream start, and
// how long they are.
struct Part {
    size_t At = 0;
    size_t Size = 0;
};

// Meant for intact streams: the first frame that cannot be read is taken as the end of the audio,
// so damage in a frame would cut the list short and make the trailer check fail. The result lists
// the frames in order, then the trailer, then the end record.
std::vector<Part> Parts(const std::vector<uint8_t>& s) {
    using namespace ofr::detail;
    ofr::MemoryReader reader(s.data(), s.size());
    Input in(reader);
    Header h;
    EXPECT_TRUE(ReadHeader(in, &h).Ok());
    std::vector<Part> parts;
    std::vector<uint8_t> payload;
    for (;;) {
        const uint64_t at = in.Tell();
        FrameHeader fh;
        if (ReadFrame(in, h, ~0ull, &fh, payload) != FrameRead::Ok) {
            // The failed attempt may have moved the reader, so it goes back to where the trailer
            // starts.
            in.Seek(at);
            break;
        }
        parts.push_back({size_t(at), size_t(in.Tell() - at)});
    }
    // The order is fixed: the trailer is read first and the end record follows directly after it.
    for (int record = 0; record < 2; ++record) {
        const uint64_t at = in.Tell();
        EndRecord end;
        EXPECT_TRUE(record == 0 ? ReadTrailer(in, h, nullptr, payload) : ReadEnd(in, h, &end));
        parts.push_back({size_t(at), size_t(in.Tell() - at)});
    }
    return parts;
}

// into with its parts [first, first + count) replaced by those of from.
std::vector<uint8_t> Transplant(const std::vector<uint8_t>& into, const std::vector<uint8_t>& from,
                                size_t first, size_t count) {
    // Both streams are measured separately, because the same part can have a different size and
    // position in each. Both must have at least first + count parts, and count must not be 0.
    const std::vector<Part> a = Parts(into), b = Parts(from);
    const Part& last = a[first + count - 1];
    std::vector<uint8_t> mixed(into.begin(), into.begin() + a[first].At);
    mixed.insert(mixed.end(), from.begin() + b[first].At,
                 from.begin() + b[first + count - 1].At + b[first + count - 1].Size);
    mixed.insert(mixed.end(), into.begin() + last.At + last.Size, into.end());
    return mixed;
}

// Two files of the same format, chunks and length that open with the same
// 64 KiB of audio share the stream identifier. A frame, the trailer or the
// end record of one put into the other is still refused by the check and by
// decoding, and the repair names the samples it took from it (or, for the
// parts after the audio, says so); a frame of a stream with another
// identifier fails its own CRC and is silenced.
TEST(Transplants, NoPartOfAnotherStreamPassesEvenWithTheSameIdentifier) {
    constexpr uint32_t kFrame = 4096; // samples; 16 KiB of 16-bit stereo
    // A plain WAV header is 12 bytes of RIFF, 24 of fmt chunk and 8 of data chunk header. It
    // applies because neither WAV has a chunk before the audio.
    constexpr size_t kAudioAt = 44;
    const std::vector<uint8_t> wavA =
        MakeWav({.Samples = 8 * kFrame, .After = Chunk("tail", "trailing bytes A"), .Seed = 1});
    std::vector<uint8_t> wavB =
        MakeWav({.Samples = 8 * kFrame, .After = Chunk("tail", "trailing bytes B"), .Seed = 2});
    // The copy is made before the opening is overwritten below. It therefore keeps its own first
    // 64 KiB and gets a different identifier from A and B.
    const std::vector<uint8_t> wavOther = wavB;
    // B opens like A: its first four frames are A's.
    std::copy(wavA.begin() + kAudioAt, wavA.begin() + kAudioAt + 65536, wavB.begin() + kAudioAt);

    struct Case {
        const char* Name;
        size_t First; // parts 0 to 7 are the frames, 8 the trailer, 9 the end record
        size_t Count;
        bool SameIdentifier;
        int NamedFrame; // a frame whose samples the repair must name, or -1
        bool TrailerUntrusted;
        bool EndUntrusted;
    };
    // The flags follow the places where parts of two streams meet. Where frame 7 and the trailer
    // come from different streams, the trailer is untrusted and frame 7 is named; where the
    // trailer and the end record do, the end record is untrusted. Swapping both records together
    // keeps that pair consistent, so only the trailer is flagged.
    const Case cases[] = {
        {"the frame after the common opening", 4, 1, true, 4, false, false},
        {"a frame in the middle", 6, 1, true, 6, false, false},
        {"the last frame", 7, 1, true, 7, true, false},
        {"every frame after the common opening", 4, 4, true, 7, true, false},
        {"the trailer", 8, 1, true, 7, true, true},
        {"the end record", 9, 1, true, -1, false, true},
        {"the trailer and the end record", 8, 2, true, 7, true, false},
        {"a frame of a stream with another identifier", 5, 1, false, -1, false, false},
    };
    for (int preset : {0, 2}) {
        const auto encode = [&](const std::vector<uint8_t>& wav) {
            ofr::MemoryReader in(wav.data(), wav.size());
            ofr::MemoryWriter out;
            EXPECT_TRUE(ofr::Encode(in, out, {preset, 1, kFrame}).Ok());
            return out.Bytes;
        };
        const std::vector<uint8_t> a = encode(wavA), b = encode(wavB), other = encode(wavOther);
        // Eight frames, the trailer and the end record. The part numbers in the table hold only if
        // each segment got a frame of its own.
        ASSERT_EQ(Parts(a).size(), 10u);
        // The cases rest on these two conditions: A and B must share an identifier and the third
        // stream must not. Otherwise a refusal would prove something else.
        ASSERT_EQ(ParsedHeader(a).StreamId, ParsedHeader(b).StreamId);
        ASSERT_NE(ParsedHeader(a).StreamId, ParsedHeader(other).StreamId);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + ", preset " + std::to_string(preset));
            const std::vector<uint8_t> mixed =
                Transplant(a, c.SameIdentifier ? b : other, c.First, c.Count);
            // If the swapped parts were identical, the result would be a valid stream and the
            // checks below would mean nothing.
            ASSERT_FALSE(mixed == a);
            EXPECT_EQ(CheckBytes(mixed).Code, ofr::Status::FrameDamaged)
                << CheckBytes(mixed).Text();
            EXPECT_FALSE(DecodeBytes(mixed).Ok());

            ofr::MemoryReader in(mixed.data(), mixed.size());
            ofr::MemoryWriter out;
            ofr::RepairReport report;
            ASSERT_TRUE(ofr::Repair(in, out, &report).Ok());
            EXPECT_FALSE(report.Exact);
            EXPECT_EQ(report.TrailerUntrusted, c.TrailerUntrusted);
            EXPECT_EQ(report.EndUntrusted, c.EndUntrusted);
            // A part with the same identifier is intact in itself, so its audio is kept and only
            // reported as untrusted. A frame with another identifier is silenced instead.
            EXPECT_EQ(report.Silenced.empty(), c.SameIdentifier);
            if (c.NamedFrame >= 0) {
                // Frame 4 covers samples 16384 to 20480. The reported range may be wider, so it
                // only has to contain the whole frame.
                const uint64_t begin = c.NamedFrame * kFrame, end = begin + kFrame;
                EXPECT_TRUE(std::any_of(
                    report.Untrusted.begin(), report.Untrusted.end(),
                    [&](const ofr::SampleRange& r) { return r.Begin <= begin && end <= r.End; }));
            } else {
                EXPECT_TRUE(report.Untrusted.empty());
            }
        }
    }
}

// Three segments of one value are one frame: a byte flipped anywhere in it
// is found by the check, and the repair silences exactly those three
// segments and keeps the noise around them.
TEST(Damage, ADamagedRunOfConstantSegmentsIsSilencedAsOne) {
    constexpr uint32_t kSegment = 1000;
    Packed p;
    // The 4500 samples are one segment of noise, three constant ones from 1000 to 4000, and a
    // final 500 of noise.
    WavSpec spec{.Samples = 4 * kSegment + 500, .After = Chunk("tail", "trailing bytes")};
    uint32_t noise = 7;
    for (uint64_t t = 0; t < spec.Samples; ++t)
        for (int c = 0; c < 2; ++c) {
            // Unsigned arithmetic wraps, so the sequence is the same on every platform. The shift
            // by 20 keeps the top 12 bits, 0 to 4095, and subtracting 2048 centres them on zero.
            noise = noise * 1103515245u + 12345u;
            const bool constant = t >= kSegment && t < 4 * kSegment;
            spec.Pcm.push_back(constant ? (c ? -3 : 5) : int32_t(noise >> 20) - 2048);
        }
    p.Wav = MakeWav(spec);
    p.AudioOffset = 44;
    ofr::MemoryReader in(p.Wav.data(), p.Wav.size());
    ofr::MemoryWriter out;
    ASSERT_TRUE(ofr::Encode(in, out, {2, 1, kSegment}).Ok());
    p.Stream = out.Bytes;
    const std::vector<Part> parts = Parts(p.Stream);
    ASSERT_EQ(parts.size(), 3u + 2u); // noise, the run, noise; trailer and end record
    const Part run = parts[1];
    // Every byte of the run's frame is tried, without a stride.
    for (size_t at = run.At; at < run.At + run.Size; ++at) {
        SCOPED_TRACE("flipped byte " + std::to_string(at));
        std::vector<uint8_t> bad = p.Stream;
        bad[at] ^= 0x24;
        EXPECT_EQ(CheckBytes(bad).Code, ofr::Status::FrameDamaged);
        EXPECT_FALSE(DecodeBytes(bad).Ok());
        ExpectHonestRepair(p, bad, "flipped");
        ofr::MemoryReader damaged(bad.data(), bad.size());
        ofr::MemoryWriter repaired;
        ofr::RepairReport report;
        ASSERT_TRUE(ofr::Repair(damaged, repaired, &report).Ok());
        // One range from 1000 to 4000 is required: neither three separate ones nor one that
        // reaches into the noise on either side.
        ASSERT_EQ(report.Silenced.size(), 1u);
        EXPECT_EQ(report.Silenced[0].Begin, kSegment);
        EXPECT_EQ(report.Silenced[0].End, 4 * kSegment);
        EXPECT_FALSE(report.TrailerLost);
    }
}

struct BadWavCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    ofr::Status Expected;
};

// Writes the value lowest byte first, as WAV fields are stored, so 0x55 in two bytes becomes 55
// 00. The WAV is taken by value, which leaves the caller's copy intact for the next case.
std::vector<uint8_t> Patched(std::vector<uint8_t> wav, size_t offset, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        wav[offset + i] = uint8_t(value >> (8 * i));
    return wav;
}

// Offsets used below: 16 is the fmt size, 20 the format tag, 22 the channels, 24 the sample rate,
// 32 the block align and 34 the bits. Cutting at 30 ends inside fmt, and cutting at 36 ends right
// after it. In the extensible form, byte 44 starts the subformat, whose first bytes hold the
// format tag, 3 for float.
TEST(Damage, BadWavFilesGetTheirReason) {
    const std::vector<uint8_t> good = MakeWav({});
    const std::string text = "not a wave at all";
    // The fmt chunk starts at byte 12, its fields at 20.
    const BadWavCase cases[] = {
        {"text", {text.begin(), text.end()}, ofr::Status::NotWav},
        {"empty", {}, ofr::Status::NotWav},
        {"float", Patched(good, 20, 3, 2), ofr::Status::UnsupportedWav},
        {"compressed", Patched(good, 20, 0x55, 2), ofr::Status::UnsupportedWav},
        {"no channels", Patched(good, 22, 0, 2), ofr::Status::UnsupportedWav},
        {"100 channels", Patched(good, 22, 100, 2), ofr::Status::UnsupportedWav},
        {"12 bits", Patched(good, 34, 12, 2), ofr::Status::UnsupportedWav},
        {"zero block align", Patched(good, 32, 0, 2), ofr::Status::BadWav},
        {"zero sample rate", Patched(good, 24, 0, 4), ofr::Status::BadWav},
        {"short fmt", Patched(good, 16, 8, 4), ofr::Status::BadWav},
        {"fmt past the end", Patched(good, 16, 0x7FFFFFF0, 4), ofr::Status::BadWav},
        {"header only", {good.begin(), good.begin() + 30}, ofr::Status::BadWav},
        {"no data chunk", {good.begin(), good.begin() + 36}, ofr::Status::BadWav},
        {"extensible float", Patched(MakeWav({.Bits = 32, .FmtSize = 40}), 44, 3, 1),
         ofr::Status::UnsupportedWav},
    };
    for (const BadWavCase& c : cases) {
        const std::vector<uint8_t>& bytes = c.Bytes;
        ofr::MemoryReader in(bytes.data(), bytes.size());
        ofr::MemoryWriter out;
        // The bad files go through Encode with default options, so this checks the reason a caller
        // of the encoder would be given.
        const ofr::Result r = ofr::Encode(in, out, {});
        EXPECT_EQ(r.Code, c.Expected) << c.Name << ": " << r.Text();
    }
}

} // namespace
