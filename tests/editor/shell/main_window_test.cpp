// The editor's main window: menu 30001 and tool bar 30102 by number, the job-dependent
// switching, the status bar's five parts, the job picture, and the window as a person sees it.
#include "editor/shell/main_window.hpp"

#include "editor/shell/editor_state.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

#include "editor_test_folder.hpp"

#include <QApplication>
#include <QColor>
#include <QMainWindow>
#include <QPushButton>
#include <QImage>

#include <ctime>
#include <regex>
#include <set>

namespace {

using namespace Editor;
using Editor_Test::Editor_Folder;
namespace fs = std::filesystem;

// Drives the editor's main window through the `Editor` calls and reads the result back through
// `Gui`, by menu, dialog and control number. Each test gets its own freshly opened window on a job
// with known counts. The picture and screenshot tests also write files under `root_` and compare
// pixels.
class MainWindow : public Editor_Folder {
protected:
    void SetUp() override {
        Editor_Folder::SetUp();
        // The counts are set before the window opens because the status bar test reads them
        // without refreshing it first.
        Refinement_Model::Job.NPATT = 3;
        Refinement_Model::Job.Nph = 12;
        Open_Editor_Main_Window();
    }
    // The format is passed explicitly, so it does not depend on the file's extension. A failed
    // `ASSERT_TRUE` ends only this helper; the calling test runs on.
    static void Write_Picture(const fs::path& file, int width, int height, QColor colour, const char* format) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(file.string()), format));
    }
};

TEST_F(MainWindow, MenuAndToolBarCarryEveryCommandByNumber) {
    EXPECT_EQ(Gui::Root_Title(), "Editor of RCF Files");
    // The texts are compared exactly, with the `&` that marks the shortcut letter. Two entries
    // read "E&xit" (40012 and 40005), so only the number tells them apart.
    const std::pair<int, const char*> entries[] = {
        {40006, "&New"},          {40007, "&Open ..."},     {40041, "&Close"},
        {40008, "&Save"},         {40009, "Save &As..."},   {40036, "&Reload"},
        {40022, "&Print"},        {40012, "E&xit"},         {40023, "Input Control File (.RCF)"},
        {40029, "Input Data File (.DAT)"},                  {40010, "Instrument Resolution File (.IRF)"},
        {40011, "Numerical Profile File (.SHP)"},           {40019, "Intensity Correction File (.COR)"},
        {40030, "Microstructural File (.MIC)"},             {40037, "Unsaved Input File"},
        {40025, "General Output File (.OUT)"},              {40024, "Summary Information File (.SUM)"},
        {40026, "Background File (.BAC)"},                  {40027, "Profile Output File (.SUB)"},
        {40028, "Reflections Output File (.HKL)"},          {40031, "Integrated Intensities File (.INT)"},
        {40032, "Symmetry Output File (.SYM)"},             {40033, "Atom List File (.ATM)"},
        {40034, "Distances/Angles/BVS File (.DIS)"},        {40035, "Fourier Input File (.INP)"},
        {40038, "Vernadin"},      {40039, "Modalis"},       {40013, "Refinora"},
        {40040, "Vaviru"},        {40043, "Empty"},         {40015, "CIF -> RCF"},
        {40017, "INS -> RCF"},    {40018, "Simple Calculations ..."},
        {40045, "Instrumental Resolution File"},            {40020, "Manual"},
        {40021, "About..."},      {40005, "E&xit"},
    };
    for (const auto& [number, text] : entries) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(Gui::Menu_Item_Exists(number));
        EXPECT_EQ(Gui::Menu_Text(number), text);
    }
    // The density-map viewer's button is on the tool bar only.
    EXPECT_TRUE(Gui::Menu_Item_Exists(40102));
    EXPECT_EQ(Gui::Shown_Tool_Bars().front(), Main_Tool_Bar);
}

