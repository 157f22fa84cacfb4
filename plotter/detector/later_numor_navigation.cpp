// Stand-ins of the numor and frame navigation, whose build comes later.
#include "plotter/detector/numor_navigation.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

// The moves only hand over their own names, so the view's numor and frame stay as they are.
// numor_navigation.cpp defines the same functions and cannot be linked beside these.
void Show_First_Numor() { Later_Call_Box("Show_First_Numor"); }
void Show_Previous_Numor() { Later_Call_Box("Show_Previous_Numor"); }
void Show_Next_Numor() { Later_Call_Box("Show_Next_Numor"); }
void Show_Last_Numor() { Later_Call_Box("Show_Last_Numor"); }
void Show_First_Frame() { Later_Call_Box("Show_First_Frame"); }
void Show_Previous_Frame() { Later_Call_Box("Show_Previous_Frame"); }
void Show_Next_Frame() { Later_Call_Box("Show_Next_Frame"); }
void Show_Last_Frame() { Later_Call_Box("Show_Last_Frame"); }
void Show_Strongest_Frame() { Later_Call_Box("Show_Strongest_Frame"); }
// Recorded through Later_Call, unlike the moves above, which go through Later_Call_Box.
void Redraw_Detector_Views() { Later_Call("Redraw_Detector_Views"); }

}  // namespace Plotter
