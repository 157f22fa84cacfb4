// The excluded-regions dialogs driven by the scripted person: adding one interval to the ticked
// profiles, and the administration dialog's deletions on its tree.
#include "plotter/dialogs/profile_dialogs.hpp"
#include "plotter/shared/plotter_state.hpp"

#include "dialog_test_support.hpp"

#include "platform/gui/kit_dialogs.hpp"

#include <array>

namespace {

using namespace Plotter;
using namespace Dialog_Test;

// Checks how excluded regions are added to and deleted from the profiles, by playing the user in
// both dialogs. A test fills the shared profile records, installs its answers and queued buttons,
// calls the dialog function and compares the regions left in the records. An answer serves a
// dialog or box as it opens, while a queued button acts on one that is still open. The status
// handed back by the add function is true on refusal or cancel and false on success.
constexpr int Add = Add_Excluded_Region_Dialog;
constexpr int Admin = Excluded_Regions_Admin_Dialog;
// Row p of this grid stands for profile p, and its check box is in column 3.
constexpr int Grid = 1228;
constexpr int Tree = 1319;

class ExcludedRegions : public Dialog_Fixture {};

std::vector<std::pair<float, float>> Regions(int p) {
    const Profile_File_Record& r = Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)];
    std::vector<std::pair<float, float>> regions;
    // Only the first Excluded_Count entries count as regions; whatever the arrays hold behind them
    // is ignored.
    for (int k = 0; k < r.Excluded_Count; ++k) regions.emplace_back(r.Excluded_Low[k], r.Excluded_High[k]);
    return regions;
}

// Takes at most Max_Excluded_Regions pairs, the size of the arrays. Entries behind the new count
// keep their old values.
void Set_Regions(int p, const std::vector<std::pair<float, float>>& regions) {
    Profile_File_Record& r = Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)];
    r.Excluded_Count = static_cast<int>(regions.size());
    for (std::size_t k = 0; k < regions.size(); ++k) {
        r.Excluded_Low[k] = regions[k].first;
        r.Excluded_High[k] = regions[k].second;
    }
}

TEST_F(ExcludedRegions, TheTwoPositionsComeInEitherOrderAndTheRegionGoesToTheTickedProfilesOnly) {
    Put_Profiles(3);
    Set_Regions(3, {{1.0f, 2.0f}});
    Gui::Install_Script({}, {Answer(1, {Tick(Grid, 1, 3), Tick(Grid, 3, 3)})});
    // Starts at the opposite of the expected value, so the check below passes only if the call
    // sets it.
    bool status = true;
    std::string message = "old";
    Add_Excluded_Region(30.0f, 20.0f, status, message);
    EXPECT_FALSE(status);
    using R = std::vector<std::pair<float, float>>;
    EXPECT_EQ(Regions(1), (R{{20.0f, 30.0f}}));
    EXPECT_TRUE(Regions(2).empty());
    // Appended behind the region already there, never sorted.
    EXPECT_EQ(Regions(3), (R{{1.0f, 2.0f}, {20.0f, 30.0f}}));
    EXPECT_FALSE(Gui::Dialog_Loaded(Add));
}

TEST_F(ExcludedRegions, RefusalsAndCancelAddNothing) {
    struct Case {
        const char* what;
        float x1, x2;
        Gui::Scripted_Answer answer;
        const char* message;
    };
    // Field 1225 is the lower limit and 1224 the upper. Limits passed as arguments are put in
    // order, but typed ones are not: 5 and 4 are refused because 5 >= 4.
    const std::vector<Case> cases = {
        {"equal limits from the menu", 0.0f, 0.0f, Answer(1, {Tick(Grid, 1, 3)}),
         "ERROR: minimal X value >= maximal X value"},
        {"limits typed the wrong way", 0.0f, 0.0f, Answer(1, {{1225, "5"}, {1224, "4"}, Tick(Grid, 1, 3)}),
         "ERROR: minimal X value >= maximal X value"},
        {"nothing ticked", 1.0f, 2.0f, Answer(1), "ERROR: No profile selected to add excluded region"},
        {"ticked then all cleared", 1.0f, 2.0f, Answer(1333, {Tick(Grid, 1, 3)}),
         "ERROR: No profile selected to add excluded region"},
        {"a limit that is no number", 1.0f, 2.0f, Answer(1, {{1225, "abc"}, Tick(Grid, 1, 3)}),
         "ERROR: the limits of the region must be numbers"},
        {"cancel", 1.0f, 2.0f, Answer(2, {Tick(Grid, 1, 3)}), "Cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put_Profiles(2);
        // Starts each case without regions, so a region found afterwards can only come from that
        // case.
        for (int p = 1; p <= 2; ++p) Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)].Excluded_Count = 0;
        // "Deselect all" is followed by OK.
        Gui::Install_Script({Button(Add, 1)}, {c.answer});
        bool status = false;
        std::string message;
        Add_Excluded_Region(c.x1, c.x2, status, message);
        EXPECT_TRUE(status);
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(Regions(1).empty());
        Gui::Remove_Script();
        // A case whose first answer already ends the dialog can leave the queued OK unread, and
        // the next case must not receive it.
        Gui_Test::Drain_Messages();
    }
}

