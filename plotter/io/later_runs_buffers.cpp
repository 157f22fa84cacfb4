// Stand-ins of the refinement runs and the buffer files, whose build comes later: each records its
// call and says it is not available.
#include "plotter/io/pattern_files.hpp"
#include "plotter/io/refinement_runs.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Load_Buffer_File(std::string_view) { Later_Call_Box("Load_Buffer_File"); }
void Save_Buffer_File() { Later_Call_Box("Save_Buffer_File"); }

void Run_Refinement_On_Rcf(bool& status) {
    status = true;
    Later_Call_Box("Run_Refinement_On_Rcf");
}

void Select_Rcf_And_Temperature_Files(std::string& arguments, bool& status, std::string& message) {
    arguments.clear();
    status = true;
    message = Later_Call("Select_Rcf_And_Temperature_Files");
}

}  // namespace Plotter
