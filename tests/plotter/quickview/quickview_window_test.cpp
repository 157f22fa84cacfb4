// The quick-view window driven as a person would: the folder dialog and the boxes answered by
// the scripted source, the tool-bar buttons and the mouse as messages handed to the window's
// handler. What the person sees is read back from the tool bar, the status bars, the boxes,
// the window's picture and the main window's profile store.
#include "plotter/quickview/quickview.hpp"

#include "plotter/io/prf_reader.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"

#include "../../platform/gui/gui_test_support.hpp"
#include "../io/prf_test_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

// The profile files the refinement program wrote for the bundled example
// (scripts/make_quickview_prf.sh).
const fs::path Refined_Files = fs::path(REFINORA_RCF_DATA) / ".." / ".." / "data" / "plotter" / "quickview";

// Fixture that gives each test a reset plotter state, an empty folder of its own and a quick-view
// window already open. Commands skip the message loop: Handle stores a message in the shared
// record and calls the window's handler at once, so its effects can be checked on the next line.
// Answers for dialogs and boxes must therefore be installed before the command that needs them.
class QuickViewWindow : public ::testing::Test {
protected:
    // Named after the running test, emptied in SetUp and deleted in TearDown. Tests with several
    // cases empty it again for each case, since the window reads whatever the folder holds.
    fs::path folder;

    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Reset_Plotter_State();
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Recorded_Boxes.clear();
        // These switches outlive a test: reading a folder turns releases off, and the close box in
        // mode "none" turns moves and presses off. Each test therefore starts and ends with all
        // three on.
        for (auto kind : {Gui::Message_Kind::Mouse_Move, Gui::Message_Kind::Mouse_Down, Gui::Message_Kind::Mouse_Up})
            Gui::Set_Message_Kind_Enabled(kind, true);
        // Closing the window enables this menu entry again, so the entry has to exist for a test
        // to read its state.
        Gui::Set_Menu({Gui::Menu_Sub("&File", {Gui::Menu_Command(Menu_Quick_View, "Quick View PRF")})});
        // Four parts are needed because the cursor read-out is read back from parts 2 and 3.
        Gui::Set_Status_Parts({120, 120, 120, 120});
        folder = fs::temp_directory_path() /
                 ("quickview_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        Gui::Install_Script({});
        Open_QuickView_Window();
        // The flag is set here by hand after the opening, as it is wherever these tests open the
        // window. TearDown relies on it to know whether there is a window to close.
        Shared_State().QuickView_Open = true;
        Gui_Test::Drain_Messages();
    }
    void TearDown() override {
        // A test may have closed the window itself, so the close command is sent only while the
        // flag still says open.
        if (Shared_State().QuickView_Open) Command(QuickView_Close);
        Gui::Remove_Script();
        // Put to the fixed value 6, not to one saved in SetUp, so a different value in force
        // before the test is not restored.
        LTMD_Messages::Headless_Screen_Unit = 6;
        for (auto kind : {Gui::Message_Kind::Mouse_Move, Gui::Message_Kind::Mouse_Down, Gui::Message_Kind::Mouse_Up})
            Gui::Set_Message_Kind_Enabled(kind, true);
        fs::remove_all(folder);
    }

