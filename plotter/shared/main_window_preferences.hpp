// The main-window values of the preferences file: the root window's start size and the colours
// of the start screen.
#pragma once

#include "plotter/shared/kit_numbers.hpp"

namespace Plotter {

struct Main_Window_Preferences_Record {
    int Window_Width = 800;
    int Window_Height = 500;
    Packed_Colour Title_Screen_Background = Pack_Colour(130, 200, 130);
    Packed_Colour Title_Screen_Text_Colour = Pack_Colour(0, 0, 255);
    bool Main_Window_Flag = true;  // stored and restored only
};

}  // namespace Plotter
