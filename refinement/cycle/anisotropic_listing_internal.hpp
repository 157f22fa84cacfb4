// What the strain, size and shift blocks of the profile listing share: the slots of one phase
// in one pattern with this call's shifts and deviations, and a fixed list of the numbers of
// one record.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "refinement/cycle/profile_results.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle::Anisotropic_Listing {

// Slot s (1-based) of phase q in pattern p: its value after this cycle's shift, the shift
// and the deviation Write_Profile_Results computed for it in the same call.
struct Slots {
    const Refinement_Model::Pattern_Record& pattern;
    const Refinement_Model::Phase_Pattern_Record& pair;
    const Refinement_Model::Phase_Record& phase;
    const Profile_Results_Work& work;
    float v(int s) const { return pair.Profile_Value[std::size_t(s - 1)]; }
    float sh(int s) const { return work.Profile_Slot_Shifts[std::size_t(s - 1)]; }
    float e(int s) const { return work.Profile_Slot_Sigmas[std::size_t(s - 1)]; }
    // The peak shape of the phase in the pattern (0 there means the pattern's own).
    int npr() const { return pair.Npr != 0 ? pair.Npr : pattern.Npr; }
};

// Nothing for a pattern or phase outside the model.
inline std::optional<Slots> Slots_Of(Refinement_Model::Refinement_Job& job, int pattern, int phase) {
    using namespace Refinement_Model;
    if (pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases) return std::nullopt;
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    return Slots{p, p.Phase[std::size_t(phase - 1)], job.Phase[std::size_t(phase - 1)], Last_Profile_Results(job)};
}

// The numbers of one record, in order (the longest here holds 18: six triples).
class Numbers {
public:
    void add(float x) {
        if (count_ < values_.size()) values_[count_++] = x;
    }
    // Value, shift and deviation of each slot.
    void triples(const Slots& w, int first, int last) {
        for (int s = first; s <= last; ++s) add(w.v(s)), add(w.sh(s)), add(w.e(s));
    }
    // Value and deviation of each slot.
    void pairs(const Slots& w, int first, int last) {
        for (int s = first; s <= last; ++s) add(w.v(s)), add(w.e(s));
    }
    void values(const Slots& w, int first, int last) {
        for (int s = first; s <= last; ++s) add(w.v(s));
    }
    void sigmas(const Slots& w, int first, int last) {
        for (int s = first; s <= last; ++s) add(w.e(s));
    }
    std::span<const float> all() const { return {values_.data(), count_}; }

private:
    std::array<float, 48> values_{};
    std::size_t count_ = 0;
};

}  // namespace Refinement_Cycle::Anisotropic_Listing
