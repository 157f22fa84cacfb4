// The contribution of a phase to each pattern (dialog 168) on real control files.
#include "editor/dialogs/section_dialogs.hpp"
#include "tests/editor/dialogs/phase_dialog_support.hpp"

namespace {

using namespace Phase_Dialog_Test;
using namespace Refinement_Model;
using rcf_harness::In;
using rcf_harness::Ph;

constexpr int D = 168;

// What one phase stores for one pattern. The defaulted comparison is exact for the floats, so a
// value that came back rounded to the digits of its field counts as a change.
struct Slot_Fields {
    int contribution, jtyp, npr, irf, more;
    float brind, rmua, rmub, rmuc;
    bool operator==(const Slot_Fields&) const = default;
};
// Entry k - 1 belongs to pattern k, so expected[0] in the tests is pattern 1. Slots after
// Job.NPATT are left out and need a check of their own.
std::vector<Slot_Fields> Slots(int phase) {
    std::vector<Slot_Fields> v;
    for (int k = 1; k <= Job.NPATT; ++k) {
        const auto& s = In(phase, k);
        // The order must follow the declaration of Slot_Fields. More belongs to the phase, so the
        // same value is repeated in the entry of each pattern.
        v.push_back({s.Contribution, s.Jtyp, s.Npr, s.Irf, Ph(phase).More, s.Brind, s.Rmua, s.Rmub, s.Rmuc});
    }
    return v;
}

class Contribution_Test : public Fixture {};

TEST_F(Contribution_Test, Ok_Without_Edits_Keeps_Every_Pattern_Also_After_Changing_Page) {
    Load("xray_neutron_two_phases.rcf");
    // The script below turns to page 2, which needs a second pattern.
    ASSERT_EQ(Job.NPATT, 2);
    Ph(1).More = 1;
    In(1, 1).Brind = 0.8123456f;  // more digits than "(f7.3)" shows
    In(1, 2).Rmub = 2.34567f;
    const auto before = Slots(1);
    // The written file also covers what Slot_Fields leaves out. It must not be empty, since two
    // failed writes would compare equal.
    const std::string file_before = Written_Control_File();
    ASSERT_FALSE(file_before.empty());
    Script({Tab(D, 2), Button(D, 1)}, {Answer(0)});
    Editor::Edit_Pattern_Contribution(Process_Job, 1);
    EXPECT_EQ(Slots(1), before);
    EXPECT_EQ(Written_Control_File(), file_before);
}

TEST_F(Contribution_Test, Typed_Values_Change_Exactly_Their_Fields) {
    Load("xray_neutron_two_phases.rcf");
    Ph(1).More = 1;
    // Starting from the stored state and changing two members makes the comparison cover the rest
    // too: pattern 2 and the untouched fields of pattern 1.
    auto expected = Slots(1);
    // Page 1: peak shape Gaussian (position 2), Brindley 0.5; page 2 untouched.
    Script({}, {Answer(1, {{1307, "2"}, {1309, "0.5"}})});
    Editor::Edit_Pattern_Contribution(Process_Job, 1);
    expected[0].npr = 0;
    expected[0].brind = 0.5f;
    EXPECT_EQ(Slots(1), expected);
    // Cancel stores nothing.
    Script({}, {Answer(2, {{1307, "7"}, {1309, "0.9"}})});
    Editor::Edit_Pattern_Contribution(Process_Job, 1);
    // Still Npr 0 and Brindley 0.5 from the first run, not the 7 and 0.9 typed before Cancel.
    EXPECT_EQ(Slots(1), expected);
}

TEST_F(Contribution_Test, Codes_Without_Their_Own_Position_Are_Kept) {
    Load("xray_one_phase.rcf");
    In(1, 1).Contribution = 1;
    // None of these three codes has a position in its list, so an OK that stored the position
    // shown would replace them.
    In(1, 1).Npr = 13;
    In(1, 1).Irf = -4;
    In(1, 1).Jtyp = 7;
    Script({}, {Answer(1)});
    Editor::Edit_Pattern_Contribution(Process_Job, 1);
    EXPECT_EQ(In(1, 1).Npr, 13);
    EXPECT_EQ(In(1, 1).Irf, -4);
    EXPECT_EQ(In(1, 1).Jtyp, 7);
    // A position chosen by the person is stored by the table.
    Script({}, {Answer(1, {{1308, "3"}, {1301, "3"}})});
    Editor::Edit_Pattern_Contribution(Process_Job, 1);
    // A position is not the code itself: the third entry stores 1 for Irf and -1 for Jtyp.
    EXPECT_EQ(In(1, 1).Irf, 1);
    EXPECT_EQ(In(1, 1).Jtyp, -1);
}

// Switching a powder phase to single-crystal integrated intensities (position 6, Irf 4) clears
// the powder values in the slots that become Sc2..Sc24, Ext1..Ext7 and lambda/2 (the V of
// -0.3 would be read as a negative Sc4); the scale and the cell stay. Back to a powder list,
// nothing is cleared.
TEST_F(Contribution_Test, Single_Crystal_Kind_Starts_From_Its_Own_Defaults) {
    Load("xray_one_phase.rcf");
    // A reference into the model, so the checks below read what the dialog stored.
    auto& p = In(1, 1);
    p.Contribution = 1;
    p.Irf = 0;
    for (int slot = 1; slot <= 38; ++slot) {
        // Each slot gets its own nonzero pair, for example 0.5 and 51 for slot 5, so a slot
        // cleared or kept by mistake shows up.
        p.Profile_Value[std::size_t(slot - 1)] = 0.1f * float(slot);
        p.Profile_Code[std::size_t(slot - 1)] = 10.0f * float(slot) + 1.0f;
    }
    p.Profile_Value[3] = -0.3f;
    Script({}, {Answer(1, {{1308, "6"}})});
    Editor::Edit_Pattern_Contribution(Process_Job, 1);
    // Either sign of 4 is accepted. Without the switch the slot checks below would mean nothing,
    // hence the ASSERT.
    ASSERT_EQ(std::abs(p.Irf), 4);
    for (int slot = 1; slot <= 38; ++slot) {
        SCOPED_TRACE(slot);
        // Slot 1 is the scale and slots 6 to 11 are the six cell parameters; 2 to 5 and 12 to 38
        // must be zero, values and codes alike.
        const bool kept = slot == 1 || (slot >= 6 && slot <= 11);
        EXPECT_EQ(p.Profile_Value[std::size_t(slot - 1)], kept ? 0.1f * float(slot) : 0.0f);
        EXPECT_EQ(p.Profile_Code[std::size_t(slot - 1)], kept ? 10.0f * float(slot) + 1.0f : 0.0f);
    }
    // Index 2 is slot 3, one of those cleared above, so a second clearing on the way back to
    // powder would be seen.
    p.Profile_Value[2] = 0.7f;
    Script({}, {Answer(1, {{1308, "1"}})});
    Editor::Edit_Pattern_Contribution(Process_Job, 1);
    EXPECT_EQ(p.Irf, 0);
    EXPECT_EQ(p.Profile_Value[2], 0.7f);
}

TEST_F(Contribution_Test, Unchecking_Stores_Only_The_Zero_Contribution) {
    Load("xray_one_phase.rcf");
    In(1, 1).Contribution = 1;
    auto expected = Slots(1);
    // The peak shape is changed in the same answer that unticks the contribution; expected keeps
    // the old npr, so that edit must be dropped.
    Script({}, {Answer(1, {{1307, "2"}, {1300, "0"}})});
    Editor::Edit_Pattern_Contribution(Process_Job, 1);
    expected[0].contribution = 0;
    EXPECT_EQ(Slots(1), expected);
}

TEST_F(Contribution_Test, Unchecking_The_Special_Control_Warns_And_Keeps_The_Coefficients) {
    Load("xray_one_phase.rcf");
    In(1, 1).Contribution = 1;
    Ph(1).More = 1;
    In(1, 1).Brind = 0.7f;
    Script({}, {Answer(1, {{1568, "0"}})});
    Editor::Edit_Pattern_Contribution(Process_Job, 1);
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"Disabling this option could be affect other options. See the manual"});
    EXPECT_EQ(Ph(1).More, 0);
    EXPECT_FLOAT_EQ(In(1, 1).Brind, 0.7f);
}

