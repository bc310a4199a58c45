// Row loops shared among worker threads. This is the one place a plug-in
// starts threads: one pool per loaded library, shared by all its instances,
// so two instances driven from two host threads use no more workers than one.
// A build without threads (the WebAssembly module) links
// row_scheduler_caller.cpp instead, which runs every loop on the caller.
#pragma once

#include <type_traits>

#include "framework/vector_paths.h"

// Worker threads plus the calling thread: QIVXF_THREADS when it is set to a
// whole number from 1 to 64 when the pool starts, else the machine's hardware
// threads (at most 64).
int rowThreadCount();

// Calls `call(body, begin, end)` over contiguous ranges that together cover
// [0, rowCount) once each, the caller taking one range itself, and returns
// when all are done. The split depends on rowCount and rowThreadCount() only;
// loops of fewer than 16 rows run on the caller as one range.
using RowRangeCall = void (*)(void* body, int begin, int end);
void runRowRanges(int rowCount, RowRangeCall call, void* body);

// body(begin, end) over ranges of rows, as runRowRanges splits them, each
// range run as compiled for the active vector path.
template <class Body>
inline void parallelRowRanges(int rowCount, Body&& body) {
    using BodyType = std::remove_reference_t<Body>;
    runRowRanges(
        rowCount,
        [](void* context, int begin, int end) {
            onVectorPath([&] { (*static_cast<BodyType*>(context))(begin, end); });
        },
        const_cast<void*>(static_cast<const void*>(&body)));
}

// body(row) for every row, as runRowRanges splits them.
template <class Body>
inline void parallelRows(int rowCount, Body&& body) {
    parallelRowRanges(rowCount, [&body](int begin, int end) {
        for (int row = begin; row < end; ++row) body(row);
    });
}
