// The HTML user guide: its sections, the links from the keyword list to the entries, the
// settings in force, escaping, and an HTML parser's check where one is installed.
#include "calculator/documentation/html_guide.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/documentation/online_help.hpp"
#include "calculator/documentation/text_tables.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/settings_file.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "calculator/symmetry/transf_matrix_list.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_Lines;

// The fixture builds folder_ before SetUp runs, and the tests then name vernadin.html,
// vernadin.ini and check.txt without a path. Tests write into the shared state directly, so each
// one relies on SetUp initialising that state again before it starts.
class Html_Guide_Test : public testing::Test {
  protected:
    void SetUp() override {
        VERNADIN_INIT();
        // The title goes to a capture that is thrown away, so it appears neither in the test log
        // nor in report_, which holds only what the guide's creation prints.
        testing::internal::CaptureStdout();
        WRITE_VERNADIN_TITLE();
        (void)testing::internal::GetCapturedStdout();
    }
    // Creates the guide from the state as it stands at the call and returns the lines of the file;
    // a test that changes the settings must call it again to see them. report_ is overwritten by
    // each call. GoogleTest allows a single stdout capture at a time, so this must not be called
    // while a test holds its own.
    std::vector<std::string> Guide() {
        testing::internal::CaptureStdout();
        CREATE_VERNADIN_HTML_GUIDE();
        report_ = testing::internal::GetCapturedStdout();
        return Read_Lines("vernadin.html");
    }
    // Compares whole lines and gives the first match. A record that is not there gives
    // lines.size(), so callers compare the result with the size before they use it as an index.
    static std::size_t Index_Of(const std::vector<std::string>& lines, const std::string& record) {
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), record) - lines.begin());
    }
    Calculator_Test::Scratch_Folder folder_;
    std::string report_;
};

// The example settings show the keys the settings reader reads: the frame key is
// cartesian_frame%type (read in the settings session test), not a spelling it ignores.
TEST_F(Html_Guide_Test, the_example_settings_name_the_frame_key_the_reader_reads) {
    const std::vector<std::string> lines = Guide();
    const auto frame = std::find_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.find("cartesian_frame") != std::string::npos; });
    // Stops the test when no line names the key, since the next check dereferences the iterator.
    ASSERT_NE(frame, lines.end());
    EXPECT_NE(frame->find("cartesian_frame%type        = A"), std::string::npos) << *frame;
    // Counts over the whole guide, not just the example, so the underscore spelling may not turn
    // up in any other section either.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("cartesian_frame_type") != std::string::npos; }),
              0);
}

TEST_F(Html_Guide_Test, the_guide_has_its_frame_and_is_reported) {
    const std::vector<std::string> lines = Guide();
    // An ASSERT rather than an EXPECT: the fixed indexes below, and size() - 2, need a file that
    // is long enough.
    ASSERT_GT(lines.size(), 1000u);
    EXPECT_EQ(lines[0], "<!-- VERNADIn user's guide (HTML file) created by VERNADIn.exe");
    EXPECT_EQ(lines[5], "<HTML>");
    EXPECT_EQ(lines[6], "<HEAD>");
    EXPECT_EQ(lines[7], "<style TYPE='text/css'>");
    EXPECT_EQ(lines[41], "</style>");
    EXPECT_EQ(lines[42], "<A NAME=\"vernadin_main\"></A>");
    EXPECT_EQ(lines[lines.size() - 2], "</BODY>");
    EXPECT_EQ(lines.back(), "</HTML>");
    EXPECT_NE(report_.find("The VERNADIn user's guide (vernadin.html) in HTML format has been created."), std::string::npos);
    // The banner without its first line, its ">" and "&" escaped wherever they come.
    const std::size_t center = Index_Of(lines, "<center>");
    // The closing tag is expected 18 lines after the opening one, which leaves 17 lines of banner
    // between them.
    ASSERT_LT(center, lines.size());
    EXPECT_EQ(lines[center + 1], "  *************************************************************");
    EXPECT_EQ(lines[center + 18], "</center>");
    // Index_Of returns the size when nothing matches, so "not equal to the size" means that the
    // line exists somewhere. The two MAN titles differ in their blanks: this one has two before
    // the sign and one before the pre tag, the next has three before the sign and none before the
    // tag.
    EXPECT_NE(Index_Of(lines, "<p class='title_3'>  &gt; MAN:</p> <pre style='font-size:14' class='color_grey1'>"), lines.size());
    EXPECT_NE(Index_Of(lines, "<p class='title_3'>   &gt; MAN  :</p><pre style='font-size:14' class='color_grey1'>"), lines.size());
}

