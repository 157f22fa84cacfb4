// The state two jobs on two threads would otherwise share: the library's error pairs, the
// free-format reader, the space-group working data, the least-squares module data, the random
// generators, the axial-profile caches, the structure-factor worker pool and the file units.
// Two threads doing the same work at once must each get what a thread alone gets (the
// ThreadSanitizer build, `make tsan`, runs these tests and reports any race).
#include <gtest/gtest.h>

#include <barrier>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "library/crystal/fcalc.hpp"
#include "library/crystal/fcalc_vector.hpp"
#include "library/least_squares/lsq.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_state.hpp"
#include "library/peak_shapes/profile_functions.hpp"
#include "library/random/random_generators.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "platform/runtime/unit_table.hpp"
#include "platform/runtime/units.hpp"
#include "tests/least_squares/lsq_test_support.hpp"

namespace {

namespace SG = LTMD_Space_Group_Operations;
namespace TU = LTMD_Text_Utilities;
namespace LS = LTMD_Least_Squares;
namespace RG = LTMD_Random_Generators;
namespace PF = LTMD_Profile_Functions;

constexpr int Rounds = 200;  // repetitions of each task while the other thread runs

// Runs work(0) and work(1) on two new threads, started together so that they overlap.
void On_Two_Threads(const std::function<void(int)>& work) {
    std::latch start(2);
    std::vector<std::thread> threads;
    for (int k = 0; k < 2; ++k)
        threads.emplace_back([&, k] {
            start.arrive_and_wait();
            work(k);
        });
    for (auto& t : threads) t.join();
}

// Runs f on a new thread of its own (a job alone) and returns its result.
template <class F>
auto Alone(F f) {
    decltype(f()) result{};
    std::thread([&] { result = f(); }).join();
    return result;
}

std::string File_Text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Temporary_Path(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("threads_" + name + "_" + std::to_string(::getpid()) + ".txt"))
        .string();
}

// ---------------------------------------------------------------------------------------------
// Error pairs: an error set on one thread is not seen on another, nor cleared by it.

struct Pair_Ref {
    bool& flag;
    std::string& message;
};

struct Pair_Case {
    const char* module;
    std::function<Pair_Ref()> pair;  // the pair as the calling thread sees it
};

void PrintTo(const Pair_Case& c, std::ostream* out) { *out << c.module; }

class ErrorPairs : public ::testing::TestWithParam<Pair_Case> {};

TEST_P(ErrorPairs, EachThreadSeesOnlyItsOwnError) {
    const Pair_Case& c = GetParam();
    std::barrier step(2);
    std::vector<std::string> seen(4);
    On_Two_Threads([&](int k) {
        Pair_Ref p = c.pair();
        LTMD_Error_Pairs::Clear_Error_Pair(p.flag, p.message);
        step.arrive_and_wait();
        if (k == 0) LTMD_Error_Pairs::Set_Error_Pair(p.flag, p.message, "first job failed", 150);
        step.arrive_and_wait();
        // the second thread, which set nothing yet, sees no error
        if (k == 1) seen[0] = p.flag ? "set: " + p.message : "clear";
        step.arrive_and_wait();
        if (k == 1) LTMD_Error_Pairs::Set_Error_Pair(p.flag, p.message, "second job failed", 150);
        step.arrive_and_wait();
        seen[std::size_t(1 + k)] = p.message;
        step.arrive_and_wait();
        if (k == 1) LTMD_Error_Pairs::Clear_Error_Pair(p.flag, p.message);
        step.arrive_and_wait();
        // a clearing on the second thread leaves the first thread's error
        if (k == 0) seen[3] = p.flag ? p.message : "cleared";
    });
    EXPECT_EQ(seen[0], "clear");
    EXPECT_EQ(seen[1], "first job failed");
    EXPECT_EQ(seen[2], "second job failed");
    EXPECT_EQ(seen[3], "first job failed");
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ErrorPairs,
    ::testing::Values(
        Pair_Case{"Space_Group", [] { return Pair_Ref{SG::Space_Group_Error, SG::Space_Group_Error_Message}; }},
        Pair_Case{"Text_Utilities", [] { return Pair_Ref{TU::Text_Utilities_Error, TU::Text_Utilities_Error_Message}; }},
        Pair_Case{"Numerics",
                  [] { return Pair_Ref{LTMD_Numerics::Numerics_Error, LTMD_Numerics::Numerics_Error_Message}; }},
        Pair_Case{"LSQ", [] { return Pair_Ref{LS::LSQ_Error, LS::LSQ_Error_Message}; }},
        Pair_Case{"Fcalc", [] { return Pair_Ref{LTMD_Fcalc::Fcalc_Error, LTMD_Fcalc::Fcalc_Error_Message}; }},
        Pair_Case{"Random", [] { return Pair_Ref{RG::Random_Error, RG::Random_Error_Message}; }}),
    [](const auto& info) { return std::string(info.param.module); });

