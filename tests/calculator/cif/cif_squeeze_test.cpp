// The SQUEEZE result file: which file is read, what is held, and the SQUEEZE block it writes.
#include "calculator/cif/cif_squeeze.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "calculator/cif/cif_blocks_frame.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

// The framed heading of the SQUEEZE block.
const Lines Heading = {"", "#----------------------------------------------------------------------------#",
                       "#                   SQUEEZE RESULTS                                          #",
                       "#----------------------------------------------------------------------------#", ""};

class CifSqueeze : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override {
        VERNADIN_INIT();
        Shared_State().COMMAND_LINE_FLAGS = Command_Line_Flags{};
        Shared_State().SERVICES.WRITE_CIF_FILE = WRITE_CIF_FILE_BLOCKS;
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
    }
    void TearDown() override { Shared_State().SERVICES.WRITE_CIF_FILE = nullptr; }
    // Runs the reader with the CIF output open on out.cif and returns what it wrote there.
    static Lines Read(std::string_view name) {
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, "out.cif", options).ok());
        READ_SQUEEZE_FILE(name);
        (void)runtime::Close(CIF_OUTPUT_UNIT);
        return Calculator_Test::Read_Lines("out.cif");
    }
    static std::string Log() {
        (void)runtime::Flush(LOG_UNIT);
        return Calculator_Test::Read_File("vernadin.log");
    }
    // A job started afresh in a folder of its own whose platon.sqf holds text: what the reader
    // wrote and what the log received.
    static std::pair<Lines, std::string> Read_In_A_Fresh_Job(const std::string& text) {
        Calculator_Test::Scratch_Folder inner;
        (void)runtime::Close(LOG_UNIT);
        EXPECT_TRUE(Calculator_Test::Open_Log_File());
        VERNADIN_INIT();
        Calculator_Test::Write_File("platon.sqf", text);
        Lines written = Read("");
        return {std::move(written), Log()};
    }
};

Lines With_Heading(const Lines& rows) {
    Lines lines = Heading;
    lines.insert(lines.end(), rows.begin(), rows.end());
    return lines;
}

TEST_F(CifSqueeze, TheFirstCandidateThatExistsIsRead) {
    struct Case {
        std::vector<std::string> files;  // each file holds a title line and its own name
        std::string name;
        std::string read;  // "" when none is read
    };
    const std::vector<Case> cases = {
        {{"platon.sqf", "platon_sqr.sqf", "job.sqz"}, "job", "platon.sqf"},
        {{"platon_sqr.sqf", "job.sqz"}, "job", "platon_sqr.sqf"},
        {{"job.sqz"}, "  job  ", "job.sqz"},
        {{".sqz"}, "", ".sqz"},          // an empty name makes the third candidate ".sqz"
        {{"PLATON.SQF"}, "", "PLATON.SQF"},  // found whatever its case
        {{"job.sqz"}, "other", ""},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        Calculator_Test::Scratch_Folder inner;
        (void)runtime::Close(LOG_UNIT);
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
        VERNADIN_INIT();
        for (const std::string& file : c.files) Calculator_Test::Write_File(file, "title\n" + file + "\n");
        const Lines written = Read(c.name);
        if (c.read.empty()) {
            EXPECT_FALSE(Shared_State().CIF_DATA.SQUEEZE_found) << c.name;
            EXPECT_TRUE(written.empty()) << c.name;
            EXPECT_EQ(Shared_State().CIF_DATA.SQUEEZE_file, "platon.sqf");
        } else {
            EXPECT_TRUE(Shared_State().CIF_DATA.SQUEEZE_found) << c.read;
            EXPECT_EQ(Shared_State().CIF_DATA.SQUEEZE_file, c.read);
            EXPECT_EQ(written, With_Heading({c.read})) << c.read;
        }
    }
}

TEST_F(CifSqueeze, NoSqueezeOnTheCommandLineLeavesTheFileUnread) {
    Calculator_Test::Write_File("platon.sqf", "title\nloop_\n");
    Shared_State().SETTINGS_DATA.include_SQUEEZE = false;
    EXPECT_TRUE(Read("").empty());
    EXPECT_FALSE(Shared_State().CIF_DATA.SQUEEZE_found);
    EXPECT_EQ(Shared_State().CIF_DATA.SQUEEZE_line_count, 0);
}

TEST_F(CifSqueeze, HoldsEveryLineAndWritesThemFromTheSecond) {
    Calculator_Test::Write_File("platon.sqf", "# SQUEEZE RESULTS (title)\nloop_\n  _platon_squeeze_void_nr   \n");
    EXPECT_EQ(Read(""), With_Heading({"loop_", "  _platon_squeeze_void_nr"}));
    EXPECT_TRUE(Shared_State().CIF_DATA.SQUEEZE_found);
    EXPECT_EQ(Shared_State().CIF_DATA.SQUEEZE_line_count, 3);
    EXPECT_EQ(Shared_State().CIF_DATA.SQUEEZE_LINES[0], "# SQUEEZE RESULTS (title)");
    EXPECT_EQ(Shared_State().CIF_DATA.SQUEEZE_LINES[3], "?");  // the slots past the file keep their start-up value
}

