// The P03 image and pattern: readout order and file layout, normalisation and adding, the
// calibration, the band of cells, the curvature of the cones against the formula computed in
// double precision, and the refused inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/instrument/numor_records.hpp"
#include "tests/tools/numfetch/numfetch_fixture.hpp"

using namespace Numfetch;
using namespace numfetch_test;
using LTMD_Diffraction_Patterns::Diffraction_Pattern;
using LTMD_Instrument_Data::Powder_Numor_Record;

namespace {

// Count of cell c (1-based) of tube d (1-based) at readout position v (0-based) of a frame.
void Tube_Cell_Of(int v, int& d, int& c) {
    const int p = v / 256, r = v % 256;
    if (r < 128) {
        d = 2 * p + 1;
        c = r + 1;
    } else {
        d = 2 * p + 2;
        c = 256 - r;
    }
}

// A P03 numor in memory: one monitor and tube-128 angle per frame, counts from f(d, c, frame).
template <class F>
Powder_Numor_Record Numor(int number, std::vector<float> angles, std::vector<float> monitors, F counts) {
    Powder_Numor_Record r;
    const int nf = int(angles.size());
    LTMD_Instrument_Data::Init_Powder_Numor(r, 4, P03_Frame_Pixels, nf);
    r.Numor = number;
    r.Instrument = "P03";
    r.Title = "P03 synthetic numor";
    r.Wavelength = 1.5f;
    r.Temperatures = {290.0f, 291.0f, 292.0f};
    r.Num_Frames = nf;
    for (int f = 0; f < nf; ++f) {
        r.Per_Frame_Values(1, f) = monitors[std::size_t(f)];
        r.Per_Frame_Values(3, f) = angles[std::size_t(f)];
        for (int v = 0; v < P03_Frame_Pixels; ++v) {
            int d = 0, c = 0;
            Tube_Cell_Of(v, d, c);
            r.Counts(v, f) = counts(d, c, f);
        }
    }
    return r;
}

std::vector<std::int32_t> Image_File() {
    const std::string bytes = test_support::Read_File("p03.bin");
    std::vector<std::int32_t> v(bytes.size() / 4);
    std::memcpy(v.data(), bytes.data(), v.size() * 4);
    return v;
}

class Numfetch_P03 : public Numfetch_Test {
protected:
    std::string Build(const std::vector<Powder_Numor_Record>& list, std::vector<bool> active, Diffraction_Pattern& p,
                      std::optional<float> monitor = std::nullopt, std::optional<float> percentage = std::nullopt,
                      const LTMD_Instrument_Data::Detector_Calibration_Record* calibration = nullptr) {
        return Screen([&] {
            Build_P03_Image_And_Pattern(list, int(list.size()), active, State().Excluded_Detector, p, monitor, percentage,
                                        calibration);
        });
    }
};

// Column (1-based) of the grid holding angle t: the largest i with x(i) < t.
int Column_Of(double t, double step, int n) {
    int i = 1;
    while (i < n && 0.05 + i * step < t) ++i;
    return i;
}

}  // namespace

