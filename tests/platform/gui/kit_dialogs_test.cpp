// Dialogs from tables: values round-trip through every control kind, reads report bad input,
// grids report unreadable cells, the modal, modeless and semi-modeless loops end as they should.
#include "platform/gui/kit_dialogs.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QScreen>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <set>

namespace {

using namespace Gui;

// One application for the tests of this file, made by the first of their suites to run and
// destroyed after the last test of the program, while the rest of Qt still exists (a static one
// would go after Qt's own statics). The other test files of the program start their own.
class Application_Environment : public ::testing::Environment {
public:
    static void Start() {
        if (app_) return;
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    static inline int argc_ = 1;
    static inline char name_[32] = "kit_dialogs_test";
    static inline char* argv_[2] = {name_, nullptr};
    static inline QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const application =
    ::testing::AddGlobalTestEnvironment(new Application_Environment);

// The suites of this file: each starts the application before its first test.
class With_Application : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Application_Environment::Start(); }
};
using Dialog_Tables = With_Application;
using Dialog_Images = With_Application;
using Dialog_Screen = With_Application;

constexpr int All_Kinds = 500;

Scripted_Answer Answer(int button, std::vector<std::pair<int, std::string>> fields) {
    Scripted_Answer a;
    a.exit_button = button;
    a.fields = std::move(fields);
    return a;
}

Message Msg(Message_Kind kind, int dialog, int value) {
    Message m;
    m.kind = kind;
    m.dialog = dialog;
    m.value = value;
    return m;
}

Control C(int number, Control_Kind kind, std::string label, int row, int column = 1, int tab = 0) {
    Control c;
    c.number = number;
    c.kind = kind;
    c.label = std::move(label);
    c.row = row;
    c.column = column;
    c.tab = tab;
    return c;
}

// A dialog with every kind of control, on two tabs and below them.
Dialog_Table Every_Kind() {
    Dialog_Table t;
    t.number = All_Kinds;
    t.title = "Every kind";
    t.tabs = {"Fields", "Lists"};
    t.controls.push_back(C(1001, Control_Kind::Label, "Caption", 1, 1, 1));
    t.controls.push_back(C(1002, Control_Kind::Text, "Name", 2, 1, 1));
    Control integer = C(1003, Control_Kind::Integer, "Cycles", 3, 1, 1);
    integer.minimum = 0;
    integer.maximum = 100;
    integer.format = "(I5)";
    integer.default_value = "10";
    t.controls.push_back(integer);
    Control real = C(1004, Control_Kind::Real, "Wavelength", 4, 1, 1);
    real.format = "(F12.4)";
    real.default_value = "0.0000";
    t.controls.push_back(real);
    Control spin = C(1005, Control_Kind::Spin, "Phases", 5, 1, 1);
    spin.minimum = 1;
    spin.maximum = 8;
    spin.default_value = "2";
    t.controls.push_back(spin);
    Control check = C(1006, Control_Kind::Check, "Show", 6, 1, 1);
    check.default_value = "1";
    t.controls.push_back(check);
    Control slider = C(1007, Control_Kind::Slider, "Zoom", 7, 1, 1);
    slider.minimum = 0;
    slider.maximum = 50;
    t.controls.push_back(slider);
    Control combo = C(1101, Control_Kind::Combo, "Space", 1, 1, 2);
    combo.items = {"2theta", "TOF", "d-space"};
    combo.default_value = "1";
    t.controls.push_back(combo);
    Control list = C(1102, Control_Kind::List, "Profiles", 2, 1, 2);
    list.items = {"first", "second"};
    t.controls.push_back(list);
    Control radio = C(1103, Control_Kind::Radio, "Apply to", 3, 1, 2);
    radio.items = {"First profile", "All profiles"};
    radio.default_value = "1";
    t.controls.push_back(radio);
    Control grid = C(1104, Control_Kind::Grid, "", 4, 1, 2);
    grid.columns = {{"File", Cell_Kind::Text, "", {}, 20},
                    {"Lambda", Cell_Kind::Real, "(F10.5)", {}, 0},
                    {"Count", Cell_Kind::Integer, "", {}, 0},
                    {"Show", Cell_Kind::Check, "", {}, 0},
                    {"Kind", Cell_Kind::Combo, "", {"CW", "TOF"}, 0}};
    grid.rows = 2;
    t.controls.push_back(grid);
    t.controls.push_back(C(1105, Control_Kind::Tree, "Regions", 5, 1, 2));
    Control text_box = C(1201, Control_Kind::Text_Box, "Notes", 1);
    text_box.column_span = 3;
    t.controls.push_back(text_box);
    Control progress = C(1202, Control_Kind::Progress, "", 2);
    progress.minimum = 1;
    progress.maximum = 20;
    t.controls.push_back(progress);
    t.controls.push_back(C(1, Control_Kind::Push_Button, "OK", 3, 2));
    t.controls.push_back(C(2, Control_Kind::Push_Button, "Cancel", 3, 3));
    t.controls.push_back(C(7, Control_Kind::Push_Button, "Apply", 3, 4));
    return t;
}

class Table_Dialogs : public With_Application {
protected:
    void SetUp() override {
        Remove_Script();
        Set_Field_Change_Messages(true);
        std::string error;
        ASSERT_TRUE(Register_Dialog(Every_Kind(), &error)) << error;
        ASSERT_TRUE(Load_Dialog(All_Kinds));
        Clear_Grid_Error();
    }
    void TearDown() override {
        Unload_Dialog(All_Kinds);
        Remove_Script();
        while (Peek_Message().kind != Message_Kind::None) Get_Message();
    }
};

TEST_F(Table_Dialogs, LoadGivesTheTableDefaults) {
    EXPECT_EQ(Get_Text(All_Kinds, 1001).value, "Caption");
    EXPECT_EQ(Get_Integer(All_Kinds, 1003).value, 10);
    EXPECT_EQ(Get_Text(All_Kinds, 1004).value, "0.0000");
    EXPECT_EQ(Get_Integer(All_Kinds, 1005).value, 2);
    EXPECT_TRUE(Get_Check(All_Kinds, 1006).value);
    EXPECT_EQ(Get_Option(All_Kinds, 1101).value, 1);
    EXPECT_EQ(Get_Option(All_Kinds, 1102).state, Field_State::Empty);  // no default: nothing chosen
    EXPECT_EQ(Get_Option(All_Kinds, 1103).value, 1);
    EXPECT_EQ(Grid_Rows(All_Kinds, 1104), 2);
    EXPECT_EQ(Get_Integer(All_Kinds, 1202).value, 1);  // a bar starts at its minimum
    EXPECT_EQ(Current_Tab(All_Kinds), 1);
}

TEST_F(Table_Dialogs, EveryKindRoundTripsItsValue) {
    const int d = All_Kinds;
    ASSERT_TRUE(Put_Text(d, 1001, "New caption"));
    ASSERT_TRUE(Put_Text(d, 1002, "PbSO4 Mar 2024"));
    ASSERT_TRUE(Put_Integer(d, 1003, 42));
    ASSERT_TRUE(Put_Real(d, 1004, 1.4763));
    ASSERT_TRUE(Put_Integer(d, 1005, 7));
    ASSERT_TRUE(Put_Check(d, 1006, false));
    ASSERT_TRUE(Put_Integer(d, 1007, 33));
    ASSERT_TRUE(Put_Option(d, 1101, 3));
    ASSERT_TRUE(Put_Option(d, 1102, 2));
    ASSERT_TRUE(Put_Option(d, 1103, 2));
    ASSERT_TRUE(Tree_Insert(d, 1105, 0, 10, "Excluded regions"));
    ASSERT_TRUE(Tree_Insert(d, 1105, 10, 11, "10.0 - 12.0"));
    ASSERT_TRUE(Tree_Select(d, 1105, 11));
    ASSERT_TRUE(Put_Text(d, 1201, "line one\nline two"));
    ASSERT_TRUE(Put_Integer(d, 1202, 15));
    ASSERT_TRUE(Put_Text(d, 7, "Set all"));

    EXPECT_EQ(Get_Text(d, 1001).value, "New caption");
    EXPECT_EQ(Get_Text(d, 1002).value, "PbSO4 Mar 2024");
    EXPECT_EQ(Get_Integer(d, 1003).value, 42);
    EXPECT_EQ(Get_Text(d, 1003).value, "42");  // "(I5)" without its leading blanks
    EXPECT_EQ(Get_Text(d, 1004).value, "1.4763");
    EXPECT_DOUBLE_EQ(Get_Real(d, 1004).value, 1.4763);
    EXPECT_EQ(Get_Integer(d, 1005).value, 7);
    EXPECT_FALSE(Get_Check(d, 1006).value);
    EXPECT_EQ(Get_Integer(d, 1007).value, 33);
    EXPECT_EQ(Get_Option(d, 1101).value, 3);
    EXPECT_EQ(Get_Text(d, 1101).value, "d-space");
    EXPECT_EQ(Get_Option(d, 1102).value, 2);
    EXPECT_EQ(Get_Text(d, 1102).value, "second");
    EXPECT_EQ(Get_Option(d, 1103).value, 2);
    EXPECT_EQ(Tree_Selected(d, 1105), 11);
    EXPECT_EQ(Get_Text(d, 1201).value, "line one\nline two");
    EXPECT_EQ(Get_Integer(d, 1202).value, 15);
    EXPECT_EQ(Get_Text(d, 7).value, "Set all");

    // New items replace the old ones and leave nothing chosen; clearing a tree forgets its items.
    ASSERT_TRUE(Put_Items(d, 1101, {"a", "b"}));
    EXPECT_EQ(Get_Option(d, 1101).state, Field_State::Empty);
    ASSERT_TRUE(Clear_Field(d, 1105));
    EXPECT_EQ(Tree_Selected(d, 1105), 0);
    EXPECT_FALSE(Tree_Select(d, 1105, 11));
    ASSERT_TRUE(Put_Option(d, 1103, 0));
    EXPECT_EQ(Get_Option(d, 1103).state, Field_State::Empty);
}

TEST_F(Table_Dialogs, CallsOnWhatIsNotThereChangeNothing) {
    EXPECT_FALSE(Put_Text(All_Kinds, 9999, "x"));
    EXPECT_EQ(Get_Integer(All_Kinds, 9999).state, Field_State::Missing);
    EXPECT_FALSE(Put_Check(All_Kinds, 1003, true));             // an integer field is no check box
    EXPECT_EQ(Get_Check(All_Kinds, 1003).state, Field_State::Missing);
    EXPECT_FALSE(Put_Real(All_Kinds, 1004, 1.0, "(A5)"));        // a format that cannot write a real
    EXPECT_EQ(Get_Text(All_Kinds, 1004).value, "0.0000");
    EXPECT_FALSE(Tree_Insert(All_Kinds, 1105, 77, 12, "no parent"));
    EXPECT_FALSE(Put_Option(All_Kinds, 1103, 3));  // a group of two options
    EXPECT_EQ(Get_Option(All_Kinds, 1103).value, 1);
    EXPECT_EQ(Get_Real(12345, 1).state, Field_State::Missing);  // dialog not loaded
    EXPECT_FALSE(Load_Dialog(12345));                            // nor registered
    EXPECT_EQ(Show_Modal(12345), 0);
}

TEST_F(Table_Dialogs, RealsAreShownInTheirEditFormat) {
    struct Case {
        double value;
        std::string format, shown;
    } cases[] = {
        {1.4763, "", "1.4763"},            // the field's own "(F12.4)"
        {0.1, "(F8.2)", "0.10"},
        {-0.00001, "(F8.4)", "-0.0000"},   // Fortran keeps the sign of a negative zero
        {1234567.0, "(F5.1)", "*****"},    // too wide for the field: asterisks, not a cut number
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Put_Real(All_Kinds, 1004, c.value, c.format)) << c.format;
        EXPECT_EQ(Get_Text(All_Kinds, 1004).value, c.shown) << c.format;
    }
    ASSERT_TRUE(Put_Real(All_Kinds, 1002, 0.1));  // a text field without a format: shortest exact form
    EXPECT_EQ(Get_Text(All_Kinds, 1002).value, "0.1");
}

