// Round trips through the library, compared byte for byte.
#include <gtest/gtest.h>

#include "ofr.h"
#include "wav_maker.h"

using namespace ofr_test;

namespace {

struct RoundTripCase {
    const char* Name;
    WavSpec Spec;
};

WavSpec With(WavSpec s, auto change) {
    change(s);
    return s;
}

const WavSpec kStereo16;

const RoundTripCase kCases[] = {
    {"Stereo16Music", kStereo16},
    {"Mono8", With(kStereo16,
                   [](WavSpec& s) {
                       s.Channels = 1;
                       s.Bits = 8;
                   })},
    {"Stereo8Square", With(kStereo16,
                           [](WavSpec& s) {
                               s.Bits = 8;
                               s.Kind = Signal::Square;
                           })},
    {"Mono16Noise", With(kStereo16,
                         [](WavSpec& s) {
                             s.Channels = 1;
                             s.Kind = Signal::Noise;
                         })},
    {"Stereo24Music", With(kStereo16,
                           [](WavSpec& s) {
                               s.Bits = 24;
                               s.Samples = 9000;
                           })},
    {"Stereo24Noise", With(kStereo16,
                           [](WavSpec& s) {
                               s.Bits = 24;
                               s.Kind = Signal::Noise;
                           })},
    {"Stereo32Square", With(kStereo16,
                            [](WavSpec& s) {
                                s.Bits = 32;
                                s.Kind = Signal::Square;
                            })},
    {"Stereo32Noise", With(kStereo16,
                           [](WavSpec& s) {
                               s.Bits = 32;
                               s.Kind = Signal::Noise;
                           })},
    {"Mono32Music", With(kStereo16,
                         [](WavSpec& s) {
                             s.Channels = 1;
                             s.Bits = 32;
                         })},
    {"ThreeChannels24", With(kStereo16,
                             [](WavSpec& s) {
                                 s.Channels = 3;
                                 s.Bits = 24;
                             })},
    {"SixChannelsSine", With(kStereo16,
                             [](WavSpec& s) {
                                 s.Channels = 6;
                                 s.Kind = Signal::Sine;
                             })},
    {"EightChannels16", With(kStereo16,
                             [](WavSpec& s) {
                                 s.Channels = 8;
                                 s.Samples = 5000;
                             })},
    {"Extensible20In24", With(kStereo16,
                              [](WavSpec& s) {
                                  s.Bits = 24;
                                  s.ValidBits = 20;
                                  s.FmtSize = 40;
                              })},
    {"Extensible12In16", With(kStereo16,
                              [](WavSpec& s) {
                                  s.ValidBits = 12;
                                  s.FmtSize = 40;
                                  s.Kind = Signal::Noise;
                              })},
    {"Fmt18", With(kStereo16, [](WavSpec& s) { s.FmtSize = 18; })},
    {"Silence", With(kStereo16,
                     [](WavSpec& s) {
                         s.Kind = Signal::Silence;
                         s.Samples = 10000;
                     })},
    {"FullScaleSquare16", With(kStereo16, [](WavSpec& s) { s.Kind = Signal::Square; })},
    {"SideAndRight", With(kStereo16, [](WavSpec& s) { s.Kind = Signal::NoisyLeft; })},
    {"Ramp", With(kStereo16,
                  [](WavSpec& s) {
                      s.Kind = Signal::Ramp;
                      s.Samples = 12289;
                  })},
    {"OneSample", With(kStereo16, [](WavSpec& s) { s.Samples = 1; })},
    {"NoSamples", With(kStereo16, [](WavSpec& s) { s.Samples = 0; })},
    {"OddLengthAcrossFrames", With(kStereo16, [](WavSpec& s) { s.Samples = 4097; })},
    {"ExactlyTwoFrames", With(kStereo16, [](WavSpec& s) { s.Samples = 8192; })},
    {"ChunksAroundAudio", With(kStereo16,
                               [](WavSpec& s) {
                                   s.Before = Chunk("LIST", "INFOISFT\x04\0\0\0abc");
                                   s.After = Chunk("id3 ", std::string(300, 'x'));
                               })},
    {"OddSizedChunk", With(kStereo16, [](WavSpec& s) { s.Before = Chunk("odd ", "12345"); })},
    {"StreamedHeader", With(kStereo16, [](WavSpec& s) { s.Streamed = true; })},
    {"ZeroDataSize", With(kStereo16, [](WavSpec& s) { s.ZeroDataSize = true; })},
    {"WrongRiffSize", With(kStereo16, [](WavSpec& s) { s.BadRiffSize = true; })},
    {"PartialSampleFrameAtEnd", With(kStereo16, [](WavSpec& s) { s.After = "\x01\x02\x03"; })},
    {"LowSampleRate", With(kStereo16,
                           [](WavSpec& s) {
                               s.SampleRate = 1;
                               s.Samples = 100;
                           })},
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.Name;
}

class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, EveryPresetRestoresTheFileExactly) {
    const std::vector<uint8_t> wav = MakeWav(GetParam().Spec);
    for (int preset = ofr::kMinPreset; preset <= ofr::kMaxPreset; ++preset) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        ofr::MemoryReader in(wav.data(), wav.size());
        ofr::MemoryWriter packed;
        ofr::EncodeStats stats;
        ASSERT_EQ(ofr::Encode(in, packed, {preset}, {}, &stats).Text(), "no error");
        EXPECT_EQ(stats.WavSize, wav.size());

