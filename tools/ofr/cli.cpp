#include "cli.h"

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "ofr.h"
#include "platform.h"
#include "progress_text.h"

namespace ofr_cli {

namespace {

constexpr const char* kVersion = OFR_VERSION;

constexpr const char* kHelp =
    "ofr %s - lossless compression of WAV audio files\n"
    "Usage: ofr [options] FILE...\n"
    "  A WAV file is compressed to .ofr, an .ofr file restored to the original\n"
    "  WAV file, identical to the byte: beside the source, or to --output.\n"
    "\n"
    "  --preset N     0 to 5, 2 by default: each step up is smaller and slower to\n"
    "                 encode and decode; 0 is by far the fastest, 5 the smallest\n"
    "  --threads N    cores to use, all by default; the result is the same\n"
    "  --output FILE  write the result to FILE (one source only); - is standard\n"
    "                 output, where the result of - (standard input) goes anyway\n"
    "  --output-dir D put every result into the folder D (made when missing)\n"
    "  --overwrite    replace an existing output file;  --silent  errors only\n"
    "  --info         show format, duration, sizes, ratio, preset and tag\n"
    "  --check        check every frame of an .ofr file, without decoding\n"
    "  --verify       decode an .ofr file and compare it with its checksum;\n"
    "                 a WAV file is compressed and verified before it is kept\n"
    "  --repair       decode a damaged .ofr file to NAME.repaired.wav,\n"
    "                 replacing what cannot be read with silence\n"
    "  --speed        measure the speed in times real time; writes nothing\n"
    "  --version      show the version (--help: this page)\n"
    "%s"
    "An existing file is never replaced without --overwrite, and results are\n"
    "written to a temporary file that takes its place only when complete.\n";

enum class Operation { Convert, Info, Check, Verify, Repair, Speed };

struct Options {
    Operation Op = Operation::Convert;
    int Preset = ofr::kDefaultPreset;
    int Threads = 0;
    std::optional<std::string> Output;
    std::optional<std::string> OutputDir;
    bool Overwrite = false;
    bool Silent = false;
    bool Help = false;
    bool Version = false;
    // The result goes to standard output, so every message goes to standard
    // error.
    bool ResultsToOutput = false;
    std::vector<std::string> Sources;
};

void Error(const std::string& text) {
    Print(Stream::Err, "ofr: " + text + "\n");
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::string Format(const char* pattern, double a) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a);
    return buffer;
}

std::string Megabytes(uint64_t bytes) {
    return Format("%.2f MB", bytes / 1e6);
}

std::string Percent(uint64_t part, uint64_t whole) {
    return whole ? Format("%.2f%%", 100.0 * part / whole) : "-";
}

std::string Duration(uint64_t samples, uint32_t rate) {
    const uint64_t ms = rate ? samples * 1000 / rate : 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%llu:%02llu.%03llu", (unsigned long long)(ms / 60000),
                  (unsigned long long)(ms / 1000 % 60), (unsigned long long)(ms % 1000));
    return buffer;
}

std::string FormatText(const ofr::AudioFormat& f) {
    std::string text = std::to_string(f.Bits) + "-bit";
    if (f.ValidBits && f.ValidBits < f.Bits)
        text += " (" + std::to_string(f.ValidBits) + " valid)";
    text += f.Channels == 1   ? " mono"
            : f.Channels == 2 ? " stereo"
                              : " " + std::to_string(f.Channels) + " channels";
    return text + ", " + std::to_string(f.SampleRate) + " Hz" +
           (f.FormatTag == 0xFFFE ? ", extensible" : "");
}

// "-" names standard input as a source and standard output as a target.
constexpr const char* kStandardStream = "-";

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// The file name of path (without its folder) in the folder.
std::string InFolder(const std::string& folder, const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const char last = folder.back();
    return last == '\\' || last == '/' || last == ':' ? folder + name : folder + kSeparator + name;
}

// Replaces the extension of the file name (not of a folder) or appends one.
std::string WithExtension(const std::string& path, const std::string& extension) {
    const size_t slash = path.find_last_of("\\/:");
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot) + extension;
    return path + extension;
}

