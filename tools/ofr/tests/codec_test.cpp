// Round trips through the library, compared byte for byte.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include "adaptive_codec.h"
#include "least_squares.h"
#include "ofr.h"
#include "records.h"
#include "wav.h"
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
    // An extensible header with a fact chunk is rebuilt from the stream
    // header when its count is right, and kept as it is when not.
    {"ExtensibleWithFact", With(kStereo16,
                                [](WavSpec& s) {
                                    s.Channels = 1;
                                    s.Bits = 24;
                                    s.FmtSize = 40;
                                    s.Samples = 1001;
                                    s.Before = Chunk("fact", std::string("\xe9\x03\0\0", 4));
                                })},
    {"ExtensibleWithAWrongFact", With(kStereo16,
                                      [](WavSpec& s) {
                                          s.FmtSize = 40;
                                          s.Before = Chunk("fact", std::string("\x01\0\0\0", 4));
                                      })},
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

// A pure tone that turns into noise: the adaptive filters, tuned to the
// tone, meet samples they cannot predict, and every preset must still give
// the file back, and pack the tone half to less than its share.
TEST(Compression, EveryPresetCodesATransient) {
    WavSpec tone{.Channels = 1, .Samples = 2048, .Kind = Signal::Sine};
    WavSpec noise{.Channels = 1, .Samples = 2048, .Kind = Signal::Noise};
    std::vector<uint8_t> wav = MakeWav(tone);
    const std::vector<uint8_t> second = MakeWav(noise);
    wav.insert(wav.end(), second.begin() + 44, second.end()); // the samples only
    ofr_test::PatchSizes(wav);
    for (int preset = 0; preset <= 5; ++preset) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        ofr::MemoryReader in(wav.data(), wav.size());
        ofr::MemoryWriter packed;
        ASSERT_TRUE(ofr::Encode(in, packed, {preset}).Ok());
        EXPECT_LT(packed.Bytes.size(), wav.size() * 3 / 4);
        ofr::MemoryReader back(packed.Bytes.data(), packed.Bytes.size());
        ofr::MemoryWriter restored;
        ASSERT_TRUE(ofr::Decode(back, restored).Ok());
        EXPECT_TRUE(restored.Bytes == wav);
    }
}

} // namespace

namespace {

ofr::Result EncodeBytes(const std::vector<uint8_t>& wav, int preset, int threads,
                        std::vector<uint8_t>* stream, uint32_t segment = 0) {
    ofr::MemoryReader in(wav.data(), wav.size());
    ofr::MemoryWriter out;
    const ofr::Result r = ofr::Encode(in, out, {preset, threads, segment});
    *stream = out.Bytes;
    return r;
}

// Many blocks, and many short adaptive segments, so that the workers really
// take turns: the stream must not depend on how many there are, and each
// number of them decodes it.
TEST(Threads, EveryPresetWritesTheSameStreamWhateverTheThreadCount) {
    const std::vector<uint8_t> wav = MakeWav({.Samples = 40000, .After = Chunk("tail", "kept")});
    for (int preset = ofr::kMinPreset; preset <= ofr::kMaxPreset; ++preset) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        std::vector<uint8_t> one, several;
        ASSERT_TRUE(EncodeBytes(wav, preset, 1, &one, 3000).Ok());
        ASSERT_TRUE(EncodeBytes(wav, preset, 3, &several, 3000).Ok());
        EXPECT_TRUE(one == several);
        for (int threads : {1, 4}) {
            ofr::MemoryReader in(one.data(), one.size());
            ofr::MemoryWriter restored;
            ASSERT_TRUE(ofr::Decode(in, restored, {}, nullptr, threads).Ok());
            EXPECT_TRUE(restored.Bytes == wav) << threads << " threads";
        }
    }
}

