// The space group of a transformed cell against cctbx.sgtbx's change_basis
// (data/cctbx_change_basis.py), for matrices that are not axis permutations: the listed
// operators are cctbx's group modulo its lattice translations; when cctbx names a tabulated
// setting the group is identified with its IT number; and a group that is identified has all of
// cctbx's operators, centring included.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/symmetry/transformed_space_group.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"
#include "tests/calculator/symmetry/cctbx_operator_texts.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Xyz_Operator;

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream split(text);
    for (std::string part; std::getline(split, part, separator);) parts.push_back(part);
    return parts;
}

double Fraction(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return std::stod(text);
    return std::stod(text.substr(0, slash)) / std::stod(text.substr(slash + 1));
}

struct Change_Case {
    std::string symbol, cctbx_symbol, matrix_text, new_symbol;
    LTMD::Mat3<float> matrix{};
    double determinant = 0.0;
    bool tabulated = false;
    int it_number = 0;
    Calculator_Test::Lattice_Translations centrings;
    std::vector<Xyz_Operator> operators;
};

std::vector<Change_Case> Read_Cases() {
    std::ifstream in(std::filesystem::path(REFINORA_TEST_DATA) / "cctbx_change_basis.txt");
    std::vector<Change_Case> cases;
    for (std::string row; std::getline(in, row);) {
        const std::vector<std::string> f = Split(row, '|');
        if (f.size() != 9) continue;
        Change_Case c;
        c.symbol = f[0];
        c.cctbx_symbol = f[1];
        c.matrix_text = f[2];
        const std::vector<std::string> numbers = Split(f[2], ' ');
        if (numbers.size() != 9) continue;
        for (std::size_t k = 0; k < 9; ++k) c.matrix[k / 3][k % 3] = static_cast<float>(Fraction(numbers[k]));
        c.determinant = Fraction(f[3]);
        c.new_symbol = f[4];
        c.tabulated = f[5] == "1";
        c.it_number = std::stoi(f[6]);
        for (const std::string& vector : Split(f[7], ';')) {
            const std::vector<std::string> v = Split(vector, ',');
            if (v.size() == 3) c.centrings.push_back({Fraction(v[0]), Fraction(v[1]), Fraction(v[2])});
        }
        c.operators = Calculator_Test::Read_Xyz_List(f[8]);
        cases.push_back(c);
    }
    return cases;
}

class Cctbx_Change_Basis : public Calculator_Test::Report_Test {
  protected:
    // The log lines without the two blanks every line starts with.
    std::vector<std::string> Texts() {
        std::vector<std::string> lines = Log();
        for (std::string& line : lines) line = line.size() >= 2 ? line.substr(2) : std::string();
        return lines;
    }
};

// The operators of the listing "  > New symmetry operators list:", one per line up to the
// empty line.
std::vector<Xyz_Operator> Listed_Operators(const std::vector<std::string>& log, int& unread) {
    std::vector<Xyz_Operator> ops;
    unread = 0;
    bool in_list = false;
    for (const std::string& line : log) {
        if (line == "  > New symmetry operators list:") {
            in_list = true;
            continue;
        }
        if (!in_list) continue;
        if (line.find_first_not_of(' ') == std::string::npos) break;
        if (line.find('!') != std::string::npos) continue;  // the note on the 48 texts kept
        // 5 blanks, the number in 3 and 2 blanks.
        Xyz_Operator op;
        if (line.size() > 10 && Calculator_Test::Read_Xyz_Operator(line.substr(10), op))
            ops.push_back(op);
        else
            ++unread;
    }
    return ops;
}