std::optional<Options> Parse(const std::vector<std::string>& args) {
    Options o;
    int operations = 0;
    const auto op = [&](Operation which) {
        o.Op = which;
        ++operations;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                Error(a + " needs a value (see ofr --help)");
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h" || a == "/?")
            o.Help = true;
        else if (a == "--version")
            o.Version = true;
        else if (a == "--overwrite")
            o.Overwrite = true;
        else if (a == "--silent")
            o.Silent = true;
        else if (a == "--info")
            op(Operation::Info);
        else if (a == "--check")
            op(Operation::Check);
        else if (a == "--verify")
            op(Operation::Verify);
        else if (a == "--repair")
            op(Operation::Repair);
        else if (a == "--speed")
            op(Operation::Speed);
        else if (a == "--output") {
            const std::string* v = value();
            if (!v)
                return std::nullopt;
            o.Output = *v;
        } else if (a == "--output-dir") {
            const std::string* v = value();
            if (!v)
                return std::nullopt;
            if (v->empty()) {
                Error("--output-dir needs a folder");
                return std::nullopt;
            }
            o.OutputDir = *v;
        } else if (a == "--preset") {
            const std::string* v = value();
            if (!v)
                return std::nullopt;
            if (v->size() != 1 || (*v)[0] < '0' + ofr::kMinPreset ||
                (*v)[0] > '0' + ofr::kMaxPreset) {
                Error("--preset takes a number from " + std::to_string(ofr::kMinPreset) + " to " +
                      std::to_string(ofr::kMaxPreset) + ", not " + Quoted(*v));
                return std::nullopt;
            }
            o.Preset = (*v)[0] - '0';
        } else if (a == "--threads") {
            const std::string* v = value();
            if (!v)
                return std::nullopt;
            const bool digits = !v->empty() && v->size() <= 2 &&
                                v->find_first_not_of("0123456789") == std::string::npos;
            const int n = digits ? std::stoi(*v) : 0;
            if (n < 1 || n > 64) {
                Error("--threads takes a number from 1 to 64, not " + Quoted(*v));
                return std::nullopt;
            }
            o.Threads = n;
        } else if (a.size() > 1 && a[0] == '-') {
            Error("unknown option " + a + " (see ofr --help)");
            return std::nullopt;
        } else {
            o.Sources.push_back(a);
        }
    }
    if (operations > 1) {
        Error("give only one of --info, --check, --verify, --repair and --speed");
        return std::nullopt;
    }
    if (o.Help || o.Version)
        return o;
    if (o.Sources.empty()) {
        Error("no input file (see ofr --help)");
        return std::nullopt;
    }
    if (o.Output && o.Sources.size() > 1) {
        Error("--output needs exactly one input file");
        return std::nullopt;
    }
    if (o.Output && o.OutputDir) {
        Error("give --output or --output-dir, not both");
        return std::nullopt;
    }
    const bool fromInput =
        std::find(o.Sources.begin(), o.Sources.end(), kStandardStream) != o.Sources.end();
    if (fromInput && o.Sources.size() > 1) {
        Error("standard input (-) can only be the one input file");
        return std::nullopt;
    }
    if (fromInput && o.OutputDir) {
        Error("standard input has no file name to give its result in --output-dir; "
              "use --output");
        return std::nullopt;
    }
    o.ResultsToOutput = o.Output ? *o.Output == kStandardStream : fromInput;
    return o;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Shows the progress of one file on one console line, redrawn in place, and
// in the console's title; nothing when standard error is not a console.
class ProgressLine {
  public:
    ProgressLine(bool enabled, double audioSeconds, std::string name)
        : enabled_(enabled && IsConsole(Stream::Err)), audio_(audioSeconds),
          name_(std::move(name)) {}
    ~ProgressLine() { Clear(); }

    ofr::ProgressFn Fn() {
        if (!enabled_)
            return {};
        return [this](uint64_t done, uint64_t total) { Update(done, total); };
    }
    void Clear() {
        if (shown_)
            Print(Stream::Err, "\r" + std::string(shown_, ' ') + "\r");
        shown_ = 0;
        title_.reset();
    }

  private:
    void Update(uint64_t done, uint64_t total) {
        const auto now = Clock::now();
        if (now - last_ < std::chrono::milliseconds(200))
            return;
        last_ = now;
        const double part = total ? double(done) / total : 1.0;
        const std::string text = ProgressText(name_, part, Seconds(start_), audio_);
        const size_t width = Characters(text);
        Print(Stream::Err, "\r" + text + std::string(shown_ > width ? shown_ - width : 0, ' '));
        shown_ = std::max(shown_, width);
        if (!title_)
            title_.emplace();
        title_->Show(Format("%.0f%%", 100 * part) + " " + LastCharacters(name_, 60) + " - ofr");
    }

    bool enabled_;
    double audio_;
    std::string name_;
    size_t shown_ = 0; // the widest line shown, in characters
    std::optional<ConsoleTitle> title_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_ = Clock::now();
};

enum class Kind { Wav, Compressed, Other };

Kind Sniff(ofr::Reader& in) {
    uint8_t head[12] = {};
    const size_t n = in.Read(head, sizeof head);
    in.Seek(0);
    if (ofr::LooksCompressed(head, n))
        return Kind::Compressed;
    if (n == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return Kind::Wav;
    return Kind::Other;
}

// One source file and what is done with it.
class Job {
  public:
    Job(const Options& o, std::string source) : o_(o), source_(std::move(source)) {}

    int Run() {
        std::string reason;
        in_ = source_ == kStandardStream ? FileReader::OpenStandardInput(&reason)
                                         : FileReader::Open(source_, &reason);
        if (!in_)
            return Fail("cannot open " + Quoted(source_) + ": " + reason);
        kind_ = Sniff(*in_);
        if (kind_ == Kind::Other)
            return Fail(Quoted(source_) + " " + ofr::StatusMessage(ofr::Status::NotCompressed));
        if (kind_ == Kind::Wav) {
            ofr::WavInfo wav;
            const ofr::Result r = ofr::ReadWavInfo(*in_, &wav);
            if (!r.Ok())
                return Fail(r);
            audioSeconds_ = double(wav.Samples) / wav.Format.SampleRate;
        } else {
            ofr::StreamInfo info;
            if (ofr::ReadStreamInfo(*in_, &info).Ok() || o_.Op == Operation::Repair)
                audioSeconds_ =
                    info.Format.SampleRate ? double(info.Samples) / info.Format.SampleRate : 0;
        }
        switch (o_.Op) {
        case Operation::Info:
            return Info();
        case Operation::Check:
            return Check();
        case Operation::Speed:
            return Speed();
        case Operation::Repair:
            return Repair();
        case Operation::Verify:
            if (kind_ == Kind::Compressed)
                return VerifyStream();
            return Convert();
        case Operation::Convert:
            return Convert();
        }
        return kExitError;
    }

  private:
    int Fail(const std::string& text) {
        Error(text);
        return kExitError;
    }
    int Fail(const ofr::Result& r) { return Fail(Quoted(source_) + " " + r.Text()); }

    void Say(const std::string& text) {
        if (!o_.Silent)
            Print(o_.ResultsToOutput ? Stream::Err : Stream::Out, text + "\n");
    }

    ofr::EncodeOptions Encoding() const { return {o_.Preset, o_.Threads}; }

    std::string SpeedText(double seconds) const {
        return seconds > 0 ? Format("%.1fx real time", audioSeconds_ / seconds) : "-";
    }

    int Info() {
        if (kind_ == Kind::Wav) {
            ofr::WavInfo wav;
            ofr::ReadWavInfo(*in_, &wav);
            Print(Stream::Out, source_ + ": WAV file\n  format    " + FormatText(wav.Format) +
                                   "\n  duration  " + Duration(wav.Samples, wav.Format.SampleRate) +
                                   " (" + std::to_string(wav.Samples) + " samples)\n  size      " +
                                   std::to_string(wav.FileSize) + " bytes" +
                                   (wav.Streamed ? " (data size not set by its writer)" : "") +
                                   "\n");
            return kExitOk;
        }
        ofr::StreamInfo s;
        const ofr::Result r = ofr::ReadStreamInfo(*in_, &s);
        if (!r.Ok())
            return Fail(r);
        Print(Stream::Out, source_ + ": compressed with preset " + std::to_string(s.Preset) +
                               "\n  format    " + FormatText(s.Format) + "\n  duration  " +
                               Duration(s.Samples, s.Format.SampleRate) + " (" +
                               std::to_string(s.Samples) + " samples)\n  sizes     " +
                               std::to_string(s.WavSize) + " bytes WAV, " +
                               std::to_string(s.StreamSize) + " bytes compressed (" +
                               Percent(s.StreamSize, s.WavSize) + ")\n  tag       " +
                               (s.HasTag ? "APEv2 tag present" : "none") + "\n");
        return kExitOk;
    }

    int Check() {
        if (kind_ == Kind::Wav) {
            Say(source_ + ": a readable WAV file");
            return kExitOk;
        }
        ProgressLine progress(!o_.Silent, audioSeconds_, source_);
        const ofr::Result r = ofr::Check(*in_, progress.Fn());
        progress.Clear();
        if (!r.Ok())
            return Fail(r);
        Say(source_ + ": all frames intact");
        return kExitOk;
    }

    int Speed() {
        ofr::NullWriter sink;
        ProgressLine progress(!o_.Silent, audioSeconds_, source_);
        const auto start = Clock::now();
        const ofr::Result r = kind_ == Kind::Wav
                                  ? ofr::Encode(*in_, sink, Encoding(), progress.Fn())
                                  : ofr::Decode(*in_, sink, progress.Fn(), nullptr, o_.Threads);
        const double seconds = Seconds(start);
        progress.Clear();
        if (!r.Ok())
            return Fail(r);
        Print(Stream::Out, source_ + ": " + (kind_ == Kind::Wav ? "encoding" : "decoding") +
                               " at " + SpeedText(seconds) + "\n");
        return kExitOk;
    }

    int VerifyStream() {
        ofr::NullWriter sink;
        ProgressLine progress(!o_.Silent, audioSeconds_, source_);
        const auto start = Clock::now();
        const ofr::Result r = ofr::Decode(*in_, sink, progress.Fn(), nullptr, o_.Threads);
        progress.Clear();
        if (!r.Ok())
            return Fail(r);
        Say(source_ + ": verified, decodes to the original (" + SpeedText(Seconds(start)) + ")");
        return kExitOk;
    }

    // What produce() writes into the temporary file, and the summary to show
    // once the target is in place: on standard output after success, on
    // standard error after a repair with losses.
    using Producer = std::function<int(FileWriter&, const std::string& temp, std::string* summary)>;

    std::string Target() const {
        if (o_.Output)
            return *o_.Output;
        if (source_ == kStandardStream)
            return kStandardStream;
        const std::string beside = WithExtension(
            source_, o_.Op == Operation::Repair ? ".repaired.wav"
                     : kind_ == Kind::Wav       ? ".ofr"
                                                : ".wav");
        return o_.OutputDir ? InFolder(*o_.OutputDir, beside) : beside;
    }

    // Writes straight into standard output: what was sent before a failure
    // cannot be taken back, but it fails its checks, and the status says so.
    int WriteToOutput(const Producer& produce) {
        if (IsConsole(Stream::Out))
            return Fail("will not write audio to the console; redirect standard output or "
                        "name a file with --output");
        if (o_.Op == Operation::Verify && kind_ == Kind::Wav)
            return Fail("--verify reads the compressed file back, which standard output "
                        "cannot do; name a file with --output");
        auto out = FileWriter::StandardOutput();
        std::string summary;
        int status = produce(*out, "", &summary);
        if (!out->Close() && status != kExitError)
            status = Fail("standard output cannot be written: " + out->Error());
        if (status == kExitRepairedWithLoss || (status == kExitOk && !o_.Silent))
            Print(Stream::Err, summary + "\n");
        return status;
    }

    // The line for a target that could not be written, with the system's
    // reason (a full disk, a file size limit, a lost network drive).
    static std::string WriteFailure(const std::string& target, const FileWriter& out) {
        const std::string& reason = out.Error();
        return Quoted(target) + " cannot be written" + (reason.empty() ? "" : ": " + reason);
    }

    // Creates a temporary file beside the target that no one else uses.
    std::unique_ptr<FileWriter> CreateTemporary(const std::string& target, std::string* path) {
        std::string reason;
        for (int i = 0; i < 100; ++i) {
            *path = target + "." + std::to_string(i) + ".tmp";
            if (FileExists(*path))
                continue;
            auto w = FileWriter::Create(*path, &reason);
            if (w) {
                SetFileToRemoveOnBreak(*path);
                return w;
            }
            if (FileExists(*path))
                continue;
            break;
        }
        Error("cannot create a file beside " + Quoted(target) + ": " + reason);
        return nullptr;
    }

    // Writes the target through a temporary file. produce() writes into it;
    // a failure removes it and leaves the target as it was. The summary is
    // shown only once the target is complete, closed and in its place.
    int WriteTarget(const Producer& produce) {
        const std::string target = Target();
        if (target == kStandardStream)
            return WriteToOutput(produce);
        std::string reason;
        if (o_.OutputDir && !CreateFolders(*o_.OutputDir, &reason))
            return Fail("cannot create the folder " + Quoted(*o_.OutputDir) + ": " + reason);
        // However the two names are spelt, the source must not be replaced.
        if (SameFileName(target, source_) || SameFile(target, source_))
            return Fail(Quoted(target) + " is the source itself; name another output");
        const bool exists = FileExists(target);
        if (exists && !o_.Overwrite)
            return Fail(Quoted(target) + " already exists (add --overwrite to replace it)");
        if (exists && IsReadOnly(target))
            return Fail(Quoted(target) + " is read-only; it is left as it is");
        std::string temp;
        auto out = CreateTemporary(target, &temp);
        if (!out)
            return kExitError;
        std::string summary;
        int status = produce(*out, temp, &summary);
        if (status != kExitError && !out->Close()) {
            Error(WriteFailure(target, *out));
            status = kExitError;
        }
        out.reset();
        if (status != kExitError && !MoveIntoPlace(temp, target, o_.Overwrite, &reason)) {
            Error("cannot create " + Quoted(target) + ": " + reason);
            status = kExitError;
        }
        if (status == kExitError)
            RemoveFile(temp);
        SetFileToRemoveOnBreak("");
        if (status == kExitOk)
            Say(summary);
        else if (status == kExitRepairedWithLoss)
            Print(Stream::Err, summary + "\n");
        return status;
    }

    int Convert() {
        const std::string target = Target();
        return WriteTarget([&](FileWriter& out, const std::string& temp, std::string* summary) {
            ProgressLine progress(!o_.Silent, audioSeconds_, source_);
            const auto start = Clock::now();
            if (kind_ == Kind::Wav) {
                ofr::EncodeStats stats;
                const ofr::Result r = ofr::Encode(*in_, out, Encoding(), progress.Fn(), &stats);
                if (!r.Ok())
                    return r.Code == ofr::Status::WriteFailed ? Fail(WriteFailure(target, out))
                                                              : Fail(r);
                const double seconds = Seconds(start);
                std::string verified;
                if (o_.Op == Operation::Verify) {
                    if (!out.Close())
                        return Fail(WriteFailure(target, out));
                    std::string reason;
                    auto back = FileReader::Open(temp, &reason);
                    if (!back)
                        return Fail("cannot read back " + Quoted(temp) + ": " + reason);
                    ofr::NullWriter sink;
                    const ofr::Result v = ofr::Decode(*back, sink, {}, nullptr, o_.Threads);
                    if (!v.Ok())
                        return Fail("verifying " + Quoted(target) + " failed: " + v.Text());
                    verified = ", verified";
                }
                progress.Clear();
                *summary = source_ + " -> " + target + ": " + Megabytes(stats.WavSize) + " -> " +
                           Megabytes(stats.StreamSize) + " (" +
                           Percent(stats.StreamSize, stats.WavSize) + "), " + SpeedText(seconds) +
                           verified;
                return int(kExitOk);
            }
            ofr::StreamInfo info;
            const ofr::Result r = ofr::Decode(*in_, out, progress.Fn(), &info, o_.Threads);
            if (!r.Ok())
                return r.Code == ofr::Status::WriteFailed ? Fail(WriteFailure(target, out))
                                                          : Fail(r);
            progress.Clear();
            *summary = source_ + " -> " + target + ": " + Megabytes(info.StreamSize) + " -> " +
                       Megabytes(info.WavSize) + " (" + Percent(info.StreamSize, info.WavSize) +
                       "), " + SpeedText(Seconds(start)) + ", checksum matches";
            return int(kExitOk);
        });
    }

    static std::string Ranges(const std::vector<ofr::SampleRange>& ranges, uint32_t rate) {
        std::string text;
        for (const ofr::SampleRange& r : ranges)
            text += "\n  samples " + std::to_string(r.Begin) + " to " + std::to_string(r.End - 1) +
                    " (" + Duration(r.Begin, rate) + " to " + Duration(r.End, rate) + ")";
        return text;
    }

    int Repair() {
        if (kind_ == Kind::Wav)
            return Fail(Quoted(source_) + " is a WAV file; only .ofr files can be repaired");
        const std::string target = Target();
        return WriteTarget([&](FileWriter& out, const std::string&, std::string* summary) {
            ProgressLine progress(!o_.Silent, audioSeconds_, source_);
            ofr::RepairReport report;
            const ofr::Result r = ofr::Repair(*in_, out, &report, progress.Fn());
            progress.Clear();
            if (r.Code == ofr::Status::WriteFailed)
                return Fail(WriteFailure(target, out));
            if (!r.Ok())
                return Fail(Quoted(source_) + " cannot be repaired: it " + r.Text());
            in_->Seek(0);
            ofr::StreamInfo info;
            ofr::ReadStreamInfo(*in_, &info);
            if (report.Exact) {
                *summary = source_ + " -> " + target + ": no damage found, the output is exact";
                return int(kExitOk);
            }
            *summary = source_ + " -> " + target + ": the output is not exact";
            if (!report.Silenced.empty())
                *summary += "; silence replaces" + Ranges(report.Silenced, info.Format.SampleRate);
            if (!report.Untrusted.empty())
                *summary += "\n  these samples may come from another file and cannot be trusted:" +
                            Ranges(report.Untrusted, info.Format.SampleRate);
            if (report.TrailerLost)
                *summary += "\n  the WAV chunks after the audio were lost";
            if (report.TrailerUntrusted)
                *summary += "\n  the WAV chunks after the audio may come from another file";
            if (report.EndUntrusted)
                *summary += "\n  the stored checksum comes from another file, so the output "
                            "cannot be checked";
            return int(kExitRepairedWithLoss);
        });
    }

    const Options& o_;
    std::string source_;
    std::unique_ptr<FileReader> in_;
    Kind kind_ = Kind::Other;
    double audioSeconds_ = 0;
};

} // namespace

int RunCommandLine(const std::vector<std::string>& args) {
    const std::optional<Options> o = Parse(args);
    if (!o)
        return kExitUsage;
    if (o->Help) {
        char text[2048];
        std::snprintf(text, sizeof text, kHelp, kVersion, tool::kExitStatusHelp);
        Print(Stream::Out, text);
        return kExitOk;
    }
    if (o->Version) {
        Print(Stream::Out, std::string("ofr ") + kVersion + "\n");
        return kExitOk;
    }
    HandleBreaks();
    int status = kExitOk;
    for (const std::string& source : o->Sources)
        status = std::max(status, Job(*o, source).Run());
    return status;
}

} // namespace ofr_cli
