// What the reflection routines of every pattern kind share while they prepare one reflection:
// the refined quantities of its phase and pattern, the derivative entries they receive, the
// phase's reciprocal metric and the atom numbering.
#pragma once

#include <algorithm>
#include <cstddef>

#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// A refined quantity: its parameter number (0 = not refined) and multiplier.
struct Refined {
    int number = 0;
    float multiplier = 0.0f;
};

// The quantity of a code: the decoded number and multiplier once the set-up has decoded the
// codes, the codeword's parts before.
inline Refined Decoded(Refinement_Model::Refinement_Job& job, float code, int number) {
    if (job.Job.Codes_Decoded) return {number, code};
    const Refinement_Model::Codeword_Parts c = Refinement_Model::Split_Codeword(code);
    return {c.Number, c.Multiplier};
}

// Everything one reflection's calculation reads and keeps while it runs.
struct Reflection_Work {
    const Refinement_Model::Pattern_Record* pattern = nullptr;
    const Refinement_Model::Phase_Pattern_Record* slots = nullptr;
    int limit = 0;  // parameters that DERIV takes: min(NPAR, its size)

    float Value(int slot) const { return slots->Profile_Value[std::size_t(slot - 1)]; }
    float Place_Value(int place) const { return pattern->Pattern_Value[std::size_t(place - 1)]; }
    Refined Profile(Refinement_Model::Refinement_Job& job, int slot) const {
        const auto s = std::size_t(slot - 1);
        return Decoded(job, slots->Profile_Code[s], slots->Profile_Param_Number[s]);
    }
    Refined Place(Refinement_Model::Refinement_Job& job, int place) const {
        const auto s = std::size_t(place - 1);
        return Decoded(job, pattern->Pattern_Code[s], pattern->Pattern_Param_Number[s]);
    }
    // DERIV(number) += multiplier x value: every quantity a parameter moves enters with its
    // multiplier, as the shift applied to it does.
    void Add(Refinement_Model::Refinement_Job& job, Refined r, float value) const {
        if (r.number < 1 || r.number > limit) return;
        job.Parameter_Arrays.DERIV[std::size_t(r.number - 1)] += r.multiplier * value;
    }
    void Add_Slot(Refinement_Model::Refinement_Job& job, int slot, float value) const {
        Add(job, Profile(job, slot), value);
    }
    void Add_Place(Refinement_Model::Refinement_Job& job, int place, float value) const {
        Add(job, Place(job, place), value);
    }
};

// The metric slot of A (the coefficients A .. F are slots 6 .. 11).
inline constexpr int Metric_First_Slot = 6;

// The 1/d^2 form of the phase from its metric slots, in the layout the width routines and the
// corrections read (upper triangle A F E / B D / C).
inline Refinement_Broadening::Quadratic_Form Metric_Form(const Reflection_Work& w) {
    Refinement_Broadening::Quadratic_Form m{};
    m[0][0] = w.Value(Metric_First_Slot);
    m[1][1] = w.Value(Metric_First_Slot + 1);
    m[2][2] = w.Value(Metric_First_Slot + 2);
    m[1][2] = w.Value(Metric_First_Slot + 3);
    m[0][2] = w.Value(Metric_First_Slot + 4);
    m[0][1] = w.Value(Metric_First_Slot + 5);
    return m;
}

using Refinement_Model::Atom_Offset;

}  // namespace Refinement_Cycle
