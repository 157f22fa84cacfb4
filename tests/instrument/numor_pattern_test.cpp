// Numors to a powder pattern by instrument route, and single-crystal frames to detector images.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "library/instrument/instrument_current.hpp"
#include "library/instrument/numor_pattern.hpp"
#include "library/maths/numerics_splines.hpp"

using namespace LTMD_Instrument_Data;
using LTMD_Diffraction_Patterns::Diffraction_Pattern;

namespace {

// Holds the process-wide state that these tests overwrite: the current instrument record, the cell
// order and the error flag with its message. Saving them before each test and putting them back
// afterwards keeps the outcome independent of the order in which tests run.
class NumorPattern : public ::testing::Test {
protected:
    void SetUp() override {
        // A flag left raised by earlier code would make the first ASSERT_FALSE of a test fail for
        // a reason that has nothing to do with it, so it is cleared before the body starts as well
        // as after.
        Clear_Instrument_Data_Error();
        saved_instrument_ = Current_Instrm;
        saved_order_ = Cell_Order;
    }
    void TearDown() override {
        Current_Instrm = saved_instrument_;
        Cell_Order = saved_order_;
        Clear_Instrument_Data_Error();
    }
    Current_Instrm_Record saved_instrument_;
    std::vector<int> saved_order_;
};

// A single-setting numor (one frame of cells) with counts from a seed.
Powder_Numor_Record Single_Setting(const std::string& instrument, int numor, int cells, float wavelength, float start,
                                   unsigned seed) {
    // The record has to be initialised before it is filled, because that call sizes Counts, here
    // to one row per cell and a single column for the one frame.
    Powder_Numor_Record r;
    Init_Powder_Numor(r, 3, cells, 1);
    r.Numor = numor;
    r.Instrument = instrument;
    r.Title = "Sample " + std::to_string(numor);
    r.Header = "hdr";
    r.Wavelength = wavelength;
    // The first entry is the angle of the first cell and the second the step between cells, so a
    // start of 5 puts cell i (from 0) at 5 + 0.1 i.
    r.Scan_Values = {start, 0.1f, 0.0f};
    // The remainder gives neighbouring numors slightly different monitors, so a sum over the wrong
    // entries shows up in the total.
    r.Monitor = 50000.0f + float(numor % 7);
    r.Count_Time = 120.0f;
    // Distinct values reveal which entry is picked: the summed pattern takes its set temperature
    // from the first and its sample temperature from the third.
    r.Temperatures = {10.0f, 11.0f, 12.0f};
    // A fixed seed makes the counts repeatable within one standard library. The distribution's
    // mapping may differ between libraries, so tests derive their expected values from the stored
    // counts and not from literals.
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> counts(0, 5000);
    for (int i = 0; i < cells; ++i) r.Counts(i, 0) = float(counts(gen));
    return r;
}

// A scanning multidetector numor: frames at first_angle + p step; detector d (0-based) at 6 d
// degrees below detector 1. The counts make the normalised value a_d + b_d angle exactly,
// whatever the frame's monitor, so the spline through them is that line.
Powder_Numor_Record Multidetector(int numor, int detectors, int frames, float first_angle, float step,
                                  float norm_monitor, const std::vector<double>& a, const std::vector<double>& b) {
    // Both coefficient vectors need at least as many entries as there are detectors, since they
    // are indexed without a bounds check.
    Powder_Numor_Record r;
    Init_Powder_Numor(r, 3, detectors, frames);
    r.Numor = numor;
    r.Instrument = "P01";
    r.Monitor = 1000.0f;
    r.Count_Time = 60.0f;
    for (int p = 0; p < frames; ++p) {
        r.Per_Frame_Values(0, p) = 1.0f;
        // Row 1 holds the monitor of each frame and row 2 the angle of detector 1. The monitor
        // rises from frame to frame, so a merge that skipped the normalisation would not give back
        // the straight line.
        r.Per_Frame_Values(1, p) = 1000.0f + 10.0f * float(p);
        r.Per_Frame_Values(2, p) = first_angle + float(p) * step;
        for (int d = 0; d < detectors; ++d) {
            const double angle = double(r.Per_Frame_Values(2, p)) - 6.0 * d;
            const double value = a[std::size_t(d)] + b[std::size_t(d)] * angle;
            // This inverts the normalisation, which multiplies by norm_monitor over the frame's
            // monitor. With a = 100, b = 0.5 and angle 120.5 the value is 160.25; a frame monitor
            // of 1010 against a norm of 1000 stores 161.8525. The norm passed here must be the one
            // the merge uses, or every value comes out scaled.
            r.Counts(d, p) = float(value * r.Per_Frame_Values(1, p) / norm_monitor);
        }
    }
    return r;
}

}  // namespace

