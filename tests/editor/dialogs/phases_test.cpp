// The Phases dialog (101) on real control files, driven by the scripted person.
#include "editor/dialogs/section_dialogs.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/phase_operations.hpp"
#include "tests/editor/dialogs/phase_dialog_support.hpp"

namespace {

using namespace Phase_Dialog_Test;
using namespace Refinement_Model;
using rcf_harness::Ph;

constexpr int D = 101;

struct Phase_Fields {
    std::string name;
    int jbt;
    float atz;
    bool operator==(const Phase_Fields&) const = default;
};
std::vector<Phase_Fields> Phases() {
    std::vector<Phase_Fields> v;
    for (int n = 1; n <= Job.Nph; ++n) v.push_back({Ph(n).Phase_Name, Ph(n).Jbt, Ph(n).ATZ});
    return v;
}

class Phases_Test : public Fixture {};

TEST_F(Phases_Test, Ok_Without_Edits_Keeps_Every_Phase_And_A_Typed_Name_Changes_Only_The_Name) {
    Load("xray_neutron_two_phases.rcf");
    ASSERT_EQ(Job.Nph, 2);
    Ph(1).ATZ = 123.456789f;  // more digits than the field shows
    const auto before = Phases();
    const std::string file_before = Written_Control_File();
    ASSERT_FALSE(file_before.empty());
    Script({}, {Answer(1)});
    Editor::Edit_Phases_Information();
    EXPECT_EQ(Phases(), before);
    EXPECT_EQ(Written_Control_File(), file_before);

    Script({}, {Answer(1, {{1239, "Renamed phase"}})});
    Editor::Edit_Phases_Information();
    auto expected = before;
    expected[0].name = "Renamed phase";
    EXPECT_EQ(Phases(), expected);
    const std::string renamed = Written_Control_File();
    EXPECT_NE(renamed.find("Renamed phase"), std::string::npos);
    EXPECT_EQ(renamed.find(before[0].name), std::string::npos);

    // Cancel stores nothing.
    Script({}, {Answer(2, {{1239, "Not stored"}, {1270, "4"}})});
    Editor::Edit_Phases_Information();
    EXPECT_EQ(Phases(), expected);
}

TEST_F(Phases_Test, Kind_And_Coefficient_Are_Stored_From_The_Controls) {
    Load("xray_one_phase.rcf");
    Script({}, {Answer(1, {{1270, "5"}, {1205, "2"}, {1268, "12.5"}})});
    Editor::Edit_Phases_Information();
    EXPECT_EQ(Ph(1).Jbt, -2);
    EXPECT_FLOAT_EQ(Ph(1).ATZ, 12.5f);
    // Switching to "Calculated automatically" stores 0.
    Script({}, {Answer(1, {{1205, "1"}})});
    Editor::Edit_Phases_Information();
    EXPECT_FLOAT_EQ(Ph(1).ATZ, 0.0f);
}

TEST_F(Phases_Test, Values_Without_A_Place_In_The_Controls_Are_Kept) {
    Load("xray_one_phase.rcf");
    Ph(1).Jbt = 6;         // no list entry
    Ph(1).ATZ = 0.0005f;   // shown as automatic
    Script({}, {Answer(1)});
    Editor::Edit_Phases_Information();
    EXPECT_EQ(Ph(1).Jbt, 6);
    EXPECT_FLOAT_EQ(Ph(1).ATZ, 0.0005f);
}

TEST_F(Phases_Test, A_Bad_Coefficient_Is_Refused_And_The_Dialog_Stays_Open) {
    Load("xray_one_phase.rcf");
    const auto before = Phases();
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {{"abc", "Some fields are undefined"}, {"", "Some fields are undefined"},
                 {"-3", "The coefficient must lie between 0 and 1.0E15"}};
    for (const auto& c : cases) {
        // OK refused, then Cancel from the queue ends the dialog.
        Script({Button(D, 2)}, {Answer(1, {{1205, "2"}, {1268, c.typed}})});
        Editor::Edit_Phases_Information();
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{c.message}) << c.typed;
        EXPECT_EQ(Phases(), before);
    }
}

TEST_F(Phases_Test, Without_Phases_Only_Add_Works_And_Makes_Phase_One) {
    Job.Nph = 0;
    Job.NPATT = 1;
    // The answer presses Add; the queued OK then closes.
    Script({Button(D, 1)}, {Answer(1138)});
    Editor::Edit_Phases_Information();
    EXPECT_EQ(Job.Nph, 1);
    EXPECT_EQ(Per_Pattern_Block[0].Phase[0].Contribution, 1);
}

// At sixteen phases Add is refused: it showed phase 16 as a phase just added, its kind list on
// position 1, and OK then stored that kind over phase 16's own (a magnetic phase became a
// structural one).
TEST_F(Phases_Test, Add_Stops_At_Sixteen_Phases) {
    Load("xray_one_phase.rcf");
    Job.Nph = 16;
    Ph(16).Phase_Name = "Sixteenth";
    Ph(16).Jbt = 1;
    // Last, Add, then OK.
    Script({Button(D, 1138), Button(D, 1)}, {Answer(1141)});
    Editor::Edit_Phases_Information();
    EXPECT_EQ(Job.Nph, 16);
    EXPECT_EQ(Ph(16).Phase_Name, "Sixteenth");
    EXPECT_EQ(Ph(16).Jbt, 1);
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"=> Error increasing the number of Phases. You have the maximum possible! "});
}

