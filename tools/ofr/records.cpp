// The container's records, as records.h lays them out.
#include "records.h"

#include "adaptive_codec.h"
#include "block_codec.h"
#include "crc32.h"
#include "wav.h"

namespace ofr::detail {

bool CrcMatches(uint32_t computed, uint32_t stored) {
#ifdef OFR_FUZZING
    (void)computed;
    (void)stored;
    return true;
#else
    return computed == stored;
#endif
}

size_t Header::MaxPayload(uint32_t n) const {
    return Coder == kAdaptiveCoder ? MaxSegmentPayload(Format.Channels, Format.Bits, n)
                                   : MaxBlockPayload(Format.Channels, Format.Bits, n);
}

namespace {

// The extensible header's subformat: integer samples.
constexpr uint8_t kPcmGuid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
constexpr size_t kPlainFmt = 16;
constexpr size_t kExtensibleFmt = 40;
constexpr size_t kChannelMaskAt = 40; // in an extensible WAV header

size_t LayoutSize(int layout) {
    switch (layout) {
    case kPlainPrefix:
        return 20 + kPlainFmt + 8;
    case kExtensiblePrefix:
        return 20 + kExtensibleFmt + 8;
    case kExtensibleFactPrefix:
        return 20 + kExtensibleFmt + 12 + 8;
    }
    return 0;
}

} // namespace

std::vector<uint8_t> RebuiltPrefix(const Header& h) {
    const AudioFormat& f = h.Format;
    const bool extensible = h.Layout != kPlainPrefix;
    std::vector<uint8_t> p(LayoutSize(h.Layout));
    uint8_t* q = p.data();
    std::memcpy(q, "RIFF", 4);
    Put32(q + 4, uint32_t(h.WavSize - 8));
    std::memcpy(q + 8, "WAVEfmt ", 8);
    Put32(q + 16, uint32_t(extensible ? kExtensibleFmt : kPlainFmt));
    Put16(q + 20, f.FormatTag);
    Put16(q + 22, f.Channels);
    Put32(q + 24, f.SampleRate);
    Put32(q + 28, f.SampleRate * f.BlockAlign);
    Put16(q + 32, f.BlockAlign);
    Put16(q + 34, f.Bits);
    q += 36;
    if (extensible) {
        Put16(q, 22);
        Put16(q + 2, f.ValidBits);
        Put32(q + 4, h.ChannelMask);
        std::memcpy(q + 8, kPcmGuid, sizeof kPcmGuid);
        q += 24;
    }
    if (h.Layout == kExtensibleFactPrefix) {
        std::memcpy(q, "fact", 4);
        Put32(q + 4, 4);
        Put32(q + 8, uint32_t(h.Samples));
        q += 12;
    }
    std::memcpy(q, "data", 4);
    Put32(q + 4, uint32_t(h.Samples * f.BlockAlign));
    return p;
}

void ChooseLayout(Header* h) {
    for (const uint8_t layout : {kPlainPrefix, kExtensiblePrefix, kExtensibleFactPrefix}) {
        if (h->Prefix.size() != LayoutSize(layout))
            continue;
        h->Layout = layout;
        h->ChannelMask = layout == kPlainPrefix ? 0 : Get32(h->Prefix.data() + kChannelMaskAt);
        if (RebuiltPrefix(*h) == h->Prefix)
            return;
    }
    h->Layout = kStoredPrefix;
    h->ChannelMask = 0;
}

size_t WriteHeader(const Header& h, uint8_t* p) {
    std::memcpy(p, kStreamMagic, kMagicSize);
    p[kVersionAt] = uint8_t(h.Version);
    p[kPresetAt] = uint8_t(h.Preset);
    p[kCoderAt] = uint8_t(h.Coder);
    p[kFlagsAt] = h.Layout;
    uint8_t* q = p + kHeaderStartSize;
    const AudioFormat& f = h.Format;
    for (const uint64_t v : {uint64_t(f.FormatTag), uint64_t(f.Channels), uint64_t(f.Bits),
                             uint64_t(f.ValidBits), uint64_t(f.SampleRate),
                             uint64_t(h.FrameSamples), h.Samples, uint64_t(h.PrefixBytes),
                             h.TrailerBytes})
        q = PutVarint(q, v);
    if (h.Layout >= kExtensiblePrefix)
        q = PutVarint(q, h.ChannelMask);
    Put32(q, h.StreamId);
    q += 4;
    Put32(q, Crc32(p, size_t(q - p)));
    return size_t(q - p) + kCrcSize;
}

namespace {

enum class Parse { Ok, Short, Bad };

// The compact header in p (got bytes, all the file had when fewer than
// kMaxHeaderSize): its fields into h and its size, CRC unchecked.
Parse ParseCompactHeader(const uint8_t* p, size_t got, Header* h, size_t* size) {
    uint64_t v[kHeaderVarints];
    const uint8_t* q = p + kHeaderStartSize;
    const uint8_t* end = p + got;
    for (uint64_t& value : v) {
        const uint8_t* next = GetVarint(q, end, &value);
        if (!next) // past what was read: the file ends there, or no header is so long
            return got < kMaxHeaderSize ? Parse::Short : Parse::Bad;
        q = next;
    }
    uint64_t mask = 0;
    if ((p[kFlagsAt] & kPrefixLayoutBits) >= kExtensiblePrefix) {
        q = GetVarint(q, end, &mask);
        if (!q)
            return got < kMaxHeaderSize ? Parse::Short : Parse::Bad;
        if (mask > 0xFFFFFFFF)
            return Parse::Bad;
    }
    if (size_t(end - q) < 4 + kCrcSize)
        return got < kMaxHeaderSize ? Parse::Short : Parse::Bad;
    for (int i = 0; i < 4; ++i)
        if (v[i] > 0xFFFF)
            return Parse::Bad;
    if (v[4] > 0xFFFFFFFF || v[5] > 0xFFFFFFFF || v[7] > 0xFFFFFFFF)
        return Parse::Bad;
    AudioFormat& f = h->Format;
    f.FormatTag = uint16_t(v[0]);
    f.Channels = uint16_t(v[1]);
    f.Bits = uint16_t(v[2]);
    f.ValidBits = uint16_t(v[3]);
    f.BlockAlign = uint16_t(f.Channels * f.Bits / 8);
    f.SampleRate = uint32_t(v[4]);
    h->FrameSamples = uint32_t(v[5]);
    h->Samples = v[6];
    h->PrefixBytes = uint32_t(v[7]);
    h->TrailerBytes = v[8];
    h->ChannelMask = uint32_t(mask);
    h->StreamId = Get32(q);
    *size = size_t(q - p) + 4 + kCrcSize;
    return Parse::Ok;
}

bool FixedHeaderIntact(const uint8_t* p, size_t got) {
    return (got >= kFixedHeaderSize &&
            CrcMatches(Crc32(p, kHeaderCrcAt), Get32(p + kHeaderCrcAt))) ||
           (got >= kBlocksHeaderSize &&
            CrcMatches(Crc32(p, kBlocksHeaderCrcAt), Get32(p + kBlocksHeaderCrcAt)));
}

} // namespace

Result ReadHeader(Input& in, Header* h) {
    uint8_t p[kMaxHeaderSize];
    if (!in.Seek(0))
        return Fail(Status::ReadFailed);
    const size_t got = size_t(std::min<uint64_t>(in.Size(), kMaxHeaderSize));
    if (!in.Read(p, got))
        return Fail(Status::ReadFailed);
    if (!LooksCompressed(p, got))
        return Fail(Status::NotCompressed);
    if (got < kHeaderStartSize)
        return Fail(Status::Truncated);
    h->Version = p[kVersionAt];
    h->Layout = kStoredPrefix;
    size_t headerSize = 0;
    uint32_t headerCrc = 0;
    if (h->Version == kBlocksVersion) {
        if (got < kBlocksHeaderSize)
            return Fail(Status::Truncated);
        if (!CrcMatches(Crc32(p, kBlocksHeaderCrcAt), Get32(p + kBlocksHeaderCrcAt)))
            return Fail(Status::HeaderDamaged);
        h->Coder = kBlockCoder;
        h->StreamId = 0;
        headerSize = kBlocksHeaderSize;
    } else if (h->Version == kUnlinkedVersion || h->Version == kFixedVersion) {
        if (got < kFixedHeaderSize)
            return Fail(Status::Truncated);
        if (!CrcMatches(Crc32(p, kHeaderCrcAt), Get32(p + kHeaderCrcAt)))
            return Fail(Status::HeaderDamaged);
        h->Coder = p[kCoderAt];
        h->StreamId = Get32(p + kStreamIdAt);
        headerSize = kFixedHeaderSize;
    } else {
        const Parse parse = ParseCompactHeader(p, got, h, &headerSize);
        const bool intact =
            parse == Parse::Ok && CrcMatches(Crc32(p, headerSize - kCrcSize),
                                             Get32(p + headerSize - kCrcSize));
        // A later version may lay its header out otherwise; one that is
        // intact in any known layout is taken as written by it.
        if (h->Version != kVersion)
            return intact || FixedHeaderIntact(p, got)
                       ? Fail(Status::UnsupportedVersion,
                              "version " + std::to_string(p[kVersionAt]))
                       : Fail(Status::HeaderDamaged);
        if (parse == Parse::Short)
            return Fail(Status::Truncated);
        if (!intact)
            return Fail(Status::HeaderDamaged);
        if (p[kFlagsAt] & ~kPrefixLayoutBits)
            return Fail(Status::HeaderDamaged, "impossible stream parameters");
        h->Coder = p[kCoderAt];
        h->Layout = p[kFlagsAt];
        headerCrc = Get32(p + headerSize - kCrcSize);
    }
    h->Preset = p[kPresetAt];
    if (!h->Compact()) {
        h->Format.FormatTag = Get16(p + kFormatTagAt);
        h->Format.Channels = Get16(p + kChannelsAt);
        h->Format.Bits = Get16(p + kBitsAt);
        h->Format.ValidBits = Get16(p + kValidBitsAt);
        h->Format.BlockAlign = Get16(p + kBlockAlignAt);
        h->Format.SampleRate = Get32(p + kSampleRateAt);
        h->FrameSamples = Get32(p + kFrameLengthAt);
        h->Samples = Get64(p + kSamplesAt);
        h->PrefixBytes = Get32(p + kPrefixBytesAt);
        h->TrailerBytes = Get64(p + kTrailerBytesAt);
        h->WavSize = Get64(p + kWavSizeAt);
    }
    const AudioFormat& f = h->Format;
    const uint64_t maxFrame = h->Coder == kAdaptiveCoder
                                  ? kSegmentValues / std::max<int>(1, f.Channels)
                                  : kMaxBlockSamples;
    const bool sizesSane = h->PrefixBytes <= kMaxPrefixBytes &&
                           h->Samples <= (uint64_t(1) << 48) &&
                           h->TrailerBytes <= (uint64_t(1) << 48);
    if (h->Compact() && sizesSane)
        h->WavSize = h->PrefixBytes + h->Samples * f.BlockAlign + h->TrailerBytes;
    const bool sane = (h->Coder == kBlockCoder || h->Coder == kAdaptiveCoder) && f.Channels >= 1 &&
                      f.Channels <= kMaxChannels &&
                      (f.Bits == 8 || f.Bits == 16 || f.Bits == 24 || f.Bits == 32) &&
                      f.ValidBits <= f.Bits && f.BlockAlign == f.Channels * f.Bits / 8 &&
                      h->FrameSamples >= 1 && h->FrameSamples <= maxFrame && sizesSane &&
                      h->WavSize == h->PrefixBytes + h->Samples * f.BlockAlign + h->TrailerBytes &&
                      (h->Layout == kStoredPrefix || h->PrefixBytes == LayoutSize(h->Layout));
    if (!sane)
        return Fail(Status::HeaderDamaged, "impossible stream parameters");
    // Every frame takes at least its header and CRC, and holds at most so
    // many segments, so a sample count that the file cannot hold is damage;
    // this also bounds what a repair writes.
    const uint64_t framesHeld = in.Size() / h->MinFrameBytes();
    if (h->FrameCount() > (h->Compact() ? framesHeld * kMaxRunSegments : framesHeld))
        return Fail(Status::HeaderDamaged, "more samples than the file can hold");
    if (!in.Seek(headerSize))
        return Fail(Status::ReadFailed);
    if (h->Layout != kStoredPrefix) {
        h->Prefix = RebuiltPrefix(*h);
        h->PrefixCrc = headerCrc;
        return {};
    }
    if (h->PrefixBytes + kCrcSize > in.Left())
        return Fail(Status::Truncated);
    h->Prefix.resize(h->PrefixBytes);
    uint8_t crc[kCrcSize];
    if (!in.Read(h->Prefix.data(), h->PrefixBytes) || !in.Read(crc, kCrcSize))
        return Fail(in.Failed() ? Status::ReadFailed : Status::Truncated);
    if (!CrcMatches(Crc32(h->Prefix.data(), h->Prefix.size(), h->StreamId), Get32(crc)))
        return Fail(Status::HeaderDamaged, "the stored WAV header is damaged");
    h->PrefixCrc = Get32(crc);
    return {};
}

uint32_t MakeStreamId(const Header& h, Input& in, uint64_t audioOffset) {
    uint8_t head[kMaxHeaderSize];
    const size_t size = WriteHeader(h, head);
    uint32_t id = Crc32(h.Prefix.data(), h.Prefix.size(), Crc32(head, size - 4 - kCrcSize));
    std::vector<uint8_t> start(
        size_t(std::min<uint64_t>(h.Samples * h.Format.BlockAlign, kCopyBlock)));
    if (in.Seek(audioOffset) && in.Read(start.data(), start.size()))
        id = Crc32(start.data(), start.size(), id);
    return id;
}

bool Follows(const Header& h, uint32_t link, uint32_t before) {
    return !h.Linked() || CrcMatches(link, before);
}

bool WriteFrame(Output& out, const Header& h, uint64_t start, uint32_t segments,
                const std::vector<uint8_t>& payload, uint32_t& chain) {
    uint8_t fh[kMaxFrameHeaderSize];
    std::memcpy(fh, kFrameMagic, kMagicSize);
    uint8_t* q = fh + kMagicSize;
    q = PutVarint(q, start / h.FrameSamples);
    q = PutVarint(q, segments - 1);
    q = PutVarint(q, payload.size());
    Put32(q, chain);
    q += kLinkSize;
    const size_t size = size_t(q - fh);
    chain = Crc32(payload.data(), payload.size(), Crc32(fh, size, h.StreamId));
    uint8_t crc[kCrcSize];
    Put32(crc, chain);
    return out.Write(fh, size) && out.Write(payload.data(), payload.size()) &&
           out.Write(crc, kCrcSize);
}

namespace {

// Reads a varint byte by byte, appending its bytes to raw at *size.
// Parse::Short when the input ends inside it.
Parse ReadVarint(Input& in, uint8_t* raw, size_t* size, uint64_t* v) {
    const size_t first = *size;
    for (size_t i = 0; i < kMaxVarintSize; ++i) {
        if (!in.Read(raw + *size, 1))
            return Parse::Short;
        if (!(raw[(*size)++] & 0x80))
            return GetVarint(raw + first, raw + *size, v) ? Parse::Ok : Parse::Bad;
    }
    return Parse::Bad;
}

} // namespace

bool ReadFrameHeader(Input& in, const Header& h, FrameHeader* fh, uint8_t* raw, size_t* rawSize,
                     bool* ended) {
    *ended = false;
    if (!h.Compact()) {
        *rawSize = h.FrameHeaderBytes();
        if (!in.Read(raw, *rawSize)) {
            *ended = true;
            return false;
        }
        if (std::memcmp(raw, kFrameMagic, kMagicSize) != 0)
            return false;
        fh->Start = Get64(raw + kFrameStartAt);
        fh->Samples = Get32(raw + kFrameSamplesAt);
        fh->Segments = 1;
        fh->PayloadBytes = Get32(raw + kFramePayloadAt);
        fh->Links.Link = h.Linked() ? Get32(raw + kFrameLinkAt) : 0;
        return fh->Start < h.Samples && fh->Start % h.FrameSamples == 0 &&
               fh->Samples == h.SamplesAt(fh->Start) &&
               fh->PayloadBytes <= h.MaxPayload(uint32_t(fh->Samples));
    }
    *rawSize = kMagicSize;
    if (!in.Read(raw, kMagicSize)) {
        *ended = true;
        return false;
    }
    if (std::memcmp(raw, kFrameMagic, kMagicSize) != 0)
        return false;
    uint64_t v[3];
    for (uint64_t& value : v) {
        const Parse got = ReadVarint(in, raw, rawSize, &value);
        if (got != Parse::Ok) {
            *ended = got == Parse::Short;
            return false;
        }
    }
    if (!in.Read(raw + *rawSize, kLinkSize)) {
        *ended = true;
        return false;
    }
    fh->Links.Link = Get32(raw + *rawSize);
    *rawSize += kLinkSize;
    const uint64_t frames = h.FrameCount();
    if (v[0] >= frames || v[1] >= kMaxRunSegments || v[1] >= frames - v[0] ||
        v[2] > 0xFFFFFFFF)
        return false;
    fh->Start = v[0] * h.FrameSamples;
    fh->Segments = uint32_t(v[1] + 1);
    fh->Samples = std::min<uint64_t>(uint64_t(fh->Segments) * h.FrameSamples, h.Samples - fh->Start);
    fh->PayloadBytes = uint32_t(v[2]);
    return fh->PayloadBytes <= h.MaxPayload(h.SamplesAt(fh->Start));
}

FrameRead ReadFrame(Input& in, const Header& h, uint64_t expectedStart, FrameHeader* fh,
                    std::vector<uint8_t>& payload) {
    uint8_t p[std::max(kFrameHeaderSize, kMaxFrameHeaderSize)];
    size_t headerBytes = 0;
    bool ended = false;
    if (!ReadFrameHeader(in, h, fh, p, &headerBytes, &ended))
        return ended ? FrameRead::End : FrameRead::Damaged;
    if (expectedStart != ~0ull && fh->Start != expectedStart)
        return FrameRead::Damaged;
    if (fh->PayloadBytes + uint64_t(kCrcSize) > in.Left())
        return FrameRead::End;
    payload.resize(fh->PayloadBytes + kCrcSize);
    if (!in.Read(payload.data(), payload.size()))
        return FrameRead::End;
    const uint32_t crc = Crc32(payload.data(), fh->PayloadBytes, Crc32(p, headerBytes, h.StreamId));
    fh->Links.Crc = Get32(payload.data() + fh->PayloadBytes);
    if (!CrcMatches(crc, fh->Links.Crc))
        return FrameRead::Damaged;
    return FrameRead::Ok;
}

CopyResult WriteTrailer(Output& out, const Header& h, Input& in, std::vector<uint8_t>& buffer,
                        uint32_t& chain, uint32_t& wavCrc) {
    uint8_t th[kMaxTrailerHeaderSize];
    std::memcpy(th, kTrailerMagic, kMagicSize);
    uint8_t* q = PutVarint(th + kMagicSize, h.TrailerBytes);
    Put32(q, chain);
    q += kLinkSize;
    const size_t size = size_t(q - th);
    uint32_t trailerCrc = Crc32(th, size, h.StreamId);
    if (!out.Write(th, size))
        return CopyResult::WriteFailed;
    buffer.resize(std::max<size_t>(buffer.size(), kCopyBlock));
    for (uint64_t left = h.TrailerBytes; left;) {
        const size_t n = size_t(std::min<uint64_t>(left, buffer.size()));
        if (!in.Read(buffer.data(), n))
            return CopyResult::ReadFailed;
        wavCrc = Crc32(buffer.data(), n, wavCrc);
        trailerCrc = Crc32(buffer.data(), n, trailerCrc);
        if (!out.Write(buffer.data(), n))
            return CopyResult::WriteFailed;
        left -= n;
    }
    uint8_t crc[kCrcSize];
    Put32(crc, trailerCrc);
    chain = trailerCrc;
    return out.Write(crc, kCrcSize) ? CopyResult::Ok : CopyResult::WriteFailed;
}

bool ReadTrailer(Input& in, const Header& h, Output* out, std::vector<uint8_t>& buffer,
                 Seal* seal) {
    uint8_t p[std::max(kTrailerHeaderSize, kMaxTrailerHeaderSize)];
    size_t headerBytes = 0;
    uint64_t size = 0;
    uint32_t link = 0;
    if (h.Compact()) {
        headerBytes = kMagicSize;
        if (!in.Read(p, kMagicSize) || std::memcmp(p, kTrailerMagic, kMagicSize) != 0 ||
            ReadVarint(in, p, &headerBytes, &size) != Parse::Ok ||
            !in.Read(p + headerBytes, kLinkSize))
            return false;
        link = Get32(p + headerBytes);
        headerBytes += kLinkSize;
    } else {
        headerBytes = h.TrailerHeaderBytes();
        if (!in.Read(p, headerBytes) || std::memcmp(p, kTrailerMagic, kMagicSize) != 0)
            return false;
        size = Get64(p + kTrailerSizeAt);
        link = h.Linked() ? Get32(p + kTrailerLinkAt) : 0;
    }
    if (size != h.TrailerBytes || h.TrailerBytes + kCrcSize > in.Left())
        return false;
    uint32_t crc = Crc32(p, headerBytes, h.StreamId);
    const uint64_t start = in.Tell();
    buffer.resize(kCopyBlock);
    // First pass checks the CRC, so that damaged bytes are never written.
    for (uint64_t left = h.TrailerBytes; left;) {
        const size_t n = size_t(std::min<uint64_t>(left, kCopyBlock));
        if (!in.Read(buffer.data(), n))
            return false;
        crc = Crc32(buffer.data(), n, crc);
        left -= n;
    }
    uint8_t stored[kCrcSize];
    if (!in.Read(stored, kCrcSize) || !CrcMatches(crc, Get32(stored)))
        return false;
    if (seal)
        *seal = {link, Get32(stored)};
    if (!out)
        return true;
    const uint64_t end = in.Tell();
    if (!in.Seek(start))
        return false;
    for (uint64_t left = h.TrailerBytes; left;) {
        const size_t n = size_t(std::min<uint64_t>(left, kCopyBlock));
        if (!in.Read(buffer.data(), n) || !out->Write(buffer.data(), n))
            return false;
        left -= n;
    }
    return in.Seek(end);
}

bool WriteEnd(Output& out, const Header& h, uint32_t wavCrc, uint32_t chain) {
    uint8_t end[kCompactEndSize];
    std::memcpy(end, kEndMagic, kMagicSize);
    Put32(end + kEndWavCrcAt, wavCrc);
    Put32(end + kCompactEndLinkAt, chain);
    Put32(end + kCompactEndSize - kCrcSize, Crc32(end, kCompactEndSize - kCrcSize, h.StreamId));
    return out.Write(end, kCompactEndSize);
}

bool ReadEnd(Input& in, const Header& h, EndRecord* end) {
    const size_t size = h.Compact() ? kCompactEndSize : h.EndBytes();
    uint8_t p[kEndSize];
    if (!in.Read(p, size) || std::memcmp(p, kEndMagic, kMagicSize) != 0 ||
        !CrcMatches(Crc32(p, size - kCrcSize, h.StreamId), Get32(p + size - kCrcSize)))
        return false;
    end->WavCrc = Get32(p + kEndWavCrcAt);
    if (h.Compact()) {
        end->WavSize = h.WavSize;
        end->Link = Get32(p + kCompactEndLinkAt);
    } else {
        end->WavSize = Get64(p + kEndWavSizeAt);
        end->Link = h.Linked() ? Get32(p + kEndLinkAt) : 0;
    }
    return true;
}

} // namespace ofr::detail