// One frame, tube 128 at 160 degrees: 128 columns of 1.26 degrees, one tube in each used column;
// a lone tube's cells are its counts times 16384 / 128 in the image, in readout-reversed order
// for the even tubes.
TEST_F(Numfetch_P03, Readout_Order_And_Image_File) {
    State().Excluded_Detector[4] = true;  // tube 5
    const auto list = std::vector<Powder_Numor_Record>{
        Numor(1, {160.0f}, {500.0f}, [](int d, int c, int) { return float(d * 1000 + c); })};
    Diffraction_Pattern p;
    const std::string shown = Build(list, {true}, p);
    ASSERT_FALSE(LTMD_Instrument_Data::Instrument_Data_Error) << LTMD_Instrument_Data::Instrument_Data_Error_Message;
    EXPECT_EQ(shown.rfind(" => Vertical Integration between cells:    1 128\n", 0), 0u);
    const std::vector<std::int32_t> image = Image_File();
    ASSERT_EQ(image.size(), 2u + 128u * 128u);
    EXPECT_EQ(image[0], 128);
    EXPECT_EQ(image[1], 128);
    const double step = 1.26;  // NINT(1000 x 160 / 127) millidegrees
    EXPECT_FLOAT_EQ(p.Step, 1.26f);
    std::vector<int> tubes_in_column(129, 0), tube_column(129, 0);
    for (int d = 1; d <= 128; ++d) {
        tube_column[std::size_t(d)] = Column_Of(160.0 - 1.25 * (128 - d), step, 128);
        ++tubes_in_column[std::size_t(tube_column[std::size_t(d)])];
    }
    for (int d : {1, 2, 3, 4, 5, 64, 127, 128}) {
        const int i = tube_column[std::size_t(d)];
        ASSERT_EQ(tubes_in_column[std::size_t(i)], 1) << d;
        for (int c : {1, 2, 64, 128}) {
            const std::int32_t expected = d == 5 ? 0 : 128 * (d * 1000 + c);
            EXPECT_EQ(image[2 + std::size_t(128 * (i - 1) + (c - 1))], expected) << "tube " << d << " cell " << c;
        }
    }
    // The pattern: N - 1 points of the grid from 0.05 degrees, the first numor's conditions.
    EXPECT_EQ(p.Point_Count, 127);
    ASSERT_EQ(p.X.size(), 128u);
    EXPECT_FLOAT_EQ(p.X[0], 0.05f);
    EXPECT_FLOAT_EQ(p.X[127], 0.05f + 127 * 1.26f);
    EXPECT_FLOAT_EQ(p.X_Max, 160.0f);
    EXPECT_FLOAT_EQ(p.Monitor, 500.0f);
    EXPECT_FLOAT_EQ(p.Sample_Temperature, 292.0f);
    EXPECT_FLOAT_EQ(p.Set_Temperature, 290.0f);
    EXPECT_EQ(p.Title, "P03 synthetic numor");
    EXPECT_EQ(p.Scattering_Variable, "2theta");
}

// Tube 128 at 155 degrees puts tubes 1 to 4 at -3.75, -2.5, -1.25 and 0 degrees, below the grid's
// first angle: they are left out, so the first column (0.05 to 1.27 degrees) holds tube 5 alone,
// at 1.25 degrees, and the pattern's lowest points nothing from below the grid.
TEST_F(Numfetch_P03, Tubes_Below_The_Grid_Are_Left_Out) {
    const auto list = std::vector<Powder_Numor_Record>{
        Numor(1, {155.0f}, {500.0f}, [](int d, int c, int) { return float(d * 1000 + c); })};
    Diffraction_Pattern p;
    Build(list, {true}, p);
    ASSERT_FALSE(LTMD_Instrument_Data::Instrument_Data_Error) << LTMD_Instrument_Data::Instrument_Data_Error_Message;
    const std::vector<std::int32_t> image = Image_File();
    ASSERT_EQ(image.size(), 2u + 128u * 128u);
    EXPECT_FLOAT_EQ(p.Step, 1.22f);  // NINT(1000 x 155 / 127) millidegrees
    for (int c : {1, 2, 64, 128}) EXPECT_EQ(image[2 + std::size_t(c - 1)], 128 * (5 * 1000 + c)) << "cell " << c;
    // Every other tube in a column of its own, as with the bank at 160 degrees.
    std::vector<int> tubes_in_column(129, 0);
    for (int d = 5; d <= 128; ++d) ++tubes_in_column[std::size_t(Column_Of(155.0 - 1.25 * (128 - d), 1.22, 128))];
    for (int i = 1; i <= 128; ++i) {
        const std::int32_t cell_64 = image[2 + std::size_t(128 * (i - 1) + 63)];
        EXPECT_EQ(cell_64 != 0, tubes_in_column[std::size_t(i)] == 1) << "column " << i;
    }
}

