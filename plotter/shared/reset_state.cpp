// The start values of the plotter's shared state, restored in one call.
#include "plotter/shared/reset_state.hpp"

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

namespace Plotter {
namespace {

void Reset_Profile_Store() {
    for (auto& pattern : Profile_Data) pattern = Diffraction_Pattern{};
    for (auto& record : Profile_Files) record = Profile_File_Record{};
    nperfiles = 0;
    Profile_Shown.fill(true);
    Profile_Has_Calc.fill(false);
    ProfilePRFactive = 0;
    Prf_Loaded = false;
    Uniform_Series = false;
}

void Reset_Display() {
    Plot_Mode = "none";
    Calculation_Submode = 0;
    Data_Xmin = Data_Xmax = Data_Ymin = Data_Ymax = 0.0f;
    Plot_Xmin = Plot_Xmax = Plot_Ymin = Plot_Ymax = 0.0f;
    Ymin_Below_Markers = 0.0f;
    Drawn_Xmin = Drawn_Xmax = Drawn_Ymin = Drawn_Ymax = 0.0f;
    First_Plotted_Profile = 1;
    Last_Plotted_Profile = 0;
    Drawn_First_Profile = Drawn_Last_Profile = 0;
    Plot_Remake_Count = Plot_Redraw_Count = Plot_Refresh_Count = 0;
    Rotation_3D = Elevation_3D = 0.0f;
    Grid_X.clear();
    Grid_Y.clear();
    Grid_Z.clear();
    Grid_Y_Title.clear();
    Window_Origin_X = Window_Origin_Y = 0.0f;
    Window_Width_Units = 1200.0f;
    Window_Height_Units = 800.0f;
    Plot_Area_Left = Plot_Area_Bottom = 0.15f;
    Plot_Area_Right = Plot_Area_Top = 0.85f;
    Plot_Bitmap = Graphics::Image{};
    Marker_Band_Top = Marker_Band_Height = 0.0f;
    Marker_Row_Count = 0;
    Marker_Row_Step = 0.0f;
    Marker_Row_Upper.fill(0.0f);
    Marker_Row_Lower.fill(0.0f);
    Show_Ycalc = Show_Ydiff = Show_Reflections = true;
    Centre_Target = false;
    Stagger_X_Step = Stagger_Y_Step = 0.0f;
    Raw_Efficiency_Correction = false;
    Message_Record = Gui::Message{};
    Current_Window = 0;
}

void Reset_Interaction_And_Tables() {
    Move_Mode = Move_Mode_Cursor;
    Profile_Selection.clear();
    Peak_Insert_Mode = Peak_Delete_Mode = false;
    Background_Insert_Mode = Background_Delete_Mode = false;
    Spectral_Lines_Enabled = false;
    Spectral_Line_Shown.fill(0);

    Peak_List.fill(Peak_Entry{});
    Peak_Count = 0;
    Peak_Search_Type = 1;
    Background_Points.fill(Background_Point{});
    Background_Point_Count = 0;
    Fit_Cycles = Default_Fit_Cycles;
    Fit_Range_Low = Fit_Range_High = Fit_Range_End{};
    Fit_Lambda1 = Fit_Lambda2 = Fit_Ka2_Ratio = 0.0f;
    Fit_Wavelength_Refine = false;
    Fit_Global_Parameters.fill(0.0f);
    Fit_Global_Refine.fill(false);
    Fit_Peaks.fill(Fit_Peak_Row{});
    Fit_Peak_Count = 0;

    Present_Xspace = std::string(Xspace_None);
    Plot_X_Title.clear();
    Plot_Y_Title.clear();
    Xspace_Status = -1;
    Xspace_Message.clear();
    Mixed_Scattering_Variables = false;

    Hkl_Gen_Space_Group = "P b m n";
    Hkl_Gen_Crystal_System.clear();
    Hkl_Gen_Cell = {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
    Hkl_Gen_Cell_Record = LTMD_Unit_Cell::Cell_Type{};
    Reflection_Markers.clear();
    Reflection_Marker_Count = 0;
    Hkl_Gen_Open = false;

    QuickView_Window = 40;
    QuickView_Open = false;
    QuickView_Bitmap = Graphics::Image{};
    QuickView_Directory.clear();
    QuickView_Listing.clear();
    QuickView_Files.clear();
    QuickView_File_Count = 0;
    QuickView_Current = 0;
    QuickView_Profile = Diffraction_Pattern{};
    QuickView_Profile_File = Profile_File_Record{};
    QuickView_Full_View = QuickView_View = QuickView_Drawn_View = QuickView_Limits{};
    Zoom_Band = QuickView_Zoom_Band{};
    Unreadable_Files_Text.clear();
    Editor_Window = 41;
    Clipboard_Open = false;
}

void Reset_Startup() {
    Program_Name = "Curvello-2006";
    Program_Version = "Version: 0.50";
    Program_Date = "June 2013";
    Program_Subtitle = "a Powder Diffraction graphic tool";
    Program_Platforms = "for Windows, Linux and MacOS";
    Home_Page_Address.clear();
    Download_Address.clear();
    Os_Tag = "LINU";
    Path_Separator = "/";
    Line_Break = "\r\n";
    Start_Folder.clear();
    Settings_File_Name = "curvo050.set";
    Recent_List_File_Name = "curvello.mlf";
    Settings_Folder.clear();
    Working_Folder.clear();
    Current_Control_File.clear();
    Current_Data_File.clear();
    Recent_Files.fill("-");
    Command_Line_File.clear();
    Numor_Directory.clear();
    Numor_Directory_Set = false;
    Detector_Mode_Flag = false;
    Explorer_Program = Program_Command{};
    Terminal_Program = Program_Command{};
    Rcf_Editor_Exe = "tabex";
    Structure_Viewer_Exe = "scenexa";
    Bond_Valence_Gui_Exe = "gnexalo";
    Representation_Gui_Exe = "gmodalis";
    Map_Viewer_Exe = "densmap";
    Dicvol_Exe = "dicvol06";
    Kvector_Search_Exe = "kvescan";
    Treor_Exe = "treor90";
    Data_Retrieval_Exe = "Numfetch";
    Ito_Exe = "ito15";
    Pair_Distribution_Exe = "pairdist";
}

}  // namespace

void Reset_Plotter_State() {
    Reset_Profile_Store();
    Reset_Display();
    Reset_Interaction_And_Tables();
    Reset_Startup();
    Plot_Preferences = Plot_Preferences_Record{};
    Main_Window_Preferences = Main_Window_Preferences_Record{};
    Fault_Log.clear();
}

}  // namespace Plotter
