// Worker threads of the structure-factor module: a small pool kept for the program's life that
// runs the reflections of a list in chunks. Each reflection is computed whole by one thread in
// a fixed order, so the results do not depend on the number of threads.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "library/crystal/fcalc.hpp"
#include "library/crystal/fcalc_vector.hpp"

namespace LTMD_Fcalc::detail {

namespace {

// Work below this many operator terms runs on the calling thread: waking the pool costs more.
constexpr long long Threading_Threshold = 2000000;

class Worker_Pool {
public:
    ~Worker_Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    // Callers on several threads take turns: the pool runs one list at a time.
    void run(int threads, int n, int chunk, void (*call)(void*, int, int), void* context) {
        std::lock_guard<std::mutex> turn(caller_);
        grow(threads - 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            call_ = call;
            context_ = context;
            n_ = n;
            chunk_ = chunk;
            next_.store(0);
            helpers_ = threads - 1;
            pending_ = threads - 1;
            ++generation_;
        }
        wake_.notify_all();
        work();
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
    }

private:
    void grow(int helpers) {
        while (static_cast<int>(threads_.size()) < helpers) {
            // The generation the new worker has seen: only the calling thread changes it.
            const int index = static_cast<int>(threads_.size());
            const unsigned long long seen = generation_;
            threads_.emplace_back([this, index, seen] { serve(index, seen); });
        }
    }

    void work() {
        for (;;) {
            const int begin = next_.fetch_add(chunk_);
            if (begin >= n_) return;
            call_(context_, begin, std::min(n_, begin + chunk_));
        }
    }

    void serve(int index, unsigned long long seen) {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            const bool helps = index < helpers_;
            lock.unlock();
            if (!helps) continue;
            work();
            lock.lock();
            if (--pending_ == 0) done_.notify_one();
        }
    }

    std::mutex caller_;  // held by the thread whose list the pool runs
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    void (*call_)(void*, int, int) = nullptr;
    void* context_ = nullptr;
    int n_ = 0;
    int chunk_ = 1;
    std::atomic<int> next_{0};
    int helpers_ = 0;
    int pending_ = 0;
    unsigned long long generation_ = 0;
    bool stop_ = false;
};

Worker_Pool& pool() {
    static Worker_Pool p;
    return p;
}

int thread_count() {
    if (Fcalc_Threads >= 1) return Fcalc_Threads;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

}  // namespace

void parallel_for_impl(int n, long long work_per_item, void (*call)(void*, int, int), void* context) {
    if (n <= 0) return;
    const int threads = std::min(thread_count(), n);
    if (threads <= 1 || static_cast<long long>(n) * work_per_item < Threading_Threshold) {
        call(context, 0, n);
        return;
    }
    // Chunks small enough to balance the load, large enough to keep the counter quiet.
    const int chunk = std::max(1, n / (threads * 8));
    pool().run(threads, n, chunk, call, context);
}

}  // namespace LTMD_Fcalc::detail
