// Every setting of the settings table built from its Hall symbol and from its Hermann-Mauguin
// symbol, its identification compared with an independent computation: the fixture
// space_group_reference.tsv is written by scripts/tables/space_group_reference.py from cctbx's
// expansion of each Hall symbol (IT number, crystal system, Laue class and point group in the
// names of the library's lists, inversion and its place, lattice points, group order, reduced
// operators).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/numerics.hpp"
#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;
namespace Data = LTMD_Group_Symbols_Data;

struct Reference_Row {
    int row = 0;  // 1-612, as the settings table numbers it
    std::string hm;
    std::string hall;
    int number = 0;
    std::string crystal_system;
    std::string laue;
    std::string point_group;
    bool centric = false;
    bool origin_centric = false;
    int lattice_points = 0;
    int order = 0;
    int order_p = 0;
    int reduced = 0;
};

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    return fields;
}

std::vector<Reference_Row> read_reference() {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/space_group_reference.tsv");
    std::vector<Reference_Row> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        const auto f = split_tabs(line);
        if (f.size() != 15) {
            ADD_FAILURE() << "bad fixture line: " << line;
            continue;
        }
        Reference_Row r;
        r.row = std::stoi(f[0]);
        r.hm = f[1];
        r.hall = f[2];
        r.number = std::stoi(f[3]);
        r.crystal_system = f[4];
        // f[5], f[6]: cctbx's own Laue and point-group type names, kept for the reader.
        r.laue = f[7];
        r.point_group = f[8];
        r.centric = f[9] == "1";
        r.origin_centric = f[10] == "1";
        r.lattice_points = std::stoi(f[11]);
        r.order = std::stoi(f[12]);
        r.order_p = std::stoi(f[13]);
        r.reduced = std::stoi(f[14]);
        rows.push_back(r);
    }
    return rows;
}

// Settings turned by 45 degrees about c against the standard setting of their type, for which
// the settings table records the point group of the type's standard setting rather than the
// orientation of the turned axes: "C -4 b 2" (Hall "C -4 2b", IT 117, table -4m2 as P -4 b 2,
// the two-fold axes of the turned cell lying along x and y: -42m) and "F -4 d 2" (Hall
// "F -4 -2cd", IT 122, table -42m as I -4 2 d, mirrors normal to x and y: -4m2). Either name
// is accepted there.
const std::map<std::string, std::string> Standard_Point_Group_Of_Turned_Setting = {
    {"C -4 2b", "-4m2"},
    {"F -4 -2cd", "-42m"},
};

int expected_centric_code(const Reference_Row& r) {
    if (!r.centric) return 1;
    return r.origin_centric ? 2 : 0;
}

// Disagreements of one built group with its reference row, one text per field.
std::vector<std::string> compare(const Symmetry_Group_Type& g, const Reference_Row& r, const std::string& how) {
    std::vector<std::string> out;
    const std::string where =
        "row " + std::to_string(r.row) + " \"" + r.hm + "\" / \"" + r.hall + "\" (" + how + ") ";
    const auto differ = [&](const std::string& field, const std::string& ours, const std::string& ref) {
        if (ours != ref) out.push_back(where + field + ": ours \"" + ours + "\", reference \"" + ref + "\"");
    };
    const auto differ_int = [&](const std::string& field, int ours, int ref) {
        if (ours != ref)
            out.push_back(where + field + ": ours " + std::to_string(ours) + ", reference " + std::to_string(ref));
    };
    differ_int("IT_Number", g.IT_Number, r.number);
    differ("Crystal_System", g.Crystal_System, r.crystal_system);
    differ("Laue_Class", g.Laue_Class, r.laue);
    const auto turned = Standard_Point_Group_Of_Turned_Setting.find(r.hall);
    if (turned == Standard_Point_Group_Of_Turned_Setting.end() || g.Point_Group != turned->second)
        differ("Point_Group", g.Point_Group, r.point_group);
    differ_int("Centric_Code", g.Centric_Code, expected_centric_code(r));
    differ_int("Num_Lattice_Points", g.Num_Lattice_Points, r.lattice_points);
    differ_int("Multiplicity", g.Multiplicity, r.order);
    differ_int("Num_Ops", g.Num_Ops, r.reduced);
    // Internal consistency of the reference counts themselves.
    if (r.order != r.order_p * r.lattice_points || r.order_p != r.reduced * (r.centric ? 2 : 1))
        out.push_back(where + "reference counts inconsistent");
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

class SpaceGroupReference : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Space_Group_Error();
        LTMD_Numerics::Reset_Comparison_Tolerance();
        Data::Fill_Group_Settings_Table();
        rows = read_reference();
    }
    void TearDown() override { Clear_Space_Group_Error(); }
    std::vector<Reference_Row> rows;
};

TEST_F(SpaceGroupReference, FixtureHoldsEveryRowOfTheSettingsTable) {
    ASSERT_FALSE(rows.empty());
    std::set<int> seen;
    for (const auto& r : rows) {
        ASSERT_GE(r.row, 1);
        ASSERT_LE(std::size_t(r.row), Data::SPGR_INFO.size());
        EXPECT_TRUE(seen.insert(r.row).second) << "row " << r.row << " twice";
        const auto& e = Data::SPGR_INFO[std::size_t(r.row - 1)];
        EXPECT_EQ(e.Hall_Symbol, r.hall) << "row " << r.row;
        EXPECT_EQ(e.HM_Symbol, r.hm) << "row " << r.row;
        EXPECT_EQ(e.IT_Number, r.number) << "row " << r.row;
    }
    for (std::size_t k = 0; k < Data::SPGR_INFO.size(); ++k) {
        if (!Data::SPGR_INFO[k].Hall_Symbol.empty()) {
            EXPECT_TRUE(seen.count(int(k + 1))) << "row " << k + 1 << " has a Hall symbol but no reference";
        }
    }
}

TEST_F(SpaceGroupReference, EverySettingBuiltFromItsHallSymbolAgreesWithTheReference) {
    std::vector<std::string> failures;
    for (const auto& r : rows) {
        Symmetry_Group_Type g;
        Clear_Space_Group_Error();
        Set_SpaceGroup(r.hall, g, std::nullopt, std::nullopt, "HAL");
        if (Space_Group_Error) {
            failures.push_back("row " + std::to_string(r.row) + " \"" + r.hall +
                               "\" Hall build failed: " + Space_Group_Error_Message);
            continue;
        }
        const auto d = compare(g, r, "Hall");
        failures.insert(failures.end(), d.begin(), d.end());
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " disagreements:\n" << joined(failures);
}

TEST_F(SpaceGroupReference, EverySettingBuiltFromItsHermannMauguinSymbolAgreesWithTheReference) {
    std::vector<std::string> failures;
    for (const auto& r : rows) {
        Symmetry_Group_Type g;
        Clear_Space_Group_Error();
        Set_SpaceGroup(r.hm, g);
        if (Space_Group_Error) {
            failures.push_back("row " + std::to_string(r.row) + " \"" + r.hm +
                               "\" Hermann-Mauguin build failed: " + Space_Group_Error_Message);
            continue;
        }
        const auto d = compare(g, r, "Hermann-Mauguin");
        failures.insert(failures.end(), d.begin(), d.end());
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " disagreements:\n" << joined(failures);
}

}  // namespace
