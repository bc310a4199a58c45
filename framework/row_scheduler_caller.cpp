// The row scheduler of a build without threads, the WebAssembly module's:
// every loop runs on the caller as one range, as row_scheduler.cpp runs it
// with one thread.
#include "framework/row_scheduler.h"

int rowThreadCount() { return 1; }

void runRowRanges(int rowCount, RowRangeCall call, void* body) {
    if (rowCount > 0) call(body, 0, rowCount);
}
