/*
 * Writes to the listing the description of an atom's non-spherical scattering model, choosing the
 * block by the atom's type text. Both public writers take the same path: atom_of_type finds the
 * atom and checks its type, the atom's Spc picks a record, and small helpers print that record
 * line by line. Nothing in the job is changed, and an atom or record number out of range ends the
 * call without output.
 */
#include "refinement/setup/density_blocks.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;

namespace {

constexpr std::string_view Lead = "  ";  // every line of the blocks but the matrix and angle rows
constexpr std::size_t Indices_Per_Line = 12;

void line(std::string_view text) { runtime::Write_Line(Listing_Unit, std::string(Lead) + std::string(text)); }

void lines(std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts) line(t);
}

// Unlike line(), this adds no Lead, so each format has to carry its own indent, such as the 15X of
// the matrix rows.
template <class... A>
void write(std::string_view format, const A&... items) {
    runtime::Write(Listing_Unit, format, items...);
}

// The slot is 1-based and is checked before the subtraction, so 0 or a slot past the table gives a
// null pointer, just as a type outside the list does. The pointer refers into the job's atom table
// and is not owned by the caller.
const Atom_Record* atom_of_type(const Refinement_Job& job, int i, std::initializer_list<std::string_view> types) {
    if (i < 1 || i > Max_Atoms) return nullptr;
    const Atom_Record& a = job.Atom[std::size_t(i - 1)];
    return std::find(types.begin(), types.end(), std::string_view(a.Typ)) == types.end() ? nullptr : &a;
}

// The index entries after their title, twelve to a line; each entry is `per_entry` I3 fields
// and two blanks.
void write_indices(std::string_view title, const Sash_Record& s, std::size_t per_entry) {
    // The count is clamped because it bounds the reads of Sash_Index; a negative count leaves the
    // title alone on its line.
    const std::size_t n = std::size_t(std::clamp(s.Ncoef, 0, Max_Sash_Coefficients));
    std::string text(title);
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t j = 0; j < per_entry; ++j) text += runtime::Format("(I3)", s.Sash_Index[k][j]);
        text += "  ";
        // A full line is flushed only when more entries follow, because the call after the loop
        // writes what remains. With 12 entries there is one line; with 13 the last one stands
        // alone on a second line, without the title.
        if ((k + 1) % Indices_Per_Line == 0 && k + 1 < n) {
            line(text);
            text.clear();
        }
    }
    line(text);
}

// The caller chooses how many exponents are meaningful for the model: 6 for the multipoles, 2 for
// the hybrid orbital, 1 for the others. The count is not checked here.
void write_radial(std::string_view title, const Orbital_Frame_Record& f, std::size_t count) {
    std::string text(title);
    for (std::size_t j = 0; j < count; ++j) text += runtime::Format("(I3)", f.Radial_Exponents[j]);
    line(text);
}

