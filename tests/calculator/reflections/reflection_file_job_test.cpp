/*
 * Drives READ_AND_SORT_HKL, which loads the named data file and then works through the sort and
 * shell requests queued in KEYWORD_FLAGS. The fixture writes a small file and sets the flags of a
 * valid job; a test then queues requests or removes one condition, runs the job and looks at the
 * screen lines and at the files created. A request whose data are lacking is skipped with a
 * message while the others go on, but a failed read drops them all.
 */
#include "calculator/reflections/reflection_file_job.hpp"

#include <filesystem>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/reflections/reflection_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Write_File;

class ReflectionFileJob : public Calculator_Test::Reflection_Test {
  protected:
    void SetUp() override {
        // Runs first, because the file and flags below are added to the state it leaves.
        Reflection_Test::SetUp();
        // Two reflections and the closing 0 0 0 line, which ends the list and is not counted.
        Write_File("data.hkl", "   1   2   3  100.00    2.50   1\n   2   0   0   50.00    2.00   1\n   0   0   0    0.00    0.00   0\n");
        Shared_State().KEYWORD_FLAGS.HKL_FILE = "data.hkl";
        Shared_State().KEYWORD_FLAGS.HKL_FILE_HKL = true;
        Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = true;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {10, 10, 10, 90, 90, 90};
    }
    // Starts the queue again from zero. NB_SORT serves as the next free slot and, after the loop,
    // as the number of requests; entries beyond it keep their old text.
    static void Sort(std::initializer_list<const char*> types) {
        Shared_State().KEYWORD_FLAGS.NB_SORT = 0;
        for (const char* t : types) Shared_State().KEYWORD_FLAGS.SORT_TYPE[std::size_t(Shared_State().KEYWORD_FLAGS.NB_SORT++)] = t;
    }
    static void Shell(std::initializer_list<const char*> types) {
        Shared_State().KEYWORD_FLAGS.NB_SHELL = 0;
        for (const char* t : types) Shared_State().KEYWORD_FLAGS.SHELL_TYPE[std::size_t(Shared_State().KEYWORD_FLAGS.NB_SHELL++)] = t;
    }
    static std::vector<std::string> Run(const char* mode) {
        return Screen([&] { READ_AND_SORT_HKL(mode); });
    }
    static bool Exists(const char* name) { return std::filesystem::exists(name); }
};

TEST_F(ReflectionFileJob, FileIsMandatoryAndMustStillExist) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = false;
    EXPECT_TRUE(Has_Line(Run("sort"), "  >>> FILE is a mandatory keyword !"));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.HKL_DATA_LOADED);

    Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = true;
    std::filesystem::remove("data.hkl");
    const auto lines = Run("sort");
    EXPECT_TRUE(Has_Line(lines, "data.hkl"));
    // A file that has vanished also loses its stored name, so a later command does not take it for
    // a valid one.
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.HKL_FILE.empty());
    EXPECT_FALSE(Has_Line(lines, "Reading data"));
}

TEST_F(ReflectionFileJob, NoRequestReadsTheFileOnce) {
    const auto first = Run("sort");
    EXPECT_TRUE(Has_Line(first, "   >> HKL file name: data.hkl"));
    EXPECT_EQ(Count(first, "  ... Reading data ..."), 1);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.hkl_count, 2);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.HKL_DATA_LOADED);
    const auto second = Run("sort");
    // HKL_DATA_LOADED is set by the first run, so the second uses the arrays in memory.
    EXPECT_EQ(Count(second, "  ... Reading data ..."), 0);
}

