// Vector paths: the row loops compiled once more for each newer x86
// instruction set, and the widest one the processor runs chosen once per
// library load, so that one build (a 32-bit DLL with an SSE2 baseline too)
// uses AVX2 where it is there.
//
// Every path is the same source. The loops are integer arithmetic, or
// floating point without contraction into fused multiply-adds (the build
// passes -ffp-contract=off), which rounds alike in every vector width: so
// every path gives the same bytes as the portable one, and the golden digests
// check each of them.
#pragma once

enum class VectorPath { portable, sse41, avx2, avx512 };
inline constexpr int kVectorPathCount = 4;

// "portable", "sse4.1", "avx2", "avx512": the names QIVXF_VECTOR_PATH takes.
const char* vectorPathName(VectorPath path);

// Whether this processor, and the system's saving of its registers, run the path.
bool processorRuns(VectorPath path);

// The widest path the processor runs, at most QIVXF_VECTOR_PATH when that
// names a path when the library first draws; fixed from then on.
VectorPath activeVectorPath();

namespace vector_path_detail {

// flatten inlines everything body() calls into the one function compiled for
// the path, so no code of a wider path is left in a function the portable
// path shares.
template <class Body>
[[gnu::flatten]] void runPortable(const Body& body) {
    body();
}

#if defined(__i386__) || defined(__x86_64__)
template <class Body>
[[gnu::flatten, gnu::target("sse4.1")]] void runSse41(const Body& body) {
    body();
}
template <class Body>
[[gnu::flatten, gnu::target("avx2")]] void runAvx2(const Body& body) {
    body();
}
// Both compilers keep to 256-bit vectors on AVX-512 unless told otherwise.
#ifdef __clang__
template <class Body>
[[gnu::flatten, gnu::target("avx512f,avx512bw,avx512vl"), clang::min_vector_width(512)]] void runAvx512(
    const Body& body) {
    body();
}
#else
template <class Body>
[[gnu::flatten, gnu::target("avx512f,avx512bw,avx512vl,prefer-vector-width=512")]] void runAvx512(
    const Body& body) {
    body();
}
#endif
#endif

}  // namespace vector_path_detail

// Runs body() as compiled for the active path.
template <class Body>
inline void onVectorPath(const Body& body) {
    using namespace vector_path_detail;
#if defined(__i386__) || defined(__x86_64__)
    switch (activeVectorPath()) {
        case VectorPath::avx512: return runAvx512(body);
        case VectorPath::avx2: return runAvx2(body);
        case VectorPath::sse41: return runSse41(body);
        case VectorPath::portable: break;
    }
#endif
    runPortable(body);
}
