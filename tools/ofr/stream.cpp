// The stream format, outermost first:
//
//   header   "OfrS", version, preset, coder, format, frame length, sample
//            count, sizes of the parts of the original file, stream
//            identifier, CRC-32 of the header
//   prefix   the original file's bytes before its first sample, CRC-32
//   frames   "OfrF", first sample, sample count, payload size, link,
//            payload, CRC-32 of all of it; every frame but the last holds
//            the frame length of the header
//   trailer  "OfrT", size, link, the original file's bytes after its audio,
//            CRC-32
//   end      "OfrE", CRC-32 and size of the whole original file, link, CRC-32
//
// Numbers are little-endian. Each part carries its own CRC, so a check needs
// no decoding and a repair can find the next intact frame after damage.
//
// Header bytes: 0 magic, 4 version, 5 preset, 6 coder (0 blocks of fixed
// prediction, block_codec.cpp; 1 adaptive segments, adaptive_codec.cpp), 8
// format tag, 10 channels, 12 bits, 14 valid bits, 16 block align, 20 sample
// rate, 24 frame length, 28 samples (64 bits), 36 prefix size, 40 trailer
// size (64), 48 WAV file size (64), 56 stream identifier, 60 CRC-32.
//
// Every CRC after the header's starts from the stream identifier, so that a
// part copied in from another stream fails its check. The identifier sees
// only the header, the prefix and the first 64 KiB of audio, so two files
// that open alike share it; hence each part after the prefix also holds its
// link, the stored CRC of the part before it (the prefix's for the first
// frame), which its own CRC covers. A part is valid only after the part it
// was written after, and as each CRC covers the one before, the end record's
// vouches for the whole stream. The links are compared with the stored CRCs,
// so the parts can still be checked in any order, and a repair tells a
// damaged part (its CRC fails) from a misplaced one (intact, but its link
// names another). Frames are independent of each other: threads code them
// in parallel.
//
// Frame header bytes: 0 magic, 4 first sample (64), 12 sample count, 16
// payload size, 20 link. Trailer: 0 magic, 4 size (64), 12 link. End record:
// 0 magic, 4 CRC-32 of the original file, 8 its size (64), 16 link, 20 CRC.
//
// Version 2, still read, has no links (the frame header is 20 bytes, the
// trailer's 12, the end record 20, each CRC right after what it covers).
// Version 1, still read, differs further: no coder byte (always blocks), no
// stream identifier (CRCs start from 0), the header's CRC at byte 56, 60
// bytes.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "adaptive_codec.h"
#include "crc32.h"
#include "block_codec.h"
#include "ofr.h"
#include "pipeline.h"
#include "wav.h"

namespace ofr {

using namespace detail;

namespace {

constexpr uint8_t kStreamMagic[4] = {'O', 'f', 'r', 'S'};
constexpr uint8_t kFrameMagic[4] = {'O', 'f', 'r', 'F'};
constexpr uint8_t kTrailerMagic[4] = {'O', 'f', 'r', 'T'};
constexpr uint8_t kEndMagic[4] = {'O', 'f', 'r', 'E'};
constexpr uint8_t kBlocksVersion = 1;
constexpr uint8_t kUnlinkedVersion = 2;
constexpr uint8_t kVersion = 3;
constexpr size_t kBlocksHeaderSize = 60;
constexpr size_t kHeaderSize = 64;
// The sizes with links; streams without them lack the last 4 bytes.
constexpr size_t kFrameHeaderSize = 24;
constexpr size_t kTrailerHeaderSize = 16;
constexpr size_t kEndSize = 24;
constexpr size_t kLinkSize = 4;
constexpr uint32_t kFrameSamples = 4096;
// An adaptive segment holds this many samples of all channels together: about
// six seconds of stereo, where restarting the adaptation costs little.
constexpr uint32_t kSegmentValues = 1u << 19;

enum Coder { kBlockCoder = 0, kAdaptiveCoder = 1 };
constexpr size_t kCopyBlock = 64 * 1024;

Result Fail(Status s, std::string detail = {}) {
    return {s, std::move(detail)};
}

// Whether a stored CRC matches the computed one. The fuzz build takes every
// CRC as matching, so that mutations reach the parsers behind the checks.
bool CrcMatches(uint32_t computed, uint32_t stored) {
#ifdef OFR_FUZZING
    (void)computed;
    (void)stored;
    return true;
#else
    return computed == stored;
#endif
}

std::string AtByte(uint64_t offset) {
    return "at byte " + std::to_string(offset);
}

// Buffered reading with a position, over any Reader.
class Input {
  public:
    explicit Input(Reader& r) : r_(r), buffer_(kCopyBlock) {}

