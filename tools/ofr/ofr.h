#pragma once
// The lossless codec: WAV files in, compressed streams out, and back to the
// same file byte for byte. All input and output goes through Reader and
// Writer, so the same code serves files, memory and the fuzzers.
//
// Where each layer is described, outermost first:
//   the WAV file         wav.h: what is read of it, and what is kept as bytes
//   the stream           records.h: header, prefix, frames, trailer and end
//                        record, their fields, CRCs and links; stream.cpp
//                        encodes, decodes, checks and repairs with them
//   a frame's payload    the coder the header names: a block (preset 0,
//                        block_codec.cpp, its bit layout at the head) or an
//                        adaptive segment (the other presets, adaptive_codec.cpp,
//                        its byte layout and the steps each channel runs)
//   inside a segment     least_squares.h (the least-squares stage),
//                        range_coder.h (the range coder and the raw bits)
//   the threads          pipeline.h: frames coded in parallel, written in order
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ofr {

// Random-access input of known size.
class Reader {
  public:
    virtual ~Reader() = default;
    // Reads up to size bytes at the current position; fewer only at the end
    // or on a read error (then Failed() is true).
    virtual size_t Read(void* data, size_t size) = 0;
    virtual bool Seek(uint64_t offset) = 0;
    virtual uint64_t Size() const = 0;
    virtual bool Failed() const { return false; }
};

// Sequential output.
class Writer {
  public:
    virtual ~Writer() = default;
    virtual bool Write(const void* data, size_t size) = 0;
};

class MemoryReader : public Reader {
  public:
    MemoryReader(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    size_t Read(void* data, size_t size) override;
    bool Seek(uint64_t offset) override;
    uint64_t Size() const override { return size_; }

  private:
    const uint8_t* data_; // borrowed
    size_t size_;
    size_t pos_ = 0;
};

class MemoryWriter : public Writer {
  public:
    bool Write(const void* data, size_t size) override;
    std::vector<uint8_t> Bytes;
};

// Accepts everything and keeps nothing: for --speed and for verifying.
class NullWriter : public Writer {
  public:
    bool Write(const void*, size_t size) override {
        Written += size;
        return true;
    }
    uint64_t Written = 0;
};

enum class Status {
    Ok,
    ReadFailed,
    WriteFailed,
    NotWav,
    NotCompressed,
    UnsupportedWav,
    BadWav,
    WavHeaderTooLarge,
    UnsupportedVersion,
    HeaderDamaged,
    FrameDamaged,
    Truncated,
    ChecksumMismatch,
};

// The reason in words, for the one-line error of the command line.
const char* StatusMessage(Status status);

// A status and, when it helps, where the fault lies ("frame at byte 4120").
struct Result {
    Status Code = Status::Ok;
    std::string Detail;
    bool Ok() const { return Code == Status::Ok; }
    std::string Text() const;
};

struct AudioFormat {
    uint16_t FormatTag = 1; // 1 PCM or 0xFFFE extensible
    uint16_t Channels = 0;
    uint16_t Bits = 0;      // container size: 8, 16, 24 or 32
    uint16_t ValidBits = 0; // at most Bits
    uint16_t BlockAlign = 0;
    uint32_t SampleRate = 0;
};

// What the WAV reader found in a file.
struct WavInfo {
    AudioFormat Format;
    uint64_t FileSize = 0;
    uint64_t AudioOffset = 0; // where the first sample starts
    uint64_t Samples = 0;     // per channel
    bool Streamed = false;    // the data size was 0, 0xFFFFFFFF or past the end
};

// What the header and end of a compressed stream say.
struct StreamInfo {
    AudioFormat Format;
    int Preset = 0;
    uint32_t FrameSamples = 0;
    uint64_t Samples = 0; // per channel
    uint64_t WavSize = 0; // the original file
    uint64_t StreamSize = 0;
    uint32_t WavCrc = 0;
    bool HasTag = false; // an APEv2 tag follows the stream
};

inline constexpr int kMinPreset = 0;
inline constexpr int kMaxPreset = 5;
inline constexpr int kDefaultPreset = 2;

struct EncodeOptions {
    int Preset = kDefaultPreset;
    int Threads = 0; // 0: one per processor; the output is the same for any number
    // Samples per channel in an adaptive segment, 0 for the usual length (about
    // six seconds of stereo); shorter segments adapt worse, tests use them.
    uint32_t SegmentSamples = 0;
};

// Called now and then with the bytes of the input handled so far.
using ProgressFn = std::function<void(uint64_t done, uint64_t total)>;

// Reads the layout of a WAV file without reading its audio.
Result ReadWavInfo(Reader& in, WavInfo* info);
// Reads the header and the end of a compressed stream; the frames are not read.
Result ReadStreamInfo(Reader& in, StreamInfo* info);

// True when the bytes start like a compressed stream (the magic only).
bool LooksCompressed(const void* data, size_t size);
inline constexpr size_t kMagicSize = 4;

struct EncodeStats {
    uint64_t WavSize = 0;
    uint64_t StreamSize = 0;
    uint64_t Samples = 0;
    uint32_t WavCrc = 0;
};

// Compresses a whole WAV file. Every byte of the input is kept.
Result Encode(Reader& wav, Writer& out, const EncodeOptions& options,
              const ProgressFn& progress = {}, EncodeStats* stats = nullptr);

// Restores the original file and checks it against the stored checksum; on
// any error the output written so far must be thrown away. threads as in
// EncodeOptions.
Result Decode(Reader& in, Writer& wav, const ProgressFn& progress = {}, StreamInfo* info = nullptr,
              int threads = 0);

// Checks every frame and the structure of the stream without decoding audio:
// each part intact and, in streams of format 3 on, each written right after
// the part before it, so that no part of another stream passes.
Result Check(Reader& in, const ProgressFn& progress = {});

// A run of samples (per channel, end exclusive) that a repair replaced with
// silence.
struct SampleRange {
    uint64_t Begin = 0;
    uint64_t End = 0;
};

struct RepairReport {
    std::vector<SampleRange> Silenced;
    // Intact frames written as they are, though they or their neighbours do
    // not follow each other: one of them comes from another stream.
    std::vector<SampleRange> Untrusted;
    bool TrailerLost = false;      // the bytes after the audio could not be restored
    bool TrailerUntrusted = false; // restored, but they may come from another stream
    bool EndUntrusted = false;     // the stored checksum is another stream's: nothing to compare
    bool Exact = false;            // the output matches the original's checksum
};

// Decodes what can be decoded: damaged frames become silence of the same
// length, so the timeline is kept. Fails only when the stream header itself is
// damaged or the output cannot be written.
Result Repair(Reader& in, Writer& wav, RepairReport* report, const ProgressFn& progress = {});

} // namespace ofr