// Counts proportional to the monitor, frame by frame and numor by numor, give the same image and
// pattern: every used column of a uniform detector is 16384 / 128 times the normalised count.
TEST_F(Numfetch_P03, Normalisation_Adding_And_Calibration) {
    auto uniform = [](float value) { return [value](int, int, int f) { return value * float(f + 1); }; };
    const auto one = std::vector<Powder_Numor_Record>{Numor(1, {160.0f, 160.625f}, {1000.0f, 2000.0f}, uniform(10.0f))};
    Diffraction_Pattern alone;
    Build(one, {true}, alone);
    ASSERT_FALSE(LTMD_Instrument_Data::Instrument_Data_Error) << LTMD_Instrument_Data::Instrument_Data_Error_Message;
    EXPECT_EQ(alone.Point_Count, 255);  // two frames: 256 columns
    const std::vector<std::int32_t> image = Image_File();
    ASSERT_EQ(image.size(), 2u + 128u * 256u);
    for (std::size_t q = 2; q < image.size(); ++q) EXPECT_TRUE(image[q] == 0 || image[q] == 1280) << image[q];

    const auto two = std::vector<Powder_Numor_Record>{one[0], Numor(2, {160.0f, 160.625f}, {3000.0f, 6000.0f}, uniform(30.0f)),
                                                      Numor(3, {120.0f}, {1.0f}, uniform(1.0e6f))};
    Diffraction_Pattern added;
    Build(two, {true, true, false}, added);
    ASSERT_EQ(added.Point_Count, alone.Point_Count);
    for (int j = 0; j < alone.Point_Count; ++j) {
        EXPECT_NEAR(added.Y[std::size_t(j)], alone.Y[std::size_t(j)], 1e-3f * alone.Y[std::size_t(j)] + 1e-3f);
        EXPECT_EQ(added.Contribution_Count[std::size_t(j)], alone.Contribution_Count[std::size_t(j)]);
    }

    // A monitor of normalisation scales the image, and so the intensities and the variances
    // (the image value times the column's scale), by its ratio.
    Diffraction_Pattern scaled;
    Build(one, {true}, scaled, 4000.0f);
    for (int j = 0; j < alone.Point_Count; ++j) {
        EXPECT_NEAR(scaled.Y[std::size_t(j)], 4.0f * alone.Y[std::size_t(j)], 1e-3f * alone.Y[std::size_t(j)] + 1e-3f);
        EXPECT_NEAR(scaled.Variance[std::size_t(j)], 4.0f * alone.Variance[std::size_t(j)],
                    4e-3f * alone.Variance[std::size_t(j)] + 1e-3f);
    }

    // Counts that carry the cells' efficiencies, with the calibration of those efficiencies and
    // the tubes at their standard places, give the uniform detector back.
    LTMD_Instrument_Data::Detector_Calibration_Record calib;
    calib.Positions.resize(128);
    calib.Efficiencies.Allocate(128, 128, 1.0f);
    calib.Active.Allocate(128, 128, 1);
    auto efficiency = [](int d, int c) { return 0.5f + 0.001f * float((7 * d + 3 * c) % 1000); };
    for (int d = 1; d <= 128; ++d) {
        calib.Positions[std::size_t(d - 1)] = -1.25f * float(128 - d);
        for (int c = 1; c <= 128; ++c) calib.Efficiencies(c - 1, d - 1) = efficiency(d, c);
    }
    const auto weighted = std::vector<Powder_Numor_Record>{Numor(1, {160.0f, 160.625f}, {1000.0f, 2000.0f}, [&](int d, int c, int f) {
        return 10.0f * float(f + 1) * efficiency(d, c);
    })};
    Diffraction_Pattern calibrated;
    Build(weighted, {true}, calibrated, std::nullopt, std::nullopt, &calib);
    for (int j = 0; j < alone.Point_Count; ++j)
        EXPECT_NEAR(calibrated.Y[std::size_t(j)], alone.Y[std::size_t(j)], 1e-3f * alone.Y[std::size_t(j)] + 1e-3f);
    // The calibration stays in force for later calls of the same job.
    EXPECT_FLOAT_EQ(State().P03_Efficiency[std::size_t(5 * 128 + 9)], efficiency(6, 10));
}

