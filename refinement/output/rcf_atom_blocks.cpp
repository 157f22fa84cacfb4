// The atoms of a phase in the control file, in the block of the phase's kind (nuclear,
// magnetic, modulated, rigid bodies), with the form-factor, multipole and orbital lines of the
// atoms that carry them, the symmetry modes and the multiple cell transformation. Every atom
// gets exactly the lines the control-file reader takes for it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/format_keeping_digits.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/limited_angles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_atom_block.hpp"
#include "refinement/model/rcf_rigid_body.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/rcf_phase_state.hpp"
#include "refinement/output/rcf_writer.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

namespace {

// The one factor for both directions: angles are multiplied by it on the way to the file and by
// its reciprocal in Rigid_Body_Angles_To_Radians, so the two conversions undo each other up to
// float rounding.
constexpr float Degrees_Per_Radian = 57.29577951308232f;

void Line(int unit, std::string_view text) { runtime::Write_Line(unit, text); }

// Parameter k (numbered from 1) of an atom, and its code.
float P(const Atom_Record& a, int k) { return a.Param[std::size_t(k - 1)]; }
float C(const Atom_Record& a, int k) { return a.Code[std::size_t(k - 1)]; }

// The label, type and comment as the file's fields hold them.
runtime::Fixed_Text_Out Label(const Atom_Record& a) { return Fixed(a.Atom, 6); }
runtime::Fixed_Text_Out Type(const Atom_Record& a) { return Fixed(a.Typ, 4); }
std::string_view Comment(const Atom_Record& a) { return Trim_Right(a.Atom_Comment); }

// Whether some atom of the phase carries lines of anisotropic betas.
bool Phase_Has_Betas(const Refinement_Job& job, int first, int nat) {
    // The range is counted from 0 in the job's atom list. The negative kinds -2 and -5 do not
    // count, since no betas are written for them either.
    for (int i = first; i < first + nat; ++i) {
        const int nt = job.Atom[std::size_t(i)].N_t;
        if (nt == 2 || nt == 5) return true;
    }
    return false;
}

// The six betas and their codes: (4X,5F9.5,F10.5[,A],/,4X,5F9.2,F10.2).
void Write_Nuclear_Betas(int unit, const Atom_Record& a, bool marked) {
    // The mark is text after the sixth beta, on the parameter line, so the codes below it keep
    // their columns. Atoms of N_t = 2 are written without it, those of N_t = 5 with it, after
    // their form-factor lines.
    if (marked)
        runtime::Write_Keeping_Digits(unit, "(4X,5F9.5,F10.5,A,/,4X,5F9.2,F10.2)", P(a, 13), P(a, 14), P(a, 15), P(a, 16), P(a, 17),
                       P(a, 18), " <- Betas 11,22,33,12,13,21", C(a, 13), C(a, 14), C(a, 15), C(a, 16), C(a, 17),
                       C(a, 18));
    else
        runtime::Write_Keeping_Digits(unit, "(4X,5F9.5,F10.5,/,4X,5F9.2,F10.2)", P(a, 13), P(a, 14), P(a, 15), P(a, 16), P(a, 17),
                       P(a, 18), C(a, 13), C(a, 14), C(a, 15), C(a, 16), C(a, 17), C(a, 18));
}

// Seven parameters from `from` and their codes, in the given edit list, with an optional mark.
void Write_Seven(int unit, const Atom_Record& a, int from, std::string_view format, std::string_view mark = {}) {
    // `from` is numbered from 1 like the k of P and C, so 19 points at index 18 and covers
    // parameters 19 to 25. The edit list must take fourteen reals, seven values and then seven
    // codes.
    const float* p = &a.Param[std::size_t(from - 1)];
    const float* c = &a.Code[std::size_t(from - 1)];
    // The number of items has to match the edit list: a format with an A between the two groups
    // needs a mark, and one without it must be called with the mark left empty.
    if (mark.empty())
        runtime::Write_Keeping_Digits(unit, format, p[0], p[1], p[2], p[3], p[4], p[5], p[6], c[0], c[1], c[2], c[3], c[4], c[5], c[6]);
    else
        runtime::Write_Keeping_Digits(unit, format, p[0], p[1], p[2], p[3], p[4], p[5], p[6], mark, c[0], c[1], c[2], c[3], c[4], c[5],
                       c[6]);
}

// `count` parameters from `from` (count below 7) and their codes: (nF10.5,/,nF10.2).
void Write_Short(int unit, const Atom_Record& a, int from, int count) {
    // A count of 4 gives (4F10.5,/,4F10.2): four parameters on one line and their four codes
    // below.
    const std::string format = "(" + std::to_string(count) + "F10.5,/," + std::to_string(count) + "F10.2)";
    std::vector<float> items;
    // All the parameters go in before the first code, because the format changes line only after
    // `count` items. Pairs of value and code would mix the two lines.
    for (int k = 0; k < count; ++k) items.push_back(P(a, from + k));
    for (int k = 0; k < count; ++k) items.push_back(C(a, from + k));
    runtime::Write_Keeping_Digits(unit, format, items);
}

// The next harmonic-shape record, for an atom of type SASH.
void Write_Sash_Record(Refinement_Job& job, int unit) {
    // The counter lives in the block state of the job, not in the atom, so records are matched to
    // SASH atoms purely by the order in which the atoms are written. Writing such an atom twice,
    // or leaving one out, would shift the records of those after it.
    int& index = RCF_Block_State(job).Sash_Index;
    ++index;
    // The counter has already moved on when no record is held for the atom, so the pairing of
    // later atoms does not depend on whether this one found its record.
    if (index < 1 || index > std::min(job.Job.Sash_Count, Max_Sash_Records)) return;
    const Sash_Record& s = job.Job.Sash[std::size_t(index - 1)];
    // Bounds the loops below to the coefficients the record has room for; a negative number gives
    // no index entries.
    const int ncoef = std::clamp(s.Ncoef, 0, Max_Sash_Coefficients);
    // The nine reals go column by column, as they are read.
    const Real33& m = s.Sash_Matrix;
    runtime::Write_Keeping_Digits(unit, "(A,I3,9F8.4)", Fixed(s.Sash_Type, 4), s.Ncoef, m[0][0], m[1][0], m[2][0], m[0][1], m[1][1],
                   m[2][1], m[0][2], m[1][2], m[2][2]);
    std::vector<int> entries;
    // The type decides how many indices a coefficient has: three for ylmp, two for types that
    // begin with klj. With 14 coefficients of type ylmp, 42 integers are collected, and the format
    // puts 12 triples on the first line and 2 on the next. Other types have no index lines.
    if (s.Sash_Type == "ylmp") {
        for (int k = 0; k < ncoef; ++k)
            for (int j = 0; j < 3; ++j) entries.push_back(s.Sash_Index[std::size_t(k)][std::size_t(j)]);
        runtime::Write(unit, "(12(1X,3I3))", entries);
    } else if (s.Sash_Type.rfind("klj", 0) == 0) {
        for (int k = 0; k < ncoef; ++k)
            for (int j = 0; j < 2; ++j) entries.push_back(s.Sash_Index[std::size_t(k)][std::size_t(j)]);
        runtime::Write(unit, "(11(2X,2I3))", entries);
    }
}

// Form-factor lines of an atom of a nuclear block (or a free atom of a rigid-body block), the
// harmonic-shape record of a SASH atom and the betas of N_t = 5.
void Write_Nuclear_Form_Factor(Refinement_Job& job, int unit, const Atom_Record& a) {
    // Parameters 19 to 32 go out as two groups of seven, each followed by its codes. The
    // harmonic-shape record comes next and the betas last, and this order has to stay, as the
    // lines are told apart by position.
    Line(unit, "! Form-factor refinable parameters");
    Write_Seven(unit, a, 19, "(7F10.4,/,7F10.2)");
    Write_Seven(unit, a, 26, "(7F10.4,/,7F10.2)");
    if (a.Typ == "SASH") Write_Sash_Record(job, unit);
    // N_t = -5 is read without betas.
    if (a.N_t == 5) Write_Nuclear_Betas(unit, a, true);
}

// The lines that follow the codes of a nuclear atom: betas (N_t = 2; -2 is read as an
// isotropic atom) or the form-factor lines (|N_t| = 4 or 5).
void Write_Nuclear_Kind_Lines(Refinement_Job& job, int unit, const Atom_Record& a) {
    // The sign matters for 2 but not for 4 and 5: N_t = -2 gets no further line, while -4 and -5
    // get the form-factor lines like their positive counterparts.
    if (a.N_t == 2) Write_Nuclear_Betas(unit, a, false);
    else if (std::abs(a.N_t) == 4 || std::abs(a.N_t) == 5) Write_Nuclear_Form_Factor(job, unit, a);
}

void Write_Nuclear_Atoms(Refinement_Job& job, int unit, int n, int first, int nat) {
    Line(unit, std::string("!Atom   Typ       X        Y        Z     Biso") + "       Occ     In Fin N_t Spc /Codes");
    // The heading for the betas appears once above the whole list, and only if at least one atom
    // of the phase has them.
    if (Phase_Has_Betas(job, first, nat))
        Line(unit, std::string("!    beta11   beta22   beta33   beta12") + "   beta13   beta23  /Codes");
    // The five factors belong to x, y, z, Biso and Occ in that order. They multiply the values
    // alone; the codes are written as they are held.
    const auto f = RCF_Coordinate_Factors(job, n);
    for (int i = first; i < first + nat; ++i) {
        const Atom_Record& a = job.Atom[std::size_t(i)];
        runtime::Write_Keeping_Digits(unit, "(a,1x,a,2x,4f9.5,f10.5,3i4,i5,2x,a/13x,4f9.2,f10.2)", Label(a), Type(a), P(a, 1) * f[0],
                       P(a, 2) * f[1], P(a, 3) * f[2], P(a, 4) * f[3], P(a, 5) * f[4], a.In, a.Fin, a.N_t, a.Spc,
                       Comment(a), C(a, 1), C(a, 2), C(a, 3), C(a, 4), C(a, 5));
        Write_Nuclear_Kind_Lines(job, unit, a);
    }
}

// ---- Form-factor, multipole and orbital lines of a |Jbt| = 10 atom ----

bool Is_Orbital_Type(std::string_view t) {
    // Each atom of these types uses up one orbital frame record and gets the local-frame lines. A
    // type added here also needs its own branch in Write_Orbital_Form_Factor, or it would be
    // written with the plain form-factor lines followed by a frame.
    return t == "MULT" || t == "DIPO" || t == "QUAD" || t == "HXAP" || t == "DISP";
}

void Write_Exponents(int unit, const Orbital_Frame_Record* frame, int count) {
    std::vector<int> items;
    // Without a frame record the line is still written, filled with zeros, so that the lines after
    // it keep their places.
    for (int k = 0; k < count; ++k) items.push_back(frame ? frame->Radial_Exponents[std::size_t(k)] : 0);
    runtime::Write(unit, "(" + std::to_string(count) + "I3)", items);
}

void Write_Orbital_Form_Factor(Refinement_Job& job, int unit, const Atom_Record& a) {
    const std::string_view t = a.Typ;
    const Orbital_Frame_Record* frame = nullptr;
    if (Is_Orbital_Type(t)) {
        // Frames are matched to orbital atoms by the order of writing, through a counter kept in
        // the job's block state, in the same way as the harmonic-shape records. The counter moves
        // before the range test, so an atom without a frame still counts.
        int& index = RCF_Block_State(job).Orbital_Index;
        ++index;
        if (index >= 1 && index <= std::min(job.Job.Orbital_Frame_Count, Max_Orbital_Frames))
            frame = &job.Job.Orbital_Frame[std::size_t(index - 1)];
    }
    const char* seven = "(7F10.5,/,7F10.2)";
    const char* marked = "(7F10.5,A,/,7F10.2)";
    // Each branch writes a fixed run of parameters starting at 19, and its headings follow the
    // same split. MULT takes 4 x 7 + 4 = 32 of them (19 to 50), DIPO 14, QUAD 7 + 4 = 11, HXAP 7 +
    // 7 + 1 = 15 and DISP 7 + 3 = 10. Changing the length of a group moves the start of the next
    // one.
    if (t == "MULT") {
        Line(unit, "!   A(00+)   Zed(s1)    B(00+)   Zed(s2)    A(11-)    A(10+)    A(11+)   ");
        Write_Seven(unit, a, 19, marked, " <-Multipole");
        Line(unit, "!   Zed(1)    A(22-)    A(21-)    A(20+)    A(21+)    A(22+)    Zed(2)  ");
        Write_Seven(unit, a, 26, seven);
        Line(unit, "!   A(33-)    A(32-)    A(31-)    A(30+)    A(31+)    A(32+)    A(33+) ");
        Write_Seven(unit, a, 33, seven);
        Line(unit, "!   Zed(3)    A(44-)    A(43-)    A(42-)    A(41-)    A(40+)    A(41+) ");
        Write_Seven(unit, a, 40, seven);
        Line(unit, "!   A(42+)    A(43+)    A(44+)    Zed(4)");
        Write_Short(unit, a, 47, 4);
        Line(unit, "! Exponents of Slater Functions (ns1,ns2,n1,n2,n3,n4):");
        // Six integers, two for the s functions and four for the others, as the heading lists
        // them. The other orbital types end with two or three, the last being the radial model.
        Write_Exponents(unit, frame, 6);
    } else if (t == "DIPO") {
        Line(unit, "!     Occ     A(11+)    A(11-)  Phi(11-)    A(10+)  Phi(10+)      Zeff");
        Write_Seven(unit, a, 19, marked, " <- p-orbital");
        Write_Seven(unit, a, 26, seven);
        Line(unit, "! Exponent(n) & Radial Model :");
        Write_Exponents(unit, frame, 2);
    } else if (t == "QUAD") {
        Line(unit, "!      Occ    A(22+)    A(22-)  Phi(22-)    A(21+)  Phi(21+)    A(21-)");
        Write_Seven(unit, a, 19, marked, " <- d-orbital");
        Line(unit, "! Phi(21-)    A(20+)  Phi(20+)      Zeff");
        Write_Short(unit, a, 26, 4);
        Line(unit, "! Exponent(n) & Radial Model :");
        Write_Exponents(unit, frame, 2);
    } else if (t == "HXAP") {
        Line(unit, "!      Occ    A(33+)    A(33-)  Phi(33-)    A(32+)  Phi(32+)    A(32-)");
        Write_Seven(unit, a, 19, marked, " <- f-orbital");
        Line(unit, "! Phi(32-)    A(31+)  Phi(31+)    A(31-)  Phi(31-)    A(30+)  Phi(30+)");
        Write_Seven(unit, a, 26, seven);
        Line(unit, "!     Zeff");
        Write_Short(unit, a, 33, 1);
        Line(unit, "! Exponent(n) & Radial Model :");
        Write_Exponents(unit, frame, 2);
    } else if (t == "DISP") {
        Line(unit, "!     Occ     A(11+)    A(11-)  Phi(11-)    A(10+)  Phi(10+)    A(00+) ");
        Write_Seven(unit, a, 19, marked, " <- sp-hybrid orbital");
        Line(unit, "! Phi(00+)   Zeff(p)   Zeff(s)");
        Write_Short(unit, a, 26, 3);
        Line(unit, "! Exponents(np, ns) & Radial Model :");
        Write_Exponents(unit, frame, 3);
    } else {
        // Any type that is not one of the five orbital types, SASH among them, gets the plain
        // form: parameters 19 to 32 in two groups of seven.
        Write_Seven(unit, a, 19, marked, " <-FormFactor");
        Write_Seven(unit, a, 26, seven);
    }
    if (Is_Orbital_Type(t)) {
        // The local frame is given in one of two ways: by a line naming atoms, kept as text and
        // cut to 80 characters, or by a rotation angle and axis.
        if (frame && frame->Local_Frame_By_Atoms) {
            Line(unit, "! Ia  Ip   Atom1   Atom2   Atom3   Atom4  <-- Info to calculate local Cartesian frame");
            Line(unit, Trim_Right(std::string_view(frame->Local_Frame_Atoms_Line).substr(
                           0, std::min<std::size_t>(frame->Local_Frame_Atoms_Line.size(), 80))));
        } else {
            Line(unit, "! Angle and axis of rotation matrix to local orthogonal frame");
            // With no frame record the rotation is 0 about the axis (0, 0, 1), which leaves the
            // local frame unturned.
            const float angle = frame ? frame->Local_Frame_Angle : 0.0f;
            const Real3 axis = frame ? frame->Local_Frame_Axis : Real3{0.0f, 0.0f, 1.0f};
            runtime::Write_Keeping_Digits(unit, "(F8.4,2X,3F8.4)", angle, axis[0], axis[1], axis[2]);
        }
    }
    if (t == "SASH") Write_Sash_Record(job, unit);
    // Only the positive value brings betas. An atom of N_t = -5 reaches this function too, but
    // ends with the lines above.
    if (a.N_t == 5) {
        Line(unit, "! Anisotropic displacement parameters (bet11, bet22, bet33, bet12, bet13, bet23)");
        runtime::Write_Keeping_Digits(unit, "(6F10.5,A)", P(a, 13), P(a, 14), P(a, 15), P(a, 16), P(a, 17), P(a, 18), " <-Betas");
        runtime::Write_Keeping_Digits(unit, "(6F10.2)", C(a, 13), C(a, 14), C(a, 15), C(a, 16), C(a, 17), C(a, 18));
    }
}

// ---- Magnetic blocks ----

void Write_Combined_Atoms(Refinement_Job& job, int unit, const Phase_Record& ph, int first, int nat) {
    Line(unit, std::string("!Atom   Typ    Mag Vek      X         Y    ") +
                   "     Z       Biso      Occ    N_type  Spc/Fftype /Line below:Codes");
    const char* a1;
    const char* a2;
    // The choice affects the heading alone: parameters 6 to 12 are written in the same way
    // whatever they stand for. The test with Hel == 2 must come before the general negative form,
    // which would otherwise catch those phases as well.
    if (Negative_Form(ph.Jbt) && ph.Hel == 2) {
        a1 = "!       Mr       Mi        Chi        Phi   ";
        a2 = "   Theta   unused      MagPh  / Line below:Codes";
    } else if (Negative_Form(ph.Jbt)) {
        a1 = "!       Rm      Rphi   Rtheta        Im   ";
        a2 = "    Rphi     Rtheta      MagPh  / Line below:Codes";
    } else if (ph.Isy == -2) {
        a1 = "!       C1       C2        C3        C4   ";
        a2 = "     C5        C6      MagPh  / Line below:Codes";
    } else {
        a1 = "!       Rx       Ry        Rz        Ix   ";
        a2 = "     Iy        Iz      MagPh  / Line below:Codes";
    }
    Line(unit, std::string(a1) + a2);
    Line(unit, std::string("!      beta11   beta22   beta33   beta12") + "   beta13   beta23  / Line below:Codes");
    for (int i = first; i < first + nat; ++i) {
        const Atom_Record& a = job.Atom[std::size_t(i)];
        runtime::Write_Keeping_Digits(unit, "(A,1X,A,3X,I4,1X,I2,1X,5F10.5,2I5,2X,A)", Label(a), Type(a), a.Mag, a.Vek, P(a, 1),
                       P(a, 2), P(a, 3), P(a, 4), P(a, 5), a.N_t, a.Spc, Comment(a));
        // The 22 blanks equal the width of label, type, Mag and Vek with their gaps (6 + 1 + 4 + 3
        // + 4 + 1 + 2 + 1), so each code stands under its parameter.
        runtime::Write_Keeping_Digits(unit, "(22X,5F10.2)", C(a, 1), C(a, 2), C(a, 3), C(a, 4), C(a, 5));
        // N_t works here almost like two switches: 1 gives the magnetic parameters, 2 the betas
        // and 3 both, in that order. An atom of N_t = 0 has just its two opening lines.
        if (a.N_t == 1 || a.N_t == 3) {
            runtime::Write_Keeping_Digits(unit, "(2X,7F10.5,A)", P(a, 6), P(a, 7), P(a, 8), P(a, 9), P(a, 10), P(a, 11), P(a, 12),
                           " <-MagPar");
            runtime::Write_Keeping_Digits(unit, "(2X,7F10.2)", C(a, 6), C(a, 7), C(a, 8), C(a, 9), C(a, 10), C(a, 11), C(a, 12));
        }
        if (a.N_t == 2 || a.N_t == 3) {
            runtime::Write_Keeping_Digits(unit, "(2X,6F10.5,A)", P(a, 13), P(a, 14), P(a, 15), P(a, 16), P(a, 17), P(a, 18),
                           " <-Betas");
            runtime::Write_Keeping_Digits(unit, "(2X,6F10.2)", C(a, 13), C(a, 14), C(a, 15), C(a, 16), C(a, 17), C(a, 18));
        }
        // -5 is read as 5 without the betas.
        if (a.N_t == 4 || a.N_t == 5 || a.N_t == -5) Write_Orbital_Form_Factor(job, unit, a);
    }
}

void Write_Modulated_Atoms(const Refinement_Job& job, int unit, const Phase_Record& ph, int first, int nat) {
    runtime::Write(unit, "(A,A,A,/,A)", "!Atom   Typ    Mag Vek      X         Y    ",
                   "     Z       Biso      Occ    N_type", " Nki", "!Line below:Codes");
    // The two headings differ in the names of the components, polar for the negative form and
    // Cartesian-like for the other; the atom lines below do not depend on it.
    if (Negative_Form(ph.Jbt))
        runtime::Write(unit, "(A,A,A,/,A)", "!       Rm      Rphi   Rtheta        Im   ", "    Rphi     Rtheta      MagPh",
                       "  Dep  Dvek", "!Line below:Codes");
    else
        runtime::Write(unit, "(A,A,A,/,A)", "!       Rx       Ry        Rz        Ix   ", "     Iy        Iz      MagPh",
                       "  Dep  Dvek", "!Line below:Codes ");
    Line(unit, std::string("!      beta11   beta22   beta33   beta12") + "   beta13   beta23  /Line below:Codes");
    for (int i = first; i < first + nat; ++i) {
        const Atom_Record& a = job.Atom[std::size_t(i)];
        runtime::Write_Keeping_Digits(unit, "(A,1X,A,3X,I4,1X,I2,1X,5F10.5,2I5,2X,A)", Label(a), Type(a), a.Mag, a.Vek, P(a, 1),
                       P(a, 2), P(a, 3), P(a, 4), P(a, 5), a.N_t, a.Nki, Comment(a));
        runtime::Write_Keeping_Digits(unit, "(22X,5F10.2)", C(a, 1), C(a, 2), C(a, 3), C(a, 4), C(a, 5));
        // The kinds 4 and 5 put parameters 19 to 32 where other atoms have their magnetic
        // parameters, so an atom has one group or the other and never both.
        if (a.N_t == 4 || a.N_t == 5) {
            // The form-factor parameters the reader takes for these atoms, and the betas of 5.
            Write_Seven(unit, a, 19, "(7F10.5,/,7F10.2)");
            Write_Seven(unit, a, 26, "(7F10.5,/,7F10.2)");
        } else if (a.N_t != 0 && a.N_t != 2) {
            runtime::Write_Keeping_Digits(unit, "(7F10.5,A)", P(a, 6), P(a, 7), P(a, 8), P(a, 9), P(a, 10), P(a, 11), P(a, 12),
                           " <-MagPar");
            runtime::Write_Keeping_Digits(unit, "(7F10.2)", C(a, 6), C(a, 7), C(a, 8), C(a, 9), C(a, 10), C(a, 11), C(a, 12));
        }
        // For N_t = 5 the betas follow the form-factor lines, for N_t = 2 they follow the opening
        // codes directly.
        if (a.N_t == 2 || a.N_t == 5) {
            runtime::Write_Keeping_Digits(unit, "(6F10.5,A)", P(a, 13), P(a, 14), P(a, 15), P(a, 16), P(a, 17), P(a, 18), " <-Betas");
            runtime::Write_Keeping_Digits(unit, "(6F10.2)", C(a, 13), C(a, 14), C(a, 15), C(a, 16), C(a, 17), C(a, 18));
        }
        // A negative Nki gives no wave lines, and one above the limit is held to
        // Max_Displacement_Waves, so that the parameter, Dep and Dvek indices below stay bounded.
        const int waves = std::clamp(a.Nki, 0, Max_Displacement_Waves);
        for (int w = 1; w <= waves; ++w) {
            // Each wave has seven consecutive parameters from 19 on: wave 1 takes 19 to 25, wave 2
            // takes 26 to 32. Dep and Dvek are held once per wave and close the parameter line.
            const int s = 19 + 7 * (w - 1);
            const float* p = &a.Param[std::size_t(s - 1)];
            const float* c = &a.Code[std::size_t(s - 1)];
            runtime::Write_Keeping_Digits(unit, "(7F10.5,2I5,A)", p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                           a.Dep[std::size_t(w - 1)], a.Dvek[std::size_t(w - 1)], " <-DepPar");
            runtime::Write_Keeping_Digits(unit, "(7F10.2)", c[0], c[1], c[2], c[3], c[4], c[5], c[6]);
        }
    }
}

void Write_General_Magnetic_Atoms(const Refinement_Job& job, int unit, int n, const Phase_Record& ph, int first, int nat) {
    const std::string head = "!Atom   Typ  Mag Vek    X      Y      Z    ";
    // The narrower conditions (Isy == -2, Hel == 2) are tested ahead of the general case of the
    // same sign. Only the headings depend on this chain; all these phases share one atom layout.
    if (Positive_Form_Of(ph.Jbt, Phase_Kind::Magnetic) && ph.Isy == -2) {
        Line(unit, head + "   Biso    Occ      C1      C2      C3");
        Line(unit, "!     C4     C5     C6      C7      C8      C9      MagPh");
    } else if (Positive_Form_Of(ph.Jbt, Phase_Kind::Magnetic)) {
        Line(unit, head + "   Biso    Occ      Rx      Ry      Rz");
        Line(unit, std::string("!     Ix     Iy     Iz    beta11  beta22  ") + "beta33    MagPh");
    } else if (Negative_Form_Of(ph.Jbt, Phase_Kind::Magnetic) && ph.Hel == 2) {
        Line(unit, head + "   Biso    Occ      Mr       Mi     Chi");
        Line(unit, "!   Phi    Theta  unused  beta11  beta22  beta33    MagPh");
    } else if (Negative_Form_Of(ph.Jbt, Phase_Kind::Magnetic)) {
        Line(unit, head + "   Biso    Occ      Rm      Rphi  Rtheta");
        Line(unit, "!     Im   Iphi   Itheta  beta11  beta22  beta33    MagPh");
    } else {
        Line(unit, head + "   Biso    Occ      Mom     Phic   Phase");
        Line(unit, "!   Phi & Theta  of Cone-axis + unused params");
    }
    // As in the nuclear block, the factors apply to the first five parameters and not to the
    // moments or the codes.
    const auto f = RCF_Coordinate_Factors(job, n);
    for (int i = first; i < first + nat; ++i) {
        const Atom_Record& a = job.Atom[std::size_t(i)];
        // Parameter 12, the magnetic phase, is written after 13, 14 and 15, both in the values and
        // in the codes, to stand in the last column as the headings say. The skip tr18 is the
        // width of label, type, Mag and Vek (6 + 1 + 4 + 3 + 1 + 2 + 1), which brings the codes
        // under x.
        runtime::Write_Keeping_Digits(unit,
                       "(a,1x,a,i3,1x,i2,1x,4f8.5,f9.5,3f8.3,2x,a/tr18,4f8.2,f9.2,3f8.2/tr2,6f8.3,f9.5/tr2,6f8.2,f9.2)",
                       Label(a), Type(a), a.Mag, a.Vek, P(a, 1) * f[0], P(a, 2) * f[1], P(a, 3) * f[2], P(a, 4) * f[3],
                       P(a, 5) * f[4], P(a, 6), P(a, 7), P(a, 8), Comment(a), C(a, 1), C(a, 2), C(a, 3), C(a, 4),
                       C(a, 5), C(a, 6), C(a, 7), C(a, 8), P(a, 9), P(a, 10), P(a, 11), P(a, 13), P(a, 14), P(a, 15),
                       P(a, 12), C(a, 9), C(a, 10), C(a, 11), C(a, 13), C(a, 14), C(a, 15), C(a, 12));
    }
}

// ---- Rigid bodies ----

int Nearest(float x) {
    // Rounds to the closest whole number, so a float held as 3.9999 gives 4 where a plain cast
    // would give 3. Values too large for an int, and NaN, fail the comparison and give 0.
    const double r = std::round(double(x));
    return std::fabs(r) < 2.0e9 ? int(r) : 0;
}

// The limited angles a search held in radians (marked by the set-up), back in degrees with
// the molecules' angles, once: the limits block written later then gives them in degrees.
void Limited_Angles_To_Degrees(Refinement_Job& job) {
    // Write_Rigid_Body_Atoms calls this for every atom with DEG above 0, so a phase can come here
    // many times. Clearing the mark along with the scaling keeps a limit from being multiplied by
    // 57.3 again on the next call.
    Parameter_Arrays_Record& pa = job.Parameter_Arrays;
    for (int l = 1; l <= job.Job.Nre; ++l) {
        if (!Limited_Entry_In_Radians(job, l)) continue;
        pa.VL_Ch[std::size_t(l - 1)] = 0;
        Scale_Limited_Entry(job, l, Degrees_Per_Radian);
    }
}

// The orientation angles of a body's first atom (slots 7, 8 and 15) and the internal angles of
// its KIND (10 and 11 of spherical and Z-matrix coordinates, 10 of cylindrical ones) times the
// factor.
void Scale_Body_Angles(Atom_Record& a, bool first_atom, float factor) {
    // Indices here are one below the slot numbers: p[6], p[7] and p[14] are slots 7, 8 and 15.
    auto& p = a.Param;
    if (first_atom) {
        p[6] *= factor;
        p[7] *= factor;
        p[14] *= factor;
    }
    // KIND 1 and negative KINDs match neither branch, so their three internal values are left as
    // they are. The orientation angles above do not depend on the KIND.
    if (a.Mag == 0 || a.Mag == 3) {
        p[9] *= factor;
        p[10] *= factor;
    } else if (a.Mag == 2) {
        p[9] *= factor;
    }
}

// The orientation and internal angles of an atom of a body, held in radians, in degrees.
void Body_Angles_To_Degrees(Atom_Record& a, bool first_atom) { Scale_Body_Angles(a, first_atom, Degrees_Per_Radian); }

// The four lines of a body's first atom.
void Write_First_Atom(int unit, const Atom_Record& a, const std::string& format, const std::array<float, 5>& f) {
    // The format must take the items in this order: eight values with Spc and the comment, eight
    // codes, eight more values with DEG and KIND, and seven codes. Slot 16 has a value but no
    // code, hence seven. The origin of the body in slots 12 to 14 takes the coordinate factors.
    runtime::Write_Keeping_Digits(unit, format, Label(a), Type(a), P(a, 1), P(a, 2), P(a, 3), P(a, 4), P(a, 5), P(a, 6), P(a, 7),
                   P(a, 8), a.Spc, Comment(a), C(a, 1), C(a, 2), C(a, 3), C(a, 4), C(a, 5), C(a, 6), C(a, 7), C(a, 8),
                   P(a, 9), P(a, 10), P(a, 11), P(a, 12) * f[0], P(a, 13) * f[1], P(a, 14) * f[2], P(a, 15) * f[3],
                   P(a, 16) * f[4], a.Vek, a.Mag, C(a, 9), C(a, 10), C(a, 11), C(a, 12), C(a, 13), C(a, 14),
                   C(a, 15));
}

void Write_Rigid_Body_Atoms(Refinement_Job& job, int unit, int n, int first, int nat) {
    Line(unit, "!Atom   Typ       x        y        z         B      Occ       P6     THETA     PHI  Spc");
    bool z_matrix = false;
    // One atom whose sixth parameter rounds to 4 or -4 is enough to give the whole block the
    // Z-matrix heading. The flag has no effect on the lines of the atoms.
    for (int i = first; i < first + nat; ++i) z_matrix = z_matrix || std::abs(Nearest(job.Atom[std::size_t(i)].Param[5])) == 4;
    Line(unit, z_matrix ? "!     dist   Bond-ang  Torsion-ang  X0       Y0       Z0      CHI    Connectiv DEG  KIND"
                        : "!    r/xc/rho the/yc/phi phi/zc/z   X0       Y0       Z0      CHI    P16:SAT   DEG  KIND");
    const auto f = RCF_Coordinate_Factors(job, n);
    // The part shared by the degree layouts: six values with five decimals, the two orientation
    // angles with three, then the codes. Each KIND adds its own third line.
    const std::string head = "(A,1X,A,2X,6F9.5,2F9.3,I3,2X,A,/,13X,8F9.2,/,4X,";
    for (int i = first; i < first + nat; ++i) {
        Atom_Record& a = job.Atom[std::size_t(i)];
        // The label alone tells the role of an atom: a digit suffix of one opens a body, a label
        // without a nonzero digit is a free atom, and anything else is a further atom of the body.
        const bool first_atom = RCF_Reader::Digit_Suffix_Is_One(a.Atom);
        const int deg = a.Vek;
        // A negative KIND (coordinates of kind |KIND| / 10 to be converted, which the editor
        // keeps as the file gives them) is written in the layout of the coordinates given.
        const int kind = a.Mag < 0 ? int(-static_cast<long long>(a.Mag) / 10) : a.Mag;
        // DEG above 0 means that the file gives angles in degrees while the job holds them in
        // radians. The atom is converted in place, so after the write it holds degrees until
        // Rigid_Body_Angles_To_Radians is applied to it.
        if (deg > 0) {
            Body_Angles_To_Degrees(a, first_atom);
            Limited_Angles_To_Degrees(job);
            if (first_atom) {
                // The third line gives lengths five decimals and angles three. Spherical and
                // Z-matrix coordinates have one length and two angles, KIND 1 has no angle, and
                // KIND 2 has an angle in the middle.
                if (kind == 0 || kind == 3)
                    Write_First_Atom(unit, a, head + "F9.5,2F9.3,3F9.5,2F9.3,2I6,/,4X,7F9.2)", f);
                else if (kind == 1)
                    Write_First_Atom(unit, a, head + "6F9.5,2F9.3,2I6,/,4X,7F9.2)", f);
                else if (kind == 2)
                    Write_First_Atom(unit, a, head + "F9.5,F9.3,4F9.5,2F9.3,2I6,/,4X,7F9.2)", f);
                continue;
            }
        } else if (first_atom) {
            // Without degrees nothing is converted, and the angles get five decimals like the
            // lengths.
            Write_First_Atom(unit, a, "(a,1x,a,2x,8f9.5,i3,2x,a/13x,8f9.2/4x,8f9.5,2i6/ 4x,7f9.2)", f);
            continue;
        }
        // A free atom inside a rigid-body phase is laid out much like a nuclear one, with scaled
        // coordinates and lines that depend on N_t. The two zeros fill the integer fields between
        // N_t and Spc.
        if (RCF_Reader::No_Nonzero_Digit(a.Atom)) {
            runtime::Write_Keeping_Digits(unit, "(A,1X,A,2X,5F9.5,20X,4I3,2X,A,/,13X,5F9.2)", Label(a), Type(a), P(a, 1) * f[0],
                           P(a, 2) * f[1], P(a, 3) * f[2], P(a, 4) * f[3], P(a, 5) * f[4], a.N_t, 0, 0, a.Spc,
                           Comment(a), C(a, 1), C(a, 2), C(a, 3), C(a, 4), C(a, 5));
            if (a.N_t == 2)
                runtime::Write_Keeping_Digits(unit, "(4X,6F9.5,/,4X,6F9.2)", P(a, 13), P(a, 14), P(a, 15), P(a, 16), P(a, 17),
                               P(a, 18), C(a, 13), C(a, 14), C(a, 15), C(a, 16), C(a, 17), C(a, 18));
            else if (std::abs(a.N_t) == 4 || std::abs(a.N_t) == 5)
                Write_Nuclear_Form_Factor(job, unit, a);
            continue;
        }
        // In the further atoms of a body slots 6 to 8 are written as integers; slots 7 and 8 are
        // orientation angles in the first atom only, and so are not scaled here.
        runtime::Write_Keeping_Digits(unit, "(A,1X,A,2X,5F9.5,8X,3I4,7X,I3,2X,A)", Label(a), Type(a), P(a, 1), P(a, 2), P(a, 3),
                       P(a, 4), P(a, 5), Nearest(P(a, 6)), Nearest(P(a, 7)), Nearest(P(a, 8)), a.Spc, Comment(a));
        std::string format;
        // Here the choice of decimals concerns slots 9 to 11, by the same rule as the third line
        // of a first atom: five for lengths, three for angles in degrees.
        if (deg < 1) format = "(13X,5F9.2,/,4X,3F9.5,/,4X,3F9.2)";
        else if (kind == 0 || kind == 3) format = "(13X,5F9.2,/,4X,F9.5,2F9.3,/,4X,3F9.2)";
        else if (kind == 1) format = "(13X,5F9.2,/,4X,3F9.5,/,4X,3F9.2)";
        else if (kind == 2) format = "(13X,5F9.2,/,4X,F9.5,F9.3,F9.5,/,4X,3F9.2)";
        if (format.empty()) continue;
        runtime::Write_Keeping_Digits(unit, format, C(a, 1), C(a, 2), C(a, 3), C(a, 4), C(a, 5), P(a, 9), P(a, 10), P(a, 11), C(a, 9),
                       C(a, 10), C(a, 11));
    }
}

// ---- Symmetry modes and the multiple cell transformation ----

struct Mode_Flag_Candidate {
    // The edit descriptor for the values alone; Write_Symmetry_Modes puts the keyword and the
    // count in front of it and closes the parentheses.
    std::string format;
    // The integers as they will stand on the line, which can be a single count, the flags
    // themselves or a compressed list.
    std::vector<int> values;
};

// The flags the reader makes of the integers written after the count.
bool Reads_Back(const RCF_Reader::Amplitude_Flag_List& flags, int count, const std::vector<int>& values) {
    // Imitates the reader's view of the line: it takes min(count, Amplitude_Flags_On_Line)
    // integers, and those not written count as 0. A single value 5 for five modes is therefore
    // tested as 5 0 0 0 0.
    std::vector<int> given(std::size_t(std::min(count, RCF_Reader::Amplitude_Flags_On_Line)), 0);
    std::copy_n(values.begin(), std::min(values.size(), given.size()), given.begin());
    const RCF_Reader::Amplitude_Flag_Reading r = RCF_Reader::Expand_Amplitude_Flags(given, count);
    // The line is accepted only if the reader's own expansion reports no error and returns each of
    // the `count` flags unchanged.
    return r.error.empty() && std::equal(flags.begin(), flags.begin() + count, r.flags.begin());
}

// Compressed list: its first value is the number of entries that follow, m for a mode refined
// and -m for a mode fixed; the reader sets every other mode to -1. Padded with entries 0
// (passed over) to at least 3, so that it is not taken for a flag given one by one.
std::vector<int> Compressed_Flag_List(const RCF_Reader::Amplitude_Flag_List& flags, int count) {
    // The leading 0 holds the place of the length, which is known only after the loop. For six
    // modes with flags 1 -1 0 -1 -1 -1 the list becomes 0 1 -3, then 2 1 -3, and after padding 3 1
    // -3 0.
    std::vector<int> list{0};
    for (int m = 1; m <= count; ++m) {
        // Flags other than 0 and 1 are left out and come back as -1, so a list with a flag of 2,
        // say, does not survive Reads_Back.
        const int flag = flags[std::size_t(m - 1)];
        if (flag == 1) list.push_back(m);
        else if (flag == 0) list.push_back(-m);
    }
    list.front() = int(list.size()) - 1;
    // The second condition keeps the whole list, length included, from growing past the number of
    // modes, so with three modes the list 2 1 -3 is not padded.
    while (list.front() < 3 && list.front() + 1 < count) {
        list.push_back(0);
        ++list.front();
    }
    return list;
}

// The usual form for the flags, chosen by the first rule that applies; it does not always read
// back (two modes all refined give the count 2, which the reader takes as the first mode's flag).
Mode_Flag_Candidate Usual_Flag_Form(const RCF_Reader::Amplitude_Flag_List& flags, int count) {
    int ones = 0, zeros = 0;
    for (int m = 0; m < count; ++m) {
        ones += flags[std::size_t(m)] == 1;
        zeros += flags[std::size_t(m)] == 0;
    }
    const int flag1 = count > 0 ? flags[0] : 0;
    const std::vector<int> listed(flags.begin(), flags.begin() + count);
    // A first flag of 2 or -2 is written alone, whatever flags follow it.
    if (count > 0 && std::abs(flag1) == 2) return {"I2", {flag1}};
    // When all flags agree, one number stands for them: eight modes all refined give 8, and eight
    // all fixed give -8 on the next line.
    if (count > 0 && ones == count) return {"I5", {count}};
    if (count > 0 && zeros == count) return {"I5", {-count}};
    // Two columns are enough here, because every flag is a 0 or a 1.
    if (count > 0 && zeros + ones == count) return {"400I2", listed};
    // The reader keeps a list whose first flag is within +-2 as it stands; three columns each,
    // so that negative flags stay apart.
    if (zeros + ones > 0 && std::abs(flag1) <= 2) return {"400I3", listed};
    if (zeros + ones > 0) return {"100I5", Compressed_Flag_List(flags, count)};
    // Reached when no flag is 0 or 1 and the first is not 2 or -2, for instance when all are -1,
    // and also when there are no modes.
    return {"I2", {-3}};
}

void Write_Symmetry_Modes(Refinement_Job& job, int unit, int n) {
    const Phase_Record& ph = job.Phase[std::size_t(n - 1)];
    const int nv = ph.N_vector_modes;
    Line(unit, "! Polarisation Vectors of Symmetry Modes for each atom ");
    runtime::Write(unit, "(A,I4)", "V_MODES ", nv);
    Line(unit, "! Nm  Atm     Irrep               Vx        Vy        Vz         Coeff");
    // The vectors are looked up by row and phase column, so a phase beyond the table's columns, or
    // a table not allocated, gets the headings without vector lines.
    const bool held = job.Mode_Vector_Table.Allocated() && n <= job.Mode_Vector_Table.Columns;
    for (int j = 1; held && j <= std::min(nv, job.Mode_Vector_Table.Rows); ++j) {
        const Mode_Vector_Record& v = job.Mode_Vector_Table.At(j, n);
        runtime::Write_Keeping_Digits(unit, "(I4,2(2X,A),2X,3F10.6,F12.6)", v.Nm, Fixed(v.Atm, 6), Fixed(v.Irrep, 12), v.Vx, v.Vy,
                       v.Vz, v.Coeff);
    }
    Line(unit, "! Amplitudes of Symmetry Modes  ");
    // The same bounded count goes into the A_MODES line, the flags and the loop over the
    // amplitudes, so the three agree.
    const int count = std::clamp(ph.N_Amplitudes, 0, Max_Mode_Amplitudes);
    const Mode_Flag_Line line = A_Modes_Line(ph.Amplitude_Flags, count);
    runtime::Write(unit, "(A,I4,4X," + line.format + ")", "A_MODES ", count, line.values);
    if (ph.Max_Amplitude_Given) runtime::Write_Keeping_Digits(unit, "(A,F9.4)", "Max_Amplitude ", ph.Max_Amplitude);
    // The amplitudes are taken from the first pattern's block, whatever the number of patterns.
    const Phase_Pattern_Record& pp = job.Per_Pattern_Block[0].Phase[std::size_t(n - 1)];
    for (int m = 1; m <= count; ++m) {
        // Amplitudes share the profile arrays and start right after the standard slots: mode 1 is
        // at index Standard_Profile_Slots. Name, value and code use the same index.
        const std::size_t slot = std::size_t(Standard_Profile_Slots + m - 1);
        runtime::Write_Keeping_Digits(unit, "(A,A,2F14.6)", "      ", Fixed(ph.Further_Parameter_Name[slot], 14), pp.Profile_Value[slot],
                       pp.Profile_Code[slot]);
    }
}

void Write_Cell_Transformation(int unit, const Phase_Record& ph) {
    Line(unit, "! Multiple Cell Transformation (origin in old cell)");
    // The sign of Jdi tells which convention the matrix follows. It changes only this heading; the
    // rows are written as they are held, each with its component of the origin shift.
    Line(unit, ph.Jdi == 2 ? "! IT convention : (a',b',c') = (a, b, c) . M "
                           : "! Transpose of IT convention : (a',b',c')t = M . (a, b, c)t  ");
    const Cell_Transform_Record& t = ph.Cell_Transform;
    for (int k = 0; k < 3; ++k)
        runtime::Write_Keeping_Digits(unit, "(3F6.1,F9.4)", t.M[std::size_t(k)][0], t.M[std::size_t(k)][1], t.M[std::size_t(k)][2],
                       t.T[std::size_t(k)]);
}

}  // namespace

