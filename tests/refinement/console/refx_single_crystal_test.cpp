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
#include <utility>
#include <vector>

#include "tests/refinement/final_values.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::Final_Value;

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

// A crystal of anglesite twinned by (-h, k, l), an operation of its Laue group mmm: the
// observations do not depend on the domain fraction, nor on y of Pb and O1 on the mirror at
// y = 1/4, refined with the scale and B of Pb, each kind alone and all three together. They are
// named and held at their values (the fraction once came back as 0.197 with an esd of 1323, O1
// 0.14 A off the mirror, with no word), while the scale and B of Pb refine to the data's values.
TEST(Refx_Single_Crystal, DomainFractionAndMirrorCoordinatesOfATwinAreHeld) {
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "single_crystal";
    const std::string given = test_support::Read_File(data / "pbso4_twin.rcf");
    const std::string count = "       5    !Number of refined parameters", pb = "0.00    31.00     0.00    51.00",
                      o1 = "0.00    41.00     0.00     0.00", scales = "   11.00000    21.000";
    struct Case {
        const char* what;
        const char *count, *pb, *o1, *scales;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"the domain fraction", "       3    !Number of refined parameters", "0.00     0.00     0.00    31.00",
         "0.00     0.00     0.00     0.00", "   11.00000    21.000", {"Dom_x1"}},
        {"y on the mirror", "       4    !Number of refined parameters", "0.00    21.00     0.00    41.00",
         "0.00    31.00     0.00     0.00", "   11.00000     0.000", {"Y_Pb", "Y_O1"}},
        {"all three", count.c_str(), pb.c_str(), o1.c_str(), scales.c_str(), {"Dom_x1", "Y_Pb", "Y_O1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Scratch_Directory dir("refx_single_crystal_twin", true);
        fs::copy_file(data / "pbso4_twin.int", "pbso4_twin.int");
        std::string rcf = given;
        for (const auto& [from, to] : {std::pair<std::string, std::string>{count, c.count}, {pb, c.pb}, {o1, c.o1},
                                       {scales, c.scales}}) {
            const std::size_t at = rcf.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            rcf.replace(at, from.size(), to);
        }
        std::ofstream("pbso4_twin.rcf", std::ios::binary) << rcf;
        const int status = Run_Refx({"pbso4_twin"});
        const std::string out = test_support::Read_File("stdout.txt");
        ASSERT_EQ(status, 0) << out;
        std::string listed;
        for (const std::string& name : c.names) listed += (listed.empty() ? " " : ", ") + name;
        EXPECT_NE(out.find(" => The data do not determine:" + listed + "\n"), std::string::npos) << out;
        for (const std::string& text :
             {out, test_support::Read_File("pbso4_twin.out"), test_support::Read_File("pbso4_twin.sum")}) {
            EXPECT_NE(text.find("W A R N I N G: parameters the data do not determine at cycle:"), std::string::npos) << text;
            for (const std::string& name : c.names)
                EXPECT_NE(text.find("       " + name + ": standard deviation "), std::string::npos) << name;
        }
        const std::string written = test_support::Read_File("pbso4_twin.rcf");
        EXPECT_NE(written.find("\nPb     PB      0.18790  0.25000  0.16720"), std::string::npos) << written;
        EXPECT_NE(written.find("\nO1     O       0.90800  0.25000  0.59570"), std::string::npos) << written;
        // the scale and the domain fractions as given: 0.7 and 0.3
        std::istringstream fractions(written.substr(written.find("\n", written.find("!    Scale           Dom1")) + 1));
        double scale = 0.0, first = 0.0, second = 0.0;
        ASSERT_TRUE(bool(fractions >> scale >> first >> second)) << written;
        EXPECT_NEAR(scale, 2.0, 0.02);
        EXPECT_DOUBLE_EQ(first, 0.7);
        EXPECT_DOUBLE_EQ(second, 0.3);
        EXPECT_NE(test_support::Read_File("pbso4_twin.out").find("Convergence reached at this CYCLE"), std::string::npos);
    }
}

// A twin whose second domain holds the intensity while the scale is held low: every cycle
// pushes the fraction of the first domain below 0, and every cycle holds it at 1.E-10 with a
// warning that names it (not "scale factor number 2") and halves its shifts. Its standard
// deviation stays the fit's: the same in every cycle, and in the final list, while the shift
// halves from cycle to cycle. (The job refines no extinction: the data carry none, and an Ext1
// refined with them is taken down by halves cycle after cycle, which moves the fit.)
TEST(Refx_Single_Crystal, ANegativeDomainFractionIsNamedAndKeepsTheDeviationOfTheFit) {
    test_support::Scratch_Directory dir("refx_twin_fraction", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "single_crystal";
    for (const char* name : {"twin_sx.rcf", "twin_sx.int"}) fs::copy_file(data / name, name);
    ASSERT_EQ(Run_Refx({"twin_sx"}), 0) << test_support::Read_File("stdout.txt");
    const std::string out = test_support::Read_File("stdout.txt");
    const std::string listing = test_support::Read_File("twin_sx.out");
    const auto count = [](const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(out, " =>  WARNING, Negative domain fraction: Dom_x1_ph1_pat1\n"), 8) << out;
    EXPECT_EQ(count(listing, " WARNING, Dom_x1_ph1_pat1 <0, fixed to 1.E-10: Multiplier divided by 2\n"), 8);
    EXPECT_EQ(out.find("Negative Scale factor"), std::string::npos);
    // value, shift and deviation of Dom_x1 in each cycle
    std::vector<std::array<double, 3>> cycles;
    const std::string key = " => Domain Fractions ( 1: 5): \n";
    for (std::size_t at = listing.find(key); at != std::string::npos; at = listing.find(key, at + 1)) {
        std::istringstream row(listing.substr(at + key.size(), 80));
        std::array<double, 3> v{};
        if (row >> v[0] >> v[1] >> v[2]) cycles.push_back(v);
    }
    ASSERT_EQ(cycles.size(), 8u) << listing;
    // once the other parameters have settled (cycle 4 on)
    for (std::size_t k = 4; k < cycles.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(cycles[k][0], 0.0);  // held at 1.E-10
        EXPECT_LT(cycles[k][1], 0.0);
        EXPECT_NEAR(cycles[k][1] / cycles[k - 1][1], 0.5, 0.02);  // the shift halves
        EXPECT_NEAR(cycles[k][2], cycles[3][2], 0.005 * cycles[3][2]);  // the deviation does not
    }
    EXPECT_GT(cycles.back()[2], 0.005);
    const std::size_t final_line = listing.find("Dom_x1 ", listing.find("FINAL VALUES AND SIGMA OF REFINED PARAMETERS"));
    ASSERT_NE(final_line, std::string::npos);
    const std::size_t plus = listing.find("+/-", final_line);
    ASSERT_NE(plus, std::string::npos);
    EXPECT_NEAR(std::stod(listing.substr(plus + 3, 20)), cycles.back()[2], 1e-6);
}

// Hkl 1 on a single-crystal job: the reflection list holds one row per observation of the
// intensity file, with its F2 and sigma as read and a difference that is (F2obs - F2cal) / sigma
// under unit weights (the file was written empty). A measured nacl_sx.hkl of the user (the data
// a single-crystal user keeps under the job's name, as the data reduction reads it) is left as
// it was: the list then takes nacl_sx_refl.hkl, and the screen and the listing say so (the
// user's file came back empty, with status 0 and no word).
TEST(Refx_Single_Crystal, ReflectionListIsWrittenAndKeepsTheUsersReflectionFile) {
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "single_crystal";
    std::vector<std::string> rcf = test_support::Read_Lines(data / "nacl_sx.rcf");
    ASSERT_GT(rcf.size(), 6u);
    rcf[5] = test_support::Replace_Word(rcf[5], 13, "1");  // Hkl, the fourteenth value
    std::string control;
    for (const std::string& l : rcf) control += l + "\n";
    // the observations of the intensity file: indices, F2, sigma
    std::map<std::array<int, 3>, std::pair<double, double>> observed;
    const std::vector<std::string> intensities = test_support::Read_Lines(data / "nacl_sx.int");
    for (std::size_t i = 4; i < intensities.size(); ++i) {
        std::istringstream row(intensities[i]);
        int h = 0, k = 0, l = 0;
        double f2 = 0.0, sigma = 0.0;
        if (!(row >> h >> k >> l >> f2 >> sigma) || (h == 0 && k == 0 && l == 0)) continue;
        observed[{h, k, l}] = {f2, sigma};
    }
    ASSERT_GT(observed.size(), 30u);
    const std::string users = "   1   1   1  6522.80  264.80\n   2   0   0  4412.10  190.30\n   0   0   0    0.00    0.00\n";
    struct Case {
        const char* what;
        bool users_file;
        const char* list;
    };
    for (const Case& c : {Case{"no file of the list's name", false, "nacl_sx.hkl"},
                          Case{"the user's measured nacl_sx.hkl", true, "nacl_sx_refl.hkl"}}) {
        SCOPED_TRACE(c.what);
        test_support::Scratch_Directory dir("refx_single_crystal_hkl", true);
        fs::copy_file(data / "nacl_sx.int", "nacl_sx.int");
        test_support::Write_File("nacl_sx.rcf", control);
        if (c.users_file) test_support::Write_File("nacl_sx.hkl", users);
        ASSERT_EQ(Run_Refx({"nacl_sx"}), 0) << test_support::Read_File("stdout.txt");
        const std::string note = " => The reflection list of pattern 1 is written as nacl_sx_refl.hkl: nacl_sx.hkl is not a "
                                 "reflection list of this program\n";
        if (c.users_file) {
            EXPECT_EQ(test_support::Read_File("nacl_sx.hkl"), users);
            EXPECT_NE(test_support::Read_File("stdout.txt").find(note), std::string::npos) << test_support::Read_File("stdout.txt");
            EXPECT_NE(test_support::Read_File("nacl_sx.out").find(note), std::string::npos);
        } else {
            EXPECT_FALSE(fs::exists("nacl_sx_refl.hkl"));
        }
        const std::vector<std::string> lines = test_support::Read_Lines(c.list);
        ASSERT_GT(lines.size(), 3u);
        EXPECT_EQ(lines[0].rfind(">Phase no.:   1", 0), 0u) << lines[0];
        std::size_t rows = 0;
        for (std::size_t i = 3; i < lines.size(); ++i) {
            std::istringstream row(lines[i]);
            int h = 0, k = 0, l = 0, v = 0, code = 0;
            double f2 = 0.0, sigma = 0.0, f2cal = 0.0, dif = 0.0, s = 0.0;
            ASSERT_TRUE(bool(row >> h >> k >> l >> v >> code >> f2 >> sigma >> f2cal >> dif >> s)) << lines[i];
            const auto at = observed.find({h, k, l});
            ASSERT_NE(at, observed.end()) << lines[i];
            ++rows;
            EXPECT_NEAR(f2, at->second.first, 1e-3) << lines[i];
            EXPECT_NEAR(sigma, at->second.second, 1e-3) << lines[i];
            EXPECT_GT(f2cal, 0.0) << lines[i];
            // to the rounding of the printed values
            EXPECT_NEAR(dif, (f2 - f2cal) / sigma, 1.1e-4 / sigma + 6e-5) << lines[i];
        }
        EXPECT_EQ(rows, observed.size());
        // a second run replaces its own list, in place
        ASSERT_EQ(Run_Refx({"nacl_sx"}), 0);
        EXPECT_EQ(test_support::Read_Lines(c.list).size(), lines.size());
        if (c.users_file) EXPECT_EQ(test_support::Read_File("nacl_sx.hkl"), users);
    }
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

// --- extinction refinements on the jobs of scripts/refinement/extinction_intensity_jobs.py ---

// The job `rcf` (tests/refinement/data) run as job.rcf on the intensities `data`, its
// extinction value line (Ext1 to Ext7 and the model) replaced by one with Ext1 and Ext2.
struct Extinction_Run {
    int Status = -1;
    std::string Screen, Listing, Summary;
};

Extinction_Run Run_Extinction_Job(const std::string& rcf, const std::string& data, double ext1, double ext2) {
    const fs::path dir = fs::path(REFINORA_RCF_DATA);
    std::vector<std::string> lines = test_support::Split_Lines(test_support::Read_File((dir / rcf).string()));
    const auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("! Ext1", 0) == 0; });
    EXPECT_NE(at, lines.end());
    if (at == lines.end()) return {};
    const std::string model = (at + 1)->substr((at + 1)->size() - 1);
    char values[120];
    std::snprintf(values, sizeof values, "%9.5f  %9.5f    0.00000    0.00000    0.00000    0.00000    0.00000    %s", ext1, ext2,
                  model.c_str());
    *(at + 1) = values;
    std::ofstream out("job.rcf");
    for (const std::string& l : lines) out << l << "\n";
    out.close();
    fs::copy_file(dir / data, "job.int", fs::copy_options::overwrite_existing);
    Extinction_Run r;
    r.Status = Run_Refx({"job"});
    r.Screen = test_support::Read_File("stdout.txt");
    r.Listing = test_support::Read_File("job.out");
    r.Summary = test_support::Read_File("job.sum");
    return r;
}

// The scale, Ext1 and Ext2 that scipy's fit (extinction_intensity_jobs.py) finds on noisy data,
// and their deviations: the file `name` of the data folder.
struct Extinction_Fit {
    std::array<double, 3> Value{}, Sigma{};
};
bool Read_Extinction_Fit(const std::string& name, Extinction_Fit& fit) {
    std::ifstream in(fs::path(REFINORA_RCF_DATA) / name);
    std::string comment;
    std::getline(in, comment);
    for (double& v : fit.Value) in >> v;
    for (double& v : fit.Sigma) in >> v;
    return bool(in);
}

// The final Scale1, Ext1 and Ext2 of the listing, each with a deviation: within `tolerance`
// (relative) of the simulated values on data without noise; on noisy data within a fifth of a
// deviation of the fit, their deviations within a quarter of the fit's, and within two
// deviations of the simulated values.
void Expect_Extinction_Terms(const std::string& listing, bool exact, const std::array<double, 3>& truth, double tolerance,
                             const Extinction_Fit& fit) {
    const std::array<const char*, 3> names{"Scale1", "Ext1", "Ext2"};
    for (std::size_t k = 0; k < 3; ++k) {
        double value = 0.0, sigma = 0.0;
        ASSERT_TRUE(Final_Value(listing, names[k], value, sigma)) << names[k];
        EXPECT_TRUE(std::isfinite(sigma) && sigma > 0.0) << names[k];
        if (exact) {
            EXPECT_NEAR(value, truth[k], tolerance * truth[k]) << names[k];
        } else {
            EXPECT_NEAR(value, fit.Value[k], 0.2 * fit.Sigma[k]) << names[k];
            EXPECT_NEAR(sigma, fit.Sigma[k], 0.25 * fit.Sigma[k]) << names[k];
            EXPECT_NEAR(value, truth[k], 2.0 * sigma) << names[k];
        }
    }
}

// Urea with Becker-Coppens Gaussian extinction (Ext1 0.013, Ext2 0.0023, the strongest F^2 26 %
// down), the scale, Ext1 and Ext2 refined from the start of the report (Ext1 half, Ext2 0.004),
// from half and from double the true values and from mixed starts. The first cycle's step took
// Ext2 ten times too low, the next took Ext1 below 0, and with the terms put back each cycle
// the run swung between two fits for 60 cycles and ended as a divergence. The terms now fall at
// most to half their value in a cycle: every run converges to the simulated values, with status
// 0 and no term held: on the data without noise to within the small differences between the
// scattering tables, on the noisy data to the fit scipy finds on them (a fifth of a deviation),
// which is within two deviations of the simulated values.
TEST(Refx_Single_Crystal, BeckerCoppensExtinctionConvergesFromEveryStart) {
    struct Start {
        double ext1, ext2;
    };
    Extinction_Fit fit;
    ASSERT_TRUE(Read_Extinction_Fit("urea_bc_noisy_fit.txt", fit));
    const Start starts[] = {{0.0065, 0.004}, {0.0065, 0.00115}, {0.026, 0.0046}, {0.0065, 0.0046}, {0.026, 0.00115}};
    for (const char* data : {"urea_bc_exact.int", "urea_bc_noisy.int"})
        for (const Start& start : starts) {
            SCOPED_TRACE(std::string(data) + " from " + std::to_string(start.ext1) + " " + std::to_string(start.ext2));
            test_support::Scratch_Directory dir("refx_becker_coppens", true);
            const Extinction_Run r = Run_Extinction_Job("urea_bc.rcf", data, start.ext1, start.ext2);
            EXPECT_EQ(r.Status, 0) << r.Screen;
            EXPECT_NE(r.Listing.find("Convergence reached at this CYCLE"), std::string::npos);
            for (const char* absent : {"pushed against", "held at its bound", "The data do not determine",
                                       "parameters the data do not determine", "DIVERGENCE", "WARNING!"})
                EXPECT_EQ(r.Screen.find(absent), std::string::npos) << absent;
            Expect_Extinction_Terms(r.Listing, std::string(data) == "urea_bc_exact.int", {0.1, 0.013, 0.0023}, 0.006, fit);
        }
}

// The same job started with the mosaic term at 0 exactly (Ext1 half the true value). There the
// Gaussian factor phi = (1 + a^2/(2 Ext2^2))^(-1/2) is 0, and its slope in Ext2 was taken as
// 0/0 = 0: both terms had no derivative, were held with NaN deviations, and the run ended
// "Convergence reached" with status 0 far from the fit. The slope is its limit sqrt(2)/a: the
// first cycle moves Ext2 (Ext1, which does nothing while Ext2 is 0, is held there alone), and
// the run converges to the values of the other starts with finite deviations.
TEST(Refx_Single_Crystal, BeckerCoppensExtinctionStartedWithoutMosaicTermConverges) {
    Extinction_Fit fit;
    ASSERT_TRUE(Read_Extinction_Fit("urea_bc_noisy_fit.txt", fit));
    for (const char* data : {"urea_bc_exact.int", "urea_bc_noisy.int"}) {
        SCOPED_TRACE(data);
        test_support::Scratch_Directory dir("refx_becker_coppens_zero", true);
        const Extinction_Run r = Run_Extinction_Job("urea_bc.rcf", data, 0.0065, 0.0);
        EXPECT_EQ(r.Status, 0) << r.Screen;
        EXPECT_NE(r.Listing.find("Convergence reached at this CYCLE"), std::string::npos);
        EXPECT_EQ(r.Screen.find("DIVERGENCE"), std::string::npos);
        EXPECT_EQ(r.Listing.find(" => The data do not determine:"), std::string::npos);
        Expect_Extinction_Terms(r.Listing, std::string(data) == "urea_bc_exact.int", {0.1, 0.013, 0.0023}, 0.006, fit);
    }
}

// The value the data want of the last " held at its bound" line of the screen (false: none).
bool Last_Wanted_Value(const std::string& screen, double& wanted) {
    const std::string key = ", the data want";
    const std::size_t at = screen.rfind(key);
    if (at == std::string::npos) return false;
    wanted = std::stod(screen.substr(at + key.size(), 12));
    return true;
}

// Forsterite without extinction, the structure and the Shelx-like Ext1 refined from 0.01, 0 and
// -0.005: the data want Ext1 a little below 0 (-0.0006 with a deviation of 0.0011). Each cycle
// once put it back near 1e-5 in silence while the listing and the summary gave the value after
// the shift, which no cycle used. The shifts take Ext1 down to its bound 1e-5 (0 given as the
// start stays 0), where it is held and named as held at its bound; every value listed is one a
// cycle computed with, the final list gives it with the deviation of the fit, the summary the
// same. What the data want lies within its deviation of the bound: the term sits where the data
// put it, and the run ends with status 0 (it ended with status 1, "revise the model"). The data
// do determine it: it is never called undetermined.
//
// The same data with the strong reflections made stronger than the structure gives (each F^2
// times (1 + 0.1 F^2 / the largest)^(1/2), up to 5 %) want Ext1 far below 0, by many deviations:
// held at its bound, the run says that its last cycle pushed against it, and ends with status 1.
TEST(Refx_Single_Crystal, AShelxLikeExtinctionPushedBelowZeroIsHeldAtItsBound) {
    const std::vector<std::string> given =
        test_support::Read_Lines(fs::path(REFINORA_RCF_DATA) / "forsterite_noext.int");
    double largest = 0.0;
    for (std::size_t i = 4; i < given.size(); ++i)
        if (given[i].size() > 26) largest = std::max(largest, std::stod(given[i].substr(12, 14)));
    ASSERT_GT(largest, 0.0);
    std::string enhanced;
    for (std::size_t i = 0; i < given.size(); ++i) {
        std::string line = given[i];
        if (i >= 4 && line.size() > 26) {
            const double f2 = std::stod(line.substr(12, 14));
            char field[16];
            std::snprintf(field, sizeof field, "%14.4f", f2 * std::sqrt(1.0 + 0.1 * f2 / largest));
            line.replace(12, 14, field);
        }
        enhanced += line + "\n";
    }
    for (const bool pushed : {false, true})
        for (const double start : {0.01, 0.0, -0.005}) {
            SCOPED_TRACE(std::string(pushed ? "enhanced strong reflections" : "no extinction") + " from " +
                         std::to_string(start));
            test_support::Scratch_Directory dir("refx_shelx_extinction", true);
            test_support::Write_File("enhanced.int", enhanced);
            const Extinction_Run r = Run_Extinction_Job("forsterite_ext1.rcf",
                                                        pushed ? fs::absolute("enhanced.int").string() : "forsterite_noext.int",
                                                        start, 0.0);
            EXPECT_EQ(r.Status, pushed ? 1 : 0) << r.Screen;
            EXPECT_NE(r.Listing.find("Convergence reached at this CYCLE"), std::string::npos);
            const std::string end = " => The last cycle pushed against their bounds: Ext1\n";
            for (const std::string* text : {&r.Screen, &r.Listing, &r.Summary})
                EXPECT_EQ(text->find(end.substr(3)) != std::string::npos, pushed) << *text;
            EXPECT_EQ(r.Screen.find("revise the model") != std::string::npos, pushed);
            // from 0.01 the shifts halve it down to its bound, where the run converges; from the
            // bound (0 or -0.005 set to 1e-5) it is held there
            if (start <= 0.0) {
                EXPECT_NE(r.Screen.find("Ext1: held at its bound,"), std::string::npos);
            }
            EXPECT_EQ(r.Screen.find("do not determine"), std::string::npos);
            EXPECT_EQ(start < 0.0, r.Screen.find("negative Shelx-like extinction term Ext1 set to its bound 1.0E-05") !=
                                       std::string::npos);
            const double held = start == 0.0 ? 0.0 : 1.0e-5;
            // every cycle's value, and the summary's, is one the cycles computed with
            const std::string key = " => Extinction Parameters: \n";
            int cycles = 0;
            double last = -1.0;
            for (std::size_t at = r.Listing.find(key); at != std::string::npos; at = r.Listing.find(key, at + 1), ++cycles) {
                last = std::stod(r.Listing.substr(at + key.size(), 30));
                EXPECT_GE(last, 0.0);
            }
            EXPECT_GT(cycles, 2);
            EXPECT_NEAR(last, held, 1e-6);
            double value = 0.0, sigma = 0.0;
            ASSERT_TRUE(Final_Value(r.Listing, "Ext1", value, sigma));
            EXPECT_NEAR(value, held, 1e-9);
            const std::size_t sum = r.Summary.find(" => Extinction parameters: \n");
            ASSERT_NE(sum, std::string::npos);
            EXPECT_NEAR(std::stod(r.Summary.substr(sum + 28, 30)), held, 1e-6);
            if (!pushed) {
                EXPECT_NEAR(sigma, 0.00106, 0.0001);
            }
            // held at the bound from the start: what the data want, against the deviation
            double wanted = 0.0;
            if (start <= 0.0) {
                ASSERT_TRUE(Last_Wanted_Value(r.Screen, wanted)) << r.Screen;
                if (pushed) {
                    EXPECT_GT(held - wanted, 3.0 * sigma) << wanted << " +- " << sigma;
                } else {
                    EXPECT_NEAR(wanted, -0.00064, 0.00005);
                }
                EXPECT_EQ(held - wanted > sigma, pushed) << wanted << " +- " << sigma;
            }
            // the structure is refined as with Ext1 fixed: y of Si at its true value
            ASSERT_TRUE(Final_Value(r.Listing, "Y_Si", value, sigma));
            EXPECT_NEAR(value, 0.0940, 3.0 * sigma);
        }
}

// A molecular crystal in P 21/n with Becker-Coppens Gaussian extinction (Ext1 0.013, Ext2
// 0.0023, the strongest F^2 10 % down), the structure (x, y, z, B of 14 atoms), the scale, Ext1
// and Ext2 refined from where a refinement usually starts: every coordinate moved by 0.02, B
// 1.2 times the truth, the scale 0.008 against 0.010, Ext1 at half the truth, Ext2 0.004,
// relaxation 0.5. With the structure that far off, the first cycles took Ext2 up to 17000 where
// the correction no longer depends on it: from then on every cycle said "Ext2: no derivative", and
// the run ended "Normal end" with status 0, Ext1 at half the truth and Chi2 0.008 on data
// without noise (from Ext1 and Ext2 at the truth, the structure shifted, Ext2 went to 1.3E+11).
// A term whose effect saturates now rises at most to twice its value in a
// cycle: Ext2 goes up while the structure is off and comes back down as it settles, and the run
// converges with status 0 to the simulated values (data without noise) and to the fit of scipy
// on the noisy data (within a fifth of a deviation).
TEST(Refx_Single_Crystal, BeckerCoppensExtinctionOfAShiftedStructureConverges) {
    Extinction_Fit fit;
    ASSERT_TRUE(Read_Extinction_Fit("monoclinic_bc_noisy_fit.txt", fit));
    const std::array<std::array<double, 2>, 2> starts{{{0.0065, 0.004}, {0.013, 0.0023}}};
    for (const char* data : {"monoclinic_bc_exact.int", "monoclinic_bc_noisy.int"})
        for (const auto& [ext1, ext2] : starts) {
            SCOPED_TRACE(std::string(data) + " from " + std::to_string(ext1) + " " + std::to_string(ext2));
            test_support::Scratch_Directory dir("refx_becker_coppens_shifted", true);
            const Extinction_Run r = Run_Extinction_Job("monoclinic_bc.rcf", data, ext1, ext2);
            EXPECT_EQ(r.Status, 0) << r.Screen;
            EXPECT_NE(r.Listing.find("Convergence reached at this CYCLE"), std::string::npos);
            EXPECT_NE(r.Screen.find("(a term whose effect saturates rises at most to twice its value): Ext2"), std::string::npos);
            for (const char* absent : {"no derivative", "carried away", "pushed against", "held at its bound",
                                       "do not determine", "DIVERGENCE"})
                EXPECT_EQ(r.Screen.find(absent), std::string::npos) << absent;
            const bool exact = std::string(data) == "monoclinic_bc_exact.int";
            Expect_Extinction_Terms(r.Listing, exact, {0.01, 0.013, 0.0023}, 0.005, fit);
            // the structure back where it was simulated
            double value = 0.0, sigma = 0.0;
            ASSERT_TRUE(Final_Value(r.Listing, "X_P1", value, sigma));
            EXPECT_NEAR(value, 0.3238, exact ? 1e-4 : 3.0 * sigma);
            ASSERT_TRUE(Final_Value(r.Listing, "Z_C8", value, sigma));
            EXPECT_NEAR(value, 0.7571, exact ? 1e-4 : 3.0 * sigma);
        }
}

// A calculation of single-crystal intensities (Cry 4) for a P -1 cell of 13 x 13.5 x 14 A to
// 2theta = 60 degrees at 0.71073 A: 14339 unique reflections (counted here over the index box,
// half the triples in the window), more than the 9999 that half the 20000 reflection slots
// hold. The job stops with "Too many reflections" and status 1 instead of calculating 70 % of
// them; with MaxREFLX 30000 in refinora.dim it calculates and writes every one.
TEST(Refx_Single_Crystal, CalculationKeepsEveryReflectionOrStops) {
    std::string job = test_support::Read_File(fs::path(REFINORA_RCF_DATA) / "single_crystal.rcf");
    const auto replace = [&job](const std::string& from, const std::string& to) {
        ASSERT_TRUE(test_support::Replace_First(job, from, to)) << from;
    };
    replace("     0.0000   0.000000     0.7000", "     0.0000   0.000000    60.0000");
    replace("F m -3 m  ", "P -1      ");
    replace("   5.640200   5.640200   5.640200", "  13.000000  13.500000  14.000000");
    replace("   51.00000   51.00000   51.00000", "    0.00000    0.00000    0.00000");
    replace(" NA+  ", " NA   ");
    replace(" CL-  ", " CL   ");

    const double smax = std::sin(30.0 * 3.14159265358979 / 180.0) / 0.71073;
    long triples = 0;
    for (int h = -40; h <= 40; ++h)
        for (int k = -40; k <= 40; ++k)
            for (int l = -40; l <= 40; ++l) {
                const double s = 0.5 * std::sqrt(h * h / 169.0 + k * k / 182.25 + l * l / 196.0);
                if (s >= 0.001 && s <= smax) ++triples;
            }
    const long unique = triples / 2;
    ASSERT_GT(unique, 9999);

    test_support::Scratch_Directory dir("refx_single_crystal_many", true);
    std::ofstream("many.rcf", std::ios::binary) << job;
    EXPECT_EQ(Run_Refx({"many"}), 1);
    const std::vector<std::string> screen = test_support::Split_Lines(test_support::Read_File("stdout.txt"));
    ASSERT_GE(screen.size(), 3u);
    EXPECT_EQ(screen[screen.size() - 3], " =>  Too many reflections 20000");
    EXPECT_EQ(screen.back(), " =>  Too many reflections");
    EXPECT_FALSE(fs::exists("many.int"));

    std::ofstream("refinora.dim", std::ios::binary) << "70000 !MaxPOINT\n30000 !MaxREFLX\n500 !MaxPARAM\n2024 !MaxOVERL\n";
    ASSERT_EQ(Run_Refx({"many"}), 0) << test_support::Read_File("stdout.txt");
    const std::string listing = test_support::Read_File("many.out");
    const std::string generated = " => The number of primary reflections generated is: ";
    const std::string kept = " => The final number of reflections is: ";
    ASSERT_NE(listing.find(generated), std::string::npos);
    ASSERT_NE(listing.find(kept), std::string::npos);
    const long n = std::stol(listing.substr(listing.find(generated) + generated.size(), 6));
    EXPECT_NEAR(double(n), double(unique), 2.0);  // reflections on the window's edge in single precision
    EXPECT_EQ(std::stol(listing.substr(listing.find(kept) + kept.size(), 6)), n);
    const std::vector<std::string> written = test_support::Read_Lines("many.int");
    EXPECT_EQ(long(written.size()), n + 5) << "five header lines, then one per reflection";
}

// The calculation job with the empirical extinction model 1 (Ext1 0.015) and scale 1: the
// control file, and the rows h k l Gcalc y of the intensity file it writes.
std::string Calculation_Job(const std::string& ext1) {
    std::string job = test_support::Read_File(fs::path(REFINORA_RCF_DATA) / "single_crystal.rcf");
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{" NA+  ", " NA   "},
          {" CL-  ", " CL   "},
          {"  1.25000     0.00000", "  1.00000     0.00000"},
          {"  0.01500    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000    0",
           "  " + ext1 + "    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000    1"},
          {"     0.0000   0.000000     0.7000", "     0.0000   0.000000    40.0000"}})
        EXPECT_TRUE(test_support::Replace_First(job, from, to)) << from;
    return job;
}

