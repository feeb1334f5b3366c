// Encoding, decoding, checking and repairing a stream; its records are in
// records.h.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "adaptive_codec.h"
#include "crc32.h"
#include "block_codec.h"
#include "ofr.h"
#include "pipeline.h"
#include "records.h"
#include "wav.h"

namespace ofr {

using namespace detail;

namespace {

std::string AtByte(uint64_t offset) {
    return "at byte " + std::to_string(offset);
}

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

// Whether a payload codes a segment of any length alike, so that a shorter
// last segment may join a run of full ones.
bool RepeatsAtAnyLength(const Header& h, const std::vector<uint8_t>& payload) {
    return h.Coder == kAdaptiveCoder && SegmentRepeatsAtAnyLength(payload.data(), payload.size());
}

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
    ChooseLayout(&h);

    Input in(wavInput);
    h.StreamId = MakeStreamId(h, in, wav.Info.AudioOffset);
    const auto readFailure = [&] {
        return in.Failed() ? Fail(Status::ReadFailed)
                           : Fail(Status::ReadFailed, "the file got shorter while it was read");
    };
    if (!in.Seek(wav.Info.AudioOffset))
        return readFailure();

    Output out(writer);
    uint8_t head[kMaxHeaderSize];
    const size_t headSize = WriteHeader(h, head);
    if (!out.Write(head, headSize))
        return Fail(Status::WriteFailed);
    // The first frame links to the prefix, or to the header when the prefix
    // is rebuilt from it.
    uint32_t chain = Get32(head + headSize - kCrcSize);
    if (h.Layout == kStoredPrefix) {
        uint8_t crc[kCrcSize];
        chain = Crc32(h.Prefix.data(), h.Prefix.size(), h.StreamId);
        Put32(crc, chain);
        if (!out.Write(h.Prefix.data(), h.Prefix.size()) || !out.Write(crc, kCrcSize))
            return Fail(Status::WriteFailed);
    }
    uint32_t wavCrc = Crc32(h.Prefix.data(), h.Prefix.size());

    const int threads = int(
        std::min<uint64_t>(ResolveThreads(options.Threads), std::max<uint64_t>(1, h.FrameCount())));
    std::vector<std::unique_ptr<UnitCoder>> coders(threads);
    std::vector<uint8_t> bytes(size_t(h.FrameSamples) * f.BlockAlign);
    uint64_t next = 0;
    bool readFailed = false, writeFailed = false;
    // Segments that code alike wait here and go out as one frame.
    struct Run {
        uint64_t Start = 0;
        uint32_t Segments = 0;
        std::vector<uint8_t> Payload;
    } run;
    const auto flush = [&] {
        const bool ok =
            run.Segments == 0 || WriteFrame(out, h, run.Start, run.Segments, run.Payload, chain);
        run.Segments = 0;
        return ok;
    };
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
            if (run.Segments > 0 && run.Segments < kMaxRunSegments && u.Payload == run.Payload &&
                (u.Samples == h.FrameSamples || RepeatsAtAnyLength(h, u.Payload))) {
                ++run.Segments;
            } else {
                if (!flush()) {
                    writeFailed = true;
                    return false;
                }
                run.Start = u.Start;
                run.Segments = 1;
                run.Payload = u.Payload;
            }
            if (progress)
                progress(wav.Info.AudioOffset + (u.Start + u.Samples) * f.BlockAlign, h.WavSize);
            return true;
        });
    if (!done)
        return readFailed ? readFailure() : Fail(Status::WriteFailed);
    (void)writeFailed;
    if (!flush())
        return Fail(Status::WriteFailed);

    switch (WriteTrailer(out, h, in, bytes, chain, wavCrc)) {
    case CopyResult::Ok:
        break;
    case CopyResult::ReadFailed:
        return readFailure();
    case CopyResult::WriteFailed:
        return Fail(Status::WriteFailed);
    }
    if (!WriteEnd(out, h, wavCrc, chain))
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
    // The segments of a frame after its first, each a unit of its own.
    uint32_t runLeft = 0;
    uint64_t runAt = 0;
    std::vector<uint8_t> runPayload;
    const bool done = RunOrdered(
        threads,
        [&](Unit& u) {
            if (next >= h.Samples)
                return ReadStep::End;
            if (runLeft > 0) {
                --runLeft;
                u.At = runAt;
                u.Start = next;
                u.Samples = h.SamplesAt(next);
                u.Payload = runPayload;
                next += u.Samples;
                return ReadStep::Got;
            }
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
            u.Samples = h.SamplesAt(next);
            u.Payload.resize(fh.PayloadBytes);
            if (fh.Segments > 1) {
                runLeft = fh.Segments - 1;
                runAt = u.At;
                runPayload = u.Payload;
            }
            next += u.Samples;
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
    for (uint64_t start = 0; start < h.Samples;) {
        uint8_t p[std::max(kFrameHeaderSize, kMaxFrameHeaderSize)];
        size_t size = 0;
        bool ended = false;
        FrameHeader fh;
        const uint64_t at = in.Tell();
        if (!ReadFrameHeader(in, h, &fh, p, &size, &ended) || fh.Start != start)
            return Fail(Status::FrameDamaged, "the frame " + AtByte(at) + " is damaged");
        if (!in.Seek(in.Tell() + fh.PayloadBytes + uint64_t(kCrcSize)) || in.Tell() > in.Size())
            return Fail(Status::Truncated);
        start += fh.Samples;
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
    std::vector<int32_t> last(samples.size()); // a run's shorter last segment
    std::vector<uint8_t> bytes(size_t(h.FrameSamples) * f.BlockAlign);
    std::vector<uint8_t> lastBytes;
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
        // Every segment of the frame decodes the payload; a shorter last
        // one on its own.
        const uint32_t n = got == FrameRead::Ok ? h.SamplesAt(fh.Start) : 0;
        const uint64_t lastStart = fh.Start + uint64_t(fh.Segments - 1) * h.FrameSamples;
        const uint32_t lastN = got == FrameRead::Ok ? h.SamplesAt(lastStart) : 0;
        if (got == FrameRead::Ok && fh.Start >= next &&
            coder->Decode(payload.data(), fh.PayloadBytes, n, samples.data()) &&
            (lastN == n || coder->Decode(payload.data(), fh.PayloadBytes, lastN, last.data()))) {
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
            SamplesToBytes(samples.data(), size_t(n) * f.Channels, f.Bits, bytes.data());
            if (lastN != n) {
                lastBytes.resize(size_t(lastN) * f.BlockAlign);
                SamplesToBytes(last.data(), size_t(lastN) * f.Channels, f.Bits, lastBytes.data());
            }
            for (uint32_t j = 0; j < fh.Segments; ++j) {
                const bool shorter = j + 1 == fh.Segments && lastN != n;
                if (!(shorter ? out.Write(lastBytes.data(), lastBytes.size())
                              : out.Write(bytes.data(), size_t(n) * f.BlockAlign)))
                    return Fail(Status::WriteFailed);
            }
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
