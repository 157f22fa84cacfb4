/*
 * Allocates and releases the arrays of the process-wide job under chosen limits, and checks their
 * shapes, the running byte count and the reports of refused requests. The limits, the pattern
 * count and the build kind decide the shapes, while Array_Storage_Ceiling and Array_Storage_Budget
 * decide whether a request is refused. All of these are shared state of one job, so the fixture
 * puts them back around each test. An allocation needs the arrays released first: a second one in
 * a row stops the job. Expected_Total works out the byte count independently from element widths,
 * and Failure_Lines builds the expected screen report.
 */
#include "refinement/model/model_arrays.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "refinement/model/model_arrays_table.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;

// Bytes the array table gives for a model of these limits, written out from the element
// widths: 4-byte values, 20-character names, 1-byte codes, 8-byte Mhv elements, 60-byte
// extraSXinfo and 28-byte weighting records.
std::int64_t Expected_Total(std::int64_t fixed, std::int64_t N, std::int64_t R, std::int64_t P, std::int64_t O,
                            std::int64_t n, std::int64_t slots) {
    // With P = 500 and O = 2024 this gives 5128296 bytes, of which the O by P array takes 4048000
    // and the P by P matrix 1000000. The two arrays of P + 1 elements keep 8 bytes even when P is
    // 0.
    const std::int64_t parameters = 20 * P + 11 * 4 * P + 2 * 4 * (P + 1) + 4 * P * P + 3 * 4 * O + 4 * O * P +
                                    4 * P * 10;
    // Slots are counted once per reflection and not per pattern, unlike the bracketed widths,
    // which add up to 168 bytes. For R = 20000, n = 1 and 80 slots: 3360000 + 28 + 1600000 +
    // 480000 = 5440028.
    const std::int64_t reflections = (2 * 4 + 60 + 3 * 4 + 16 * 4 + 6 * 4) * R * n + 28 * n + R * slots + 8 * 3 * R;
    // One of the seven point arrays has at least two columns, hence the max: with one pattern a
    // point costs 24 + 8 = 32 bytes, with three patterns 72 + 12 = 84.
    const std::int64_t points = 6 * 4 * N * n + 4 * N * std::max<std::int64_t>(n, 2);
    return fixed + parameters + reflections + points;
}

// Gives each test the same starting point on the shared job. The tests change limits, ceiling and
// budget freely and count on this fixture to undo it.
class ModelArrays : public ::testing::Test {
protected:
    // The release comes first, since arrays left by earlier code would make the next allocation
    // fail at its first array. The ceiling of 2^30 bytes leaves room for the standard model, whose
    // count is about 110 million bytes.
    void SetUp() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = Refinement_Limits_Record{};
        Job.NPATT = 1;
        Model_Build_Kind = Model_Build::Refinement;
        Array_Storage_Ceiling = std::int64_t{1} << 30;
        Array_Memory_Total = 0;
    }
    // The budget goes back to 0 here, so that the INT64_MAX or the exact byte figure some tests
    // set does not reach the next one. A budget or ceiling of 0 does not mean no bytes: the
    // standard limits are allocated below with either at 0.
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = Refinement_Limits_Record{};
        Job.NPATT = 1;
        Model_Build_Kind = Model_Build::Refinement;
        Array_Storage_Ceiling = 0;
        Array_Storage_Budget = 0;
    }
    // Visits the arrays through the table itself and looks only at their Allocated flags, so an
    // array added to the table is counted without a change here. The tests expect 53 after a full
    // allocation and 0 after a release.
    static int Allocated_Count() {
        int count = 0;
        Array_Table::For_Each_In_Allocation_Order(Process_Job, 
            [&](std::string_view, std::string_view, int, const auto& array) { count += array.Allocated ? 1 : 0; });
        return count;
    }
};