struct Calculated_Row {
    int h, k, l;
    double g, y;
};
std::vector<Calculated_Row> Calculated_Rows(const std::string& file) {
    std::vector<Calculated_Row> rows;
    const std::vector<std::string> lines = test_support::Read_Lines(file);
    for (std::size_t i = 5; i < lines.size(); ++i) {
        Calculated_Row r{};
        double sigma = 0.0;
        int code = 0;
        std::istringstream in(lines[i]);
        if (in >> r.h >> r.k >> r.l >> r.g >> sigma >> code >> r.y) rows.push_back(r);
    }
    return rows;
}

// A calculation writes code.int and reads no intensities: run again, it writes the file anew
// (it took it for an input of the job and stopped). The extinction of the calculation is that
// of the wavelength of the single-crystal line, y = (1 + Ext1 0.001 lambda^3 F^2 / sin 2theta)^-1/2
// with F^2 from the same job without extinction (it was 1 for every reflection, from a
// wavelength of 0). A control file that the output would reach through a link stays guarded.
TEST(Refx_Single_Crystal, CalculationRunsAgainWithTheExtinctionOfItsWavelength) {
    test_support::Scratch_Directory dir("refx_single_crystal_again", true);
    std::ofstream("bare.rcf", std::ios::binary) << Calculation_Job("0.00000");
    ASSERT_EQ(Run_Refx({"bare"}), 0) << test_support::Read_File("stdout.txt");
    std::ofstream("calc.rcf", std::ios::binary) << Calculation_Job("0.01500");
    ASSERT_EQ(Run_Refx({"calc"}), 0) << test_support::Read_File("stdout.txt");
    const std::string first = test_support::Read_File("calc.int");
    ASSERT_EQ(Run_Refx({"calc"}), 0) << test_support::Read_File("stdout.txt");
    EXPECT_EQ(test_support::Read_File("calc.int"), first);

    const std::vector<Calculated_Row> bare = Calculated_Rows("bare.int"), rows = Calculated_Rows("calc.int");
    ASSERT_EQ(rows.size(), bare.size());
    ASSERT_GT(rows.size(), 5u);
    const double lambda = 0.71073, a = 5.6402;
    double least = 1.0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Calculated_Row& r = rows[i];
        ASSERT_TRUE(r.h == bare[i].h && r.k == bare[i].k && r.l == bare[i].l) << i;
        const double sin_t = lambda * std::sqrt(double(r.h * r.h + r.k * r.k + r.l * r.l)) / (2.0 * a);
        const double sin_2t = 2.0 * sin_t * std::sqrt(1.0 - sin_t * sin_t);
        const double y = 1.0 / std::sqrt(1.0 + 0.015 * 0.001 * lambda * lambda * lambda * bare[i].g / sin_2t);
        EXPECT_NEAR(r.y, y, 1e-4) << r.h << " " << r.k << " " << r.l;
        EXPECT_NEAR(r.g, y * bare[i].g, 2e-4 * bare[i].g + 1e-3) << r.h << " " << r.k << " " << r.l;
        least = std::min(least, y);
    }
    EXPECT_LT(least, 0.99);  // the job has reflections that extinction reduces

    fs::remove("calc.int");
    fs::create_symlink("calc.rcf", "calc.int");
    const std::string control = test_support::Read_File("calc.rcf");
    EXPECT_EQ(Run_Refx({"calc"}), 1);
    EXPECT_EQ(test_support::Read_File("calc.rcf"), control);
    EXPECT_NE(test_support::Read_File("stdout.txt").find("is the input file"), std::string::npos)
        << test_support::Read_File("stdout.txt");
}