    static void Handle(Gui::Message_Kind kind, int value = 0, double x = 0, double y = 0) {
        Shared_State().Message_Record = Gui::Message{kind, Shared_State().QuickView_Window, 0, value, x, y};
        ihand_winqvprf();
    }
    static void Command(int number) { Handle(Gui::Message_Kind::Command, number); }
    // The folder dialog answered with the folder (empty: cancelled), then the boxes.
    static void Read_Folder(const fs::path& chosen, std::deque<Gui::Scripted_Answer> boxes = {}) {
        Gui::Scripted_Answer answer;
        answer.file = chosen.string();
        // The folder dialog asks first, so its answer goes ahead of those for the boxes. With one
        // blank box answer passed in, the script holds the folder and then the blank answer.
        boxes.push_front(answer);
        Gui::Install_Script({}, std::move(boxes));
        Command(QuickView_Choose_Folder);
    }
    static bool Tool_Enabled(int number) {
        for (const Gui::Menu_State& state : Gui::Child_Tool_States(Shared_State().QuickView_Window))
            if (state.number == number) return state.enabled;
        // A missing button is a failure in its own right. Without this, the false returned below
        // would let a check for a greyed button pass on a button that does not exist.
        ADD_FAILURE() << "no button " << number;
        return false;
    }
    // Part 1 of the window's own status bar holds the counter; part 0 holds the full path of the
    // file.
    static std::string Counter() { return Gui::Child_Status_Text(Shared_State().QuickView_Window, 1); }
    // These are the boxes recorded by LTMD_Messages, a different list from Gui::Recorded().boxes.
    // SetUp empties it and installing a script is not relied on to do so, hence the explicit clear
    // in tests that count boxes case by case.
    static std::vector<std::string> Error_Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }
    // Tests work on copies, so they can rename or delete a file without touching the bundled data.
    // The target name also decides the file's place in the sorted list.
    void Copy_Refined(const std::string& from, const std::string& to) const {
        fs::copy_file(Refined_Files / from, folder / to, fs::copy_options::overwrite_existing);
    }
    void Write_Small(const std::string& name, float top = 1000.0f) const {
        // The pattern's 40 points run from 10 to 29.5 in x, which is a step of 0.5.
        Prf_Test::Write(folder / name, Prf_Test::Text(Prf_Test::Pattern(40, top)));
    }
    // The graphics position of a point of the plot drawn now, computed from the frame (1200 x
    // 800 units), the plot area (0.15 .. 0.85 of it) and the drawn limits.
    static void Graphics_Of(float x, float y, double& gx, double& gy) {
        // The result holds only for the view drawn last, so positions must be computed again after
        // a zoom. The left and right edges of the plot area come out at 180 and 1020, the lower
        // and upper ones at 120 and 680. Here gy grows with intensity, unlike a picture's rows,
        // which count downwards.
        const QuickView_Limits& v = Shared_State().QuickView_Drawn_View;
        gx = 1200.0 * (0.15 + 0.7 * (x - v.X_Min) / (v.X_Max - v.X_Min));
        gy = 800.0 * (0.15 + 0.7 * (y - v.Y_Min) / (v.Y_Max - v.Y_Min));
    }
};

TEST_F(QuickViewWindow, OpensOnThePromptWithSteppingAndSendingGreyed) {
    EXPECT_FALSE(Tool_Enabled(QuickView_Previous_File));
    EXPECT_FALSE(Tool_Enabled(QuickView_Next_File));
    EXPECT_FALSE(Tool_Enabled(QuickView_Send_To_Main));
    EXPECT_TRUE(Tool_Enabled(QuickView_Choose_Folder));
    // The prompt: the window's colour with black text in it, copied into the window.
    const Graphics::Image& shown = Gui::Graphics_Window_Image(Shared_State().QuickView_Window);
    ASSERT_GT(shown.width, 0);
    EXPECT_EQ(shown.width, Shared_State().QuickView_Bitmap.width);
    EXPECT_EQ(shown.height, Shared_State().QuickView_Bitmap.height);
    const std::uint32_t background = Graphics::To_Argb(To_Graphics_Colour(Shared_State().Plot_Preferences.QuickView_Preferences.Background_Colour));
    const auto count = [&](std::uint32_t colour) { return std::count(shown.pixels.begin(), shown.pixels.end(), colour); };
    // Bounds stand in for exact counts, so the test does not depend on how the text is rendered:
    // over half the picture must be background and more than 20 pixels fully black.
    EXPECT_GT(count(background), static_cast<long>(shown.pixels.size() / 2));
    EXPECT_GT(count(0xFF000000u), 20);
}