TEST_F(ReflectionFileJob, ThetaWithoutWavelengthIsSkippedBetweenOthers) {
    // The fixture gives a cell but no wavelength, so d can be sorted and theta cannot. Placing
    // theta in the middle shows that the request after it still runs.
    Sort({"d", "theta", "int"});
    const auto lines = Run("sort");
    EXPECT_TRUE(Has_Line(lines, "  >>> SORT HKL file in increasing d(A) and create data_sort_d.hkl file ..."));
    EXPECT_TRUE(Has_Line(lines, "  >>> wavelength is a mandatory parameter to calculate Theta angles <<<"));
    EXPECT_TRUE(Has_Line(lines, "  >>> SORT HKL file in decreasing intensities and create data_sort_i.hkl file ..."));
    // One read serves the three requests.
    EXPECT_EQ(Count(lines, "  ... Reading data ..."), 1);
    EXPECT_TRUE(Exists("data_sort_d.hkl"));
    EXPECT_FALSE(Exists("data_sort_theta.hkl"));
    EXPECT_TRUE(Exists("data_sort_i.hkl"));
    EXPECT_EQ(Shared_State().HKL_ARRAYS.hkl_count, 2);
}

TEST_F(ReflectionFileJob, ShellMessagesAndNames) {
    Shell({"isig", "int", "stl"});
    // Without a cell sinTheta/lambda cannot be derived, while the isig and int shells need nothing
    // but F2 and sigma.
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = false;
    const auto lines = Run("shell");
    EXPECT_TRUE(Has_Line(lines, "  >>>Create data_shell_isig.hkl file ..."));
    EXPECT_TRUE(Has_Line(lines, "  >>> Create data_shell_i.hkl file ..."));
    EXPECT_TRUE(Has_Line(lines, "  >>> cell parameters are mandatory to calculate SinTheta/lambda <<<"));
    EXPECT_TRUE(Exists("data_shell_isig.hkl"));
    EXPECT_FALSE(Exists("data_shell_stl.hkl"));
}

TEST_F(ReflectionFileJob, SortRequestsRunAfterPendingShellRequests) {
    Shell({"int"});
    Sort({"isig"});
    // The mode is "shell", yet the queued sort is carried out as well.
    const auto lines = Run("shell");
    EXPECT_TRUE(Exists("data_shell_i.hkl"));
    EXPECT_TRUE(Exists("data_sort_isig.hkl"));
    EXPECT_TRUE(Has_Line(lines, "  >>> SORT HKL file in decreasing I/sig and create data_sort_isig.hkl file ..."));
}

TEST_F(ReflectionFileJob, DistanceRequestNeedsACell) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = false;
    Sort({"d", "isig"});
    const auto lines = Run("sort");
    EXPECT_TRUE(Has_Line(lines, "  >>> cell parameters are mandatory to calculate d(A) values <<<"));
    EXPECT_FALSE(Exists("data_sort_d.hkl"));
    EXPECT_TRUE(Exists("data_sort_isig.hkl"));
}

TEST_F(ReflectionFileJob, OutputExtensionFollowsTheKind) {
    // This kind starts with a title, the format of the data lines and the wavelength, before the
    // first reflection.
    Write_File("run.int", "title\n(3i4,2F14.4,i5,4f8.2)\n0.71073\n   1   2   3      345.6000        4.5000    3\n");
    Shared_State().KEYWORD_FLAGS.HKL_FILE = "run.int";
    Shared_State().KEYWORD_FLAGS.HKL_FILE_HKL = false;
    Shared_State().KEYWORD_FLAGS.HKL_FILE_INT = true;
    Sort({"int"});
    Run("sort");
    // The name of an intensity sort is kept in slot 3, even though it is the only request here.
    // The input's extension is kept, not replaced by .hkl.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_OUTPUT_FILE[3], "run_sort_i.int");
    EXPECT_TRUE(Exists("run_sort_i.int"));
    // Reading this kind of file also writes its reflections out as a .hkl file.
    EXPECT_TRUE(Exists("run_int.hkl"));
}

TEST_F(ReflectionFileJob, UnreadableDataAbandonTheRequests) {
    Write_File("empty.hkl", "");
    Shared_State().KEYWORD_FLAGS.HKL_FILE = "empty.hkl";
    Sort({"int", "isig"});
    const auto lines = Run("sort");
    EXPECT_TRUE(Has_Line(lines, " > Problem reading HKL file in free format !"));
    EXPECT_FALSE(Exists("empty_sort_i.hkl"));
    // The second request is not even announced once the read has failed.
    EXPECT_FALSE(Has_Line(lines, "decreasing I/sig"));
}

}  // namespace