TEST_F(ModelArrays, ShapesAndCountWithStandardLimits) {
    Allocate_Refinement_Arrays(Process_Job);
    EXPECT_TRUE(Arrays_Allocated);
    const auto& p = Parameter_Arrays;
    const auto& r = Reflection_Arrays;
    const auto& q = Pattern_Point_Arrays;
    EXPECT_EQ(p.NAMPAR.size(), 500u);
    EXPECT_EQ(p.VALX.size(), 501u);
    EXPECT_EQ(p.SVALX.size(), 501u);
    // Compares the number of elements only; the split into rows and columns is left open, unlike
    // for DERSTO below.
    EXPECT_EQ(p.RJAC.Rows * p.RJAC.Columns, 500 * 500);
    EXPECT_EQ(p.DERSTO.Rows, 2024);
    EXPECT_EQ(p.DERSTO.Columns, 500);
    EXPECT_EQ(p.SOLUC.Columns, 10);
    EXPECT_EQ(q.VAR.Rows, 70000);
    EXPECT_EQ(q.VAR.Columns, 2);
    EXPECT_EQ(q.Y.Columns, 1);
    EXPECT_EQ(q.Y.size(), 70000u);
    EXPECT_EQ(r.Code_ph.Rows, 20000);
    EXPECT_EQ(r.Code_ph.Columns, 80);
    EXPECT_EQ(r.REFS.size(), 20000u * 6u);
    EXPECT_EQ(r.Mhv.Rows, 3);
    EXPECT_EQ(r.Mhv.Columns, 20000);
    ASSERT_EQ(r.WGHT.size(), 1u);
    EXPECT_FALSE(r.WGHT[0].Refine);
    // A fresh weighting record is not all zero: its first coefficient is 0.2 and its last one
    // third, and its Refine flag is off.
    const float defaults[6] = {0.2f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f / 3.0f};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(r.WGHT[0].Coefficient[i], defaults[i]);
    EXPECT_EQ(Allocated_Count(), 53);
    // The total is checked twice: by the formula, which shows where a difference comes from, and
    // as a plain number, which still holds if the formula and the table were changed together.
    // 97726916 + 5128296 + 5440028 + 2240000 = 110535240.
    EXPECT_EQ(Array_Memory_Total, Expected_Total(97726916, 70000, 20000, 500, 2024, 1, 80));
    EXPECT_EQ(Array_Memory_Total, 110535240);
}

TEST_F(ModelArrays, ShapesByLimitsPatternsAndBuild) {
    struct Case {
        const char* what;
        // The braces fill the limits in the order MaxPOINT, MaxREFLX, MaxPARAM, MaxOVERL.
        Refinement_Limits_Record limits;
        int patterns;
        Model_Build build;
        // The column counts that do not simply follow the pattern count: VAR never has fewer than
        // 2 columns here, and Code_ph has 80 in the refinement build but 7 in the editor build.
        std::int64_t var_columns, code_columns;
    } cases[] = {
        {"three patterns", {70, 20, 5, 3}, 3, Model_Build::Refinement, 3, 80},
        {"no parameters", {70, 20, 0, 3}, 1, Model_Build::Refinement, 2, 80},
        {"negative limits", {-1, -2, -3, -4}, 2, Model_Build::Refinement, 2, 80},
        {"editor build", {70, 20, 5, 3}, 2, Model_Build::Editor, 2, 7},
    };
    for (const Case& c : cases) {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = c.limits;
        Job.NPATT = c.patterns;
        Model_Build_Kind = c.build;
        Allocate_Refinement_Arrays(Process_Job);
        // A negative limit counts as 0 and does not fail. With all four negative and two patterns,
        // only the two one-element arrays (8 bytes) and two weighting records (56 bytes) add to
        // the fixed part: 97726980.
        const auto extent = [](int limit) { return std::int64_t{limit < 0 ? 0 : limit}; };
        const std::int64_t P = extent(c.limits.MaxPARAM);
        EXPECT_EQ(Allocated_Count(), 53) << c.what;
        EXPECT_EQ(static_cast<std::int64_t>(Parameter_Arrays.NAMPAR.size()), P) << c.what;
        EXPECT_EQ(static_cast<std::int64_t>(Parameter_Arrays.VALX.size()), P + 1) << c.what;
        EXPECT_EQ(Pattern_Point_Arrays.VAR.Columns, c.var_columns) << c.what;
        EXPECT_EQ(Pattern_Point_Arrays.Y.Columns, c.patterns) << c.what;
        EXPECT_EQ(Reflection_Arrays.Code_ph.Columns, c.code_columns) << c.what;
        EXPECT_EQ(Reflection_Arrays.WGHT.size(), static_cast<std::size_t>(c.patterns)) << c.what;
        // The part of the count that does not depend on the limits differs by build, so it is
        // chosen by the case's build kind.
        const std::int64_t fixed = c.build == Model_Build::Editor ? 70705820 : 97726916;
        EXPECT_EQ(Array_Memory_Total, Expected_Total(fixed, extent(c.limits.MaxPOINT), extent(c.limits.MaxREFLX), P,
                                                     extent(c.limits.MaxOVERL), c.patterns, c.code_columns))
            << c.what;
    }
}