    uint64_t Tell() const { return base_ + pos_; }
    uint64_t Size() const { return r_.Size(); }
    uint64_t Left() const { return Size() - std::min(Size(), Tell()); }
    bool Failed() const { return r_.Failed(); }

    bool Seek(uint64_t offset) {
        if (len_ > 0 && offset >= base_ && offset <= base_ + len_) {
            pos_ = size_t(offset - base_);
            return true;
        }
        base_ = offset;
        pos_ = len_ = 0;
        return r_.Seek(offset);
    }

    // All size bytes or false.
    bool Read(void* data, size_t size) {
        auto* out = static_cast<uint8_t*>(data);
        while (size) {
            if (pos_ == len_) {
                base_ += len_;
                pos_ = 0;
                len_ = 0;
                if (size >= buffer_.size()) {
                    const size_t got = r_.Read(out, size);
                    base_ += got;
                    return got == size;
                }
                len_ = r_.Read(buffer_.data(), buffer_.size());
                if (len_ == 0)
                    return false;
            }
            const size_t n = std::min(size, len_ - pos_);
            std::memcpy(out, buffer_.data() + pos_, n);
            pos_ += n;
            out += n;
            size -= n;
        }
        return true;
    }

  private:
    Reader& r_;
    std::vector<uint8_t> buffer_;
    uint64_t base_ = 0; // file offset of buffer_[0]
    size_t pos_ = 0;
    size_t len_ = 0;
};

// Output that keeps the running CRC-32 of what it writes.
class Output {
  public:
    explicit Output(Writer& w) : w_(w) {}
    bool Write(const void* data, size_t size) {
        crc_ = Crc32(data, size, crc_);
        written_ += size;
        return w_.Write(data, size);
    }
    uint32_t Crc() const { return crc_; }
    uint64_t Written() const { return written_; }

  private:
    Writer& w_;
    uint32_t crc_ = 0;
    uint64_t written_ = 0;
};

struct Header {
    int Version = kVersion;
    AudioFormat Format;
    int Preset = 0;
    int Coder = kBlockCoder;
    uint32_t FrameSamples = 0;
    uint64_t Samples = 0;
    uint32_t PrefixBytes = 0;
    uint64_t TrailerBytes = 0;
    uint64_t WavSize = 0;
    uint32_t StreamId = 0; // where every CRC after the header starts
    std::vector<uint8_t> Prefix;
    uint32_t PrefixCrc = 0; // the first frame's link

    bool Linked() const { return Version >= kVersion; }
    size_t FrameHeaderBytes() const { return kFrameHeaderSize - (Linked() ? 0 : kLinkSize); }
    size_t TrailerHeaderBytes() const { return kTrailerHeaderSize - (Linked() ? 0 : kLinkSize); }
    size_t EndBytes() const { return kEndSize - (Linked() ? 0 : kLinkSize); }

