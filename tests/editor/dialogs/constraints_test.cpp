// The Constraints dialog on real control files: relations built from the shared parameter
// numbers, the operations' effect on the codes, and what OK and Cancel leave.
#include "editor/dialogs/constraints.hpp"
#include "editor/dialogs/section_dialogs.hpp"
#include "editor/refinement/refinement_codes.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/parameter_names.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/setup/final_checks.hpp"
#include "refinement/model/refinement_stop.hpp"
#include "tests/editor/dialogs/phase_dialog_support.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/model/control_file_harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace {

Gui::Scripted_Answer Answer(int button, std::vector<std::pair<int, std::string>> fields = {}) {
    Gui::Scripted_Answer a;
    a.exit_button = button;
    a.fields = std::move(fields);
    return a;
}

using namespace Refinement_Model;

void Load(const std::string& file) {
    const rcf_harness::Reading r = rcf_harness::Read_Fixture(file);
    ASSERT_EQ(r.code, 0) << r.Message_Text();
}

struct editor_constraints_dialog : ::testing::Test {
    void SetUp() override {
        Gui_Test::Start_Headless();
        Editor::Install_Editor_Message_Boxes();
    }
    void TearDown() override { Gui::Remove_Script(); }
};


constexpr int Dialog = 129;

// Every code of the model, for comparisons before and after.
std::vector<float> All_Codes() {
    std::vector<float> codes;
    for (int m = 0; m < Job.NPATT; ++m) {
        for (float c : Per_Pattern_Block[m].Pattern_Code) codes.push_back(c);
        for (int j = 0; j < Job.Nph; ++j)
            for (float c : Per_Pattern_Block[m].Phase[j].Profile_Code) codes.push_back(c);
    }
    for (int a = 0; a < 830; ++a)
        for (float c : Atom[a].Code) codes.push_back(c);
    return codes;
}

// The index of the Bck_2 place among the pattern's codes (the place whose name it is).
float& Pattern_Code_Named(const std::string& name) {
    for (int q = 1; q <= Pattern_Parameter_Slots; ++q) {
        std::string s;
        Pattern_Parameter_Name(Process_Job, q, 1, s);
        if (s == name) return Per_Pattern_Block[0].Pattern_Code[q - 1];
    }
    ADD_FAILURE() << "no place " << name;
    static float none = 0;
    return none;
}

std::string Line(const std::string& name, int width, const std::string& factor) {
    std::string t = name;
    t.resize(width, ' ');
    t += "Factor:" + factor;
    t.resize(50, ' ');
    return t;
}

// The Pb x coordinate (parameter 2) and the second background point share one number.
TEST_F(editor_constraints_dialog, SharedNumberGivesOneRelationPerGroupWithTheOtherQuantityAsMember) {
    Load("xray_one_phase.rcf");
    Editor::Rederive_Refinement_Codes(Process_Job);
    Build_Parameter_Name_Table(Process_Job, Job.N_Refined_Parameters);
    for (auto& list : Editor::Refinement_Part().Constraint_Relations)
        list.Relations.assign(Job.N_Refined_Parameters, Editor::Fresh_Constraint_Relation());
    struct Case { const char* key; int count; };
    for (const Case c : {Case{"glb", 1}, Case{"xl", 1}, Case{"par", 0}, Case{"nvk", 0}}) {
        ASSERT_EQ(Editor::Build_Constraint_Relations(Process_Job, c.key), c.count) << c.key;
        if (c.count == 0) continue;
        const auto& rel = Editor::Constraint_Relations_Of(c.key).Relations[0];
        EXPECT_EQ(rel.Relation_Number, 1);
        EXPECT_EQ(rel.Relation_Title, Line("X_Pb_ph1", 29, "      1.0000")) << c.key;
        ASSERT_EQ(rel.Item_Count, 1);
        EXPECT_EQ(rel.Item_Id[0], 1001);
        EXPECT_EQ(rel.Item_Text[0], Line("Bck_2_pat1", 27, "      1.0000")) << c.key;
    }
}

