#include "calculator/symmetry/transformed_space_group.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/symmetry/reduced_operators.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

namespace SG = LTMD_Space_Group_Operations;
using LTMD_Text_Utilities::Trim_Right;

// Matrix elements within this of an integer are taken as that integer.
constexpr double Integral_Tolerance = 0.001;

// The operator x' = R x + t in the new axes, where new coordinates are Q x: Q R Q^-1 and Q t,
// the translation brought into [0, 1). Written with integer coefficients when they are.
std::string Transformed_Text(const SG::Symmetry_Operator_Type& op, const LTMD::Mat3<double>& q,
                             const LTMD::Mat3<double>& q_inv) {
    LTMD::Mat3<double> rq{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) rq[i][j] += op.Rotation[i][k] * q_inv[k][j];
    LTMD::Mat3<double> r{};
    LTMD::Vec3<float> t{};
    for (int i = 0; i < 3; ++i) {
        double shift = 0.0;
        for (int k = 0; k < 3; ++k) {
            for (int j = 0; j < 3; ++j) r[i][j] += q[i][k] * rq[k][j];
            shift += q[i][k] * op.Translation[k];
        }
        shift -= std::floor(shift);
        if (shift > 1.0 - 1.0e-5) shift = 0.0;
        t[i] = static_cast<float>(shift);
    }
    bool integral = true;
    LTMD::Mat3<int> ri{};
    LTMD::Mat3<float> rf{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double nearest = std::floor(r[i][j] + 0.5);
            if (std::fabs(r[i][j] - nearest) > Integral_Tolerance) integral = false;
            ri[i][j] = static_cast<int>(nearest);
            rf[i][j] = static_cast<float>(r[i][j]);
        }
    std::string text;
    if (integral)
        SG::Operator_Text_From_Matrix(ri, t, text);
    else
        SG::Operator_Text_From_Real_Matrix(rf, t, text);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

}  // namespace

void FIND_NEW_GROUP() {
    if (DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "find_new_group");
    Symmetry_Data& sym = SYMMETRY_DATA;
    SG::Symmetry_Group_Type& group = sym.SPG;

    const std::string_view system = Trim_Right(group.Crystal_System);
    group.Hexagonal_Axes = system == "Trigonal" || system == "Hexagonal";

    // New coordinates are (M^-1)^T x for the matrix M whose rows are the new axes.
    const LTMD::Mat3<float>& m = KEYWORD_FLAGS.MAT;
    LTMD::Mat3<double> md{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) md[i][j] = m[i][j];
    const LTMD::Mat3<double> m_inv = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Double(md);
    LTMD::Mat3<double> q{}, q_inv{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            q[i][j] = m_inv[j][i];
            q_inv[i][j] = md[j][i];
        }

    const int multiplicity = std::clamp(group.Multiplicity, 0, static_cast<int>(group.SYMOP.size()));
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(multiplicity));
    for (int n = 0; n < multiplicity; ++n) texts.push_back(Transformed_Text(group.SYMOP[n], q, q_inv));

    // The operator texts keep 48 entries; a larger group is still identified from all of them.
    // The SYMM operator list is left as it is, its count included: it is not rebuilt here, and
    // a count above its filled entries would hand empty operators to its users.
    const int kept = std::min(multiplicity, Max_Car_Symop);
    for (int n = 0; n < kept; ++n) sym.CAR_SYMOP[n] = texts[n];
    sym.CAR_SYMOP_count = kept;

    WRITE_INFO("  > New symmetry operators list:");
    for (int n = 0; n < multiplicity; ++n)
        WRITE_INFO(Trim_Right(runtime::Format("(5X,I3,2X,A)", n + 1, texts[n])));
    if (multiplicity > Max_Car_Symop)
        WRITE_INFO(runtime::Format("(A,I3,A)", "  ! Only the first ", Max_Car_Symop,
                                   " operators are kept in the operator texts"));

    // With no operator (a group that was never built) there is nothing to identify: the
    // constructor would return P 1 from an empty list.
    SG::Symmetry_Group_Type candidate{};
    if (multiplicity > 0)
        SG::Set_SpaceGroup(" ", candidate, std::span<const std::string>(texts), multiplicity, "GEN");

    WRITE_INFO("");
    if (candidate.IT_Number == 0) {
        WRITE_INFO("  > New Space group: can not be deduced from symmetry operators list");
        return;
    }
    WRITE_INFO("  > New Space group: " + std::string(Trim_Right(candidate.HM_Symbol)));
    group = candidate;
    sym.SPG_symbol = std::string(Trim_Right(candidate.HM_Symbol));
    SG::Set_SpaceGroup(sym.SPG_symbol, group);
    WRITE_SYMM_OP_REDUCED_SET();
}

}  // namespace Calculator
