// The built console program refining a Laue job: rock-salt neutron Laue intensities with a
// five-point histogram spectrum and the 1/cos(Nu) detector efficiency (data/laue: simulated by
// make_intensities.py from the engine's own calculated intensities of nacl_laue_true.rcf, Scale1
// 1.40 and B(Cl) 0.70, with 1 % noise; the control file starts from Scale1 1.00 and B(Cl) 1.10).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

// Runs refx with the arguments in the current directory, standard input empty and standard
// output to stdout.txt; the exit status, or -1 when it did not end normally.
int Run_Refx(const std::vector<std::string>& args) { return test_support::Run_Program(REFX_PROGRAM, args); }

// The final value and deviation of a refined parameter from the listing's closing table.
bool Final_Value(const std::string& listing, const std::string& name, double& value, double& sigma) {
    const std::size_t table = listing.find("SYMBOLIC NAMES AND FINAL VALUES AND SIGMA OF REFINED PARAMETERS");
    if (table == std::string::npos) return false;
    const std::size_t at = listing.find(" " + name + " ", table);
    if (at == std::string::npos) return false;
    std::istringstream in(listing.substr(at + name.size() + 2));
    std::string open, sign;
    return bool(in >> value >> open >> sign >> sigma);
}

// The values after the indices of every reflection of the intensity file (intensity, sigma,
// ..., the detector angle Nu in degrees sixth, the wavelength seventh), by its wavelength
// written with five decimals (each reflection has its own; the correction file names a
// reflection by the indices of its generated representative, so the wavelength identifies it).
std::map<std::string, std::vector<double>> Intensity_Rows(const std::string& file) {
    std::map<std::string, std::vector<double>> rows;
    const auto lines = test_support::Split_Lines(file);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        int h = 0, k = 0, l = 0;
        std::vector<double> v(9, 0.0);
        if (!(in >> h >> k >> l)) continue;
        for (double& x : v) in >> x;
        char text[32];
        std::snprintf(text, sizeof text, "%.5f", v[6]);
        rows[text] = v;
    }
    return rows;
}

// The detector angle Nu (degrees) of every reflection of the intensity file, by its wavelength.
std::map<std::string, double> Detector_Angles(const std::string& file) {
    std::map<std::string, double> nu;
    for (const auto& [lambda, v] : Intensity_Rows(file)) nu[lambda] = v[5];
    return nu;
}

// The histogram spectrum of the control file, interpolated linearly.
double Histogram_Flux(double lambda) {
    const double w[] = {0.8, 1.2, 1.6, 2.0, 2.4};
    const double f[] = {1.0, 1.8, 1.5, 0.9, 0.4};
    for (int i = 0; i < 4; ++i)
        if (lambda <= w[i + 1]) return f[i] + (f[i + 1] - f[i]) * (lambda - w[i]) / (w[i + 1] - w[i]);
    return f[4];
}

TEST(Refx_Laue, IntensitiesRefineFromTheConsole) {
    test_support::Scratch_Directory dir("refx_laue", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "laue";
    for (const char* name : {"nacl_laue.rcf", "nacl_laue.hkl"}) fs::copy_file(data / name, name);
    const int status = Run_Refx({"nacl_laue"});
    const std::string out = test_support::Read_File("stdout.txt");
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(test_support::Split_Lines(out).back(), " =>  END");
    const std::string listing = test_support::Read_File("nacl_laue.out");
    EXPECT_NE(listing.find("Convergence reached at this CYCLE"), std::string::npos);

    struct Expected {
        const char* name;
        double value;
    } expected[] = {{"Scale1", 1.40}, {"Biso_Cl", 0.70}};
    for (const auto& e : expected) {
        double value = 0.0, sigma = 0.0;
        ASSERT_TRUE(Final_Value(listing, e.name, value, sigma)) << e.name;
        EXPECT_GT(sigma, 0.0) << e.name;
        EXPECT_LT(std::abs(value - e.value), 3.0 * sigma) << e.name << " " << value << " +- " << sigma;
    }

    // The Laue agreement factors are listed, with a chi2 near 1 for 1 % noise.
    const std::size_t block = listing.rfind("R-Factors and Chi2 for Integrated Intensity Pattern #  1");
    ASSERT_NE(block, std::string::npos);
    const std::size_t chi = listing.find("Chi2(Intens):", block);
    ASSERT_NE(chi, std::string::npos);
    EXPECT_NE(listing.find("RF2 -factor", block), std::string::npos);
    const double chi2 = std::stod(listing.substr(chi + 13, 12));
    EXPECT_GT(chi2, 0.5);
    EXPECT_LT(chi2, 2.0);

    // The correction file: one row per reflection, the flux interpolated in the histogram and
    // the efficiency 1/cos(Nu) of the reflection's detector angle.
    const auto nu = Detector_Angles(test_support::Read_File("nacl_laue.hkl"));
    const auto rows = test_support::Split_Lines(test_support::Read_File("correction_file.inf"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].substr(0, 30), "   h   k   l      Lambda      ");
    std::size_t checked = 0;
    double previous = 0.0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        std::istringstream in(rows[i]);
        int h = 0, k = 0, l = 0;
        double lambda = 0.0, flux = 0.0, absorption = 0.0, efficiency = 0.0, extinction = 0.0;
        ASSERT_TRUE(bool(in >> h >> k >> l >> lambda >> flux >> absorption >> efficiency >> extinction)) << rows[i];
        char text[32];
        std::snprintf(text, sizeof text, "%.5f", lambda);
        const auto found = nu.find(text);
        ASSERT_NE(found, nu.end()) << rows[i];
        EXPECT_NEAR(flux, Histogram_Flux(lambda), 2e-5) << rows[i];
        EXPECT_NEAR(efficiency, 1.0 / std::cos(found->second * M_PI / 180.0), 2e-4) << rows[i];
        EXPECT_DOUBLE_EQ(absorption, 1.0) << rows[i];
        EXPECT_DOUBLE_EQ(extinction, 1.0) << rows[i];
        EXPECT_GE(lambda, previous) << "rows in ascending wavelength: " << rows[i];
        previous = lambda;
        ++checked;
    }
    EXPECT_EQ(checked, nu.size());
}

