// The wavelength, beam and crystal-size keywords and the anticathode lock.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "calculator/keywords/keyword_line.hpp"
#include "calculator/readers/beam_size_keywords.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/readers/input_data_test_support.hpp"

namespace {

using Calculator::Shared_State;
using Input_Data_Test::Cif_Keys;

// The selected anticathode: its two-letter label, or "" when none is selected.
std::string Selected() {
    std::string labels;
    for (const auto& t : Shared_State().X_TARGET)
        if (t.selected) labels += t.label;
    return labels;
}

class BeamSize : public Input_Data_Test::Input_Data_Reader_Test {};

TEST_F(BeamSize, WavelengthsLockToTheNearestAnticathodeLine) {
    struct Case {
        const char* line;
        float wavelength;
        const char* target;
        const char* echo;  // the wavelength line printed before the lock
    } cases[] = {
        {"WAVE 0.71073", 0.70932f, "Mo", "  > WAVELENGTH (A):   0.71073"},
        {"WAVE X_CU", 1.5406f, "Cu", "  > WAVELENGTH (A):   1.54060"},
        {"WAVE XCU", 1.5406f, "Cu", nullptr},
        {"WAVE x_ag", 0.55942f, "Ag", nullptr},
        {"WAVE 1.2", 1.2f, "", "  > WAVELENGTH (A):   1.20000"},
        {"WL 1.5406", 1.5406f, "Cu", nullptr},
        {"LAMBDA 2.29", 2.28975f, "Cr", nullptr},
        {"WAVELENGTH 1.93", 1.93608f, "Fe", nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::string screen = Input(c.line);
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, c.wavelength) << c.line;
        EXPECT_EQ(Selected(), c.target) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED, *c.target != '\0') << c.line;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE) << c.line;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.X_rays) << c.line;
        if (c.echo) {
            EXPECT_TRUE(Has(screen, std::string(c.echo) + "\n")) << screen;
        }
        EXPECT_TRUE(Cif_Keys.empty());
    }
    // With CIF output on the wavelength item is asked for.
    SetUp();
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    Input("WAVE 1.2");
    EXPECT_EQ(Cif_Keys, std::vector<std::string>{"WAVE"});
}

// The argument is read whole: a fraction is its quotient, never its numerator, and one that
// is no number is refused with the wavelength kept.
TEST_F(BeamSize, AWavelengthWrittenAsAFractionIsReadWhole) {
    struct Case {
        const char* line;
        float wavelength;  // 1.25 stands for unchanged
        bool refused;
    } cases[] = {
        {"WAVE 1/2", 0.5f, false},
        {"WAVE 7/2 A", 3.5f, false},
        {"WL 1/0", 1.25f, true},
        {"WAVE 1/", 1.25f, true},
        {"WAVE -1/2", 1.25f, true},
    };
    for (const Case& c : cases) {
        SetUp();
        Shared_State().CELL_AND_BEAM_DATA.wavelength = 1.25f;
        const std::string screen = Input(c.line);
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, c.wavelength) << c.line;
        EXPECT_EQ(Has(screen, "   >> Error reading file at line: WAVE !"), c.refused) << screen;
    }
}

TEST_F(BeamSize, TheLockIsStrictAndTakesTheFirstLineInTableOrder) {
    Shared_State().SETTINGS_DATA.LOCK_wave_value = 0.0f;
    Input("WAVE 0.70932");
    EXPECT_EQ(Selected(), "");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED);
    // A tolerance wide enough for several lines: silver comes first.
    Shared_State().SETTINGS_DATA.LOCK_wave_value = 1.0f;
    Shared_State().CELL_AND_BEAM_DATA.wavelength = Shared_State().KEYWORD_FLAGS.WAVE_LINE_WAVELENGTH = 1.0f;
    Shared_State().KEYWORD_FLAGS.neutrons = true;
    Shared_State().KEYWORD_FLAGS.X_rays = false;
    Calculator::INCIDENT_BEAM();
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.55942f);
    EXPECT_EQ(Selected(), "Ag");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.X_rays);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.neutrons);
    // Out of reach of every line: nothing selected, and the silver line selected before is no
    // longer said to be (the absorption would use it for this wavelength).
    Shared_State().SETTINGS_DATA.LOCK_wave_value = 0.02f;
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 3.0f;
    Calculator::INCIDENT_BEAM();
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 3.0f);
    EXPECT_EQ(Selected(), "");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED);
}

