// What the structure viewer shows of an annealing run: the snapshot of a phase described by
// symmetry modes (simann.scn) and the frames of atom orbits and magnetic atoms (code.snl).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/calc/commensurate_cell.hpp"
#include "refinement/cycle/output_vectors.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/scene_file.hpp"
#include "refinement/search/annealing_files.hpp"

namespace Refinement_Search {

using namespace Refinement_Model;

namespace {

// Writes the text a structure viewer reads during an annealing run. For a phase without a magnetic
// frame, one path writes cell, atoms and connection commands to the snapshot unit, moving atoms by
// the symmetry mode amplitudes where the phase has them, and another lists the orbit positions of
// its atoms. The magnetic path sets up a phase's operators at its first frame, keeps them in the
// job's annealing output and applies them to positions and moments in later frames. The writers
// take units that are already open, and the label and operator flags kept in the job decide what
// is written only once.
struct Colour {
    std::string_view name;
    float r, g, b;
};
// The search runs from the end of the table, so a name that ends in another name must stand after
// it, as DEEPPINK stands after PINK. Names are matched in upper case and padded to nine
// characters, so a longer name would be cut and could not be told from another with the same
// start.
constexpr std::array<Colour, 19> Colour_Table{{
    {"BLACK", 0.0f, 0.0f, 0.0f},     {"WHITE", 1.0f, 1.0f, 1.0f},      {"YELLOW", 1.0f, 1.0f, 0.0f},
    {"RED", 1.0f, 0.0f, 0.0f},       {"GREEN", 0.0f, 1.0f, 0.0f},      {"BLUE", 0.0f, 0.0f, 1.0f},
    {"GREY", 0.5f, 0.5f, 0.5f},      {"VIOLET", 0.9f, 0.5f, 0.9f},     {"CYAN", 0.0f, 1.0f, 1.0f},
    {"BROWN", 0.54f, 0.27f, 0.07f},  {"DARKGREEN", 0.0f, 0.39f, 0.0f}, {"SEAGREEN", 0.18f, 0.54f, 0.34f},
    {"ORANGE", 1.0f, 0.64f, 0.0f},   {"SALMON", 0.97f, 0.5f, 0.44f},   {"PINK", 1.0f, 0.75f, 0.79f},
    {"DEEPPINK", 1.0f, 0.08f, 0.57f}, {"MAGENTA", 1.0f, 0.0f, 1.0f},   {"PURPLE", 0.63f, 0.12f, 0.94f},
    {"GOLD", 1.0f, 0.84f, 0.0f},
}};

// Atom texts are cut or blank-filled to this length before they are searched, so a key beyond
// column 80 is not seen.
constexpr int Atom_Text_Length = 80;

std::string Padded(std::string_view text, std::size_t n) { return LTMD_Text_Utilities::Fixed_Length(text, n); }

// The line cut (or blank-filled) to end before column `column`.
void Cut_Before(std::string& line, std::size_t column) { line.resize(column - 1, ' '); }

// The sigma of zero asks for the value alone, in a field of 12 characters. That is the distance
// between the coordinate columns 17, 29 and 41 of the atom line.
std::string Coordinate_Text(float value) {
    std::string text;
    LTMD_Text_Utilities::Format_Value_With_Sigma(value, 0.0f, text, 12);
    return std::string(LTMD_Text_Utilities::Trim_Right(text));
}

// Positions of the phase's atoms after the displacements of its symmetry modes (modes whose
// label matches no atom leave it where the model has it).
LTMD::Vec3<float> Displaced_Position(Refinement_Job& job, int phase, const Atom_Record& a) {
    // Starts from the model's own coordinates and adds to a copy, so the model keeps its
    // undisplaced values and a repeated snapshot does not add the displacements twice.
    LTMD::Vec3<float> r = {a.Param[0], a.Param[1], a.Param[2]};
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    if (Phase_Kind_Of(ph) != Phase_Kind::Symmetry_Modes || !job.Mode_Vector_Table.Allocated() ||
        phase > job.Mode_Vector_Table.Columns)
        return r;
    // The mode count is held to the rows of the table. A negative count gives no modes and leaves
    // the position as it is.
    const int modes = std::clamp(ph.N_vector_modes, 0, job.Mode_Vector_Table.Rows);
    // The amplitudes are read from the first pattern's block, whichever pattern is being searched.
    // They follow the standard profile slots, so mode amplitude 1 sits at index
    // Standard_Profile_Slots.
    const Phase_Pattern_Record& amplitudes = job.Per_Pattern_Block[0].Phase[std::size_t(phase - 1)];
    const std::string label = Padded(a.Atom, 6);
    for (int m = 1; m <= modes; ++m) {
        const Mode_Vector_Record& v = job.Mode_Vector_Table.At(m, phase);
        // Both labels are brought to six characters so that trailing blanks do not decide the
        // match. The range check on Nm protects the index into the profile values below.
        if (Padded(v.Atm, 6) != label || v.Nm < 1 || v.Nm > Max_Mode_Amplitudes) continue;
        const float amplitude = amplitudes.Profile_Value[std::size_t(Standard_Profile_Slots + v.Nm - 1)];
        // Contributions add up over all matching modes. A Coeff of 0.5, a Vx of 0.2 and an
        // amplitude of 0.1 move x by 0.01.
        r[0] += v.Coeff * v.Vx * amplitude;
        r[1] += v.Coeff * v.Vy * amplitude;
        r[2] += v.Coeff * v.Vz * amplitude;
    }
    return r;
}


// Fills the operators of one magnetic phase and writes their MULT and SYMM lines. The caller tests
// Done first, so this happens at the phase's first frame and later frames reuse the stored cell,
// rotations and moment matrices. A change of these in the model afterwards does not reach the
// frames while Done stays set.
void Set_Up_Frame_Operators(Refinement_Job& job, int phase, int unit) {
    Magnetic_Frame_Operators& f = job.Annealing_Output.Frame_Operators[std::size_t(phase - 1)];
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const auto& g = ph.Phase_Space_Group;
    f.Cell = ph.Cell;
    // The number of operators is held to what both the symmetry list and the fixed arrays can
    // hold, since v bounds each copy below.
    const int v = std::clamp(g.Num_Ops, 0, std::min<int>(int(g.SYMOP.size()), std::min(Max_Orbit, Max_Operators)));
    f.Count = 0;
    // A conical phase, or one without operators, gets the identity as its single operator, so the
    // frame loop still writes each magnetic atom once.
    if (Positive_Form_Of(ph.Jbt, Phase_Kind::Conical_Magnetic) || v == 0) {
        f.Count = 1;
        f.Rotation[0] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        f.Translation[0] = {0.0f, 0.0f, 0.0f};
        for (int s = 0; s < Max_Magnetic_Matrices; ++s) {
            f.Matrix[std::size_t(s)][0] = ph.Moment_Matrix[std::size_t(s)][0];
            f.Matrix_Phase[std::size_t(s)][0] = ph.Moment_Phase[std::size_t(s)][0];
        }
    } else {
        const bool centric = ph.Cen == 2;
        // A centric group stores its inversion images after the v given operators: with v = 4
        // there are 8, and operator 0 has its image at index 4.
        f.Count = centric ? 2 * v : v;
        for (int i = 0; i < v; ++i) {
            const auto& op = g.SYMOP[std::size_t(i)];
            f.Rotation[std::size_t(i)] = op.Rotation;
            f.Translation[std::size_t(i)] = op.Translation;
            for (int s = 0; s < Max_Magnetic_Matrices; ++s) {
                f.Matrix[std::size_t(s)][std::size_t(i)] = ph.Moment_Matrix[std::size_t(s)][std::size_t(i)];
                f.Matrix_Phase[std::size_t(s)][std::size_t(i)] = ph.Moment_Phase[std::size_t(s)][std::size_t(i)];
            }
            if (!centric) continue;
            const std::size_t j = std::size_t(v + i);
            for (std::size_t r = 0; r < 3; ++r) {
                // Rotation and translation are both negated, which is the operator followed by an
                // inversion at the origin. The moment matrix is copied unchanged below, because a
                // magnetic moment is an axial vector that inversion does not turn.
                for (std::size_t c = 0; c < 3; ++c) f.Rotation[j][r][c] = -op.Rotation[r][c];
                f.Translation[j][r] = -op.Translation[r];
            }
            for (int s = 0; s < Max_Magnetic_Matrices; ++s) {
                f.Matrix[std::size_t(s)][j] = f.Matrix[std::size_t(s)][std::size_t(i)];
                f.Matrix_Phase[std::size_t(s)][j] = 0.0f;
            }
        }
    }
    // The first number counts the operators applied in the frames, inversion images included; the
    // second counts the SYMM lines that follow.
    runtime::Write(unit, "(A,2I3)", "MULT ", f.Count, v);
    for (int i = 0; i < v; ++i) {
        // An operator without a stored symbol still gets its SYMM line, so the number of lines
        // agrees with v.
        const std::string text = std::size_t(i) < g.SYMOPSYMB.size() ? g.SYMOPSYMB[std::size_t(i)] : std::string();
        runtime::Write_Line(unit, LTMD_Text_Utilities::Trim_Right("SYMM " + Padded(text, 50)));
    }
    f.Done = true;
}

// Brings a position into [0, 1) by whole translations; returns the translation applied.
LTMD::Vec3<float> Into_Cell(LTMD::Vec3<float>& x) {
    // Gathers the whole cells added on each axis, so that new position = old position + t. A
    // coordinate of -1.25 becomes 0.75 with t = 2; the caller needs t for the phase of the
    // propagation vector.
    LTMD::Vec3<float> t{};
    for (std::size_t c = 0; c < 3; ++c) {
        // Each step moves by one cell; a coordinate far outside is refused rather than looped on.
        for (int guard = 0; guard < 1000; ++guard) {
            if (x[c] < 0.0f) {
                x[c] += 1.0f;
                t[c] += 1.0f;
            } else if (x[c] >= 0.99999f) {
                x[c] -= 1.0f;
                t[c] -= 1.0f;
            } else {
                break;
            }
        }
    }
    return t;
}

// A plain sum of products without the cell metric, which is right for a propagation vector in
// reciprocal units against a shift in cell fractions.
float Dot(const LTMD::Vec3<float>& a, const LTMD::Vec3<float>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

LTMD::Vec3<float> Times(const std::array<std::array<float, 3>, 3>& m, const LTMD::Vec3<float>& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

}  // namespace

std::string Snapshot_Extra_Text(std::string_view atom_text) {
    // The text keeps its case for the output while the searches use the upper-case copy; positions
    // found in one are used in the other, so both must have the same length.
    const std::string text = Padded(atom_text, Atom_Text_Length);
    const std::string upper = LTMD_Text_Utilities::Upper_Case_Copy(text);
    const std::size_t hash = upper.find('#');
    const std::size_t start = hash == std::string::npos ? 0 : hash + 1;
    std::size_t end = text.size();
    // The order of the keys decides, not their place in the text: the first key of this list that
    // is found sets the cut.
    for (std::string_view key : {"BOND", "CONN", "POLY"}) {
        const std::size_t at = upper.find(key, start);
        if (at != std::string::npos) {
            end = at;
            break;
        }
    }
    std::string extra = text.substr(start, end - start);
    std::string extra_upper = upper.substr(start, end - start);
    if (extra_upper.find("COLOR") != std::string::npos) {
        // Longer names first from the end of the table: DARKGREEN (11) before GREEN (5).
        for (int n = int(Colour_Table.size()); n >= 1; --n) {
            const Colour& c = Colour_Table[std::size_t(n - 1)];
            // Nine blanks are added so that a name at the very end can still match its padded
            // form. For "# color red", RED is found at position 7 and the result is "color  1.00
            // 0.00 0.00 1.00"; whatever follows the name is dropped.
            const std::size_t at = (extra_upper + std::string(9, ' ')).find(Padded(c.name, 9));
            if (at == std::string::npos || at >= extra.size()) continue;
            extra = extra.substr(0, at) + runtime::Format("(4F5.2)", c.r, c.g, c.b, 1.0f);
            break;
        }
    }
    return std::string(LTMD_Text_Utilities::Trim_Blanks(extra));
}

// Writes to the snapshot unit without opening or closing it, so the caller must have it open. A
// phase number out of range or a phase without atoms writes nothing.
void Write_Annealing_Structure_File(Refinement_Job& job, int phase) {
    if (phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    int offset = 0;
    // Atoms of all phases share one array, so a phase's first atom comes after the atoms of the
    // phases before it. Negative counts are taken as zero.
    for (int p = 1; p < phase; ++p) offset += std::max(job.Phase[std::size_t(p - 1)].Nat, 0);
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms - offset);
    if (nat <= 0) return;
    const int u = Snapshot_Unit;
    const std::string cell = runtime::Format("(A,3F12.5,3F12.3)", "CELL ", ph.Cell.Lengths, ph.Cell.Angles);
    runtime::Write_Line(u, "!Title: Current Structure output by Simulated Annealing");
    runtime::Write_Line(u, Padded("SPACEG " + Padded(ph.Space_Group_Symbol, 20), 80));
    runtime::Write_Line(u, Padded(cell, 80));
    runtime::Write_Line(u, "box -0.29 1.29  -0.31 1.31 -0.25 1.25");
    for (int i = 1; i <= nat; ++i) {
        const Atom_Record& a = job.Atom[std::size_t(offset + i - 1)];
        // The keyword, label and type fill exactly 16 characters, 5 + 6 + 1 + 4, so x can begin at
        // column 17.
        std::string line = "Atom " + Padded(a.Atom, 6) + " " + Padded(a.Typ, 4);
        const LTMD::Vec3<float> r = Displaced_Position(job, phase, a);
        const std::array<std::size_t, 3> columns = {17, 29, 41};
        for (std::size_t c = 0; c < 3; ++c) {
            // Pads a short coordinate and cuts a long one, so the next always starts in its own
            // column: an x text of 7 characters ends at column 23 and blanks fill up to column 28
            // before y.
            Cut_Before(line, columns[c]);
            line += Coordinate_Text(r[c]);
        }
        line = std::string(LTMD_Text_Utilities::Trim_Right(line)) + "  " + Snapshot_Extra_Text(a.Atom_Comment);
        runtime::Write_Line(u, LTMD_Text_Utilities::Trim_Right(line));
    }
    // The connection commands come in a second pass, after all atom lines. Each is taken from its
    // key to the end of the atom text, in the text's own case.
    for (int i = 1; i <= nat; ++i) {
        const Atom_Record& a = job.Atom[std::size_t(offset + i - 1)];
        if (LTMD_Text_Utilities::Trim_Right(a.Atom_Comment).empty()) continue;
        const std::string text = Padded(a.Atom_Comment, Atom_Text_Length);
        const std::string upper = LTMD_Text_Utilities::Upper_Case_Copy(text);
        for (std::string_view key : {"BOND", "CONN", "POLY"}) {
            const std::size_t at = upper.find(key);
            if (at != std::string::npos) runtime::Write_Line(u, LTMD_Text_Utilities::Trim_Right(text.substr(at)));
        }
    }
}

void List_Atom_Orbits(Refinement_Job& job, int phase, int offset, int unit) {
    if (phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    // The inner maximum keeps the upper bound from going below zero, which std::clamp requires.
    const int nat = std::clamp(ph.Nat, 0, std::max(Max_Atoms - offset, 0));
    std::array<LTMD::Vec3<float>, Max_Orbit> orbit{};
    runtime::Write_Line(unit, "   ");
    for (int i = 1; i <= nat; ++i) {
        const Atom_Record& a = job.Atom[std::size_t(offset + i - 1)];
        // Labels appear only until the first frame with atoms is finished; later frames carry 16
        // blanks instead, so the line width stays the same.
        const std::string label = job.Annealing_Output.Orbit_Labels_Written
                                      ? std::string(16, ' ')
                                      : Padded(Padded(a.Typ, 4) + "  " + Padded(a.Atom, 6), 16);
        int count = 0;
        LTMD_Space_Group_Operations::Orbit_Positions({a.Param[0], a.Param[1], a.Param[2]}, ph.Phase_Space_Group, count,
                                                     orbit);
        // The returned count is held to the size of the orbit array before it bounds the loop.
        count = std::clamp(count, 0, Max_Orbit);
        for (int k = 0; k < count; ++k)
            runtime::Write(unit, "(3F14.8,10X,A)", orbit[std::size_t(k)], runtime::Fixed(label, 16));
    }
    if (nat > 0) job.Annealing_Output.Orbit_Labels_Written = true;
}

// Writes one frame: the operator count, then for each magnetic atom its distinct images with their
// moment coefficients and phase. Images are found by applying the stored operators and leaving out
// positions already written.
void Write_Annealing_Magnetic_Atoms(Refinement_Job& job, int phase, int offset, int unit) {
    if (phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    Magnetic_Frame_Operators& f = job.Annealing_Output.Frame_Operators[std::size_t(phase - 1)];
    // Must come before the count is written, since it fills f.Count and puts the MULT and SYMM
    // lines ahead of the first frame.
    if (!f.Done) Set_Up_Frame_Operators(job, phase, unit);
    runtime::Write(unit, "(A,I3)", "   ", f.Count);
    const int nat = std::clamp(ph.Nat, 0, std::max(Max_Atoms - offset, 0));
    if (nat == 0) return;
    const bool conical = Phase_Kind_Of(ph) == Phase_Kind::Conical_Magnetic;
    // The negative forms of these phase kinds hold moments as spherical components, which are
    // converted to crystal axes below before any matrix is applied.
    const bool spherical = Negative_Form_Of(ph.Jbt, Phase_Kind::Magnetic) ||
                           Negative_Form_Of(ph.Jbt, Phase_Kind::Nuclear_And_Magnetic) ||
                           Negative_Form_Of(ph.Jbt, Phase_Kind::Modulated);
    const int irf = job.Per_Pattern_Block[0].Phase[std::size_t(phase - 1)].Irf;
    const float gamma = f.Cell.Angles[2];
    const Atom_Record& first = job.Atom[std::size_t(offset)];
    // The cone axis of the whole phase is taken from the first atom's parameters, even if that
    // atom is not magnetic itself.
    const float phi_c = first.Param[8], theta_c = first.Param[9];
    std::array<LTMD::Vec3<float>, Max_Frame_Operators> written{};
    for (int i = 1; i <= nat; ++i) {
        const Atom_Record& a = job.Atom[std::size_t(offset + i - 1)];
        if (a.N_t != 1 && a.N_t != 3) continue;  // not a magnetic atom
        const auto& p = a.Param;
        LTMD::Vec3<float> re{}, im{}, ferro{};
        LTMD::Vec3<float> x = {p[0], p[1], p[2]};
        LTMD::Vec3<float> t{};
        if (conical) {
            const float m = p[5];
            // Read as azimuth and polar angle, the directions of re, im and the cone axis are
            // mutually perpendicular, so the two coefficients span the plane in which the moment
            // turns.
            Refinement_Cycle::Spherical_Moment_To_Axes(m, phi_c + 180.0f, 90.0f - theta_c, gamma, re);
            Refinement_Cycle::Spherical_Moment_To_Axes(m, phi_c - 90.0f, 90.0f, gamma, im);
            LTMD::Vec3<float> axis{};
            Refinement_Cycle::Spherical_Moment_To_Axes(1.0f, phi_c, theta_c, gamma, axis);
            // The part of the moment along the cone axis: a moment of 2 with p[6] = 60 degrees
            // gives 1. At 90 degrees nothing is left along the axis.
            const float axial = m * LTMD_Numerics::Cosine_Deg_Single(p[6]);
            if (irf == 0) ferro = {axial * axis[0], axial * axis[1], axial * axis[2]};
        } else {
            re = {p[5], p[6], p[7]};
            im = {p[8], p[9], p[10]};
            if (spherical) {
                re = Refinement_Output::Spherical_Crystal_Moment(f.Cell, p[5], p[6], p[7]);
                im = Refinement_Output::Spherical_Crystal_Moment(f.Cell, p[8], p[9], p[10]);
            }
            // Conical atoms skip this step and keep t at zero; their cell shift comes from the
            // image position alone.
            t = Into_Cell(x);
        }
        const LTMD::Vec3<float>& k =
            ph.Propagation_Vectors[std::size_t(Refinement_Calc::Entry_Vector_Number(ph, a.Vek) - 1)];
        const bool vectors = ph.Nvk != 0;
        const std::string label = Padded(a.Atom, 6);
        const std::string type(LTMD_Text_Utilities::Trim_Right(a.Typ));
        int images = 0;
        for (int op = 0; op < f.Count; ++op) {
            LTMD::Vec3<float> y = x;
            LTMD::Vec3<float> ti{};
            if (!conical) {
                const auto& R = f.Rotation[std::size_t(op)];
                for (std::size_t r = 0; r < 3; ++r)
                    y[r] = float(R[r][0]) * x[0] + float(R[r][1]) * x[1] + float(R[r][2]) * x[2] +
                           f.Translation[std::size_t(op)][r];
            }
            ti = Into_Cell(y);
            // An atom on a special position is reached by several operators. The first one to
            // reach a position supplies its moment, and later ones within 3.0e-4, summed over the
            // three coordinates, are skipped.
            bool seen = false;
            for (int j = 0; j < images && !seen; ++j) {
                const auto& w = written[std::size_t(j)];
                seen = std::fabs(w[0] - y[0]) + std::fabs(w[1] - y[1]) + std::fabs(w[2] - y[2]) <= 3.0e-4f;
            }
            if (seen) continue;
            written[std::size_t(images++)] = y;
            const LTMD::Vec3<float> shift = {t[0] + ti[0], t[1] + ti[1], t[2] + ti[2]};
            // Moving an image by whole cells changes its phase by k times the total shift: k =
            // (0.5, 0, 0) and a shift of one cell along x add 0.5. Without propagation vectors
            // only p[11] remains.
            float phase_value = (vectors ? Dot(k, shift) : 0.0f) + p[11];
            LTMD::Vec3<float> r_op = re, i_op = im;
            if (conical) {
                // The conical phase also depends on the image position itself, so y must already
                // be in the cell here, matching the shift counted above.
                phase_value = p[7] + phase_value - Dot(k, y);
            } else if (a.Mag >= 1 && a.Mag <= Max_Magnetic_Matrices) {
                const int c = f.Matrix[std::size_t(a.Mag - 1)][std::size_t(op)];
                if (c != 0) {
                    const auto M = Refinement_Calc::Signed_Reference_Rotation(c);
                    r_op = Times(M, re);
                    i_op = Times(M, im);
                }
                phase_value += f.Matrix_Phase[std::size_t(a.Mag - 1)][std::size_t(op)];
            }
            if (conical) {
                runtime::Write(unit, "(A,A,1X,3F12.5,5X,A)", "ATOM ", runtime::Fixed(label, 6), y, type);
                // The component along the cone axis goes out as a separate Sk_j line with zero
                // imaginary part and phase, ahead of the turning component.
                if (irf == 0)
                    runtime::Write(unit, "(A,5X,6F12.5,F9.5)", "Sk_j ", ferro, 0.0f, 0.0f, 0.0f, 0.0f);
            } else if (std::abs(a.Vek) < 2) {
                runtime::Write(unit, "(A,A,1X,3F12.5,5X,A)", "ATOM ", runtime::Fixed(label, 6), y, type);
            }
            runtime::Write(unit, "(A,5X,6F12.5,F9.5)", "Sk_j ", r_op, i_op, phase_value);
        }
    }
}

}  // namespace Refinement_Search
