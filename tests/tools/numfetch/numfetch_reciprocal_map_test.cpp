// The reciprocal-space map: the dialogue (limits, divisions, warnings, end of input), the
// averaging and gap filling, the file layout; and the single-crystal set-up of the output phase.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/instrument/instrument_current.hpp"
#include "tests/tools/numfetch/numfetch_fixture.hpp"

using namespace Numfetch;
using namespace numfetch_test;
using LTMD::Vec3;
using LTMD_Instrument_Data::Sxtal_Numor_Record;

namespace {

// An omega scan of a 32 x 32 flat detector at gamma 60 degrees, five frames of one degree.
Sxtal_Numor_Record Scan(int number, float count) {
    // Every pixel of every frame gets the same count, so an average over any set of pixels equals
    // the count of one pixel and the map's values can be predicted without knowing which pixels
    // fall in which voxel.
    Sxtal_Numor_Record r;
    LTMD_Instrument_Data::Init_Sxtal_Numor(r, 4, 32 * 32, 5);
    r.Numor = number;
    r.Scan_Type = "omega";
    r.Num_Frames = 5;
    r.Angles = {0.0f, 0.0f, 30.0f, 60.0f, 0.0f};
    // A diagonal of 0.2 gives a cubic cell of 1 / 0.2 = 5, the edge the dialogue test looks for in
    // the printed cell parameters.
    r.UB = {{{0.2f, 0.0f, 0.0f}, {0.0f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.2f}}};
    r.Wavelength = 1.0f;
    for (int f = 0; f < 5; ++f) {
        // The five frames stand at 28, 29, 30, 31 and 32 degrees, centred on the 30 set in Angles.
        r.Per_Frame_Values(3, f) = 28.0f + float(f);
        for (int p = 0; p < 32 * 32; ++p) r.Counts(p, f) = count;
    }
    return r;
}

// The search resumes one character after each hit, so overlapping occurrences count too.
std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// Holds two equal scans and the hkl limits that the tests type as answers. SetUp works the limits
// out through the same library geometry, so the answers sit exactly on the edge of the reachable
// range.
class Numfetch_Reciprocal_Map : public Numfetch_Test {
protected:
    void SetUp() override {
        Numfetch_Test::SetUp();
        numors = {Scan(12345, 7.9f), Scan(12399, 7.9f)};
        // The orientation and the detector geometry are global state and must be set before the
        // corner loop, which reads ub_inv and asks the library for scattering vectors.
        LTMD_Instrument_Data::Set_Current_UB_Matrix(1.0f, numors[0].UB);
        LTMD_Diffractometer_Angles::Set_Detector_Geometry_Values(488.0f, 2.0f, 2.0f, 32, 32, 2);
        // The reachable range, from the corners of the detector in the first and last frames.
        lo = numors[0].Hkl_Min;
        hi = numors[0].Hkl_Max;
        for (int c : {1, 32})
            for (int r : {1, 32})
                for (int f : {1, 5}) {
                    // Columns and rows are passed from 0 but frames from 1, hence c - 1 and r - 1
                    // beside a plain f.
                    Vec3<float> z{};
                    int status = 0;
                    LTMD_Diffractometer_Angles::Scan_Pixel_Scattering_Vector(c - 1, r - 1, f, numors[0], z, status);
                    ASSERT_EQ(status, 0);
                    for (int j = 0; j < 3; ++j) {
                        float h = 0.0f;
                        for (int k = 0; k < 3; ++k)
                            h += LTMD_Instrument_Data::Current_Orientation.ub_inv[std::size_t(j)][std::size_t(k)] * z[std::size_t(k)];
                        // The limits start from the record's own Hkl_Min and Hkl_Max, and a corner
                        // can only widen them.
                        lo[std::size_t(j)] = std::min(lo[std::size_t(j)], h);
                        hi[std::size_t(j)] = std::max(hi[std::size_t(j)], h);
                    }
                }
    }
    // Nine significant digits bring a float back unchanged from text; with fewer, a limit could be
    // rounded just outside the range and be refused.
    static std::string Three(const Vec3<float>& v) {
        char text[128];
        std::snprintf(text, sizeof text, "%.9g %.9g %.9g\n", v[0], v[1], v[2]);
        return text;
    }
    std::vector<Sxtal_Numor_Record> numors;
    Vec3<float> lo{}, hi{};
};

}  // namespace

