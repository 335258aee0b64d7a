#pragma once

// Qt 6.4's AVX2 fill routine in QtGui (used whenever an image or a backing store
// is filled: at start-up and on every repaint) returns without VZEROUPPER,
// leaving the upper halves of the vector registers in use. Until something
// clears them, every SSE instruction, all of the calculations' arithmetic among
// them, pays for preserving them: ten times over on an AVX-512 machine. The
// window clears them before it calculates; the benchmarks say which state they
// run in.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace vector_state {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) inline void clearUpperHalvesAvx() { _mm256_zeroupper(); }

// Leaves the vector registers as a program that ran no unbalanced AVX code has them.
inline void clearUpperHalves()
{
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        clearUpperHalvesAvx();
}
#else
inline void clearUpperHalves() { }
#endif

} // namespace vector_state
