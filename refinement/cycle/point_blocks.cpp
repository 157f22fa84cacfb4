#include "refinement/cycle/point_blocks.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "library/peak_shapes/profile_functions.hpp"
#include "refinement/cycle/block_normal_sums.hpp"
#include "refinement/cycle/cw_reflection.hpp"
#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

constexpr int Max_Threads = 256;

thread_local Point_Block_Work* Bound_Block = nullptr;
struct Preparation_Share;
thread_local Preparation_Share* Bound_Share = nullptr;
std::atomic<int> Chosen_Threads{0};
std::atomic<std::uint64_t> Last_Pass{0};

// Binds a block to the calling thread while it lives.
class Block_Binding {
public:
    explicit Block_Binding(Point_Block_Work& w) : saved_(Bound_Block) { Bound_Block = &w; }
    ~Block_Binding() { Bound_Block = saved_; }
    Block_Binding(const Block_Binding&) = delete;
    Block_Binding& operator=(const Block_Binding&) = delete;

private:
    Point_Block_Work* saved_;
};

// Worker threads kept for the life of the program, so that their own caches (the axial
// profile's geometries) stay warm from one pass to the next. Run(n, task) runs task on the
// calling thread and on n - 1 workers and returns when every one has returned; with `caller`
// the calling thread runs that instead of task.
class Thread_Pool {
public:
    ~Thread_Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        start_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    void Run(int n, const std::function<void()>& task, const std::function<void()>* caller = nullptr) {
        const int helpers = std::clamp(n, 1, Max_Threads) - 1;
        const std::function<void()>& own = caller != nullptr ? *caller : task;
        if (helpers == 0) {
            own();
            return;
        }
        {
            std::unique_lock<std::mutex> lock(mutex_);
            while (int(threads_.size()) < helpers) {
                const int index = int(threads_.size());
                threads_.emplace_back([this, index] { work(index); });
            }
            task_ = &task;
            wanted_ = helpers;
            running_ = helpers;
            ++generation_;
        }
        start_.notify_all();
        own();
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return running_ == 0; });
        task_ = nullptr;
    }

private:
    void work(int index) {
        long long seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            start_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            if (index >= wanted_) continue;
            const std::function<void()>* task = task_;
            lock.unlock();
            (*task)();
            lock.lock();
            if (--running_ == 0) done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable start_, done_;
    std::vector<std::thread> threads_;
    const std::function<void()>* task_ = nullptr;
    long long generation_ = 0;
    int wanted_ = 0, running_ = 0;
    bool stop_ = false;
};

// While a thread computes a block, the block's work holds the thread's own slot scratch: its
// windows live within one block, and the room they take (the largest part of a work) stays
// with the threads, however many works wait to be added.
class Thread_Scratch_Lent {
public:
    explicit Thread_Scratch_Lent(Point_Block_Work& w) : w_(w) { std::swap(w_.slot_terms, Scratch()); }
    ~Thread_Scratch_Lent() { std::swap(w_.slot_terms, Scratch()); }
    Thread_Scratch_Lent(const Thread_Scratch_Lent&) = delete;
    Thread_Scratch_Lent& operator=(const Thread_Scratch_Lent&) = delete;

private:
    static Reflection_Slot_Scratch& Scratch() {
        static thread_local Reflection_Slot_Scratch scratch;
        return scratch;
    }
    Point_Block_Work& w_;
};

// One pool per calling thread: two jobs running at once on two threads each hand their blocks to
// workers of their own, and neither replaces the other's task.
Thread_Pool& Pool() {
    static thread_local Thread_Pool pool;
    return pool;
}

// The window of point i: reflections first..last (0: none), or excluded.
struct Point_Window {
    int first = 0, last = 0;
    bool excluded = false;
};

Point_Window Window_Of(int code, int maxreflx) {
    Point_Window w;
    if (code == maxreflx) {
        w.excluded = true;
        return w;
    }
    w.first = code % maxreflx;
    w.last = (code / maxreflx) % maxreflx;
    return w;
}

bool Bragg(const Point_Window& w) { return w.first != 0 && w.last != 0; }

// `row`: DERIV's length when the pass started (the point routines that clear and fill the row
// up to the refined count write within it).
void Start_Block(Point_Block_Work& w, const Refinement_Job& job, std::uint64_t pass, int npar, std::size_t row) {
    w.job = &job;
    w.pass = pass;
    w.npar = npar;
    row = std::max(std::size_t(npar), row);
    if (w.deriv.size() < row) w.deriv.resize(row);
    if (w.active.size() < std::size_t(npar)) w.active.resize(std::size_t(npar));
    std::fill_n(w.active.begin(), npar, 0);
    w.points = 0;
    w.index.clear();
    Reset_Row_Tile(w.tile);
    w.tile.Npar = npar;
    // The axial profile's geometries are kept per thread and reused within a tolerance: a
    // block starts from none, so that what it computes does not depend on the blocks its
    // thread took before.
    LTMD_Profile_Functions::Clear_Axial_Geometries();
}