// The intensity file a calculation writes gives in its header the wavelength of the job's
// single-crystal line, at which the intensities were calculated (it gave 0.0000).
TEST(Refx_Single_Crystal, CalculatedIntensityFileGivesTheWavelengthOfTheCalculation) {
    for (const auto& [lambda, header] : {std::pair<std::string, std::string>{"0.71073", "  0.7107       0       0"},
                                         {"1.54056", "  1.5406       0       0"}}) {
        SCOPED_TRACE(lambda);
        std::string job = test_support::Read_File(fs::path(REFINORA_RCF_DATA) / "single_crystal.rcf");
        for (const auto& [from, to] : {std::pair<std::string, std::string>{" NA+  ", " NA   "},
                                       {" CL-  ", " CL   "},
                                       {"     0.0000   0.000000     0.7000", "     0.0000   0.000000    60.0000"},
                                       {"  0.71073    1    0", "  " + lambda + "    1    0"}})
            ASSERT_TRUE(test_support::Replace_First(job, from, to)) << from;
        test_support::Scratch_Directory dir("refx_single_crystal_wavelength", true);
        std::ofstream("calc.rcf", std::ios::binary) << job;
        ASSERT_EQ(Run_Refx({"calc"}), 0) << test_support::Read_File("stdout.txt");
        const std::vector<std::string> written = test_support::Read_Lines("calc.int");
        ASSERT_GT(written.size(), 5u);
        EXPECT_EQ(written[2], "!  Lambda  Itypdata  iPow ");
        EXPECT_EQ(written[3], header);
    }
}

}  // namespace