    uint64_t FrameCount() const { return (Samples + FrameSamples - 1) / FrameSamples; }
    uint32_t SamplesAt(uint64_t start) const {
        return uint32_t(std::min<uint64_t>(FrameSamples, Samples - start));
    }
    size_t MaxPayload(uint32_t n) const {
        return Coder == kAdaptiveCoder ? MaxSegmentPayload(Format.Channels, Format.Bits, n)
                                       : MaxBlockPayload(Format.Channels, Format.Bits, n);
    }
};

// The coder of one frame's payload, as the header says.
class UnitCoder {
  public:
    virtual ~UnitCoder() = default;
    virtual void Encode(const int32_t* samples, uint32_t n, std::vector<uint8_t>& payload) = 0;
    virtual bool Decode(const uint8_t* payload, size_t size, uint32_t n, int32_t* samples) = 0;
};

class BlockUnitCoder : public UnitCoder {
  public:
    explicit BlockUnitCoder(const Header& h)
        : coder_(h.Format.Channels, h.Format.Bits, h.FrameSamples) {}
    void Encode(const int32_t* samples, uint32_t n, std::vector<uint8_t>& payload) override {
        coder_.Encode(samples, n, payload);
    }
    bool Decode(const uint8_t* payload, size_t size, uint32_t n, int32_t* samples) override {
        return coder_.Decode(payload, size, n, samples);
    }

  private:
    BlockCoder coder_;
};

class AdaptiveUnitCoder : public UnitCoder {
  public:
    explicit AdaptiveUnitCoder(const Header& h)
        : coder_(h.Format.Channels, h.Format.Bits),
          shape_(CascadeForPreset(h.Preset, h.Format.Bits)) {}
    void Encode(const int32_t* samples, uint32_t n, std::vector<uint8_t>& payload) override {
        coder_.Encode(samples, n, shape_, payload);
    }
    bool Decode(const uint8_t* payload, size_t size, uint32_t n, int32_t* samples) override {
        return coder_.Decode(payload, size, n, samples);
    }