TEST_F(QuickViewWindow, ReadingAFolderKeepsTheReadableFilesAndSetsTheButtons) {
    struct Case {
        const char* name;
        int readable, unreadable;
        const char* counter;
        bool next_enabled;
    };
    const Case cases[] = {
        {"one file", 1, 0, "( 1 /  1 )", false},
        {"twelve files", 12, 0, "( 1 / 12 )", true},
        {"two files and a stranger", 2, 1, "( 1 /  2 )", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Starting at 10 keeps every number two digits wide, so the names sort in numeric order,
        // f10 to f21 for twelve files, and f10.prf is first in each case.
        for (int i = 0; i < c.readable; ++i) Write_Small("f" + std::to_string(10 + i) + ".prf");
        // The name sorts ahead of f10.prf, so the case also shows that an unreadable file takes no
        // place in the list: file 1 is still f10.prf. As the name is fixed, a count above 1 would
        // only write the same file again.
        for (int i = 0; i < c.unreadable; ++i) Prf_Test::Write(folder / "bad.prf", "not a profile file\n");
        LTMD_Messages::Recorded_Boxes.clear();
        // The blank answer serves the "Attention" box; the cases without an unreadable file leave
        // it unused.
        Read_Folder(folder, {Gui::Scripted_Answer{}});
        EXPECT_EQ(Shared_State().QuickView_Directory, folder.string());
        EXPECT_EQ(Shared_State().QuickView_File_Count, c.readable);
        EXPECT_EQ(Shared_State().QuickView_Current, 1);
        EXPECT_EQ(Counter(), c.counter);
        EXPECT_FALSE(Tool_Enabled(QuickView_Previous_File));
        EXPECT_EQ(Tool_Enabled(QuickView_Next_File), c.next_enabled);
        EXPECT_TRUE(Tool_Enabled(QuickView_Send_To_Main));
        EXPECT_EQ(Gui::Child_Status_Text(Shared_State().QuickView_Window, 0), (folder / "f10.prf").string());
        // This holds for the case with a stranger too, because unreadable files are reported in a
        // kit box and not in an error box.
        EXPECT_TRUE(Error_Boxes().empty());
        // The progress dialog was shown and is gone; the unreadable file is named.
        const auto& record = Gui::Recorded();
        if (c.unreadable > 0) {
            ASSERT_EQ(record.boxes.size(), 1u);
            EXPECT_EQ(record.boxes[0].title, "Attention");
            // Each name in the list brings its own leading \r, as Unreadable_Files_Text shows
            // below. The first \r here belongs to the heading and the second to the name.
            EXPECT_EQ(record.boxes[0].text, "Unkown format files:\r\rbad.prf");
            EXPECT_EQ(Shared_State().Unreadable_Files_Text, "\rbad.prf");
        } else {
            EXPECT_TRUE(record.boxes.empty());
        }
        EXPECT_FALSE(Gui::Dialog_Loaded(QuickView_Progress_Dialog));
        // Mouse moves and presses are taken, releases only while a zoom is dragged.
        EXPECT_TRUE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move));
        EXPECT_TRUE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Down));
        EXPECT_FALSE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up));
    }
}

