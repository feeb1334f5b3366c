#include "wav_maker.h"

#include <cmath>

namespace ofr_test {

namespace {

void Put(std::string& s, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s += char(uint8_t(v >> (8 * i)));
}

} // namespace

void PatchSizes(std::vector<uint8_t>& wav) {
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav[at + i] = uint8_t(v >> (8 * i));
    };
    put32(4, uint32_t(wav.size() - 8));
    put32(40, uint32_t(wav.size() - 44));
}

std::string Chunk(const std::string& id, const std::string& body) {
    std::string s = id;
    Put(s, body.size(), 4);
    s += body;
    if (body.size() & 1)
        s += '\0';
    return s;
}

std::vector<uint8_t> MakeWav(const WavSpec& spec) {
    const int valid = spec.ValidBits ? spec.ValidBits : spec.Bits;
    const bool extensible = spec.FmtSize == 40;
    std::string fmt;
    Put(fmt, extensible ? 0xFFFE : 1, 2);
    Put(fmt, spec.Channels, 2);
    Put(fmt, spec.SampleRate, 4);
    Put(fmt, uint64_t(spec.SampleRate) * spec.Channels * spec.Bits / 8, 4);
    Put(fmt, spec.Channels * spec.Bits / 8, 2);
    Put(fmt, spec.Bits, 2);
    if (spec.FmtSize >= 18)
        Put(fmt, extensible ? 22 : 0, 2);
    if (extensible) {
        Put(fmt, valid, 2);
        Put(fmt, 0, 4);
        const uint8_t guid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        fmt.append(reinterpret_cast<const char*>(guid), 16);
    }

    std::string audio;
    uint32_t rng = spec.Seed * 2654435761u + 1;
    const auto next = [&] {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return rng;
    };
    const double full = std::ldexp(1.0, valid - 1) - 1;
    double lowpass[8] = {};
    for (uint64_t i = 0; i < spec.Samples; ++i) {
        for (int c = 0; c < spec.Channels; ++c) {
            double v = 0;
            switch (spec.Kind) {
            case Signal::Silence:
                v = 0;
                break;
            case Signal::Square:
                v = ((i / 50) % 2) ? full : -full - 1;
                break;
            case Signal::Noise:
                v = double(int32_t(next())) / 2147483648.0 * (full + 1);
                break;
            case Signal::Sine:
                v = std::sin(i * 0.03 * (c + 1)) * full;
                break;
            case Signal::NoisyLeft:
                v = std::sin(i * 0.01) * full * 0.5;
                if (c == 0)
                    v += double(int32_t(next())) / 2147483648.0 * full * 0.01;
                break;
            case Signal::Ramp:
                v = double(int64_t(i * 977 % 65536) - 32768) / 32768 * full;
                break;
            case Signal::Music: {
                const double noise = double(int32_t(next())) / 2147483648.0;
                lowpass[c] = 0.97 * lowpass[c] + 0.03 * noise;
                v = (0.5 * std::sin(i * 0.013) + 0.3 * std::sin(i * 0.0517 + c) +
                     0.5 * lowpass[c]) *
                    full * 0.5;
                break;
            }
            }
            int64_t s = std::llround(std::fmax(-full - 1, std::fmin(full, v)));
            if (!spec.Pcm.empty())
                s = spec.Pcm[i * spec.Channels + c];
            s = int64_t(uint64_t(s) << (spec.Bits - valid));
            if (spec.Bits == 8)
                s += 128;
            Put(audio, uint64_t(s), spec.Bits / 8);
        }
    }

    std::string body = "WAVE" + Chunk("fmt ", fmt) + spec.Before + "data";
    uint64_t dataSize = audio.size();
    if (spec.Streamed)
        dataSize = 0xFFFFFFFF;
    if (spec.ZeroDataSize)
        dataSize = 0;
    Put(body, dataSize, 4);
    body += audio + spec.After;
    std::string file = "RIFF";
    Put(file, spec.BadRiffSize ? 12345 : body.size(), 4);
    file += body;
    return {file.begin(), file.end()};
}

} // namespace ofr_test
