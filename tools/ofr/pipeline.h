#pragma once
// The threaded loop of encoding and decoding: units are read in order on the
// calling thread, coded on any worker, and written in order on the calling
// thread again. Each worker owns its coder's scratch, so coding shares
// nothing; at most twice as many units as workers are held at once, so
// memory is bounded whatever the length of the file.
#include <cstdint>
#include <functional>
#include <vector>

namespace ofr::detail {

// What one unit carries through the loop.
struct Unit {
    uint64_t Start = 0;   // first sample
    uint32_t Samples = 0; // per channel
    uint64_t At = 0;      // where its frame lies in the stream
    std::vector<int32_t> Pcm;
    std::vector<uint8_t> Payload;
    bool Ok = true; // set by the coding step
};

// The number of threads to use for a request: 0 means one per processor.
int ResolveThreads(int requested);

enum class ReadStep { Got, End, Failed };

// Runs read → code → write until read says End (true) or a step fails
// (false). code runs on worker number 0 to threads - 1; with one thread
// everything runs on the calling thread.
bool RunOrdered(int threads, const std::function<ReadStep(Unit&)>& read,
                const std::function<void(Unit&, int worker)>& code,
                const std::function<bool(Unit&)>& write);

} // namespace ofr::detail