// The item MENDEL (58th of the list) leads to entry 57, OBV_REV (57th) to entry 62.
TEST_F(Html_Guide_Test, every_keyword_item_leads_to_its_entry) {
    const std::vector<std::string> lines = Guide();
    // Each name must occur as a link in the keyword list and as an anchor, with the title of its
    // help entry right after the anchor. The title is taken from the help text through the entry
    // number, so a link that leads to another keyword's entry fails here.
    for (const char* name : {"MENDEL", "OBV_REV", "REF_DENZO", "ZUNIT", "WRITE_SG", "DIAG_MAT"}) {
        SCOPED_TRACE(name);
        const std::string n(name);
        EXPECT_LT(Index_Of(lines, "   <li class=\"item\"><A HREF=\"#" + n + "\">" + n + "</A>"), lines.size());
        const std::size_t anchor = Index_Of(lines, "<A NAME=\"" + n + "\"></A>");
        // A missing anchor gives anchor == size, so anchor + 1 is past the end and the test stops
        // before it indexes.
        ASSERT_LT(anchor + 1, lines.size());
        // Entry numbers start at 1 and HELP_LINE at 0, hence the subtraction; element 1 of the
        // entry is its title line.
        const int entry = HELP_ENTRY_OF_WORD(n);
        std::string title = Shared_State().TEXT_MODULE.HELP_LINE[static_cast<std::size_t>(entry - 1)][1];
        // Brings the raw title into its escaped form, so "  > MENDEL:" becomes "  &gt; MENDEL:".
        // Only the first sign is replaced, and a title without one would make replace throw
        // std::out_of_range.
        title.replace(title.find('>'), 1, "&gt;");
        EXPECT_EQ(lines[anchor + 1], "<p class='title_3'>" + title + "</p> <pre style='font-size:14' class='color_grey1'>");
        EXPECT_EQ(lines[anchor + 2].rfind("    . ", 0), 0u);  // the body starts with line 4
    }
    // The loop takes its expected titles from the help text itself; this literal pins one of them
    // independently of that table.
    EXPECT_EQ(lines[Index_Of(lines, "<A NAME=\"MENDEL\"></A>") + 1],
              "<p class='title_3'>  &gt; MENDEL:</p> <pre style='font-size:14' class='color_grey1'>");
    std::size_t anchors = 0;
    // Adds 1 for each line that starts with an entry title. The prefix has exactly two blanks
    // before the sign, so the MAN title with three blanks is not counted.
    for (const std::string& line : lines) anchors += line.rfind("<p class='title_3'>  &gt; ", 0) == 0;
    EXPECT_EQ(anchors, 137u);
}