TEST_F(ModelArrays, CountStartsAgainAtEveryAllocation) {
    Allocate_Refinement_Arrays(Process_Job);
    const std::int64_t first = Array_Memory_Total;
    Deallocate_Refinement_Arrays(Process_Job);
    EXPECT_EQ(Array_Memory_Total, first);  // the release leaves the count alone
    // If the count were carried on instead of started again, it would now be about twice the first
    // value.
    Allocate_Refinement_Arrays(Process_Job);
    EXPECT_EQ(Array_Memory_Total, first);
}

TEST_F(ModelArrays, SimulatedAnnealingY) {
    Refinement_Limits = {700, 20, 5, 3};
    Job.NPATT = 4;
    Allocate_Refinement_Arrays(Process_Job);
    const std::int64_t before = Array_Memory_Total;
    Allocate_SimAnneal_Array(Process_Job);
    EXPECT_EQ(Pattern_Point_Arrays.Y.Columns, 2);
    EXPECT_EQ(Pattern_Point_Arrays.Y.size(), 1400u);
    EXPECT_EQ(Pattern_Point_Arrays.VAR.Columns, 4);
    EXPECT_EQ(Pattern_Point_Arrays.TXV.Columns, 4);
    // Y shrinks from four columns to two, whatever the pattern count: 4 * 700 * 4 = 11200 bytes
    // leave the count and 8 * 700 = 5600 come in. VAR and TXV keep their four columns.
    EXPECT_EQ(Array_Memory_Total, before - 4 * 700 * 4 + 8 * 700);
}

TEST_F(ModelArrays, ReleaseInAnyState) {
    Screen_Message_Capture capture;
    // Releasing with nothing allocated, even twice in a row, must neither fail nor write to the
    // screen; the capture stays open over the whole test to show that.
    Deallocate_Refinement_Arrays(Process_Job);
    Deallocate_Refinement_Arrays(Process_Job);
    EXPECT_FALSE(Arrays_Allocated);
    Allocate_Refinement_Arrays(Process_Job);
    ASSERT_TRUE(Arrays_Allocated);
    Deallocate_Refinement_Arrays(Process_Job);
    EXPECT_FALSE(Arrays_Allocated);
    EXPECT_EQ(Allocated_Count(), 0);
    EXPECT_EQ(Array_Storage_Bytes(Process_Job), 0);
    EXPECT_TRUE(capture.Lines().empty());
}

// Right-aligns the number in ten columns, so 97726916 gets two leading blanks. A longer number is
// written in full; the size comparison keeps the unsigned subtraction from wrapping round in that
// case.
std::string Field10(std::int64_t n) {
    std::string s = std::to_string(n);
    return std::string(s.size() < 10 ? 10 - s.size() : 0, ' ') + s;
}

// The three lines of the failure report, as the console shows them.
std::vector<std::string> Failure_Lines(const std::string& name, const std::string& count_field) {
    return {Screen_Message_Line(" => Error allocating " + name, Screen_Flavour::Console),
            Screen_Message_Line("    Already allocated memory: " + count_field + " bytes", Screen_Flavour::Console),
            Screen_Message_Line("    Deallocation of memory and stop proceeds", Screen_Flavour::Console)};
}

