// The dimension file refinora.dim as the toolbar reads and rewrites it: the columns of the
// written values, every other line kept, lines without room for a value, and the refinement
// program's own readers reading back what was written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "refinement/model/model_limits.hpp"
#include "refinement/window/main_window.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tests/support/files.hpp"
#include "tools/tesseron/dimension_file.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Tesseron;
using Lines = std::vector<std::string>;

// The template as strings, so that tests can compare it with written lines, take its first few or
// append to it.
const Lines Template(Dimension_Template.begin(), Dimension_Template.end());

// One full round trip: the lines are read, then written with new values. A null pointer stands for
// a file that does not exist, which differs from an empty list only in how the caller says it.
Lines Rewrite(const Lines* file, const std::array<int, 4>& limits, float fraction) {
    return Dimension_Lines_To_Write(Dimension_From_Lines(file), limits, fraction);
}

TEST(DimensionFile, WithoutAFileTheTemplateIsShownAndWrittenToItsColumns) {
    const Dimension_Contents shown = Dimension_From_Lines(nullptr);
    EXPECT_TRUE(shown.from_template);
    // The order is that of the file's first four lines: MaxPOINT, MaxREFLX, MaxPARAM, MaxOVERL.
    // Values are matched to lines by this position.
    EXPECT_EQ(shown.limits, (std::array<int, 4>{50000, 20000, 300, 2000}));
    EXPECT_FLOAT_EQ(shown.fraction, 0.7f);
    const Lines written = Rewrite(nullptr, Default_Limits, 0.7f);
    ASSERT_EQ(written.size(), 5u);
    // The key, "=" in column 11, the digits right-aligned ending in column 18, "!" in column 23.
    EXPECT_EQ(written[0], "MaxPOINT  =  50000    ! Maximum number of data points per pattern");
    EXPECT_EQ(written[2], "MaxPARAM  =    300    ! Maximum number of free parameters");
    EXPECT_EQ(written[4], "shorten   =  0.700    ! Control the size of the window corresponding to the wrefx program");
    // Writing the same values over the written lines must change nothing; otherwise each save
    // would shift the columns a little further.
    EXPECT_EQ(Rewrite(&written, Default_Limits, 0.7f), written);
}

// One edit as a user makes it: the file's lines, the values that must be shown for them, the
// values typed instead, and the lines that must result.
struct Rewrite_Case {
    const char* what;
    Lines file;
    std::array<int, 4> shown;  // the values read
    float shown_fraction;
    std::array<int, 4> typed;
    float typed_fraction;
    Lines expected;
};

