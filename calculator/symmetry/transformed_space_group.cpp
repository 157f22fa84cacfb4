#include "calculator/symmetry/transformed_space_group.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/symmetry/reduced_operators.hpp"
#include "calculator/symmetry/space_group_report.hpp"
#include "calculator/symmetry/symm_driver.hpp"
#include "calculator/symmetry/symm_write.hpp"
#include "calculator/symmetry/transf_cell.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

namespace SG = LTMD_Space_Group_Operations;
using LTMD_Text_Utilities::Trim_Right;

// Matrix elements within this of an integer are taken as that integer.
constexpr double Integral_Tolerance = 0.001;

// A translation component brought into [0, 1).
float Reduced_Translation(double shift) {
    shift -= std::floor(shift);
    if (shift > 1.0 - 1.0e-5) shift = 0.0;
    return static_cast<float>(shift);
}

// The three row texts joined by commas, each without blanks and without a leading "+".
std::string Joined_Text(const Text_Row<3>& rows) {
    std::string text;
    for (std::size_t i = 0; i < 3; ++i) {
        std::string row = rows[i];
        row.erase(std::remove(row.begin(), row.end(), ' '), row.end());
        if (!row.empty() && row.front() == '+') row.erase(0, 1);
        if (i > 0) text += ',';
        text += row;
    }
    return text;
}

// The operator x' = R x + t in the new axes, where new coordinates are x' = Q x with
// Q = (M^-1)^T: rotation Q R Q^-1 (Q^-1 = M^T) and translation Q t, brought into [0, 1).
std::string Transformed_Text(const Mat3<int>& rotation, const Vec3<float>& translation, const Mat3<float>& q,
                             const Mat3<float>& m) {
    Mat3<double> rq{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) rq[i][j] += rotation[i][k] * double(m[j][k]);
    Mat3<double> r{};
    Vec3<float> t{};
    for (std::size_t i = 0; i < 3; ++i) {
        double shift = 0.0;
        for (std::size_t k = 0; k < 3; ++k) {
            for (std::size_t j = 0; j < 3; ++j) r[i][j] += double(q[i][k]) * rq[k][j];
            shift += double(q[i][k]) * translation[k];
        }
        t[i] = Reduced_Translation(shift);
    }
    bool integral = true;
    Mat3<float> rf{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            const double nearest = std::floor(r[i][j] + 0.5);
            if (std::fabs(r[i][j] - nearest) > Integral_Tolerance) integral = false;
            rf[i][j] = static_cast<float>(nearest);
        }
    if (integral) {
        Text_Row<3> rows;
        GET_OP_STRING(rf, t, rows);
        return Joined_Text(rows);
    }
    // New axes that do not carry the rotation onto a lattice rotation: its real coefficients
    // are shown as they are (the constructor will not take them as a group operator).
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) rf[i][j] = static_cast<float>(r[i][j]);
    std::string text;
    SG::Operator_Text_From_Real_Matrix(rf, t, text);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// A new cell larger than the old one holds old lattice translations that are not integral in
// the new axes: they are the new centring translations, the images Q e of the old unit
// translations. Each one that is not integral is returned as the operator x+t1,y+t2,z+t3.
std::vector<std::string> New_Centring_Texts(const Mat3<float>& q) {
    std::vector<std::string> texts;
    const Mat3<float> identity = {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    for (std::size_t k = 0; k < 3; ++k) {
        Vec3<float> t{};
        bool integral = true;
        for (std::size_t i = 0; i < 3; ++i) {
            t[i] = Reduced_Translation(q[i][k]);
            if (t[i] > Integral_Tolerance && t[i] < 1.0f - Integral_Tolerance) integral = false;
        }
        if (integral) continue;
        Text_Row<3> rows;
        GET_OP_STRING(identity, t, rows);
        texts.push_back(Joined_Text(rows));
    }
    return texts;
}

// The new axes in terms of the old ones, "a+2b,-a,c" (the rows of the matrix).
std::string Axes_Text(const Mat3<float>& m) {
    Text_Row<3> rows;
    GET_OP_STRING(m, Vec3<float>{}, rows);
    std::string text = Joined_Text(rows);
    for (char& c : text) c = c == 'x' ? 'a' : c == 'y' ? 'b' : c == 'z' ? 'c' : c;
    return text;
}

// The International Tables number of the group in the new axes: a change of axes that keeps
// their hand keeps the type; one that turns it over takes a group with screw axes of one hand
// (P 31, P 41 21 2, ...) to its enantiomorphic partner.
int Number_In_New_Axes(int number, float determinant) {
    static constexpr std::array<std::array<int, 2>, 11> Enantiomorphic_Pairs = {{
        {76, 78}, {91, 95}, {92, 96}, {144, 145}, {151, 153}, {152, 154},
        {169, 170}, {171, 172}, {178, 179}, {180, 181}, {212, 213},
    }};
    if (determinant > 0.0f) return number;
    for (const auto& pair : Enantiomorphic_Pairs) {
        if (number == pair[0]) return pair[1];
        if (number == pair[1]) return pair[0];
    }
    return number;
}

}  // namespace

