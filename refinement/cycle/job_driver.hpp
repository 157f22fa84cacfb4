// One whole refinement job, from the control file to the closing lines of the listing: the
// job's files, the header, the reading and set-up of the model, the refinement cycles or one
// of the two structure searches, the final output, the elapsed time and the end lines.
#pragma once

#include <optional>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// Routines the job runs that live in other parts of the program; each starts at this build's
// routine, or at a stop naming it when the build has none. Tests replace them.
struct Job_Routine_Table {
    void (*Simulated_Annealing)(Refinement_Model::Refinement_Job& job, int pattern, int nre);
    void (*Monte_Carlo)(Refinement_Model::Refinement_Job& job, int pattern);
    void (*Final_Results)(Refinement_Model::Refinement_Job& job, int max_phases);
    void (*Refinement_Cycles)(Refinement_Model::Refinement_Job& job, int& end_flag, int npar);
};
Job_Routine_Table Default_Job_Routines();
inline Job_Routine_Table Job_Routines = Default_Job_Routines();

// The job's main step by |Cry|: 3 the simulated annealing (pattern 1, Nre), 2 the Monte Carlo
// or grid search (pattern 1), anything else the refinement cycles with the refined parameters;
// end_flag as the cycles leave it (0 after a search).
void Run_Job_Main_Step(Refinement_Model::Refinement_Job& job, int& end_flag);

// Runs the job of Job.Control_File_Code in the current directory. mode 1 reads the control
// file from code.new, any other mode from code.rcf; the plot request goes to the control-file
// reader unchanged. Errors in the files stop the program through Show_Stop_Warning.
void Run_Refinement_Job(Refinement_Model::Refinement_Job& job, int mode,
                        std::optional<int> plot_request = std::nullopt);

}  // namespace Refinement_Cycle