// A further parameter of the full 14 characters refined apart in two patterns: the dialog's
// list offers both names whole, and each leads to the code of its own pattern.
TEST_F(editor_constraints_dialog, LongNamesOfTwoPatternsLeadToTheirOwnCodes) {
    Load("xray_neutron_two_phases.rcf");
    ASSERT_EQ(Job.NPATT, 2);
    Phase[0].Furth = 1;
    Phase[0].Last_Further_Slot = 98;
    Phase[0].Further_Parameter_Name[97] = "Occupancy_Mg12";
    const int n = Job.N_Refined_Parameters;
    float& first = Per_Pattern_Block[0].Phase[0].Profile_Code[97];
    float& second = Per_Pattern_Block[1].Phase[0].Profile_Code[97];
    first = 10.0f * float(n + 1) + 1.0f;
    second = 10.0f * float(n + 2) + 1.0f;
    Job.N_Refined_Parameters = n + 2;
    ASSERT_GT(Editor::Build_Refined_Parameter_List(Process_Job, "par"), 0);
    const std::vector<std::string>& names = Editor::Refinement_Part().Refined_Parameter_Lists[Editor::Group_Profile].Names;
    for (const auto& [name, code] : {std::pair<const char*, float*>{"Occupancy_Mg12_ph1_pat1", &first},
                                     std::pair<const char*, float*>{"Occupancy_Mg12_ph1_pat2", &second}}) {
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
        EXPECT_EQ(Editor::Locate_Parameter_By_Name(Process_Job, name), code) << name;
    }
    Editor::Free_Refined_Parameter_Lists();
}

TEST_F(editor_constraints_dialog, ModifyComposesTheNewFactorIntoTheNamedQuantitysCode) {
    Load("xray_one_phase.rcf");
    Editor::Shell_Part().File_State.Modified = false;
    Gui::Install_Script({}, {Answer(1453, {{1446, "1"}}),   // the relation line X_Pb
                             Answer(1, {{1444, "-0.5"}})});  // factor -0.5
    Editor::Edit_Constraints_Definitions();                                // ends as Cancel
    EXPECT_FLOAT_EQ(Atom[0].Code[0], -20.5f);
    EXPECT_FLOAT_EQ(Pattern_Code_Named("Bck_2_pat1"), 21.0f);
    EXPECT_TRUE(Editor::Constraints_Changed());
    EXPECT_TRUE(Editor::Shell_Part().File_State.Modified);  // kept by the Cancel, so the job counts as edited
}

// A code keeps its factor below its tens: a factor of 10 or more (or one single precision
// cannot hold) would give the quantity another parameter number, 15 on parameter 2 giving
// 35, parameter 3. The chooser refuses it and the code stays.
TEST_F(editor_constraints_dialog, AFactorTheCodeCannotHoldIsRefused) {
    for (const char* factor : {"15", "-10", "1e39"}) {
        Load("xray_one_phase.rcf");
        Gui::Install_Script({}, {Answer(1453, {{1446, "1"}}), Answer(1, {{1444, factor}})});  // then Cancel
        Editor::Edit_Constraints_Definitions();
        EXPECT_FLOAT_EQ(Atom[0].Code[0], 21.0f) << factor;
        ASSERT_EQ(Gui::Recorded().boxes.size(), 1u) << factor;
        EXPECT_EQ(Gui::Recorded().boxes[0].text, "The factor must lie between -10 and 10") << factor;
        EXPECT_FALSE(Editor::Constraints_Changed()) << factor;
    }
    Load("xray_one_phase.rcf");
    Gui::Install_Script({}, {Answer(1453, {{1446, "1"}}), Answer(1, {{1444, "9.5"}})});
    Editor::Edit_Constraints_Definitions();
    EXPECT_FLOAT_EQ(Atom[0].Code[0], 29.5f);
}