TEST_F(NumorPattern, RefusedLists) {
    std::vector<Powder_Numor_Record> list = {Single_Setting("P14", 1, 4, 2.41f, 10.0f, 1),
                                             Single_Setting("P14", 2, 4, 2.45f, 10.0f, 2),
                                             Single_Setting("P14", 3, 4, 2.52f, 10.0f, 3)};
    Powder_Numor_Record blank = list[0];
    // Blanks alone must count as an empty name, so the test covers more than a zero-length string.
    blank.Instrument = "   ";
    Powder_Numor_Record shifted = list[1];
    // The wavelength is made equal to that of the first entry so that the wavelength check passes
    // and the differing start angle, 10.2 against 10.0, is what gets refused.
    shifted.Wavelength = 2.41f;
    shifted.Scan_Values[0] = 10.2f;
    struct Case {
        std::vector<Powder_Numor_Record> numors;
        int n;
        std::vector<bool> active;
        std::string message;
        // True for the two mismatches between numors: the text about the added numors is already
        // in the title when they are refused, while the earlier refusals leave it out.
        bool title_appended;
    };
    const Case cases[] = {
        {list, 0, {true, true, true}, " Number of Numors in the List was zero!", false},
        {list, 3, {false, false, false}, " Number of active Numors in the List was zero!", false},
        {list, 3, {true, true}, " Number of Numors 3 exceeds the list of 2 entries", false},
        {{blank}, 1, {true}, " The Instrument name for the first active numor was empty!", false},
        {list, 3, {true, true, true},
         "Impossible to add the numors selected. Not all Numors have the same Wavelength!", true},
        {{list[0], shifted}, 2, {true, true},
         "Impossible to add the numors selected. Not all Numors have the same initial Angle!", true},
    };
    for (const Case& c : cases) {
        // Without clearing the flag for each case, an error from the previous one would satisfy
        // the check below even if this call raised none.
        Clear_Instrument_Data_Error();
        Diffraction_Pattern pattern;
        pattern.Title = "old";
        Numors_To_Powder_Pattern(c.numors, c.n, c.active, pattern);
        EXPECT_TRUE(Instrument_Data_Error) << c.message;
        EXPECT_EQ(Instrument_Data_Error_Message, c.message);
        // A refusal must leave no points behind, even in the cases where the title has been
        // changed.
        EXPECT_EQ(pattern.Point_Count, 0);
        EXPECT_TRUE(pattern.Y.empty());
        EXPECT_EQ(pattern.Title.find(" Numors added from") != std::string::npos, c.title_appended) << c.message;
    }
}