TEST_F(QuickViewWindow, FoldersWithNothingToShowSayWhyAndChangeNothingElse) {
    // Cancelled dialog: the folder text is blanked, the earlier list stays.
    Write_Small("kept.prf");
    Read_Folder(folder);
    ASSERT_EQ(Shared_State().QuickView_File_Count, 1);
    // An empty file name in the scripted answer stands for a cancelled dialog. The count of 1
    // asserted just before is what makes the unchanged list visible.
    Read_Folder("");
    EXPECT_EQ(Shared_State().QuickView_Directory, "");
    EXPECT_EQ(Shared_State().QuickView_File_Count, 1);
    EXPECT_TRUE(Error_Boxes().empty());

    struct Case {
        const char* name;
        std::vector<std::string> files;  // written with a text that is no profile file
        const char* error;
    };
    // The extension is matched with its case: notes.PRF does not count as a .prf file, so the
    // first case finds none. The texts are compared exactly, including the blank that ends the
    // first one.
    const Case cases[] = {
        {"no .prf file", {"pattern.dat", "notes.PRF"}, "No PRF file in the selected directory "},
        {"only strangers", {"a.prf", "b.prf"}, "No valid PRF file in the selected directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const std::string& name : c.files) Prf_Test::Write(folder / name, "nothing to read\n");
        LTMD_Messages::Recorded_Boxes.clear();
        Read_Folder(folder, {Gui::Scripted_Answer{}});
        EXPECT_EQ(Shared_State().QuickView_File_Count, 0);
        EXPECT_EQ(Error_Boxes(), std::vector<std::string>{c.error});
        EXPECT_FALSE(Tool_Enabled(QuickView_Previous_File));
        EXPECT_FALSE(Tool_Enabled(QuickView_Next_File));
        // The records hold nothing worth sending: the button is greyed, the prompt shown.
        EXPECT_FALSE(Tool_Enabled(QuickView_Send_To_Main));
        // Handle reaches the handler even when the button is greyed, so this checks that the
        // handler itself refuses to send.
        Command(QuickView_Send_To_Main);
        EXPECT_EQ(Shared_State().nperfiles, 0);
    }
}

// Intensities from -2e38 to 2e38: their range is beyond single precision. The whole file is
// still shown, over its own x range, with its observed curve and its tick.
TEST_F(QuickViewWindow, AFileWhoseIntensityRangeSinglePrecisionCannotHoldIsShownWhole) {
    Prf_Test::Prf_Text p = Prf_Test::Pattern(40);
    // One reflection at 20, inside the pattern's range of 10 to 29.5, gives the tick that is
    // looked for at the end.
    p.reflection_counts = {1};
    p.reflections = {Prf_Test::Reflection{20.0f, 1, 1, 1, 1, 0}};
    std::string text = Prf_Test::Text(p);
    // The intensities of the first and the last point in the eight columns of the layout.
    for (const auto& [i, values] : {std::pair{0, "-2.0E+38\t-2.0E+38\t0.000000\t  10.000"},
                                    std::pair{39, "2.00E+38\t1.80E+38\t2.00E+37\t  10.000"}}) {
        // The line is built by the same helper that wrote the text, so it can be found whole. If
        // the two ever differ, the assertion below stops the test before it runs on an ordinary
        // file.
        const std::string line = Prf_Test::Point_Line(p, static_cast<std::size_t>(i));
        const std::size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos);
        // The first 13 characters stay, which keeps the point's x as written, and the columns
        // after it are replaced. The new values agree with each other: 2.00E+38 less 1.80E+38 is
        // the difference 2.00E+37.
        text.replace(at, line.size(), line.substr(0, 13) + values);
    }
    Prf_Test::Write(folder / "huge.prf", text);
    Read_Folder(folder);
    ASSERT_EQ(Shared_State().QuickView_File_Count, 1);
    EXPECT_TRUE(Error_Boxes().empty());
    const QuickView_Limits& full = Shared_State().QuickView_Full_View;
    const QuickView_Limits& drawn = Shared_State().QuickView_Drawn_View;
    EXPECT_FLOAT_EQ(drawn.X_Min, 10.0f);
    EXPECT_FLOAT_EQ(drawn.X_Max, 29.5f);
    // The range of 4e38 exceeds the largest float, about 3.4e38, and would become infinite in
    // single precision. The limit itself fits: a fifth of the range below -2e38 is -2.8e38.
    EXPECT_TRUE(std::isfinite(full.Y_Min));
    EXPECT_FLOAT_EQ(drawn.Y_Min, full.Y_Min);
    EXPECT_FLOAT_EQ(drawn.Y_Max, full.Y_Max);
    EXPECT_LT(drawn.Y_Min, -2.0e38f);
    const auto& pixels = Shared_State().QuickView_Bitmap.pixels;
    const auto count = [&pixels](Packed_Colour colour) {
        return std::count(pixels.begin(), pixels.end(), Graphics::To_Argb(To_Graphics_Colour(colour)));
    };
    EXPECT_GT(count(Shared_State().Plot_Preferences.Profile_Style[0].Line_Colour), 0);
    // The tick of phase 1 hangs below the lowest intensity, inside the view.
    float y1 = 0.0f, y2 = 0.0f;
    // With a range of 4e38 the band's base line lies 0.14 of it, 5.6e37, below the lowest
    // intensity. The tick of phase 1 starts at 0.3 of that, near -2.17e38, and ends near -2.22e38,
    // above the view's lower limit of about -2.8e38.
    ASSERT_TRUE(QuickView_Tick(20.0f, 1, Shared_State().QuickView_Profile.Y_Min, Shared_State().QuickView_Profile.Y_Max, drawn, y1, y2));
    EXPECT_LT(y1, -2.0e38f);
    EXPECT_GT(count(Pack_Colour(0, 128, 0)), 0);
}

TEST_F(QuickViewWindow, OnlyTheFirstFiftyNamesInCaseBlindOrderAreRead) {
    std::vector<std::string> names;
    for (int i = 0; i < 60; ++i) {
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        // Alternating the capital tells the two orders apart. A case-sensitive sort would put all
        // thirty "Scan" names before the first "scan"; the case-blind one follows the zero-padded
        // numbers, which is the order of this vector.
        names.push_back((i % 2 == 0 ? "Scan" : "scan") + number + ".prf");
        Write_Small(names.back());
    }
    Read_Folder(folder);
    EXPECT_EQ(Shared_State().QuickView_File_Count, 50);
    EXPECT_EQ(Counter(), "( 1 / 50 )");
    ASSERT_EQ(Shared_State().QuickView_Files.size(), 50u);
    // The list must equal names 00 to 49 in order; the last ten files are left out without an
    // error.
    EXPECT_TRUE(std::equal(Shared_State().QuickView_Files.begin(), Shared_State().QuickView_Files.end(), names.begin()));
}