TEST(DimensionFile, ValuesAreRewrittenInPlaceAndEveryOtherCharacterKept) {
    const Lines four(Template.begin(), Template.begin() + 4);
    // The second line keeps its "=" and comment but has no number, so reading must fall back to
    // the starting value, 20000, for that limit alone.
    Lines letters = four;
    letters[1] = "MaxREFLX  = lots      ! Maximum number of reflections";
    // Fewer than four lines count as no file, and the template is written whole, fraction line
    // included. With four or more, a line is edited in place if "=" comes before any "!".
    // "MaxPOINT=5!x" becomes "MaxPOINT=  60000   !x": seven columns for the value, then blanks,
    // then the old comment. "MaxPARAM 7 ! no equals" and "! = 8 comment first" have no usable "=",
    // so the template's lines replace them. A missing fraction line is added only when the
    // fraction changes.
    const std::vector<Rewrite_Case> cases = {
        {"four lines: no fraction line, none added for the same fraction", four, Default_Limits, 0.7f,
         {1, 2, 3, 4}, 0.7f,
         {"MaxPOINT  =      1    ! Maximum number of data points per pattern",
          "MaxREFLX  =      2    ! Maximum number of reflections", "MaxPARAM  =      3    ! Maximum number of free parameters",
          "MaxOVERL  =      4    ! Maximum number of reflections contributing to a point"}},
        {"four lines and a new fraction: the template's line is added", four, Default_Limits, 0.7f,
         {1, 2, 3, 4}, 0.55f,
         {"MaxPOINT  =      1    ! Maximum number of data points per pattern",
          "MaxREFLX  =      2    ! Maximum number of reflections", "MaxPARAM  =      3    ! Maximum number of free parameters",
          "MaxOVERL  =      4    ! Maximum number of reflections contributing to a point",
          "shorten   =  0.550    ! Control the size of the window corresponding to the wrefx program"}},
        {"letters instead of a number: the starting value, then the value typed", letters,
         Default_Limits, 0.7f, {50000, 12345, 300, 2000}, 0.7f,
         {"MaxPOINT  =  50000    ! Maximum number of data points per pattern",
          "MaxREFLX  =  12345    ! Maximum number of reflections", "MaxPARAM  =    300    ! Maximum number of free parameters",
          "MaxOVERL  =   2000    ! Maximum number of reflections contributing to a point"}},
        {"three lines are replaced by the template", Lines(Template.begin(), Template.begin() + 3), Default_Limits, 0.7f,
         {7, 8, 9, 10}, 0.9f,
         {"MaxPOINT  =      7    ! Maximum number of data points per pattern",
          "MaxREFLX  =      8    ! Maximum number of reflections", "MaxPARAM  =      9    ! Maximum number of free parameters",
          "MaxOVERL  =     10    ! Maximum number of reflections contributing to a point",
          "shorten   =  0.900    ! Control the size of the window corresponding to the wrefx program"}},
        {"lines without room for a value keep their key and comment", {"MaxPOINT=5!x", "MaxREFLX = 6", "MaxPARAM 7 ! no equals",
                                                                      "! = 8 comment first", "shorten=0.6 !c"},
         {5, 6, 300, 2000}, 0.6f, {60000, 61, 62, 63}, 0.8f,
         {"MaxPOINT=  60000   !x", "MaxREFLX =     61   !", "MaxPARAM  =     62    ! Maximum number of free parameters",
          "MaxOVERL  =     63    ! Maximum number of reflections contributing to a point", "shorten=  0.800 !c"}},
        {"a comment naming shorten is not the fraction line; later lines stay", {four[0], four[1], four[2], four[3],
                                                                               "! shorten is read by the window build  ",
                                                                               "  shorten = 0.45   ! fraction", "# end"},
         Default_Limits, 0.45f, Default_Limits, 0.5f,
         {"MaxPOINT  =  50000    ! Maximum number of data points per pattern",
          "MaxREFLX  =  20000    ! Maximum number of reflections", "MaxPARAM  =    300    ! Maximum number of free parameters",
          "MaxOVERL  =   2000    ! Maximum number of reflections contributing to a point",
          "! shorten is read by the window build", "  shorten =  0.500 ! fraction", "# end"}},
    };
    for (const Rewrite_Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Dimension_Contents shown = Dimension_From_Lines(&c.file);
        EXPECT_EQ(shown.limits, c.shown);
        EXPECT_FLOAT_EQ(shown.fraction, c.shown_fraction);
        // The writer works from the contents just read, which carry the original lines along with
        // the values; this is how keys, comments and later lines survive.
        const Lines written = Dimension_Lines_To_Write(shown, c.typed, c.typed_fraction);
        EXPECT_EQ(written, c.expected);
        // The same values written again give the same file.
        EXPECT_EQ(Rewrite(&written, c.typed, c.typed_fraction), written);
    }
}

TEST(DimensionFile, EveryLineIsKeptHoweverManyAndHoweverLong) {
    // The five template lines come first, so comment number i must be found at index i + 5, and
    // the long line at the very end.
    Lines file(Template.begin(), Template.end());
    // The three trailing blanks are there to be lost: text is kept, blanks at the end of a line
    // are not.
    for (int i = 0; i < 40; ++i) file.push_back("! comment " + std::to_string(i) + "   ");
    // A line far longer than any dimension line must be neither cut nor split.
    file.push_back(std::string(600, 'x'));
    const Lines written = Rewrite(&file, Default_Limits, 0.7f);
    // An ASSERT, since the loop below indexes up to 44 and would run past the end of a shorter
    // list.
    ASSERT_EQ(written.size(), file.size());
    for (std::size_t i = 5; i < 45; ++i) EXPECT_EQ(written[i], "! comment " + std::to_string(i - 5));
    EXPECT_EQ(written.back(), std::string(600, 'x'));
}

