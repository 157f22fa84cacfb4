// Structures of a symmetry-mode phase at the end of the run: each single mode (or each
// irreducible representation) on its own, then the final structure with every mode, in the
// listing, the summary and the phase's keyword file. The phase's atoms then take the final
// positions, so that every export written afterwards shows the displaced structure (the
// control file, written before, keeps the reference positions).
#include "refinement/output/mode_structures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/keyword_file.hpp"

namespace Refinement_Output {

using LTMD_Text_Utilities::Fixed_Length;

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

namespace {

const std::string Rule = "   =======================================================================";

// Texts compared as the fixed fields the control file gives them.
bool Same_Field(std::string_view a, std::string_view b, std::size_t length) {
    // Padding both sides makes trailing blanks irrelevant: "Fe1" and "Fe1   " are the same atom
    // label in a field of six.
    return Fixed_Length(a, length) == Fixed_Length(b, length);
}

// The value with its uncertainty (none below 1e-7), without surrounding blanks.
std::string Value_Text(float value, float sigma) {
    std::string text;
    LTMD_Text_Utilities::Format_Value_With_Sigma(value, sigma, text, 80);
    return std::string(Trim_Blanks(text));
}

// Cuts (or pads) the buffer after column - 1 and appends the text from that column on.
void Place(std::string& buffer, int column, std::string_view text) {
    // column is 1-based and must be at least 1. Placing at column 17 keeps 16 characters, exactly
    // the "Atom " word, the six-character label, a blank and the four-character type. A value that
    // runs past the start of the next column is cut there, which keeps the table aligned.
    buffer.resize(std::size_t(column - 1), ' ');
    buffer += text;
}

// Parameter numbers index the array directly and start at 1. Zero marks a quantity that is not
// refined; it gives a sigma of 0, as does a number outside the array.
float Parameter_Sigma(Refinement_Job& job, int i) {
    const auto& s = job.Parameter_Arrays.SVALX;
    return i > 0 && std::size_t(i) < s.size() ? s[std::size_t(i)] : 0.0f;
}

float Parameter_Value(Refinement_Job& job, int i) {
    const auto& v = job.Parameter_Arrays.VALX;
    return i > 0 && std::size_t(i) < v.size() ? v[std::size_t(i)] : 0.0f;
}

// k is 0, 1 or 2; any other value would fall through to Vz.
float Component(const Mode_Vector_Record& v, int k) { return k == 0 ? v.Vx : (k == 1 ? v.Vy : v.Vz); }

// A view of one phase, filled once by Write_Symmetry_Mode_Structures. It owns only the list of
// vectors: the other pointers lead into the job, which has to outlive it. Modes and atoms are
// counted from 1, and off is the number of atoms that belong to earlier phases.
struct Mode_Data {
    int ph = 0;
    int off = 0;
    int nat = 0;
    const Phase_Record* phase = nullptr;
    std::vector<const Mode_Vector_Record*> vectors;
    int modes = 0;
    const Phase_Pattern_Record* amplitudes = nullptr;
    Atom_Record* atoms = nullptr;  // the job's atom table

