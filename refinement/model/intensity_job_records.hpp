// Records of the integrated-intensity work that a job holds (refinement_job.hpp): the Laue
// reflection lists and corrections and the agreement factors of the last calculation.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>
#include "refinement/model/model_record_types.hpp"

namespace Refinement_Intensities {

// Reflections generated per Laue phase. Phases flagged as Laue phases are numbered 1, 2, ...
// in phase order (their slot); each slot has a column of Rows generated reflections, sorted by
// ascending sin(theta)/lambda. Empty vectors mean the lists are not made.
struct Laue_Generated_Reflection_Lists {
    // per phase (1-based phase n at index n - 1)
    std::array<bool, Refinement_Model::Max_Phases> Laue_Flag{};    // contributes to a Uni = 10 pattern
    std::array<int, Refinement_Model::Max_Phases> Generated_Count{};  // 0 for phases without the flag
    std::array<int, Refinement_Model::Max_Phases> Slot{};          // slot of the phase, 0 = none

    int Rows = 0;   // capacity W of each slot's column
    int Slots = 0;  // number of flagged phases
    std::vector<std::array<int, 3>> HKL;         // Rows x Slots
    std::vector<float> Sin_Theta_Lambda;         // Rows x Slots, ascending in each column
    std::vector<unsigned char> Measured;         // Rows x Slots: an observed reflection was assigned
    std::vector<float> Work_Real_1;              // Rows x Slots, cleared; for the intensity calculation
    std::vector<float> Work_Real_2;              // Rows x Slots, cleared; for the intensity calculation

    bool Allocated() const { return !HKL.empty(); }
    std::size_t Index(int j, int slot) const {  // 1-based row j, slot
        return static_cast<std::size_t>(j - 1) +
               static_cast<std::size_t>(Rows) * static_cast<std::size_t>(slot - 1);
    }
};

// One entry of the correction list: the reflection and its Laue correction factors.
struct Laue_Correction_Entry {
    int h = 0;
    int k = 0;
    int l = 0;
    float Lambda = 0.0f;
    float Flux = 1.0f;
    float Absorption = 1.0f;
    float Efficiency = 1.0f;
    float Extinction = 1.0f;
};

// The corrections of the last intensity calculation: n entries in use out of Entry.size().
// Its room only grows, to the largest phase-1 reflection count of the Laue patterns.
struct Laue_Correction_Record {
    int n = 0;
    std::vector<Laue_Correction_Entry> Entry;
    bool Allocated() const { return !Entry.empty(); }
    Laue_Correction_Entry& At(int j) { return Entry[static_cast<std::size_t>(j - 1)]; }  // 1-based
};

// The factors of the last call, in percent (Chi2 as it is). A factor whose denominator is zero
// (no included observation, no more observations than parameters) is 0.
struct Intensity_Agreement_Values {
    float RF2 = 0.0f, RF2w = 0.0f, RF = 0.0f, Chi2 = 0.0f;
    float RFlip = 0.0f, RFlipW = 0.0f;  // flipping ratios
    float RF2_fund = 0.0f, RF_fund = 0.0f, RF2w_fund = 0.0f;  // phases with propagation vectors
    float RF2_sat = 0.0f, RF_sat = 0.0f, RF2w_sat = 0.0f;
    int Observations = 0;  // closing reflections included in the sums
};

inline constexpr int Histogram_Points = 100;

// One member of the observation group being closed, for the density-map rows.
struct Map_Group_Row {
    int h = 0, k = 0, l = 0;
    float A = 0, B = 0, Fcalc = 0, Fobs = 0, Phase_Degrees = 0, Sigma_F = 0, s = 0;
};

// The work areas of the intensity routines, kept by the job from one call to the next so that
// no reflection allocates once the largest block has been seen; each is filled by a call
// before it is read.
struct Intensity_Work_Record {
    // The density-map rows of a group: grown with the largest block met, so that no group of
    // any pattern runs past it.
    std::vector<Map_Group_Row> Map_Group_Rows;
    // Laue patterns: the derivatives of the generated reflections' F2 (one row of npar per
    // reflection) and the accumulator of one observation.
    std::vector<float> Laue_Stored_Derivatives;
    std::vector<float> Laue_Accumulator;
    // The line buffer of the Laue intensity reader.
    std::string Laue_Reader_Line;
    // Magnetic intensities: DERIV as the caller left it, and the weighted sum of the calls'
    // derivatives.
    std::vector<float> Magnetic_Base;
    std::vector<float> Magnetic_Sum;
};

}  // namespace Refinement_Intensities
