// The symmetry dialog of a phase (148): generated, user-defined and basis-function modes.
#include "editor/dialogs/section_dialogs.hpp"
#include "tests/editor/dialogs/phase_dialog_support.hpp"

namespace {

using namespace Phase_Dialog_Test;
using namespace Refinement_Model;
using rcf_harness::In;
using rcf_harness::Ph;

constexpr int D = 148;

// Returns only the lines counted by N_Symmetry_Lines; slots past the count may still hold text
// from an earlier, longer list.
std::vector<std::string> Lines(int n) {
    const Phase_Record& ph = Ph(n);
    return {ph.Symmetry_Lines.begin(), ph.Symmetry_Lines.begin() + ph.N_Symmetry_Lines};
}
// Fills the list from its start and sets the count, leaving later slots as they were. The caller
// sets Nsym, MagMat and DepMat to match, and the list must fit the phase's array.
void Set_Lines(int n, const std::vector<std::string>& lines) {
    Phase_Record& ph = Ph(n);
    for (std::size_t i = 0; i < lines.size(); ++i) ph.Symmetry_Lines[i] = lines[i];
    ph.N_Symmetry_Lines = int(lines.size());
}

class Symmetry_Test : public Fixture {
protected:
    // The base set-up resets the model to its defaults, so the control file has to be loaded after
    // it.
    void SetUp() override {
        Fixture::SetUp();
        Load("xray_one_phase.rcf");
    }
};

TEST_F(Symmetry_Test, Generated_Mode_Takes_Its_Counts_From_The_Group) {
    // Starting from P 1 with a count of 0 makes sure that the numbers checked below come from the
    // typed group.
    Ph(1).Isy = 0;
    Ph(1).Space_Group_Symbol = "P 1";
    Ph(1).Nsym = 0;
    Script({}, {Answer(1, {{1233, "F m -3 m"}})});
    Editor::Edit_Phase_Symmetry(Process_Job, 1, 0);
    EXPECT_EQ(Ph(1).Space_Group_Symbol, "F m -3 m");
    EXPECT_EQ(Ph(1).Nsym, 24);  // 192 operators: 24 once inversion and centring are taken out
    // The split is 192 = 24 * 2 * 4, with 4 for the F lattice and 2 for the inversion, which is
    // the 2 found in Cen.
    EXPECT_EQ(Ph(1).Cen, 2);
    // An OK without edits keeps what was read, whatever the symbol's counts.
    Ph(1).Nsym = 5;
    // Five is not the 24 that the symbol gives, so a recount on an unedited OK would show.
    Script({}, {Answer(1)});
    Editor::Edit_Phase_Symmetry(Process_Job, 1, 0);
    EXPECT_EQ(Ph(1).Nsym, 5);
}

TEST_F(Symmetry_Test, A_New_Symbol_Drops_The_Reflection_Lists_Of_Profile_Matching_Only) {
    // Both signs of kind 2 must set Irf to 0, while kind 0 keeps the 2. The symbol and Irf are set
    // again in each pass because the pass before has changed them.
    for (const int kind : {2, -2, 0}) {
        Ph(1).Isy = 0;
        Ph(1).Space_Group_Symbol = "P m m m";
        In(1, 1).Irf = 2;
        Script({}, {Answer(1, {{1233, "P n m a"}})});
        Editor::Edit_Phase_Symmetry(Process_Job, 1, kind);
        EXPECT_EQ(In(1, 1).Irf, kind == 0 ? 2 : 0) << kind;
    }
    // Case does not count as a change.
    Ph(1).Space_Group_Symbol = "P m m m";
    In(1, 1).Irf = 2;
    Script({}, {Answer(1, {{1233, "p M m m"}})});
    Editor::Edit_Phase_Symmetry(Process_Job, 1, 2);
    EXPECT_EQ(In(1, 1).Irf, 2);
}

// Four operators, each a SYMM line followed by its two MSYM lines, give 4 * (1 + 2) = 12 lines, so
// Nsym must be 4 and MagMat 2 when this list is used. The blanks before the last number differ
// from those the dialog writes, which makes a rebuilt line easy to tell from a kept one.
const std::vector<std::string> User_Lines = {
    "SYMM x,y,z",      "MSYM u,v,w,  0.0",   "MSYM -u,-v,-w, 0.5",
    "SYMM -x,-y,z",    "MSYM -u,-v,w, 0.0",  "MSYM u,v,-w, 0.0",
    "SYMM -x,y,-z",    "MSYM -u,v,-w, 0.0",  "MSYM u,-v,w, 0.0",
    "SYMM x,-y,-z",    "MSYM u,-v,-w, 0.0",  "MSYM -u,v,w, 0.0"};

TEST_F(Symmetry_Test, User_Defined_Operators_Keep_Their_Lines_And_Rebuild_Them_In_Order_After_An_Edit) {
    Phase_Record& ph = Ph(1);
    ph.Isy = -1;
    ph.Nsym = 4;
    ph.MagMat = 2;
    ph.DepMat = 0;
    ph.Cen = 1;
    ph.Laue = 3;
    Set_Lines(1, User_Lines);
    const std::string file_before = Written_Control_File();
    Script({}, {Answer(1)});
    Editor::Edit_Phase_Symmetry(Process_Job, 1, 1);
    EXPECT_EQ(Lines(1), User_Lines);  // byte for byte
    EXPECT_EQ(Written_Control_File(), file_before);
    EXPECT_EQ(ph.Nsym, 4);
    EXPECT_EQ(ph.MagMat, 2);
    EXPECT_EQ(ph.Isy, -1);

    // The second magnetic matrix of operator 1 is row 2 of grid 1241.
    Script({}, {Answer(1, {{1241, "2,2,-u,-v,w"}})});
    Editor::Edit_Phase_Symmetry(Process_Job, 1, 1);
    const auto lines = Lines(1);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "SYMM x,y,z");
    // This line was not edited, yet it now has three blanks before its number: one edit rebuilds
    // the whole list.
    EXPECT_EQ(lines[1], "MSYM u,v,w,   0.0");
    // Only the matrix in column 2 was typed; the 0.5 that ends the line is carried over from the
    // old one.
    EXPECT_EQ(lines[2], "MSYM -u,-v,w,   0.5");
    EXPECT_EQ(lines[3], "SYMM -x,-y,z");
    EXPECT_EQ(lines[11], "MSYM -u,v,w,   0.0");
    EXPECT_EQ(ph.Laue, 3);
    EXPECT_EQ(ph.Cen, 1);
}

