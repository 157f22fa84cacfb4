// The generic graphics mode driven as a person would: its window opened by the entry, its
// commands and window messages handed to its handler, the file dialogs and boxes answered by
// the scripted source. What the person sees is read back from the window's picture, the tool
// bar, the boxes and the files written.
#include "plotter/generic/generic_graphics.hpp"
#include "plotter/shared/plotter_state.hpp"

#include "plotter/generic/generic_data.hpp"
#include "plotter/generic/generic_drawing.hpp"
#include "plotter/preferences/preferences_controls.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/generic/generic_part.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"

#include "../../platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

constexpr const char* Incompatible = "Incompatible format for Graphics representation!";
constexpr std::uint32_t Blue = 0xFF0000FFu;

class GenericMode : public ::testing::Test {
protected:
    fs::path folder;

    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        Reset_Plotter_State();
        Generic_Part().Generic_Graphics_Data = Generic_Graphics_Record{};
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Reset_Headless_Messages();
        folder = fs::temp_directory_path() /
                 ("generic_mode_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        if (Generic_Part().Generic_Window != 0) Gui::Close_Child_Window(Generic_Part().Generic_Window);
        Generic_Part().Generic_Window = 0;
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        LTMD_Messages::Headless_Screen_Unit = 6;
        fs::remove_all(folder);
    }

    static Gui::Scripted_Answer File(const fs::path& path) {
        Gui::Scripted_Answer answer;
        answer.file = path.string();
        return answer;
    }
    // The window opened as the entry opens it, the script holding the answers.
    static void Enter(std::optional<bool> ask, std::deque<Gui::Scripted_Answer> answers = {}) {
        Gui::Install_Script({}, std::move(answers));
        Enter_Generic_Graphics(ask);
    }
    // One message of the loop; false when the mode ended.
    static bool Handle(Gui::Message_Kind kind, int value = 0, int window = -1) {
        Shared_State().Message_Record = Gui::Message{kind, window < 0 ? Generic_Part().Generic_Window : window, 0, value, 0, 0};
        return Generic_Graphics_Message();
    }
    static bool Command(int number) { return Handle(Gui::Message_Kind::Command, number); }

