/*
 * Turns each stored list of atom labels into a centroid report on the console. For each list, the
 * labels are first resolved to indices in the shared atom list; the mean, the vectors and the cell
 * shift are then worked out from those indices. The shared state is only read, so the results
 * exist nowhere but in the printed lines.
 */
#include "calculator/geometry/centroids.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

void Write_Line(const std::string& line) { WRITE_INFO(Trim_Right(line)); }

// The whole-cell steps that bring x into [0, 1]: up while below 0, down while above 1 (0 and 1
// stay). Counted at once rather than step by step, so that a far coordinate cannot stall.
int Cell_Steps(float x) {
    const double v = x;
    double steps = 0.0;
    // For example, -0.25 gives 1 step (to 0.75), 2.0 gives -1 (to 1.0) and 2.3 gives -2 (to 0.3).
    // A NaN fails both tests and gives 0.
    if (v < 0.0) steps = std::ceil(-v);
    else if (v > 1.0) steps = -std::ceil(v - 1.0);
    // The limits keep the value within the range of int, outside which the conversion below would
    // be undefined.
    if (steps > 1.0e9) return 1000000000;
    if (steps < -1.0e9) return -1000000000;
    return int(steps);
}

}  // namespace

void CALCUL_BARYCENTRE() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "barycentre");
    const Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    const Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    std::array<int, Keyword_Flags::Max_Bary_Atoms> BARY_ATOM{};

    for (int i = 0; i < flags.NB_BARY && i < Keyword_Flags::Max_Bary_Lists; ++i) {
        const int n = flags.NB_ATOM_BARY[std::size_t(i)];
        const auto& labels = flags.ATOM_BARY[std::size_t(i)];
        // Keeps the division by n and the indexing of BARY_ATOM valid. A skipped list still uses
        // up its number, since the heading prints i + 1.
        if (n < 1 || n > Keyword_Flags::Max_Bary_Atoms) continue;

        // Each member's atom, the later atom winning when two bear the label; -1 when none does.
        BARY_ATOM.fill(-1);
        // A label that appears twice in the list resolves to the same atom in both places, so that
        // atom counts twice in the mean.
        for (int j = 0; j < atoms.atom_count; ++j)
            for (int m = 0; m < n; ++m)
                if (Trim_Right(labels[std::size_t(m)]) == Trim_Right(atoms.ATOM_LABEL[std::size_t(j)]))
                    BARY_ATOM[std::size_t(m)] = j;

        WRITE_INFO("");
        Write_Line(runtime::Format("(A,I3)", "  ==> Centroid #: ", i + 1));
        WRITE_INFO("");
        int missing = -1;
        for (int m = 0; m < n && missing < 0; ++m)
            if (BARY_ATOM[std::size_t(m)] < 0) missing = m;
        if (missing >= 0) {
            // A centroid of the atoms found would silently be another group's centroid.
            WRITE_INFO_FRAMED("   ... " + std::string(Trim_Right(labels[std::size_t(missing)])) +
                              " atom not available ...");
            continue;
        }

        std::array<float, 3> centroid{};
        for (std::size_t k = 0; k < 3; ++k) {
            // No member is moved to a nearer cell first: coordinates 0.9 and 0.1 average to 0.5,
            // not to 0.0.
            float sum = 0.0f;
            for (int m = 0; m < n; ++m) sum += atoms.ATOM_COORD[std::size_t(BARY_ATOM[std::size_t(m)])][k];
            centroid[k] = sum / float(n);
        }
        for (int m = 0; m < n; ++m) {
            const std::size_t a = std::size_t(BARY_ATOM[std::size_t(m)]);
            const auto& x = atoms.ATOM_COORD[a];
            Write_Line(runtime::Format("(5X,A,A,3F10.5,5X,A,3F10.5)", Fixed(atoms.ATOM_LABEL[a], 4), ": ", x, "v = ",
                                       centroid[0] - x[0], centroid[1] - x[1], centroid[2] - x[2]));
        }
        WRITE_INFO("");
        Write_Line(runtime::Format("(5X,A,3F10.5)", "centroid coordinates: ", centroid));

        std::array<int, 3> MOVE{};
        // Each axis is shifted on its own, and the centroid and vectors already printed stay
        // unshifted.
        for (std::size_t k = 0; k < 3; ++k) MOVE[k] = Cell_Steps(centroid[k]);
        if (MOVE[0] != 0 || MOVE[1] != 0 || MOVE[2] != 0) {
            WRITE_INFO("");
            Write_Line(runtime::Format("(A,3(2X,I2))", "  SHELX instruction : MOVE ", MOVE));
        }
    }
}

}  // namespace Calculator
