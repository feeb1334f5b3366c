#pragma once
// The stream format, outermost first:
//
//   header   "OfrS", version, preset, coder, flags, then as varints the
//            format tag, channels, bits, valid bits, sample rate, frame
//            length, sample count, the sizes of the parts of the original
//            file around its audio and, for an extensible WAV header that is
//            rebuilt, its channel mask; stream identifier, CRC-32 of the
//            header
//   prefix   the original file's bytes before its first sample, CRC-32;
//            absent when the flags (their low two bits) say that they are a
//            WAV header the header's fields rebuild: 1 the plain 44 bytes
//            (RIFF, fmt of 16 bytes, data), 2 an extensible one (fmt of 40
//            bytes, integer samples, then data), 3 the same with a fact
//            chunk of the sample count before the data
//   frames   "OfrF", segment number, segments less one, payload size (the
//            three as varints), link, payload (a block, block_codec.cpp, or
//            a segment, adaptive_codec.cpp), CRC-32 of all of it
//   trailer  "OfrT", size (varint), link, the original file's bytes after
//            its audio, CRC-32
//   end      "OfrE", CRC-32 of the whole original file, link, CRC-32
//
// Varints are little-endian groups of 7 bits, the high bit set in every byte
// but the last (at most 10 bytes); other numbers are little-endian. Each
// part carries its own CRC, so a check needs no decoding and a repair can
// find the next intact frame after damage.
//
// A frame holds whole segments of the header's frame length (the last of
// the stream may be shorter): usually one, but a run of segments that code
// to the same payload is one frame of that payload (digital silence of any
// length is one frame of a few bytes). The block align and the original
// file's size follow from the other fields and are not stored.
//
// Every CRC after the header's starts from the stream identifier, so that a
// part copied in from another stream fails its check. The identifier sees
// only the header, the prefix and the first 64 KiB of audio, so two files
// that open alike share it; hence each part after the prefix also holds its
// link, the stored CRC of the part before it (the prefix's for the first
// frame, or the header's when the prefix is not stored), which its own CRC
// covers. A part is valid only after the part it was written after, and as
// each CRC covers the one before, the end record's vouches for the whole
// stream. The links are compared with the stored CRCs, so the parts can
// still be checked in any order, and a repair tells a damaged part (its CRC
// fails) from a misplaced one (intact, but its link names another). Frames
// are independent of each other: threads code them in parallel.
//
// Versions 1 to 3, still read, have fixed fields: a 64-byte header (0 magic,
// 4 version, 5 preset, 6 coder, 8 format tag, 10 channels, 12 bits, 14
// valid bits, 16 block align, 20 sample rate, 24 frame length, 28 samples
// (64 bits), 36 prefix size, 40 trailer size (64), 48 WAV file size (64), 56
// stream identifier, 60 CRC-32), the prefix always stored, one segment per
// frame. Version 3's frame header: 0 magic, 4 first sample (64), 12 sample
// count, 16 payload size, 20 link; its trailer: 0 magic, 4 size (64), 12
// link; its end record: 0 magic, 4 CRC-32 of the original file, 8 its size
// (64), 16 link, 20 CRC. Version 2 has no links (the frame header is 20
// bytes, the trailer's 12, the end record 20, each CRC right after what it
// covers). Version 1 differs further: no coder byte (always blocks), no
// stream identifier (CRCs start from 0), the header's CRC at byte 56, 60
// bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "crc32.h"
#include "ofr.h"