// What the person types, what a read gives back.
TEST_F(Table_Dialogs, ScriptedTypingRunsTheReadChecks) {
    struct Case {
        int control;
        std::string typed;
        Field_State state;
        double value;
    } cases[] = {
        {1003, "12", Field_State::Ok, 12},
        {1003, " +12 ", Field_State::Ok, 12},
        {1003, "", Field_State::Empty, 0},
        {1003, "abc", Field_State::Unreadable, 0},
        {1003, "1.5", Field_State::Unreadable, 0},
        {1003, "12x", Field_State::Unreadable, 0},
        {1003, "200", Field_State::Out_Of_Range, 200},  // range 0 to 100
        {1003, "-1", Field_State::Out_Of_Range, -1},
        {1004, "1.5406", Field_State::Ok, 1.5406},
        {1004, "-.5", Field_State::Ok, -0.5},
        {1004, "1.5D2", Field_State::Ok, 150},
        {1004, "3", Field_State::Ok, 3},
        {1004, "1e", Field_State::Unreadable, 0},
        {1004, "nan", Field_State::Unreadable, 0},
        {1004, "1,5", Field_State::Unreadable, 0},
        {1004, "   ", Field_State::Empty, 0},
    };
    for (const Case& c : cases) {
        Install_Script({}, {Answer(1, {{c.control, c.typed}})});
        ASSERT_EQ(Show_Modal(All_Kinds), 1);
        const Field_Read<double> r = c.control == 1003
                                         ? Field_Read<double>{static_cast<double>(Get_Integer(All_Kinds, 1003).value),
                                                              Get_Integer(All_Kinds, 1003).state}
                                         : Get_Real(All_Kinds, 1004);
        EXPECT_EQ(r.state, c.state) << "typed '" << c.typed << "'";
        if (c.state == Field_State::Ok || c.state == Field_State::Out_Of_Range) {
            EXPECT_DOUBLE_EQ(r.value, c.value) << "typed '" << c.typed << "'";
        }
        EXPECT_EQ(Get_Text(All_Kinds, c.control).value, c.typed);  // typing replaced the old text
    }
}

