// Stand-ins of the file routines whose build comes later: each records its call and says it is
// not available.
#include "plotter/io/pattern_files.hpp"
#include "plotter/io/refinement_runs.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

// Each routine here does no file work: it passes its own name to Later_Call_Box or, where the
// caller takes a message back, returns the text of Later_Call in it. Routines with a status set it
// to true along with that report, so callers take the same path each time. The same functions are
// defined again in the other later_ files of this folder and in the numor sources, so a program
// can link this file or those, not both.
void Open_Data_Files(std::string_view) { Later_Call_Box("Open_Data_Files"); }
void Open_File_By_Extension(std::string_view) { Later_Call_Box("Open_File_By_Extension"); }
void Load_Buffer_File(std::string_view) { Later_Call_Box("Load_Buffer_File"); }
void Open_Numor_Files() { Later_Call_Box("Open_Numor_Files"); }
void Load_Instrument_Numors() { Later_Call_Box("Load_Instrument_Numors"); }
void View_Numor_Headers() { Later_Call_Box("View_Numor_Headers"); }
void Open_Raw_Multidetector_File(std::string_view) { Later_Call_Box("Open_Raw_Multidetector_File"); }
void Save_Dat_File() { Later_Call_Box("Save_Dat_File"); }
void Save_Xys_File() { Later_Call_Box("Save_Xys_File"); }
void Save_Buffer_File() { Later_Call_Box("Save_Buffer_File"); }

void Save_Peaks_File(std::string_view, bool& status, std::string& message, std::string* written_file) {
    // A caller that passes no written_file is served too; one that does gets an empty name, as no
    // file was written.
    status = true;
    message = Later_Call("Save_Peaks_File");
    if (written_file) written_file->clear();
}

void Save_Background_Points_File(bool& status, std::string& message) {
    status = true;
    message = Later_Call("Save_Background_Points_File");
}

void Run_Refinement_On_Rcf(bool& status) {
    status = true;
    Later_Call_Box("Run_Refinement_On_Rcf");
}

void Select_Rcf_And_Temperature_Files(std::string& arguments, bool& status, std::string& message) {
    arguments.clear();
    status = true;
    message = Later_Call("Select_Rcf_And_Temperature_Files");
}

void Load_Prf_Of_Code(std::string_view, bool& status) {
    status = true;
    Later_Call_Box("Load_Prf_Of_Code");
}

}  // namespace Plotter