// The tree is read while the dialog runs: an error box of a later operation (Add on a page
// with nothing selected) hands the look to the test.
TEST_F(editor_constraints_dialog, ModifiedLineShowsTheFactorFromColumnThirty) {
    Load("xray_one_phase.rcf");
    static std::optional<std::string> line;
    static bool vectors_tab = true;
    auto saved = LTMD_Messages::Window_Flavour.Error;
    LTMD_Messages::Window_Flavour.Error = [](std::string_view) {
        line = Gui::Tree_Item_Text(Dialog, 1446, 1);
        vectors_tab = Gui::Is_Tab_Enabled(Dialog, 4);
    };
    Gui::Install_Script({Gui::Message{Gui::Message_Kind::Tab_Changed, 0, Dialog, 2},
                         Gui::Message{Gui::Message_Kind::Button, 0, Dialog, 1454}},
                        {Answer(1453, {{1446, "1"}}), Answer(1, {{1444, "-0.5"}})});
    Editor::Edit_Constraints_Definitions();
    LTMD_Messages::Window_Flavour.Error = saved;
    ASSERT_TRUE(line.has_value());
    std::string expected = "X_Pb_ph1";
    expected.resize(29, ' ');
    EXPECT_EQ(*line, expected + "Factor:      -0.5000");
    EXPECT_FALSE(vectors_tab);  // no phase has propagation vectors
}

TEST_F(editor_constraints_dialog, AddTiesTheChosenQuantityToTheRelationsParameter) {
    Load("xray_one_phase.rcf");
    ASSERT_FLOAT_EQ(Pattern_Code_Named("Zero_pat1"), 11.0f);
    // The chooser opens on its first entry, the zero shift; the factor typed is 2.
    Gui::Install_Script({}, {Answer(1454, {{1446, "1001"}}),  // a member stands for its relation
                             Answer(1, {{1444, "2"}})});
    Editor::Edit_Constraints_Definitions();
    EXPECT_FLOAT_EQ(Pattern_Code_Named("Zero_pat1"), 22.0f);
    EXPECT_FLOAT_EQ(Atom[0].Code[0], 21.0f);
}

// A file that numbers its own parameters (Aut 0): tying the zero shift (parameter 1) to the
// Pb x coordinate leaves number 1 unused; untying the second background point leaves number
// 2 to the Pb x coordinate. The file written afterwards is read back as the refinement reads
// it and passes the refinement's check for gaps in the normal matrix, whether the dialog
// ends with OK or Cancel.
TEST_F(editor_constraints_dialog, TyingOrUntyingInAFileWithItsOwnNumbersLeavesNoGap) {
    std::string own_numbers = rcf_harness::Fixture_Text("xray_one_phase.rcf");
    const std::string flags = "   0   7   1   4   2   0   1   0   0   0   0   0   0   2   0   0   0   0   1\n";
    const std::size_t at = own_numbers.find(flags);
    ASSERT_NE(at, std::string::npos);
    own_numbers.replace(at + flags.size() - 2, 1, "0");
    struct Case {
        const char* what;
        std::vector<Gui::Scripted_Answer> answers;
        std::deque<Gui::Message> messages;
        int refined;
    };
    const std::vector<Case> cases = {
        {"tie, OK", {Answer(1454, {{1446, "1001"}}), Answer(1, {{1444, "2"}})},
         {Gui::Message{Gui::Message_Kind::Button, 0, Dialog, 1}}, 19},
        {"tie, Cancel", {Answer(1454, {{1446, "1001"}}), Answer(1, {{1444, "2"}})}, {}, 19},
        {"untie, Cancel", {Answer(1455, {{1446, "1001"}})}, {}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const rcf_harness::Reading first = rcf_harness::Read_Fixture("xray_one_phase.rcf", &own_numbers);
        ASSERT_EQ(first.code, 0) << first.Message_Text();
        ASSERT_FALSE(Job.Aut);
        ASSERT_EQ(Job.N_Refined_Parameters, 20);
        Gui::Install_Script(c.messages, std::deque<Gui::Scripted_Answer>(c.answers.begin(), c.answers.end()));
        Editor::Edit_Constraints_Definitions();
        const std::string written = Phase_Dialog_Test::Written_Control_File();
        const rcf_harness::Reading back = rcf_harness::Read_Fixture("xray_one_phase.rcf", &written);
        ASSERT_EQ(back.code, 0) << back.Message_Text();
        EXPECT_EQ(Job.N_Refined_Parameters, c.refined);
        Decode_Refinement_Codes(Process_Job);
        EXPECT_NO_THROW(Refinement_Setup::Check_Normal_Matrix(Process_Job));
        for (int n = 1; n <= Job.N_Refined_Parameters; ++n) EXPECT_GT(Parameter_Number_Users(Process_Job, n), 0) << n;
    }
}

TEST_F(editor_constraints_dialog, DeleteUntiesTheMemberAndNothingSelectedIsRefused) {
    Load("xray_one_phase.rcf");
    // Delete pressed with no item selected.
    Gui::Install_Script({Gui::Message{Gui::Message_Kind::Button, 0, Dialog, 1455}},
                        {Answer(0), Answer(1)});
    Editor::Edit_Constraints_Definitions();
    ASSERT_FALSE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Error Message");
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "Not found the Parent");
    EXPECT_FALSE(Editor::Constraints_Changed());

    Load("xray_one_phase.rcf");
    Gui::Install_Script({}, {Answer(1455, {{1446, "1001"}})});
    Editor::Edit_Constraints_Definitions();
    EXPECT_FLOAT_EQ(Pattern_Code_Named("Bck_2_pat1"), 1.0f);
    EXPECT_FLOAT_EQ(Atom[0].Code[0], 21.0f);
}

