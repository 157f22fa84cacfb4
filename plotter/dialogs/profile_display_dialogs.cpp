// Dialogs that change how the loaded profiles are shown: the stagger, the normalisation to one
// monitor, the plotted zone, the shown curves, the film of the profiles one after another and
// the wavelengths of the spectral lines.
#include "plotter/dialogs/dialog_support.hpp"
#include "plotter/dialogs/profile_dialogs.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/io/pattern_files.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/dialogs/dialogs_part.hpp"

#include "library/messages/messages.hpp"

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_timers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Plotter {

using namespace Dialog_Support;
using Gui::Cell_Kind;
using Gui::Control_Kind;

namespace {

// Builds six dialogs as tables, loads each on demand and carries values between its fields and the
// shared state of the loaded profiles. Shift, normalise and focus run modally and answer through
// status and message; the show, play and wavelength dialogs run a message loop whose handler acts
// while the dialog is open. In each, the order is load, fill, run, read, unload, because the
// fields can be read only while the dialog is loaded. Profile numbers, grid rows and list options
// count from 1, while the arrays behind them count from 0, hence the many "- 1" steps.
constexpr const char* Prf_In_Memory = "Profile PRF in memory. Operation not permitted";

constexpr int Shift_Dialog = Shift_Profiles_Dialog_Number;
constexpr int Shift_New_X = 1334, Shift_New_Y = 1335, Shift_Last_X = 1336, Shift_Last_Y = 1337;

constexpr int Normalize_Dialog = Normalize_Profiles_Dialog_Number;
constexpr int Average_Monitor = 1345, Normalization_Monitor = 1346;

constexpr int Focus_Dialog = Focus_Plot_Zone_Dialog_Number;
constexpr int Focus_Xmin = 1716, Focus_Xmax = 1717, Focus_Ymin = 1714, Focus_Ymax = 1715;

constexpr int Show_Dialog = Show_Profiles_Dialog_Number;
constexpr int Show_Prf_Group = 1032, Show_Grid = 1033;
constexpr int Show_Ycalc_Box = 1040, Show_Ydiff_Box = 1042, Show_Reflections_Box = 1044;
constexpr int Show_Select_All = 1043, Show_Deselect_All = 1408;
constexpr int Save_Buffer_Command = 40009;
constexpr int Show_Column = 3;

constexpr int Play_Dialog = Play_Profiles_Dialog_Number;
constexpr int Play_Button = 1348, Pause_Button = 1349, First_Button = 1350, Stop_Button = 1351, Step_Button = 1354;
constexpr int Speed_Bar = 1347, Repeat_Box = 1353, Reverse_Box = 1355;
constexpr int Profile_Text = 1315, Title_Text = 1352, Play_Progress = 1221;
constexpr int Play_Timer = 1;

constexpr int Wavelength_Dialog = Change_Wavelength_Dialog_Number;
constexpr int Anode_List = 1712, Lambda_Grid = 1713;
constexpr const char* Lambda_Format = "(F8.5)";

struct Anode {
    const char* symbol;
    float k_alpha1, k_alpha2, k_beta;
};
// The order must match the items after "User define" in the combo list of Wavelength_Table, since
// an anode is found by position and not by symbol. Option 4, "Cu", is entry 3 and so element 2
// here.
constexpr std::array<Anode, 7> Radiation_Table{{
    {"CR", 2.28988f, 2.29428f, 2.0848f},
    {"FE", 1.93631f, 1.94043f, 1.7565f},
    {"CU", 1.54059f, 1.54431f, 1.3922f},
    {"MO", 0.70932f, 0.7136f, 0.63225f},
    {"AG", 0.55942f, 0.5638f, 0.49708f},
    {"CO", 1.78919f, 1.79321f, 1.62083f},
    {"NI", 1.65805f, 1.66199f, 1.50017f},
}};
constexpr float Tungsten_L_Alpha1 = 1.4763f;

// The two "Last value" fields are built like the editable ones; Shift_Profiles_Dialog makes them
// read-only once the dialog is loaded.
Gui::Dialog_Table Shift_Table() {
    Gui::Dialog_Table t;
    t.number = Shift_Dialog;
    t.title = "Shift profiles";
    Gui::Control last_x = Make_Real(Shift_Last_X, "", 2, 3, "(F12.4)");
    Gui::Control last_y = Make_Real(Shift_Last_Y, "", 3, 3, "(F12.4)");
    t.controls = {Gui::Make_Control(9430, Control_Kind::Label, "New value", 1, 2),
                  Gui::Make_Control(9431, Control_Kind::Label, "Last value", 1, 3),
                  Gui::Make_Control(9432, Control_Kind::Label, "Shift X :", 2, 1),
                  Make_Real(Shift_New_X, "", 2, 2, "(F12.4)"),
                  last_x,
                  Gui::Make_Control(9433, Control_Kind::Label, "Shift Y :", 3, 1),
                  Make_Real(Shift_New_Y, "", 3, 2, "(F12.4)"),
                  last_y,
                  Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 4, 1),
                  Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 4, 2)};
    return t;
}

