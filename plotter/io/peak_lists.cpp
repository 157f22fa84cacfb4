// The detected peaks written as a plain list or as the input file of the indexing programs
// DICVOL06, ITO15 and TREOR90 and of the propagation-vector search Kvescan.
#include "plotter/io/pattern_files.hpp"

#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/io/io_part.hpp"

#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

#include <algorithm>
#include <array>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace Plotter {

namespace {

using Gui::Control;
using Gui::Control_Kind;
using LTMD_Text_Utilities::Trim_Right;

// Writes the detected peaks as a plain list or as an input file for one of four programs.
// Save_Peaks_File finds the row of the requested kind, lets that kind's Ask function fill a values
// struct from its dialog, settles the file name and hands the values to the matching Write
// function. The peaks, the first profile and the proposed wavelengths come from the shared state;
// the title, file name, date stamp and Kvescan texts are remembered in Io_Part between calls.
// Asking comes before opening, so a cancelled or unreadable dialog touches no file.
constexpr int Ok_Button = 1, Cancel_Button = 2;
constexpr std::size_t Remembered_Name_Width = 200, Indexing_Title_Width = 30, Kvescan_Text_Width = 80;

// Controls of the DICVOL06 dialog. The spacing buttons 1020 to 1023 are one group whose
// option is the spacing type: 1 Theta, 2 2-theta, 3 Q, 4 d-spacing.
enum Dicvol : int {
    // The loops that build and read this dialog reach the controls as Dv_Cubic + i and Dv_Amax +
    // i. The six systems must therefore stay consecutive from 1360, and the reals from 1366 up to
    // Dv_Impurities at 1379; an entry inserted between them would shift every later field.
    Dv_Spacing = 1020, Dv_Lines = 1384, Dv_Title = 1386, Dv_Cubic = 1360, Dv_Tetragonal, Dv_Hexagonal,
    Dv_Orthorhombic, Dv_Monoclinic, Dv_Triclinic, Dv_Amax = 1366, Dv_Bmax, Dv_Cmax, Dv_Bemin, Dv_Bemax, Dv_Volmin,
    Dv_Volmax, Dv_Wave, Dv_Weight, Dv_Density, Dv_Density_Error, Dv_Eps, Dv_Fom, Dv_Impurities, Dv_Zero_Search,
    Dv_Zero_Refine, Dv_Option = 1593
};
// Kvescan: the texts in order title .. wavelength, the output group and the special-k box.
constexpr std::array<int, 7> Kv_Texts{1565, 1566, 1567, 1568, 1569, 1570, 1575};
constexpr int Kv_Output = 1571, Kv_Special = 1574;
enum Ito : int { It_Title = 1594, It_Wave = 1598, It_Zero = 1602 };
// TREOR90: the spacing group's options 1 Theta, 2 2Theta, 3 d-spacing.
enum Treor : int {
    // Tr_Volume to Tr_Wave run on from 1607 to 1611; Tr_Fom breaks the run and needs its own
    // number.
    Tr_Title = 1603, Tr_Spacing = 1604, Tr_Cell_Edge = 1607, Tr_Volume, Tr_Beta, Tr_Zero, Tr_Wave, Tr_Fom = 1613
};

Control Field(int number, Control_Kind kind, std::string label, int row, int column, std::string value = {}) {
    Control c = Gui::Make_Control(number, kind, std::move(label), row, column);
    c.default_value = std::move(value);
    return c;
}

// The value is the number of the chosen item as text, counted from 1: "2" preselects the second
// item. Dialog_Reader::Option gives back the same numbering.
Control Radio(int number, std::string title, std::vector<std::string> items, int row, std::string value) {
    Control c = Field(number, Control_Kind::Radio, std::move(title), row, 1, std::move(value));
    c.items = std::move(items);
    c.column_span = 2;
    return c;
}

void Add_Buttons(Gui::Dialog_Table& t, int row) {
    t.controls.push_back(Field(Ok_Button, Control_Kind::Push_Button, "OK", row, 1));
    t.controls.push_back(Field(Cancel_Button, Control_Kind::Push_Button, "Cancel", row, 2));
}

Gui::Dialog_Table Dicvol_Table() {
    Gui::Dialog_Table t{Dicvol_Dialog, "Input parameters for DICVOL", {}, {}, Ok_Button};
    auto& c = t.controls;
    c.push_back(Field(Dv_Title, Control_Kind::Text, "Title", 1, 1));
    c.push_back(Field(Dv_Lines, Control_Kind::Integer, "# of lines used", 2, 1));
    c.push_back(Radio(Dv_Spacing, "Spacing data", {"Theta Bragg", "2-theta angle", "Q specified", "d-spacing"}, 3, "2"));
    const std::array<const char*, 6> systems{"Cubic", "Tetragonal", "Hexagonal", "Orthorhombic", "Monoclinic", "Triclinic"};
    // Two controls share a row: i = 3 lands in row 5, column 2. The first four systems start
    // ticked, the last two do not.
    for (int i = 0; i < 6; ++i)
        c.push_back(Field(Dv_Cubic + i, Control_Kind::Check, systems[i], 4 + i / 2, 1 + i % 2, i < 4 ? "1" : "0"));
    const std::array<const char*, 14> reals{"Amax", "Bmax", "Cmax", "BEmin", "BEmax", "VOLmin", "VOLmax",
                                            "Wavelength", "Molecular weight", "Density", "Density error", "EPS",
                                            "FOM", "Impurity lines"};
    // These defaults run parallel to the labels above and must keep their order. The wavelength is
    // blank because Ask_Dicvol puts in the one proposed by the peak type.
    const std::array<const char*, 14> values{"25.0", "25.0", "25.0", "90.0", "125.0", "0.0", "2500.0",
                                             "", "0.0", "0.0", "0.0", "0.03", "10.0", "0"};
    // The last entry, the number of impurity lines, is a whole number, so it gets an integer field
    // and is read by Integer and not by Real. The fourteen fields fill rows 7 to 13, which is why
    // the next check boxes start at row 14.
    for (int i = 0; i < 14; ++i)
        c.push_back(Field(Dv_Amax + i, i == 13 ? Control_Kind::Integer : Control_Kind::Real, reals[i], 7 + i / 2,
                          1 + i % 2, values[i]));
    c.push_back(Field(Dv_Zero_Search, Control_Kind::Check, "A priori search of zero shift", 14, 1, "0"));
    c.push_back(Field(Dv_Zero_Refine, Control_Kind::Check, "Zero shift refinement", 14, 2, "1"));
    c.push_back(Field(Dv_Option, Control_Kind::Check, "DicVOL06 option", 15, 1, "0"));
    Add_Buttons(t, 16);
    return t;
}

Gui::Dialog_Table Kvescan_Table() {
    Gui::Dialog_Table t{Kvescan_Dialog, "Input parameters for KVESCAN", {}, {}, Ok_Button};
    const std::array<const char*, 7> labels{"Title", "Lattice type", "Cell parameters", "Tolerance (TOF/2theta)",
                                            "k range", "Number of points", "Wavelength (CW) / Dtt1(TOF)"};
    // Labels and control numbers are paired by position, and Kvescan_Defaults, Ask_Kvescan and
    // Write_Kvescan use the same index for the same text.
    for (int i = 0; i < 7; ++i) t.controls.push_back(Field(Kv_Texts[i], Control_Kind::Text, labels[i], 1 + i, 1));
    t.controls.push_back(Radio(Kv_Output, "Output",
                               {"Short Output", "Long Output", "No output of intermediate calculations"}, 8, "1"));
    t.controls.push_back(Field(Kv_Special, Control_Kind::Check, "Search only special k-vectors", 9, 1, "0"));
    Add_Buttons(t, 10);
    return t;
}

Gui::Dialog_Table Ito_Table() {
    Gui::Dialog_Table t{Ito_Dialog, "Input parameters for ITO", {}, {}, Ok_Button};
    t.controls = {Field(It_Title, Control_Kind::Text, "Title", 1, 1),
                  Field(It_Wave, Control_Kind::Real, "Wavelength", 2, 1),
                  Field(It_Zero, Control_Kind::Real, "Zero shift", 3, 1, "0.0")};
    Add_Buttons(t, 4);
    return t;
}

Gui::Dialog_Table Treor_Table() {
    Gui::Dialog_Table t{Treor_Dialog, "Input paramaters for TREOR", {}, {}, Ok_Button};
    t.controls = {Field(Tr_Title, Control_Kind::Text, "Title", 1, 1),
                  Radio(Tr_Spacing, "Spacing data", {"Theta Bragg (\u00ba)", "2Theta angle (\u00ba)", "d- spacing (A)"}, 2, "2"),
                  Field(Tr_Cell_Edge, Control_Kind::Real, "Cell edge max", 3, 1, "20.0"),
                  Field(Tr_Volume, Control_Kind::Real, "Vol_max", 3, 2, "1500.0"),
                  Field(Tr_Beta, Control_Kind::Real, "Beta_max", 4, 1, "125.0"),
                  Field(Tr_Zero, Control_Kind::Real, "Zero shift", 4, 2, "0.0"),
                  Field(Tr_Wave, Control_Kind::Real, "Wavelength", 5, 1),
                  Field(Tr_Fom, Control_Kind::Real, "F.O.M.", 5, 2, "10.0")};
    Add_Buttons(t, 6);
    return t;
}

// The table is passed as a function so that it is built only when the dialog is not registered
// yet. A refused registration is reported as a program fault with the kit's own text.
void Register_Once(int number, const std::function<Gui::Dialog_Table()>& table) {
    if (Gui::Dialog_Registered(number)) return;
    std::string error;
    if (!Gui::Register_Dialog(table(), &error)) Plotter_Fault("peak_lists", "Register_Once", 1, error);
}

// Reads the fields of a shown dialog; the first that does not read names itself in Failed.
struct Dialog_Reader {
    int dialog;
    std::string Failed;
    double Real(int control) {
        const auto r = Gui::Get_Real(dialog, control);
        if (!r.ok()) Fail(control);
        return r.value;
    }
    int Integer(int control) {
        const auto r = Gui::Get_Integer(dialog, control);
        if (!r.ok()) Fail(control);
        // The limits keep the conversion from the wider integer within the range of int, and the
        // number within six digits and a sign.
        return static_cast<int>(std::clamp<long long>(r.value, -999999, 999999));
    }
    int Check(int control) { return Gui::Get_Check(dialog, control).value ? 1 : 0; }
    int Option(int control) {
        const auto r = Gui::Get_Option(dialog, control);
        if (!r.ok()) Fail(control);
        return r.value;
    }
    std::string Text(int control, std::size_t width) {
        std::string text = Gui::Get_Text(dialog, control).value;
        // The cut comes before the trim, so blanks left at the end by the cut go too.
        if (text.size() > width) text.resize(width);
        return std::string(Trim_Right(text));
    }
    void Fail(int control) {
        // Only the first failure is kept, so the message names the first bad field in reading
        // order.
        if (Failed.empty()) Failed = "The value of field " + std::to_string(control) + " cannot be read!";
    }
};

// Unloads the dialog; true when it was accepted with every field readable, else false with
// "Cancelled" or the reader's message.
bool Dialog_Accepted(int dialog, int button, const Dialog_Reader& read, std::string& message) {
    // Unloading comes first, so both refusals and the success leave the dialog unloaded. The
    // fields must have been read before this call.
    Gui::Unload_Dialog(dialog);
    // Any button but Cancel counts as acceptance. The Ask functions read nothing after a Cancel,
    // so the reader's message cannot take the place of "Cancelled".
    if (button == Cancel_Button) {
        message = Cancelled_Message;
        return false;
    }
    if (!read.Failed.empty()) {
        message = read.Failed;
        return false;
    }
    return true;
}

// The wavelengths proposed by the peak type: DICVOL06 and TREOR90, ITO15, and the three
// values of DICVOL06's "! WAVE:" line. The peaks of a doublet type are those of K-alpha1, so
// every indexing program is offered K-alpha1, for molybdenum and cobalt as for copper.
struct Proposed_Wavelengths {
    float Dicvol_Treor;
    float Ito;
    std::array<float, 3> Wave_Line;
};

Proposed_Wavelengths Wavelengths_Of_Peak_Type() {
    // For the doublet types the wave line holds the two K-alpha wavelengths and 0.5. Any other
    // type repeats the first wavelength of profile 1 in both places, with 1.0 as the third value.
    switch (Shared_State().Peak_Search_Type) {
        case 2: return {1.540599f, 1.540599f, {1.540599f, 1.54439f, 0.5f}};
        case 3: return {0.70926f, 0.70926f, {0.70926f, 0.71354f, 0.5f}};
        case 4: return {1.78892f, 1.78892f, {1.78892f, 1.79285f, 0.5f}};
        default: {
            const float lambda = Shared_State().Profile_Data[0].Wavelengths[0];
            return {lambda, lambda, {lambda, lambda, 1.0f}};
        }
    }
}

std::string Cut(std::string_view text, std::size_t width) {
    return std::string(Trim_Right(text.substr(0, std::min(width, text.size()))));
}

std::string Data_File_Line() {
    const Profile_File_Record& r = Shared_State().Profile_Files[0];
    return "! Data file : " + std::string(Trim_Right(r.Directory)) + Shared_State().Path_Separator +
           std::string(Trim_Right(r.File_Name));
}

std::string Now_Stamp() {
    const std::time_t now = std::time(nullptr);
    // localtime_r fills the caller's own struct, so no static buffer is shared. It counts months
    // from 0 and years from 1900, hence the + 1 and + 1900 below: month 2 is March.
    std::tm local{};
    localtime_r(&now, &local);
    return Peak_List_Date_Stamp(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                                local.tm_sec);
}

// A file being written: every line goes through Check so that a failed write is known.
struct Writer {
    runtime::Whole_File file;
    // Trailing blanks are trimmed here. A line whose last blank must be kept goes straight to
    // Write_Line, as in Write_Ito and Write_Treor.
    void Line(std::string_view text) { file.Check(runtime::Write_Line(file.Unit(), Trim_Right(text))); }
    template <class... A>
    void Formatted(std::string_view format, const A&... items) {
        // An array among the items supplies its elements one after the other, which is how three
        // wavelengths or six system flags fill repeated fields of the format.
        file.Check(runtime::Write(file.Unit(), format, items...));
    }
};

// One column of a peak line: the blanks before it, then a fixed-point field.
struct Peak_Column {
    // With {2, 12, 5} a position of 28.4425 is written as two blanks and then 28.44250 set to the
    // right in 12 characters.
    int blanks, width, decimals;
};
using Peak_Columns = std::array<Peak_Column, 3>;
constexpr Peak_Columns Columns_3F15_5{{{0, 15, 5}, {0, 15, 5}, {0, 15, 5}}};

// One line per peak: position, intensity and background in the columns given. The indexing
// programs read these numbers separated by blanks: a value too wide for its field (a strong
// intensity) is written whole, one blank before it, never as asterisks or run into the value
// before it.
void Write_Peak_Triples(Writer& w, const Peak_Columns& columns) {
    // The count is held to the size of the peak list, so the loop stays inside the array; a count
    // of zero writes no line.
    const int count = std::clamp(Shared_State().Peak_Count, 0, Max_Peaks);
    std::string line;
    for (int i = 0; i < count; ++i) {
        const auto& peak = Shared_State().Peak_List[i];
        const float values[3] = {peak.Position, peak.Intensity, peak.Background};
        line.clear();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            line.append(static_cast<std::size_t>(columns[c].blanks), ' ');
            runtime::Append_Fixed_Apart(line, values[c], columns[c].width, columns[c].decimals);
        }
        w.file.Check(runtime::Write_Line(w.file.Unit(), line));
    }
}

