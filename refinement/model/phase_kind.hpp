// The kinds of phase a control file gives by its Jbt number, and the questions the engine asks
// of them. The sign of Jbt is not part of the kind: it says how a magnetic phase gives its
// moments (negative: spherical components) or how stored intensities were given (negative:
// F^2 instead of integrated intensities); `Negative_Form` answers that.
#pragma once

#include <cstdlib>

#include "refinement/model/model_records.hpp"

namespace Refinement_Model {

enum class Phase_Kind {
    Nuclear = 0,               // crystal structure from its atoms
    Magnetic = 1,              // magnetic structure only (Cartesian, spherical, helical or basis functions)
    Profile_Matching = 2,      // stored intensities, profile matching
    Reflection_File = 3,       // stored intensities read from a reflection file
    Rigid_Body = 4,            // crystal structure with rigid bodies
    Conical_Magnetic = 5,      // conical magnetic structure
    Symmetry_Modes = 6,        // crystal structure from symmetry-mode amplitudes
    Nuclear_And_Magnetic = 10, // nuclear and magnetic contributions in one phase
    Modulated = 15,            // modulated structure (nuclear with its magnetic part)
    Other = -1,                // any other Jbt
};

// The kind of phase a Jbt gives, whatever its sign.
constexpr Phase_Kind Phase_Kind_Of(int jbt) {
    switch (jbt < 0 ? -jbt : jbt) {
        case 0: return Phase_Kind::Nuclear;
        case 1: return Phase_Kind::Magnetic;
        case 2: return Phase_Kind::Profile_Matching;
        case 3: return Phase_Kind::Reflection_File;
        case 4: return Phase_Kind::Rigid_Body;
        case 5: return Phase_Kind::Conical_Magnetic;
        case 6: return Phase_Kind::Symmetry_Modes;
        case 10: return Phase_Kind::Nuclear_And_Magnetic;
        case 15: return Phase_Kind::Modulated;
        default: return Phase_Kind::Other;
    }
}
inline Phase_Kind Phase_Kind_Of(const Phase_Record& phase) { return Phase_Kind_Of(phase.Jbt); }

// A negative Jbt: spherical moment components, or stored F^2.
constexpr bool Negative_Form(int jbt) { return jbt < 0; }

// Jbt exactly: the kind in its positive form (0 counts as positive) or in its negative form.
constexpr bool Positive_Form_Of(int jbt, Phase_Kind k) { return !Negative_Form(jbt) && Phase_Kind_Of(jbt) == k; }
constexpr bool Negative_Form_Of(int jbt, Phase_Kind k) { return Negative_Form(jbt) && Phase_Kind_Of(jbt) == k; }

// Stored intensities (|Jbt| 2 or 3): the phase has no structure factors of its own.
constexpr bool Stored_Intensities(Phase_Kind k) {
    return k == Phase_Kind::Profile_Matching || k == Phase_Kind::Reflection_File;
}
// Purely magnetic phases (|Jbt| 1 or 5).
constexpr bool Magnetic_Only(Phase_Kind k) { return k == Phase_Kind::Magnetic || k == Phase_Kind::Conical_Magnetic; }
// Phases whose reflections carry a magnetic part next to the nuclear one (|Jbt| 10 or 15).
constexpr bool Magnetic_Part(Phase_Kind k) {
    return k == Phase_Kind::Nuclear_And_Magnetic || k == Phase_Kind::Modulated;
}
// Every phase with magnetic moments (|Jbt| 1, 5, 10 or 15).
constexpr bool Has_Moments(Phase_Kind k) { return Magnetic_Only(k) || Magnetic_Part(k); }

}  // namespace Refinement_Model
