/*
 * Exercises the allocation, release and failure paths of the reflection and plot work arrays,
 * which live in one shared state object. Tests set Max_ref or pass an extent, call the allocator,
 * then compare the sizes of the whole group at once through two helper lists. A failure is
 * provoked by writing an array's name into Fail_Allocation_Of, which makes the allocator print a
 * message and throw Calculator_Stop. Because that state outlives a test, the fixture frees the
 * arrays and clears the name on both sides of each one. The last test guards the table of CIF text
 * members.
 */
#include "calculator/shared/global_data.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

class CalculatorWorkArrays : public ::testing::Test {
  protected:
    // Sets a known start whatever ran earlier in the process. Tests that need another Max_ref set
    // it themselves before allocating.
    void SetUp() override {
        DEALLOCATE_HKL_ARRAYS();
        DEALLOCATE_CGF_DATA_ARRAYS();
        Shared_State().SETTINGS_DATA.Max_ref = 500000;
        Shared_State().HKL_ARRAYS.hkl_count = 0;
        Shared_State().Fail_Allocation_Of.clear();
    }
    // Clears the failure name as well, since a test that ends early on a fatal check would
    // otherwise leave it set for code that allocates later.
    void TearDown() override {
        Shared_State().Fail_Allocation_Of.clear();
        DEALLOCATE_HKL_ARRAYS();
        DEALLOCATE_CGF_DATA_ARRAYS();
    }
    // The log is opened by its bare name and read back under this folder's path, so the member has
    // to exist for the whole test.
    Calculator_Test::Scratch_Folder folder_;
};

// The extents of every reflection array, first extents only.
std::vector<std::size_t> Hkl_Extents() {
    // The order matters only to someone reading a failure, but the count does not: the tests
    // compare against 23 equal extents. An array added here needs that number raised too.
    const Hkl_Arrays& a = Shared_State().HKL_ARRAYS;
    return {a.h.size(),         a.k.size(),         a.l.size(),        a.code.size(),       a.F2.size(),
            a.sig_F2.size(),    a.E.size(),         a.E2.size(),       a.E3.size(),         a.E4.size(),
            a.E5.size(),        a.E6.size(),        a.sinTheta_lambda.size(), a.d_hkl.size(), a.Theta_hkl.size(),
            a.HKL_string.size(), a.HKL_line.size(), a.HKL_flag.size(), a.HKL_good.size(),   a.cos_dir.size(),
            a.I_sigma.size(),   a.I_.size(),        a.HKL_search_ok.size()};
}

// Six arrays, matched by the 6 in the plot array test.
std::vector<std::size_t> Cgf_Extents() {
    const Cgf_Data_Arrays& c = Shared_State().CGF_DATA;
    return {c.CGF_data_X.size(), c.CGF_data_Y.size(), c.CGF_data_h.size(),
            c.CGF_data_k.size(), c.CGF_data_l.size(), c.CGF_data_string.size()};
}

TEST_F(CalculatorWorkArrays, PlotArraysTakeTheRequestedExtentNeverBelowZero) {
    struct Case {
        int n;
        std::size_t extent;
    };
    // The arrays are not freed between cases, so each call must also replace the previous extent,
    // growing or shrinking. A request of -5 gives extent 0 and still counts as allocated.
    for (const Case& c : {Case{100, 100}, Case{76, 76}, Case{0, 0}, Case{-5, 0}, Case{1, 1}}) {
        ALLOCATE_CGF_DATA_ARRAYS(c.n);
        EXPECT_TRUE(Shared_State().CGF_DATA.allocated) << c.n;
        EXPECT_EQ(Cgf_Extents(), std::vector<std::size_t>(6, c.extent)) << c.n;
    }
    DEALLOCATE_CGF_DATA_ARRAYS();
    EXPECT_FALSE(Shared_State().CGF_DATA.allocated);
    EXPECT_EQ(Cgf_Extents(), std::vector<std::size_t>(6, 0));
}

