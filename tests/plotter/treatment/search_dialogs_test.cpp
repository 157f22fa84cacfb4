// The search dialogs through the scripted person: the settings shown and read back, cancel, the
// search's result copied into the picked-peak list, the background points and the peaks to fit,
// the fitting wavelengths, the limits of the lists, and the simple search of a zone.
#include "plotter/treatment/peak_search.hpp"
#include "plotter/treatment/treatments.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/treatment/peak_search_part.hpp"

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

#include "search_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <deque>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Plotter;
using namespace Plotter::Peak_Search;
using namespace Search_Test;
using Fields = std::vector<std::pair<int, std::string>>;

// Exit button numbers a scripted answer gives back. Cancel's 2 is also the No of the overwrite
// question in the last test.
constexpr int Ok = 1, Cancel = 2;
// Field numbers under which a scripted answer types its text. The test of the dialog tables checks
// that these numbers carry the expected labels.
constexpr int Peak_Field = 1356, Shoulder_Field = 1357, Bkg_Field = 1358, Iterations_Field = 1359, Type_Group = 1020;
// A straight background whose value at a peak is easy to work out: at x = 5 it is 200 + 15 = 215,
// so a peak of height 1000 there tops out at 1215.
const Background_Law Sloping = [](double x) { return 200.0 + 3.0 * x; };

// Shared ground for the tests: the plotter state, the search settings, the GUI script and the
// recorded boxes are global, so they are put back around each test. The helpers load profile 1,
// answer one dialog and read back the boxes.
class SearchDialogs : public Search_Fixture {
protected:
    void SetUp() override {
        Search_Fixture::SetUp();
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
    }
    // The script goes first, so that no leftover answer can reach a dialog opened later, and the
    // base class cleans up last, in the reverse order of SetUp.
    void TearDown() override {
        Gui::Remove_Script();
        LTMD_Messages::Reset_Headless_Messages();
        Search_Fixture::TearDown();
    }
    // Profile 1 with peaks spaced evenly and the plot window over all of it.
    static void Load_Profile(Diffraction_Pattern p) {
        // The limits are read before the pattern is moved into the state, as the move may leave
        // p.X empty and front() and back() would then be invalid. A test wanting a narrower window
        // sets Plot_Xmin or Plot_Xmax after this call.
        Shared_State().Plot_Xmin = p.X.front();
        Shared_State().Plot_Xmax = p.X.back();
        Shared_State().Profile_Data[0] = std::move(p);
        Shared_State().nperfiles = 1;
    }
    // The first peak stands at 5 and the pattern runs from one unit before it to one unit past the
    // last. With 4 peaks spaced 2.0 apart they are at 5, 7, 9 and 11, in a pattern from 4 to 12.
    static Diffraction_Pattern Evenly_Peaked(int peaks, double spacing = 1.0) {
        std::vector<Known_Peak> list;
        for (int i = 0; i < peaks; ++i) list.push_back({5.0 + spacing * i, 1000.0, 0.15});
        return Pattern(4.0, 6.0 + spacing * (peaks - 1), 0.02, list, Sloping);
    }
    // Fields left out of the list keep the text the dialog opened with, so an empty list accepts
    // or cancels the dialog as shown.
    static Gui::Scripted_Answer Answer(int button, Fields fields = {}) {
        Gui::Scripted_Answer a;
        a.exit_button = button;
        a.fields = std::move(fields);
        return a;
    }
    // Answers a single dialog and returns its two outputs. It serves any callable taking a status
    // and a message by reference.
    template <class Dialog>
    static std::pair<int, std::string> Run(Dialog dialog, Gui::Scripted_Answer answer) {
        Gui::Install_Script({}, {std::move(answer)});
        // Neither 99 nor "unset" is an expected outcome, so a dialog that returns without writing
        // its outputs fails the checks.
        int status = 99;
        std::string message = "unset";
        dialog(status, message);
        Gui::Remove_Script();
        return {status, message};
    }
    // Joins title and text with a colon and a blank. A text that itself starts with a blank
    // therefore shows two, as in "Error Message:  ! No peak detected !".
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.title + ": " + box.text);
        return texts;
    }
    // Marker entries at positions 1 and 4, away from the peaks of the test patterns, so a list
    // that was kept can be told from one that was refilled.
    static void Previous_Peaks() {
        Shared_State().Peak_Count = 2;
        Shared_State().Peak_List[0] = {1.0f, 2.0f, 3.0f};
        Shared_State().Peak_List[1] = {4.0f, 5.0f, 6.0f};
    }
};

