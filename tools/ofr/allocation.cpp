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
#include <new>

namespace {

constexpr size_t kLine = 64;

void* Allocate(size_t size) {
    const size_t rounded = (size + kLine - 1) / kLine * kLine;
    if (void* p = _aligned_malloc(rounded ? rounded : kLine, kLine))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return _aligned_malloc(size ? (size + kLine - 1) / kLine * kLine : kLine, kLine);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return _aligned_malloc(size ? (size + kLine - 1) / kLine * kLine : kLine, kLine);
}
void operator delete(void* p) noexcept {
    _aligned_free(p);
}
void operator delete[](void* p) noexcept {
    _aligned_free(p);
}
void operator delete(void* p, size_t) noexcept {
    _aligned_free(p);
}
void operator delete[](void* p, size_t) noexcept {
    _aligned_free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    _aligned_free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    _aligned_free(p);
}
#endif