// The plain loops and each vectorised variant this processor has must code
// the same stream, and each must decode what the others wrote.
TEST(Kernels, EveryVariantCodesTheSameStream) {
    using ofr::detail::Kernels;
    const std::vector<uint8_t> wav = MakeWav({.Samples = 30000});
    const std::vector<uint8_t> loud =
        MakeWav({.Bits = 24, .Samples = 20000, .Kind = Signal::Noise});
    const std::vector<uint8_t> music24 = MakeWav({.Channels = 1, .Bits = 24, .Samples = 20000});
    for (const std::vector<uint8_t>* source : {&wav, &loud, &music24}) {
        for (int preset : {1, 2, 3, 4, 5}) {
            SCOPED_TRACE("preset " + std::to_string(preset));
            ofr::detail::UseKernels(Kernels::Plain);
            std::vector<uint8_t> reference;
            ASSERT_TRUE(EncodeBytes(*source, preset, 1, &reference).Ok());
            for (Kernels k : {Kernels::Sse2, Kernels::Avx2, Kernels::Avx512, Kernels::Best}) {
                if (!ofr::detail::HaveKernels(k))
                    continue;
                ofr::detail::UseKernels(k);
                std::vector<uint8_t> stream;
                ASSERT_TRUE(EncodeBytes(*source, preset, 1, &stream).Ok());
                EXPECT_TRUE(stream == reference) << int(k);
                ofr::MemoryReader in(reference.data(), reference.size());
                ofr::MemoryWriter restored;
                ASSERT_TRUE(ofr::Decode(in, restored, {}, nullptr, 1).Ok());
                EXPECT_TRUE(restored.Bytes == *source) << int(k);
            }
        }
    }
    ofr::detail::UseKernels(Kernels::Best);
}

