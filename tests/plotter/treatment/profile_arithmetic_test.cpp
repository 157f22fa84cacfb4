// Sum, average, difference, the multiply and shift dialog and the efficiency correction driven
// by the scripted person, each checked against the arithmetic written out in the test.
#include "plotter/treatment/profile_arithmetic.hpp"
#include "plotter/treatment/smoothing.hpp"
#include "plotter/treatment/treatments.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/treatment/treatment_part.hpp"

#include "../dialogs/dialog_test_support.hpp"

#include "platform/gui/kit_dialogs.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Plotter;
using namespace Dialog_Test;
namespace fs = std::filesystem;

// Short names for the dialog numbers, used when a script presses a button and when a test checks
// that the dialog was unloaded.
constexpr int Sum = Sum_Average_Dialog_Number;
constexpr int Multiply = Multiply_Profiles_Dialog_Number;
// Control numbers of the two grids; ticks and cell entries in the scripts are addressed to them.
constexpr int Sum_Grid = 1331, Multiply_Grid = 1527;

// Runs each test in a temporary folder of its own process, since the efficiency files are opened
// by bare names, and resets the accumulated treatment that outlives a single dialog.
class PlotterProfileArithmetic : public Dialog_Fixture {
protected:
    void SetUp() override {
        Dialog_Fixture::SetUp();
        // The old folder has to be noted before the change, as TearDown returns to it.
        home = fs::current_path();
        folder = fs::temp_directory_path() / ("plotter_arithmetic_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        fs::current_path(folder);
        // Shift 0 and multiplier 1 are the neutral values. The tests compare the accumulated
        // figures exactly, so what an earlier test applied must not remain.
        Treatment_Part().Accumulated_X_Shift.fill(0.0f);
        Treatment_Part().Accumulated_Y_Multiplier.fill(1.0f);
    }
    void TearDown() override {
        // Leave the folder before deleting it, so that the process is not left standing in a
        // directory that no longer exists.
        fs::current_path(home);
        fs::remove_all(folder);
        Dialog_Fixture::TearDown();
    }
    fs::path home, folder;
};

// Profiles are numbered from 1 as in the dialogs, the arrays from 0. The result is a reference
// into the shared state, so assignments through it change the store; p must be at least 1.
Diffraction_Pattern& Data(int p) { return Shared_State().Profile_Data[static_cast<std::size_t>(p - 1)]; }
Profile_File_Record& File(int p) { return Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)]; }

// Profile p over x with the given intensities and variances.
void Put(int p, const std::string& name, const std::string& kind, std::vector<float> x, std::vector<float> y,
         std::vector<float> variance = {}) {
    Put_Profile(p, name, kind, std::move(x));
    Data(p).Y = std::move(y);
    // The default is a variance of 1 per point. Its length is taken from the stored Y, because the
    // parameter y was moved from on the line before.
    Data(p).Variance = variance.empty() ? std::vector<float>(Data(p).Y.size(), 1.0f) : std::move(variance);
    Data(p).Variance_Allocated = true;
    // The extremes are taken by dereferencing the iterators, so y must not be empty; a profile
    // without points is put in with Put_Profile directly.
    Data(p).Y_Min = *std::min_element(Data(p).Y.begin(), Data(p).Y.end());
    Data(p).Y_Max = *std::max_element(Data(p).Y.begin(), Data(p).Y.end());
}

// What a treatment reports: status is true for a refusal and also when a dialog is cancelled or
// closed, and message then says which.
struct Outcome {
    bool status = false;
    std::string message;
};

// Runs the sum (kind 0) or average (kind 1) dialog with a scripted person: answer is the first
// reaction, with its ticks and button, and then holds any presses that follow while the dialog is
// still open.
Outcome Sum_Of(int kind, Gui::Scripted_Answer answer, std::deque<Gui::Message> then = {}) {
    Gui::Install_Script(std::move(then), {std::move(answer)});
    Outcome o;
    Sum_Or_Average_Profiles(kind, o.status, o.message);
    Gui::Remove_Script();
    // However the dialog ended, it must be unloaded, or a later run would meet one that is still
    // open.
    EXPECT_FALSE(Gui::Dialog_Loaded(Sum));
    return o;
}

