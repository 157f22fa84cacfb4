// The profile data dialog of one pattern (300): data file and format, radiation and
// wavelengths, peak shape, scattering variable and range.
#include "editor/dialogs/dialog_buttons.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/dialogs/patterns_field_values.hpp"
#include "editor/dialogs/section_dialogs.hpp"
#include "editor/model/editor_limits.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "library/maths/text_filenames.hpp"
#include "library/maths/text_trim.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

namespace Editor {

using Refinement_Model::Refinement_Job;

namespace {

using namespace Gui;
using Refinement_Model::Pattern_Record;

// Controls are addressed by these numbers throughout. A radio group goes by the number of its
// first button, and its choice is shown and read as a position counted from 1, not as a button
// number; 0 stands for no choice.
constexpr int Dialog = 300;
constexpr int File_Field = 1099, Browse = 1105, Format_Group = 1100;  // buttons 1100 .. 1171
constexpr int Job_Group = 1153;                                        // buttons 1153 .. 1158
constexpr int Lambda1 = 1159, Lambda2 = 1160, Ratio = 1161, Tube_List = 1207;
constexpr int Shape_List = 1107, Shape_File_Group = 1286;              // buttons 1286, 1288
constexpr int Variable_Group = 1162;                                   // buttons 1162 .. 1164
constexpr int Thmin = 1165, Thmax = 1166, Step = 1167, Wdt = 1168, PSD = 1169;
constexpr int Min_Label = 1098, Max_Label = 1130;

// Ins by the position of its button.
constexpr std::array<int, 16> Ins_Of_Position = {1, 6, 2, 3, 7, 8, 0, 5, 12, 9, 4, -4, 11, 10, 13, 14};
// Job by the position of its button.
constexpr std::array<int, 6> Job_Of_Position = {0, 1, -1, 2, 3, -3};
// Npr by the item of the peak-shape list.
constexpr std::array<int, 14> Npr_Of_Item = {1, 0, 2, 3, 8, 6, 5, 12, 11, 7, 4, 9, 10, 13};

// Turns a model value into a button position by searching the table that OK uses in the other
// direction, so both directions stay in step. Ins 6 stands second in Ins_Of_Position, so the
// result is 2, and OK turns 2 back into 6 through index 1.
template <std::size_t N>
int Position_Of(const std::array<int, N>& table, int value) {
    for (std::size_t i = 0; i < N; ++i)
        if (table[i] == value) return int(i) + 1;
    return 0;  // a value outside the table: no button chosen, and kept on OK
}

// Builds the table of controls and hands it to the dialog kit; Load_Dialog(Dialog) comes after it.
// The limits given here are starting values, and Show_Variable replaces those of the range fields
// once the scattering variable is known.
void Register() {
    Dialog_Table t;
    t.number = Dialog;
    t.title = "Profile Data Information";
    t.tabs = {"Data File / Format", "Refinement / Simulation", "Pattern Calculation/Peak Shape"};
    Control format = Make_Control(Format_Group, Control_Kind::Radio, "Format", 2, 1, 3);
    format.tab = 1;
    // The order of these sixteen labels is tied to Ins_Of_Position: the 14th, the X,Y,SIGMA
    // format, stands for Ins 10. Moving, adding or removing a label needs the same change in that
    // table and in the upper bound tested on OK.
    format.items = {"P01/P03 (Old Format)", "P01/P03/Q01/Q03", "P02 (Old Format)", "P02/P14", "P05/P28",
                    "DMC/HRPD (P.S.I.)", "Free Format (2thetaI, step, 2ThetaF)", "Two Axis Instrument, Q02",
                    "GSAS Format", "Socabim Software", "Synchroton (Brookhaven)", "Synchroton (DBWS Software)",
                    "Variable Time X-ray Data", "X,Y,SIGMA (XYDATA)", "X'Celerator (PANalytical)",
                    "ISIS multi-bank normalized"};
    Control file = Make_Control(File_Field, Control_Kind::Text, "Data File:", 1, 1, 2);
    file.tab = 1;
    Control browse = Make_Control(Browse, Control_Kind::Push_Button, "Browse...", 1, 3);
    browse.tab = 1;

    Control job = Make_Control(Job_Group, Control_Kind::Radio, "Simulation / Refinement Data", 1, 1, 3);
    job.tab = 2;
    // Same order as Job_Of_Position. The third label stands for Job -1 and the sixth for Job -3,
    // so a position cannot be turned into a Job by subtraction.
    job.items = {"X-Ray", "Neutron - CW (Nuclear and Magnetic)", "Neutron - T.O.F (Nuclear and Magnetic)",
                 "Pattern Calculation (X-Ray)", "Pattern Calculation (Neutron - CW)",
                 "Pattern Calculation (Neutron - T.O.F.)"};
    auto real = [](int number, const char* label, int row, int tab, const char* fmt, double lo, double hi) {
        Control c = Make_Control(number, Control_Kind::Real, label, row, 1, 2);
        c.tab = tab;
        c.format = fmt;
        c.minimum = lo;
        c.maximum = hi;
        return c;
    };
    Control tube = Make_Control(Tube_List, Control_Kind::Combo, "X-ray tube:", 5, 1, 2);
    tube.tab = 2;
    // Item 1 is the pattern's own wavelengths. Items 2 to 8 must follow the order of
    // XRAY_TUBE_LINES, because the code finds a tube's lines at item - 2: Cu is item 4 and is read
    // from index 2.
    tube.items = {"User Defined", "Cr", "Fe", "Cu", "Mo", "Ag", "Co", "Ni"};

    Control shape = Make_Control(Shape_List, Control_Kind::Combo, "Peak shape:", 1, 1, 3);
    shape.tab = 3;
    // Same order as Npr_Of_Item. The numerical profile is item 5 and Npr 8; Pattern_Field_Changed
    // tests for the item and Show_Job_And_Shape for the Npr, so both depend on this position.
    shape.items = {"Cauchy (Lorentzian)", "Gaussian", "Modified 1 Lorentzian", "Modified 2 Lorentzian",
                   "Numerical profile", "Pearson VII", "Pseudo-Voigt", "Pseudo-Voigt * Axial divergence asymmetry",
                   "Split pseudo-Voigt", "Thompson-Cox-Hastings pseudo-Voigt * Axial divergence asymmetry",
                   "Tripled pseudo-Voigt", "T.O.F. p-Voigt * B-t-B exponential",
                   "T.O.F. p-Voigt * B-t-B exponential (tof vs d-sp Varnholt)", "T.O.F. Ikeda-Carpenter * pVoigt"};
    Control shape_file = Make_Control(Shape_File_Group, Control_Kind::Radio, "Shape file", 2, 1, 3);
    shape_file.tab = 3;
    shape_file.items = {"Codefil.SHP", "Global.SHP"};
    Control variable = Make_Control(Variable_Group, Control_Kind::Radio, "Scattering variable", 3, 1, 3);
    variable.tab = 3;
    variable.items = {"2Theta", "T.O.F. (microseconds)", "Energy (keV)"};
    // The captions of the two limits are controls of their own, and the fields beside them have
    // blank labels, so that Show_Variable can change the wording with the scattering variable.
    Control min_label = Make_Control(Min_Label, Control_Kind::Label, "Theta_min:", 4, 1);
    min_label.tab = 3;
    Control max_label = Make_Control(Max_Label, Control_Kind::Label, "Theta_max:", 5, 1);
    max_label.tab = 3;
    auto range = [](int number, const char* label, int row, const char* fmt) {
        Control c = Make_Control(number, Control_Kind::Real, label, row, 2, 2);
        c.tab = 3;
        c.format = fmt;
        c.minimum = 0.0;
        c.maximum = 360.0;
        return c;
    };
    t.controls = {file, browse, format, job,
                  real(Lambda1, "Lambda1:", 2, 2, "(F9.6)", 0, 50), real(Lambda2, "Lambda2:", 3, 2, "(F9.6)", 0, 50),
                  real(Ratio, "Ratio:", 4, 2, "(F8.4)", 0, 10), tube,
                  shape, shape_file, variable, min_label, max_label,
                  range(Thmin, "", 4, "(F11.4)"), range(Thmax, "", 5, "(F11.4)"), range(Step, "Step:", 6, "(F11.4)"),
                  range(Wdt, "Range of calculation of a single reflection in units of FWHM:", 7, "(F8.4)"),
                  range(PSD, "Incident beam angle at sample surface (\u00ba):", 8, "(F8.3)")};
    Add_Ok_Cancel_Help(t, 1);
    Register_Dialog(t);
}

std::string Job_Code(const Refinement_Job& job) {
    // The code held by the shell comes first; the job's Control_File_Code is used when that one is
    // empty or only blanks.
    const std::string code(LTMD_Text_Utilities::Trim_Right(Shell_Part().File_State.Job_Code));
    return code.empty() ? job.Job.Control_File_Code : code;
}

// The extension of the job code's own data file: ".dat", ".csv" or ".xrdml", blank for none.
std::string Probed_Extension(const std::string& code) {
    // The error code makes the existence test report a failure as a missing file instead of
    // throwing.
    std::error_code ec;
    // The first hit wins, so the order is a priority: with lab.csv and lab.xrdml both present, the
    // code "lab" gives ".csv". An empty code is not probed at all, since it would look for files
    // named just ".dat" and so on.
    for (const char* e : {".dat", ".csv", ".xrdml"})
        if (!code.empty() && std::filesystem::exists(code + e, ec)) return e;
    return {};
}

// Labels and ranges of the scattering variable's page for variable position v (1 2theta).
void Show_Variable(int v) {
    // Degrees end at 360, but times in microseconds run far beyond that, so the other variables
    // get a practically open upper limit. Without this change the limit set in Register would stay
    // in force for them.
    const double top = v == 1 ? 360.0 : 1.0e16;
    for (const int c : {Thmin, Thmax, Step, Wdt, PSD}) Set_Range(Dialog, c, 0.0, top);
    Put_Text(Dialog, Min_Label, v == 1 ? "Theta_min:" : v == 2 ? "TOF_min:" : "E_min:");
    Put_Text(Dialog, Max_Label, v == 1 ? "Theta_max:" : v == 2 ? "TOF_max:" : "E_max:");
    // The incident beam angle is used with 2theta alone; OK reads and stores PSD under the same
    // condition.
    Set_Enabled(Dialog, PSD, v == 1);
}

// The four controls are switched together. The condition passed in must agree with
// read_wavelengths in Store_Pattern_Data: if the fields were left blank and yet read on OK, the
// dialog could not be accepted.
void Set_Wavelengths_Enabled(bool on) {
    for (const int c : {Lambda1, Lambda2, Ratio, Tube_List}) Set_Enabled(Dialog, c, on);
}

void Show_Own_Wavelengths(Shown_Fields& f, const Pattern_Record& r) {
    f.Put_Real(Lambda1, r.Lambda1, "(F9.6)");
    f.Put_Real(Lambda2, r.Lambda2, "(F9.6)");
    // The ratio is shown without its sign: a stored -0.5 appears as 0.5.
    f.Put_Real(Ratio, std::fabs(r.Ratio), "(F8.4)");
}

// Page "Refinement / Simulation" and page "Pattern Calculation/Peak Shape" from the model.
void Show_Job_And_Shape(const Refinement_Job& job, Shown_Fields& f, const Pattern_Record& r, const std::string& code) {
    Put_Option(Dialog, Job_Group, Position_Of(Job_Of_Position, r.Job));
    // Only a job with Cry 0 and a pattern in 2theta show wavelengths. Otherwise the three fields
    // stay blank, and Pattern_Field_Changed relies on that to tell whether they still have to be
    // filled.
    const bool wavelengths = job.Job.Cry == 0 && r.Uni == 0;
    if (wavelengths) {
        Show_Own_Wavelengths(f, r);
        // Starts from "User Defined" and moves to a tube whose Kalpha1 lies within 0.0001 of
        // Lambda1. The line at index 1 gives item 3, as the list has "User Defined" ahead of the
        // tubes. Lambda2 and the ratio play no part in the match.
        int tube = 1;
        const auto& lines = LTMD_Element_Scattering_Data::XRAY_TUBE_LINES;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (std::fabs(lines[i].Kalpha1 - r.Lambda1) <= 0.0001f) tube = int(i) + 2;
        Put_Option(Dialog, Tube_List, tube);
    }
    Set_Wavelengths_Enabled(wavelengths);

    // Uni 0, 1 and 2 become buttons 1, 2 and 3. Another value chooses no button, and OK then keeps
    // it.
    const int variable = r.Uni == 0 ? 1 : r.Uni == 1 ? 2 : r.Uni == 2 ? 3 : 0;
    Put_Option(Dialog, Variable_Group, variable);
    Show_Variable(variable == 0 ? 1 : variable);
    // This has to follow Show_Variable. For an unknown Uni the page is laid out as for 2theta,
    // which enables PSD, although its value is not shown; here the field is disabled again.
    if (variable != 1) Set_Enabled(Dialog, PSD, false);
    if (variable == 1) f.Put_Real(PSD, r.PSD, "(F8.3)");
    f.Put_Real(Thmin, r.Thmin, "(F11.4)");
    f.Put_Real(Thmax, r.Thmax, "(F11.4)");
    f.Put_Real(Step, r.Step, "(F11.4)");
    // A job with Cry other than 0 has no Wdt to edit. The field stays blank and disabled, and OK
    // must skip it for the same reason.
    if (job.Job.Cry == 0) f.Put_Real(Wdt, r.Wdt, "(F8.4)");
    else Set_Enabled(Dialog, Wdt, false);
    // Disabled first and enabled again just for Npr 8, the numerical profile, which is the one
    // shape that goes with a shape file.
    Set_Enabled(Dialog, Shape_File_Group, false);
    Put_Option(Dialog, Shape_List, Position_Of(Npr_Of_Item, r.Npr));
    if (r.Npr == 8) {
        Set_Enabled(Dialog, Shape_File_Group, true);
        std::error_code ec;
        // The file named after the job code takes precedence: the first button is chosen if code +
        // ".shp" exists, the second if not or if the test fails.
        Put_Option(Dialog, Shape_File_Group, std::filesystem::exists(code + ".shp", ec) ? 1 : 2);
    }
}

// A changed field: the variable's page, the wavelengths of a chosen tube, the shape file.
void Pattern_Field_Changed(const Refinement_Job& job, Shown_Fields& f, const Pattern_Record& r, int field) {
    if (field == Variable_Group) {
        const int v = Get_Option(Dialog, Variable_Group).value;
        // The limits, captions and PSD field must fit the new variable before values are filled in
        // below. The model is not touched here; r is constant, and Uni changes on OK.
        Show_Variable(v);
        Set_Wavelengths_Enabled(v == 1 && job.Job.Cry == 0);
        // A pattern opened in time of flight or energy showed no wavelengths and no PSD value:
        // switched to 2theta, the fields now in use start from the pattern's own.
        const auto blank = [](int c) { return LTMD_Text_Utilities::Trim_Blanks(Get_Text(Dialog, c).value).empty(); };
        // The blank test protects what the user has typed: switching to T.O.F. and back to 2theta
        // finds the fields filled and leaves them alone.
        if (v == 1 && job.Job.Cry == 0 && blank(Lambda1)) Show_Own_Wavelengths(f, r);
        if (v == 1 && blank(PSD)) f.Put_Real(PSD, r.PSD, "(F8.3)");
    } else if (field == Tube_List) {
        const int item = Get_Option(Dialog, Tube_List).value;
        if (item == 1) {
            Show_Own_Wavelengths(f, r);
        } else if (item >= 2 && item <= 8) {
            // Undoes the offset of 2 used when the tube was recognised on opening: item 3 takes
            // index 1. The test for 2 to 8 above keeps the index within 0 to 6.
            const auto& line = LTMD_Element_Scattering_Data::XRAY_TUBE_LINES[std::size_t(item - 2)];
            Put_Real(Dialog, Lambda1, line.Kalpha1, "(F9.6)");
            Put_Real(Dialog, Lambda2, line.Kalpha2, "(F9.6)");
            Put_Real(Dialog, Ratio, 0.5, "(F8.4)");
            // The three values were written past f and are the tube's, not the pattern's, so f
            // must drop what it holds for these fields.
            for (const int c : {Lambda1, Lambda2, Ratio}) f.Forget(c);
        }
    } else if (field == Shape_List) {
        // Item 5 is the numerical profile, the same case as Npr 8 on opening. The list's choice
        // counts here, as r.Npr does not change before OK.
        Set_Enabled(Dialog, Shape_File_Group, Get_Option(Dialog, Shape_List).value == 5);
    }
}

// OK: reads the dialog and stores it in the model (1), or reports why not (0: the dialog
// stays). Everything is read before anything is stored, so a refusal stores nothing.
int Store_Pattern_Data(const Refinement_Job& job, Shown_Fields& f, Pattern_Record& r, const std::string& shown_file) {
    // With a v outside 1 to 3 no variable is chosen: Uni keeps its value and decides whether the
    // wavelengths are read, and PSD is neither read nor stored.
    const int v = Get_Option(Dialog, Variable_Group).value;
    // The wavelengths are in use (and their fields enabled) for a 2theta pattern: the variable
    // chosen now, so that a pattern switched to 2theta takes the wavelengths typed with it.
    const bool read_wavelengths = job.Job.Cry == 0 && (v >= 1 && v <= 3 ? v == 1 : r.Uni == 0);
    // The values are read into copies that start from the model. A failure at a later field
    // therefore leaves the record unchanged, even when earlier fields were already read.
    float l1 = r.Lambda1, l2 = r.Lambda2, ratio = r.Ratio, psd = r.PSD;
    float thmin = r.Thmin, thmax = r.Thmax, step = r.Step, wdt = r.Wdt;
    // Each condition leaves out fields that may be blank because they are not in use; reading them
    // would refuse a dialog that is complete. The store further down repeats the same conditions.
    const bool ok = (!read_wavelengths || (f.Get_Real(Lambda1, l1) && f.Get_Real(Lambda2, l2) &&
                                           f.Get_Real(Ratio, ratio))) &&
                    (v != 1 || f.Get_Real(PSD, psd)) && f.Get_Real(Thmin, thmin) &&
                    f.Get_Real(Thmax, thmax) && f.Get_Real(Step, step) &&
                    (job.Job.Cry != 0 || f.Get_Real(Wdt, wdt));
    if (!ok) {
        Editor_Error("There are some fields undefined");
        return 0;
    }
    // The data file: unedited, the model keeps its name and extension.
    const std::string text(LTMD_Text_Utilities::Trim_Blanks(Get_Text(Dialog, File_Field).value));
    // The comparison is with the name shown on opening, not with the record. In the single-pattern
    // layout the field shows the job code's file, and that name must not replace Data_File_Name
    // just because OK was pressed.
    if (text != LTMD_Text_Utilities::Trim_Blanks(shown_file)) {
        const std::size_t dot = LTMD_Text_Utilities::Extension_Point(text);
        if (dot != std::string::npos) {
            r.Data_File_Name = text.substr(0, dot);
            // The extension is kept with its dot and holds at most six characters, exactly enough
            // for ".xrdml". "run1.dat" is stored as "run1" and ".dat".
            r.Data_File_Extension = text.substr(dot, 6);
        } else {
            // A name typed without an extension replaces the name alone; the extension already in
            // the model stays.
            r.Data_File_Name = text;
        }
    }
    const Field_Read<int> format = Get_Option(Dialog, Format_Group);
    // The range test guards the table index and also covers a group with no button chosen, in
    // which case Ins keeps its value. Position 2 reads index 1 and stores 6. Job and Npr below are
    // handled in the same way.
    if (format.ok() && format.value >= 1 && format.value <= 16) r.Ins = Ins_Of_Position[std::size_t(format.value - 1)];
    const Field_Read<int> kind = Get_Option(Dialog, Job_Group);
    if (kind.ok() && kind.value >= 1 && kind.value <= 6) r.Job = Job_Of_Position[std::size_t(kind.value - 1)];
    if (read_wavelengths) {
        r.Lambda1 = l1;
        r.Lambda2 = l2;
        r.Ratio = ratio;
    }
    // The inverse of the choice made on opening: button 2, T.O.F., stores Uni 1.
    if (v >= 1 && v <= 3) r.Uni = v - 1;
    if (v == 1) r.PSD = psd;
    r.Thmin = thmin;
    r.Thmax = thmax;
    r.Step = step;
    if (job.Job.Cry == 0) r.Wdt = wdt;
    const Field_Read<int> shape = Get_Option(Dialog, Shape_List);
    if (shape.ok() && shape.value >= 1 && shape.value <= 14) r.Npr = Npr_Of_Item[std::size_t(shape.value - 1)];
    return 1;
}

}  // namespace

void Edit_Pattern_Data_File(Refinement_Job& job, int n) {
    // Patterns are counted from 1, while the block is indexed from 0. A number outside the
    // editor's limit is ignored without a message.
    if (n < 1 || n > Editor_Max_Patterns) return;
    Register();
    if (!Load_Dialog(Dialog)) return;
    // A reference into the job, so what OK stores takes effect there directly. The handler below
    // uses it for as long as the dialog runs.
    Pattern_Record& r = job.Per_Pattern_Block[std::size_t(n - 1)];
    Set_Dialog_Title(Dialog, "Profile Data Information: " + Pattern_Label(n));
    Shown_Fields f(Dialog);
    const std::string code = Job_Code(job);
    const std::string extension = Probed_Extension(code);

    // Page "Data File / Format".
    const std::string shown_file =
        job.Job.Single_Pattern_Layout ? code + extension : r.Data_File_Name + r.Data_File_Extension;
    Put_Text(Dialog, File_Field, shown_file);
    // Follows the files chosen with Browse, so that the next selection starts from the last one.
    // shown_file must stay as it is, because OK compares the field with it.
    std::string last_file = shown_file;
    Put_Option(Dialog, Format_Group, Position_Of(Ins_Of_Position, r.Ins));
    Show_Job_And_Shape(job, f, r, code);

    // The handler's result steers the dialog: 0 keeps it open, 1 accepts and 2 cancels. Cancelling
    // has nothing to undo, as field changes and Browse alter just the dialog's own state.
    Run_Section_Dialog(Dialog, "dialog_patdatafile.htm", [&](const Message& m) -> int {
        if (m.dialog != Dialog) return 0;
        if (m.kind == Message_Kind::Field_Changed) {
            Pattern_Field_Changed(job, f, r, m.value);
            return 0;
        }
        if (m.kind != Message_Kind::Button) return 0;
        if (m.value == Browse) {
            // Integrated intensities (a single-crystal job, or a phase with Irf 4 in this
            // pattern) are read from their own file, offered first.
            bool integrated = job.Job.Cry != 0;
            // Bounded by both the phase count and the length of r.Phase, so a count larger than
            // the list does not run past its end. The absolute value lets Irf -4 count like 4.
            for (int q = 0; q < std::min(job.Job.Nph, int(r.Phase.size())); ++q)
                integrated = integrated || std::abs(r.Phase[std::size_t(q)].Irf) == 4;
            const std::string filter = integrated ? "Integrated Intensities|*.int;*.hkl|Name of Profile Data|*.dat;*.csv;*.xrdml|"
                                                  : "Name of Profile Data|*.dat;*.csv;*.xrdml|";
            std::string file = Open_File_Dialog("Refinora Input Files", filter, last_file);
            if (!file.empty()) {
                // Only the last part of the path is searched for a dot, so "/runs.old/lab" still
                // counts as having no extension. It then gets the one probed on opening, which may
                // be blank.
                if (std::filesystem::path(file).filename().string().find('.') == std::string::npos) file += extension;
                Put_Text(Dialog, File_Field, file);
                last_file = file;
            }
            return 0;
        }
        if (m.value == 2) return 2;
        if (m.value != 1) return 0;
        return Store_Pattern_Data(job, f, r, shown_file);
    });
}

}  // namespace Editor