TEST_F(Numfetch_Reciprocal_Map, Dialogue_Averages_Fills_And_Writes) {
    const Vec3<float> outside{lo[0] - 1.0f, lo[1], lo[2]};
    // Out of range, then crossed limits, then the range itself; divisions of zero, then too many,
    // then 9 x 8 x 7.
    Answer(Three(outside) + Three(hi) + Three(hi) + Three(lo) + Three(lo) + Three(hi) + "0 8 8\n1000 1000 126\n9 8\n7\n");
    bool written = false;
    // The answers run as three pairs of limits, of which only the last is accepted, then three
    // sets of divisions. 1000 x 1000 x 126 cells of four bytes make 504,000,000 bytes, just over
    // the bound, and the accepted 9 8 7 is split over two lines to show that reading goes on to
    // the next one.
    const std::string shown = Screen([&] { written = Build_Reciprocal_Space_Map(numors, 2); });
    ASSERT_TRUE(written) << shown;
    EXPECT_NE(shown.find(" => Cell parameters:     5.0000    5.0000    5.0000   90.00   90.00   90.00\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find(" => HKL range, hmin=("), std::string::npos);
    // One warning for each of the four refused answers; the accepted ones add none.
    EXPECT_EQ(Occurrences(shown, " => Warning!"), 4u) << shown;
    EXPECT_NE(shown.find(" => Warning! given hmin,hmax out of range!\n"), std::string::npos);
    EXPECT_NE(shown.find(" => Warning! All hmin components have to be lower than hmax components!\n"), std::string::npos);
    EXPECT_NE(shown.find(" => Warning! The number of divisions must be at least 1 for h, k and l!\n"), std::string::npos);
    EXPECT_NE(shown.find(" => Warning! More than 0.5 GigaBytes!, reduce the number of divisions ...\n"), std::string::npos);
    EXPECT_NE(shown.find("    Number of divisions :            9           8           7\n"), std::string::npos);

    const std::string bytes = test_support::Read_File("Z_hkl_012345_012399.bin");
    // The header is 80 bytes of title, six floats and three 32-bit integers: 80 + 24 + 12 = 116.
    // The 504 voxels follow as floats, 2132 bytes in all.
    ASSERT_EQ(bytes.size(), 116u + 4u * 9u * 8u * 7u);
    EXPECT_EQ(bytes.substr(0, 80), std::string("Z_HKL Binary File") + std::string(63, ' '));
    float head[6];
    std::memcpy(head, bytes.data() + 80, sizeof head);
    EXPECT_FLOAT_EQ(head[0], 20.0f);  // 100 a*
    EXPECT_FLOAT_EQ(head[5], 90.0f);
    std::int32_t nd[3];
    std::memcpy(nd, bytes.data() + 104, sizeof nd);
    EXPECT_EQ(nd[0], 9);
    EXPECT_EQ(nd[2], 7);
    std::vector<float> map(9 * 8 * 7);
    std::memcpy(map.data(), bytes.data() + 116, map.size() * 4);
    // Every count is 7.9, taken as 7: a voxel hit by pixels averages 7; an interior voxel hit by
    // none takes the mean of its six neighbours (each 7 or 0); a face voxel hit by none stays 0.
    int hit = 0;
    for (float v : map) {
        if (v == 7.0f) ++hit;
        // A filled voxel with k neighbours at 7 holds 7k / 6, so this gives back k: three such
        // neighbours make 3.5, which returns 3. A voxel at 7 gives 6 and an empty one 0.
        const float sixths = v * 6.0f / 7.0f;
        EXPECT_NEAR(sixths, std::round(sixths), 1e-4f) << v;
        EXPECT_LE(v, 7.0f);
    }
    EXPECT_GT(hit, 0);
    // Some voxels must stay below 7, otherwise the checks on filling and on empty faces would have
    // nothing to act on.
    EXPECT_LT(hit, int(map.size()));
}

TEST_F(Numfetch_Reciprocal_Map, Input_That_Ends_Stops_The_Dialogue) {
    // The input stops in turn before any limit, after the first, before the divisions, and after
    // refused divisions.
    for (const std::string& answers : {std::string(), Three(lo), Three(lo) + Three(hi), Three(lo) + Three(hi) + "0 0 0\n"}) {
        SCOPED_TRACE(answers);
        Answer(answers);
        // Starts as true so that the false expected below can only come from the call.
        bool written = true;
        const std::string shown = Screen([&] { written = Build_Reciprocal_Space_Map(numors, 2); });
        EXPECT_FALSE(written);
        EXPECT_NE(shown.find(" => Message Error: The input ended before the map was defined: the reciprocal-space map is not built\n"),
                  std::string::npos)
            << shown;
        EXPECT_FALSE(fs::exists("Z_hkl_012345_012399.bin"));
    }
}

// The output phase sets the orientation and the detector of the instrument before the map, and
// builds nothing from an orientation it cannot invert or a wavelength of zero.
TEST_F(Numfetch_Reciprocal_Map, Single_Crystal_Set_Up) {
    State().Powder_Instrument = false;
    State().Instrument_Name = "p07";
    State().Code_Name = "p07";
    State().Sxtal_Numors = numors;
    State().Numors_Read = 2;
    State().Numor_Group = {1, 2};
    State().Numor_Active = {false, false};
    State().Output_File_Count = 2;
    // Clears what SetUp stored, so the 32 columns checked after the run must have been set by
    // Write_Output_Files itself.
    LTMD_Diffractometer_Angles::Area_Detector_Values = {};
    Answer(Three(lo) + Three(hi) + "4 4 4\n");
    std::string shown = Screen([] { Write_Output_Files(); });
    EXPECT_EQ(Occurrences(shown, " => Cell parameters: "), 1u) << shown;  // one map only
    EXPECT_NE(shown.find(" => Now we have to construct I(qh,qk,ql)\n"), std::string::npos);
    EXPECT_EQ(shown.find(" => Writing file: "), std::string::npos);
    EXPECT_EQ(LTMD_Diffractometer_Angles::Area_Detector_Values.Horizontal_Count, 32);
    EXPECT_TRUE(fs::exists("Z_hkl_012345_012399.bin"));

    struct Case {
        const char* what;
        std::function<void()> set;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"singular matrix", [&] { State().Sxtal_Numors[0].UB = {}; }, " => Message Error: Singular UB or Setting Matrix\n"},
        {"no wavelength", [&] { State().Sxtal_Numors[0].Wavelength = 0.0f; },
         " => Message Error: The wavelength is not above zero: the reciprocal-space map is not built\n"},
        {"no numor", [&] { State().Numors_Read = 0; State().Numor_Group = {}; State().Output_File_Count = 1; },
         " => Message Error: No numor was read: the reciprocal-space map is not built\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils the state, so all of it is restored before the next one is applied.
        State().Sxtal_Numors = numors;
        State().Numors_Read = 2;
        State().Numor_Group = {1, 2};
        State().Numor_Active = {false, false};
        State().Output_File_Count = 2;
        c.set();
        // The successful run above left this file behind; without the removal the check that no
        // map exists would fail.
        fs::remove("Z_hkl_012345_012399.bin");
        shown = Screen([] { Write_Output_Files(); });
        EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
        EXPECT_FALSE(fs::exists("Z_hkl_012345_012399.bin"));
    }
    // A UB matrix from the file replaces the numor's, with its wavelength.
    State().Sxtal_Numors = numors;
    State().Numors_Read = 2;
    State().Numor_Group = {1, 2};
    State().Output_File_Count = 1;
    // A zero matrix is refused as singular in the cases above, so getting as far as the cell
    // parameters shows that the matrix from the file was used.
    State().Sxtal_Numors[0].UB = {};
    State().UB_From_File = true;
    // A diagonal of 0.25 gives a cell edge of 4, distinct from the 5 of the numors.
    State().UB_Matrix = {{{0.25f, 0.0f, 0.0f}, {0.0f, 0.25f, 0.0f}, {0.0f, 0.0f, 0.25f}}};
    State().UB_Wavelength_Given = true;
    State().UB_Wavelength = 1.2f;
    // Empty input ends the dialogue at its first question; the cell parameters are printed before
    // that, and they and the wavelength are all this part checks.
    Answer("");
    shown = Screen([] { Write_Output_Files(); });
    EXPECT_NE(shown.find(" => Cell parameters:     4.0000    4.0000    4.0000"), std::string::npos) << shown;
    EXPECT_FLOAT_EQ(LTMD_Instrument_Data::Current_Orientation.wave, 1.2f);
}
