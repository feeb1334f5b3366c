#pragma once
// The codec's inner loops come in variants for the instruction sets a
// processor may have, compiled side by side and chosen when the program
// starts. Every variant gives the same results; tests choose each in turn.

namespace ofr::detail {

// Avx512 (with its byte and word instructions) differs from Avx2 only in the
// adaptive filters' long kernels (adaptive_steps.inc); elsewhere it is Avx2.
enum class Kernels { Best, Plain, Sse2, Avx2, Avx512 };

#if defined(__i386__) || defined(__x86_64__)
#define OFR_X86_KERNELS 1
#endif

// Compiles the functions between OFR_TARGET_BEGIN("avx2") and OFR_TARGET_END
// for that instruction set. GCC takes it as a pragma; clang ignores that
// pragma and needs the target attribute on each function, which it applies to
// every function of the region.
#define OFR_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define OFR_TARGET_BEGIN(isa)                                                                      \
    OFR_PRAGMA(clang attribute push(__attribute__((target(isa))), apply_to = function))
#define OFR_TARGET_END OFR_PRAGMA(clang attribute pop)
#else
#define OFR_TARGET_BEGIN(isa) OFR_PRAGMA(GCC push_options) OFR_PRAGMA(GCC target(isa))
#define OFR_TARGET_END OFR_PRAGMA(GCC pop_options)
#endif
// A function of the avx512 variant that uses AVX-512 (kernel_variants.inc).
#define OFR_AVX512 __attribute__((target("avx2,avx512bw"), noinline))

// The plain variant between OFR_PLAIN_BEGIN and OFR_PLAIN_END: GCC keeps it
// scalar, the reference the vector variants are compared with; clang (the
// fuzz build) has no such pragma for a region and may vectorise it, which
// changes no result.
#if defined(__clang__)
#define OFR_PLAIN_BEGIN
#define OFR_PLAIN_END
#else
#define OFR_PLAIN_BEGIN OFR_PRAGMA(GCC push_options) OFR_PRAGMA(GCC optimize("no-tree-vectorize"))
#define OFR_PLAIN_END OFR_PRAGMA(GCC pop_options)
#endif

// Whether this processor can run the variant.
inline bool HaveKernels(Kernels k) {
    switch (k) {
    case Kernels::Best:
    case Kernels::Plain:
        return true;
#ifdef OFR_X86_KERNELS
    case Kernels::Sse2:
        return __builtin_cpu_supports("sse2");
    case Kernels::Avx2:
        return __builtin_cpu_supports("avx2");
    case Kernels::Avx512:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512bw");
#endif
    default:
        return false;
    }
}

// The variant asked for, or with Best the fastest this processor has.
template <typename Set>
Set ChooseKernels(Kernels k, const Set& plain, const Set& sse2, const Set& avx2,
                  const Set& avx512) {
    if (k == Kernels::Best)
        k = HaveKernels(Kernels::Avx512) ? Kernels::Avx512
            : HaveKernels(Kernels::Avx2) ? Kernels::Avx2
            : HaveKernels(Kernels::Sse2) ? Kernels::Sse2
                                         : Kernels::Plain;
    switch (k) {
    case Kernels::Sse2:
        return sse2;
    case Kernels::Avx2:
        return avx2;
    case Kernels::Avx512:
        return avx512;
    default:
        return plain;
    }
}

// The same where the AVX2 variant serves for Avx512 too.
template <typename Set>
Set ChooseKernels(Kernels k, const Set& plain, const Set& sse2, const Set& avx2) {
    return ChooseKernels(k, plain, sse2, avx2, avx2);
}

} // namespace ofr::detail
