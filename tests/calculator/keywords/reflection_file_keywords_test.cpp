// FILE (READ_HKL), the import-file forms FIC, SCN, FSD, FIT and P4P (READ_P4P).
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/keywords/reflection_keywords_test_support.hpp"

namespace {

using Calculator::Shared_State;

// Reads FILE, import-file and P4P lines against real files made on disk, then checks the stored
// name, the kind flags, the options and the exact screen text. Read hands back what the line
// printed, so an empty string means it was taken silently. Settings stay in the shared state from
// one line to the next, and several tests build on that, so their lines cannot be reordered
// freely. The last test sends a whole session through INTERACTIVE_MODE, with std::cin fed from a
// string.
class ReflectionFileKeywords : public Calculator_Test::Keyword_Reading {};

// Which kind flag is up, "" when none; more than one gives "many".
std::string Kind() {
    const auto& F = Shared_State().KEYWORD_FLAGS;
    const std::vector<std::pair<bool, const char*>> kinds = {
        {F.HKL_FILE_HKL, "HKL"}, {F.HKL_FILE_CIF, "CIF"}, {F.HKL_FILE_FINAL_Y, "FINAL_Y"},
        {F.HKL_FILE_RAW, "RAW"}, {F.HKL_FILE_M91, "M91"}, {F.HKL_FILE_M95, "M95"},
        {F.HKL_FILE_INT, "INT"}, {F.HKL_FILE_COL, "COL"}};
    std::string kind;
    // The first raised flag finds kind empty and gives its name; a further one finds it filled and
    // turns it into "many". With CIF and RAW both up the result is "many", which matches no
    // expected kind, so a flag left over from an earlier line fails the test.
    for (const auto& [up, name] : kinds)
        if (up) kind = kind.empty() ? name : "many";
    return kind;
}

TEST_F(ReflectionFileKeywords, NamesTheFileAsTypedWithTheKindOfItsLastExtension) {
    std::filesystem::create_directory("run.2");
    // Empty files are enough, since the line only names the file and does not load it.
    for (const char* name : {"DATA.hkl", "Data.RAW", "run.2/x.hkl", "my.data.cif", "a.M91", "a.m95", "b.Int",
                             "c.col", "x.shkl", "plain.hkl.bak"})
        Calculator_Test::Write_File(name, "");
    struct Case {
        std::string line, file, kind;
    };
    // A name without an extension gets ".hkl", as DATA becomes DATA.hkl. The kind ignores case
    // (.m95, .Int) and needs the whole last extension: x.shkl merely ends in "hkl", and
    // plain.hkl.bak has it in the middle.
    const std::vector<Case> cases = {
        {"FILE DATA", "DATA.hkl", "HKL"},
        {"read_hkl Data.RAW", "Data.RAW", "RAW"},
        {"FILE = run.2/x", "run.2/x.hkl", "HKL"},  // a "." of the folder is no extension
        {"FILE my.data.cif", "my.data.cif", "CIF"},
        {"FILE a.M91", "a.M91", "M91"},
        {"FILE a.m95", "a.m95", "M95"},
        {"FILE b.Int", "b.Int", "INT"},
        {"FILE c.col", "c.col", "COL"},
        {"FILE x.shkl", "x.shkl", ""},  // another extension: named, no kind
        {"FILE plain.hkl.bak", "plain.hkl.bak", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Lowered by hand, because the previous case left it up and would hide a line that fails
        // to raise it.
        Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = false;
        EXPECT_EQ(Read(c.line), "");
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_FILE, c.file);
        EXPECT_EQ(Kind(), c.kind);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_FILE);
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.HKL_DATA_LOADED);
    }
}

// A path longer than an argument field (64 characters) is kept whole.
TEST_F(ReflectionFileKeywords, LongPathsAreNotCut) {
    // With "/Long.hkl" the stored path comes to 79 characters, well past the 64 of a field.
    const std::string folder(70, 'd');
    std::filesystem::create_directory(folder);
    Calculator_Test::Write_File(folder + "/Long.hkl", "");
    Calculator_Test::Write_File(folder + "/Long.p4p", "");
    // PLOT after the long path shows that the options are still found behind it.
    EXPECT_EQ(Read("FILE " + folder + "/Long PLOT"), "");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_FILE, folder + "/Long.hkl");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.HKL_PLOT);
    Read("READ_P4P " + folder + "/Long.p4p");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME, folder + "/Long.p4p");
}

