// The form: the record put into the controls and read back, the checks before a save, and the
// rules while the person edits (check boxes, the domain spin and its grid rows).
#include <array>
#include <string>
#include <vector>

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tests/tools/hklmergew/hklmergew_gui_support.hpp"
#include "tools/hklmergew/ui/hklmergew_program.hpp"

namespace {

using namespace Hklmergew;
using namespace Hklmergew_Test;

// The form's one dialog id. The kit calls below pass it along with a control number, so a control
// is known by the pair.
constexpr int D = Form_Dialog;

// Fixture for the form tests. The record, the job code and the command status lie behind
// Reduction_Part(), outside the fixture, so each test sets or clears the record itself before it
// shows it. The usual path is record, Show_Setup_In_Form, edits through the kit, Check_Form, then
// a look at the record again.
class HklmergewForm : public Gui_Folder {
protected:
    // The base class goes first, then the resources, then the dialog. A dialog that does not load
    // ends the set-up with a fatal failure, and the test framework then skips the test body.
    void SetUp() override {
        Gui_Folder::SetUp();
        Install_Resources();
        ASSERT_TRUE(Gui::Load_Dialog(D));
        Gui::Install_Script({});
    }
    void TearDown() override {
        Gui_Folder::TearDown();
    }
    static std::string Text(int control) { return Gui::Get_Text(D, control).value; }
    // Builds the message the kit sends when a control changes, with the control's number in value.
    // Passed to Handle_Message it tests the dispatch as well as the rule, which a direct call of
    // Handle_Form_Field_Change does not.
    static Gui::Message Changed(int control) {
        Gui::Message m;
        m.kind = Gui::Message_Kind::Field_Changed;
        m.dialog = D;
        m.value = control;
        return m;
    }
    // State of a grid row's first column, with rows counted from 1. A row for which the kit gives
    // no state counts as Editable, so only Disabled shows that a state was really set.
    static Gui::Cell_State State(int row) { return Gui::Get_Cell_State(D, Field::Domain_Grid, row, 1).value_or(Gui::Cell_State::Editable); }
    // The check before a save, with its boxes.
    static std::vector<std::string> Check_Form() {
        // Set back to 0 so that a status seen afterwards was set by this read and not left by an
        // earlier one.
        Reduction_Part().Command_Status = 0;
        // A fresh script before the read keeps the boxes of an earlier check out of the result;
        // the callers compare the whole list of texts.
        Gui::Install_Script({});
        Read_Setup_From_Form();
        return Gui_Test::Box_Texts();
    }
};

TEST_F(HklmergewForm, ARecordShownAndReadBackIsTheSame) {
    // Kept as a separate copy, since the shared record is cleared and refilled further down and
    // must be compared with what it first held.
    const Reduction_Setup full = Full_Setup();
    Reduction_Part().Job_Setup = full;
    Reduction_Part().Code = "job";
    Show_Setup_In_Form();
    EXPECT_EQ(Text(Field::Code), "job");
    // Two blanks between the lengths and the angles.
    EXPECT_EQ(Text(Field::Cell), "    7.100000    9.300000    6.400000       90.0000    104.0000     90.0000");
    EXPECT_EQ(Text(Field::Wavelength), "1.20000");
    // The scale is shown with an exponent and a mantissa below 1: 0.05 becomes 0.5000E-01.
    EXPECT_EQ(Text(Field::Scale), "0.5000E-01");
    // Each number takes ten columns with four decimals, the same layout as the matrices below.
    EXPECT_EQ(Text(Field::Propagation_Vector), "    0.5000    0.0000   -0.2500");
    EXPECT_EQ(Text(Field::UB_Matrix), "    0.1000    0.0000    0.0000    0.0000    0.2000    0.0000    0.0000    0.0000    0.3000");
    // Options count from 1 and formats from 0, as the last test shows (option 3 is read as format
    // 2). Option 5 thus stands for format 4.
    EXPECT_EQ(Gui::Get_Option(D, Field::Data_Format).value, 5);
    EXPECT_EQ(Gui::Get_Integer(D, Field::Domains).value, 3);
    // A domain's nine numbers share a single cell, in column 1 of the row with the domain's
    // number.
    EXPECT_EQ(Gui::Get_Cell_Text(D, Field::Domain_Grid, 2, 1).value,
              "    0.0000    1.0000    0.0000   -1.0000    0.0000    0.0000    0.0000    0.0000    1.0000");
    EXPECT_TRUE(Gui::Is_Enabled(D, Field::Twin_Name));
    EXPECT_TRUE(Gui::Is_Enabled(D, Field::Domain_Grid));

    // With the record emptied, whatever it holds after the check must have come out of the
    // controls. Without this step a field that is never read back would still compare equal.
    Clear_Reduction_Setup();
    EXPECT_TRUE(Check_Form().empty());
    EXPECT_EQ(Reduction_Part().Command_Status, 0);
    EXPECT_EQ(Reduction_Part().Code, "job");
    // The form shows neither epsilon nor the WARN value: they stay as the record held them.
    Reduction_Setup expected = full;
    // Zero and not given is what the clearing above left in the record; the read does not touch
    // these four members.
    expected.Epsilon = 0.0f;
    expected.Epsilon_Given = false;
    expected.Warning_Threshold = 0.0f;
    expected.Warning_Threshold_Given = false;
    Expect_Same(Reduction_Part().Job_Setup, expected);

    // Twin off disables the twin controls and keeps what they show.
    Reduction_Part().Job_Setup.Twin = false;
    // The record now equals the first one but for the twin flag and the four members above, so the
    // twin name shown here must still be the full one.
    Show_Setup_In_Form();
    EXPECT_FALSE(Gui::Is_Enabled(D, Field::Twin_Name));
    EXPECT_FALSE(Gui::Is_Enabled(D, Field::UB_Transformation));
    EXPECT_EQ(Text(Field::Twin_Name), full.Twin_Name);
}

TEST_F(HklmergewForm, TheChecksBeforeASaveNameTheFieldAndSaveNothing) {
    // One spoiled field in a form that is otherwise valid. The texts replace what the named
    // controls show; an empty grid_row_1 means that the grid is left as the record filled it.
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> texts;
        std::string grid_row_1;
        std::string message;
    };
    // A complete matrix. With one more number it has ten, which must be refused just as eight are.
    const std::string nine = "1 0 0 0 1 0 0 0 1";
    // The rows test the count of numbers, their form and their size. 1e39 is above the largest
    // single-precision value, about 3.4e38. 123456 with six decimals takes 13 characters, one more
    // than the 12 columns a cell length fills in the form.
    const std::vector<Case> cases = {
        {"cell of five numbers", {{Field::Cell, "5 5 5 90 90"}}, "", "Bad Cell Parameters were introduced!"},
        {"blank cell", {{Field::Cell, ""}}, "", "Bad Cell Parameters were introduced!"},
        {"cell of seven numbers", {{Field::Cell, "5 5 5 90 90 90 1"}}, "", "Bad Cell Parameters were introduced!"},
        {"transformation of eight numbers", {{Field::Transformation, "1 0 0 0 1 0 0 0"}}, "", "Incorrect Transformation Matrix!"},
        {"transformation of ten numbers", {{Field::Transformation, nine + " 1"}}, "", "Incorrect Transformation Matrix!"},
        {"K-vector of two numbers", {{Field::Propagation_Vector, "0.5 0"}}, "", "Incorrect Propagation Vector!"},
        {"grid row of eight numbers", {}, "1 0 0 0 1 0 0 0", "Bad TWIN Matrix parameters!"},
        {"UB matrix with a word", {{Field::UB_Matrix, "1 0 0 0 1 0 0 0 x"}}, "", "Bad UB Matrix parameters!"},
        {"UB transformation of three numbers", {{Field::UB_Transformation, "1 0 0"}}, "", "Bad UB-Tranf Vector parameters!"},
        // Numbers the file cannot hold: beyond single precision, or too wide for their field
        // (they would be written as "Infinity" or as stars, which hklmerge refuses or misreads).
        {"cell length beyond single precision", {{Field::Cell, "1e39 9.3 6.4 90 104 90"}}, "", "Bad Cell Parameters were introduced!"},
        {"cell length too wide for 6 decimals", {{Field::Cell, "123456 9.3 6.4 90 104 90"}}, "", "Bad Cell Parameters were introduced!"},
        {"cell angle beyond single precision", {{Field::Cell, "7.1 9.3 6.4 90 104 -1e39"}}, "", "Bad Cell Parameters were introduced!"},
        {"transformation value too wide", {{Field::Transformation, "1e8 0 0 0 1 0 0 0 1"}}, "", "Incorrect Transformation Matrix!"},
        {"K-vector beyond single precision", {{Field::Propagation_Vector, "1e39 0 0"}}, "", "Incorrect Propagation Vector!"},
        {"grid row beyond single precision", {}, "1 0 0 0 1 0 0 0 1e39", "Bad TWIN Matrix parameters!"},
        {"UB matrix beyond single precision", {{Field::UB_Matrix, "1e39 0 0 0 1 0 0 0 1"}}, "", "Bad UB Matrix parameters!"},
        {"UB transformation too wide", {{Field::UB_Transformation, "1 0 0 0 1 0 0 0 -1e8"}}, "", "Bad UB-Tranf Vector parameters!"},
        {"wavelength beyond single precision", {{Field::Wavelength, "1e39"}}, "", "Bad Wavelength value!"},
        {"wavelength too wide for 5 decimals", {{Field::Wavelength, "1e7"}}, "", "Bad Wavelength value!"},
        {"scale beyond single precision", {{Field::Scale, "-1e39"}}, "", "Bad Scale Factor value!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reduction_Part().Job_Setup = Full_Setup();
        Reduction_Part().Code = "job";
        // Must stand between the new record and the edits: it rewrites the controls, so it removes
        // the previous case's bad text, and run later it would wipe out this case's own.
        Show_Setup_In_Form();
        for (const auto& [control, text] : c.texts) Gui::Put_Text(D, control, text);
        // Row 1 is in use here because the full record has twin on and three domains. With twin
        // off the same text raises nothing, as the next test shows.
        if (!c.grid_row_1.empty()) Gui::Put_Cell_Text(D, Field::Domain_Grid, 1, 1, c.grid_row_1);
        // The whole list is compared, so a second box for the same mistake fails the case as
        // surely as a missing one.
        EXPECT_EQ(Check_Form(), std::vector<std::string>{c.message});
        // Every check, the UB transformation's too, leaves the program going with the form.
        EXPECT_EQ(Reduction_Part().Command_Status, 1);
    }
}

// Separates blank from wrong. A blank optional field only clears its Given flag, and text in the
// twin fields is not checked while Twin is off.
TEST_F(HklmergewForm, BlankFieldsAndAnUncheckedTwinRaiseNoMessage) {
    Clear_Reduction_Setup();
    Show_Setup_In_Form();
    // The cell has to be filled: it has no blank form, and an empty one brings up the cell message
    // of the test above.
    Gui::Put_Text(D, Field::Cell, "5 6 7 90 90 120");
    Gui::Put_Text(D, Field::Twin_Name, "x");
    // With Twin on, a word in this field raises the UB matrix message. The two numbers put in the
    // grid row below are likewise too few for a matrix.
    Gui::Put_Text(D, Field::UB_Matrix, "not numbers");
    Gui::Put_Cell_Text(D, Field::Domain_Grid, 1, 1, "1 2");
    EXPECT_TRUE(Check_Form().empty());
    EXPECT_FALSE(Reduction_Part().Job_Setup.Twin);
    EXPECT_FALSE(Reduction_Part().Job_Setup.Transformation_Given);
    EXPECT_FALSE(Reduction_Part().Job_Setup.Propagation_Vector_Given);
    EXPECT_TRUE(Reduction_Part().Job_Setup.Wavelength_Given);  // the form shows 1.0 for a wavelength not given
    EXPECT_TRUE(Reduction_Part().Job_Setup.Scale_Given);
    // rfind with position 0 looks at the start of the line only and gives 0 when the line begins
    // with the word. Not equal to 0 therefore means that no line of the file starts with TRANSF.
    for (const std::string& line : Reduction_File_Lines(Reduction_Part().Job_Setup, "job")) EXPECT_NE(line.rfind("TRANSF", 0), 0u) << line;

    // Twin on with blank UB fields: stored as zeros and left out of the file.
    Gui::Put_Check(D, Field::Twin, true);
    // Reports the changed check box to the form's rules, which enable the twin controls; Put_Check
    // above sets the box itself.
    Handle_Form_Field_Change(Field::Twin, Field::Twin);
    Gui::Put_Text(D, Field::UB_Matrix, "");
    // A non-zero matrix is planted so that the zeros expected below must come from the read. The
    // record was cleared earlier, and without this line the comparison would hold even if the
    // matrix were left alone.
    Reduction_Part().Job_Setup.UB_Matrix = Unit;
    EXPECT_TRUE(Check_Form().empty());
    EXPECT_TRUE(Reduction_Part().Job_Setup.Twin);
    EXPECT_FALSE(Reduction_Part().Job_Setup.UB_Matrix_Given);
    EXPECT_EQ(Reduction_Part().Job_Setup.UB_Matrix, Mat3<float>{});
    for (const std::string& line : Reduction_File_Lines(Reduction_Part().Job_Setup, "job")) EXPECT_NE(line.rfind("TWIN_ubm", 0), 0u) << line;

    // A K-vector left blank keeps the average of the file: DOMAIN without KVEC.
    Clear_Reduction_Setup();
    Reduction_Part().Job_Setup.Average_K_Domains = true;
    Show_Setup_In_Form();
    Gui::Put_Text(D, Field::Cell, "5 6 7 90 90 120");
    EXPECT_TRUE(Check_Form().empty());
    const std::vector<std::string> lines = Reduction_File_Lines(Reduction_Part().Job_Setup, "job");
    // The whole line is compared, including the blank that follows the keyword.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DOMAIN "), lines.end());
    for (const std::string& line : lines) EXPECT_NE(line.rfind("KVEC", 0), 0u) << line;
}

// Two rules that run while the person edits: a change in a field marks the job as modified and
// opens Save and Run, and the average over K domains can be checked only beside a complete vector.
TEST_F(HklmergewForm, FieldRulesKeepTheAverageWithAVectorAndEnableSaveAndRun) {
    Clear_Reduction_Setup();
    Show_Setup_In_Form();
    // Starting from disabled commands, the enabled state below can only come from the field
    // change.
    Set_File_Commands_Enabled(false);
    Handle_Form_Field_Change(Field::Title, 0);  // typing in any field
    EXPECT_TRUE(Gui::Menu_Enabled(Command::Save));
    EXPECT_TRUE(Gui::Menu_Enabled(Command::Run));
    // Typing opens Save and Run but not Print.
    EXPECT_FALSE(Gui::Menu_Enabled(Command::Print));
    EXPECT_TRUE(Program_Part().Modified);

    struct Case {
        const char* vector;
        bool stays;
    };
    // Three numbers keep the box checked; two numbers or none take the check away again. This rule
    // belongs to editing: a record shown with the average on and a blank vector keeps it, as the
    // test above ends by proving.
    for (const Case& c : {Case{"0.5 0 0.5", true}, Case{"0.5 0", false}, Case{"", false}}) {
        SCOPED_TRACE(c.vector);
        // As the kit reports them: the text as it is left, the check box as it changes.
        Gui::Put_Text(D, Field::Propagation_Vector, c.vector);
        // The text is reported before the box is touched, so the rule for the box finds the new
        // vector already in its field.
        Handle_Message(Changed(Field::Propagation_Vector));
        // Checked anew in each round, because the rule may have unchecked it in the one before.
        Gui::Put_Check(D, Field::Average_K_Domains, true);
        Handle_Message(Changed(Field::Average_K_Domains));
        EXPECT_EQ(Gui::Get_Check(D, Field::Average_K_Domains).value, c.stays);
        EXPECT_EQ(Gui::Get_Text(D, Field::Propagation_Vector).value, c.vector);  // as typed
    }
}

// Walks the domain count up and down and follows the count in the record, the number of grid rows
// and the state of the first three rows.
TEST_F(HklmergewForm, TheDomainSpinAddsAndTakesAwayGridRows) {
    Clear_Reduction_Setup();
    Show_Setup_In_Form();
    // A cleared record has Twin off, so the spin is out of use until the box is checked.
    EXPECT_FALSE(Gui::Is_Enabled(D, Field::Domains));
    Gui::Put_Check(D, Field::Twin, true);
    Handle_Form_Field_Change(Field::Twin, Field::Twin);
    EXPECT_TRUE(Gui::Is_Enabled(D, Field::Domains));
    EXPECT_TRUE(Gui::Is_Enabled(D, Field::Domain_Grid));
    EXPECT_TRUE(Gui::Is_Enabled(D, Field::UB_Matrix));
    // The grid keeps at least three rows, even with no domain; rows beyond the count are shown but
    // disabled.
    EXPECT_EQ(Gui::Grid_Rows(D, Field::Domain_Grid), 3);
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(State(row), Gui::Cell_State::Disabled) << row;

    // Sets the number in the control and then reports the change. Until the report is handled the
    // record still holds the old count, which the loop below relies on.
    const auto spin_to = [](int count) {
        Gui::Put_Integer(D, Field::Domains, count);
        Handle_Form_Field_Change(Field::Domains, Field::Domains);
    };
    // The expected result of one change. Rows are the larger of 3 and the count (2 gives 3, 6
    // gives 6), and row n is editable when n is not above the count.
    struct Step {
        int count, rows;
        std::vector<Gui::Cell_State> states;  // of rows 1 to 3
    };
    using S = Gui::Cell_State;
    // The order matters, as each step starts from the count the one before it left: 0 at first,
    // then 1, 2, 3, 4, 3, 2, 1, 6 and back to 0.
    const std::vector<Step> steps = {
        {1, 3, {S::Editable, S::Disabled, S::Disabled}},
        {2, 3, {S::Editable, S::Editable, S::Disabled}},
        {3, 3, {S::Editable, S::Editable, S::Editable}},
        {4, 4, {S::Editable, S::Editable, S::Editable}},
        {3, 3, {S::Editable, S::Editable, S::Editable}},
        {2, 3, {S::Editable, S::Editable, S::Disabled}},
        {1, 3, {S::Editable, S::Disabled, S::Disabled}},
        {6, 6, {S::Editable, S::Editable, S::Editable}},  // typed at once: taken step by step
        {0, 3, {S::Disabled, S::Disabled, S::Disabled}},
    };
    // Gives row 2 a matrix, so that the blank found after the step from 2 to 1 is a real change.
    Gui::Put_Cell_Text(D, Field::Domain_Grid, 2, 1, "0 1 0 -1 0 0 0 0 1");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.count);
        // Looks at the old count before the spin moves. The first step also asks for 1 but comes
        // from 0, so only the seventh takes this branch.
        if (step.count == 1 && Reduction_Part().Job_Setup.Number_Of_Domains == 2) {
            // From 2 to 1 the second row is blanked.
            spin_to(1);
            // The blanked cell holds a single blank, not an empty string.
            EXPECT_EQ(Gui::Get_Cell_Text(D, Field::Domain_Grid, 2, 1).value, " ");
        } else {
            spin_to(step.count);
        }
        EXPECT_EQ(Reduction_Part().Job_Setup.Number_Of_Domains, step.count);
        EXPECT_EQ(Gui::Grid_Rows(D, Field::Domain_Grid), step.rows);
        // Rows count from 1 and the vector from 0, so row 3 is compared with states[2].
        for (int row = 1; row <= 3; ++row) EXPECT_EQ(State(row), step.states[std::size_t(row - 1)]) << row;
    }

    // Unchecking Twin disables the spin, the grid and the UB fields.
    Gui::Put_Check(D, Field::Twin, false);
    Handle_Form_Field_Change(Field::Twin, Field::Twin);
    EXPECT_FALSE(Gui::Is_Enabled(D, Field::Domains));
    EXPECT_FALSE(Gui::Is_Enabled(D, Field::Domain_Grid));
    EXPECT_FALSE(Gui::Is_Enabled(D, Field::UB_Transformation));
}

// The list cannot show format 12, so the read must leave the record's number alone instead of
// taking a format from a list with nothing chosen.
TEST_F(HklmergewForm, AFormatOutsideTheListIsKeptUntilAnotherIsChosen) {
    Clear_Reduction_Setup();
    Reduction_Part().Job_Setup.Data_Format = 12;
    Show_Setup_In_Form();
    Gui::Put_Text(D, Field::Cell, "5 6 7 90 90 120");
    EXPECT_TRUE(Check_Form().empty());
    EXPECT_EQ(Reduction_Part().Job_Setup.Data_Format, 12);
    // Option 3 is format 2, the list counting from 1. The form is not shown again in between; the
    // second check reads the same controls with only this one changed.
    Gui::Put_Option(D, Field::Data_Format, 3);
    EXPECT_TRUE(Check_Form().empty());
    EXPECT_EQ(Reduction_Part().Job_Setup.Data_Format, 2);
}

}  // namespace
