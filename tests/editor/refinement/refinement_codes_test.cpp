// Refinement codes and the value/code cells of the editor's grids.
#include "editor/refinement/refinement_codes.hpp"

#include "editor/refinement/refinement_dialogs_state.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/process_job_names.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Refinement_Model;

// A model of one pattern, one phase with two atoms and one propagation vector, every code 0.
class Codes_Test : public ::testing::Test {
protected:
    // The model and the editor's lists are global state shared between tests, so each test starts
    // from this reset. The counts set here, one pattern, one phase, two atoms and one vector,
    // bound what the scans over the model may count; a test that writes beyond them checks that
    // bound.
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job.NPATT = 1;
        Job.Nph = 1;
        Phase[0].Nat = 2;
        Phase[0].Nvk = 1;
        // This runs over the whole atom array, not just the two atoms in use, so that no code from
        // an earlier test remains in a slot beyond Nat.
        for (auto& a : Atom) a.Code.fill(0.0f);
        Phase[0].Propagation_Vector_Codes[0] = {0.0f, 0.0f, 0.0f};
        Per_Pattern_Block[0].Pattern_Code.fill(0.0f);
        Per_Pattern_Block[0].Phase[0].Profile_Code.fill(0.0f);
        // The lists live in the editor's own state, not in the model, so resetting the model does
        // not cover them. A build that finds nothing keeps the previous list, and a leftover one
        // could pass for a result of the current test.
        Editor::Free_Refined_Parameter_Lists();
        for (auto& l : Editor::Refinement_Part().Refined_Parameter_Lists) l.Count = 0;
    }
};

