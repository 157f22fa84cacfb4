// The atoms dialog of commensurate modulated structures (|Jbt| 15, dialog 189): the nuclear
// and magnetic atoms dialog with the number of displacement waves in the last column of the
// atoms grid and a grid with one row per wave. Its betas grid holds betas only; the form
// factors and Spc of its atoms are neither shown nor changed.
#include "editor/refinement/nuclear_magnetic_atoms.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "refinement/model/model_records.hpp"

namespace Editor {

using Refinement_Model::Refinement_Job;

void Modulated_Atoms_Dialog(Refinement_Job& job, int phase) {
    if (phase < 1 || phase > job.Job.Nph || phase > Refinement_Model::Max_Phases) return;
    Nuclear_Magnetic_Layout l;
    l.dialog = 189;
    l.atoms = 1365;
    l.magnetic = 1366;
    l.betas = 1367;
    l.waves = 1368;
    l.form_factors = false;
    l.help_page = "dialog_refphaatm6.htm";
    if (job.Phase[std::size_t(phase - 1)].Jbt > 0)
        l.magnetic_titles = {"Re[x]", "Re[y]", "Re[z]", "Im[x]", "Im[y]", "Im[z]"};
    else
        l.magnetic_titles = {"Re[m]", "Re[Phi]", "Re[Thet]", "Im[m]", "Im[Phi]", "Im[Thet]"};
    Run_Nuclear_Magnetic_Atoms(job, phase, l);
}

}  // namespace Editor
