// The built console program's exported files and its excluded regions, run as a process on the
// example's simulated anglesite pattern (examples/pbso4): the sigma of the Fourier files of a
// powder pattern, and one rule for the excluded regions of a pattern without a constant step
// across the agreement factors, the profile file and the powder CIF.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

int Run_Refx(const std::vector<std::string>& args) { return test_support::Run_Program(REFX_PROGRAM, args); }

// The example's control file with `edit` applied to its lines, written as pbso4.rcf.
template <class Edit>
void Write_Control_File(Edit edit) {
    std::vector<std::string> lines = test_support::Read_Lines(fs::path(REFX_EXAMPLES) / "pbso4.rcf");
    ASSERT_GT(lines.size(), 15u);
    edit(lines);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    test_support::Write_File("pbso4.rcf", text);
}

// Rows of the output-option line (Ipr ... Fou) and of the control line (NCY ... Thmax).
constexpr std::size_t Output_Options = 5, Control_Line = 10;

// h k l -> (F, sigma) of the Fourier file in the Fou 2 and -2 layout (3I4,2F8.2).
std::map<std::string, std::pair<double, double>> Fourier_Rows(const fs::path& file) {
    std::map<std::string, std::pair<double, double>> rows;
    for (const std::string& line : test_support::Read_Lines(file)) {
        if (line.size() < 28 || line.rfind(" Phase no.:", 0) == 0) continue;
        rows[line.substr(0, 12)] = {std::stod(line.substr(12, 8)), std::stod(line.substr(20, 8))};
    }
    return rows;
}

// The example refined for three cycles with the given Fou; its Fourier file's rows.
std::map<std::string, std::pair<double, double>> Run_With_Fou(const std::string& fou) {
    test_support::Scratch_Directory dir("refx_exports_fou" + fou, true);
    fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pbso4.dat");
    Write_Control_File([&](std::vector<std::string>& l) {
        l[Output_Options] = test_support::Replace_Word(l[Output_Options], 14, fou);
        l[Control_Line] = test_support::Replace_Word(l[Control_Line], 0, "3");
    });
    EXPECT_EQ(Run_Refx({"pbso4"}), 0) << test_support::Read_File("stdout.txt");
    return Fourier_Rows("pbso4.fou");
}

// A user's file under the name of an export refx writes (the bundled single-crystal SHELX file
// as pbso4.ins with Fou 2, a scene VESTA saved as pbso4.vesta with Rpa -1, a hand-written
// edma.input with Fou 7) is kept as .bak before the export replaces it, and the screen says so;
// in the next run the file refx wrote is replaced without a backup or a word.
TEST(Refx_Exports, AUsersFileOfAnExportsNameIsKeptAsBak) {
    const std::string tio2 = test_support::Read_File(fs::path(REFX_EXAMPLES).parent_path() / "single-crystal" / "tio2.ins");
    const struct {
        const char* file;
        const char* rpa;
        const char* fou;
        std::string theirs;
        const char* ours;  // the first line of refx's own file
    } cases[] = {
        {"pbso4.ins", "0", "2", tio2, "TITL PbSO4 anglesite, X-ray Cu K-alpha1,2: Rietveld refinement of the simulated pattern"},
        {"pbso4.vesta", "-1", "0",
         "#VESTA_FORMAT_VERSION 3.5.4\n\nCRYSTAL\nTITLE\nmy saved view of pbso4.cif\n\nIMPORT_STRUCTURE\npbso4.cif\n",
         "#VESTA_FORMAT_VERSION 3.1.9"},
        {"edma.input", "0", "7", "# my own EDMA input, hand edited\ninputfile mymap.xplor\n", "# EDMA input file from Refinora"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test_support::Scratch_Directory dir(std::string("refx_exports_keep_") + c.file, true);
        fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pbso4.dat");
        Write_Control_File([&](std::vector<std::string>& l) {
            l[Output_Options] = test_support::Replace_Word(l[Output_Options], 11, c.rpa);
            l[Output_Options] = test_support::Replace_Word(l[Output_Options], 14, c.fou);
            l[Control_Line] = test_support::Replace_Word(l[Control_Line], 0, "1");
        });
        test_support::Write_File(c.file, c.theirs);
        ASSERT_EQ(Run_Refx({"pbso4"}), 0) << test_support::Read_File("stdout.txt");
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_EQ(test_support::Read_File(std::string(c.file) + ".bak"), c.theirs);
        EXPECT_NE(out.find(std::string(" => The file ") + c.file + " was not written by Refinora: it is kept as " + c.file +
                           ".bak\n"),
                  std::string::npos)
            << out;
        const std::vector<std::string> written = test_support::Read_Lines(c.file);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written[0], c.ours);
        // The next run replaces refx's own file as it is.
        ASSERT_EQ(Run_Refx({"pbso4"}), 0) << test_support::Read_File("stdout.txt");
        EXPECT_FALSE(fs::exists(std::string(c.file) + ".bak2"));
        EXPECT_EQ(test_support::Read_File("stdout.txt").find("was not written by Refinora"), std::string::npos);
        EXPECT_EQ(test_support::Read_File(std::string(c.file) + ".bak"), c.theirs);
    }
}