    bool Valid_Mode(int m) const { return m >= 1 && m <= Max_Mode_Amplitudes; }
    // Mode amplitudes share the profile array of the phase and sit behind the standard slots, so
    // mode 1 is the first entry after them. Parameter numbers and names use the same offset. A
    // mode number out of range gives 0 and therefore no displacement.
    float Amplitude(int m) const {
        return Valid_Mode(m) ? amplitudes->Profile_Value[std::size_t(Standard_Profile_Slots + m - 1)] : 0.0f;
    }
    int Amplitude_Parameter(int m) const {
        return Valid_Mode(m) ? amplitudes->Profile_Param_Number[std::size_t(Standard_Profile_Slots + m - 1)] : 0;
    }
    std::string Mode_Name(int m) const {
        return Valid_Mode(m) ? phase->Further_Parameter_Name[std::size_t(Standard_Profile_Slots + m - 1)] : std::string();
    }
    // The flag steers the output. For single modes a negative flag suppresses the scene, 1 draws
    // the reference structure with arrows, and other values draw the displaced atoms. The flag of
    // mode 1 also selects between modes and representations. A mode without a flag counts as 0.
    int Flag(int m) const { return m >= 1 && m <= int(phase->Amplitude_Flags.size()) ? phase->Amplitude_Flags[std::size_t(m - 1)] : 0; }
    // With 10 atoms in earlier phases, atom 1 is atoms[10]. The reference can be written through
    // even though the method is const, and the last step of the run uses this to store the final
    // positions.
    Atom_Record& At(int j) const { return atoms[std::size_t(off + j - 1)]; }
    std::array<float, 3> Reference(int j) const {
        const Atom_Record& a = At(j);
        return {a.Param[0], a.Param[1], a.Param[2]};
    }
};

// Length of a fractional displacement through the metric tensor, the root of d·G·d, which also
// holds for oblique cells. With G[0][0] = 25 and d = (0.01, 0, 0) the sum is 0.0025 and the length
// 0.05. Rounding can leave a tiny negative sum, so it is raised to 0 before the root.
float Metric_Distance(const Phase_Record& phase, const std::array<float, 3>& d) {
    const auto& g = phase.Cell.GD;
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += double(d[std::size_t(i)]) * double(g[std::size_t(i)][std::size_t(j)]) * double(d[std::size_t(j)]);
    return float(std::sqrt(std::max(s, 0.0)));
}

// The cell lengths that scale the arrows: the refined ones of the first pattern, else the cell's.
std::array<float, 3> Arrow_Lengths(const Mode_Data& md) {
    const auto& dc = md.amplitudes->Direct_Cell;
    // All three lengths must be positive; otherwise the whole set comes from the cell, so the two
    // sources are never mixed.
    if (dc[0] > 0.0f && dc[1] > 0.0f && dc[2] > 0.0f) return {dc[0], dc[1], dc[2]};
    return {md.phase->Cell.Lengths[0], md.phase->Cell.Lengths[1], md.phase->Cell.Lengths[2]};
}

const char* Column_Heading =
    "                         X           Y           Z           dx         dy        dz       Dist(A)";

void Listing(std::string_view text) { runtime::Write_Line(Listing_Unit, text); }
void Summary(std::string_view text) { runtime::Write_Line(Summary_Unit, text); }

// One single structure (a mode or a representation): the listing block and, when a scene is
// open, its atom lines. contributes(v) tells whether vector v belongs to the structure, and
// weight(v) the amplitude it carries.
template <class Belongs, class Weight>
void Single_Structure(const Mode_Data& md, bool show_reference, Mode_Scene_File* scene, Belongs belongs, Weight weight,
                      std::vector<Real3>& arrows) {
    Listing(Column_Heading);
    const std::array<float, 3> lengths = Arrow_Lengths(md);
    std::string buffer;
    for (int j = 1; j <= md.nat; ++j) {
        const Atom_Record& a = md.At(j);
        const std::array<float, 3> r = md.Reference(j);
        std::array<float, 3> p = r;
        for (const Mode_Vector_Record* v : md.vectors) {
            if (!Same_Field(v->Atm, a.Atom, 6) || !belongs(*v)) continue;
            // Contributions add up on the reference position. An amplitude of 0.1, a coefficient
            // of 0.5 and a component of 0.2 move the coordinate by 0.01, from 0.25 to 0.26.
            for (int k = 0; k < 3; ++k) p[std::size_t(k)] += weight(*v) * v->Coeff * Component(*v, k);
        }
        buffer = "Atom " + Fixed_Length(a.Atom, 6) + " " + Fixed_Length(a.Typ, 4);
        // Only the printed coordinates depend on show_reference. The displacement columns and the
        // arrows are taken from p - r in both cases.
        const std::array<float, 3>& shown = show_reference ? r : p;
        Place(buffer, 17, Value_Text(shown[0], 0.0f));
        Place(buffer, 29, Value_Text(shown[1], 0.0f));
        Place(buffer, 41, Value_Text(shown[2], 0.0f));
        // The scene takes the buffer now, while it ends with the coordinates; the displacement
        // columns added next are meant for the listing only.
        if (scene) scene->Atom_Line(buffer, a.Atom_Comment);
        const std::array<float, 3> d = {p[0] - r[0], p[1] - r[1], p[2] - r[2]};
        Place(buffer, 52, runtime::Format("(3F10.5,F12.5)", d[0], d[1], d[2], Metric_Distance(*md.phase, d)));
        Listing("     " + std::string(Trim_Right(buffer)));
        // Scaling by the cell lengths turns fractional shifts into lengths along the axes: 0.01 on
        // an axis of 5 gives 0.5. Complete divides by the largest component, so the factor 10 does
        // not change the drawn size, only the printed digits and which arrows fall under its 1e-5
        // limit. Each call overwrites the entries of all atoms, so the vector can be reused
        // between structures.
        arrows[std::size_t(j - 1)] = {10.0f * lengths[0] * d[0], 10.0f * lengths[1] * d[1], 10.0f * lengths[2] * d[2]};
    }
}

// For each mode the scene is opened, filled by Single_Structure and completed in that order, and
// the listing block is written even when no scene could be opened. The caller ensures that the
// phase has at least one atom, since the address of atom 1 is taken.
void Per_Mode_Branch(const Mode_Data& md, const Mode_Scene_Lines& lines, const std::string& stem,
                     std::vector<Real3>& arrows) {
    for (int m = 1; m <= md.modes; ++m) {
        const int flag = md.Flag(m);
        const float amplitude = md.Amplitude(m);
        const std::string what = runtime::Format("(I3)", m) + " with amplitude " +
                                 std::string(Trim_Blanks(md.Mode_Name(m))) + " :" + runtime::Format("(F10.5)", amplitude);
        Mode_Scene_File scene;
        bool scene_open = false;
        if (flag >= 0)
            scene_open = scene.Open(stem + "_mode_" + std::to_string(m) + ".scn",
                                    "!Title: Structure corresponding to the single mode #" + what, lines);
        Listing("");
        Listing(" => Structure corresponding to the single mode #" + what);
        Single_Structure(
            md, flag == 1, scene_open ? &scene : nullptr, [m](const Mode_Vector_Record& v) { return v.Nm == m; },
            [amplitude](const Mode_Vector_Record&) { return amplitude; }, arrows);
        if (scene_open) scene.Complete(flag == 1, lines, &md.At(1), md.nat, arrows);
        Listing("");
    }
}

void Per_Representation_Branch(Refinement_Job& job, const Mode_Data& md, const Mode_Scene_Lines& lines, const std::string& stem,
                               std::vector<Real3>& arrows) {
    // Mode 1's flag serves the whole phase here: 2 draws reference positions with arrows, -2 draws
    // the displaced atoms without them.
    const int f1 = md.Flag(1);
    std::vector<std::string> names;
    for (const Mode_Vector_Record* v : md.vectors) {
        // Representations keep the order in which the vectors first name them, which is also the
        // order of the output.
        const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& n) { return Same_Field(n, v->Irrep, 12); });
        if (!known) names.push_back(Fixed_Length(v->Irrep, 12));
    }
    // Global amplitude of each representation: a mode counts for the first representation in
    // which it occurs. An amplitude that was not refined counts with its value and no sigma.
    int largest_mode = 0;
    for (const Mode_Vector_Record* v : md.vectors) largest_mode = std::max(largest_mode, v->Nm);
    // One entry more than the largest mode number, so a mode number can be used directly as index;
    // negative numbers are skipped below before the array is read.
    std::vector<bool> counted(std::size_t(std::max(largest_mode, 0) + 1), false);
    std::vector<float> ga(names.size(), 0.0f), sg(names.size(), 0.0f);
    for (std::size_t r = 0; r < names.size(); ++r) {
        for (const Mode_Vector_Record* v : md.vectors) {
            // A mode has a vector for each atom it moves, and its amplitude must enter the sum
            // once, not once per vector.
            if (!Same_Field(v->Irrep, names[r], 12) || v->Nm < 0 || counted[std::size_t(v->Nm)]) continue;
            counted[std::size_t(v->Nm)] = true;
            const int i = md.Amplitude_Parameter(v->Nm);
            const float value = i > 0 ? Parameter_Value(job, i) : md.Amplitude(v->Nm);
            const float sigma = i > 0 ? Parameter_Sigma(job, i) : 0.0f;
            ga[r] += value * value;
            // The global amplitude is G = sqrt(sum A²), so each A contributes A·sigma/G to its
            // uncertainty; correlations are not included. Amplitudes 0.3 and 0.4 with sigmas 0.01
            // and 0.02 give G = 0.5 and sqrt(0.003² + 0.008²)/0.5, about 0.017.
            sg[r] += (value * sigma) * (value * sigma);
        }
        ga[r] = std::sqrt(ga[r]);
        // When all amplitudes vanish, the division by G has no meaning and is left out.
        if (ga[r] > 1.0e-6f) sg[r] = std::sqrt(sg[r]) / ga[r];
    }
    for (std::size_t r = 0; r < names.size(); ++r) {
        const std::string& name = names[r];
        const std::string trimmed(Trim_Blanks(name));
        Mode_Scene_File scene;
        const bool scene_open =
            scene.Open(stem + "_Irrep_" + trimmed + ".scn",
                       "!Title: Structure corresponding to the single Irreducible representation:" + trimmed, lines);
        Listing("");
        Listing(" => Structure corresponding to the single Irreducible representation:" + trimmed);
        Single_Structure(
            md, f1 == 2, scene_open ? &scene : nullptr,
            [&name](const Mode_Vector_Record& v) { return Same_Field(v.Irrep, name, 12); },
            [&md](const Mode_Vector_Record& v) { return md.Amplitude(v.Nm); }, arrows);
        const std::string global = "   => Global Amplitude of Representation " + name + " : " + Value_Text(ga[r], sg[r]);
        Listing("");
        Listing(global);
        Summary(global);
        if (scene_open) scene.Complete(f1 == 2, lines, &md.At(1), md.nat, arrows);
        Listing("");
    }
    Summary(" ");
}

