// Message boxes and the file, colour and font dialogs, answered by the script.
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_messages.hpp"

#include "gui_test_support.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test of this fixture finds the application running. TearDown also runs when an ASSERT has
// ended a test early, so answers left in a script cannot reach the next test, and the test that
// presses real buttons finds no script in its way.
class Kit_Boxes : public ::testing::Test {
protected:
    void SetUp() override { Gui_Test::Start_Headless(); }
    void TearDown() override { Gui::Remove_Script(); }
};

Gui::Scripted_Answer Button(int button)
{
    Gui::Scripted_Answer answer;
    answer.exit_button = button;
    return answer;
}

TEST_F(Kit_Boxes, BoxesAreAnsweredByTheScriptAndRecorded)
{
    using B = Gui::Box_Buttons;
    // Buttons are numbered from 1 in the order the box names them: Yes 1, No 2, Cancel 3, and a
    // lone Ok is 1.
    struct Case {
        B buttons;
        int default_button;
        std::optional<int> scripted;  // nothing: the script has no answer left
        int expected;
    };
    const Case cases[] = {
        {B::Ok, 1, 1, 1},
        {B::Yes_No, 1, 2, 2},
        {B::Yes_No_Cancel, 2, 3, 3},
        {B::Yes_No, 2, 3, 2},          // no Cancel on this box: the default button
        {B::Ok, 1, 2, 1},
        {B::Yes_No_Cancel, 4, 1, 1},   // a default the box lacks counts as the first
        {B::Yes_No_Cancel, 3, std::nullopt, 3},
        {B::Yes_No, 2, std::nullopt, 2},
    };
    // The script hands out its answers in order, so the rows without one must stay at the end of
    // the table: six answers serve eight boxes, and the last two boxes find the script empty. Such
    // a row placed earlier would take the answer of the row after it.
    std::deque<Gui::Scripted_Answer> answers;
    for (const Case& c : cases)
        if (c.scripted)
            answers.push_back(Button(*c.scripted));
    Gui::Install_Script({}, answers);
    // An answer the box cannot take must still be used up. If the 3 of the fourth row stayed in
    // the script, it would press Cancel in the sixth row, where 1 is expected.
    for (const Case& c : cases)
        EXPECT_EQ(Gui::Message_Box("Title", "Text", c.buttons, Gui::Box_Icon::Question, c.default_button),
                  c.expected);
    const auto& boxes = Gui::Recorded().boxes;
    ASSERT_EQ(boxes.size(), std::size(cases));
    EXPECT_EQ(boxes[1].title, "Title");
    EXPECT_EQ(boxes[1].text, "Text");
    EXPECT_EQ(boxes[1].buttons, static_cast<int>(B::Yes_No));
    EXPECT_EQ(boxes[1].icon, static_cast<int>(Gui::Box_Icon::Question));
    // The record holds the number the call returned, not the one scripted: the fourth box has 2
    // here, although its answer was 3.
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i].answer, cases[i].expected) << i;
}

// Without a script the box is Qt's own: a person pressing a button (or closing the box)
// ends it with that button's number.
TEST_F(Kit_Boxes, APersonsPressOnARealBoxGivesItsButtonNumber)
{
    using B = Gui::Box_Buttons;
    struct Case {
        B buttons;
        QMessageBox::StandardButton pressed;  // NoButton: the box is closed by Escape
        int expected;
    };
    // Closing the box counts as Cancel where there is one (3), and as No on a box with only Yes
    // and No (2).
    const Case cases[] = {
        {B::Ok, QMessageBox::Ok, 1},
        {B::Yes_No, QMessageBox::No, 2},
        {B::Yes_No_Cancel, QMessageBox::Yes, 1},
        {B::Yes_No_Cancel, QMessageBox::Cancel, 3},
        {B::Yes_No_Cancel, QMessageBox::NoButton, 3},
        {B::Yes_No, QMessageBox::NoButton, 2},
    };
    for (const Case& c : cases) {
        // Message_Box returns only when the box has ended, so the press is queued beforehand. The
        // timer fires in the event loop that runs while the box is open, when the box is the
        // active modal widget.
        QTimer::singleShot(0, [&c] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            if (c.pressed == QMessageBox::NoButton)
                box->reject();
            else
                box->button(c.pressed)->click();
        });
        EXPECT_EQ(Gui::Message_Box("Question", "Go on?", c.buttons, Gui::Box_Icon::Question), c.expected);
    }
}