TEST_F(Phases_Test, Deleting_A_Middle_Phase_Moves_The_Later_Ones_Down) {
    Load("xray_neutron_two_phases.rcf");
    Job.Nph = 3;
    Ph(3).Phase_Name = "Third";
    Ph(3).Jbt = 2;
    // Next shows phase 2, Delete removes it, OK stores the shown phase (the former third).
    Script({Button(D, 1139), Button(D, 1)}, {Answer(1140)});
    Editor::Edit_Phases_Information();
    EXPECT_EQ(Job.Nph, 2);
    EXPECT_EQ(Ph(2).Phase_Name, "Third");
    EXPECT_EQ(Ph(2).Jbt, 2);
    // Deleting the last phase lowers the count.
    Script({Button(D, 1139), Button(D, 1)}, {Answer(1141)});
    Editor::Edit_Phases_Information();
    EXPECT_EQ(Job.Nph, 1);
}

// Three magnetic phases, the first and the last with a lattice anti-translation each (not the
// same one), the middle one without. Deleting the first in the dialog, or appending a copy of
// the first, and saving must give a file that reads back with every phase and its own
// translations.
struct Lattice_Of_Phase {
    std::string name;
    int centrings;
    std::array<float, 4> translation;
    bool operator==(const Lattice_Of_Phase&) const = default;
};
std::vector<Lattice_Of_Phase> Lattices() {
    std::vector<Lattice_Of_Phase> v;
    for (int n = 1; n <= Job.Nph; ++n) {
        const auto& ph = Ph(n);
        v.push_back({ph.Phase_Name, ph.N_Centring, ph.N_Centring > 0 ? ph.Centring_Translations[1] : std::array<float, 4>{}});
    }
    return v;
}

TEST_F(Phases_Test, Deleted_Or_Copied_Phases_Keep_Their_Lattice_Translations_In_The_Saved_File) {
    const rcf_fixtures::Control_File_Fixture file{"magnetic_anti_translations.rcf", {"magnetic_anti_translations.int"}};
    const auto read = [&](const std::string& text) {
        const auto r = rcf_harness::Read_Control_Text(file, text);
        EXPECT_EQ(r.code, 0) << r.Message_Text();
        return r.code == 0;
    };
    ASSERT_TRUE(read(rcf_harness::Fixture_Text(file.file)));
    const auto a = Lattices();
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(a[1].centrings, 0);
    ASSERT_GT(a[0].centrings, 0);
    ASSERT_NE(a[0].translation, a[2].translation);

    // Delete (the shown phase is the first), then OK.
    Script({Button(D, 1)}, {Answer(1139)});
    Editor::Edit_Phases_Information();
    ASSERT_EQ(Job.Nph, 2);
    ASSERT_TRUE(read(Written_Control_File()));
    EXPECT_EQ(Lattices(), (std::vector<Lattice_Of_Phase>{a[1], a[2]}));

    ASSERT_TRUE(read(rcf_harness::Fixture_Text(file.file)));
    const int first = 1;
    Copy_Phase(Process_Job, first);
    ++Job.Nph;
    ASSERT_TRUE(read(Written_Control_File()));
    EXPECT_EQ(Lattices(), (std::vector<Lattice_Of_Phase>{a[0], a[1], a[2], a[0]}));
}

// A name typed on a phase is kept when the person moves to another phase or adds one before
// OK (the Patterns dialog keeps a typed weight the same way), and the phase moved to shows
// its own name.
TEST_F(Phases_Test, Moving_On_Or_Adding_Keeps_The_Name_Typed_On_The_Phase_Left) {
    struct Case {
        const char* what;
        int button;
        int phases_after;
    };
    for (const Case c : {Case{"Next", 1140, 2}, Case{"Add Phase", 1138, 3}}) {
        SCOPED_TRACE(c.what);
        Load("xray_neutron_two_phases.rcf");
        const std::string second = Ph(2).Phase_Name;
        Script({Button(D, 1)}, {Answer(c.button, {{1239, "Renamed phase one"}})});
        Editor::Edit_Phases_Information();
        EXPECT_EQ(Job.Nph, c.phases_after);
        EXPECT_EQ(Ph(1).Phase_Name, "Renamed phase one");
        EXPECT_EQ(Ph(2).Phase_Name, second);
    }
}

TEST_F(Phases_Test, The_Symmetry_And_Contribution_Buttons_Open_Their_Dialogs_For_The_Shown_Phase) {
    Load("xray_neutron_two_phases.rcf");
    Ph(2).Isy = 0;
    // Next (phase 2), then Symmetry with the kind chosen in the list: a profile-matching kind
    // drops the reflection lists when the symbol changes.
    rcf_harness::In(2, 1).Irf = 2;
    Script({Button(D, 1232), Button(D, 2)}, {Answer(1140, {}), Answer(1, {{1233, "P n m a"}})});
    Editor::Edit_Phases_Information();
    EXPECT_EQ(Ph(2).Space_Group_Symbol, "P n m a");
    EXPECT_EQ(rcf_harness::In(2, 1).Irf, std::abs(Ph(2).Jbt) == 2 ? 0 : 2);
    // Contribution to Patterns for phase 1: its first page unchecked.
    Script({Button(D, 1283), Button(D, 2)}, {Answer(0), Answer(1, {{1300, "0"}})});
    Editor::Edit_Phases_Information();
    EXPECT_EQ(rcf_harness::In(1, 1).Contribution, 0);
}

TEST_F(Phases_Test, One_Phase_In_One_Pattern_Always_Contributes) {
    Load("xray_one_phase.rcf");
    Per_Pattern_Block[0].Phase[0].Contribution = 0;
    Script({}, {Answer(2)});
    Editor::Edit_Phases_Information();
    EXPECT_EQ(Per_Pattern_Block[0].Phase[0].Contribution, 1);
}

}  // namespace