// ---- the five kinds: dialog, then the lines ------------------------------------------------

struct Kind_Row {
    // The kind is the exact text, case included, that a caller passes to Save_Peaks_File.
    std::string_view kind;
    const char* filter;
    const char* title;
    const char* extension;  // proposed and added by the dialog to a name typed without one
    const char* open_failure;
};
// A new kind needs a row here and also its own branches in Save_Peaks_File: without one in the
// writing chain it would fall into the last else and be written as a TREOR90 file.
constexpr std::array<Kind_Row, 5> Kinds{{
    {"FreeFormat", "Peaks data file (*.*)|*.*|", "Save Peaks Data File", "", "Unable to write peaks data file!"},
    {"kvescanFormat", "kvescan data file (*.sat)|*.sat|", "Save Satellites Data File", "sat",
     "Unable to write Satellites data file!"},
    {"DicvolFormat", "DicVol06 data file (*.dic)|*.dic;*.dic04;*.dic06|", "DicVol06 Data File", "dic",
     "Unable to write peaks data file!"},
    {"ItoFormat", "Ito 15 data file (*.ito)|*.ito|", "Ito15 Data File", "ito", "Unable to write peaks data file!"},
    {"TreorFormat", "Treor90 data file (*.inp)|*.inp|", "Treor90 Data File", "inp", "Unable to write peaks data file!"},
}};