TEST_F(Table_Dialogs, ScriptedAnswerFillsEveryTypeableKindAndIsRecorded) {
    Install_Script({}, {Answer(2,
                                        {{1002, "Fe"},
                                         {1005, "5"},
                                         {1006, "0"},
                                         {1007, "20"},
                                         {1101, "2"},
                                         {1102, "1"},
                                         {1103, "2"},
                                         {1104, "2,2,1.54"},
                                         {1104, "1,4,1"},
                                         {1104, "2,5,2"},
                                         {1201, "a\nb"}})});
    ASSERT_TRUE(Tree_Insert(All_Kinds, 1105, 0, 3, "third"));
    EXPECT_EQ(Show_Modal(All_Kinds), 2);
    EXPECT_EQ(Get_Text(All_Kinds, 1002).value, "Fe");
    EXPECT_EQ(Get_Integer(All_Kinds, 1005).value, 5);
    EXPECT_FALSE(Get_Check(All_Kinds, 1006).value);
    EXPECT_EQ(Get_Integer(All_Kinds, 1007).value, 20);
    EXPECT_EQ(Get_Option(All_Kinds, 1101).value, 2);
    EXPECT_EQ(Get_Option(All_Kinds, 1102).value, 1);
    EXPECT_EQ(Get_Option(All_Kinds, 1103).value, 2);
    EXPECT_DOUBLE_EQ(Get_Cell_Real(All_Kinds, 1104, 2, 2).value, 1.54);
    EXPECT_TRUE(Get_Cell_Check(All_Kinds, 1104, 1, 4).value);
    EXPECT_EQ(Get_Cell_Option(All_Kinds, 1104, 2, 5).value, 2);
    EXPECT_EQ(Get_Text(All_Kinds, 1201).value, "a\nb");
    ASSERT_EQ(Recorded().dialogs_shown, std::vector<int>{All_Kinds});

    // A spin box refuses keys that cannot make a number in its range, as it does for a person.
    Install_Script({}, {Answer(1, {{1005, "x"}}), Answer(1, {{1005, "9"}})});
    Show_Modal(All_Kinds);
    EXPECT_EQ(Get_Integer(All_Kinds, 1005).value, 5);
    EXPECT_EQ(Get_Integer(All_Kinds, 1005).state, Field_State::Ok);
    Show_Modal(All_Kinds);
    EXPECT_EQ(Get_Integer(All_Kinds, 1005).value, 5);

    // No answer left: the default button.
    EXPECT_EQ(Show_Modal(All_Kinds), 1);
}

