// The magnetic block of a scene file: lattice, propagation vectors, magnetic operators and the
// magnetic atoms with the real and imaginary parts of their moments, in components along the
// cell axes (Bohr magnetons).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/cycle/output_vectors.hpp"
#include "refinement/output/scene_file.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Numerics::Cosine_Deg_Single;
using LTMD_Numerics::Sine_Deg_Single;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// Writes the part of a scene between "{" and "}" that describes the magnetic structure of one
// phase. Write_Scene_Magnetic_Block picks conical, basis-function or general treatment, then
// writes lattice, propagation vectors, operators and atoms in that order. Moment lines refer to
// propagation vectors by number, so the K lines and the atom writers must agree. Each atom writer
// turns the parameters of an atom into real and imaginary moments along the cell axes and carries
// the current envelope text from atom to atom.
Real3 Spherical_Crystal_Moment(const LTMD_Unit_Cell::Cell_Type& cell, float m, float phi, float theta) {
    LTMD::Vec3<float> out{};
    Refinement_Cycle::Spherical_Moment_To_Crystal(m, phi, theta, cell.Orth_Cr_cel, cell.Lengths, out);
    return out;
}

namespace {

// Conical phases are written from one cone frame, basis-function phases with one atom per symmetry
// operator, and general phases with one atom line per site. The choice also steers the operator
// lines and the endings of the atom text.
enum class Block_Kind { Conical, Basis, General };

constexpr std::string_view Identity_Symm = "SYMM  x,y,z";
constexpr std::string_view Identity_Msym = "MSYM  u,v,w,0.0";

// The endings of the atom text by mode and kind.
Bond_Keywords Text_Ends(int mode, Block_Kind kind) {
    // The flags stand in the order BOND, CONN, POLY. A false flag leaves that keyword and what
    // follows it in the atom text, as with POLY in mode -1.
    if (mode > 0) return {true, true, true};
    if (mode == -1) return {true, true, false};
    if (kind == Block_Kind::Conical) return {false, false, false};
    return {true, true, kind == Block_Kind::Basis};
}

// The operators of the crystal space group with the time-reversal factors of the phase: the
// reduced set, then for a group with the inversion at the origin the same combined with it.
void Write_Time_Reversal_Operators(Scene_Sink& out, const Phase_Record& ph) {
    const auto& g = ph.Phase_Space_Group;
    // The limit is one below Max_Operators because f(n + 1) is read further down as the factor of
    // the inversion, and it needs a place after the n reduced operators.
    const int n = std::clamp(g.Num_Ops, 0, std::min<int>(int(g.SYMOP.size()), Max_Operators - 1));
    const auto f = [&](int j) { return ph.Time_Reversal[std::size_t(j - 1)]; };
    // Each operator gives a SYMM line directly followed by its MSYM line, so the pair is written
    // together. An operator without a stored symbol gets a blank field.
    const auto write = [&](int j, int factor) {
        const std::string text = std::size_t(j) <= g.SYMOPSYMB.size() ? g.SYMOPSYMB[std::size_t(j - 1)] : std::string();
        std::string symbol;
        Refinement_Cycle::Magnetic_Rotation_Symbol(g.SYMOP[std::size_t(j - 1)].Rotation, factor, symbol, 20);
        out.Line("SYMM " + Scene_Field(text, 50));
        out.Line("MSYM " + std::string(Trim_Right(symbol)) + ",0.0");
    };
    for (int j = 1; j <= n; ++j) write(j, f(j));
    // The second half is written when the list really holds 2n operators. Operator n + i takes the
    // product of two factors: with n = 4, f(5) = -1 and f(2) = -1, operator 6 gets factor +1.
    if (g.Centric_Code == 2 && int(g.SYMOP.size()) >= 2 * n)
        for (int i = 1; i <= n; ++i) write(n + i, f(n + 1) * f(i));
}

// The stored operator lines; a centrosymmetric phase gets them again combined with the inversion.
void Write_Stored_Operators(Scene_Sink& out, const Phase_Record& ph) {
    const int lines = std::clamp(ph.N_Symmetry_Lines, 0, int(ph.Symmetry_Lines.size()));
    for (int i = 0; i < lines; ++i) out.Line(Trim_Right(ph.Symmetry_Lines[std::size_t(i)]));
    if (ph.Cen != 2) return;
    for (int i = 0; i < lines; ++i) {
        const std::string line(Trim_Right(Trim_Left(ph.Symmetry_Lines[std::size_t(i)])));
        // MSYM lines are repeated unchanged in the second pass: a moment is an axial vector, which
        // inversion does not turn round.
        if (LTMD_Text_Utilities::Upper_Case_Copy(line.substr(0, 4)) != "SYMM") {
            out.Line(line);
            continue;
        }
        LTMD::Mat3<int> r{};
        LTMD::Vec3<float> t{};
        // A failure is read from Space_Group_Error, so the flag must be tested before r and t are
        // used.
        LTMD_Space_Group_Operations::Read_Operator_Text(line, 5, r, &t);
        // An operator the reader refuses is repeated as it stands rather than as a partial
        // matrix: no operator is made up.
        if (LTMD_Space_Group_Operations::Space_Group_Error) {
            out.Line(line);
            continue;
        }
        // The rotation changes sign and the translation stays, which is the inversion applied
        // before the operator: x+1/2,-y,z becomes -x+1/2,y,-z.
        for (auto& row : r)
            for (int& e : row) e = -e;
        std::string text;
        LTMD_Space_Group_Operations::Operator_Text_From_Matrix(r, t, text);
        out.Line("SYMM " + std::string(Trim_Right(text)));
    }
}

void Write_Operator_Lines(Scene_Sink& out, const Phase_Record& ph, int mode, Block_Kind kind) {
    const bool stored = ph.N_Symmetry_Lines > 0;
    // Outside mode -10, basis-function phases get the identity because Write_Basis_Atoms already
    // writes an atom for each operator. General phases get it when they have no operator lines of
    // their own.
    if (kind == Block_Kind::Conical || ((mode == -1 || mode > 0) && (kind == Block_Kind::Basis || !stored))) {
        out.Line(Identity_Symm);
        out.Line(Identity_Msym);
    } else if (mode == -10 && (kind == Block_Kind::Basis || !stored)) {
        // The factor of the first operator decides here whether the phase's time-reversal factors
        // are used: 1 writes the crystal group with them, another value falls back to the
        // identity.
        if (ph.Time_Reversal[0] == 1) {
            Write_Time_Reversal_Operators(out, ph);
        } else {
            out.Line(Identity_Symm);
            out.Line(Identity_Msym);
        }
    } else {
        Write_Stored_Operators(out, ph);
    }
}

Real3 Position_Of(const Atom_Record& a) { return {a.Param[0], a.Param[1], a.Param[2]}; }

// Vector numbers start at 1, and 0 is taken as the first vector. The sign of Vek is dropped, so -2
// refers to vector 2.
int K_Index(const Atom_Record& a) { return a.Vek == 0 ? 1 : std::abs(a.Vek); }

// The atom text and the envelope of one atom: an atom that sets the envelope has no text.
std::string Atom_Text_And_Envelope(const Atom_Record& a, const Bond_Keywords& ends, std::string& envelope) {
    // The envelope is changed in place and stays in force for the following atoms until another
    // comment sets a new one.
    if (Scene_Envelope(a.Atom_Comment, envelope)) return std::string(Scene_Text_Length, ' ');
    return Scene_Atom_Text(a.Atom_Comment, ends);
}

// The moment of each atom is split into a part that rotates in the plane across the cone axis and
// a constant part along it. Both go through Crystal_Moment before they are written.
void Write_Conical_Atoms(Refinement_Job& job, Scene_Sink& out, int phase, int first, int nat, const Bond_Keywords& ends) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const int irf = job.Per_Pattern_Block[0].Phase[std::size_t(phase - 1)].Irf;
    std::string envelope(Scene_Text_Length, ' ');
    Real3 u{}, v{}, w{};
    for (int j = 0; j < nat; ++j) {
        const Atom_Record& a = job.Atom[std::size_t(first + j)];
        const std::string text = Atom_Text_And_Envelope(a, ends, envelope);
        if (j == 0) {
            // The cone frame of the first atom's axis (Phi, Theta) serves the whole phase.
            const float cf = Cosine_Deg_Single(a.Param[8]), sf = Sine_Deg_Single(a.Param[8]);
            const float ct = Cosine_Deg_Single(a.Param[9]), st = Sine_Deg_Single(a.Param[9]);
            // u, v and w form a right-handed set of unit vectors with w along the cone axis; with
            // both angles at 0 they are x, y and z. They are declared outside the loop because
            // later atoms reuse the frame set at j = 0.
            u = {cf * ct, sf * ct, -st};
            v = {-sf, cf, 0.0f};
            w = {st * cf, st * sf, ct};
        }
        const float m = a.Param[5];
        // Param[6] is the angle between moment and axis: m = 4 at 30 degrees gives a rotating part
        // of 2 and an axial part of about 3.46.
        const float rotating = m * Sine_Deg_Single(a.Param[6]);
        const float axial = m * Cosine_Deg_Single(a.Param[6]);
        const Real3 re = Crystal_Moment(ph.Cell, {rotating * u[0], rotating * u[1], rotating * u[2]});
        const Real3 im = Crystal_Moment(ph.Cell, {rotating * v[0], rotating * v[1], rotating * v[2]});
        const Real3 f = Crystal_Moment(ph.Cell, {axial * w[0], axial * w[1], axial * w[2]});
        const Real3& k = ph.Propagation_Vectors[0];
        const Real3 x = Position_Of(a);
        // The phase is k.x in turns, without a factor of 2 pi: k = (0, 0, 0.25) and z = 0.5 give
        // 0.125.
        const float s = k[0] * x[0] + k[1] * x[1] + k[2] * x[2];
        Write_Magnetic_Atom_Line(out, a.Atom, 6, Scene_Species(a.Typ), x, envelope);
        // The numbers must match the K lines of the block. With Irf 0 the zero vector comes first,
        // so the constant part refers to vector 1 and the rotating part to vector 2. Otherwise the
        // propagation vector is the single one and just the rotating part is written. The atom
        // text goes on the first moment line.
        if (irf != 0) {
            Write_Moment_Line(out, 1, 1, re, im, s, &text);
        } else {
            Write_Moment_Line(out, 1, 1, f, {0.0f, 0.0f, 0.0f}, 0.0f, &text);
            Write_Moment_Line(out, 2, 1, re, im, s, nullptr);
        }
    }
}

