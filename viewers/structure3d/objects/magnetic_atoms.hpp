// Magnetic atoms: their orbit positions and moment terms, computed once from the magnetic
// description when they are added, and the drawing of their moments as arrows (and envelopes)
// at every orbit position and lattice translation inside the box. Addressed from 1 in order.
#pragma once

#include <array>
#include <complex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "viewers/structure3d/objects/magnetic_description.hpp"
#include "viewers/structure3d/render/primitives.hpp"

namespace Scenexa {

using Complex3 = std::array<std::complex<float>, 3>;

struct Moment_Term {
    int k_index = 0;       // 1-based entry of k_vectors
    int operator_set = 0;  // 1-based set of magnetic_operator_texts
    Complex3 coefficient{};  // at the atom's given position
    float phase = 0.0f;      // cycles, moved to the wrapped position
    std::vector<Complex3> image_coefficients;  // one per orbit position
    Colour4 arrow_colour{};
};

struct Magnetic_Atom {
    std::string label;   // 10 characters
    std::string symbol;  // 2 characters
    Vec3f position{};    // wrapped into [0, 1)
    std::vector<Vec3f> orbit_positions;  // nsym x lattice points images, duplicates kept
    std::vector<Moment_Term> moment_terms;
    bool hidden = false;
    bool total_moment = false;  // one arrow for the sum of the terms
    bool envelope_shown = false;
    Colour4 envelope_colour{};
    bool edge_shown = false;
    Colour4 edge_colour{};
    float edge_width = 1.0f;
    float moment_scale = 1.0f;
    // First of the atom's consecutive lists: 1, or n + 1 with the envelope, or 2n + 1 with the
    // envelope and its edge (n orbit positions).
    Display_List display_list_base = 0;
};

// What a magnetic atom is made from: label, element symbol and position; n moment terms, one
// entry of each array per term (propagation vector and operator set numbered from 1,
// coefficient, phase, arrow colour); moment scale and flags; and the envelope and edge settings,
// defaults where not given. The arrays are read during the call only.
struct Magnetic_Atom_Input {
    std::string_view label{};
    std::string_view symbol{};
    Vec3f position{};
    std::span<const int> k_index{};
    std::span<const int> operator_set{};
    std::span<const Complex3> coefficient{};
    std::span<const float> phase{};
    std::span<const Colour4> colour{};
    float moment_scale = 1.0f;
    bool hidden = false;
    bool total_moment = false;
    int n = 0;
    std::optional<bool> envelope_shown{};
    std::optional<Colour4> envelope_colour{};
    std::optional<bool> edge_shown{};
    std::optional<Colour4> edge_colour{};
    std::optional<float> edge_width{};
};

// Appends a magnetic atom with n moment terms (arrays of n entries; coefficient and colour one
// per term): orbit positions from the symmetry texts and lattice, image coefficients from the
// magnetic operators; compiles it and rebuilds the master list. Terms beyond Max_Moment_Terms,
// and terms whose k_index names no propagation vector or whose operator_set names no set (while
// there are symmetry texts), are dropped with a message in Magnetic_Message; without a lattice
// letter the lattice is taken as P, with a message.
void Add_Magnetic_Atom(const Magnetic_Atom_Input& input);
// The atom that Add_Magnetic_Atom appends, with its orbit, terms and drawing settings but no
// display lists (no OpenGL call): the same input and the same rules.
Magnetic_Atom Make_Magnetic_Atom(const Magnetic_Atom_Input& input);
// Removes the n-th magnetic atom with its lists and recompiles the master list when there is
// one; nothing when n names no atom.
void Delete_Magnetic_Atom(int n);
// Number of consecutive display lists of an atom (1, n + 1 or 2n + 1).
int Magnetic_List_Count(const Magnetic_Atom& atom);

// The moment of a term at orbit position i (1-based) in the cell moved by t, along a, b, c;
// zero when i names no orbit position or the term's k_index no longer names a vector.
Vec3f Term_Moment(const Moment_Term& term, int i, const std::array<int, 3>& t);
// Point j (0..200) of the envelope of orbit position i (1-based): the sum of the terms at phase
// -j/200 of a period, times moment_scale / 2, in Cartesian components when a cell exists.
Vec3f Envelope_Point(const Magnetic_Atom& atom, int i, int j);
// One moment arrow m (crystal axes) in colour c at the current origin.
void Draw_Moment_Arrow(const Vec3f& m, const Colour4& c, float moment_scale);
// Hides or shows every magnetic atom; rebuilds the master list.
void Set_All_Magnetic_Atoms_Hidden(bool flag);
void Rebuild_Magnetic_Master_List();
// Compiles an atom's envelope lists and its main list.
void Compile_Magnetic_Atom(Magnetic_Atom& atom);
void Compile_All_Magnetic_Atoms();
// Per frame: recompiles all magnetic atoms when the box or cell changed, then calls the master
// list (nothing while there is none).
void Draw_Magnetic_Atoms();
// Removes every magnetic atom with its lists and releases the master list.
void Delete_All_Magnetic_Atoms();

}  // namespace Scenexa
