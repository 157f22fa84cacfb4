// Reopening recent files by their extension: the pattern, profile and buffer openers for the
// two letter cases listed, and the messages of a blank name, a name without a point and an
// extension that is not listed.
#include "plotter/io/pattern_files.hpp"

#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/plotter/io/prf_test_files.hpp"
#include "tests/support/files.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_messages.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Plotter;

// Writes small files into a scratch directory, installs a dialog script, calls
// Open_File_By_Extension and reads the outcome from shared state: the recorded message boxes, the
// number of loaded profiles, the dialogs shown and the head of the recent list. That state
// outlives a test, so the fixture resets it before and after, and the loops clear what the next
// case would otherwise inherit. The script has to be installed before the open, since it supplies
// the answers to the dialogs the open brings up.
class PlotterOpenByExtension : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        LTMD_Messages::Headless_Screen_Unit = 0;
    }
    void TearDown() override {
        Gui::Remove_Script();
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
    }
    std::string Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the path is returned; binary mode keeps the line ends as given.
        std::ofstream(dir.path() / name, std::ios::binary) << text;
        return (dir.path() / name).string();
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }
    static int Format_Dialogs_Shown() {
        int shown = 0;
        for (int d : Gui::Recorded().dialogs_shown) shown += d == Format_Dialog;
        return shown;
    }
    test_support::Scratch_Directory dir{"open_by_extension"};
};

// The free format takes at least 11 points.
const std::string Free_Pattern = "a title\n10.0 0.1 11.0\n100 200 300 400 500 600 700 800\n900 1000 1100\n";
// Six header lines, then three points as x, intensity and sigma, with x running from 10 to 11.
const std::string Xy_Pattern = "XYDATA\nTITLE xy\n\n\nTEMP 10\nINTER 1 1 2 0.5\n10 100 10\n10.5 200 10\n11 300 10\n";

TEST_F(PlotterOpenByExtension, BadNamesAndUnlistedExtensionsOpenNothing) {
    struct Case {
        std::string name;
        const char* message;
    };
    // The name decides, not the content: run.xye holds the same text that opens as run.xy. Five
    // spaces count as length 0 because blanks are trimmed, .Dat and .Prf match neither the lower
    // nor the upper case form, and run.dat.bak is judged by what follows its last point.
    const Case cases[] = {
        {"", "Bad name: len_trim=0"},
        {"     ", "Bad name: len_trim=0"},
        {"/data/runs/noextension", "Bad name: without extension"},
        {Write("run.xye", Xy_Pattern), "Unknown file extension "},
        {Write("run.Dat", Free_Pattern), "Unknown file extension "},
        {Write("run.Prf", ""), "Unknown file extension "},
        {Write("run.dat.bak", ""), "Unknown file extension "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LTMD_Messages::Recorded_Boxes.clear();
        Gui::Install_Script({}, {});
        Open_File_By_Extension(c.name);
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
        EXPECT_EQ(Shared_State().nperfiles, 0);
        EXPECT_EQ(Format_Dialogs_Shown(), 0);
        // A free entry of the list reads "-", so a refused name must not have reached its head.
        EXPECT_EQ(Shared_State().Recent_Files[0], "-");
    }
}

TEST_F(PlotterOpenByExtension, PatternFilesGoToThePatternOpener) {
    struct Case {
        std::string name;
        bool asks_format;
    };
    // run.dat and run.DAT hold the same text, so a file system that ignores case gives the same
    // result.
    const Case cases[] = {
        {Write("run.dat", Free_Pattern), true}, {Write("run.DAT", Free_Pattern), true},
        {Write("run.gss", Free_Pattern), true}, {Write("run.BAC", Free_Pattern), true},
        {Write("run.xy", Xy_Pattern), false},   {Write("run.XYS", Xy_Pattern), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        // The format dialog, where it is asked, chooses the free format.
        Gui::Install_Script({}, {Gui::Scripted_Answer{1, {{Format_Dialog_Modes, "1"}}, {}, {}, {}, {}}});
        // The blanks added here must be gone from the recent entry, which is compared with the
        // plain name.
        Open_File_By_Extension(c.name + "   ");
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        EXPECT_EQ(Format_Dialogs_Shown(), c.asks_format ? 1 : 0);
        ASSERT_EQ(Shared_State().nperfiles, 1);
        EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, fs::path(c.name).filename().string());
        EXPECT_EQ(Shared_State().Recent_Files[0], c.name);
    }
}

TEST_F(PlotterOpenByExtension, ProfileFilesGoToTheProfileOpener) {
    for (const char* name : {"job.prf", "JOB.PRF"}) {
        SCOPED_TRACE(name);
        Reset_Plotter_State();
        const std::string path = (dir.path() / name).string();
        Prf_Test::Write(path, Prf_Test::Text(Prf_Test::Pattern(5)));
        Gui::Install_Script({}, {});
        Open_File_By_Extension(path);
        EXPECT_TRUE(Boxes().empty());
        ASSERT_EQ(Shared_State().nperfiles, 1);
        EXPECT_EQ(Shared_State().Profile_Files[0].Kind, "PRF");
        EXPECT_TRUE(Shared_State().Prf_Loaded);
        EXPECT_EQ(Shared_State().Recent_Files[0], path);
    }
}

TEST_F(PlotterOpenByExtension, BufferFilesGoToTheBufferLoader) {
    // The buffer loader reports on its own; none of the messages of a bad name or extension.
    for (const char* name : {"set.buf", "SET.BUF"}) {
        SCOPED_TRACE(name);
        LTMD_Messages::Recorded_Boxes.clear();
        Gui::Install_Script({}, {});
        Open_File_By_Extension(Write(name, ""));
        for (const std::string& text : Boxes()) {
            EXPECT_NE(text, "Unknown file extension ");
            // A backward search from position 0 can match just at the start, so this rules out
            // both "Bad name" messages whatever follows.
            EXPECT_EQ(text.rfind("Bad name", 0), std::string::npos);
        }
        // The buffer file is empty, so the test asks for a sign of the loader instead of a
        // profile: a message, a dialog or a GUI box.
        EXPECT_TRUE(!Boxes().empty() || !Gui::Recorded().dialogs_shown.empty() || !Gui::Recorded().boxes.empty())
            << "the buffer loader was not reached";
    }
}

}  // namespace