void Write_Basis_Atoms(Refinement_Job& job, Scene_Sink& out, int phase, int first, int nat, const Bond_Keywords& ends) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const auto& g = ph.Phase_Space_Group;
    // Bounded by the operator list as well as by Max_Operators, since op indexes both SYMOP and
    // the basis-function tables.
    const int nsym = std::clamp(ph.Nsym, 0, std::min<int>(int(g.SYMOP.size()), Max_Operators));
    std::string envelope(Scene_Text_Length, ' ');
    for (int j = 0; j < nat; ++j) {
        const Atom_Record& a = job.Atom[std::size_t(first + j)];
        if (a.N_t == 0 || a.N_t == 2) continue;
        const std::string text = Atom_Text_And_Envelope(a, ends, envelope);
        const std::string species = Scene_Species(a.Typ);
        const std::string label(Trim_Right(a.Atom));
        // The basis functions differ from operator to operator, so each image of the atom gets its
        // own position and moment instead of one moment carried over by symmetry.
        for (int op = 1; op <= nsym; ++op) {
            const auto& o = g.SYMOP[std::size_t(op - 1)];
            const Real3 x = LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(o, Position_Of(a));
            // I3 pads the number with blanks, which are then removed: atom "Fe1" under operator 3
            // becomes "Fe1_3". The longer names are why the label is 10 wide here.
            const std::string name = LTMD_Text_Utilities::Remove_Blanks(label + "_" + runtime::Format("(I3)", op));
            Real3 re{}, im{};
            Basis_Atom_Moments(job, phase, a, op, re, im);
            Write_Magnetic_Atom_Line(out, name, 10, species, x, envelope);
            Write_Moment_Line(out, K_Index(a), 1, re, im, a.Param[11], &text);
        }
    }
}