TEST_F(NumorPattern, SummedNumorsMatchIndependentSum) {
    // Entries 2, 5 and 7 of eight are active; the calibration divides every cell by its efficiency.
    std::vector<Powder_Numor_Record> list;
    // The lower-case name with a trailing blank must still find its route. The pattern keeps the
    // case but loses the blank, as the check for "p14" below shows.
    for (int i = 0; i < 8; ++i) list.push_back(Single_Setting("p14 ", 123450 + 10 * i, 40, 2.41f, 5.0f, 100u + unsigned(i)));
    // Only the number changes here. The title was built earlier from 123460, which is why the
    // expected title below says "Sample 123460" and yet counts the numors from 123456.
    list[1].Numor = 123456;
    list[6].Numor = 123500;
    std::vector<bool> active(8, false);
    // Indices count from 0 here. Entries 1, 4 and 6 carry the numors 123456, 123490 and 123500,
    // which are neither adjacent nor at the ends of the list.
    active[1] = active[4] = active[6] = true;
    Detector_Calibration_Record cal;
    cal.Num_Detectors = 40;
    cal.Num_Cells = 1;
    cal.Positions.assign(40, 0.0f);
    // For a single-setting numor the cell is the second index of the calibration arrays but the
    // first index of Counts, so Efficiencies(0, i) belongs to Counts(i, 0).
    cal.Efficiencies.Allocate(1, 40, 1.0f);
    cal.Active.Allocate(1, 40, 1);
    // The efficiencies run from 0.80 to 1.19, a different one for each cell, so dividing by a
    // neighbour's value would be noticed.
    for (int i = 0; i < 40; ++i) cal.Efficiencies(0, i) = 0.8f + 0.01f * float(i);
    cal.Efficiencies(0, 7) = 0.0f;  // a dead cell adds nothing instead of dividing by zero

    for (const bool with_calibration : {false, true}) {
        Diffraction_Pattern pattern;
        // The two empty options are the normalisation and the bank number. A null calibration
        // leaves the counts undivided, which the expected sum mirrors with an efficiency of 1.
        Numors_To_Powder_Pattern(list, 8, active, pattern, std::nullopt, std::nullopt, with_calibration ? &cal : nullptr);
        ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
        ASSERT_EQ(pattern.Point_Count, 40);
        double monitor = 0.0, y_min = 1e300, y_max = -1e300;
        for (int e : {1, 4, 6}) monitor += list[std::size_t(e)].Monitor;
        for (int i = 0; i < 40; ++i) {
            double expected = 0.0;
            for (int e : {1, 4, 6}) {
                const double eff = with_calibration ? double(cal.Efficiencies(0, i)) : 1.0;
                if (eff != 0.0) expected += double(list[std::size_t(e)].Counts(i, 0)) / eff;
            }
            y_min = std::min(y_min, expected);
            y_max = std::max(y_max, expected);
            // The tolerance is relative because the pattern stores floats, with a floor of 1 so
            // that the dead cell, whose expected value is 0, still gets a usable margin.
            EXPECT_NEAR(pattern.Y[std::size_t(i)], expected, 1e-5 * std::max(1.0, expected)) << i;
            EXPECT_FLOAT_EQ(pattern.Variance[std::size_t(i)], pattern.Y[std::size_t(i)]);
            EXPECT_FLOAT_EQ(pattern.X[std::size_t(i)], 5.0f + 0.1f * float(i));
            // The three numors are added up before the pattern is made, so each point has one
            // contribution and not three.
            EXPECT_EQ(pattern.Contribution_Count[std::size_t(i)], 1);
        }
        if (with_calibration) {
            EXPECT_EQ(pattern.Y[7], 0.0f);
        }
        // This tolerance is absolute, because with the calibration the smallest intensity is the 0
        // of the dead cell and a relative one would shrink to nothing.
        EXPECT_NEAR(pattern.Y_Min, y_min, 1e-3);
        EXPECT_NEAR(pattern.Y_Max, y_max, 1e-5 * y_max);
        // The monitors 50004, 50003 and 50006 add up to 150013. As no normalisation was asked for,
        // the norm monitor equals the same sum.
        EXPECT_FLOAT_EQ(pattern.Monitor, float(monitor));
        EXPECT_FLOAT_EQ(pattern.Norm_Monitor, float(monitor));
        EXPECT_FLOAT_EQ(pattern.Counting_Time, 360.0f);
        EXPECT_FLOAT_EQ(pattern.X_Min, 5.0f);
        EXPECT_FLOAT_EQ(pattern.Step, 0.1f);
        EXPECT_EQ(pattern.Diffraction_Kind, "neutrons_cw");
        EXPECT_EQ(pattern.Scattering_Variable, "2theta");
        EXPECT_EQ(pattern.Instrument, "p14");
        EXPECT_FLOAT_EQ(pattern.Set_Temperature, 10.0f);
        EXPECT_FLOAT_EQ(pattern.Sample_Temperature, 12.0f);
        EXPECT_FLOAT_EQ(pattern.Wavelengths[0], 2.41f);
        // Title, instrument and header come from the first active numor, followed by the first and
        // last active numbers. Each number fills eight characters including its leading blanks,
        // hence the two spaces before a six-digit one.
        EXPECT_EQ(pattern.Title, "Sample 123460, Instr: p14, Header:hdr  Numors added from  123456 to  123500");
    }
}

TEST_F(NumorPattern, SummedNormalisation) {
    Powder_Numor_Record sum = Single_Setting("P02", 9, 6, 1.5f, 2.0f, 7);
    // The helper would give numor 9 a monitor of 50002; a round 50000 makes the factors below come
    // out as exactly 2 and 0.5.
    sum.Monitor = 50000.0f;
    sum.Count_Time = 120.0f;
    Diffraction_Pattern plain;
    Summed_Numor_To_Pattern(sum, plain);
    struct Case {
        float norm;
        float factor;
        float norm_monitor;
    };
    // A positive norm is a target monitor: 100000 / 50000 = 2. A negative one is a target counting
    // time with its sign changed: 60 / 120 = 0.5, which turns the monitor of 50000 into a norm
    // monitor of 25000.
    for (const Case& c : {Case{100000.0f, 2.0f, 100000.0f}, Case{-60.0f, 0.5f, 25000.0f}}) {
        Diffraction_Pattern p;
        Summed_Numor_To_Pattern(sum, p, c.norm);
        ASSERT_FALSE(Instrument_Data_Error);
        EXPECT_FLOAT_EQ(p.Norm_Monitor, c.norm_monitor);
        // On the summed route the measured monitor is kept, and only Norm_Monitor follows the
        // scaling.
        EXPECT_FLOAT_EQ(p.Monitor, 50000.0f);
        for (int i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(p.Y[std::size_t(i)], plain.Y[std::size_t(i)] * c.factor);
            // A variance scales with the square of the factor, so doubling the intensity
            // multiplies it by four.
            EXPECT_FLOAT_EQ(p.Variance[std::size_t(i)], plain.Variance[std::size_t(i)] * c.factor * c.factor);
        }
        // The intensity range is the one before the normalisation.
        EXPECT_EQ(p.Y_Min, plain.Y_Min);
        EXPECT_EQ(p.Y_Max, plain.Y_Max);
    }
    // A zero monitor or counting time is not divided by.
    Powder_Numor_Record dead = sum;
    dead.Monitor = 0.0f;
    dead.Count_Time = 0.0f;
    // The positive norm runs into the zero monitor, the negative one into the zero counting time;
    // each must raise the error and give no points.
    for (float norm : {1000.0f, -60.0f}) {
        Clear_Instrument_Data_Error();
        Diffraction_Pattern p;
        Summed_Numor_To_Pattern(dead, p, norm);
        EXPECT_TRUE(Instrument_Data_Error);
        EXPECT_NE(Instrument_Data_Error_Message.find("is zero"), std::string::npos);
        EXPECT_EQ(p.Point_Count, 0);
    }
}