// The least-squares stage assembles its correlation matrix from earlier
// first rows; a lag off by one would miss these exact relations between a
// channel and its partner (noise), which the right solution finds to within
// its ridge (a wrong lag leaves about all of the energy): the furthest own
// and partner taps, the partner's current value where it is coded first,
// and its past where it is not.
TEST(LeastSquares, FindsExactRelationsWithThePartner) {
    struct Case {
        const char* Name;
        bool PartnerFirst;
        int32_t (*Own)(const int32_t* o, const int32_t* q); // o[0], q[0]: now
    };
    const Case cases[] = {
        {"current and past partner", true, [](const int32_t*, const int32_t* q) {
             return 3 * q[0] - 2 * q[-5];
         }},
        {"past partner only", false, [](const int32_t*, const int32_t* q) {
             return 3 * q[-1] - 2 * q[-8];
         }},
        {"furthest own tap", true, [](const int32_t* o, const int32_t* q) {
             return q[0] - o[-16];
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        constexpr int kLength = 20000;
        constexpr int kLead = 40;
        std::mt19937 random(7);
        std::vector<int32_t> o(kLength + kLead, 0), q(kLength + kLead, 0);
        for (int t = kLead; t < kLength + kLead; ++t) {
            q[t] = int32_t(random() % 2001) - 1000;
            o[t] = c.Own(&o[t], &q[t]);
        }
        ofr::detail::LeastSquares squares;
        squares.Reset(16, 8, c.PartnerFirst, 0);
        double error = 0, energy = 0;
        for (int t = kLead; t < kLength + kLead; ++t) {
            const double e = o[t] - squares.Predict(&o[t], &q[t]);
            if (t > kLength / 2) {
                error += e * e;
                energy += double(o[t]) * o[t];
            }
        }
        EXPECT_LT(error, energy * 1e-2);
    }
}

// The stage of the channel coded first learns and solves for its partner's
// too (Lead), and sums the own part of the partner's prediction: every
// prediction of both, from the values as they are and from finer ones (the
// wide method's), must be what each stage makes alone, in every variant of
// the kernels, and the same in all of them.
TEST(LeastSquares, APairLedTogetherPredictsAsApart) {
    using ofr::detail::Kernels;
    using ofr::detail::LeastSquares;
    constexpr int kLength = 3000;
    constexpr int kLead = 40;
    std::mt19937 random(11);
    std::vector<int32_t> x0(kLength + kLead, 0), x1(kLength + kLead, 0);
    std::vector<int32_t> fine0(kLength + kLead, 0), fine1(kLength + kLead, 0);
    int32_t a = 0, b = 0;
    for (int t = kLead; t < kLength + kLead; ++t) {
        a = a * 7 / 8 + int32_t(random() % 2001) - 1000;
        b = (a + b) / 2 + int32_t(random() % 201) - 100;
        x0[size_t(t)] = a;
        x1[size_t(t)] = b;
        fine0[size_t(t)] = a * 8 + int32_t(random() % 8);
        fine1[size_t(t)] = b * 8 + int32_t(random() % 8);
    }
    for (bool fine : {false, true}) {
        SCOPED_TRACE(fine ? "fine" : "plain");
        std::vector<int32_t> reference;
        for (Kernels k : {Kernels::Plain, Kernels::Sse2, Kernels::Avx2, Kernels::Avx512}) {
            if (!ofr::detail::HaveKernels(k))
                continue;
            SCOPED_TRACE(int(k));
            ofr::detail::UseKernels(k);
            LeastSquares ledFirst, ledSecond, first, second;
            for (LeastSquares* s : {&ledFirst, &first})
                s->Reset(16, 8, false, 3);
            for (LeastSquares* s : {&ledSecond, &second})
                s->Reset(16, 8, true, 3);
            ledFirst.Lead(&ledSecond);
            const auto predict = [&](LeastSquares& s, const std::vector<int32_t>& own,
                                     const std::vector<int32_t>& partner,
                                     const std::vector<int32_t>& fineOwn,
                                     const std::vector<int32_t>& finePartner, int t) {
                const size_t at = size_t(t);
                return fine ? s.Predict(&own[at], &partner[at], &fineOwn[at], &finePartner[at])
                            : s.Predict(&own[at], &partner[at]);
            };
            std::vector<int32_t> predictions;
            int different = 0;
            for (int t = kLead; t < kLength + kLead; ++t) {
                const int32_t p0 = predict(first, x0, x1, fine0, fine1, t);
                different += predict(ledFirst, x0, x1, fine0, fine1, t) != p0;
                const int32_t p1 = predict(second, x1, x0, fine1, fine0, t);
                different += predict(ledSecond, x1, x0, fine1, fine0, t) != p1;
                predictions.push_back(p0);
                predictions.push_back(p1);
            }
            EXPECT_EQ(different, 0);
            if (reference.empty())
                reference = predictions;
            else
                EXPECT_TRUE(predictions == reference);
        }
    }
    ofr::detail::UseKernels(Kernels::Best);
}

// A long segment chooses its coupling from a trial on a part of it: the
// difference and average where the channels are the same (the difference is
// silent), the channels as they are where one is silent (its average with
// the other would not be). Either way the segment must decode to its
// samples.
TEST(LeastSquares, LongSegmentsChooseTheirCoupling) {
    struct Case {
        const char* Name;
        int32_t (*Right)(int32_t left, int32_t noise);
        uint8_t Coupling; // the payload's byte 2
    };
    const Case cases[] = {
        {"the same", [](int32_t left, int32_t) { return left; }, 1},
        {"right silent", [](int32_t, int32_t) { return 0; }, 0},
    };
    constexpr uint32_t kLength = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::mt19937 random(3);
        std::vector<int32_t> samples(2 * kLength);
        double phase = 0;
        for (uint32_t t = 0; t < kLength; ++t) {
            phase += 0.01 + 0.005 * std::sin(t * 1e-4);
            const int32_t noise = int32_t(random() % 2001) - 1000;
            samples[2 * t] = int32_t(9000 * std::sin(phase)) + noise;
            samples[2 * t + 1] = c.Right(samples[2 * t], noise);
        }
        ofr::detail::SegmentCoder coder(2, 16);
        std::vector<uint8_t> payload;
        coder.Encode(samples.data(), kLength, ofr::detail::CascadeForPreset(5, 16), payload);
        ASSERT_GT(payload.size(), 3u);
        EXPECT_EQ(payload[0], 4); // least squares, the residuals split
        EXPECT_EQ(payload[2], c.Coupling);
        std::vector<int32_t> decoded(2 * kLength);
        ASSERT_TRUE(coder.Decode(payload.data(), payload.size(), kLength, decoded.data()));
        EXPECT_TRUE(decoded == samples);
    }
}

// A long segment of more than 16 bits at preset 5 is also coded with the
// default preset's cascade: a chord of a guitar's kind fading fast into a
// noise floor, which the least-squares stage predicts worse, takes the
// default's method at full precision (5); one fading slowly over a quieter
// floor keeps least squares (6). Either way the payload is no larger than
// the default's, and decodes.
TEST(LeastSquares, WideSegmentsAlsoTryTheDefaultCascade) {
    struct Case {
        const char* Name;
        double Fade; // samples to 1/e of the lowest note
        int Noise;
        uint8_t Method; // the payload's byte 0
    };
    const Case cases[] = {{"fading fast", 8000, 500, 5}, {"fading slowly", 40000, 50, 6}};
    constexpr uint32_t kLength = 70000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::mt19937 random(11);
        const auto noise = [&] { return int32_t(random() % (2 * c.Noise + 1)) - c.Noise; };
        std::vector<int32_t> samples(2 * kLength);
        for (uint32_t t = 0; t < kLength; ++t) {
            double left = 0, right = 0;
            for (int h = 1; h <= 12; ++h) {
                const double w = 2 * std::numbers::pi * 110 * h / 96000 * (1 + 0.0005 * h * h);
                const double a = 1e6 / h * std::exp(-double(t) * h / c.Fade);
                left += a * std::sin(w * t);
                right += 0.7 * a * std::sin(w * t + h);
            }
            samples[2 * t] = int32_t(left) + noise();
            samples[2 * t + 1] = int32_t(right) + noise();
        }
        ofr::detail::SegmentCoder coder(2, 24);
        std::vector<uint8_t> strongest, plain;
        coder.Encode(samples.data(), kLength, ofr::detail::CascadeForPreset(5, 24), strongest);
        coder.Encode(samples.data(), kLength, ofr::detail::CascadeForPreset(2, 24), plain);
        ASSERT_GT(strongest.size(), 3u);
        EXPECT_EQ(strongest[0], c.Method);
        EXPECT_LE(strongest.size(), plain.size());
        std::vector<int32_t> decoded(2 * kLength);
        ASSERT_TRUE(
            coder.Decode(strongest.data(), strongest.size(), kLength, decoded.data()));
        EXPECT_TRUE(decoded == samples);
    }
}