TEST_F(QuickViewWindow, StepsThroughTheRefinementsFilesWithTheCounterAndButtons) {
    Copy_Refined("pbso4.prf", "pbso4.prf");
    Copy_Refined("pbso4_sim.prf", "pbso4_sim.prf");
    // The names fix the order: '.' sorts before '_', so pbso4.prf comes ahead of pbso4_sim.prf,
    // and the zz copy is last.
    Copy_Refined("pbso4.prf", "zz_copy.prf");
    Read_Folder(folder);
    ASSERT_EQ(Shared_State().QuickView_File_Count, 3);
    EXPECT_EQ(Shared_State().QuickView_Profile_File.File_Name, "pbso4.prf");

    struct Step {
        int command;
        int current;
        const char* counter;
        bool previous, next;
        const char* file;
    };
    // The path goes up to the last file and back to the first, so each button is seen greyed at
    // its own end. After a step the counter has two blanks before a one-digit number, "(  1 /  3
    // )", where reading a folder writes "( 1 /  3 )"; the strings are compared exactly.
    const Step steps[] = {
        {QuickView_Next_File, 2, "(  2 /  3 )", true, true, "pbso4_sim.prf"},
        {QuickView_Next_File, 3, "(  3 /  3 )", true, false, "zz_copy.prf"},
        {QuickView_Previous_File, 2, "(  2 /  3 )", true, true, "pbso4_sim.prf"},
        {QuickView_Previous_File, 1, "(  1 /  3 )", false, true, "pbso4.prf"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.counter);
        Command(s.command);
        EXPECT_EQ(Shared_State().QuickView_Current, s.current);
        EXPECT_EQ(Counter(), s.counter);
        EXPECT_EQ(Tool_Enabled(QuickView_Previous_File), s.previous);
        EXPECT_EQ(Tool_Enabled(QuickView_Next_File), s.next);
        EXPECT_EQ(Gui::Child_Status_Text(Shared_State().QuickView_Window, 0), (folder / s.file).string());
        // The whole file: its x range and its intensities with a fifth of their range below.
        const Diffraction_Pattern& p = Shared_State().QuickView_Profile;
        const float low = *std::min_element(p.Y.begin(), p.Y.end());
        // Only a bound is checked, since the pattern's Y_Min may lie below the lowest observed
        // point.
        EXPECT_LE(p.Y_Min, low);
        EXPECT_FLOAT_EQ(Shared_State().QuickView_Full_View.X_Min, p.X.front());
        EXPECT_FLOAT_EQ(Shared_State().QuickView_Full_View.X_Max, p.X.back());
        // Intensities from 0 to 1000, for example, give a view from -200 to 1000.
        EXPECT_FLOAT_EQ(Shared_State().QuickView_Full_View.Y_Min, p.Y_Min - 0.2f * (p.Y_Max - p.Y_Min));
        EXPECT_FLOAT_EQ(Shared_State().QuickView_Full_View.Y_Max, p.Y_Max);
        EXPECT_FLOAT_EQ(Shared_State().QuickView_Drawn_View.X_Min, Shared_State().QuickView_Full_View.X_Min);
    }
    // A file removed since the folder was read: said, not drawn, not sendable.
    fs::remove(folder / "pbso4_sim.prf");
    // The steps ended on file 1, so this one lands on the removed file. The position still moves
    // to 2 although nothing can be read there.
    Command(QuickView_Next_File);
    EXPECT_EQ(Shared_State().QuickView_Current, 2);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_FALSE(Tool_Enabled(QuickView_Send_To_Main));
    Command(QuickView_Send_To_Main);
    EXPECT_EQ(Shared_State().nperfiles, 0);
}

