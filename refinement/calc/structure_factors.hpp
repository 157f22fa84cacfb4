// The structure-factor routines of the refinement: one reflection of one pattern for one phase
// per call, with the common argument list every kind of phase shares. Numbers are 1-based
// (pattern, reflection row of the pattern's reflection arrays, phase); atoms of phase ph are
// the global atoms offset+1 .. offset+nat.
#pragma once

#include <array>

#include "refinement/calc/object_form_factors.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// The squared structure factor of reflection `reflection` of `pattern` for an ordinary crystal
// structure (Jbt 0 and the nuclear part of +-10), times the phase's Intensity_Factor. Writes
// ASFA/BSFA (unless Irf is 3 or -4, when the stored part is added), PHASEN when asked for, and
// adds dF2/dvalue times each slot's multiplier (its full value, as the shifts and the standard
// deviations use it) to DERIV when derivatives are wanted (refined parameters exist, |Cry| < 2,
// the phase has atom codes). The caller clears DERIV.
float Nuclear_Structure_Factors(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase, int nsym,
                                int nat, int offset, int cen, const std::array<float, 3>& h, float s2);
// The same with the derivatives added to deriv[0 .. size - 1] instead of DERIV, in the calling
// thread's own work storage: for atoms without an object form factor (see below) it reads the
// job and writes only the reflection's ASFA, BSFA and FHASEN, so that it may run for several
// reflections at once on several threads.
float Nuclear_Structure_Factors_Into(Refinement_Model::Refinement_Job& job, float* deriv, int size, int pattern,
                                     int reflection, int phase, int nsym, int nat, int offset, int cen,
                                     const std::array<float, 3>& h, float s2);
// Whether no atom offset + 1 .. offset + nat has an object form factor in the pattern.
bool Nuclear_Atoms_Of_Plain_Form_Factors(const Refinement_Model::Refinement_Job& job, int pattern, int nat, int offset);

// Form factor f (with f') and anomalous part f'' of scattering record j (1-based) of the pattern
// at s^2: the user table when the pattern has one for j, else the four Gaussians and c, turned
// into the Mott-Bethe factor for electrons (|jtyp| 4). A record outside the table gives f = 1,
// f'' = 0.
struct Record_Form_Factor_Value {
    float f = 1.0f, fpp = 0.0f;
};
Record_Form_Factor_Value Record_Form_Factor(Refinement_Model::Refinement_Job& job, int pattern, const Refinement_Model::Pattern_Record& pat, int jtyp, int j,
                                            float s2);

// The form factors of a pattern's scattering records at one s^2, each record formed at its
// first use: the atoms of a reflection share a few records.
class Record_Form_Factor_Cache {
public:
    Record_Form_Factor_Cache(Refinement_Model::Refinement_Job& job, int pattern, const Refinement_Model::Pattern_Record& pat,
                             int jtyp, float s2)
        : job_(job), pattern_(pattern), jtyp_(jtyp), s2_(s2), pat_(pat) {}
    // Record j (1-based); outside the table f = 1, f'' = 0.
    Record_Form_Factor_Value operator()(int j) {
        if (j <= 0 || j > Refinement_Model::Max_Scattering_Entries) return {};
        const auto k = static_cast<std::size_t>(j);
        if (!formed_[k]) {
            record_[k] = Record_Form_Factor(job_, pattern_, pat_, jtyp_, j, s2_);
            formed_[k] = true;
        }
        return record_[k];
    }

private:
    Refinement_Model::Refinement_Job& job_;
    int pattern_, jtyp_;
    float s2_;
    const Refinement_Model::Pattern_Record& pat_;
    std::array<Record_Form_Factor_Value, Refinement_Model::Max_Scattering_Entries + 1> record_{};
    std::array<bool, Refinement_Model::Max_Scattering_Entries + 1> formed_{};
};

// The indices h' = hR rotated by operator k (1-based) of the phase, and h.t of its translation.
struct Rotated_Indices {
    std::array<float, 3> hr{};
    float ht = 0.0f;
};
Rotated_Indices Operator_Indices(const Refinement_Model::Phase_Record& ph, int k, const std::array<float, 3>& h);

// Phase angle of A + iB in [0, 2 pi), in radians; 0 for |A + iB|^2 below 1e-5.
float Phase_Angle(float a, float b);

// The routine of the phase's kind (Jbt): nuclear; the stored FF for Jbt +-2, +-3; kinds whose
// routines are not in this build stop with " Structure factors of phase kind Jbt = <j>: not
// available in this build".
float Phase_Structure_Factor(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase, int nsym,
                             int nat, int offset, int cen, const std::array<float, 3>& h, float s2);

// The form factor of an extended object for one operator: pattern, phase, the atom's form-factor
// index J (negative: the object's chemical species is -J), the atom's global number (1-based),
// s^2 and the rotated indices h' = hR. Returns the complex factor (real, imag) and its
// derivatives with respect to atom slots 19..64 in d_real[m - 1], d_imag[m - 1].
using Object_Factor_Routine = void (*)(Refinement_Model::Refinement_Job& job, int pattern, int phase, int species,
                                       int atom, float s2, const std::array<float, 3>& h_rotated, float& real,
                                       float& imag, std::array<float, Refinement_Model::Atom_Parameter_Slots>& d_real,
                                       std::array<float, Refinement_Model::Atom_Parameter_Slots>& d_imag);

// The object routines the nuclear structure factors call for atoms with J < 0: the harmonic
// shape for atoms of type "SASH", the general one for the others (object_form_factors.hpp).
// Tests may install their own; a routine set to null stops an object atom's reflection with
// " Form factors of extended objects: not available in this build".
struct Object_Form_Factor_Routines {
    Object_Factor_Routine Object_Form_Factor = Shape_Object_Form_Factor;
    Object_Factor_Routine Object_Harmonic_Form_Factor = Harmonic_Object_Form_Factor;
};
inline Object_Form_Factor_Routines Object_Routines;

}  // namespace Refinement_Calc
