// Marks a sample loop for copies built for wider x86 vector units, the best one chosen when the
// program loads; elsewhere (other processors, other compilers) the loop is built once as usual:
// on arm64 the baseline (armv8-a) already has NEON, which the loops vectorise with.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define AUDIO_VECTOR_CLONES __attribute__((target_clones("avx2", "sse4.1", "default")))
#else
#define AUDIO_VECTOR_CLONES
#endif
