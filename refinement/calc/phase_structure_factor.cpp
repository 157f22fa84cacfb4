// The structure-factor routine of a phase chosen by its kind (Jbt).
#include <cstdlib>
#include <string>

#include "refinement/calc/modulated_structure_factors.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/calc/symmetry_mode_structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {

namespace {

// Magnetic (+-1, +-5, the magnetic part of +-10 and +-15) and rigid-body (4) structure factors
// come with later parts of the program.
[[noreturn]] void stop_unavailable(int jbt) {
    Refinement_Model::Show_Stop_Warning(
        " Structure factors of phase kind Jbt = " + std::to_string(jbt) + ": not available in this build", 1);
    std::abort();  // not reached: a stop does not return
}

}  // namespace

float Phase_Structure_Factor(int pattern, int reflection, int phase, int nsym, int nat, int offset, int cen,
                             const std::array<float, 3>& h, float s2) {
    using namespace Refinement_Model;
    const Phase_Record& ph = Phase[std::size_t(phase - 1)];
    const std::size_t row = std::size_t(reflection - 1), col = std::size_t(pattern - 1);
    switch (ph.Jbt) {
        case 0:
            return Nuclear_Structure_Factors(pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
        case 2:
        case -2:
        case 3:
        case -3:
            // The squared structure factor is the stored one.
            return Reflection_Arrays.FF(row, col);
        case 10:
        case -10:
            // A satellite is purely magnetic; a nuclear reflection of a phase with magnetic
            // matrices and no propagation vectors also has a magnetic part.
            if (Reflection_Arrays.IHKL(row, col) != 0 || (ph.MagMat != 0 && ph.Nvk == 0)) stop_unavailable(ph.Jbt);
            return Nuclear_Structure_Factors(pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
        case 6:
        case -6:
            return Symmetry_Mode_Structure_Factors(pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
        case 15:
        case -15: {
            // Satellites of a vector flagged magnetic also carry the magnetic contribution.
            const int k = std::abs(Reflection_Arrays.IHKL(row, col));
            if (k != 0 && k <= Max_Operators && ph.Moment_Kvec_Used[std::size_t(k)] && ph.MagMat != 0)
                stop_unavailable(ph.Jbt);
            return Modulated_Structure_Factors(pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
        }
        default:
            stop_unavailable(ph.Jbt);
    }
}

}  // namespace Refinement_Calc
