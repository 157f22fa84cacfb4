// One scene file per magnetic domain of a phase: the magnetic structure as the domain sees it,
// positions moved by the domain operation when the set has translations and moments turned by
// the domain matrix.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/scene_file.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// The vector is taken as a column: rows (0,-1,0), (1,-1,0), (0,0,1) take (1,0,0) to (0,1,0).
// Positions and both moment parts go through this product.
Real3 Times(const Int33& m, const Real3& v) {
    Real3 r{};
    for (std::size_t i = 0; i < 3; ++i) r[i] = float(m[i][0]) * v[0] + float(m[i][1]) * v[1] + float(m[i][2]) * v[2];
    return r;
}

// Holds the domain record by reference, so it must not outlive the job's domain set. Only Position
// obeys the translations flag; the atom writer turns the moments with d.Matrix whatever the flag
// says.
struct Domain_Operation {
    const Magnetic_Domain_Record& d;
    bool translations;
    Real3 Position(const Real3& p) const {
        // Without translations the point comes back untouched, not even rotated. With them the
        // matrix acts first and the translation is added to the rotated point.
        if (!translations) return p;
        Real3 r = Times(d.Matrix, p);
        for (std::size_t i = 0; i < 3; ++i) r[i] += d.Translation[i];
        return r;
    }
};

// The atom text and envelope of a domain scene: the text ends at BOND, or CONN without BOND.
std::string Domain_Atom_Text(const Atom_Record& a, std::string& envelope) {
    // A comment that yields an envelope gives a blank text of the fixed scene length, so the same
    // comment is not also used as atom text.
    if (Scene_Envelope(a.Atom_Comment, envelope)) return std::string(Scene_Text_Length, ' ');
    return Scene_Atom_Text(a.Atom_Comment, Bond_Keywords{true, true, false});
}

void Write_Domain_Atoms(Refinement_Job& job, Scene_Sink& out, int phase, const Domain_Operation& op) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    // The atoms of the phases lie one after another in job.Atom, so the phase starts after the
    // atoms of the phases before it: with 3 and 5 atoms in phases 1 and 2, phase 3 starts at index
    // 8. Both clamps keep first + nat within Max_Atoms.
    int first = 0;
    for (int p = 1; p < phase; ++p) first += job.Phase[std::size_t(p - 1)].Nat;
    first = std::clamp(first, 0, Max_Atoms);
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms - first);
    std::string envelope(Scene_Text_Length, ' ');
    const bool spherical = Negative_Form_Of(ph.Jbt, Phase_Kind::Magnetic);
    for (int j = 0; j < nat; ++j) {
        const Atom_Record& a = job.Atom[std::size_t(first + j)];
        const auto& q = a.Param;
        // Vek 0 counts as the first vector and the sign is dropped, so 0 gives 1 and -2 gives 2.
        const int k_index = a.Vek == 0 ? 1 : std::abs(a.Vek);
        // Outside the basis-function case each atom is written once, and its images are left to
        // the symmetry lines that Write_Domain_Scene has already put in the scene.
        if (ph.Isy != -2) {
            const std::string text = Domain_Atom_Text(a, envelope);
            Real3 re{}, im{};
            General_Atom_Moments(ph, a, spherical, re, im);
            Write_Magnetic_Atom_Line(out, a.Atom, 6, Scene_Species(a.Typ), op.Position({q[0], q[1], q[2]}), envelope);
            Write_Moment_Line(out, k_index, a.Mag, Times(op.d.Matrix, re), Times(op.d.Matrix, im), q[11], &text);
            continue;
        }
        // Basis functions: the atom's images under the operators of the group.
        if (a.N_t == 0 || a.N_t == 2) continue;
        const std::string text = Domain_Atom_Text(a, envelope);
        const std::string species = Scene_Species(a.Typ);
        const Real3 p = op.Position({q[0], q[1], q[2]});
        const auto& g = ph.Phase_Space_Group;
        const int nsym = std::clamp(ph.Nsym, 0, std::min<int>(int(g.SYMOP.size()), Max_Operators));
        const std::string label(Trim_Right(a.Atom));
        for (int s = 1; s <= nsym; ++s) {
            // The domain operation has already acted on p, so the group operator is applied to the
            // moved atom, not the other way round.
            const Real3 x = LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(g.SYMOP[std::size_t(s - 1)], p);
            Real3 re{}, im{};
            Basis_Atom_Moments(job, phase, a, s, re, im);
            // The number is formatted three wide and the blanks are then removed: label Fe1 and
            // operator 3 give Fe1_3, a separate name for each image.
            const std::string name = LTMD_Text_Utilities::Remove_Blanks(label + "_" + runtime::Format("(I3)", s));
            Write_Magnetic_Atom_Line(out, name, 10, species, x, envelope);
            Write_Moment_Line(out, k_index, 1, Times(op.d.Matrix, re), Times(op.d.Matrix, im), q[11], &text);
        }
    }
}