// The block's share of the normal equations over its active parameters: for every recorded
// point p in order, column v of the upper triangle receives (f_p d_p(v)) d_p(u) for u <= v
// and the vector r_p (f_p d_p(v)), as the point-by-point sums form them.
void Form_Block_Sums(Point_Block_Work& w) {
    const int npar = w.npar;
    w.index.clear();
    for (int j = 0; j < npar; ++j)
        if (w.active[std::size_t(j)]) w.index.push_back(j);
    const int na = int(w.index.size());
    w.matrix.assign(std::size_t(na) * std::size_t(na), 0.0f);
    w.vector.assign(std::size_t(na), 0.0f);
    if (na == 0) return;
    // the rows over the active parameters only, contiguous
    if (w.gathered.size() < std::size_t(w.points) * std::size_t(na)) w.gathered.resize(std::size_t(w.points) * std::size_t(na));
    for (int p = 0; p < w.points; ++p) {
        const float* d = w.rows.data() + std::size_t(p) * std::size_t(npar);
        float* g = w.gathered.data() + std::size_t(p) * std::size_t(na);
        for (int v = 0; v < na; ++v) g[v] = d[w.index[std::size_t(v)]];
    }
    Block_Normal_Sums(w.gathered.data(), w.points, na, w.weight.data(), w.residual.data(), w.matrix.data(),
                      w.vector.data());
}

// Adds a formed block share to VX and to the upper triangle of RJAC.
void Add_Block_Sums(Refinement_Job& job, const Point_Block_Work& w) {
    auto& a = job.Parameter_Arrays;
    float* vx = a.VX.data();
    float* rjac = a.RJAC.data();
    const std::size_t rows = std::size_t(a.RJAC.Rows);
    const int na = int(w.index.size());
    for (int v = 0; v < na; ++v) {
        const int b = w.index[std::size_t(v)];
        vx[b] += w.vector[std::size_t(v)];
        const float* column = w.matrix.data() + std::size_t(na) * std::size_t(v);
        float* target = rjac + rows * std::size_t(b);
        for (int u = 0; u <= v; ++u) target[w.index[std::size_t(u)]] += column[u];
    }
}

// Adds the recorded points' terms to VX and RJAC one point after the other, as the point
// routines' own sums on one thread do (see Point_Sums).
void Add_Point_Terms(Refinement_Job& job, Point_Block_Work& w, Point_Sums sums) {
    auto& a = job.Parameter_Arrays;
    float* vx = a.VX.data();
    float* rjac = a.RJAC.data();
    const std::size_t rows = std::size_t(a.RJAC.Rows);
    const bool column_weighted = sums == Point_Sums::Point_Order_Column_Weighted;
    std::vector<int>& nonzero = w.index;
    for (int p = 0; p < w.points; ++p) {
        const float* d = w.rows.data() + std::size_t(p) * std::size_t(w.npar);
        const float r = w.residual[std::size_t(p)], f = w.weight[std::size_t(p)];
        nonzero.clear();
        for (int j = 0; j < w.npar; ++j)
            if (d[j] != 0.0f) nonzero.push_back(j);
        const int nz = int(nonzero.size());
        for (int v = 0; v < nz; ++v) {
            const int b = nonzero[std::size_t(v)];
            float* column = rjac + rows * std::size_t(b);
            if (column_weighted) {
                const float gb = f * d[b];
                vx[b] += r * gb;
                for (int u = 0; u <= v; ++u) {
                    const int i = nonzero[std::size_t(u)];
                    column[i] += gb * d[i];
                }
            } else {
                const float db = d[b];
                vx[b] += r * (d[b] * f);
                for (int u = 0; u <= v; ++u) {
                    const int i = nonzero[std::size_t(u)];
                    column[i] += (d[i] * f) * db;
                }
            }
        }
    }
}

// What every block of a pass reads of the job's set-up, read once on the calling thread before
// any block runs: its reflection routine may change DERIV while blocks are computed.
struct Pass {
    Refinement_Job& job;
    int n;
    std::uint64_t serial;
    int npar;
    std::size_t deriv_length;
    bool background_points;
    std::span<const int> kr;
    std::span<const float> txv;
    int maxreflx;
    void (*point)(Refinement_Job&, int, int, float);
    Point_Sums sums;
};

// The block's terms into VX and RJAC (in block order).
void Add_Block(const Pass& pass, Point_Block_Work& w) {
    if (pass.sums == Point_Sums::Block_Shares)
        Add_Block_Sums(pass.job, w);
    else
        Add_Point_Terms(pass.job, w, pass.sums);
}