TEST_F(ReflectionFileKeywords, ReadingOptions) {
    Calculator_Test::Write_File("d.hkl", "");
    // XYZ is no option, and the options around it still take effect.
    Read("FILE d.hkl PLOTTING NEG OUT_10 NO_STAT XYZ");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.HKL_PLOT);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.HKL_KEEP_AS_READ);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.HKL_OUT);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_OUT_STEP, 10);
    EXPECT_FALSE(Shared_State().SETTINGS_DATA.hkl_statistics);
    Read("FILE d.hkl STAT");
    EXPECT_TRUE(Shared_State().SETTINGS_DATA.hkl_statistics);
    // A new file line resets the reading options, not the format settings.
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.HKL_PLOT);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.HKL_KEEP_AS_READ);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.HKL_OUT);
    // The step outlives its flag: HKL_OUT falls with the new line, while the 10 from OUT_10 stays.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_OUT_STEP, 10);

    // The apostrophes keep the format together and are not stored; its parentheses and comma are.
    Read("FILE d.hkl FMT='(3I4,2F8.2)'");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.hkl_format, "(3I4,2F8.2)");
    EXPECT_FALSE(Shared_State().SETTINGS_DATA.hkl_free_format);
    Read("FILE d.hkl SHELX");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.hkl_format, Shared_State().SETTINGS_DATA.hkl_format_SHELX);
    Read("FILE d.hkl fmt=free");
    EXPECT_TRUE(Shared_State().SETTINGS_DATA.hkl_free_format);
    // fmt=free has just raised this, so it is lowered to let FREE prove that it raises it on its
    // own.
    Shared_State().SETTINGS_DATA.hkl_free_format = false;
    Read("FILE d.hkl FREE");
    EXPECT_TRUE(Shared_State().SETTINGS_DATA.hkl_free_format);
    Read("FILE d.hkl");
    EXPECT_TRUE(Shared_State().SETTINGS_DATA.hkl_free_format);  // no keyword lowers it
}

TEST_F(ReflectionFileKeywords, RefusedOptionValuesKeepThePreviousSetting) {
    Calculator_Test::Write_File("d.hkl", "");
    // Gives the step a value, 5, that none of the refused lines contains as a valid n.
    Read("FILE d.hkl OUT_5");
    const std::string format = Shared_State().SETTINGS_DATA.hkl_format;
    // No number, a letter, zero, a negative and a fraction: each must be refused as a whole, so
    // OUT_2.5 may not pass as 2.
    for (const char* line : {"FILE d.hkl OUT_", "FILE d.hkl OUT_X", "FILE d.hkl OUT_0", "FILE d.hkl OUT_-3",
                             "FILE d.hkl OUT_2.5"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Read(line), Warning("  Warning: OUT_n option of FILE keyword: n must be a whole number of at least 1 ..."));
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.HKL_OUT);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_OUT_STEP, 5);
        // A bad option does not refuse the line: the file itself is still accepted.
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_FILE);
    }
    EXPECT_EQ(Read("FILE d.hkl FMT=()"), Warning("  Warning: FMT= option of FILE keyword needs a read format ..."));
    EXPECT_EQ(Shared_State().SETTINGS_DATA.hkl_format, format);
}

TEST_F(ReflectionFileKeywords, MissingFileOrNameBlanksTheNameAndLowersTheFlag) {
    Calculator_Test::Write_File("d.hkl", "");
    // Nonzero counts planted by hand, so that the zeros below can only come from the FILE line.
    Shared_State().KEYWORD_FLAGS.NB_SORT = 3;
    Shared_State().KEYWORD_FLAGS.NB_SHELL = 2;
    Read("FILE d.hkl PLOT");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SORT, 0);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_SHELL, 0);
    ASSERT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_FILE);

    // The missing file drops the earlier file's reflections with the flag.
    Shared_State().HKL_ARRAYS.hkl_count = 12;
    // The extension is added before the file is looked for, so the message names Missing.hkl. The
    // PLOT on this line must not take effect either.
    EXPECT_EQ(Read("FILE Missing PLOT"), Warning(" >>> Missing.hkl does not exist !"));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_FILE, "");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_FILE);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.hkl_count, 0);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.HKL_PLOT);

    // Raises name, kind and plot flag again, so that the bare FILE below has something to clear.
    Read("FILE d.hkl PLOT");
    EXPECT_EQ(Read("FILE"), Warning("  Warning: Argument(s) is(are) mandatory for FILE keyword ..."));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_FILE, "");
    EXPECT_EQ(Kind(), "");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.HKL_PLOT);
}