TEST_F(Html_Guide_Test, the_settings_example_ends_with_the_settings_in_force) {
    std::vector<std::string> lines = Guide();
    std::size_t ret = Index_Of(lines, "<p class=\"retrait_1\">Example of setting file:</p>");
    ASSERT_LT(ret, lines.size());
    // The search starts at the example's heading because the same return link may also close
    // earlier sections; the first one from there on ends the example.
    std::size_t end = static_cast<std::size_t>(
        std::find(lines.begin() + static_cast<long>(ret), lines.end(), "<A HREF=\"#vernadin_main\">[return]</a>") - lines.begin());
    ASSERT_LT(end, lines.size());
    // Without user matrices or shortcuts, the last setting is followed by two empty lines and then
    // the link.
    EXPECT_EQ(lines[end - 1], "");
    EXPECT_EQ(lines[end - 2], "");
    EXPECT_EQ(lines[end - 3].rfind("    N_pattern_background", 0), 0u);

    Shared_State().SETTINGS_DATA.USER_MAT_count = 2;
    // Entries 33 and 34 are the ones the guide prints as MAT_1 and MAT_2, while their texts are
    // counted from 0. Both matrices are symmetric, so this test cannot tell rows from columns; the
    // read-back test below does that.
    Shared_State().TRANSF_MAT[33] = {{{1.f, 0.f, 0.f}, {0.f, -1.f, 0.f}, {0.f, 0.f, 1.f}}};
    Shared_State().TRANSF_MAT[34] = {{{0.f, 1.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 0.f, -1.f}}};
    Shared_State().USER_MAT_TEXT[0] = "mirror <b> & co";
    Shared_State().USER_MAT_TEXT[1] = "swap a and b";
    Shared_State().SETTINGS_DATA.SHORTCUT_count = 2;
    // This name has 30 characters and the guide shows the first 20, "A_VERY_LONG_SHORTCUT". A
    // short name such as WC is padded to the same 20, which keeps the equals signs in one column.
    Shared_State().SETTINGS_DATA.SHORTCUT_KW[0] = "A_VERY_LONG_SHORTCUT_NAME_HERE";
    Shared_State().SETTINGS_DATA.SHORTCUT_DETAILS[0] = "FILE import.cif";
    Shared_State().SETTINGS_DATA.SHORTCUT_KW[1] = "WC";
    Shared_State().SETTINGS_DATA.SHORTCUT_DETAILS[1] = "WRITE_CELL";
    // The guide is written a second time so that it picks up the settings changed above.
    lines = Guide();
    const std::size_t header = Index_Of(lines, "    <font color=\"darkred\">[USER TRANSFORMATION MATRICES]</font>");
    ASSERT_LT(header + 8, lines.size());
    // The user's text is escaped as well: "<b> &" comes out as "&lt;b&gt; &amp;", so it cannot
    // open a tag in the page.
    EXPECT_EQ(lines[header + 1], "    MAT_1                        =      1.00000   0.00000   0.00000     0.00000  -1.00000   0.00000"
                                 "     0.00000   0.00000   1.00000   !  mirror &lt;b&gt; &amp; co");
    EXPECT_EQ(lines[header + 2], "    MAT_2                        =      0.00000   1.00000   0.00000     1.00000   0.00000   0.00000"
                                 "     0.00000   0.00000  -1.00000   !  swap a and b");
    EXPECT_EQ(lines[header + 3], "");
    EXPECT_EQ(lines[header + 4], "");
    EXPECT_EQ(lines[header + 5], "    <font color=\"darkred\">[USER SHORTCUTS]</font>");
    EXPECT_EQ(lines[header + 6], "    A_VERY_LONG_SHORTCUT = FILE import.cif");
    EXPECT_EQ(lines[header + 7], "    WC                   = WRITE_CELL");
    EXPECT_EQ(lines[header + 8], "");
    EXPECT_EQ(lines[header + 9], "<A HREF=\"#vernadin_main\">[return]</a>");
}

// The user matrices of a settings file: the guide shows each component as the matrix listing
// does, and its MAT_ lines, copied into a settings file, give the same matrices again.
TEST_F(Html_Guide_Test, the_user_matrices_read_back_from_the_guide_as_given) {
    // Each line gives its matrix column by column. Neither matrix is symmetric, so swapped indexes
    // anywhere between reading, guide and listing would show.
    const std::string settings =
        "[USER TRANSFORMATION MATRICES]\n"
        "MAT_1 = 0.5 0.5 0  -0.5 0.5 0  0 0 1   ! C to P\n"
        "MAT_2 = 0.6667 0.3333 0.3333 -0.3333 0.3333 0.3333 -0.3333 -0.6667 0.3333 ! hex to rh\n";
    Calculator_Test::Write_File("vernadin.ini", settings);
    READ_VERNADIN_INI();
    ASSERT_EQ(Shared_State().SETTINGS_DATA.USER_MAT_count, 2);
    // A snapshot of the matrices as first read, needed because the entries are cleared and read
    // again below.
    const auto given = Shared_State().TRANSF_MAT;
    const std::vector<std::string> lines = Guide();
    const std::size_t header = Index_Of(lines, "    <font color=\"darkred\">[USER TRANSFORMATION MATRICES]</font>");
    ASSERT_LT(header + 2, lines.size());
    EXPECT_EQ(lines[header + 1], "    MAT_1                        =      0.50000   0.50000   0.00000    -0.50000   0.50000   0.00000"
                                 "     0.00000   0.00000   1.00000   !  C to P");
    // The listing of the same settings shows the same figures (by rows there).
    testing::internal::CaptureStdout();
    WRITE_LIST_MATRICE();
    const std::string listing = testing::internal::GetCapturedStdout();
    // MAT_1 has the columns (0.5, 0.5, 0), (-0.5, 0.5, 0) and (0, 0, 1), so its first row is 0.5
    // -0.5 0. In the same way the first row of MAT_2 is 0.6667 -0.3333 -0.3333.
    EXPECT_NE(listing.find("   0.50000  -0.50000   0.00000"), std::string::npos) << listing;
    EXPECT_NE(listing.find("   0.66670  -0.33330  -0.33330"), std::string::npos) << listing;
    // The guide's lines as a settings file of their own.
    std::string copied = "[USER TRANSFORMATION MATRICES]\n";
    // Removes the indentation of the two MAT_ lines. Their notes contain no character that HTML
    // escapes, so the guide's text can go into the settings file unchanged.
    for (std::size_t i = header + 1; i <= header + 2; ++i) copied += lines[i].substr(lines[i].find_first_not_of(' ')) + "\n";
    // Clears the two user entries first; otherwise the comparison would pass on the old values
    // even if the second read took nothing in.
    for (std::size_t k = Transf_Mat_Builtin; k < Transf_Mat_Builtin + 2; ++k) Shared_State().TRANSF_MAT[k] = {};
    Calculator_Test::Write_File("vernadin.ini", copied);
    READ_VERNADIN_INI();
    for (std::size_t k = Transf_Mat_Builtin; k < Transf_Mat_Builtin + 2; ++k)
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_FLOAT_EQ(Shared_State().TRANSF_MAT[k][r][c], given[k][r][c]) << copied;
}

