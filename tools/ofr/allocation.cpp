// The program's allocations, for the Windows heap, which scales badly with
// the coding threads in two ways.
// - Every block on cache lines of its own. The coders' hot state is made of
//   small blocks (a filter's weights, a channel's pointers) that each worker
//   allocates while the others do the same; the heap, one for the whole
//   process, lays them side by side, so that workers writing their own state
//   kept taking each other's cache lines (the C library of Linux gives each
//   thread an arena of its own).
// - Large blocks (a segment's samples, a coder's growing output) kept for
//   reuse, up to a bound. The heap returns each of them to the system when
//   freed, so every segment faulted in fresh pages, and every return stopped
//   all the other threads to flush their address translations.
#ifdef _WIN32
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr size_t kLine = 64;
// Blocks from kLarge to kLargest bytes are rounded up to a power of two, so
// that the sizes of a growing vector recur, and kept when freed: at most
// kKept of them, kKeptBytes together.
constexpr size_t kLarge = 128 * 1024;
constexpr size_t kLargest = 16u << 20;
constexpr size_t kKept = 32;
constexpr size_t kKeptBytes = 64u << 20;

struct Cache {
    std::mutex Lock;
    void* Blocks[kKept] = {};
    size_t Sizes[kKept] = {};
    size_t Count = 0;
    size_t Bytes = 0;
};

// Never destroyed: blocks are freed until the very end of the program.
Cache& TheCache() {
    alignas(Cache) static unsigned char storage[sizeof(Cache)];
    static Cache* c = new (storage) Cache;
    return *c;
}

bool Kept(size_t rounded) {
    return rounded >= kLarge && rounded <= kLargest;
}

// 0 for a size no block can have.
size_t Rounded(size_t size) {
    if (size > ~size_t(0) / 2)
        return 0;
    if (size >= kLarge && size <= kLargest) {
        size_t r = kLarge;
        while (r < size)
            r *= 2;
        return r;
    }
    return size ? (size + kLine - 1) / kLine * kLine : kLine;
}

// What precedes each block, in the line before it. (The oldest systems'
// C library has no aligned allocation of its own.)
struct Header {
    void* Raw;   // what malloc gave
    size_t Size; // rounded
};

void* Allocate(size_t size) noexcept {
    const size_t r = Rounded(size);
    if (r == 0)
        return nullptr;
    if (Kept(r)) {
        Cache& c = TheCache();
        std::lock_guard lock(c.Lock);
        for (size_t i = 0; i < c.Count; ++i)
            if (c.Sizes[i] == r) {
                void* p = c.Blocks[i];
                c.Blocks[i] = c.Blocks[c.Count - 1];
                c.Sizes[i] = c.Sizes[c.Count - 1];
                --c.Count;
                c.Bytes -= r;
                return p;
            }
    }
    if (r > ~size_t(0) - 2 * kLine)
        return nullptr;
    void* raw = std::malloc(r + 2 * kLine);
    if (!raw)
        return nullptr;
    const uintptr_t at = (uintptr_t(raw) + sizeof(Header) + kLine - 1) / kLine * kLine;
    auto* block = reinterpret_cast<char*>(at);
    *reinterpret_cast<Header*>(block - sizeof(Header)) = {raw, r};
    return block;
}

void Free(void* p) noexcept {
    if (!p)
        return;
    const Header h = *reinterpret_cast<const Header*>(static_cast<char*>(p) - sizeof(Header));
    const size_t r = h.Size;
    if (Kept(r)) {
        Cache& c = TheCache();
        std::lock_guard lock(c.Lock);
        if (c.Count < kKept && c.Bytes + r <= kKeptBytes) {
            c.Blocks[c.Count] = p;
            c.Sizes[c.Count] = r;
            ++c.Count;
            c.Bytes += r;
            return;
        }
    }
    std::free(h.Raw);
}

void* AllocateOrThrow(size_t size) {
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
void operator delete(void* p, size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, size_t) noexcept {
    Free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Free(p);
}
#endif