TEST_F(CalculatorWorkArrays, ReflectionArraysFollowMaxRefAndKeepNoMemoryOfTheFirstCall) {
    // An arbitrary non-zero value that must survive two allocations, as checked further down.
    Shared_State().HKL_ARRAYS.hkl_count = 7;
    Shared_State().SETTINGS_DATA.Max_ref = 1000;
    ALLOCATE_HKL_ARRAYS();
    // The parentheses matter: they make 23 elements of 1000, whereas braces would make a list of
    // the two numbers 23 and 1000.
    EXPECT_EQ(Hkl_Extents(), std::vector<std::size_t>(23, 1000));
    Shared_State().SETTINGS_DATA.Max_ref = 10;
    ALLOCATE_HKL_ARRAYS();
    EXPECT_EQ(Hkl_Extents(), std::vector<std::size_t>(23, 10));
    // Freed and allocated afresh, not shrunk in place: nothing of the 1000 entries is held.
    EXPECT_EQ(Shared_State().HKL_ARRAYS.HKL_line.capacity(), 10u);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.cos_dir.capacity(), 10u);
    // The inner extents are fixed whatever Max_ref is: three flags and six direction cosines per
    // reflection. Index 9 is the last of the 10 entries.
    EXPECT_EQ(Shared_State().HKL_ARRAYS.HKL_flag[9].size(), 3u);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.cos_dir[9].size(), 6u);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.hkl_count, 7) << "the reflection count is the readers' business";

    Shared_State().SETTINGS_DATA.Max_ref = 0;
    ALLOCATE_HKL_ARRAYS();
    EXPECT_TRUE(Shared_State().HKL_ARRAYS.allocated);
    EXPECT_EQ(Hkl_Extents(), std::vector<std::size_t>(23, 0));
    Shared_State().SETTINGS_DATA.Max_ref = -3;
    ALLOCATE_HKL_ARRAYS();
    EXPECT_EQ(Hkl_Extents(), std::vector<std::size_t>(23, 0));

    DEALLOCATE_HKL_ARRAYS();
    EXPECT_FALSE(Shared_State().HKL_ARRAYS.allocated);
    // Capacity, not size, shows that the storage was given back; a mere clear() would leave it at
    // 10.
    EXPECT_EQ(Shared_State().HKL_ARRAYS.HKL_line.capacity(), 0u);
}

// A second allocation at the same extent (the next reflection file or job) leaves every entry of
// every array as a new allocation does, whatever the job before wrote; the arrays keep their
// storage, and a refused allocation still stops the job.
TEST_F(CalculatorWorkArrays, ReflectionArraysAllocatedAgainAtTheSameExtentComeBackBlank) {
    Shared_State().SETTINGS_DATA.Max_ref = 40;
    ALLOCATE_HKL_ARRAYS();
    Hkl_Arrays& a = Shared_State().HKL_ARRAYS;
    // These pointers are only compared with the addresses after the second allocation and never
    // dereferenced, so the test stays valid even if the storage moves.
    const int* h_storage = a.h.data();
    const std::string* line_storage = a.HKL_line.data();
    // The first, an inner and the last of the 40 entries, so a reset that stops short at either
    // end is noticed.
    for (std::size_t i : {std::size_t{0}, std::size_t{17}, std::size_t{39}}) {
        a.h[i] = a.k[i] = a.l[i] = a.code[i] = a.HKL_good[i] = -3;
        for (std::vector<float>* v : {&a.F2, &a.sig_F2, &a.E, &a.E2, &a.E3, &a.E4, &a.E5, &a.E6, &a.sinTheta_lambda,
                                      &a.d_hkl, &a.Theta_hkl, &a.I_sigma, &a.I_})
            (*v)[i] = 2.5f;
        a.HKL_string[i] = "   1   2   3";
        a.HKL_line[i] = std::string(200, 'x');
        a.HKL_flag[i] = {1, 2, 3};
        a.cos_dir[i] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
        a.HKL_search_ok[i] = 1;
    }
    ALLOCATE_HKL_ARRAYS();
    EXPECT_EQ(Hkl_Extents(), std::vector<std::size_t>(23, 40));
    EXPECT_EQ(a.h.data(), h_storage);
    EXPECT_EQ(a.HKL_line.data(), line_storage);
    // Equal to a newly made array of 40 value-initialised entries.
    const auto blank = [](const auto& array) { return array == std::decay_t<decltype(array)>(40); };
    // Vector equality compares the length as well as the entries, so blank() also fails if an
    // array no longer holds 40.
    EXPECT_TRUE(blank(a.h) && blank(a.k) && blank(a.l) && blank(a.code) && blank(a.HKL_good));
    for (const std::vector<float>* v : {&a.F2, &a.sig_F2, &a.E, &a.E2, &a.E3, &a.E4, &a.E5, &a.E6, &a.sinTheta_lambda,
                                        &a.d_hkl, &a.Theta_hkl, &a.I_sigma, &a.I_})
        EXPECT_TRUE(blank(*v));
    EXPECT_TRUE(blank(a.HKL_string));
    EXPECT_TRUE(blank(a.HKL_line));
    EXPECT_TRUE(blank(a.HKL_flag));
    EXPECT_TRUE(blank(a.cos_dir));
    EXPECT_TRUE(blank(a.HKL_search_ok));

    runtime::Open_Options replace;
    replace.status = runtime::Status::Replace;
    replace.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(LOG_UNIT, "vernadin.log", replace).ok());
    // The extent is still 40, so the existing storage would suffice. The refusal must be honoured
    // on this reuse path too.
    Shared_State().Fail_Allocation_Of = "E3";
    testing::internal::CaptureStdout();
    EXPECT_THROW(ALLOCATE_HKL_ARRAYS(), Calculator_Stop);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "   ! Problem to allocate memory for E3 array. Program will be stopped!\n");
    ASSERT_TRUE(runtime::Close(LOG_UNIT).ok());
}