Mode_Flag_Line A_Modes_Line(const RCF_Reader::Amplitude_Flag_List& flags, int count) {
    // Holds the count within the flag array, so that the iterator ranges below cannot run past its
    // end.
    count = std::clamp(count, 0, int(flags.size()));
    const int on_line = std::min(count, RCF_Reader::Amplitude_Flags_On_Line);
    // When the usual form loses flags (flags past the ones the reader takes, the flags after a
    // first flag of +-2, a count the reader takes for a flag), the flags one by one or the
    // compressed list may still give every one of them back. Only what the reader takes is
    // written.
    Mode_Flag_Candidate usual = Usual_Flag_Form(flags, count);
    // Cuts a list of flags to the number the reader takes. With no modes on the line the single
    // value of the usual form is kept, so the line is never empty.
    if (usual.values.size() > std::size_t(on_line) && on_line > 0) usual.values.resize(std::size_t(on_line));
    const std::vector<int> one_by_one(flags.begin(), flags.begin() + on_line);
    // Tried in order, and the first that reads back wins, so the usual form is kept whenever it
    // loses nothing. For two modes both refined the usual form is the count 2, which fails, and
    // the list 1 1 is tried next.
    const Mode_Flag_Candidate candidates[] = {usual, {"100I3", one_by_one}, {"100I5", Compressed_Flag_List(flags, count)}};
    for (const Mode_Flag_Candidate& c : candidates)
        if (c.values.size() <= std::size_t(RCF_Reader::Amplitude_Flags_On_Line) && Reads_Back(flags, count, c.values))
            return {c.format, c.values, true};
    // No form gives all the flags back: the usual one is returned, and the false tells the caller
    // that the line does not hold them exactly.
    return {usual.format, usual.values, false};
}