// Button 1332 ticks the rows and leaves the dialog open, so the queued OK is needed to finish. The
// typed 4.5 and 6.25 replace the equal limits 0 and 0, which would be refused.
TEST_F(ExcludedRegions, SelectAllTicksEveryProfile) {
    Put_Profiles(3);
    Gui::Install_Script({Button(Add, 1)}, {Answer(1332, {{1225, "4.5"}, {1224, "6.25"}})});
    bool status = true;
    std::string message;
    Add_Excluded_Region(0.0f, 0.0f, status, message);
    EXPECT_FALSE(status);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(Regions(p), (std::vector<std::pair<float, float>>{{4.5f, 6.25f}}));
}

TEST_F(ExcludedRegions, AFullProfileIsReportedAndSkippedWhileTheOthersTakeTheRegion) {
    Put_Profiles(2);
    std::vector<std::pair<float, float>> full;
    for (int k = 0; k < Max_Excluded_Regions; ++k) full.emplace_back(float(k), float(k) + 0.5f);
    Set_Regions(1, full);
    Gui::Install_Script({}, {Answer(1, {Tick(Grid, 1, 3), Tick(Grid, 2, 3)})});
    bool status = true;
    std::string message;
    Add_Excluded_Region(200.0f, 210.0f, status, message);
    // One full profile does not make the whole call fail: the status still reports success, and
    // the refusal shows only in the message box.
    EXPECT_FALSE(status);
    EXPECT_EQ(Regions(1), full);  // 100 is the limit: the hundredth was accepted, a 101st is not
    EXPECT_EQ(Regions(2).size(), 1u);
    EXPECT_EQ(Error_Boxes(), std::vector<std::string>{"Profile No     1 has too many Excluded Regions"});
}

TEST_F(ExcludedRegions, TreeLabelsLayTheLimitsOutInFixedColumns) {
    EXPECT_EQ(Excluded_Region_Label(3, 10.5f, 12.25f), "( 3)     10.5000 /     12.2500");
    // The region number has two columns and each limit twelve with four decimals. 100 needs three
    // columns, and 1e9 needs fifteen (1000000000.0000), so both turn into asterisks instead of
    // shifting the layout.
    EXPECT_EQ(Excluded_Region_Label(100, -1.0f, 1e9f), "(**)     -1.0000 /************");
}

// The administration dialog: the first answer is the dialog's (tree selection and button), the
// next ones the confirmation boxes; the queue closes it with "Return".
struct Admin_Case {
    const char* what;
    int selected;  // tree item
    int button;
    std::vector<int> box_answers;  // 1 OK, 2 the other button
    std::vector<std::vector<std::pair<float, float>>> after;  // regions of profiles 1 and 2
    std::size_t boxes;  // confirmation boxes shown
};