TEST(DimensionFile, DigitsThatReachTheColumnBeforeTheCommentStandApart) {
    // Exactly 7 columns between "=" and the column before "!": the digit there would join the
    // value and make it 10 times larger.
    const Lines file{"M=abcdefg5!x", "b = 2 !", "c = 3 !", "d = 4 !"};
    // "abcdefg5" is eight characters: "  60000" covers the first seven, and the "5" left behind
    // would make it read 600005. A blank has to take its place.
    const Lines written = Rewrite(&file, {60000, 2, 3, 4}, 0.7f);
    EXPECT_EQ(written[0], "M=  60000 !x");
    // Reading the line back shows that the value ends where it should, which the look of the line
    // alone would not prove.
    EXPECT_EQ(Dimension_From_Lines(&written).limits[0], 60000);
}

class DimensionFiles : public ::testing::Test {
protected:
    test_support::Scratch_Directory folder_{"tesseron_dimensions", true};
    // Binary mode puts the bytes on disk exactly as given, so CR LF ends and junk reach the reader
    // unchanged. The stream closes at the end of its statement, before the path is returned.
    fs::path File(const std::string& name, const std::string& bytes) {
        const fs::path path = folder_.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(DimensionFiles, MalformedFilesAreReadWithoutHarm) {
    struct Case {
        const char* what;
        std::string bytes;
        bool readable, from_template;
        std::array<int, 4> limits;
    };
    std::string junk;
    // 37 is odd, so any 256 consecutive steps run through all byte values, including NUL, line
    // ends, "=" and "!". The result is the same on each run.
    for (int i = 0; i < 2000; ++i) {
        const char c = char((i * 37 + 11) % 256);
        // Digits are left out so that no limit can be read from the junk, and the starting values
        // are the only right answer.
        if (c < '0' || c > '9') junk.push_back(c);
    }
    // A bad value costs only itself: 99999999999 does not fit an int and gives the starting value
    // 50000, "3 4" gives its first number, and an empty value gives 2000. A negative number is
    // read as it stands. In the two-line file even the good values 1 and 2 are dropped, as the
    // template replaces it whole. The four line ends after the junk guarantee enough lines to
    // avoid that. One byte over the size limit is refused.
    const std::vector<Case> cases = {
        {"empty", "", true, true, Default_Limits},
        {"truncated after two lines", "MaxPOINT = 1 !\nMaxREFLX = 2 !\n", true, true, Default_Limits},
        {"junk bytes", junk + "\n\n\n\n", true, false, Default_Limits},
        {"values too large for an integer", "a=99999999999!\nb=-1!\nc= 3 4 !\nd=\r\n", true, false, {50000, -1, 3, 2000}},
        {"CR LF line ends", "a = 11 !\r\nb = 12 !\r\nc = 13 !\r\nd = 14 !\r\nshorten = 0.25\r\n", true, false,
         {11, 12, 13, 14}},
        {"too large to be a dimension file", std::string(Max_Dimension_File_Bytes + 1, '\n'), false, false, Default_Limits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = File("case.dim", c.bytes);
        // Fresh contents for each case, so that nothing read from the previous file can pass for
        // this one's.
        Dimension_Contents contents;
        std::string reason;
        EXPECT_EQ(Read_Dimension_File(path.string(), contents, reason), c.readable);
        if (!c.readable) {
            EXPECT_FALSE(reason.empty());
            // After a refused read only the reason is meaningful, so the contents are not looked
            // at.
            continue;
        }
        EXPECT_EQ(contents.from_template, c.from_template);
        EXPECT_EQ(contents.limits, c.limits);
    }
    Dimension_Contents contents;
    std::string reason;
    // A missing file is not an error: the read succeeds and shows the template. A path that exists
    // but is a folder, checked last, does fail.
    ASSERT_TRUE(Read_Dimension_File((folder_.path() / "missing.dim").string(), contents, reason));
    EXPECT_TRUE(contents.from_template);
    EXPECT_FALSE(Read_Dimension_File(folder_.path().string(), contents, reason));
}

TEST_F(DimensionFiles, TheRefinementReadsTheValuesWritten) {
    fs::create_directories(folder_.path() / "install");
    // The refinement is started in a folder without a dimension file of its own, so the values can
    // only reach it through the folder named by REFINORA.
    fs::create_directories(folder_.path() / "run");
    const fs::path file = folder_.path() / "install" / "refinora.dim";
    Lines start(Template.begin(), Template.end());
    start.emplace_back("! kept");
    // The writer returns an empty text on success and otherwise the reason. 9999999 fills all
    // seven columns after the "=", so the refinement must also cope with a value that touches it.
    ASSERT_EQ(Write_Dimension_File(file.string(), Dimension_Lines_To_Write(Dimension_From_Lines(&start),
                                                                            {123456, 7890, 456, 9999999}, 0.85f)),
              "");
    const char* kept = std::getenv("REFINORA");
    // The text is copied before setenv, which may invalidate the pointer getenv returned;
    // afterwards that pointer is only tested for null.
    const std::string kept_value = kept ? kept : "";
    // From here to the restoring lines only EXPECT checks are used, since a failing ASSERT would
    // leave the test early and the changed variable in place for later ones.
    setenv("REFINORA", (folder_.path() / "install").c_str(), 1);
    fs::current_path(folder_.path() / "run");
    // This reader fills the process-wide Refinement_Limits, whereas the fraction is read by a
    // separate function that takes the file's path directly.
    Refinement_Model::Read_Dimension_File(Refinement_Model::Process_Job);
    EXPECT_EQ(Refinement_Model::Refinement_Limits.MaxPOINT, 123456);
    EXPECT_EQ(Refinement_Model::Refinement_Limits.MaxREFLX, 7890);
    EXPECT_EQ(Refinement_Model::Refinement_Limits.MaxPARAM, 456);
    EXPECT_EQ(Refinement_Model::Refinement_Limits.MaxOVERL, 9999999);
    EXPECT_FLOAT_EQ(Refinement_Window::Read_Window_Fraction(file.string()), 0.85f);
    EXPECT_EQ(test_support::Read_Lines(file).back(), "! kept");
    // A variable that was not set is removed again, not set to an empty text, because getenv tells
    // the two apart.
    if (kept) setenv("REFINORA", kept_value.c_str(), 1);
    else unsetenv("REFINORA");
}

TEST_F(DimensionFiles, AFileThatCannotBeWrittenIsLeftAsItWas) {
    const fs::path file = File("refinora.dim", "MaxPOINT = 1 !\n");
    {
        // The failure lasts only as long as this object, hence the inner braces: the file is read
        // back once opening works again.
        test_support::Failing_Opens no_file;  // the new file cannot be created
        // Without this check the test could go on with no failure in force and would then say
        // nothing about it.
        ASSERT_TRUE(no_file.active());
        EXPECT_NE(Write_Dimension_File(file.string(), Template), "");
    }
    EXPECT_EQ(test_support::Read_File(file), "MaxPOINT = 1 !\n");
    {
        // Here the new file can be opened but not filled. Writing straight over the old file would
        // already have emptied it by then, so its bytes must survive until the new ones are
        // complete.
        test_support::Failing_Writes full;  // nor written (a full disk)
        ASSERT_TRUE(full.active());
        EXPECT_NE(Write_Dimension_File(file.string(), Template), "");
    }
    EXPECT_EQ(test_support::Read_File(file), "MaxPOINT = 1 !\n");
    // A failed write must also clear up after itself and leave no half-written temporary file
    // beside the target.
    EXPECT_TRUE(runtime::Temporary_Files_Of(file.string()).empty());
}

}  // namespace