// Button 2 is Cancel here, as in the shift and focus tables: the callers compare the answer of
// Show_Modal with 2, so this identifier must not change on its own.
Gui::Dialog_Table Normalize_Table() {
    Gui::Dialog_Table t;
    t.number = Normalize_Dialog;
    t.title = "Normalize Profiles (Same Monitor)";
    t.controls = {Make_Real(Average_Monitor, "Average Monitor:", 1, 1, "(F14.1)"),
                  Make_Real(Normalization_Monitor, "Normalization Monitor:", 2, 1, "(F14.1)"),
                  Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 3, 1),
                  Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 3, 2)};
    return t;
}

Gui::Dialog_Table Focus_Table() {
    Gui::Dialog_Table t;
    t.number = Focus_Dialog;
    t.title = "Focus";
    t.controls = {Gui::Make_Control(9930, Control_Kind::Label, "Focus 2D-plot between exact values of (x,y)", 1, 1, 2),
                  Make_Real(Focus_Xmin, "Xmin =", 2, 1, ""),
                  Make_Real(Focus_Xmax, "Xmax =", 2, 2, ""),
                  Make_Real(Focus_Ymin, "Ymin", 3, 1, ""),
                  Make_Real(Focus_Ymax, "Ymax", 3, 2, ""),
                  Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 4, 1),
                  Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 4, 2)};
    return t;
}

Gui::Dialog_Table Show_Table() {
    Gui::Dialog_Table t;
    t.number = Show_Dialog;
    t.title = "GRAPH SHOW";
    // The column order is fixed by the code that fills the grid: 1 file name, 2 type, 3 the check
    // box (Show_Column), 4 title. Moving a column means changing those numbers too.
    Gui::Control grid = Gui::Make_Control(Show_Grid, Control_Kind::Grid, "Files Loaded", 4, 1, 4);
    grid.columns = {Column("Filename", Cell_Kind::Text), Column("Type", Cell_Kind::Text),
                    Column("Show", Cell_Kind::Check), Column("Title", Cell_Kind::Text)};
    grid.columns[3].width = 135;
    t.controls = {Gui::Make_Control(9190, Control_Kind::Label, "SHOW LOADED PROFILES", 1, 1, 4),
                  Gui::Make_Control(Show_Prf_Group, Control_Kind::Label, "File PRF loaded : <<< none >>> ", 2, 1, 4),
                  Gui::Make_Control(Show_Ycalc_Box, Control_Kind::Check, "Y calc.", 3, 1),
                  Gui::Make_Control(Show_Ydiff_Box, Control_Kind::Check, "Y obs. - Y calc.", 3, 2),
                  Gui::Make_Control(Show_Reflections_Box, Control_Kind::Check, "Reflexions", 3, 3),
                  grid,
                  Gui::Make_Control(1, Control_Kind::Push_Button, "Apply", 5, 1),
                  Gui::Make_Control(2, Control_Kind::Push_Button, "Return", 5, 2),
                  Gui::Make_Control(Show_Select_All, Control_Kind::Push_Button, "Select all", 5, 3),
                  Gui::Make_Control(Show_Deselect_All, Control_Kind::Push_Button, "Deselect all", 5, 4)};
    t.default_button = 2;
    return t;
}

// The five picture buttons carry texts: the kit has no picture buttons.
Gui::Dialog_Table Play_Table() {
    Gui::Dialog_Table t;
    t.number = Play_Dialog;
    t.title = "Playing control";
    Gui::Control speed = Gui::Make_Control(Speed_Bar, Control_Kind::Slider, "Speed", 2, 2, 3);
    // The slider counts tenths of a profile per second: 2 gives a step every 5000 ms (0.2 per
    // second) and 40 one every 250 ms (4 per second), which are the labels "0.2" and "4" at its
    // ends.
    speed.minimum = 2;
    speed.maximum = 40;
    speed.default_value = "10";
    Gui::Control progress = Gui::Make_Control(Play_Progress, Control_Kind::Progress, "", 6, 1, 5);
    // Only a starting range: the table is built without regard to the number of profiles, and
    // Play_Profiles_Dialog sets the real upper end after loading.
    progress.minimum = 1;
    progress.maximum = 1;
    t.controls = {Gui::Make_Control(Play_Button, Control_Kind::Push_Button, "Play", 1, 1),
                  Gui::Make_Control(Pause_Button, Control_Kind::Push_Button, "Pause", 1, 2),
                  Gui::Make_Control(First_Button, Control_Kind::Push_Button, "First", 1, 3),
                  Gui::Make_Control(Step_Button, Control_Kind::Push_Button, "Step", 1, 4),
                  Gui::Make_Control(Stop_Button, Control_Kind::Push_Button, "Stop", 1, 5),
                  Gui::Make_Control(9470, Control_Kind::Label, "Controls", 2, 1),
                  Gui::Make_Control(9471, Control_Kind::Label, "0.2", 3, 2),
                  speed,
                  Gui::Make_Control(9472, Control_Kind::Label, "4", 3, 4),
                  Gui::Make_Control(Repeat_Box, Control_Kind::Check, "Auto repeat", 4, 1, 2),
                  Gui::Make_Control(Reverse_Box, Control_Kind::Check, "Reverse", 4, 3, 2),
                  Gui::Make_Control(9473, Control_Kind::Label, "Profile :", 5, 1),
                  Gui::Make_Control(Profile_Text, Control_Kind::Label, "", 5, 2),
                  Gui::Make_Control(9474, Control_Kind::Label, "Title :", 5, 3),
                  Gui::Make_Control(Title_Text, Control_Kind::Label, "", 5, 4, 2),
                  progress};
    t.default_button = Stop_Button;
    return t;
}

