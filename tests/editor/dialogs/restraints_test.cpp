// The Restraints dialog on a real control file: OK without edits keeps every restraint (also
// digits its formats do not show and pages it does not offer), an edit changes exactly its
// value, and a bad entry shows its message and keeps the dialog open.
#include "editor/dialogs/restraints.hpp"
#include "editor/dialogs/section_dialogs.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_arrays.hpp"
#include "tests/editor/editor_dialog_test_support.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/model/control_file_harness.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace Refinement_Model;
// Drives the restraints dialog with scripted answers and judges the outcome from a text snapshot
// of the global model. Load fills Job, Phase and Parameter_Arrays, Restraint_Fields prints them, a
// script of one answer opens and leaves the dialog, and a second snapshot shows what OK or Cancel
// did. The model is shared and a run may change it, so the cases that open the dialog begin with a
// fresh Load. Typed fields are pairs of a control number and a text; for a grid the text is row,
// column and value, with rows and columns counted from 1.
constexpr int D = Editor::Restraints_Dialog;
using Editor_Test::Box_Texts;

// Everything the dialog edits, as text.
std::string Restraint_Fields() {
    std::ostringstream s;
    const auto& pa = Parameter_Arrays;
    // Nine significant digits tell any two different floats apart, so an OK that merely rounds
    // 2.7654321 to fewer digits already changes the snapshot.
    s.precision(9);
    s << "Nre " << Job.Nre << "\n";
    for (int i = 0; i < Job.Nre; ++i) {
        // ILI holds parameter numbers counted from 1. The limits are stored by parameter, hence p
        // - 1, while DVX and JPOUT are stored by relation: if relation 1 names parameter 7, its
        // limits are at VLIM1[6] and VLIM2[6] but its step is at DVX[0].
        const int p = pa.ILI[i];
        s << p << ' ' << pa.VLIM1[p - 1] << ' ' << pa.VLIM2[p - 1] << ' ' << pa.DVX[i] << ' ' << pa.JPOUT[i] << "\n";
    }
    s << "NLI " << Job.NLI << "\n";
    for (int n = 0; n < Job.NLI; ++n) {
        const auto& l = Job.Linear_Restraint[n];
        s << '[' << l.Identifier << "] " << l.N_Coeff << ' ' << l.Restraint_Value << ' ' << l.Restraint_Sigma;
        for (int m = 0; m < l.N_Coeff; ++m) s << ' ' << l.Restraint_Coeff[m] << '/' << l.Param_Number[m];
        s << "\n";
    }
    // Phases beyond Nph and restraints beyond a phase's own counts are not printed. Lowering Dis
    // from 2 to 1 therefore removes one line, whatever the second record still holds.
    for (int n = 0; n < Job.Nph; ++n) {
        const Phase_Record& h = Phase[n];
        s << "phase " << n + 1 << " Dis " << h.Dis << " Ang " << h.Ang << " Mom " << h.Mom_Constraints << "\n";
        for (int k = 0; k < h.Dis; ++k) {
            const auto& d = h.Distance_Constraint[k];
            s << '[' << d.Dist_Labels[0] << "][" << d.Dist_Labels[1] << "] " << d.Dist_Operator << ' '
              << d.Dist_Translation[0] << ' ' << d.Dist_Translation[1] << ' ' << d.Dist_Translation[2] << ' '
              << d.Dist_Value << ' ' << d.Dist_Sigma << "\n";
        }
        for (int k = 0; k < h.Ang; ++k) {
            const auto& a = h.Angle_Constraint[k];
            s << '[' << a.Angle_Labels[0] << a.Angle_Labels[1] << a.Angle_Labels[2] << "] " << a.Angle_Operators[0] << ' '
              << a.Angle_Operators[1];
            for (float t : a.Angle_Translations) s << ' ' << t;
            s << ' ' << a.Angle_Value << ' ' << a.Angle_Sigma << "\n";
        }
        for (int k = 0; k < h.Mom_Constraints; ++k) {
            const auto& m = h.Moment_Constraint[k];
            s << '[' << m.Moment_Name << "] " << m.Moment_Value << ' ' << m.Moment_Sigma << "\n";
        }
    }
    return s.str();
}

