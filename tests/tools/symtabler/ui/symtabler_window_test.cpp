// The operator tool's window, driven headless by the scripted message source: the person types
// into dialog 102 and presses its buttons, the loop runs the commands, and what the window then
// shows (fields, operator grid, report, boxes) is compared with the library's own results.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QPlainTextEdit>

#include <fstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_settings.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/tools/symtabler/symtabler_test_support.hpp"
#include "tools/symtabler/symtabler.hpp"
#include "tools/symtabler/ui/symtabler_window.hpp"

namespace {

using namespace Symtabler;
using namespace Symtabler_Test;
namespace C = Symtabler::Control;

Gui::Message Press(int button) {
    Gui::Message m;
    m.kind = Gui::Message_Kind::Button;
    m.dialog = Main_Dialog;
    m.value = button;
    return m;
}

Gui::Message Radio_Clicked() {
    Gui::Message m;
    m.kind = Gui::Message_Kind::Field_Changed;
    m.dialog = Main_Dialog;
    m.value = C::Operator_Radio;
    return m;
}

class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Gui_Test::Start_Headless();
        Install_Message_Boxes();
    }
    void SetUp() override {
        Reset_Program_State();
        Gui::Install_Script({});
        Gui_Test::Drain_Messages();
        ASSERT_TRUE(Open_Main_Window());
    }
    void TearDown() override {
        Gui::Unload_Dialog(Main_Dialog);
        Gui::Remove_Script();
    }

    // The person types the fields, then the loop takes the messages until the script ends.
    static void Run(const std::vector<std::pair<int, std::string>>& fields, std::deque<Gui::Message> messages) {
        for (const auto& [control, text] : fields) Gui::Put_Text(Main_Dialog, control, text);
        Gui::Install_Script(std::move(messages));
        Run_Message_Loop();
    }
    static std::string Text(int control) { return Gui::Get_Text(Main_Dialog, control).value; }
    static std::vector<std::string> Grid_Texts() {
        std::vector<std::string> texts;
        for (int row = 1; row <= Gui::Grid_Rows(Main_Dialog, C::Operator_Grid); ++row)
            texts.push_back(Gui::Get_Cell_Text(Main_Dialog, C::Operator_Grid, row, 1).value);
        return texts;
    }
    static std::vector<std::string> Boxes(const std::string& title) {
        std::vector<std::string> texts;
        for (const auto& box : Gui::Recorded().boxes)
            if (box.title == title) texts.push_back(box.text);
        return texts;
    }
    // The report field as the person reads it: Qt's plain text has LF line ends.
    static std::string Report() { return Text(C::Report); }
    static std::string As_Shown(std::string report) {
        for (std::size_t at = report.find("\r\n"); at != std::string::npos; at = report.find("\r\n", at))
            report.erase(at, 1);
        return report;
    }
    static void Expect_Display_Of(const Symmetry_Group_Type& g, int listed) {
        EXPECT_EQ(Gui::Get_Integer(Main_Dialog, C::IT_Number).value, g.IT_Number);
        EXPECT_EQ(Text(C::HM_Symbol), LTMD_Text_Utilities::Trim_Right(g.HM_Symbol));
        EXPECT_EQ(Text(C::Hall_Symbol), LTMD_Text_Utilities::Trim_Right(g.Hall_Symbol));
        EXPECT_EQ(Text(C::Crystal_System), LTMD_Text_Utilities::Trim_Right(g.Crystal_System));
        EXPECT_EQ(Text(C::Laue_Class), LTMD_Text_Utilities::Trim_Right(g.Laue_Class));
        EXPECT_EQ(Text(C::Point_Group), LTMD_Text_Utilities::Trim_Right(g.Point_Group));
        EXPECT_EQ(Text(C::Lattice_Letter), LTMD_Text_Utilities::Trim_Right(g.Lattice_Type));
        EXPECT_EQ(Gui::Get_Integer(Main_Dialog, C::Reduced_Operators).value, g.Num_Ops);
        EXPECT_EQ(Gui::Get_Integer(Main_Dialog, C::Multiplicity).value, g.Multiplicity);
        EXPECT_EQ(Text(C::Centrosymmetry), LTMD_Text_Utilities::Trim_Right(g.Centrosymmetry_Text));
        const std::vector<std::string> grid = Grid_Texts();
        ASSERT_EQ(int(grid.size()), std::max(listed, 6));
        for (int i = 0; i < listed; ++i) {
            EXPECT_EQ(grid[std::size_t(i)], LTMD_Text_Utilities::Trim_Right(g.SYMOPSYMB[std::size_t(i)]));
            EXPECT_EQ(Gui::Get_Cell_State(Main_Dialog, C::Operator_Grid, i + 1, 1), Gui::Cell_State::Editable);
        }
        for (int i = listed; i < int(grid.size()); ++i) {
            EXPECT_EQ(grid[std::size_t(i)], " ");
            EXPECT_EQ(Gui::Get_Cell_State(Main_Dialog, C::Operator_Grid, i + 1, 1), Gui::Cell_State::Read_Only);
        }
        std::string setting = "Setting: " + std::string(LTMD_Text_Utilities::Trim_Right(g.Setting_Text)) + "\n\n";
        EXPECT_EQ(Report().substr(0, setting.size()), setting);
    }
};

