// Records of the structure searches that a job holds (refinement_job.hpp): the reference lists
// of the search parameters and the sizes of the configuration store.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <vector>

#include "library/crystal/fcalc_vector.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/arrays.hpp"
#include "refinement/model/model_record_types.hpp"

namespace Refinement_Search {

inline constexpr int Max_Atom_References = 2490;
inline constexpr int Max_Other_References = 830;
// A search run moves at most as many parameters as the phase-pattern and domain lists have
// first places.
inline constexpr int Max_Search_Parameters = Max_Other_References;

// One list per family; place l (1-based) holds the first reference of search parameter l,
// places Nre+1, Nre+2, ... the constrained partners in the order of the parameters. Count(l)
// is +n for n atom references, -n for phase-pattern or domain references, 0 for none.
// An atom reference is 65 * atom + kind; a phase-pattern reference a position f (1..1800); a
// domain reference r <= n is component 1 of domain r, r > n component 2 of domain r - n.
struct Search_Reference_Lists {
    int Nre = 0;
    std::array<int, Max_Atom_References + 1> Atom{};           // [0] unused
    std::array<int, Max_Other_References + 1> Phase_Pattern{};  // [0] unused
    std::array<int, Max_Other_References + 1> Domain{};         // [0] unused
    std::array<int, Max_Other_References + 1> Count{};          // [0] unused
};

inline constexpr int Max_Solutions = 10;

// Work storage of the search's structure-factor evaluations, sized once for the largest atom
// table, so that no evaluation allocates; the atoms of the phase staged last, gathered once per
// evaluation (their positions, displacement parameters, occupancies and f''), stay in it for
// the reflections that follow.
struct Search_Evaluation_Work {
    bool sized = false;
    LTMD_Fcalc::detail::Atom_Arrays atoms;
    std::vector<float> occ, biso, af, fpp, w;
    LTMD_Fcalc::detail::Derivative_Sums sums;
    std::array<float, std::size_t(Refinement_Model::Max_Operators) * LTMD_Fcalc::detail::Operator_Stride> terms{};
};

// The phase whose atoms are staged in the work storage.
struct Staged_Phase {
    int pattern = 0, phase = 0, nat = 0, offset = 0, n = 0, padded = 0;
};

// The reflection block of the search: what does not depend on the configuration, kept per
// reflection from the tabulation on, and the weighted terms of each atom with the values they
// were formed with.
struct Block_Table {
    bool valid = false;
    int pattern = 0, phase = 0, offset = 0, first = 0, last = 0, nat = 0, nsym = 0, nref = 0;
    // Per operator q and reflection r = first - h, at q * nref + r: h' (3), H.t and the six
    // products of h' of the anisotropic factor.
    std::array<std::vector<float>, 10> terms;
    std::vector<float> s2;         // (sin(theta)/lambda)^2 of the stored REFS entry 4
    std::vector<float> f;          // per atom j and reflection r at j * nref + r: the tabulated term
    std::vector<float> fw, fppw;   // f Occ exp(-Biso s^2) and f'' Occ exp(-Biso s^2), same layout
    std::vector<float> occ, biso, fpp;  // per atom: the values fw and fppw were formed with
    std::vector<char> weighted;         // per atom: fw, fppw formed
    // Anisotropic factors T of every atom, operator and reflection at (j nsym + q) nref + r, with
    // the betas they were formed with; kept when they fit in Max_Kept_Factors values.
    std::vector<float> factor;
    std::vector<std::array<float, 6>> factor_beta;
    std::vector<char> factored;
    std::vector<float> c, sn, t, a, b, app, bpp;  // per reflection: work
};

// What the search's structure factors keep from one call to the next: the work storage with
// the staged atoms, the displaced positions of mode phases by global atom number (0-based),
// the staged phase and the reflection block.
struct Search_Structure_Factor_State_Record {
    Search_Evaluation_Work Work;
    std::array<Refinement_Model::Real3, Refinement_Model::Max_Atoms> Mode_Position{};
    Staged_Phase Staged;
    Block_Table Block;
};

// Positions of one atom's orbit written to the frames of the annealing.
inline constexpr int Max_Orbit = 192;

// The magnetic operators of a phase for its annealing frames, built on the first frame of the
// phase: the reduced operators and, for a centrosymmetric phase, their inverted copies, which
// take the magnetic matrix numbers of the operators they come from (kept here, the model's
// operator table is left as it is).
inline constexpr int Max_Frame_Operators = 2 * Max_Orbit;
struct Magnetic_Frame_Operators {
    bool Done = false;
    int Count = 0;
    std::array<LTMD::Mat3<int>, Max_Frame_Operators> Rotation{};
    std::array<LTMD::Vec3<float>, Max_Frame_Operators> Translation{};
    std::array<std::array<int, Max_Frame_Operators>, Refinement_Model::Max_Magnetic_Matrices> Matrix{};
    std::array<std::array<float, Max_Frame_Operators>, Refinement_Model::Max_Magnetic_Matrices> Matrix_Phase{};
    LTMD_Unit_Cell::Cell_Type Cell{};
};

// The annealing's output files while a run writes them: whether the frame file is open, whether
// the orbit frames have carried the atom labels (the first frame of the job only), and the
// magnetic operators of each phase's frames. For the snapshot simann.scn of the searched phase:
// when the last one was written, the lowest cost of a cycle so far (the last new best), whether
// a cycle since has been left without one, the least time between two snapshots (a fifth of it
// for a new best), and the snapshots the run has written.
struct Annealing_Output_State {
    bool Frame_File_Open = false;
    bool Orbit_Labels_Written = false;
    std::chrono::steady_clock::duration Snapshot_Interval = std::chrono::milliseconds(250);
    long long Snapshots_Written = 0;
    std::chrono::steady_clock::time_point Snapshot_Time{};
    float Snapshot_Best_Cost = 0.0f;
    bool Snapshot_Best_Set = false;
    bool Snapshot_Pending = false;
    std::array<Magnetic_Frame_Operators, Refinement_Model::Max_Phases> Frame_Operators{};
};

}  // namespace Refinement_Search