TEST_F(ExcludedRegions, AdministrationDeletesWhatIsSelectedOnlyWhenConfirmed) {
    using R = std::vector<std::pair<float, float>>;
    const R abc{{1, 2}, {3, 4}, {5, 6}};
    const R d{{7, 8}};
    // A tree item is numbered profile * Excluded_Tree_Step + region. So p1 + 2 is region 2 of
    // profile 1, p2 alone is the whole of profile 2, and 0 means no selection.
    const int p1 = Excluded_Tree_Step, p2 = 2 * Excluded_Tree_Step;
    // Button 1322 deletes the selected item and 1323 deletes everything, whatever is selected: the
    // last case selects region 1 of profile 1, yet both profiles end up empty. With nothing
    // selected, 1322 asks no question, hence no box answers.
    const std::vector<Admin_Case> cases = {
        {"region 2 of profile 1", p1 + 2, 1322, {1}, {{{1, 2}, {5, 6}}, d}, 1},
        {"region 2, answered no", p1 + 2, 1322, {2}, {abc, d}, 1},
        {"all of profile 2", p2, 1322, {1}, {abc, {}}, 1},
        {"nothing selected", 0, 1322, {}, {abc, d}, 0},
        {"delete all, answered no", 0, 1323, {2}, {abc, d}, 1},
        {"delete all", p1 + 1, 1323, {1}, {{}, {}}, 1},
    };
    for (const Admin_Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put_Profiles(2);
        Set_Regions(1, abc);
        Set_Regions(2, d);
        std::deque<Gui::Scripted_Answer> answers{Answer(c.button, c.selected ? Fields{{Tree, std::to_string(c.selected)}} : Fields{})};
        for (const int a : c.box_answers) answers.push_back(Answer(a));
        // Taken before the call, because the check below needs the change in the counter: it must
        // rise when a region was deleted and stay put when the user said no.
        const int redraws = Shared_State().Plot_Redraw_Count;
        Gui::Install_Script({Button(Admin, 1)}, answers);
        Delete_Excluded_Regions();
        EXPECT_EQ(Regions(1), c.after[0]);
        EXPECT_EQ(Regions(2), c.after[1]);
        ASSERT_EQ(Gui::Recorded().boxes.size(), c.boxes);
        const bool deleted = Regions(1) != abc || Regions(2) != d;
        EXPECT_EQ(Shared_State().Plot_Redraw_Count > redraws, deleted);
        if (deleted && Regions(1).empty() && Regions(2).empty()) {
            // Deleting everything must also zero the stored limits, not just set the count to 0,
            // which Regions() alone would not show.
            EXPECT_EQ(Shared_State().Profile_Files[0].Excluded_High, (std::array<float, Max_Excluded_Regions>{}));
        }
        EXPECT_FALSE(Gui::Dialog_Loaded(Admin));
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
    }
}

TEST_F(ExcludedRegions, TheConfirmationNamesTheRegionAndTheProfile) {
    Put_Profiles(1);
    Set_Regions(1, {{1, 2}, {3, 4}});
    Gui::Install_Script({Button(Admin, 1)},
                        {Answer(1322, {{Tree, std::to_string(Excluded_Tree_Step + 2)}}), Answer(2)});
    Delete_Excluded_Regions();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Confirmation....");
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "Do you want to delete the excluded region\rNo   2 of profile: p1 ?");
}

// Item numbers of neighbouring profiles must not overlap. With a step of 100, region 100 of
// profile 1 would get number 200, the same as profile 2 itself, and the wrong regions would go.
TEST_F(ExcludedRegions, TheHundredthRegionHasAnItemOfItsOwn) {
    Put_Profiles(2);
    std::vector<std::pair<float, float>> full;
    for (int k = 0; k < Max_Excluded_Regions; ++k) full.emplace_back(float(k), float(k) + 0.5f);
    Set_Regions(1, full);
    Set_Regions(2, {{7, 8}});
    Gui::Install_Script({Button(Admin, 1)},
                        {Answer(1322, {{Tree, std::to_string(Excluded_Tree_Step + 100)}}), Answer(1)});
    Delete_Excluded_Regions();
    // The hundredth region is the last one, so the expected list is the full one without its end.
    full.pop_back();
    EXPECT_EQ(Regions(1), full);
    EXPECT_EQ(Regions(2).size(), 1u);
}

TEST_F(ExcludedRegions, InsertRunsTheAddDialogAndReportsItsErrorsWhileTheDialogStays) {
    Put_Profiles(1);
    // Insert with a region added, then Insert refused (limits left at 0 and 0), then Return.
    Gui::Install_Script({Button(Admin, 1324), Button(Admin, 1)},
                        {Answer(1324), Answer(1, {{1225, "2"}, {1224, "3"}, Tick(Grid, 1, 3)}), Answer(1)});
    Delete_Excluded_Regions();
    EXPECT_EQ(Regions(1), (std::vector<std::pair<float, float>>{{2.0f, 3.0f}}));
    // The third answer ticks no profile either, yet the message is about the limits, so these are
    // checked before the selection. The region from the first insert stays.
    EXPECT_EQ(Error_Boxes(), std::vector<std::string>{"ERROR: minimal X value >= maximal X value"});
    EXPECT_FALSE(Gui::Dialog_Loaded(Add));
    EXPECT_FALSE(Gui::Dialog_Loaded(Admin));
}

}  // namespace