// The fixture's two limit relations, one linear restraint and phase 1's soft restraints, with
// digits beyond the dialog's formats and an operator the list cannot show.
void Load() {
    const rcf_harness::Reading r = rcf_harness::Read_Fixture("xray_one_phase.rcf");
    ASSERT_EQ(r.code, 0) << r.Message_Text();
    // The cases edit limit rows 1 and 2 and one of them adds a third, so exactly two relations
    // must have been read. A failed ASSERT leaves Load only, not the test that called it.
    ASSERT_EQ(Job.Nre, 2);
    Job.NLI = 1;
    auto& l = Job.Linear_Restraint[0];
    l.Identifier = "sumocc";
    l.N_Coeff = 2;
    l.Restraint_Value = 1.0f;
    l.Restraint_Sigma = 0.001234567f;
    l.Restraint_Coeff = {1.0f, -0.333333f};
    l.Param_Number = {2, 3};
    Phase_Record& ph = Phase[0];
    ph.Dis = 2;
    ph.Distance_Constraint[0] = {{"Pb", "O1"}, -26, {0.333333f, 0.0f, 0.5f}, 2.7654321f, 0.01f};
    ph.Distance_Constraint[1] = {{"S", "O1"}, 0, {0.0f, 0.0f, 0.0f}, 1.47f, 0.005f};  // no operator entry
    ph.Ang = 1;
    ph.Angle_Constraint[0].Angle_Labels = {"O1", "S", "O1"};
    ph.Angle_Constraint[0].Angle_Operators = {1, 3};
    ph.Angle_Constraint[0].Angle_Translations = {0, 0, 0, 0, 0, 1};
    ph.Angle_Constraint[0].Angle_Value = 109.4712f;
    ph.Angle_Constraint[0].Angle_Sigma = 0.5f;
    ph.Mom_Constraints = 1;  // kept by a phase that is not magnetic
    ph.Moment_Constraint[0] = {"Fe", 4.5f, 0.1f};
}

struct editor_restraints_dialog : ::testing::Test {
    void SetUp() override { Editor_Test::Start_Dialog_Tests(); }
    void TearDown() override { Gui::Remove_Script(); }
    // Types the fields, then presses exit_button: 1 is OK, 2 is Cancel. Nothing here takes the
    // script away again; TearDown does.
    void Run(int exit_button, std::vector<std::pair<int, std::string>> fields = {}) {
        Gui::Install_Script({}, {Editor_Test::Answer(exit_button, std::move(fields))});
        Editor::Edit_Restraints_Information();
    }
};

TEST_F(editor_restraints_dialog, OkWithoutEditsKeepsEveryRestraint) {
    for (const int jbt : {0, -5}) {
        Load();
        // Set after Load, which reads the control file again, and before the snapshot, so both
        // snapshots belong to the same kind of phase.
        Phase[0].Jbt = jbt;  // -5: a magnetic phase, whose angle page is not offered
        const std::string before = Restraint_Fields();
        Run(1);
        EXPECT_TRUE(Box_Texts().empty()) << jbt;
        EXPECT_EQ(Restraint_Fields(), before) << "Jbt " << jbt;
    }
}

TEST_F(editor_restraints_dialog, AnEditChangesExactlyItsValue) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> fields;
        std::function<void()> expected;
    };
    // Row 2, column 4 of grid 1215 is the step of relation 2, stored in DVX[1]. For the operator,
    // list entry 19 stands for index 17 and the 1 in column 4 turns it negative, giving -17. An
    // emptied translation cell counts as three zeros, and a smaller count in field 1256 drops the
    // later restraint.
    const std::vector<Case> cases = {
        {"step of limit 2", {{1215, "2,4,-0.25"}}, [] { Parameter_Arrays.DVX[1] = -0.25f; }},
        {"boundary flag of limit 1", {{1215, "1,5,1"}}, [] { Parameter_Arrays.JPOUT[0] = 1; }},
        {"distance operator (x, z,-y) with C", {{1320, "2,3,19"}, {1320, "2,4,1"}},
         [] { Phase[0].Distance_Constraint[1].Dist_Operator = -17; }},
        {"blank translation", {{1320, "1,5,"}}, [] { Phase[0].Distance_Constraint[0].Dist_Translation = {0, 0, 0}; }},
        {"angle value", {{1319, "1,10,110.5"}}, [] { Phase[0].Angle_Constraint[0].Angle_Value = 110.5f; }},
        {"linear sigma", {{1427, "1,4,0.002"}}, [] { Job.Linear_Restraint[0].Restraint_Sigma = 0.002f; }},
        {"fewer distance restraints", {{1256, "1"}}, [] { Phase[0].Dis = 1; }},
    };
    for (const Case& c : cases) {
        Load();
        const std::string as_read = Restraint_Fields();
        // Cancel goes first with the same typed fields, so the OK run below still starts from the
        // loaded values.
        Run(2, c.fields);
        EXPECT_EQ(Restraint_Fields(), as_read) << c.what << ": Cancel";
        Run(1, c.fields);
        EXPECT_TRUE(Box_Texts().empty()) << c.what;
        // Taken before expected() runs, because that assigns the wanted value to this same model.
        // The two texts agree only if the dialog had already stored it.
        const std::string edited = Restraint_Fields();
        c.expected();
        EXPECT_EQ(edited, Restraint_Fields()) << c.what;
    }
}