// The remembered name without its extension: cut at the last period of the file name, never
// at one of a folder.
std::string Name_Without_Extension(std::string_view name) {
    const std::string trimmed(Trim_Right(name));
    const std::size_t separator = trimmed.find_last_of("/\\");
    const std::size_t period = trimmed.rfind('.');
    // Both slashes count as separators. "/data.v2/peaks" stays whole because its period lies
    // before the separator; "/data.v2/peaks.dic" loses only ".dic".
    if (period == std::string::npos || (separator != std::string::npos && period < separator)) return trimmed;
    return trimmed.substr(0, period);
}

// Values of the indexing dialogs once read, and the lines each kind writes.
struct Dicvol_Values {
    std::string title;
    int lines = 0, spacing = 2;
    // One flag per crystal system, 1 when ticked, from cubic to triclinic; Write_Dicvol writes
    // them in this order as JC to JTR.
    std::array<int, 6> systems{};
    // Write_Dicvol picks these by index: 0 to 2 are the cell edges, 3 and 4 the beta limits, 5 and
    // 6 the volume limits, 7 the wavelength, 8 to 10 weight, density and its error, 11 EPS and 12
    // FOM.
    std::array<double, 13> reals{};  // Amax .. FOM in the dialog's order
    int impurities = 0, zero_search = 0, zero_refine = 1, option = 0;
};

