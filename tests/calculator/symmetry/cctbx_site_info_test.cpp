// Every Wyckoff position of thirty-seven groups against cctbx.sgtbx (data/cctbx_wyckoff_sites.py):
// the group the calculator builds from the symbol has cctbx's operators, and for a
// representative point of each position SITE_INFO and GET_SITE_MULTIPLICITY give cctbx's
// multiplicity, the SITE_INFO report lists cctbx's site-symmetry operators (the number of them,
// the order of the site point group, and each with the translation that maps the point onto
// itself), its occupancy, an orbit of as many positions as the multiplicity, and refinement
// codes of the displacement parameters that allow exactly the tensors cctbx's site constraints
// allow.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/symmetry/site_information.hpp"
#include "calculator/symmetry/site_multiplicity.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"
#include "tests/calculator/symmetry/cctbx_operator_texts.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Xyz_Operator;

// Splits a row at '|'. Empty fields in the middle are kept, but getline yields none after a
// trailing '|', so a row whose last field is empty comes out one field short.
std::vector<std::string> Fields(const std::string& row) {
    std::vector<std::string> fields;
    std::istringstream split(row);
    for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
    return fields;
}

// Expected data for one Wyckoff position. The order is the number of site-symmetry operators, and
// adp_basis holds tensors that span the displacement parameters allowed there, in the component
// order 11 22 33 12 13 23.
struct Site_Row {
    std::string letter;
    float x = 0, y = 0, z = 0;
    int multiplicity = 0;
    std::string point_group;
    int order = 0;
    std::vector<Xyz_Operator> operators;
    std::vector<std::array<double, 6>> adp_basis;
};

// One group with its positions. The order counts the centred copies of the operators too, since
// they are compared modulo integers only.
struct Group_Rows {
    std::string symbol, cctbx_symbol, hall;
    int order = 0;
    std::vector<Xyz_Operator> operators;
    std::vector<Site_Row> sites;
};

// A "G" row starts a group and the "W" rows after it are added to that group, so row order
// matters. Rows with another field count, or a "W" before the first "G", are skipped silently; the
// counts in the first test reveal such losses.
std::vector<Group_Rows> Read_Fixture() {
    std::ifstream in(std::filesystem::path(REFINORA_TEST_DATA) / "cctbx_wyckoff_sites.txt");
    std::vector<Group_Rows> groups;
    for (std::string row; std::getline(in, row);) {
        const std::vector<std::string> f = Fields(row);
        if (f.size() == 6 && f[0] == "G") {
            Group_Rows g;
            g.symbol = f[1];
            g.cctbx_symbol = f[2];
            g.hall = f[3];
            g.order = std::stoi(f[4]);
            g.operators = Calculator_Test::Read_Xyz_List(f[5]);
            groups.push_back(g);
        } else if (f.size() == 8 && f[0] == "W" && !groups.empty()) {
            Site_Row s;
            s.letter = f[1];
            std::istringstream point(f[2]);
            point >> s.x >> s.y >> s.z;
            s.multiplicity = std::stoi(f[3]);
            s.point_group = f[4];
            s.order = std::stoi(f[5]);
            s.operators = Calculator_Test::Read_Xyz_List(f[6]);
            std::istringstream tensors(f[7]);
            // Tensors are separated by ';' and the six components within each by blanks.
            for (std::string tensor; std::getline(tensors, tensor, ';');) {
                std::istringstream values(tensor);
                std::array<double, 6> u{};
                for (double& v : u) values >> v;
                s.adp_basis.push_back(u);
            }
            groups.back().sites.push_back(s);
        }
    }
    return groups;
}

// Multiplicity and occupancy start at -1, a value no site has, so a line absent from the log fails
// the comparison.
struct Site_Report {
    int multiplicity = -1;
    double occupancy = -1.0;
    std::vector<Xyz_Operator> operators;
    int unread_operators = 0;
    int orbit = 0;
    std::vector<double> adp_codes;
};

// The numbers and operators of one atom's SITE_INFO report, read back from the log lines.
Site_Report Read_Report(const std::vector<std::string>& log, const std::string& label) {
    Site_Report report;
    // Start of an orbit line: the label right-aligned in six columns, then an underscore, so "Aa"
    // gets four more blanks in front. The label may have at most six characters, because the
    // unsigned subtraction would wrap for a longer one.
    const std::string orbit_start = "  " + std::string(10, ' ') + std::string(6 - label.size(), ' ') + label + "_";
    bool codes_next = false;
    for (const std::string& line : log) {
        if (line.find("--> Constraints on anisotropic ADP (11 22 33 12 13 23):") != std::string::npos) {
            codes_next = true;
            continue;
        }
        // The codes stand on the first non-blank line after their heading. Clearing the flag stops
        // later lines from being added to them.
        if (codes_next && line.find_first_not_of(' ') != std::string::npos) {
            std::istringstream values(line);
            for (double v = 0; values >> v;) report.adp_codes.push_back(v);
            codes_next = false;
        }
        // rfind with position 0 tests for a prefix; 28 is the length of this prefix and of the
        // occupancy one below.
        if (line.rfind("       . site multiplicity: ", 0) == 0) report.multiplicity = std::stoi(line.substr(28));
        if (line.rfind("       . site occupancy   : ", 0) == 0) report.occupancy = std::stod(line.substr(28));
        if (line.rfind("  " + std::string(7, ' ') + " Operator ", 0) == 0) {
            // 7 blanks, " Operator ", the number in 3, ": ", the text in 40, the element symbol.
            const std::size_t start = 2 + 7 + 10 + 3 + 2;
            Xyz_Operator op;
            // The length check keeps substr from throwing on a short line, and the cut at 40
            // characters leaves out the element symbol. Lines that cannot be parsed are counted,
            // so they cannot pass unnoticed as missing operators.
            if (line.size() > start && Calculator_Test::Read_Xyz_Operator(line.substr(start, 40), op))
                report.operators.push_back(op);
            else
                ++report.unread_operators;
        }
        if (line.rfind(orbit_start, 0) == 0) ++report.orbit;
    }
    return report;
}