TEST_F(MainWindow, JobDependentEntriesAndButtonsSwitchTogether) {
    const int job_entries[] = {40041, 40008, 40009, 40036, 40022, 40023, 40025, 40013};
    const int always[] = {40006, 40007, 40012, 40005, 40015, 40017, 40018, 40045, 40020, 40021, 40038, 40039};
    // Off, on, off: the last pass shows that entries which were switched on can be switched off
    // again.
    for (const bool on : {false, true, false}) {
        // Both calls get the same value before anything is checked, so menu entries, popup and
        // section buttons must agree in each pass.
        Set_File_Menu_State(on);
        Set_Section_Buttons_State(on);
        SCOPED_TRACE(on);
        for (const int entry : job_entries) EXPECT_EQ(Gui::Menu_Enabled(entry), on) << entry;
        EXPECT_EQ(Editor_Popup_Enabled(Command::Editor_Popup), on);
        for (const int entry : always) EXPECT_TRUE(Gui::Menu_Enabled(entry)) << entry;
        for (const int button : {1002, 1004, 1005, 1030, 1457, 1006, 1008}) EXPECT_EQ(Gui::Is_Enabled(Main_Dialog, button), on);
    }
}

TEST_F(MainWindow, StatusBarShowsJobCountsDateAndTime) {
    // Without a job code the first part holds one space, not an empty string.
    EXPECT_EQ(Gui::Status_Text(0), " ");
    // The number is right-aligned in two columns: 3 gives two spaces after the colon, 12 gives
    // one.
    EXPECT_EQ(Gui::Status_Text(1), "Profiles:  3");
    EXPECT_EQ(Gui::Status_Text(2), "Phases: 12");
    // Only the year is compared with the clock, counted by `tm_year` from 1900. The rest is
    // matched by shape, since the time moves on between opening the window and this check.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string year = std::to_string(local.tm_year + 1900);
    // Day, month, hours, minutes and seconds on two digits ("14:06:28", not "14: 6:28").
    EXPECT_TRUE(std::regex_match(Gui::Status_Text(3), std::regex("[0-3][0-9]/[01][0-9]/" + year))) << Gui::Status_Text(3);
    // The seconds may begin with 6 because a leap second is written as 60.
    EXPECT_TRUE(std::regex_match(Gui::Status_Text(4), std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]"))) << Gui::Status_Text(4);
    const std::vector<int> widths = Gui::Status_Part_Widths();
    // Stops the test here if parts are missing, since the next line indexes the list.
    ASSERT_EQ(widths.size(), 5u);
    EXPECT_GT(widths[0], 6 * widths[1]);

    Shell_Part().File_State.Job_Code = "/data/jobs/lamno3";
    Show_Editor_Status();
    EXPECT_EQ(Gui::Status_Text(0), "/data/jobs/lamno3");
}

TEST_F(MainWindow, JobPictureIsThePngElseTheBmpElseWhatWasShown) {
    const Graphics::Image initial = Gui::Dialog_Image(Main_Dialog, Job_Picture_Control);
    // An empty initial image would make the later "unchanged" comparison of pixels pass without
    // proving anything.
    ASSERT_GT(initial.width, 0);
    Shell_Part().File_State.Job_Code = "lamno3";
    Show_Job_Picture();
    EXPECT_EQ(Shell_Part().File_State.Picture_File, "");
    EXPECT_EQ(Gui::Dialog_Image(Main_Dialog, Job_Picture_Control).pixels, initial.pixels);

    // At 30 x 20 the picture is shown at its own size, not enlarged to fill the control.
    Write_Picture(root_ / "lamno3.bmp", 30, 20, QColor(0, 0, 255), "BMP");
    Show_Job_Picture();
    EXPECT_EQ(Shell_Part().File_State.Picture_File, "lamno3.bmp");
    Graphics::Image shown = Gui::Dialog_Image(Main_Dialog, Job_Picture_Control);
    EXPECT_EQ(shown.width, 30);
    // The mask drops the top byte and leaves red, green, blue from high to low, so pure blue is
    // 0x0000ff.
    EXPECT_EQ(shown.pixels[0] & 0xffffffu, 0x0000ffu);

    // The PNG comes first; a large one is scaled into the control, its proportions kept.
    Write_Picture(root_ / "lamno3.png", 1000, 500, QColor(255, 0, 0), "PNG");
    // The BMP is still on disk, so showing red proves that the PNG takes precedence.
    Show_Job_Picture();
    EXPECT_EQ(Shell_Part().File_State.Picture_File, "lamno3.png");
    shown = Gui::Dialog_Image(Main_Dialog, Job_Picture_Control);
    EXPECT_EQ(shown.width, Job_Picture_Width);
    // 1000 x 500 is two to one, so the height is half the control's width, give or take one pixel
    // of rounding.
    EXPECT_NEAR(shown.height, Job_Picture_Width / 2, 1);
    EXPECT_EQ(shown.pixels[0] & 0xffffffu, 0xff0000u);

    // A file that is no picture leaves the control as it was.
    Write(root_ / "lamno3.png", "not a picture");
    // The valid blue BMP is still there, yet the red picture must stay: an unreadable PNG does not
    // fall back to the BMP.
    Show_Job_Picture();
    EXPECT_EQ(Gui::Dialog_Image(Main_Dialog, Job_Picture_Control).pixels, shown.pixels);
}

// Dialog 181 stands inside the root window and its buttons send their numbers as messages.
TEST_F(MainWindow, SectionButtonsInsideTheRootWindowSendTheirNumbers) {
    // Searching below a `QMainWindow` is what proves that the dialog is embedded; a dialog in a
    // window of its own would not be found.
    QPushButton* patterns = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* root = qobject_cast<QMainWindow*>(top))
            if (!patterns) patterns = root->findChild<QPushButton*>("control_1004");
    ASSERT_NE(patterns, nullptr);
    // Messages left from opening the window would be peeked in place of the one from the click.
    Gui_Test::Drain_Messages();
    Gui::Remove_Script();
    patterns->click();
    const Gui::Message m = Gui::Peek_Message();
    EXPECT_EQ(m.kind, Gui::Message_Kind::Button);
    EXPECT_EQ(m.dialog, Main_Dialog);
    EXPECT_EQ(m.value, Patterns_Button);
    Gui_Test::Drain_Messages();
}

