// The reflection window of every point: windows against a brute-force search over points and
// reflections, the rounding of the window edges, excluded regions, irregular abscissae, time of
// flight tails, patterns of two phases sorted together, the listings, and every check that
// stops the job (overlap counted as last - first + 1, no reflections, asymmetry, orientation,
// windows that KR cannot hold).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/cycle/reflection_order.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Cycle::Decode_Point_Window;
using Refinement_Cycle::Split_Reflection_Code;
using Refinement_Cycle::Order_Reflections_By_Point;

constexpr int Max_Reflections = 260;
constexpr int Overlap = 6;
constexpr int Points = 101;

int Code(int phase, int w, int h, int k, int l) {
    const int sign = phase <= 8 ? 1 : -1;
    const int q = phase <= 8 ? phase : phase - 8;
    return sign * (q * (1 << 27) + w * (1 << 24) + (h + 128) * (1 << 16) + (k + 128) * (1 << 8) + (l + 128));
}

struct Order_Model : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {200, Max_Reflections, 10, Overlap};
        Job.NPATT = 1;
        Job.Nph = 1;
        Job.Codes_Decoded = true;
        Allocate_Refinement_Arrays(Process_Job);
        Pattern_Record& p = P();
        p.Uni = 0;
        p.Npr = 7;
        p.Thmin = 10.0f;
        p.Step = 0.5f;
        p.Thmax = 60.0f;
        p.NPTS = Points;
        p.Constant_Step = 1;
        p.Wdt = 2.0f;
        p.AsyLim = 180.0f;
        p.Ioc = 0;
        p.Ppl = 0;
        Screen_Message_Sink = [](std::string_view) {};
        for (int i = 0; i < Points; ++i) Pattern_Point_Arrays.TXV(i, 0) = p.Thmin + float(i) * p.Step;
        for (int ph = 0; ph < 2; ++ph) P().Phase[std::size_t(ph)].Contribution = 1;
    }
    void TearDown() override {
        Screen_Message_Sink = nullptr;
        runtime::Close(7);
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static Pattern_Record& P() { return Per_Pattern_Block[0]; }

    // Reflections of phase `phase` with (width, position) pairs, after those already given.
    static void Add_Reflections(int phase, const std::vector<std::array<float, 2>>& list) {
        int first = 0;
        for (int ph = 0; ph < Max_Phases; ++ph) first += P().Phase[std::size_t(ph)].Reflection_Count;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int r = first + int(i);
            Reflection_Arrays.IREFS(r, 0) = Code(phase, 1, int(i % 7), 1, phase);
            Reflection_Arrays.REFS(r, 0, 0) = list[i][0];
            Reflection_Arrays.REFS(r, 1, 0) = list[i][1];
            Reflection_Arrays.REFS(r, 3, 0) = 2.0f;
            Reflection_Arrays.FF(r, 0) = 100.0f * float(phase) + float(i);
        }
        P().Phase[std::size_t(phase - 1)].Reflection_Count += int(list.size());
    }
    static Refinement_Cycle::Point_Window Window(int j) {
        return Decode_Point_Window(Pattern_Point_Arrays.KR(j - 1, 0), Max_Reflections);
    }
    static void Order() { Order_Reflections_By_Point(Refinement_Model::Process_Job, 1, Points); }
    // The text of the stop, or empty when the ordering ran through.
    static std::string Stop_Text() {
        Screen_Message_Capture capture;
        try {
            Order();
        } catch (const Refinement_Model::Refinement_Stop&) {
            return capture.Lines().empty() ? std::string("?") : capture.Lines().back();
        }
        return {};
    }
};

