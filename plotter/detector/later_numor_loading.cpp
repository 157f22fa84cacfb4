// Stand-ins of the numor loading, whose build comes later.
#include "plotter/detector/numor_loading.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

// numor_loading.cpp defines these same functions, so a program can link only one of the two files.
void List_Numor_Directory(bool) { Later_Call("List_Numor_Directory"); }
void Choose_Numor_Directory() { Later_Call_Box("Choose_Numor_Directory"); }
void Search_Numor_File() { Later_Call_Box("Search_Numor_File"); }
void Choose_Instrument_File() { Later_Call_Box("Choose_Instrument_File"); }
bool Read_Numor_Range() {
    Later_Call_Box("Read_Numor_Range");
    // False counts as a refused read, so the caller does not redraw.
    return false;
}
void Change_Read_Range() { Later_Call_Box("Change_Read_Range"); }

}  // namespace Plotter
