// The structure-factor routine of a phase chosen by its kind (Jbt).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "refinement/calc/basis_function_magnetic.hpp"
#include "refinement/calc/conical_magnetic.hpp"
#include "refinement/calc/magnetic_structure_factors.hpp"
#include "refinement/calc/modulated_structure_factors.hpp"
#include "refinement/calc/multi_helical_magnetic.hpp"
#include "refinement/calc/rigid_body_structure_factors.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/calc/symmetry_mode_structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/domain_report.hpp"

namespace Refinement_Calc {

namespace {

// The magnetic routine of the phase, with options.
float Magnetic_Routine(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase, int nsym, int nat,
                       int offset, int cen, const std::array<float, 3>& h, float s2, const Magnetic_Options& o) {
    const Refinement_Model::Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    if (ph.Hel == 2)
        return Multi_Helical_Magnetic_Structure_Factors(job, pattern, reflection, phase, nsym, nat, offset, cen, h, s2, o);
    if (ph.Isy == -2)
        return Basis_Function_Magnetic_Structure_Factors(job, pattern, reflection, phase, nsym, nat, offset, cen, h, s2, o);
    return Magnetic_Structure_Factors(job, pattern, reflection, phase, nsym, nat, offset, cen, h, s2, o);
}

// The row of the domain contribution file of a powder reflection of a phase with magnetic
// domains (first cycle, pattern with Hkl 10): each domain's intensity, and its chirality
// partner's when the set has one, and their sum weighted by the populations, as the
// integrated-intensity path writes it. The pattern's own value ignores the domains, so the
// derivatives these extra calls add are put back; the caller's own call comes after them and
// leaves what the routines store for the reflection.
void Write_Powder_Domain_Row(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase, int nsym,
                             int nat, int offset, int cen, const std::array<float, 3>& h, float s2) {
    using namespace Refinement_Model;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    if (ph.Domain_Slot < 1 || ph.Domain_Slot > Max_Domain_Sets) return;
    const Magnetic_Domain_Set_Record& set = job.Job.Magnetic_Domain_Set[std::size_t(ph.Domain_Slot - 1)];
    const int nd = std::min(set.N_Domains, Max_Domains);
    if (nd < 1 || !Refinement_Setup::Domain_Contribution_Rows_Wanted(job, pattern)) return;
    std::vector<float>& saved = job.Domain_Contributions.Saved_Derivatives;
    saved.assign(job.Parameter_Arrays.DERIV.begin(), job.Parameter_Arrays.DERIV.end());
    std::array<float, 2 * Max_Domains> I{};
    float total = 0.0f;
    for (int m = 0; m < nd; ++m) {
        const Magnetic_Domain_Record& d = set.Domain[std::size_t(m)];
        Magnetic_Options o;
        o.domain = &d.Matrix;
        if (set.Translations) o.translation = &d.Translation;
        if (set.Twin) o.option = 'T';
        I[std::size_t(m)] = Magnetic_Routine(job, pattern, reflection, phase, nsym, nat, offset, cen, h, s2, o);
        total += d.Population[0] * I[std::size_t(m)];
        if (set.Chirality) {
            o.opposite_chirality = true;
            I[std::size_t(nd + m)] = Magnetic_Routine(job, pattern, reflection, phase, nsym, nat, offset, cen, h, s2, o);
            total += d.Population[1] * I[std::size_t(nd + m)];
        }
    }
    std::copy(saved.begin(), saved.end(), job.Parameter_Arrays.DERIV.begin());
    Refinement_Setup::Write_Domain_Contribution_Row(job, phase, h[0], h[1], h[2], total,
                                                    std::span<const float>(I.data(), std::size_t(set.Chirality ? 2 * nd : nd)));
}

// Kinds without a routine of their own.
[[noreturn]] void stop_unavailable(int jbt) {
    Refinement_Model::Stop_With_Warning(
        " Structure factors of phase kind Jbt = " + std::to_string(jbt) + ": not available in this build");
}

}  // namespace

float Phase_Structure_Factor(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase, int nsym,
                             int nat, int offset, int cen, const std::array<float, 3>& h, float s2) {
    using namespace Refinement_Model;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const std::size_t row = std::size_t(reflection - 1), col = std::size_t(pattern - 1);
    // The multi-helical routine for Hel 2, else the basis-function one for Isy -2, else the
    // Fourier-coefficient one.
    const auto magnetic = [&]() {
        if (ph.Domain_Slot != 0) Write_Powder_Domain_Row(job, pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
        if (ph.Hel == 2)
            return Multi_Helical_Magnetic_Structure_Factors(job, pattern, reflection, phase, nsym, nat, offset, cen, h,
                                                            s2);
        if (ph.Isy == -2)
            return Basis_Function_Magnetic_Structure_Factors(job, pattern, reflection, phase, nsym, nat, offset, cen, h,
                                                             s2);
        return Magnetic_Structure_Factors(job, pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
    };
    // The magnetic part of a reflection that also has another one goes to the pattern's store.
    const auto stored_magnetic = [&]() {
        const float f2m = magnetic();
        std::vector<float>& store = job.Per_Pattern_Block[col].Magnetic_F2;
        if (row < store.size()) store[row] = f2m;
        return f2m;
    };
    switch (Refinement_Model::Phase_Kind_Of(ph)) {
        using enum Refinement_Model::Phase_Kind;
    case Nuclear: return Nuclear_Structure_Factors(job, pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
    case Profile_Matching:
    case Reflection_File:
        // The squared structure factor is the stored one.
        return job.Reflection_Arrays.FF(row, col);
    case Magnetic: return magnetic();
    case Conical_Magnetic: {
        // The integer indices: those of a satellite less its propagation vector.
        const int k = job.Reflection_Arrays.IHKL(row, col);
        const bool satellite = k >= 1 && k <= std::min(ph.Nvk, Max_Operators);
        std::array<int, 3> hkl{};
        for (std::size_t i = 0; i < 3; ++i)
            hkl[i] = int(std::lround(h[i] - (satellite ? ph.Propagation_Vectors[std::size_t(k - 1)][i] : 0.0f)));
        return Conical_Magnetic_Structure_Factors(job, pattern, reflection, phase, nsym, nat, offset, cen, hkl, h, s2);
        }
        case Nuclear_And_Magnetic: {
            // A satellite is purely magnetic; a nuclear reflection of a phase with magnetic
            // matrices and no propagation vectors also has a magnetic part.
            const bool satellite = job.Reflection_Arrays.IHKL(row, col) != 0;
            if (satellite) return stored_magnetic();
            const float nuclear =
                Nuclear_Structure_Factors(job, pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
            if (!(ph.MagMat != 0 && ph.Nvk == 0)) return nuclear;
            return nuclear + stored_magnetic();
        }
        case Rigid_Body:
            return Rigid_Body_Structure_Factors(job, pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
        case Symmetry_Modes:
            return Symmetry_Mode_Structure_Factors(job, pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
        case Modulated: {
            // Satellites of a vector flagged magnetic also carry the magnetic contribution.
            const int k = std::abs(job.Reflection_Arrays.IHKL(row, col));
            const float modulated =
                Modulated_Structure_Factors(job, pattern, reflection, phase, nsym, nat, offset, cen, h, s2);
            if (k != 0 && k <= Max_Operators && ph.Moment_Kvec_Used[std::size_t(k)] && ph.MagMat != 0)
                return modulated + stored_magnetic();
            return modulated;
        }
        default:
            stop_unavailable(ph.Jbt);
    }
}

}  // namespace Refinement_Calc