// "Go!" with the setting field at its initial text builds the group in its standard setting:
// every field, the grid and the report show the library's group.
TEST_F(Window, GoShowsTheGroupOfTheSymbol) {
    Run({{C::Symbol, "P 21/c"}}, {Press(C::Go_Button)});
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Text(C::Setting), "a,b,c ;  0,0,0");
    Expect_Display_Of(Library_Group("P 21/c"), 4);
    EXPECT_EQ(Report(), As_Shown(Setting_Report(Library_Group("P 21/c"))));
    EXPECT_EQ(Gui::Root_Title(), "Symtabler");
}

// In a non-standard setting the grid lists the library's transformed operators, which are the
// old ones transformed as International Tables A 5.1.3 gives.
TEST_F(Window, GoInANonStandardSetting) {
    Run({{C::Symbol, "I 4/m m m"}, {C::Setting, "-a/2+b/2+c/2, a/2-b/2+c/2, a/2+b/2-c/2; 0,0,1/4"}},
        {Press(C::Go_Button)});
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    const Symmetry_Group_Type built = Library_Group("I 4/m m m");
    LTMD_Space_Group_Operations::Real_Symmetry_Group_Type expected;
    LTMD_Space_Group_Operations::Setting_Change_NonConv(
        {{{-0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}}}, {0, 0, 0.25f}, built, expected);
    const std::vector<std::string> grid = Grid_Texts();
    ASSERT_EQ(grid.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(grid[i], LTMD_Text_Utilities::Trim_Right(expected.SYMOPSYMB[i]));
    std::vector<Op> shown;
    for (const std::string& t : grid) shown.push_back(Read_Op(t));
    for (int k = 0; k < built.Multiplicity; ++k)
        EXPECT_TRUE(Contains(shown,
                             Transformed(Read_Op(built.SYMOPSYMB[std::size_t(k)]),
                                         {{{-0.5, 0.5, 0.5}, {0.5, -0.5, 0.5}, {0.5, 0.5, -0.5}}}, {0, 0, 0.25}),
                             {{0, 0, 0}}));
    EXPECT_EQ(Text(C::HM_Symbol), "From:I 4/m m m");
    EXPECT_EQ(Gui::Get_Integer(Main_Dialog, C::Multiplicity).value, 16);
    EXPECT_EQ(Report(), "Setting: " + std::string(LTMD_Text_Utilities::Trim_Right(expected.Setting_Text)) + "\n\n");
}

// Origin shifts typed in decimals, with blanks or without, against cctbx's operators of the
// group in the shifted setting (shifted_settings_cctbx.txt, made by make_shifted_settings.py):
// the full list shows exactly cctbx's operators, modulo whole translations, and no box.
TEST_F(Window, DecimalOriginShiftsGiveTheOperatorsOfCctbx) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/shifted_settings_cctbx.txt");
    ASSERT_TRUE(in) << "shifted_settings_cctbx.txt";
    auto split = [](const std::string& text, char at) {
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (std::size_t end; (end = text.find(at, from)) != std::string::npos; from = end + 1)
            parts.emplace_back(LTMD_Text_Utilities::Trim_Blanks(text.substr(from, end - from)));
        parts.emplace_back(LTMD_Text_Utilities::Trim_Blanks(text.substr(from)));
        return parts;
    };
    int cases = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = split(line, '|');
        ASSERT_EQ(fields.size(), 3u) << line;
        SCOPED_TRACE(fields[0] + " in " + fields[1]);
        ++cases;
        Gui::Put_Option(Main_Dialog, C::Operator_Radio, 1);
        Run({{C::Symbol, fields[0]}, {C::Setting, fields[1]}}, {Press(C::Go_Button)});
        EXPECT_TRUE(Gui::Recorded().boxes.empty());
        std::vector<Op> shown;
        for (const std::string& t : Grid_Texts())
            if (t != " ") shown.push_back(Read_Op(t));
        const std::vector<std::string> expected = split(fields[2], ';');
        EXPECT_EQ(shown.size(), expected.size());
        for (const std::string& t : expected) EXPECT_TRUE(Contains(shown, Read_Op(t), {{0, 0, 0}})) << t;
    }
    EXPECT_EQ(cases, 7);
}

