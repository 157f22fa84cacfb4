// The profile pass in blocks on several threads: the calling thread prepares the reflections in
// order while the threads compute the blocks whose reflections are ready, and a reflection
// takes its overlap slot only once no block still to compute reaches the slot's previous one.
// With a reflection routine that marks its slot and a point routine that checks every slot of
// its window, each pass must prepare every reflection once and in order, never let a point see
// a slot taken by another reflection, count the points as the pass on one thread does, and
// give normal sums with the same bits for any thread count; a reflection or point that throws
// ends the pass with its exception, and the next pass runs whole. Rings from tight (a
// reflection waits for the blocks before it) to loose, with a block whose reflections overflow
// the ring (prepared point by point on the calling thread), excluded and background points.
// A reflection routine may stand other storage in DERIV while it prepares (the symmetry-mode
// structure factors do): the points computed meanwhile still work with the pass's count.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Cycle;

constexpr int Points = 4000;
constexpr int Reflections = 500;
constexpr int Max_Reflections = 1000;
constexpr int Parameters = 6;
constexpr int Wide_Block = 5;  // its points reach up to 70 reflections

// What the routines of one pass see. The reflection routine runs on the calling thread only;
// the point routines read the slots on every thread.
struct Pass_Record {
    int ring = 0;
    std::vector<int> prepared;    // the reflections in the order they were prepared
    std::vector<int> slot_owner;  // by slot: the reflection prepared into it last
    std::vector<float> value;     // by reflection: what its preparation left
    std::vector<int> wrong_slot;  // by point: 1 when a slot of its window held another reflection
    int fail_reflection = 0, fail_point = 0;
};
Pass_Record Record;

void Prepare(Refinement_Job&, int k, int, int&, int&) {
    if (k == Record.fail_reflection) throw std::runtime_error("reflection");
    Record.prepared.push_back(k);
    Record.slot_owner[std::size_t(k % Record.ring)] = k;
    Record.value[std::size_t(k)] = 1.0f / float(k + 3);
}

void Point(Refinement_Job& job, int i, int, float x) {
    if (i == Record.fail_point) throw std::runtime_error("point");
    Point_Block_Work* block = Bound_Point_Block(job);
    ASSERT_NE(block, nullptr);
    float* row = Point_Derivative_Row(job);
    std::fill_n(row, Parameters, 0.0f);
    int wrong = 0;
    for (int k = block->window_first; k >= 1 && k <= block->window_last; ++k) {
        wrong |= Record.slot_owner[std::size_t(k % Record.ring)] != k;
        row[k % Parameters] += Record.value[std::size_t(k)] * x;
    }
    row[Parameters - 1] += 0.25f;  // a background term: every point moves it
    Record.wrong_slot[std::size_t(i - 1)] = wrong;
    Record_Block_Point(*block, Parameters, 0.1f * x - 1.0f, 1.0f / float(i + 7));
}

// Point i's (0-based) window: none, excluded, or about 21 reflections about its angle (up to
// 70 in the wide block).
int Window_Code(int i) {
    if (i % 97 == 13) return Max_Reflections;  // excluded
    if (i < 40 || i % 89 == 5) return 0;       // background only
    const int centre = 1 + i * Reflections / Points;
    const int first = std::max(1, centre - 10);
    const int reach = i / Points_Per_Block == Wide_Block ? 60 : 10 + i % 7;
    const int last = std::min(Reflections, centre + reach);
    return last * Max_Reflections + first;
}

struct Pass_Sums {
    std::vector<float> vx, rjac;
    int points = 0, bragg_points = 0, first = 0, last = 0;
};