TEST_F(NumorPattern, SummedCellOrderAndPositions) {
    Powder_Numor_Record sum = Single_Setting("P14", 3, 4, 1.5f, 10.0f, 3);
    for (int i = 0; i < 4; ++i) sum.Counts(i, 0) = float(100 * (i + 1));
    Detector_Calibration_Record cal;
    // Sorted by rising position, the cells come out as 3, 2, 4, 1, counted from 1. That is the
    // same sequence as Cell_Order below, so both switches must yield the intensities 300, 200,
    // 400, 100.
    cal.Positions = {3.0f, 1.0f, 0.0f, 2.0f};
    Cell_Order = {3, 2, 4, 1};
    Diffraction_Pattern ordered, positioned;
    // The last two arguments are separate switches: first sorting by position, then reordering by
    // Cell_Order. Only one is turned on in each call.
    Summed_Numor_To_Pattern(sum, ordered, std::nullopt, &cal, std::nullopt, true);
    Summed_Numor_To_Pattern(sum, positioned, std::nullopt, &cal, true);
    ASSERT_FALSE(Instrument_Data_Error);
    const float y[] = {300, 200, 400, 100};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ordered.Y[std::size_t(i)], y[i]);
        EXPECT_FLOAT_EQ(ordered.X[std::size_t(i)], 10.0f + 0.1f * float(i));
        EXPECT_EQ(positioned.Y[std::size_t(i)], y[i]);
        // With positions in use, the angle is the start plus the cell's own position, 10 to 13, in
        // place of the 0.1 step of the scan values.
        EXPECT_FLOAT_EQ(positioned.X[std::size_t(i)], 10.0f + float(i));
    }
    EXPECT_FLOAT_EQ(positioned.X_Min, 10.0f);
    EXPECT_FLOAT_EQ(positioned.X_Max, 13.0f);
    // Without the calibration the switches do nothing.
    Diffraction_Pattern plain;
    Summed_Numor_To_Pattern(sum, plain, std::nullopt, nullptr, true, true);
    EXPECT_EQ(plain.Y[0], 100.0f);
    // A cell order that names a cell the numor lacks is refused.
    Cell_Order = {3, 2, 5, 1};
    Diffraction_Pattern bad;
    Summed_Numor_To_Pattern(sum, bad, std::nullopt, &cal, std::nullopt, true);
    EXPECT_TRUE(Instrument_Data_Error);
    EXPECT_EQ(bad.Point_Count, 0);
}