namespace ofr::detail {

inline constexpr uint8_t kStreamMagic[4] = {'O', 'f', 'r', 'S'};
inline constexpr uint8_t kFrameMagic[4] = {'O', 'f', 'r', 'F'};
inline constexpr uint8_t kTrailerMagic[4] = {'O', 'f', 'r', 'T'};
inline constexpr uint8_t kEndMagic[4] = {'O', 'f', 'r', 'E'};
inline constexpr uint8_t kBlocksVersion = 1;
inline constexpr uint8_t kUnlinkedVersion = 2;
inline constexpr uint8_t kFixedVersion = 3; // the last with fixed fields
inline constexpr uint8_t kVersion = 4;
inline constexpr size_t kBlocksHeaderSize = 60;
inline constexpr size_t kFixedHeaderSize = 64;
inline constexpr size_t kMaxVarintSize = 10;
// The header's fixed start (magic to flags) and its varints.
inline constexpr size_t kHeaderStartSize = 8;
inline constexpr size_t kFlagsAt = 7;
inline constexpr int kHeaderVarints = 9;
inline constexpr size_t kMaxHeaderSize =
    kHeaderStartSize + (kHeaderVarints + 1) * kMaxVarintSize + 8;
// How the prefix is kept: stored, or rebuilt in one of these layouts.
enum PrefixLayout : uint8_t {
    kStoredPrefix = 0,
    kPlainPrefix = 1,
    kExtensiblePrefix = 2,
    kExtensibleFactPrefix = 3,
};
inline constexpr uint8_t kPrefixLayoutBits = 3; // of the flags
// A frame's segment number, run length and payload size, and its link.
inline constexpr size_t kMaxFrameHeaderSize = 4 + 3 * kMaxVarintSize + 4;
inline constexpr size_t kMaxTrailerHeaderSize = 4 + kMaxVarintSize + 4;
inline constexpr size_t kCompactEndSize = 16;
inline constexpr size_t kCompactEndLinkAt = 8;
// The most segments one frame may hold: an hour and a half of stereo at
// 44.1 kHz in the usual segment length, and a bound on what a few bytes of
// stream may ask a decoder to write.
inline constexpr uint32_t kMaxRunSegments = 1024;
// Where each field lies in the records of versions 1 to 3, in bytes from
// the start of the record (the layout above).
inline constexpr size_t kVersionAt = 4;
inline constexpr size_t kPresetAt = 5;
inline constexpr size_t kCoderAt = 6;
inline constexpr size_t kFormatTagAt = 8;
inline constexpr size_t kChannelsAt = 10;
inline constexpr size_t kBitsAt = 12;
inline constexpr size_t kValidBitsAt = 14;
inline constexpr size_t kBlockAlignAt = 16;
inline constexpr size_t kSampleRateAt = 20;
inline constexpr size_t kFrameLengthAt = 24;
inline constexpr size_t kSamplesAt = 28;
inline constexpr size_t kPrefixBytesAt = 36;
inline constexpr size_t kTrailerBytesAt = 40;
inline constexpr size_t kWavSizeAt = 48;
inline constexpr size_t kStreamIdAt = 56;
inline constexpr size_t kHeaderCrcAt = 60;
inline constexpr size_t kBlocksHeaderCrcAt = 56; // version 1
inline constexpr size_t kFrameStartAt = 4;
inline constexpr size_t kFrameSamplesAt = 12;
inline constexpr size_t kFramePayloadAt = 16;
inline constexpr size_t kFrameLinkAt = 20;
inline constexpr size_t kTrailerSizeAt = 4;
inline constexpr size_t kTrailerLinkAt = 12;
inline constexpr size_t kEndWavCrcAt = 4;
inline constexpr size_t kEndWavSizeAt = 8;
inline constexpr size_t kEndLinkAt = 16;
inline constexpr size_t kEndCrcAt = 20;
inline constexpr size_t kCrcSize = 4;
// The sizes with links in versions 1 to 3; streams without them lack the
// last 4 bytes.
inline constexpr size_t kFrameHeaderSize = 24;
inline constexpr size_t kTrailerHeaderSize = 16;
inline constexpr size_t kEndSize = 24;
inline constexpr size_t kLinkSize = 4;
inline constexpr uint32_t kFrameSamples = 4096;
// An adaptive segment holds this many samples of all channels together: about
// six seconds of stereo, where restarting the adaptation costs little.
inline constexpr uint32_t kSegmentValues = 1u << 19;

enum Coder { kBlockCoder = 0, kAdaptiveCoder = 1 };

// Appends v as a varint at p; returns the byte after it.
inline uint8_t* PutVarint(uint8_t* p, uint64_t v) {
    for (; v >= 0x80; v >>= 7)
        *p++ = uint8_t(v | 0x80);
    *p++ = uint8_t(v);
    return p;
}

// Reads a varint from [p, end) into *v; nullptr when it runs past the end
// or past 64 bits.
inline const uint8_t* GetVarint(const uint8_t* p, const uint8_t* end, uint64_t* v) {
    uint64_t value = 0;
    for (int shift = 0; p < end && shift < 64; shift += 7) {
        const uint8_t byte = *p++;
        if (shift == 63 && byte > 1)
            return nullptr;
        value |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) {
            *v = value;
            return p;
        }
    }
    return nullptr;
}
inline constexpr size_t kCopyBlock = 64 * 1024;

inline Result Fail(Status s, std::string detail = {}) {
    return {s, std::move(detail)};
}

// Whether a stored CRC matches the computed one. The fuzz build takes every
// CRC as matching, so that mutations reach the parsers behind the checks.
bool CrcMatches(uint32_t computed, uint32_t stored);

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

