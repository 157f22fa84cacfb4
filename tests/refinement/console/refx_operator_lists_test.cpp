// Phases whose symmetry is handed over as a list of operators, run through the built programs:
// the jobs of scripts/refinement/operator_list_phases.py give one group of every crystal family
// as "P -1" with all its operators listed and Laue class 1 in the header (as magconvert writes
// a phase), and again by its symbol; cctbx's F^2 of every reflection and family come with
// them. Whatever the header's Laue class, the operators act as they are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/rcf_switches.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path Data = fs::path(REFINORA_TEST_DATA) / "operator_lists";

using Index = std::array<int, 3>;

struct Listed {
    Index h{};
    int mult = 0;
    double f2 = 0.0;
};

struct Expected {
    double f2 = 0.0;
    int family = 0;
    double mf2 = 0.0;  // m F^2 of the whole family
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The reflections of one phase of a reflection list written with Hkl 2 (h k l, multiplicity,
// sin(theta)/lambda, 2theta, width, F^2, ...).
std::vector<Listed> Read_Reflection_List(const std::string& file, int phase) {
    std::vector<Listed> rows;
    std::istringstream in(test_support::Read_File(file));
    std::string line;
    int current = 0;
    while (std::getline(in, line)) {
        if (line.rfind(">Phase no.:", 0) == 0) {
            current = std::stoi(line.substr(11, 4));
            continue;
        }
        if (current != phase || line.empty() || line[0] == '!' || Contains(line, "Mult")) continue;
        std::istringstream row(line);
        Listed r;
        double s = 0.0, two_theta = 0.0, width = 0.0;
        if (row >> r.h[0] >> r.h[1] >> r.h[2] >> r.mult >> s >> two_theta >> width >> r.f2) rows.push_back(r);
    }
    return rows;
}

std::map<Index, Expected> Read_Expected(const fs::path& file) {
    std::map<Index, Expected> table;
    std::istringstream in(test_support::Read_File(file.string()));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        Index h{};
        Expected e;
        if (row >> h[0] >> h[1] >> h[2] >> e.f2 >> e.family >> e.mf2) table[h] = e;
    }
    return table;
}

// The table's entry of h or of -h (the table holds one of each Friedel pair).
const Expected* Find(const std::map<Index, Expected>& table, const Index& h) {
    auto at = table.find(h);
    if (at == table.end()) at = table.find({-h[0], -h[1], -h[2]});
    return at == table.end() ? nullptr : &at->second;
}

double Largest(const std::map<Index, Expected>& table) {
    double top = 0.0;
    for (const auto& [h, e] : table) top = std::max(top, e.mf2);
    return top;
}

std::string Text(const Index& h) {
    return std::to_string(h[0]) + " " + std::to_string(h[1]) + " " + std::to_string(h[2]);
}

// The sum of m F^2 over the listed members of each family with intensity.
std::map<int, double> Family_Sums(const std::vector<Listed>& rows, const std::map<Index, Expected>& table) {
    std::map<int, double> sums;
    for (const Listed& r : rows) {
        if (const Expected* e = Find(table, r.h)) sums[e->family] += r.mult * r.f2;
    }
    return sums;
}

// Every listed reflection against cctbx: its own F^2 (for the operator list, where each
// reflection of a family is listed apart) and the m F^2 of each family summed over its members.
void Check_Against_Cctbx(const std::vector<Listed>& rows, const std::map<Index, Expected>& table, bool per_reflection) {
    ASSERT_FALSE(rows.empty());
    // the list gives F^2 to three decimals
    const double floor = 6.0e-4 + 1.0e-4 * Largest(table);
    for (const Listed& r : rows) {
        const Expected* e = Find(table, r.h);
        ASSERT_NE(e, nullptr) << Text(r.h) << " is not in the range of the table";
        if (per_reflection) EXPECT_NEAR(r.f2, e->f2, 0.003 * e->f2 + floor) << Text(r.h);
    }
    std::map<int, double> want;
    for (const auto& [h, e] : table) want[e.family] = e.mf2;
    for (const auto& [family, sum] : Family_Sums(rows, table))
        EXPECT_NEAR(sum, want[family], 0.003 * want[family] + floor) << "family " << family;
}

// Every family a run lists, with intensity or without.
std::set<int> Listed_Families(const std::vector<Listed>& rows, const std::map<Index, Expected>& table) {
    std::set<int> out;
    for (const Listed& r : rows)
        if (const Expected* e = Find(table, r.h)) out.insert(e->family);
    return out;
}

// The families with intensity (above a small fraction of the strongest) in a run.
std::set<int> Strong_Families(const std::vector<Listed>& rows, const std::map<Index, Expected>& table) {
    std::set<int> out;
    const double top = Largest(table);
    for (const auto& [family, sum] : Family_Sums(rows, table))
        if (sum > 1.0e-3 * top) out.insert(family);
    return out;
}

// The value after `label` on its line of a listing or control file, read as a number.
double Number_After(const std::string& text, const std::string& label, std::size_t from = 0) {
    const std::size_t at = text.find(label, from);
    if (at == std::string::npos) return std::nan("");
    double v = std::nan("");
    std::istringstream(text.substr(at + label.size())) >> v;
    return v;
}

// The screen of a job from the control-file text `rcf`, run as bad.rcf in the current folder,
// that stops with status 1.
std::string Refused_Job_Screen(const std::string& rcf) {
    std::ofstream("bad.rcf", std::ios::binary) << rcf;
    EXPECT_EQ(test_support::Run_Program(REFX_PROGRAM, {"bad"}), 1);
    return test_support::Read_File("stdout.txt");
}

struct Family_Case {
    const char* name;
    const char* symbol;
};

// One group of each crystal family (the trigonal and hexagonal ones on hexagonal axes, with and
// without a centre, primitive and rhombohedral), as matrix lines or SYMM lines.
constexpr Family_Case Cases[] = {
    {"monoclinic", "P 21/c"},      {"orthorhombic", "C m c m"},     {"tetragonal", "I -4 2 d"},
    {"trigonal_p", "P 31 2 1"},    {"rhombohedral", "R -3 c"},      {"rhombohedral_acentric", "R 3 m"},
    {"hexagonal", "P 63 m c"},     {"hexagonal_centric", "P 63/m m c"}, {"cubic", "P a -3"},
};

TEST(Refx_Operator_Lists, EveryFamilyGivesCctbxStructureFactorsWhateverTheLaueClass) {
    for (const Family_Case& c : Cases) {
        SCOPED_TRACE(c.name);
        test_support::Scratch_Directory dir(std::string("refx_operator_lists_") + c.name, true);
        const std::string name(c.name);
        const auto table = Read_Expected(Data / (name + ".f2"));
        for (const std::string& job : {name + "_ops", name + "_sym"}) {
            fs::copy_file(Data / (job + ".rcf"), job + ".rcf");
            ASSERT_EQ(test_support::Run_Program(REFX_PROGRAM, {job}), 0) << test_support::Read_File("stdout.txt");
        }
        const auto listed = Read_Reflection_List(name + "_ops.hkl", 1);
        const auto by_symbol = Read_Reflection_List(name + "_sym.hkl", 1);
        Check_Against_Cctbx(listed, table, true);
        Check_Against_Cctbx(by_symbol, table, false);
        // the same families carry intensity: none the operators allow is lost, none absent appears
        EXPECT_EQ(Strong_Families(listed, table), Strong_Families(by_symbol, table));
        // and the same families are listed at all: the reflections the operators extinguish are
        // left out as the symbol leaves them out (they were listed with F^2 = 0 and their
        // windows counted as points with Bragg contributions)
        EXPECT_EQ(Listed_Families(listed, table), Listed_Families(by_symbol, table));

        // the listing names the rotation of every operator on the axes the list is written on
        const std::string listing = test_support::Read_File(name + "_ops.out");
        EXPECT_TRUE(Contains(listing, " => Symmetry operators read from file")) << listing;
        EXPECT_FALSE(Contains(listing, ": ( 0)")) << listing;
    }
}

// Generator lines of a centred group and of a trigonal group on hexagonal axes (with its centre
// at the origin given by Cen 2, and the rhombohedral centring among the generators) give the
// group's structure factors, as its symbol does.
// The operator follows the keyword and its blanks, one or more: "GEN x-y,x,z+1/2" with one
// blank was read from column 6 as -y,x,z+1/2, a fourfold axis that made ZnO tetragonal.
TEST(Refx_Operator_Lists, GeneratorLinesOfCentredAndHexagonalGroups) {
    struct Case {
        const char* name;
        const char* label;
        const char* header;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"orthorhombic", "orthorhombic", "   4   1   1   0",
         {"GEN  x+1/2,y+1/2,z", "GEN  -x,-y,z+1/2", "GEN  -x,y,-z+1/2", "GEN  -x,-y,-z"}},
        {"rhombohedral", "rhombohedral", "   3   2   1   0", {"GEN  x+2/3,y+1/3,z+1/3", "GEN  -y,x-y,z", "GEN  y,x,-z+1/2"}},
        {"hexagonal", "hexagonal", "   3   1   1   0", {"GEN  -y,x-y,z", "GEN  -x,-y,z+1/2", "GEN  y,x,z+1/2"}},
        {"hexagonal", "hexagonal_one_blank", "   2   1   1   0", {"GEN x-y,x,z+1/2", "GEN -y,-x,z"}},
        {"rhombohedral", "rhombohedral_one_blank", "   3   2   1   0", {"GEN x+2/3,y+1/3,z+1/3", "GEN -y,x-y,z", "GEN y,x,-z+1/2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test_support::Scratch_Directory dir(std::string("refx_operator_lists_gen_") + c.label, true);
        std::string rcf = test_support::Read_File((Data / (std::string(c.name) + "_sym.rcf")).string());
        ASSERT_TRUE(test_support::Phase_By_Generators(rcf, "   2   0   0 0.0 0.0 1.0   0   0   0", c.header, c.lines));
        std::ofstream("gen.rcf", std::ios::binary) << rcf;
        ASSERT_EQ(test_support::Run_Program(REFX_PROGRAM, {"gen"}), 0) << test_support::Read_File("stdout.txt");
        Check_Against_Cctbx(Read_Reflection_List("gen.hkl", 1), Read_Expected(Data / (std::string(c.name) + ".f2")),
                            false);
    }
}

// A generator the library refuses (a translation that is no multiple of 1/12: groups are built
// in twelfths of the cell) gives the phase no group: the job stops with the library's reason,
// the generator line and its line number, whichever of the generators it is, rather than
// running on the listed operators as they stand.
TEST(Refx_Operator_Lists, RefusedGeneratorStopsTheJobAtItsLine) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* refused;  // the refused line, as written
        const char* reason;
    };
    const Case cases[] = {
        {"second", {"GEN  x+1/2,y+1/2,z", "GEN  -x+0.3,-y,z+1/2", "GEN  -x,y,-z+1/2", "GEN  -x,-y,-z"},
         "GEN  -x+0.3,-y,z+1/2", " =>  The generator -x+3/10,-y,z+1/2 has a translation along a that is no multiple of 1/12"},
        {"fourth", {"GEN  x+1/2,y+1/2,z", "GEN  -x,-y,z+1/2", "GEN  -x,y,-z+1/2", "GEN  -x,-y,-z+0.35"},
         "GEN  -x,-y,-z+0.35", " =>  The generator -x,-y,-z+7/20 has a translation along c that is no multiple of 1/12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::Scratch_Directory dir(std::string("refx_operator_lists_refused_") + c.name, true);
        std::string rcf = test_support::Read_File((Data / "orthorhombic_sym.rcf").string());
        ASSERT_TRUE(test_support::Phase_By_Generators(rcf, "   2   0   0 0.0 0.0 1.0   0   0   0", "   4   1   1   0", c.lines));
        std::ofstream("gen.rcf", std::ios::binary) << rcf;
        // the line number of the refused generator, counted in the file written
        const std::vector<std::string> file_lines = test_support::Split_Lines(rcf);
        const auto at = std::find(file_lines.begin(), file_lines.end(), c.refused);
        ASSERT_NE(at, file_lines.end());
        const int line_number = int(at - file_lines.begin()) + 1;

        EXPECT_EQ(test_support::Run_Program(REFX_PROGRAM, {"gen"}), 1);
        const std::string screen = test_support::Read_File("stdout.txt");
        EXPECT_TRUE(Contains(screen, " =>  Error reading the RCF file gen.rcf:\n"
                                     " =>  The generators of phase  1 give no space group:\n" +
                                         std::string(c.reason)))
            << screen;
        EXPECT_TRUE(Contains(screen, " =>  '" + std::string(c.refused) + "'\n => Please check your input file at line: " +
                                         std::to_string(line_number) + " !\n =>  Program interrupted"))
            << screen;
        EXPECT_FALSE(fs::exists("gen.out"));
    }
}

// The operators of R -3 c on hexagonal axes as cctbx lists them (sgtbx, "R -3 c :H"): the
// eighteen proper ones (the group without its centre) first, then their images under -1.
const std::vector<std::string> Corundum_Operators = {
    "x,y,z", "-y,x-y,z", "-x+y,-x,z", "x-y,-y,-z+1/2", "-x,-x+y,-z+1/2", "y,x,-z+1/2",
    "x+1/3,y+2/3,z+2/3", "-y+1/3,x-y+2/3,z+2/3", "-x+y+1/3,-x+2/3,z+2/3", "x-y+1/3,-y+2/3,-z+7/6",
    "-x+1/3,-x+y+2/3,-z+7/6", "y+1/3,x+2/3,-z+7/6", "x+2/3,y+1/3,z+1/3", "-y+2/3,x-y+1/3,z+1/3",
    "-x+y+2/3,-x+1/3,z+1/3", "x-y+2/3,-y+1/3,-z+5/6", "-x+2/3,-x+y+1/3,-z+5/6", "y+2/3,x+1/3,-z+5/6",
    "-x,-y,-z", "y,-x+y,-z", "x-y,x,-z", "-x+y,y,z-1/2", "x,x-y,z-1/2", "-y,-x,z-1/2",
    "-x+1/3,-y+2/3,-z+2/3", "y+1/3,-x+y+2/3,-z+2/3", "x-y+1/3,x+2/3,-z+2/3", "-x+y+1/3,y+2/3,z+1/6",
    "x+1/3,x-y+2/3,z+1/6", "-y+1/3,-x+2/3,z+1/6", "-x+2/3,-y+1/3,-z+1/3", "y+2/3,-x+y+1/3,-z+1/3",
    "x-y+2/3,x+1/3,-z+1/3", "-x+y+2/3,y+1/3,z-1/6", "x+2/3,x-y+1/3,z-1/6", "-y+2/3,-x+1/3,z-1/6"};

// What the summary of a two-phase run says: the general multiplicity the listing gives phase 1,
// the last N-P+C, the scale factors, the weight fractions and the final Chi2.
struct Two_Phase_Run {
    int multiplicity = 0;
    double npc = 0.0, chi2 = 0.0;
    std::vector<double> scales, fractions;
};

Two_Phase_Run Read_Two_Phase_Run(const std::string& code) {
    Two_Phase_Run r;
    const std::string listing = test_support::Read_File(code + ".out");
    r.multiplicity = int(Number_After(listing, " -> The multiplicity of the general position is:"));
    const std::string sum = test_support::Read_File(code + ".sum");
    r.npc = Number_After(sum, " => N-P+C:", sum.rfind(" => N-P+C:"));
    r.chi2 = Number_After(sum, "Chi2:", sum.rfind(" => Conventional Rietveld R-factors"));
    for (std::size_t at = sum.find(" => overall scale factor :"); at != std::string::npos;
         at = sum.find(" => overall scale factor :", at + 1))
        r.scales.push_back(Number_After(sum, " => overall scale factor :", at));
    for (std::size_t at = sum.find("Fract(%):"); at != std::string::npos; at = sum.find("Fract(%):", at + 1))
        r.fractions.push_back(Number_After(sum, "Fract(%):", at));
    return r;
}

// The corundum phase of the two-phase neutron job (corundum and periclase) given as "P -1" with
// its symmetry as three generator lines (the rhombohedral centring among them; one blank or two
// after GEN), as its eighteen proper operators with Cen 2, and as its 36 operators, refines as
// the symbol R -3 c does: the lattice and the centre come from the group the operators make,
// so the general multiplicity is 36 (6 for the generators, 18 for the Cen 2 list), the
// reflections that break -h+k+l = 3n or the c glide are not generated (the generators gave
// them F^2 > 0 and the run lost its cell; the full list counted their windows, N-P+C 2662
// against 2260), and the weight fractions are the symbol's (the Cen 2 list gave 86.68 / 13.32).
TEST(Refx_Operator_Lists, CorundumOfTheTwoPhaseJobAsOperatorsRefinesAsItsSymbol) {
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "neutron_two_phases";
    const std::string original = test_support::Read_File((data / "al2o3_mgo.rcf").string());
    const std::vector<std::string> proper(Corundum_Operators.begin(), Corundum_Operators.begin() + 18);
    const auto symm = [](const std::vector<std::string>& ops) {
        std::vector<std::string> lines;
        for (const std::string& op : ops) lines.push_back("SYMM " + op);
        return lines;
    };
    struct Case {
        const char* name;
        const char* header;  // empty: by symbol
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"symbol", "", {}},
        {"generators", "   3   2   1   0", {"GEN  x+2/3,y+1/3,z+1/3", "GEN  -y,x-y,z", "GEN  y,x,-z+1/2"}},
        {"generators_one_blank", "   3   2   1   0", {"GEN x+2/3,y+1/3,z+1/3", "GEN -y,x-y,z", "GEN y,x,-z+1/2"}},
        {"centric_list", "  18   2   1   0", symm(proper)},
        {"full_list", "  36   1   1   0", symm(Corundum_Operators)},
    };
    Two_Phase_Run by_symbol;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::Scratch_Directory dir(std::string("refx_operator_lists_corundum_") + c.name, true);
        for (const char* f : {"al2o3_mgo.dat", "al2o3_mgo.bac"}) fs::copy_file(data / f, f);
        std::string rcf = original;
        if (*c.header) {
            const std::string symbol = "R -3 c                   <--Space group symbol";
            const std::size_t at = rcf.find(symbol);
            ASSERT_NE(at, std::string::npos);
            rcf.replace(at, symbol.size(), "P -1                     <--Space group symbol");
            ASSERT_TRUE(test_support::Phase_By_Generators(rcf, "   2   0   0 0.0 0.0 1.0   0   0   0", c.header, c.lines));
        }
        std::ofstream("al2o3_mgo.rcf", std::ios::binary) << rcf;
        ASSERT_EQ(test_support::Run_Program(REFX_PROGRAM, {"al2o3_mgo"}), 0) << test_support::Read_File("stdout.txt");
        const Two_Phase_Run run = Read_Two_Phase_Run("al2o3_mgo");
        EXPECT_EQ(run.multiplicity, 36);
        ASSERT_EQ(run.scales.size(), 2u);
        ASSERT_EQ(run.fractions.size(), 2u);
        if (!*c.header) {
            by_symbol = run;
            EXPECT_LT(run.chi2, 1.5);
            EXPECT_NEAR(run.fractions[0], 92.87, 0.05);
            continue;
        }
        EXPECT_EQ(run.npc, by_symbol.npc);
        EXPECT_NEAR(run.chi2, by_symbol.chi2, 0.01);
        for (std::size_t p = 0; p < 2; ++p) {
            EXPECT_NEAR(run.scales[p], by_symbol.scales[p], 1.0e-4) << p;
            EXPECT_NEAR(run.fractions[p], by_symbol.fractions[p], 0.011) << p;
        }
    }
}