TEST_F(NumorPattern, MultidetectorMergeMatchesLines) {
    // Two numors of 25 detectors; detector 1 scans 120 to 122 degrees, so detector 25 sits at
    // 120 - 24 x 6 = -24. The second numor scans downwards from 121; the grid step is 0.5.
    const int detectors = 25;
    // Intercepts differ between detectors and between numors, so a detector matched with the wrong
    // angles or counts would miss its line.
    std::vector<double> a1, b1, a2, b2;
    for (int d = 0; d < detectors; ++d) {
        a1.push_back(100.0 + d);
        b1.push_back(0.5 + 0.01 * d);
        a2.push_back(90.0 + 2.0 * d);
        b2.push_back(-0.2);
    }
    const float norm = 1000.0f;  // the first frame's monitor
    std::vector<Powder_Numor_Record> list = {Multidetector(11, detectors, 5, 120.0f, 0.5f, norm, a1, b1),
                                             Multidetector(12, detectors, 5, 121.0f, -0.25f, norm, a2, b2)};
    Diffraction_Pattern p;
    // The name P01 in the records leads to the multidetector merge. Without a norm argument, that
    // merge scales to the monitor of the first frame, 1000.
    Numors_To_Powder_Pattern(list, 2, {true, true}, p);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_FLOAT_EQ(p.X_Min, -24.0f);
    EXPECT_FLOAT_EQ(p.X_Max, 122.0f);
    EXPECT_FLOAT_EQ(p.Step, 0.5f);
    // The range of 146 degrees in steps of 0.5 makes 292 intervals and so 293 points.
    ASSERT_EQ(p.Point_Count, 293);
    EXPECT_EQ(p.Instrument, "P01");
    EXPECT_FLOAT_EQ(p.Monitor, norm);
    // Counting times add up over the numors, 60 + 60, while the monitor above is the norm and not
    // a sum.
    EXPECT_FLOAT_EQ(p.Counting_Time, 120.0f);
    int empty = 0;
    for (int m = 0; m < p.Point_Count; ++m) {
        const double x = -24.0 + 0.5 * m;
        double sum = 0.0;
        int c = 0;
        // The expected value is the plain mean over all scans that cover x. At 120.5 detector 1 is
        // covered by both numors: 160.25 and 65.9 give a mean of 113.075, and a variance of 226.15
        // / 4 = 56.54.
        for (int d = 0; d < detectors; ++d) {
            const double lo1 = 120.0 - 6.0 * d, hi1 = 122.0 - 6.0 * d;
            const double lo2 = 120.0 - 6.0 * d, hi2 = 121.0 - 6.0 * d;
            // The small margin keeps the end points of each scan inside the range, whatever
            // rounding does to the bounds.
            if (x >= lo1 - 1e-9 && x <= hi1 + 1e-9) sum += a1[std::size_t(d)] + b1[std::size_t(d)] * x, ++c;
            if (x >= lo2 - 1e-9 && x <= hi2 + 1e-9) sum += a2[std::size_t(d)] + b2[std::size_t(d)] * x, ++c;
        }
        const std::size_t i = std::size_t(m);
        EXPECT_FLOAT_EQ(p.X[i], float(x));
        ASSERT_EQ(p.Contribution_Count[i], c) << x;
        if (c == 0) {
            ++empty;
            EXPECT_EQ(p.Y[i], 0.0f);
            // A point that no scan reaches has intensity 0 but variance 1, so the variance is not
            // zero there.
            EXPECT_EQ(p.Variance[i], 1.0f);
        } else {
            EXPECT_NEAR(p.Y[i], sum / c, 2e-3) << x;
            EXPECT_NEAR(p.Variance[i], std::fabs(sum) / (double(c) * c), 2e-3) << x;
        }
    }
    // Makes sure the branch for uncovered points was really exercised. Each detector scans 2 of
    // the 6 degrees to the next, which leaves 7 empty points in each of the 24 gaps, 168 in all.
    EXPECT_GT(empty, 0);
}

TEST_F(NumorPattern, MaximumSearchStartsFromFirstAngle) {
    // Every angle below zero: the largest angle is found, not the starting value of the search.
    std::vector<double> a(2, 10.0), b(2, 0.0);
    // Detector 1 runs from -30 to -28 and detector 2 from -36 to -34. A search for the maximum
    // that began at 0 would report 0 here instead of -28.
    std::vector<Powder_Numor_Record> list = {Multidetector(1, 2, 3, -30.0f, 1.0f, 1000.0f, a, b)};
    Diffraction_Pattern p;
    Merge_Multidetector_Numors(list, 1, {true}, p);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_FLOAT_EQ(p.X_Min, -36.0f);
    EXPECT_FLOAT_EQ(p.X_Max, -28.0f);
    EXPECT_EQ(p.Point_Count, 9);
    EXPECT_FLOAT_EQ(p.Y_Max, 10.0f);
    // The uncovered points at -33, -32 and -31 hold 0 and take part in the minimum, although every
    // measured value is 10.
    EXPECT_FLOAT_EQ(p.Y_Min, 0.0f);
}

TEST_F(NumorPattern, MergesRefuseWhatTheyCannotDivideBy) {
    std::vector<double> a(3, 10.0), b(3, 0.1);
    Powder_Numor_Record good = Multidetector(1, 3, 4, 50.0f, 1.0f, 1000.0f, a, b);
    Powder_Numor_Record zero_monitor = good;
    // Column 2 is the third frame; the message counts frames from 1.
    zero_monitor.Per_Frame_Values(1, 2) = 0.0f;
    Powder_Numor_Record one_frame = Multidetector(2, 3, 1, 50.0f, 1.0f, 1000.0f, a, b);
    Powder_Numor_Record no_step = good;
    // The grid step is taken from the first two frames, so equal angles there give a step of zero
    // even though the later frames move.
    no_step.Per_Frame_Values(2, 1) = no_step.Per_Frame_Values(2, 0);
    // The first numor sets the number of detectors, 3, and a later one with only 2 cannot supply
    // them all.
    Powder_Numor_Record fewer = Multidetector(3, 2, 4, 50.0f, 1.0f, 1000.0f, a, b);
    struct Case {
        std::vector<Powder_Numor_Record> list;
        std::string part;
    };
    const Case cases[] = {
        {{zero_monitor}, "monitor of frame 3 of numor 1 is zero"},
        {{one_frame}, "fewer than two frames"},
        {{no_step}, "the grid has no step"},
        {{good, fewer}, "fewer than the 3 detectors"},
    };
    for (const Case& c : cases) {
        Clear_Instrument_Data_Error();
        Diffraction_Pattern p;
        Merge_Multidetector_Numors(c.list, int(c.list.size()), std::vector<bool>(c.list.size(), true), p);
        EXPECT_TRUE(Instrument_Data_Error) << c.part;
        EXPECT_NE(Instrument_Data_Error_Message.find(c.part), std::string::npos) << Instrument_Data_Error_Message;
        EXPECT_EQ(p.Point_Count, 0);
    }
    Powder_Numor_Record bank_numor;
    // Neither the number nor the monitor is set after this call, so the message speaks of numor 0
    // with a zero monitor.
    Init_Powder_Numor(bank_numor, 3, 64, 9);
    bank_numor.Instrument = "P05";
    Clear_Instrument_Data_Error();
    Diffraction_Pattern p;
    Merge_Bank_Numors(std::vector<Powder_Numor_Record>{bank_numor}, 1, {true}, p);
    EXPECT_TRUE(Instrument_Data_Error);
    EXPECT_NE(Instrument_Data_Error_Message.find("monitor of numor 0 is zero"), std::string::npos);
}