// The last branch takes whatever type is left, so it relies on the caller having let through only
// the five known types.
void write_model(std::string_view typ, const Orbital_Frame_Record& f) {
    if (typ == "MULT") {
        lines({" Scattering density approximated by multipolar development ", " List of 32 coefficients read:",
               "     A(00+), Zed(s1), B(00+), Zed(s2), A(11+), A(11-), A(10+)",
               "     Zed(1),  A(22+), A(22-),  A(21+), A(21-), A(20+), Zed(2)",
               "     A(33+),  A(33-), A(32+),  A(32-), A(31+), A(31-), A(30-)",
               "     Zed(3),  A(44+), A(44-),  A(43+), A(43-), A(42+), A(42-)", "     A(41+),  A(41-), A(40+),  Zed(4)"});
        write_radial(" Exponents of Slater Functions (ns1,ns2,n1,n2,n3,n4):", f, 6);
    } else if (typ == "DIPO") {
        lines({" Scattering density from a p-orbital (l=1) ", " List of 6+1 coefficients read:",
               "     Occ, A(11+), A(11-), Phi(11-), A(10+), Phi(10+), Zeff"});
        write_radial(" Radial Model (n):", f, 1);
    } else if (typ == "QUAD") {
        lines({" Scattering density from a d-orbital (l=2) ", " List of 10+1 coefficients read:",
               "          Occ, A(22+),   A(22-), Phi(22-), A(21+), Phi(21+), A(21-)",
               "     Phi(21-), A(20+), Phi(20+), Zeff"});
        write_radial(" Radial Model (n):", f, 1);
    } else if (typ == "HXAP") {
        lines({" Scattering density from a f-orbital (l=3) ", " List of 14+1 coefficients read:",
               "     Occ,      A(33+),   A(33-), Phi(33-),   A(32+), Phi(32+),   A(32-)",
               "     Phi(32-), A(31+), Phi(31+),   A(31-), Phi(31-),   A(30+), Phi(30+)", "     Zeff"});
        write_radial(" Radial Model (n):", f, 1);
    } else {  // DISP
        lines({" Scattering density from a hybrid sp-orbital ", " List of 8+1 coefficients read:",
               "          Occ,  A(11+),   A(11-), Phi(11-),   A(10+), Phi(10+),   A(00+)",
               "     Phi(00+), Zeff(p),  Zeff(s)"});
        write_radial(" Radial Model (np, ns):", f, 2);
    }
}

void write_local_frame(const Orbital_Frame_Record& f) {
    // The two descriptions exclude each other: either the text line naming the atoms is echoed, or
    // the angle and axis are printed.
    if (f.Local_Frame_By_Atoms) {
        line(" Local cartesian axes obtained from the following info: ");
        line(" -> V1 V2  Atoms 1->4 : " + std::string(LTMD_Text_Utilities::Trim_Right(f.Local_Frame_Atoms_Line)));
    } else {
        line(" Rotation to local cartesian axes: ");
        write("(15X,A,F8.4,A,3F8.4)", " -> Angle: ", f.Local_Frame_Angle, "    -> Axis: ", f.Local_Frame_Axis);
    }
}

}  // namespace

void Write_Harmonic_Block(const Refinement_Job& job, int i) {
    const Atom_Record* a = atom_of_type(job, i, {"SASH"});
    // Spc is a 1-based record number whose table depends on the atom's type: the harmonic records
    // here, the orbital frames in Write_Scattering_Density_Block.
    if (!a || a->Spc < 1 || a->Spc > Max_Sash_Records) return;
    const Sash_Record& s = job.Job.Sash[std::size_t(a->Spc - 1)];
    write("(2X,2A,A,I3)", "Symmetry Adapted Spherical Harmonics: ", runtime::Fixed(s.Sash_Type, 4),
          "   Number of coefficients: ", s.Ncoef);
    line("Transformation matrix to local cartesian axes: ");
    for (const auto& row : s.Sash_Matrix) write("(15X,3F10.4)", row);
    // The kind decides how many integers make one entry, three for ylmp and two for klj. Any other
    // kind ends the block after the matrix.
    if (s.Sash_Type == "ylmp")
        write_indices("Indices of ylmp (l,m,p): ", s, 3);
    else if (s.Sash_Type == "klj")
        write_indices("Indices of Klj (l,j): ", s, 2);
}

void Write_Scattering_Density_Block(const Refinement_Job& job, int i) {
    const Atom_Record* a = atom_of_type(job, i, {"MULT", "DIPO", "QUAD", "HXAP", "DISP"});
    if (!a || a->Spc < 1 || a->Spc > Max_Orbital_Frames) return;
    const Orbital_Frame_Record& f = job.Job.Orbital_Frame[std::size_t(a->Spc - 1)];
    write_model(a->Typ, f);
    write_local_frame(f);
}

// The phase number is not used. The type lists of the two calls do not overlap, so at most one of
// them writes and their order does not matter.
void Write_Atom_Density_Blocks(Refinement_Job& job, int, int i) {
    Write_Harmonic_Block(job, i);
    Write_Scattering_Density_Block(job, i);
}

}  // namespace Refinement_Setup