TEST_F(Symmetry_Test, Modes_One_And_Two_Are_Shown_As_User_Defined_And_Kept_As_Read) {
    Phase_Record& ph = Ph(1);
    ph.Isy = 1;
    ph.Nsym = 4;
    ph.MagMat = 2;
    Set_Lines(1, User_Lines);
    Script({}, {Answer(1)});
    Editor::Edit_Phase_Symmetry(Process_Job, 1, 1);
    EXPECT_EQ(ph.Isy, 1);
    EXPECT_EQ(Lines(1), User_Lines);
    // An edit stores the mode of the list and the operators shown from the store.
    Script({}, {Answer(1, {{1237, "1,2,x,y,-z"}})});
    Editor::Edit_Phase_Symmetry(Process_Job, 1, 1);
    // Opening and confirming left Isy at 1; only an edit turns it into -1.
    EXPECT_EQ(ph.Isy, -1);
    ASSERT_EQ(Lines(1).size(), 12u);
    EXPECT_EQ(Lines(1)[0], "SYMM x,y,-z");
    // Each operator takes 1 + MagMat = 3 lines, so operator 2 starts at index 3. It was not edited
    // and must come through the rebuild with its text intact.
    EXPECT_EQ(Lines(1)[3], "SYMM -x,-y,z");
}

TEST_F(Symmetry_Test, Displacement_Lines_Follow_The_Magnetic_Lines_Of_Each_Operator) {
    Phase_Record& ph = Ph(1);
    ph.Isy = -1;
    ph.Nsym = 2;
    ph.MagMat = 1;
    ph.DepMat = 1;
    Set_Lines(1, {"SYMM x,y,z", "MSYM u,v,w, 0.0", "DSYM u,v,w, 0.0", "SYMM -x,-y,-z", "MSYM u,v,w, 0.0",
                  "DSYM -u,-v,-w, 0.0"});
    // Row 2 is the displacement line of operator 2, and column 3 is the number after its matrix.
    // In the rebuilt list 0.25 comes out with six decimals, while the untouched zeros have one.
    Script({}, {Answer(1, {{1242, "2,3,0.25"}})});
    Editor::Edit_Phase_Symmetry(Process_Job, 1, 15);
    EXPECT_EQ(Lines(1), (std::vector<std::string>{"SYMM x,y,z", "MSYM u,v,w,   0.0", "DSYM u,v,w,   0.0",
                                                   "SYMM -x,-y,-z", "MSYM u,v,w,   0.0", "DSYM -u,-v,-w,    0.250000"}));
}