TEST_F(PlotterProfileArithmetic, SumAndAverageAddTheTickedProfilesPointByPoint) {
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        // The second pass starts from an empty store again, so that the result is number 4 both
        // times.
        Reset_Plotter_State();
        Put(1, "a.dat", "DATA", {1, 2}, {1, 2}, {4, 9});
        Put(2, "b.dat", "DATA", {1, 2}, {10, 20});
        Put(3, "c.dat", "DATA", {1, 2}, {100, 200});
        // Ticks go into column 4 of rows 1 to 3, and button 1 confirms.
        const Outcome o = Sum_Of(kind, Answer(1, {Tick(Sum_Grid, 1, 4), Tick(Sum_Grid, 2, 4), Tick(Sum_Grid, 3, 4)}));
        EXPECT_FALSE(o.status) << o.message;
        ASSERT_EQ(Shared_State().nperfiles, 4);
        // The divisor is 1 for the sum and 3 for the average: the expected points are 111 and 222,
        // or 37 and 74.
        const float k = kind == 0 ? 1.0f : 3.0f;
        const std::vector<float> expected{(1.0f + 10.0f + 100.0f) / k, (2.0f + 20.0f + 200.0f) / k};
        EXPECT_EQ(Data(4).Y, expected);
        EXPECT_FLOAT_EQ(Data(4).Y_Min, expected[0]);
        EXPECT_FLOAT_EQ(Data(4).Y_Max, expected[1]);
        // the variances added (4 + 1 + 1, 9 + 1 + 1), divided by 3^2 for the average
        EXPECT_EQ(Data(4).Variance, (std::vector<float>{6.0f / (k * k), 11.0f / (k * k)}));
        EXPECT_EQ(Data(4).X, (std::vector<float>{1, 2}));
        EXPECT_EQ(File(4).Kind, kind == 0 ? "SUMM" : "AVER");
        EXPECT_EQ(File(4).File_Name, kind == 0 ? "<summation>" : "<Average>");
        EXPECT_EQ(Data(4).Title, kind == 0 ? "Summation of profiles" : "Average of profiles");
        // The result is a new profile; the first input must not have served as the place where the
        // sum was built up.
        EXPECT_EQ(Data(1).Y, (std::vector<float>{1, 2}));
    }
}

TEST_F(PlotterProfileArithmetic, SelectAllLeavesRefinementProfilesOutAndOnlyTheTickedXMustAgree) {
    Put(1, "a.prf", "PRF", {1, 2}, {5, 5});
    Put(2, "b.dat", "DATA", {1, 2}, {1, 2});
    Put(3, "c.dat", "DATA", {1, 2}, {3, 4});
    Put(4, "d.mono", "MONO", {1, 2}, {7, 7});
    // "Selec. All", then OK: the PRF and MONO rows cannot be ticked.
    Outcome o = Sum_Of(0, Answer(1332), {Button(Sum, 1)});
    EXPECT_FALSE(o.status) << o.message;
    ASSERT_EQ(Shared_State().nperfiles, 5);
    // 1 + 3 and 2 + 4. Had the PRF row been taken in as well, the result would be 9 and 11.
    EXPECT_EQ(Data(5).Y, (std::vector<float>{4, 6}));
    // Profile 1 with other x values does not matter when 2 and 3 are ticked.
    Reset_Plotter_State();
    Put(1, "a.dat", "DATA", {5, 6, 7}, {1, 1, 1});
    Put(2, "b.dat", "DATA", {1, 2}, {1, 2});
    Put(3, "c.dat", "DATA", {1, 2}, {3, 4});
    // Profile 1 has three points and the others two, so a check against the first profile in the
    // store, not the first ticked one, would refuse this sum.
    o = Sum_Of(0, Answer(1, {Tick(Sum_Grid, 2, 4), Tick(Sum_Grid, 3, 4)}));
    EXPECT_FALSE(o.status) << o.message;
    EXPECT_EQ(Data(4).Y, (std::vector<float>{4, 6}));
}