TEST_F(Table_Dialogs, DisabledOrHiddenControlsTakeNoTyping) {
    ASSERT_TRUE(Set_Enabled(All_Kinds, 1002, false));
    ASSERT_TRUE(Set_Visible(All_Kinds, 1006, false));
    ASSERT_TRUE(Set_Cell_State(All_Kinds, 1104, 1, 2, Cell_State::Read_Only));
    EXPECT_FALSE(Is_Enabled(All_Kinds, 1002));
    EXPECT_FALSE(Is_Visible(All_Kinds, 1006));
    EXPECT_TRUE(Is_Visible(All_Kinds, 1003));
    EXPECT_EQ(Get_Cell_State(All_Kinds, 1104, 1, 2), Cell_State::Read_Only);
    Install_Script({}, {Answer(1, {{1002, "typed"}, {1006, "0"}, {1104, "1,2,9.9"}, {1104, "2,2,8.8"}})});
    Show_Modal(All_Kinds);
    EXPECT_EQ(Get_Text(All_Kinds, 1002).value, "");
    EXPECT_TRUE(Get_Check(All_Kinds, 1006).value);
    EXPECT_EQ(Get_Cell_Real(All_Kinds, 1104, 1, 2).state, Field_State::Empty);
    EXPECT_DOUBLE_EQ(Get_Cell_Real(All_Kinds, 1104, 2, 2).value, 8.8);
    // The program may still put values into a control the person cannot change.
    ASSERT_TRUE(Put_Text(All_Kinds, 1002, "by the program"));
    EXPECT_EQ(Get_Text(All_Kinds, 1002).value, "by the program");
}

TEST_F(Table_Dialogs, ADisabledRadioOptionCannotBeChosen) {
    ASSERT_TRUE(Set_Option_Enabled(All_Kinds, 1103, 2, false));
    EXPECT_FALSE(Is_Option_Enabled(All_Kinds, 1103, 2));
    EXPECT_TRUE(Is_Option_Enabled(All_Kinds, 1103, 1));
    EXPECT_FALSE(Set_Option_Enabled(All_Kinds, 1103, 3, false));  // no third option
    EXPECT_FALSE(Set_Option_Enabled(All_Kinds, 1102, 1, false));  // a list, not a radio group
    Install_Script({}, {Answer(1, {{1103, "2"}})});
    Show_Modal(All_Kinds);
    EXPECT_EQ(Get_Option(All_Kinds, 1103).value, 1);
    // The program may still put it; enabled again, the person can choose it.
    ASSERT_TRUE(Put_Option(All_Kinds, 1103, 2));
    EXPECT_EQ(Get_Option(All_Kinds, 1103).value, 2);
    ASSERT_TRUE(Put_Option(All_Kinds, 1103, 1));
    ASSERT_TRUE(Set_Option_Enabled(All_Kinds, 1103, 2, true));
    Install_Script({}, {Answer(1, {{1103, "2"}})});
    Show_Modal(All_Kinds);
    EXPECT_EQ(Get_Option(All_Kinds, 1103).value, 2);
}