// A rotation that is none of the crystallographic ones on the axes of the list cannot be
// summed: the run stops naming the operator instead of summing a zero matrix.
TEST(Refx_Operator_Lists, ARotationOffTheAxesOfTheListIsRefused) {
    test_support::Scratch_Directory dir("refx_operator_lists_refused", true);
    std::string rcf = test_support::Read_File((Data / "hexagonal_ops.rcf").string());
    ASSERT_TRUE(test_support::Replace_First(rcf, "SYMM -x,-y,z+1/2", "SYMM -x,-y+z,z+1/2"));
    const std::string out = Refused_Job_Screen(rcf);
    EXPECT_TRUE(Contains(out, " The rotation of symmetry operator 6 of phase  1 (-x,-y+z,z+1/2) is not crystallographic"
                              " on the hexagonal axes of the list"))
        << out;
}

// Cr2O3 (R-3'c', hexagonal axes) from a magnetic CIF through magconvert: its nuclear phase in
// "P -1" with the 36 operators and Laue class 1 gives cctbx's F^2 and leaves out the reflections
// the c glide extinguishes, as R -3 c does, while the magnetic phase keeps them (its moments
// scatter there); the listing finds the centre at the origin.
TEST(Refx_Operator_Lists, MagconvertPhaseOfATrigonalMagneticCif) {
    test_support::Scratch_Directory dir("refx_operator_lists_cr2o3", true);
    fs::copy_file(Data / "cr2o3.mcif", "cr2o3.mcif");
    ASSERT_EQ(test_support::Run_Program(MAGCONVERT_PROGRAM, {"cr2o3.mcif"}), 0) << test_support::Read_File("stdout.txt");
    std::string rcf = test_support::Read_File("cr2o3.rcf");
    // the reflection list with F^2 (Hkl 2)
    const std::string flags = "   3   0   1   0   1   0   0   0   0  -3   0   0   0   0";
    const std::size_t at = rcf.find(flags);
    ASSERT_NE(at, std::string::npos) << rcf;
    rcf.replace(at, flags.size(), "   3   0   1   0   1   0   0   0   0  -3   0   0   0   2");
    std::ofstream("cr2o3.rcf", std::ios::binary) << rcf;
    ASSERT_EQ(test_support::Run_Program(REFX_PROGRAM, {"cr2o3"}), 0) << test_support::Read_File("stdout.txt");

    const auto table = Read_Expected(Data / "cr2o3.f2");
    const auto nuclear = Read_Reflection_List("cr2o3.hkl", 1);
    Check_Against_Cctbx(nuclear, table, true);
    const auto magnetic = Read_Reflection_List("cr2o3.hkl", 2);
    const auto listed = [](const std::vector<Listed>& rows, const Index& h) {
        return std::any_of(rows.begin(), rows.end(), [&](const Listed& r) { return r.h == h; });
    };
    for (const Index& absent : {Index{0, -1, 1}, Index{1, 0, 1}}) {
        EXPECT_FALSE(listed(nuclear, absent)) << Text(absent);
        EXPECT_TRUE(listed(magnetic, absent)) << Text(absent);
    }
    const std::string listing = test_support::Read_File("cr2o3.out");
    EXPECT_FALSE(Contains(listing, "-1 not at origin")) << listing;
    EXPECT_FALSE(Contains(listing, ": ( 0)")) << listing;
}

