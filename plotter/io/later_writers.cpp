// Stand-ins of the pattern, peak-list and background writers, whose build comes later: each records
// its call and says it is not available.
#include "plotter/io/pattern_files.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Save_Dat_File() { Later_Call_Box("Save_Dat_File"); }
void Save_Xys_File() { Later_Call_Box("Save_Xys_File"); }

void Save_Peaks_File(std::string_view, bool& status, std::string& message, std::string* written_file) {
    status = true;
    message = Later_Call("Save_Peaks_File");
    if (written_file) written_file->clear();
}

void Save_Background_Points_File(bool& status, std::string& message) {
    status = true;
    message = Later_Call("Save_Background_Points_File");
}

}  // namespace Plotter
