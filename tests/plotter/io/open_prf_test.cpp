// Opening profile files into the store: a new position for the first, the overwrite question
// for the next (Yes copies over the shown one, No keeps it, both give the new position up),
// refusals that leave the store as it was, and the recent-files list after each.
#include "plotter/io/open_prf.hpp"
#include "plotter/shared/plotter_state.hpp"

#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/plotter/io/prf_test_files.hpp"
#include "tests/support/files.hpp"

#include "library/messages/messages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

using namespace Plotter;

class PlotterOpenPrf : public ::testing::Test {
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
    }
    // A one-phase 2theta file, or a time-of-flight one, whose first intensity tells it apart.
    std::string Write_File(const std::string& name, float first, bool tof = false) {
        Prf_Test::Prf_Text p = Prf_Test::Pattern(5);
        p.yobs[0] = first;
        if (tof) p.kind = 1;
        const std::string path = (dir.path() / name).string();
        Prf_Test::Write(path, Prf_Test::Text(p));
        return path;
    }
    // Opens with a script that answers the overwrite question with the button given.
    void Open_Answering(const std::string& path, int button) {
        Gui::Install_Script({}, {Gui::Scripted_Answer{button, {}, {}, {}, {}, {}}});
        Open_Prf_File(path);
    }
    static std::vector<std::string> Error_Texts() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }
    test_support::Scratch_Directory dir{"open_prf"};
};

TEST_F(PlotterOpenPrf, FirstFileTakesANewPositionAndHeadsTheRecentList) {
    Shared_State().nperfiles = 2;  // two patterns already loaded
    Shared_State().Profile_Files[1].File_Name = "pattern.dat";
    const std::string path = Write_File("first.prf", 11.0f, true);
    Open_Prf_File(path + "   ");
    EXPECT_TRUE(Error_Texts().empty());
    EXPECT_EQ(Shared_State().nperfiles, 3);
    EXPECT_TRUE(Shared_State().Prf_Loaded);
    EXPECT_EQ(Shared_State().ProfilePRFactive, 0);  // the redraw sets it
    EXPECT_EQ(Shared_State().Profile_Files[2].Kind, "PRF");
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[2].Y[0], 11.0f);
    EXPECT_EQ(Shared_State().Present_Xspace, "TOF");
    EXPECT_EQ(Shared_State().Recent_Files[0], path);
    EXPECT_EQ(Shared_State().Recent_Files[1], "-");
}

TEST_F(PlotterOpenPrf, SecondFileAsksBeforeOverwriting) {
    // A 2theta file shown, a time-of-flight one opened: the window's x-space is the kept one's.
    const std::string first = Write_File("first.prf", 11.0f), second = Write_File("second.prf", 22.0f, true);
    Open_Prf_File(first);
    Shared_State().ProfilePRFactive = 1;  // as the redraw after the first file leaves it
    struct Case {
        int button;
        float kept;
        const char* xspace;
    };
    for (const Case c : {Case{2, 11.0f, "2theta"}, Case{1, 22.0f, "TOF"}}) {
        SCOPED_TRACE(c.button == 1 ? "Yes" : "No");
        Open_Answering(second, c.button);
        ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
        const auto& box = Gui::Recorded().boxes[0];
        EXPECT_EQ(box.title, "Warning");
        EXPECT_EQ(box.text, "The main window contain a PRF profile:\r\rfirst.prf\r\rDo you want overwrite this profile?");
        EXPECT_EQ(Shared_State().nperfiles, 1);
        EXPECT_TRUE(Shared_State().Prf_Loaded);
        EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].Y[0], c.kept);
        EXPECT_EQ(Shared_State().Present_Xspace, c.xspace);
        // The position given up holds nothing.
        EXPECT_EQ(Shared_State().Profile_Data[1].Point_Count, 0);
        EXPECT_TRUE(Shared_State().Profile_Data[1].X.empty());
        // Either answer makes the file the newest entry.
        EXPECT_EQ(Shared_State().Recent_Files[0], second);
        EXPECT_EQ(Shared_State().Recent_Files[1], first);
        Gui::Remove_Script();
    }
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "second.prf");
}

TEST_F(PlotterOpenPrf, RefusalsLeaveTheStoreAndTheListAsTheyWere) {
    const std::string good = Write_File("good.prf", 5.0f);
    const std::string bad = (dir.path() / "bad.prf").string();
    Prf_Test::Write(bad, "title\n  1      0     1.54056     1.54439     0.00000     0.00000     0.00000    0\n");
    struct Case {
        const char* what;
        std::string name;
        int loaded_before;
        std::string message;
    };
    const std::string name_nul = good + std::string(1, '\0') + "other.prf" + std::string(2, '\0');
    const Case cases[] = {
        {"missing file", (dir.path() / "none.prf").string(), 0, "ERROR 00: File not found: " + (dir.path() / "none.prf").string()},
        {"unreadable file", bad, 0, "ERROR Format Special: npts <= 0"},
        {"several names", name_nul, 0, "Trying to select more than one file!"},
        {"full store", good, Max_Profiles, "The maximum number of profiles has been attained!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        Shared_State().nperfiles = c.loaded_before;
        Open_Prf_File(c.name);
        EXPECT_EQ(Error_Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(Shared_State().nperfiles, c.loaded_before);
        EXPECT_FALSE(Shared_State().Prf_Loaded);
        EXPECT_EQ(Shared_State().Recent_Files[0], "-");
        EXPECT_EQ(Shared_State().Present_Xspace, "----");
    }
    // A single name in the two-NUL form of a several-file dialog is read without them.
    Reset_Plotter_State();
    LTMD_Messages::Recorded_Boxes.clear();
    Open_Prf_File(good + std::string(2, '\0'));
    EXPECT_TRUE(Error_Texts().empty());
    EXPECT_EQ(Shared_State().nperfiles, 1);
    EXPECT_EQ(Shared_State().Recent_Files[0], good);
}

TEST_F(PlotterOpenPrf, ABrokenShownPositionIsReportedAndTheFileKept) {
    const std::string path = Write_File("first.prf", 11.0f);
    Shared_State().Prf_Loaded = true;  // no position: the two never disagree in ordinary use
    Shared_State().ProfilePRFactive = 0;
    Open_Prf_File(path);
    ASSERT_EQ(Shared_State().Fault_Log.size(), 1u);
    EXPECT_NE(Shared_State().Fault_Log[0].find("/Open_Prf_File/37"), std::string::npos);
    EXPECT_EQ(Shared_State().nperfiles, 1);
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].Y[0], 11.0f);
    EXPECT_EQ(Shared_State().Recent_Files[0], path);
}

TEST_F(PlotterOpenPrf, LongNamesAreCutBeforeTheyAreRead) {
    // A name of 300 characters is read as its first 250 (here a file that exists), and the list
    // keeps its first 200.
    std::string folder = (dir.path() / std::string(60, 'd')).string();
    std::filesystem::create_directories(folder);
    std::string name = folder + "/" + std::string(250 - folder.size() - 1 - 4, 'n') + ".prf";
    ASSERT_EQ(name.size(), 250u);
    Prf_Test::Write(name, Prf_Test::Text(Prf_Test::Pattern(3)));
    Open_Prf_File(name + std::string(50, 'x'));
    EXPECT_TRUE(Error_Texts().empty()) << Error_Texts().front();
    EXPECT_EQ(Shared_State().nperfiles, 1);
    EXPECT_EQ(Shared_State().Recent_Files[0], name.substr(0, 200));
}

}  // namespace