// sigma(Fo) of the Fou 2 file (the HKLF 3 pair of the SHELX export) is sigma(Fo^2)/(2 Fo): its
// relative value is that of the Fou -2 file, reflection by reflection, within the rounding of
// the two decimals (it was 0.00 for most rows: the variance of a ratio added to Fc^2).
TEST(Refx_Exports, FourierSigmaOfAPowderPatternFollowsTheCountingStatistics) {
    const auto two = Run_With_Fou("2"), minus_two = Run_With_Fou("-2");
    ASSERT_GT(two.size(), 50u);
    ASSERT_EQ(two.size(), minus_two.size());
    int compared = 0;
    for (const auto& [hkl, row] : two) {
        const auto it = minus_two.find(hkl);
        ASSERT_NE(it, minus_two.end()) << hkl;
        const auto [f, sigma] = row;
        const auto [fm, sigma_m] = it->second;
        if (f > 1.0) EXPECT_GT(sigma, 0.0) << hkl;
        if (f < 5.0 || fm < 5.0) continue;
        ++compared;
        EXPECT_NEAR(sigma / f, sigma_m / fm, 0.006 / f + 0.006 / fm) << hkl << ": " << f << " " << sigma << " against " << fm
                                                                      << " " << sigma_m;
    }
    EXPECT_GT(compared, 50);
}