TEST_F(BeamSize, RefusedWavelengthsChangeNothing) {
    Input("WAVE X_CU");
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"WAVE", "  Warning: Argument(s) is(are) mandatory for WAVE keyword ..."},
        {"WAVE FOO", "   >> Error reading file at line: WAVE !"},
        {"WAVE 0", "   >> Error reading file at line: WAVE !"},
        {"WAVE -1.5", "   >> Error reading file at line: WAVE !"},
        {"WAVE 1.54(2)", "   >> Error reading file at line: WAVE !"},
    };
    for (const Case& c : cases) {
        const std::string screen = Input(c.line);
        EXPECT_TRUE(Has(screen, c.message)) << c.line << "\n" << screen;
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 1.5406f) << c.line;
        EXPECT_EQ(Selected(), "Cu") << c.line;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED) << c.line;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE) << c.line;
    }
}

TEST_F(BeamSize, UnderANeutronBeamOnlyNumbersAreWavelengths) {
    Input("BEAM NEUT");
    const std::string screen = Input("WAVE X_CU");
    EXPECT_TRUE(Has(screen, "   >> Error reading file at line: WAVE !")) << screen;
    // Common neutron wavelengths, some within the lock window of an anode line: each stays as
    // given, the beam stays neutrons and no anode is selected.
    for (const char* line : {"WAVE 2.4", "WAVE 0.70", "WAVE 1.54", "WAVE 1.66", "WAVE 1.79", "WAVE 1.94", "WAVE 2.29"}) {
        SetUp();
        Input("BEAM NEUTRONS");
        const std::string told = Input(line);
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, std::stof(std::string(line).substr(5))) << line;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.neutrons) << line;
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.X_rays) << line;
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED) << line;
        EXPECT_EQ(Selected(), "") << line;
        EXPECT_EQ(told.find("locked"), std::string::npos) << told;
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE, "neutrons");
    }
}

TEST_F(BeamSize, BeamWordsChooseTheBeam) {
    struct Case {
        const char* line;
        const char* beam;
        bool x, n, e;
        float wavelength;  // 0.5 stands for unchanged
        bool wave_flag;
    } cases[] = {
        {"BEAM NEUT 2.4", "neutrons", false, true, false, 2.4f, true},
        {"BEAM NEUT 2.4 1", "neutrons", false, true, false, 0.5f, false},
        {"BEAM NEUTRONS ABC", "neutrons", false, true, false, 0.5f, false},
        {"JOBTYPE NEUT_2THE", "neutrons", false, true, false, 0.5f, false},
        {"BEAM ELEC 0.025", "electrons", false, false, true, 0.025f, true},
        {"BEAM X_MO", "x-rays", true, false, false, 0.70932f, true},
        {"JOBTYP XRAY_2THE", "x-rays", true, false, false, 0.5f, true},
        {"BEAM X", "x-rays", true, false, false, 0.5f, true},
    };
    for (const Case& c : cases) {
        SetUp();
        Shared_State().KEYWORD_FLAGS.X_rays = false;
        Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE = "?";
        Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.5f;
        const std::string screen = Input(c.line);
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE, c.beam) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.X_rays, c.x) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.neutrons, c.n) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.electrons, c.e) << c.line;
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, c.wavelength) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE, c.wave_flag) << c.line;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_BEAM) << c.line;
        EXPECT_TRUE(Has(screen, "      . beam_type: " + std::string(c.beam) + "\n")) << screen;
        EXPECT_FALSE(Has(screen, "WAVELENGTH")) << c.line;
    }
    // A word that names no beam keeps the beam in force.
    SetUp();
    Input("BEAM NEUT");
    const std::string screen = Input("BEAM GAMMA");
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE, "neutrons");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.neutrons);
    EXPECT_TRUE(Has(screen, ". beam_type: neutrons")) << screen;
    EXPECT_TRUE(Has(Input("BEAM"), "  Warning: Argument(s) is(are) mandatory for BEAM keyword ..."));
}