TEST_F(CifSqueeze, AFileReadUnderItsNameIsTheFirstCandidateLaterAndIsNotDoubled) {
    Calculator_Test::Write_File("job.sqz", "title\nfirst\n");
    EXPECT_EQ(Read("job"), With_Heading({"first"}));
    Calculator_Test::Write_File("platon_sqr.sqf", "title\nother\n");
    EXPECT_EQ(Read(""), With_Heading({"first"}));
    EXPECT_EQ(Shared_State().CIF_DATA.SQUEEZE_line_count, 2);
}

// Result files that are not what a PLATON run leaves: each is held as far as it goes, bounded.
TEST_F(CifSqueeze, MalformedFilesAreHeldWithinTheirBounds) {
    std::string many;
    for (int i = 1; i <= 600; ++i) many += "line " + std::to_string(i) + "\n";
    std::string exactly;
    for (int i = 1; i <= 500; ++i) exactly += "x\n";
    struct Case {
        const char* what;
        std::string text;
        int count;
        std::string last;    // the last line held
        bool bound_message;  // the 500-line message
    };
    const std::vector<Case> cases = {
        {"empty", "", 0, "", false},
        {"truncated last line", "title\nloop_\n_platon_squ", 3, "_platon_squ", false},
        {"CR LF", "title\r\nvalue\r\n", 2, "value", false},
        {"oversized line", "title\n" + std::string(300, 'a') + "\n", 2, std::string(256, 'a'), false},
        {"junk", std::string("ti\x01tle\n\xff\xfe\x00z\n", 12), 2, std::string("\xff\xfe\x00z", 4), false},
        {"500 lines", exactly, 500, "x", false},
        {"600 lines", many, 500, "line 500", true},
    };
    for (const Case& c : cases) {
        const auto [written, log] = Read_In_A_Fresh_Job(c.text);
        EXPECT_TRUE(Shared_State().CIF_DATA.SQUEEZE_found) << c.what;
        ASSERT_EQ(Shared_State().CIF_DATA.SQUEEZE_line_count, c.count) << c.what;
        if (c.count > 0) {
            EXPECT_EQ(Shared_State().CIF_DATA.SQUEEZE_LINES[static_cast<std::size_t>(c.count - 1)], c.last) << c.what;
        }
        EXPECT_EQ(written.size(), Heading.size() + static_cast<std::size_t>(std::max(c.count - 1, 0))) << c.what;
        EXPECT_EQ(log.find("more than 500 lines") != std::string::npos, c.bound_message) << c.what;
    }
}

// A text field the file opens and never closes is closed where the held lines end, so that the
// lines written after the SQUEEZE block are not taken into it.
TEST_F(CifSqueeze, ATextFieldLeftOpenIsClosedWhereTheHeldLinesEnd) {
    auto lines = [](int n, int opening) {  // a title and n - 1 lines, line `opening` opening a field
        std::string text = "title\n";
        for (int i = 2; i <= n; ++i) text += i == opening ? ";open\n" : "x\n";
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        int count;
        std::string last;
    };
    const std::vector<Case> cases = {
        {"open at the end", "title\n_platon_squeeze_details\n;\ntext\n", 5, ";"},
        {"closed", "title\n_platon_squeeze_details\n;\ntext\n;\n", 5, ";"},
        {"closed twice over", "title\n;a\n;\n;b\n;\nend\n", 6, "end"},
        {"a title beginning with ;", ";title\nvalue\n", 2, "value"},
        {"open, every slot filled", lines(600, 2), 500, ";"},
        {"opened by the last slot's line", lines(600, 500), 499, "x"},
    };
    for (const Case& c : cases) {
        const auto [written, log] = Read_In_A_Fresh_Job(c.text);
        ASSERT_EQ(Shared_State().CIF_DATA.SQUEEZE_line_count, c.count) << c.what;
        EXPECT_EQ(Shared_State().CIF_DATA.SQUEEZE_LINES[static_cast<std::size_t>(c.count - 1)], c.last) << c.what;
        EXPECT_EQ(written.back(), c.last) << c.what;
    }
}

TEST_F(CifSqueeze, AFileThatCannotBeOpenedIsReportedAndNotHeld) {
    Calculator_Test::Write_File("platon.sqf", "title\nvalue\n");
    ASSERT_TRUE(runtime::Open(Shared_State().CIF_DATA.SQUEEZE_unit, "platon.sqf").ok());  // the unit is taken
    EXPECT_TRUE(Read("").empty());
    EXPECT_FALSE(Shared_State().CIF_DATA.SQUEEZE_found);
    EXPECT_NE(Log().find("The SQUEEZE file platon.sqf cannot be read"), std::string::npos);
}

}  // namespace
