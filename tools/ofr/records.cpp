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
    std::memcpy(p, kStreamMagic, 4);
    p[4] = uint8_t(h.Version);
    p[5] = uint8_t(h.Preset);
    p[6] = uint8_t(h.Coder);
    Put16(p + 8, h.Format.FormatTag);
    Put16(p + 10, h.Format.Channels);
    Put16(p + 12, h.Format.Bits);
    Put16(p + 14, h.Format.ValidBits);
    Put16(p + 16, h.Format.BlockAlign);
    Put32(p + 20, h.Format.SampleRate);
    Put32(p + 24, h.FrameSamples);
    Put64(p + 28, h.Samples);
    Put32(p + 36, h.PrefixBytes);
    Put64(p + 40, h.TrailerBytes);
    Put64(p + 48, h.WavSize);
    Put32(p + 56, h.StreamId);
    Put32(p + 60, Crc32(p, 60));
}

Result ReadHeader(Input& in, Header* h) {
    uint8_t p[kHeaderSize];
    if (!in.Seek(0))
        return Fail(Status::ReadFailed);
    if (!in.Read(p, kBlocksHeaderSize)) {
        if (in.Failed())
            return Fail(Status::ReadFailed);
        return Fail(LooksCompressed(p, std::min<uint64_t>(in.Size(), 4)) ? Status::Truncated
                                                                         : Status::NotCompressed);
    }
    if (!LooksCompressed(p, 4))
        return Fail(Status::NotCompressed);
    h->Version = p[4];
    if (h->Version == kBlocksVersion) {
        if (!CrcMatches(Crc32(p, 56), Get32(p + 56)))
            return Fail(Status::HeaderDamaged);
        h->Coder = kBlockCoder;
        h->StreamId = 0;
    } else {
        if (!in.Read(p + kBlocksHeaderSize, kHeaderSize - kBlocksHeaderSize))
            return Fail(in.Failed() ? Status::ReadFailed : Status::Truncated);
        const bool intact = CrcMatches(Crc32(p, 60), Get32(p + 60));
        // A later version may lay its header out otherwise; one that is
        // intact in either known layout is taken as written by it.
        if (h->Version != kVersion && h->Version != kUnlinkedVersion)
            return intact || CrcMatches(Crc32(p, 56), Get32(p + 56))
                       ? Fail(Status::UnsupportedVersion, "version " + std::to_string(p[4]))
                       : Fail(Status::HeaderDamaged);
        if (!intact)
            return Fail(Status::HeaderDamaged);
        h->Coder = p[6];
        h->StreamId = Get32(p + 56);
    }
    h->Preset = p[5];
    h->Format.FormatTag = Get16(p + 8);
    h->Format.Channels = Get16(p + 10);
    h->Format.Bits = Get16(p + 12);
    h->Format.ValidBits = Get16(p + 14);
    h->Format.BlockAlign = Get16(p + 16);
    h->Format.SampleRate = Get32(p + 20);
    h->FrameSamples = Get32(p + 24);
    h->Samples = Get64(p + 28);
    h->PrefixBytes = Get32(p + 36);
    h->TrailerBytes = Get64(p + 40);
    h->WavSize = Get64(p + 48);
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
    if (h->FrameCount() > in.Size() / (h->FrameHeaderBytes() + 4))
        return Fail(Status::HeaderDamaged, "more samples than the file can hold");
    if (h->PrefixBytes + 4 > in.Left())
        return Fail(Status::Truncated);
    h->Prefix.resize(h->PrefixBytes);
    uint8_t crc[4];
    if (!in.Read(h->Prefix.data(), h->PrefixBytes) || !in.Read(crc, 4))
        return Fail(in.Failed() ? Status::ReadFailed : Status::Truncated);
    if (!CrcMatches(Crc32(h->Prefix.data(), h->Prefix.size(), h->StreamId), Get32(crc)))
        return Fail(Status::HeaderDamaged, "the stored WAV header is damaged");
    h->PrefixCrc = Get32(crc);
    return {};
}