// A magnetic CIF whose Fe1 is half occupied (occupancy 0.5 at the origin of P m m m, which
// magconvert writes as Occ 0.0625 = 0.5 x 1/8) and whose Fe2 (on a site of 2) is full: the
// magnetic CIF of the calculation writes each image with the occupancy of its source, 0.5 for
// Fe1 and 1 for Fe2, as a Python reading of the file by gemmi finds.
TEST(Refx_Operator_Lists, MagneticCifKeepsAPartialOccupancy) {
    test_support::Scratch_Directory dir("refx_operator_lists_partial_mcif", true);
    test_support::Write_File("fe.mcif", "data_fe_test\n"
                                        "_parent_space_group.name_H-M_alt  'P m m m'\n"
                                        "_space_group_magn.name_BNS  \"Pm'm'm\"\n"
                                        "_cell_length_a 4.0\n_cell_length_b 5.0\n_cell_length_c 6.0\n"
                                        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                                        "loop_\n_space_group_symop_magn_operation.id\n_space_group_symop_magn_operation.xyz\n"
                                        "1 x,y,z,+1\n2 -x,-y,z,+1\n3 -x,y,-z,-1\n4 x,-y,-z,-1\n"
                                        "5 -x,-y,-z,+1\n6 x,y,-z,+1\n7 x,-y,z,-1\n8 -x,y,z,-1\n"
                                        "loop_\n_space_group_symop_magn_centering.id\n_space_group_symop_magn_centering.xyz\n"
                                        "1 x,y,z,+1\n"
                                        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                                        "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
                                        "Fe1 Fe 0.0 0.0 0.0 0.5\nFe2 Fe 0.5 0.5 0.25 1.0\n"
                                        "loop_\n_atom_site_moment.label\n_atom_site_moment.crystalaxis_x\n"
                                        "_atom_site_moment.crystalaxis_y\n_atom_site_moment.crystalaxis_z\n"
                                        "Fe1 0.0 0.0 2.0\nFe2 0.0 0.0 1.5\n");
    ASSERT_EQ(test_support::Run_Program(MAGCONVERT_PROGRAM, {"fe.mcif"}), 0) << test_support::Read_File("stdout.txt");
    ASSERT_TRUE(Contains(test_support::Read_File("fe.rcf"), "Fe1    Fe      0.00000  0.00000  0.00000  0.00000   0.06250"))
        << test_support::Read_File("fe.rcf");
    ASSERT_EQ(test_support::Run_Program(REFX_PROGRAM, {"fe"}), 0) << test_support::Read_File("stdout.txt");
    test_support::Write_File("occupancies.py", "import gemmi\n"
                                               "block = gemmi.cif.read('fe2.mcif').sole_block()\n"
                                               "for label, occ in block.find('_atom_site_', ['label', 'occupancy']):\n"
                                               "    print(label, occ)\n");
    ASSERT_EQ(test_support::Run_Program("/usr/bin/python3", {"occupancies.py"}), 0) << test_support::Read_File("stdout.txt");
    EXPECT_EQ(test_support::Read_File("stdout.txt"), "Fe1_1 0.5000\nFe2_1 1.0000\nFe2_2 1.0000\n");
}