TEST_F(Table_Dialogs, GridCellsRoundTripAndAnUnreadableCellIsReported) {
    const int d = All_Kinds, g = 1104;
    ASSERT_TRUE(Set_Grid_Rows(d, g, 4));
    EXPECT_EQ(Grid_Rows(d, g), 4);
    ASSERT_TRUE(Set_Grid_Row_Label(d, g, 4, "4"));
    ASSERT_TRUE(Put_Cell_Text(d, g, 4, 1, "pattern4.dat"));
    ASSERT_TRUE(Put_Cell_Real(d, g, 4, 2, 1.5406));
    ASSERT_TRUE(Put_Cell_Integer(d, g, 4, 3, 12));
    ASSERT_TRUE(Put_Cell_Check(d, g, 4, 4, true));
    ASSERT_TRUE(Put_Cell_Option(d, g, 4, 5, 2));
    EXPECT_EQ(Get_Cell_Text(d, g, 4, 1).value, "pattern4.dat");
    EXPECT_EQ(Get_Cell_Text(d, g, 4, 2).value, "1.54060");  // the column's "(F10.5)"
    EXPECT_DOUBLE_EQ(Get_Cell_Real(d, g, 4, 2).value, 1.5406);
    EXPECT_EQ(Get_Cell_Integer(d, g, 4, 3).value, 12);
    EXPECT_TRUE(Get_Cell_Check(d, g, 4, 4).value);
    EXPECT_EQ(Get_Cell_Option(d, g, 4, 5).value, 2);
    EXPECT_EQ(Get_Cell_Text(d, g, 4, 5).value, "TOF");
    EXPECT_FALSE(Grid_Last_Error());

    // Rows that go and come back are new and empty.
    ASSERT_TRUE(Set_Grid_Rows(d, g, 1));
    ASSERT_TRUE(Set_Grid_Rows(d, g, 4));
    EXPECT_EQ(Get_Cell_Text(d, g, 4, 1).value, "");
    EXPECT_FALSE(Get_Cell_Check(d, g, 4, 4).value);
    EXPECT_EQ(Get_Cell_Option(d, g, 4, 5).state, Field_State::Empty);

    // The last failed read is kept, with where it was and what the cell held, until cleared.
    ASSERT_TRUE(Put_Cell_Text(d, g, 2, 2, "1.54x"));
    ASSERT_TRUE(Put_Cell_Real(d, g, 3, 2, 2.0));
    EXPECT_EQ(Get_Cell_Real(d, g, 2, 2).state, Field_State::Unreadable);
    EXPECT_TRUE(Get_Cell_Real(d, g, 3, 2).ok());
    std::optional<Grid_Error> e = Grid_Last_Error();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->dialog, d);
    EXPECT_EQ(e->control, g);
    EXPECT_EQ(e->row, 2);
    EXPECT_EQ(e->column, 2);
    EXPECT_EQ(e->text, "1.54x");
    EXPECT_EQ(e->state, Field_State::Unreadable);
    EXPECT_EQ(Get_Cell_Integer(d, g, 1, 3).state, Field_State::Empty);
    EXPECT_EQ(Grid_Last_Error()->row, 1);
    Clear_Grid_Error();
    EXPECT_FALSE(Grid_Last_Error());
    EXPECT_EQ(Get_Cell_Real(d, g, 9, 2).state, Field_State::Missing);  // no such row
    EXPECT_EQ(Grid_Last_Error()->state, Field_State::Missing);

    // A cell of another kind refuses the put.
    EXPECT_FALSE(Put_Cell_Check(d, g, 1, 2, true));
    EXPECT_FALSE(Put_Cell_Real(d, g, 1, 4, 1.0));
    EXPECT_FALSE(Set_Grid_Rows(d, g, -1));
}

TEST_F(Dialog_Tables, ADialogLeftLoadedIsFreedWithTheApplication) {
    // Left loaded on purpose: the program's end must free it before the application goes
    // (a widget that outlives the application takes the program down at its exit).
    Dialog_Table t;
    t.number = 502;
    t.controls.push_back(C(1, Control_Kind::Push_Button, "OK", 1));
    ASSERT_TRUE(Register_Dialog(t));
    ASSERT_TRUE(Load_Dialog(502));
    EXPECT_TRUE(Dialog_Loaded(502));
}

TEST_F(Dialog_Tables, BadTablesAreRefusedWithAReason) {
    struct Case {
        const char* why;
        std::function<void(Dialog_Table&)> spoil;
    } cases[] = {
        {"twice", [](Dialog_Table& t) { t.controls.push_back(C(1002, Control_Kind::Text, "", 9)); }},
        {"no tab 3", [](Dialog_Table& t) { t.controls.push_back(C(9, Control_Kind::Text, "", 9, 1, 3)); }},
        {"without options", [](Dialog_Table& t) { t.controls.push_back(C(9, Control_Kind::Radio, "", 9)); }},
        {"without columns", [](Dialog_Table& t) { t.controls.push_back(C(9, Control_Kind::Grid, "", 9)); }},
        {"bad format",
         [](Dialog_Table& t) {
             Control c = C(9, Control_Kind::Real, "", 9);
             c.format = "(I5)";
             t.controls.push_back(c);
         }},
        {"bad format",
         [](Dialog_Table& t) {
             Control c = C(9, Control_Kind::Integer, "", 9);
             c.format = "(I5";
             t.controls.push_back(c);
         }},
        {"minimum above maximum",
         [](Dialog_Table& t) {
             Control c = C(9, Control_Kind::Spin, "", 9);
             c.minimum = 5;
             c.maximum = 1;
             t.controls.push_back(c);
         }},
        {"without one",
         [](Dialog_Table& t) {
             Control c = C(9, Control_Kind::Check, "", 9);
             c.maximum = 1;
             t.controls.push_back(c);
         }},
    };
    for (const Case& c : cases) {
        Dialog_Table t = Every_Kind();
        t.number = 501;
        c.spoil(t);
        std::string error;
        EXPECT_FALSE(Register_Dialog(t, &error)) << c.why;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_FALSE(Dialog_Registered(501));
    }
}

// The widget of a control of the (one) loaded dialog, as a person would find it on screen.
template <class W = QWidget>
W* Widget_Of(int control) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w))
            if (W* found = dialog->findChild<W*>(QString("control_%1").arg(control))) return found;
    return nullptr;
}

void Press_Escape() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog, &escape);
        }
}

void Type_Key(QWidget* target, char ch) {
    const int key = ch == '\r' ? Qt::Key_Return : std::toupper(ch);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(ch)));
    QApplication::sendEvent(target, &press);
}