TEST_F(Codes_Test, ComposeAndSplitFollowTheSignAndDigitRules) {
    // A code is ten times the parameter number plus the size of the factor, and the sum takes the
    // factor's sign: 3 and -1 give -(30 + 1) = -31. A factor of 0 still leaves the number
    // readable, as 30.
    EXPECT_FLOAT_EQ(Editor::Compose_Refinement_Code(3, -1.0f), -31.0f);
    EXPECT_FLOAT_EQ(Editor::Compose_Refinement_Code(3, 0.0f), 30.0f);
    struct Case { float code; int p; float factor; } cases[] = {
        // 39.99 is factor 9.99 on parameter 3, as the refinement program reads it.
        {-31.0f, 3, -1.0f}, {10.5f, 1, 0.5f}, {39.99f, 3, 9.99f}, {-29.6f, 2, -9.6f}, {21.0f, 2, 1.0f}, {0.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        // No case expects -9, so a split that left either output unwritten would fail, also for
        // the code 0, where both results are 0.
        int p = -9;
        float f = -9.0f;
        Editor::Split_Refinement_Code(c.code, p, f);
        EXPECT_EQ(p, c.p) << c.code;
        // Taking the tens off a float leaves an error larger than EXPECT_FLOAT_EQ accepts near
        // 9.99, hence the absolute tolerance.
        EXPECT_NEAR(f, c.factor, 1e-4) << c.code;
        // Composing back gives the code.
        if (c.p > 0) {
            EXPECT_NEAR(Editor::Compose_Refinement_Code(p, f), c.code, 1e-4);
        }
    }
}

TEST_F(Codes_Test, StatusAndUsesCountSharedParameterNumbersOverTheWholeModel) {
    // Codes up to and including 0.001 count as fixed, while 0.9995 already counts as refined. A
    // code such as 5.0 is refined although it is below 10 and so has no parameter number to share.
    EXPECT_EQ(Editor::Refinement_Code_Status(0.0f), "fixed");
    EXPECT_EQ(Editor::Refinement_Code_Status(0.0005f), "fixed");
    EXPECT_EQ(Editor::Refinement_Code_Status(0.001f), "fixed");
    EXPECT_EQ(Editor::Refinement_Code_Status(1.0f), "refin");
    EXPECT_EQ(Editor::Refinement_Code_Status(0.9995f), "refin");
    EXPECT_EQ(Editor::Refinement_Code_Status(5.0f), "refin");
    // A code below 10 carries no parameter number and gives -1, which differs from 0: that stands
    // for a number no other quantity uses.
    EXPECT_EQ(Editor::Count_Code_Uses(4.0f), -1);

    Atom[0].Code[2] = 31.0f;  // the code itself is in the model
    EXPECT_EQ(Editor::Refinement_Code_Status(31.0f), "refin");
    // One match is taken as the code itself and left out of the count, so a single 31 in the model
    // gives 0.
    EXPECT_EQ(Editor::Count_Code_Uses(31.0f), 0);

    // Another quantity of parameter 3 anywhere makes both "refco": an atom of the phase, a
    // profile slot or a pattern slot, with either sign.
    Per_Pattern_Block[0].Phase[0].Profile_Code[40] = -30.5f;
    EXPECT_EQ(Editor::Refinement_Code_Status(31.0f), "refco");
    EXPECT_EQ(Editor::Count_Code_Uses(31.0f), 1);
    Per_Pattern_Block[0].Pattern_Code[0] = 32.0f;
    Phase[0].Propagation_Vector_Codes[0][1] = 33.0f;
    // Four codes now belong to parameter 3, namely 31, -30.5, 32 and 33; less the one asked about,
    // that makes 3.
    EXPECT_EQ(Editor::Count_Code_Uses(31.0f), 3);

    // 39.99 is parameter 3, like every code it is counted with.
    EXPECT_EQ(Editor::Count_Code_Uses(39.99f), 3);
    EXPECT_EQ(Editor::Refinement_Code_Status(39.99f), "refco");
    // Atoms of a third atom slot (beyond Nat) and a second pattern (beyond NPATT) are not the model.
    Atom[2].Code[0] = 31.0f;
    Per_Pattern_Block[1].Pattern_Code[0] = 31.0f;
    EXPECT_EQ(Editor::Count_Code_Uses(31.0f), 3);
}

TEST_F(Codes_Test, RefinedParameterListsNameTheRefinedQuantitiesOfEachGroup) {
    Atom[0].Code[0] = 11.0f;
    Atom[1].Code[1] = 21.0f;
    Atom[1].Code[2] = 9.6f;  // below 10: no parameter number, not listed
    Per_Pattern_Block[0].Pattern_Code[0] = 41.0f;
    // The group tag is matched without regard to case: "XL" here and "xl" below reach the same
    // atom list. The result counts the atom codes 11 and 21; the pattern code 41 belongs to "glb".
    EXPECT_EQ(Editor::Build_Refined_Parameter_List(Process_Job, "XL"), 2);
    EXPECT_EQ(Editor::Refinement_Part().Refined_Parameter_Lists[Editor::Group_Atoms].Names.size(), 2u);
    for (const std::string& name : Editor::Refinement_Part().Refined_Parameter_Lists[Editor::Group_Atoms].Names) {
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 20u);
    }
    EXPECT_EQ(Editor::Build_Refined_Parameter_List(Process_Job, "glb"), 1);
    EXPECT_EQ(Editor::Build_Refined_Parameter_List(Process_Job, "nvk"), 0);
    // An unknown tag gives 0, just like a known group without refined codes, so the result does
    // not tell the two apart.
    EXPECT_EQ(Editor::Build_Refined_Parameter_List(Process_Job, "zz"), 0);

    // A group with no refined code leaves its earlier list in place.
    for (auto& a : Atom) a.Code.fill(0.0f);
    EXPECT_EQ(Editor::Build_Refined_Parameter_List(Process_Job, "xl"), 0);
    // The names here are those of the earlier build although the call returned 0, so the size of
    // the list does not say what the latest build found.
    EXPECT_EQ(Editor::Refinement_Part().Refined_Parameter_Lists[Editor::Group_Atoms].Names.size(), 2u);
    Editor::Free_Refined_Parameter_Lists();
    EXPECT_FALSE(Editor::Refinement_Part().Refined_Parameter_Lists[Editor::Group_Atoms].Allocated);
}

constexpr int Test_Dialog = 9901;
constexpr int Test_Grid = 10;