// The i-th number (0-based) of the line after the line holding `heading`, from `from` on.
double Value_Under(const std::string& text, const std::string& heading, int i, std::size_t from = 0) {
    const std::size_t at = text.find(heading, from);
    if (at == std::string::npos) return std::nan("");
    std::istringstream row(text.substr(text.find('\n', at) + 1));
    double v = std::nan("");
    for (int k = 0; k <= i; ++k) row >> v;
    return v;
}

// magconvert's Cr2O3 file made a refinement as docs/magnetic.md says (Job 1, one code for the
// two scales, one for a and b, the moment last) refines the pattern its nuclear phase gives by
// symbol: the cell (gamma held at 120), and the moment of 2.5 muB from a start of 2.0.
TEST(Refx_Operator_Lists, MagconvertTrigonalFileRefinesToTheMoment) {
    test_support::Scratch_Directory dir("refx_operator_lists_cr2o3_refined", true);
    fs::copy_file(Data / "cr2o3.mcif", "cr2o3.mcif");
    fs::copy_file(Data / "cr2o3_pattern.dat", "cr2o3.dat");
    ASSERT_EQ(test_support::Run_Program(MAGCONVERT_PROGRAM, {"cr2o3.mcif"}), 0);
    std::string rcf = test_support::Read_File("cr2o3.rcf");
    const auto replace = [&rcf](const std::string& from, const std::string& to, int times) {
        std::size_t at = 0;
        for (int k = 0; k < times; ++k) {
            at = rcf.find(from, at);
            ASSERT_NE(at, std::string::npos) << from;
            rcf.replace(at, from.size(), to);
            at += to.size();
        }
    };
    replace("Aut\n   3", "Aut\n   1", 1);
    replace("\n  1  0.02", "\n 10  0.02", 1);
    replace("  1.0000       0.00000   0.00000   0.00000   0.00000   0.00000       0\n     0.00000",
            "  1.0000       0.00000   0.00000   0.00000   0.00000   0.00000       0\n    11.00000", 2);
    replace("   4.959000   4.959000  13.594200  90.000000  90.000000 120.000000         #\n"
            "    0.00000    0.00000    0.00000",
            "   4.955000   4.955000  13.590000  90.000000  90.000000 120.000000         #\n"
            "   21.00000   21.00000   31.00000",
            2);
    replace("0.000   0.000   2.500      #\n                      0.00    0.00    0.00    0.00     0.00    0.00    0.00    0.00",
            "0.000   0.000   2.000      #\n                      0.00    0.00    0.00    0.00     0.00    0.00    0.00    1.00",
            1);
    std::ofstream("cr2o3.rcf", std::ios::binary) << rcf;

    ASSERT_EQ(test_support::Run_Program(REFX_PROGRAM, {"cr2o3", "cr2o3.dat"}), 0) << test_support::Read_File("stdout.txt");
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_FALSE(Contains(out, "Singular")) << out;
    EXPECT_TRUE(Contains(out, "Convergence reached")) << out;
    EXPECT_LT(Number_After(out, "Chi2:", out.rfind(" => R-Factors:")), 1.5) << out;
    const std::string refined = test_support::Read_File("cr2o3.rcf");
    // a = b by one code on hexagonal axes keeps gamma at 120 (it drifted, with a, when the
    // metric term of gamma stayed fixed under Laue class 1)
    for (std::size_t phase = 0, at = 0; phase < 2; ++phase, ++at) {
        at = refined.find("#Cell Info", at);
        ASSERT_NE(at, std::string::npos);
        EXPECT_NEAR(Value_Under(refined, "#Cell Info", 0, at), 4.959, 0.0005) << phase;
        EXPECT_NEAR(Value_Under(refined, "#Cell Info", 2, at), 13.5942, 0.002) << phase;
        EXPECT_NEAR(Value_Under(refined, "#Cell Info", 5, at), 120.0, 1.0e-4) << phase;
    }
    const std::size_t moment = refined.find("\nCr1    MCR3");
    ASSERT_NE(moment, std::string::npos) << refined;
    std::istringstream row(refined.substr(moment + 1));
    std::string word;
    double rz = 0.0;
    for (int k = 0; k < 4; ++k) row >> word;
    for (int k = 0; k < 8; ++k) row >> rz;
    EXPECT_NEAR(rz, 2.5, 0.05) << refined.substr(moment, 120);
}

