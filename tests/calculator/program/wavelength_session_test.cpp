// Sessions that change the wavelength more than once: every wavelength that comes in (a
// keyword, a structure or cell file, a beam) selects its own anticathode line for the
// absorption and gives the loaded reflections their angles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/program/quartz_ins_fixture.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;

class WavelengthSession : public Session_Test::Session {
  protected:
    void SetUp() override { Calculator::Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false; }
    // The number after the first `marker` from `from` on the screen; -1 without one.
    double Number_After(const std::string& marker, std::size_t from = 0) const {
        const std::size_t at = screen_.find(marker, from);
        if (at == std::string::npos) return -1.0;
        return std::strtod(screen_.c_str() + at + marker.size(), nullptr);
    }
};

using Session_Test::Quartz_Ins;

// The same cell as a SAINT .p4p measured with copper.
const char* const Quartz_P4p =
    "FILEID SAINT  V8.34A  q :  quartz\n"
    "CELL      4.9134    4.9134    5.4052   90.000   90.000  120.000   113.01\n"
    "CELLSD    0.0003    0.0003    0.0004    0.000    0.000    0.000     0.02\n"
    "SOURCE  CU      1.54184   1.54056   1.54439   0.00000   50.00   30.00\n";

// The linear absorption coefficient of quartz (density 2.6487 g/cm3) from xraylib 4
// (CS_Total_CP("SiO2", 12.39842 / lambda) x density): 0.99466 mm-1 at 0.71073 A, 9.48462 mm-1
// at 1.5406 A. Before, MU used the anticathode of the WAVE given before the file or the beam.
TEST_F(WavelengthSession, MuUsesTheAnticathodeOfTheWavelengthInForce) {
    struct Case {
        const char* name;
        const char* job;
        const char* line;  // the anticathode line MU reports
        double xraylib_mu;  // mm-1
    };
    const Case cases[] = {
        {"SHELX file after WAVE", "WAVE 1.5406\nREAD_INS q.ins\nMU\nEND\n", "Wavelength Ka_Mo", 0.99466},
        {"P4P after WAVE", "WAVE 0.71073\nCONT Si 3 O 6\nP4P q.p4p\nMU\nEND\n", "Wavelength Ka_Cu", 9.48462},
        {"X-rays again after neutrons",
         "WAVE 1.5406\nBEAM NEUTRONS\nBEAM X_RAYS\nCELL 4.9134 4.9134 5.4052 90 90 120\nCONT Si 3 O 6\nMU\nEND\n",
         "Wavelength Ka_Cu", 9.48462},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calculator_Test::Write_File("q.ins", Quartz_Ins);
        Calculator_Test::Write_File("q.p4p", Quartz_P4p);
        ASSERT_EQ(Run_File(c.job), 0) << screen_;
        const std::size_t mu = screen_.rfind("Input command: MU");
        ASSERT_NE(mu, std::string::npos) << screen_;
        const std::string report = screen_.substr(mu);
        EXPECT_NE(report.find(c.line), std::string::npos) << report;
        EXPECT_EQ(report.find("not tabulated"), std::string::npos) << report;
        const double mu_cm = Number_After("> mu:", mu);
        EXPECT_NEAR(mu_cm / 10.0, c.xraylib_mu, 0.01 * c.xraylib_mu) << report;
    }
}

// A wavelength given with BEAM reaches the loaded reflections as a WAVE line does: the theta
// shell of 5 to 10 degrees at 0.71073 A holds the reflections cctbx counts on the file
// (data/p21c_reflections_cctbx.py), not those of the 1.5406 A given before.
TEST_F(WavelengthSession, AWavelengthGivenWithTheBeamGivesTheReflectionsTheirAngles) {
    fs::copy_file(fs::path(REFINORA_TEST_DATA) / "p21c.hkl", "p21c.hkl");
    std::istringstream oracle(Calculator_Test::Read_File(fs::path(REFINORA_TEST_DATA) / "p21c_reflections_cctbx.txt"));
    std::map<std::string, int> counts;
    std::string name;
    for (int n = 0; oracle >> name >> n;) counts[name] = n;
    ASSERT_EQ(counts.count("theta_5_10_at_0.71073"), 1u);
    for (const char* beam : {"BEAM NEUTRONS 0.71073", "BEAM ELECTRONS 0.71073", "WAVE 0.71073"}) {
        SCOPED_TRACE(beam);
        fs::remove("p21c_shell_theta.hkl");
        ASSERT_EQ(Run_File("CELL 6 7 8 90 100 90\nWAVE 1.5406\nFILE p21c.hkl\n" + std::string(beam) +
                           "\nSHELL theta 5 10\nEND\n"),
                  0)
            << screen_;
        EXPECT_EQ(Number_After(". number of reflections          :", screen_.rfind("SHELL THETA")),
                  counts["theta_5_10_at_0.71073"])
            << screen_.substr(screen_.rfind("SHELL THETA"));
    }
}

}  // namespace
