// The built console program refining a flipping-ratio job: bcc iron, one atom carrying its
// nuclear length and an "MPOL" magnetic amplitude whose <j0> weight is the moment along the
// field (data/flipping_ratios: fe_fr.int written by make_flipping_ratios.py from the ratio
// (1 + g)^2 / (1 - g)^2, moment 2.2 Bohr magnetons, 1 % noise; the control file starts at 1.8).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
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

// The final value and deviation of the refined parameter `name`.
bool Final_Value(const std::string& listing, const std::string& name, double& value, double& sigma) {
    const std::size_t at = listing.rfind(" :              " + name);
    if (at == std::string::npos) return false;
    std::istringstream in(listing.substr(at + 16 + name.size()));
    std::string open, pm;
    return bool(in >> value >> open >> pm >> sigma);
}

// The number after the last "= " of the last line of the listing that holds `key`.
bool Last_Factor(const std::string& listing, const std::string& key, double& value) {
    const std::size_t at = listing.rfind(key);
    if (at == std::string::npos) return false;
    const std::string line = listing.substr(at, listing.find('\n', at) - at);
    const std::size_t eq = line.rfind("= ");
    if (eq == std::string::npos) return false;
    std::istringstream in(line.substr(eq + 2));
    return bool(in >> value);
}

struct Ratio_Row {
    int h = 0, k = 0, l = 0;
    double obs = 0.0, calc = 0.0;
};

// The rows of the last table of flipping ratios of the listing.
std::vector<Ratio_Row> Ratio_Table(const std::string& listing) {
    std::vector<Ratio_Row> rows;
    const std::size_t at = listing.rfind(" => Flipping Ratios (I+/I-):");
    if (at == std::string::npos) return rows;
    std::istringstream in(listing.substr(at));
    std::string line;
    std::getline(in, line);
    std::getline(in, line);  // the column heads
    while (std::getline(in, line)) {
        std::istringstream row(line);
        Ratio_Row r;
        int ivk = 0, code = 0;
        if (!(row >> r.h >> r.k >> r.l >> ivk >> code >> r.obs >> r.calc)) break;
        rows.push_back(r);
    }
    return rows;
}

// The ratio of a fully polarised beam for one atom of Fermi length b and magnetic amplitude
// 0.269542 mu <j0>(s) of Fe3+, the field perpendicular to the scattering vector.
double Iron_Ratio(int h, int k, int l, double mu) {
    const double a = 2.8665, b = 0.9450;
    const double s2 = (h * h + k * k + l * l) / (4.0 * a * a);
    const double j0 = 0.3972 * std::exp(-13.2442 * s2) + 0.6295 * std::exp(-4.9034 * s2) -
                      0.0314 * std::exp(-0.3496 * s2) + 0.0044;
    const double g = 0.269542 * mu * j0 / b;
    return (1.0 + g) * (1.0 + g) / ((1.0 - g) * (1.0 - g));
}

TEST(Refx_Flipping_Ratio, MomentRefinesFromTheConsole) {
    test_support::Scratch_Directory dir("refx_flipping_ratio", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "flipping_ratios";
    for (const char* name : {"fe_fr.rcf", "fe_fr.int"}) fs::copy_file(data / name, name);
    const int status = Run_Refx({"fe_fr"});
    const std::string out = test_support::Read_File("stdout.txt");
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(test_support::Split_Lines(out).back(), " =>  END");
    const std::string listing = test_support::Read_File("fe_fr.out");
    EXPECT_NE(listing.find("Convergence reached at this CYCLE"), std::string::npos);

    // The moment comes back from 1.8 to the 2.2 of the data.
    double mu = 0.0, sigma = 0.0;
    ASSERT_TRUE(Final_Value(listing, "FF1_Fe3", mu, sigma));
    EXPECT_GT(sigma, 0.0);
    EXPECT_LT(std::abs(mu - 2.2), 3.0 * sigma) << mu << " +- " << sigma;

    // Every listed calculated ratio is the ratio of the refined moment, and the agreement
    // factors are their definitions over the listed rows (sigma 1 % of the exact ratio as
    // in the data file: the weights are taken from there).
    const std::vector<Ratio_Row> rows = Ratio_Table(listing);
    ASSERT_EQ(rows.size(), 16u);
    std::ifstream in_file("fe_fr.int");
    std::string line;
    for (int skip = 0; skip < 4; ++skip) std::getline(in_file, line);
    double diff = 0.0, obs = 0.0, wdiff2 = 0.0, wobs2 = 0.0, chi2 = 0.0;
    for (const Ratio_Row& r : rows) {
        EXPECT_NEAR(r.calc, Iron_Ratio(r.h, r.k, r.l, mu), 2.0e-4 * r.calc) << r.h << r.k << r.l;
        ASSERT_TRUE(bool(std::getline(in_file, line)));
        std::istringstream row(line);
        int h = 0, k = 0, l = 0;
        double fo = 0.0, s = 0.0;
        ASSERT_TRUE(bool(row >> h >> k >> l >> fo >> s));
        ASSERT_EQ(std::vector<int>({h, k, l}), std::vector<int>({r.h, r.k, r.l}));
        const double w = 1.0 / (s * s);
        diff += std::abs(r.obs - r.calc);
        obs += std::abs(r.obs);
        wdiff2 += w * (r.obs - r.calc) * (r.obs - r.calc);
        wobs2 += w * r.obs * r.obs;
    }
    chi2 = wdiff2 / double(rows.size() - 1);
    double rflip = 0.0, rflipw = 0.0, listed_chi2 = 0.0;
    ASSERT_TRUE(Last_Factor(listing, "RFlip-factor", rflip));
    ASSERT_TRUE(Last_Factor(listing, "RFlipW-factor", rflipw));
    ASSERT_TRUE(Last_Factor(listing, "Chi2(I+/I-)", listed_chi2));
    EXPECT_NEAR(rflip, 100.0 * diff / obs, 0.01);
    EXPECT_NEAR(rflipw, 100.0 * std::sqrt(wdiff2 / wobs2), 0.01);
    EXPECT_NEAR(listed_chi2, chi2, 0.01 * chi2);
}

}  // namespace