// Fe in P 1 (5 x 5.2 x 5.4 A, at 0.1 0.2 0.3, B 0.4), neutrons, a displacement wave of
// 0.6 A along a with k = (1/3, 0, 0) given with its operator and DSYM line: the structure
// factor of every listed reflection (Hkl 3: the real and imaginary parts, the main reflections
// and both satellites of each) is that of the 3a supercell summed here, three Fe atoms at
// (0.1 + L + 0.6/5 cos(2 pi L / 3), 0.2, 0.3), L = 0, 1, 2, over three cells.
std::complex<double> Supercell_F(const std::array<double, 3>& q) {
    const std::array<double, 3> cell = {5.0, 5.2, 5.4};
    double q2 = 0.0;
    for (std::size_t i = 0; i < 3; ++i) q2 += q[i] * q[i] / (cell[i] * cell[i]);
    std::complex<double> sum = 0.0;
    for (int L = 0; L < 3; ++L) {
        const double x = 0.1 + L + 0.6 / cell[0] * std::cos(2.0 * M_PI * L / 3.0);
        sum += std::polar(1.0, 2.0 * M_PI * (q[0] * x + q[1] * 0.2 + q[2] * 0.3));
    }
    return 0.945 * std::exp(-0.4 * q2 / 4.0) * sum / 3.0;
}

