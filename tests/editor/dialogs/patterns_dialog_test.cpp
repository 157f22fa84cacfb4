// The Patterns dialog with its background and excluded-regions dialogs driven by the
// scripted person, on control files of the refinement tests.
#include "editor/dialogs/section_dialogs.hpp"

#include "patterns_dialog_support.hpp"

#include <functional>

namespace {

using namespace Pattern_Dialog_Test;

class Patterns : public Dialog_Fixture {};

struct Owned {
    int npatt;
    bool classic;
    std::vector<float> reals;
    std::vector<int> ints;
    bool operator==(const Owned&) const = default;
};
// What the three dialogs edit, for every pattern slot in use.
Owned Owned_Fields() {
    Owned o{Job.NPATT, Job.Single_Pattern_Layout, {}, {}};
    for (int p = 1; p <= Job.NPATT; ++p) {
        const Pattern_Record& r = Pattern(p);
        o.reals.insert(o.reals.end(), {r.W_PAT, r.Bkpos, r.Background_Filter_Window});
        o.reals.insert(o.reals.end(), r.LowT.begin(), r.LowT.end());
        o.reals.insert(o.reals.end(), r.HighT.begin(), r.HighT.end());
        // The kind as the writer gives it to the file.
        o.ints.insert(o.ints.end(), {r.Nba_Sign == -1 ? -std::abs(r.Nba) : r.Nba, r.Nex, r.Job});
    }
    return o;
}

TEST_F(Patterns, OkEverywhereWithoutEditsChangesNothing) {
    for (const char* file : {"xray_one_phase.rcf", "xray_neutron_two_phases.rcf", "profile_matching.rcf"}) {
        SCOPED_TRACE(file);
        Read(file);
        const Owned before = Owned_Fields();
        // Background OK, excluded regions OK, next pattern (when there is one), OK.
        Gui::Install_Script({Button(107, 1134), Button(107, 1140), Button(107, 1133), Button(107, 1)},
                            {Answer(1133), Answer(1), Answer(1), Answer(1)});
        Editor::Edit_Patterns_Information();
        EXPECT_EQ(Owned_Fields(), before);
        EXPECT_TRUE(Box_Texts().empty());
    }
}

TEST_F(Patterns, WeightsAreKeptByNavigationAndOkAndRefusedOutsideTheirRange) {
    Read("xray_neutron_two_phases.rcf");
    const float second = Pattern(2).W_PAT;
    // The weight of pattern 1 edited, then Next; pattern 2 edited, then OK.
    Gui::Install_Script({Button(107, 1)}, {Answer(1140, {{1132, "0.25"}}), Answer(1)});
    Editor::Edit_Patterns_Information();
    EXPECT_FLOAT_EQ(Pattern(1).W_PAT, 0.25f);
    EXPECT_FLOAT_EQ(Pattern(2).W_PAT, second);

    Gui::Install_Script({}, {Answer(1, {{1132, "1.5"}}), Answer(1)});
    Editor::Edit_Patterns_Information();
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"The weight of a pattern must be a number from 0 to 1"});
    EXPECT_FLOAT_EQ(Pattern(1).W_PAT, 0.25f);
}

TEST_F(Patterns, DeletingMovesTheLaterPatternDown) {
    Read("xray_neutron_two_phases.rcf");
    ASSERT_EQ(Job.NPATT, 2);
    const std::string second = Pattern(2).Data_File_Name;
    const float weight = Pattern(2).W_PAT;
    // Deleted, then Cancel: the deletion stays and is an edit to save.
    Gui::Install_Script({Button(107, 2)}, {Answer(1139)});
    Editor::Edit_Patterns_Information();
    EXPECT_TRUE(Editor::Shell_Part().File_State.Modified);
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_EQ(Pattern(1).Job, 1);
    EXPECT_FLOAT_EQ(Pattern(1).W_PAT, weight);
    EXPECT_EQ(Pattern(1).Data_File_Name, second);
    EXPECT_TRUE(Box_Texts().empty());
}