// The grid has two rows and two value/code pairs, in columns 1-2 and 3-4. The function returns
// void because the ASSERT macros need that. The dialog stays loaded, and the calling test unloads
// it at its end.
void Register_Grid_Dialog() {
    Gui::Dialog_Table t;
    t.number = Test_Dialog;
    t.title = "Codes";
    Gui::Control grid = Gui::Make_Control(Test_Grid, Gui::Control_Kind::Grid, "", 1);
    grid.columns = {{"Value", Gui::Cell_Kind::Real, "", {}, 10}, {"Code", Gui::Cell_Kind::Check, "", {}, 4},
                    {"Value", Gui::Cell_Kind::Real, "", {}, 10}, {"Code", Gui::Cell_Kind::Check, "", {}, 4}};
    grid.rows = 2;
    t.controls.push_back(grid);
    t.controls.push_back(Gui::Make_Control(1, Gui::Control_Kind::Push_Button, "OK", 2));
    std::string error;
    ASSERT_TRUE(Gui::Register_Dialog(t, &error)) << error;
    ASSERT_TRUE(Gui::Load_Dialog(Test_Dialog));
}

TEST_F(Codes_Test, ValueAndCodeCellsShowTheStatusAndReadTheCheckBoxBack) {
    Gui_Test::Start_Headless();
    Register_Grid_Dialog();
    // Both codes are on parameter 3, so the status of 31 is "refco" and the value cell below must
    // get that colour.
    Atom[0].Code[0] = 31.0f;
    Atom[0].Code[1] = 32.0f;

    // The editor's put functions take the column before the row, while the Gui cell calls take the
    // row first: 3, 1 in the plain call below is checked as cell 1, 3. The check box goes one
    // column to the right of the value.
    Editor::Put_Value_And_Code_Cells(Test_Dialog, Test_Grid, 1, 1, 0.004133f, Editor::Refinement_Code_Status(31.0f),
                                     "(F12.6)");
    EXPECT_EQ(Gui::Get_Cell_Text(Test_Dialog, Test_Grid, 1, 1).value.find("0.004133") != std::string::npos, true);
    EXPECT_EQ(Gui::Cell_Text_Colour(Test_Dialog, Test_Grid, 1, 1), Editor::Refco_Colour);
    EXPECT_TRUE(Gui::Get_Cell_Check(Test_Dialog, Test_Grid, 1, 2).value);

    // The plain form never scans: 0.001 is refined there, fixed by the status rule.
    Editor::Put_Value_And_Code_Cells_Plain(Test_Dialog, Test_Grid, 3, 1, 2.5f, 0.001f, "(F8.3)");
    EXPECT_EQ(Gui::Cell_Text_Colour(Test_Dialog, Test_Grid, 1, 3), Editor::Refin_Colour);
    EXPECT_TRUE(Gui::Get_Cell_Check(Test_Dialog, Test_Grid, 1, 4).value);
    Editor::Put_Value_And_Code_Cells_Plain(Test_Dialog, Test_Grid, 3, 2, 2.5f, 0.0f, "(F8.3)");
    EXPECT_EQ(Gui::Cell_Text_Colour(Test_Dialog, Test_Grid, 2, 3), Editor::Fixed_Colour);
    EXPECT_FALSE(Gui::Get_Cell_Check(Test_Dialog, Test_Grid, 2, 4).value);

    // The box changes a code just where the two disagree. A tick turns 0 into 1 but keeps 21 and
    // -31.5, so that their parameter number and factor are not lost; an unticked box sets the code
    // to 0.
    struct Case { bool ticked; float before, after; } cases[] = {
        {true, 0.0f, 1.0f}, {true, 21.0f, 21.0f}, {true, -31.5f, -31.5f}, {false, 21.0f, 0.0f}, {false, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Gui::Put_Cell_Check(Test_Dialog, Test_Grid, 2, 2, c.ticked);
        float code = c.before;
        Editor::Get_Code_Check_Box(Test_Dialog, Test_Grid, 2, 2, code);
        EXPECT_FLOAT_EQ(code, c.after) << c.ticked << " " << c.before;
    }
    Gui::Unload_Dialog(Test_Dialog);
}

TEST_F(Codes_Test, AToggledCheckBoxRecoloursItsValueAndOtherChangesAreIgnored) {
    Gui_Test::Start_Headless();
    Register_Grid_Dialog();
    Gui::Put_Cell_Real(Test_Dialog, Test_Grid, 1, 1, 1.25, "(F8.3)");
    Gui::Put_Cell_Check(Test_Dialog, Test_Grid, 1, 2, true);
    Editor::Refinement_Part().Current_Code = 0.0f;
    // The last two numbers of the message are the column and the row of the changed cell, here the
    // check box in column 2 of row 1.
    Gui::Message m{Gui::Message_Kind::Field_Changed, 0, Test_Dialog, Test_Grid, 2.0, 1.0};
    // The 2 is the width of a value/code pair: a change is handled when its column is a multiple
    // of it, and the value is then the cell just to the left.
    Editor::Code_Check_Box_Changed(m, 2, "(F8.3)");
    EXPECT_FLOAT_EQ(Editor::Refinement_Part().Current_Code, 1.0f);
    EXPECT_EQ(Editor::Refinement_Part().Current_Status, "refin");
    EXPECT_EQ(Gui::Cell_Text_Colour(Test_Dialog, Test_Grid, 1, 1), Editor::Refin_Colour);

    // A value column (not a multiple of n) changes nothing.
    Editor::Refinement_Part().Current_Code = 7.0f;
    Gui::Message value_cell{Gui::Message_Kind::Field_Changed, 0, Test_Dialog, Test_Grid, 1.0, 1.0};
    Editor::Code_Check_Box_Changed(value_cell, 2, "(F8.3)");
    EXPECT_FLOAT_EQ(Editor::Refinement_Part().Current_Code, 7.0f);

    // A column of the right parity that holds no check box (an integer beside the pairs)
    // leaves the row as typed.
    {
        Gui::Dialog_Table t;
        t.number = Test_Dialog + 1;
        Gui::Control grid = Gui::Make_Control(Test_Grid, Gui::Control_Kind::Grid, "", 1);
        grid.columns = {{"Value", Gui::Cell_Kind::Real, "", {}, 10}, {"Code", Gui::Cell_Kind::Check, "", {}, 4},
                        {"Mag", Gui::Cell_Kind::Integer, "", {}, 4}, {"Vek", Gui::Cell_Kind::Integer, "", {}, 4}};
        grid.rows = 1;
        t.controls.push_back(grid);
        ASSERT_TRUE(Gui::Register_Dialog(t));
        ASSERT_TRUE(Gui::Load_Dialog(Test_Dialog + 1));
        // Column 4 is a multiple of 2, so parity alone would take this 1 for a value and rewrite
        // it with five decimals. The text compared below must still be "1".
        Gui::Put_Cell_Integer(Test_Dialog + 1, Test_Grid, 1, 3, 1);
        Gui::Put_Cell_Integer(Test_Dialog + 1, Test_Grid, 1, 4, 2);
        Gui::Message vek{Gui::Message_Kind::Field_Changed, 0, Test_Dialog + 1, Test_Grid, 4.0, 1.0};
        Editor::Code_Check_Box_Changed(vek, 2, "(F10.5)");
        EXPECT_EQ(Gui::Get_Cell_Text(Test_Dialog + 1, Test_Grid, 1, 3).value, "1");
        EXPECT_EQ(Gui::Get_Cell_Integer(Test_Dialog + 1, Test_Grid, 1, 3).value, 1);
        Gui::Unload_Dialog(Test_Dialog + 1);
    }

    // An unreadable value cell stops after the code is taken, leaving the cell as typed.
    Gui::Put_Cell_Text(Test_Dialog, Test_Grid, 2, 1, "abc");
    Gui::Put_Cell_Check(Test_Dialog, Test_Grid, 2, 2, false);
    Gui::Message bad{Gui::Message_Kind::Field_Changed, 0, Test_Dialog, Test_Grid, 2.0, 2.0};
    Editor::Code_Check_Box_Changed(bad, 2, "(F8.3)");
    // This test last set the current code to 7, so the 0 comes from the cleared box: the code is
    // taken before the value cell is read.
    EXPECT_FLOAT_EQ(Editor::Refinement_Part().Current_Code, 0.0f);
    EXPECT_EQ(Gui::Get_Cell_Text(Test_Dialog, Test_Grid, 2, 1).value, "abc");
    Gui::Unload_Dialog(Test_Dialog);
}

}  // namespace