// The points of block b through the point routine (the reflections they reach prepared).
void Compute_Block(const Pass& pass, int b, int npts, Point_Block_Work& w) {
    Start_Block(w, pass.job, pass.serial, pass.npar, pass.deriv_length);
    const Thread_Scratch_Lent lent(w);
    const Block_Binding bind(w);
    const int begin = b * Points_Per_Block, end = std::min(npts, begin + Points_Per_Block);
    for (int i = begin; i < end; ++i) {
        const Point_Window win = Window_Of(pass.kr[std::size_t(i)], pass.maxreflx);
        if (win.excluded || (!Bragg(win) && !pass.background_points)) continue;
        w.window_first = win.first;
        w.window_last = win.last;
        pass.point(pass.job, i + 1, pass.n, pass.txv[std::size_t(i)]);
    }
    Flush_Row_Tile(pass.job, w);
    if (pass.sums == Point_Sums::Block_Shares) Form_Block_Sums(w);
}

}  // namespace

Point_Block_Work* Bound_Point_Block(const Refinement_Job& job) {
    Point_Block_Work* w = Bound_Block;
    return w != nullptr && w->job == &job ? w : nullptr;
}

float* Point_Derivative_Row(Refinement_Job& job) {
    Point_Block_Work* w = Bound_Point_Block(job);
    if (w == nullptr) return job.Parameter_Arrays.DERIV.data();
    if (!w->tile.Direct) Leave_Tile_Point(job, *w);
    return w->deriv.data();
}

void Record_Block_Point(Point_Block_Work& w, int npar, float r, float f) {
    npar = std::min(npar, w.npar);
    const std::size_t need = std::size_t(w.points + 1) * std::size_t(w.npar);
    if (w.rows.size() < need) w.rows.resize(std::max(need, std::size_t(Points_Per_Block) * std::size_t(w.npar)));
    if (w.residual.size() <= std::size_t(w.points)) {
        w.residual.resize(std::size_t(std::max(w.points + 1, Points_Per_Block)));
        w.weight.resize(w.residual.size());
    }
    if (Record_Tile_Point(*w.job, w, npar, w.points)) {
        w.residual[std::size_t(w.points)] = r;
        w.weight[std::size_t(w.points)] = f;
        ++w.points;
        return;
    }
    float* row = w.rows.data() + std::size_t(w.points) * std::size_t(w.npar);
    const float* d = w.deriv.data();
    for (int j = 0; j < npar; ++j) {
        row[j] = d[j];
        if (d[j] != 0.0f) w.active[std::size_t(j)] = 1;
    }
    std::fill(row + npar, row + w.npar, 0.0f);
    w.residual[std::size_t(w.points)] = r;
    w.weight[std::size_t(w.points)] = f;
    ++w.points;
}

int Environment_Thread_Count() {
    const char* text = std::getenv("REFINORA_THREADS");
    if (text == nullptr) return 0;
    const std::string_view s(text);
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < 1) return 0;
    return std::min(value, Max_Threads);
}

int Point_Thread_Count() {
    if (const int chosen = Chosen_Threads.load(std::memory_order_relaxed); chosen > 0) return chosen;
    if (const int env = Environment_Thread_Count(); env > 0) return env;
    return std::clamp(int(std::thread::hardware_concurrency()), 1, Max_Threads);
}

void Set_Point_Thread_Count(int threads) {
    Chosen_Threads.store(std::clamp(threads, 0, Max_Threads), std::memory_order_relaxed);
}