class Point_Blocks_Threads : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {Points, Max_Reflections, Parameters + 2, GetParam()};
        Job.NPATT = 1;
        Job.N_Refined_Parameters = Parameters;
        Allocate_Refinement_Arrays(Process_Job);
        Pattern_Record& p = Per_Pattern_Block[0];
        p.NPTS = Points;
        for (int i = 0; i < Points; ++i) {
            Pattern_Point_Arrays.KR(i, 0) = Window_Code(i);
            Pattern_Point_Arrays.TXV(i, 0) = 10.0f + 0.013f * float(i);
        }
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }

    // One pass with `threads` threads and the background refined or not.
    static Pass_Sums Run(int threads, bool background) {
        Record.ring = GetParam();
        Record.prepared.clear();
        Record.slot_owner.assign(std::size_t(Record.ring), 0);
        Record.value.assign(std::size_t(Reflections) + 1, 0.0f);
        Record.wrong_slot.assign(std::size_t(Points), 0);
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Background_Recomputed = background;
        p.Cycle_Points = p.Cycle_Bragg_Points = 0;
        std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
        std::fill(Parameter_Arrays.RJAC.data(), Parameter_Arrays.RJAC.data() + Parameter_Arrays.RJAC.size(), 0.0f);
        int neg_g = 0, neg_l = 0;
        Run_Point_Blocks(Process_Job, 1, threads, neg_g, neg_l, Prepare, Point);
        return {Parameter_Arrays.VX,
                std::vector<float>(Parameter_Arrays.RJAC.data(),
                                   Parameter_Arrays.RJAC.data() + Parameter_Arrays.RJAC.size()),
                p.Cycle_Points,
                p.Cycle_Bragg_Points,
                p.Point_Window_First,
                p.Point_Window_Last};
    }
};

bool Same_Bits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST_P(Point_Blocks_Threads, EveryThreadCountPreparesInOrderKeepsTheSlotsAndGivesTheSameSums) {
    int points = 0, bragg = 0, last_reflection = 0, last_code = 0;
    for (int i = 0; i < Points; ++i) {
        const int code = Window_Code(i);
        if (code == Max_Reflections) continue;
        ++points;
        last_code = code;
        if (code == 0) continue;
        ++bragg;
        last_reflection = std::max(last_reflection, code / Max_Reflections);
    }
    std::vector<int> in_order(static_cast<std::size_t>(last_reflection));
    for (int k = 1; k <= last_reflection; ++k) in_order[std::size_t(k - 1)] = k;
    for (const bool background : {false, true}) {
        const Pass_Sums one = Run(1, background);
        for (const int threads : {1, 2, 3, 8}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, background " << background);
            const Pass_Sums s = threads == 1 ? one : Run(threads, background);
            EXPECT_EQ(Record.prepared, in_order);
            EXPECT_EQ(std::count(Record.wrong_slot.begin(), Record.wrong_slot.end(), 1), 0);
            EXPECT_EQ(s.points, points);
            EXPECT_EQ(s.bragg_points, bragg);
            EXPECT_EQ(s.first, last_code % Max_Reflections);
            EXPECT_EQ(s.last, last_code / Max_Reflections);
            EXPECT_TRUE(Same_Bits(s.vx, one.vx));
            EXPECT_TRUE(Same_Bits(s.rjac, one.rjac));
            EXPECT_NE(s.vx[Parameters - 1], 0.0f);
        }
    }
}

TEST_P(Point_Blocks_Threads, AFailingReflectionOrPointEndsThePassAndTheNextRunsWhole) {
    const Pass_Sums whole = Run(1, true);
    struct Failure {
        int reflection, point;
        const char* what;
    };
    const Failure failures[] = {{1, 0, "reflection"}, {233, 0, "reflection"}, {0, 1, "point"},
                                {0, Wide_Block * Points_Per_Block + 7, "point"}, {0, Points, "point"}};
    for (const Failure& f : failures) {
        for (const int threads : {1, 3, 8}) {
            SCOPED_TRACE(testing::Message() << f.what << " " << f.reflection + f.point << ", " << threads << " threads");
            Record.fail_reflection = f.reflection;
            Record.fail_point = f.point;
            try {
                Run(threads, true);
                ADD_FAILURE() << "the pass did not fail";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), f.what);
            }
            Record.fail_reflection = Record.fail_point = 0;
            const Pass_Sums again = Run(threads, true);
            EXPECT_TRUE(Same_Bits(again.vx, whole.vx));
            EXPECT_TRUE(Same_Bits(again.rjac, whole.rjac));
        }
    }
}