// The loops on screen (offscreen platform): a person presses a button or Escape.
TEST_F(Table_Dialogs, ModalLoopEndsWithThePressedButtonOrCancel) {
    for (int button : {7, 1}) {
        QTimer::singleShot(0, [button]() { Widget_Of<QPushButton>(button)->click(); });
        EXPECT_EQ(Show_Modal(All_Kinds), button);
        EXPECT_FALSE(Widget_Of(button)->isVisible());
    }
    QTimer::singleShot(0, Press_Escape);
    EXPECT_EQ(Show_Modal(All_Kinds), 2);
    // A modal dialog sends no messages: its loop is its own.
    EXPECT_EQ(Peek_Message().kind, Message_Kind::None);
}

// What a person sees of the table: the rows stacked, the columns side by side, a tab's
// controls only on that tab, and a picture that is not blank.
TEST_F(Table_Dialogs, TheLayoutFollowsTheTable) {
    ASSERT_TRUE(Show_Modeless(All_Kinds));
    QWidget* window = Widget_Of(1001)->window();
    const auto top_left = [window](int control) { return Widget_Of(control)->mapTo(window, QPoint(0, 0)); };
    EXPECT_LT(top_left(1002).y(), top_left(1003).y());  // rows 2 and 3 of tab 1
    EXPECT_LT(top_left(1003).y(), top_left(1004).y());
    EXPECT_LT(top_left(1).x(), top_left(2).x());        // columns 2 and 3 below the tabs
    EXPECT_EQ(top_left(1).y(), top_left(2).y());
    EXPECT_GT(top_left(1201).y(), top_left(1007).y());  // below the tabs means below all of tab 1
    EXPECT_GT(Widget_Of(1201)->width(), 2 * Widget_Of(1)->width());  // it spans three columns
    EXPECT_TRUE(Widget_Of(1002)->isVisible());
    EXPECT_FALSE(Widget_Of(1101)->isVisible());  // tab 2 is not the current one
    Set_Current_Tab(All_Kinds, 2);
    EXPECT_TRUE(Widget_Of(1101)->isVisible());
    Set_Visible(All_Kinds, 1101, false);
    EXPECT_FALSE(Widget_Of(1101)->isVisible());

    const QImage picture = window->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 2u);
    Hide_Dialog(All_Kinds);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Table_Dialogs, ModelessDialogPostsWhatThePersonDoesButNotWhatTheProgramPuts) {
    ASSERT_TRUE(Show_Modeless(All_Kinds));
    Put_Text(All_Kinds, 1002, "program");
    Put_Option(All_Kinds, 1101, 2);
    Put_Check(All_Kinds, 1006, false);
    Set_Current_Tab(All_Kinds, 2);
    EXPECT_EQ(Peek_Message().kind, Message_Kind::None);

    struct Expected {
        Message_Kind kind;
        int value;
    };
    const auto next_is = [](Expected e) {
        const Message m = Get_Message();
        EXPECT_EQ(m.kind, e.kind);
        EXPECT_EQ(m.dialog, All_Kinds);
        EXPECT_EQ(m.value, e.value);
    };
    Widget_Of<QPushButton>(7)->click();
    next_is({Message_Kind::Button, 7});
    // Typing is reported when the person leaves the field: Return here, which also presses
    // the default button.
    Type_Key(Widget_Of(1002), 'x');
    Type_Key(Widget_Of(1002), 'z');
    EXPECT_EQ(Peek_Message().kind, Message_Kind::None);
    Type_Key(Widget_Of(1002), '\r');
    next_is({Message_Kind::Field_Changed, 1002});
    next_is({Message_Kind::Button, 1});
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* tabs = w->findChild<QTabWidget*>()) tabs->setCurrentIndex(0);
    next_is({Message_Kind::Tab_Changed, 1});
    // Switched off, changes are silent but buttons still speak.
    Set_Field_Change_Messages(false);
    Type_Key(Widget_Of(1002), 'y');
    Type_Key(Widget_Of(1002), '\r');
    next_is({Message_Kind::Button, 1});
    EXPECT_EQ(Peek_Message().kind, Message_Kind::None);
    Press_Escape();
    next_is({Message_Kind::Close_Request, 0});
    EXPECT_EQ(Get_Text(All_Kinds, 1002).value, "programxzy");
    Hide_Dialog(All_Kinds);
}

TEST_F(Table_Dialogs, SemiModelessLoopHandsOverMessagesUntilTheHandlerEndsIt) {
    // The person types a bad wavelength and presses OK: the handler refuses it (the dialog
    // stays), then the script's next messages: a field change, the root window's redraw, OK.
    Install_Script({Msg(Message_Kind::Expose, 0, 0),
                    Msg(Message_Kind::Button, All_Kinds, 7),
                    Msg(Message_Kind::Button, All_Kinds, 1)},
                   {Answer(1, {{1004, "1.5x"}, {1006, "0"}})});
    std::vector<Message_Kind> seen;
    int refused = 0, redraws = 0;
    const int button = Run_Semi_Modeless(All_Kinds, [&](const Message& m) {
        seen.push_back(m.kind);
        if (m.kind == Message_Kind::Expose) ++redraws;
        if (m.kind == Message_Kind::Button && m.value == 7) Put_Real(All_Kinds, 1004, 1.5406);
        if (m.kind == Message_Kind::Button && m.value == 1) {
            if (!Get_Real(All_Kinds, 1004).ok()) {
                ++refused;
                return 0;
            }
            return 1;
        }
        return 0;
    });
    EXPECT_EQ(button, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(redraws, 1);
    EXPECT_DOUBLE_EQ(Get_Real(All_Kinds, 1004).value, 1.5406);
    // The typed fields come first, each as the field change a person makes, then the press.
    const std::vector<Message_Kind> expected = {Message_Kind::Field_Changed, Message_Kind::Field_Changed,
                                                Message_Kind::Button,        Message_Kind::Expose,
                                                Message_Kind::Button,        Message_Kind::Button};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Recorded().dialogs_shown, std::vector<int>{All_Kinds});
}