Gui::Dialog_Table Wavelength_Table() {
    Gui::Dialog_Table t;
    t.number = Wavelength_Dialog;
    t.title = "Wavelengths for Spectral Lines";
    Gui::Control list = Gui::Make_Control(Anode_List, Control_Kind::Combo, "Wavelength:", 1, 1, 2);
    // "User define" comes first, so an option number is the anode's entry plus one; Put_Anode
    // takes the entry, with 0 for typed values.
    list.items = {"User define", "Cr", "Fe", "Cu", "Mo", "Ag", "Co", "Ni"};
    list.default_value = "1";
    Gui::Control grid = Gui::Make_Control(Lambda_Grid, Control_Kind::Grid, "", 2, 1, 2);
    grid.columns = {Column("Lambda", Cell_Kind::Real, Lambda_Format)};
    grid.rows = 4;
    t.controls = {list, grid, Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 3, 1),
                  Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 3, 2)};
    return t;
}

// Called at each load, so whichever dialog is opened first finds its table registered. A new
// dialog of this group needs its table added here before Load can find it.
void Register_Tables() {
    Register_Once(Shift_Table());
    Register_Once(Normalize_Table());
    Register_Once(Focus_Table());
    Register_Once(Show_Table());
    Register_Once(Play_Table());
    Register_Once(Wavelength_Table());
}

// On success status and message are left untouched. The modal dialogs rely on this: they set
// status true beforehand, and it stays true through a cancel until the work is done.
bool Load(int dialog, const char* routine, bool& status, std::string& message) {
    Register_Tables();
    if (Gui::Load_Dialog(dialog)) return true;
    status = true;
    message = Status_Message(Plotter_Fault("plotter_dialogs", routine, 1, "the dialog cannot be loaded"));
    return false;
}

// Lets an unreadable field fall back to a value the caller knows to be usable, instead of passing
// on whatever the failed read holds.
double Read_Or(int dialog, int control, double fallback) {
    const Gui::Field_Read<double> read = Gui::Get_Real(dialog, control);
    return read.ok() ? read.value : fallback;
}

// ---- the film of the profiles ---------------------------------------------------------------

struct Film {
    // Number of the profile on show, from 1 to nperfiles. It indexes the profile arrays after
    // subtracting 1, so it must never become 0.
    int current = 1;
    // These starting values have to agree with what Play_Profiles_Dialog puts in the controls
    // (speed 10, repeat ticked, reverse not ticked), because the handler updates them only when a
    // control changes. Speed 10 gives 10000 / 10 = 1000 ms.
    int interval = 1000;  // milliseconds
    bool repeat = true;
    bool reverse = false;
    bool playing = false;
};

// Overwrites the user's choice of shown profiles, so it is for use between the save and the
// restore in Play_Profiles_Dialog.
void Show_Only(int profile) {
    Shared_State().Profile_Shown.fill(false);
    Shared_State().Profile_Shown[static_cast<std::size_t>(profile - 1)] = true;
}

// Brings the progress bar, the two texts and the plot to film.current. Show_Only has to run first,
// so that the flags already select this profile when the plot is drawn.
void Display_Step(const Film& film) {
    Dialogs_Part().Play_Current_Profile = film.current;
    const std::size_t i = static_cast<std::size_t>(film.current - 1);
    Gui::Put_Integer(Play_Dialog, Play_Progress, film.current);
    Gui::Put_Text(Play_Dialog, Profile_Text, std::string(Trim_Blanks(Shared_State().Profile_Files[i].File_Name)));
    Gui::Put_Text(Play_Dialog, Title_Text, std::string(Trim_Blanks(Shared_State().Profile_Data[i].Title)));
    Draw_Current_Plot();
}

// Keeps the flag, the buttons and the timer in step, so playing should be changed only through
// here. Play and Step are disabled while the film runs, which keeps manual steps from mixing with
// those of the timer.
void Set_Playing(Film& film, bool playing) {
    film.playing = playing;
    Gui::Set_Enabled(Play_Dialog, Play_Button, !playing);
    Gui::Set_Enabled(Play_Dialog, Step_Button, !playing);
    if (playing)
        Gui::Start_Timer(Play_Timer, film.interval);
    else
        Gui::Stop_Timer(Play_Timer);
}

// Moves to the next profile of the film; false when it stays at the end of the list (no repeat).
bool Advance(Film& film) {
    // Kept to tell a real move from standing still at the end of the list.
    const int previous = film.current;
    if (!film.reverse) {
        // With repeat on, the film wraps round: going forward, profile 5 of 5 is followed by 1; in
        // reverse, 1 is followed by 5.
        if (film.current < Shared_State().nperfiles) ++film.current;
        else if (film.repeat) film.current = 1;
    } else {
        if (film.current > 1) --film.current;
        else if (film.repeat) film.current = Shared_State().nperfiles;
    }
    Show_Only(film.current);
    Display_Step(film);
    // With three profiles and no repeat, the steps to 2 and 3 answer true and the next one, which
    // stays at 3, answers false; the timer branch then stops the film. With repeat on the answer
    // is true even for a single profile, whose number cannot change.
    return film.repeat || film.current != previous;
}

