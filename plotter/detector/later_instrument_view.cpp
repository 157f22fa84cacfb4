// Stand-ins of the instrument and view selection, whose build comes later.
#include "plotter/detector/instrument_view.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Switch_Instrument_Settings() { Later_Call_Box("Switch_Instrument_Settings"); }
void Choose_Detector_Instrument() { Later_Call_Box("Choose_Detector_Instrument"); }
void Choose_Detector_Space() { Later_Call_Box("Choose_Detector_Space"); }
void Accept_View_Axis() { Later_Call_Box("Accept_View_Axis"); }
void Switch_Projection() { Later_Call_Box("Switch_Projection"); }
void Open_Detector_Preferences() { Later_Call_Box("Open_Detector_Preferences"); }
void Set_Detector_Space_Map() { Later_Call("Set_Detector_Space_Map"); }

}  // namespace Plotter