TEST_F(QuickViewWindow, ADragZoomsAndARightClickReturnsToTheWholeFile) {
    Copy_Refined("pbso4.prf", "pbso4.prf");
    Read_Folder(folder);
    // A copy, not a reference: the zoom must not change the limits that the right click is
    // compared with at the end.
    const QuickView_Limits full = Shared_State().QuickView_Full_View;
    double ax, ay, bx, by;
    Graphics_Of(30.0f, 500.0f, ax, ay);
    Graphics_Of(40.0f, 4000.0f, bx, by);

    // The drag runs backwards, from the upper right corner to the lower left, so the limits
    // checked below also show that minimum and maximum are put in order. Both corners were
    // computed beforehand, from the full view.
    Handle(Gui::Message_Kind::Mouse_Down, Kit_Mouse_Button(Mouse_Left), bx, by);
    EXPECT_TRUE(Shared_State().Zoom_Band.Active);
    EXPECT_TRUE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up));
    Handle(Gui::Message_Kind::Mouse_Move, 0, (ax + bx) / 2, (ay + by) / 2);
    Handle(Gui::Message_Kind::Mouse_Move, 0, ax, ay);
    // The band is drawn over the picture in yellow while it is dragged.
    const Graphics::Image during = Gui::Shown_Image(Shared_State().QuickView_Window);
    // Opaque yellow in ARGB order. The count is taken before the release, while the band is still
    // up.
    EXPECT_GT(std::count(during.pixels.begin(), during.pixels.end(), 0xFFFFFF00u), 50);
    Handle(Gui::Message_Kind::Mouse_Up, Kit_Mouse_Button(Mouse_Left), ax, ay);
    EXPECT_FALSE(Shared_State().Zoom_Band.Active);
    EXPECT_FALSE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up));
    // The limits pass through graphics units and back, so they are compared within a tolerance and
    // not for equality.
    EXPECT_NEAR(Shared_State().QuickView_View.X_Min, 30.0f, 1e-3);
    EXPECT_NEAR(Shared_State().QuickView_View.X_Max, 40.0f, 1e-3);
    EXPECT_NEAR(Shared_State().QuickView_View.Y_Min, 500.0f, 0.1);
    EXPECT_NEAR(Shared_State().QuickView_View.Y_Max, 4000.0f, 0.1);
    EXPECT_NEAR(Shared_State().QuickView_Drawn_View.X_Min, 30.0f, 1e-3);

    // A drag of 0.02 in x or less draws the same view again.
    const QuickView_Limits zoomed = Shared_State().QuickView_Drawn_View;
    // The points are computed anew because the drawn view now runs from 30 to 40. They fall at 600
    // and 601.26 units across: 0.015 in x is below the limit of 0.02, and the drag is dropped
    // although it covers 2400 in intensity.
    Graphics_Of(35.0f, 600.0f, ax, ay);
    Graphics_Of(35.015f, 3000.0f, bx, by);
    Handle(Gui::Message_Kind::Mouse_Down, Kit_Mouse_Button(Mouse_Left), ax, ay);
    Handle(Gui::Message_Kind::Mouse_Up, Kit_Mouse_Button(Mouse_Left), bx, by);
    EXPECT_FLOAT_EQ(Shared_State().QuickView_View.X_Min, zoomed.X_Min);
    EXPECT_FLOAT_EQ(Shared_State().QuickView_View.Y_Max, zoomed.Y_Max);

    // The right button returns to the whole file; the middle one does nothing.
    Handle(Gui::Message_Kind::Mouse_Down, Kit_Mouse_Button(Mouse_Middle), ax, ay);
    EXPECT_FLOAT_EQ(Shared_State().QuickView_View.X_Min, zoomed.X_Min);
    // The press alone restores the full view; no release is sent.
    Handle(Gui::Message_Kind::Mouse_Down, Kit_Mouse_Button(Mouse_Right), ax, ay);
    EXPECT_FLOAT_EQ(Shared_State().QuickView_View.X_Min, full.X_Min);
    EXPECT_FLOAT_EQ(Shared_State().QuickView_View.Y_Min, full.Y_Min);
    EXPECT_FLOAT_EQ(Shared_State().QuickView_Drawn_View.X_Max, full.X_Max);
}

TEST_F(QuickViewWindow, TheReadOutShowsTheCursorInsideThePlotOnly) {
    Copy_Refined("pbso4.prf", "pbso4.prf");
    Read_Folder(folder);
    double gx, gy;
    Graphics_Of(42.125f, 1234.5f, gx, gy);
    Handle(Gui::Message_Kind::Mouse_Move, 0, gx, gy);
    // X is written with four decimals and Y with one. Blank parts, checked further down, hold a
    // single space and not an empty text.
    EXPECT_EQ(Gui::Status_Text(2), "X= 42.1250");
    EXPECT_EQ(Gui::Status_Text(3), "Y= 1234.5");
    // Left of the plot area: blank.
    Handle(Gui::Message_Kind::Mouse_Move, 0, 100.0, gy);
    EXPECT_EQ(Gui::Status_Text(2), " ");
    EXPECT_EQ(Gui::Status_Text(3), " ");
}