// A box that cannot be read counts as not ticked.
bool Checked(int dialog, int control) {
    const Gui::Field_Read<bool> box = Gui::Get_Check(dialog, control);
    return box.ok() && box.value;
}

// ---- wavelengths ----------------------------------------------------------------------------

void Put_Tungsten_Row() {
    // Row 4 is for information: it is the same for every anode, is locked against typing, and
    // Store_Wavelengths reads rows 1 to 3 only.
    Gui::Put_Cell_Real(Wavelength_Dialog, Lambda_Grid, 4, 1, Tungsten_L_Alpha1);
    Gui::Set_Cell_State(Wavelength_Dialog, Lambda_Grid, 4, 1, Gui::Cell_State::Read_Only);
}

// Entry 0 empties the three K rows for typing; entries 1 to 7 fill them from Radiation_Table.
// Entry 3 puts 1.54059, 1.54431 and 1.3922 in rows 1 to 3. The tungsten row is written again in
// both cases.
void Put_Anode(int entry) {  // 0: typed by the user
    for (int row = 1; row <= 3; ++row) {
        if (entry == 0) {
            Gui::Put_Cell_Text(Wavelength_Dialog, Lambda_Grid, row, 1, "");
            continue;
        }
        const Anode& a = Radiation_Table[static_cast<std::size_t>(entry - 1)];
        const float value = row == 1 ? a.k_alpha1 : row == 2 ? a.k_alpha2 : a.k_beta;
        Gui::Put_Cell_Real(Wavelength_Dialog, Lambda_Grid, row, 1, value);
    }
    Put_Tungsten_Row();
}

// OK of the wavelength dialog: true when the values are stored and the dialog may close.
bool Store_Wavelengths() {
    auto& lambdas = Shared_State().Profile_Data[0].Wavelengths;
    // Grid row 3 therefore goes to element 3, not 2: element 2 holds the ratio, which this dialog
    // neither shows nor changes.
    constexpr std::array<std::size_t, 3> target{0, 1, 3};  // lambda1, lambda2, K-beta after the ratio
    // Cleared before the reads, so that the check after the loop concerns these three cells and
    // not an earlier grid error.
    Gui::Clear_Grid_Error();
    for (int row = 1; row <= 3; ++row) {
        const Gui::Field_Read<double> cell = Gui::Get_Cell_Real(Wavelength_Dialog, Lambda_Grid, row, 1);
        if (cell.ok()) lambdas[target[static_cast<std::size_t>(row - 1)]] = static_cast<float>(cell.value);
    }
    if (Gui::Grid_Last_Error()) {
        LTMD_Messages::Show_Error_Box("Some values were undefined");
        return false;
    }
    // The comparison is negated so that a value that is not a number is refused along with zero
    // and negative ones. min() is the smallest positive normal float, not the most negative
    // number, so any ordinary wavelength passes.
    for (const std::size_t k : target)
        if (!(lambdas[k] > std::numeric_limits<float>::min())) {
            LTMD_Messages::Show_Error_Box("One or more values were zeros!");
            return false;
        }
    return true;
}

}  // namespace

void Shift_Profiles_Dialog(bool& status, std::string& message) {
    // Set first so that each early return below reports failure; only the end of the routine sets
    // it false.
    status = true;
    if (Shared_State().Prf_Loaded) {
        message = Prf_In_Memory;
        return;
    }
    if (!Load(Shift_Dialog, "Shift_Profiles_Dialog", status, message)) return;
    // Both columns start from the stored steps, so pressing OK without typing should leave the
    // profiles where they are, apart from the rounding of the displayed decimals.
    Gui::Put_Real(Shift_Dialog, Shift_New_X, Shared_State().Stagger_X_Step);
    Gui::Put_Real(Shift_Dialog, Shift_Last_X, Shared_State().Stagger_X_Step);
    Gui::Put_Real(Shift_Dialog, Shift_New_Y, Shared_State().Stagger_Y_Step);
    Gui::Put_Real(Shift_Dialog, Shift_Last_Y, Shared_State().Stagger_Y_Step);
    Gui::Set_Read_Only(Shift_Dialog, Shift_Last_X, true);
    Gui::Set_Read_Only(Shift_Dialog, Shift_Last_Y, true);
    if (Gui::Show_Modal(Shift_Dialog) == 2) {
        message = std::string(Cancelled_Message);
        Gui::Unload_Dialog(Shift_Dialog);
        return;
    }
    // A field that cannot be read keeps the present step.
    const float new_x = static_cast<float>(Read_Or(Shift_Dialog, Shift_New_X, Shared_State().Stagger_X_Step));
    const float new_y = static_cast<float>(Read_Or(Shift_Dialog, Shift_New_Y, Shared_State().Stagger_Y_Step));
    // The last two reads are above this line; from here on only the local copies are used.
    Gui::Unload_Dialog(Shift_Dialog);
    // The profiles already stand at the old stagger, so only the difference is added. With an x
    // step going from 0.1 to 0.3, dx is 0.2 and profile 3 moves by 2 * 0.2 = 0.4, which takes its
    // whole offset from 0.2 to 0.6.
    const float dx = new_x - Shared_State().Stagger_X_Step, dy = new_y - Shared_State().Stagger_Y_Step;
    for (int p = 1; p <= Shared_State().nperfiles; ++p) {
        Diffraction_Pattern& pattern = Shared_State().Profile_Data[static_cast<std::size_t>(p - 1)];
        Profile_File_Record& record = Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)];
        // The first profile has factor 0 and never moves: it is the reference for the others.
        // Entering 0 as the new step takes the stagger out again, up to rounding.
        const float sx = static_cast<float>(p - 1) * dx, sy = static_cast<float>(p - 1) * dy;
        const std::size_t n = Points_In_Use(pattern);
        for (std::size_t i = 0; i < n; ++i) {
            pattern.X[i] += sx;
            pattern.Y[i] += sy;
        }
        // The stored count is held within the size of the region arrays before it is used as a
        // loop limit; a negative count becomes 0.
        const int regions = std::clamp(record.Excluded_Count, 0, Max_Excluded_Regions);
        // The excluded regions follow the x shift so that they go on covering the same points.
        // They have no y extent, so sy does not concern them.
        for (std::size_t k = 0; k < static_cast<std::size_t>(regions); ++k) {
            record.Excluded_Low[k] += sx;
            record.Excluded_High[k] += sx;
        }
        // The stored ranges describe the points before the move, so both are worked out again once
        // all points of the profile have their new place.
        Recompute_X_Range(pattern);
        Recompute_Y_Range(pattern);
    }
    // The new steps become the base for the next difference and the "Last value" of the next call.
    // Storing them before dx and dy are formed would make both differences zero.
    Shared_State().Stagger_X_Step = new_x;
    Shared_State().Stagger_Y_Step = new_y;
    status = false;
    message.clear();
}