// A wavelength and a crystal dimension are positive: BEAM NEUT -2 and SIZE -0.1 0.2 0.3 are
// refused as WAVE -1 is, and the beam, wavelength and size stay as they were.
TEST_F(BeamSize, NonPositiveWavelengthsAndSizesAreRefused) {
    Input("BEAM X_MO");
    Input("SIZE 0.1 0.2 0.3");
    for (const char* line : {"BEAM NEUT -2", "BEAM ELEC 0", "SIZE -0.1 0.2 0.3", "SIZE 0.1 0 0.3"}) {
        const std::string screen = Input(line);
        const bool beam = std::string_view(line).starts_with("BEAM");
        EXPECT_TRUE(Has(screen, beam ? "   >> Error reading file at line: BEAM !" : "   >> Error reading file at line: SIZE !"))
            << line << "\n" << screen;
        EXPECT_TRUE(Has(screen, "is not taken !")) << line;
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.70932f) << line;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.X_rays) << line;
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE, "x-rays") << line;
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE, (std::array<float, 3>{0.1f, 0.2f, 0.3f})) << line;
    }
    EXPECT_TRUE(Has(Input("BEAM NEUT -2"), "  ! A wavelength is a positive number of angstroms: -2 is not taken !"));
    EXPECT_TRUE(Has(Input("SIZE -0.1 0.2 0.3"), "  ! A crystal dimension is a positive number of mm: -0.1 is not taken !"));
}

TEST_F(BeamSize, TheCrystalSizeIsKeptInAscendingOrder) {
    EXPECT_EQ(Input("SIZE 0.3 0.1 0.2 9"), "");
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE);
    Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE = false;
    EXPECT_TRUE(Has(Input("CRYSTAL_SIZE 0.3 0.1"), "  Warning: 3 arguments are mandatory for SIZE keyword ..."));
    EXPECT_TRUE(Has(Input("SIZE 0.3 X 0.1"), "   >> Error reading file at line: SIZE !"));
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE);
    // Each dimension is read whole, wherever it stands: a fraction is its value (not 1 and the
    // end of the line); "nan" and "1/0" are no dimension, and the size stays.
    EXPECT_EQ(Input("SIZE 1/2 0.1 0.1"), "");
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE, (std::array<float, 3>{0.1f, 0.1f, 0.5f}));
    for (const char* line : {"SIZE 0.3 0.1 nan", "SIZE 1/0 0.1 0.2", "SIZE 0.2 0.2 inf"}) {
        EXPECT_TRUE(Has(Input(line), "   >> Error reading file at line: SIZE !")) << line;
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE, (std::array<float, 3>{0.1f, 0.1f, 0.5f})) << line;
    }
}

// A WAVE line's wavelength is locked and the lock told with its line; one a structure or cell
// file gave (not the WAVE line's) is kept as read, the anticathode of its line selected.
TEST_F(BeamSize, OnlyAWaveLineIsLockedAndTheLockIsTold) {
    const std::string screen = Input("WAVE 0.71073");
    EXPECT_TRUE(Has(screen, "  > WAVELENGTH (A):   0.71073 locked to the K-alpha1 line of Mo:   0.70932 A\n")) << screen;
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.70932f);
    for (const float read : {0.71073f, 1.54180f}) {
        Shared_State().CELL_AND_BEAM_DATA.wavelength = read;  // as the CIF or SHELX reader sets it
        testing::internal::CaptureStdout();
        Calculator::INCIDENT_BEAM();
        const std::string told = testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, read);
        EXPECT_EQ(Selected(), read < 1.0f ? "Mo" : "Cu");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED);
        EXPECT_EQ(told.find("locked"), std::string::npos) << told;
    }
}

}  // namespace
