/*
 * Writes the atom section of the run-conditions listing for one phase and fills in values derived
 * from its atoms on the way. Write_Atom_Parameters_Report finds where the phase's atoms start in
 * the shared atom table, sizes the occupation array and hands over to one table writer chosen by
 * the kind of phase. Except in the purely magnetic layout, the writer runs site_step on an atom
 * before anything that uses its Mult or occupation number, such as site_symmetry and
 * domain_warnings. The job is altered as well as read: rigid-body angles become radians once they
 * have been listed, and the magnetic layout marks the propagation vectors in use.
 */
#include "refinement/setup/atom_report.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/numerics_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/limited_angles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_rigid_body.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;
namespace sg = LTMD_Space_Group_Operations;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD::Vec3;

namespace {

constexpr int Symmetry_File = 3;

void listing(std::string_view text) { runtime::Write_Line(Listing_Unit, text); }

// Cuts or pads text to exactly n characters. The formats print strings with a bare "a", which
// takes its width from the string, so the columns after a label line up only because each label
// has passed through here.
std::string fit(std::string_view text, std::size_t n) {
    std::string s(text.substr(0, std::min(text.size(), n)));
    s.resize(n, ' ');
    return s;
}

// Values Pi ... Pj (1-based, inclusive) of an atom, or of its codes.
std::vector<float> values(const std::array<float, Atom_Parameter_Slots>& a, int i, int j) {
    // i must be at least 1, since k - 1 is the index. The upper end is cut at
    // Atom_Parameter_Slots, so a range running past the table gives a shorter vector, or an empty
    // one, instead of reading beyond the array.
    std::vector<float> v;
    for (int k = i; k <= j && k <= Atom_Parameter_Slots; ++k) v.push_back(a[std::size_t(k - 1)]);
    return v;
}

void write_values(std::string_view format, std::string_view lead, const std::vector<float>& v) {
    runtime::Write(Listing_Unit, format, lead, v);
}

// A block "lead" of P(first ...) and its codes under it.
void value_block(const Atom_Record& a, std::string_view lead, int first, int count, std::string_view value_format,
                 std::string_view code_format) {
    // The slice is P(first) to P(first + count - 1), and the codes come from the same slots, so
    // each code stands under its value. For example, first 13 and count 6 list P13 to P18.
    write_values(value_format, lead, values(a.Param, first, first + count - 1));
    write_values(code_format, "Codes: ", values(a.Code, first, first + count - 1));
}

// The six anisotropic terms are held in P13 to P18; only the format of the codes differs between
// the layouts.
void betas(const Atom_Record& a, std::string_view code_format) {
    value_block(a, "Betas: ", 13, 6, "(17x,a,6f10.5)", code_format);
}

void form_factor_blocks(const Atom_Record& a, int blocks) {
    // Block b starts at P(19 + 7b): two blocks cover P19 to P32 and five cover P19 to P53. Slots
    // beyond the end of the parameter table are dropped by values().
    for (int b = 0; b < blocks; ++b) value_block(a, "Formf: ", 19 + 7 * b, 7, "(17x,a,7f10.5)", "(17x,a,7f10.5)");
}

void density_block(Refinement_Job& job, int p, int i) {
    // The hook is thread-local, so it is the calling thread's own function that runs. The test
    // matters because calling an empty std::function throws. The index i is 1-based, so callers
    // pass first + k where they themselves read job.Atom[first + k - 1].
    if (Atom_Density_Block_Report) Atom_Density_Block_Report(job, p, i);
}

Vec3<float> position(const Atom_Record& a) { return {a.Param[0], a.Param[1], a.Param[2]}; }

// Multiplicity and occupation number of atom k of the phase.
void site_step(Refinement_Job& job, const Phase_Record& ph, Atom_Record& a, int k) {
    const int m = sg::Site_Multiplicity(position(a), ph.Phase_Space_Group);
    // Set again after the multiplicity call so that the steps that follow for this atom compare at
    // 0.001 whatever tolerance that call leaves behind.
    LTMD_Numerics::Set_Comparison_Tolerance(0.001f);
    a.Mult = float(m);
    const int general = ph.Phase_Space_Group.Multiplicity;
    float occupation = 0.0f;
    // Occ is stored as a fraction of the general position, so it is divided by the site's share of
    // it. With a general multiplicity of 8, a site of multiplicity 4 and Occ 0.5, the share is 0.5
    // and the occupation 1.0. A zero multiplicity skips the division and leaves 0.
    if (m > 0 && general > 0) occupation = a.Param[4] / (float(m) / float(general));
    // Indexed by the atom's place within the phase, not in the shared table; the caller must have
    // sized the array to the phase's atom count first.
    job.Site_Occupation_Numbers[std::size_t(k - 1)] = occupation;
}

// A control-file value outside the range it stands for, named on the screen and in the
// listing: the run goes on with it (a start from such a value can be meant), but what it
// exports (the CIF's U, the occupancy) is then outside its range too. A negative Biso of an
// atom with betas may be meant to offset them and is not named.
void domain_warnings(const Refinement_Job& job, const Atom_Record& a, int k, bool with_betas) {
    const std::string label(Trim_Blanks(a.Atom));
    const auto number = [](float v) { return std::string(Trim_Blanks(runtime::Format("(f14.5)", v))); };
    std::vector<std::string> lines;
    if (!with_betas && a.Param[3] < 0.0f)
        lines.push_back(" => WARNING: atom " + label + " has a negative Biso " + number(a.Param[3]) +
                        " (a displacement is not negative): check its line of the control file");
    // The chemical occupancy, Occ over the site's share of the general multiplicity, as the
    // site step computed it; within the five decimals an occupancy is given to, 1 is full.
    const float chemical = job.Site_Occupation_Numbers[std::size_t(k - 1)];
    // Needs site_step to have run for this atom. The margin absorbs rounded input: on a site with
    // one sixth of the general multiplicity, Occ 0.16667 gives 1.00002 and passes, while 0.1668
    // gives 1.0008 and is named. An atom with Mult 0 has no meaningful occupancy and is passed
    // over.
    if (a.Mult > 0.0f && chemical > 1.0005f)
        lines.push_back(" => WARNING: atom " + label + " has Occ " + number(a.Param[4]) + ", a chemical occupancy of " +
                        number(chemical) + " on its site (more than full): check its line of the control file");
    // Both conditions can hold for one atom, so the messages are collected first and each one then
    // goes to the screen and to the listing in the same words.
    for (const std::string& line : lines) {
        Write_Screen_Message(line);
        listing(line);
    }
}

float wrap(float x) {
    // Brings a coordinate into [0, 1): -0.75 becomes 0.25 and 1.25 becomes 0.25. For a tiny
    // negative x the sum can round up to exactly 1.0, which the next step turns into 0.
    float w = x - std::floor(x);
    if (w >= 1.0f) w -= 1.0f;
    return w;
}

// Stabiliser and orbit of an atom on the symmetry file.
void site_symmetry(const Refinement_Job& job, const Phase_Record& ph, const Atom_Record& a) {
    const sg::Symmetry_Group_Type& group = ph.Phase_Space_Group;
    // The orbit and the stabiliser are worked out from coordinates reduced to the unit cell, while
    // the heading line prints the coordinates as they were given, so the two can differ by whole
    // cells.
    const Vec3<float> x = {wrap(a.Param[0]), wrap(a.Param[1]), wrap(a.Param[2])};
    std::array<Vec3<float>, sg::Max_Orbit_Positions> orbit{};
    std::array<int, sg::Max_Orbit_Positions> orbit_op{};
    int n_orbit = 0;
    sg::Orbit_Positions(x, group, n_orbit, orbit, std::span<int>(orbit_op));
    std::array<int, sg::Max_Orbit_Positions> stab_op{};
    std::array<Vec3<float>, sg::Max_Orbit_Positions> stab_t{};
    int n_stab = 0;
    sg::Site_Stabilizer_With_Translations(x, group, n_stab, stab_op, stab_t);
    // An error state left by the orbit or stabiliser search is dropped here, so that it does not
    // carry over to later users of the symmetry library; the report goes on with whatever counts
    // came back.
    sg::Clear_Space_Group_Error();
    auto sym = [](std::string_view text) { runtime::Write_Line(Symmetry_File, text); };
    const std::string label(Trim_Blanks(a.Atom));

    sym("");
    runtime::Write(Symmetry_File, "(a,a,a,3f10.5,a,i3)", "  -> Information on Atom: ", fit(a.Atom, 6),
                   " at position: ", a.Param[0], a.Param[1], a.Param[2], "  Multiplicity: ", int(a.Mult));
    // The identity fixes any point, so a stabiliser with fewer than two operators means a general
    // position. The listing below starts at the second entry for the same reason.
    if (n_stab < 2) {
        sym("     The above atom is in a general position (no constraints in atom positions)");
    } else {
        sym("     List of symmetry operators and symmetry elements of the site point group:");
        for (int s = 2; s <= n_stab && s <= sg::Max_Orbit_Positions; ++s) {
            const int op = stab_op[std::size_t(s - 1)];
            // The stabiliser holds 1-based operator numbers; one that does not point into the
            // group's operator list is passed over rather than used as an index.
            if (op < 1 || std::size_t(op) > group.SYMOP.size()) continue;
            const sg::Symmetry_Operator_Type& o = group.SYMOP[std::size_t(op - 1)];
            const Vec3<float>& T = stab_t[std::size_t(s - 1)];
            // T is the extra translation that brings the image back onto the atom itself. Adding
            // it to the operator's own translation gives the operation that really fixes this
            // point, so the element symbol derived from the text refers to the atom's position and
            // not to an equivalent one in another cell.
            const Vec3<float> t = {o.Translation[0] + T[0], o.Translation[1] + T[1], o.Translation[2] + T[2]};
            std::string text;
            sg::Operator_Text_From_Matrix(o.Rotation, t, text, 40);
            std::string symbol;
            sg::Symmetry_Element_Symbol_From_Text(text, symbol);
            sg::Clear_Space_Group_Error();
            runtime::Write(Symmetry_File, "(a,i2,a,t20,a,t50,a)", "     Operator ", s, ": ", fit(text, 40),
                           std::string(Trim_Blanks(symbol)));
        }
        // The codes are shown only with automatic constraints, and only for special positions,
        // because this stands in the branch with two or more stabiliser operators.
        if (job.Job.Aut) {
            runtime::Write(Symmetry_File, "(a,3f10.4)", "     Codes for atom coordinates  (Automatic Constraints):",
                           a.Code[0], a.Code[1], a.Code[2]);
            runtime::Write(Symmetry_File, "(a,6f10.4)", "     Codes for anisotropic betas (Automatic Constraints):",
                           values(a.Code, 13, 18));
        }
    }
    sym("");
    sym("     --> Complete orbit of the atom: " + label);
    sym("");
    for (int j = 1; j <= n_orbit && j <= sg::Max_Orbit_Positions; ++j) {
        const int op = orbit_op[std::size_t(j - 1)];
        std::string symbol;
        // If there is no symbol for this operator the text stays empty; the orbit position is
        // still listed.
        if (op >= 1 && std::size_t(op) <= group.SYMOPSYMB.size()) symbol = group.SYMOPSYMB[std::size_t(op - 1)];
        const Vec3<float>& q = orbit[std::size_t(j - 1)];
        runtime::Write(Symmetry_File, "(a,i3,a,t20,3f9.5,4x,a)", "         " + label + "(", j, ")", q[0], q[1], q[2],
                       std::string(Trim_Blanks(fit(symbol, 50))));
    }
}

void crystal_table(Refinement_Job& job, int p, int first, int nat) {
    Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    listing("");
    listing(" => Initial parameters ==>");
    listing(" Atom    Ntyp                  X         Y         Z         B         occ.         in  fin  Spc  Mult");
    listing("                             B11       B22       B33       B12       B13       B23");
    for (int k = 1; k <= nat; ++k) {
        Atom_Record& a = job.Atom[std::size_t(first + k - 1)];
        site_step(job, ph, a, k);
        // Must follow site_step, because the heading line of the symmetry report prints a.Mult.
        if (job.Job.Sym == 1) site_symmetry(job, ph, a);
        runtime::Write(Listing_Unit, "(1x,a,1x,a,12x,5f10.5,7x,4i5)", fit(a.Atom, 6), fit(a.Typ, 4), values(a.Param, 1, 5),
                       a.In, a.Fin, a.Spc, int(a.Mult));
        write_values("(17x,a,5f10.5)", "Codes: ", values(a.Code, 1, 5));
        const int nt = std::abs(a.N_t);
        // The sign of N_t is ignored here. In this layout 5 lists the betas only and 4 the
        // form-factor blocks only, whereas crystal_magnetic_table lists both for 5.
        if (nt == 2 || nt == 5) betas(a, "(17x,a,6f10.5)");
        if (nt == 4) form_factor_blocks(a, 2);
        if (Trim_Blanks(a.Typ) == "SASH") density_block(job, p, first + k);
        domain_warnings(job, a, k, nt == 2 || nt == 5);
    }
}

void magnetic_table(Refinement_Job& job, int p, int first, int nat) {
    Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    const Phase_Kind kind = Phase_Kind_Of(ph);
    std::string_view title, head1, head2;
    // The special cases come before the general ones: Isy -2 before the other positive forms, and
    // Hel 2 before the other negative forms. Swapping them would put the general headings over
    // basis-vector coefficients or over Mr, Mi and Chi.
    if (Positive_Form_Of(ph.Jbt, Phase_Kind::Magnetic) && ph.Isy == -2) {
        title = " => Initial parameters (Ci-> Coefficients of basis vectors) ==>";
        head1 = " Atom    Ntyp   R-Mag          x         y         z         B      occ.       C1        C2        C3 ";
        head2 = "                              C4        C5        C6        C7        C8       C9     MagPhase";
    } else if (Positive_Form_Of(ph.Jbt, Phase_Kind::Magnetic)) {
        title = " => Initial parameters ==>";
        head1 = " Atom    Ntyp   R-Mag          x         y         z         B      occ.      Mxr       Myr       Mzr";
        head2 = "                             Mxi       Myi       Mzi       b11       b22      b33    Magnetic Phase";
    } else if (Negative_Form_Of(ph.Jbt, Phase_Kind::Magnetic) && ph.Hel == 2) {
        title = " => Initial parameters ==>";
        head1 = " Atom    Ntyp   R-Mag          x         y         z         B      occ.       Mr        Mi        Chi";
        head2 = "                            Phi       Theta    unused       b11       b22      b33    Mag-Phase";
    } else if (Negative_Form_Of(ph.Jbt, Phase_Kind::Magnetic)) {
        title = " => Initial parameters ==>";
        head1 = " Atom    Ntyp   R-Mag          x         y         z         B      occ.      Momr     Phir     Thetr";
        head2 = "                             Moi       Phi       Thi       b11       b22      b33    Magnetic Phase";
    } else if (kind == Phase_Kind::Conical_Magnetic) {
        title = " => Initial parameters ==>";
        head1 = " Atom   Ntyp   R-Mag          x         y         z         B      occ.       Mom     Theta     Phase  ";
        head2 = "                            THETA       PHI       P11       P13       P14       P15       P12";
    }
    // A phase that matches none of the cases gets no heading, but its atom lines are still written
    // below.
    if (!title.empty()) {
        listing("");
        listing(title);
        listing(head1);
        listing(head2);
    }
    // The lead labels the second line of values. It is blank where that line does not hold
    // imaginary moment components, and the conical test comes last so that it overrides the other
    // two.
    std::string lead = " Imm-> ";
    if (ph.Isy == -2 || ph.Hel == 2) lead = "       ";
    if (kind == Phase_Kind::Conical_Magnetic) lead = "P9-15->";
    for (int k = 1; k <= nat; ++k) {
        // This layout does not call site_step, so Mult keeps its earlier value and the phase's
        // site occupation numbers stay at the zeros they were assigned.
        const Atom_Record& a = job.Atom[std::size_t(first + k - 1)];
        runtime::Write(Listing_Unit, "(1x,a,1x,a,3x,i4,2x,i2,1x,8f10.5)", fit(a.Atom, 6), fit(a.Typ, 4), a.Mag, a.Vek,
                       values(a.Param, 1, 8));
        write_values("(17x,a,8f10.2)", "Codes: ", values(a.Code, 1, 8));
        // P12, the magnetic phase, is printed last to match the headings, so the order is P9, P10,
        // P11, P13, P14, P15, P12. The codes follow the same order; changing one list without the
        // headings would mislabel the columns.
        static constexpr std::array<int, 7> second = {9, 10, 11, 13, 14, 15, 12};
        std::vector<float> v, c;
        for (int s : second) {
            v.push_back(a.Param[std::size_t(s - 1)]);
            c.push_back(a.Code[std::size_t(s - 1)]);
        }
        write_values("(17x,a,7f10.5)", lead, v);
        write_values("(17x,a,7f10.5)", "Codes: ", c);
        // Vek is used directly as the index, 0 included, and the range test keeps it inside the
        // array. Only atoms with a magnetic form factor number mark a vector as used.
        if (a.Mag != 0 && a.Vek >= 0 && a.Vek <= Max_Operators) ph.Kvector_In_Use[std::size_t(a.Vek)] = 1;
    }
}

void crystal_magnetic_table(Refinement_Job& job, int p, int first, int nat) {
    Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    listing("");
    listing(" => Initial parameters ==>");
    listing(" Atom    Ntyp  Imag  Ikv      x         y         z         B         occ.     Icod  Spc  Mult");
    for (int k = 1; k <= nat; ++k) {
        Atom_Record& a = job.Atom[std::size_t(first + k - 1)];
        site_step(job, ph, a, k);
        if (job.Job.Sym == 1) site_symmetry(job, ph, a);
        runtime::Write(Listing_Unit, "(1x,a,1x,a,3x,i4,2x,i2,1x,5f10.5,i8,2i5)", fit(a.Atom, 6), fit(a.Typ, 4), a.Mag,
                       a.Vek, values(a.Param, 1, 5), a.N_t, a.Spc, int(a.Mult));
        write_values("(17x,a,5f10.2)", "Codes: ", values(a.Code, 1, 5));
        const bool mult = Trim_Blanks(a.Typ) == "MULT";
        // Selected on the signed N_t, unlike crystal_table, so a negative value falls to the
        // default and lists nothing more. 1 and 3 list moments, 2, 3 and 5 betas, 4 and 5 form
        // factors; the beta test passed to domain_warnings below has to name the same 2, 3 and 5.
        switch (a.N_t) {
            case 1: value_block(a, "Mag Par ", 6, 7, "(16x,a,7f10.5)", "(17x,a,7f10.2)"); break;
            case 3:
                value_block(a, "Mag Par ", 6, 7, "(16x,a,7f10.5)", "(17x,a,7f10.2)");
                betas(a, "(17x,a,6f10.2)");
                break;
            case 2: betas(a, "(17x,a,6f10.2)"); break;
            case 5:
                betas(a, "(17x,a,6f10.2)");
                // A MULT atom uses five blocks of seven, P19 to P53; other types use two, P19 to
                // P32.
                form_factor_blocks(a, mult ? 5 : 2);
                break;
            case 4: form_factor_blocks(a, mult ? 5 : 2); break;
            default: break;
        }
        const std::string typ(Trim_Blanks(a.Typ));
        if (typ == "SASH" || typ == "MULT" || typ == "DIPO" || typ == "QUAD" || typ == "HXAP" || typ == "DISP")
            density_block(job, p, first + k);
        domain_warnings(job, a, k, a.N_t == 2 || a.N_t == 3 || a.N_t == 5);
    }
}

// A displacement wave is turned by the phase's displacement matrices of its set Dep; a phase
// given by its symbol has none (DepMat 0), and a wave naming a set the phase does not have would
// leave its atom unmodulated without a word: the run stops there.
void check_displacement_set(const Phase_Record& ph, int p, const Atom_Record& a, int w) {
    const int set = a.Dep[std::size_t(w - 1)];
    // Set 0 is accepted for any phase. With DepMat 0 a wave naming set 1 stops the run, and with
    // DepMat 2 the sets 0, 1 and 2 pass.
    if (set >= 0 && set <= ph.DepMat) return;
    Stop_With_Warning(" Atom " + a.Atom + " of phase " + std::to_string(p) + ", wave " + std::to_string(w) +
                      ": displacement-matrix set (Dep) " + std::to_string(set) + ", but the phase has " +
                      std::to_string(ph.DepMat) + " (DepMat): give its operators with DSYM lines (Isy -1)");
}

void modulated_table(Refinement_Job& job, int p, int first, int nat) {
    Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    listing("");
    listing(" => Initial parameters ==>");
    listing(" Atom    Ntyp  Imag  Ikv      x         y         z         B         occ.     Icod   Mult ");
    for (int k = 1; k <= nat; ++k) {
        Atom_Record& a = job.Atom[std::size_t(first + k - 1)];
        site_step(job, ph, a, k);
        // The number of waves is held within the size of Dep and Dvek, which are indexed by wave
        // below; the atom line still prints Nki as it was given.
        const int waves = std::clamp(a.Nki, 0, Max_Displacement_Waves);
        runtime::Write(Listing_Unit, "(1x,a,1x,a,3x,i4,2x,i2,1x,5f10.5,2i4,i5)", fit(a.Atom, 6), fit(a.Typ, 4), a.Mag,
                       a.Vek, values(a.Param, 1, 5), a.N_t, a.Nki, int(a.Mult));
        write_values("(17x,a,5f10.2)", "Codes: ", values(a.Code, 1, 5));
        if (a.N_t == 4)
            form_factor_blocks(a, 2);
        else if (a.N_t == 2)
            betas(a, "(17x,a,6f10.2)");
        else if (a.N_t != 0)
            value_block(a, "Mag Par ", 6, 7, "(16x,a,7f10.5)", "(17x,a,7f10.2)");
        for (int w = 1; w <= waves; ++w) {
            // Wave w takes seven slots from P(19 + 7(w - 1)): wave 1 is P19 to P25, wave 2 P26 to
            // P32. A wave that would not fit completely ends the loop. These are the same slots
            // that form_factor_blocks lists when N_t is 4.
            const int s = 19 + 7 * (w - 1);
            if (s + 6 > Atom_Parameter_Slots) break;
            runtime::Write(Listing_Unit, "(17x,a,7f10.5,2i4)", "depla: ", values(a.Param, s, s + 6),
                           a.Dep[std::size_t(w - 1)], a.Dvek[std::size_t(w - 1)]);
            write_values("(17x,a,7f10.2)", "Codes: ", values(a.Code, s, s + 6));
            // Checked after the wave has been listed, so its values are already written when an
            // invalid set stops the run.
            check_displacement_set(ph, p, a, w);
        }
    }
}

// A search moves the angles it limits inside their boxes and by their steps: an angle the
// run now holds in radians gets its limits, step and value in radians too, once, with a note
// in the listing. The entry is chosen by the parameter number the angle carries, so any name
// the limits line gives it will do.
void Limited_Angle_To_Radians(Refinement_Job& job, int number, float to_radians) {
    // A parameter number below 1 means that no refined parameter stands behind the angle, so there
    // are no limits to convert; outside a structure search nothing is done either.
    if (number < 1 || !Is_Structure_Search(job)) return;
    Parameter_Arrays_Record& pa = job.Parameter_Arrays;
    for (int l = 1; l <= job.Job.Nre && std::size_t(l) <= std::min(pa.ILI.size(), pa.VL_Ch.size()); ++l) {
        // VL_Ch marks entries already converted. Several atoms can carry the same parameter
        // number, and without the mark each of them would scale the shared limits again.
        if (pa.ILI[std::size_t(l - 1)] != number || pa.VL_Ch[std::size_t(l - 1)] != 0) continue;
        Scale_Limited_Entry(job, l, to_radians);
        pa.VL_Ch[std::size_t(l - 1)] = 1;
        const std::string name = std::string(LTMD_Text_Utilities::Trim_Right(pa.NAMPAR[std::size_t(number - 1)]));
        // Read after the scaling, so the note shows radians. The limits are indexed by parameter
        // number but the step by the entry l, and mixing the two indices would report another
        // parameter's values.
        const float low = pa.VLIM1[std::size_t(number - 1)], high = pa.VLIM2[std::size_t(number - 1)];
        const float step = std::size_t(l) <= pa.DVX.size() ? pa.DVX[std::size_t(l - 1)] : 0.0f;
        runtime::Write(Listing_Unit, "(15x,a)", "WARNING! (Angular parameters changed internally to radians: ");
        runtime::Write(Listing_Unit, "(15x,a,3f10.4)",
                       (std::abs(job.Job.Cry) == 3 ? "Limits and step for Simulated Annealing: "
                                                   : "Limits and step for the Monte Carlo search: ") + name,
                       low, high, step);
    }
}

void rigid_body_table(Refinement_Job& job, int p, int first, int nat) {
    Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    listing("");
    listing(" => Initial parameters ==>");
    listing("");
    listing(" => The meaning of the following list of 15 (Pi,i=1,15) atomic parameters");
    listing("    is:=> x,y,z,Biso,occ, P6:indicator for RGB, Theta_RGB, Phi_RGB");
    listing("    (r/xc/rho),(theta/yc/phi),(phi/zc/zeta), Xo_RGB,Yo_RGB,Zo_RGB, Chi_RGB, P16:indicator   OR");
    listing("     dist,       Bond-Angle,  Torsion-angle, Xo_RGB,Yo_RGB,Zo_RGB, Chi_RGB, CONNECTIVITY");
    listing("");
    listing(" Atom    Ntyp                  P1        P2        P3        P4        P5        P6        P7        P8     Spc   Mult ");
    listing("                               P9       P10       P11       P12       P13       P14       P15       P16");
    listing("");
    constexpr float to_radians = float(0.017453292519943295);
    for (int k = 1; k <= nat; ++k) {
        Atom_Record& a = job.Atom[std::size_t(first + k - 1)];
        site_step(job, ph, a, k);
        // The angles are listed here with three decimals, before the conversion further down, so
        // the listing shows them in the units they were given in.
        if (a.Vek != 0) {
            runtime::Write(Listing_Unit, "(1x,a,1x,a,12x,6f10.5,2f10.3,2i5)", fit(a.Atom, 6), fit(a.Typ, 4),
                           values(a.Param, 1, 8), a.Spc, int(a.Mult));
            write_values("(17x,a,8f10.2)", "Codes: ", values(a.Code, 1, 8));
            write_values("(17x,a,f10.5,2f10.3,3f10.5,2f10.3)", " P9--> ", values(a.Param, 9, 16));
        } else {
            runtime::Write(Listing_Unit, "(1x,a,1x,a,12x,8f10.5,2i5)", fit(a.Atom, 6), fit(a.Typ, 4), values(a.Param, 1, 8),
                           a.Spc, int(a.Mult));
            write_values("(17x,a,8f10.2)", "Codes: ", values(a.Code, 1, 8));
            write_values("(17x,a,8f10.5)", " P9--> ", values(a.Param, 9, 16));
        }
        // P9 to P16 are listed above but codes only for P9 to P15, since P16 is an indicator or
        // connectivity and not a refinable value.
        write_values("(17x,a,7f10.2)", "Codes: ", values(a.Code, 9, 15));
        if (a.Vek >= 1) {
            auto convert = [&](int slot) {
                // 90 becomes 1.5708. Nothing marks the atom's own value as converted, so a second
                // report on the same phase would multiply it again; only the search limits are
                // guarded, by VL_Ch.
                a.Param[std::size_t(slot - 1)] *= to_radians;
                Limited_Angle_To_Radians(job, a.Param_Number[std::size_t(slot - 1)], to_radians);
            };
            // Theta, Phi and Chi of the group (P7, P8, P15) are converted only on the atom whose
            // label has the digit suffix one; on the other atoms these slots stay as they were
            // read.
            if (RCF_Reader::Digit_Suffix_Is_One(a.Atom)) {
                convert(7);
                convert(8);
                convert(15);
            }
            // Which of P10 and P11 are angles depends on Mag: both for 0 and 3, only P10 for 2,
            // where P11 is a length. Any other value leaves both unchanged, as for Cartesian
            // coordinates.
            if (a.Mag == 0 || a.Mag == 3) {
                convert(10);
                convert(11);
            } else if (a.Mag == 2) {
                convert(10);
            }
        }
    }
}

// Polarisation vectors and amplitudes of a symmetry-mode phase; a vector whose atom is not
// among the phase's atoms is reported and not applied.
void symmetry_modes(Refinement_Job& job, int p, int first, int nat) {
    const Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    listing("");
    listing(" ==>  Polarisation Vectors of Symmetry Modes for each atom ");
    runtime::Write(Listing_Unit, "(a,i4)", "      Number of vector modes: ", ph.N_vector_modes);
    listing("");
    listing(" NumMode    Atom_Label    Mode_label              Vx        Vy        Vz       Coeff");
    // The vectors are read only if the table is allocated and large enough for this phase in both
    // directions. Otherwise none are listed, although the number of modes above is still printed.
    const bool held = job.Mode_Vector_Table.Allocated() && ph.N_vector_modes <= job.Mode_Vector_Table.Rows &&
                      p <= job.Mode_Vector_Table.Columns;
    const int vectors = held ? ph.N_vector_modes : 0;
    auto vector_line = [](const Mode_Vector_Record& v, bool with_coefficient) {
        if (with_coefficient)
            runtime::Write(Listing_Unit, "(i8,8x,a,8x,a,2x,3f10.6,f12.6)", v.Nm, fit(v.Atm, 6), fit(v.Irrep, 12), v.Vx,
                           v.Vy, v.Vz, v.Coeff);
        else
            runtime::Write(Listing_Unit, "(i8,8x,a,8x,a,2x,3f10.6)", v.Nm, fit(v.Atm, 6), fit(v.Irrep, 12), v.Vx, v.Vy,
                           v.Vz);
    };
    for (int j = 1; j <= vectors; ++j) vector_line(job.Mode_Vector_Table.At(j, p), true);
    for (int j = 1; j <= vectors; ++j) {
        const Mode_Vector_Record& v = job.Mode_Vector_Table.At(j, p);
        bool found = false;
        // Labels are compared on six padded characters, so trailing blanks do not matter, but
        // labels that differ only after the sixth character count as equal. The search covers the
        // atoms of this phase alone.
        for (int k = 1; k <= nat && !found; ++k) found = fit(job.Atom[std::size_t(first + k - 1)].Atom, 6) == fit(v.Atm, 6);
        if (found) continue;
        listing("");
        listing("  W A R N I N G! The following polarisation vector contribution not applied ");
        vector_line(v, false);
        listing("  The atom label " + fit(v.Atm, 6) + " is not in the asymmetric unit! ");
        Write_Screen_Message(fit("  W A R N I N G! The atom label " + fit(v.Atm, 6) + " is not in the asymmetric unit! ", 70));
    }
    listing("");
    listing(" ==>   Amplitudes of Symmetry Modes  ");
    runtime::Write(Listing_Unit, "(a,i4)", "       Number of independent modes: ", ph.N_Amplitudes);
    listing("");
    listing("   Amplitude_Name         Amplitude_value      Refinement_code     ");
    // The amplitudes are taken from the first pattern's block. This local name hides the values()
    // helper for the rest of the function.
    const Phase_Pattern_Record& values = job.Per_Pattern_Block[0].Phase[std::size_t(p - 1)];
    // Amplitude j sits in profile slot 96 + j, so the first is at index 97. The loop ends at the
    // last slot even if N_Amplitudes is larger.
    for (int j = 1; j <= ph.N_Amplitudes && 96 + j < Profile_Slots; ++j) {
        const std::size_t slot = std::size_t(96 + j);
        runtime::Write(Listing_Unit, "(6x,a,3x,f14.6,10x,f10.4)", fit(ph.Further_Parameter_Name[slot], 14),
                       values.Profile_Value[slot], values.Profile_Code[slot]);
    }
}

void cell_transformation(const Phase_Record& ph) {
    listing(" => Transformation Matrix for Multiple Cell coordinate calculations: ");
    // Jdi 2 and -2 print the same numbers, row by row with the origin shift as the fourth column;
    // only the stated convention differs.
    if (ph.Jdi == 2)
        listing("    International Tables convention :   (a',b',c') = (a, b, c) . M ");
    else
        listing("    Transpose of International Tables convention :   (a',b',c')t = M . (a, b, c)t  ");
    for (int i = 0; i < 3; ++i)
        runtime::Write(Listing_Unit, "(3f6.1,f8.5)", ph.Cell_Transform.M[std::size_t(i)][0],
                       ph.Cell_Transform.M[std::size_t(i)][1], ph.Cell_Transform.M[std::size_t(i)][2],
                       ph.Cell_Transform.T[std::size_t(i)]);
}

}  // namespace