void Write_General_Atoms(Refinement_Job& job, Scene_Sink& out, int phase, int first, int nat, int mode, const Bond_Keywords& ends) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    // Decided by the phase type, so all atoms of the phase have their parameters read the same
    // way.
    const bool spherical =
        Negative_Form_Of(ph.Jbt, Phase_Kind::Magnetic) || Negative_Form_Of(ph.Jbt, Phase_Kind::Nuclear_And_Magnetic);
    std::string envelope(Scene_Text_Length, ' ');
    for (int j = 0; j < nat; ++j) {
        const Atom_Record& a = job.Atom[std::size_t(first + j)];
        // Mode -10 writes the moments of atoms with N_t 1 or 3, the same test by which
        // Write_Atom_Lines turns a type into a species. Other modes take every atom.
        if (mode == -10 && a.N_t != 1 && a.N_t != 3) continue;
        const std::string text = Atom_Text_And_Envelope(a, ends, envelope);
        Real3 re{}, im{};
        General_Atom_Moments(ph, a, spherical, re, im);
        // Moments on one site (within 0.001 summed over x, y, z) share its atom line.
        const Real3 x = Position_Of(a);
        bool shared = false;
        for (int i = 0; i < j && !shared; ++i) {
            const Real3 y = Position_Of(job.Atom[std::size_t(first + i)]);
            // Differences of 0.0005 and 0.0004 add up to 0.0009 and count as one site. Positions
            // are compared as they stand, so x = 0 and x = 1 are different sites.
            shared = std::fabs(x[0] - y[0]) + std::fabs(x[1] - y[1]) + std::fabs(x[2] - y[2]) < 0.001f;
        }
        if (!shared) Write_Magnetic_Atom_Line(out, a.Atom, 6, Scene_Species(a.Typ), x, envelope);
        Write_Moment_Line(out, K_Index(a), a.Mag, re, im, a.Param[11], &text);
    }
}

}  // namespace