// Hkl 1 on the Laue job, whose intensity file is nacl_laue.hkl, the name of the reflection
// list: the run ends normally with its input as it was and the list as nacl_laue_refl.hkl, one
// row per reflection of the file with its intensity, sigma and wavelength as read and a
// difference (Iobs - Ical) / sigma (the run stopped with status 1 after the refinement, the list
// refused as the input, and no final parameter list).
TEST(Refx_Laue, ReflectionListKeepsTheIntensityFileOfItsName) {
    test_support::Scratch_Directory dir("refx_laue_hkl", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "laue";
    fs::copy_file(data / "nacl_laue.hkl", "nacl_laue.hkl");
    std::vector<std::string> rcf = test_support::Read_Lines(data / "nacl_laue.rcf");
    ASSERT_GT(rcf.size(), 6u);
    rcf[5] = test_support::Replace_Word(rcf[5], 13, "1");  // Hkl, the fourteenth value
    std::string control;
    for (const std::string& l : rcf) control += l + "\n";
    test_support::Write_File("nacl_laue.rcf", control);
    const std::string given = test_support::Read_File("nacl_laue.hkl");
    ASSERT_EQ(Run_Refx({"nacl_laue"}), 0) << test_support::Read_File("stdout.txt");
    EXPECT_EQ(test_support::Read_File("nacl_laue.hkl"), given);
    const std::string note =
        " => The reflection list of pattern 1 is written as nacl_laue_refl.hkl: nacl_laue.hkl is an input of the job\n";
    EXPECT_NE(test_support::Read_File("stdout.txt").find(note), std::string::npos) << test_support::Read_File("stdout.txt");
    EXPECT_NE(test_support::Read_File("nacl_laue.out").find(note), std::string::npos);
    EXPECT_NE(test_support::Read_File("nacl_laue.out").find("SYMBOLIC NAMES AND FINAL VALUES AND SIGMA OF REFINED PARAMETERS"),
              std::string::npos);
    // the observations of the intensity file by wavelength: intensity and sigma first
    const auto observed = Intensity_Rows(given);
    const auto lines = test_support::Split_Lines(test_support::Read_File("nacl_laue_refl.hkl"));
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind(">Phase no.:   1", 0), 0u) << lines[0];
    std::size_t rows = 0;
    for (std::size_t i = 3; i < lines.size(); ++i) {
        std::istringstream row(lines[i]);
        int h = 0, k = 0, l = 0, v = 0, code = 0;
        double iobs = 0.0, sigma = 0.0, ical = 0.0, dif = 0.0, s = 0.0;
        std::string lambda;
        ASSERT_TRUE(bool(row >> h >> k >> l >> v >> code >> iobs >> sigma >> ical >> dif >> s >> lambda)) << lines[i];
        const auto at = observed.find(lambda);
        ASSERT_NE(at, observed.end()) << lines[i];
        ++rows;
        EXPECT_NEAR(iobs, at->second[0], 1e-3) << lines[i];
        EXPECT_NEAR(sigma, at->second[1], 1e-3) << lines[i];
        EXPECT_NEAR(dif, (iobs - ical) / sigma, 1.1e-4 / sigma + 6e-5) << lines[i];
    }
    EXPECT_EQ(rows, observed.size());
}

}  // namespace