void Normalize_Profiles_Dialog(bool& status, std::string& message) {
    status = true;
    if (Shared_State().Prf_Loaded) {
        message = Prf_In_Memory;
        return;
    }
    // One common monitor is applied only to a series marked uniform; this and the monitor check
    // come before the dialog is loaded, so nothing has to be unloaded on refusal.
    if (!Shared_State().Uniform_Series) {
        message = "Normalization impossible: non-uniform profiles";
        return;
    }
    double sum = 0.0;
    for (int p = 1; p <= Shared_State().nperfiles; ++p) {
        const float monitor = Shared_State().Profile_Data[static_cast<std::size_t>(p - 1)].Monitor;
        // A monitor that is not a number is no valid monitor either.
        if (!(monitor >= 1.0f)) {
            message = "Normalization impossible: some profile has no valid monitor";
            return;
        }
        sum += monitor;
    }
    // Monitors of 1000 and 3000 give a mean of 2000, the value first offered. The guard avoids
    // dividing by zero when no profile is loaded; the mean is then 0 and m0 becomes 1.
    const double mean = Shared_State().nperfiles > 0 ? sum / Shared_State().nperfiles : 0.0;
    const double m0 = std::max(1.0, mean);
    if (!Load(Normalize_Dialog, "Normalize_Profiles_Dialog", status, message)) return;
    Gui::Put_Real(Normalize_Dialog, Average_Monitor, m0);
    Gui::Put_Real(Normalize_Dialog, Normalization_Monitor, m0);
    if (Gui::Show_Modal(Normalize_Dialog) == 2) {
        message = std::string(Cancelled_Message);
        Gui::Unload_Dialog(Normalize_Dialog);
        return;
    }
    // An unreadable field gives m0 through Read_Or, and a typed value below 1 or not a number is
    // replaced by m0 on the next line, so the factors are formed with a monitor of at least 1.
    double monitor = Read_Or(Normalize_Dialog, Normalization_Monitor, m0);
    if (!(monitor >= 1.0)) monitor = m0;
    Gui::Unload_Dialog(Normalize_Dialog);
    // Each profile is brought from the monitor its intensities stand at now to the common one,
    // so that they equal the raw counts times the common monitor over the counting monitor and
    // a second normalisation to the same monitor changes nothing. The monitor reached is kept
    // as the profile's normalisation monitor; the counting monitor stays as read.
    const auto factor_of = [monitor](const Diffraction_Pattern& pattern) {
        // Norm_Monitor counts only once it has reached 1; until then the intensities stand at the
        // counting monitor. For Monitor 1000 and a common value of 2000 the first factor is 2;
        // Norm_Monitor is then 2000, and a second run gives factor 1.
        const float present = pattern.Norm_Monitor >= 1.0f ? pattern.Norm_Monitor : pattern.Monitor;
        return static_cast<float>(monitor / double(present));
    };
    // This loop tests every profile before the next one scales any. If the check were made inside
    // the scaling loop, a refusal at profile 3 would leave profiles 1 and 2 at the new monitor and
    // the rest at the old one.
    for (int p = 1; p <= Shared_State().nperfiles; ++p) {
        Diffraction_Pattern& pattern = Shared_State().Profile_Data[static_cast<std::size_t>(p - 1)];
        // A profile without variances has those of counting statistics (what the writers take
        // for it): they are kept, to be scaled with the intensities.
        Give_Counting_Variances(pattern);
        const float factor = factor_of(pattern);
        // Two separate tests: the factor itself may not fit a float, and a finite factor may still
        // carry a large value of the profile out of range. The 0.0f is the shift that goes with
        // the factor, here none.
        if (!std::isfinite(factor) || !Stays_Finite(pattern, 0.0f, factor)) {
            message = "Normalization impossible: the monitor would take the values of profile " +
                      std::string(Trim_Blanks(Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)].File_Name)) +
                      " beyond single precision";
            return;
        }
    }
    // Norm_Monitor has not changed since the check, so factor_of gives the same factors again.
    for (int p = 1; p <= Shared_State().nperfiles; ++p) {
        Diffraction_Pattern& pattern = Shared_State().Profile_Data[static_cast<std::size_t>(p - 1)];
        const float factor = factor_of(pattern);
        const std::size_t n = Points_In_Use(pattern);
        for (std::size_t i = 0; i < n; ++i) pattern.Y[i] *= factor;
        // The variances go with the square of the factor, so that the deviations scale as the
        // intensities do.
        Scale_Variances(pattern, factor);
        // Must follow the call of factor_of for this profile, which reads the old value. It is
        // what makes the next normalisation start from the present intensities.
        pattern.Norm_Monitor = static_cast<float>(monitor);
        Recompute_Y_Range(pattern);
    }
    status = false;
    message.clear();
}

