// Stand-ins of the numor and raw multidetector files, whose build comes later: each records its
// call and says it is not available.
#include "plotter/io/pattern_files.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Open_Numor_Files() { Later_Call_Box("Open_Numor_Files"); }
void Load_Instrument_Numors() { Later_Call_Box("Load_Instrument_Numors"); }
void View_Numor_Headers() { Later_Call_Box("View_Numor_Headers"); }
void Open_Raw_Multidetector_File(std::string_view) { Later_Call_Box("Open_Raw_Multidetector_File"); }

}  // namespace Plotter