TEST_F(Patterns, DeletingTheLastAndAddingUpToTheLimit) {
    Read("xray_neutron_two_phases.rcf");
    // Last, Delete: pattern 1 is left as it was.
    const float first_weight = Pattern(1).W_PAT;
    Gui::Install_Script({Button(107, 1139), Button(107, 1)}, {Answer(1141)});
    Editor::Edit_Patterns_Information();
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_EQ(Pattern(1).Job, 0);
    EXPECT_FLOAT_EQ(Pattern(1).W_PAT, first_weight);

    // Seven Adds from one pattern: six go through, the seventh is refused.
    Pattern(4).W_PAT = 0.5f;
    std::deque<Gui::Message> adds(6, Button(107, 1138));
    adds.push_back(Button(107, 1));
    Gui::Install_Script(adds, {Answer(1138), Answer(1)});
    Editor::Edit_Patterns_Information();
    EXPECT_EQ(Job.NPATT, 7);
    EXPECT_FLOAT_EQ(Pattern(4).W_PAT, 1.0f);
    EXPECT_FLOAT_EQ(Pattern(7).W_PAT, 1.0f);
    EXPECT_FALSE(Job.Single_Pattern_Layout);
    EXPECT_EQ(Box_Texts(),
              std::vector<std::string>{"=> Error increasing the number of Patterns. You have the maximum possible! "});
}

TEST_F(Patterns, EveryPatternDeletedThenOneAdded) {
    Read("xray_one_phase.rcf");
    Gui::Install_Script({Button(107, 1138), Button(107, 1)}, {Answer(1139)});
    Editor::Edit_Patterns_Information();
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_FLOAT_EQ(Pattern(1).W_PAT, 1.0f);
    EXPECT_TRUE(Box_Texts().empty());
}

TEST_F(Patterns, GreyedButtonsDoNothing) {
    Read("xray_neutron_two_phases.rcf");
    Job.Cry = 1;
    const Owned before = Owned_Fields();
    // Previous on the first pattern, the background of a single-crystal job, then Last and
    // Next past the end.
    Gui::Install_Script({Button(107, 1133), Button(107, 1141), Button(107, 1140), Button(107, 1139), Button(107, 1)},
                        {Answer(1137), Answer(1, {{1171, "2"}})});
    Editor::Edit_Patterns_Information();
    // The background answer was never taken; the delete removed pattern 2, the last one.
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_EQ(Pattern(1).Nba, before.ints[0]);
}

TEST_F(Patterns, BackgroundKinds) {
    struct Case {
        int nba;       // as the file gives it
        int position;  // chosen, 0: left as shown
        int stored;    // as the writer gives it back
    };
    const std::vector<Case> cases = {
        {-4, 8, -10}, {-7, 8, -7}, {15, 7, 15}, {0, 7, 10}, {3, 0, 3}, {-2, 0, -2},
        {-10, 0, -10}, {1, 1, 0}, {0, 2, -3}, {0, 3, -1}, {5, 4, -4}, {0, 6, 1},
        // The Chebyshev series is kept by OK; cubic splines chosen over it give points.
        {-5, 0, -5}, {-5, 8, -10}, {-6, 0, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nba) + " -> " + std::to_string(c.position));
        Job.NPATT = 1;
        Pattern(1).Nba_Sign = c.nba < 0 ? -1 : 1;
        Pattern(1).Nba = std::abs(c.nba);
        Pattern(1).Bkpos = 40.0f;
        Fields typed;
        if (c.position) typed.push_back({1171, std::to_string(c.position)});
        Gui::Install_Script({}, {Answer(1, typed)});
        Editor::Edit_Pattern_Background(Refinement_Model::Process_Job, 1);
        const Pattern_Record& r = Pattern(1);
        EXPECT_EQ(r.Nba_Sign == -1 ? -std::abs(r.Nba) : r.Nba, c.stored);
        EXPECT_FLOAT_EQ(r.Bkpos, 40.0f);
    }
}

TEST_F(Patterns, BackgroundValuesFourierWindowAndBrowse) {
    Job.NPATT = 1;
    Pattern(1).Nba = 0;
    Pattern(1).Nba_Sign = 1;
    Pattern(1).Bkpos = 40.1234f;  // "(f10.3)" shows 40.123
    Gui::Install_Script({}, {Answer(1)});
    Editor::Edit_Pattern_Background(Refinement_Model::Process_Job, 1);
    EXPECT_FLOAT_EQ(Pattern(1).Bkpos, 40.1234f);

    // Fourier filtering keeps the window the model holds; then its window edited. A file
    // chosen by Browse is not stored.
    Pattern(1).Background_Filter_Window = 120.0f;
    Gui::Install_Script({Button(118, 1)}, {Answer(1105, {{1171, "5"}, {1180, "12.5"}}), File_Answer("/tmp/back")});
    Editor::Edit_Pattern_Background(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Nba, -2);
    EXPECT_FLOAT_EQ(Pattern(1).Background_Filter_Window, 120.0f);
    EXPECT_FLOAT_EQ(Pattern(1).Bkpos, 12.5f);
    Gui::Install_Script({}, {Answer(1, {{1112, "250"}})});
    Editor::Edit_Pattern_Background(Refinement_Model::Process_Job, 1);
    EXPECT_FLOAT_EQ(Pattern(1).Background_Filter_Window, 250.0f);

    // Cancel stores nothing; an origin that is no number keeps the dialog open.
    Gui::Install_Script({}, {Answer(2, {{1171, "1"}, {1180, "1"}})});
    Editor::Edit_Pattern_Background(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Nba, -2);
    Gui::Install_Script({}, {Answer(1, {{1171, "1"}, {1180, "origin"}}), Answer(1)});
    Editor::Edit_Pattern_Background(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"There are some fields undefined"});
    EXPECT_EQ(Pattern(1).Nba, -2);
}