// The presets write the split methods; the earlier ones, with every residual
// bit in the range coder, must still decode what their encoder writes, on a
// stream long enough to move every history.
TEST(Segments, TheEarlierMethodsStillRoundTrip) {
    // Long enough too that no quicker cascade is tried.
    constexpr uint32_t kLength = 70000;
    std::mt19937 random(5);
    std::vector<int32_t> samples(2 * kLength);
    for (uint32_t t = 0; t < kLength; ++t) {
        const int32_t noise = int32_t(random() % 601) - 300;
        samples[2 * t] = int32_t(12000 * std::sin(t * 0.013)) + noise;
        samples[2 * t + 1] = int32_t(7000 * std::sin(t * 0.021)) - noise;
    }
    for (int preset : {2, 5}) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        ofr::detail::CascadeShape shape = ofr::detail::CascadeForPreset(preset, 16);
        shape.Split = false;
        ofr::detail::SegmentCoder coder(2, 16);
        std::vector<uint8_t> payload;
        coder.Encode(samples.data(), kLength, shape, payload);
        ASSERT_GT(payload.size(), 3u);
        EXPECT_EQ(payload[0], preset == 5 ? 2 : 1);
        std::vector<int32_t> decoded(2 * kLength);
        ASSERT_TRUE(coder.Decode(payload.data(), payload.size(), kLength, decoded.data()));
        EXPECT_TRUE(decoded == samples);
    }
}

// A cascade that is none of the named ones (the presets' and their variants)
// is spelled out in the header, filter by filter, and decodes alike.
TEST(Segments, ACascadeOutsideTheNamedOnesIsSpelledOut) {
    constexpr uint32_t kLength = 70000; // long: no other cascade is tried
    std::vector<int32_t> samples(2 * kLength);
    for (uint32_t t = 0; t < kLength; ++t) {
        samples[2 * t] = int32_t(9000 * std::sin(t * 0.02));
        samples[2 * t + 1] = int32_t(5000 * std::sin(t * 0.031)) + int32_t(t % 13);
    }
    for (int preset : {2, 5}) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        ofr::detail::CascadeShape shape = ofr::detail::CascadeForPreset(preset, 16);
        shape.Cascade[0].Taps = 128;
        ofr::detail::SegmentCoder coder(2, 16);
        std::vector<uint8_t> payload;
        coder.Encode(samples.data(), kLength, shape, payload);
        ASSERT_GT(payload.size(), 4u);
        EXPECT_EQ(payload[3], shape.Count);
        std::vector<int32_t> decoded(2 * kLength);
        ASSERT_TRUE(coder.Decode(payload.data(), payload.size(), kLength, decoded.data()));
        EXPECT_TRUE(decoded == samples);
    }
}

