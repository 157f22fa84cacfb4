// The radiation and formula-unit reports, read back from the log, against lines written by
// gfortran with the same formats and single-precision arithmetic
// (data/state_reports_lines.f90).
#include "calculator/shared/state_reports.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Calculator;

std::vector<std::string> Fixture(const std::string& name) {
    return Calculator_Test::Read_Lines(fs::path(REFINORA_TEST_DATA) / name);
}

// The start-up anticathode table.
void Set_Targets() {
    // Labels and waves are parallel arrays: entry i of both describes the same target, so a change
    // of order has to be made in both.
    const std::array<std::string, 7> labels{"Ag", "Mo", "Cu", "Ni", "Co", "Fe", "Cr"};
    const std::array<std::array<float, 3>, 7> waves{{{0.55942f, 0.5638f, 0.4971f},
                                                     {0.70932f, 0.71361f, 0.6323f},
                                                     {1.5406f, 1.5444f, 1.3922f},
                                                     {1.65794f, 1.66178f, 1.50016f},
                                                     {1.789f, 1.79289f, 1.62082f},
                                                     {1.93608f, 1.94002f, 1.75664f},
                                                     {2.28975f, 2.29365f, 2.08491f}}};
    for (std::size_t i = 0; i < 7; ++i) {
        // Resetting the whole entry also restores its write flag, which
        // AnticathodeTableShowsTheTargetsToWrite turns off. The shared state outlives a test, so a
        // flag left off would shorten the table in later ones.
        Shared_State().X_TARGET[i] = X_Target{};
        Shared_State().X_TARGET[i].label = labels[i];
        Shared_State().X_TARGET[i].wave = waves[i];
    }
}

// Runs one report at a time against a log of its own in a scratch folder. The reports take their
// input from the shared state, so SetUp puts back the parts that the tests here change and that
// would otherwise carry over.
struct State_Reports : ::testing::Test {
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override {
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().CELL_AND_BEAM_DATA = Cell_And_Beam_Data{};
        Shared_State().DEBUG = Debug_State{};
        // A leading "?" is how a device setting says it was not given, so by default the device
        // report writes only the wavelength.
        Shared_State().SETTINGS_DATA.DEVICE_diffractometer = "?";
        Shared_State().SETTINGS_DATA.DEVICE_lab = "?";
        Set_Targets();
    }
    // The lines the report adds to the log; the screen copy is captured and dropped.
    static std::vector<std::string> Logged(const std::function<void()>& report) {
        runtime::Open_Options options;
        // Replace makes each call start from an empty file, so the lines returned are those of
        // this report alone, even when a test calls Logged several times.
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and can't be
        // used in a function that returns the lines.
        EXPECT_TRUE(runtime::Open(LOG_UNIT, "vernadin.log", options).ok());
        testing::internal::CaptureStdout();
        report();
        (void)testing::internal::GetCapturedStdout();
        // The unit is closed before the file is read back, so that reading finds the finished
        // file.
        runtime::Close(LOG_UNIT);
        return Calculator_Test::Read_Lines("vernadin.log");
    }
};

TEST_F(State_Reports, WavelengthBlockFollowsTheBeamGiven) {
    struct Case {
        bool beam_given, neutrons;
        float lambda;
        const char* fixture;
    };
    // The first row leaves the beam unstated, which has a fixture of its own. The other two state
    // it and differ in the neutrons flag.
    const Case cases[] = {
        {false, false, 1.5406f, "state_reports_wave_unknown_beam.txt"},
        {true, true, 2.4f, "state_reports_wave_neutrons.txt"},
        {true, false, 0.71073f, "state_reports_wave_xrays.txt"},  // X-rays and electrons alike
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Shared_State().KEYWORD_FLAGS.KEYWORD_BEAM = c.beam_given;
        Shared_State().KEYWORD_FLAGS.neutrons = c.neutrons;
        Shared_State().CELL_AND_BEAM_DATA.wavelength = c.lambda;
        EXPECT_EQ(Logged(WRITE_WAVE_FEATURES), Fixture(c.fixture));
    }
}