TEST_F(QuickViewWindow, SendingAddsTheFileToTheMainWindowInThePermittedModes) {
    Copy_Refined("pbso4.prf", "pbso4.prf");
    Read_Folder(folder);
    const int points = Shared_State().QuickView_Profile.Point_Count;
    ASSERT_GT(points, 100);

    for (const char* mode : {"graph3d", "calculation", "graph2dcontour"}) {
        SCOPED_TRACE(mode);
        Shared_State().Plot_Mode = mode;
        // A new script also starts a new record of boxes, so exactly one box can be expected in
        // every pass of the loop.
        Gui::Install_Script({});
        Command(QuickView_Send_To_Main);
        ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
        EXPECT_EQ(Gui::Recorded().boxes[0].title, "Warning");
        EXPECT_EQ(Gui::Recorded().boxes[0].text,
                  "Unable to add profile to main\rwindow in mode 2D contour, 3D, 3D Surf\ror fitting");
        EXPECT_EQ(Shared_State().nperfiles, 0);
    }

    // An x-space that refuses the file: its reason in the error box, nothing added.
    Shared_State().Plot_Mode = "single";
    // The file's own x-space is 2theta, which a window already in TOF cannot take. The refusal
    // appears among the error boxes, unlike the mode warning above, which is a kit box.
    Shared_State().Present_Xspace = "TOF";
    Command(QuickView_Send_To_Main);
    EXPECT_EQ(Shared_State().nperfiles, 0);
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_FALSE(LTMD_Messages::Recorded_Boxes[0].text.empty());

    // An empty main window takes it: the store, the flag, the x-space and a new plot.
    Shared_State().Plot_Mode = "none";
    Shared_State().Present_Xspace = std::string(Xspace_None);
    // The counter is not reset between steps, so the test compares it with its value just before
    // the command.
    const int remakes = Shared_State().Plot_Remake_Count;
    Command(QuickView_Send_To_Main);
    ASSERT_EQ(Shared_State().nperfiles, 1);
    EXPECT_TRUE(Shared_State().Prf_Loaded);
    EXPECT_EQ(Shared_State().Profile_Data[0].Point_Count, points);
    EXPECT_EQ(Shared_State().Profile_Data[0].Y, Shared_State().QuickView_Profile.Y);
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "pbso4.prf");
    EXPECT_EQ(Shared_State().Profile_Files[0].Reflection_Count, Shared_State().QuickView_Profile_File.Reflection_Count);
    EXPECT_EQ(Shared_State().Present_Xspace, "2theta");
    EXPECT_EQ(Shared_State().Plot_Remake_Count, remakes + 1);
}

TEST_F(QuickViewWindow, ASecondProfileFileAsksBeforeItOverwritesTheFirst) {
    Copy_Refined("pbso4.prf", "a.prf");
    Copy_Refined("pbso4_sim.prf", "b.prf");
    Read_Folder(folder);
    Command(QuickView_Send_To_Main);  // a.prf into the empty window
    ASSERT_EQ(Shared_State().nperfiles, 1);
    Shared_State().ProfilePRFactive = 1;  // as the redraw finds it
    // A copy of the stored intensities, as the overwrite replaces them. The assertion that the
    // next file differs is needed, or the final comparison would prove nothing.
    const std::vector<float> first = Shared_State().Profile_Data[0].Y;
    Command(QuickView_Next_File);
    ASSERT_NE(Shared_State().QuickView_Profile.Y, first);

    struct Case {
        int answer;
        const char* file;
    };
    // The refusal comes first: answer 2 leaves a.prf in place, so the second pass is asked about
    // the same file and the expected text fits both. Answer 1 then replaces it.
    for (const Case c : {Case{2, "a.prf"}, Case{1, "b.prf"}}) {
        SCOPED_TRACE(c.answer);
        Gui::Scripted_Answer answer;
        answer.exit_button = c.answer;
        Gui::Install_Script({}, {answer});
        const int remakes = Shared_State().Plot_Remake_Count;
        Command(QuickView_Send_To_Main);
        ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
        EXPECT_EQ(Gui::Recorded().boxes[0].text,
                  "The main window contain a PRF profile:\r\ra.prf\r\rDo you want overwrite this profile?");
        // The count stays at 1 after the overwrite as well, because the new profile takes the old
        // one's place and is not appended.
        EXPECT_EQ(Shared_State().nperfiles, 1);
        EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, c.file);
        EXPECT_EQ(Shared_State().Plot_Remake_Count, remakes + (c.answer == 1 ? 1 : 0));
    }
    EXPECT_EQ(Shared_State().Profile_Data[0].Y, Shared_State().QuickView_Profile.Y);
}

