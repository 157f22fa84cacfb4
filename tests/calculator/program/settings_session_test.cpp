// Whole sessions that take their settings from vernadin.ini in the current folder: the beam and
// wavelength of [DEVICE] in the calculations and the CIF files, the Cartesian frame of the
// options, values written as fractions, and the browser that HTML_BROWSE starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/process.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator_Test::Read_Lines;
using Calculator_Test::Write_File;
using Session_Test::Fields;

const double Pi = std::acos(-1.0);

// Low quartz, the structure of the report that showed the neutron fault.
const std::string Quartz = "CELL 4.9134 4.9134 5.4052 90 90 120\nSPGR P 32 2 1\n"
                           "ATOM Si1 Si 0.4697 0.0000 0.66667 0.45\nATOM O1  O  0.4135 0.2669 0.78577 0.80\n";

// The value of a CIF item (the second field of its line), when the file holds it.
std::optional<std::string> Cif_Value(const std::string& file, const std::string& item) {
    for (const std::string& line : Read_Lines(file)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() == 2 && f[0] == item) return f[1];
    }
    return std::nullopt;
}

class SettingsSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
    // The fields of the first screen line of `size` fields (any number when 0) whose fields from
    // `at` on are the ones given.
    std::vector<std::string> Row(const std::vector<std::string>& key, std::size_t at, std::size_t size = 0) const {
        std::size_t begin = 0;
        while (begin < screen_.size()) {
            const std::size_t end = std::min(screen_.find('\n', begin), screen_.size());
            const std::vector<std::string> f = Fields(screen_.substr(begin, end - begin));
            const bool sized = size == 0 ? f.size() >= at + key.size() : f.size() == size;
            if (sized && std::equal(key.begin(), key.end(), f.begin() + static_cast<long>(at))) return f;
            begin = end + 1;
        }
        return {};
    }
};

// radiation = neut makes the beam neutrons for the calculations as BEAM NEUTRONS does. cctbx
// (xray.structure with its neutron table, direct summation) gives |F(100)| = 8.0718 fm and
// |F(101)| = 13.8993 fm, listed in 10^-12 cm; its X-ray (it1992) values are 16.083 and 25.584.
TEST_F(SettingsSession, NeutronsOfTheSettingsAreTheBeamOfTheStructureFactors) {
    Write_File("vernadin.ini", "[DEVICE]\nradiation = neut\nwave = 2.4\n");
    ASSERT_EQ(Run_File(Quartz + "WRITE_BEAM\nSF_HKL 1 0 0\nSF_HKL 1 0 1\nEND\n"), 0);
    Expect_Line(" > Incident radiation beam : neutrons");
    EXPECT_FALSE(Screen_Has("Incident radiation beam : X-rays"));
    EXPECT_TRUE(Screen_Has(". Structure factor calculation (neutrons)")) << screen_;
    const struct {
        std::vector<std::string> hkl;
        double f;
    } expected[] = {{{"1", "0", "0"}, 0.80718}, {{"1", "0", "1"}, 1.38993}};
    for (const auto& e : expected) {
        const std::vector<std::string> row = Row(e.hkl, 1);
        ASSERT_GE(row.size(), 9u) << e.hkl[2] << "\n" << screen_;
        EXPECT_NEAR(std::stod(row[8]), e.f, 1e-4) << e.hkl[2];
    }
}

// The diffractometer's copy (APEX: Mo) gives way to the radiation and wave lines of the same
// section: the CIF names the copper radiation of the run.
TEST_F(SettingsSession, TheCifNamesTheRadiationOfTheSettingsOverTheDevice) {
    struct Case {
        const char* lines;
        const char* wavelength;
    };
    for (const Case c : {Case{"radiation = X_Cu\nwave = 1.54178\n", "1.54178"}, Case{"radiation = X_Cu\n", "1.54060"}}) {
        SCOPED_TRACE(c.lines);
        Write_File("vernadin.ini", std::string("[DEVICE]\ndiffractometer = APEX\n") + c.lines);
        ASSERT_EQ(Run_File("CELL 4.9134 4.9134 5.4052 90 90 120\nSPGR P 32 2 1\nCHEM Si O2\nZUNIT 3\nCREATE_SOLVE\nEND\n"), 0);
        EXPECT_EQ(Cif_Value("struct.cif", "_cell_measurement_wavelength").value_or("none"), c.wavelength);
        fs::remove("struct.cif");
    }
}