// The window as a person sees it: the menu, the tool bar, dialog 181 with its picture and the
// seven section buttons with their lines, the status bar. REFINORA_SCREENSHOT keeps the picture.
TEST_F(MainWindow, Screenshot) {
    Gui_Test::Drain_Messages();
    const fs::path shot = root_ / "tabex.png";
    // `Save_Window_Png` returns the reason of a failure, so an empty string means that the file
    // was written.
    ASSERT_EQ(Gui::Save_Window_Png(0, shot.string()), "");
    // With the variable unset nothing is copied. Overwriting lets repeated runs use the same
    // target.
    if (const char* keep = std::getenv("REFINORA_SCREENSHOT")) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
    const QImage image = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), Job_Picture_Width);

    // The picture's red atoms are there, and below the picture the buttons and their lines
    // draw many rows that are not one plain colour.
    int red = 0, lowest_red = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            colours.insert(image.pixel(x, y));
            if (c.red() > 170 && c.green() < 100 && c.blue() < 100) {
                ++red;
                // Rows are scanned from the top, so the last assignment leaves the lowest row with
                // a red pixel.
                lowest_red = y;
            }
        }
    EXPECT_GT(red, 200);
    EXPECT_GT(colours.size(), 50u);
    int busy_rows = 0;
    // Starting 40 rows lower leaves the rest of the picture out of the count.
    for (int y = lowest_red + 40; y < image.height(); ++y) {
        std::set<QRgb> row;
        for (int x = 0; x < image.width(); ++x) row.insert(image.pixel(x, y));
        // A plain background row has one colour; more than three means that something is drawn
        // across it.
        if (row.size() > 3) ++busy_rows;
    }
    EXPECT_GT(busy_rows, 7 * 8);  // seven rows of buttons with their texts, and more
    // The pixel counts cannot tell which button is missing, so each one is also asked for by
    // number.
    for (const int button : Section_Buttons) EXPECT_TRUE(Gui::Is_Visible(Main_Dialog, button));
}

}  // namespace