TEST_F(SearchDialogs, CancelLeavesTheSettingsAndTheListsAndSaysCancelled) {
    Load_Profile(Evenly_Peaked(3));
    Previous_Peaks();
    Shared_State().Background_Point_Count = 1;
    // The typed values all differ from the settings expected below (0.02, 3, type 1 and 0.05), so
    // storing one of them despite the cancel would show.
    const Fields typed{{Peak_Field, "0.5"}, {Iterations_Field, "7"}, {Type_Group, "2"}, {Bkg_Field, "0.3"}};
    // The state is not reset between the three dialogs, so a change made by one also fails the
    // checks after the next. The braced list compiles because the three functions share one
    // signature.
    for (const auto& run : {Auto_Peaks_Search_Dialog, Auto_Satellite_Search_Dialog, Auto_Background_Dialog}) {
        const auto [status, message] = Run(run, Answer(Cancel, typed));
        EXPECT_EQ(status, -1);
        EXPECT_EQ(message, "Cancelled");
        EXPECT_EQ(Search_Part().peak_threshold, 0.02f);
        EXPECT_EQ(Search_Part().bkg_threshold, 0.05f);
        EXPECT_EQ(Search_Part().Iterations, 3);
        EXPECT_EQ(Shared_State().Peak_Search_Type, 1);
        EXPECT_EQ(Shared_State().Peak_Count, 2);
        EXPECT_EQ(Shared_State().Peak_List[1].Position, 4.0f);
        EXPECT_EQ(Shared_State().Background_Point_Count, 1);
        EXPECT_EQ(Shared_State().Fit_Lambda1, 0.0f);
    }
    // The output file would be written in the working directory. Its absence shows that cancelling
    // stops before a search has written its peaks.
    EXPECT_FALSE(fs::exists("peak.aps"));
}

TEST_F(SearchDialogs, ThePeakSearchShowsTheSettingsStoresWhatIsTypedAndFillsThePickedPeaks) {
    Load_Profile(Evenly_Peaked(4, 2.0));
    Shared_State().Profile_Data[0].Wavelengths[0] = 1.2f;
    // This value is not typed in the answer, so it must survive the trip into the dialog's text
    // and back.
    Search_Part().shoulder_threshold = 3.5f;
    Previous_Peaks();
    // Only what is typed changes: the settings put into the dialog come back as they were.
    const auto [status, message] = Run(Auto_Peaks_Search_Dialog, Answer(Ok, {{Peak_Field, "0.04"}, {Iterations_Field, "2"}}));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(message, " ");
    EXPECT_FLOAT_EQ(Search_Part().peak_threshold, 0.04f);
    EXPECT_FLOAT_EQ(Search_Part().shoulder_threshold, 3.5f);
    EXPECT_FLOAT_EQ(Search_Part().bkg_threshold, 0.05f);
    EXPECT_EQ(Search_Part().Iterations, 2);
    EXPECT_EQ(Shared_State().Peak_Search_Type, 1);
    // A fatal check, since the loop below would otherwise compare stale entries of the list. The
    // two earlier peaks must be replaced, not added to: 4, not 6.
    ASSERT_EQ(Shared_State().Peak_Count, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(Shared_State().Peak_List[i].Position, 5.0 + 2.0 * i, 0.01);
        // Intensity is the full height of the profile, background included. The first peak gives
        // 1000 + 215 = 1215 with a background of 215, and the tolerances are 20 and 5.
        EXPECT_NEAR(Shared_State().Peak_List[i].Intensity, 1000.0 + Sloping(5.0 + 2.0 * i), 20.0);
        EXPECT_NEAR(Shared_State().Peak_List[i].Background, Sloping(5.0 + 2.0 * i), 5.0);
    }
    // Single peaks: both fitting wavelengths are profile 1's, with the ratio 1.
    EXPECT_EQ(Shared_State().Fit_Lambda1, 1.2f);
    EXPECT_EQ(Shared_State().Fit_Lambda2, 1.2f);
    EXPECT_EQ(Shared_State().Fit_Ka2_Ratio, 1.0f);
    EXPECT_TRUE(fs::exists("peak.aps"));
}