TEST_F(Patterns, ExcludedRegions) {
    Job.NPATT = 1;
    Pattern(1).Nex = 2;
    Pattern(1).LowT[0] = 0.0f;
    Pattern(1).HighT[0] = 10.004f;  // "(f12.2)" shows 10.00
    Pattern(1).LowT[1] = 120.0f;
    Pattern(1).HighT[1] = 180.0f;
    Gui::Install_Script({}, {Answer(1)});
    Editor::Edit_Excluded_Regions(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Nex, 2);
    EXPECT_FLOAT_EQ(Pattern(1).HighT[0], 10.004f);

    Gui::Install_Script({}, {Answer(1, {Cell(1182, 2, 1, "115.5")})});
    Editor::Edit_Excluded_Regions(Refinement_Model::Process_Job, 1);
    EXPECT_FLOAT_EQ(Pattern(1).LowT[1], 115.5f);
    EXPECT_FLOAT_EQ(Pattern(1).HighT[0], 10.004f);

    // An upper limit emptied: the box is shown, the dialog kept open and nothing stored, so
    // the Cancel that ends it leaves the regions as they were; a count raised by one gives a
    // row that must be typed, and a count lowered with a row that cannot be read drops none.
    struct Refused {
        const char* what;
        Fields typed;
    };
    for (const Refused& c : {Refused{"upper limit emptied", {Cell(1182, 1, 1, "5"), Cell(1182, 2, 2, "")}},
                             Refused{"count raised, new row empty", {{1181, "3"}}},
                             Refused{"count lowered, row unreadable", {{1181, "1"}, Cell(1182, 1, 2, "abc")}}}) {
        Gui::Install_Script({}, {Answer(1, c.typed), Answer(1)});
        Editor::Edit_Excluded_Regions(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{"Cells are undefined. Please check it!"}) << c.what;
        EXPECT_EQ(Pattern(1).Nex, 2) << c.what;
        EXPECT_FLOAT_EQ(Pattern(1).LowT[0], 0.0f) << c.what;
        EXPECT_FLOAT_EQ(Pattern(1).HighT[0], 10.004f) << c.what;
        EXPECT_FLOAT_EQ(Pattern(1).LowT[1], 115.5f) << c.what;
        EXPECT_FLOAT_EQ(Pattern(1).HighT[1], 180.0f) << c.what;
    }

    // Count 0 closes with no regions.
    Gui::Install_Script({}, {Answer(1, {{1181, "0"}})});
    Editor::Edit_Excluded_Regions(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Nex, 0);
}

// The model's reals are single precision: a number beyond it (1e39) typed in a field or a
// cell is refused as a bad entry, not stored as infinity (and written so into the file).
TEST_F(Patterns, ANumberSinglePrecisionCannotHoldIsRefused) {
    Read("xray_one_phase.rcf");
    const float origin = Pattern(1).Bkpos;
    struct Case {
        const char* what;
        std::function<void()> run;
        Fields typed;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"background origin", [] { Editor::Edit_Pattern_Background(Refinement_Model::Process_Job, 1); },
         {{1180, "1e39"}}, "There are some fields undefined"},
        {"excluded region", [] { Editor::Edit_Excluded_Regions(Refinement_Model::Process_Job, 1); },
         {Cell(1182, 1, 1, "-1e39")}, "Cells are undefined. Please check it!"},
    };
    for (const Case& c : cases) {
        const float low = Pattern(1).LowT[0];
        Gui::Install_Script({}, {Answer(1, c.typed), Answer(1)});
        c.run();
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{c.message}) << c.what;
        EXPECT_FLOAT_EQ(Pattern(1).Bkpos, origin) << c.what;
        EXPECT_FLOAT_EQ(Pattern(1).LowT[0], low) << c.what;
    }
}

}  // namespace