    static int Blue_Pixels() {
        const Gui::Image& image = Gui::Graphics_Window_Image(Generic_Part().Generic_Window);
        return int(std::count(image.pixels.begin(), image.pixels.end(), Blue));
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }
    static bool Box_Shown(const std::string& text) {
        const auto texts = Boxes();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // One x-y curve ready to draw, as a successful read leaves it.
    static void Fill_One_Curve() {
        Generic_Graphics_Record& d = Generic_Part().Generic_Graphics_Data;
        d.Generic_Plot_Type = "polyl";
        d.Generic_Curve_Count = 1;
        d.Generic_Point_Count[0] = 3;
        d.Generic_X.Allocate(3, 1);
        d.Generic_Y.Allocate(3, 1);
        d.Generic_Error.Allocate(3, 1);
        for (int j = 1; j <= 3; ++j) d.Generic_X(j, 1) = float(j), d.Generic_Y(j, 1) = float(j * j);
        d.Generic_Title = "Three points";
    }
    static std::string Read_All(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(GenericMode, TheMenuItemOpensTheTitleScreenInItsWindowWithTheCommandsOnItsBar) {
    Enter(std::nullopt);
    ASSERT_NE(Generic_Part().Generic_Window, 0);
    const Gui::Window_Place place = Gui::Child_Geometry(Generic_Part().Generic_Window);
    EXPECT_EQ(place.width, Generic_Window_Width);
    EXPECT_EQ(place.height, Generic_Window_Height);
    const Gui::Image& image = Gui::Graphics_Window_Image(Generic_Part().Generic_Window);
    // The blue texts, centred: the program title in the upper half.
    int left = image.width, right = -1, top = image.height;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[std::size_t(y) * image.width + x] == Blue)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y);
    ASSERT_GT(Blue_Pixels(), 100);
    EXPECT_NEAR(0.5 * (left + right), 0.5 * image.width, 6);
    EXPECT_LT(top, 0.4 * image.height);
    // Every command of menu 30004 and of tool bar 30108 is on the window's bar.
    std::set<int> numbers;
    for (const Gui::Menu_State& state : Gui::Child_Tool_States(Generic_Part().Generic_Window)) numbers.insert(state.number);
    for (int command : {Generic_Export_Ps, Generic_Export_Emf, Generic_Reload, Generic_Open, Generic_Print,
                        Generic_Close, Generic_Exit, Generic_Preferences})
        EXPECT_TRUE(numbers.count(command)) << command;
}

TEST_F(GenericMode, TheSequentialResultsCommandAsksForAFileAndCancelledLeavesTheTitleForTheNextExpose) {
    Enter(true);  // the file dialog is cancelled: no answer
    EXPECT_EQ(Blue_Pixels(), 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Handle(Gui::Message_Kind::Expose));
    EXPECT_GT(Blue_Pixels(), 100);
    // A resize with no curves draws the title screen again.
    const int draws = Gui::Graphics_Draw_Count(Generic_Part().Generic_Window);
    EXPECT_TRUE(Handle(Gui::Message_Kind::Resize));
    EXPECT_GT(Gui::Graphics_Draw_Count(Generic_Part().Generic_Window), draws);
    EXPECT_GT(Blue_Pixels(), 100);
}

TEST_F(GenericMode, TheExtensionOfTheChosenFileChoosesTheReader) {
    struct Row {
        std::string name;
        bool incompatible;
        std::string reader;
    };
    const std::vector<Row> rows{
        {"data.txt", true, ""},
        {"data.gdf2", false, "Read_Gdf_File"},  // four characters from the last point
        {"RUN.SEQ", false, "Read_Seq_File"},
        {"plain", true, ""},
    };
    Enter(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LTMD_Messages::Reset_Headless_Messages();
        Gui::Install_Script({}, {File(folder / row.name)});
        int status = -5;
        Open_Generic_File(status);
        EXPECT_EQ(status, 1);  // nothing here can be read: the file does not exist
        EXPECT_EQ(Box_Shown(Incompatible), row.incompatible);
        EXPECT_EQ(Generic_Part().Generic_Graphics_Data.Generic_File_Name, (folder / row.name).string());
        if (!row.incompatible) {
            // The reader answered: it said what it could not read.
            EXPECT_FALSE(Boxes().empty());
        }
    }
    // A failed read draws nothing: the window still shows no graph after an expose.
    Generic_Part().Generic_Graphics_Data.Generic_Curve_Count = 1;
    EXPECT_TRUE(Handle(Gui::Message_Kind::Expose));
    EXPECT_GT(Blue_Pixels(), 100);

    const std::vector<std::pair<std::string, std::string>> extensions{
        {"a/b.GDF", ".gdf"}, {"data.gdf2", ".gdf"}, {"x.d/file", ""}, {"plot", ""}, {"c:\\a.b\\r.Seq", ".seq"}};
    for (const auto& [name, extension] : extensions) EXPECT_EQ(Generic_File_Extension(name), extension) << name;
}

TEST_F(GenericMode, ReloadAfterCloseOpensAndAfterAFileReadsItByItsExtension) {
    Enter(false);
    Fill_One_Curve();
    Generic_Part().Generic_Graphics_Data.Generic_File_Lines = {"line 1", "line 2"};
    Generic_Part().Generic_Graphics_Data.Generic_Line_Count = 2;
    // "Close" resets the data and shows the title screen.
    EXPECT_TRUE(Command(Generic_Close));
    EXPECT_EQ(Generic_Part().Generic_Graphics_Data.Generic_Curve_Count, 0);
    EXPECT_TRUE(Generic_Part().Generic_Graphics_Data.Generic_File_Lines.empty());
    EXPECT_TRUE(Generic_Part().Generic_Graphics_Data.Generic_File_Name.empty());
    EXPECT_EQ(Generic_Part().Generic_Graphics_Data.Generic_Plot_Type, "polyl");
    EXPECT_GT(Blue_Pixels(), 100);
    // Reload with no file name behaves as "Open": the dialog comes and its choice is read.
    Gui::Install_Script({}, {File(folder / "notes.txt")});
    EXPECT_TRUE(Command(Generic_Reload));
    EXPECT_TRUE(Box_Shown(Incompatible));
    // Reload of a named file reads it again without a dialog.
    LTMD_Messages::Reset_Headless_Messages();
    Gui::Install_Script({}, {File(folder / "never_asked.txt")});
    Generic_Part().Generic_Graphics_Data.Generic_File_Name = (folder / "series.seq").string();
    EXPECT_TRUE(Command(Generic_Reload));
    EXPECT_FALSE(Box_Shown(Incompatible));
    EXPECT_TRUE(Gui::Take_Scripted_Answer().has_value());  // the dialog's answer is still there
    Generic_Part().Generic_Graphics_Data.Generic_File_Name = (folder / "series.dat").string();
    EXPECT_TRUE(Command(Generic_Reload));
    EXPECT_TRUE(Box_Shown(Incompatible));
}

TEST_F(GenericMode, ExitAndBothCloseRequestsEndTheModeAndOnlyExitFreesTheText) {
    struct Row {
        Gui::Message_Kind kind;
        int value;
        bool root;
        bool freed;
    };
    const std::vector<Row> rows{
        {Gui::Message_Kind::Command, Generic_Exit, false, true},
        {Gui::Message_Kind::Close_Request, 0, false, false},
        {Gui::Message_Kind::Close_Request, 0, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.kind));
        Enter(std::nullopt);
        Generic_Part().Generic_Graphics_Data.Generic_File_Lines = {"kept until the next read"};
        Gui_Test::Drain_Messages();
        EXPECT_FALSE(Handle(row.kind, row.value, row.root ? 0 : Generic_Part().Generic_Window));
        EXPECT_EQ(Generic_Part().Generic_Window, 0);
        EXPECT_EQ(Generic_Part().Generic_Graphics_Data.Generic_File_Lines.empty(), row.freed);
        // The program's own close request goes on to the root window.
        const Gui::Message next = Gui::Peek_Message();
        EXPECT_EQ(next.kind == Gui::Message_Kind::Close_Request && next.window == 0, row.root);
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
    }
    // Other windows' close requests, mouse messages and commands of other numbers go on.
    Enter(std::nullopt);
    EXPECT_TRUE(Handle(Gui::Message_Kind::Close_Request, 0, Generic_Part().Generic_Window + 1000));
    EXPECT_TRUE(Handle(Gui::Message_Kind::Mouse_Down, 1));
    for (int command : {40197, 40199, 40202, 40204, 40179}) EXPECT_TRUE(Command(command));
    EXPECT_NE(Generic_Part().Generic_Window, 0);
}