void For_Each_Range(int threads, int count, int chunk, const std::function<void(int, int)>& work) {
    if (count <= 0) return;
    chunk = std::max(chunk, 1);
    const int ranges = (count + chunk - 1) / chunk;
    std::atomic<int> next{0};
    std::mutex mutex;
    std::exception_ptr failure;
    const std::function<void()> task = [&] {
        while (true) {
            const int r = next.fetch_add(1);
            if (r >= ranges) return;
            try {
                work(r * chunk, std::min(count, (r + 1) * chunk));
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    Pool().Run(std::clamp(threads, 1, ranges), task);
    if (failure) std::rethrow_exception(failure);
}

namespace {

// The reflections lo..hi that the points of one block reach; a block without Bragg points
// reaches none (hi 0).
struct Block_Span {
    int lo = INT_MAX, hi = 0;
    bool Reaches() const { return hi > 0; }
};

// Prepares the reflections in order, each once: next is the next one to prepare.
struct Reflection_Feed {
    Refinement_Job& job;
    int n;
    int& neg_g;
    int& neg_l;
    void (*reflection)(Refinement_Job&, int, int, int&, int&);
    int next = 1;

    void Prepare_Upto(int last) {
        for (int j = next; j <= last; ++j) reflection(job, j, n, neg_g, neg_l);
        next = std::max(next, last + 1);
    }
};

enum Block_State : unsigned char { Pending, Taken, Computed };

// The reflections whose rows are formed and kept by one task of a pass, and whose structure
// factors are formed by one.
constexpr int Rows_Per_Task = 32;
constexpr int Structure_Factors_Per_Task = 16;

// A structure factor formed beside the calling thread's preparation: not taken, taken (by the
// thread forming it, or by the reflection routine that forms it itself), formed, or left to
// the reflection routine.
enum Formed_State : unsigned char { Free, Claimed, Formed, Left };

// A reflection's row taken by Defer_Reflection_Row and not yet stored: the arguments of its
// Store_Reflection_Row (the row itself in the pass's copies, by slot).
struct Deferred_Row {
    int k = 0, n = 0, ph = 0, s = 0, b0 = 0;
    bool pending = false;
};

// What a pass keeps from one pass to the next on its calling thread, so that a cycle
// allocates nothing once the largest pattern has been seen.
struct Pass_Store {
    std::vector<Block_Span> spans;             // by block
    std::vector<int> readers;                  // by reflection: the blocks not yet computed that reach it
    std::vector<unsigned char> state;          // by block (Block_State)
    std::vector<Point_Block_Work*> held;       // by block: its work from computing to adding
    std::vector<std::unique_ptr<Point_Block_Work>> works;
    std::vector<Point_Block_Work*> free;       // the works no block holds
    std::vector<float> rows;                   // by slot: the deferred row (npar values)
    std::vector<Deferred_Row> deferred;        // by slot
    std::vector<unsigned char> row_stored;     // by reflection: its row is kept (1)
    // By slot: a formed structure factor's derivatives. Each row is cleared when a structure
    // factor is formed into it, so the store is not zeroed when it grows: a pass touches only
    // the slots its reflections take (the ring of a large overlap limit with DERIV's length a
    // row would otherwise be megabytes cleared at a job's first pass).
    std::unique_ptr<float[]> formed_rows;
    std::size_t formed_capacity = 0;
    std::vector<float> formed_f2;              // by slot: its value
    std::vector<std::atomic<unsigned char>> formed_state;  // by reflection (Formed_State)

    // Every reflection's structure factor not taken, for reflections 1 .. last.
    void Reset_Formed(int last) {
        if (formed_state.size() < std::size_t(last) + 1)
            formed_state = std::vector<std::atomic<unsigned char>>(std::size_t(last) + 1);
        for (auto& f : formed_state) f.store(Free, std::memory_order_relaxed);
    }

    Point_Block_Work* Take_Work() {
        if (free.empty()) {
            works.push_back(std::make_unique<Point_Block_Work>());
            free.reserve(works.size());
            return works.back().get();
        }
        Point_Block_Work* w = free.back();
        free.pop_back();
        return w;
    }
};

// What other threads take of the preparation on the calling thread while it is bound: the
// rows of its reflections, copied to the pass's store for npar parameters and `slots` overlap
// slots, and (with `beside`) the structure factors formed ahead of it, rows as long as DERIV
// (deriv_length).
struct Preparation_Share {
    const Refinement_Job* job = nullptr;
    int npar = 0, slots = 0;
    Pass_Store* store = nullptr;
    Structure_Factor_Beside_Routine beside = nullptr;
    int deriv_length = 0;
};

class Share_Binding {
public:
    explicit Share_Binding(Preparation_Share* d) : saved_(Bound_Share) { Bound_Share = d; }
    ~Share_Binding() { Bound_Share = saved_; }
    Share_Binding(const Share_Binding&) = delete;
    Share_Binding& operator=(const Share_Binding&) = delete;

private:
    Preparation_Share* saved_;
};

// The span of every block, and the counts and the last window of the points, as the
// single-threaded pass has them; the last reflection any point reaches.
int Scan_Blocks(const Pass& pass, Pattern_Record& pat, int npts, std::vector<Block_Span>& spans,
                Point_Window& last_window) {
    int last = 0;
    for (std::size_t b = 0; b < spans.size(); ++b) {
        Block_Span span;
        const int end = std::min(npts, int(b + 1) * Points_Per_Block);
        for (int i = int(b) * Points_Per_Block; i < end; ++i) {
            const Point_Window w = Window_Of(pass.kr[std::size_t(i)], pass.maxreflx);
            if (w.excluded) continue;
            last_window = w;
            ++pat.Cycle_Points;
            if (!Bragg(w)) continue;
            ++pat.Cycle_Bragg_Points;
            span.lo = std::min(span.lo, w.first);
            span.hi = std::max(span.hi, w.last);
        }
        spans[b] = span;
        last = std::max(last, span.hi);
    }
    return last;
}

// A block whose reflections do not fit in the overlap ring together.
bool Overflows_Ring(const Block_Span& s, int maxoverl) { return s.Reaches() && s.hi - s.lo >= maxoverl; }

// A single block whose reflections overflow the ring: its points with their reflections
// prepared as they come, on this thread.
void Run_Interleaved_Block(const Pass& pass, int npts, int block, Reflection_Feed& feed,
                           Point_Block_Work& w) {
    Start_Block(w, pass.job, pass.serial, pass.npar, pass.deriv_length);
    {
        const Thread_Scratch_Lent lent(w);
        const Block_Binding bind(w);
        const int end = std::min(npts, (block + 1) * Points_Per_Block);
        for (int i = block * Points_Per_Block; i < end; ++i) {
            const Point_Window win = Window_Of(pass.kr[std::size_t(i)], pass.maxreflx);
            if (win.excluded || (!Bragg(win) && !pass.background_points)) continue;
            if (Bragg(win)) feed.Prepare_Upto(win.last);
            w.window_first = win.first;
            w.window_last = win.last;
            pass.point(pass.job, i + 1, pass.n, pass.txv[std::size_t(i)]);
        }
        Flush_Row_Tile(pass.job, w);
        if (pass.sums == Point_Sums::Block_Shares) Form_Block_Sums(w);
    }
    Add_Block(pass, w);
}

// The blocks begin..end - 1 of a pass (none of which overflows the ring) on the threads. The
// calling thread prepares the reflections in order, as far ahead as the overlap ring lets it:
// reflection k takes the slot of k - MaxOVERL, so it waits until every block that reaches that
// one is computed and that one's row is kept. With `share` the rows of the reflections it
// prepares are kept by any thread, Rows_Per_Task reflections at a time (a thread takes such a
// task before a block), and, with its `beside` routine, the other threads form the structure
// factors of the reflections ahead of it (before they take a block); without, the reflection
// routine keeps the rows as it prepares them. A block is computed, by any thread, once the
// rows of the reflections it reaches are kept, and the computed blocks are added in block
// order by whichever thread completes the next one. Without `overlap` no block is computed
// while reflections are prepared.
class Block_Schedule {
public:
    Block_Schedule(const Pass& pass, int npts, int begin, int end, int maxoverl, bool overlap,
                   Reflection_Feed& feed, Pass_Store& store, Preparation_Share* share)
        : pass_(pass), npts_(npts), end_(end), maxoverl_(maxoverl), overlap_(overlap), feed_(feed),
          store_(store), share_(share), prepared_(feed.next - 1), stored_(prepared_),
          store_next_(prepared_ + 1), formed_next_(prepared_ + 1), formed_last_(0), first_pending_(begin),
          pending_(end - begin), added_upto_(begin) {
        for (int b = begin; b < end; ++b) {
            store_.state[std::size_t(b)] = Pending;
            const Block_Span& s = store_.spans[std::size_t(b)];
            if (s.Reaches())
                for (int j = s.lo; j <= s.hi; ++j) ++store_.readers[std::size_t(j)];
            formed_last_ = std::max(formed_last_, s.hi);
        }
    }

    void Run(int threads) {
        // the first reflections before any thread starts
        if (const int limit = Prepare_Limit(); limit > prepared_) {
            Prepare(limit);
            Prepared(limit);
        }
        const std::function<void()> worker = [this] { Worker(); };
        const std::function<void()> caller = [this] { Caller(); };
        Pool().Run(std::clamp(threads, 1, std::max(pending_, 1)), worker, &caller);
        // the rows of reflections prepared beyond the last block's, before the next pass
        std::unique_lock<std::mutex> lock(mutex_);
        while (!failure_ && Take_Rows(lock)) {
        }
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    bool Ready(int b) const {
        const Block_Span& s = store_.spans[std::size_t(b)];
        return !s.Reaches() || s.hi <= stored_;
    }
    // Whether the reflections of a block are prepared (their rows may still wait for a task).
    bool Reflections_Prepared(const Block_Span& s) const { return !s.Reaches() || s.hi <= prepared_; }

    // The reflections up to `last` through the reflection routine, their rows taken for the
    // pass's tasks (without the lock).
    void Prepare(int last) {
        const Share_Binding bind(share_);
        feed_.Prepare_Upto(last);
    }

    // The reflections up to `last` are prepared (with the lock): their rows wait for a task,
    // or are kept.
    void Prepared(int last) {
        prepared_ = last;
        if (share_ != nullptr) return;
        stored_ = last;
        store_next_ = last + 1;
    }

    // Keeps the rows of the next Rows_Per_Task prepared reflections (the lock released
    // meanwhile); false when every prepared reflection's row is kept or taken.
    bool Take_Rows(std::unique_lock<std::mutex>& lock) {
        if (store_next_ > prepared_) return false;
        const int first = store_next_, last = std::min(prepared_, first + Rows_Per_Task - 1);
        store_next_ = last + 1;
        lock.unlock();
        std::exception_ptr error;
        try {
            for (int j = first; j <= last; ++j) Store_Deferred_Row(j);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error && !failure_) failure_ = error;
        for (int j = first; j <= last; ++j) store_.row_stored[std::size_t(j)] = 1;
        while (stored_ < prepared_ && store_.row_stored[std::size_t(stored_ + 1)]) ++stored_;
        changed_.notify_all();
        return true;
    }

    // Forms the structure factors of the next reflections the calling thread will prepare, as
    // far ahead as their slots are free (the lock released meanwhile); false when none is left.
    bool Take_Structure_Factors(std::unique_lock<std::mutex>& lock) {
        if (share_ == nullptr || share_->beside == nullptr) return false;
        const int reach = std::min(prepared_ + maxoverl_, formed_last_);
        formed_next_ = std::max(formed_next_, prepared_ + 1);  // none of the prepared ones
        if (formed_next_ > reach) return false;
        const int first = formed_next_, last = std::min(reach, first + Structure_Factors_Per_Task - 1);
        formed_next_ = last + 1;
        lock.unlock();
        for (int j = first; j <= last; ++j) Form_Structure_Factor(j);
        lock.lock();
        return true;
    }

    // Reflection j's structure factor in its slot's row, unless the reflection routine took it.
    void Form_Structure_Factor(int j) {
        std::atomic<unsigned char>& state = store_.formed_state[std::size_t(j)];
        unsigned char expected = Free;
        if (!state.compare_exchange_strong(expected, Claimed, std::memory_order_acq_rel)) return;
        const std::size_t slot = std::size_t(j % maxoverl_);
        const int length = share_->deriv_length;
        float* row = store_.formed_rows.get() + slot * std::size_t(length);
        std::fill_n(row, length, 0.0f);
        float f2 = 0.0f;
        bool formed = false;
        // one that fails is left to the reflection routine, which fails with it in its turn
        try {
            formed = share_->beside(pass_.job, j, pass_.n, row, length, f2);
        } catch (...) {
            formed = false;
        }
        store_.formed_f2[slot] = f2;
        state.store(formed ? Formed : Left, std::memory_order_release);
    }

    // The row Defer_Reflection_Row took for reflection j, if it took one.
    void Store_Deferred_Row(int j) {
        const int slots = share_->slots;
        Deferred_Row& d = store_.deferred[std::size_t(j % slots)];
        if (!d.pending || d.k != j) return;
        d.pending = false;
        const float* row = store_.rows.data() + std::size_t(d.s - 1) * std::size_t(share_->npar);
        Store_Reflection_Row_Of(pass_.job, share_->npar, d.n, d.k, d.ph, d.s, d.b0, row);
    }

    // The last reflection that can be prepared now: towards the reflections of the first
    // block that waits for some to be prepared (without overlap, of every such block), each one
    // only when no block still to compute reaches the one whose slot it takes and that one's
    // row is kept.
    int Prepare_Limit() const {
        if (!overlap_ && computing_ > 0) return prepared_;
        int target = prepared_;
        for (int b = first_pending_; b < end_; ++b) {
            if (store_.state[std::size_t(b)] != Pending || Reflections_Prepared(store_.spans[std::size_t(b)])) continue;
            target = std::max(target, store_.spans[std::size_t(b)].hi);
            if (overlap_) break;
        }
        int k = prepared_;
        while (k < target) {
            const int previous = k + 1 - maxoverl_;  // the reflection whose slot k + 1 takes
            if (previous >= 1 && (store_.readers[std::size_t(previous)] != 0 || previous > stored_)) break;
            ++k;
        }
        return k;
    }

    // Takes the first block that is ready and computes it (the lock released meanwhile);
    // false when none is.
    bool Take(std::unique_lock<std::mutex>& lock) {
        if (preparing_ && !overlap_) return false;
        int b = first_pending_;
        while (b < end_ && !(store_.state[std::size_t(b)] == Pending && Ready(b))) ++b;
        if (b >= end_) return false;
        store_.state[std::size_t(b)] = Taken;
        --pending_;
        ++computing_;
        while (first_pending_ < end_ && store_.state[std::size_t(first_pending_)] != Pending) ++first_pending_;
        Point_Block_Work* w = store_.Take_Work();
        lock.unlock();
        std::exception_ptr error;
        try {
            Compute_Block(pass_, b, npts_, *w);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error && !failure_) failure_ = error;
        Finish(b, w, lock);
        return true;
    }

    // Block b is computed: its reflections are free for the slots' next ones, and it and the
    // computed blocks after it are added in block order unless another thread is adding.
    void Finish(int b, Point_Block_Work* w, std::unique_lock<std::mutex>& lock) {
        store_.state[std::size_t(b)] = Computed;
        store_.held[std::size_t(b)] = w;
        --computing_;
        const Block_Span& s = store_.spans[std::size_t(b)];
        if (s.Reaches())
            for (int j = s.lo; j <= s.hi; ++j) --store_.readers[std::size_t(j)];
        if (!adding_) {
            adding_ = true;
            while (added_upto_ < end_ && store_.state[std::size_t(added_upto_)] == Computed) {
                Point_Block_Work* next = store_.held[std::size_t(added_upto_)];
                const bool add = !failure_;
                lock.unlock();
                if (add) Add_Block(pass_, *next);
                lock.lock();
                store_.free.push_back(next);
                ++added_upto_;
            }
            adding_ = false;
        }
        changed_.notify_all();
    }

    void Caller() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (added_upto_ < end_ && !failure_) {
            if (const int limit = Prepare_Limit(); limit > prepared_) {
                preparing_ = true;
                lock.unlock();
                std::exception_ptr error;
                try {
                    Prepare(limit);
                } catch (...) {
                    error = std::current_exception();
                }
                lock.lock();
                preparing_ = false;
                Prepared(limit);
                if (error && !failure_) failure_ = error;
                changed_.notify_all();
                continue;
            }
            if (!Take_Rows(lock) && !Take(lock)) changed_.wait(lock);
        }
    }

    void Worker() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (pending_ > 0 && !failure_)
            if (!Take_Rows(lock) && !Take_Structure_Factors(lock) && !Take(lock)) changed_.wait(lock);
    }

    const Pass& pass_;
    const int npts_, end_, maxoverl_;
    const bool overlap_;
    Reflection_Feed& feed_;
    Pass_Store& store_;
    Preparation_Share* const share_;  // null: the reflection routine keeps the rows itself
    std::mutex mutex_;
    std::condition_variable changed_;
    int prepared_;       // the reflections prepared: 1 .. prepared_
    int stored_;         // their rows kept: 1 .. stored_
    int store_next_;     // the first prepared reflection whose row no task has taken
    int formed_next_;    // the first reflection whose structure factor no task has taken
    int formed_last_;    // the last reflection a block reaches
    int first_pending_;  // no block before it is pending
    int pending_;        // blocks not taken
    int computing_ = 0;  // blocks taken and not computed
    int added_upto_;     // the blocks before it are added
    bool adding_ = false, preparing_ = false;
    std::exception_ptr failure_;
};

// Whether the rows of a pass's reflections can be kept on other threads than the one that
// prepares them: a pass that overlaps the two, with refined parameters, none of whose phases'
// structure factors stands other storage in DERIV (the symmetry modes' do, which changes the
// parameter count the rows are stored for while they are).
bool Rows_Deferred(const Refinement_Job& job, bool overlap, int npar) {
    if (!overlap || npar <= 0) return false;
    const int nph = std::clamp(job.Job.Nph, 0, int(job.Phase.size()));
    for (int p = 0; p < nph; ++p)
        if (Phase_Kind_Of(job.Phase[std::size_t(p)]) == Phase_Kind::Symmetry_Modes) return false;
    return true;
}

}  // namespace

bool Formed_Structure_Factor(Refinement_Job& job, int k, float& value) {
    Preparation_Share* d = Bound_Share;
    if (d == nullptr || d->job != &job || d->beside == nullptr || k < 1 ||
        std::size_t(k) >= d->store->formed_state.size())
        return false;
    std::atomic<unsigned char>& state = d->store->formed_state[std::size_t(k)];
    unsigned char seen = Free;
    // not taken: the routine forms it itself; taken: formed within a moment
    if (state.compare_exchange_strong(seen, Claimed, std::memory_order_acq_rel)) return false;
    while (seen == Claimed) {
        std::this_thread::yield();
        seen = state.load(std::memory_order_acquire);
    }
    auto& deriv = job.Parameter_Arrays.DERIV;
    if (seen != Formed || deriv.size() != std::size_t(d->deriv_length)) return false;
    const std::size_t slot = std::size_t(k % d->slots);
    const float* row = d->store->formed_rows.get() + slot * std::size_t(d->deriv_length);
    for (std::size_t j = 0; j < deriv.size(); ++j) deriv[j] += row[j];
    value = d->store->formed_f2[slot];
    return true;
}

bool Defer_Reflection_Row(Refinement_Job& job, int n, int k, int ph, int s, int b0, const float* row) {
    Preparation_Share* d = Bound_Share;
    if (d == nullptr || d->job != &job) return false;
    const auto& a = job.Parameter_Arrays;
    if (k < 1 || s < 1 || s > d->slots || s > a.DERSTO.Rows || s - 1 != k % d->slots) return false;
    const int npar = d->npar;
    if (Point_Parameter_Count(job) != npar) return false;
    float* copy = d->store->rows.data() + std::size_t(s - 1) * std::size_t(npar);
    if (row != nullptr) {
        std::copy_n(row, npar, copy);
    } else {
        const float* dersto = a.DERSTO.data() + (s - 1);
        const std::size_t stride = std::size_t(a.DERSTO.Rows);
        for (int j = 0; j < npar; ++j) copy[j] = dersto[stride * std::size_t(j)];
    }
    d->store->deferred[std::size_t(s - 1)] = Deferred_Row{k, n, ph, s, b0, true};
    return true;
}

void Run_Point_Blocks(Refinement_Job& job, int n, int threads, int& neg_g, int& neg_l,
                      void (*reflection)(Refinement_Job&, int, int, int&, int&),
                      void (*point)(Refinement_Job&, int, int, float), Point_Sums sums) {
    if (n < 1 || n > Max_Patterns) return;
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    auto& pts = job.Pattern_Point_Arrays;
    const int maxreflx = job.Refinement_Limits.MaxREFLX;
    if (maxreflx <= 0 || n > pts.KR.Columns || n > pts.TXV.Columns) return;
    const int maxoverl = std::max(job.Refinement_Limits.MaxOVERL, 1);
    const std::int64_t rows = std::min(pts.KR.Rows, pts.TXV.Rows);
    const int npts = int(std::clamp<std::int64_t>(pat.NPTS, 0, rows));
    const Pass pass{job,
                    n,
                    Last_Pass.fetch_add(1) + 1,
                    Point_Parameter_Count(job),
                    job.Parameter_Arrays.DERIV.size(),
                    pat.Background_Recomputed,
                    std::span<const int>(pts.KR.Column(n - 1)).first(std::size_t(npts)),
                    std::span<const float>(pts.TXV.Column(n - 1)).first(std::size_t(npts)),
                    maxreflx,
                    point,
                    sums};
    const int nblocks = (npts + Points_Per_Block - 1) / Points_Per_Block;
    threads = std::clamp(threads, 1, Max_Threads);
    static thread_local Pass_Store kept;
    Pass_Store& store = kept;
    store.spans.resize(std::size_t(nblocks));
    store.state.resize(std::size_t(nblocks));
    store.held.resize(std::size_t(nblocks));
    Point_Window last_window;
    const int last_reflection = Scan_Blocks(pass, pat, npts, store.spans, last_window);
    store.readers.assign(std::size_t(last_reflection) + 1, 0);
    store.free.clear();
    for (const auto& w : store.works) store.free.push_back(w.get());

    // The constant-wavelength reflections prepare while the blocks before them are computed;
    // the other kinds' reflection routines prepare with no block computing.
    const bool overlap = sums == Point_Sums::Block_Shares;
    Preparation_Share share{&job, pass.npar, maxoverl, &store};
    // (on one thread the rows are kept as the reflections are prepared, while they are at hand)
    const bool deferred =
        threads > 1 && Rows_Deferred(job, overlap, pass.npar) && maxoverl == job.Refinement_Limits.MaxOVERL;
    if (deferred) {
        Size_Reflection_Row_Store(job);
        const std::size_t row_values = std::size_t(maxoverl) * std::size_t(pass.npar);
        if (store.rows.size() < row_values) store.rows.resize(row_values);
        store.deferred.assign(std::size_t(maxoverl), Deferred_Row{});
        store.row_stored.assign(std::size_t(last_reflection) + 1, 0);
        // the structure factors ahead of the calling thread's preparation
        share.beside = Structure_Factor_Beside(job, reflection);
        if (share.beside != nullptr) {
            share.deriv_length = int(pass.deriv_length);
            const std::size_t formed_values = std::size_t(maxoverl) * pass.deriv_length;
            if (store.formed_capacity < formed_values) {
                store.formed_rows = std::make_unique_for_overwrite<float[]>(formed_values);
                store.formed_capacity = formed_values;
            }
            if (store.formed_f2.size() < std::size_t(maxoverl)) store.formed_f2.resize(std::size_t(maxoverl));
            store.Reset_Formed(last_reflection);
        }
    }
    Reflection_Feed feed{job, n, neg_g, neg_l, reflection};
    int b = 0;
    while (b < nblocks) {
        int end = b;
        while (end < nblocks && !Overflows_Ring(store.spans[std::size_t(end)], maxoverl)) ++end;
        if (end > b) Block_Schedule(pass, npts, b, end, maxoverl, overlap, feed, store, deferred ? &share : nullptr)
                .Run(threads);
        if (end < nblocks) {
            Point_Block_Work* w = store.Take_Work();
            Run_Interleaved_Block(pass, npts, end, feed, *w);
            store.free.push_back(w);
            ++end;
        }
        b = end;
    }
    // The point routines read the window of the point from the pattern's record: it holds
    // the last point's, as after the single-threaded pass.
    pat.Point_Window_First = last_window.first;
    pat.Point_Window_Last = last_window.last;
}

}  // namespace Refinement_Cycle