TEST_F(NumorPattern, BankMergeTakesOnlyTheChosenBank) {
    // Counts linear in the cell angle within each bank: the merged bank is that line.
    Powder_Numor_Record r;
    Init_Powder_Numor(r, 3, 64, 9);
    r.Numor = 77;
    r.Instrument = "P05";
    r.Monitor = 2000.0f;
    r.Count_Time = 30.0f;
    // This is the angle of the first cell of bank 1. The banks follow at 15 degrees and their
    // cells at 0.125, so bank 3 covers 40 to 47.875.
    r.Per_Frame_Values(2, 0) = 10.0f;
    for (int b = 0; b < 9; ++b)
        for (int k = 0; k < 64; ++k) {
            const double angle = b * 15.0 + 10.0 + k * 0.125;
            r.Counts(k, b) = float(5.0 * (b + 1) + 0.25 * angle);
        }
    Diffraction_Pattern p;
    // The two trailing values are the target monitor, 4000, and the bank, counted from 1. The
    // counts are therefore doubled, and bank 3 corresponds to column 2.
    Numors_To_Powder_Pattern(std::vector<Powder_Numor_Record>{r}, 1, {true}, p, 4000.0f, 3);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_FLOAT_EQ(p.X_Min, 10.0f);
    // The grid spans all nine banks even when one is chosen: 10 to 137.875 in steps of 0.125,
    // which is 1024 points.
    EXPECT_FLOAT_EQ(p.X_Max, 8 * 15.0f + 10.0f + 63 * 0.125f);
    ASSERT_EQ(p.Point_Count, int(std::lround((p.X_Max - p.X_Min) / 0.125f)) + 1);
    const double scale = 4000.0 / 2000.0;
    for (int m = 0; m < p.Point_Count; ++m) {
        const double x = 10.0 + 0.125 * m;
        const std::size_t i = std::size_t(m);
        if (x >= 40.0 - 1e-9 && x <= 40.0 + 63 * 0.125 + 1e-9) {
            ASSERT_EQ(p.Contribution_Count[i], 1) << x;
            const double s = scale * (15.0 + 0.25 * x);
            EXPECT_NEAR(p.Y[i], s, 1e-3) << x;
            // The raw count has itself as variance and the scale enters squared. At x = 40 the
            // count is 25, the intensity 50 and the variance 25 x 4 = 100, which equals scale
            // times intensity.
            EXPECT_NEAR(p.Variance[i], scale * s, 2e-3) << x;
        } else {
            ASSERT_EQ(p.Contribution_Count[i], 0) << x;
            EXPECT_EQ(p.Y[i], 0.0f);
            EXPECT_EQ(p.Variance[i], 1.0f);
        }
    }
    // Unlike on the summed route, Monitor here reports the target and not the measured 2000.
    EXPECT_FLOAT_EQ(p.Monitor, 4000.0f);
    EXPECT_EQ(p.Instrument, "P05");
    // A calibration that leaves cell 10 of bank 3 out, or gives it no efficiency, drops it from
    // the spline: the line is still reproduced, through its neighbours.
    Detector_Calibration_Record cal;
    cal.Positions.assign(9, 0.0f);
    cal.Efficiencies.Allocate(64, 9, 1.0f);
    cal.Active.Allocate(64, 9, 1);
    // The calibration arrays for banks are indexed by cell and then bank, both from 0. This
    // switches off cell 10, and the next line takes the efficiency from cell 21 of the same bank.
    cal.Active(9, 2) = 0;
    cal.Efficiencies(20, 2) = 0.0f;
    Diffraction_Pattern q;
    Merge_Bank_Numors(std::vector<Powder_Numor_Record>{r}, 1, {true}, q, 4000.0f, 3, &cal);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    for (int m = 0; m < q.Point_Count; ++m) {
        const double x = 10.0 + 0.125 * m;
        if (q.Contribution_Count[std::size_t(m)] > 0) {
            EXPECT_NEAR(q.Y[std::size_t(m)], scale * (15.0 + 0.25 * x), 1e-3);
        }
    }
    Clear_Instrument_Data_Error();
    // Bank 10 does not exist in a numor of nine banks and must be refused.
    Merge_Bank_Numors(std::vector<Powder_Numor_Record>{r}, 1, {true}, q, 4000.0f, 10);
    EXPECT_TRUE(Instrument_Data_Error);
}

