// Row loops shared among worker threads. The split is static, so each thread
// gets one contiguous range; loops of fewer than 16 rows stay on the caller.
#pragma once

template <class Body>
inline void parallelRows(int rowCount, Body&& body) {
#pragma omp parallel for schedule(static) if (rowCount >= 16)
    for (int row = 0; row < rowCount; ++row) body(row);
}
