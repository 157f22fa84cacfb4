// The run set-up: turns a model freshly read from the control file into one ready for the
// refinement, reading every other file the run needs and writing the run-conditions sections
// of the listing (unit 7) and the summary (unit 8).
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// How the set-up ended.
enum class Run_Setup_End {
    Complete,           // every step done: ready for the first cycle or search
    Calculation_Only,   // some pattern is only calculated (|Job| >= 2): ended after the
                        // parameter table, with the scattering tables still filled
    Codes_Error,        // the second decoding of the codes counted an error: the reading
                        // error state holds it for the job driver
};

// The set-up of one job, called once after the control file is read and with the listing and
// summary open. Fatal conditions stop the program through Show_Stop_Warning in the step that
// meets them.
Run_Setup_End Set_Up_Run_And_Report(Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Setup