// The single-crystal CIF (Cry 1, Rpa -1) of the rock-salt job holds what the refinement found:
// gemmi reads the IUCr items and they are the summary's (R factors in percent there, fractions
// in the CIF; the goodness of fit the square root of its Chi2), the refined extinction with its
// deviation, the reflections of the data file (every one observed), the four refined parameters
// and the wavelength of the intensity file (1.0, not the powder default 1.54056).
TEST(Refx_Single_Crystal, TheCifHoldsTheRefinementsResults) {
    test_support::Scratch_Directory dir("refx_single_crystal_cif", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "single_crystal";
    fs::copy_file(data / "nacl_sx.int", "nacl_sx.int");
    std::vector<std::string> rcf = test_support::Read_Lines(data / "nacl_sx.rcf");
    ASSERT_GT(rcf.size(), 6u);
    rcf[5] = test_support::Replace_Word(rcf[5], 11, "-1");  // Rpa
    std::string text;
    for (const std::string& l : rcf) text += l + "\n";
    test_support::Write_File("nacl_sx.rcf", text);
    ASSERT_EQ(Run_Refx({"nacl_sx"}), 0) << test_support::Read_File("stdout.txt");
    const std::string summary = test_support::Read_File("nacl_sx.sum");
    const auto summary_value = [&](const std::string& key) {
        const std::size_t at = summary.rfind(key);
        EXPECT_NE(at, std::string::npos) << key;
        return at == std::string::npos ? -1.0 : std::stod(summary.substr(at + key.size()));
    };
    const double rf2 = summary_value(" =>    RF2 -factor :"), rf2w = summary_value(" =>    RF2w-factor :"),
                 rf = summary_value(" =>    RF  -factor :"), chi2 = summary_value(" =>    Chi2(Intens):");
    std::istringstream extinction(summary.substr(summary.rfind(" => Extinction parameters:") + 27));
    double ext = 0.0, ext_sigma = 0.0;
    ASSERT_TRUE(bool(extinction >> ext >> ext_sigma));
    int reflections = 0;
    {
        const std::vector<std::string> lines = test_support::Read_Lines("nacl_sx.int");
        for (std::size_t i = 4; i < lines.size(); ++i) {
            std::istringstream row(lines[i]);
            int h = 0, k = 0, l = 0, code = 0;
            double f2 = 0.0, sigma = 0.0;
            if (row >> h >> k >> l >> f2 >> sigma >> code && code != 0) ++reflections;
        }
    }
    test_support::Write_File("read.py",
                             "import gemmi\n"
                             "block = gemmi.cif.read('nacl_sx.cif')[-1]\n"
                             "for tag in ['_refine_ls_R_Fsqd_factor', '_refine_ls_wR_factor_ref', '_refine_ls_R_factor_gt',\n"
                             "            '_refine_ls_goodness_of_fit_ref', '_refine_ls_extinction_coef', '_refine_ls_number_reflns',\n"
                             "            '_reflns_number_gt', '_refine_ls_number_parameters', '_diffrn_radiation_wavelength']:\n"
                             "    print(gemmi.cif.as_number(block.find_value(tag)))\n"
                             "print(block.find_value('_refine_ls_extinction_coef'))\n"
                             "print(gemmi.cif.as_string(block.find_value('_refine_ls_extinction_method')))\n");
    ASSERT_EQ(test_support::Run_Program("/usr/bin/python3", {"read.py"}, "", "read.txt"), 0) << test_support::Read_File("read.txt");
    std::istringstream read(test_support::Read_File("read.txt"));
    double r_f2 = 0, wr = 0, r_gt = 0, gof = 0, coef = 0, n_refl = 0, n_gt = 0, n_par = 0, lambda = 0;
    std::string coef_text, method;
    ASSERT_TRUE(bool(read >> r_f2 >> wr >> r_gt >> gof >> coef >> n_refl >> n_gt >> n_par >> lambda >> coef_text))
        << test_support::Read_File("read.txt");
    std::getline(read >> std::ws, method);
    EXPECT_NEAR(r_f2, rf2 / 100.0, 1e-4);
    EXPECT_NEAR(wr, rf2w / 100.0, 1e-4);
    EXPECT_NEAR(r_gt, rf / 100.0, 1e-4);
    EXPECT_NEAR(gof, std::sqrt(chi2), 2e-3);
    EXPECT_NEAR(coef, ext, 0.06 * ext_sigma);
    // the deviation in the digits of the value: 8.0(14) for 7.96 +- 1.36
    const std::size_t open = coef_text.find('(');
    ASSERT_NE(open, std::string::npos) << coef_text;
    const std::size_t dot = coef_text.find('.');
    const double written_sigma =
        std::stod(coef_text.substr(open + 1)) * std::pow(10.0, dot < open ? -double(open - dot - 1) : 0.0);
    EXPECT_NEAR(written_sigma, ext_sigma, 0.06 * ext_sigma) << coef_text;
    EXPECT_EQ(n_refl, reflections);
    EXPECT_EQ(n_gt, reflections);
    EXPECT_EQ(reflections, 40);
    EXPECT_EQ(n_par, 4);
    EXPECT_DOUBLE_EQ(lambda, 1.0);
    EXPECT_EQ(method, "Shelx-like Isotropic");
}