// A segment in which every channel keeps one value (silence, or a constant
// offset) is the method and that value per channel, in as few bytes as it
// needs (one for silence); one sample that differs makes it an ordinary
// segment. Either way it decodes to what was coded, and a constant payload
// of the wrong size is refused.
TEST(Segments, AConstantSegmentCostsAHandfulOfBytes) {
    constexpr uint32_t kLength = 30000;
    struct Case {
        const char* Name;
        int Channels;
        int Bits;
        std::vector<int32_t> Values; // per channel
        bool Constant;
        size_t Size; // of the payload when constant
    };
    const Case cases[] = {
        {"16-bit stereo silence", 2, 16, {0, 0}, true, 3},
        {"24-bit stereo offsets", 2, 24, {-5, 8388607}, true, 1 + 1 + 4},
        {"8-bit mono", 1, 8, {-128}, true, 1 + 2},
        {"32-bit, three channels", 3, 32, {INT32_MIN, 1, -1}, true, 1 + 5 + 1 + 1},
        {"one sample differs", 2, 16, {3, 3}, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<int32_t> samples(size_t(c.Channels) * kLength);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = c.Values[i % size_t(c.Channels)];
        if (!c.Constant)
            samples[samples.size() / 2] += 1;
        for (int preset : {1, 2, 5}) {
            ofr::detail::SegmentCoder coder(c.Channels, c.Bits);
            std::vector<uint8_t> payload;
            coder.Encode(samples.data(), kLength, ofr::detail::CascadeForPreset(preset, c.Bits),
                         payload);
            if (c.Constant) {
                EXPECT_EQ(payload.size(), c.Size) << "preset " << preset;
            } else {
                EXPECT_GT(payload.size(), 1 + size_t(c.Channels) * size_t(c.Bits / 8))
                    << "preset " << preset;
            }
            std::vector<int32_t> decoded(samples.size());
            ASSERT_TRUE(coder.Decode(payload.data(), payload.size(), kLength, decoded.data()));
            EXPECT_TRUE(decoded == samples);
            if (c.Constant) {
                // As the format before wrote it: each value as the WAV file
                // stores it.
                std::vector<uint8_t> stored(1 + size_t(c.Channels) * size_t(c.Bits / 8), 7);
                ofr::detail::SamplesToBytes(c.Values.data(), c.Values.size(), c.Bits,
                                            stored.data() + 1);
                std::vector<int32_t> old(samples.size());
                ASSERT_TRUE(coder.Decode(stored.data(), stored.size(), kLength, old.data()));
                EXPECT_TRUE(old == samples);
                for (const int change : {-1, 1}) {
                    std::vector<uint8_t> damaged = payload;
                    damaged.resize(payload.size() + change);
                    EXPECT_FALSE(coder.Decode(damaged.data(), damaged.size(), kLength,
                                              decoded.data()));
                }
            }
        }
    }
}

// A hit that decays is coded last to first: backwards, the filters learn on
// the quiet tail what the loud start needs. It decodes to the samples in
// their order, in every preset's cascade, mono and coupled stereo alike.
TEST(Segments, ADecayingHitIsCodedBackwards) {
    constexpr uint32_t kLength = 6000;
    for (int channels : {1, 2}) {
        std::mt19937 random(11);
        std::vector<int32_t> samples(size_t(channels) * kLength);
        for (uint32_t t = 0; t < kLength; ++t)
            for (int c = 0; c < channels; ++c)
                samples[size_t(t) * channels + c] =
                    int32_t(std::exp(-double(t) / 2000) * 20000 *
                            (std::sin(t * 0.05 + c) + 0.5 * std::sin(t * 0.13))) +
                    int32_t(random() % 21) - 10;
        for (int preset : {1, 2, 5}) {
            SCOPED_TRACE(std::to_string(channels) + " channels, preset " + std::to_string(preset));
            ofr::detail::SegmentCoder coder(channels, 16);
            std::vector<uint8_t> payload;
            coder.Encode(samples.data(), kLength, ofr::detail::CascadeForPreset(preset, 16),
                         payload);
            ASSERT_GT(payload.size(), 3u);
            EXPECT_TRUE(payload[2] & 2) << "coupling byte " << int(payload[2]);
            std::vector<int32_t> decoded(samples.size());
            ASSERT_TRUE(coder.Decode(payload.data(), payload.size(), kLength, decoded.data()));
            EXPECT_TRUE(decoded == samples);
        }
    }
}

// What a split payload holds beside the residuals is checked before it is
// trusted: a size of the range coded part past the end, raw bits cut short,
// an unknown method; the decoder refuses them without reading outside.
TEST(Segments, DamagedSplitPayloadsAreRefused) {
    // Long enough that no quicker cascade is tried (short segments try them).
    constexpr uint32_t kLength = 70000;
    std::vector<int32_t> samples(2 * kLength);
    for (uint32_t t = 0; t < kLength; ++t) {
        samples[2 * t] = int32_t(9000 * std::sin(t * 0.02)) + int32_t(t % 17) * 40;
        samples[2 * t + 1] = int32_t(5000 * std::sin(t * 0.05));
    }
    for (int preset : {2, 5}) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        ofr::detail::SegmentCoder coder(2, 16);
        std::vector<uint8_t> payload;
        coder.Encode(samples.data(), kLength, ofr::detail::CascadeForPreset(preset, 16), payload);
        // The preset's cascade is a named one: the header is 4 bytes.
        const size_t header = 4;
        ASSERT_EQ(payload[0], preset == 5 ? 4 : 3);
        ASSERT_TRUE(payload[3] & 0x80);
        const auto sizeField = [&](std::vector<uint8_t>& p, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                p[header + i] = uint8_t(v >> (8 * i));
        };
        struct Case {
            const char* Name;
            std::function<void(std::vector<uint8_t>&)> Damage;
        };
        const Case cases[] = {
            {"range part past the end", [&](auto& p) { sizeField(p, uint32_t(p.size())); }},
            {"range part of 2^32 - 1", [&](auto& p) { sizeField(p, 0xFFFFFFFFu); }},
            {"no range part", [&](auto& p) { sizeField(p, 0); }},
            {"raw bits cut short", [&](auto& p) { p.resize(p.size() - p.size() / 8); }},
            {"cut inside the size", [&](auto& p) { p.resize(header + 2); }},
            {"unknown method", [&](auto& p) { p[0] = 0xEE; }},
            {"unknown coupling bits", [&](auto& p) { p[2] = 4; }},
            {"unknown named cascade", [&](auto& p) { p[3] = 0x80 | 60; }},
            {"a named cascade of the other kind",
             [&](auto& p) { p[3] = uint8_t(0x80 | (preset == 5 ? 3 : 12)); }},
        };
        std::vector<int32_t> decoded(2 * kLength);
        ASSERT_TRUE(coder.Decode(payload.data(), payload.size(), kLength, decoded.data()));
        for (const Case& c : cases) {
            std::vector<uint8_t> damaged = payload;
            c.Damage(damaged);
            EXPECT_FALSE(coder.Decode(damaged.data(), damaged.size(), kLength, decoded.data()))
                << c.Name;
        }
    }
}

} // namespace