TEST_F(Symmetry_Test, Basis_Functions_Give_Real_Or_Complex_Lines_Per_Operator) {
    Phase_Record& ph = Ph(1);
    ph.Isy = -2;
    ph.Nsym = 3;
    ph.N_Bas = 1;
    // The sign of MagMat selects real or complex functions. With three operators, 2 gives 3 * (1 +
    // 2) = 9 lines, and -2 adds a BASI line to each BASR line, giving 3 * (1 + 2 * 2) = 15.
    struct Case {
        int magmat;
        std::size_t lines;
    } cases[] = {{2, 9u}, {-2, 15u}};
    for (const auto& c : cases) {
        ph.MagMat = c.magmat;
        std::vector<std::string> lines;
        for (int i = 1; i <= 3; ++i) {
            // The texts are plain markers, not valid operators or functions, so the comparison
            // shows that they pass through the dialog unaltered.
            lines.push_back("SYMM op" + std::to_string(i));
            for (int k = 1; k <= 2; ++k) {
                lines.push_back("BASR r" + std::to_string(i) + std::to_string(k));
                if (c.magmat < 0) lines.push_back("BASI i" + std::to_string(i) + std::to_string(k));
            }
        }
        Set_Lines(1, lines);
        // Row 3 holds the real part of the second representation of operator 1.
        Script({}, {Answer(1, {{1243, "3,2,changed"}})});
        Editor::Edit_Phase_Symmetry(Process_Job, 1, -1);
        auto expected = lines;
        // The grid row is the same in both cases but the place in the list is not: SYMM, BASR,
        // BASI put the second BASR at index 3, while without BASI it is at index 2.
        expected[c.magmat < 0 ? 3 : 2] = "BASR changed";
        EXPECT_EQ(Lines(1).size(), c.lines);
        EXPECT_EQ(Lines(1), expected);
        EXPECT_EQ(ph.MagMat, c.magmat);
    }
}

TEST_F(Symmetry_Test, A_Basis_Function_Job_Is_Written_Unchanged_After_Ok) {
    Load("magnetic_basis_functions.rcf");
    const Phase_Record& ph = Ph(1);
    // These checks make sure that the job really has basis functions and lines to lose before its
    // output is compared.
    ASSERT_EQ(ph.Isy, -2);
    ASSERT_GT(ph.N_Symmetry_Lines, 0);
    const std::string before = Written_Control_File();
    Script({}, {Answer(1)});
    Editor::Edit_Phase_Symmetry(Process_Job, 1, ph.Jbt);
    EXPECT_TRUE(Box_Texts().empty());
    EXPECT_EQ(Written_Control_File(), before);
}

TEST_F(Symmetry_Test, An_Empty_Operator_Is_Refused_And_Keeps_The_Dialog_Open) {
    Phase_Record& ph = Ph(1);
    ph.Isy = -1;
    ph.Nsym = 4;
    ph.MagMat = 2;
    Set_Lines(1, User_Lines);
    // Nothing follows the last comma, so the operator's cell is emptied. The refused OK leaves the
    // dialog open, and the queued Cancel then ends it with the old lines still in the model.
    Script({Button(D, 2)}, {Answer(1, {{1237, "1,2,"}})});
    Editor::Edit_Phase_Symmetry(Process_Job, 1, 1);
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"Symmetry Operators undefined"});
    EXPECT_EQ(Lines(1), User_Lines);
}

TEST_F(Symmetry_Test, Time_Reversal_Of_A_Magnetic_Phase) {
    Phase_Record& ph = Ph(1);
    ph.Isy = -1;
    ph.Nsym = 2;
    ph.MagMat = 0;
    ph.Cen = 2;
    ph.Magnetic_Symmetry_Given = 1;
    ph.Time_Reversal[0] = 1;
    ph.Time_Reversal[1] = 1;
    ph.Time_Reversal[2] = 1;
    Set_Lines(1, {"SYMM x,y,z", "SYMM -x,y,-z"});
    Script({}, {Answer(1, {{1248, "1"}, {1237, "1,6,1"}})});
    Editor::Edit_Phase_Symmetry(Process_Job, 1, 10);
    // All three entries start at 1, so the two that end at -1 were changed through the dialog.
    EXPECT_EQ(ph.Time_Reversal[0], 1);
    EXPECT_EQ(ph.Time_Reversal[1], -1);
    EXPECT_EQ(ph.Time_Reversal[2], -1);
    // Time reversal is held apart from the operator texts, so the SYMM lines stay the same.
    EXPECT_EQ(Lines(1), (std::vector<std::string>{"SYMM x,y,z", "SYMM -x,y,-z"}));
}

TEST_F(Symmetry_Test, Cancel_Stores_Nothing) {
    Phase_Record& ph = Ph(1);
    ph.Isy = -1;
    ph.Nsym = 4;
    ph.MagMat = 2;
    Set_Lines(1, User_Lines);
    const std::string symbol = ph.Space_Group_Symbol;
    // A symbol and a matrix cell are both typed before Cancel, so the checks cover the generated
    // and the user-defined side of the dialog.
    Script({}, {Answer(2, {{1233, "I 4/m"}, {1241, "1,2,x"}})});
    Editor::Edit_Phase_Symmetry(Process_Job, 1, 1);
    EXPECT_EQ(ph.Space_Group_Symbol, symbol);
    EXPECT_EQ(Lines(1), User_Lines);
}

}  // namespace