// A pattern without a constant step (XYDATA, Ins 10) with excluded regions whose limits fall on
// abscissas, 20.00-22.00 and 40.00-42.00: every path leaves out exactly the points in
// [LowT, HighT]. The CIF lists every other point, its Rp recomputed from its own loop equals its
// _pd_proc_ls_prof_R_factor (the refinement's), and the profile file shows the points at the
// limits excluded (no difference) and the points next to them refined (the point below each
// LowT was left out of the refinement and shown in the profile file, a spike at Ycalc =
// background).
TEST(Refx_Exports, ExcludedRegionsOnAbscissasAreOneRuleAcrossTheFiles) {
    test_support::Scratch_Directory dir("refx_exports_excluded", true);
    const std::vector<std::string> dat = test_support::Read_Lines(fs::path(REFX_EXAMPLES) / "pbso4.dat");
    ASSERT_GT(dat.size(), 2u);
    std::vector<double> counts;
    for (std::size_t i = 1; i < dat.size(); ++i) {
        std::istringstream row(dat[i]);
        for (double c; row >> c;) counts.push_back(c);
    }
    std::string xy = "XYDATA\nINTER   1.0  1.0  0\nTEMP  300.0\n! anglesite\n! x y sigma\n! --\n";
    std::vector<double> x;
    for (std::size_t i = 0; i < counts.size() && 10.0 + 0.02 * double(i) < 60.0001; ++i) {
        x.push_back(10.0 + 0.02 * double(i));
        char line[64];
        std::snprintf(line, sizeof line, "%10.4f %10.1f %10.3f\n", x.back(), counts[i], std::sqrt(std::max(counts[i], 1.0)));
        xy += line;
    }
    Write_Control_File([](std::vector<std::string>& l) {
        l[Output_Options] = test_support::Replace_Word(l[Output_Options], 9, "1");     // Prf
        l[Output_Options] = test_support::Replace_Word(l[Output_Options], 10, "10");   // Ins
        l[Output_Options] = test_support::Replace_Word(l[Output_Options], 11, "-1");   // Rpa
        l[Control_Line] = test_support::Replace_Word(l[Control_Line], 0, "3");         // NCY
        l[Control_Line] = test_support::Replace_Word(l[Control_Line], 8, "60.0000");   // Thmax
        l[13] = "   20.00    22.00";
        l[14] = "   40.00    42.00";
    });
    // The job's own data file (Ins 10 reads it as XYDATA): a data file named on the command line
    // would make the run one of fewer outputs, without the CIF of the profile.
    test_support::Write_File("pbso4.dat", xy);
    ASSERT_EQ(Run_Refx({"pbso4"}), 0) << test_support::Read_File("stdout.txt");
    const auto excluded = [](double v) { return (v >= 19.99995 && v <= 22.00005) || (v >= 39.99995 && v <= 42.00005); };

    // The CIF's point loop: the points outside the regions, by number, and its Rp.
    const std::vector<std::string> cif = test_support::Read_Lines("pbso4_prof.cif");
    std::vector<int> listed;
    double sum_obs = 0.0, sum_diff = 0.0, r_factor = -1.0;
    bool loop = false;
    for (const std::string& line : cif) {
        if (line.rfind("_pd_proc_ls_prof_R_factor", 0) == 0) r_factor = std::stod(line.substr(25));
        if (line == "_pd_proc_intensity_bkg_calc") {
            loop = true;
            continue;
        }
        if (!loop) continue;
        std::istringstream row(line);
        int id = 0;
        double position = 0.0, calc = 0.0;
        std::string obs;
        if (!(row >> id >> position >> obs >> calc)) {
            if (!listed.empty()) break;
            continue;
        }
        const double y = std::stod(obs.substr(0, obs.find('(')));
        listed.push_back(id);
        sum_obs += y;
        sum_diff += std::fabs(y - calc);
    }
    std::vector<int> expected;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!excluded(x[i])) expected.push_back(int(i) + 1);
    EXPECT_EQ(listed, expected);
    ASSERT_GT(r_factor, 0.0);
    EXPECT_NEAR(100.0 * sum_diff / sum_obs, r_factor, 1.5e-4);

    // The profile file: x, Yobs, Ycal, Yobs-Ycal (shifted down) and the background, tab-separated.
    std::map<long, std::vector<double>> prf;  // by x in thousandths
    for (const std::string& line : test_support::Read_Lines("pbso4.prf")) {
        std::vector<double> v;
        std::stringstream in(line);
        for (std::string field; std::getline(in, field, '\t') && v.size() < 5;) {
            try {
                v.push_back(std::stod(field));
            } catch (...) {
                break;
            }
        }
        if (v.size() == 5) prf[std::lround(v[0] * 1000.0)] = v;
    }
    ASSERT_EQ(prf.size(), x.size());
    const double none = prf.at(21000)[3];  // the difference of an excluded point
    for (const long at : {20000L, 22000L, 40000L, 42000L}) EXPECT_DOUBLE_EQ(prf.at(at)[3], none) << at;
    // The points next to the limits were refined: Ycalc follows Yobs within the counting noise
    // (left out, Ycalc stayed at the background, 170 counts below Yobs at 19.98).
    for (const long at : {19980L, 22020L, 39980L, 42020L}) {
        const std::vector<double>& row = prf.at(at);
        EXPECT_NE(row[3], none) << at;
        EXPECT_LT(std::fabs(row[1] - row[2]), 4.0 * std::sqrt(row[1])) << at << ": " << row[1] << " " << row[2];
    }
}

