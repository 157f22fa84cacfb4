// Every dialog of the Refinement Information pages, opened on every pattern and phase of the
// refinement's control-file fixtures and closed with OK without an edit, leaves the model as
// the control-file reader left it, and asks nothing.
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/model/control_file_harness.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "editor/shell/control_files.hpp"

namespace {

using namespace Refinement_Model;

// What the pattern dialogs may write, copied out of the model. The defaulted comparison is exact
// for the floats as well, so a value that loses a digit on its way through a dialog's text cell
// counts as a change.
struct Pattern_Owned {
    std::array<float, Pattern_Parameter_Slots> values, codes;
    std::array<float, Background_Position_Slots> positions;
    int nba, nba_sign, more;
    float bank;
    bool operator==(const Pattern_Owned&) const = default;
};
// The phase's own share, independent of the pattern: vectors, shift model and rules, and further
// parameter names.
struct Phase_Owned {
    int nvk, furth, sol, mods;
    char minus_k;
    std::array<Real3, Max_Operators> vectors, vector_codes;
    std::array<float, 4> axis;
    std::array<std::array<int, 5>, Max_Shift_Conditions> rules;
    std::vector<std::string> names;
    bool operator==(const Phase_Owned&) const = default;
};
// What belongs to one phase in one pattern.
struct Pair_Owned {
    std::array<float, Profile_Slots> values, codes;
    std::array<float, 6> cell;
    bool operator==(const Pair_Owned&) const = default;
};

// Takes the pattern number from 1. The braces fill the members in the order of their declaration,
// so a field added to the struct has to be added here at the same place.
Pattern_Owned Of_Pattern(int p) {
    const Pattern_Record& r = Per_Pattern_Block[std::size_t(p - 1)];
    return {r.Pattern_Value, r.Pattern_Code, r.Background_Position, r.Nba, r.Nba_Sign, r.MORE, r.TwoThetaBank};
}
// The names copied are elements 97 to 196 of the array, a hundred in all.
Phase_Owned Of_Phase(int f) {
    const Phase_Record& r = Phase[std::size_t(f - 1)];
    return {r.Nvk, r.Furth, r.Sol, r.ModS, r.Minus_K_Distinct, r.Propagation_Vectors, r.Propagation_Vector_Codes,
            r.Shift_Axis, r.Shift_Conditions,
            std::vector<std::string>(r.Further_Parameter_Name.begin() + 97, r.Further_Parameter_Name.begin() + 197)};
}
// The phase comes first in the arguments, but in the model the pattern's block holds the phase
// records.
Pair_Owned Of_Pair(int f, int p) {
    const Phase_Pattern_Record& r = Per_Pattern_Block[std::size_t(p - 1)].Phase[std::size_t(f - 1)];
    return {r.Profile_Value, r.Profile_Code, r.Direct_Cell};
}

// The parameter is the file name of a control-file fixture.
class On_Fixtures : public ::testing::TestWithParam<const char*> {};

TEST_P(On_Fixtures, OkWithoutEditsChangesNothing) {
    Gui_Test::Start_Headless();
    Editor::Install_Editor_Message_Boxes();
    // A failed reading ends the test here, as dialogs opened on a partly read model would prove
    // nothing.
    const auto reading = rcf_harness::Read_Fixture(GetParam());
    ASSERT_EQ(reading.code, 0) << reading.Message_Text();
    // This comes before the first snapshot, so a sign it changes belongs to the starting state and
    // is not taken for a dialog's edit.
    Editor::Apply_File_Signs(Process_Job);  // as the editor holds a loaded file
    // The loops stop at seven patterns and eight phases, even if the job counts more.
    const int npatt = std::min(Job.NPATT, 7), nph = std::min(Job.Nph, 8);
    // Each dialog gets a script of its own with the single answer OK, so no answer is left over
    // for the next one. Any message box counts as a failure, reported with its text and with the
    // dialog, pattern and phase it came from.
    auto ok = [](const std::function<void()>& dialog, const std::string& what) {
        Gui::Scripted_Answer a;
        a.exit_button = 1;
        Gui::Install_Script({}, {a});
        dialog();
        for (const auto& b : Gui::Recorded().boxes) ADD_FAILURE() << what << ": " << b.text;
        Gui::Remove_Script();
    };
    // One snapshot spans the three dialogs, so a mismatch names the pattern but not the dialog
    // that caused it.
    for (int p = 1; p <= npatt; ++p) {
        const Pattern_Owned before = Of_Pattern(p);
        const std::string at = std::string(GetParam()) + " pattern " + std::to_string(p);
        ok([&] { Editor::Open_Background_Dialog(Process_Job, p); }, at + " background");
        ok([&] { Editor::Instrumental_Parameters_Dialog(Process_Job, p); }, at + " instrumental");
        ok([&] { Editor::Micro_Absorption_Dialog(Process_Job, p); }, at + " micro-absorption");
        EXPECT_TRUE(Of_Pattern(p) == before) << at;
    }
    // The phase snapshot is compared only after the dialogs of all its patterns have run, while
    // the pair snapshot is taken anew for each pattern. The shifts dialog needs both: its model
    // and rules are stored in the phase, its shift values and codes in the pair.
    for (int f = 1; f <= nph; ++f) {
        const Phase_Owned before = Of_Phase(f);
        const std::string at = std::string(GetParam()) + " phase " + std::to_string(f);
        ok([&] { Editor::Propagation_Vectors_Dialog(Process_Job, f); }, at + " vectors");
        for (int p = 1; p <= npatt; ++p) {
            const Pair_Owned pair = Of_Pair(f, p);
            const std::string in = at + " in pattern " + std::to_string(p);
            ok([&] { Editor::Further_Parameters_Dialog(Process_Job, f, p); }, in + " further");
            ok([&] { Editor::Integrated_Intensities_Dialog(Process_Job, f, p); }, in + " intensities");
            ok([&] { Editor::Hkl_Shifts_Dialog(Process_Job, f, p); }, in + " shifts");
            EXPECT_TRUE(Of_Pair(f, p) == pair) << in;
        }
        EXPECT_TRUE(Of_Phase(f) == before) << at;
    }
}

// Each file becomes a separate test that reads its own model, so one that fails does not stop the
// others.
INSTANTIATE_TEST_SUITE_P(Fixtures, On_Fixtures,
                         ::testing::Values("xray_one_phase.rcf", "xray_neutron_two_phases.rcf", "profile_matching.rcf",
                                           "magnetic_basis_functions.rcf", "rigid_body.rcf"));

}  // namespace