void Write_Dicvol(Writer& w, const Dicvol_Values& v, const Proposed_Wavelengths& waves) {
    const Diffraction_Pattern& p = Shared_State().Profile_Data[0];
    const auto& r = v.reals;
    w.Line("# Input file for WDICVOL06");
    w.Line("# created by Curvello-2006:" + Io_Part().Peak_List_Memory.Date_Stamp);
    w.Line("! DATA FILE: " + std::string(Trim_Right(Shared_State().Profile_Files[0].File_Name)));
    w.Line("! INSTRM: " + std::string(Trim_Right(p.Instrument)));
    // This comment line keeps the wavelengths proposed by the peak type; the one accepted in the
    // dialog is r[7], written further down.
    w.Formatted("('! WAVE: ',3(1X,F8.5))", waves.Wave_Line);
    w.Line(" " + v.title);
    // N cannot exceed the peaks at hand: 30 peaks with 20 lines asked give 20, and 15 peaks give
    // 15. The list at the end of the file still holds every peak.
    const int n = std::min(std::clamp(Shared_State().Peak_Count, 0, Max_Peaks), v.lines);
    // The eight fields are N, the spacing type and the six system flags, so 20 lines in 2-theta
    // with the default systems read 20 2 1 1 1 1 0 0.
    w.Formatted("(8(1X,I3),22X,'! N,ITYPE,JC,JT,JH,JO,JM,JTR')", n, v.spacing, v.systems);
    // The file wants the volume limits before the beta limits while the dialog holds them the
    // other way round, hence r[5], r[6] ahead of r[3], r[4].
    w.Formatted("(3F6.1,2F9.1,2F6.1,6X,'! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX')", r[0], r[1], r[2], r[5], r[6],
                r[3], r[4]);
    w.Formatted("(1X,F8.5,3(1X,F8.3),18X,'! WAVE,POIMOL,DENS,DELDEN')", r[7], r[8], r[9], r[10]);
    w.Formatted("(2(1X,F8.3),5I4,16X,'! EPS,FOM, N_IMP, ZERO_search, ZERO_refinement, DICVOL06_OPTION, ISUP')", r[11],
                r[12], v.impurities, v.zero_search, v.zero_refine, v.option, 2);
    Write_Peak_Triples(w, {{{0, 14, 5}, {0, 16, 3}, {0, 16, 3}}});
}