void Write_Domain_Scene(Refinement_Job& job, Scene_Sink& out, int phase, int domain, const Domain_Operation& op) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const std::string symbol = Scene_Field(ph.Space_Group_Symbol, 20);
    out.Line(runtime::Format("(A,I2)", "!   FILE for Scenexa: Magnetic Domain #", domain));
    out.Line("!Title: " + Scene_Field(ph.Phase_Name, 164));
    out.Line("SPACEG " + symbol);
    const auto& l = ph.Cell.Lengths;
    const auto& g = ph.Cell.Angles;
    Write_Scene_Cell_Lines(out, {l[0], l[1], l[2], g[0], g[1], g[2]}, ph.Cell_Info);
    out.Line(" ");
    out.Line("{");
    out.Line(std::string("LATTICE ") + symbol[0]);
    Write_Scene_K_Lines(out, ph);
    const int lines = std::clamp(ph.N_Symmetry_Lines, 0, int(ph.Symmetry_Lines.size()));
    // With Isy -2 the atom writer lists the images one by one, so only the identity may stand
    // here; the group's operators would generate them a second time.
    if (lines == 0 || ph.Isy == -2) {
        out.Line("SYMM  x,y,z");
        out.Line("MSYM  u,v,w,0.0");
    } else {
        for (int i = 0; i < lines; ++i) out.Line(Trim_Right(ph.Symmetry_Lines[std::size_t(i)]));
    }
    Write_Domain_Atoms(job, out, phase, op);
    out.Line("}");
}

}  // namespace

void Write_Magnetic_Domain_Scenes(Refinement_Job& job, int phase) {
    if (phase < 1 || phase > Max_Phases) return;
    const int slot = job.Phase[std::size_t(phase - 1)].Domain_Slot;
    if (slot < 1 || slot > Max_Domain_Sets) return;
    const Magnetic_Domain_Set_Record& set = job.Job.Magnetic_Domain_Set[std::size_t(slot - 1)];
    // A set marked as twin gets no scene files.
    if (set.Twin) return;
    const std::string code(Trim_Right(job.Job.Control_File_Code));
    const int domains = std::clamp(set.N_Domains, 0, Max_Domains);
    for (int d = 1; d <= domains; ++d) {
        const std::string name = code + "_ph" + std::to_string(phase) + "_dom" + std::to_string(d) + ".scn";
        runtime::Whole_File file;
        // A domain whose file cannot be opened is reported and skipped; the remaining domains are
        // still written.
        if (!file.Open(name)) {
            Write_Screen_Message(" => Error opening file: " + name);
            continue;
        }
        Scene_Sink out{file.Unit(), {}};
        Write_Domain_Scene(job, out, phase, d, Domain_Operation{set.Domain[std::size_t(d - 1)], set.Translations});
        // The failure gathered by the sink while writing is handed to the file before Commit,
        // whose false result raises the message.
        file.Check(out.failure);
        if (!file.Commit()) Write_Screen_Message(" => Error writing file: " + name);
    }
}

}  // namespace Refinement_Output
