// Area-detector pixels: pixel <-> angles for the three detector types, the centre column of
// the curved detector, scattering vectors of scan frames, and the time-of-flight detector.
#include "library/diffractometer/diffractometer_angles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "library/instrument/instrument_current.hpp"
#include "library/instrument/numor_records.hpp"

namespace {

using namespace LTMD_Diffractometer_Angles;

class Area_Detector : public ::testing::Test {
protected:
    void SetUp() override {
        Area_Detector_Values = {};
        Area_Detector_Values_Set = false;
        Tof_Detector_Values = {};
        LTMD_Instrument_Data::Current_Instrm = {};
        LTMD_Instrument_Data::Current_Orientation = {};
        LTMD_Instrument_Data::Current_Instrm_Set = false;
    }
    void TearDown() override { SetUp(); }
};

TEST_F(Area_Detector, CentrePixelOfAFlatDetectorAndBack) {
    ASSERT_EQ(Set_Detector_Geometry_Values(488.0f, 2.0f, 2.0f, 32, 32, 2), 0);
    EXPECT_TRUE(Area_Detector_Values_Set);
    float gamma = 0, nu = 1, x = 0, z = 0, column = 15.5f, row = 15.5f;
    int status = -9;
    Pixel_Angles_Conversion(0, 30.0f, gamma, nu, x, z, column, row, status);
    EXPECT_EQ(status, 0);
    EXPECT_FLOAT_EQ(gamma, 30.0f);
    EXPECT_FLOAT_EQ(nu, 0.0f);
    column = row = -1;
    Pixel_Angles_Conversion(-1, 30.0f, gamma, nu, x, z, column, row, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(column, 15.5f, 1e-4);
    EXPECT_NEAR(row, 15.5f, 1e-4);
}

// Values no pixel can be converted with are refused when set, and a conversion with them
// reports it: type 7 left gamma and nu as they were with status 0, distance 0 gave gamma = inf,
// spacing 0 put every pixel at the centre.
TEST_F(Area_Detector, UnusableDetectorValuesAreRefused) {
    struct Case {
        const char* what;
        float distance, horizontal_spacing, vertical_spacing;
        int horizontal_count, vertical_count, type;
    };
    const Case cases[] = {
        {"type 7", 488, 2, 2, 32, 32, 7},          {"type 0", 488, 2, 2, 32, 32, 0},
        {"distance 0", 0, 2, 2, 32, 32, 3},        {"distance negative", -488, 2, 2, 32, 32, 2},
        {"distance NaN", std::nanf(""), 2, 2, 32, 32, 1},
        {"spacing 0", 488, 0, 0, 32, 32, 2},       {"vertical spacing negative", 488, 2, -2, 32, 32, 1},
        {"counts -32 and 0", 488, 2, 2, -32, 0, 2},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(Set_Detector_Geometry_Values(488.0f, 2.0f, 2.0f, 32, 32, 2), 0);
        EXPECT_NE(Set_Detector_Geometry_Values(k.distance, k.horizontal_spacing, k.vertical_spacing, k.horizontal_count,
                                               k.vertical_count, k.type),
                  0)
            << k.what;
        float gamma = 11, nu = 22, x = 33, z = 44, column = 3, row = 4;
        int status = 0;
        Pixel_Angles_Conversion(1, 30.0f, gamma, nu, x, z, column, row, status);
        EXPECT_EQ(status, Status_No_Instrument) << k.what;
        Pixel_Angles_Conversion(-1, 30.0f, gamma, nu, x, z, column, row, status);
        EXPECT_EQ(status, Status_No_Instrument) << k.what;
        // The same values written straight into the record are refused by the conversion.
        ASSERT_EQ(Set_Detector_Geometry_Values(488.0f, 2.0f, 2.0f, 32, 32, 2), 0);
        Area_Detector_Values.Distance = k.distance;
        Area_Detector_Values.Horizontal_Spacing = k.horizontal_spacing;
        Area_Detector_Values.Vertical_Spacing = k.vertical_spacing;
        Area_Detector_Values.Horizontal_Count = k.horizontal_count;
        Area_Detector_Values.Vertical_Count = k.vertical_count;
        Area_Detector_Values.Detector_Type = k.type;
        status = 0;
        Pixel_Angles_Conversion(1, 30.0f, gamma, nu, x, z, column, row, status);
        EXPECT_EQ(status, Status_No_Instrument) << k.what << " in the record";
        status = 0;
        Arc_Detector_Centre_Column(1, gamma, nu, column, row, status);
        EXPECT_EQ(status, Status_No_Instrument) << k.what << " in the record";
    }
}

TEST_F(Area_Detector, PixelsRoundTripForEveryType) {
    const float pixels[][2] = {{3.0f, 5.0f}, {60.2f, 10.7f}, {31.5f, 40.0f}, {1.5f, 46.5f}, {50.0f, 24.0f}};
    for (int type = 1; type <= 3; ++type)
        for (const Vec3<float>& offsets : {Vec3<float>{0, 0, 0}, Vec3<float>{3.0f, -4.0f, 12.0f}}) {
            Set_Detector_Geometry_Values(350.0f, 1.2f, 1.6f, 64, 48, type);
            Area_Detector_Values.X_Offset = offsets[0];
            Area_Detector_Values.Z_Offset = offsets[1];
            Area_Detector_Values.Y_Offset = offsets[2];
            for (const auto& p : pixels) {
                float gamma = 0, nu = 0, x = 0, z = 0, column = p[0], row = p[1];
                int status = -9;
                Pixel_Angles_Conversion(1, 42.0f, gamma, nu, x, z, column, row, status);
                ASSERT_EQ(status, 0);
                float c = -7, r = -7;
                Pixel_Angles_Conversion(-1, 42.0f, gamma, nu, x, z, c, r, status);
                EXPECT_EQ(status, 0) << "type " << type;
                EXPECT_NEAR(c, p[0], 2e-3) << "type " << type << " offsets " << offsets[2];
                EXPECT_NEAR(r, p[1], 2e-3) << "type " << type << " offsets " << offsets[2];
            }
        }
}

TEST_F(Area_Detector, RowSenseBordersAndTheCurvedHorizontalScale) {
    struct Case {
        int type;
        float nu_sign;  // sign of nu for a row above the centre
    };
    for (const Case& k : {Case{1, -1}, Case{2, 1}, Case{3, -1}}) {
        Set_Detector_Geometry_Values(400.0f, 2.0f, 2.0f, 32, 32, k.type);
        float gamma = 0, nu = 0, x = 0, z = 0, column = 15.5f, row = 25.0f;
        int status = 0;
        Pixel_Angles_Conversion(0, 0.0f, gamma, nu, x, z, column, row, status);
        EXPECT_EQ(nu > 0 ? 1.0f : -1.0f, k.nu_sign) << "type " << k.type;
        // A pixel on the border (exact for the flat detector, whose conversion has no rounding
        // there) or beyond it converts back with status -1.
        std::vector<std::pair<float, float>> outside = {{-0.5f, 10}, {31.5f, 10}, {10, -0.5f}, {10, 31.5f}};
        if (k.type == 2) outside.insert(outside.end(), {{0, 10}, {31, 10}, {10, 0}, {10, 31}});
        for (const auto& p : outside) {
            column = p.first;
            row = p.second;
            Pixel_Angles_Conversion(0, 0.0f, gamma, nu, x, z, column, row, status);
            float c = 0, r = 0;
            Pixel_Angles_Conversion(-1, 0.0f, gamma, nu, x, z, c, r, status);
            EXPECT_EQ(status, -1) << "type " << k.type << " pixel " << p.first << "," << p.second;
        }
    }
    // Horizontally curved: one spacing along a line turns gamma by s/(distance + y offset) rad.
    Set_Detector_Geometry_Values(400.0f, 2.0f, 2.0f, 32, 32, 3);
    Area_Detector_Values.Y_Offset = 100.0f;
    float g1 = 0, g2 = 0, nu = 0, x = 0, z = 0, c1 = 10, c2 = 11, row = 12;
    int status = 0;
    Pixel_Angles_Conversion(0, 0.0f, g1, nu, x, z, c1, row, status);
    Pixel_Angles_Conversion(0, 0.0f, g2, nu, x, z, c2, row, status);
    EXPECT_NEAR(g1 - g2, 2.0 / 500.0 * 57.29577951308232, 1e-5);
}

// A ray that leaves the sample 90 degrees or more from the arm meets neither the flat nor the
// vertically curved detector. tan(gamma - arm) repeats every 180 degrees, so without the test
// gamma 210 (straight away from an arm at 30) gave the centre pixel and 220 the pixel of 40.
TEST_F(Area_Detector, RaysAwayFromTheArmMissTheDetector) {
    struct Ray {
        float gamma, nu;
        bool hits;
    };
    const Ray rays[] = {{40, 5, true},    {25, -10, true},  {210, 5, false}, {220, 5, false}, {120, 0, false},
                        {-60, 0, false},  {-70, 3, false},  {390, 5, true},  {30, 90, false}, {30, -95, false}};
    for (int type : {1, 2}) {
        Set_Detector_Geometry_Values(100.0f, 0.5f, 0.5f, 256, 256, type);
        for (const Ray& ray : rays) {
            float gamma = ray.gamma, nu = ray.nu, x = -3, z = -3, column = -5, row = -5;
            int status = 9;
            Pixel_Angles_Conversion(-1, 30.0f, gamma, nu, x, z, column, row, status);
            SCOPED_TRACE("type " + std::to_string(type) + " gamma " + std::to_string(ray.gamma) + " nu " +
                         std::to_string(ray.nu));
            if (!ray.hits) {
                EXPECT_EQ(status, -1);
                EXPECT_EQ(column, -5.0f);  // no pixel is made up
                EXPECT_EQ(row, -5.0f);
                continue;
            }
            ASSERT_EQ(status, 0);
            // The pixel found sends the ray back the way it came (gamma modulo 360).
            float g = 0, n = 0;
            Pixel_Angles_Conversion(0, 30.0f, g, n, x, z, column, row, status);
            EXPECT_NEAR(std::remainder(g - ray.gamma, 360.0f), 0.0f, 1e-3f);
            EXPECT_NEAR(n, ray.nu, 1e-3f);
        }
    }
}

TEST_F(Area_Detector, DetectorValuesComeFromTheInstrument) {
    using namespace LTMD_Instrument_Data;
    float gamma = 0, nu = 0, x = 0, z = 0, column = 3, row = 3;
    int status = 0;
    // Nothing set and nothing read: refused.
    Pixel_Angles_Conversion(0, 0.0f, gamma, nu, x, z, column, row, status);
    EXPECT_EQ(status, Status_No_Instrument);
    EXPECT_EQ(Set_Detector_Geometry_Values(), Status_No_Instrument);
    EXPECT_EQ(Set_Detector_Geometry_Values(488.0f), Status_No_Instrument);  // one value is not all six
    EXPECT_FALSE(Area_Detector_Values_Set);

    Current_Instrm.dist_samp_detr = 488.0f;
    Current_Instrm.cathode_gap = 2.5f;
    Current_Instrm.anode_gap = 1.5f;
    Current_Instrm.horiz_pixels = 64;
    Current_Instrm.vert_pixels = 16;
    Current_Instrm.ipsd = 3;
    Current_Instrm.det_offsets = {1, 2, 3};
    Current_Instrm_Set = true;
    ASSERT_EQ(Set_Detector_Geometry_Values(), 0);
    const Area_Detector_Values_Type& a = Area_Detector_Values;
    EXPECT_EQ(a.Distance, 488.0f);
    EXPECT_EQ(a.Horizontal_Spacing, 2.5f);
    EXPECT_EQ(a.Vertical_Spacing, 1.5f);
    EXPECT_EQ(a.Horizontal_Count, 64);
    EXPECT_EQ(a.Vertical_Count, 16);
    EXPECT_EQ(a.Detector_Type, 3);
    EXPECT_EQ(a.X_Offset, 1.0f);
    EXPECT_EQ(a.Y_Offset, 2.0f);
    EXPECT_EQ(a.Z_Offset, 3.0f);
}

TEST_F(Area_Detector, CentreColumnOfTheCurvedDetector) {
    Set_Detector_Geometry_Values(300.0f, 1.0f, 1.5f, 41, 31, 2);  // the stored type is not used
    Area_Detector_Values.X_Offset = 2.0f;
    Area_Detector_Values.Z_Offset = 1.0f;
    Area_Detector_Values.Y_Offset = 5.0f;
    float gamma = 0, nu = 0, column = 0, row = 0;
    int status = 0;
    float nu_in = 4.0f;
    Arc_Detector_Centre_Column(-1, gamma, nu_in, column, row, status);
    EXPECT_EQ(status, 0);  // not written on success
    EXPECT_FLOAT_EQ(column, 20.0f + 2.0f);
    // Forward from that pixel: straight ahead (gamma unchanged) at the elevation given.
    gamma = 17.0f;
    Arc_Detector_Centre_Column(1, gamma, nu, column, row, status);
    EXPECT_NEAR(gamma, 17.0f, 1e-4);
    EXPECT_NEAR(nu, nu_in, 1e-3);
    // Off the detector.
    nu_in = 60.0f;
    Arc_Detector_Centre_Column(-1, gamma, nu_in, column, row, status);
    EXPECT_EQ(status, -1);
}

TEST_F(Area_Detector, ScanPixelScatteringVector) {
    using namespace LTMD_Instrument_Data;
    Sxtal_Numor_Record numor;
    Init_Sxtal_Numor(numor, 4, 32 * 16, 3);
    numor.Angles = {10, 20, 30, 40, 0};  // phi, chi, omega, gamma
    numor.Per_Frame_Values = {};
    numor.Per_Frame_Values.Allocate(7, 3);
    for (int f = 0; f < 3; ++f)
        for (int r = 3; r < 7; ++r) numor.Per_Frame_Values(r, f) = 5.0f * float(r) + float(f);

    Vec3<float> v{1, 1, 1};
    int status = 0;
    Scan_Pixel_Scattering_Vector(3, 4, 1, numor, v, status);
    EXPECT_EQ(status, Status_No_Instrument);  // no instrument read

    Current_Instrm_Set = true;
    Set_Current_UB_Matrix(1.2f, {{{0.1f, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}}});
    Scan_Pixel_Scattering_Vector(3, 4, 1, numor, v, status);
    EXPECT_EQ(status, Status_No_Instrument);  // no detector values
    Set_Detector_Geometry_Values(500.0f, 2.0f, 2.0f, 32, 16, 1);

    struct Case {
        const char* scan;
        int frame;
        float phi, chi, omega, gamma;
    };
    const Case cases[] = {
        {"omega", 2, 10, 20, 16, 40},  // value 4 of frame 2 is omega
        {"phi", 3, 17, 20, 30, 40},
        {"q-scan", 1, 30, 25, 20, 15},
        {"2theta", 1, 10, 20, 30, 40},  // other scans keep the record's angles
    };
    for (const Case& k : cases) {
        numor.Scan_Type = k.scan;
        Scan_Pixel_Scattering_Vector(5, 9, k.frame, numor, v, status);
        ASSERT_EQ(status, 0) << k.scan;
        float gamma = 0, nu = 0, x = 0, z = 0, column = 9, row = 5;
        int s = 0;
        Pixel_Angles_Conversion(0, k.gamma, gamma, nu, x, z, column, row, s);
        Vec3<float> expected;
        Vector_From_Gamma_Nu_Omega_Chi_Phi(1.2f, k.chi, k.phi, gamma, k.omega, nu, expected);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], expected[i], 1e-6) << k.scan;
    }