bool Ask_Dicvol(Dicvol_Values& v, const Proposed_Wavelengths& waves, std::string& message) {
    constexpr int d = Dicvol_Dialog;
    const Diffraction_Pattern& p = Shared_State().Profile_Data[0];
    Gui::Load_Dialog(d);
    Gui::Put_Text(d, Dv_Title, Cut(p.Title, Indexing_Title_Width));
    Gui::Put_Integer(d, Dv_Lines, std::clamp(Shared_State().Peak_Count, 0, Max_Peaks));
    const std::string variable(Trim_Right(p.Scattering_Variable));
    // The option numbers follow the items of the radio group. A scattering variable other than
    // these two leaves the table's default, 2-theta.
    if (variable == "2theta") Gui::Put_Option(d, Dv_Spacing, 2);
    if (variable == "TOF") Gui::Put_Option(d, Dv_Spacing, 3);
    Gui::Put_Real(d, Dv_Wave, waves.Dicvol_Treor);
    const int button = Gui::Show_Modal(d);
    Dialog_Reader read{d, {}};
    // After a Cancel the fields are not read, so nothing invalid left in them can raise an error.
    if (button != Cancel_Button) {
        v.title = read.Text(Dv_Title, Indexing_Title_Width);
        v.lines = read.Integer(Dv_Lines);
        v.spacing = read.Option(Dv_Spacing);
        for (int i = 0; i < 6; ++i) v.systems[i] = read.Check(Dv_Cubic + i);
        // Thirteen reals are read here; the fourteenth control of the run, the impurity lines,
        // holds an integer and is read on the next line.
        for (int i = 0; i < 13; ++i) v.reals[i] = read.Real(Dv_Amax + i);
        v.impurities = read.Integer(Dv_Impurities);
        v.zero_search = read.Check(Dv_Zero_Search);
        v.zero_refine = read.Check(Dv_Zero_Refine);
        v.option = read.Check(Dv_Option);
    }
    if (!Dialog_Accepted(d, button, read, message)) return false;
    // The title is remembered only after acceptance, so a cancelled or unreadable dialog keeps the
    // earlier one.
    Io_Part().Peak_List_Memory.Title = v.title;
    return true;
}

struct Ito_Values {
    std::string title;
    double wave = 0.0, zero = 0.0;
};

bool Ask_Ito(Ito_Values& v, const Proposed_Wavelengths& waves, std::string& message) {
    constexpr int d = Ito_Dialog;
    Gui::Load_Dialog(d);
    const std::string title = Cut(Shared_State().Profile_Data[0].Title, Indexing_Title_Width);
    // A profile without a title gets a fixed text, so the title line of the file is not proposed
    // empty.
    Gui::Put_Text(d, It_Title, title.empty() ? "ITO input parameters" : title);
    Gui::Put_Real(d, It_Wave, waves.Ito);
    const int button = Gui::Show_Modal(d);
    Dialog_Reader read{d, {}};
    if (button != Cancel_Button) {
        v.title = read.Text(It_Title, Indexing_Title_Width);
        v.wave = read.Real(It_Wave);
        v.zero = read.Real(It_Zero);
    }
    if (!Dialog_Accepted(d, button, read, message)) return false;
    Io_Part().Peak_List_Memory.Title = v.title;
    return true;
}