// The analysis of the refinement (Ana 1): the sums of Yobs - Ycal over the four quarters of the
// points against the same sums taken from the profile file's points, whose Ycal holds the
// background (the analysis once took the background off a second time: -220516 ... on this
// fit instead of about 1800). The excluded region below 15 degrees covers the points below the
// first reflection, which the analysis leaves out as well; the profile file's one decimal
// allows a few counts per quarter.
TEST(Refx_Exports, AnalysisResidualSumsAreThoseOfTheProfileFile) {
    test_support::Scratch_Directory dir("refx_exports_analysis", true);
    fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pbso4.dat");
    Write_Control_File([](std::vector<std::string>& l) {
        l[Output_Options] = test_support::Replace_Word(l[Output_Options], 9, "3");    // Prf
        l[Output_Options] = test_support::Replace_Word(l[Output_Options], 16, "1");   // Ana
        l[Control_Line] = test_support::Replace_Word(l[Control_Line], 0, "4");        // NCY
        l[13] = "    0.00    15.00";
    });
    ASSERT_EQ(Run_Refx({"pbso4"}), 0) << test_support::Read_File("stdout.txt");

    std::vector<std::array<double, 3>> points;  // x, Yobs, Ycal
    for (const std::string& line : test_support::Read_Lines("pbso4.prf")) {
        std::stringstream in(line);
        std::vector<double> v;
        for (std::string field; std::getline(in, field, '\t') && v.size() < 5;) {
            try {
                v.push_back(std::stod(field));
            } catch (...) {
                break;
            }
        }
        if (v.size() == 5) points.push_back({v[0], v[1], v[2]});
    }
    ASSERT_EQ(points.size(), 5501u);
    const std::size_t q = points.size() / 4;
    std::array<double, 4> expected{};
    for (std::size_t i = 1; i <= points.size(); ++i) {
        const auto& [x, yobs, ycal] = points[i - 1];
        if (x <= 15.00005 || x >= 117.99995) continue;
        expected[i <= q ? 0 : i <= 2 * q ? 1 : i <= 3 * q ? 2 : 3] += yobs - ycal;
    }

    const std::string sum = test_support::Read_File("pbso4.sum");
    const std::size_t at = sum.find(" => Sum(Yiobs-Yical): ");
    ASSERT_NE(at, std::string::npos) << sum;
    std::istringstream in(sum.substr(at + 22));
    std::array<double, 4> region{};
    std::string word;
    double total = 0.0;
    ASSERT_TRUE(in >> region[0] >> region[1] >> region[2] >> region[3] >> word >> word >> word >> word >> word >> total);
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_NEAR(region[r], expected[r], 5.0) << r;
        EXPECT_LT(std::fabs(region[r]), 5000.0) << r;
    }
    EXPECT_NEAR(total, expected[0] + expected[1] + expected[2] + expected[3], 10.0);
}