double Two_Theta(const std::array<double, 3>& q) {
    const double q2 = q[0] * q[0] / 25.0 + q[1] * q[1] / 27.04 + q[2] * q[2] / 29.16;
    return 2.0 * std::asin(std::min(1.0, 1.2 * std::sqrt(q2) / 2.0)) * 180.0 / M_PI;
}

TEST(Refx_Operator_Lists, ModulationWaveOfListedOperatorsMatchesTheSupercellSum) {
    test_support::Scratch_Directory dir("refx_operator_lists_wave", true);
    fs::copy_file(Data / "fe_wave_ops.rcf", "fe_wave.rcf");
    ASSERT_EQ(test_support::Run_Program(REFX_PROGRAM, {"fe_wave"}), 0) << test_support::Read_File("stdout.txt");
    std::istringstream in(test_support::Read_File("fe_wave.hkl"));
    int rows = 0, satellites = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream row(line);
        Index h{};
        int mult = 0;
        double re = 0.0, im = 0.0, two_theta = 0.0;
        if (!(row >> h[0] >> h[1] >> h[2] >> mult >> re >> im >> two_theta)) continue;
        // The row's vector: h, or h or -h with +k or -k, whichever lies at the row's 2theta
        // and has the structure factor nearest the row's.
        double nearest = 1.0e9;
        bool satellite = false;
        for (int sign : {1, -1})
            for (double t : {0.0, 1.0 / 3.0, -1.0 / 3.0}) {
                const std::array<double, 3> q = {sign * h[0] + t, double(sign * h[1]), double(sign * h[2])};
                if (std::abs(Two_Theta(q) - two_theta) > 0.002) continue;
                const double off = std::abs(Supercell_F(q) - std::complex<double>(re, im));
                if (off < nearest) nearest = off, satellite = t != 0.0;
            }
        ++rows;
        satellites += satellite ? 1 : 0;
        EXPECT_LT(nearest, 2.0e-4) << line;  // four decimals in the file
    }
    EXPECT_GT(rows, 2000);
    EXPECT_GT(satellites, rows / 2);
}

