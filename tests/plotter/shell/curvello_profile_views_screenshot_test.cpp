// The main window of the plotter under a virtual X display after what a person does to the
// loaded profiles, with the refinement profile file of the bundled example loaded
// (scripts/make_quickview_prf.sh) beside a pattern: the profile file's reflection markers
// and calculated curve stay on the window through a reordering of the profiles, and a profile
// file of another x-space that the person declines to show leaves the window as it was. The
// quick view sends its file into a window in d-space as often as asked, each time the same.
#include "plotter/shell/startup.hpp"

#include "plotter/quickview/quickview.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shell/command_table.hpp"
#include "plotter/config/configuration.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_messages.hpp"

#include "../../platform/gui/gui_test_support.hpp"
#include "../io/prf_test_files.hpp"
#include "../support/example_profile_file.hpp"
#include "../support/program_fixture.hpp"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Read by the leak sanitizer at exit: the connection cache D-Bus keeps for the X platform until
// the process ends is the system's, not the program's. Unused in a build without it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

using Program_Test::Example_Prf;

class CurvelloProfileViews : public Program_Test::Program_Fixture {
protected:
    void SetUp() override {
        Make_Folders("curvello_profile_views");
        fs::copy_file(Example_Prf, root_ / "start" / "pbso4.prf");
    }
    void TearDown() override {
        Gui::Close_Root_Window();
        Gui::End_Application();
        Program_Fixture::TearDown();
    }

    // A pattern file of two peaks over 10 to 60 degrees (title line, then x, y, sigma).
    static void Write_Pattern(const fs::path& path) {
        std::ofstream out(path);
        out << "two peaks\n";
        for (int i = 0; i <= 2500; ++i) {
            const double x = 10.0 + 0.02 * i;
            const double y = 200.0 + 30000.0 * std::exp(-std::pow((x - 25.0) / 0.08, 2)) +
                             15000.0 * std::exp(-std::pow((x - 40.0) / 0.08, 2));
            out << x << ' ' << y << ' ' << std::sqrt(y) << '\n';
        }
    }

    // The program as a person starts it on the command line.
    void Start(std::vector<std::string> words) {
        words_ = std::move(words);
        std::vector<char*> argv;
        for (std::string& word : words_) argv.push_back(word.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(words_.size());
        ASSERT_TRUE(Gui::Start_Application(argc, argv.data(), "curvello"));
        ASSERT_TRUE(init_configure());
        Gui::Install_Script({});
        Start_Plotter(argc, argv.data());
    }

    // A command of the menus, the person answering its dialogs as given.
    static void Command(int command, std::deque<Gui::Scripted_Answer> answers = {}) {
        Gui::Install_Script({}, std::move(answers));
        ASSERT_TRUE(Run_Root_Command(command));
        Gui_Test::Drain_Messages();
    }
    static Gui::Scripted_Answer Answer(int button, std::vector<std::pair<int, std::string>> fields = {},
                                       std::string file = {}) {
        Gui::Scripted_Answer a;
        a.exit_button = button;
        a.fields = std::move(fields);
        a.file = std::move(file);
        return a;
    }

    // A command of the quick-view window's tool bar, as its message reaches the program.
    static void Quick_View_Command(int command, std::deque<Gui::Scripted_Answer> answers = {}) {
        Gui::Install_Script({}, std::move(answers));
        Gui::Message m;
        m.kind = Gui::Message_Kind::Command;
        m.value = command;
        m.window = Shared_State().QuickView_Window;
        Shared_State().Message_Record = m;
        Shared_State().Current_Window = m.window;
        Dispatch_Message();
        Gui_Test::Drain_Messages();
    }

    // What the main window shows now.
    QImage Picture(const std::string& name) const {
        const fs::path shot = root_ / name;
        if (Gui::Save_Window_Png(0, shot.string()) != "") return {};
        return QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
    }
    // The columns of the window's client area in which a reflection marker shows.
    static int Marker_Columns(const QImage& image) {
        int client_width = 0, client_height = 0;
        Gui::Root_Client_Size(client_width, client_height);
        const int top = image.height() - client_height;
        int columns = 0;
        for (int x = 0; x < image.width(); ++x) {
            bool seen = false;
            for (int y = std::max(0, top); y < image.height() && !seen; ++y) seen = Program_Test::Marker_Green(image.pixel(x, y));
            columns += seen ? 1 : 0;
        }
        return columns;
    }

    std::vector<std::string> words_;
};

// The profile file read second (slot 2) and sorted in front of the pattern by the keys typed
// into "Custom": its markers and calculated curve are shown as before the sort, not the
// (absent) ones of the pattern that took its slot.
TEST_F(CurvelloProfileViews, SortingKeepsTheProfileFilesMarkersOnTheWindow) {
    Write_Pattern(root_ / "start" / "two.xye");
    Start({"curvello", "two.xye", "1000", "700"});
    ASSERT_EQ(Shared_State().nperfiles, 1);
    Command(40016, {Answer(1, {}, (root_ / "start" / "pbso4.prf").string())});
    ASSERT_EQ(Shared_State().nperfiles, 2);
    ASSERT_EQ(Shared_State().ProfilePRFactive, 2);
    const QImage before = Picture("before.png");
    ASSERT_FALSE(before.isNull());
    const int markers_before = Marker_Columns(before);
    ASSERT_GT(markers_before, 100);

    // "Sorting": custom keys 2 and 1, "Custom field", Apply, then Return.
    Command(40025, {Answer(1320, {{1290, "1,4,2"}, {1290, "2,4,1"}, {1022, "4"}}), Answer(1)});
    ASSERT_EQ(Shared_State().Profile_Files[0].File_Name, "pbso4.prf");
    EXPECT_EQ(Shared_State().ProfilePRFactive, 1);
    const QImage after = Picture("after.png");
    ASSERT_FALSE(after.isNull());
    EXPECT_NEAR(Marker_Columns(after), markers_before, 0.05 * markers_before);
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
}

// A time-of-flight profile file opened while the 2theta one is shown, and "No" answered to
// "Do you want overwrite this profile?": the window shows the same picture as before, its
// axis still "2theta (deg)", not "TOF (usec)" under the 2theta profile.
TEST_F(CurvelloProfileViews, DecliningToOverwriteKeepsTheWindowAsItWas) {
    Prf_Test::Prf_Text tof = Prf_Test::Pattern(400, 5000.0f, 9000.0f);
    tof.glb8 = 7000.0f;  // a d-to-TOF coefficient: a time-of-flight file
    Prf_Test::Write(root_ / "start" / "tof.prf", Prf_Test::Text(tof));
    Start({"curvello", "pbso4.prf", "1000", "700"});
    ASSERT_EQ(Shared_State().Present_Xspace, "2theta");
    const QImage before = Picture("before.png");
    ASSERT_FALSE(before.isNull());

    Command(40016, {Answer(1, {}, (root_ / "start" / "tof.prf").string()), Answer(2)});
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Shared_State().nperfiles, 1);
    EXPECT_EQ(Shared_State().Present_Xspace, "2theta");
    EXPECT_EQ(Shared_State().Plot_X_Title, "2theta (deg)");
    const QImage after = Picture("after.png");
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) changed += after.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(changed, 0);
}