TEST_F(Table_Dialogs, SemiModelessLoopEndsOnCloseRequests) {
    // The script runs out: the root window's close request ends the dialog as Cancel and is
    // left for the program's own loop.
    Install_Script({Msg(Message_Kind::Button, 999, 1)}, {});
    int calls = 0;
    EXPECT_EQ(Run_Semi_Modeless(All_Kinds, [&](const Message&) { return ++calls, 0; }), 2);
    EXPECT_EQ(calls, 2);  // the other dialog's button, then the close
    EXPECT_EQ(Get_Message().kind, Message_Kind::Close_Request);
    Remove_Script();
    while (Peek_Message().kind != Message_Kind::None) Get_Message();

    // Without a handler a button of this dialog ends it.
    Install_Script({Msg(Message_Kind::Button, 999, 1), Msg(Message_Kind::Button, All_Kinds, 7)}, {});
    EXPECT_EQ(Run_Semi_Modeless(All_Kinds, nullptr), 7);
    Remove_Script();

    // On screen: the person presses OK in the shown dialog.
    QTimer::singleShot(0, []() { Widget_Of<QPushButton>(1)->click(); });
    EXPECT_EQ(Run_Semi_Modeless(All_Kinds, nullptr), 1);
    // And closes it by Escape.
    QTimer::singleShot(0, Press_Escape);
    EXPECT_EQ(Run_Semi_Modeless(All_Kinds, nullptr), 2);
}

TEST_F(Table_Dialogs, ReadOnlyControlsShowTheirValuesButTakeNoTyping) {
    const std::vector<int> typeable = {1002, 1003, 1004, 1005, 1006, 1007, 1101, 1102, 1103, 1104, 1201};
    for (const int control : typeable) EXPECT_TRUE(Set_Read_Only(All_Kinds, control, true)) << control;
    EXPECT_TRUE(Put_Text(All_Kinds, 1002, "PbSO4"));  // the program still puts values
    const Scripted_Answer typed = Answer(1, {{1002, "typed"}, {1003, "55"}, {1004, "1.5"}, {1005, "7"},
                                             {1006, "0"}, {1007, "30"}, {1101, "3"}, {1102, "2"}, {1103, "2"},
                                             {1104, "1,1,typed"}, {1201, "typed"}});
    Install_Script({}, {typed});
    EXPECT_EQ(Show_Modal(All_Kinds), 1);
    EXPECT_EQ(Get_Text(All_Kinds, 1002).value, "PbSO4");
    EXPECT_EQ(Get_Integer(All_Kinds, 1003).value, 10);
    EXPECT_EQ(Get_Real(All_Kinds, 1004).value, 0.0);
    EXPECT_EQ(Get_Integer(All_Kinds, 1005).value, 2);
    EXPECT_TRUE(Get_Check(All_Kinds, 1006).value);
    EXPECT_EQ(Get_Integer(All_Kinds, 1007).value, 0);
    EXPECT_EQ(Get_Option(All_Kinds, 1101).value, 1);
    EXPECT_EQ(Get_Option(All_Kinds, 1102).state, Field_State::Empty);
    EXPECT_EQ(Get_Option(All_Kinds, 1103).value, 1);
    EXPECT_EQ(Get_Cell_Text(All_Kinds, 1104, 1, 1).value, "");
    EXPECT_EQ(Get_Text(All_Kinds, 1201).value, "");
    // Read-only is not disabled: the person still sees the control as usable text.
    EXPECT_TRUE(Is_Enabled(All_Kinds, 1002));
    EXPECT_TRUE(Is_Read_Only(All_Kinds, 1002));
    auto* edit = Widget_Of<QLineEdit>(1002);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());

    // Writable again, the same typing goes in.
    for (const int control : typeable) Set_Read_Only(All_Kinds, control, false);
    EXPECT_FALSE(Is_Read_Only(All_Kinds, 1002));
    Install_Script({}, {typed});
    EXPECT_EQ(Show_Modal(All_Kinds), 1);
    EXPECT_EQ(Get_Text(All_Kinds, 1002).value, "typed");
    EXPECT_EQ(Get_Integer(All_Kinds, 1003).value, 55);
    EXPECT_EQ(Get_Option(All_Kinds, 1101).value, 3);
    EXPECT_EQ(Get_Cell_Text(All_Kinds, 1104, 1, 1).value, "typed");
    EXPECT_FALSE(Set_Read_Only(All_Kinds, 9999, true));
    EXPECT_FALSE(Is_Read_Only(9999, 1002));
}

