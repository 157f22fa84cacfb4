// Scene files of the 3D structure viewer: the line forms shared by the phase scene, its magnetic
// block and the magnetic-domain scenes, and the pairing of a magnetic phase with the nuclear
// phase whose file it joins.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// One named colour of the scene files, components 0..1.
struct Scene_Colour {
    std::string_view Name;
    float R = 0.0f, G = 0.0f, B = 0.0f;
};
extern const std::array<Scene_Colour, 19> Scene_Colour_Table;

// Length of the working texts (view, background, atom and envelope texts).
inline constexpr std::size_t Scene_Text_Length = 132;

// Where the lines of a scene go: a unit, keeping the first failed write (the phase scene does
// not act on it; the domain scenes refuse to commit their file).
struct Scene_Sink {
    int unit = 0;
    runtime::Io_Result failure{};
    void Line(std::string_view text);
};

// The phase whose scene file magnetic phase n joins: the first of phases 1..n-1 whose name
// (a 164-character field) holds "magph" + n, one digit and a blank below 10, two digits from
// 10 on; 0 when none does. The search is case-sensitive.
int Magnetic_Scene_Partner(Refinement_Model::Refinement_Job& job, int phase);

// Which keywords end the atom text of a comment (the first present of BOND, CONN, POLY in that
// order of priority).
struct Bond_Keywords {
    bool Bond = true, Conn = true, Poly = true;
};

// The atom text of an 80-character comment: from after its "#" up to the character before the
// first present ending keyword (or to column 80), 132 characters blank-filled, a colour name
// after "COLOR" replaced by its components and 1.0 (4F5.2).
std::string Scene_Atom_Text(std::string_view comment, const Bond_Keywords& ends);
// Replaces the first colour name of the table (searched from the last entry down, each padded
// to 9 characters) found in `search` (the same length as text) by its components in text.
bool Replace_Colour_Name(std::string& text, std::string_view search);
// The species of a magnetic atom type: characters 2 and 3, or 2 alone when 3 is a digit,
// padded to 4 ("MFE3" gives "FE", "MV3" gives "V").
std::string Scene_Species(std::string_view typ);

// The CELL line and the box line of a cell with its 80-character comment.
void Write_Scene_Cell_Lines(Scene_Sink& out, const std::array<float, 6>& cell, std::string_view cell_comment);

// The magnetic-atom line (label of 6 characters, 10 for the basis-function labels) and the
// moment line; a moment line without text stops after the phase.
void Write_Magnetic_Atom_Line(Scene_Sink& out, std::string_view label, int label_width, std::string_view species,
                              const Refinement_Model::Real3& x, std::string_view envelope);
void Write_Moment_Line(Scene_Sink& out, int k_index, int second, const Refinement_Model::Real3& re,
                       const Refinement_Model::Real3& im, float phase, const std::string* text);

// The propagation-vector lines of a magnetic block: the zero vector for Nvk 0, otherwise the
// first Nvk vectors (half of them when the vectors were given with -k).
void Write_Scene_K_Lines(Scene_Sink& out, const Refinement_Model::Phase_Record& ph);

// The comment of an atom that holds "ENVELOP": the envelope text from that keyword to column 80.
// Returns false (envelope unchanged) when the comment has none.
bool Scene_Envelope(std::string_view comment, std::string& envelope);

// A moment given along Cartesian axes brought to components along the cell axes:
// (Orth_Cr_cel v) times (a, b, c) component by component.
Refinement_Model::Real3 Crystal_Moment(const LTMD_Unit_Cell::Cell_Type& cell, const Refinement_Model::Real3& v);
// The helix moments: Re = C(mr first column of E), Im = C(mi second column), E = Rz(phi) Ry(theta) Rz(chi).
void Helix_Moments(const LTMD_Unit_Cell::Cell_Type& cell, float mr, float mi, float chi, float phi, float theta,
                   Refinement_Model::Real3& re, Refinement_Model::Real3& im);
// A spherical moment (modulus, azimuth, polar angle) in components along the cell axes.
Refinement_Model::Real3 Spherical_Crystal_Moment(const LTMD_Unit_Cell::Cell_Type& cell, float m, float phi, float theta);

// The real and imaginary parts of the moment of a general magnetic atom: the helix form when Hel
// is 2, the spherical form when `spherical`, otherwise the components as they stand.
void General_Atom_Moments(const Refinement_Model::Phase_Record& ph, const Refinement_Model::Atom_Record& a,
                          bool spherical, Refinement_Model::Real3& re, Refinement_Model::Real3& im);
// The moment of a basis-function atom of phase `phase` under operator op (1-based): the sum over
// the phase's basis functions of c_i (BR + i BI), c_i = C_i or i C_i by the coefficient's kind,
// with the atom's representation counted after those of the earlier phases. Nine coefficients
// are held per atom, so further basis functions take no part.
void Basis_Atom_Moments(Refinement_Model::Refinement_Job& job, int phase, const Refinement_Model::Atom_Record& a, int op, Refinement_Model::Real3& re,
                        Refinement_Model::Real3& im);

// The magnetic block ("{" .. "}") of phase `phase` in the given mode (-1, -10 or a partner q).
void Write_Scene_Magnetic_Block(Refinement_Model::Refinement_Job& job, Scene_Sink& out, int phase, int atom_offset, int mode);

// The text cut or blank-padded to n characters (a fixed-length field).
std::string Scene_Field(std::string_view text, std::size_t n);

}  // namespace Refinement_Output