// The main window in d-space (its pattern converted with 1.5406), the quick view on the
// example's profile file, "Set PRF file to Main Window" pressed twice, Yes to the overwrite
// question: both sends give d = lambda / (2 sin theta) of the file's angles (lambda 1.54056 from
// the file) and the same picture.
TEST_F(CurvelloProfileViews, SendingTheQuickViewFileTwiceGivesTheSameDSpacings) {
    Write_Pattern(root_ / "start" / "two.xye");
    fs::create_directories(root_ / "files");
    fs::copy_file(Example_Prf, root_ / "files" / "pbso4.prf");
    Start({"curvello", "two.xye", "1000", "700"});
    Gui::Scripted_Answer lambda = Answer(1328, {{1327, "1.5406"}});
    Command(40017, {lambda, Answer(1)});
    ASSERT_EQ(Shared_State().Present_Xspace, "d-space");
    Command(Menu_Quick_View);
    ASSERT_TRUE(Shared_State().QuickView_Open);
    Quick_View_Command(QuickView_Choose_Folder, {Answer(1, {}, (root_ / "files").string())});
    ASSERT_EQ(Shared_State().QuickView_File_Count, 1);
    const Diffraction_Pattern read = Shared_State().QuickView_Profile;
    ASSERT_GT(read.Point_Count, 100);
    const auto d_of = [](float two_theta) { return 1.54056 / (2.0 * std::sin(two_theta / 2.0 * M_PI / 180.0)); };
    // The angles rise, the spacings fall: the first angle gives the largest.
    const double d_max = d_of(read.X.front()), d_min = d_of(read.X.back());

    QImage pictures[2];
    for (int send = 0; send < 2; ++send) {
        SCOPED_TRACE(send == 0 ? "first send" : "second send");
        Quick_View_Command(QuickView_Send_To_Main, {Answer(1)});
        ASSERT_EQ(Shared_State().nperfiles, 2);
        const int active = Shared_State().ProfilePRFactive;
        ASSERT_EQ(active, 2);
        const Diffraction_Pattern& shown = Shared_State().Profile_Data[active - 1];
        EXPECT_NEAR(shown.X_Min, d_min, 1e-4 * d_min);
        EXPECT_NEAR(shown.X_Max, d_max, 1e-4 * d_max);
        // The quick view still shows the file as read.
        EXPECT_TRUE(Shared_State().QuickView_Profile.X == read.X) << "first x " << Shared_State().QuickView_Profile.X[0];
        pictures[send] = Picture("send" + std::to_string(send) + ".png");
        ASSERT_FALSE(pictures[send].isNull());
    }
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    int changed = 0;
    for (int y = 0; y < pictures[0].height(); ++y)
        for (int x = 0; x < pictures[0].width(); ++x) changed += pictures[0].pixel(x, y) != pictures[1].pixel(x, y) ? 1 : 0;
    EXPECT_EQ(changed, 0);
}

}  // namespace