TEST_F(Cctbx_Change_Basis, Fixture_Holds_Non_Permutation_Matrices) {
    const std::vector<Change_Case> cases = Read_Cases();
    ASSERT_EQ(cases.size(), std::size_t(23));
    for (const Change_Case& c : cases) {
        int nonzero = 0;
        for (const auto& row : c.matrix)
            for (float v : row) nonzero += v != 0.0f;
        // Every matrix but the obverse/reverse turn and the 90-degree turn has a row with two
        // or more terms.
        if (nonzero == 3) {
            EXPECT_TRUE(c.matrix[0][0] < 0 || c.matrix[0][1] < 0) << c.matrix_text;
        }
        EXPECT_FALSE(c.operators.empty()) << c.matrix_text;
    }
}

TEST_F(Cctbx_Change_Basis, Transformed_Groups_Agree_With_Cctbx) {
    for (const Change_Case& c : Read_Cases()) {
        SCOPED_TRACE(c.cctbx_symbol + " with rows " + c.matrix_text + " -> " + c.new_symbol);
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        LTMD_Space_Group_Operations::Set_SpaceGroup(c.symbol, Shared_State().SYMMETRY_DATA.SPG);
        ASSERT_GT(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 0);
        Shared_State().SYMMETRY_DATA.SPG_symbol = c.symbol;
        const int old_order = Shared_State().SYMMETRY_DATA.SPG.Multiplicity;
        Shared_State().KEYWORD_FLAGS.MAT = c.matrix;

        FIND_NEW_GROUP();
        const std::vector<std::string> log = Texts();

        int unread = 0;
        const std::vector<Xyz_Operator> listed = Listed_Operators(log, unread);
        EXPECT_EQ(unread, 0);
        // One line per operator of the old group, in the new axes.
        EXPECT_EQ(static_cast<int>(listed.size()), old_order);
        EXPECT_TRUE(Calculator_Test::Same_Operator_Set(listed, c.operators, true, c.centrings))
            << " listed: " << Calculator_Test::Xyz_Texts(listed);

        const int it_number = Shared_State().SYMMETRY_DATA.SPG.IT_Number;
        const bool identified =
            std::find(log.begin(), log.end(), "  > New Space group: can not be deduced from symmetry operators list") ==
            log.end();
        if (c.tabulated) {
            EXPECT_TRUE(identified);
            EXPECT_EQ(it_number, c.it_number);
        }
        if (identified) {
            EXPECT_EQ(it_number, c.it_number);
            std::vector<Xyz_Operator> group;
            for (int n = 0; n < Shared_State().SYMMETRY_DATA.SPG.Multiplicity; ++n) {
                Xyz_Operator op;
                ASSERT_TRUE(Calculator_Test::Read_Xyz_Operator(Shared_State().SYMMETRY_DATA.SPG.SYMOPSYMB[n], op));
                group.push_back(op);
            }
            EXPECT_EQ(static_cast<int>(group.size()), static_cast<int>(c.operators.size()));
            EXPECT_TRUE(Calculator_Test::Same_Operator_Set(group, c.operators, true))
                << " new group " << Shared_State().SYMMETRY_DATA.SPG_symbol << ": " << Calculator_Test::Xyz_Texts(group);
            // The operator list that symmetry codes, APPLY_OP and the listings read is the new
            // group's too, in the new axes, not the old group's operators.
            const Symmetry_Data& sym = Shared_State().SYMMETRY_DATA;
            std::vector<Xyz_Operator> list;
            for (int n = 0; n < sym.SYMM_OP_count; ++n) {
                Xyz_Operator op;
                for (std::size_t i = 0; i < 3; ++i) {
                    for (std::size_t j = 0; j < 3; ++j)
                        op.rotation[i][j] = static_cast<int>(std::lround(sym.SYMM_OP_ROT[std::size_t(n)][i][j]));
                    op.translation[i] = sym.SYMM_OP_TRANS[std::size_t(n)][i];
                }
                list.push_back(op);
            }
            EXPECT_EQ(list.size(), c.operators.size());
            EXPECT_TRUE(Calculator_Test::Same_Operator_Set(list, c.operators, true))
                << " operator list: " << Calculator_Test::Xyz_Texts(list);
        }
    }
}

}  // namespace
