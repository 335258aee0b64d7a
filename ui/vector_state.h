#pragma once

// Qt 6.4's AVX2 fill routine in QtGui (used when an image or a backing store is
// filled: at start-up and on every repaint) returns without VZEROUPPER, leaving
// the upper halves of the vector registers in use. Until something clears them,
// every SSE instruction, all of the core's arithmetic among them, pays for
// preserving them: on the AVX-512 machine this was measured on, ten times over.
// Each benchmark therefore says which state it runs in.

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace bench {

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) inline void clearUpperHalves() { _mm256_zeroupper(); }

// The state of a program that has run no unbalanced AVX code.
inline void startWithCleanVectorState()
{
    if (__builtin_cpu_supports("avx"))
        clearUpperHalves();
}
#else
inline void startWithCleanVectorState() { }
#endif

} // namespace bench