// The tensors the refinement codes allow, one per parameter number: a code is the sign times
// (10 times the parameter number plus the multiplier), 0 for a component held at zero.
std::vector<std::array<double, 6>> Code_Tensors(const std::vector<double>& codes) {
    // Components that share a number fall into one tensor, and a new entry starts as zeros. Codes
    // 11 11 31 10.5 0 0 give {1, 1, 0, 0.5, 0, 0} for parameter 1 and {0, 0, 1, 0, 0, 0} for
    // parameter 3.
    std::map<int, std::array<double, 6>> tensors;
    for (std::size_t i = 0; i < codes.size() && i < 6; ++i) {
        const double size = std::fabs(codes[i]);
        if (size < 1e-6) continue;
        // The small offset keeps a quotient just under a whole number from being rounded down to
        // the previous parameter. For 20.5 the parameter is 2 and the multiplier 0.5.
        const int parameter = static_cast<int>(std::floor(size / 10.0 + 1e-6));
        const double multiplier = size - 10.0 * parameter;
        tensors[parameter][i] = (codes[i] < 0 ? -1.0 : 1.0) * multiplier;
    }
    std::vector<std::array<double, 6>> out;
    for (const auto& entry : tensors) out.push_back(entry.second);
    return out;
}

// True when every tensor of `a` lies in the space the tensors of `b` span.
bool In_Span(const std::vector<std::array<double, 6>>& a, const std::vector<std::array<double, 6>>& b) {
    std::vector<std::array<double, 6>> basis;  // orthonormal, by Gram-Schmidt
    // Taken by value, since the projections change it. What is left after removing the parts along
    // earlier vectors is the new direction.
    for (std::array<double, 6> v : b) {
        for (const auto& e : basis) {
            double dot = 0;
            for (std::size_t i = 0; i < 6; ++i) dot += v[i] * e[i];
            for (std::size_t i = 0; i < 6; ++i) v[i] -= dot * e[i];
        }
        double norm = 0;
        for (double x : v) norm += x * x;
        // A vector that depends on the earlier ones leaves almost nothing and is dropped;
        // normalising it would only amplify rounding errors.
        if (norm < 1e-12) continue;
        for (double& x : v) x /= std::sqrt(norm);
        basis.push_back(v);
    }
    // Subtracts the projection on the basis and requires the rest to vanish. With b = {2, 2, 0, 1,
    // 0, 0} the unit vector is b/3; for {1, 1, 0, 0.5, 0, 0} the dot product is 1.5 and the rest
    // is zero. If the basis is empty, only zero tensors pass.
    for (std::array<double, 6> v : a) {
        for (const auto& e : basis) {
            double dot = 0;
            for (std::size_t i = 0; i < 6; ++i) dot += v[i] * e[i];
            for (std::size_t i = 0; i < 6; ++i) v[i] -= dot * e[i];
        }
        for (double x : v)
            if (std::fabs(x) > 1e-4) return false;
    }
    return true;
}

std::string Codes_Text(const std::vector<double>& codes) {
    std::ostringstream out;
    for (double c : codes) out << c << ' ';
    return out.str();
}

class Cctbx_Site_Info : public Calculator_Test::Report_Test {
  protected:
    // Reads the fixture anew for each test, after the base class has been set up.
    void SetUp() override {
        Report_Test::SetUp();
        groups_ = Read_Fixture();
    }
    std::vector<Group_Rows> groups_;
};

TEST_F(Cctbx_Site_Info, Fixture_Covers_Its_Groups_And_All_Their_Positions) {
    // Fixed totals guard the loops of the other tests, which would pass without checking anything
    // if the fixture were not found.
    ASSERT_EQ(groups_.size(), std::size_t(37));
    int sites = 0;
    for (const Group_Rows& g : groups_) {
        EXPECT_EQ(static_cast<int>(g.operators.size()), g.order) << g.cctbx_symbol;
        // Must be an ASSERT, as front() on an empty vector is undefined.
        ASSERT_FALSE(g.sites.empty()) << g.cctbx_symbol;
        // The general position comes first, with the order of the group as multiplicity.
        EXPECT_EQ(g.sites.front().multiplicity, g.order) << g.cctbx_symbol;
        sites += static_cast<int>(g.sites.size());
    }
    EXPECT_EQ(sites, 373);
}