// ---------------------------------------------------------------------------------------------
// The free-format reader: its state (error code, line number, message lines) is the caller's.

struct FindFMT_Result {
    std::string format;
    int code = 0, line_number = 0, message_count = 0;
    std::array<std::string, TU::FindFMT_Max_Messages> messages;
    bool operator==(const FindFMT_Result&) const = default;
};

FindFMT_Result Read_With_FindFMT(const std::string& text, int lines_before) {
    TU::Reset_FindFMT_State(lines_before);
    std::string line = text, format;
    TU::FindFMT(0, line, "IFFA", format, 60);
    const auto& s = TU::FindFMT_State;
    return {format, s.FindFMT_Error_Code, s.FindFMT_Line_Number, s.FindFMT_Message_Count, s.FindFMT_Message_Lines};
}

TEST(FindFMTThreads, EachThreadKeepsItsOwnReaderState) {
    // one line that reads and one with a bad character in a numeric field
    const std::array<std::string, 2> lines = {"  12  3.5  7.25 Fe1", "  12  3.x  7.25 Fe1"};
    const std::array<int, 2> before = {10, 500};
    std::array<FindFMT_Result, 2> alone;
    for (int k = 0; k < 2; ++k) alone[k] = Alone([&] { return Read_With_FindFMT(lines[k], before[k]); });
    ASSERT_EQ(alone[0].code, 0);
    ASSERT_NE(alone[1].code, 0);
    std::array<int, 2> mismatches{};
    On_Two_Threads([&](int k) {
        for (int r = 0; r < Rounds; ++r)
            if (!(Read_With_FindFMT(lines[k], before[k]) == alone[k])) ++mismatches[k];
    });
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

// ---------------------------------------------------------------------------------------------
// Space groups built on two threads at once: the interpreters' working data is each thread's.

struct Built_Group {
    SG::Symmetry_Group_Type group;
    bool error = false;
    std::string message;
    bool operator==(const Built_Group&) const = default;
};

Built_Group Build(const std::string& symbol) {
    SG::Clear_Space_Group_Error();
    Built_Group b;
    SG::Set_SpaceGroup(symbol, b.group);
    b.error = SG::Space_Group_Error;
    b.message = SG::Space_Group_Error_Message;
    return b;
}

TEST(SpaceGroupThreads, GroupsBuiltAtOnceAreTheGroupsBuiltAlone) {
    // Each thread alternates between a symbol of the table, a Hall symbol and a bad text.
    const std::array<std::vector<std::string>, 2> symbols = {
        std::vector<std::string>{"P 21/c", "-P 2ac 2n", "X 9 9"},
        std::vector<std::string>{"F d -3 m", "R -3 c", "P 6/m m m", "I 41/a m d"}};
    std::array<std::vector<Built_Group>, 2> alone;
    for (int k = 0; k < 2; ++k)
        for (const std::string& s : symbols[k]) alone[k].push_back(Alone([&] { return Build(s); }));
    ASSERT_TRUE(alone[0][2].error);
    ASSERT_FALSE(alone[1][0].error);
    ASSERT_EQ(alone[1][0].group.Multiplicity, 192);
    std::array<int, 2> mismatches{};
    On_Two_Threads([&](int k) {
        const auto& list = symbols[std::size_t(k)];
        for (int r = 0; r < Rounds / 4; ++r)
            for (std::size_t i = 0; i < list.size(); ++i)
                if (!(Build(list[i]) == alone[std::size_t(k)][i])) ++mismatches[std::size_t(k)];
    });
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

// ---------------------------------------------------------------------------------------------
// Least squares: two record fits at once, each writing its listing on unit 41 of its own unit
// table, give the parameters and the listing of each fit run alone.

const LS::LSQ_Record_Model_Routine Peak_Model = [](int, float x, float& yc, LS::LSQ_Parameter_Record& p,
                                                    std::optional<bool> derivatives) {
    const std::span<const float> v(p.Value.data(), std::size_t(p.Num_Params));
    yc = lsq_test::Peaks(x, v, derivatives && *derivatives ? p.Derivative.data() : nullptr);
};

struct Fit_Result {
    std::vector<float> values, sigmas;
    float chi2 = 0.0f;
    bool error = false;
    std::string listing;
    std::vector<std::string> lines;
    bool operator==(const Fit_Result&) const = default;
};

const std::array<std::vector<float>, 2> Fit_Truth = {
    std::vector<float>{15.0f, 400.0f, 50.0f, 0.7f, 900.0f, 52.0f, 0.9f}, std::vector<float>{40.0f, 2500.0f, 49.0f, 0.4f}};

// The patterns are drawn before the jobs start: the C library's Poisson set-up (lgamma) writes
// a global of its own.
std::array<lsq_test::Pattern, 2> Fit_Patterns() {
    std::array<lsq_test::Pattern, 2> p;
    for (int job = 0; job < 2; ++job)
        p[job] = lsq_test::Synthetic_Pattern(Fit_Truth[job], 500, 47.0f, 0.016f, 2024u + unsigned(job));
    return p;
}

Fit_Result Record_Fit(int job, const lsq_test::Pattern& p, const std::string& name) {
    const std::vector<float>& truth = Fit_Truth[std::size_t(job)];
    LS::LSQ_Data_Record data;
    data.Num_Obs = int(p.x.size());
    data.X_Obs = p.x;
    data.Y_Obs = p.y;
    data.Weight = p.w;
    data.Y_Calc = p.yc;
    LS::LSQ_Parameter_Record params;
    params.Num_Params = int(truth.size());
    for (int l = 0; l < params.Num_Params; ++l) {
        params.Value[l] = truth[std::size_t(l)] * (l % 2 == 0 ? 1.02f : 0.97f);
        params.Code[l] = 1;
        params.Name[l] = "P" + std::to_string(l + 1);
    }
    LS::LSQ_Conditions_Record conditions;
    conditions.Num_Cycles = 20;
    conditions.Weight_Mode = 1;
    LTMD_Error_Pairs::Clear_Error_Pair(LS::LSQ_Error_Flag, LS::LSQ_Error_Message);
    runtime::Unit_Table units;
    runtime::Unit_Table_Scope scope(units);
    lsq_test::Listing out(name);
    Fit_Result r;
    r.lines.assign(40, std::string());
    LS::Marquardt_LSQ_Fit_Record(Peak_Model, data, conditions, params, out.unit, r.chi2, &r.lines);
    r.values.assign(params.Value.begin(), params.Value.begin() + params.Num_Params);
    r.sigmas.assign(params.Sigma.begin(), params.Sigma.begin() + params.Num_Params);
    r.error = LS::LSQ_Error;
    r.listing = out.Text();
    return r;
}

TEST(LeastSquaresThreads, TwoFitsAtOnceGiveTheFitsRunAlone) {
    const std::array<lsq_test::Pattern, 2> patterns = Fit_Patterns();
    std::array<Fit_Result, 2> alone;
    for (int k = 0; k < 2; ++k)
        alone[k] = Alone([&] { return Record_Fit(k, patterns[k], "alone" + std::to_string(k)); });
    ASSERT_FALSE(alone[0].error);
    ASSERT_NE(alone[0].listing.find("=> Final value of Chi2"), std::string::npos);
    ASSERT_NE(alone[0].values, alone[1].values);
    std::array<Fit_Result, 2> together;
    On_Two_Threads([&](int k) {
        for (int r = 0; r < 3; ++r) together[k] = Record_Fit(k, patterns[k], "together" + std::to_string(k));
    });
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(together[k].values, alone[k].values) << k;
        EXPECT_EQ(together[k].sigmas, alone[k].sigmas) << k;
        EXPECT_EQ(together[k].chi2, alone[k].chi2) << k;
        EXPECT_EQ(together[k].lines, alone[k].lines) << k;
        EXPECT_EQ(together[k].listing, alone[k].listing) << k;
    }
}

// ---------------------------------------------------------------------------------------------
// Random numbers: each thread draws from its own generator, which starts from the seeds a
// process starts from.

std::vector<float> Draws(std::optional<int> seed) {
    if (seed) {
        const std::array<int, RG::Random_Seed_Size> seeds{*seed, 7 * *seed + 1};
        RG::Set_Random_Seeds(seeds);
    }
    std::vector<float> out(64);
    for (float& v : out) v = RG::Uniform_Random_Draw();
    return out;
}

TEST(RandomThreads, EachThreadDrawsItsOwnSequence) {
    const std::vector<float> fresh = Alone([] { return Draws(std::nullopt); });
    const std::array<std::vector<float>, 2> alone = {Alone([] { return Draws(11); }), Alone([] { return Draws(23); })};
    ASSERT_NE(alone[0], alone[1]);
    std::array<int, 2> mismatches{};
    On_Two_Threads([&](int k) {
        // a thread that seeds nothing starts as a process does
        if (Draws(std::nullopt) != fresh) ++mismatches[k];
        for (int r = 0; r < Rounds; ++r)
            if (Draws(k == 0 ? 11 : 23) != alone[std::size_t(k)]) ++mismatches[k];
    });
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

// ---------------------------------------------------------------------------------------------
// Axial asymmetry: the cache of peak geometries is each thread's, so that two jobs computing
// different peaks at once get each the values of its own peaks.

struct Axial_Values {
    std::vector<double> values;
    bool operator==(const Axial_Values&) const = default;
};

Axial_Values Axial_Peaks(int job) {
    PF::Init_Profile_Constant_Tables();
    Axial_Values out;
    // more peaks than the cache holds, so that entries are replaced while the other thread reads
    for (int peak = 0; peak < PF::Axial_Geometry_Capacity + 8; ++peak) {
        const float centre = 8.0f + 0.5f * float(peak) + (job == 0 ? 0.0f : 0.013f);
        const float a1 = job == 0 ? 0.02f : 0.035f, a2 = job == 0 ? 0.03f : 0.01f;
        for (int point = -3; point <= 3; ++point) {
            float d0, dh, de, d1, d2, v;
            PF::Axial_Divergence_Profile(0.3f, 0.08f, a1, a2, centre + 0.02f * float(point), centre, d0, dh, de, d1,
                                         d2, v, true, false);
            out.values.insert(out.values.end(), {v, d0, dh, d1, d2});
        }
    }
    return out;
}

TEST(AxialProfileThreads, PeaksComputedAtOnceAreThePeaksComputedAlone) {
    const std::array<Axial_Values, 2> alone = {Alone([] { return Axial_Peaks(0); }),
                                               Alone([] { return Axial_Peaks(1); })};
    ASSERT_NE(alone[0], alone[1]);
    std::array<int, 2> mismatches{};
    On_Two_Threads([&](int k) {
        for (int r = 0; r < 10; ++r)
            if (!(Axial_Peaks(k) == alone[std::size_t(k)])) ++mismatches[k];
    });
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

// ---------------------------------------------------------------------------------------------
// The structure-factor worker pool: two callers at once each get their own list run whole.

TEST(FcalcPoolThreads, TwoCallersAtOnceEachGetTheirOwnSums) {
    const int kept_threads = LTMD_Fcalc::Fcalc_Threads;
    LTMD_Fcalc::Fcalc_Threads = 4;
    constexpr int N = 4096;
    constexpr long long Work = 1000000;  // per item: well above the pool's threshold
    std::array<int, 2> mismatches{};
    On_Two_Threads([&](int k) {
        std::vector<long long> out(N);
        for (int r = 0; r < 50; ++r) {
            std::fill(out.begin(), out.end(), 0);
            LTMD_Fcalc::detail::Parallel_For(N, Work, [&](int begin, int end) {
                for (int i = begin; i < end; ++i) out[std::size_t(i)] += (k + 1) * 1000000LL + i;
            });
            for (int i = 0; i < N; ++i)
                if (out[std::size_t(i)] != (k + 1) * 1000000LL + i) {
                    ++mismatches[k];
                    break;
                }
        }
    });
    LTMD_Fcalc::Fcalc_Threads = kept_threads;
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
}

// ---------------------------------------------------------------------------------------------
// File units: each job's table of its own, the process's table for threads that install none.

TEST(UnitTableThreads, TwoJobsWriteTheirOwnListingOnTheSameUnits) {
    constexpr int Lines = 300;
    std::array<std::array<std::string, 2>, 2> paths;
    for (int k = 0; k < 2; ++k)
        for (int u = 0; u < 2; ++u) paths[k][u] = Temporary_Path("job" + std::to_string(k) + "_unit" + std::to_string(7 + u));
    std::array<std::string, 2> failures;
    On_Two_Threads([&](int k) {
        runtime::Unit_Table units;
        runtime::Unit_Table_Scope scope(units);
        for (int u = 0; u < 2; ++u) {
            const runtime::Io_Result r =
                runtime::Open(7 + u, paths[k][u], {runtime::Status::Replace, runtime::Access::Write});
            if (!r.ok()) failures[k] += r.message + "\n";
        }
        for (int i = 0; i < Lines; ++i)
            for (int u = 0; u < 2; ++u)
                if (!runtime::Write_Line(7 + u, "job " + std::to_string(k) + " unit " + std::to_string(7 + u) +
                                                     " line " + std::to_string(i))
                         .ok())
                    failures[k] += "write failed\n";
        runtime::Close(7);
        // unit 8 is left open: the table closes it when the job ends
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_FALSE(runtime::Is_Connected(7));  // the process's table never saw the jobs' units
    for (int k = 0; k < 2; ++k)
        for (int u = 0; u < 2; ++u) {
            std::string expected;
            for (int i = 0; i < Lines; ++i)
                expected += "job " + std::to_string(k) + " unit " + std::to_string(7 + u) + " line " +
                            std::to_string(i) + "\n";
            EXPECT_EQ(File_Text(paths[k][u]), expected) << k << " " << 7 + u;
            std::filesystem::remove(paths[k][u]);
        }
}

TEST(UnitTableThreads, ThreadsWithoutATableShareTheProcessUnitsAndScopesNest) {
    const std::string shared_path = Temporary_Path("process_unit"), inner_path = Temporary_Path("inner_unit");
    ASSERT_TRUE(runtime::Open(97, shared_path, {runtime::Status::Replace, runtime::Access::Write}).ok());
    const unsigned long long process_connection = runtime::Connection_Number(97);
    bool seen_outside = false, hidden_inside = false, back_after = false;
    unsigned long long inner_connection = 0;
    std::thread([&] {
        seen_outside = runtime::Is_Connected(97) && runtime::Write_Line(97, "from another thread").ok();
        runtime::Unit_Table units;
        {
            runtime::Unit_Table_Scope scope(units);
            hidden_inside = !runtime::Is_Connected(97) && runtime::Free_Unit() == 1;
            runtime::Open(97, inner_path, {runtime::Status::Replace, runtime::Access::Write});
            inner_connection = runtime::Connection_Number(97);
            runtime::Write_Line(97, "inner");
        }
        back_after = runtime::Connection_Number(97) == process_connection;
    }).join();
    EXPECT_TRUE(seen_outside);
    EXPECT_TRUE(hidden_inside);
    EXPECT_TRUE(back_after);
    EXPECT_NE(inner_connection, process_connection);  // no number is given twice over the run
    runtime::Close(97);
    EXPECT_EQ(File_Text(shared_path), "from another thread\n");
    EXPECT_EQ(File_Text(inner_path), "inner\n");  // flushed and closed with its table
    std::filesystem::remove(shared_path);
    std::filesystem::remove(inner_path);
}

}  // namespace