        ofr::MemoryReader packedIn(packed.Bytes.data(), packed.Bytes.size());
        EXPECT_TRUE(ofr::Check(packedIn).Ok());
        ofr::MemoryWriter restored;
        ofr::StreamInfo info;
        ASSERT_EQ(ofr::Decode(packedIn, restored, {}, &info).Text(), "no error");
        EXPECT_TRUE(restored.Bytes == wav);
        EXPECT_EQ(info.Preset, preset);
        EXPECT_EQ(info.StreamSize, packed.Bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Wav, RoundTrip, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Compression, PredictableSignalsShrink) {
    for (Signal kind : {Signal::Silence, Signal::Sine, Signal::Music}) {
        const std::vector<uint8_t> wav = MakeWav({.Samples = 44100, .Kind = kind});
        ofr::MemoryReader in(wav.data(), wav.size());
        ofr::MemoryWriter packed;
        ASSERT_TRUE(ofr::Encode(in, packed, {}).Ok());
        EXPECT_LT(packed.Bytes.size(), wav.size() * 3 / 4) << int(kind);
    }
}

} // namespace

namespace {

// A frame whose first half is a pure tone and whose second half is noise is
// cheaper as two blocks: the presets that may split must find that.
TEST(Compression, SplittingPresetsFindTheTransient) {
    WavSpec tone{.Channels = 1, .Samples = 2048, .Kind = Signal::Sine};
    WavSpec noise{.Channels = 1, .Samples = 2048, .Kind = Signal::Noise};
    std::vector<uint8_t> wav = MakeWav(tone);
    const std::vector<uint8_t> second = MakeWav(noise);
    wav.insert(wav.end(), second.begin() + 44, second.end()); // the samples only
    ofr_test::PatchSizes(wav);
    uint64_t size[5];
    for (int preset : {2, 3}) {
        ofr::MemoryReader in(wav.data(), wav.size());
        ofr::MemoryWriter packed;
        ASSERT_TRUE(ofr::Encode(in, packed, {preset}).Ok());
        size[preset] = packed.Bytes.size();
        ofr::MemoryReader back(packed.Bytes.data(), packed.Bytes.size());
        ofr::MemoryWriter restored;
        ASSERT_TRUE(ofr::Decode(back, restored).Ok());
        EXPECT_TRUE(restored.Bytes == wav);
    }
    EXPECT_LT(size[3], size[2]);
}

} // namespace