// The same phase given by its symbol (Isy 0) has no displacement matrices: the run stops at
// the wave that names set 1, instead of leaving the atom unmodulated (every satellite 0,
// status 0). The control file still reads (the editor opens it to mend it).
TEST(Refx_Operator_Lists, ModulationWaveOfASymbolWithoutDisplacementMatricesIsRefused) {
    test_support::Scratch_Directory dir("refx_operator_lists_wave_symbol", true);
    std::string rcf = test_support::Read_File((Data / "fe_wave_ops.rcf").string());
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"  15   0  -1   0", "  15   0   0   0"},
             {"!Nsym Cen Laue DepMat MagMat\n   1   1   1   1   0\nSYMM x,y,z\nDSYM u,v,w, 0.0\n", ""}})
        ASSERT_TRUE(test_support::Replace_First(rcf, from, to)) << from;
    const std::string out = Refused_Job_Screen(rcf);
    EXPECT_EQ(test_support::Split_Lines(out).back(),
              " =>  Atom Fe1 of phase 1, wave 1: displacement-matrix set (Dep) 1, but the phase has 0 (DepMat): give its"
              " operators with DSYM lines (Isy -1)")
        << out;
    EXPECT_FALSE(fs::exists("bad.hkl"));
}

// A typo in the moment part of an operator (q for v) stops the reading at its line, with the
// reader's cause, in a moment line under SYMM (the one-atom Fe job of the Monte Carlo tests)
// and in the moment word of a Shubnikov operator (magconvert's Cr2O3 file). The moment
// matrix was taken as read, zeros where the typo stood, and the run ended with status 0.
TEST(Refx_Operator_Lists, ATypoInAMomentTextIsRefusedAtItsLine) {
    test_support::Scratch_Directory dir("refx_operator_lists_moment_typo", true);
    const fs::path monte_carlo = fs::path(REFINORA_TEST_DATA) / "monte_carlo";
    fs::copy_file(Data / "cr2o3.mcif", "cr2o3.mcif");
    ASSERT_EQ(test_support::Run_Program(MAGCONVERT_PROGRAM, {"cr2o3.mcif"}), 0);
    struct Case {
        std::string rcf, from, to, said;
    } cases[] = {
        {test_support::Read_File(monte_carlo / "fe_mag_mc.rcf"), "MSYM u,v,w,0.0", "MSYM u,q,w,0.0",
         " =>  Error in the moment lines of phase  1: 'MSYM u,q,w,0.0' (Invalid character... q in Sym. Op.)"},
        {test_support::Read_File("cr2o3.rcf"), "  2 -y,x-y,z -my,mx-my,mz +1", "  2 -y,x-y,z -my,mx-mq,mz +1",
         " =>  Error in the Shubnikov operators of phase  1: '2 -y,x-y,z -my,mx-mq,mz +1' (Invalid character... q in"
         " Sym. Op.)"},
    };
    fs::copy_file(monte_carlo / "fe_mag_mc.int", "bad.int");
    for (Case& c : cases) {
        const std::size_t line = std::size_t(std::count(c.rcf.begin(), c.rcf.begin() + c.rcf.find(c.from), '\n')) + 1;
        ASSERT_TRUE(test_support::Replace_First(c.rcf, c.from, c.to)) << c.from;
        const std::string out = Refused_Job_Screen(c.rcf);
        EXPECT_TRUE(Contains(out, c.said + "\n")) << out;
        EXPECT_TRUE(Contains(out, " => Please check your input file at line: " + std::to_string(line) + " !")) << out;
    }
}

