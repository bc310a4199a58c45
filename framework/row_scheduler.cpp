#include "framework/row_scheduler.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr int kMaxThreads = 64;
constexpr int kMinParallelRows = 16;

// How long a thread with nothing to do watches for work before it sleeps.
// Waking a sleeping thread costs tens of microseconds, a large share of a
// 1080p frame's few hundred; frames drawn back to back, and the row loops of
// one frame with serial work between them (the vertical bars: 15 % slower at
// 1080p with 50 us than with this), so find their threads awake. A host at 60
// frames a second pays at most 6 % of a core per worker for it, about what
// GCC's OpenMP runtime spends by default.
constexpr auto kSpinTime = std::chrono::microseconds(1000);

template <class Ready>
bool spinUntil(const Ready& ready) {
    const auto deadline = std::chrono::steady_clock::now() + kSpinTime;
    for (;;) {
        for (int check = 0; check < 64; ++check) {
            if (ready()) return true;
#if defined(__i386__) || defined(__x86_64__)
            __builtin_ia32_pause();
#endif
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
    }
}

// One runRowRanges call: its ranges, which are claimed and finished under the
// pool's lock. It lives on the caller's stack until every range is done.
struct RowJob {
    RowRangeCall call;
    void* body;
    int rowCount;
    int rangeCount;
    int claimedRanges = 0;
    std::atomic<int> finishedRanges{0};  // also read without the lock by the spinning caller
    RowJob* next = nullptr;

    // 64-bit product: rowCount * range can pass 2^31.
    int firstRow(int range) const { return static_cast<int>(int64_t(rowCount) * range / rangeCount); }
    void runRange(int range) const { call(body, firstRow(range), firstRow(range + 1)); }
    bool done() const { return finishedRanges.load(std::memory_order_acquire) == rangeCount; }
};

// Worker threads that take ranges of the oldest job with ranges left. They
// start at the first job and then live as long as the process: the pool is
// never destroyed, and the library stays mapped (-z nodelete, or pinned on
// Windows), so no worker is left on unmapped code or a destroyed lock.
class WorkerPool {
public:
    explicit WorkerPool(int workerCount) : fWorkerCount(workerCount) {}

    void run(RowJob& job) {
        std::unique_lock lock(fMutex);
        startWorkers(lock);
        *lastJobLink() = &job;
        fWaitingJobs.fetch_add(1, std::memory_order_relaxed);
        fWork.notify_all();
        // The caller works on its own job too, so it finishes even when every
        // worker is busy elsewhere or none could be started.
        while (job.claimedRanges < job.rangeCount) {
            const int range = claim(job);
            lock.unlock();
            job.runRange(range);
            lock.lock();
            job.finishedRanges.fetch_add(1, std::memory_order_release);
        }
        lock.unlock();
        if (spinUntil([&job] { return job.done(); })) return;
        lock.lock();
        fFinished.wait(lock, [&job] { return job.done(); });
    }

private:
    // Starts the workers once and waits until each runs, so that whatever a
    // new thread sets up for itself is done before the first job, not at some
    // later frame.
    void startWorkers(std::unique_lock<std::mutex>& lock) {
        if (fStartedWorkers == fWorkerCount) return;
        for (; fStartedWorkers < fWorkerCount; ++fStartedWorkers) {
            try {
                std::thread([this] { work(); }).detach();
            } catch (const std::system_error&) {
                fWorkerCount = fStartedWorkers;  // run with the ones there are
                break;
            }
        }
        fFinished.wait(lock, [this] { return fRunningWorkers == fStartedWorkers; });
    }

    [[noreturn]] void work() {
        std::unique_lock lock(fMutex);
        ++fRunningWorkers;
        fFinished.notify_all();
        for (;;) {
            if (fJobs == nullptr) {
                lock.unlock();
                spinUntil([this] { return fWaitingJobs.load(std::memory_order_relaxed) > 0; });
                lock.lock();
                fWork.wait(lock, [this] { return fJobs != nullptr; });
            }
            RowJob& job = *fJobs;
            const int range = claim(job);
            lock.unlock();
            job.runRange(range);
            lock.lock();
            // The caller may return as soon as it sees the last range done, so
            // the job is not touched after the count that shows it.
            const int rangeCount = job.rangeCount;
            if (job.finishedRanges.fetch_add(1, std::memory_order_release) + 1 == rangeCount) {
                fFinished.notify_all();
            }
        }
    }

    // Takes the job's next range; a job whose last range is taken leaves the list.
    int claim(RowJob& job) {
        const int range = job.claimedRanges++;
        if (job.claimedRanges == job.rangeCount) {
            RowJob** link = &fJobs;
            while (*link != &job) link = &(*link)->next;
            *link = job.next;
            fWaitingJobs.fetch_sub(1, std::memory_order_relaxed);
        }
        return range;
    }

    RowJob** lastJobLink() {
        RowJob** link = &fJobs;
        while (*link != nullptr) link = &(*link)->next;
        return link;
    }

    std::mutex fMutex;
    std::condition_variable fWork;      // a job with ranges to take was added
    std::condition_variable fFinished;  // a job's last range was finished, or a worker started
    RowJob* fJobs = nullptr;            // jobs with ranges to take, oldest first
    std::atomic<int> fWaitingJobs{0};   // how many there are, watched by spinning workers
    int fWorkerCount;
    int fStartedWorkers = 0;
    int fRunningWorkers = 0;
};

int threadCountFromEnvironment() {
    if (const char* text = std::getenv("QIVXF_THREADS")) {
        char* end = nullptr;
        const long count = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && count >= 1 && count <= kMaxThreads) return static_cast<int>(count);
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 1 : static_cast<int>(hardware < kMaxThreads ? hardware : kMaxThreads);
}

}  // namespace

int rowThreadCount() {
    static const int count = threadCountFromEnvironment();
    return count;
}

void runRowRanges(int rowCount, RowRangeCall call, void* body) {
    const int threadCount = rowThreadCount();
    if (rowCount < kMinParallelRows || threadCount == 1) {
        if (rowCount > 0) call(body, 0, rowCount);
        return;
    }
    static WorkerPool& pool = *new WorkerPool(threadCount - 1);
    RowJob job{call, body, rowCount, threadCount < rowCount ? threadCount : rowCount};
    pool.run(job);
}