// Changes only the four view limits in the shared state; no profile is touched and nothing is
// drawn here.
void Focus_Plot_Zone_Dialog(bool& status, std::string& message) {
    status = true;
    if (!Load(Focus_Dialog, "Focus_Plot_Zone_Dialog", status, message)) return;
    Gui::Put_Real(Focus_Dialog, Focus_Xmin, Shared_State().Plot_Xmin);
    Gui::Put_Real(Focus_Dialog, Focus_Xmax, Shared_State().Plot_Xmax);
    Gui::Put_Real(Focus_Dialog, Focus_Ymin, Shared_State().Plot_Ymin);
    Gui::Put_Real(Focus_Dialog, Focus_Ymax, Shared_State().Plot_Ymax);
    if (Gui::Show_Modal(Focus_Dialog) == 2) {
        message = std::string(Cancelled_Message);
        Gui::Unload_Dialog(Focus_Dialog);
        return;
    }
    // The limits are taken as typed; a field that cannot be read keeps its limit.
    Shared_State().Plot_Xmin = static_cast<float>(Read_Or(Focus_Dialog, Focus_Xmin, Shared_State().Plot_Xmin));
    Shared_State().Plot_Xmax = static_cast<float>(Read_Or(Focus_Dialog, Focus_Xmax, Shared_State().Plot_Xmax));
    Shared_State().Plot_Ymin = static_cast<float>(Read_Or(Focus_Dialog, Focus_Ymin, Shared_State().Plot_Ymin));
    Shared_State().Plot_Ymax = static_cast<float>(Read_Or(Focus_Dialog, Focus_Ymax, Shared_State().Plot_Ymax));
    // Each limit is read from the loaded dialog above, so the unloading comes last.
    Gui::Unload_Dialog(Focus_Dialog);
    status = false;
    message.clear();
}