// cartesian_frame%type = C: the frame of the library's cell record, z along c and y in the
// bc-plane, is the one the list names. In a = 10, b = 11, c = 12, beta = 105 degrees,
// (0.1, 0.2, 0.3) is (0.1 a sin(beta), 0.2 b, 0.1 a cos(beta) + 0.3 c) and (0, 0, 1/2) is
// (0, 0, c/2).
TEST_F(SettingsSession, TheCartesianFrameCIsNamedAsItsCoordinatesAre) {
    Write_File("vernadin.ini", "[OPTIONS]\ncartesian_frame%type = C\n");
    ASSERT_EQ(Run_File("CELL 10 11 12 90 105 90\nSPGR P 1\nATOM O1 O 0.1 0.2 0.3\nATOM O2 O 0 0 0.5\n"
                       "WRITE_ATOMS CART\nEND\n"),
              0);
    Expect_Line(" Cartesian frame type : z // c");
    const double beta = 105 * Pi / 180;
    const struct {
        const char* label;
        double x, y, z;
    } expected[] = {{"O1", 1 * std::sin(beta), 2.2, 1 * std::cos(beta) + 3.6}, {"O2", 0, 0, 6}};
    for (const auto& e : expected) {
        const std::vector<std::string> row = Row({e.label, "O"}, 1, 6);
        ASSERT_EQ(row.size(), 6u) << e.label << "\n" << screen_;
        EXPECT_NEAR(std::stod(row[3]), e.x, 2e-6) << e.label;
        EXPECT_NEAR(std::stod(row[4]), e.y, 2e-6) << e.label;
        EXPECT_NEAR(std::stod(row[5]), e.z, 2e-6) << e.label;
    }
}

// Numbers of the settings written as fractions are read whole, never as their numerator.
TEST_F(SettingsSession, FractionsOfTheSettingsAreReadWhole) {
    Write_File("vernadin.ini", "[PARAMETERS]\nd_max_A = 7/2\n\n[DEVICE]\nwave = 1/2\n");
    ASSERT_EQ(Run_File("SETTINGS\nWRITE_WAVE\nEND\n"), 0);
    EXPECT_TRUE(Screen_Has("> d_max_A        =  3.50")) << screen_;
    Expect_Line("  > WAVELENGTH (A):   0.50000");
}

// The browser of the settings is the program the launcher starts: a name on the search path,
// with its options. One that is nowhere to be found is told, not silently skipped.
std::vector<std::string> g_started;
std::string Record_Start(const std::vector<std::string>& arguments) {
    g_started = arguments;
    return {};
}

TEST_F(SettingsSession, HtmlBrowseStartsTheBrowserOfTheSearchPath) {
    fs::create_directories("bin");
    Write_File("bin/mybrowser", "#!/bin/sh\n");
    fs::permissions("bin/mybrowser", fs::perms::owner_all);
    const char* kept = std::getenv("PATH");
    const std::string path = kept ? kept : "";
    setenv("PATH", (fs::absolute("bin").string() + ":/usr/bin:/bin").c_str(), 1);
    runtime::Replaced_Program_Start = Record_Start;
    struct Case {
        const char* browser;
        std::vector<std::string> started;
    };
    const Case cases[] = {
        {"mybrowser", {"mybrowser", "vernadin.html"}},
        {"mybrowser --new-window", {"mybrowser", "--new-window", "vernadin.html"}},
        {"nosuchbrowser --new-window", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.browser);
        g_started.clear();
        Write_File("vernadin.ini", std::string("[EXTERNAL APPLICATIONS]\nBROWSER = ") + c.browser + "\n");
        EXPECT_EQ(Run({"HTML_BROWSE"}), 0);
        EXPECT_TRUE(fs::exists("vernadin.html"));
        EXPECT_EQ(g_started, c.started);
        EXPECT_EQ(Screen_Has("  No browser defined in the VERNADIN.ini setting file ."), c.started.empty()) << screen_;
    }
    runtime::Replaced_Program_Start = nullptr;
    if (kept) setenv("PATH", path.c_str(), 1);
    else unsetenv("PATH");
}

}  // namespace
