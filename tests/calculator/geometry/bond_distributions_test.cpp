// The bond-distribution block written from a coordination table set by hand; the expected lines
// are written by gfortran with the block's formats (data/bond_distributions_block.f90).
#include "calculator/geometry/bond_distributions.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/geometry/distance_geometry_table.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
namespace fs = std::filesystem;
using LTMD_Atom_Lists::Site_Atom_List_Type;
namespace DG = LTMD_Distance_Geometry;

constexpr int Unit = 45;

struct Neighbour {
    int atom;  // 1-based
    float distance;
};

// Only the count and the chemical symbols are filled in; the other atom fields keep their
// defaults.
Site_Atom_List_Type Atoms(const std::vector<std::string>& symbols) {
    Site_Atom_List_Type list;
    list.N_Atoms = static_cast<int>(symbols.size());
    list.Atom.resize(symbols.size());
    for (std::size_t i = 0; i < symbols.size(); ++i) list.Atom[i].Chem_Symbol = symbols[i];
    return list;
}

// Builds the global coordination table, one row per atom. Rows may differ in length: the matrices
// are as wide as the longest, and COORD_NUM tells how many slots of a row are in use.
void Set_Table(const std::vector<std::vector<Neighbour>>& rows) {
    // Starts at 1 so that the matrices keep a column even when no atom has a neighbour.
    int slots = 1;
    for (const auto& row : rows) slots = std::max(slots, static_cast<int>(row.size()));
    auto& t = DG::Coordination_Table;
    t = DG::Coordination_Table_Type{};
    t.NAT_TABLE = static_cast<int>(rows.size());
    t.MAX_NEIGHB = slots;
    t.COORD_NUM.assign(rows.size(), 0);
    t.N_COOATM = LTMD::Matrix<int>(t.NAT_TABLE, slots);
    t.DIST = LTMD::Matrix<float>(t.NAT_TABLE, slots);
    for (std::size_t n = 0; n < rows.size(); ++n) {
        t.COORD_NUM[n] = static_cast<int>(rows[n].size());
        for (std::size_t i = 0; i < rows[n].size(); ++i) {
            // Row and slot count from 0 here, but the atom number stored in the cell counts from
            // 1.
            t.N_COOATM(static_cast<int>(n), static_cast<int>(i)) = rows[n][i].atom;
            t.DIST(static_cast<int>(n), static_cast<int>(i)) = rows[n][i].distance;
        }
    }
}

// Writes the block to a file and returns its lines. Replace discards the block of an earlier call
// in the same test, and the unit is closed before reading so that buffered output has reached the
// file.
std::vector<std::string> Block(const Site_Atom_List_Type& atoms, float d_max = 3.0f) {
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    EXPECT_TRUE(runtime::Open(Unit, "nexalo.out", options).ok());
    CALC_PDB(atoms, d_max, Unit);
    (void)runtime::Close(Unit);
    return Calculator_Test::Read_Lines("nexalo.out");
}

std::vector<std::string> Expected() {
    return Calculator_Test::Read_Lines(fs::path(REFINORA_TEST_DATA) / "bond_distributions_block.txt");
}

class Bond_Distributions : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder_;
    // The table is global, so it is freed after each test and not left for the next.
    void TearDown() override { DG::Free_Coordination_Table(); }
};

TEST_F(Bond_Distributions, GroupsWithinAThousandthOfTheirFirstMember) {
    // 2.0015 is within 0.001 of 2.0008 but not of 2.0000, the group's first member.
    Set_Table({{{3, 2.0008f}, {3, 2.0f}, {3, 2.0015f}}, {{3, 1.9f}}, {{1, 2.0f}}});
    auto expected = Expected();
    // The last stored line is the asterisk row that belongs to the overfull-group test.
    expected.pop_back();
    EXPECT_EQ(Block(Atoms({"Fe", "fe", "O"})), expected);
}

TEST_F(Bond_Distributions, EmptyListsAndAtomsWithoutNeighbours) {
    Set_Table({});
    EXPECT_TRUE(Block(Atoms({})).empty());
    Set_Table({{}, {}});
    const auto expected = Expected();
    // Without bonds only the four opening lines remain, whereas an empty atom list writes nothing
    // at all.
    EXPECT_EQ(Block(Atoms({"Fe", "O"})), std::vector<std::string>(expected.begin(), expected.begin() + 4));
}

TEST_F(Bond_Distributions, OneSpeciesBondedToItselfAndAnOverfullGroup) {
    // 1000 equal Si-Si bonds: one pair, one row whose count fills its field with asterisks.
    std::vector<Neighbour> row(1000, Neighbour{1, 2.5f});
    Set_Table({row});
    const auto lines = Block(Atoms({"Si"}));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[5], " Bond type: SI - SI      Num: 1000");
    EXPECT_EQ(lines[7], Expected().back());
}

TEST_F(Bond_Distributions, SpeciesAndDistanceOverflows) {
    std::vector<std::string> symbols;
    // Gives 21 different symbols, Ax to Ux, one more than the limit.
    for (int i = 0; i < 21; ++i) symbols.push_back(std::string(1, static_cast<char>('A' + i)) + "x");
    Set_Table(std::vector<std::vector<Neighbour>>(21));
    auto lines = Block(Atoms(std::vector<std::string>(symbols.begin(), symbols.begin() + 20)));
    EXPECT_EQ(lines.size(), 4u);  // twenty species are accepted
    lines = Block(Atoms(symbols));
    ASSERT_EQ(lines.size(), 6u);
    // The blank line comes before the species message, but after the distance message further
    // down.
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "Overflow the number of different species the program can use");

    // Exactly 8000 distances are reported; the 8001st stops the report.
    Set_Table({std::vector<Neighbour>(8000, Neighbour{1, 2.5f})});
    lines = Block(Atoms({"Si"}));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[5], " Bond type: SI - SI      Num: 8000");
    Set_Table({std::vector<Neighbour>(8001, Neighbour{1, 2.5f})});
    lines = Block(Atoms({"Si"}));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], "Overflow the number of distances the program can handle:   8000");
    EXPECT_EQ(lines[5], "");
}

}  // namespace