// Both searches strip the K-alpha2 companions for type 2, but the fitting wavelengths follow from
// the peak search alone. After the satellite search they are still the zeros of the reset state.
TEST_F(SearchDialogs, TheCopperChoiceSetsTheFitWavelengthsOnlyInThePeakSearch) {
    const double l1 = 1.540599, l2 = 1.54439, pi = std::acos(-1.0);
    std::vector<Known_Peak> peaks;
    for (const double t : {50.0, 70.0, 90.0}) {
        peaks.push_back({t, 2000.0, 0.06});
        // Bragg's law gives the companion's place: the sine of half the angle grows by l2 / l1,
        // about 1.00246. The line at 50 gets a companion near 50.13 and the one at 90 near 90.28,
        // so the gaps exceed the width of 0.06. Its height is half the main line's, matching the
        // ratio 0.5.
        peaks.push_back({360.0 / pi * std::asin(std::sin(t * pi / 360.0) * l2 / l1), 1000.0, 0.06});
    }
    struct Case {
        void (*dialog)(int&, std::string&);
        float lambda1, lambda2, ratio;
    };
    const std::vector<Case> cases{{Auto_Satellite_Search_Dialog, 0.0f, 0.0f, 0.0f},
                                  {Auto_Peaks_Search_Dialog, 1.540599f, 1.54439f, 0.5f}};
    for (const Case& c : cases) {
        // The reset comes before the profile is loaded and is repeated for each case, so that the
        // wavelengths seen at the end are the work of this case's dialog.
        Reset_Plotter_State();
        Reset_Search_Settings();
        Load_Profile(Pattern(45.0, 95.0, 0.01, peaks, Sloping));
        const auto [status, message] = Run(c.dialog, Answer(Ok, {{Type_Group, "2"}}));
        EXPECT_EQ(status, 0) << message;
        EXPECT_EQ(Shared_State().Peak_Search_Type, 2);
        // The K-alpha2 companions are gone in both searches.
        ASSERT_EQ(Shared_State().Peak_Count, 3);
        EXPECT_NEAR(Shared_State().Peak_List[1].Position, 70.0, 0.01);
        EXPECT_EQ(Shared_State().Fit_Lambda1, c.lambda1);
        EXPECT_EQ(Shared_State().Fit_Lambda2, c.lambda2);
        EXPECT_EQ(Shared_State().Fit_Ka2_Ratio, c.ratio);
    }
    // The dialog opens on the type stored: Mo read back unchanged when nothing is typed.
    Shared_State().Peak_Search_Type = 3;
    // The profile of the last case is still loaded, so the dialog has data to search. Its outputs
    // are ignored, as the stored type is what matters here.
    Run(Auto_Satellite_Search_Dialog, Answer(Ok));
    EXPECT_EQ(Shared_State().Peak_Search_Type, 3);
}