// Brute force: point j lies in the window of a reflection when the nearest point of each edge
// (halves rounded up) brackets it.
std::vector<std::array<int, 2>> Expected_Windows(const std::vector<std::array<float, 2>>& list, float wdt) {
    std::vector<std::array<int, 2>> w(Points, {0, 0});
    for (int j = 1; j <= Points; ++j) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const double lo = std::floor((list[i][1] - wdt * list[i][0] - 10.0) / 0.5 + 0.5) + 1.0;
            const double hi = std::floor((list[i][1] + wdt * list[i][0] - 10.0) / 0.5 + 0.5) + 1.0;
            if (j >= std::max(lo, 1.0) && j <= hi) {
                if (w[std::size_t(j - 1)][0] == 0) w[std::size_t(j - 1)][0] = int(i) + 1;
                w[std::size_t(j - 1)][1] = int(i) + 1;
            }
        }
    }
    // The first point whose window starts after reflection 1 starts at reflection 1.
    for (auto& p : w)
        if (p[0] >= 2) {
            p[0] = 1;
            break;
        }
    return w;
}

TEST_F(Order_Model, WindowsAgreeWithABruteForceSearch) {
    const std::vector<std::array<float, 2>> list = {{0.4f, 14.1f}, {0.5f, 15.0f}, {0.3f, 15.3f}, {0.6f, 22.77f},
                                                    {0.45f, 31.0f}, {0.7f, 33.2f}, {0.5f, 47.9f}, {0.8f, 58.6f}};
    Add_Reflections(1, list);
    Screen_Message_Capture capture;
    Order();
    const auto expected = Expected_Windows(list, 2.0f);
    int covered = 0;
    for (int j = 1; j <= Points; ++j) {
        EXPECT_EQ(Window(j).First, expected[std::size_t(j - 1)][0]) << "point " << j;
        EXPECT_EQ(Window(j).Last, expected[std::size_t(j - 1)][1]) << "point " << j;
        covered += expected[std::size_t(j - 1)][1] != 0;
    }
    EXPECT_GT(covered, 20);
    EXPECT_EQ(Pattern_Point_Arrays.KR(0, 0), 0);  // no reflection reaches 10 degrees
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_EQ(capture.Lines()[0], " =>  Ordering reflections contributing to each point for pattern:       1");
}