// The magnetic basis-function job of the refinement fixtures (tests/refinement/data; Mn at
// 0.125 0.25 0.375 in P 1 21/m 1, C1 = 3.1 real and C3 = 0.5 imaginary, nothing refined) with
// two magnetic domains, given by MAGDOM lines and by MAGDOMT lines: each domain has its scene
// file <code>_ph1_dom<d>.scn. The phase's own domain count (the single-crystal twins of its
// "More" line) is 0 here, and no file was written. Each file holds the atom under both
// operators, the position moved by the domain's operation when the set has translations, and
// the moment turned by its matrix: computed here from the model.
TEST(Refx_Exports, MagneticDomainScenesOfMagdomAndMagdomtLines) {
    using Vector = std::array<double, 3>;
    using Matrix = std::array<Vector, 3>;
    struct Domain {
        const char* line;
        Matrix m;
        Vector t;
    };
    struct Case {
        const char* name;
        bool translations;
        std::vector<Domain> domains;
    };
    const Matrix one{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, two{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
    const Case cases[] = {
        {"magdom", false, {{"MAGDOM u,v,w,0.0 : 0.6 0.0", one, {}}, {"MAGDOM -u,v,-w,0.0 : 0.4 0.0", two, {}}}},
        {"magdomt", true,
         {{"MAGDOMT x,y,z : 0.6 0.0", one, {}}, {"MAGDOMT -x,y+1/2,-z+1/2 : 0.4 0.0", two, {0.0, 0.5, 0.5}}}},
    };
    const auto times = [](const Matrix& m, const Vector& v) {
        Vector r{};
        for (std::size_t i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
        return r;
    };
    // the group's operators x,y,z and -x,y+1/2,-z; the moment of the atom is the same under both
    const Matrix screw{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
    const Vector screw_t{0.0, 0.5, 0.0};
    const Vector x{0.125, 0.25, 0.375}, re{3.1, 0.0, 0.0}, im{0.0, 0.0, 0.5};
    const fs::path fixtures = fs::path(REFINORA_TEST_DATA) / ".." / ".." / "data";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::Scratch_Directory dir(std::string("refx_exports_domains_") + c.name, true);
        std::string rcf = test_support::Read_File(fixtures / "magnetic_basis_functions.rcf");
        std::string commands = "Mn magnetic phase\nCOMMANDS\n";
        for (const Domain& d : c.domains) commands += std::string(d.line) + "\n";
        commands += "END COMMANDS\n";
        const std::vector<std::pair<std::string, std::string>> edits = {
            {"Mn magnetic phase\n", commands},
            {"       6    !Number of refined", "       0    !Number of refined"},
            {"  0.01200   11.00", "  0.01200    0.00"},
            {"280.0000     21.00", "280.0000      0.00"},
            {"                  31.00    0.00    0.00    0.00     0.00   41.00    0.00    0.00",
             "                   0.00    0.00    0.00    0.00     0.00    0.00    0.00    0.00"},
            {"  51.00000     0.000", "   0.00000     0.000"},
            {"     61.000     0.000     71.000", "      0.000     0.000      0.000"},
        };
        for (const auto& [from, to] : edits) {
            const std::size_t at = rcf.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            rcf.replace(at, from.size(), to);
        }
        test_support::Write_File("mn.rcf", rcf);
        fs::copy_file(fixtures / "magnetic_basis_functions.dat", "mn.dat");
        ASSERT_EQ(Run_Refx({"mn"}), 0) << test_support::Read_File("stdout.txt");
        for (std::size_t d = 0; d < c.domains.size(); ++d) {
            SCOPED_TRACE(d + 1);
            const std::string file = "mn_ph1_dom" + std::to_string(d + 1) + ".scn";
            ASSERT_TRUE(fs::exists(file));
            const Domain& domain = c.domains[d];
            Vector p = x;
            if (c.translations) {
                p = times(domain.m, x);
                for (std::size_t i = 0; i < 3; ++i) p[i] += domain.t[i];
            }
            Vector p2 = times(screw, p);
            for (std::size_t i = 0; i < 3; ++i) p2[i] += screw_t[i];
            const Vector r = times(domain.m, re), j = times(domain.m, im);
            std::vector<std::vector<double>> atoms, moments;
            for (const std::string& line : test_support::Read_Lines(file)) {
                std::istringstream in(line);
                std::string word, label, species;
                in >> word;
                std::vector<double> v(6);
                if (word == "MATOM" && in >> label >> species >> v[0] >> v[1] >> v[2]) atoms.push_back({v[0], v[1], v[2]});
                int vek = 0, mag = 0;
                if (word == "SKP" && in >> vek >> mag >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5]) moments.push_back(v);
            }
            ASSERT_EQ(atoms.size(), 2u);
            ASSERT_EQ(moments.size(), 2u);
            for (std::size_t k = 0; k < 2; ++k) {
                const Vector& want = k == 0 ? p : p2;
                for (std::size_t i = 0; i < 3; ++i) {
                    EXPECT_NEAR(atoms[k][i], want[i], 1e-5) << k << " " << i;
                    EXPECT_NEAR(moments[k][i], r[i], 1e-5) << k << " " << i;
                    EXPECT_NEAR(moments[k][3 + i], j[i], 1e-5) << k << " " << i;
                }
            }
        }
        EXPECT_FALSE(fs::exists("mn_ph1_dom3.scn"));
    }
}

}  // namespace

// The corundum example run as corundum_prof.rcf beside its data corundum.xye: the structure CIF
// (code.cif) and the powder CIF (data file + "_prof.cif") would both be corundum_prof.cif. They
// stay two files: the structure keeps its name, the pattern goes to corundum_prof_prof.cif and
// the screen and the listing say so. gemmi reads the atoms from the one and the points from the
// other.
TEST(Refx_Exports, ThePowderCifNeverReplacesTheStructureCif) {
    test_support::Scratch_Directory dir("refx_exports_cif_names", true);
    const fs::path corundum = fs::path(REFX_EXAMPLES).parent_path() / "corundum";
    fs::copy_file(corundum / "corundum.xye", "corundum.xye");
    fs::copy_file(corundum / "al2o3.rcf", "corundum_prof.rcf");
    ASSERT_EQ(Run_Refx({"corundum_prof"}), 0) << test_support::Read_File("stdout.txt");
    const std::string note =
        " => The powder-pattern CIF of pattern 1 is written as corundum_prof_prof.cif: corundum_prof.cif is another CIF file of this run";
    EXPECT_NE(test_support::Read_File("stdout.txt").find(note), std::string::npos) << test_support::Read_File("stdout.txt");
    EXPECT_NE(test_support::Read_File("corundum_prof.out").find(note), std::string::npos);
    test_support::Write_File("read.py",
                             "import gemmi\n"
                             "doc = gemmi.cif.read('corundum_prof.cif')\n"
                             "small = gemmi.make_small_structure_from_block(doc[-1])\n"
                             "print(len(doc), [s.label for s in small.sites])\n"
                             "pattern = gemmi.cif.read('corundum_prof_prof.cif').sole_block()\n"
                             "print(len(pattern.find_values('_pd_proc_2theta_corrected')))\n");
    ASSERT_EQ(test_support::Run_Program("/usr/bin/python3", {"read.py"}, "", "read.txt"), 0) << test_support::Read_File("read.txt");
    EXPECT_EQ(test_support::Read_File("read.txt"), "2 ['Al1', 'O1']\n5749\n");
}

// The set-up's content report of the example counts each atom with its chemical occupation,
// Occ over m/M, as the exported structures do: with Pb at Occ 0.25 on 4c of P n m a (half
// occupied) the cell holds 2 Pb, 4 S and 16 O, whatever atom comes first, and ATZ and the
// density are the mass of that content. The example as given (Occ 0.5, full) is unchanged.
TEST(Refx_Exports, ContentReportUsesEachAtomsChemicalOccupation) {
    // The element masses the listing prints, the example's starting cell.
    const double pb = 207.2, s = 32.06, o = 15.9994, volume = 8.48 * 5.40 * 6.96;
    struct Case {
        const char* occupancy;
        double lead;  // Pb atoms in the cell
    } cases[] = {{"0.50000", 4.0}, {"0.25000", 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.occupancy);
        test_support::Scratch_Directory dir("refx_exports_content", true);
        fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pbso4.dat");
        Write_Control_File([&](std::vector<std::string>& lines) {
            const auto pb_line = std::find_if(lines.begin(), lines.end(),
                                              [](const std::string& l) { return l.rfind("Pb     PB ", 0) == 0; });
            ASSERT_NE(pb_line, lines.end());
            *pb_line = test_support::Replace_Word(*pb_line, 6, c.occupancy);
        });
        ASSERT_EQ(Run_Refx({"pbso4"}), 0) << test_support::Read_File("stdout.txt");
        const std::vector<std::string> listing = test_support::Read_Lines("pbso4.out");
        const auto head = std::find(listing.begin(), listing.end(), " => The chemical content of the unit cell is: ");
        ASSERT_NE(head, listing.end());
        ASSERT_NE(head + 1, listing.end());
        std::vector<double> content;
        std::istringstream in(*(head + 1));
        for (std::string word; in >> word;)
            if (word != "+" && (std::isdigit(static_cast<unsigned char>(word[0])) != 0)) content.push_back(std::stod(word));
        const std::vector<double> expected = {c.lead, 4.0, 4.0, 4.0, 8.0};  // Pb S O1 O2 O3
        ASSERT_EQ(content.size(), expected.size()) << *(head + 1);
        for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(content[k], expected[k], 5e-5) << k;

        const double mass = c.lead * pb + 4.0 * s + 16.0 * o;
        double atz = 0.0, density = 0.0;
        for (const std::string& line : listing) {
            EXPECT_EQ(line.find("FIRST GIVEN SITE"), std::string::npos);
            EXPECT_EQ(line.find("m/M by"), std::string::npos);
            if (line.rfind(" => The suggested value of ATZ is", 0) == 0) atz = std::stod(line.substr(33));
            if (line.rfind(" => The density (volumic mass) of the compound is:", 0) == 0)
                density = std::stod(line.substr(51, 9));
        }
        EXPECT_NEAR(atz, mass, 0.01);
        EXPECT_NEAR(density, mass * 1.66054 / volume, 1.5e-3);
        // The weight fraction's mass factor in the summary is the same cell mass.
        const std::string summary = test_support::Read_File("pbso4.sum");
        const std::size_t at = summary.find("ATZ:");
        ASSERT_NE(at, std::string::npos);
        EXPECT_NEAR(std::stod(summary.substr(at + 4, 16)), mass, 0.01);
    }
}