// SetUp has already freed both groups before the capture starts, so these calls run on empty
// arrays, and the plot arrays are freed twice in a row.
TEST_F(CalculatorWorkArrays, FreeingBeforeAnyAllocationDoesNothingAndPrintsNothing) {
    testing::internal::CaptureStdout();
    DEALLOCATE_CGF_DATA_ARRAYS();
    DEALLOCATE_HKL_ARRAYS();
    DEALLOCATE_CGF_DATA_ARRAYS();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(Shared_State().CGF_DATA.allocated);
    EXPECT_FALSE(Shared_State().HKL_ARRAYS.allocated);
}

// A failed allocation names the array on the screen only and stops with a non-zero status; the
// arrays allocated before it stay.
TEST_F(CalculatorWorkArrays, FailedAllocationNamesTheArrayOnTheScreenOnlyAndStops) {
    runtime::Open_Options replace;
    replace.status = runtime::Status::Replace;
    replace.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(LOG_UNIT, "vernadin.log", replace).ok());
    Shared_State().SETTINGS_DATA.Max_ref = 20;
    struct Case {
        std::string name;
        bool reflections;
        std::size_t before_extent;  // extent of the first array of the group afterwards
    };
    // The extent tells how far the allocator got. Refusing sig_F2 leaves h at 20 because h comes
    // earlier, while refusing h itself leaves 0. In the same way CGF_data_string fails after
    // CGF_data_X has its 5 entries.
    for (const Case& c : {Case{"sig_F2", true, 20}, Case{"h", true, 0}, Case{"HKL_search_ok", true, 20},
                          Case{"cos_dir", true, 20}, Case{"CGF_data_X", false, 0}, Case{"CGF_data_string", false, 5}}) {
        // Without this, h would keep the 20 entries of the sig_F2 case and the next case, which
        // expects 0, would fail.
        DEALLOCATE_HKL_ARRAYS();
        DEALLOCATE_CGF_DATA_ARRAYS();
        Shared_State().Fail_Allocation_Of = c.name;
        testing::internal::CaptureStdout();
        // Stays 0 if nothing is thrown, so the non-zero check below fails as well.
        int status = 0;
        try {
            if (c.reflections)
                ALLOCATE_HKL_ARRAYS();
            else
                ALLOCATE_CGF_DATA_ARRAYS(5);
            ADD_FAILURE() << c.name << ": the program goes on";
        } catch (const Calculator_Stop& stop) {
            status = stop.status;
        }
        // Placed after the try block so that the capture ends whether or not the stop was thrown;
        // the next case starts a new one, and only one may be active.
        const std::string screen = testing::internal::GetCapturedStdout();
        EXPECT_EQ(screen, "   ! Problem to allocate memory for " + c.name + " array. Program will be stopped!\n");
        EXPECT_NE(status, 0) << c.name;
        EXPECT_EQ(c.reflections ? Shared_State().HKL_ARRAYS.h.size() : Shared_State().CGF_DATA.CGF_data_X.size(), c.before_extent) << c.name;
    }
    Shared_State().Fail_Allocation_Of.clear();
    // The log is closed before it is read, so text still buffered for it would show up in the
    // comparison.
    ASSERT_TRUE(runtime::Close(LOG_UNIT).ok());
    EXPECT_EQ(Calculator_Test::Read_File(folder_.path() / "vernadin.log"), "");
}

TEST(CalculatorAllocError, TrailingBlanksOfTheNameAreDropped) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(WRITE_ALLOC_ERROR("E2   "), Calculator_Stop);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "   ! Problem to allocate memory for E2 array. Program will be stopped!\n");
}

// The table of CIF text items is the one way to reach all of them: it must list every member.
TEST(CalculatorCifParameter, TextTableListsEveryItemOnce) {
    // Distinct members: writing a mark through each entry marks as many items as there are entries.
    Cif_Parameter record{};
    // Appending rather than assigning exposes a repeated entry: a member listed twice would hold
    // "xx" and fail the next loop.
    for (std::string Cif_Parameter::*item : CIF_PARAMETER_TEXTS) record.*item += "x";
    for (std::string Cif_Parameter::*item : CIF_PARAMETER_TEXTS) EXPECT_EQ(record.*item, "x");
    // A member missing from the table makes the struct larger than the entries account for. This
    // works only while the members are all std::string, so adding one of another type breaks the
    // check.
    EXPECT_EQ(sizeof(Cif_Parameter), std::size(CIF_PARAMETER_TEXTS) * sizeof(std::string));
}

}  // namespace