uint32_t MakeStreamId(const Header& h, Input& in, uint64_t audioOffset) {
    uint8_t head[kHeaderSize];
    WriteHeader(h, head);
    uint32_t id = Crc32(h.Prefix.data(), h.Prefix.size(), Crc32(head, 56));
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
    std::memcpy(fh, kFrameMagic, 4);
    Put64(fh + 4, start);
    Put32(fh + 12, n);
    Put32(fh + 16, uint32_t(payload.size()));
    Put32(fh + 20, chain);
    chain = Crc32(payload.data(), payload.size(), Crc32(fh, kFrameHeaderSize, h.StreamId));
    uint8_t crc[4];
    Put32(crc, chain);
    return out.Write(fh, kFrameHeaderSize) && out.Write(payload.data(), payload.size()) &&
           out.Write(crc, 4);
}

FrameRead ReadFrame(Input& in, const Header& h, uint64_t expectedStart, FrameHeader* fh,
                    std::vector<uint8_t>& payload) {
    const size_t headerBytes = h.FrameHeaderBytes();
    uint8_t p[kFrameHeaderSize];
    if (!in.Read(p, headerBytes))
        return FrameRead::End;
    if (std::memcmp(p, kFrameMagic, 4) != 0)
        return FrameRead::Damaged;
    fh->Start = Get64(p + 4);
    fh->Samples = Get32(p + 12);
    fh->PayloadBytes = Get32(p + 16);
    fh->Links.Link = h.Linked() ? Get32(p + 20) : 0;
    const bool sane = fh->Start < h.Samples && fh->Start % h.FrameSamples == 0 &&
                      fh->Samples == h.SamplesAt(fh->Start) &&
                      fh->PayloadBytes <= h.MaxPayload(fh->Samples) &&
                      (expectedStart == ~0ull || fh->Start == expectedStart);
    if (!sane)
        return FrameRead::Damaged;
    if (fh->PayloadBytes + 4ull > in.Left())
        return FrameRead::End;
    payload.resize(fh->PayloadBytes + 4);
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
    std::memcpy(th, kTrailerMagic, 4);
    Put64(th + 4, h.TrailerBytes);
    Put32(th + 12, chain);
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
    uint8_t crc[4];
    Put32(crc, trailerCrc);
    chain = trailerCrc;
    return out.Write(crc, 4) ? CopyResult::Ok : CopyResult::WriteFailed;
}

bool ReadTrailer(Input& in, const Header& h, Output* out, std::vector<uint8_t>& buffer,
                 Seal* seal) {
    const size_t headerBytes = h.TrailerHeaderBytes();
    uint8_t p[kTrailerHeaderSize];
    if (!in.Read(p, headerBytes) || std::memcmp(p, kTrailerMagic, 4) != 0 ||
        Get64(p + 4) != h.TrailerBytes || h.TrailerBytes + 4 > in.Left())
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
    uint8_t stored[4];
    if (!in.Read(stored, 4) || !CrcMatches(crc, Get32(stored)))
        return false;
    if (seal)
        *seal = {h.Linked() ? Get32(p + 12) : 0, Get32(stored)};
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
    std::memcpy(end, kEndMagic, 4);
    Put32(end + 4, wavCrc);
    Put64(end + 8, h.WavSize);
    Put32(end + 16, chain);
    Put32(end + 20, Crc32(end, 20, h.StreamId));
    return out.Write(end, kEndSize);
}

bool ReadEnd(Input& in, const Header& h, EndRecord* end) {
    const size_t size = h.EndBytes();
    uint8_t p[kEndSize];
    if (!in.Read(p, size) || std::memcmp(p, kEndMagic, 4) != 0 ||
        !CrcMatches(Crc32(p, size - 4, h.StreamId), Get32(p + size - 4)))
        return false;
    end->WavCrc = Get32(p + 4);
    end->WavSize = Get64(p + 8);
    end->Link = h.Linked() ? Get32(p + 16) : 0;
    return true;
}

} // namespace ofr::detail