TEST_F(editor_constraints_dialog, OkWithoutOperationsOrCancelLeaveTheRederivedCodes) {
    Load("xray_one_phase.rcf");
    Editor::Rederive_Refinement_Codes(Process_Job);
    const std::vector<float> rederived = All_Codes();
    for (const bool ok : {true, false}) {
        Load("xray_one_phase.rcf");
        std::deque<Gui::Message> messages;
        if (ok) messages.push_back(Gui::Message{Gui::Message_Kind::Button, 0, Dialog, 1});
        Gui::Install_Script(messages);
        Editor::Edit_Constraints_Definitions();
        EXPECT_EQ(All_Codes(), rederived) << (ok ? "OK" : "Cancel");
        EXPECT_EQ(Gui::Recorded().dialogs_shown.size(), 1u);
    }
}

TEST_F(editor_constraints_dialog, NoRefinedParameterShowsTheMessageAndNoDialog) {
    Load("xray_one_phase.rcf");
    for (int m = 0; m < Job.NPATT; ++m) {
        Per_Pattern_Block[m].Pattern_Code.fill(0.0f);
        for (int j = 0; j < Job.Nph; ++j) Per_Pattern_Block[m].Phase[j].Profile_Code.fill(0.0f);
    }
    for (auto& a : Atom) a.Code.fill(0.0f);
    Gui::Install_Script({}, {Answer(1)});
    Editor::Edit_Constraints_Definitions();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "Nor refinable parameters were found!");
    EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
}

}  // namespace

namespace {

// Opening re-derives the codes: the propagation vectors that come with their opposites are
// halved before the symmetry doubles them again, so no fixture's vector count changes.
TEST_F(editor_constraints_dialog, OpeningKeepsEveryFixturesVectorCountAndAtomCodes) {
    // The magnetic fixture once more with its vector given negative: with its opposite.
    std::string negative = rcf_harness::Fixture_Text("magnetic_basis_functions.rcf");
    const std::size_t at = negative.find("0.000   1   5");
    ASSERT_NE(at, std::string::npos);
    negative.replace(at, 13, "0.000  -1   5");
    std::vector<std::pair<std::string, const std::string*>> files;
    for (const auto& f : rcf_fixtures::Control_File_Fixtures) files.emplace_back(f.file, nullptr);
    files.emplace_back("magnetic_basis_functions.rcf", &negative);
    int read = 0;
    for (const auto& [file, text] : files) {
        const rcf_harness::Reading r = rcf_harness::Read_Fixture(file, text);
        if (r.code != 0) continue;
        ++read;
        if (text) {
            EXPECT_EQ(Phase[0].Minus_K_Distinct, 'Y');
        }
        std::vector<int> nvk;
        for (int n = 0; n < Job.Nph; ++n) nvk.push_back(Phase[n].Nvk);
        Gui::Install_Script({});
        Editor::Edit_Constraints_Definitions();
        for (int n = 0; n < Job.Nph; ++n) EXPECT_EQ(Phase[n].Nvk, nvk[n]) << file << (text ? " (-k)" : "") << " phase " << n + 1;
    }
    EXPECT_GE(read, 5);
}

}  // namespace