TEST_F(Dialog_Images, AnImageControlShowsThePicturePut) {
    Dialog_Table about;
    about.number = 103;
    about.title = "About";
    about.controls.push_back(C(1288, Control_Kind::Image, "", 1));
    about.controls.push_back(C(1001, Control_Kind::Label, "Version", 2));
    about.controls.push_back(C(1, Control_Kind::Push_Button, "OK", 3));
    std::string error;
    ASSERT_TRUE(Register_Dialog(about, &error)) << error;
    ASSERT_TRUE(Load_Dialog(103));
    EXPECT_EQ(Dialog_Image(103, 1288).width, 0);

    Graphics::Image picture = Graphics::Make_Image(6, 4, {0, 0, 255, 255});
    picture.pixels[0] = 0xFFFF0000u;
    ASSERT_TRUE(Put_Image(103, 1288, picture));
    const Graphics::Image back = Dialog_Image(103, 1288);
    EXPECT_EQ(back.width, 6);
    EXPECT_EQ(back.height, 4);
    EXPECT_EQ(back.pixels, picture.pixels);
    auto* label = Widget_Of<QLabel>(1288);
    ASSERT_NE(label, nullptr);
    const QImage shown = label->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(6, 4));
    EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(5, 3)), QColor(Qt::blue));

    // A broken picture (pixels short of its size) clears the control; other kinds take none.
    Graphics::Image broken;
    broken.width = 10;
    broken.height = 10;
    EXPECT_TRUE(Put_Image(103, 1288, broken));
    EXPECT_EQ(Dialog_Image(103, 1288).width, 0);
    EXPECT_TRUE(label->pixmap().isNull());
    EXPECT_FALSE(Put_Image(103, 1001, picture));
    EXPECT_FALSE(Put_Image(9999, 1288, picture));
    Unload_Dialog(103);
}

// ---- dialogs and the screen --------------------------------------------------------------------

// The widget of a control in the dialog of that title.
template <class W = QWidget>
W* Control_In(const QString& title, int control) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->windowTitle() == title)
            return dialog->findChild<W*>(QString("control_%1").arg(control));
    return nullptr;
}

// A form of `fields` text rows, `groups` radio groups of eight options and OK and Cancel in the
// last row.
Dialog_Table Form_Of_Rows(int number, const std::string& title, int fields, int groups) {
    Dialog_Table t;
    t.number = number;
    t.title = title;
    int row = 1;
    for (int k = 0; k < fields; ++k) t.controls.push_back(C(3000 + k, Control_Kind::Text, "Field", row++));
    for (int g = 0; g < groups; ++g) {
        Control group = C(3900 + g, Control_Kind::Radio, "Options", row++);
        for (int k = 1; k <= 8; ++k) group.items.push_back("Option " + std::to_string(k));
        t.controls.push_back(group);
    }
    t.controls.push_back(C(1, Control_Kind::Push_Button, "OK", row, 1));
    t.controls.push_back(C(2, Control_Kind::Push_Button, "Cancel", row, 2));
    return t;
}

// A table taller than the screen builds a dialog that fits the screen (less a desktop's frame):
// first its radio groups lay their options out in rows; a form still too tall scrolls, while the
// buttons of its last row stay below the scrolled part, whole and in view. A form that fits is
// left as its table lays it out: one option below the other, no scroll bar.
TEST_F(Dialog_Screen, AFormTallerThanTheScreenFitsItWithItsButtonsInView) {
    const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
    // A row of the form is some 30 pixels, an option 25.
    struct Case {
        int number;
        const char* title;
        int fields, groups;
        bool gathered, scrolls;
    } const cases[] = {
        {3101, "Short form", 2, 1, false, false},
        {3102, "Tall form", screen.height() / 120, screen.height() / 240, true, false},
        {3103, "Very tall form", screen.height() / 10, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string error;
        ASSERT_TRUE(Register_Dialog(Form_Of_Rows(c.number, c.title, c.fields, c.groups), &error)) << error;
        ASSERT_TRUE(Load_Dialog(c.number));
        const QString title = QString::fromLatin1(c.title);
        auto* ok = Control_In<QPushButton>(title, 1);
        ASSERT_NE(ok, nullptr);
        QWidget* window = ok->window();
        window->show();
        QApplication::processEvents();
        EXPECT_LE(window->height(), screen.height() - 40);
        EXPECT_LE(window->width(), screen.width());
        // OK and Cancel lie whole inside the window, outside the scrolled part.
        for (int button : {1, 2}) {
            QWidget* b = Control_In(title, button);
            EXPECT_TRUE(window->rect().contains(QRect(b->mapTo(window, QPoint(0, 0)), b->size())));
            for (QWidget* up = b->parentWidget(); up != window; up = up->parentWidget())
                EXPECT_EQ(qobject_cast<QScrollArea*>(up), nullptr);
        }
        // The first two options of a group side by side, or one below the other.
        QWidget* group = Control_In(title, 3900);
        const QList<QRadioButton*> options = group->findChildren<QRadioButton*>();
        ASSERT_EQ(options.size(), 8);
        EXPECT_EQ(options[0]->y() == options[1]->y(), c.gathered);
        QScrollArea* scroll = nullptr;
        for (QWidget* up = group->parentWidget(); up != window && scroll == nullptr; up = up->parentWidget())
            scroll = qobject_cast<QScrollArea*>(up);
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), c.scrolls);
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        window->hide();
        Unload_Dialog(c.number);
    }
}

}  // namespace
