// The plotter's open child windows and modeless dialogs: the quick view of refinement profile
// files, the built-in editor and the clipboard dialog.
#pragma once

#include "platform/graphics/canvas.hpp"
#include "plotter/shared/profile_store.hpp"

#include <string>
#include <vector>

namespace Plotter {

// Handles of the child windows keep their last value after the window closes; before the
// first opening they hold 40 (quick view) and 41 (editor).
inline int QuickView_Window = 40;
inline bool QuickView_Open = false;
// Off-screen picture of the quick view; every exposure of its window copies it back.
inline Graphics::Image QuickView_Bitmap;

// What the quick view browses. Nothing of it is cleared when the window closes: a window
// opened again still holds the list, the position and the file of the last browse.
inline constexpr int QuickView_Max_Listing = 50;  // names asked of a folder listing
inline std::string QuickView_Directory;           // 250: the folder browsed
inline std::vector<std::string> QuickView_Listing;  // the "*.prf" names listed, case-blind order
inline std::vector<std::string> QuickView_Files;    // the listed names read without error
inline int QuickView_File_Count = 0;              // 0: nothing to show
inline int QuickView_Current = 0;                 // 1-based position in QuickView_Files
// The records of the last file read.
inline Diffraction_Pattern QuickView_Profile;
inline Profile_File_Record QuickView_Profile_File;
// Limits of the quick view's plot, in the file's x unit and in intensity.
struct QuickView_Limits {
    float X_Min = 0.0f, X_Max = 0.0f, Y_Min = 0.0f, Y_Max = 0.0f;
};
// The whole file shown (its y range with 20 % of it added below), the view last asked for,
// and the limits the last plot was drawn with (mouse positions are converted with them).
inline QuickView_Limits QuickView_Full_View;
inline QuickView_Limits QuickView_View;
inline QuickView_Limits QuickView_Drawn_View;
// The zoom rectangle while the left button drags it: its fixed and its moving corner in the
// window's graphics units.
struct QuickView_Zoom_Band {
    bool Active = false;
    float Fixed_X = 0.0f, Fixed_Y = 0.0f, Moving_X = 0.0f, Moving_Y = 0.0f;
};
inline QuickView_Zoom_Band Zoom_Band;
// 250: the listed names the reader refused, each behind a carriage return.
inline std::string Unreadable_Files_Text;
inline int Editor_Window = 41;
// The modeless clipboard dialog 128 is shown.
inline bool Clipboard_Open = false;

}  // namespace Plotter