TEST_F(QuickViewWindow, AnInconsistentMainWindowOrAFullStoreAddsNothing) {
    Copy_Refined("pbso4.prf", "pbso4.prf");
    Read_Folder(folder);

    // A profile file flagged without its position: a fault, logged, and the store untouched.
    Shared_State().Prf_Loaded = true;
    // Positions count from 1, as the first profile's does in the test above, so 0 means that no
    // profile file was found.
    Shared_State().ProfilePRFactive = 0;
    Command(QuickView_Send_To_Main);
    ASSERT_EQ(Shared_State().Fault_Log.size(), 1u);
    EXPECT_NE(Shared_State().Fault_Log[0].find("/20 "), std::string::npos);
    EXPECT_EQ(Shared_State().nperfiles, 0);

    // The flag is cleared so that the command gets past the inconsistency and reaches the check
    // for a full store.
    Shared_State().Prf_Loaded = false;
    // Only the count is raised, with no profiles stored, which is enough for the send to be
    // refused.
    Shared_State().nperfiles = Max_Profiles;
    LTMD_Messages::Recorded_Boxes.clear();
    Command(QuickView_Send_To_Main);
    EXPECT_EQ(Shared_State().nperfiles, Max_Profiles);
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, Store_Full_Message);
    EXPECT_FALSE(Shared_State().Prf_Loaded);
}

TEST_F(QuickViewWindow, ClosingAndOpeningAgainKeepsTheBrowse) {
    Copy_Refined("pbso4.prf", "pbso4.prf");
    Read_Folder(folder);
    // Disabled by hand, so that the enabling done on closing can be seen.
    Gui::Set_Menu_Enabled(Menu_Quick_View, false);

    // The tool-bar button leaves the message enabling as it was.
    Command(QuickView_Close);
    EXPECT_FALSE(Shared_State().QuickView_Open);
    EXPECT_TRUE(Gui::Menu_Enabled(Menu_Quick_View));
    EXPECT_TRUE(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move));
    EXPECT_EQ(Shared_State().QuickView_File_Count, 1);

    // Opened again: the prompt, but the list and the file are kept; a resize draws the file.
    Open_QuickView_Window();
    Shared_State().QuickView_Open = true;
    EXPECT_EQ(Shared_State().QuickView_File_Count, 1);
    const QuickView_Limits before = Shared_State().QuickView_Drawn_View;
    // The drawn limits are zeroed, so they can match the earlier ones again only if the resize
    // really draws the kept file.
    Shared_State().QuickView_Drawn_View = {};
    Handle(Gui::Message_Kind::Resize, 0, 500, 400);
    EXPECT_FLOAT_EQ(Shared_State().QuickView_Drawn_View.X_Max, before.X_Max);

    // The close box in plot mode "none" switches the mouse messages off; in another mode not.
    struct Case {
        const char* mode;
        bool mouse_after;
    };
    // The order matters: the "single" pass leaves the mouse messages on, so the "none" pass starts
    // with them enabled and shows them being switched off. The first pass uses the window opened
    // above and the second opens it again.
    for (const Case c : {Case{"single", true}, Case{"none", false}}) {
        SCOPED_TRACE(c.mode);
        if (!Shared_State().QuickView_Open) {
            Open_QuickView_Window();
            Shared_State().QuickView_Open = true;
        }
        Shared_State().Plot_Mode = c.mode;
        Handle(Gui::Message_Kind::Close_Request);
        EXPECT_FALSE(Shared_State().QuickView_Open);
        EXPECT_TRUE(Gui::Menu_Enabled(Menu_Quick_View));
        EXPECT_EQ(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move), c.mouse_after);
        EXPECT_EQ(Gui::Message_Kind_Enabled(Gui::Message_Kind::Mouse_Down), c.mouse_after);
    }
}

}  // namespace
