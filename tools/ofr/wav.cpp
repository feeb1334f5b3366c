#include "wav.h"

#include <cstring>
#include <string>

namespace ofr::detail {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMaxFmtBytes = 4096;

// The tail of the KSDATAFORMAT_SUBTYPE_PCM GUID after its first two bytes.
constexpr uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

Result Fail(Status s, std::string detail = {}) {
    return {s, std::move(detail)};
}

// Appends size bytes of input to the prefix.
bool Take(Reader& in, std::vector<uint8_t>& prefix, size_t size) {
    const size_t at = prefix.size();
    prefix.resize(at + size);
    return in.Read(prefix.data() + at, size) == size;
}

Result ReadFailure(Reader& in) {
    return in.Failed() ? Fail(Status::ReadFailed) : Fail(Status::BadWav, "the file ends early");
}

Result ParseFormat(const uint8_t* f, uint32_t size, AudioFormat* format) {
    if (size < 16)
        return Fail(Status::BadWav, "the format chunk is too short");
    format->FormatTag = Get16(f);
    format->Channels = Get16(f + 2);
    format->SampleRate = Get32(f + 4);
    format->BlockAlign = Get16(f + 12);
    format->Bits = Get16(f + 14);
    format->ValidBits = format->Bits;
    uint16_t tag = format->FormatTag;
    if (tag == kFormatExtensible) {
        if (size < 40 || Get16(f + 16) < 22)
            return Fail(Status::BadWav, "the extensible format chunk is too short");
        format->ValidBits = Get16(f + 18);
        tag = Get16(f + 24);
        if (std::memcmp(f + 26, kPcmGuidTail, sizeof kPcmGuidTail) != 0)
            return Fail(Status::UnsupportedWav, "the sub-format is not PCM");
        if (format->ValidBits == 0)
            format->ValidBits = format->Bits;
    }
    if (tag == kFormatFloat)
        return Fail(Status::UnsupportedWav, "floating-point samples");
    if (tag != kFormatPcm)
        return Fail(Status::UnsupportedWav,
                    "compressed audio (format " + std::to_string(tag) + ")");
    if (format->Channels < 1 || format->Channels > 8)
        return Fail(Status::UnsupportedWav, std::to_string(format->Channels) + " channels");
    if (format->Bits != 8 && format->Bits != 16 && format->Bits != 24 && format->Bits != 32)
        return Fail(Status::UnsupportedWav, std::to_string(format->Bits) + "-bit samples");
    if (format->ValidBits > format->Bits)
        return Fail(Status::BadWav, "more valid bits than bits per sample");
    if (format->BlockAlign != format->Channels * format->Bits / 8)
        return Fail(Status::BadWav, "the block align does not match channels and bits");
    if (format->SampleRate == 0)
        return Fail(Status::BadWav, "the sample rate is 0");
    return {};
}

} // namespace

Result ParseWav(Reader& in, WavLayout* layout) {
    *layout = WavLayout{};
    std::vector<uint8_t>& prefix = layout->Prefix;
    WavInfo& info = layout->Info;
    info.FileSize = in.Size();
    if (!in.Seek(0))
        return Fail(Status::ReadFailed);
    if (info.FileSize < 12 || !Take(in, prefix, 12))
        return Fail(Status::NotWav);
    if (std::memcmp(prefix.data(), "RIFF", 4) != 0 ||
        std::memcmp(prefix.data() + 8, "WAVE", 4) != 0)
        return Fail(Status::NotWav);
    bool haveFormat = false;
    for (;;) {
        const uint64_t at = prefix.size();
        if (info.FileSize - at < 8)
            return Fail(Status::BadWav, "no audio data chunk");
        if (at + 8 > kMaxPrefixBytes)
            return Fail(Status::WavHeaderTooLarge);
        if (!Take(in, prefix, 8))
            return ReadFailure(in);
        const uint8_t* id = prefix.data() + at;
        const uint32_t size = Get32(id + 4);
        const uint64_t left = info.FileSize - prefix.size();
        if (std::memcmp(id, "data", 4) == 0) {
            if (!haveFormat)
                return Fail(Status::BadWav, "the audio data comes before the format chunk");
            uint64_t bytes = size;
            if (size == 0 || size == 0xFFFFFFFFu || size > left) {
                bytes = left;
                info.Streamed = true;
            }
            info.AudioOffset = prefix.size();
            layout->AudioBytes = bytes - bytes % info.Format.BlockAlign;
            layout->TrailerBytes = left - layout->AudioBytes;
            info.Samples = layout->AudioBytes / info.Format.BlockAlign;
            return {};
        }
        const uint64_t body = uint64_t(size) + (size & 1);
        if (body > left)
            return Fail(Status::BadWav, "a chunk runs past the end of the file");
        if (prefix.size() + body > kMaxPrefixBytes)
            return Fail(Status::WavHeaderTooLarge);
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (haveFormat)
                return Fail(Status::BadWav, "two format chunks");
            if (size > kMaxFmtBytes)
                return Fail(Status::BadWav, "the format chunk is too long");
            const size_t start = prefix.size();
            if (!Take(in, prefix, size_t(body)))
                return ReadFailure(in);
            Result r = ParseFormat(prefix.data() + start, size, &info.Format);
            if (!r.Ok())
                return r;
            haveFormat = true;
        } else if (!Take(in, prefix, size_t(body))) {
            return ReadFailure(in);
        }
    }
}

void BytesToSamples(const uint8_t* b, size_t count, int bits, int32_t* s) {
    switch (bits) {
    case 8:
        for (size_t i = 0; i < count; ++i)
            s[i] = int32_t(b[i]) - 128;
        break;
    case 16:
        for (size_t i = 0; i < count; ++i, b += 2)
            s[i] = int16_t(Get16(b));
        break;
    case 24:
        for (size_t i = 0; i < count; ++i, b += 3)
            s[i] = int32_t(uint32_t(b[0]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 24) >> 8;
        break;
    default:
        for (size_t i = 0; i < count; ++i, b += 4)
            s[i] = int32_t(Get32(b));
        break;
    }
}

void SamplesToBytes(const int32_t* s, size_t count, int bits, uint8_t* b) {
    switch (bits) {
    case 8:
        for (size_t i = 0; i < count; ++i)
            b[i] = uint8_t(s[i] + 128);
        break;
    case 16:
        for (size_t i = 0; i < count; ++i, b += 2)
            Put16(b, uint16_t(s[i]));
        break;
    case 24:
        for (size_t i = 0; i < count; ++i, b += 3) {
            b[0] = uint8_t(s[i]);
            b[1] = uint8_t(s[i] >> 8);
            b[2] = uint8_t(s[i] >> 16);
        }
        break;
    default:
        for (size_t i = 0; i < count; ++i, b += 4)
            Put32(b, uint32_t(s[i]));
        break;
    }
}

} // namespace ofr::detail
