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

void WriteHeader(const Header& h, uint8_t* p) {
    std::memset(p, 0, kHeaderSize);
    std::memcpy(p, kStreamMagic, kMagicSize);
    p[kVersionAt] = uint8_t(h.Version);
    p[kPresetAt] = uint8_t(h.Preset);
    p[kCoderAt] = uint8_t(h.Coder);
    Put16(p + kFormatTagAt, h.Format.FormatTag);
    Put16(p + kChannelsAt, h.Format.Channels);
    Put16(p + kBitsAt, h.Format.Bits);
    Put16(p + kValidBitsAt, h.Format.ValidBits);
    Put16(p + kBlockAlignAt, h.Format.BlockAlign);
    Put32(p + kSampleRateAt, h.Format.SampleRate);
    Put32(p + kFrameLengthAt, h.FrameSamples);
    Put64(p + kSamplesAt, h.Samples);
    Put32(p + kPrefixBytesAt, h.PrefixBytes);
    Put64(p + kTrailerBytesAt, h.TrailerBytes);
    Put64(p + kWavSizeAt, h.WavSize);
    Put32(p + kStreamIdAt, h.StreamId);
    Put32(p + kHeaderCrcAt, Crc32(p, kHeaderCrcAt));
}

Result ReadHeader(Input& in, Header* h) {
    uint8_t p[kHeaderSize];
    if (!in.Seek(0))
        return Fail(Status::ReadFailed);
    if (!in.Read(p, kBlocksHeaderSize)) {
        if (in.Failed())
            return Fail(Status::ReadFailed);
        return Fail(LooksCompressed(p, std::min<uint64_t>(in.Size(), kMagicSize))
                        ? Status::Truncated
                        : Status::NotCompressed);
    }
    if (!LooksCompressed(p, kMagicSize))
        return Fail(Status::NotCompressed);
    h->Version = p[kVersionAt];
    if (h->Version == kBlocksVersion) {
        if (!CrcMatches(Crc32(p, kBlocksHeaderCrcAt), Get32(p + kBlocksHeaderCrcAt)))
            return Fail(Status::HeaderDamaged);
        h->Coder = kBlockCoder;
        h->StreamId = 0;
    } else {
        if (!in.Read(p + kBlocksHeaderSize, kHeaderSize - kBlocksHeaderSize))
            return Fail(in.Failed() ? Status::ReadFailed : Status::Truncated);
        const bool intact = CrcMatches(Crc32(p, kHeaderCrcAt), Get32(p + kHeaderCrcAt));
        // A later version may lay its header out otherwise; one that is
        // intact in either known layout is taken as written by it.
        if (h->Version != kVersion && h->Version != kUnlinkedVersion)
            return intact || CrcMatches(Crc32(p, kBlocksHeaderCrcAt), Get32(p + kBlocksHeaderCrcAt))
                       ? Fail(Status::UnsupportedVersion,
                              "version " + std::to_string(p[kVersionAt]))
                       : Fail(Status::HeaderDamaged);
        if (!intact)
            return Fail(Status::HeaderDamaged);
        h->Coder = p[kCoderAt];
        h->StreamId = Get32(p + kStreamIdAt);
    }
    h->Preset = p[kPresetAt];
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
    const AudioFormat& f = h->Format;
    const uint64_t maxFrame = h->Coder == kAdaptiveCoder
                                  ? kSegmentValues / std::max<int>(1, f.Channels)
                                  : kMaxBlockSamples;
    const bool sane = (h->Coder == kBlockCoder || h->Coder == kAdaptiveCoder) && f.Channels >= 1 &&
                      f.Channels <= kMaxChannels &&
                      (f.Bits == 8 || f.Bits == 16 || f.Bits == 24 || f.Bits == 32) &&
                      f.ValidBits <= f.Bits && f.BlockAlign == f.Channels * f.Bits / 8 &&
                      h->FrameSamples >= 1 && h->FrameSamples <= maxFrame &&
                      h->PrefixBytes <= kMaxPrefixBytes && h->Samples <= (uint64_t(1) << 48) &&
                      h->TrailerBytes <= (uint64_t(1) << 48) &&
                      h->WavSize == h->PrefixBytes + h->Samples * f.BlockAlign + h->TrailerBytes;
    if (!sane)
        return Fail(Status::HeaderDamaged, "impossible stream parameters");
    // Every frame takes at least its header and CRC, so a sample count that
    // the file cannot hold is damage; this also bounds what a repair writes.
    if (h->FrameCount() > in.Size() / (h->FrameHeaderBytes() + kCrcSize))
        return Fail(Status::HeaderDamaged, "more samples than the file can hold");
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
    uint8_t head[kHeaderSize];
    WriteHeader(h, head);
    uint32_t id = Crc32(h.Prefix.data(), h.Prefix.size(), Crc32(head, kStreamIdAt));
    std::vector<uint8_t> start(
        size_t(std::min<uint64_t>(h.Samples * h.Format.BlockAlign, kCopyBlock)));
    if (in.Seek(audioOffset) && in.Read(start.data(), start.size()))
        id = Crc32(start.data(), start.size(), id);
    return id;
}