TEST_F(editor_restraints_dialog, OperatorEntriesAndTheirIndexes) {
    struct Case { int index; int entry; };
    // Entries 1, 2 and 27 are no operators, which shifts the numbering twice: 1 gives 3 and 24
    // gives 26 (index + 2), then 25 gives 28 and 36 gives 39 (index + 3). The sign is ignored, so
    // -26 gives 29, and an index outside 1 to 36 gives entry 0.
    for (const Case c : {Case{1, 3}, Case{24, 26}, Case{-26, 29}, Case{25, 28}, Case{36, 39}, Case{0, 0}, Case{37, 0}}) {
        EXPECT_EQ(Editor::Operator_Entry(c.index), c.entry) << c.index;
        // Entry 0 cannot be turned back into its index: 37 gives 0, and 0 gives index 0 rather
        // than 37.
        if (c.entry) {
            EXPECT_EQ(Editor::Operator_Index(c.entry), std::abs(c.index));
        }
    }
    for (int entry : {0, 1, 2, 27, 40}) EXPECT_EQ(Editor::Operator_Index(entry), 0) << entry;
}

TEST_F(editor_restraints_dialog, BadEntriesShowTheirMessageAndKeepTheDialogOpen) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> fields;
        const char* message;
    };
    // 1e39 is a well-formed number but lies above the largest single-precision value, about
    // 3.4e38. Raising the count in field 1214 from 2 to 3 adds a row without a parameter, and the
    // message names that row.
    const std::vector<Case> cases = {
        {"a frame heading as operator", {{1320, "1,3,27"}}, "Option no valid"},
        {"two numbers as translation", {{1320, "1,5,0.5 0.5"}}, "Three reals are expected"},
        {"an unreadable limit", {{1215, "1,2,abc"}}, "There are some fields undefined"},
        {"a limit single precision cannot hold", {{1215, "1,2,1e39"}}, "There are some fields undefined"},
        {"a count beyond its range", {{1371, "31"}}, "There are some fields undefined"},
        {"a new limit row naming no parameter", {{1214, "3"}}, "Range limit relation 3 names no refined parameter"},
    };
    for (const Case& c : cases) {
        Load();
        const std::string before = Restraint_Fields();
        Gui::Install_Script({}, {Gui::Scripted_Answer{1, c.fields, {}, {}, {}, {}}});  // OK, then the script ends: Cancel
        Editor::Edit_Restraints_Information();
        // ASSERT rather than EXPECT, since the next lines index the first box and must not run
        // when none was shown.
        ASSERT_EQ(Box_Texts().size(), 1u) << c.what;
        EXPECT_EQ(Box_Texts()[0], c.message) << c.what;
        EXPECT_EQ(Gui::Recorded().boxes[0].title, "Information Message");
        // The page that failed stored nothing of itself.
        if (std::string(c.message) == "Option no valid" || std::string(c.message) == "Three reals are expected") {
            EXPECT_EQ(Phase[0].Dis, 2) << c.what;
            EXPECT_EQ(Phase[0].Distance_Constraint[0].Dist_Operator, -26) << c.what;
        } else {
            // With the other messages nothing may have changed on any page, so the complete
            // snapshot is compared.
            EXPECT_EQ(Restraint_Fields(), before) << c.what;
        }
    }
}

TEST_F(editor_restraints_dialog, WithoutPhasesOnlyTheParameterPagesAreStored) {
    Load();
    const int nph = Job.Nph;
    // Only the count goes to 0. The phase record keeps its two distances and one angle, so the
    // checks below can tell whether a phase page was stored. The count is put back after the run
    // because Job is shared.
    Job.Nph = 0;
    Run(1, {{1215, "1,3,0.75"}});
    Job.Nph = nph;
    EXPECT_FLOAT_EQ(Parameter_Arrays.VLIM2[Parameter_Arrays.ILI[0] - 1], 0.75f);
    EXPECT_EQ(Phase[0].Dis, 2);
    EXPECT_EQ(Phase[0].Ang, 1);
}

}  // namespace