void FIND_NEW_GROUP() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "find_new_group");
    Symmetry_Data& sym = Shared_State().SYMMETRY_DATA;
    SG::Symmetry_Group_Type& group = sym.SPG;

    const std::string_view system = Trim_Right(group.Crystal_System);
    group.Hexagonal_Axes = system == "Trigonal" || system == "Hexagonal";

    // New coordinates are Q x with Q = (M^-1)^T for the matrix M whose rows are the new axes.
    // A singular matrix has been reported by the inversion: nothing can be rewritten.
    if (!GET_MATRICE_INVERSE_TRANSPOSEE()) return;
    const Mat3<float> q = Shared_State().KEYWORD_FLAGS.MAT_INV_T;
    const Mat3<float> m = Shared_State().KEYWORD_FLAGS.MAT;

    const int multiplicity = std::clamp(group.Multiplicity, 0, static_cast<int>(group.SYMOP.size()));
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(multiplicity));
    for (int n = 0; n < multiplicity; ++n) {
        const SG::Symmetry_Operator_Type& op = group.SYMOP[static_cast<std::size_t>(n)];
        texts.push_back(Transformed_Text(op.Rotation, op.Translation, q, m));
    }

    // The operator texts keep 48 entries; a larger group is still identified from all of them.
    const int kept = std::min(multiplicity, Max_Car_Symop);
    for (int n = 0; n < kept; ++n) sym.CAR_SYMOP[static_cast<std::size_t>(n)] = texts[static_cast<std::size_t>(n)];
    sym.CAR_SYMOP_count = kept;

    // Until a new group is identified the operator list is the group's as it was, loaded again
    // when it held another count.
    if (multiplicity > 0 && sym.SYMM_OP_count != std::min(multiplicity, Max_Symm_Op))
        Load_Group_Operator_List(group);

    WRITE_INFO("  > New symmetry operators list:");
    for (int n = 0; n < multiplicity; ++n)
        WRITE_INFO(Trim_Right(runtime::Format("(5X,I3,2X,A)", n + 1, texts[static_cast<std::size_t>(n)])));
    if (multiplicity > Max_Car_Symop)
        WRITE_INFO(runtime::Format("(A,I3,A)", "  ! Only the first ", Max_Car_Symop,
                                   " operators are kept in the operator texts"));

    // With no operator (a group that was never built) there is nothing to identify: the
    // constructor would return P 1 from an empty list. The generators are the rewritten
    // operators and, for a larger cell, the new centring translations.
    SG::Symmetry_Group_Type candidate{};
    if (multiplicity > 0) {
        std::vector<std::string> generators = texts;
        for (std::string& centring : New_Centring_Texts(q)) generators.push_back(std::move(centring));
        SG::Set_SpaceGroup(" ", candidate, std::span<const std::string>(generators),
                           static_cast<int>(generators.size()), "GEN");
    }

    WRITE_INFO("");
    // Operators that close into a group of the old group's order in a setting outside the tables
    // (R 3 on reverse axes, P 4/n turned about c) are that group in the new axes: it is installed
    // as built from them, named by the old symbol and the new axes, as in "R 3 (-a,-b,c)". The
    // old group's operators would act on the new coordinates otherwise.
    const bool operators_closed = multiplicity > 0 && !SG::Space_Group_Error && candidate.Multiplicity > 0 &&
                                  candidate.Multiplicity % multiplicity == 0;
    if (candidate.IT_Number == 0 && operators_closed && group.IT_Number != 0) {
        const std::string old_symbol(Trim_Right(group.HM_Symbol));
        candidate.IT_Number = Number_In_New_Axes(group.IT_Number, Shared_State().KEYWORD_FLAGS.MATRIX_DETERMINANT);
        candidate.Crystal_System = group.Crystal_System;
        candidate.HM_Symbol = old_symbol + " (" + Axes_Text(m) + ")";
        WRITE_INFO("  > New Space group: " + candidate.HM_Symbol + " (a setting outside the tables)");
        group = candidate;
        sym.SPG_symbol = candidate.HM_Symbol;
        Load_Group_Operator_List(group);
        WRITE_SYMM_OP_REDUCED_SET();
        return;
    }
    SG::Clear_Space_Group_Error();
    if (candidate.IT_Number == 0) {
        WRITE_INFO("  > New Space group: can not be deduced from symmetry operators list");
        return;
    }
    WRITE_INFO("  > New Space group: " + std::string(Trim_Right(candidate.HM_Symbol)));
    group = candidate;
    sym.SPG_symbol = std::string(Trim_Right(candidate.HM_Symbol));
    SG::Set_SpaceGroup(sym.SPG_symbol, group);
    // The operator list follows the group: the old one's operators, written in the old axes,
    // would give wrong images and distances in the new cell (symmetry codes, APPLY_OP, the
    // listing and the CIF symop loop all read it). The group was found from the transformed
    // operators themselves, so its table setting holds exactly those operators, origin included.
    Load_Group_Operator_List(group);
    WRITE_SYMM_OP_REDUCED_SET();
}

}  // namespace Calculator