TEST(Kit_Filters, FilterTextsBecomeQtFilters)
{
    // Labels and patterns alternate between the bars. Semicolons, with or without a space, become
    // single spaces, *.* becomes * so that names without a dot match too, patterns already in a
    // label are not doubled, and a label without patterns gets (*).
    const std::pair<const char*, const char*> cases[] = {
        {"Text files|*.a;*.b|All|*.*|", "Text files (*.a *.b);;All (*)"},
        {"Control files (*.rcf)|*.rcf;*.RCF|", "Control files (*.rcf *.RCF)"},
        {"Data|*.dat; *.xy|", "Data (*.dat *.xy)"},
        {"No patterns|", "No patterns (*)"},
        {"", ""},
    };
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(Gui::Qt_File_Filter(filter), expected) << filter;
}

TEST_F(Kit_Boxes, FileColourAndFontDialogsTakeTheScriptsAnswers)
{
    Gui::Scripted_Answer open, save, save_typed, colour, font;
    open.file = "/data/pbso4.dat";
    save.file = "/data/result";
    save_typed.file = "/data/result.sum";
    colour.colour = "#ff8000";
    font.font = "Courier,10";
    // One queue serves all kinds of dialog, so the answers stand in the order of the calls below.
    Gui::Install_Script({}, {open, save, save_typed, colour, font, Gui::Scripted_Answer{}});
    EXPECT_EQ(Gui::Open_File_Dialog("Open", "Data|*.dat|"), "/data/pbso4.dat");
    // The default extension is added only to a name that has none: result becomes result.rcf,
    // while result.sum stays as typed.
    EXPECT_EQ(Gui::Save_File_Dialog("Save", "Control|*.rcf|", "", "rcf"), "/data/result.rcf");
    EXPECT_EQ(Gui::Save_File_Dialog("Save", "Control|*.rcf|", "", "rcf"), "/data/result.sum");
    EXPECT_EQ(Gui::Choose_Colour("#000000"), "#ff8000");
    EXPECT_EQ(Gui::Choose_Font(), "Courier,10");
    // An empty answer, and then none at all, is a cancelled dialog.
    EXPECT_EQ(Gui::Open_File_Dialog("Open", "All|*.*|"), "");
    // A cancelled save must give an empty name, without the default extension added to it.
    EXPECT_EQ(Gui::Save_File_Dialog("Save", "All|*.*|", "", "rcf"), "");
    EXPECT_EQ(Gui::Choose_Colour(), "");
}

TEST_F(Kit_Boxes, FolderAndSeveralFilesDialogsTakeTheScriptsAnswers)
{
    using Paths = std::vector<std::string>;
    Gui::Scripted_Answer several, one, folder, none;
    // When an answer carries both, the list wins over the single file; a single file alone comes
    // back as a list of one.
    several.files = {"/data/a.prf", "/data/b.prf", "/data/c.prf"};
    several.file = "/data/ignored.prf";
    one.file = "/data/only.xy";
    folder.file = "/data/run 12";
    Gui::Install_Script({}, {several, one, none, folder, none});
    EXPECT_EQ(Gui::Open_Files_Dialog("Open", "Profiles|*.prf|"), several.files);
    EXPECT_EQ(Gui::Open_Files_Dialog("Open", "All|*.*|"), Paths{"/data/only.xy"});
    // Cancelling gives an empty list, not a list holding one empty path.
    EXPECT_EQ(Gui::Open_Files_Dialog("Open", "All|*.*|"), Paths{});
    EXPECT_EQ(Gui::Select_Folder_Dialog("Folder of profiles", "/data"), "/data/run 12");
    EXPECT_EQ(Gui::Select_Folder_Dialog("Folder of profiles"), "");
    // No answer left: cancelled.
    EXPECT_EQ(Gui::Open_Files_Dialog("Open", "All|*.*|"), Paths{});
    EXPECT_EQ(Gui::Select_Folder_Dialog("Folder"), "");
}

}  // namespace
