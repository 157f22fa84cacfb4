// The built console program refining single-crystal jobs: rock-salt neutron intensities with
// extinction and the lambda/2 harmonic (data/single_crystal: simulated from the model Sc1 1.25,
// B(Na) 0.85, B(Cl) 0.70, Ext1 8 with 1 % noise; the control file starts away from it), and
// X-ray intensities of anglesite at three wavelengths, refined and searched (tests/refinement/data,
// F^2 by cctbx).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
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

// The value and deviation of the scale line of the last cycle's listing.
bool Last_Scale(const std::string& listing, double& value, double& sigma) {
    const std::string key = " => Scale factors ( 1: 6): ";
    const std::size_t at = listing.rfind(key);
    if (at == std::string::npos) return false;
    std::istringstream in(listing.substr(at + key.size()));
    double shift = 0.0;
    return bool(in >> value >> shift >> sigma);
}

TEST(Refx_Single_Crystal, IntensitiesRefineFromTheConsole) {
    test_support::Scratch_Directory dir("refx_single_crystal", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "single_crystal";
    for (const char* name : {"nacl_sx.rcf", "nacl_sx.int"}) fs::copy_file(data / name, name);
    const int status = Run_Refx({"nacl_sx"});
    const std::string out = test_support::Read_File("stdout.txt");
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(test_support::Split_Lines(out).back(), " =>  END");
    const std::string listing = test_support::Read_File("nacl_sx.out");
    EXPECT_NE(listing.find("Convergence reached at this CYCLE"), std::string::npos);
    double scale = 0.0, sigma = 0.0;
    ASSERT_TRUE(Last_Scale(listing, scale, sigma));
    EXPECT_GT(sigma, 0.0);
    EXPECT_LT(std::abs(scale - 1.25), 3.0 * sigma) << scale << " +- " << sigma;
    // The agreement factors of the intensities are listed.
    EXPECT_NE(listing.find("RF2"), std::string::npos);
}

// Fou 5 on a single-crystal job: the final output merges the equivalents of the Fourier file it
// is writing (a connection for writing only) and the job ends normally with the merged file in
// place and the data-reduction report (the run stopped after "Normal end" with "unit 9 is open
// for writing only", no .fou, no final parameter list). The intensity file holds every
// reflection twice, once as (k h -l), so the merged file has each of them once.
TEST(Refx_Single_Crystal, FourierFileOfEquivalentsIsMergedAtTheEnd) {
    test_support::Scratch_Directory dir("refx_single_crystal_fou5", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "single_crystal";
    std::vector<std::string> rcf = test_support::Read_Lines(data / "nacl_sx.rcf");
    ASSERT_GT(rcf.size(), 6u);
    rcf[5] = test_support::Replace_Word(rcf[5], 14, "5");  // Ipr ... Fou: Fou the fifteenth value
    std::string text;
    for (const std::string& l : rcf) text += l + "\n";
    test_support::Write_File("nacl_sx.rcf", text);
    const std::vector<std::string> intensities = test_support::Read_Lines(data / "nacl_sx.int");
    ASSERT_GT(intensities.size(), 4u);
    std::string doubled;
    std::set<std::array<int, 3>> unique;
    for (std::size_t i = 0; i < intensities.size(); ++i) {
        doubled += intensities[i] + "\n";
        if (i < 4 || intensities[i].empty()) continue;
        std::istringstream row(intensities[i]);
        int h = 0, k = 0, l = 0;
        std::string rest;
        ASSERT_TRUE(bool(row >> h >> k >> l));
        if (h == 0 && k == 0 && l == 0) continue;  // the end of the list
        std::getline(row, rest);
        char head[16];
        std::snprintf(head, sizeof head, "%4d%4d%4d", k, h, -l);
        doubled += std::string(head) + rest + "\n";
        unique.insert({h, k, l});
    }
    test_support::Write_File("nacl_sx.int", doubled);

    const int status = Run_Refx({"nacl_sx"});
    const std::string out = test_support::Read_File("stdout.txt");
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(test_support::Split_Lines(out).back(), " =>  END");
    EXPECT_EQ(out.find("Error reading"), std::string::npos) << out;
    EXPECT_TRUE(test_support::No_Temporary_Files("nacl_sx.fou"));
    ASSERT_TRUE(fs::exists("nacl_sx.fou"));
    const std::vector<std::string> merged = test_support::Read_Lines("nacl_sx.fou");
    std::set<std::array<int, 3>> written;
    for (const std::string& l : merged) {
        std::istringstream row(l);
        int h = 0, k = 0, l3 = 0;
        ASSERT_TRUE(bool(row >> h >> k >> l3)) << l;
        std::array<int, 3> key{std::abs(h), std::abs(k), std::abs(l3)};
        std::sort(key.begin(), key.end());
        EXPECT_TRUE(written.insert(key).second) << "two rows of one orbit: " << l;
    }
    std::set<std::array<int, 3>> orbits;
    for (std::array<int, 3> key : unique) {
        for (int& x : key) x = std::abs(x);
        std::sort(key.begin(), key.end());
        orbits.insert(key);
    }
    EXPECT_EQ(written, orbits);
    // The data-reduction report and the listing's final parameter list are written.
    const std::string mrg = test_support::Read_File("nacl_sx.mrg");
    EXPECT_NE(mrg.find("DETAILED TREATMENT OF REFLECTIONS"), std::string::npos);
    EXPECT_NE(test_support::Read_File("nacl_sx.out").find("FINAL VALUES AND SIGMA OF REFINED PARAMETERS"), std::string::npos);
}

// f' and f'' by element (upper case) from the listing's table of X-ray scattering
// coefficients: the name, nine coefficients, f(0), Z, Dfp and Dfpp on one line.
std::map<std::string, std::pair<double, double>> Listed_Anomalous_Terms(const std::string& listing) {
    std::map<std::string, std::pair<double, double>> out;
    const std::string key = " => X-ray scattering coeff.";
    const std::size_t at = listing.find(key);
    if (at == std::string::npos) return out;
    std::istringstream in(listing.substr(at));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string name;
        std::vector<double> v(13);
        if (!(row >> name)) break;
        for (double& x : v)
            if (!(row >> x)) return out;
        out[name] = {v[11], v[12]};
    }
    return out;
}

double Last_Listed_Factor(const std::string& listing, const std::string& key) {
    const std::size_t at = listing.rfind(key);
    if (at == std::string::npos) return -1.0;
    return std::stod(listing.substr(at + key.size(), 12));
}

using Anomalous_Terms = std::map<std::string, std::pair<double, double>>;

// The Sasaki f', f'' that cctbx gives at the wavelength of each anglesite file, by anode.
std::map<std::string, Anomalous_Terms> Expected_Anomalous_Terms() {
    std::map<std::string, Anomalous_Terms> expected;
    std::ifstream in(fs::path(REFINORA_RCF_DATA) / "anglesite_anomalous.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        std::string anode, element;
        double lambda = 0.0, fp = 0.0, fpp = 0.0;
        row >> anode >> lambda >> element >> fp >> fpp;
        expected[anode][element] = {fp, fpp};
    }
    return expected;
}

// Runs refx on the anglesite control file `rcf` with the intensity file of `anode` in the
// current directory; the listing, after checking that it lists the expected f' and f'' (the
// program's table and the Sasaki values agree within a few hundredths of an electron).
std::string Run_Anglesite_Job(const std::string& rcf, const std::string& anode, const Anomalous_Terms& terms) {
    const fs::path data = fs::path(REFINORA_RCF_DATA);
    fs::copy_file(data / rcf, "anglesite.rcf");
    fs::copy_file(data / ("anglesite_" + anode + ".int"), "anglesite.int");
    const int status = Run_Refx({"anglesite"});
    EXPECT_EQ(status, 0) << anode << "\n" << test_support::Read_File("stdout.txt");
    const std::string listing = test_support::Read_File("anglesite.out");
    const Anomalous_Terms listed = Listed_Anomalous_Terms(listing);
    EXPECT_EQ(listed.size(), terms.size()) << anode;
    for (const auto& [element, want] : terms) {
        const auto it = listed.find(element);
        if (it == listed.end()) {
            ADD_FAILURE() << anode << ": no f', f'' listed for " << element;
            continue;
        }
        EXPECT_NEAR(it->second.first, want.first, 0.06) << anode << " f' of " << element;
        EXPECT_NEAR(it->second.second, want.second, 0.06) << anode << " f'' of " << element;
    }
    return listing;
}

// The anomalous dispersion follows the wavelength of the intensity file (0.7107 A takes the Mo
// column, not the Ag one): the true model, its scale refined, fits F^2 computed by cctbx with
// the values of that wavelength (RF2 was 0.93 % for Mo and 3.3 % for Cu with the Ag column).
TEST(Refx_Single_Crystal, AnomalousScatteringOfTheIntensityWavelength) {
    const auto expected = Expected_Anomalous_Terms();
    ASSERT_EQ(expected.size(), 3u);
    for (const auto& [anode, terms] : expected) {
        test_support::Scratch_Directory dir("refx_anomalous_sx_" + anode, true);
        const std::string listing = Run_Anglesite_Job("anglesite_sx.rcf", anode, terms);
        const double rf2 = Last_Listed_Factor(listing, " =>    RF2 -factor :");
        EXPECT_GE(rf2, 0.0) << anode;
        EXPECT_LT(rf2, 0.05) << anode;
    }
}

// The same for a simulated-annealing search of the general oxygen: its best configuration is
// the true one and scores as the truth does (the best cost was 0.86 % at Mo and 2.4 % at Cu
// with the Ag column; it is the difference of the tables and the annealing's last steps).
TEST(Refx_Single_Crystal, AnnealingScoresWithTheAnomalousScatteringOfTheIntensityWavelength) {
    const auto expected = Expected_Anomalous_Terms();
    ASSERT_EQ(expected.size(), 3u);
    const std::array<double, 3> truth{0.08, 0.03, 0.81}, cell{8.48, 5.40, 6.96};
    for (const auto& [anode, terms] : expected) {
        test_support::Scratch_Directory dir("refx_anomalous_sa_" + anode, true);
        const std::string listing = Run_Anglesite_Job("anglesite_sa.rcf", anode, terms);
        const std::string key = " Sol#: 1 <R-factor(F2)>:";
        const std::size_t at = listing.find(key);
        ASSERT_NE(at, std::string::npos) << anode;
        std::istringstream in(listing.substr(at + key.size()));
        double cost = -1.0;
        std::string rest;
        in >> cost;
        std::getline(in, rest);  // " ::"
        std::getline(in, rest);  // the names
        std::getline(in, rest);  // the numbers
        std::array<double, 3> x{};
        ASSERT_TRUE(bool(in >> x[0] >> x[1] >> x[2])) << anode;
        EXPECT_GE(cost, 0.0) << anode;
        EXPECT_LT(cost, 0.3) << anode;
        double d2 = 0.0;
        for (std::size_t k = 0; k < 3; ++k) d2 += std::pow((x[k] - truth[k]) * cell[k], 2);
        EXPECT_LT(std::sqrt(d2), 0.02) << anode << ": " << x[0] << " " << x[1] << " " << x[2];
    }
}

}  // namespace
