// A rigid-body job end to end, the built console program run as a process: a simulated X-ray
// pattern of one rigid six-ring molecule with an oxygen (one group of option 1, Cartesian
// internal coordinates) and a free water oxygen in P 1 21/c 1, whose structure factors gemmi
// computed (tests/refinement/calc/data/make_rigid_body_job.py writes the pattern, the control
// file and the true positions). The group's origin starts about 0.1 Angstrom and its three
// angles 3 degrees off; the scale, profile and cell are held. The refinement brings every atom
// of the group back to its true place and the fit to the noise level, and writes the summary.
// A rutile job with one TLS group of two oxygens checks that the group's labels, whatever their
// letters, place the group where its origin and internal coordinates say.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path Job_Data = fs::path(REFINORA_RCF_DATA).parent_path() / "calc" / "data";

using Xyz = std::array<double, 3>;

// The fields of a line with the esd brackets of the summary taken as blanks.
std::vector<std::string> Fields(std::string line) {
    for (char& c : line)
        if (c == '(' || c == ')') c = ' ';
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; in >> f;) fields.push_back(f);
    return fields;
}

// Distance in Angstrom between two fractional positions of the job's cell (7.35 9.12 11.80,
// beta 98.25), from its metric tensor.
double Distance(const Xyz& p, const Xyz& q) {
    const double a = 7.35, b = 9.12, c = 11.80, cb = std::cos(98.25 * 3.14159265358979323846 / 180.0);
    const Xyz d{p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    return std::sqrt(a * a * d[0] * d[0] + b * b * d[1] * d[1] + c * c * d[2] * d[2] + 2.0 * a * c * cb * d[0] * d[2]);
}

TEST(Refx_Rigid_Body, TheGroupRefinesBackToTheTrueMolecule) {
    test_support::Scratch_Directory dir("refx_rigid_body", true);
    for (const char* f : {"rigid_body_job.rcf", "rigid_body_job.dat"}) fs::copy_file(Job_Data / f, f);
    const int status = test_support::Run_Program(REFX_PROGRAM, {"rigid_body_job"});
    const std::string screen = test_support::Read_File("stdout.txt");
    ASSERT_EQ(status, 0) << screen;
    ASSERT_TRUE(fs::exists("rigid_body_job.sum"));
    const std::vector<std::string> sum = test_support::Read_Lines("rigid_body_job.sum");

    // The true positions of the group atoms.
    std::map<std::string, Xyz> truth;
    for (const std::string& line : test_support::Read_Lines(Job_Data / "rigid_body_job_truth.txt")) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() == 4 && f[0] != "!") truth[f[0]] = {std::stod(f[1]), std::stod(f[2]), std::stod(f[3])};
    }
    ASSERT_EQ(truth.size(), 7u);

    // The refined atoms of the summary: label, then x, y, z each with its esd.
    std::map<std::string, Xyz> refined;
    for (const std::string& line : sum) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() >= 7 && truth.count(f[0]) && !refined.count(f[0]))
            refined[f[0]] = {std::stod(f[1]), std::stod(f[3]), std::stod(f[5])};
    }
    ASSERT_EQ(refined.size(), truth.size());
    for (const auto& [label, x] : truth) EXPECT_LT(Distance(refined[label], x), 0.02) << label;

    // The fit ends at the noise level: Rwp near Rexp, Chi2 near 1.
    double rwp = 0.0, rexp = 0.0, chi2 = 0.0;
    for (const std::string& line : sum) {
        const std::size_t at = line.find(" => Rp:");
        if (at != 0 || line.find("L.S. refinement") != std::string::npos) continue;
        const std::vector<std::string> f = Fields(line);  // => Rp: v Rwp: v Rexp: v Chi2: v
        if (f.size() < 9) continue;
        rwp = std::stod(f[4]);
        rexp = std::stod(f[6]);
        chi2 = std::stod(f[8]);
    }
    EXPECT_GT(rwp, 0.0);
    EXPECT_LT(rwp, 1.1 * rexp);
    EXPECT_LT(chi2, 1.2);
    EXPECT_NE(screen.find(" => Convergence reached at this CYCLE"), std::string::npos);
}

// The rutile job (a 4.5937, c 2.9587) holds a TLS group of two oxygens: origin 0.3 0.3 0, all
// angles 0, the second atom at the Cartesian internal coordinates 0.5 0.2 0.1 Angstrom. Its
// labels O1 and O2 are renamed; with any prefix, a zero before the number or a longer prefix,
// the run must place the oxygens at the origin and at the origin plus the offset over the cell
// edges, as the .ort file lists them.
TEST(Refx_Rigid_Body, GroupLabelsOfAnyPrefixPlaceTheGroup) {
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "rigid_body_labels";
    const Xyz first{0.3, 0.3, 0.0};
    const Xyz second{0.3 + 0.5 / 4.5937, 0.3 + 0.2 / 4.5937, 0.0 + 0.1 / 2.9587};
    const char* pairs[][2] = {{"O1", "O2"}, {"OXY1", "OXY2"}, {"OA01", "OA02"}, {"O01", "O02"}};
    test_support::Scratch_Directory dir("refx_rigid_body_labels", true);
    for (const auto& labels : pairs) {
        const std::string job = std::string("g") + labels[0];
        std::string rcf = test_support::Read_File(data / "rutile_group.rcf");
        for (int q = 0; q < 2; ++q) {
            const std::string from = q == 0 ? "\nO1     O " : "\nO2     O ";
            std::string to = std::string("\n") + labels[q];
            to.resize(7, ' ');
            to += "O ";
            const std::size_t at = rcf.find(from);
            ASSERT_NE(at, std::string::npos);
            rcf.replace(at, from.size(), to);
        }
        test_support::Write_File(job + ".rcf", rcf);
        fs::copy_file(data / "rutile_group.int", job + ".int");
        const int status = test_support::Run_Program(REFX_PROGRAM, {job});
        ASSERT_EQ(status, 0) << labels[0] << "\n" << test_support::Read_File("stdout.txt");

        // The oxygen lines of the .ort file: ATOM, the type, its number, x y z.
        std::vector<Xyz> oxygens;
        for (const std::string& line : test_support::Read_Lines(job + "1.ort")) {
            const std::vector<std::string> f = Fields(line);
            if (f.size() == 6 && f[0] == "ATOM" && f[1] == "O")
                oxygens.push_back({std::stod(f[3]), std::stod(f[4]), std::stod(f[5])});
        }
        ASSERT_EQ(oxygens.size(), 2u) << labels[0];
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(oxygens[0][c], first[c], 2e-5) << labels[0] << " coordinate " << c;
            EXPECT_NEAR(oxygens[1][c], second[c], 2e-5) << labels[1] << " coordinate " << c;
        }
    }
}

}  // namespace