TEST_F(NumorPattern, InstrumentWithoutRouteGetsOnlyTheTitle) {
    Powder_Numor_Record r = Single_Setting("P03", 7, 4, 1.0f, 1.0f, 1);
    Diffraction_Pattern p;
    Numors_To_Powder_Pattern(std::vector<Powder_Numor_Record>{r}, 1, {true}, p);
    EXPECT_FALSE(Instrument_Data_Error);
    EXPECT_EQ(p.Point_Count, 0);
    // No sample title, instrument or header appears, since the route that would supply them is not
    // taken; only the range of numors is appended to the pattern's empty title.
    EXPECT_EQ(p.Title, "  Numors added from       7 to       7");
}

TEST_F(NumorPattern, DetectorImageModes) {
    Current_Instrm.horiz_pixels = 3;
    Current_Instrm.vert_pixels = 2;
    Sxtal_Numor_Record r;
    Init_Sxtal_Numor(r, 3, 6, 2);
    // Counts is indexed by pixel and then frame. The second frame holds ten times the first, so
    // reading the wrong frame is obvious.
    for (int i = 0; i < 6; ++i) {
        r.Counts(i, 0) = float(i + 1);
        r.Counts(i, 1) = float(10 * (i + 1));
    }
    // image(a, c), a along the 3 horizontal pixels, c along the 2 lines.
    struct Case {
        int mode;
        float expected[3][2];
    };
    // Modes 1 and 2 fill along the horizontal pixels first. Mode 3 fills along the vertical ones,
    // starting from the last horizontal pixel, so counts 1 and 2 land at a = 2. Mode 4 reverses
    // the whole sequence: image(a, c) takes count 6 - (a + 3 c).
    const Case cases[] = {
        {1, {{1, 4}, {2, 5}, {3, 6}}},
        {2, {{1, 4}, {2, 5}, {3, 6}}},
        {3, {{5, 6}, {3, 4}, {1, 2}}},
        {4, {{6, 3}, {5, 2}, {4, 1}}},
    };
    for (const Case& c : cases) {
        // No count is negative, so a pixel the routine failed to write would still show -1.
        LTMD::Matrix<float> image(3, 2, -1.0f);
        Detector_Image_From_Frame(1, c.mode, r, image);
        ASSERT_FALSE(Instrument_Data_Error);
        for (int a = 0; a < 3; ++a)
            for (int v = 0; v < 2; ++v) EXPECT_EQ(image(a, v), c.expected[a][v]) << c.mode << " " << a << " " << v;
    }
    LTMD::Matrix<float> untouched(3, 2, -1.0f);
    Detector_Image_From_Frame(2, 7, r, untouched);
    // A mode outside the four tested above, here 7, writes no pixel at all.
    EXPECT_EQ(untouched.data, std::vector<float>(6, -1.0f));

    // Frame 2 with the efficiency map.
    Current_Instrm.alphas.Allocate(3, 2, 0.5f);
    Current_Instrm.alphas(2, 1) = 2.0f;
    LTMD::Matrix<float> image(3, 2);
    Detector_Image_From_Frame(2, 1, r, image, true);
    EXPECT_EQ(image(0, 0), 5.0f);
    // The map multiplies the counts, whereas the powder efficiencies divide them: pixel 6 of frame
    // 2 gives 60 x 2 = 120, and pixel 1 gives 10 x 0.5 = 5.
    EXPECT_EQ(image(2, 1), 120.0f);

    // The 2 x 2 case: counts 1, 2, 3, 4 reversed.
    Current_Instrm.horiz_pixels = 2;
    Current_Instrm.vert_pixels = 2;
    LTMD::Matrix<float> small(2, 2);
    // The record still has six pixels per frame, but only the first 2 x 2 = 4 are used. The
    // reversal therefore starts from count 4 and not from 6.
    Detector_Image_From_Frame(1, 4, r, small);
    EXPECT_EQ(small(0, 0), 4.0f);
    EXPECT_EQ(small(1, 0), 3.0f);
    EXPECT_EQ(small(0, 1), 2.0f);
    EXPECT_EQ(small(1, 1), 1.0f);
}