TEST_F(SearchDialogs, FailuresReturnTheirMessageAndLeaveTheLists) {
    struct Case {
        const char* name;
        Diffraction_Pattern profile;
        Fields typed;
        std::string message;
    };
    // The first profile has just three points: 10, 10.25 and 10.5. 1E39 is a valid double but lies
    // beyond the largest float, about 3.4E38, so it counts as unreadable. The last profile has 205
    // peaks, five more than the picked-peak list takes.
    const std::vector<Case> cases{
        {"no points in the window", Pattern(10.0, 10.5, 0.25, {}, Sloping), {}, std::string(Too_Few_Background_Message)},
        {"unreadable threshold", Evenly_Peaked(3), {{Peak_Field, "abc"}, {Iterations_Field, "5"}},
         "The value of peak_threshold is not a number!"},
        {"threshold beyond single precision", Evenly_Peaked(3), {{Shoulder_Field, "1E39"}, {Iterations_Field, "5"}},
         "The value of shoulder_threshold is not a number!"},
        {"more than 200 peaks", Evenly_Peaked(205, 0.8), {}, "Maximum number of peaks reached!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Search_Settings();
        Load_Profile(c.profile);
        Previous_Peaks();
        const auto [status, message] = Run(Auto_Peaks_Search_Dialog, Answer(Ok, c.typed));
        EXPECT_EQ(status, -1);
        // Blanks at the end of the expected text are dropped, because the dialog returns its
        // message without them.
        EXPECT_EQ(message, std::string(LTMD_Text_Utilities::Trim_Right(c.message)));
        EXPECT_EQ(Shared_State().Peak_Count, 2);
        EXPECT_EQ(Shared_State().Peak_List[0].Position, 1.0f);
        // The two cases with a bad threshold also type a valid 5 for the iterations. It must not
        // be stored: one unreadable field rejects the whole entry.
        EXPECT_EQ(Search_Part().Iterations, 3);
    }
}

TEST_F(SearchDialogs, TheDialogsShowTheSettingsUnderTheirOwnNames) {
    // Both dialogs are opened and cancelled before their tables are looked up by number.
    Run(Auto_Peaks_Search_Dialog, Answer(Cancel));
    Run(Auto_Background_Dialog, Answer(Cancel));
    struct Case {
        int dialog;
        const char* title;
        std::vector<std::pair<int, std::string>> labels;
    };
    const Case cases[] = {
        {148, "Peaks detection condition",
         {{Peak_Field, ": peak_threshold"}, {Shoulder_Field, ": shoulder_threshold"}, {Bkg_Field, ": bkg_threshold"},
          {Iterations_Field, ": Iterations"}, {Type_Group, "Peak type"}}},
        {149, "Background detect condition", {{Bkg_Field, ": bkg_threshold"}, {Iterations_Field, ": Iterations"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        const std::optional<Gui::Dialog_Table> table = Gui::Registered_Table(c.dialog);
        ASSERT_TRUE(table.has_value());
        EXPECT_EQ(table->title, c.title);
        for (const auto& [number, label] : c.labels) {
            // Controls are found by number, not by their place in the table, so reordering them
            // does not fail the test. Labels must match exactly, including the leading colon and
            // blank.
            const auto control = std::find_if(table->controls.begin(), table->controls.end(),
                                              [number](const Gui::Control& k) { return k.number == number; });
            ASSERT_NE(control, table->controls.end()) << number;
            EXPECT_EQ(control->label, label) << number;
        }
    }
}

TEST_F(SearchDialogs, ASearchWhosePeaksAreAllFilteredAwayEmptiesThePickedPeaks) {
    // A bump of height 10 on a flat 1000, one per cent of the background, is too weak to be kept.
    Load_Profile(Pattern(10.0, 60.0, 0.02, {{30.0, 10.0, 0.3}}, [](double) { return 1000.0; }));
    Previous_Peaks();
    const auto [status, message] = Run(Auto_Peaks_Search_Dialog, Answer(Ok));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(message, " ");
    // An empty result is a success and clears the list, whereas a failed search leaves the two
    // earlier peaks in place.
    EXPECT_EQ(Shared_State().Peak_Count, 0);
}

TEST_F(SearchDialogs, TheBackgroundSearchFillsTheBackgroundPointsUpTo300) {
    // A shallow parabola with its lowest value, 420, at x = 40. It gives 440 at the first peak,
    // where the 1 per cent tolerance below allows 4.4.
    const Background_Law curved = [](double x) { return 500.0 - 4.0 * x + 0.05 * x * x; };
    Load_Profile(Pattern(10.0, 80.0, 0.02, {{20.0, 1000.0, 0.2}, {33.0, 2500.0, 0.15}}, curved));
    const auto [status, message] = Run(Auto_Background_Dialog, Answer(Ok, {{Bkg_Field, "0.08"}, {Iterations_Field, "4"}}));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(message, " ");
    EXPECT_FLOAT_EQ(Search_Part().bkg_threshold, 0.08f);
    EXPECT_EQ(Search_Part().Iterations, 4);
    // Without a minimum count, the loop below would pass on an empty list.
    ASSERT_GE(Shared_State().Background_Point_Count, 10);
    for (int i = 0; i < Shared_State().Background_Point_Count; ++i)
        EXPECT_NEAR(Shared_State().Background_Points[i].Y, curved(Shared_State().Background_Points[i].X), 0.01 * curved(Shared_State().Background_Points[i].X));
    EXPECT_TRUE(fs::exists("background.xy"));

    // 102 400 points make 320 windows: more background points than the list holds.
    Load_Profile(Pattern(0.0, 102399 * 0.01, 0.01, {{500.0, 1000.0, 0.5}}, [](double) { return 100.0; }));
    // A marker count: the overflowing search must leave it at 3, neither filling the list to its
    // limit nor clearing it.
    Shared_State().Background_Point_Count = 3;
    const auto [over, text] = Run(Auto_Background_Dialog, Answer(Ok));
    EXPECT_EQ(over, -1);
    EXPECT_EQ(text, "Max num. points for background");
    EXPECT_EQ(Shared_State().Background_Point_Count, 3);
}

TEST_F(SearchDialogs, PeaksToFitSetTheRangeAndTheHalfWidthsByTheScatteringVariable) {
    const double fwhm = 0.15;
    struct Case {
        const char* variable;
        bool widths;  // true: measured; false with zero: cleared; else kept
        bool zeroed;
    };
    for (const Case& c : std::vector<Case>{{"2THETA", true, false}, {"TOF", false, true}, {"Energy", false, false}}) {
        SCOPED_TRACE(c.variable);
        Reset_Plotter_State();
        Reset_Search_Settings();
        LTMD_Messages::Reset_Headless_Messages();
        Load_Profile(Evenly_Peaked(3));
        Shared_State().Profile_Data[0].Scattering_Variable = c.variable;
        // Moves the lower limit inside the data, between the first point at 4 and the first peak
        // at 5, so the fitting range is seen to follow the plot window and not the profile's ends.
        Shared_State().Plot_Xmin = 4.5f;
        // Marker values in the row to be filled. They show whether the dialog measured, cleared or
        // kept the widths; the shape value must survive in the three cases.
        Shared_State().Fit_Peaks[0].Full_Width = 9.0f;
        Shared_State().Fit_Peaks[0].Left_Half_Width_X = 8.0f;
        Shared_State().Fit_Peaks[0].Half_Maximum = 7.0f;
        Shared_State().Fit_Peaks[0].Half_Width_Flag = true;
        Shared_State().Fit_Peaks[0].Shape_Value = 6.0f;
        Gui::Install_Script({}, {Answer(Ok)});
        Auto_Peaks_To_Fit_Dialog();
        Gui::Remove_Script();
        EXPECT_TRUE(Boxes().empty());
        EXPECT_TRUE(Shared_State().Fit_Range_Low.Set);
        EXPECT_EQ(Shared_State().Fit_Range_Low.X, 4.5f);
        // The Y of the limit is the profile's height there: 200 + 13.5 = 213.5, as the peak at 5
        // is too narrow to add to it.
        EXPECT_NEAR(Shared_State().Fit_Range_Low.Y, Sloping(4.5), 1.0);
        EXPECT_EQ(Shared_State().Fit_Range_High.X, Shared_State().Plot_Xmax);
        ASSERT_EQ(Shared_State().Fit_Peak_Count, 3);
        EXPECT_EQ(Shared_State().Peak_Count, 3);
        const Fit_Peak_Row& row = Shared_State().Fit_Peaks[0];
        EXPECT_EQ(row.Position, Shared_State().Peak_List[0].Position);
        EXPECT_EQ(row.Intensity, Shared_State().Peak_List[0].Intensity);
        EXPECT_TRUE(row.Refine);
        EXPECT_EQ(row.Shape_Value, 6.0f);
        if (c.widths) {
            EXPECT_NEAR(row.Full_Width, fwhm, 0.02);
            EXPECT_TRUE(row.Half_Width_Flag);
            // The left half-height point lies half a width below the position: for a peak at 5
            // with width 0.15, at 4.925. The half level is counted from the background, so a top
            // of 1215 over 215 gives 715.
            EXPECT_FLOAT_EQ(row.Left_Half_Width_X, row.Position - row.Full_Width * 0.5f);
            EXPECT_FLOAT_EQ(row.Half_Maximum,
                            (Shared_State().Peak_List[0].Intensity - Shared_State().Peak_List[0].Background) * 0.5f + Shared_State().Peak_List[0].Background);
        } else if (c.zeroed) {
            EXPECT_EQ(row.Full_Width, 0.0f);
            EXPECT_EQ(row.Left_Half_Width_X, 0.0f);
            EXPECT_EQ(row.Half_Maximum, 0.0f);
            EXPECT_FALSE(row.Half_Width_Flag);
        } else {
            EXPECT_EQ(row.Full_Width, 9.0f);
            EXPECT_EQ(row.Left_Half_Width_X, 8.0f);
            EXPECT_TRUE(row.Half_Width_Flag);
        }
    }
}

// Broad peaks (Gaussians of FWHM 1.2, 2.0 and 0.9 on a flat 200, step 0.02) start their fit
// with their widths at the half level between the top and the background the search gives: by
// hand, FWHM sqrt(ln(A / (L - 200)) / ln 2) for a Gaussian of height A at level L. The width
// was once taken from a segment of the top past the search range, 7 to 12 times too wide.
TEST_F(SearchDialogs, PeaksToFitStartBroadPeaksAtTheirWidths) {
    const std::vector<Known_Peak> peaks = {{20.0, 3000.0, 1.2}, {32.0, 2500.0, 2.0}, {45.0, 2000.0, 0.9}};
    Load_Profile(Pattern(10.0, 60.0, 0.02, peaks, [](double) { return 200.0; }));
    Shared_State().Plot_Xmin = 10.0f;
    Shared_State().Plot_Xmax = 60.0f;
    Gui::Install_Script({}, {Answer(Ok)});
    Auto_Peaks_To_Fit_Dialog();
    Gui::Remove_Script();
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(Shared_State().Fit_Peak_Count, 3);
    for (int i = 0; i < 3; ++i) {
        const Fit_Peak_Row& row = Shared_State().Fit_Peaks[std::size_t(i)];
        const Peak_Entry& found = Shared_State().Peak_List[std::size_t(i)];
        SCOPED_TRACE(testing::Message() << row.Position << " top " << found.Intensity << " background " << found.Background);
        // Pairs the fitted row with the nearest known peak, so the comparison does not rest on the
        // order in which the search lists them.
        const auto known = std::min_element(peaks.begin(), peaks.end(), [&](const Known_Peak& a, const Known_Peak& b) {
            return std::fabs(a.x - row.Position) < std::fabs(b.x - row.Position);
        });
        // The level comes from the top and background the search found, which need not be the true
        // ones. For the first peak, a top of 3200 over 200 gives 1700 and the width 1.2. A
        // background of 300 would give 1750 and a width near 1.17.
        const double level = 0.5 * (double(found.Intensity) + double(found.Background));
        const double width = known->fwhm * std::sqrt(std::log(known->height / (level - 200.0)) / std::log(2.0));
        EXPECT_NEAR(row.Full_Width, width, 0.01 * width);
        EXPECT_TRUE(row.Half_Width_Flag);
    }
}

TEST_F(SearchDialogs, PeaksToFitReportInBoxesAndKeepAtMost100Peaks) {
    // 150 peaks: one information box, and both lists cut to 100.
    Load_Profile(Evenly_Peaked(150));
    Gui::Install_Script({}, {Answer(Ok)});
    Auto_Peaks_To_Fit_Dialog();
    Gui::Remove_Script();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Information Message: The maximum number of peaks to fit was reached!"});
    EXPECT_EQ(Shared_State().Peak_Count, 100);
    EXPECT_EQ(Shared_State().Fit_Peak_Count, 100);
    // Row 99 is the hundredth peak, at 5 + 99 = 104, so the first 100 are kept in order and the
    // cut falls at the end.
    EXPECT_NEAR(Shared_State().Fit_Peaks[99].Position, 104.0, 0.01);

    // No peak candidate: the error box, and the fitting range already holds the plot limits.
    LTMD_Messages::Reset_Headless_Messages();
    Reset_Plotter_State();
    // A smooth step on a rising line: the slope is positive throughout, so the profile has no
    // maximum to offer as a peak.
    Load_Profile(Pattern(10.0, 60.0, 0.02, {}, [](double x) { return 1000.0 + 20.0 * x + 300.0 * std::tanh((x - 35.0) / 2.0); }));
    Shared_State().Fit_Peak_Count = 4;
    Gui::Install_Script({}, {Answer(Ok)});
    Auto_Peaks_To_Fit_Dialog();
    Gui::Remove_Script();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error Message:  ! No peak detected !"});
    EXPECT_TRUE(Shared_State().Fit_Range_High.Set);
    EXPECT_EQ(Shared_State().Fit_Range_High.X, 60.0f);
    EXPECT_EQ(Shared_State().Fit_Peak_Count, 4);

    // Cancelled: no box, the range is still set.
    LTMD_Messages::Reset_Headless_Messages();
    // Clears the limit set by the run before, so finding it set again proves that the cancelled
    // run wrote it.
    Shared_State().Fit_Range_Low = {};
    Gui::Install_Script({}, {Answer(Cancel)});
    Auto_Peaks_To_Fit_Dialog();
    Gui::Remove_Script();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(Shared_State().Fit_Range_Low.Set);
    EXPECT_EQ(Shared_State().Fit_Peak_Count, 4);
}

TEST_F(SearchDialogs, TheZoneSearchAppendsThePeaksOfTheZone) {
    const Diffraction_Pattern p = Pattern(10.0, 40.0, 0.05, {{15.0, 800.0, 0.4}, {22.0, 500.0, 0.4}, {31.0, 900.0, 0.4}},
                                          [](double) { return 50.0; });
    Previous_Peaks();
    int status = 99;
    std::string message;
    // The zone from 18 to 35 leaves out the peak at 15. The two inside, at 22 and 31, go behind
    // the two entries already there, which makes four.
    Search_Peaks_In_Zone(p, 18.0f, 35.0f, status, message);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(Shared_State().Peak_Count, 4);
    EXPECT_EQ(Shared_State().Peak_List[1].Position, 4.0f);
    // The point at the top of each peak.
    EXPECT_NEAR(Shared_State().Peak_List[2].Position, 22.0, 0.026);
    EXPECT_NEAR(Shared_State().Peak_List[2].Intensity, 550.0, 1.0);
    EXPECT_NEAR(Shared_State().Peak_List[3].Position, 31.0, 0.026);

    struct Case {
        const char* name;
        float x1, x2;
        int preset;
        std::string message;
        int count_after;
    };
    // From 20.0 to 20.4 in steps of 0.05 there are nine points, one short of the ten required. In
    // the last case the zone holds three peaks, but the list already has its 200 and must keep
    // that count.
    const std::vector<Case> cases{{"zone above the data", 41.0f, 50.0f, 0, "Zone of peak detection out of range", 0},
                                  {"zone below the data", 0.0f, 9.0f, 0, "Zone of peak detection out of range", 0},
                                  {"nine points", 20.0f, 20.4f, 0, "Number of points < 10", 0},
                                  {"full list", 10.0f, 40.0f, 200, "Max num. peaks", 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shared_State().Peak_Count = c.preset;
        message.clear();
        Search_Peaks_In_Zone(p, c.x1, c.x2, status, message);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(Shared_State().Peak_Count, c.count_after);
    }
}

// A search file for a data file of a long path (its first line past 512 characters) is known
// as the one an earlier search wrote: a second search replaces it without the overwrite
// question, as it does for a short path. A file of the person's own is still asked about.
TEST_F(SearchDialogs, ASearchFileForALongDataPathIsReplacedWithoutAQuestion) {
    struct Case {
        const char* what;
        std::string folder;   // the data file's folder
        const char* mode;
        const char* file;
    };
    // With 600 letters the folder has 607 characters. The first line adds 13 for its opening words
    // and 13 for the file name, 633 in all.
    const std::string long_folder = "/data/" + std::string(600, 'r') + "/";
    const Case cases[] = {
        {"peaks, a short path", "/data/run/", " ", "peak.aps"},
        {"peaks, a path of 600 characters", long_folder, " ", "peak.aps"},
        {"background, a path of 600 characters", long_folder, "background", "background.xy"},
        {"peaks, a path of 5000 characters", "/data/" + std::string(5000, 'r') + "/", " ", "peak.aps"},
    };
    Diffraction_Pattern p = Pattern(10.0, 60.0, 0.02, {{30.0, 1000.0, 0.2}, {45.0, 800.0, 0.2}}, Sloping);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Run 0 must start without a file and create it; run 1 then meets the file written by run
        // 0, which is the situation under test.
        fs::remove(c.file);
        p.File_Path = c.folder;
        Auto_Search_Result r;
        for (int run = 0; run < 2; ++run) {
            // The script holds no answers, because neither run should ask a question.
            Gui::Install_Script({}, {});
            Search_Background_And_Peaks(p, 10.0f, 60.0f, c.mode, r);
            const auto boxes = Gui::Recorded().boxes;
            Gui::Remove_Script();
            ASSERT_FALSE(Search_Part().Search_Error) << Search_Part().Search_Message;
            // The streamed text is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(boxes.empty()) << "run " << run << ": " << boxes.front().title;
            const std::vector<std::string> lines = Lines(c.file);
            ASSERT_GE(lines.size(), 3u);
            // The path must be written whole, however long it is.
            EXPECT_EQ(lines[0], "! Data file: " + c.folder + "synthetic.dat");
        }
    }
    // A file of the person's own: the question, and No keeps it.
    std::ofstream("peak.aps") << "! my own peaks\n30.0 1000.0 200.0\n";
    Gui::Scripted_Answer no;
    no.exit_button = 2;
    Gui::Install_Script({}, {no});
    Auto_Search_Result r;
    Search_Background_And_Peaks(p, 10.0f, 60.0f, " ", r);
    // Copied while the script is still installed; the checks follow after its removal.
    const auto boxes = Gui::Recorded().boxes;
    Gui::Remove_Script();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Over Write peak.aps?");
    // Answering No must leave the file as it was, line for line.
    EXPECT_EQ(Lines("peak.aps"), (std::vector<std::string>{"! my own peaks", "30.0 1000.0 200.0"}));
}

}  // namespace
