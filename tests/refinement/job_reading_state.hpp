// The state the console program sets before a refinement job, for tests (and benchmarks) that
// read a job's control file or run the job through the real routines from files in the current
// directory.
#pragma once

#include <string>

#include "library/maths/text_findfmt.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/background_files.hpp"
#include "refinement/setup/laue_conditions.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "refinement/setup/reflection_lists.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace test_support {

// What the console program sets before the job of control file `code`: one pattern named by
// the control file, no answers at the console (every question gets an empty line), and the
// reading state of an earlier job in the same process (format scanner, job files, job error,
// observed reader, reflection services, incident spectrum, background profiles) back to its
// start.
inline void Reset_Job_Reading_State(const std::string& code) {
    using namespace Refinement_Model;
    Job.Control_File_Code = code;
    Job.Command_Line_Data_File = false;
    Job.Multi_Pattern_Mode = false;
    for (Pattern_Record& p : Per_Pattern_Block) {
        p.Data_File_Name.clear();
        p.Data_File_Extension.clear();
        p.Pattern_Flag = 1;
    }
    Answer_Line_Source = [] { return std::string(); };
    LTMD_Text_Utilities::Reset_FindFMT_State();
    LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
    Job_File_State = Job_File_State_Record{};
    Job_Error = false;
    Job_Error_Message.clear();
    Refinement_Setup::Reset_Observed_Reader(Process_Job);
    Refinement_Setup::Reset_Reflection_Services();
    Refinement_Setup::Free_Incident_Spectrum_Histogram(Process_Job);
    Refinement_Setup::Background_Profile_Store = Refinement_Setup::Background_Profile_Store_Record{};
}

}  // namespace test_support
