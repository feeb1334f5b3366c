// Every allocation of the program on cache lines of its own. The coders' hot
// state is made of small blocks (a filter's weights, a channel's pointers)
// that each worker allocates while the others do the same; the Windows heap,
// one for the whole process, lays them side by side, so that workers
// writing their own state keep taking each other's cache lines. (The C
// library of Linux gives each thread its own arena, which is why the native
// build scales better without this.)
#ifdef _WIN32
#include <malloc.h>

#include <cstddef>
#include <mutex>
#include <new>

namespace {

constexpr size_t kLine = 64;
constexpr size_t kLarge = 128 * 1024;
constexpr size_t kKept = 32;
constexpr size_t kKeptBytes = 64u << 20;

struct Cache {
    std::mutex Lock;
    void* Blocks[kKept] = {};
    size_t Sizes[kKept] = {};
    size_t Count = 0;
    size_t Bytes = 0;
};

Cache& TheCache() {
    static Cache* c = new (_aligned_malloc(sizeof(Cache), kLine)) Cache;
    return *c;
}

size_t Rounded(size_t size) {
    if (size >= kLarge) {
        size_t r = kLarge;
        while (r < size)
            r *= 2;
        return r;
    }
    return size ? (size + kLine - 1) / kLine * kLine : kLine;
}

void* Allocate(size_t size) noexcept {
    const size_t r = Rounded(size);
    if (r >= kLarge) {
        Cache& c = TheCache();
        std::lock_guard lock(c.Lock);
        for (size_t i = 0; i < c.Count; ++i)
            if (c.Sizes[i] == r) {
                void* p = c.Blocks[i];
                c.Blocks[i] = c.Blocks[c.Count - 1];
                c.Sizes[i] = c.Sizes[c.Count - 1];
                --c.Count;
                c.Bytes -= r;
                return static_cast<char*>(p) + kLine;
            }
    }
    char* raw = static_cast<char*>(_aligned_malloc(r + kLine, kLine));
    if (!raw)
        return nullptr;
    *reinterpret_cast<size_t*>(raw) = r;
    return raw + kLine;
}

void Free(void* p) noexcept {
    if (!p)
        return;
    char* raw = static_cast<char*>(p) - kLine;
    const size_t r = *reinterpret_cast<size_t*>(raw);
    if (r >= kLarge) {
        Cache& c = TheCache();
        std::lock_guard lock(c.Lock);
        if (c.Count < kKept && c.Bytes + r <= kKeptBytes) {
            c.Blocks[c.Count] = raw;
            c.Sizes[c.Count] = r;
            ++c.Count;
            c.Bytes += r;
            return;
        }
    }
    _aligned_free(raw);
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