namespace {

// Samples made of segments, each one value per channel throughout or, where
// the values are empty, noise; the last segment cut to `last` samples.
std::vector<int32_t> SegmentsOf(const std::vector<std::vector<int32_t>>& segments, int channels,
                                uint32_t length, uint32_t last) {
    std::mt19937 random(3);
    std::vector<int32_t> pcm;
    for (size_t s = 0; s < segments.size(); ++s) {
        const uint32_t n = s + 1 == segments.size() ? last : length;
        for (uint32_t t = 0; t < n; ++t)
            for (int c = 0; c < channels; ++c)
                pcm.push_back(segments[s].empty()
                                  ? int32_t(random() % 2001) - 1000
                                  : segments[s][size_t(c)]);
    }
    return pcm;
}

// The frames of a stream; and whether its header says that the WAV header is
// the plain one, rebuilt rather than stored.
size_t FrameCount(const std::vector<uint8_t>& stream, bool* plainPrefix) {
    using namespace ofr::detail;
    ofr::MemoryReader reader(stream.data(), stream.size());
    Input in(reader);
    Header h;
    EXPECT_TRUE(ReadHeader(in, &h).Ok());
    *plainPrefix = h.Layout == kPlainPrefix;
    size_t frames = 0;
    std::vector<uint8_t> payload;
    for (FrameHeader fh; ReadFrame(in, h, ~0ull, &fh, payload) == FrameRead::Ok;)
        ++frames;
    return frames;
}

// Segments that code alike are one frame, however many there are, the
// shorter last one too when it is constant; any change ends the run. The
// plain WAV header of these files is not stored. Each such stream decodes
// exactly, on one thread and on several, and its structure passes the check
// and the stream information.
TEST(Runs, EqualSegmentsShareOneFrame) {
    constexpr uint32_t kSegment = 1000;
    const std::vector<int32_t> noise; // a segment of noise
    struct Case {
        const char* Name;
        int Channels;
        int Bits;
        std::vector<std::vector<int32_t>> Segments;
        uint32_t Last; // samples in the last segment
        size_t Frames;
    };
    const Case cases[] = {
        {"16-bit stereo silence", 2, 16, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, 300, 1},
        {"one sample", 2, 16, {{7, -7}}, 1, 1},
        {"24-bit channels of different values", 2, 24, {{-5, 8388607}, {-5, 8388607}}, 999, 1},
        {"8-bit mono, a run, a change and a run", 1, 8,
         {{-128}, {-128}, {-128}, {127}, {127}, {-128}}, kSegment, 3},
        {"noise between silences", 2, 16, {{0, 0}, {0, 0}, noise, {0, 0}, {0, 0}}, 10, 3},
        {"32-bit, three channels, ending in noise", 3, 32,
         {{INT32_MIN, 0, INT32_MAX}, {INT32_MIN, 0, INT32_MAX}, noise}, 500, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WavSpec spec{.Channels = c.Channels, .Bits = c.Bits};
        spec.Pcm = SegmentsOf(c.Segments, c.Channels, kSegment, c.Last);
        spec.Samples = spec.Pcm.size() / size_t(c.Channels);
        const std::vector<uint8_t> wav = MakeWav(spec);
        for (int preset : {0, 1, 2, 5}) {
            SCOPED_TRACE("preset " + std::to_string(preset));
            std::vector<uint8_t> one, several;
            ASSERT_TRUE(EncodeBytes(wav, preset, 1, &one, kSegment).Ok());
            ASSERT_TRUE(EncodeBytes(wav, preset, 3, &several, kSegment).Ok());
            EXPECT_TRUE(one == several);
            bool plainPrefix = false;
            const size_t frames = FrameCount(one, &plainPrefix);
            if (preset > 0) {
                EXPECT_EQ(frames, c.Frames);
            }
            EXPECT_TRUE(plainPrefix);
            ofr::MemoryReader check(one.data(), one.size());
            EXPECT_TRUE(ofr::Check(check).Ok());
            ofr::MemoryReader forInfo(one.data(), one.size());
            ofr::StreamInfo info;
            ASSERT_EQ(ofr::ReadStreamInfo(forInfo, &info).Text(), "no error");
            EXPECT_EQ(info.StreamSize, one.size());
            EXPECT_EQ(info.Samples, spec.Samples);
            for (int threads : {1, 4}) {
                ofr::MemoryReader in(one.data(), one.size());
                ofr::MemoryWriter restored;
                ASSERT_EQ(ofr::Decode(in, restored, {}, nullptr, threads).Text(), "no error");
                EXPECT_TRUE(restored.Bytes == wav) << threads << " threads";
            }
        }
    }
}

} // namespace