// What the stream header says, and the prefix that follows it.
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
    uint8_t Layout = kStoredPrefix; // of the prefix, when rebuilt from the header
    uint32_t ChannelMask = 0;       // of a rebuilt extensible WAV header
    std::vector<uint8_t> Prefix;
    uint32_t PrefixCrc = 0; // the first frame's link

    bool Linked() const { return Version >= kFixedVersion; }
    bool Compact() const { return Version >= kVersion; }
    size_t FrameHeaderBytes() const { return kFrameHeaderSize - (Linked() ? 0 : kLinkSize); }
    size_t TrailerHeaderBytes() const { return kTrailerHeaderSize - (Linked() ? 0 : kLinkSize); }
    size_t EndBytes() const { return kEndSize - (Linked() ? 0 : kLinkSize); }
    // The fewest bytes a frame takes.
    size_t MinFrameBytes() const {
        return Compact() ? kMagicSize + 3 + kLinkSize + kCrcSize : FrameHeaderBytes() + kCrcSize;
    }

    uint64_t FrameCount() const { return (Samples + FrameSamples - 1) / FrameSamples; }
    uint32_t SamplesAt(uint64_t start) const {
        return uint32_t(std::min<uint64_t>(FrameSamples, Samples - start));
    }
    // The largest payload of a frame of n samples; larger is damage.
    size_t MaxPayload(uint32_t n) const;
};

// The WAV header of the header's layout, from its fields.
std::vector<uint8_t> RebuiltPrefix(const Header& h);
// The layout (and channel mask) in which the header's prefix is rebuilt, or
// kStoredPrefix.
void ChooseLayout(Header* h);

// Writes the header of the current version into p (kMaxHeaderSize bytes);
// returns its size.
size_t WriteHeader(const Header& h, uint8_t* p);
// Reads and validates the header and the prefix; every size is checked
// against the others and against the input before anything is allocated.
Result ReadHeader(Input& in, Header* h);
// The identifier of a new stream, from what the header holds and the start
// of the audio: two files get the same one only when both agree.
uint32_t MakeStreamId(const Header& h, Input& in, uint64_t audioOffset);

// Whether a part whose link is given was written right after the part whose
// stored CRC is before; streams without links take every part as in place.
bool Follows(const Header& h, uint32_t link, uint32_t before);

// The links of an intact part: what it says came before it, and its own
// stored CRC, which the part after it must name.
struct Seal {
    uint32_t Link = 0;
    uint32_t Crc = 0;
};

struct FrameHeader {
    uint64_t Start = 0;
    uint64_t Samples = 0;   // in all its segments
    uint32_t Segments = 1;  // each of the header's frame length but maybe the last
    uint32_t PayloadBytes = 0;
    Seal Links;
};

enum class FrameRead { Ok, Damaged, End };

// Writes one frame of the segments from start on (segments of them): its
// header with the link to the part before (chain, the stored CRC of that
// part), the payload and the CRC of both; chain becomes the frame's CRC.
bool WriteFrame(Output& out, const Header& h, uint64_t start, uint32_t segments,
                const std::vector<uint8_t>& payload, uint32_t& chain);
// Reads a frame's header at the current position, checks its fields against
// the stream's and keeps its bytes in raw (kMaxFrameHeaderSize) for the CRC;
// false when the input ends first (*ended) or the fields are impossible.
bool ReadFrameHeader(Input& in, const Header& h, FrameHeader* fh, uint8_t* raw, size_t* rawSize,
                     bool* ended);
// Reads one frame at the current position into payload and checks its CRC.
// Damaged covers every fault of the frame; End means the input ran out.
FrameRead ReadFrame(Input& in, const Header& h, uint64_t expectedStart, FrameHeader* fh,
                    std::vector<uint8_t>& payload);

enum class CopyResult { Ok, ReadFailed, WriteFailed };

// Writes the trailer: its header with the link chain, the original file's
// bytes after its audio, read from in and added to wavCrc, and the CRC of
// all; chain becomes the trailer's CRC. buffer is scratch.
CopyResult WriteTrailer(Output& out, const Header& h, Input& in, std::vector<uint8_t>& buffer,
                        uint32_t& chain, uint32_t& wavCrc);
// Reads the trailer at the current position, passing its bytes to out (when
// given); false when it is missing or damaged. seal (when given) receives
// its links.
bool ReadTrailer(Input& in, const Header& h, Output* out, std::vector<uint8_t>& buffer,
                 Seal* seal = nullptr);

struct EndRecord {
    uint32_t WavCrc = 0;
    uint64_t WavSize = 0;
    uint32_t Link = 0;
};

// Writes the end record: the original file's CRC and size, linked to the
// trailer's CRC (chain).
bool WriteEnd(Output& out, const Header& h, uint32_t wavCrc, uint32_t chain);
bool ReadEnd(Input& in, const Header& h, EndRecord* end);

} // namespace ofr::detail