// A single bright tube: its column, moved along the cones, spreads from the column itself (the
// central cells) to the angle of the end cells, cos(2theta) = cos(elevation) cos(2theta column).
TEST_F(Numfetch_P03, Cone_Curvature_And_Band) {
    const int d0 = 4;  // 160 - 1.25 x 124 = 5 degrees, where the cones bend most
    const auto list = std::vector<Powder_Numor_Record>{
        Numor(1, {160.0f}, {100.0f}, [](int d, int, int) { return d == d0 ? 100.0f : 0.0f; })};
    Diffraction_Pattern p;
    Build(list, {true}, p);
    const double step = 1.26;
    const int i0 = Column_Of(160.0 - 1.25 * (128 - d0), step, 128);
    const double x0 = 0.05 + (i0 - 1) * step;
    const double elevation = std::atan(150.0 / 1500.0);
    const double tt_end = std::acos(std::cos(elevation) * std::cos(x0 * M_PI / 180.0)) * 180.0 / M_PI;
    const double q = (tt_end - 0.05) / step;
    ASSERT_GT(std::fabs(q - std::floor(q) - 0.5), 0.02);  // clear of a rounding boundary
    const int j_end = int(std::lround(q)) + 1;
    ASSERT_GT(j_end, i0 + 1);  // the end cells lie two columns and more higher
    for (int j = 1; j <= p.Point_Count; ++j) {
        const bool inside = j >= i0 && j <= j_end;
        EXPECT_EQ(p.Y[std::size_t(j - 1)] > 0.0f, inside) << j;
    }

    // The band of cells: percentage to the cells integrated.
    struct Band {
        std::optional<float> percentage;
        const char* line;
    };
    for (const Band& b : {Band{31.25f, "  45  84"}, Band{100.0f, "   1 128"}, Band{250.0f, "   1 128"},
                          Band{2.0f, "  64  65"}, Band{0.0f, "  64  65"}, Band{-5.0f, "  64  65"}, Band{std::nullopt, "   1 128"}}) {
        Diffraction_Pattern band;
        const std::string shown = Build(list, {true}, band, std::nullopt, b.percentage);
        EXPECT_EQ(shown.substr(0, shown.find('\n')), std::string(" => Vertical Integration between cells: ") + b.line);
    }
    // Only the two central cells: no curvature to speak of, the column alone.
    Diffraction_Pattern centre;
    Build(list, {true}, centre, std::nullopt, 1.0f);
    for (int j = 1; j <= centre.Point_Count; ++j) EXPECT_EQ(centre.Y[std::size_t(j - 1)] > 0.0f, j == i0) << j;
}

TEST_F(Numfetch_P03, Refused_Inputs) {
    auto flat = [](int, int, int) { return 5.0f; };
    struct Case {
        const char* what;
        std::vector<Powder_Numor_Record> list;
        std::vector<bool> active;
        std::string message;
    };
    Powder_Numor_Record short_counts = Numor(4, {160.0f}, {1.0f}, flat);
    short_counts.Counts.Allocate(100, 1);
    const std::vector<Case> cases = {
        {"no numor", {}, {}, " Number of Numors in the List is zero!"},
        {"none active", {Numor(1, {160.0f}, {1.0f}, flat)}, {false}, " Number of active Numors in the List was zero!"},
        {"empty flags", {Numor(1, {160.0f}, {1.0f}, flat)}, {}, " Number of active Numors in the List was zero!"},
        {"frames too far apart", {Numor(2, {160.0f, 161.0f, 161.3f}, {1.0f, 1.0f, 1.0f}, flat)}, {true},
         " The number of frames and step for each frame are incompatible with this routine!"},
        {"zero monitor", {Numor(3, {160.0f, 160.5f}, {1.0f, 0.0f}, flat)}, {true},
         " The monitor of frame 2 of the P03 numor 3 is zero"},
        {"too few counts", {short_counts}, {true}, " The P03 numor 4 holds fewer values or counts than its frames need"},
        {"no positive angle", {Numor(5, {0.0f}, {1.0f}, flat)}, {true},
         " The 2theta grid of the P03 pattern cannot be formed: its step is zero or out of range for the tube angles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("p03.bin");
        Diffraction_Pattern p;
        p.Point_Count = 9;
        EXPECT_EQ(Build(c.list, c.active, p), "");  // nothing printed
        EXPECT_TRUE(LTMD_Instrument_Data::Instrument_Data_Error);
        EXPECT_EQ(LTMD_Instrument_Data::Instrument_Data_Error_Message, c.message);
        EXPECT_EQ(p.Point_Count, 0);
        EXPECT_FALSE(fs::exists("p03.bin"));
    }
    // A span of exactly 1.25 degrees passes; a single frame has none.
    Diffraction_Pattern p;
    Build({Numor(6, {160.0f, 161.25f}, {1.0f, 1.0f}, flat)}, {true}, p);
    EXPECT_FALSE(LTMD_Instrument_Data::Instrument_Data_Error) << LTMD_Instrument_Data::Instrument_Data_Error_Message;
}