// The species written for an atom: its bond-valence ion in a BVS phase, else its type.
std::string Species(const Phase_Record& phase, const Atom_Record& a) {
    // Ion numbers run through the cations first and then the anions. With three cations, number 2
    // is the second cation and number 4 the first anion. A number outside both lists falls back to
    // the atom type.
    if (phase.BVS_Word == "BVS") {
        const int e = a.Spc;
        if (e >= 1 && e <= phase.N_cations && e <= Max_Bond_Valence_Ions) return phase.Cation_Names[std::size_t(e - 1)];
        const int anion = e - phase.N_cations;
        if (e > phase.N_cations && anion <= Max_Bond_Valence_Ions) return phase.Anion_Names[std::size_t(anion - 1)];
    }
    return a.Typ;
}

}  // namespace

// Runs in a fixed order: collect the phase's data, write the single structures with their scenes,
// build the final structure, and only then overwrite the atoms. The listing receives everything,
// the summary a shorter form, and the keyword file only the final structure with its cell and
// instructions. A phase number out of range writes nothing.
void Write_Symmetry_Mode_Structures(Refinement_Job& job, int ph, int nat) {
    if (ph < 1 || ph > Max_Phases) return;
    Mode_Data md;
    md.atoms = job.Atom.data();
    md.ph = ph;
    md.phase = &job.Phase[std::size_t(ph - 1)];
    // Atoms of all phases lie one after another in the table, so phases of 4 and 6 atoms put the
    // third phase at offset 10. Both clamps keep off + nat within the table.
    for (int i = 1; i < ph; ++i) md.off += job.Phase[std::size_t(i - 1)].Nat;
    md.off = std::clamp(md.off, 0, Max_Atoms);
    md.nat = std::clamp(nat, 0, Max_Atoms - md.off);
    md.amplitudes = &job.Per_Pattern_Block[0].Phase[std::size_t(ph - 1)];
    md.modes = std::clamp(md.phase->N_Amplitudes, 0, Max_Mode_Amplitudes);
    // Without a table, or without a column for this phase, the vector list stays empty and the
    // final structure equals the reference one.
    const bool held = job.Mode_Vector_Table.Allocated() && ph <= job.Mode_Vector_Table.Columns;
    const int nv = held ? std::clamp(md.phase->N_vector_modes, 0, job.Mode_Vector_Table.Rows) : 0;
    for (int j = 1; j <= nv; ++j) md.vectors.push_back(&job.Mode_Vector_Table.At(j, ph));
    const Phase_Record& phase = *md.phase;

    // 1. Headings.
    Listing("");
    Listing(Rule);
    Listing("   === FINAL ATOMS POSITIONS CALCULATED FROM SYMMETRY MODES FOR PHASE: " + runtime::Format("(I3)", ph));
    Listing("   ===    Preceded by the structures corresponding to single modes     ===");
    Listing(Rule);
    Listing("");
    Summary("");
    Summary(Rule);
    Summary("   === FINAL ATOMS POSITIONS CALCULATED FROM SYMMETRY MODES FOR PHASE: " + runtime::Format("(I3)", ph));
    Summary(Rule);
    Summary("");

    // 3-4. The keyword file of the phase, written whole.
    const std::string stem = Phase_Keyword_Stem(job, ph);
    runtime::Whole_File lmk;
    // A keyword file that cannot be opened is reported once and its lines are skipped, while the
    // listing, the summary and the atom update go on.
    const bool lmk_open = lmk.Open(stem + ".lmk");
    if (!lmk_open) Write_Screen_Message(" => Error opening file: " + stem + ".lmk");
    const auto lmk_line = [&](std::string_view text) {
        if (lmk_open) lmk.Check(runtime::Write_Line(lmk.Unit(), Trim_Right(text)));
    };
    const auto& cell = phase.Cell;
    lmk_line("!");
    lmk_line("Title  LMK-file generated from Refinora for phase: " + Fixed_Length(phase.Phase_Name, 164));
    std::string cell_line = "CELL";
    for (int k = 0; k < 3; ++k) cell_line += " " + Value_Text(cell.Lengths[std::size_t(k)], cell.Lengths_Std[std::size_t(k)]);
    for (int k = 0; k < 3; ++k) cell_line += " " + Value_Text(cell.Angles[std::size_t(k)], cell.Angles_Std[std::size_t(k)]);
    lmk_line(cell_line.substr(0, std::min<std::size_t>(cell_line.size(), 80)));
    lmk_line("!");
    lmk_line("SpGR  " + std::string(Trim_Blanks(phase.Phase_Space_Group.HM_Symbol)));
    lmk_line("!");

    // 5. The scene lines, then 7. the single structures.
    const Mode_Scene_Lines lines = Build_Mode_Scene_Lines(phase);
    std::vector<Real3> arrows(std::size_t(md.nat), Real3{});
    if (md.nat > 0) {
        const int f1 = md.Flag(1);
        // A first flag of -1, 0 or 1 gives one structure per mode, and 2 or -2 one per
        // representation. Larger magnitudes give no single structures, only the final one.
        if (std::abs(f1) < 2) Per_Mode_Branch(md, lines, stem, arrows);
        else if (std::abs(f1) == 2) Per_Representation_Branch(job, md, lines, stem, arrows);
    }

    // 8. The final structure with every mode.
    Listing("");
    Listing(" => Final Complete Structure with contribution of all modes ");
    Listing("                           X             Y             Z           Biso           Occ             dx        dy        dz"
            "       Dist(A)");
    Summary("");
    Summary("                           X             Y             Z           Biso           Occ     ");
    lmk_line("!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]");
    std::vector<std::array<float, 3>> final_positions(std::size_t(md.nat));
    std::string buffer;
    for (int j = 1; j <= md.nat; ++j) {
        const Atom_Record& a = md.At(j);
        const std::array<float, 3> r = md.Reference(j);
        std::array<float, 3> p = r;
        std::array<double, 3> s2{};
        for (const Mode_Vector_Record* v : md.vectors) {
            if (!Same_Field(v->Atm, a.Atom, 6)) continue;
            const int i = md.Amplitude_Parameter(v->Nm);
            for (int k = 0; k < 3; ++k) {
                p[std::size_t(k)] += md.Amplitude(v->Nm) * Component(*v, k) * v->Coeff;
                if (i != 0) {
                    // The variance of a coordinate is the sum of the squared vector contributions,
                    // treated as independent. A component of 0.2, a coefficient of 0.5 and an
                    // amplitude sigma of 0.01 add 0.001 squared; contributions of 0.003 and 0.004
                    // together give a sigma of 0.005. An amplitude that is not refined adds none.
                    const double t = double(Component(*v, k)) * v->Coeff * Parameter_Sigma(job, i);
                    s2[std::size_t(k)] += t * t;
                }
            }
        }
        buffer = "Atom " + Fixed_Length(a.Atom, 6) + " " + Fixed_Length(Species(phase, a), 4);
        Place(buffer, 19, Value_Text(p[0], float(std::sqrt(s2[0]))));
        Place(buffer, 33, Value_Text(p[1], float(std::sqrt(s2[1]))));
        Place(buffer, 47, Value_Text(p[2], float(std::sqrt(s2[2]))));
        Place(buffer, 61, Value_Text(a.Param[3], Parameter_Sigma(job, a.Param_Number[3])));
        Place(buffer, 75, Value_Text(a.Param[4], Parameter_Sigma(job, a.Param_Number[4])));
        // The keyword file and the summary take the row before the displacement columns are placed
        // at column 88, so only the listing shows those.
        lmk_line(buffer);
        Summary("     " + std::string(Trim_Right(buffer)));
        const std::array<float, 3> d = {p[0] - r[0], p[1] - r[1], p[2] - r[2]};
        Place(buffer, 88, runtime::Format("(3F10.5,F12.5)", d[0], d[1], d[2], Metric_Distance(phase, d)));
        Listing("     " + std::string(Trim_Right(buffer)));
        // Only the coordinates are set aside for the update; the displacement parameter and
        // occupancy of the atoms stay as they are.
        final_positions[std::size_t(j - 1)] = p;
    }
    // Only now, once every single structure and the final one have been built from the
    // reference positions, do the atoms take the displaced ones.
    for (int j = 1; j <= md.nat; ++j)
        for (int k = 0; k < 3; ++k) md.At(j).Param[std::size_t(k)] = final_positions[std::size_t(j - 1)][std::size_t(k)];
    lmk_line("!");
    Summary("");
    Listing("");

    // 9. The bond-valence instructions.
    lmk_line("!   Nexalo instructions ");
    if (phase.Jdi != 4) {
        lmk_line("DISTANCE ");
        lmk_line("RESTRAINTS ");
    }
    lmk_line("DMAX " + runtime::Format("(2F8.4)", phase.Max_dst, phase.Max_dst_angles));
    lmk_line("TOL  " + runtime::Format("(F8.4)", phase.Tolerance));
    // Commit is tried only for a file that was opened, so a failed open does not lead to a second
    // message.
    if (lmk_open && !lmk.Commit()) Write_Screen_Message(" => Error writing file: " + stem + ".lmk");
}

}  // namespace Refinement_Output