TEST_F(GenericMode, TheWholeModeRunsItsLoopUntilExitOrTheProgramsEnd) {
    Gui::Install_Script({Gui::Message{Gui::Message_Kind::Expose, 0, 0, 0, 0, 0},
                         Gui::Message{Gui::Message_Kind::Command, 0, 0, Generic_Exit, 0, 0}});
    Generic_Graphics_Mode();
    EXPECT_EQ(Generic_Part().Generic_Window, 0);
    EXPECT_EQ(Gui::Peek_Message().kind, Gui::Message_Kind::None);  // nothing was passed on
    Gui::Remove_Script();
    Gui_Test::Drain_Messages();
    // With nothing left to do the script ends the program: the mode ends and passes it on.
    Gui::Install_Script({});
    Generic_Graphics_Mode(false);
    EXPECT_EQ(Generic_Part().Generic_Window, 0);
    const Gui::Message next = Gui::Peek_Message();
    EXPECT_EQ(next.kind, Gui::Message_Kind::Close_Request);
    EXPECT_EQ(next.window, 0);
}

TEST_F(GenericMode, OpenDrawsTheCurvesAtOnceAndExposeKeepsThem) {
    Enter(false);
    Fill_One_Curve();
    // Drawn as a successful read leaves it: the graph replaces the title screen.
    Draw_Generic_Title_Screen();
    EXPECT_GT(Blue_Pixels(), 100);
    Draw_Generic_Graphics();
    EXPECT_EQ(Blue_Pixels(), 0);
    // The curve in the first style record's red, its smoothed pixels near that colour.
    ASSERT_EQ(Shared_State().Plot_Preferences.Profile_Style[0].Line_Colour, Pack_Colour(255, 0, 0));
    const Gui::Image& image = Gui::Graphics_Window_Image(Generic_Part().Generic_Window);
    EXPECT_GT(std::count_if(image.pixels.begin(), image.pixels.end(),
                            [](std::uint32_t p) {
                                const Graphics::Colour c = Graphics::From_Argb(p);
                                return c.red > 200 && c.green < 90 && c.blue < 90;
                            }),
              20);
    // A failed reload leaves the data as it found them, half read perhaps: the window's next
    // repaint shows the title screen, not the graph.
    Generic_Part().Generic_Graphics_Data.Generic_File_Name = (folder / "gone.gdf").string();
    Gui::Install_Script({}, {});
    EXPECT_TRUE(Command(Generic_Reload));
    EXPECT_EQ(Blue_Pixels(), 0);  // nothing drawn at once
    Gui::Render_Graphics_Window(Generic_Part().Generic_Window);
    EXPECT_GT(Blue_Pixels(), 100);
    // An unknown plot type draws nothing on the cleared window.
    Generic_Part().Generic_Graphics_Data.Generic_Plot_Type = "bars ";
    Draw_Generic_Graphics();
    const Gui::Image& blank = Gui::Graphics_Window_Image(Generic_Part().Generic_Window);
    EXPECT_TRUE(std::all_of(blank.pixels.begin(), blank.pixels.end(), [](std::uint32_t p) { return p == 0xFFFFFFFFu; }));
}