TEST_F(NumorPattern, DetectorImageBounds) {
    Current_Instrm.horiz_pixels = 3;
    Current_Instrm.vert_pixels = 2;
    // The map is one row short of the 3 x 2 detector. That matters only in the last case, the one
    // that asks for the efficiency correction.
    Current_Instrm.alphas.Allocate(2, 2, 1.0f);
    Sxtal_Numor_Record r;
    Init_Sxtal_Numor(r, 3, 6, 2);
    Sxtal_Numor_Record few;
    Init_Sxtal_Numor(few, 3, 5, 2);
    struct Case {
        int frame;
        const Sxtal_Numor_Record* numor;
        int rows, cols;
        bool efficiency;
        std::string part;
    };
    // Frames count from 1, so with two frames both 0 and 3 are out of range. The third case has 5
    // pixels where 3 x 2 = 6 are needed.
    const Case cases[] = {
        {0, &r, 3, 2, false, "Frame 0 is outside"},
        {3, &r, 3, 2, false, "Frame 3 is outside"},
        {1, &few, 3, 2, false, "fewer pixels per frame"},
        {1, &r, 2, 2, false, "image is smaller"},
        {1, &r, 3, 2, true, "efficiency map"},
    };
    for (const Case& c : cases) {
        Clear_Instrument_Data_Error();
        LTMD::Matrix<float> image(c.rows, c.cols, -1.0f);
        Detector_Image_From_Frame(c.frame, 1, *c.numor, image, c.efficiency);
        EXPECT_TRUE(Instrument_Data_Error) << c.part;
        EXPECT_NE(Instrument_Data_Error_Message.find(c.part), std::string::npos) << Instrument_Data_Error_Message;
        // The bounds have to be checked before the first write, so that a refused call leaves the
        // caller's image as it was.
        EXPECT_EQ(image.data, std::vector<float>(std::size_t(c.rows * c.cols), -1.0f)) << c.part;
    }
}

TEST_F(NumorPattern, MergedPointsAreTheSplineOfTheDetector) {
    // One detector, curved counts: every grid point is the library's spline through the
    // normalised counts, whichever way the scan runs.
    const float offsets[] = {0.0f, 0.5f, 1.25f, 2.0f, 2.75f, 3.5f, 4.25f};
    // The falling scan visits angles from 14.25 down to 10, so the merge has to put them in rising
    // order and use the size of the step.
    for (const float step : {0.5f, -0.5f}) {
        Powder_Numor_Record r;
        Init_Powder_Numor(r, 3, 1, 7);
        r.Numor = 5;
        r.Instrument = "P01";
        std::vector<float> x, y;
        for (int p = 0; p < 7; ++p) {
            r.Per_Frame_Values(1, p) = 500.0f + 25.0f * float(p);
            // Uneven frames: the grid (the step of the first two) falls between the knots.
            r.Per_Frame_Values(2, p) = step > 0 ? 10.0f + offsets[p] : 14.25f - offsets[p];
            // Curved counts tell a spline from straight-line interpolation, which would also pass
            // a test on linear data.
            r.Counts(0, p) = 100.0f + 80.0f * std::sin(float(p)) + float(p * p);
        }
        for (int q = 0; q < 7; ++q) {
            // The spline routines need their knots in rising order, so the frames of the falling
            // scan are read backwards.
            const int p = step > 0 ? q : 6 - q;
            x.push_back(r.Per_Frame_Values(2, p));
            // The norm is 500, the monitor of the first recorded frame. In the falling scan that
            // frame lies at the highest angle, so the norm is not tied to the first knot.
            y.push_back(r.Counts(0, p) * 500.0f / (r.Per_Frame_Values(1, p) * 1.0f));
        }
        std::vector<float> y2;
        LTMD_Numerics::Spline_Second_Derivatives_Fixed_Ends(x, y, 7, y2);
        Diffraction_Pattern p;
        Merge_Multidetector_Numors(std::vector<Powder_Numor_Record>{r}, 1, {true}, p);
        ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
        // 4.25 degrees in steps of 0.5: nine points, up to 14; no point at 14.5, past the data.
        ASSERT_EQ(p.Point_Count, 9);
        EXPECT_FLOAT_EQ(p.X[8], 14.0f);
        for (int m = 0; m < 9; ++m) {
            float s = 0.0f;
            LTMD_Numerics::Evaluate_Cubic_Spline(x, y, y2, 7, p.X[std::size_t(m)], s);
            // Both sides use the same spline on the same knots, so the comparison is at float
            // precision and not with a wide tolerance.
            EXPECT_FLOAT_EQ(p.Y[std::size_t(m)], s) << m;
            EXPECT_FLOAT_EQ(p.Variance[std::size_t(m)], std::fabs(s)) << m;
        }
    }
}