void Write_Ito(Writer& w, const Ito_Values& v) {
    w.Line(v.title);
    // A wavelength below 0.001 counts as not given: the line then holds a single 9 in place of the
    // full set of parameters. Otherwise only the wavelength comes from the dialog and the other
    // numbers are fixed.
    if (v.wave < 0.001) w.Line("9");
    else
        w.Formatted("(I1,'0',' ',I1,3I2,2F5.2,F10.5,I2,2I1,5I2)", 0, 4, 0, 0, 0, 3.00, 4.50, v.wave, 0, 0, 0, 3, 6, 6,
                    6, 0);
    w.Formatted("(4F10.5)", v.zero, 4.0, 14.0, 0.0);
    const int count = std::clamp(Shared_State().Peak_Count, 0, Max_Peaks);
    // This format takes positions alone, one to a line, so Write_Peak_Triples is not used.
    for (int i = 0; i < count; ++i) w.Formatted("(F10.5)", Shared_State().Peak_List[i].Position);
    // Written without Line, which would trim the blank after the number. The zero follows directly
    // on the last position, before END.
    w.file.Check(runtime::Write_Line(w.file.Unit(), "0.0 "));
    w.Line("END");
}

// The starting values repeat the defaults of the TREOR90 dialog, so the two should be changed
// together. After an accepted dialog every one of them has been replaced.
struct Treor_Values {
    std::string title;
    int spacing = 2;
    double cell_edge = 20.0, volume = 1500.0, beta = 125.0, zero = 0.0, wave = 0.0, fom = 10.0;
};

bool Ask_Treor(Treor_Values& v, const Proposed_Wavelengths& waves, std::string& message) {
    constexpr int d = Treor_Dialog;
    Gui::Load_Dialog(d);
    const std::string title = Cut(Shared_State().Profile_Data[0].Title, Indexing_Title_Width);
    Gui::Put_Text(d, Tr_Title, title.empty() ? "Treor input parameters" : title);
    Gui::Put_Real(d, Tr_Wave, waves.Dicvol_Treor);
    const int button = Gui::Show_Modal(d);
    Dialog_Reader read{d, {}};
    // A Cancel skips all reads and leaves v at its starting values; Dialog_Accepted then returns
    // false and the caller writes nothing.
    if (button != Cancel_Button) {
        v.title = read.Text(Tr_Title, Indexing_Title_Width);
        v.spacing = read.Option(Tr_Spacing);
        v.cell_edge = read.Real(Tr_Cell_Edge);
        v.volume = read.Real(Tr_Volume);
        v.beta = read.Real(Tr_Beta);
        v.zero = read.Real(Tr_Zero);
        v.wave = read.Real(Tr_Wave);
        v.fom = read.Real(Tr_Fom);
    }
    if (!Dialog_Accepted(d, button, read, message)) return false;
    Io_Part().Peak_List_Memory.Title = v.title;
    return true;
}

void Write_Treor(Writer& w, const Treor_Values& v) {
    w.Line(v.title);
    // Here the peaks come before the parameters, the reverse of the DICVOL06 file.
    Write_Peak_Triples(w, {{{2, 12, 5}, {2, 12, 5}, {2, 12, 5}}});
    // The line between the peaks and the parameters holds one blank; Line would trim it to an
    // empty line.
    w.file.Check(runtime::Write_Line(w.file.Unit(), " "));
    // The keyword counts one higher than the dialog: Theta gives 2, 2Theta gives 3 and d-spacing
    // gives 4.
    w.Formatted("(2X,'CHOICE=',I1,',')", v.spacing + 1);
    w.Formatted("(2X,'WAVE=',F8.5,',')", v.wave);
    // A beta limit of zero or less leaves the MONO line out altogether.
    if (v.beta > 0.0) w.Formatted("(2X,'MONO=',F6.2,',')", v.beta);
    w.Formatted("(2X,'VOL=',F7.0,',')", v.volume);
    // Unlike MONO and MERIT this line is always written: a cell edge of 0.001 or less is replaced
    // by 20, the dialog's default.
    w.Formatted("(2X,'CEM=',F5.0,',')", v.cell_edge <= 0.001 ? 20.0 : v.cell_edge);
    if (v.fom > 0.001) w.Formatted("(2X,'MERIT=',F5.0,',')", v.fom);
    // The two leading blanks survive, since Line trims only the end.
    w.Line("  END*");
}