// No wavelength (zero) or one too small to divide by gives no infinities: each derived
// quantity says it is not defined.
TEST_F(State_Reports, WavelengthWithoutMeaningfulQuantities) {
    // 1.0e-39 is not zero but lies below the smallest normal float, about 1.2e-38. Dividing 2pi by
    // it gives about 6.3e39, beyond the float maximum of about 3.4e38, so a test for zero alone
    // would let an infinity through.
    for (float lambda : {0.0f, -0.0f, 1.0e-39f}) {
        SCOPED_TRACE(lambda);
        Shared_State().CELL_AND_BEAM_DATA.wavelength = lambda;
        const std::vector<std::string> lines = Logged(WRITE_WAVE_FEATURES);
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[3], "            . neutron velocity    [3.956/lambda]      : not defined");
        for (std::size_t i = 2; i <= 6; ++i) {
            EXPECT_TRUE(lines[i].ends_with(" : not defined")) << lines[i];
        }
    }
    // A wavelength whose wave vector is finite but whose energy overflows shows each value
    // on its own terms.
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 1.0e-20f;
    const std::vector<std::string> lines = Logged(WRITE_WAVE_FEATURES);
    ASSERT_EQ(lines.size(), 8u);
    // 2pi/1.0e-20 is about 6.3e20, which a float holds but the output field doesn't, so the field
    // is filled with asterisks as in Fortran.
    EXPECT_EQ(lines[2], "            . wave vector         [2pi/lambda]        : ********** A-1");
    // 9.045/1.0e-20 is about 9.0e20, and its square, about 8.2e41, is too large for a float. The
    // energy is therefore not defined although the wave vector is.
    EXPECT_EQ(lines[4], "            . neutron energy      [(9.045/lambda)**2] : not defined");
}

TEST_F(State_Reports, OnScreenOffSilencesAllButTheTableAndQvec) {
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 1.5406f;
    // Gives the device report a diffractometer line to write, so that its empty log comes from the
    // switch and not from a missing setting.
    Shared_State().SETTINGS_DATA.DEVICE_diffractometer = "Kappa";
    for (void (*report)() : {WRITE_WAVE_FEATURES, WRITE_DEVICE_FEATURES, WRITE_BEAM_FEATURES, WRITE_ZUNIT_FEATURES})
        EXPECT_TRUE(Logged(report).empty());
    EXPECT_EQ(Logged(WRITE_XRAYS_WAVELENGTH), Fixture("state_reports_xrays_table.txt"));
    EXPECT_EQ(Logged(WRITE_QVEC).size(), 3u);
}

TEST_F(State_Reports, BeamKindFromTheLeadingCharacters) {
    struct Case {
        const char* beam;
        const char* line;
    };
    // The comparison is case-sensitive and needs all eight letters of "neutrons": "neutron" and
    // "Neutrons" both fall through to X-rays, as does an empty beam type.
    const Case cases[] = {
        {"neutrons", "   > Incident radiation beam : neutrons"},
        {"neutrons2", "   > Incident radiation beam : neutrons"},  // only eight characters compared
        {"electrons", "   > Incident radiation beam : electrons"},
        {"x-rays", "   > Incident radiation beam : X-rays"},
        {"neutron", "   > Incident radiation beam : X-rays"},
        {"Neutrons", "   > Incident radiation beam : X-rays"},
        {"", "   > Incident radiation beam : X-rays"},
    };
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 1.5406f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beam);
        Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE = c.beam;
        std::vector<std::string> lines = Logged(WRITE_BEAM_FEATURES);
        // The erase below needs two lines to remove, so a shorter log ends the test here.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "   ");
        EXPECT_EQ(lines[1], c.line);
        // The wavelength block follows as its own report gives it.
        lines.erase(lines.begin(), lines.begin() + 2);
        // The block is the unknown-beam one even for "neutrons": it goes by the KEYWORD_BEAM flag,
        // which is still off, and not by BEAM_TYPE.
        EXPECT_EQ(lines, Fixture("state_reports_wave_unknown_beam.txt"));
    }
}