bool Follows(const Header& h, uint32_t link, uint32_t before) {
    return !h.Linked() || CrcMatches(link, before);
}

bool WriteFrame(Output& out, const Header& h, uint64_t start, uint32_t n,
                const std::vector<uint8_t>& payload, uint32_t& chain) {
    uint8_t fh[kFrameHeaderSize];
    std::memcpy(fh, kFrameMagic, kMagicSize);
    Put64(fh + kFrameStartAt, start);
    Put32(fh + kFrameSamplesAt, n);
    Put32(fh + kFramePayloadAt, uint32_t(payload.size()));
    Put32(fh + kFrameLinkAt, chain);
    chain = Crc32(payload.data(), payload.size(), Crc32(fh, kFrameHeaderSize, h.StreamId));
    uint8_t crc[kCrcSize];
    Put32(crc, chain);
    return out.Write(fh, kFrameHeaderSize) && out.Write(payload.data(), payload.size()) &&
           out.Write(crc, kCrcSize);
}

FrameRead ReadFrame(Input& in, const Header& h, uint64_t expectedStart, FrameHeader* fh,
                    std::vector<uint8_t>& payload) {
    const size_t headerBytes = h.FrameHeaderBytes();
    uint8_t p[kFrameHeaderSize];
    if (!in.Read(p, headerBytes))
        return FrameRead::End;
    if (std::memcmp(p, kFrameMagic, kMagicSize) != 0)
        return FrameRead::Damaged;
    fh->Start = Get64(p + kFrameStartAt);
    fh->Samples = Get32(p + kFrameSamplesAt);
    fh->PayloadBytes = Get32(p + kFramePayloadAt);
    fh->Links.Link = h.Linked() ? Get32(p + kFrameLinkAt) : 0;
    const bool sane = fh->Start < h.Samples && fh->Start % h.FrameSamples == 0 &&
                      fh->Samples == h.SamplesAt(fh->Start) &&
                      fh->PayloadBytes <= h.MaxPayload(fh->Samples) &&
                      (expectedStart == ~0ull || fh->Start == expectedStart);
    if (!sane)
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
    uint8_t th[kTrailerHeaderSize];
    std::memcpy(th, kTrailerMagic, kMagicSize);
    Put64(th + kTrailerSizeAt, h.TrailerBytes);
    Put32(th + kTrailerLinkAt, chain);
    uint32_t trailerCrc = Crc32(th, kTrailerHeaderSize, h.StreamId);
    if (!out.Write(th, kTrailerHeaderSize))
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
    const size_t headerBytes = h.TrailerHeaderBytes();
    uint8_t p[kTrailerHeaderSize];
    if (!in.Read(p, headerBytes) || std::memcmp(p, kTrailerMagic, kMagicSize) != 0 ||
        Get64(p + kTrailerSizeAt) != h.TrailerBytes || h.TrailerBytes + kCrcSize > in.Left())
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
        *seal = {h.Linked() ? Get32(p + kTrailerLinkAt) : 0, Get32(stored)};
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
    uint8_t end[kEndSize];
    std::memcpy(end, kEndMagic, kMagicSize);
    Put32(end + kEndWavCrcAt, wavCrc);
    Put64(end + kEndWavSizeAt, h.WavSize);
    Put32(end + kEndLinkAt, chain);
    Put32(end + kEndCrcAt, Crc32(end, kEndCrcAt, h.StreamId));
    return out.Write(end, kEndSize);
}

bool ReadEnd(Input& in, const Header& h, EndRecord* end) {
    const size_t size = h.EndBytes();
    uint8_t p[kEndSize];
    if (!in.Read(p, size) || std::memcmp(p, kEndMagic, kMagicSize) != 0 ||
        !CrcMatches(Crc32(p, size - kCrcSize, h.StreamId), Get32(p + size - kCrcSize)))
        return false;
    end->WavCrc = Get32(p + kEndWavCrcAt);
    end->WavSize = Get64(p + kEndWavSizeAt);
    end->Link = h.Linked() ? Get32(p + kEndLinkAt) : 0;
    return true;
}

} // namespace ofr::detail
