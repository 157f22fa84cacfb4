// The two-step conversions: each runs two conversions in place on its working copy and
// stops at the first that leaves the error flag set, so the input is never replaced by a
// half-converted molecule.
#include <string>

#include "library/molecules/molecule_chained.hpp"
#include "library/molecules/molecule_chained_internal.hpp"
#include "library/molecules/molecule_conversions.hpp"

namespace LTMD_Molecules {

namespace {

using detail::Conversion_Messages;
using detail::Run_Conversion;
using detail::set_routine_error;

// Runs the two steps; after a failed step, the message of that step is replaced by the
// routine's "Intermediate procedure fail" message when `replace` is true, kept otherwise.
template <class First, class Second>
bool two_steps(Molecule_Record& work, std::string_view routine, bool replace, First&& first, Second&& second) {
    // A step returns nothing, so the error flag is its only verdict. Called without an output, it
    // replaces `work` on success and leaves it as it was on failure.
    first(work);
    if (Molecule_Error) {
        // The caller then reads, for example, "Error in Spherical_to_Fractional: Intermediate
        // procedure fail (I)!" and no longer sees the step's own reason.
        if (replace) set_routine_error(routine, "Intermediate procedure fail (I)!");
        return false;
    }
    // The order is bound by the type letter: the first step leaves "C" in `work`, and the second
    // refuses any other source.
    second(work);
    if (Molecule_Error) {
        if (replace) set_routine_error(routine, "Intermediate procedure fail (II)!");
        return false;
    }
    return true;
}

}  // namespace

void Zmatrix_to_Fractional(Molecule_Record& molecule, const LTMD_Unit_Cell::Cell_Type& cell, Molecule_Record* output) {
    constexpr Conversion_Messages text{"Zmatrix_to_Fractional", "the input molecule is not in Zmatrix coordinates",
                                       "No atoms found"};
    Run_Conversion(molecule, output, 'Z', 'F', text, [&](Molecule_Record& m) {
        // With `replace` false, a bad bond angle or reference is still reported with the atom's
        // label or number. Atom 1 leaves the first step at (0, 0, 0), so its fractional position
        // is Centre itself.
        return two_steps(
            m, text.routine, false, [](Molecule_Record& w) { Zmatrix_to_Cartesian(w); },
            [&](Molecule_Record& w) { Cartesian_to_Fractional(w, cell); });
    });
}

void Spherical_to_Fractional(Molecule_Record& molecule, const LTMD_Unit_Cell::Cell_Type& cell,
                             Molecule_Record* output) {
    constexpr Conversion_Messages text{"Spherical_to_Fractional", "the input molecule is not in Spherical coordinates",
                                       "No atoms are defined"};
    Run_Conversion(molecule, output, 'S', 'F', text, [&](Molecule_Record& m) {
        // In_Crystal is tested only by the second step, so a molecule without it gets as far as
        // Cartesian and fails with (II).
        return two_steps(
            m, text.routine, true, [](Molecule_Record& w) { Spherical_to_Cartesian(w); },
            [&](Molecule_Record& w) { Cartesian_to_Fractional(w, cell); });
    });
}

// Needs no cell, as both steps stay in the molecule's own frame. Atom 2 at distance 1.5 becomes
// (1.5, 0, 0), then r = 1.5, theta = 90, phi = 0.
void Zmatrix_to_Spherical(Molecule_Record& molecule, Molecule_Record* output) {
    constexpr Conversion_Messages text{"Zmatrix_to_Spherical", "the input molecule is not in Zmatrix coordinates",
                                       "No atoms found"};
    Run_Conversion(molecule, output, 'Z', 'S', text, [&](Molecule_Record& m) {
        return two_steps(
            m, text.routine, true, [](Molecule_Record& w) { Zmatrix_to_Cartesian(w); },
            [](Molecule_Record& w) { Cartesian_to_Spherical(w); });
    });
}

// For a molecule placed in a crystal r is measured from Centre; otherwise from atom 1, which the
// first step moves to the origin.
void Fractional_to_Spherical(Molecule_Record& molecule, const LTMD_Unit_Cell::Cell_Type& cell,
                             Molecule_Record* output) {
    constexpr Conversion_Messages text{"Fractional_to_Spherical", "the input molecule is not in Fractional coordinates",
                                       "No atoms are defined"};
    Run_Conversion(molecule, output, 'F', 'S', text, [&](Molecule_Record& m) {
        return two_steps(
            m, text.routine, true, [&](Molecule_Record& w) { Fractional_to_Cartesian(w, cell); },
            [](Molecule_Record& w) { Cartesian_to_Spherical(w); });
    });
}

void Fractional_to_Zmatrix(Molecule_Record& molecule, const LTMD_Unit_Cell::Cell_Type& cell, Molecule_Record* output) {
    constexpr Conversion_Messages text{"Fractional_to_Zmatrix", "the input molecule is not in Fractional coordinates",
                                       "No atoms are defined"};
    Run_Conversion(molecule, output, 'F', 'Z', text, [&](Molecule_Record& m) {
        // The cell lets Centre move to atom 1, which need not lie at the molecule's origin. Fewer
        // than three atoms fail here with (II). Unless Connectivity_Set is true, the atoms may
        // come out reordered.
        return two_steps(
            m, text.routine, true, [&](Molecule_Record& w) { Fractional_to_Cartesian(w, cell); },
            [&](Molecule_Record& w) { Cartesian_to_Zmatrix(w, nullptr, cell); });
    });
}

}  // namespace LTMD_Molecules