// The Kvescan defaults taken from profile 1's title: title, lattice type and cell.
void Kvescan_Defaults(std::array<std::string, 7>& texts) {
    const Diffraction_Pattern& p = Shared_State().Profile_Data[0];
    const std::string title = p.Title.substr(0, std::min(p.Title.size(), LTMD_Diffraction_Patterns::Title_Length));
    // The title may carry marked parts. "NiO CELL: 4.2 4.2 4.2 90 90 90 SPGR: F" gives the title
    // "NiO ", the cell between the two markers and the lattice text " F". The + 5 used below is
    // the length of either marker.
    const std::size_t cell = title.find("CELL:");
    const std::size_t group = title.find("SPGR:");
    texts[0] = cell == std::string::npos ? std::string(Trim_Right(title)) : title.substr(0, cell);
    texts[1] = group == std::string::npos ? " P" : title.substr(group + 5);
    if (cell == std::string::npos) texts[2] = "   5.5000  5.5000  6.0000   90.0   90.0   90.0";
    else if (group != std::string::npos && group > cell) texts[2] = title.substr(cell + 5, group - cell - 5);
    else texts[2] = title.substr(cell + 5, 60);
    const std::string variable(Trim_Right(p.Scattering_Variable));
    // The tolerance depends on the unit of the abscissa. For any other variable the text stays
    // empty, which Ask_Kvescan takes as nothing to propose.
    texts[3] = variable == "2theta" ? "  0.300 " : variable == "TOF" ? " 2000.00 " : std::string();
    texts[4] = "   0.0  0.5    0.0  0.5    0.0  0.5 ";
    texts[5] = "      100         100         100 ";
    texts[6] = runtime::Format("(F14.5)", p.Wavelengths[0]);
}

struct Kvescan_Values {
    std::array<std::string, 7> texts;
    int output = 1;
    int special = 0;
};

bool Ask_Kvescan(Kvescan_Values& v, std::string& message) {
    constexpr int d = Kvescan_Dialog;
    Gui::Load_Dialog(d);
    Kvescan_Defaults(v.texts);
    // An empty tolerance is not put in, so that field keeps what the loaded dialog shows.
    for (int i = 0; i < 7; ++i)
        if (i != 3 || !v.texts[3].empty()) Gui::Put_Text(d, Kv_Texts[i], v.texts[i]);
    const int button = Gui::Show_Modal(d);
    Dialog_Reader read{d, {}};
    if (button != Cancel_Button) {
        // The accepted texts take the place of the proposed ones in the same array, cut to 80
        // characters and without trailing blanks.
        for (int i = 0; i < 7; ++i) v.texts[i] = read.Text(Kv_Texts[i], Kvescan_Text_Width);
        v.output = read.Option(Kv_Output);
        v.special = read.Check(Kv_Special);
    }
    if (!Dialog_Accepted(d, button, read, message)) return false;
    Io_Part().Peak_List_Memory.Kvescan = v.texts;
    return true;
}

std::string_view Kvescan_List_Keyword() {
    // The list keyword follows the abscissa now on display, whereas the tolerance line in
    // Write_Kvescan follows the scattering variable of profile 1. An unknown abscissa gives an
    // empty keyword.
    const std::string_view x = Trim_Right(Shared_State().Present_Xspace);
    if (x == "2theta" || x == Xspace_None) return "2THETA_LIST  ";
    if (x == "TOF") return "TOF_LIST  ";
    if (x == "d-space") return "D_LIST  ";
    if (x == "q-space") return "Q_LIST  ";
    if (x == "s-space") return "D*_LIST  ";
    return {};
}

void Write_Kvescan(Writer& w, const Kvescan_Values& v) {
    const auto& t = v.texts;
    w.Line("! Input file for KVESCAN");
    w.Line("! created by Curvello-2006:" + Io_Part().Peak_List_Memory.Date_Stamp);
    w.Line(Data_File_Line());
    w.Line("TITLE " + t[0]);
    w.Line("SPGR    " + t[1]);
    w.Line("CELL    " + t[2]);
    w.Line(v.output == 2 ? "LONG-OUTPUT" : v.output == 3 ? "NO-OUTPUT" : "SHORT-OUTPUT");
    if (v.special) w.Line("K_COMMENSURATE");
    const std::string variable(Trim_Right(Shared_State().Profile_Data[0].Scattering_Variable));
    // The wavelength or Dtt1 comes before the tolerance, although the dialog asks for them in the
    // other order. A variable that is neither 2theta nor TOF gets no tolerance line.
    if (variable == "2theta") w.Line("CWTOL " + t[6] + "  " + t[3]);
    if (variable == "TOF") w.Line("TOFTOL " + t[6] + "  " + t[3]);
    w.Line("K_RANGE " + t[4]);
    w.Line("K_DIV   " + t[5]);
    w.Line("! peak_position  peak_intensity  peak_background");
    const std::string_view keyword = Kvescan_List_Keyword();
    // The keyword keeps its trailing blanks and the count follows in five places. Without a
    // keyword this line is left out, but the peaks are still written.
    if (!keyword.empty()) w.Formatted("(A,I5)", keyword, std::clamp(Shared_State().Peak_Count, 0, Max_Peaks));
    Write_Peak_Triples(w, Columns_3F15_5);
}

}  // namespace

