#include "pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ofr::detail {

namespace {

constexpr int kMaxThreads = 64;

} // namespace

int ResolveThreads(int requested) {
    if (requested <= 0)
        requested = int(std::thread::hardware_concurrency());
    return std::clamp(requested, 1, kMaxThreads);
}

bool RunOrdered(int threads, const std::function<ReadStep(Unit&)>& read,
                const std::function<void(Unit&, int)>& code,
                const std::function<bool(Unit&)>& write) {
    if (threads <= 1) {
        Unit unit;
        for (;;) {
            const ReadStep r = read(unit);
            if (r != ReadStep::Got)
                return r == ReadStep::End;
            code(unit, 0);
            if (!write(unit))
                return false;
        }
    }
    const size_t depth = size_t(threads) * 2;
    std::vector<Unit> ring(depth);
    std::vector<char> done(depth, 0);
    std::deque<size_t> queue;
    bool stop = false;
    std::mutex mutex;
    std::condition_variable wake;     // a unit to code, or stop
    std::condition_variable finished; // a unit coded

    std::vector<std::thread> pool;
    for (int w = 0; w < threads; ++w)
        pool.emplace_back([&, w] {
            for (;;) {
                size_t slot;
                {
                    std::unique_lock lock(mutex);
                    wake.wait(lock, [&] { return stop || !queue.empty(); });
                    if (queue.empty())
                        return;
                    slot = queue.front();
                    queue.pop_front();
                }
                code(ring[slot], w);
                {
                    std::lock_guard lock(mutex);
                    done[slot] = 1;
                }
                finished.notify_all();
            }
        });

    uint64_t readCount = 0, writeCount = 0;
    bool ok = true, more = true;
    while (ok) {
        while (more && readCount - writeCount < depth) {
            const size_t slot = size_t(readCount % depth);
            const ReadStep r = read(ring[slot]);
            if (r != ReadStep::Got) {
                more = false;
                ok = r == ReadStep::End;
                break;
            }
            {
                std::lock_guard lock(mutex);
                done[slot] = 0;
                queue.push_back(slot);
            }
            wake.notify_one();
            ++readCount;
        }
        if (!ok || writeCount == readCount)
            break;
        const size_t slot = size_t(writeCount % depth);
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return done[slot] != 0; });
        }
        if (!write(ring[slot]))
            ok = false;
        ++writeCount;
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
        queue.clear();
    }
    wake.notify_all();
    for (std::thread& t : pool)
        t.join();
    return ok;
}

} // namespace ofr::detail