// A long pattern (its points marked by several threads in ranges) on a constant and on an
// irregular step: for any thread count every point's window is the first and last reflection
// whose edges bracket it, found by scanning all of them.
TEST_F(Order_Model, LongPatternWindowsAgreeWithABruteForceSearchForAnyThreadCount) {
    constexpr int Long_Points = 7001, Long_Reflections = 600;
    Deallocate_Refinement_Arrays(Process_Job);
    Refinement_Limits = {Long_Points, Long_Reflections + 10, 10, 80};
    Allocate_Refinement_Arrays(Process_Job);
    Pattern_Record& p = P();
    p.NPTS = Long_Points;
    p.Step = 0.01f;
    p.Thmax = 10.0f + 0.01f * float(Long_Points - 1);
    std::vector<std::array<float, 2>> list;
    for (int i = 0; i < Long_Reflections; ++i)
        list.push_back({0.02f + 0.01f * float(i % 9), 10.3f + 0.1157f * float(i)});
    Add_Reflections(1, list);
    for (const int constant : {1, 0}) {
        p.Constant_Step = constant;
        for (int i = 0; i < Long_Points; ++i)
            Pattern_Point_Arrays.TXV(i, 0) = 10.0f + 0.01f * float(i) + (constant ? 0.0f : 0.003f * float(i % 3));
        // brute force: point j (1-based) lies between the nearest points of the window's edges
        const auto edge = [&](float x) {
            if (constant) return int((x - 10.0f) / 0.01f + 1.5f);
            // the interval of x: the points below it, 1 at or below the first, all at or beyond the last
            if (!(x < Pattern_Point_Arrays.TXV(Long_Points - 1, 0))) return Long_Points;
            int j = 0;
            while (j < Long_Points && Pattern_Point_Arrays.TXV(j, 0) < x) ++j;
            return std::max(j, 1);
        };
        std::vector<std::array<int, 2>> expected(Long_Points, {0, 0});
        for (int k = 1; k <= Long_Reflections; ++k) {
            const float lo = list[std::size_t(k - 1)][1] - 2.0f * list[std::size_t(k - 1)][0];
            const float hi = list[std::size_t(k - 1)][1] + 2.0f * list[std::size_t(k - 1)][0];
            for (int j = std::max(edge(lo), 1); j <= std::min(edge(hi), Long_Points); ++j) {
                if (expected[std::size_t(j - 1)][0] == 0) expected[std::size_t(j - 1)][0] = k;
                expected[std::size_t(j - 1)][1] = k;
            }
        }
        for (auto& w : expected)
            if (w[0] >= 2) {
                w[0] = 1;
                break;
            }
        for (const int threads : {1, 3, 8}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, constant step " << constant);
            Refinement_Cycle::Set_Point_Thread_Count(threads);
            Order_Reflections_By_Point(Refinement_Model::Process_Job, 1, Long_Points);
            Refinement_Cycle::Set_Point_Thread_Count(0);
            int wrong = 0;
            for (int j = 1; j <= Long_Points; ++j) {
                const auto w = Decode_Point_Window(Pattern_Point_Arrays.KR(j - 1, 0), Refinement_Limits.MaxREFLX);
                wrong += w.First != expected[std::size_t(j - 1)][0] || w.Last != expected[std::size_t(j - 1)][1];
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST_F(Order_Model, WindowEdgesMapToTheirNearestPoint) {
    // Right edge 0.4 step below Thmin: point 1; 0.6 step below: no point; left edge inside and
    // right edge beyond the last point: up to the last point.
    struct Case {
        float position;
        int first, last;  // expected window of the single reflection, 0 0 for none
    };
    const Case cases[] = {
        {10.0f - 0.2f - 1.0f, 1, 1},  // right edge at Thmin - 0.2
        {10.0f - 0.3f - 1.0f, 0, 0},  // right edge at Thmin - 0.3
        {59.0f, 97, Points},          // window 58 .. 60.0 + 1
        {60.0f, 99, Points},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Add_Reflections(1, {{0.5f, c.position}, {0.5f, 35.0f}});
        Order();
        int lo = 0, hi = 0;
        for (int j = 1; j <= Points; ++j) {
            if (Window(j).Last == 1 && Window(j).First == 1 && Pattern_Point_Arrays.KR(j - 1, 0) != Max_Reflections) {
                if (lo == 0) lo = j;
                hi = j;
            }
        }
        EXPECT_EQ(lo, c.first) << c.position;
        EXPECT_EQ(hi, c.last) << c.position;
    }
}

TEST_F(Order_Model, ExcludedPointsAreMarkedEvenUnderAReflection) {
    Add_Reflections(1, {{0.5f, 20.0f}, {0.5f, 40.0f}, {0.5f, 59.0f}});
    P().Nex = 3;
    P().LowT = {0.0f, 19.5f, 55.0f};
    P().HighT = {5.0f, 20.5f, 70.0f};  // the first lies below Thmin; the last runs past the end
    Order();
    for (int j = 1; j <= Points; ++j) {
        const float x = 10.0f + 0.5f * float(j - 1);
        const bool excluded = (x >= 19.5f && x <= 20.5f) || x >= 55.0f;
        if (excluded)
            EXPECT_EQ(Pattern_Point_Arrays.KR(j - 1, 0), Max_Reflections) << x;
        else
            EXPECT_NE(Pattern_Point_Arrays.KR(j - 1, 0), Max_Reflections) << x;
    }
    EXPECT_EQ(Window(23).First, 1);  // 21 degrees: past the region, still under reflection 1
    EXPECT_EQ(Window(23).Last, 1);
    // The points the agreement factors leave out: every region counts, also one after a region
    // that reaches the last point; a region ending at Thmin (10 degrees) excludes the first
    // point, one ending below it none.
    for (const float high : {10.0f, 9.9f}) {
        TearDown();
        SetUp();
        Add_Reflections(1, {{0.5f, 20.0f}, {0.5f, 40.0f}});
        P().Nex = 3;
        P().LowT = {50.0f, 39.0f, 0.0f};
        P().HighT = {80.0f, 41.0f, high};
        Order();
        std::array<std::array<int, 2>, Max_Excluded_Regions> range{};
        const int regions = Refinement_Setup::Excluded_Point_Ranges(Process_Job, 1, range);
        for (int j = 1; j <= Points; ++j) {
            bool left_out = false;
            for (int r = 0; r < regions; ++r) left_out = left_out || (range[r][0] <= j && j <= range[r][1]);
            EXPECT_EQ(Pattern_Point_Arrays.KR(j - 1, 0) == Max_Reflections, left_out) << j;
        }
        EXPECT_EQ(Pattern_Point_Arrays.KR(60, 0), Max_Reflections);  // 40 degrees
        EXPECT_EQ(Pattern_Point_Arrays.KR(90, 0), Max_Reflections);  // 55 degrees
        EXPECT_EQ(Pattern_Point_Arrays.KR(0, 0) == Max_Reflections, high == 10.0f) << high;
    }
}

TEST_F(Order_Model, IrregularAbscissaeUseTheirIntervals) {
    P().Constant_Step = 0;
    for (int i = 0; i < Points; ++i) Pattern_Point_Arrays.TXV(i, 0) = 10.0f + 0.5f * float(i) + 0.002f * float(i * i);
    Add_Reflections(1, {{0.5f, 30.0f}});
    Order();
    const auto txv = Pattern_Point_Arrays.TXV.Column(0);
    // Edges 29 and 31: first the interval holding 29 (its lower point), last the one holding 31.
    int lo = 0, hi = 0;
    for (int j = 1; j <= Points; ++j)
        if (Window(j).Last == 1) {
            if (lo == 0) lo = j;
            hi = j;
        }
    ASSERT_GT(lo, 1);
    EXPECT_LT(txv[std::size_t(lo - 1)], 29.0f);
    EXPECT_GE(txv[std::size_t(lo)], 29.0f);
    EXPECT_LT(txv[std::size_t(hi - 1)], 31.0f);
    EXPECT_GE(txv[std::size_t(hi)], 31.0f);
}

TEST_F(Order_Model, TwoPhasesAreSortedTogetherAndKnownByTheirOwnIndices) {
    Job.Nph = 2;
    Add_Reflections(1, {{0.3f, 20.0f}, {0.3f, 40.0f}});
    Add_Reflections(2, {{0.3f, 30.0f}, {0.3f, 50.0f}});
    Order();
    const float positions[] = {20.0f, 30.0f, 40.0f, 50.0f};
    const int phases[] = {1, 2, 1, 2};
    const float ff[] = {100.0f, 200.0f, 101.0f, 201.0f};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(Reflection_Arrays.REFS(r, 1, 0), positions[r]);
        EXPECT_EQ(Split_Reflection_Code(Reflection_Arrays.IREFS(r, 0)).Phase, phases[r]);
        EXPECT_EQ(Reflection_Arrays.FF(r, 0), ff[r]);  // every array moved with its reflection
        const int j = int((positions[r] - 10.0f) / 0.5f) + 1;
        EXPECT_EQ(Window(j).Last, r + 1);
    }
}

TEST_F(Order_Model, TimeOfFlightWindowsCarryTheExponentialTails) {
    P().Uni = 1;
    P().Thmin = 1000.0f;
    P().Step = 10.0f;
    for (int i = 0; i < Points; ++i) Pattern_Point_Arrays.TXV(i, 0) = 1000.0f + 10.0f * float(i);
    P().Wdt = 1.0f;
    for (int npr : {9, 7}) {
        P().Phase[0].Npr = npr;
        P().Phase[0].Reflection_Count = 0;
        Add_Reflections(1, {{20.0f, 1500.0f}});
        Reflection_Arrays.REFS(0, 4, 0) = 0.1386294f;   // alpha: tail 10 to the left
        Reflection_Arrays.REFS(0, 5, 0) = 0.0462098f;   // beta: tail 30 to the right
        Order();
        int lo = 0, hi = 0;
        for (int j = 1; j <= Points; ++j)
            if (Window(j).Last == 1) {
                if (lo == 0) lo = j;
                hi = j;
            }
        const float left = npr == 9 ? 1470.0f : 1480.0f, right = npr == 9 ? 1550.0f : 1520.0f;
        EXPECT_EQ(lo, int((left - 1000.0f) / 10.0f + 1.5f)) << npr;
        EXPECT_EQ(hi, int((right - 1000.0f) / 10.0f + 1.5f)) << npr;
    }
}

TEST_F(Order_Model, OverlapIsCountedAsLastMinusFirstPlusOne) {
    // All reflections on one point: Overlap of them pass, one more stops the job.
    for (int n : {Overlap, Overlap + 1}) {
        TearDown();
        SetUp();
        std::vector<std::array<float, 2>> list(std::size_t(n), {0.5f, 30.0f});
        Add_Reflections(1, list);
        const std::filesystem::path listing = std::filesystem::temp_directory_path() / "reflection_order_overlap.out";
        ASSERT_TRUE(runtime::Open(7, listing.string(), {runtime::Status::Replace, runtime::Access::Write}).ok());
        Screen_Message_Capture capture;
        std::string stop;
        try {
            Order();
        } catch (const Refinement_Model::Refinement_Stop&) {
            stop = capture.Lines().back();
        }
        runtime::Close(7);
        std::ifstream in(listing);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        std::filesystem::remove(listing);
        if (n == Overlap) {
            EXPECT_EQ(stop, "") << n;
            EXPECT_TRUE(lines.empty());
            continue;
        }
        EXPECT_EQ(stop, " =>  Excessive peak overlap");
        const std::vector<std::string> expected = {
            " => Excessive peak overlap for pattern   1",
            "    at the     39th step there are      7 reflections",
            " => Solutions: ",
            "    Decrease the value of *WDT* which is now    2.000",
            "    Perhaps the FWHM parameters give too broad peaks",
            "    Change the starting values of FWHM parameters!",
            "    The maximun allowed number of reflections contributing",
            "    to a single point is:      6"};
        EXPECT_EQ(lines, expected);
        EXPECT_NE(std::find(capture.Lines().begin(), capture.Lines().end(), " =>  Excessive peak overlap! (see *.OUT)"),
                  capture.Lines().end());
    }
}

TEST_F(Order_Model, JobsWhoseWindowsCannotWorkStop) {
    struct Case {
        const char* name;
        void (*setup)();
        const char* stop;
    };
    const Case cases[] = {
        {"no reflection reaches a point", [] { Add_Reflections(1, {{0.5f, 100.0f}}); },
         " =>  NO REFLECTIONS FOUND -> Check your input data"},
        {"every covered point excluded",
         [] {
             Add_Reflections(1, {{0.5f, 30.0f}});
             P().Nex = 1, P().LowT[0] = 25.0f, P().HighT[0] = 35.0f;
         },
         " =>  NO REFLECTIONS FOUND -> Check your input data"},
        {"refined asymmetry beyond AsyLim",
         [] {
             Add_Reflections(1, {{0.5f, 30.0f}});
             P().AsyLim = 29.0f;
             P().Phase[0].Profile_Param_Number[13] = 3;
         },
         " =>  Asymmetry parameters usage invalid !!"},
        {"refined random fraction without orientation",
         [] {
             Add_Reflections(1, {{0.5f, 30.0f}});
             P().Phase[0].Profile_Param_Number[12] = 2;
         },
         " =>  Preferred orientation usage invalid !!"},
        {"the last reflection cannot be packed",
         [] {
             std::vector<std::array<float, 2>> list(Max_Reflections, {0.01f, 5.0f});
             list.back() = {0.5f, 30.0f};
             Add_Reflections(1, list);
         },
         " =>  Reflection windows cannot be packed: check MaxREFLX"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        c.setup();
        EXPECT_EQ(Stop_Text(), c.stop) << c.name;
    }
    // Asymmetry refined below AsyLim, and a random fraction with an orientation: no stop.
    TearDown();
    SetUp();
    Add_Reflections(1, {{0.5f, 30.0f}});
    P().AsyLim = 31.0f;
    P().Phase[0].Profile_Param_Number[13] = 3;
    P().Phase[0].Profile_Param_Number[12] = 2;
    P().Phase[0].Profile_Value[11] = 0.1f;
    EXPECT_EQ(Stop_Text(), "");
}

TEST_F(Order_Model, ListingsOfReflectionsAndPoints) {
    std::vector<std::array<float, 2>> list;
    for (int i = 0; i < 205; ++i) list.push_back({0.01f, 10.0f + 0.2f * float(i)});
    Add_Reflections(1, list);
    Phase[0].Nvk = 0;
    P().Ioc = 1;
    P().Ppl = 1;
    const std::filesystem::path listing = std::filesystem::temp_directory_path() / "reflection_order_listing.out";
    ASSERT_TRUE(runtime::Open(7, listing.string(), {runtime::Status::Replace, runtime::Access::Write}).ok());
    Screen_Message_Capture capture;
    Order();
    runtime::Close(7);
    std::ifstream in(listing);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(listing);
    const std::string header = " No.  Code    H   K   L  Phase      Hw           2THETA/TOF";
    int headers = 0;
    for (const std::string& l : lines) headers += l.rfind(header, 0) == 0;
    EXPECT_EQ(headers, 3);  // before reflections 1, 101 and 201
    ASSERT_GE(lines.size(), std::size_t(205 + 3 + 2 + Points));
    EXPECT_EQ(lines[0].substr(0, header.size()), header);
    EXPECT_EQ(lines[1].substr(0, 30), "   1     1    0   1   1      1");
    const std::size_t points = 205 + 3;
    EXPECT_EQ(lines[points], " Pattern from    10.0000 to    60.0000 in steps of    0.50000  2theta  ");
    EXPECT_EQ(lines[points + 1], "     2theta         Ytotal         Backg         Ynet      Variance  K11  K21");
    EXPECT_EQ(lines.size(), points + 2 + Points);
}

// The reflection listing is formatted on the pass's threads and written in order: for any
// thread count every line is the one printf gives for the reflection's fields, in reflection
// order, with a heading before every hundred; with propagation vectors the line has the
// vector's number.
TEST_F(Order_Model, ReflectionListingHasEveryLineInOrderForAnyThreadCount) {
    std::vector<std::array<float, 2>> list;
    for (int i = 0; i < 230; ++i) list.push_back({0.01f + 0.0007f * float(i % 5), 10.0f + 0.19f * float(i)});
    Add_Reflections(1, list);
    for (int r = 0; r < 230; ++r) {
        Reflection_Arrays.REFS(r, 2, 0) = 1.0f / float(r + 3);
        Reflection_Arrays.REFS(r, 4, 0) = -123.456789f + float(r) * 7.77f;
        Reflection_Arrays.REFS(r, 5, 0) = 0.3f * float(r % 11);
        Reflection_Arrays.IHKL(r, 0) = 1 + r % 2;
    }
    P().Ioc = 1;
    for (const int vectors : {0, 2}) {
        Phase[0].Nvk = vectors;
        std::vector<std::string> expected;
        for (int i = 1; i <= 230; ++i) {
            if (i % 100 == 1)
                expected.push_back(vectors ? " No.  Code    H   K   L  IVK   Phase      Hw           2THETA/TOF "
                                           : " No.  Code    H   K   L  Phase      Hw           2THETA/TOF   ");
            const auto c = Split_Reflection_Code(Reflection_Arrays.IREFS(i - 1, 0));
            char line[200];
            int at = vectors ? std::snprintf(line, sizeof line, "%4d%6d%5d%4d%4d%5d%8d", i, c.Wavelength, c.H, c.K,
                                             c.L, Reflection_Arrays.IHKL(i - 1, 0), c.Phase)
                             : std::snprintf(line, sizeof line, "%4d%6d%5d%4d%4d%7d", i, c.Wavelength, c.H, c.K,
                                             c.L, c.Phase);
            for (int j = 0; j < 6; ++j)
                at += std::snprintf(line + at, sizeof line - std::size_t(at), "%14.5f",
                                    double(Reflection_Arrays.REFS(i - 1, j, 0)));
            expected.push_back(line);
        }
        for (const int threads : {1, 3, 8}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, vectors " << vectors);
            Refinement_Cycle::Set_Point_Thread_Count(threads);
            const std::filesystem::path listing =
                std::filesystem::temp_directory_path() / "reflection_order_threads_listing.out";
            ASSERT_TRUE(runtime::Open(7, listing.string(), {runtime::Status::Replace, runtime::Access::Write}).ok());
            Order();
            runtime::Close(7);
            Refinement_Cycle::Set_Point_Thread_Count(0);
            std::ifstream in(listing);
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line) && lines.size() < expected.size();) lines.push_back(line);
            in.close();
            std::filesystem::remove(listing);
            EXPECT_EQ(lines, expected);
        }
    }
}

// The listing's lines are built field by field: each is the line the formatted write of the
// listing's format gives, for values with rounding ties, negative and signed zeros, values
// that round to zero, fields too narrow for the number (stars), and values that are not
// numbers; and for negative indices and a second wavelength.
TEST_F(Order_Model, ReflectionListingLinesAreThoseOfTheFormattedWrite) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> values = {0.0f,      -0.0f,       0.015625f,    -0.015625f, 2.5e-6f,     -2.5e-6f,
                                       1.0e-30f,  -4.0e-6f,    0.123455f,    7.5e-6f,    123456.789f, -98765.4321f,
                                       9999999.0f, 1.0e8f,     -1.0e7f,      3.4e38f,    -3.4e38f,    inf,
                                       -inf,      std::nanf(""), 2.0f / 3.0f, -0.999995f, 99999.999995f, 0.5f};
    std::vector<std::array<float, 2>> list;
    for (int i = 0; i < 12; ++i) list.push_back({0.01f, 10.0f + 0.2f * float(i)});
    Add_Reflections(1, list);
    for (int r = 0; r < 12; ++r) {
        Reflection_Arrays.IREFS(r, 0) = Code(1 + r % 2, 1 + r % 2, -(r % 5) * 7, r - 6, 13 - 4 * r);
        // the width and the position stay those of the list, so that the ordering runs through
        for (int j = 2; j < 6; ++j) Reflection_Arrays.REFS(r, j, 0) = values[std::size_t(r * 4 + j - 2) % values.size()];
        Reflection_Arrays.IHKL(r, 0) = r - 3;
    }
    P().Ioc = 1;
    for (const int vectors : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "vectors " << vectors);
        Phase[0].Nvk = Phase[1].Nvk = vectors;
        const std::filesystem::path listing = std::filesystem::temp_directory_path() / "reflection_order_fields.out";
        ASSERT_TRUE(runtime::Open(7, listing.string(), {runtime::Status::Replace, runtime::Access::Write}).ok());
        Order();
        runtime::Close(7);
        std::ifstream in(listing);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line) && lines.size() < 13;) lines.push_back(line);
        in.close();
        std::filesystem::remove(listing);
        ASSERT_EQ(lines.size(), 13u);
        for (int i = 1; i <= 12; ++i) {
            const auto c = Split_Reflection_Code(Reflection_Arrays.IREFS(i - 1, 0));
            float r[6];
            for (int j = 0; j < 6; ++j) r[j] = Reflection_Arrays.REFS(i - 1, j, 0);
            const std::string expected =
                vectors ? runtime::Format("(i4,i6,i5,2i4,i5,i8,6f14.5)", i, c.Wavelength, c.H, c.K, c.L,
                                          Reflection_Arrays.IHKL(i - 1, 0), c.Phase, r[0], r[1], r[2], r[3], r[4], r[5])
                        : runtime::Format("(i4,i6,i5,2i4,i7,6f14.5)", i, c.Wavelength, c.H, c.K, c.L, c.Phase, r[0],
                                          r[1], r[2], r[3], r[4], r[5]);
            EXPECT_EQ(lines[std::size_t(i)], expected) << "reflection " << i;
        }
    }
}

}  // namespace
