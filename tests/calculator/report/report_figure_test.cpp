// The structure figure of the report: the image looked for, the converted copy for LaTeX (no
// figure when the copy cannot be made), and the HTML footer.
#include "calculator/report/report_figure.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

class Report_Figure : public ::testing::Test {
  protected:
    void SetUp() override {
        VERNADIN_INIT();
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
        const char* path = std::getenv("PATH");
        // getenv gives a null pointer when the variable is not set, and a std::string must not be
        // built from one.
        saved_path = path ? path : "";
        source.data_block_name = "abc";
    }
    // Runs after a failed assertion too, so the folder of the fake converter does not stay on the
    // path for later tests. A path that was not set before is left as an empty one.
    void TearDown() override { setenv("PATH", saved_path.c_str(), 1); }
    // A converter on the search path that copies its input, or one that fails.
    void Fake_Converter(bool works) {
        // Does nothing when the folder is already there, so the converter can be replaced within
        // one test.
        std::filesystem::create_directory("bin");
        // The script takes its last argument as the output and the one before it as the input,
        // whatever options come earlier: with two arguments it copies $1 to $2. The other script
        // ends with status 3 and writes no file.
        Calculator_Test::Write_File("bin/convert", works ? "#!/bin/sh\neval last=\\${$#}\neval in=\\${$(($# - 1))}\ncp \"$in\" \"$last\"\n"
                                                         : "#!/bin/sh\nexit 3\n");
        // The shell runs a file found on the path only when it is executable.
        chmod("bin/convert", 0755);
        // The folder comes first, so the script is found before an installed converter of the same
        // name. The saved path is used and not the current one, so repeated calls do not pile up
        // entries.
        setenv("PATH", ((folder.path() / "bin").string() + ":" + saved_path).c_str(), 1);
    }
    void Open(int unit, const char* name) {
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        ASSERT_TRUE(runtime::Open(unit, name, options).ok());
    }
    // The unit is closed first, so that all its lines are in the file when it is read.
    Lines Take(int unit, const char* name) {
        (void)runtime::Close(unit);
        return Calculator_Test::Read_Lines(folder.path() / name);
    }
    static bool Has(const Lines& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    Calculator_Test::Scratch_Folder folder;
    Report_Table_Source source;
    std::string saved_path;
};

TEST_F(Report_Figure, ImageCandidatesInOrder) {
    struct Case {
        const char* temperature;
        std::vector<const char*> present;
        const char* found;
    };
    // The temperature loses its bracketed uncertainty: 150(2) asks for 150K, and "(2)" leaves
    // nothing before the K. When several images are present the one with the block name wins over
    // ortep.gif, and ortep.gif over platon_Ite.gif.
    for (const Case& c : {Case{"150(2)", {"abc_150K_ortep.gif", "ortep.gif"}, "abc_150K_ortep.gif"},
                          Case{"293", {"abc_293K_ortep.gif"}, "abc_293K_ortep.gif"},
                          Case{"(2)", {"abc_K_ortep.gif"}, "abc_K_ortep.gif"},
                          Case{"?", {"ortep.gif", "platon_Ite.gif"}, "ortep.gif"},
                          Case{"150", {"platon_Ite.gif"}, "platon_Ite.gif"},
                          Case{"150", {}, ""}}) {
        // Images of the case before would otherwise be found in this one.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().extension() == ".gif") std::filesystem::remove(entry.path());
        for (const char* name : c.present) Calculator_Test::Write_File(name, "GIF89a");
        EXPECT_EQ(Find_Structure_Image("abc", c.temperature), c.found) << c.temperature;
    }
    (void)Calculator_Test::Take_Log(folder.path());
    // The messages of the cases above have just been taken out of the log, so the count below
    // covers this one search.
    Calculator_Test::Write_File("ortep.gif", "GIF89a");
    EXPECT_EQ(Find_Structure_Image("abc", "?"), "ortep.gif");
    const Lines log = Calculator_Test::Take_Log(folder.path());
    EXPECT_TRUE(Has(log, "   >>> abc_?K_ortep.gif does not exist !"));
    EXPECT_TRUE(Has(log, "   >>> platon_ortep.gif does not exist !"));
    // Two misses are logged although ortep.gif is found, which shows that platon_ortep.gif is
    // tried before it. The search ends at the first hit, so no message follows.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("does not exist") != std::string::npos; }), 2);
    // A block name that leads to another folder is not looked for.
    std::filesystem::create_directory("sub");
    Calculator_Test::Write_File("sub/x_1K_ortep.gif", "GIF89a");
    // With ortep.gif still there the search could fall back on it, and the empty result would not
    // show that the name with a folder was refused.
    std::filesystem::remove("ortep.gif");
    EXPECT_EQ(Find_Structure_Image("sub/x", "1"), "");
}

TEST_F(Report_Figure, TheHtmlFigureAddressesTheImageFromTheReportsFolder) {
    // The image lies in the current folder; each address, read from the report's folder,
    // leads to it.
    std::filesystem::create_directories("results/deep");
    Calculator_Test::Write_File("ortep.gif", "GIF89a");
    const std::string here = std::filesystem::current_path().string();
    // Seen from the parent folder the image lies in the current folder, so the address begins with
    // that folder's own name.
    const std::string parent_view = std::filesystem::current_path().filename().string() + "/ortep.gif";
    struct Case {
        std::string folder, address;
    };
    // The address climbs one level for each folder between: "./results/deep" gives two. A trailing
    // slash or a leading "./" adds none, and an absolute report folder still gets a relative
    // address.
    for (const Case& c : {Case{"", "ortep.gif"}, Case{".", "ortep.gif"}, Case{"results", "../ortep.gif"},
                          Case{"results/", "../ortep.gif"}, Case{"./results/deep", "../../ortep.gif"},
                          Case{here + "/results", "../ortep.gif"}, Case{"..", parent_view}}) {
        const std::string address = Image_Path_From(c.folder, "ortep.gif");
        EXPECT_EQ(address, c.address) << c.folder;
        // Follows the address from the report's folder to the file itself; an empty folder stands
        // for the current one.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(c.folder.empty() ? "." : c.folder) / address)) << c.folder;
    }
}

TEST_F(Report_Figure, LatexFigureOnlyWhenTheCopyIsMade) {
    Calculator_Test::Write_File("abc_150K_ortep.gif", "GIF89a");
    source.HTML = source.LATEX = true;
    for (const bool works : {true, false}) {
        // Takes away the copy of the first pass, so that the pass with the failing converter
        // cannot find it. Removing a file that is not there is no error.
        std::filesystem::remove("abc_150K_ortep.png");
        Fake_Converter(works);
        Open(Report_Html_Unit, "r.HTML");
        Open(Report_Latex_Unit, "r.LTX");
        REPORT_STRUCTURE_FIGURE(source, "150(2)");
        const Lines html = Take(Report_Html_Unit, "r.HTML");
        const Lines latex = Take(Report_Latex_Unit, "r.LTX");
        // The HTML form shows the GIF itself, so its figure does not depend on the converter.
        EXPECT_TRUE(Has(html, "<center><img width=600 src=\"abc_150K_ortep.gif\"></center>"));
        EXPECT_EQ(Has(latex, " \\includegraphics[width=350.pt]{abc_150K_ortep.png}"), works);
        // The whole figure environment is left out, not just the line with the image, as LaTeX
        // would stop at a file that does not exist.
        EXPECT_EQ(Has(latex, "\\begin{figure}[h]"), works);
        EXPECT_EQ(std::filesystem::exists("abc_150K_ortep.png"), works);
        const Lines log = Calculator_Test::Take_Log(folder.path());
        EXPECT_EQ(Has(log, "       the LaTeX report has no structure figure."), !works);
    }
    // A data-block name with characters that LaTeX reads as commands or comments gives a copy
    // whose name LaTeX reads as it stands, and an image address that names the file.
    Fake_Converter(true);
    source.data_block_name = "a#1%b&c";
    Calculator_Test::Write_File("a#1%b&c_150K_ortep.gif", "GIF89a");
    Open(Report_Html_Unit, "r.HTML");
    Open(Report_Latex_Unit, "r.LTX");
    REPORT_STRUCTURE_FIGURE(source, "150(2)");
    // The address is escaped twice, as a URL and then as an HTML attribute: # becomes %23, %
    // becomes %25 and & becomes &amp;. Unescaped, the # would start a fragment and cut the name
    // short.
    EXPECT_TRUE(Has(Take(Report_Html_Unit, "r.HTML"), "<center><img width=600 src=\"a%231%25b&amp;c_150K_ortep.gif\"></center>"));
    // In the name of the copy each of the characters #, % and & becomes an underscore, so nothing
    // has to be escaped in the LaTeX line.
    EXPECT_TRUE(Has(Take(Report_Latex_Unit, "r.LTX"), " \\includegraphics[width=350.pt]{a_1_b_c_150K_ortep.png}"));
    EXPECT_TRUE(std::filesystem::exists("a_1_b_c_150K_ortep.png"));
    // The image of this block is still in the folder, so the empty file below is the effect of the
    // text flag and not of a missing image.
    source.data_block_name = "abc";

    // With the text form on there is no figure and no image is looked for.
    source.TXT = true;
    Open(Report_Html_Unit, "r.HTML");
    REPORT_STRUCTURE_FIGURE(source, "150(2)");
    EXPECT_TRUE(Take(Report_Html_Unit, "r.HTML").empty());
}

TEST_F(Report_Figure, FooterNamesTheProgramPage) {
    Shared_State().SETTINGS_DATA.VERNADIN_url = "example.org/vernadin";
    Shared_State().SETTINGS_DATA.VERNADIN_version = "Dec. 2026";
    Shared_State().SETTINGS_DATA.VERNADIN_mail = "a@b.org";
    const Lines footer = Html_Footer_Lines();
    // Stops the test when the count is wrong, since the lines below are read by subscript.
    ASSERT_EQ(footer.size(), 7u);
    EXPECT_EQ(footer[3], "<i>This HTML report has been created through <A HREF='http://example.org/vernadin'>VERNADIN</A> (Dec. 2026).");
    EXPECT_EQ(footer[4], "Please report bugs and problems to <A HREF='mailto:a@b.org'>a@b.org</A></i></p>");
    EXPECT_EQ(footer.back(), "</HTML>");
}

}  // namespace