    // Frames and pixels beyond the record or the detector are refused.
    numor.Scan_Type = "omega";
    for (const auto& [vi, hi, frame] : {std::tuple{5, 9, 0}, std::tuple{5, 9, 4}, std::tuple{16, 9, 1},
                                        std::tuple{5, 32, 1}, std::tuple{-1, 0, 1}}) {
        Scan_Pixel_Scattering_Vector(vi, hi, frame, numor, v, status);
        EXPECT_EQ(status, -1) << vi << " " << hi << " " << frame;
    }
    numor.Scan_Type = "q-scan";
    numor.Per_Frame_Values.Allocate(5, 3);  // values 6 and 7 missing
    Scan_Pixel_Scattering_Vector(5, 9, 1, numor, v, status);
    EXPECT_EQ(status, -1);
    numor.Scan_Type = "omega";
    Area_Detector_Values.Detector_Type = 7;
    Scan_Pixel_Scattering_Vector(5, 9, 1, numor, v, status);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(v, (Vec3<float>{0, 0, 0}));
}

TEST_F(Area_Detector, TimeOfFlightDetector) {
    Tof_Pixel_Angles pixel{0, 0, 0, 0, 0, 10, 100, -5};
    auto& [wavelength, nu, gamma, x, z, column, channel, row] = pixel;
    int status = 0;
    // Values never filled: refused instead of dividing by zero.
    Tof_Pixel_Angles_Conversion(0, 20.0f, pixel, status);
    EXPECT_EQ(status, Status_No_Instrument);
    status = 0;
    Tof_Pixel_Angles_Conversion(-1, 20.0f, pixel, status);
    EXPECT_EQ(status, Status_No_Instrument);

    Tof_Detector_Values = {10000.0f, 800.0f, 300.0f, 200.0f, 1.0f, 2.0f, -3.0f, 5.0f, 0.004f, 128, 64};
    const float pixels[][3] = {{10, 100, -5}, {-60, 2000, 30}, {0, 0, 0}, {63, 500, -31}};
    for (const auto& p : pixels) {
        column = p[0];
        channel = p[1];
        row = p[2];
        status = 0;
        Tof_Pixel_Angles_Conversion(0, 20.0f, pixel, status);
        ASSERT_EQ(status, 0);
        // Flight path L1 + sample-pixel distance, time (t0 + channel) C.
        const double X = 1 + p[0] * 300.0 / 128, Y = 802, Z = -3 + p[2] * 200.0 / 64;
        EXPECT_NEAR(wavelength, (5 + p[1]) * 0.004 / (std::sqrt(X * X + Y * Y + Z * Z) + 10000), 1e-6);
        Tof_Pixel_Angles back{wavelength, nu, gamma, x, z, 0, 0, 0};
        const float &c = back.column, &t = back.time_channel, &r = back.row;
        Tof_Pixel_Angles_Conversion(-1, 20.0f, back, status);
        EXPECT_EQ(status, 0);
        EXPECT_NEAR(c, p[0], 1e-3);
        EXPECT_NEAR(r, p[2], 1e-3);
        EXPECT_NEAR(t, p[1], 0.05);
    }
    column = 65;
    Tof_Pixel_Angles_Conversion(0, 20.0f, pixel, status);
    EXPECT_EQ(status, -1);
    status = 0;
    gamma = 110.0f;
    Tof_Pixel_Angles_Conversion(-1, 20.0f, pixel, status);
    EXPECT_EQ(status, -1);
}

}  // namespace