// Has no status to return: an empty list is recorded through Plotter_Fault, and a failed load
// simply ends the routine.
void ShowProfile_Config() {
    if (Shared_State().nperfiles <= 0) {
        Plotter_Fault("plotter_dialogs", "ShowProfile_Config", 17, "no profile is loaded");
        return;
    }
    // Needed only because Load reports through them; their contents are not used further.
    bool status = false;
    std::string message;
    if (!Load(Show_Dialog, "ShowProfile_Config", status, message)) return;
    constexpr std::array<int, 4> prf_controls{Show_Prf_Group, Show_Ycalc_Box, Show_Ydiff_Box, Show_Reflections_Box};
    // The PRF controls start disabled and are enabled below only if a PRF file is loaded and its
    // number is valid.
    for (const int c : prf_controls) Gui::Set_Enabled(Show_Dialog, c, false);
    // The range test also protects the index ProfilePRFactive - 1 used for the file name below.
    const bool prf = Shared_State().Prf_Loaded && Shared_State().ProfilePRFactive >= 1 && Shared_State().ProfilePRFactive <= Shared_State().nperfiles;
    if (prf) {
        Gui::Put_Text(Show_Dialog, Show_Prf_Group,
                      "File PRF loaded : " +
                          std::string(Trim_Blanks(Shared_State().Profile_Files[static_cast<std::size_t>(Shared_State().ProfilePRFactive - 1)].File_Name)) + " ");
        for (const int c : prf_controls) Gui::Set_Enabled(Show_Dialog, c, true);
        Gui::Put_Check(Show_Dialog, Show_Ycalc_Box, Shared_State().Show_Ycalc);
        Gui::Put_Check(Show_Dialog, Show_Ydiff_Box, Shared_State().Show_Ydiff);
        Gui::Put_Check(Show_Dialog, Show_Reflections_Box, Shared_State().Show_Reflections);
    }
    // The grid gets one row per loaded profile before any cell is written.
    Gui::Set_Grid_Rows(Show_Dialog, Show_Grid, Shared_State().nperfiles);
    for (int r = 1; r <= Shared_State().nperfiles; ++r) {
        const std::size_t i = static_cast<std::size_t>(r - 1);
        Gui::Set_Grid_Row_Label(Show_Dialog, Show_Grid, r, Row_Label(r));
        Gui::Put_Cell_Text(Show_Dialog, Show_Grid, r, 1, std::string(Trim_Blanks(Shared_State().Profile_Files[i].File_Name)));
        Gui::Put_Cell_Text(Show_Dialog, Show_Grid, r, 2, std::string(Trim_Blanks(Shared_State().Profile_Files[i].Kind)));
        Gui::Put_Cell_Check(Show_Dialog, Show_Grid, r, Show_Column, Shared_State().Profile_Shown[i]);
        // Longer titles are cut to 135 characters, the width given to this column in Show_Table.
        Gui::Put_Cell_Text(Show_Dialog, Show_Grid, r, 4, std::string(Trim_Blanks(Shared_State().Profile_Data[i].Title)).substr(0, 135));
        // Column 3 is left out, so the check box is the only cell of a row the user can change.
        for (const int c : {1, 2, 4}) Gui::Set_Cell_State(Show_Dialog, Show_Grid, r, c, Gui::Cell_State::Read_Only);
    }
    // Writes the shared flags and the check boxes together so that they agree. It does not draw;
    // the Apply button does.
    const auto set_all = [](bool shown) {
        for (int r = 1; r <= Shared_State().nperfiles; ++r) {
            Shared_State().Profile_Shown[static_cast<std::size_t>(r - 1)] = shown;
            Gui::Put_Cell_Check(Show_Dialog, Show_Grid, r, Show_Column, shown);
        }
    };
    // The handler's answer steers the loop: 0 keeps the dialog open and a non-zero value ends it.
    // Here only the Return button (2) ends it, so Apply can be pressed many times.
    Gui::Run_Semi_Modeless(Show_Dialog, [&](const Gui::Message& m) {
        // The plot window can need repainting while the dialog is open, so this is served before
        // the test that drops whatever is not a button of this dialog.
        if (m.kind == Gui::Message_Kind::Expose) {
            Refresh_Plot_Window();
            return 0;
        }
        if (m.kind == Gui::Message_Kind::Command && m.value == Save_Buffer_Command) {
            Save_Buffer_File();
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button || m.dialog != Show_Dialog) return 0;
        switch (m.value) {
            case 1:
                // Without a PRF file the three boxes are disabled, so the stored curve settings
                // are kept and not overwritten from them.
                if (Shared_State().Prf_Loaded) {
                    Shared_State().Show_Ycalc = Checked(Show_Dialog, Show_Ycalc_Box);
                    Shared_State().Show_Ydiff = Checked(Show_Dialog, Show_Ydiff_Box);
                    Shared_State().Show_Reflections = Checked(Show_Dialog, Show_Reflections_Box);
                }
                for (int r = 1; r <= Shared_State().nperfiles; ++r) {
                    const Gui::Field_Read<bool> box = Gui::Get_Cell_Check(Show_Dialog, Show_Grid, r, Show_Column);
                    // A check cell that cannot be read hides its profile.
                    Shared_State().Profile_Shown[static_cast<std::size_t>(r - 1)] = box.ok() && box.value;
                }
                Draw_Current_Plot();
                return 0;
            case Show_Select_All: set_all(true); return 0;
            case Show_Deselect_All: set_all(false); return 0;
            case Save_Buffer_Command: Save_Buffer_File(); return 0;
            case 2: return 2;
            default: return 0;
        }
    });
    Gui::Unload_Dialog(Show_Dialog);
}