// Generators give the group of the symbol; in a new setting too.
TEST_F(Window, GroupFromGenerators) {
    Run({{C::Generators, "-x,y+1/2,-z+1/2; -x,-y,-z"}}, {Press(C::Generators_Button)});
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    const Symmetry_Group_Type p21c = Library_Group("P 21/c");
    std::vector<Op> shown;
    for (const std::string& t : Grid_Texts())
        if (t != " ") shown.push_back(Read_Op(t));
    ASSERT_EQ(shown.size(), 4u);
    for (const std::string& t : p21c.SYMOPSYMB) EXPECT_TRUE(Contains(shown, Read_Op(t), {{0, 0, 0}})) << t;
    EXPECT_EQ(Gui::Get_Integer(Main_Dialog, C::Multiplicity).value, 4);

    Run({{C::Setting, "c,a,b;0,0,0"}}, {Press(C::Generators_Button)});
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    shown.clear();
    for (const std::string& t : Grid_Texts())
        if (t != " ") shown.push_back(Read_Op(t));
    for (const std::string& t : p21c.SYMOPSYMB)
        EXPECT_TRUE(Contains(shown, Transformed(Read_Op(t), {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, {0, 0, 0}), {{0, 0, 0}}))
            << t;
}

// A failed build from generators ends the command (the window shows the last group); valid
// generators after it are shown normally.
TEST_F(Window, AFailedBuildFromGeneratorsThenAGoodOne) {
    Run({{C::Symbol, "P -1"}}, {Press(C::Go_Button)});
    Run({{C::Generators, "2x,y,z"}}, {Press(C::Generators_Button)});
    EXPECT_EQ(Boxes("Error Message").size(), 1u);
    EXPECT_EQ(Text(C::HM_Symbol), "P -1");
    Run({{C::Generators, "-x,y,-z"}}, {Press(C::Generators_Button)});
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Gui::Get_Integer(Main_Dialog, C::Multiplicity).value, 2);
    EXPECT_EQ(Grid_Texts()[1], "-x,y,-z");
}

// A blank generators field shows the information box, then the current group again in the
// setting read from the setting field; a blank setting field first receives the standard text.
TEST_F(Window, BlankGeneratorsShowTheGroupAgain) {
    Run({{C::Symbol, "P 21/c"}, {C::Setting, ""}}, {Press(C::Go_Button)});
    EXPECT_EQ(Text(C::Setting), "a,b,c;0,0,0");
    Run({{C::Setting, "c,a,b;0,0,0"}, {C::Generators, "   "}}, {Press(C::Generators_Button)});
    EXPECT_EQ(Boxes("Information Message"), std::vector<std::string>{"You need introduce generators separed by \";\" !"});
    EXPECT_EQ(Text(C::HM_Symbol), "From:P 21/c");
    const std::vector<std::string> grid = Grid_Texts();
    EXPECT_EQ(grid[1], "-x+1/2,-y,z+1/2");
    // Pressed again: the setting is not applied twice.
    Run({}, {Press(C::Generators_Button)});
    EXPECT_EQ(Grid_Texts(), grid);
}

TEST_F(Window, RefusedInputsKeepTheDisplay) {
    Run({{C::Symbol, "P 4"}}, {Press(C::Go_Button)});
    struct Case {
        std::vector<std::pair<int, std::string>> fields;
        int button;
        std::string box;
    };
    const std::vector<Case> cases = {
        {{{C::Symbol, "Q 9 9"}}, C::Go_Button, "is neither a tabulated Hermann-Mauguin symbol"},
        {{{C::Symbol, "P 4"}, {C::Setting, "2a,b,c;0,0,0"}}, C::Go_Button, "Not a lattice transformation"},
        {{{C::Symbol, "P 4"}, {C::Setting, "a+b/2,b,c;0,0,0"}}, C::Go_Button, "Not a lattice transformation"},
        {{{C::Symbol, "P 4"}, {C::Setting, "a,b;0,0,0"}}, C::Go_Button, "Bad matrix setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Run(c.fields, {Press(c.button)});
        const std::vector<std::string> errors = Boxes("Error Message");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.box), std::string::npos) << errors[0];
        // The group stays in the setting in which it was built.
        Expect_Display_Of(Library_Group("P 4"), 4);
    }
    // "Go!" with a blank symbol does nothing.
    Gui::Put_Text(Main_Dialog, C::Report, "kept");
    Run({{C::Symbol, ""}}, {Press(C::Go_Button)});
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Report(), "kept");
}