// A reflection routine that stands a row shorter than the refined count in DERIV while it
// prepares `reflection`, one of those the calling thread prepares once the threads have
// started, and a point routine whose point `point`, of the first block, waits for that row to
// stand before it reads its parameter count: the schedule of a block computed beside a
// reflection whose structure factors stand a longer row in DERIV for a moment.
struct Standing_Row {
    int reflection = 0, point = 0;
    std::mutex mutex;
    std::condition_variable changed;
    bool standing = false, read_beside = false;
    std::vector<int> counts;  // by point: the parameter count it worked with
};
Standing_Row Stand;
constexpr auto Stand_Wait = std::chrono::seconds(20);

void Prepare_Standing(Refinement_Job& job, int k, int, int&, int&) {
    if (k != Stand.reflection) return;
    std::vector<float> other(2, 0.0f);
    std::unique_lock<std::mutex> lock(Stand.mutex);
    job.Parameter_Arrays.DERIV.swap(other);
    Stand.standing = true;
    Stand.changed.notify_all();
    Stand.changed.wait_for(lock, Stand_Wait, [] { return Stand.read_beside; });
    job.Parameter_Arrays.DERIV.swap(other);
    Stand.standing = false;
}

void Point_Beside_Standing(Refinement_Job& job, int i, int, float) {
    Point_Block_Work* block = Bound_Point_Block(job);
    ASSERT_NE(block, nullptr);
    if (i == Stand.point) {
        std::unique_lock<std::mutex> lock(Stand.mutex);
        Stand.changed.wait_for(lock, Stand_Wait, [] { return Stand.standing; });
        Stand.counts[std::size_t(i - 1)] = Point_Parameter_Count(job);
        Stand.read_beside = Stand.standing;
        Stand.changed.notify_all();
    } else {
        Stand.counts[std::size_t(i - 1)] = Point_Parameter_Count(job);
    }
    float* row = Point_Derivative_Row(job);
    std::fill_n(row, Parameters, 1.0f);
    Record_Block_Point(*block, Parameters, 1.0f, 1.0f);
}