// A domain operator of a MAGDOM line is a moment operator (u,v,w and a number), of MAGDOMT an
// operator with its translation (x,y,z): one that does not read (x,y,z on a MAGDOM line was
// taken as the zero matrix) stops the reading with the phase, the line and its number.
TEST(Refx_Operator_Lists, ADomainOperatorThatDoesNotReadIsRefusedAtItsLine) {
    test_support::Scratch_Directory dir("refx_operator_lists_domain_operator", true);
    const std::string original = test_support::Read_File(fs::path(REFINORA_RCF_DATA) / "magnetic_basis_functions.rcf");
    fs::copy_file(fs::path(REFINORA_RCF_DATA) / "magnetic_basis_functions.dat", "magnetic_basis_functions.dat");
    const std::size_t line = std::size_t(std::count(original.begin(), original.begin() + original.find("Mn magnetic phase\n"), '\n')) + 3;
    struct Case {
        const char* lines;
        const char* said;  // empty: the job runs
    } cases[] = {
        {"MAGDOM u,v,w,0 : 0.6 0.0\nMAGDOM -u,-v,-w,0 : 0.4 0.0", ""},
        {"MAGDOMT -x,-y,-z+1/2 : 0.6 0.0", ""},
        {"MAGDOM x,y,z,0 : 0.6 0.0", "'MAGDOM x,y,z,0 : 0.6 0.0' (Invalid character... x in Sym. Op.)"},
        {"MAGDOM u,v,q,0 : 0.6 0.0", "'MAGDOM u,v,q,0 : 0.6 0.0' (Invalid character... q in Sym. Op.)"},
        {"MAGDOMT u,v,w : 0.6 0.0", "'MAGDOMT u,v,w : 0.6 0.0' (Invalid character... u in operator string)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        std::string rcf = original;
        ASSERT_TRUE(test_support::Replace_First(rcf, "Mn magnetic phase\n",
                                                "Mn magnetic phase\nCOMMANDS\n" + std::string(c.lines) + "\nEND COMMANDS\n"));
        std::ofstream("magnetic_basis_functions.rcf", std::ios::binary) << rcf;
        const int status = test_support::Run_Program(REFX_PROGRAM, {"magnetic_basis_functions"});
        const std::string out = test_support::Read_File("stdout.txt");
        if (std::string(c.said).empty()) {
            EXPECT_EQ(status, 0) << out;
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(Contains(out, " =>  Error in the domain operator of phase  1: " + std::string(c.said) + "\n")) << out;
        EXPECT_TRUE(Contains(out, " => Please check your input file at line: " + std::to_string(line) + " !")) << out;
    }
}

}  // namespace
