// The structure-factor routine of a phase chosen by its kind (Jbt).
#include <cstdlib>
#include <string>
#include <vector>

#include "refinement/calc/magnetic_structure_factors.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {

namespace {

// Conical (+-5), multi-helical and basis-function magnetic, rigid-body (4), symmetry-mode (+-6) and
// modulated (+-15) structure factors come with later parts of the program.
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
        case 1:
        case -1:
            // Multi-helical (Hel 2) and basis-function (Isy -2) phases have their own routines.
            if (ph.Hel == 2 || ph.Isy == -2) stop_unavailable(ph.Jbt);
            return Magnetic_Structure_Factors(pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
        case 10:
        case -10: {
            // A satellite is purely magnetic; a nuclear reflection of a phase with magnetic
            // matrices and no propagation vectors also has a magnetic part. The magnetic part
            // goes to the pattern's store as well.
            const bool satellite = Reflection_Arrays.IHKL(row, col) != 0;
            const bool magnetic = satellite || (ph.MagMat != 0 && ph.Nvk == 0);
            if (magnetic && (ph.Hel == 2 || ph.Isy == -2)) stop_unavailable(ph.Jbt);
            const float nuclear =
                satellite ? 0.0f : Nuclear_Structure_Factors(pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
            if (!magnetic) return nuclear;
            const float f2m = Magnetic_Structure_Factors(pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
            std::vector<float>& store = Per_Pattern_Block[col].Magnetic_F2;
            if (row < store.size()) store[row] = f2m;
            return nuclear + f2m;
        }
        default:
            stop_unavailable(ph.Jbt);
    }
}

}  // namespace Refinement_Calc
