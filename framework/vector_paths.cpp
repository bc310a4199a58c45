/*
 * Names the vector paths, tests which ones this processor runs, and picks the active one once.
 * That is the widest path the processor runs, no wider than the one QIVXF_VECTOR_PATH names, or up
 * to avx512 when the variable is unset or names no path.
 */
#include "framework/vector_paths.h"

#include <cstdlib>
#include <cstring>

const char* vectorPathName(VectorPath path) {
    switch (path) {
        case VectorPath::sse41: return "sse4.1";
        case VectorPath::avx2: return "avx2";
        case VectorPath::avx512: return "avx512";
        case VectorPath::portable: break;
    }
    return "portable";
}

bool processorRuns(VectorPath path) {
#if defined(__i386__) || defined(__x86_64__)
    // GCC's and clang's checks include the system's support for the wider
    // registers (XGETBV), not only the processor's.
    __builtin_cpu_init();
    switch (path) {
        case VectorPath::sse41: return __builtin_cpu_supports("sse4.1");
        case VectorPath::avx2: return __builtin_cpu_supports("avx2");
        case VectorPath::avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vl");
        case VectorPath::portable: break;
    }
#endif
    // Off x86 only the portable path runs; on x86 the portable case also ends here and answers
    // true.
    return path == VectorPath::portable;
}

namespace {

// The widest path by default; a name that is no path's is ignored.
VectorPath widestAllowedPath() {
    if (const char* text = std::getenv("QIVXF_VECTOR_PATH")) {
        for (int index = 0; index < kVectorPathCount; ++index) {
            const auto path = static_cast<VectorPath>(index);
            if (std::strcmp(text, vectorPathName(path)) == 0) return path;
        }
    }
    return VectorPath::avx512;
}

VectorPath chosenPath() {
    // Counts down from the allowed path and never tests index 0, since portable always runs: with
    // QIVXF_VECTOR_PATH=avx2 on an SSE4.1-only processor, avx2 fails and sse4.1 is chosen.
    for (int index = static_cast<int>(widestAllowedPath()); index > 0; --index) {
        if (processorRuns(static_cast<VectorPath>(index))) return static_cast<VectorPath>(index);
    }
    return VectorPath::portable;
}

}  // namespace

VectorPath activeVectorPath() {
    // A function-local static is set on the first call only, so the environment and processor are
    // read once and the path stays fixed afterwards.
    static const VectorPath path = chosenPath();
    return path;
}