TEST_F(ModelArrays, FailedAllocationIsReportedAndEverythingReleased) {
    struct Case {
        const char* what;
        Refinement_Limits_Record limits;
        std::int64_t ceiling;
        bool allocated_before;  // a second allocation without the release first
        const char* name;
        // The count when the request fails holds the fixed part and the arrays obtained before it.
        // For RJAC that is 97726916 + 2000000 + 4400000 + 800008 = 104926924, which also pins the
        // order of allocation: the names and the P and P + 1 long arrays come before the matrix.
        std::int64_t count;
    } cases[] = {
        {"first array", {70000, 20000, 500, 2024}, 100, false, "NAMPAR", 97726916},
        {"an array still allocated", {70, 20, 5, 3}, std::int64_t{1} << 30, true, "NAMPAR", 97726916},
        // 40 GB of normal matrix: beyond the ceiling, not a request the system is asked for.
        {"normal matrix beyond memory", {70, 20, 100000, 3}, std::int64_t{1} << 30, false, "RJAC",
         97726916 + 20 * 100000 + 44 * 100000 + 8 * 100001},
        {"every limit at its largest", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, std::int64_t{1} << 30, false, "NAMPAR", 97726916},
    };
    // Limits of any size reach the requests: no budget stops them before.
    Array_Storage_Budget = INT64_MAX;
    for (const Case& c : cases) {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = c.limits;
        // The high ceiling is for the preparing allocation only; the case's own ceiling is set
        // after it, just before the call that has to fail.
        Array_Storage_Ceiling = std::int64_t{1} << 30;
        if (c.allocated_before) Allocate_Refinement_Arrays(Process_Job);
        Array_Storage_Ceiling = c.ceiling;
        // Opened after the preparation, so that it holds only the lines of the failing call.
        Screen_Message_Capture capture;
        EXPECT_THROW(Allocate_Refinement_Arrays(Process_Job), Refinement_Model::Refinement_Stop) << c.what;
        EXPECT_EQ(capture.Lines(), Failure_Lines(c.name, Field10(c.count))) << c.what;
        // The failure releases everything, including arrays that an earlier successful allocation
        // had left.
        EXPECT_EQ(Allocated_Count(), 0) << c.what;
        EXPECT_FALSE(Arrays_Allocated) << c.what;
    }
    // Spells one report line out in full, so that the text is pinned without relying on
    // Screen_Message_Line, which builds both sides of the other comparisons.
    EXPECT_EQ(Failure_Lines("NAMPAR", " 97726916")[1], " =>     Already allocated memory:  97726916 bytes");
}

// Limits whose arrays would take more than the budget stop the job before any array is
// requested: the screen names the dimension file, the bytes, the budget and the limit that
// costs the most; nothing is allocated and the count is not started again.
TEST_F(ModelArrays, LimitsBeyondTheBudgetAreRefusedBeforeAnyRequest) {
    struct Case {
        Refinement_Limits_Record limits;
        std::int64_t budget;
        const char* named;  // the limit the screen names
        std::int64_t at_least;  // bytes at the element widths of the count, a lower bound of the storage
    } cases[] = {
        {{30000000, 30000000, 30000000, 30000000}, 0, "MaxPARAM = 30000000", 4LL * 30000000 * 30000000},
        {{100000000, 20000, 500, 2024}, std::int64_t{1} << 30, "MaxPOINT = 100000000", 32LL * 100000000},
        {{70000, 2000000000, 500, 2024}, 0, "MaxREFLX = 2000000000", 160LL * 2000000000},
        {{70000, 20000, 500, 3000000}, std::int64_t{1} << 30, "MaxOVERL = 3000000", 4LL * 500 * 3000000},
        {{70000, 20000, 100000, 3}, std::int64_t{1} << 30, "MaxPARAM = 100000", 4LL * 100000 * 100000},
    };
    // Captures the byte figure, which is then compared only with a lower bound, because the
    // storage held may be larger than the count's element widths suggest.
    const std::regex needs(R"( => The limits of refinora\.dim need ([0-9]+) bytes for the model's arrays,)");
    for (const Case& c : cases) {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = c.limits;
        Array_Storage_Budget = c.budget;
        // With the ceiling at 0 as well, the refusal has to come from the budget check and not
        // from a single request.
        Array_Storage_Ceiling = 0;
        // A marker value: an allocation that got as far as starting the count would overwrite it.
        Array_Memory_Total = 12345;
        Screen_Message_Capture capture;
        try {
            Allocate_Refinement_Arrays(Process_Job);
            ADD_FAILURE() << c.named << ": no stop";
        } catch (const Refinement_Stop& stop) {
            EXPECT_EQ(stop.Message, "Dimension limits beyond the memory budget");
            EXPECT_EQ(stop.Status, 1);
        }
        ASSERT_EQ(capture.Lines().size(), 3u) << c.named;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(capture.Lines()[0], m, needs)) << capture.Lines()[0];
        EXPECT_GE(std::stoll(m[1]), c.at_least) << c.named;
        // Asks for the budget in force instead of using the case's figure, since the cases with 0
        // leave the amount to the table.
        const std::int64_t budget = Array_Table::Storage_Budget();
        EXPECT_EQ(capture.Lines()[1],
                  Screen_Message_Line("    more than the budget of " + std::to_string(budget) + " bytes (" + c.named +
                                          " takes the most)",
                                      Screen_Flavour::Console));
        EXPECT_EQ(capture.Lines()[2], Screen_Message_Line("    Lower the limits in refinora.dim and run again",
                                                          Screen_Flavour::Console));
        EXPECT_EQ(Allocated_Count(), 0) << c.named;
        EXPECT_EQ(Array_Memory_Total, 12345) << c.named;
    }
    // The standard limits fit the smallest budget a job of them needs, and no byte less.
    Deallocate_Refinement_Arrays(Process_Job);
    Refinement_Limits = Refinement_Limits_Record{};
    Array_Storage_Budget = std::int64_t{1} << 30;
    Allocate_Refinement_Arrays(Process_Job);
    // Has to be read while the arrays are held, as the figure is 0 after a release. It is the
    // storage in use, not Array_Memory_Total, that the budget is measured against.
    const std::int64_t held = Array_Storage_Bytes(Process_Job);
    Deallocate_Refinement_Arrays(Process_Job);
    Array_Storage_Budget = held;
    EXPECT_NO_THROW(Allocate_Refinement_Arrays(Process_Job));
    Deallocate_Refinement_Arrays(Process_Job);
    // The limit is inclusive: a budget equal to the need passes, one byte less is refused.
    Array_Storage_Budget = held - 1;
    EXPECT_THROW(Allocate_Refinement_Arrays(Process_Job), Refinement_Stop);
}