// Hel = 2 is tested first and wins over the spherical form. The same parameters change meaning
// with the form: Param[6] is the second helix amplitude, an azimuth or a moment component. The
// last form needs no conversion, as its values are already along the cell axes.
void General_Atom_Moments(const Phase_Record& ph, const Atom_Record& a, bool spherical, Real3& re, Real3& im) {
    const auto& p = a.Param;
    if (ph.Hel == 2) {
        Helix_Moments(ph.Cell, p[5], p[6], p[7], p[8], p[9], re, im);
    } else if (spherical) {
        re = Spherical_Crystal_Moment(ph.Cell, p[5], p[6], p[7]);
        im = Spherical_Crystal_Moment(ph.Cell, p[8], p[9], p[10]);
    } else {
        re = {p[5], p[6], p[7]};
        im = {p[8], p[9], p[10]};
    }
}

void Basis_Atom_Moments(Refinement_Job& job, int phase, const Atom_Record& a, int op, Real3& re, Real3& im) {
    // Cleared before the range checks, so an index out of range gives a zero moment and not what
    // the caller's variables held before.
    re = {0.0f, 0.0f, 0.0f};
    im = {0.0f, 0.0f, 0.0f};
    if (phase < 1 || phase > Max_Phases || op < 1 || op > Max_Operators) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    int rep = a.Mag;
    // Representations of all phases lie in one list. If phases 1 and 2 have MagMat 2 and -1, an
    // atom of phase 3 with Mag = 1 uses entry 1 + 2 + 1 = 4.
    for (int p = 1; p < phase; ++p) rep += std::abs(job.Phase[std::size_t(p - 1)].MagMat);
    if (rep < 1 || rep > Max_Irreducible_Representations) return;
    // C1..C9, the last three in the places of the first three displacement parameters.
    const auto& q = a.Param;
    // Param[11] is passed over because it holds the phase that the atom writers hand to
    // Write_Moment_Line.
    const std::array<float, 9> c{q[5], q[6], q[7], q[8], q[9], q[10], q[12], q[13], q[14]};
    const int nbas = std::clamp(ph.N_Bas, 0, 9);
    for (int i = 0; i < nbas; ++i) {
        const Real3& br = job.Job.Basis_Real[std::size_t(rep - 1)][std::size_t(op - 1)][std::size_t(i)];
        const Real3& bi = job.Job.Basis_Imag[std::size_t(rep - 1)][std::size_t(op - 1)][std::size_t(i)];
        // Kind 1 makes the coefficient imaginary. With c = 2, BR = 1 and BI = 0 it adds 2 to im
        // and nothing to re; with another kind it adds 2 to re instead.
        const float rho = ph.Coefficient_Kind[std::size_t(i)] == 1 ? 1.0f : 0.0f;
        const float ci = c[std::size_t(i)];
        for (std::size_t m = 0; m < 3; ++m) {
            re[m] += ci * (1.0f - rho) * br[m] - ci * rho * bi[m];
            im[m] += ci * rho * br[m] + ci * (1.0f - rho) * bi[m];
        }
    }
}