TEST_F(Contribution_Test, An_Unreadable_Coefficient_Keeps_The_Dialog_Open) {
    Load("xray_one_phase.rcf");
    In(1, 1).Contribution = 1;
    Ph(1).More = 1;
    In(1, 1).Brind = 0.7f;
    // Not a number, and a number single precision cannot hold (it would be stored as infinity).
    for (const char* typed : {"x.y", "1e39"}) {
        // The refusal leaves the dialog open, and button 2 then closes it as Cancel. The box must
        // have appeared exactly once.
        Script({Button(D, 2)}, {Answer(1, {{1309, typed}})});
        Editor::Edit_Pattern_Contribution(Process_Job, 1);
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{"Some fields are undefined"}) << typed;
        EXPECT_FLOAT_EQ(In(1, 1).Brind, 0.7f) << typed;
    }
}

TEST_F(Contribution_Test, Pages_Beyond_The_Patterns_Are_Not_Entered) {
    Load("xray_one_phase.rcf");
    In(1, 1).Contribution = 1;
    const auto before = Slots(1);
    In(1, 3).Contribution = 0;
    Script({Tab(D, 3), Button(D, 1)}, {Answer(0)});
    Editor::Edit_Pattern_Contribution(Process_Job, 1);
    EXPECT_EQ(Slots(1), before);
    // Slots stops at Job.NPATT, so the slot behind page 3 is checked directly.
    EXPECT_EQ(In(1, 3).Contribution, 0);
}

}  // namespace