TEST_F(PlotterProfileArithmetic, SumRefusalsLeaveTheStoreUnchanged) {
    // The closest float above 2, about 2.0000002: the x values have to agree exactly, without a
    // tolerance.
    const float next = std::nextafter(2.0f, 3.0f);
    struct Case {
        const char* what;
        std::vector<float> x2;
        Gui::Scripted_Answer answer;
        std::deque<Gui::Message> then;
        int store;
        const char* message;
    };
    const auto both = Answer(1, {Tick(Sum_Grid, 1, 4), Tick(Sum_Grid, 2, 4)});
    // Both ways of ending with no ticks give the same message, whether nothing was ticked or
    // button 1333 cleared the ticks. The NaN case counts as different positions, since NaN
    // compares unequal to everything.
    const std::vector<Case> cases = {
        {"cancel", {1, 2}, Answer(2, {Tick(Sum_Grid, 1, 4)}), {}, 2, "Cancelled"},
        {"nothing ticked", {1, 2}, Answer(1), {}, 2, "ERROR: No profile selected to make sum/average"},
        {"ticked then cleared", {1, 2}, Answer(1333, {Tick(Sum_Grid, 1, 4), Tick(Sum_Grid, 2, 4)}), {Button(Sum, 1)}, 2,
         "ERROR: No profile selected to make sum/average"},
        {"one ticked", {1, 2}, Answer(1, {Tick(Sum_Grid, 2, 4)}), {}, 2,
         "ERROR: Only one profile selected to make sum/average"},
        {"other point count", {1, 2, 3}, both, {}, 2, "ERROR: The X step size of selected profiles are not equal"},
        {"last digit differs", {1, next}, both, {}, 2, "ERROR: The points of selected profiles are at different positions "},
        {"not a number", {1, std::nanf("")}, both, {}, 2,
         "ERROR: The points of selected profiles are at different positions "},
        {"store full", {1, 2}, both, {}, Max_Profiles, Store_Full_Message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset_Plotter_State();
        Put(1, "a.dat", "DATA", {1, 2}, {1, 2});
        Put(2, "b.dat", "DATA", c.x2, std::vector<float>(c.x2.size(), 1.0f));
        // Raising the number of profiles is enough to make the store look full; the two ticked
        // ones are still real, so the refusal comes from the missing room for a result.
        if (c.store == Max_Profiles) Shared_State().nperfiles = Max_Profiles;
        const Outcome o = Sum_Of(0, c.answer, c.then);
        EXPECT_TRUE(o.status);
        EXPECT_EQ(o.message, c.message);
        // A refused operation must not leave a half-made profile behind, so the number in the
        // store is checked as well as the message.
        EXPECT_EQ(Shared_State().nperfiles, c.store);
    }
}

// Fills in the two profile numbers as text, a in control 1226 and b in 1227, and presses the
// button: 1 confirms, 2 cancels.
Outcome Difference_With(int a, int b, int button = 1) {
    Gui::Install_Script({}, {Answer(button, {{1226, std::to_string(a)}, {1227, std::to_string(b)}})});
    Outcome o;
    Difference_Of_Profiles(o.status, o.message);
    Gui::Remove_Script();
    return o;
}

TEST_F(PlotterProfileArithmetic, DifferenceSubtractsBFromAOnIdenticalPoints) {
    Put(1, "a.dat", "DATA", {1, 2, 3}, {10, 20, 5}, {1, 2, 3});
    Put(2, "b.dat", "DATA", {1, 2, 3}, {4, 25, 5});
    Outcome o = Difference_With(1, 2);
    EXPECT_FALSE(o.status) << o.message;
    ASSERT_EQ(Shared_State().nperfiles, 3);
    // The order matters, since A - B is 10 - 4, 20 - 25 and 5 - 5; the negative point is kept and
    // becomes the minimum.
    EXPECT_EQ(Data(3).Y, (std::vector<float>{6, -5, 0}));
    EXPECT_FLOAT_EQ(Data(3).Y_Min, -5.0f);
    EXPECT_FLOAT_EQ(Data(3).Y_Max, 6.0f);
    EXPECT_EQ(Data(3).Variance, (std::vector<float>{2, 3, 4}));  // var(A) + var(B)
    EXPECT_EQ(File(3).Kind, "DIFF");
    EXPECT_EQ(File(3).File_Name, "<difference>");
    EXPECT_EQ(Data(3).Title, "Difference of profiles: a.dat - b.dat");
    // A profile minus itself.
    o = Difference_With(2, 2);
    EXPECT_FALSE(o.status);
    // The earlier difference stays in the store as number 3, so this one becomes number 4.
    EXPECT_EQ(Data(4).Y, (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(Data(4).Y_Min, 0.0f);
    EXPECT_EQ(Data(4).Y_Max, 0.0f);
}

// Counts y = (1..5) x {1, 10, 100} with sigma = sqrt(y): the deviations of what is computed,
// against figures from numpy (sqrt(va + vb + vc) / 3 for the average). A profile without
// variances counts as sqrt(|y|), as when it is saved.
TEST_F(PlotterProfileArithmetic, ComputedProfilesCarryTheDeviationsOfTheirInputs) {
    struct Case {
        const char* what;
        int operation;  // 0 sum, 1 average, 2 difference of profiles 1 and 2
        bool stored;    // the inputs carry their variances
        std::vector<double> sigma;
    };
    // The first point has counts 1, 10 and 100, which are also the variances: the root of 111 is
    // 10.536 for the sum, a third of it, 3.512, for the average, and the root of 1 + 10 is 3.317
    // for the difference.
    const std::vector<double> average = {3.51188458, 4.96655481, 6.08276253, 7.02376917, 7.85281266};
    const std::vector<double> sum = {10.53565375, 14.89966443, 18.24828759, 21.07130751, 23.55843798};
    const std::vector<double> difference = {3.31662479, 4.69041576, 5.74456265, 6.63324958, 7.41619849};
    const std::vector<Case> cases = {
        {"average", 1, true, average},           {"sum", 0, true, sum},
        {"average, no variances", 1, false, average}, {"sum, no variances", 0, false, sum},
        {"difference", 2, true, difference},     {"difference, no variances", 2, false, difference},
    };
    const auto all = Answer(1, {Tick(Sum_Grid, 1, 4), Tick(Sum_Grid, 2, 4), Tick(Sum_Grid, 3, 4)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset_Plotter_State();
        const char* names[] = {"a.xye", "b.xye", "c.xye"};
        for (int p = 1; p <= 3; ++p) {
            std::vector<float> y;
            for (int i = 1; i <= 5; ++i) y.push_back(float(i) * std::pow(10.0f, float(p - 1)));
            // The counts are passed a second time as variances, which makes sigma the square root
            // of y; the cases without variances must therefore give the same figures.
            Put(p, names[p - 1], "DATA", {10, 20, 30, 40, 50}, y, y);
            // The array and its flag are cleared together, so that the profile really counts as
            // one without variances.
            if (!c.stored) {
                Data(p).Variance.clear();
                Data(p).Variance_Allocated = false;
            }
        }
        const Outcome o = c.operation == 2 ? Difference_With(1, 2) : Sum_Of(c.operation, all);
        ASSERT_FALSE(o.status) << o.message;
        ASSERT_EQ(Shared_State().nperfiles, 4);
        ASSERT_EQ(Data(4).Variance.size(), 5u);
        // The tolerance is relative, as the variances are held in single precision and the
        // reference figures in double.
        for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(std::sqrt(Data(4).Variance[i]), c.sigma[i], 1e-5 * c.sigma[i]);
        // the inputs are left as they were
        EXPECT_EQ(Data(1).Variance.size(), c.stored ? 5u : 0u);
    }
}

TEST_F(PlotterProfileArithmetic, DifferenceRefusals) {
    std::vector<float> x100(100), x101(101);
    std::iota(x100.begin(), x100.end(), 1.0f);
    std::iota(x101.begin(), x101.end(), 1.0f);
    struct Case {
        const char* what;
        std::vector<float> x2;
        const char* kind2;
        int button;
        const char* message;
    };
    std::vector<float> shifted = x100;
    // Moves one of the 100 points from 51 to 51.001. The step is small but far above the spacing
    // of floats there, so it survives the addition, and the point counts still agree.
    shifted[50] += 0.001f;
    const std::vector<Case> cases = {
        {"cancel", x100, "DATA", 2, "Cancelled"},
        {"refinement profile", x100, "PRF", 1, "Difference operation in PRF file is not permitted"},
        {"mono", x100, "MONO", 1, "Difference operation in PRF file is not permitted"},
        {"100 and 101 points", x101, "DATA", 1, "Size of selected profiles must be the same"},
        {"one x differs", shifted, "DATA", 1, "X arrays of each profiles are diferents"},
    };
    // Profile 1 is the same plain one in each case; only the second profile or the button changes,
    // so the message can be put down to that one difference.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset_Plotter_State();
        Put(1, "a.dat", "DATA", x100, std::vector<float>(100, 1.0f));
        Put(2, "b.dat", c.kind2, c.x2, std::vector<float>(c.x2.size(), 1.0f));
        const Outcome o = Difference_With(1, 2, c.button);
        EXPECT_TRUE(o.status);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(Shared_State().nperfiles, 2);
    }
}

// Runs the multiply dialog. It stays open after an apply or a save, so then normally has to end
// with button 1533, which closes it.
Outcome Multiply_With(Gui::Scripted_Answer answer, std::deque<Gui::Message> then) {
    Gui::Install_Script(std::move(then), {std::move(answer)});
    Outcome o;
    Multiply_Profiles_Dialog(o.status, o.message);
    Gui::Remove_Script();
    EXPECT_FALSE(Gui::Dialog_Loaded(Multiply));
    return o;
}

// An entry into a grid cell is scripted as one text: Cell(1, 3, "0.5") becomes "1,3,0.5". Column 3
// holds the shift and column 4 the multiplier. A tick is made in column 2.
std::pair<int, std::string> Cell(int row, int column, const std::string& text) {
    return {Multiply_Grid, std::to_string(row) + "," + std::to_string(column) + "," + text};
}

TEST_F(PlotterProfileArithmetic, MultiplyScalesAndShiftsTheTickedProfilesAtEachApply) {
    Put(1, "a.dat", "DATA", {10, 20}, {3, 4}, {9, 16});
    Put(2, "b.dat", "DATA", {10, 20}, {3, 4}, {9, 16});
    // An excluded range is given so that the test can see it move with the x values: 12 to 14 must
    // become 12.5 to 14.5.
    File(1).Excluded_Count = 1;
    File(1).Excluded_Low[0] = 12.0f;
    File(1).Excluded_High[0] = 14.0f;
    Data(1).X_Min = 10.0f, Data(1).X_Max = 20.0f;
    // Shift 0.5 and multiplier 2 on row 1, applied; then "Close".
    Outcome o = Multiply_With(Answer(1532, {Tick(Multiply_Grid, 1, 2), Cell(1, 3, "0.5"), Cell(1, 4, "2")}),
                              {Button(Multiply, 1533)});
    // Closing reports "Cancelled" with status true even after an apply; the changes already made
    // remain, as the lines below show.
    EXPECT_TRUE(o.status);
    EXPECT_EQ(o.message, "Cancelled");
    EXPECT_EQ(Data(1).X, (std::vector<float>{10.5f, 20.5f}));
    EXPECT_EQ(Data(1).Y, (std::vector<float>{6, 8}));
    // The variances take the square of the multiplier, 9 * 4 = 36 and 16 * 4 = 64, so that the
    // relative deviations stay the same.
    EXPECT_EQ(Data(1).Variance, (std::vector<float>{36, 64}));
    EXPECT_FLOAT_EQ(Data(1).Y_Min, 6.0f);
    EXPECT_FLOAT_EQ(Data(1).Y_Max, 8.0f);
    EXPECT_FLOAT_EQ(Data(1).X_Min, 10.5f);
    EXPECT_FLOAT_EQ(Data(1).X_Max, 20.5f);
    EXPECT_FLOAT_EQ(File(1).Excluded_Low[0], 12.5f);
    EXPECT_FLOAT_EQ(File(1).Excluded_High[0], 14.5f);
    EXPECT_EQ(Data(2).Y, (std::vector<float>{3, 4}));
    // Entry 0 belongs to profile 1. The totals describe the whole treatment since the neutral
    // start, not the last apply.
    EXPECT_FLOAT_EQ(Treatment_Part().Accumulated_X_Shift[0], 0.5f);
    EXPECT_FLOAT_EQ(Treatment_Part().Accumulated_Y_Multiplier[0], 2.0f);
    // The values set for every row, applied twice: the cells keep their values.
    o = Multiply_With(Answer(1528, {{1530, "1.0"}, {1531, "3"}, Tick(Multiply_Grid, 2, 2)}),
                      {Button(Multiply, 1529), Button(Multiply, 1532), Button(Multiply, 1532), Button(Multiply, 1533)});
    // Two applies of shift 1 and multiplier 3 add and multiply up: 10 + 1 + 1 = 12 and 3 * 3 * 3 =
    // 27. The totals are therefore 2 and 9.
    EXPECT_EQ(Data(2).X, (std::vector<float>{12, 22}));
    EXPECT_EQ(Data(2).Y, (std::vector<float>{27, 36}));
    EXPECT_FLOAT_EQ(Treatment_Part().Accumulated_X_Shift[1], 2.0f);
    EXPECT_FLOAT_EQ(Treatment_Part().Accumulated_Y_Multiplier[1], 9.0f);
    // Row 1 was not ticked in this second dialog, so the values set for every row must not reach
    // its profile.
    EXPECT_EQ(Data(1).Y, (std::vector<float>{6, 8}));
}

TEST_F(PlotterProfileArithmetic, MultiplyNormalisesMaximaAndRefusesAZeroTopOrAZeroMultiplier) {
    Put(1, "a.dat", "DATA", {1, 2}, {100, 250});
    Put(2, "flat.dat", "DATA", {1, 2}, {0, 0});
    Put(3, "c.dat", "DATA", {1, 2}, {1, 2});
    // Button 1665 works out a multiplier for each ticked row that brings its maximum to the value
    // in control 1666; the data change only with the apply, button 1532.
    Outcome o = Multiply_With(Answer(1665, {{1666, "1000"}, Tick(Multiply_Grid, 1, 2), Tick(Multiply_Grid, 2, 2)}),
                              {Button(Multiply, 1532), Button(Multiply, 1533)});
    EXPECT_EQ(o.message, "Cancelled");
    EXPECT_EQ(Data(1).Y, (std::vector<float>{400, 1000}));  // multiplier 1000 / 250 = 4
    // No multiplier can raise a maximum of 0 to 1000. The profile stays as it is and an error box
    // names it.
    EXPECT_EQ(Data(2).Y, (std::vector<float>{0, 0}));
    EXPECT_EQ(Data(3).Y, (std::vector<float>{1, 2}));  // not ticked
    o = Multiply_With(Answer(1532, {Tick(Multiply_Grid, 3, 2), Cell(3, 4, "0")}), {Button(Multiply, 1533)});
    EXPECT_EQ(Data(3).Y, (std::vector<float>{1, 2}));  // the cell typed 0 was refused
    // The accumulated multiplier remains 1: a product with 0 could not be undone, nor could it be
    // saved as an efficiency.
    EXPECT_FLOAT_EQ(Treatment_Part().Accumulated_Y_Multiplier[2], 1.0f);
    const std::vector<std::string> boxes = Error_Boxes();
    // Two boxes over both dialogs, in the order they were raised: the flat profile first, the zero
    // multiplier second.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("flat.dat"), std::string::npos);
    EXPECT_NE(boxes[1].find("multiplier of 0"), std::string::npos);
}

TEST_F(PlotterProfileArithmetic, MultipliersThatWouldLeaveSinglePrecisionAreRefused) {
    struct Case {
        const char* what;
        const char* shift;
        const char* multiplier;
        const char* box;  // part of the error box
    };
    // The largest float is about 3.4E38, so 1E39 already fails as an entry. 1E20 can be read, but
    // its square times a variance of 1 is 1E40, and 1E36 times the count of 400 is 4E38; those two
    // are refused when applied.
    const Case cases[] = {
        {"a multiplier beyond single precision", "0", "1E39", "cannot be read"},
        {"a shift beyond single precision", "-1E39", "1", "cannot be read"},
        {"a multiplier whose square the variances cannot hold", "0", "1E20", "beyond single precision"},
        {"intensities beyond single precision", "0", "1E36", "beyond single precision"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list of boxes is shared by all runs, and each case expects exactly one.
        LTMD_Messages::Recorded_Boxes.clear();
        Treatment_Part().Accumulated_Y_Multiplier.fill(1.0f);
        Put(1, "a.dat", "DATA", {10, 20}, {300, 400}, {1, 1});
        const Outcome o = Multiply_With(Answer(1532, {Tick(Multiply_Grid, 1, 2), Cell(1, 3, c.shift), Cell(1, 4, c.multiplier)}),
                                        {Button(Multiply, 1533)});
        EXPECT_EQ(o.message, "Cancelled");
        // A refusal must come before any change: x, y, variances and the accumulated multiplier
        // are all checked, so a profile that was only partly treated would be noticed.
        EXPECT_EQ(Data(1).X, (std::vector<float>{10, 20}));
        EXPECT_EQ(Data(1).Y, (std::vector<float>{300, 400}));
        EXPECT_EQ(Data(1).Variance, (std::vector<float>{1, 1}));
        EXPECT_FLOAT_EQ(Treatment_Part().Accumulated_Y_Multiplier[0], 1.0f);
        const std::vector<std::string> boxes = Error_Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
    }
    // A large multiplier that the values can take is applied, the variances by its square,
    // though that square alone lies beyond single precision.
    LTMD_Messages::Recorded_Boxes.clear();
    Put(1, "a.dat", "DATA", {10, 20}, {3, 4}, {1e-20f, 4e-20f});
    Multiply_With(Answer(1532, {Tick(Multiply_Grid, 1, 2), Cell(1, 4, "1E20")}), {Button(Multiply, 1533)});
    EXPECT_TRUE(Error_Boxes().empty());
    EXPECT_FLOAT_EQ(Data(1).Y[1], 4e20f);
    // 4E-20 times 1E40 is 4E20, which fits. Squaring the multiplier in single precision first
    // would give infinity.
    EXPECT_FLOAT_EQ(Data(1).Variance[1], 4e20f);
}

TEST_F(PlotterProfileArithmetic, ApplyWithNothingTickedEndsTheDialogWithItsMessage) {
    Put(1, "a.dat", "DATA", {1, 2}, {1, 2});
    // No further presses are scripted, because an apply without ticks ends the dialog by itself.
    const Outcome o = Multiply_With(Answer(1532), {});
    EXPECT_TRUE(o.status);
    EXPECT_EQ(o.message, "ERROR: No profile selected to multiply");
}

// Runs the efficiency correction with a person who picks this file; an empty name stands for
// leaving the file dialog without a choice.
Outcome Correct_With(const std::string& file) {
    Gui::Scripted_Answer answer;
    answer.file = file;
    Gui::Install_Script({}, {answer});
    Outcome o;
    Efficiency_Correction(o.status, o.message);
    Gui::Remove_Script();
    return o;
}

TEST_F(PlotterProfileArithmetic, EfficiencyCorrectionShiftsAndDividesEveryProfileByPointNumber) {
    // Each record holds a point number, a shift and an efficiency. The stream is a temporary, so
    // the file is closed and complete before the correction opens it.
    std::ofstream("a.eff") << "    1       0.00000       2.00000\n    2       0.10000       0.00001\n";
    Put(1, "a.dat", "DATA", {10, 20, 30}, {8, 6, 4}, {1, 1, 1});
    // The correction is not limited to data profiles: this refinement profile is treated by point
    // number as well, although its x values are quite different.
    Put(2, "b.prf", "PRF", {1, 2}, {2, 4});
    File(1).Excluded_Count = 1;
    File(1).Excluded_Low[0] = 19.0f, File(1).Excluded_High[0] = 25.0f;
    Outcome o = Correct_With("a.eff");
    EXPECT_FALSE(o.status) << o.message;
    EXPECT_EQ(Data(1).X, (std::vector<float>{10, 20.1f, 30}));
    // Point 1 is divided by 2, point 2 has an efficiency of 0.00001, and point 3, without a
    // record, keeps both its position and its count.
    EXPECT_EQ(Data(1).Y, (std::vector<float>{4, 6, 4}));  // the efficiency below 1e-4 counts as 1
    EXPECT_EQ(Data(1).Variance, (std::vector<float>{0.25f, 1, 1}));  // y / 2 has sigma / 2
    EXPECT_EQ(Data(2).X, (std::vector<float>{1, 2.1f}));
    EXPECT_EQ(Data(2).Y, (std::vector<float>{1, 4}));
    EXPECT_EQ(Data(2).Variance, (std::vector<float>{0.25f, 1}));
    EXPECT_FLOAT_EQ(Data(1).X_Max, 30.0f);
    // The last point itself moved here, from 2 to 2.1, so the stored upper limit of x has to be
    // renewed.
    EXPECT_FLOAT_EQ(Data(2).X_Max, 2.1f);
    EXPECT_FLOAT_EQ(File(1).Excluded_Low[0], 19.1f);  // next to point 2, which moved by 0.1
    // 25 is equally far from the points at 20 and 30; the expected value carries the shift of
    // point 2, as the lower end does.
    EXPECT_FLOAT_EQ(File(1).Excluded_High[0], 25.1f);
    // A second correction with the same file applies it again.
    o = Correct_With("a.eff");
    EXPECT_EQ(Data(1).Y, (std::vector<float>{2, 6, 4}));
    // Each pass divides the variance by the square of the efficiency: 1, then 0.25, then 0.0625.
    EXPECT_EQ(Data(1).Variance, (std::vector<float>{0.0625f, 1, 1}));
    EXPECT_FLOAT_EQ(Data(1).X[1], 20.2f);
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
}

TEST_F(PlotterProfileArithmetic, EfficiencyCorrectionRefusalsAndSkippedRecords) {
    Put(1, "a.dat", "DATA", {10, 20}, {8, 6});
    // A profile without variances takes counting statistics first: 6 +- sqrt(6) halved.
    Data(1).Variance.clear();
    // With the flag cleared too, the counts 8 and 6 stand in as variances. The efficiency 2 at
    // point 2 then leaves 6 / 4 = 1.5, and point 1 keeps 8.
    Data(1).Variance_Allocated = false;
    // Records outside 1..2 are skipped with a message; the others apply.
    std::ofstream("far.eff") << "7 1.0 2.0\n0 1.0 2.0\n2 0.0 2.0\n";
    Outcome o = Correct_With("far.eff");
    // Skipped records are no failure: the status stays false, and one box gives their number for
    // the whole file.
    EXPECT_FALSE(o.status);
    EXPECT_EQ(Data(1).Y, (std::vector<float>{8, 3}));
    EXPECT_EQ(Data(1).Variance, (std::vector<float>{8, 1.5f}));
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, "2 record(s) of far.eff with a point number outside 1 to 2 were skipped");
    // The file dialog ended without a choice: nothing changes, no error.
    o = Correct_With("");
    // Unlike the other dialogs here, ending this one without a choice does not count as an error.
    EXPECT_FALSE(o.status);
    EXPECT_EQ(Data(1).Y, (std::vector<float>{8, 3}));
    // A file that cannot be opened.
    o = Correct_With("missing.eff");
    EXPECT_TRUE(o.status);
    EXPECT_EQ(o.message, "ERROR opening the file missing.eff");
    // Profiles without points.
    Put_Profile(1, "empty.dat", "DATA", {});
    // The file itself is good and was used above, so the refusal comes from the profile that has
    // no points.
    o = Correct_With("far.eff");
    EXPECT_TRUE(o.status);
    EXPECT_EQ(o.message, "ERROR zero points in profiles!");
}

TEST_F(PlotterProfileArithmetic, SavedShiftsAndMultipliersRedoTheTreatmentThroughTheEfficiencyCorrection) {
    Put(1, "a.dat", "DATA", {1, 2, 3}, {1, 1, 1});
    Put(2, "b.dat", "DATA", {1, 2, 3}, {1, 1, 1});
    Put(3, "c.dat", "DATA", {10, 20, 30}, {5, 6, 7});
    // Shift 0.5 and multiplier 2 on position 3, applied and saved; then closed.
    Multiply_With(Answer(1532, {Tick(Multiply_Grid, 3, 2), Cell(3, 3, "0.5"), Cell(3, 4, "2")}),
                  {Button(Multiply, 1534), Button(Multiply, 1533)});
    // The saved file is read back as plain text, so the column widths and the number of decimals
    // are part of what is checked.
    std::ifstream in(Efficiency_File_Name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The multiplier 2 is saved as the efficiency 0.5, because the correction divides. There is
    // one record for each of the three points, all alike, since the shift and multiplier hold for
    // the whole profile.
    EXPECT_EQ(lines, (std::vector<std::string>{"    1       0.50000       0.50000", "    2       0.50000       0.50000",
                                               "    3       0.50000       0.50000"}));
    // Applied to the untouched profiles, the file makes the same treatment.
    in.close();
    const Outcome o = Correct_With(Efficiency_File_Name);
    EXPECT_FALSE(o.status) << o.message;
    // Profiles 1 and 2 were not ticked and are still as put in, so they show the effect of the
    // file alone: x + 0.5 and 1 / 0.5 = 2.
    EXPECT_EQ(Data(1).X, (std::vector<float>{1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(Data(1).Y, (std::vector<float>{2, 2, 2}));
    // Saving with nothing ticked says so and writes nothing.
    fs::remove(Efficiency_File_Name);
    LTMD_Messages::Recorded_Boxes.clear();
    // A save with nothing ticked leaves the dialog open, unlike an apply, so the closing press is
    // still needed.
    Multiply_With(Answer(1534), {Button(Multiply, 1533)});
    EXPECT_FALSE(fs::exists(Efficiency_File_Name));
    EXPECT_EQ(Error_Boxes().size(), 1u);
}

}  // namespace