void Write_RCF_Phase_Atom_Blocks(Refinement_Job& job, int unit, int phase) {
    // Phases are numbered from 1; a number outside the range writes nothing and reports nothing.
    if (phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    if (ph.Nat <= 0) {
        // A phase without atoms still has its closing lists where the reader looks for them:
        // every phase but |Jbt| = 3 and |Jbt| = 2 without atoms reads the symmetry modes
        // (|Jbt| = 6) and the multiple cell transformation (|Jdi| = 2).
        const Phase_Kind kind = Phase_Kind_Of(ph);
        if (kind == Phase_Kind::Reflection_File || (kind == Phase_Kind::Profile_Matching && ph.Nat == 0)) return;
        if (kind == Phase_Kind::Symmetry_Modes) Write_Symmetry_Modes(job, unit, phase);
        if (std::abs(ph.Jdi) == 2) Write_Cell_Transformation(unit, ph);
        return;
    }
    int first = 0;
    // The atoms of all phases lie one after another in a single list, so a phase starts after
    // those before it. With 4, 0 and 6 atoms, phase 3 starts at index 4. A negative Nat counts as
    // 0, or it would pull the start back.
    for (int m = 1; m < phase; ++m) first += std::max(job.Phase[std::size_t(m - 1)].Nat, 0);
    // Cuts the range at the end of the atom list; a phase that would start beyond it writes
    // nothing at all, closing lists included.
    const int nat = std::min(ph.Nat, Max_Atoms - first);
    if (nat <= 0) return;
    const Phase_Kind phase_kind = Phase_Kind_Of(ph);
    // A profile-matching phase that does have atoms is written like a nuclear one.
    if (phase_kind == Phase_Kind::Nuclear || phase_kind == Phase_Kind::Profile_Matching ||
        phase_kind == Phase_Kind::Symmetry_Modes) {
        Write_Nuclear_Atoms(job, unit, phase, first, nat);
        // The modes have to come after the atoms and before the cell transformation, the same
        // order as for a phase without atoms.
        if (phase_kind == Phase_Kind::Symmetry_Modes) Write_Symmetry_Modes(job, unit, phase);
    } else if (phase_kind == Phase_Kind::Rigid_Body) {
        Write_Rigid_Body_Atoms(job, unit, phase, first, nat);
    } else if (phase_kind == Phase_Kind::Nuclear_And_Magnetic) {
        Write_Combined_Atoms(job, unit, ph, first, nat);
    } else if (phase_kind == Phase_Kind::Modulated) {
        Write_Modulated_Atoms(job, unit, ph, first, nat);
    } else {
        Write_General_Magnetic_Atoms(job, unit, phase, ph, first, nat);
    }
    if (std::abs(ph.Jdi) == 2) Write_Cell_Transformation(unit, ph);
}

void Rigid_Body_Angles_To_Radians(Atom_Record& a) {
    // Reverses what the rigid-body block did to the atom, under the same condition on DEG and with
    // the same choice of slots. It is meant for atoms that hold degrees: a second call would
    // divide by 57.3 again.
    if (a.Vek > 0) Scale_Body_Angles(a, RCF_Reader::Digit_Suffix_Is_One(a.Atom), 1.0f / Degrees_Per_Radian);
}

}  // namespace Refinement_Output