TEST_F(State_Reports, DeviceLinesOnlyForGivenSettings) {
    struct Case {
        const char* diffractometer;
        const char* lab;
        std::vector<std::string> expected;
    };
    // The wavelength part ends every expected report, whichever device settings are given.
    const std::vector<std::string> wave{"   ", "    > WAVELENGTH (A):   0.71073", "   "};
    // Takes the head by value, so it can append the wavelength lines to its own copy and return
    // it.
    const auto with_wave = [&](std::vector<std::string> head) {
        head.insert(head.end(), wave.begin(), wave.end());
        return head;
    };
    // Trailing blanks of a name are not shown, as "KappaCCD  " demonstrates. An empty name differs
    // from "?": it counts as given, and its line ends at the colon.
    const Case cases[] = {
        {"?", "?", wave},
        {"?x", "?", wave},  // a leading "?" means not set
        {"KappaCCD  ", "?", with_wave({"   ", "    > DIFFRACTOMETER: KappaCCD"})},
        {"?", "CDIFX Rennes", with_wave({"   ", "    > Laboratory: CDIFX Rennes"})},
        {"APEX II", "Lab 1", with_wave({"   ", "    > DIFFRACTOMETER: APEX II", "   ", "    > Laboratory: Lab 1"})},
        {"", "?", with_wave({"   ", "    > DIFFRACTOMETER:"})},
    };
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.71073f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diffractometer);
        Shared_State().SETTINGS_DATA.DEVICE_diffractometer = c.diffractometer;
        Shared_State().SETTINGS_DATA.DEVICE_lab = c.lab;
        EXPECT_EQ(Logged(WRITE_DEVICE_FEATURES), c.expected);
    }
}

TEST_F(State_Reports, AnticathodeTableShowsTheTargetsToWrite) {
    EXPECT_EQ(Logged(WRITE_XRAYS_WAVELENGTH), Fixture("state_reports_xrays_table.txt"));
    // Only Cu kept: the headings stay, one line between them and the closing blank line.
    for (X_Target& target : Shared_State().X_TARGET) target.write = target.label == "Cu";
    std::vector<std::string> expected = Fixture("state_reports_xrays_table.txt");
    // The fixture has five heading lines, the targets Ag to Cr at 5 to 11 and a blank line at 12.
    // Removing Ni to Cr (8 to 11) before Ag and Mo (5 and 6) keeps the second pair of indices
    // valid.
    expected.erase(expected.begin() + 8, expected.begin() + 12);
    expected.erase(expected.begin() + 5, expected.begin() + 7);
    // Confirms that the erasing left the Cu line. Its third value is the mean of the first two
    // with weights 2 and 1: (2 x 1.5406 + 1.5444) / 3 = 1.54187.
    ASSERT_EQ(expected[5], "    Cu     1.54060     1.54440     1.54187     1.39220");
    EXPECT_EQ(Logged(WRITE_XRAYS_WAVELENGTH), expected);
    for (X_Target& target : Shared_State().X_TARGET) target.write = false;
    // With no target to write, the five heading lines and the closing blank line remain.
    EXPECT_EQ(Logged(WRITE_XRAYS_WAVELENGTH).size(), 6u);
}

TEST_F(State_Reports, ModulationVectorAndFormulaUnits) {
    std::vector<std::string> lines;
    Shared_State().CELL_AND_BEAM_DATA.QVEC = {0.5f, -0.25f, 1.0f / 3.0f};
    // Both reports run inside one Logged call because each call replaces the log; the vector is
    // changed between them so that one fixture covers both.
    lines = Logged([] {
        WRITE_QVEC();
        Shared_State().CELL_AND_BEAM_DATA.QVEC = {-123.0f, 0.0f, 99.999f};
        WRITE_QVEC();
    });
    EXPECT_EQ(lines, Fixture("state_reports_qvec.txt"));
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 4.0f;
    lines = Logged([] {
        WRITE_ZUNIT_FEATURES();
        // The second value has three digits, so the fixture also fixes how a wider number is laid
        // out.
        Shared_State().CELL_AND_BEAM_DATA.Z_unit = 120.0f;
        WRITE_ZUNIT_FEATURES();
    });
    EXPECT_EQ(lines, Fixture("state_reports_zunit.txt"));
}

}  // namespace