TEST_F(Cctbx_Site_Info, Groups_Have_The_Operators_Of_Cctbx) {
    for (const Group_Rows& g : groups_) {
        LTMD_Space_Group_Operations::Set_SpaceGroup(g.symbol, Shared_State().SYMMETRY_DATA.SPG);
        ASSERT_GT(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 0) << g.symbol;
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.Multiplicity, g.order) << g.symbol;
        std::vector<Xyz_Operator> ops;
        for (int n = 0; n < Shared_State().SYMMETRY_DATA.SPG.Multiplicity; ++n) {
            Xyz_Operator op;
            ASSERT_TRUE(Calculator_Test::Read_Xyz_Operator(Shared_State().SYMMETRY_DATA.SPG.SYMOPSYMB[n], op))
                << Shared_State().SYMMETRY_DATA.SPG.SYMOPSYMB[n];
            ops.push_back(op);
        }
        // No centring translations are passed, so a centred copy missing from the calculator's
        // group counts as a difference.
        EXPECT_TRUE(Calculator_Test::Same_Operator_Set(ops, g.operators, true))
            << g.symbol << " (" << g.hall << ")\n calculator: " << Calculator_Test::Xyz_Texts(ops);
    }
}

TEST_F(Cctbx_Site_Info, Every_Wyckoff_Position_Agrees_With_Cctbx) {
    for (const Group_Rows& g : groups_) {
        for (const Site_Row& s : g.sites) {
            SCOPED_TRACE(g.cctbx_symbol + " " + s.letter + " (site symmetry " + s.point_group + ")");
            // Every site starts from default state, so nothing carries over from the one before.
            // Set_SpaceGroup has to follow the reset of SYMMETRY_DATA, which would otherwise wipe
            // the group again.
            Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
            Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
            Shared_State().SYMMETRY_DATA = Symmetry_Data{};
            LTMD_Space_Group_Operations::Set_SpaceGroup(g.symbol, Shared_State().SYMMETRY_DATA.SPG);
            ASSERT_GT(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 0);

            int multiplicity = 0;
            // Uses only the coordinates and the group, before any atom is stored, so it is a
            // separate check from the multiplicity in the report.
            GET_SITE_MULTIPLICITY({s.x, s.y, s.z}, multiplicity);
            EXPECT_EQ(multiplicity, s.multiplicity);

            Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
            atoms.atom_count = 1;
            // The same label is passed to Read_Report, which finds the orbit lines by it.
            atoms.ATOM_LABEL[0] = "A" + s.letter;
            atoms.ATOM_TYP[0] = "C";
            atoms.ATOM_COORD[0] = {s.x, s.y, s.z};
            Shared_State().KEYWORD_FLAGS.SITE_INFO_ALL = true;
            GET_SITE_INFO("");
            const Site_Report report = Read_Report(Log(), "A" + s.letter);

            EXPECT_EQ(atoms.ATOM_MULT[0], s.multiplicity);
            EXPECT_EQ(report.multiplicity, s.multiplicity);
            // Occupancy is the multiplicity over the group order: multiplicity 1 in a group of
            // order 48 gives 0.0208333.
            EXPECT_NEAR(report.occupancy, double(s.multiplicity) / double(g.order), 1e-7);
            EXPECT_EQ(report.orbit, s.multiplicity);
            EXPECT_EQ(report.unread_operators, 0);
            EXPECT_EQ(static_cast<int>(report.operators.size()), s.order);
            // Here translations must agree exactly, not modulo integers: an operator shifted by a
            // lattice vector would move the point to an equivalent one instead of onto itself.
            EXPECT_TRUE(Calculator_Test::Same_Operator_Set(report.operators, s.operators, false))
                << " calculator: " << Calculator_Test::Xyz_Texts(report.operators)
                << "\n cctbx: " << Calculator_Test::Xyz_Texts(s.operators);
            // The codes number as many parameters as cctbx has independent ones, and allow the
            // same tensors.
            ASSERT_EQ(report.adp_codes.size(), std::size_t(6));
            const std::vector<std::array<double, 6>> allowed = Code_Tensors(report.adp_codes);
            EXPECT_EQ(allowed.size(), s.adp_basis.size()) << " codes: " << Codes_Text(report.adp_codes);
            // Both directions are needed, since one alone would accept a smaller space inside the
            // larger. Comparing spans also makes the choice and scale of the basis tensors
            // irrelevant.
            EXPECT_TRUE(In_Span(allowed, s.adp_basis) && In_Span(s.adp_basis, allowed))
                << " codes: " << Codes_Text(report.adp_codes);
            // The tolerance is a global, so a changed value left behind by one site would affect
            // the next ones.
            EXPECT_FLOAT_EQ(LTMD_Numerics::Numerics_Tolerance, 1.0e-5f);
        }
    }
}

}  // namespace