TEST_F(Html_Guide_Test, a_guide_that_cannot_be_created_stops_the_run_with_a_message) {
    // A folder that already has the guide's name makes opening the file for writing fail, whatever
    // rights the user running the tests has.
    std::filesystem::create_directory("vernadin.html");
    testing::internal::CaptureStdout();
    try {
        CREATE_VERNADIN_HTML_GUIDE();
        // Reached only if the call returns. The stop arrives as an exception, and the capture is
        // read after the catch, so the screen text is collected on both paths.
        ADD_FAILURE() << "no stop";
    } catch (const Calculator_Stop& stop) {
        EXPECT_EQ(stop.status, 1);
    }
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find("Unable to create the vernadin.html file: "), std::string::npos) << screen;
}

// A disk that fills up while the guide is written is said with the system's reason, not as a
// matter of permissions (room for the screen's few lines, not for the guide).
TEST_F(Html_Guide_Test, a_guide_that_cannot_be_written_gives_the_systems_reason) {
    testing::internal::CaptureStdout();
    try {
        // The write limit lives only inside the try block. It is gone, also when the stop unwinds
        // the stack, before the captured text is read and checked.
        test_support::Failing_Writes full(16384);
        ASSERT_TRUE(full.active());
        CREATE_VERNADIN_HTML_GUIDE();
        ADD_FAILURE() << "no stop";
    } catch (const Calculator_Stop& stop) {
        EXPECT_EQ(stop.status, 1);
    }
    const std::string screen = testing::internal::GetCapturedStdout();
    // The expected text is built with strerror in the same process, so it does not depend on how
    // the system words EFBIG.
    EXPECT_NE(screen.find("Unable to write the vernadin.html file: cannot write vernadin.html: " + std::string(std::strerror(EFBIG))),
              std::string::npos)
        << screen;
    EXPECT_EQ(screen.find("permission"), std::string::npos) << screen;
}

// The parser's check runs where python3 has html5lib; the script is in the test data folder.
TEST_F(Html_Guide_Test, an_html_parser_finds_every_link_target) {
    // The shell command returns 0 only when the interpreter starts and the import works; any other
    // result skips the test instead of failing it.
    if (std::system("/usr/bin/python3 -c 'import html5lib' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with html5lib is not installed: the parser check is skipped";
    (void)Guide();
    // REFINORA_TEST_DATA has to be a string literal, since it is joined with its neighbours at
    // compile time. The script's output goes to a file that must then hold the single line "ok".
    const std::string command = "/usr/bin/python3 " REFINORA_TEST_DATA "/check_html_guide.py vernadin.html > check.txt";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(Read_Lines("check.txt"), std::vector<std::string>{"ok"});
}

}  // namespace