void Write_Scene_Magnetic_Block(Refinement_Job& job, Scene_Sink& out, int phase, int atom_offset, int mode) {
    // Returns before the opening brace, so a phase out of range leaves no half-written block.
    if (phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const std::string symbol = Scene_Field(ph.Space_Group_Symbol, 20);
    Block_Kind kind = Block_Kind::General;
    // The conical form is tested before the basis form and is not used in mode -10, where such a
    // phase is written as basis or general by its Isy.
    if (Phase_Kind_Of(ph) == Phase_Kind::Conical_Magnetic && mode != -10) kind = Block_Kind::Conical;
    else if (ph.Isy == -2) kind = Block_Kind::Basis;

    out.Line(" ");
    out.Line("{");
    out.Line(std::string("LATTICE ") + symbol[0]);
    if (kind == Block_Kind::Conical) {
        // This extra zero vector carries the constant moment along the cone axis. It must come
        // before the propagation vector, because Write_Conical_Atoms numbers the two in this order
        // under the same Irf test.
        if (job.Per_Pattern_Block[0].Phase[std::size_t(phase - 1)].Irf == 0) out.Line("K     0.00000   0.00000   0.00000");
        out.Line(runtime::Format("(A,3F10.5)", "K  ", ph.Propagation_Vectors[0]));
    } else {
        Write_Scene_K_Lines(out, ph);
    }
    Write_Operator_Lines(out, ph, mode, kind);

    const int first = std::clamp(atom_offset, 0, Max_Atoms);
    // Clamped here as well because the function is also declared for use outside the phase scene.
    // A negative Nat gives 0 and a block without atoms.
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms - first);
    const Bond_Keywords ends = Text_Ends(mode, kind);
    switch (kind) {
        case Block_Kind::Conical: Write_Conical_Atoms(job, out, phase, first, nat, ends); break;
        case Block_Kind::Basis: Write_Basis_Atoms(job, out, phase, first, nat, ends); break;
        case Block_Kind::General: Write_General_Atoms(job, out, phase, first, nat, mode, ends); break;
    }
    out.Line("}");
}

}  // namespace Refinement_Output