TEST_F(ModelArrays, FailedSimulatedAnnealingY) {
    Refinement_Limits = {70, 20, 5, 3};
    Allocate_Refinement_Arrays(Process_Job);
    // Y is given up before its replacement is requested, so the reported count is already lower by
    // its one column of 70 four-byte values, 280 bytes.
    const std::int64_t count = Array_Memory_Total - 4 * 70;
    // After the release of Y 280 bytes are free under this ceiling, but two columns need 560, so
    // the request fails. All other arrays are then released too, not only Y.
    Array_Storage_Ceiling = Array_Storage_Bytes(Process_Job);  // Y of one column freed, two wanted
    Screen_Message_Capture capture;
    EXPECT_THROW(Allocate_SimAnneal_Array(Process_Job), Refinement_Model::Refinement_Stop);
    EXPECT_EQ(capture.Lines(), Failure_Lines("Y_SimAnneal", Field10(count)));
    EXPECT_EQ(Allocated_Count(), 0);
}

TEST_F(ModelArrays, FailedAllocationEndsTheProgramWithFailureStatus) {
    // In this style the child process runs the test program again up to the exit check, so the
    // fixture and the ceiling below are set up anew there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Array_Storage_Ceiling = 100;
    // The stop reaches the caller as a program's main receives it: its text and status 1.
    try {
        Allocate_Refinement_Arrays(Process_Job);
        ADD_FAILURE() << "no stop";
    } catch (const Refinement_Stop& stop) {
        EXPECT_EQ(stop.Message, "Error allocating NAMPAR");
        EXPECT_EQ(stop.Status, 1);
    }
    // A main that ends on it ends the process with that status.
    EXPECT_EXIT(
        {
            try {
                Allocate_Refinement_Arrays(Process_Job);
            } catch (const Refinement_Stop& stop) {
                // The exit status comes from the caught stop. Were there no stop, the exit with 0
                // that follows would fail the check for status 1.
                std::exit(End_Stopped_Program(stop));
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(ModelArrays, RequestsThatCannotBeHadLeaveTheArray) {
    Model_Array<float> array;
    // Four rows, inner extent 1 and two columns make 8 elements; indices start at 0, so (3, 1) is
    // the far corner.
    ASSERT_TRUE(Array_Table::Request(Process_Job, array, 4, 1, 2));
    array(3, 1) = 7.0f;
    struct Case {
        std::int64_t rows, inner, columns;
    } cases[] = {
        {INT64_MAX, 2, 1},          // extent product overflows
        {INT64_MAX / 2, 1, 1},      // bytes overflow
        {std::int64_t{1} << 40, 1, 1},  // beyond the ceiling
    };
    // A refused request must leave the old storage as it was. INT64_MAX / 2 elements can still be
    // counted, but not their bytes at 4 each; 2^40 elements give 2^42 bytes, which is
    // representable but over the ceiling of 2^30.
    for (const Case& c : cases) {
        EXPECT_FALSE(Array_Table::Request(Process_Job, array, c.rows, c.inner, c.columns)) << c.rows;
        EXPECT_EQ(array.size(), 8u);
        EXPECT_EQ(array(3, 1), 7.0f);
    }
    // A negative extent counts as 0, so the product is 0 and not -30.
    EXPECT_EQ(Array_Table::Element_Count(-3, 2, 5), 0);
}

}  // namespace
