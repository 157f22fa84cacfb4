// The plotter's state: one record, made by the program's main and reached by its windows and
// routines through Shared_State(). A reset is a newly made record (Reset_Plotter_State).
#pragma once

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/main_window_preferences.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "platform/runtime/program_record.hpp"

namespace Plotter {

struct Plotter_State {
    std::string Plot_Mode = "none";
    // Tool of the calculation mode: 0 none, 1 profile fitting, 2 peak detection, 3 background
    // points, 4 reflection markers.
    int Calculation_Submode = 0;
    // Ranges of all loaded profiles, the present view and the limits the 2-D plot was last drawn
    // with.
    float Data_Xmin = 0.0f, Data_Xmax = 0.0f, Data_Ymin = 0.0f, Data_Ymax = 0.0f;
    float Plot_Xmin = 0.0f, Plot_Xmax = 0.0f, Plot_Ymin = 0.0f, Plot_Ymax = 0.0f;
    // Lower y limit that leaves room below the curves for the reflection markers.
    float Ymin_Below_Markers = 0.0f;
    float Drawn_Xmin = 0.0f, Drawn_Xmax = 0.0f, Drawn_Ymin = 0.0f, Drawn_Ymax = 0.0f;
    // Profiles of the grid views, and the range the contour view was last drawn with.
    int First_Plotted_Profile = 1, Last_Plotted_Profile = 0;
    int Drawn_First_Profile = 0, Drawn_Last_Profile = 0;
    // How often the main window was remade (new limits), redrawn (limits kept) and repainted from
    // its picture: whoever must end with one of them can be checked by these.
    int Plot_Remake_Count = 0, Plot_Redraw_Count = 0, Plot_Refresh_Count = 0;
    // Viewing angles of the 3-D views, degrees.
    float Rotation_3D = 0.0f, Elevation_3D = 0.0f;
    // Graphics units of the whole window, and the plot frame as fractions of it.
    float Window_Origin_X = 0.0f, Window_Origin_Y = 0.0f;
    float Window_Width_Units = 1200.0f, Window_Height_Units = 800.0f;
    float Plot_Area_Left = 0.15f, Plot_Area_Bottom = 0.15f, Plot_Area_Right = 0.85f, Plot_Area_Top = 0.85f;
    // Off-screen picture of the main window.
    Graphics::Image Plot_Bitmap;
    float Marker_Band_Top = 0.0f, Marker_Band_Height = 0.0f;
    int Marker_Row_Count = 0;
    float Marker_Row_Step = 0.0f;
    std::array<float, Max_Marker_Rows> Marker_Row_Upper{};
    std::array<float, Max_Marker_Rows> Marker_Row_Lower{};
    // Display options of the refinement profile and of the main view.
    bool Show_Ycalc = true;
    bool Show_Ydiff = true;
    bool Show_Reflections = true;
    bool Centre_Target = false;  // "View target at centre" (command 40111)
    // Steps of the staggered display: profile i is shifted by (i - 1) steps.
    float Stagger_X_Step = 0.0f, Stagger_Y_Step = 0.0f;
    bool Raw_Efficiency_Correction = false;
    // The last message the plotter's loop took from the kit and the window it belongs to (0 the
    // root window, a child window's handle, or 128 / 156 for the two modeless dialogs). The kind
    // is the kit's; kit_numbers.hpp gives the plotter's number of it.
    Gui::Message Message_Record;
    int Current_Window = 0;
    std::array<Peak_Entry, Max_Peaks> Peak_List{};
    int Peak_Count = 0;
    // The kind of peaks the peak search looks for: 1 single peaks, 2 Cu K-alpha, 3 Mo K-alpha, 4 Co
    // K-alpha doublets; it chooses the wavelength the peak lists propose to the indexing programs.
    int Peak_Search_Type = 1;
    std::array<Background_Point, Max_Background_Points> Background_Points{};
    int Background_Point_Count = 0;
    int Fit_Cycles = Default_Fit_Cycles;
    Fit_Range_End Fit_Range_Low;
    Fit_Range_End Fit_Range_High;
    float Fit_Lambda1 = 0.0f;
    float Fit_Lambda2 = 0.0f;
    float Fit_Ka2_Ratio = 0.0f;
    bool Fit_Wavelength_Refine = false;
    std::array<float, Fit_Global_Parameter_Count> Fit_Global_Parameters{};
    std::array<bool, Fit_Global_Parameter_Count> Fit_Global_Refine{};
    std::array<Fit_Peak_Row, Max_Fit_Peaks> Fit_Peaks{};
    int Fit_Peak_Count = 0;
    // Grid_X(k), k = 1..nx, at Grid_X[k - 1]; Grid_Y(j), j = 1..ny, at Grid_Y[j - 1]; Grid_Z(k, j)
    // at Grid_Z[(j - 1) * nx + (k - 1)], the intensity of pattern (first + j - 1) at Grid_X(k).
    std::vector<float> Grid_X;
    std::vector<float> Grid_Y;
    std::vector<float> Grid_Z;
    // "Pattern" or "Temperature": what Grid_Y holds.
    std::string Grid_Y_Title;
    int Move_Mode = Move_Mode_Cursor;
    // One flag per loaded profile (profile i at element i - 1): the profiles chosen in the last
    // scale or offset dialog.
    std::vector<bool> Profile_Selection;
    bool Peak_Insert_Mode = false;
    bool Peak_Delete_Mode = false;
    bool Background_Insert_Mode = false;
    bool Background_Delete_Mode = false;
    // Spectral-line markers may be shown; which of K-alpha1, K-alpha2, K-beta and L-alpha1 (W)
    // are (0 or 1 each).
    bool Spectral_Lines_Enabled = false;
    std::array<int, 4> Spectral_Line_Shown{};
    Main_Window_Preferences_Record Main_Window_Preferences;
    // The tool's space group (the symbol the built group holds after each accepted entry), its
    // crystal system as the group gives it, and its cell a, b, c (angstrom), alpha, beta, gamma
    // (degrees).
    std::string Hkl_Gen_Space_Group = "P b m n";
    std::string Hkl_Gen_Crystal_System;
    std::array<float, 6> Hkl_Gen_Cell{5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
    LTMD_Unit_Cell::Cell_Type Hkl_Gen_Cell_Record;
    // The marker table: exactly Reflection_Marker_Count entries after each successful generation.
    std::vector<Reflection_Marker> Reflection_Markers;
    int Reflection_Marker_Count = 0;
    // The modeless tool dialog 156 "HKL Gen" is shown and its markers are drawn.
    bool Hkl_Gen_Open = false;
    Plot_Preferences_Record Plot_Preferences;
    std::vector<std::string> Fault_Log;
    std::array<Diffraction_Pattern, Max_Profiles> Profile_Data;
    std::array<Profile_File_Record, Max_Profiles> Profile_Files;
    int nperfiles = 0;
    // Flags of positions, not of profiles: exchanging or sorting profiles does not move them.
    std::array<bool, Max_Profiles> Profile_Shown = [] {
        std::array<bool, Max_Profiles> shown{};
        shown.fill(true);
        return shown;
    }();
    std::array<bool, Max_Profiles> Profile_Has_Calc{};  // the kind is "RIETV"
    // The first position whose kind is "PRF" or "MONO" (0: none), and whether there is one.
    int ProfilePRFactive = 0;
    bool Prf_Loaded = false;
    // The loaded profiles share one abscissa grid (set by the pattern-file loaders).
    bool Uniform_Series = false;
    // Handles of the child windows keep their last value after the window closes; before the
    // first opening they hold 40 (quick view) and 41 (editor).
    int QuickView_Window = 40;
    bool QuickView_Open = false;
    // Off-screen picture of the quick view; every exposure of its window copies it back.
    Graphics::Image QuickView_Bitmap;
    std::string QuickView_Directory;           // 250: the folder browsed
    std::vector<std::string> QuickView_Listing;  // the "*.prf" names listed, case-blind order
    std::vector<std::string> QuickView_Files;    // the listed names read without error
    int QuickView_File_Count = 0;              // 0: nothing to show
    int QuickView_Current = 0;                 // 1-based position in QuickView_Files
    // The records of the last file read.
    Diffraction_Pattern QuickView_Profile;
    Profile_File_Record QuickView_Profile_File;
    // The whole file shown (its y range with 20 % of it added below), the view last asked for,
    // and the limits the last plot was drawn with (mouse positions are converted with them).
    QuickView_Limits QuickView_Full_View;
    QuickView_Limits QuickView_View;
    QuickView_Limits QuickView_Drawn_View;
    QuickView_Zoom_Band Zoom_Band;
    // 250: the listed names the reader refused, each behind a carriage return.
    std::string Unreadable_Files_Text;
    int Editor_Window = 41;
    // The modeless clipboard dialog 128 is shown.
    bool Clipboard_Open = false;
    std::string Program_Name = "Curvello-2006";
    std::string Program_Version = "Version: 0.50";
    std::string Program_Date = "June 2013";
    std::string Program_Subtitle = "a Powder Diffraction graphic tool";
    std::string Program_Platforms = "for Windows, Linux and MacOS";
    std::string Home_Page_Address;  // 100
    std::string Download_Address;   // 100
    std::string Os_Tag = "LINU";
    std::string Path_Separator = "/";
    std::string Line_Break = "\r\n";
    std::string Start_Folder;          // the current folder when the program started
    std::string Settings_File_Name = "curvo050.set";
    std::string Recent_List_File_Name = "curvello.mlf";
    std::string Settings_Folder;       // HOME/.vpf on this system
    std::string Working_Folder;        // the last working folder; blank when none
    std::string Current_Control_File;  // blank when none
    std::string Current_Data_File;
    std::array<std::string, Recent_File_Count> Recent_Files{"-", "-", "-", "-", "-"};
    std::string Command_Line_File;   // the file of the first command-line argument
    std::string Numor_Directory;     // 512: default folder of the numor commands
    bool Numor_Directory_Set = false;
    bool Detector_Mode_Flag = false;  // set when the 2-D detector mode returns
    // Outside programs of the system that the preferences record does not hold (the editor,
    // browser, readers, viewers, compression program and console prefix are its environment
    // fields). Defaults of this system: the configuration sets them.
    Program_Command Explorer_Program;  // 200
    Program_Command Terminal_Program;  // 200
    // The suite's programs, by the names the plotter starts them under (30 characters each); the
    // kit's launcher maps them to the installed names.
    std::string Rcf_Editor_Exe = "tabex";
    std::string Structure_Viewer_Exe = "scenexa";
    std::string Bond_Valence_Gui_Exe = "gnexalo";
    std::string Representation_Gui_Exe = "gmodalis";
    std::string Map_Viewer_Exe = "densmap";
    std::string Dicvol_Exe = "dicvol06";
    std::string Kvector_Search_Exe = "kvescan";
    std::string Treor_Exe = "treor90";
    std::string Data_Retrieval_Exe = "Numfetch";
    std::string Ito_Exe = "ito15";
    std::string Pair_Distribution_Exe = "pairdist";
    std::string Present_Xspace{Xspace_None};
    // Axis titles, single-byte text of the Windows-1252 code page (micro sign 0xB5, angstrom 0xC5).
    std::string Plot_X_Title;
    std::string Plot_Y_Title;
    // Integer status (callers set -1 before the call; an odd value after it is a refusal) and
    // 200-character message of the matching of a newly loaded profile.
    int Xspace_Status = -1;
    std::string Xspace_Message;
    // The loaded profiles do not all carry the scattering variable of profile 1.
    bool Mixed_Scattering_Variables = false;
};

// The record the running program works on: the one its main installed (a start record when none).
inline Plotter_State& Shared_State() { return runtime::Current_Record<Plotter_State>(); }

// Sizes of the grid and its point (k, j), 1-based.
inline int Grid_Nx() { return static_cast<int>(Shared_State().Grid_X.size()); }
inline int Grid_Ny() { return static_cast<int>(Shared_State().Grid_Y.size()); }
inline float& Grid_Z_At(int k, int j) { return Shared_State().Grid_Z[static_cast<std::size_t>(j - 1) * Shared_State().Grid_X.size() + (k - 1)]; }

}  // namespace Plotter