// Changing the radio choice shows the group again with that many operators, and the setting
// report replaces any report that stood in the field.
TEST_F(Window, TheRadioChoiceListsTheOperators) {
    Run({{C::Symbol, "F m -3 m"}}, {Press(C::Go_Button), Press(C::Symbols_Button)});
    ASSERT_EQ(Grid_Texts().size(), 192u);
    EXPECT_EQ(Report().substr(0, 6), "SymmOp");
    const Symmetry_Group_Type g = Library_Group("F m -3 m");
    for (const auto& [option, listed] : std::vector<std::pair<int, int>>{{3, 48}, {2, 24}, {1, 192}}) {
        Gui::Put_Option(Main_Dialog, C::Operator_Radio, option);
        Run({}, {Radio_Clicked()});
        Expect_Display_Of(g, listed);
        EXPECT_EQ(Report(), As_Shown(Setting_Report(g)));
    }
    // The symbol list follows the choice read when it is made.
    Gui::Put_Option(Main_Dialog, C::Operator_Radio, 2);
    Run({}, {Press(C::Symbols_Button)});
    EXPECT_EQ(Report(), As_Shown(Operator_Symbols_Report(g, 24)));
}

TEST_F(Window, MetricsData) {
    Cell_Type expected;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5, 6, 7}, {90, 100, 90}, expected);
    Run({{C::Cell_Axis_Field, "5 6 7"}, {C::Cell_Angle_Field, "90,100,90"}}, {Press(C::Metrics_Button)});
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Report(), As_Shown(Metrics_Report(expected)));

    // A blank lengths field does nothing, even with the angles given.
    Run({{C::Cell_Axis_Field, ""}, {C::Cell_Angle_Field, "90 90 90"}}, {Press(C::Metrics_Button)});
    EXPECT_EQ(Report(), As_Shown(Metrics_Report(expected)));

    // In a non-standard setting the transformed cell is reported; the origin has no effect.
    Run({{C::Cell_Axis_Field, "5 6 7"}, {C::Cell_Angle_Field, "90 90 90"}, {C::Setting, "c,a,b;1/2,1/4,0"}},
        {Press(C::Metrics_Button)});
    const std::vector<std::string> lines = Report_Lines(State().Report_Text);
    EXPECT_EQ(lines[1], "         a =       7.0000      b =       5.0000      c =       6.0000");

    Run({{C::Cell_Axis_Field, "5 6"}}, {Press(C::Metrics_Button)});
    EXPECT_EQ(Boxes("Error Message"), std::vector<std::string>{"Bad unit cell parameters!"});
}

TEST_F(Window, WyckoffExtinctionsAndOrbit) {
    Run({{C::Symbol, "P 21/c"}}, {Press(C::Go_Button), Press(C::Wyckoff_Button)});
    const Symmetry_Group_Type g = Library_Group("P 21/c");
    EXPECT_EQ(Report(), As_Shown(Special_Wyckoff_Report(g)));
    Run({}, {Press(C::Extinctions_Button)});
    EXPECT_EQ(Report(), As_Shown(Reflection_Conditions_Report(g)));

    // The atom field left at its initial text gives the box and leaves the report.
    const std::string before = Report();
    Run({}, {Press(C::Orbit_Button)});
    EXPECT_EQ(Text(C::Position), "Enter coordinates in this field");
    EXPECT_EQ(Boxes("Error Message"), std::vector<std::string>{"The coordinates in (x,y,z)-field are not correct!"});
    EXPECT_EQ(Report(), before);
    Run({{C::Position, "0.1 0.2 0.3"}}, {Press(C::Orbit_Button)});
    EXPECT_EQ(Report(), As_Shown(Atom_Orbit_Report(g, {0.1f, 0.2f, 0.3f})));
}

// A close request ends the loop at once: a button after it is not handled.
TEST_F(Window, ClosingEndsTheLoopAtOnce) {
    Gui::Message close;
    close.kind = Gui::Message_Kind::Close_Request;
    Run({{C::Symbol, "P 21/c"}}, {close, Press(C::Go_Button)});
    EXPECT_EQ(State().Current_Group.Multiplicity, 0);
    EXPECT_EQ(Text(C::HM_Symbol), "");
    // Buttons of other dialogs and other messages are ignored.
    Gui::Message other = Press(C::Go_Button);
    other.dialog = 999;
    EXPECT_TRUE(Handle_Message(other));
    EXPECT_EQ(State().Current_Group.Multiplicity, 0);
}

// The report field is a listing: a fixed-pitch font and lines that are not wrapped.
TEST_F(Window, TheReportFieldIsAFixedPitchListing) {
    QPlainTextEdit* report = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == "control_1036") report = qobject_cast<QPlainTextEdit*>(w);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(QFontInfo(report->font()).fixedPitch());
    EXPECT_EQ(report->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(report->isReadOnly());
}

}  // namespace