std::string Peak_List_Date_Stamp(int day, int month, int year, int hour, int minute, int second) {
    // Two-digit fields are filled with blanks and not zeros, so nine hours, seven minutes and two
    // seconds read " 9: 7: 2 ".
    return runtime::Format("(I2,'/',I2,'/',I4,' at ',I2,':',I2,':',I2,' ')", day, month, year, hour, minute,
                                      second);
}

void Save_Peaks_File(std::string_view format, bool& status, std::string& message, std::string* written_file) {
    // A true status means that nothing was saved. It holds through every early return, each of
    // which also sets a message, and is cleared only after Commit.
    status = true;
    message.clear();
    if (written_file) *written_file = " ";
    if (std::clamp(Shared_State().Peak_Count, 0, Max_Peaks) == 0) {
        message = "No peaks has been selected";
        return;
    }
    const auto row = std::find_if(Kinds.begin(), Kinds.end(), [&](const Kind_Row& k) { return k.kind == format; });
    if (row == Kinds.end()) {
        message = "File format unknow!";
        return;
    }
    // The four dialogs are registered whatever kind was asked for; from the second call on,
    // Register_Once returns at once.
    Register_Once(Dicvol_Dialog, Dicvol_Table);
    Register_Once(Kvescan_Dialog, Kvescan_Table);
    Register_Once(Ito_Dialog, Ito_Table);
    Register_Once(Treor_Dialog, Treor_Table);

    const Proposed_Wavelengths waves = Wavelengths_Of_Peak_Type();
    Dicvol_Values dicvol;
    Ito_Values ito;
    Treor_Values treor;
    Kvescan_Values kvescan;
    const std::string_view kind = row->kind;
    // The free format has no dialog, so it goes on without asking anything.
    bool asked = true;
    if (kind == "DicvolFormat") asked = Ask_Dicvol(dicvol, waves, message);
    else if (kind == "ItoFormat") asked = Ask_Ito(ito, waves, message);
    else if (kind == "TreorFormat") asked = Ask_Treor(treor, waves, message);
    else if (kind == "kvescanFormat") asked = Ask_Kvescan(kvescan, message);
    // The message was already set by Dialog_Accepted.
    if (!asked) return;

    // An indexing kind builds on the remembered name with its own extension: after "run.dic" a
    // TREOR90 file is proposed as "run.inp". The free and Kvescan formats always start from a
    // fixed name.
    std::string proposal = kind == "FreeFormat"      ? "peak.aps"
                           : kind == "kvescanFormat" ? "kvescan.sat"
                                                     : Name_Without_Extension(Io_Part().Peak_List_Memory.File_Name) + "." + row->extension;
    // The proposal is remembered before the dialog opens, so it stays the remembered name even
    // when the user then cancels.
    Io_Part().Peak_List_Memory.File_Name = Cut(proposal, Remembered_Name_Width);
    const std::string name(Trim_Right(Gui::Save_File_Dialog(row->title, row->filter, proposal, row->extension)));
    if (name.empty() || (runtime::File_Exists(name) && !Overwrite_Confirmed("Over Write this file?"))) {
        message = Cancelled_Message;
        return;
    }
    Io_Part().Peak_List_Memory.File_Name = Cut(name, Remembered_Name_Width);
    // The stamp must be set before the writers run, because Write_Dicvol and Write_Kvescan take it
    // from this memory for their header lines.
    Io_Part().Peak_List_Memory.Date_Stamp = Now_Stamp();

    Writer w;
    if (!w.file.Open(name)) {
        message = row->open_failure;
        return;
    }
    if (kind == "FreeFormat") {
        w.Line(Data_File_Line());
        w.Line("! Format    : " + std::string(Trim_Right(Shared_State().Profile_Data[0].Instrument)));
        w.Line("! peak_position   peak_intensity    peak_background");
        Write_Peak_Triples(w, Columns_3F15_5);
    } else if (kind == "kvescanFormat") {
        Write_Kvescan(w, kvescan);
    } else if (kind == "DicvolFormat") {
        Write_Dicvol(w, dicvol, waves);
    } else if (kind == "ItoFormat") {
        Write_Ito(w, ito);
    } else {
        Write_Treor(w, treor);
    }
    if (!w.file.Commit()) {
        message = row->open_failure;
        return;
    }
    status = false;
    message = Status_Message(name);
    // The caller gets the name only for the four program formats. After a free list, as after any
    // failure, the text stays the single blank set at the start.
    if (written_file && kind != "FreeFormat") *written_file = name;
}

}  // namespace Plotter