TEST_P(Point_Blocks_Threads, PointsKeepThePassCountWhileTheReflectionRoutineStandsAnotherRowInDeriv) {
    // the first reflection past those of the first block: the calling thread prepares it with
    // the threads started, before it computes any block itself
    int first_block_last = 0;
    for (int i = 0; i < Points_Per_Block; ++i)
        if (const int code = Window_Code(i); code != Max_Reflections)
            first_block_last = std::max(first_block_last, code / Max_Reflections);
    Stand.reflection = first_block_last + 1;
    Stand.point = 41;  // the first Bragg point
    ASSERT_GT(Window_Code(Stand.point - 1), Max_Reflections);
    ASSERT_EQ(Point_Parameter_Count(Process_Job), Parameters);
    const std::size_t deriv_length = Parameter_Arrays.DERIV.size();
    for (const int threads : {2, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        Stand.standing = Stand.read_beside = false;
        Stand.counts.assign(std::size_t(Points), -1);
        int neg_g = 0, neg_l = 0;
        Run_Point_Blocks(Process_Job, 1, threads, neg_g, neg_l, Prepare_Standing, Point_Beside_Standing);
        EXPECT_TRUE(Stand.read_beside);
        EXPECT_EQ(Stand.counts[std::size_t(Stand.point - 1)], Parameters);
        const auto other_count = [](int c) { return c != -1 && c != Parameters; };
        EXPECT_EQ(std::count_if(Stand.counts.begin(), Stand.counts.end(), other_count), 0);
        EXPECT_EQ(Parameter_Arrays.DERIV.size(), deriv_length);
    }
}

// A reflection routine that leaves its row for the points as the constant-wavelength one
// does, through a pass on several threads when it takes the row (kept later, on any thread)
// or else at once, and a point routine that reads every row of its window from the store:
// each row must be kept, and be its reflection's, before any point reads it, whichever thread
// keeps it.
struct Kept_Rows {
    bool defer = true;
    int deferred = 0;             // rows the pass took
    std::vector<int> missing;     // by point: 1 when a row of its window was not kept
};
Kept_Rows Kept;

void Prepare_Row(Refinement_Job& job, int k, int n, int&, int&) {
    const int s = k % Record.ring + 1;
    float row[Parameters] = {};
    for (int j = 0; j < Parameters - 1; ++j)
        if ((k + j) % 3 != 0) row[j] = 1.0f / float(k + 5 * j + 1);
    if (Kept.defer && Defer_Reflection_Row(job, n, k, 1, s, 0, row)) {
        ++Kept.deferred;
        return;
    }
    Store_Reflection_Row(job, n, k, 1, s, 0, row);
}

void Point_Reading_Rows(Refinement_Job& job, int i, int n, float x) {
    Point_Block_Work* block = Bound_Point_Block(job);
    ASSERT_NE(block, nullptr);
    float* row = Point_Derivative_Row(job);
    std::fill_n(row, Parameters, 0.0f);
    int missing = 0;
    for (int k = block->window_first; k >= 1 && k <= block->window_last; ++k) {
        const int s = k % Record.ring + 1;
        const Reflection_Row_Tag* tag = Stored_Reflection_Row(job, n, k, 1, s, 0);
        if (tag == nullptr) {
            missing = 1;
            continue;
        }
        Add_Stored_Reflection_Row(job, *tag, s, 0.01f * x + float(k % 5), Unit_Role_Factors());
    }
    row[Parameters - 1] += 0.25f;
    Kept.missing[std::size_t(i - 1)] = missing;
    Record_Block_Point(*block, Parameters, 0.1f * x - 1.0f, 1.0f / float(i + 7));
}

TEST_P(Point_Blocks_Threads, RowsKeptOnAnyThreadReachEveryPointAsRowsKeptAtOnce) {
    Record.ring = GetParam();
    const auto run = [](int threads, bool defer) {
        Kept.defer = defer;
        Kept.deferred = 0;
        Kept.missing.assign(std::size_t(Points), 0);
        std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
        std::fill(Parameter_Arrays.RJAC.data(), Parameter_Arrays.RJAC.data() + Parameter_Arrays.RJAC.size(), 0.0f);
        Clear_Reflection_Rows(Process_Job);
        int neg_g = 0, neg_l = 0;
        Run_Point_Blocks(Process_Job, 1, threads, neg_g, neg_l, Prepare_Row, Point_Reading_Rows);
        return Pass_Sums{Parameter_Arrays.VX,
                         std::vector<float>(Parameter_Arrays.RJAC.data(),
                                            Parameter_Arrays.RJAC.data() + Parameter_Arrays.RJAC.size())};
    };
    const Pass_Sums at_once = run(1, false);
    EXPECT_EQ(std::count(Kept.missing.begin(), Kept.missing.end(), 1), 0);
    for (const int threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const Pass_Sums s = run(threads, true);
        // on one thread the rows are kept as the reflections are prepared
        if (threads == 1) EXPECT_EQ(Kept.deferred, 0);
        else EXPECT_GT(Kept.deferred, 0);
        EXPECT_EQ(std::count(Kept.missing.begin(), Kept.missing.end(), 1), 0);
        EXPECT_TRUE(Same_Bits(s.vx, at_once.vx));
        EXPECT_TRUE(Same_Bits(s.rjac, at_once.rjac));
    }
    // outside a pass nothing is taken
    float row[Parameters] = {1.0f};
    EXPECT_FALSE(Defer_Reflection_Row(Process_Job, 1, 3, 1, 3 % Record.ring + 1, 0, row));
}

// Rings: tight (a block's reflections and those of the next few fill it), the wide block's
// reach, and loose.
INSTANTIATE_TEST_SUITE_P(Rings, Point_Blocks_Threads, ::testing::Values(72, 110, 2024));

}  // namespace
