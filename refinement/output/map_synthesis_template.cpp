// The commented input template of the map-synthesis program: title, cell, atoms and space
// group of phase 1, the kind of synthesis and the structure-factor file of the pattern.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/outside_inputs.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;

namespace {

// Writes a commented input file for the map-synthesis program, filled from phase 1 and the chosen
// pattern. The text goes out strictly from top to bottom through one job text file, with keyword
// lines under the comment lines that explain them. The pattern's Fou value steers the kind of
// synthesis by its sign and the format line by its size.
constexpr int Input_Unit = 21;

const char* Synthesis(int jbt, int fou) {
    // A phase with stored intensities gets the Patterson line whatever the sign of fou.
    if (Stored_Intensities(Phase_Kind_Of(jbt))) return "Fourier Patt FOSQ";
    return fou < 0 ? "Fourier Diff " : "Fourier Fobs ";
}

}  // namespace

void Write_Map_Synthesis_Template(Refinement_Job& job, int pattern) {
    if (pattern < 1 || pattern > Max_Patterns) return;
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    // The phase is fixed to the first, so its atoms start at the head of the atom table and need
    // no offset.
    const Phase_Record& ph = job.Phase[0];
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms);
    const std::string name = Job_Code(job) + Pattern_File_Suffix(job, pattern) + ".inp";

    Job_Text_File f(job, name, Input_Unit);
    f.Line("  ! Template file to be used with the program MAPSYNTH");
    f.Line("  ! Title of the job");
    f.Line("Titl  " + Quoted_Job_Title(job));
    f.Line("");
    f.Line("  ! Cell parameters");
    f.Write("(A,6F10.4)", "Cell  ", ph.Cell.Lengths, ph.Cell.Angles);
    f.Line("");
    if (nat > 0) {
        // The chemical occupancies are fetched for phase 1, matching the atoms listed below, and
        // stand in the last column.
        const Export_Occupancies occ = Phase_Export_Occupancies(job, 1);
        f.Line("  ! Atoms in the asymmetric unit ");
        f.Line("  ! Chemical occupancies: 1 for a fully occupied site");
        for (int i = 0; i < nat; ++i) {
            const Atom_Record& a = job.Atom[std::size_t(i)];
            f.Write("(2A,4F10.5)", "Atom  ", runtime::Fixed(a.Atom, 6), a.Param[0], a.Param[1], a.Param[2],
                    occ.Chemical[std::size_t(i)]);
        }
    }
    f.Line("");
    f.Line("  ! Space group symbol");
    f.Write("(2A)", "Spgr ", runtime::Fixed(ph.Space_Group_Symbol, 20));
    f.Line("");
    f.Line("  ! Type of Fourier synthesis ");
    f.Line(Synthesis(ph.Jbt, pat.Fou));
    f.Line("");
    f.Line("  ! Name of the Fourier-reflection file");
    f.Line("File  fou " + Fourier_File_Name(job, pattern));
    f.Line("");
    f.Line("  ! Format of the Fourier-reflection file");
    // Only the values 3 and 4, of either sign, have an explicit format line; for others the
    // comment stands alone.
    if (std::abs(pat.Fou) == 3 || std::abs(pat.Fou) == 4) {
        f.Line(std::abs(pat.Fou) == 3 ? "Form    h k l   A  B  fo " : "Form    h k l fo fc phase");
        f.Line("");
    }
    f.Line("  ! List distances");
    f.Line("List   dist  0.6  2.6");
    f.Line("");
    f.Line("  ! Standard output binary file");
    f.Line("File   bin");
    f.Line("");
    f.Line("  ! Peak search ");
    // At least five peaks are requested: 3 atoms give 5, while 12 atoms give 12.
    f.Write("(A,I3)", "Scan ", std::max(nat, 5));
    f.Line("");
    f.Line("  ! End of file");
    f.Line("End ");
    f.Close();
}

}  // namespace Refinement_Output
