/*
 * Computes the Niggli reduced cell of the current cell and prints it with a verdict.
 * NIGGLI_CELL_LTMD first asks Primitive_Axes for the axes of a primitive cell; for a centred
 * lattice the cell is converted to those axes, otherwise the parameters go on as they are. The
 * library then reduces the six numbers in place, and the result goes to NIGGLI_PARAM while PARAM
 * stays as the reference for the verdict. Errors come back through the library's shared
 * Cell_Error_Flag, which has to be read right after the call it belongs to.
 */
#include "calculator/symmetry/niggli.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/crystal/unit_cell_niggli.hpp"
#include "library/crystal/unit_cell_transformations.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

struct Parameter_Line {
    std::string_view label, unit;
};
// The order matches the parameter array, since one index picks both the label and the value.
constexpr std::array<Parameter_Line, 6> Parameter_Lines = {{{"                 .     a = ", " (A)"},
                                                            {"                 .     b = ", " (A)"},
                                                            {"                 .     c = ", " (A)"},
                                                            {"                 .  alfa = ", " (deg)"},
                                                            {"                 .  beta = ", " (deg)"},
                                                            {"                 . gamma = ", " (deg)"}}};

// Expansion along the first row. For three lattice vectors in cell components, its size is the
// volume they span as a fraction of the cell, and its sign tells their handedness.
double Determinant(const std::array<std::array<double, 3>, 3>& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Axes of a primitive cell of the current group's lattice, in components of the cell's axes:
// three of the centring vectors and the cell's axes spanning 1/N of the cell (N lattice
// points). The Niggli cell is that of the lattice, and a centred cell holds the lattice only
// together with its centring vectors. False when the group is primitive or not known.
bool Primitive_Axes(LTMD_Unit_Cell::Mat3<float>& axes) {
    const Symmetry_Data& s = Shared_State().SYMMETRY_DATA;
    const int points = s.SPG.Num_Lattice_Points;
    const bool known = (Shared_State().KEYWORD_FLAGS.KEYWORD_SG || s.SPG_symbol != "ZZZ") && s.SPG.Num_Ops > 0;
    // The size test keeps the loop below, which runs up to points, inside the list of centring
    // vectors.
    if (!known || points < 2 || s.SPG.Centring_Vectors.size() != static_cast<std::size_t>(points))
        return false;
    std::vector<std::array<double, 3>> candidates = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 1; i < points; ++i) {
        std::array<double, 3> t{};
        // Whole lattice steps bring the component into the range from 0 up to 1: -1/3 becomes 2/3.
        for (int j = 0; j < 3; ++j) t[j] = s.SPG.Centring_Vectors[i][j] - std::floor(s.SPG.Centring_Vectors[i][j]);
        candidates.push_back(t);
    }
    const std::size_t n = candidates.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                std::array<std::array<double, 3>, 3> m = {candidates[i], candidates[j], candidates[k]};
                const double det = Determinant(m);
                // A primitive cell spans 1/points of the volume, so |det| * points must be 1. In a
                // body-centred cell (points = 2) the three cell axes give 1 * 2 = 2 and are
                // skipped, while (1,0,0), (0,1,0), (1/2,1/2,1/2) give 1/2 * 2 = 1 and are taken.
                // Coplanar triples give 0 and drop out here too.
                if (std::fabs(std::fabs(det) * points - 1.0) > 1.0e-3) continue;
                // Reversing one vector makes the set right-handed and leaves the lattice it spans
                // unchanged.
                if (det < 0)
                    for (double& v : m[0]) v = -v;
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) axes[r][c] = static_cast<float>(m[r][c]);
                return true;
            }
    return false;
}

}  // namespace

void NIGGLI_CELL_LTMD() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "NIGGLI_CELL_LTMD");
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    // Starts as the given cell, so a primitive or unknown lattice, or a cell the library rejects
    // below, goes into the reduction unconverted.
    LTMD_Unit_Cell::Cell_Parameters reduced = cell.PARAM;
    LTMD_Unit_Cell::Mat3<float> axes{};
    const bool centred = Primitive_Axes(axes);
    if (centred) {
        LTMD_Unit_Cell::Cell_Type given{}, primitive{};
        const auto& p = cell.PARAM;
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, given);
        if (!LTMD_Unit_Cell::Cell_Error_Flag) {
            LTMD_Unit_Cell::Cell_From_Transformation(given, axes, primitive);
            reduced = {primitive.Lengths[0], primitive.Lengths[1], primitive.Lengths[2],
                       primitive.Angles[0],  primitive.Angles[1],  primitive.Angles[2]};
        }
    }
    LTMD_Unit_Cell::Reduce_Cell_Niggli(reduced);
    // A failed reduction leaves the parameters as given; the verdict would then claim the
    // given cell reduced, so the library's reason is shown instead.
    const bool failed = LTMD_Unit_Cell::Cell_Error_Flag;
    // Stored even after a failed reduction, so a filled NIGGLI_PARAM is no proof that the
    // reduction succeeded.
    cell.NIGGLI_PARAM = reduced;

    WRITE_INFO("            >>> Niggli cell parameters:  ");
    for (std::size_t i = 0; i < Parameter_Lines.size(); ++i)
        WRITE_INFO(LTMD_Text_Utilities::Trim_Right(
            runtime::Format("(A,F10.5,A)", Parameter_Lines[i].label, cell.NIGGLI_PARAM[i], Parameter_Lines[i].unit)));

    WRITE_INFO("");
    if (failed) {
        WRITE_INFO("    >> Niggli reduction failed:" + std::string(LTMD_Unit_Cell::Cell_Error_Message));
        return;
    }
    if (centred)
        WRITE_INFO("    >> The lattice of " + std::string(LTMD_Text_Utilities::Trim_Right(Shared_State().SYMMETRY_DATA.SPG_symbol)) +
                   " is centred: these are the parameters of its primitive cell, reduced");
    bool same = true;
    for (std::size_t i = 0; i < 6; ++i) {
        const float limit = i < 3 ? 0.01f : 0.05f;
        // The negated less-than makes a NaN count as a difference. Lengths must agree within 0.01
        // and angles within 0.05: a = 10.000 against 10.005 passes, against 10.020 it does not.
        if (!(std::fabs(cell.PARAM[i] - cell.NIGGLI_PARAM[i]) < limit)) same = false;
    }
    WRITE_INFO(same ? "    >> Original cell WAS the Niggli one !" : "    >> Original cell WAS NOT the Niggli one !");
}

}  // namespace Calculator