  private:
    SegmentCoder coder_;
    CascadeShape shape_;
};

std::unique_ptr<UnitCoder> MakeCoder(const Header& h) {
    if (h.Coder == kAdaptiveCoder)
        return std::make_unique<AdaptiveUnitCoder>(h);
    return std::make_unique<BlockUnitCoder>(h);
}

// The coder a preset uses: the fastest codes blocks, the others adapt.
int CoderForPreset(int preset) {
    return preset == 0 ? kBlockCoder : kAdaptiveCoder;
}

uint32_t FrameSamplesFor(int coder, int channels) {
    if (coder == kBlockCoder)
        return kFrameSamples;
    return kSegmentValues / uint32_t(channels) / 1024 * 1024;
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

// Reads and validates the header and the prefix; every size is checked
// against the others and against the input before anything is allocated.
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

// Whether a part whose link is given was written right after the part whose
// stored CRC is before; streams without links take every part as in place.
bool Follows(const Header& h, uint32_t link, uint32_t before) {
    return !h.Linked() || CrcMatches(link, before);
}

// The links of an intact part: what it says came before it, and its own
// stored CRC, which the part after it must name.
struct Seal {
    uint32_t Link = 0;
    uint32_t Crc = 0;
};

struct FrameHeader {
    uint64_t Start = 0;
    uint32_t Samples = 0;
    uint32_t PayloadBytes = 0;
    Seal Links;
};

enum class FrameRead { Ok, Damaged, End };

// Reads one frame at the current position into payload and checks its CRC.
// Damaged covers every fault of the frame; End means the input ran out.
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

struct EndRecord {
    uint32_t WavCrc = 0;
    uint64_t WavSize = 0;
    uint32_t Link = 0;
};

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

// Reads the trailer at the current position, passing its bytes to out (when
// given); false when it is missing or damaged. seal (when given) receives
// its links.
bool ReadTrailer(Input& in, const Header& h, Output* out, std::vector<uint8_t>& buffer,
                 Seal* seal = nullptr) {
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

bool HasApeTag(Input& in) {
    const uint64_t at = in.Tell();
    const uint64_t left = in.Left();
    uint8_t id[8];
    if (left < 32)
        return false;
    if (in.Read(id, 8) && std::memcmp(id, "APETAGEX", 8) == 0)
        return true;
    return in.Seek(at + left - 32) && in.Read(id, 8) && std::memcmp(id, "APETAGEX", 8) == 0;
}

} // namespace

const char* StatusMessage(Status status) {
    switch (status) {
    case Status::Ok:
        return "no error";
    case Status::ReadFailed:
        return "cannot be read";
    case Status::WriteFailed:
        return "cannot be written";
    case Status::NotWav:
        return "is not a WAV file";
    case Status::NotCompressed:
        return "is neither a WAV file nor a compressed file of ours";
    case Status::UnsupportedWav:
        return "has an audio format that is not supported";
    case Status::BadWav:
        return "is a damaged WAV file";
    case Status::WavHeaderTooLarge:
        return "has more than 16 MiB of chunks before its audio";
    case Status::UnsupportedVersion:
        return "was written by a newer version of this program";
    case Status::HeaderDamaged:
        return "has a damaged header";
    case Status::FrameDamaged:
        return "is damaged";
    case Status::Truncated:
        return "is truncated";
    case Status::ChecksumMismatch:
        return "does not decode to the original (checksum mismatch)";
    }
    return "failed";
}

std::string Result::Text() const {
    std::string text = StatusMessage(Code);
    if (!Detail.empty())
        text += ": " + Detail;
    return text;
}

size_t MemoryReader::Read(void* data, size_t size) {
    const size_t n = std::min(size, size_ - pos_);
    if (n)
        std::memcpy(data, data_ + pos_, n);
    pos_ += n;
    return n;
}

bool MemoryReader::Seek(uint64_t offset) {
    if (offset > size_)
        return false;
    pos_ = size_t(offset);
    return true;
}

bool MemoryWriter::Write(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    Bytes.insert(Bytes.end(), p, p + size);
    return true;
}

bool LooksCompressed(const void* data, size_t size) {
    return size >= 4 && std::memcmp(data, kStreamMagic, 4) == 0;
}

Result ReadWavInfo(Reader& in, WavInfo* info) {
    WavLayout layout;
    Result r = ParseWav(in, &layout);
    *info = layout.Info;
    return r;
}

namespace {

// Writes one frame: its header with the link to the part before (chain, the
// stored CRC of that part), the payload and the CRC of both; chain becomes
// the frame's CRC.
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

// The identifier of a new stream, from what the header holds and the start
// of the audio: two files get the same one only when both agree.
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

} // namespace

Result Encode(Reader& wavInput, Writer& writer, const EncodeOptions& options,
              const ProgressFn& progress, EncodeStats* stats) {
    WavLayout wav;
    Result r = ParseWav(wavInput, &wav);
    if (!r.Ok())
        return r;
    const AudioFormat& f = wav.Info.Format;
    Header h;
    h.Format = f;
    h.Preset = std::clamp(options.Preset, kMinPreset, kMaxPreset);
    h.Coder = CoderForPreset(h.Preset);
    h.FrameSamples = FrameSamplesFor(h.Coder, f.Channels);
    if (h.Coder == kAdaptiveCoder && options.SegmentSamples > 0)
        h.FrameSamples = std::min(h.FrameSamples, options.SegmentSamples);
    h.Samples = wav.Info.Samples;
    h.PrefixBytes = uint32_t(wav.Prefix.size());
    h.TrailerBytes = wav.TrailerBytes;
    h.WavSize = wav.Info.FileSize;
    h.Prefix = std::move(wav.Prefix);

    Input in(wavInput);
    h.StreamId = MakeStreamId(h, in, wav.Info.AudioOffset);
    const auto readFailure = [&] {
        return in.Failed() ? Fail(Status::ReadFailed)
                           : Fail(Status::ReadFailed, "the file got shorter while it was read");
    };
    if (!in.Seek(wav.Info.AudioOffset))
        return readFailure();

    Output out(writer);
    uint8_t head[kHeaderSize];
    WriteHeader(h, head);
    uint8_t crc[4];
    uint32_t chain = Crc32(h.Prefix.data(), h.Prefix.size(), h.StreamId);
    Put32(crc, chain);
    if (!out.Write(head, kHeaderSize) || !out.Write(h.Prefix.data(), h.Prefix.size()) ||
        !out.Write(crc, 4))
        return Fail(Status::WriteFailed);
    uint32_t wavCrc = Crc32(h.Prefix.data(), h.Prefix.size());

    const int threads = int(
        std::min<uint64_t>(ResolveThreads(options.Threads), std::max<uint64_t>(1, h.FrameCount())));
    std::vector<std::unique_ptr<UnitCoder>> coders(threads);
    std::vector<uint8_t> bytes(size_t(h.FrameSamples) * f.BlockAlign);
    uint64_t next = 0;
    bool readFailed = false, writeFailed = false;
    const bool done = RunOrdered(
        threads,
        [&](Unit& u) {
            if (next >= h.Samples)
                return ReadStep::End;
            u.Start = next;
            u.Samples = h.SamplesAt(next);
            const size_t size = size_t(u.Samples) * f.BlockAlign;
            if (!in.Read(bytes.data(), size)) {
                readFailed = true;
                return ReadStep::Failed;
            }
            wavCrc = Crc32(bytes.data(), size, wavCrc);
            u.Pcm.resize(size_t(u.Samples) * f.Channels);
            BytesToSamples(bytes.data(), u.Pcm.size(), f.Bits, u.Pcm.data());
            next += u.Samples;
            return ReadStep::Got;
        },
        [&](Unit& u, int worker) {
            if (!coders[worker])
                coders[worker] = MakeCoder(h);
            coders[worker]->Encode(u.Pcm.data(), u.Samples, u.Payload);
        },
        [&](Unit& u) {
            if (!WriteFrame(out, h, u.Start, u.Samples, u.Payload, chain)) {
                writeFailed = true;
                return false;
            }
            if (progress)
                progress(wav.Info.AudioOffset + (u.Start + u.Samples) * f.BlockAlign, h.WavSize);
            return true;
        });
    if (!done)
        return readFailed ? readFailure() : Fail(Status::WriteFailed);
    (void)writeFailed;

    uint8_t th[kTrailerHeaderSize];
    std::memcpy(th, kTrailerMagic, 4);
    Put64(th + 4, h.TrailerBytes);
    Put32(th + 12, chain);
    uint32_t trailerCrc = Crc32(th, kTrailerHeaderSize, h.StreamId);
    if (!out.Write(th, kTrailerHeaderSize))
        return Fail(Status::WriteFailed);
    bytes.resize(std::max<size_t>(bytes.size(), kCopyBlock));
    for (uint64_t left = h.TrailerBytes; left;) {
        const size_t n = size_t(std::min<uint64_t>(left, bytes.size()));
        if (!in.Read(bytes.data(), n))
            return readFailure();
        wavCrc = Crc32(bytes.data(), n, wavCrc);
        trailerCrc = Crc32(bytes.data(), n, trailerCrc);
        if (!out.Write(bytes.data(), n))
            return Fail(Status::WriteFailed);
        left -= n;
    }
    Put32(crc, trailerCrc);
    uint8_t end[kEndSize];
    std::memcpy(end, kEndMagic, 4);
    Put32(end + 4, wavCrc);
    Put64(end + 8, h.WavSize);
    Put32(end + 16, trailerCrc);
    Put32(end + 20, Crc32(end, 20, h.StreamId));
    if (!out.Write(crc, 4) || !out.Write(end, kEndSize))
        return Fail(Status::WriteFailed);
    if (progress)
        progress(h.WavSize, h.WavSize);
    if (stats) {
        stats->WavSize = h.WavSize;
        stats->StreamSize = out.Written();
        stats->Samples = h.Samples;
        stats->WavCrc = wavCrc;
    }
    return {};
}

namespace {

// The walk over a stream shared by decoding and checking: with a writer the
// audio is decoded and written, without one only the CRCs are checked.
Result Walk(Reader& reader, Writer* writer, const ProgressFn& progress, StreamInfo* info,
            int threads_) {
    Input in(reader);
    Header h;
    Result r = ReadHeader(in, &h);
    if (!r.Ok())
        return r;
    std::unique_ptr<Output> out;
    if (writer) {
        out = std::make_unique<Output>(*writer);
        if (!out->Write(h.Prefix.data(), h.Prefix.size()))
            return Fail(Status::WriteFailed);
    }
    const AudioFormat& f = h.Format;
    const int threads = writer ? int(std::min<uint64_t>(ResolveThreads(threads_),
                                                        std::max<uint64_t>(1, h.FrameCount())))
                               : 1;
    std::vector<std::unique_ptr<UnitCoder>> coders(threads);
    std::vector<uint8_t> bytes;
    uint64_t next = 0;
    uint32_t chain = h.PrefixCrc; // the stored CRC of the last part read
    Result failure;
    const bool done = RunOrdered(
        threads,
        [&](Unit& u) {
            if (next >= h.Samples)
                return ReadStep::End;
            u.At = in.Tell();
            FrameHeader fh;
            switch (ReadFrame(in, h, next, &fh, u.Payload)) {
            case FrameRead::Ok:
                break;
            case FrameRead::End:
                failure = Fail(in.Failed() ? Status::ReadFailed : Status::Truncated,
                               "the frame " + AtByte(u.At) + " is incomplete");
                return ReadStep::Failed;
            case FrameRead::Damaged:
                failure = Fail(Status::FrameDamaged, "the frame " + AtByte(u.At) + " (sample " +
                                                         std::to_string(next) + ") is damaged");
                return ReadStep::Failed;
            }
            if (!Follows(h, fh.Links.Link, chain)) {
                failure = Fail(Status::FrameDamaged, "the frame " + AtByte(u.At) + " (sample " +
                                                         std::to_string(next) +
                                                         ") does not follow the part before it; "
                                                         "one of them comes from another stream");
                return ReadStep::Failed;
            }
            chain = fh.Links.Crc;
            u.Start = next;
            u.Samples = fh.Samples;
            u.Payload.resize(fh.PayloadBytes);
            next += fh.Samples;
            if (!writer && progress)
                progress(in.Tell(), in.Size());
            return ReadStep::Got;
        },
        [&](Unit& u, int worker) {
            if (!writer)
                return;
            if (!coders[worker])
                coders[worker] = MakeCoder(h);
            u.Pcm.resize(size_t(u.Samples) * f.Channels);
            u.Ok =
                coders[worker]->Decode(u.Payload.data(), u.Payload.size(), u.Samples, u.Pcm.data());
        },
        [&](Unit& u) {
            if (!writer)
                return true;
            if (!u.Ok) {
                failure =
                    Fail(Status::FrameDamaged, "the frame " + AtByte(u.At) + " cannot be decoded");
                return false;
            }
            bytes.resize(size_t(u.Samples) * f.BlockAlign);
            SamplesToBytes(u.Pcm.data(), u.Pcm.size(), f.Bits, bytes.data());
            if (!out->Write(bytes.data(), bytes.size())) {
                failure = Fail(Status::WriteFailed);
                return false;
            }
            if (progress)
                progress(u.At + u.Payload.size(), in.Size());
            return true;
        });
    if (!done)
        return failure;
    std::vector<uint8_t> payload;
    const uint64_t trailerAt = in.Tell();
    Seal trailer;
    if (!ReadTrailer(in, h, out.get(), payload, &trailer))
        return Fail(in.Failed() ? Status::ReadFailed : Status::FrameDamaged,
                    "the bytes after the audio " + AtByte(trailerAt) + " are damaged or missing");
    if (!Follows(h, trailer.Link, chain))
        return Fail(Status::FrameDamaged, "the bytes after the audio " + AtByte(trailerAt) +
                                              " do not follow the last frame; one of them "
                                              "comes from another stream");
    EndRecord end;
    const uint64_t endAt = in.Tell();
    if (!ReadEnd(in, h, &end) || end.WavSize != h.WavSize)
        return Fail(in.Failed() ? Status::ReadFailed : Status::Truncated,
                    "the end record " + AtByte(endAt) + " is damaged or missing");
    if (!Follows(h, end.Link, trailer.Crc))
        return Fail(Status::FrameDamaged, "the end record " + AtByte(endAt) +
                                              " does not follow the bytes after the audio; one "
                                              "of them comes from another stream");
    if (out && out->Crc() != end.WavCrc)
        return Fail(Status::ChecksumMismatch);
    if (info) {
        info->Format = f;
        info->Preset = h.Preset;
        info->FrameSamples = h.FrameSamples;
        info->Samples = h.Samples;
        info->WavSize = h.WavSize;
        info->WavCrc = end.WavCrc;
        info->StreamSize = in.Tell();
        info->HasTag = HasApeTag(in);
    }
    if (progress)
        progress(in.Size(), in.Size());
    return {};
}

} // namespace

Result Decode(Reader& in, Writer& wav, const ProgressFn& progress, StreamInfo* info, int threads) {
    return Walk(in, &wav, progress, info, threads);
}

Result Check(Reader& in, const ProgressFn& progress) {
    return Walk(in, nullptr, progress, nullptr, 1);
}

Result ReadStreamInfo(Reader& reader, StreamInfo* info) {
    Input in(reader);
    Header h;
    Result r = ReadHeader(in, &h);
    if (!r.Ok())
        return r;
    *info = StreamInfo{};
    info->Format = h.Format;
    info->Preset = h.Preset;
    info->FrameSamples = h.FrameSamples;
    info->Samples = h.Samples;
    info->WavSize = h.WavSize;
    // Skips from frame header to frame header; the CRCs are --check's business.
    for (uint64_t start = 0; start < h.Samples; start += h.FrameSamples) {
        uint8_t p[kFrameHeaderSize];
        const uint64_t at = in.Tell();
        if (!in.Read(p, h.FrameHeaderBytes()) || std::memcmp(p, kFrameMagic, 4) != 0 ||
            Get64(p + 4) != start)
            return Fail(Status::FrameDamaged, "the frame " + AtByte(at) + " is damaged");
        if (!in.Seek(in.Tell() + Get32(p + 16) + 4ull) || in.Tell() > in.Size())
            return Fail(Status::Truncated);
    }
    std::vector<uint8_t> buffer;
    if (!ReadTrailer(in, h, nullptr, buffer))
        return Fail(Status::FrameDamaged, "the bytes after the audio are damaged or missing");
    EndRecord end;
    if (!ReadEnd(in, h, &end))
        return Fail(Status::Truncated, "the end record is damaged or missing");
    info->WavCrc = end.WavCrc;
    info->StreamSize = in.Tell();
    info->HasTag = HasApeTag(in);
    return {};
}

namespace {

// The offset of the next frame or trailer mark at or after from, or ~0.
uint64_t FindMark(Input& in, uint64_t from) {
    std::vector<uint8_t> window(kCopyBlock + 3);
    for (uint64_t at = from; at + 4 <= in.Size(); at += kCopyBlock) {
        const size_t n = size_t(std::min<uint64_t>(window.size(), in.Size() - at));
        if (!in.Seek(at) || !in.Read(window.data(), n))
            return ~0ull;
        for (size_t i = 0; i + 4 <= n; ++i)
            if (window[i] == 'O' && window[i + 1] == 'f' && window[i + 2] == 'r' &&
                (window[i + 3] == 'F' || window[i + 3] == 'T'))
                return at + i;
    }
    return ~0ull;
}

} // namespace

Result Repair(Reader& reader, Writer& writer, RepairReport* report, const ProgressFn& progress) {
    *report = RepairReport{};
    Input in(reader);
    Header h;
    Result r = ReadHeader(in, &h);
    if (!r.Ok())
        return r;
    Output out(writer);
    if (!out.Write(h.Prefix.data(), h.Prefix.size()))
        return Fail(Status::WriteFailed);
    const AudioFormat& f = h.Format;
    const std::unique_ptr<UnitCoder> coder = MakeCoder(h);
    std::vector<int32_t> samples(size_t(h.FrameSamples) * f.Channels);
    std::vector<uint8_t> bytes(size_t(h.FrameSamples) * f.BlockAlign);
    std::vector<uint8_t> payload;
    std::vector<uint8_t> quiet; // one frame of silence, made when first needed

    const auto silence = [&](uint64_t from, uint64_t to) -> bool {
        if (from >= to)
            return true;
        report->Silenced.push_back({from, to});
        if (quiet.empty()) {
            const std::vector<int32_t> zeros(samples.size(), 0);
            quiet.resize(bytes.size());
            SamplesToBytes(zeros.data(), zeros.size(), f.Bits, quiet.data());
        }
        for (uint64_t s = from; s < to;) {
            const uint64_t n = std::min<uint64_t>(h.FrameSamples, to - s);
            if (!out.Write(quiet.data(), size_t(n) * f.BlockAlign))
                return false;
            s += n;
        }
        return true;
    };

    // A part that does not follow the intact part right before it, or that
    // part, comes from another stream; the frames of both are written, and
    // named as not to be trusted.
    const auto untrusted = [&](SampleRange range) {
        std::vector<SampleRange>& list = report->Untrusted;
        if (!list.empty() && list.back().End >= range.Begin)
            list.back().End = std::max(list.back().End, range.End);
        else
            list.push_back(range);
    };
    uint32_t chain = h.PrefixCrc;  // the stored CRC of the last intact part
    uint64_t chainEnd = in.Tell(); // and where it ends
    std::optional<SampleRange> lastFrame;

    uint64_t next = 0; // the first sample not yet written
    uint64_t at = in.Tell();
    while (next < h.Samples) {
        in.Seek(at);
        FrameHeader fh;
        const FrameRead got = ReadFrame(in, h, ~0ull, &fh, payload);
        if (got == FrameRead::Ok && fh.Start >= next &&
            coder->Decode(payload.data(), fh.PayloadBytes, fh.Samples, samples.data())) {
            if (!silence(next, fh.Start))
                return Fail(Status::WriteFailed);
            const SampleRange range{fh.Start, fh.Start + fh.Samples};
            if (at == chainEnd && !Follows(h, fh.Links.Link, chain)) {
                if (lastFrame)
                    untrusted(*lastFrame);
                untrusted(range);
            }
            chain = fh.Links.Crc;
            chainEnd = in.Tell();
            lastFrame = range;
            SamplesToBytes(samples.data(), size_t(fh.Samples) * f.Channels, f.Bits, bytes.data());
            if (!out.Write(bytes.data(), size_t(fh.Samples) * f.BlockAlign))
                return Fail(Status::WriteFailed);
            next = fh.Start + fh.Samples;
            at = in.Tell();
            if (progress)
                progress(at, in.Size());
            continue;
        }
        if (in.Failed())
            return Fail(Status::ReadFailed);
        // Damage: look for the next mark that starts an intact frame or the trailer.
        in.Seek(at);
        uint8_t mark[4];
        if (in.Read(mark, 4) && std::memcmp(mark, kTrailerMagic, 4) == 0) {
            in.Seek(at);
            if (ReadTrailer(in, h, nullptr, payload))
                break;
        }
        at = FindMark(in, at + 1);
        if (at == ~0ull)
            break;
    }
    if (!silence(next, h.Samples))
        return Fail(Status::WriteFailed);

    // The trailer: where the frames ended, or else at the next trailer mark.
    bool trailerFound = false;
    for (uint64_t t = at; t != ~0ull; t = FindMark(in, t + 1)) {
        in.Seek(t);
        Seal trailer;
        if (ReadTrailer(in, h, &out, payload, &trailer)) {
            trailerFound = true;
            if (t == chainEnd && !Follows(h, trailer.Link, chain)) {
                report->TrailerUntrusted = true;
                if (lastFrame)
                    untrusted(*lastFrame);
            }
            chain = trailer.Crc;
            break;
        }
        if (in.Failed())
            return Fail(Status::ReadFailed);
    }
    report->TrailerLost = !trailerFound;
    EndRecord end;
    const bool haveEnd = trailerFound && ReadEnd(in, h, &end);
    report->EndUntrusted = haveEnd && !Follows(h, end.Link, chain);
    report->Exact =
        haveEnd && !report->EndUntrusted && end.WavCrc == out.Crc() && out.Written() == h.WavSize;
    if (progress)
        progress(in.Size(), in.Size());
    return {};
}

} // namespace ofr