TEST_F(GenericMode, ThePostScriptExportAndThePrintWriteWholeValidFiles) {
    Enter(false);
    Fill_One_Curve();
    Draw_Generic_Graphics();
    struct Row {
        int command;
        std::string chosen, written;
    };
    const std::vector<Row> rows{
        {Generic_Export_Ps, "plot.old.eps", "plot.old.ps"},
        {Generic_Export_Ps, "plot", "plot.ps"},
        {Generic_Print, "filename.ps", "filename.ps"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chosen);
        Gui::Install_Script({}, {File(folder / row.chosen)});
        EXPECT_TRUE(Command(row.command));
        const std::string text = Read_All(folder / row.written);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.rfind("%!PS-Adobe-3.0", 0), 0u);
        EXPECT_NE(text.find("showpage"), std::string::npos);
        EXPECT_NE(text.find("%%EOF"), std::string::npos);
        EXPECT_NE(text.find("Three points"), std::string::npos);  // the title is in the picture
    }
    EXPECT_TRUE(Boxes().empty());
    // Cancelled dialogs write nothing; the metafile is not asked for and says why.
    const auto before = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    Gui::Install_Script({}, {});
    EXPECT_TRUE(Command(Generic_Export_Ps));
    EXPECT_TRUE(Command(Generic_Print));
    Gui::Install_Script({}, {File(folder / "plot.emf")});
    EXPECT_TRUE(Command(Generic_Export_Emf));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), before);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("not available"), std::string::npos);
    EXPECT_NE(Boxes()[0].find(".emf"), std::string::npos);

    const std::vector<std::array<std::string, 3>> names{{"plot.old.eps", "ps", "plot.old.ps"},
                                                        {"plot", "emf", "plot.emf"},
                                                        {"/data/a.b/plot", "ps", "/data/a.b/plot.ps"},
                                                        {"c:\\x.y\\plot", "ps", "c:\\x.y\\plot.ps"}};
    for (const auto& [chosen, kind, written] : names) EXPECT_EQ(Export_File_Name(chosen, kind), written) << chosen;
}

TEST_F(GenericMode, PreferencesRunTheirDialogAndTheWindowDrawsWhiteAgain) {
    Enter(std::nullopt);
    Generic_Part().Generic_Background = Graphics::Colour{10, 20, 30, 255};
    Gui::Scripted_Answer exit;
    exit.exit_button = Pref_Exit_Button;
    Gui::Install_Script({}, {exit});
    EXPECT_TRUE(Command(Generic_Preferences));
    const auto& shown = Gui::Recorded().dialogs_shown;
    EXPECT_NE(std::find(shown.begin(), shown.end(), Preferences_Dialog_Number), shown.end());
    EXPECT_EQ(Generic_Part().Generic_Background, (Graphics::Colour{255, 255, 255, 255}));
    EXPECT_NE(Generic_Part().Generic_Window, 0);
}

}  // namespace