// Each form goes through three stages: refused in normal mode, accepted with "&" once its file
// exists, and accepted without "&" in expert mode.
TEST_F(ReflectionFileKeywords, ImportFileFormsAreExpertOnlyWithoutAmpersand) {
    struct Case {
        std::string form, file, kind;
    };
    const std::vector<Case> cases = {{"FIC", "import.cif", "CIF"},
                                     {"SCN", "import_shell_theta.hkl", "HKL"},
                                     {"FSD", "import_shell_d.hkl", "HKL"},
                                     {"FIT", "import_trans.hkl", "HKL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        Calculator_Test::Write_File("other.hkl", "");
        Read("FILE other.hkl");
        // The previous turn of the loop ends in expert mode, so it must be lowered again before
        // the refusal is checked.
        Shared_State().SETTINGS_DATA.Expert_mode = false;
        EXPECT_EQ(Read(c.form + " PLOT"), Warning(" > Unknown " + c.form + " keyword !"));
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_FILE, "other.hkl");
        // Though the text says "Unknown", this flag stays down, so the prompt loop does not add a
        // message of its own.
        EXPECT_FALSE(Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD);

        EXPECT_EQ(Read("&" + c.form), Warning(" >>> " + c.file + " does not exist !"));
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_FILE, "");

        Calculator_Test::Write_File(c.file, "");
        Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = false;
        EXPECT_EQ(Read("&" + c.form), "");
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_FILE, c.file);
        EXPECT_EQ(Kind(), c.kind);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_FILE);

        Shared_State().SETTINGS_DATA.Expert_mode = true;
        // Puts another name in place, so that the check after the expert line sees a real change.
        Read("FILE other.hkl");
        EXPECT_EQ(Read(c.form + " PLOT"), "");
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_FILE, c.file);
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.HKL_PLOT);  // no options are read
        std::filesystem::remove(c.file);
    }
}

TEST_F(ReflectionFileKeywords, P4PName) {
    struct Case {
        std::string line, name;
    };
    // A missing extension becomes ".P4P" in capitals, a typed one keeps its case, and the dot in
    // run.2 does not count as one. The bare P4P comes last, so its empty name has to replace the
    // one left by the row before.
    const std::vector<Case> cases = {{"READ_P4P XYZ", "XYZ.P4P"},
                                     {"P4P Sample.p4p", "Sample.p4p"},
                                     {"P4P run.2/Sample", "run.2/Sample.P4P"},
                                     {"P4P", ""}};
    Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME = "old.p4p";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Shared_State().KEYWORD_FLAGS.KEYWORD_P4P = false;
        EXPECT_EQ(Read(c.line), "");  // the file is looked for when it is read
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME, c.name);
        // The flag goes up even for the bare keyword, so a raised flag does not guarantee a name.
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_P4P);
    }
}

// A prompt session: the lines typed in mixed case reach the readings of several groups; the
// names keep the case and folder typed, and a refused expert-only form is not reported twice.
TEST_F(ReflectionFileKeywords, PromptSession) {
    std::filesystem::create_directory("Run.1");
    Calculator_Test::Write_File("Run.1/Data.hkl", "");
    // The closing quit ends the loop. find_hkl gets two of its three arguments on purpose, and fic
    // is typed without "&" to be refused.
    std::istringstream input("fic\n&fic\nfile ./Run.1/Data PLOT\nhkl_neg write 2\nfind_hkl 1 2\nobv_rev 2\nquit\n");
    // rdbuf returns the old buffer, which must be put back before the test ends: input is a local,
    // and std::cin would otherwise point to a destroyed buffer.
    std::streambuf* keyboard = std::cin.rdbuf(input.rdbuf());
    testing::internal::CaptureStdout();
    Calculator::INTERACTIVE_MODE("keyboard");
    const std::string screen = testing::internal::GetCapturedStdout();
    std::cin.rdbuf(keyboard);

    // The echo shows the upper-cased line, while the stored name below keeps the case typed, so
    // the two copies of a line must not be mixed up.
    EXPECT_NE(screen.find("      >> Input command: FILE ./RUN.1/DATA PLOT\n"), std::string::npos);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.HKL_FILE, "./Run.1/Data.hkl");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.HKL_FILE_HKL);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.HKL_PLOT);
    // The name comes from the current file, with _NEG put before the extension, so hkl_neg has to
    // follow the file line. A unit with no connection gives "" and fails the comparison.
    EXPECT_EQ(runtime::Connected_Name(Calculator::HKL_SEARCH_UNIT).value_or(""), "./Run.1/Data_NEG.hkl");
    EXPECT_TRUE(std::filesystem::exists("Run.1/Data_NEG.hkl"));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.NEG_WRITE);
    EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.SEARCH_I_sig, 2.0f);
    EXPECT_NE(screen.find(Warning(" > Unknown FIC keyword !")), std::string::npos);
    EXPECT_EQ(screen.find("    > Unknown FIC keyword !"), std::string::npos);  // the loop's own message
    EXPECT_NE(screen.find(Warning(" >>> import.cif does not exist !")), std::string::npos);
    EXPECT_NE(screen.find(Warning("  Warning: 3 arguments are mandatory for FIND_HKL keyword ...")), std::string::npos);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.OBV_REV_LAW, 2);
}

}  // namespace