void Write_Atom_Parameters_Report(Refinement_Job& job, int p) {
    Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    const Phase_Kind kind = Phase_Kind_Of(ph);
    // This return comes before the occupation array is reassigned, so after such a phase
    // Site_Occupation_Numbers still holds what an earlier phase left there.
    if (kind == Phase_Kind::Reflection_File || (kind == Phase_Kind::Profile_Matching && ph.Nat == 0)) return;
    int first = 0;
    // Atoms of all phases lie one after another in a single table, so the start is the sum of the
    // earlier atom counts. With counts 3 and 5 before it, phase 3 starts at index 8.
    for (int q = 1; q < p; ++q) first += job.Phase[std::size_t(q - 1)].Nat;
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms - first);

    if (kind == Phase_Kind::Nuclear || kind == Phase_Kind::Rigid_Body || kind == Phase_Kind::Nuclear_And_Magnetic ||
        (kind == Phase_Kind::Symmetry_Modes && (ph.Jdi == 3 || ph.Jdi == 4))) {
        for (int k = 1; k <= nat; ++k) {
            Atom_Record& a = job.Atom[std::size_t(first + k - 1)];
            const int nt = std::abs(a.N_t);
            // For |N_t| 1, 4 or 5 the element is looked up from the atom's label, otherwise from
            // its scattering type.
            const bool by_label = nt == 1 || nt == 4 || nt == 5;
            LTMD_Element_Scattering_Data::Element_Covalent_Radius(by_label ? a.Atom : a.Typ, a.Atom_Covalent_Radius);
        }
    }
    // Has to come before the tables, because site_step writes into this array without resizing it.
    job.Site_Occupation_Numbers.assign(std::size_t(nat), 0.0f);
    LTMD_Numerics::Set_Comparison_Tolerance(0.001f);

    // Isy 2 is tested ahead of the remaining kinds, so such a phase gets the crystal layout even
    // if it is, say, a rigid-body or magnetic one. The mode vectors still depend on the kind
    // alone.
    if (kind == Phase_Kind::Nuclear || kind == Phase_Kind::Profile_Matching || kind == Phase_Kind::Symmetry_Modes ||
        ph.Isy == 2) {
        crystal_table(job, p, first, nat);
        if (kind == Phase_Kind::Symmetry_Modes) symmetry_modes(job, p, first, nat);
    }
    else if (kind == Phase_Kind::Rigid_Body)
        rigid_body_table(job, p, first, nat);
    else if (kind == Phase_Kind::Nuclear_And_Magnetic)
        crystal_magnetic_table(job, p, first, nat);
    else if (kind == Phase_Kind::Modulated)
        modulated_table(job, p, first, nat);
    else
        magnetic_table(job, p, first, nat);

    if (std::abs(ph.Jdi) == 2) cell_transformation(ph);
    LTMD_Numerics::Reset_Comparison_Tolerance();
}

}  // namespace Refinement_Setup