void Play_Profiles_Dialog() {
    if (Shared_State().nperfiles <= 0) return;
    // The film rewrites the shown flags and the styles in the shared state, so both are copied
    // first and put back at the end.
    const auto saved_shown = Shared_State().Profile_Shown;
    const auto saved_styles = Shared_State().Plot_Preferences.Profile_Style;
    // Each profile takes the style of the first, so that the look of the curve does not change
    // from one picture to the next. The loop starts at 1 because element 0 is the model.
    for (std::size_t i = 1; i < saved_styles.size(); ++i) Shared_State().Plot_Preferences.Profile_Style[i] = saved_styles[0];
    bool status = false;
    std::string message;
    if (Load(Play_Dialog, "Play_Profiles_Dialog", status, message)) {
        Gui::Set_Range(Play_Dialog, Play_Progress, 1, std::max(Shared_State().nperfiles, 1));
        Film film;
        Gui::Put_Integer(Play_Dialog, Speed_Bar, 10);
        Gui::Put_Check(Play_Dialog, Repeat_Box, true);
        Gui::Put_Check(Play_Dialog, Reverse_Box, false);
        // Puts the first profile on show before the loop starts; the film itself waits for Play or
        // Step.
        Show_Only(film.current);
        Display_Step(film);
        // Switched on for the length of the loop, so that changes of the slider and the two boxes
        // reach the handler.
        Gui::Set_Field_Change_Messages(true);
        Gui::Run_Semi_Modeless(Play_Dialog, [&](const Gui::Message& m) {
            switch (m.kind) {
                case Gui::Message_Kind::Expose: Put_Plot_Bitmap(); return 0;
                case Gui::Message_Kind::Timer:
                    // The tests run from left to right: Advance is called only for this timer and
                    // only while playing, so a tick that arrives after Pause does not move the
                    // film.
                    if (m.value == Play_Timer && film.playing && !Advance(film)) Set_Playing(film, false);
                    return 0;
                case Gui::Message_Kind::Field_Changed:
                    if (m.dialog != Play_Dialog) return 0;
                    if (m.value == Speed_Bar) {
                        const Gui::Field_Read<long long> speed = Gui::Get_Integer(Play_Dialog, Speed_Bar);
                        // The limits repeat those of the slider and keep the division below away
                        // from zero. An unreadable speed counts as 10, the starting value.
                        const long long value = speed.ok() ? std::clamp(speed.value, 2LL, 40LL) : 10LL;
                        // Whole-number division: speed 3 gives 3333 ms. The result lies between
                        // 250 and 5000 ms.
                        film.interval = static_cast<int>(10000 / value);
                        // A running film takes the new pace at once; a paused one only keeps the
                        // interval, which Set_Playing uses at the next Play.
                        if (film.playing) Gui::Start_Timer(Play_Timer, film.interval);
                    } else if (m.value == Repeat_Box) {
                        film.repeat = Checked(Play_Dialog, Repeat_Box);
                    } else if (m.value == Reverse_Box) {
                        film.reverse = Checked(Play_Dialog, Reverse_Box);
                    }
                    return 0;
                case Gui::Message_Kind::Button:
                    if (m.dialog != Play_Dialog) return 0;
                    switch (m.value) {
                        case Play_Button: Set_Playing(film, true); return 0;
                        case Pause_Button: Set_Playing(film, false); return 0;
                        case First_Button:
                            // First also pauses, so the film rests on profile 1 until Play is
                            // pressed again.
                            Set_Playing(film, false);
                            film.current = 1;
                            Show_Only(1);
                            Display_Step(film);
                            return 0;
                        // The answer is not needed: Step can be pressed only while the timer is
                        // stopped, so there is nothing to stop at the end of the list.
                        case Step_Button: Advance(film); return 0;
                        case Stop_Button:
                        // Stop and the closing value 2 share this return; both are non-zero and so
                        // end the loop.
                        case 2: return m.value;
                        default: return 0;
                    }
                default: return 0;
            }
        });
        Gui::Set_Field_Change_Messages(false);
        // Stop can be pressed while the film is running, without passing through Set_Playing, so
        // the timer is stopped here in any case.
        Gui::Stop_Timer(Play_Timer);
        Gui::Unload_Dialog(Play_Dialog);
    }
    // Placed outside the load test, so the flags and styles come back even when the dialog could
    // not be loaded.
    Shared_State().Profile_Shown = saved_shown;
    Shared_State().Plot_Preferences.Profile_Style = saved_styles;
}

void Change_Wavelength_Dialog() {
    bool status = false;
    std::string message;
    if (!Load(Wavelength_Dialog, "Change_Wavelength_Dialog", status, message)) return;
    const float lambda = Shared_State().Profile_Data[0].Wavelengths[0];
    int entry = 0;
    // The first wavelength decides which anode is preselected, within 0.01. A value of 1.5406
    // matches element 2, giving entry 3 and option 4, "Cu". The table's K-alpha1 values lie more
    // than 0.1 apart, so at most one can match; with no match, or a value up to 0.05, entry stays
    // 0, "User define".
    if (lambda > 0.05f)
        for (std::size_t i = 0; i < Radiation_Table.size() && entry == 0; ++i)
            if (std::abs(Radiation_Table[i].k_alpha1 - lambda) <= 0.01f) entry = static_cast<int>(i) + 1;
    Gui::Put_Option(Wavelength_Dialog, Anode_List, entry + 1);
    Gui::Set_Grid_Rows(Wavelength_Dialog, Lambda_Grid, 4);
    for (int row = 1; row <= 4; ++row) {
        static constexpr std::array<const char*, 4> labels{"K-alpha1", "K-alpha2", "K-beta", "L-alpha1 (W)"};
        Gui::Set_Grid_Row_Label(Wavelength_Dialog, Lambda_Grid, row, labels[static_cast<std::size_t>(row - 1)]);
    }
    // For a recognised anode the cells show the table's values, not the stored ones; with entry 0
    // they start empty.
    Put_Anode(entry);
    Gui::Set_Field_Change_Messages(true);
    Gui::Run_Semi_Modeless(Wavelength_Dialog, [](const Gui::Message& m) {
        if (m.dialog != Wavelength_Dialog) return 0;
        if (m.kind == Gui::Message_Kind::Field_Changed && m.value == Anode_List) {
            const Gui::Field_Read<int> chosen = Gui::Get_Option(Wavelength_Dialog, Anode_List);
            // Option 1 and an unreadable choice both give 0 and clear the cells for typing; option
            // 2 gives entry 1, the first anode.
            Put_Anode(chosen.ok() && chosen.value >= 2 ? chosen.value - 1 : 0);
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button) return 0;
        // When Store_Wavelengths refuses the values, 0 keeps the dialog open after its error box,
        // so the user can correct them.
        if (m.value == 1) return Store_Wavelengths() ? 1 : 0;
        return m.value == 2 ? 2 : 0;
    });
    Gui::Set_Field_Change_Messages(false);
    Gui::Unload_Dialog(Wavelength_Dialog);
}

}  // namespace Plotter
