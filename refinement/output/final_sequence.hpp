// Decisions of the end-of-run sequence that depend only on the model: which scene file takes
// a magnetic phase, and which CIF files the job writes under which names.
#pragma once

#include <string>
#include <vector>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// The seven-character key by which magnetic phase p asks to be drawn in the scene of an
// earlier phase: "magph" and its number, one digit and a blank or two digits.
std::string Magnetic_Scene_Key(int phase);
// The first phase before p whose name holds p's key, 0 when none does.
int Magnetic_Scene_Host(const Refinement_Model::Refinement_Job& job, int phase);

// One CIF file of the job: the powder pattern's (Powder true) or the structure's, of a pattern.
struct Final_CIF_File {
    bool Powder = false;
    std::string Name;
    int Pattern = 0;
    // The name the file would have had when another CIF of the run holds it (the structure CIF
    // code.cif of a job code.rcf beside a data file named code minus "_prof"), empty otherwise.
    std::string Name_Taken;
};
// The CIF files of a job with Rpa = -1, in the order they are written. No two share a name: a
// powder CIF whose name a structure CIF or an earlier powder CIF of the run holds is named
// <code>_prof.cif (<code>_<n>_prof.cif in a job of several patterns), or with "_2", "_3" ...
// before ".cif" when that is taken too.
std::vector<Final_CIF_File> Final_CIF_Files(Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Output
