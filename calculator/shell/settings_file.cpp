// The settings file vernadin.ini: where it is looked for, the line grammar shared by every
// section reader, and the reader itself with its application, web, user and device passes.
#include "calculator/shell/settings_file.hpp"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/number_fields.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/shell/anticathodes.hpp"
#include "calculator/shell/cif_default_values.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/folder_listing.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Lower_Case_Copy;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

}  // namespace

Settings_Lines Settings_Lines::Read_Unit() {
    Settings_Lines lines;
    (void)runtime::Rewind(SETTINGS_UNIT);
    std::string READ_LINE;
    while (Read_Cut_Line(SETTINGS_UNIT, READ_LINE).ok()) {
        READ_LINE.resize(Trim_Right(READ_LINE).size());
        lines.lines_.push_back(READ_LINE);
    }
    (void)runtime::Rewind(SETTINGS_UNIT);
    return lines;
}

bool Settings_Lines::Next(std::string& READ_LINE) {
    if (next_ >= lines_.size()) {
        READ_LINE.clear();
        return false;
    }
    READ_LINE = lines_[next_++];
    return true;
}

std::optional<std::string> Prepare_Settings_Line(std::string_view READ_LINE, bool left_adjust) {
    if (!READ_LINE.empty() && READ_LINE.front() == '!') return std::nullopt;
    std::string_view line = READ_LINE;
    const std::size_t mark = line.find('!');
    if (mark != std::string_view::npos) line = line.substr(0, mark);
    if (left_adjust) line = Trim_Left(line);
    return std::string(Trim_Right(line));
}

std::string Settings_Value(std::string_view prepared) {
    const std::size_t equal = prepared.find('=');
    if (equal == std::string_view::npos) return {};
    std::string_view value = prepared.substr(equal + 1);
    if (value.size() > Text_Line_Length) value = value.substr(0, Text_Line_Length);
    return std::string(Trim_Right(Trim_Left(value)));
}

bool Settings_Key_Matches(std::string_view prepared, std::string_view key) {
    if (key.empty() || prepared.size() < key.size()) return false;
    if (prepared.find('=') == std::string_view::npos) return false;
    // Keys are compared without regard to case on both sides, so that a key written with
    // capitals in the file or in the key table still matches.
    return Lower_Case_Copy(prepared.substr(0, key.size())) == Lower_Case_Copy(key);
}

void Settings_Switch_On(bool& value, std::string_view text) {
    if (!value && ANSWER_YES(Trim_Right(text))) value = true;
}

void Settings_Switch_Off(bool& value, std::string_view text) {
    if (value && ANSWER_NO(Trim_Right(text))) value = false;
}

namespace {

// An item that is a fraction: a "/" after its first character (a "/" that begins the value ends
// the free-format read with nothing read).
bool Fraction_Item(std::string_view item) { return item.find('/', 1) != std::string_view::npos; }

}  // namespace

bool Settings_Real(std::string_view text, float& value) {
    // A fraction is read whole ("7/2" is 3.5): the free-format read would stop at its "/" and
    // take the numerator alone.
    if (const std::string_view item = First_Field(text); Fraction_Item(item)) return Read_Fraction_Field(item, value);
    float number = value;
    std::vector<bool> nulls;
    const runtime::Io_Result result = runtime::Read_List_Nulls(text, nulls, number);
    if (!result.ok() || nulls.empty() || nulls.front()) return false;
    // "NaN" and "Infinity" are numbers to a free-format read, but no setting can take them.
    if (!std::isfinite(number)) return false;
    value = number;
    return true;
}

bool Settings_Integer(std::string_view text, int& value) {
    // A count is no fraction: "7/2" is refused, never read as 7.
    if (Fraction_Item(First_Field(text))) return false;
    int number = value;
    std::vector<bool> nulls;
    const runtime::Io_Result result = runtime::Read_List_Nulls(text, nulls, number);
    if (!result.ok() || nulls.empty() || nulls.front()) return false;
    value = number;
    return true;
}

namespace {

// The folder separator of this system, used where a path is built from a folder and a name.
constexpr char Separator = '/';

bool Is_Separator(char c) { return c == '/' || c == '\\'; }

bool Quoted_By(std::string_view text, char quote) {
    return text.size() >= 2 && text.front() == quote && text.back() == quote;
}

// An environment variable as a 256-character text without trailing blanks; blank when unset.
std::string Environment_Text(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return {};
    std::string_view text(value);
    if (text.size() > Text_Line_Length) text = text.substr(0, Text_Line_Length);
    return std::string(Trim_Right(text));
}

// A path of at most 256 characters, as the settings texts hold them.
std::string Path_Text(std::string text) {
    if (text.size() > Text_Line_Length) text.resize(Text_Line_Length);
    return text;
}

void Debug_Line(std::string_view label, std::string_view value) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC(label, Trim_Right(value));
}

void Debug_Empty_Line() { Debug_Line("", ""); }

// A whole line of text in the debug file, as it stands (not a labelled line).
void Debug_Text(std::string_view text) {
    if (Shared_State().DEBUG.Debug_mode) (void)runtime::Write_Line(Shared_State().DEBUG.debug_unit, text);
}

// One pass over the whole file: every body that follows a line accepted by is_header goes,
// key line by key line, to key_line. Comment lines are skipped; a blank line or one without
// "=" ends a body and is consumed, so it is not itself examined as a header.
template <class Header_Test, class Key_Line>
void Read_Section(Settings_Lines& lines, Header_Test is_header, Key_Line key_line) {
    lines.Rewind();
    std::string READ_LINE;
    while (lines.Next(READ_LINE)) {
        const std::optional<std::string> header = Prepare_Settings_Line(READ_LINE);
        if (!header || header->empty() || !is_header(*header)) continue;
        while (lines.Next(READ_LINE)) {
            const std::optional<std::string> line = Prepare_Settings_Line(READ_LINE);
            if (!line) continue;
            if (line->find('=') == std::string::npos) break;
            key_line(*line);
        }
    }
}

// Step 1 to 6 of the location: the settings file, the style sheets and the plotter. False when
// no place to look for a settings file is known.
bool Locate_Settings_File() {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    // Blank until a place is found, so that a blank name always means that no file was read.
    s.VERNADIN_ini.clear();
    s.Curvello_exe.clear();

    std::string path = Environment_Text("VERNADIN");
    if (!path.empty()) {
        if (Quoted_By(path, '"')) path = std::string(Trim_Right(path.substr(1, path.size() - 2)));
        if (!path.empty() && Is_Separator(path.back())) path.pop_back();
    }
    s.VERNADIN_path = path;
    if (!path.empty()) {
        s.VERNADIN_css = Path_Text(path + Separator + "vernadin.css");
        s.VERNADIN_report_css = Path_Text(path + Separator + "vernadin_report.css");
    }

    const bool local_file = runtime::File_Exists("vernadin.ini");
    if (local_file) {
        s.VERNADIN_ini = "vernadin.ini";
    } else if (!path.empty()) {
        // A name still in quotes keeps its closing quote behind the file name.
        for (const char quote : {'"', '\''}) {
            if (!Quoted_By(path, quote)) continue;
            const std::string folder = path.substr(0, path.size() - 1);
            s.VERNADIN_ini = Path_Text(folder + Separator + "vernadin.ini" + quote);
            s.VERNADIN_css = Path_Text(folder + Separator + "vernadin.css" + quote);
            s.VERNADIN_report_css = Path_Text(folder + Separator + "vernadin_report.css" + quote);
            break;
        }
        if (!Quoted_By(path, '"') && !Quoted_By(path, '\'')) {
            s.VERNADIN_ini = Path_Text(path + Separator + "vernadin.ini");
            s.VERNADIN_css = Path_Text(path + Separator + "vernadin.css");
            s.VERNADIN_report_css = Path_Text(path + Separator + "vernadin_report.css");
        }
    }

    // The plotter's folder gives the plotter's program whichever settings file is read, and is
    // the last place to look for the settings file. On this system the program is "curvello"
    // in that folder (no ".exe"), joined with this system's separator.
    std::string plotter = Environment_Text("CURVELLO");
    const bool plotter_named = !plotter.empty();
    if (plotter_named && Is_Separator(plotter.back())) plotter.pop_back();
    s.Curvello_path = plotter;
    if (plotter_named) {
        s.Curvello_exe = Path_Text(plotter + Separator + "curvello");
        if (s.VERNADIN_ini.empty()) s.VERNADIN_ini = Path_Text(plotter + Separator + "vernadin.ini");
    }

    if (s.VERNADIN_ini.empty() && s.Curvello_exe.empty()) {
        Debug_Empty_Line();
        Debug_Text("No environment variable defined for VERNADIN.");
        Debug_Empty_Line();
        return false;
    }
    if (s.Curvello_exe.empty()) {
        Debug_Empty_Line();
        Debug_Text("Curvello not installed or wrong Curvello environment variable.");
        Debug_Empty_Line();
    }
    Debug_Empty_Line();
    Debug_Line("VERNADIN_ini", s.VERNADIN_ini);
    Debug_Line("VERNADIN_css", s.VERNADIN_css);
    Debug_Line("VERNADIN_report_css", s.VERNADIN_report_css);
    Debug_Empty_Line();
    Debug_Line("Curvello_path", s.Curvello_path);
    Debug_Line("Curvello_exe", s.Curvello_exe);
    Debug_Empty_Line();
    return true;
}

// No settings file to read: the start-up values stay, with the default device texts.
void Use_Default_Values(std::string_view message) {
    WRITE_INFO("");
    WRITE_INFO(message);
    WRITE_INFO("");
    CIF_DEFAULT_VALUES();
    if (Shared_State().DEBUG.Debug_mode) {
        WRITE_DEBUG_PROC("", "");
        WRITE_DEBUG_PROC(message, "");
        WRITE_DEBUG_PROC("", "");
        WRITE_DEFAULT_VALUES();
    }
    Shared_State().SETTINGS_DATA.VERNADIN_ini.clear();
}

// An application key of [EXTERNAL APPLICATIONS]: the whole name before "=", whatever its case,
// in a body of that section. A value or a key of another section that holds the word ("team =
// Editorial board", "name = Wordsworth") names no program.
void Read_Application(Settings_Lines& lines, std::string_view key, std::string_view label, Application& application) {
    Read_Section(lines, [](const std::string& line) { return U_CASE(line).starts_with("[EXTERNAL APPLICATIONS]"); },
                 [&](const std::string& line) {
                     const std::string_view name = Trim_Right(std::string_view(line).substr(0, line.find('=')));
                     if (U_CASE(name) != key) return;
                     // The command keeps the case and quotes it is written with, since program
                     // paths are case-sensitive here.
                     application.command = Settings_Value(line);
                 });
    // Defined when the program the launcher would start is there: the first word of the
    // command (a quoted path with blanks is one word; options follow it), found as a file when
    // it names a folder, on the search path when it is a bare name.
    if (!application.command.empty()) application.defined = runtime::Command_Program_Exists(application.command);
    Debug_Line(label, application.command);
}

// [WEB ADDRESS]: up to ten entries, accumulated over every web body of the file.
void Read_Web_Addresses(Settings_Lines& lines) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    s.WEB_count = 0;
    lines.Rewind();
    std::string READ_LINE;
    while (lines.Next(READ_LINE)) {
        const std::optional<std::string> header = Prepare_Settings_Line(READ_LINE);
        if (!header || U_CASE(header->substr(0, 4)) != "[WEB") continue;
        while (lines.Next(READ_LINE)) {
            if (READ_LINE.empty() || READ_LINE.front() == '[') break;
            const std::optional<std::string> line = Prepare_Settings_Line(READ_LINE, false);
            if (!line) continue;
            if (line->empty()) break;
            if (s.WEB_count == static_cast<int>(s.WEB_name.size())) break;
            ++s.WEB_count;
            const std::size_t equal = line->find('=');
            if (equal == std::string::npos) continue;
            const int entry = s.WEB_count - 1;
            s.WEB_name[entry] = std::string(Trim_Right(U_CASE(std::string_view(*line).substr(0, std::min<std::size_t>(equal, 16)))));
            s.WEB_address[entry] = Settings_Value(*line);
            Debug_Line("WEB_name", s.WEB_name[entry]);
            Debug_Line("WEB_address", s.WEB_address[entry]);
        }
    }
}

// [USER] (or a header beginning with [AUTHOR): the user's identity; headers compared with case.
void Read_User(Settings_Lines& lines) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    Read_Section(
        lines, [](const std::string& line) { return line.starts_with("[AUTHOR") || line.starts_with("[USER]"); },
        [&](const std::string& line) {
            s.USER_string = Settings_Value(line);
            if (Settings_Key_Matches(line, "name")) s.USER_name = s.USER_string;
            else if (Settings_Key_Matches(line, "first_name")) s.USER_first_name = s.USER_string;
            else if (Settings_Key_Matches(line, "address")) s.USER_address = s.USER_string;
            else if (Settings_Key_Matches(line, "email")) s.USER_email = s.USER_string;
            else if (Settings_Key_Matches(line, "web")) s.USER_web = s.USER_string;
            else if (Settings_Key_Matches(line, "team")) s.USER_team = s.USER_string;
        });
    Debug_Line("USER_name", s.USER_name);
    Debug_Line("USER_first_name", s.USER_first_name);
    Debug_Line("USER_address", s.USER_address);
    Debug_Line("USER_web", s.USER_web);
    Debug_Line("USER_team", s.USER_team);
}

// The temperature text: the first word of the value in free format (up to a blank, comma or
// slash; a quoted text without its quotes), at most 64 characters.
void Read_Temperature(std::string_view value) {
    std::string word;
    if (runtime::Read_List(value, runtime::Fixed(word, 64)).ok() && !word.empty())
        Shared_State().CIF_CELL_MEASUREMENT.temperature = word;
}

enum class Device { None, Apex, D8_Venture_Cu, D8_Venture_Mo, Kccd, Xcalibur, Supernova, X2s };

Device Device_Of(std::string_view diffractometer) {
    const std::string name = U_CASE(diffractometer);
    if (name.starts_with("APEX")) return Device::Apex;
    if (name.starts_with("D8_VENTURE_CU")) return Device::D8_Venture_Cu;
    if (name.starts_with("D8_VENTURE_MO")) return Device::D8_Venture_Mo;
    if (name.starts_with("KCCD")) return Device::Kccd;
    if (name.starts_with("SAPHIRE") || name.starts_with("EXCALIBUR")) return Device::Xcalibur;
    if (name.starts_with("SUPERNOVA")) return Device::Supernova;
    if (name.starts_with("X2S")) return Device::X2s;
    return Device::None;
}

void Copy_Radiation(const Cif_Parameter& from, Cif_Parameter& to) {
    to.RADIATION_wavelength = from.RADIATION_wavelength;
    to.RADIATION_type = from.RADIATION_type;
    to.RADIATION_source = from.RADIATION_source;
    to.RADIATION_monochromator = from.RADIATION_monochromator;
    to.RADIATION_probe = from.RADIATION_probe;
}

void Copy_Computing(const Cif_Parameter& from, Cif_Parameter& to) {
    to.COMPUTING_data_collection = from.COMPUTING_data_collection;
    to.COMPUTING_cell_refinement = from.COMPUTING_cell_refinement;
    to.COMPUTING_data_reduction = from.COMPUTING_data_reduction;
}

// The device texts of the diffractometer named, copied from its reference copy.
void Copy_Device_Texts(Device device) {
    Cif_Parameter& to = Shared_State().CIF_PARAMETER;
    const Cif_Parameter* eleven = nullptr;
    switch (device) {
        case Device::Apex: eleven = &Shared_State().CIF_PARAMETER_APEX; break;
        case Device::D8_Venture_Cu: eleven = &Shared_State().CIF_PARAMETER_D8_VENTURE_CU; break;
        case Device::D8_Venture_Mo: eleven = &Shared_State().CIF_PARAMETER_D8_VENTURE_MO; break;
        case Device::X2s: eleven = &Shared_State().CIF_PARAMETER_X2S; break;
        case Device::Kccd: {
            const Cif_Parameter& from = Shared_State().CIF_PARAMETER_KCCD;
            to.DIFFRACTION_source = from.DIFFRACTION_source;
            Copy_Radiation(from, to);
            to.DIFFRACTION_detector = from.DIFFRACTION_detector;
            to.DIFFRACTION_detector_area = from.DIFFRACTION_detector_area;
            to.MEASUREMENT_device = from.MEASUREMENT_device;
            to.MEASUREMENT_device_type = from.MEASUREMENT_device_type;
            to.MEASUREMENT_method = from.MEASUREMENT_method;
            Copy_Computing(from, to);
            return;
        }
        case Device::Xcalibur:
        case Device::Supernova: {
            const Cif_Parameter& from = device == Device::Xcalibur ? Shared_State().CIF_PARAMETER_XCALIBUR : Shared_State().CIF_PARAMETER_SUPERNOVA;
            to.MEASUREMENT_device_type = from.MEASUREMENT_device_type;
            to.MEASUREMENT_method = from.MEASUREMENT_method;
            to.DIFFRACTION_detector = from.DIFFRACTION_detector;
            to.DIFFRACTION_detector_area = from.DIFFRACTION_detector_area;
            Copy_Computing(from, to);
            return;
        }
        case Device::None: return;
    }
    to.MEASUREMENT_device_type = eleven->MEASUREMENT_device_type;
    to.MEASUREMENT_method = eleven->MEASUREMENT_method;
    to.DIFFRACTION_detector = eleven->DIFFRACTION_detector;
    Copy_Radiation(*eleven, to);
    Copy_Computing(*eleven, to);
}

void Debug_Radiation(const Cif_Parameter& p) {
    Debug_Line("RADIATION_wavelength", p.RADIATION_wavelength);
    Debug_Line("RADIATION_type", p.RADIATION_type);
    Debug_Line("RADIATION_source", p.RADIATION_source);
    Debug_Line("RADIATION_monochromator", p.RADIATION_monochromator);
    Debug_Line("RADIATION_probe", p.RADIATION_probe);
}

void Debug_Device_Texts(Device device) {
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    switch (device) {
        case Device::Apex:
        case Device::D8_Venture_Cu:
        case Device::D8_Venture_Mo:
        case Device::X2s:
            Debug_Line("MEASUREMENT_device_type", p.MEASUREMENT_device_type);
            Debug_Line("MEASUREMENT_method", p.MEASUREMENT_method);
            Debug_Line("MEASUREMENT_detector", p.DIFFRACTION_detector);
            Debug_Radiation(p);
            break;
        case Device::Kccd:
            Debug_Line("MEASUREMENT_device_type", p.MEASUREMENT_device_type);
            Debug_Line("MEASUREMENT_method", p.MEASUREMENT_method);
            Debug_Line("MEASUREMENT_device", p.MEASUREMENT_device);
            Debug_Line("DIFFRACTION_source", p.DIFFRACTION_source);
            Debug_Line("DIFFRACTION_detector", p.DIFFRACTION_detector);
            Debug_Line("DIFFRACTION_detector_area", p.DIFFRACTION_detector_area);
            Debug_Radiation(p);
            break;
        case Device::Xcalibur:
        case Device::Supernova:
            Debug_Line("MEASUREMENT_device_type", p.MEASUREMENT_device_type);
            Debug_Line("MEASUREMENT_method", p.MEASUREMENT_method);
            Debug_Line("DIFFRACTION_detector", p.DIFFRACTION_detector);
            Debug_Line("DIFFRACTION_detector_area", p.DIFFRACTION_detector_area);
            Debug_Radiation(p);
            break;
        case Device::None: break;
    }
    Debug_Line("COMPUTING_data_collection", p.COMPUTING_data_collection);
    Debug_Line("COMPUTING_cell_refinement", p.COMPUTING_cell_refinement);
    Debug_Line("COMPUTING_data_reduction", p.COMPUTING_data_reduction);
}

// The CIF radiation type that a radiation text of the settings names: Mo and Cu by the first
// four characters ("X_MO", "X_CU"), any other anticathode that the text selected by its symbol
// ("X_AG" gives "AgK\\a"); blank when it names none.
std::string Named_Radiation_Type(std::string_view radiation) {
    if (radiation.empty() || radiation.front() != 'X') return {};
    if (radiation.starts_with("X_MO")) return "MoK\\a";
    if (radiation.starts_with("X_CU")) return "CuK\\a";
    for (const X_Target& target : Shared_State().X_TARGET)
        if (target.selected) return std::string(Trim_Right(target.label)) + "K\\a";
    return {};
}

// The K-alpha1 wavelength of the anticathode selected, as the CIF writes it ("1.54060");
// blank when none is selected.
std::string Selected_Anticathode_Wavelength() {
    for (const X_Target& target : Shared_State().X_TARGET)
        if (target.selected) return std::string(Trim_Left(runtime::Format("(F8.5)", target.wave[0])));
    return {};
}

// [DEVICE]: the diffractometer, laboratory, radiation, wavelength and temperature, then what
// they select (beam, anticathode, CIF radiation and device texts), found or not.
void Read_Device(Settings_Lines& lines) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    Read_Section(lines, [](const std::string& line) { return U_CASE(line).starts_with("[DEVICE"); },
                 [&](const std::string& line) {
                     s.DEVICE_string = Settings_Value(line);
                     if (Settings_Key_Matches(line, "diffracto")) {
                         s.DEVICE_diffractometer = s.DEVICE_string;
                     } else if (Settings_Key_Matches(line, "lab")) {
                         s.DEVICE_lab = s.DEVICE_string;
                     } else if (Settings_Key_Matches(line, "radiation")) {
                         s.DEVICE_radiation = s.DEVICE_string;
                     } else if (Settings_Key_Matches(line, "wave")) {
                         s.DEVICE_wave = s.DEVICE_string;
                         // A value that is no number leaves the wavelength as it was.
                         if (Settings_Real(s.DEVICE_wave, Shared_State().CELL_AND_BEAM_DATA.wavelength))
                             Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
                     } else if (Settings_Key_Matches(line, "temperature")) {
                         Read_Temperature(s.DEVICE_string);
                     }
                 });

    const std::string radiation = U_CASE(s.DEVICE_radiation);
    if (!radiation.empty() && radiation.front() == 'X') {
        Shared_State().KEYWORD_FLAGS.neutrons = false;
        Shared_State().KEYWORD_FLAGS.X_rays = true;
        Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE = "x-rays";
        GET_X_RADIATION(radiation);
        Shared_State().KEYWORD_FLAGS.KEYWORD_BEAM = true;
    } else if (radiation == "NEUT") {
        Shared_State().KEYWORD_FLAGS.neutrons = true;
        Shared_State().KEYWORD_FLAGS.X_rays = false;
        Shared_State().KEYWORD_FLAGS.KEYWORD_BEAM = true;
        // The beam type is what the structure factors, the reflection lists and the beam
        // report read: it follows the flags, as the BEAM keyword makes it.
        Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE = "neutrons";
    }
    Cif_Parameter& cif = Shared_State().CIF_PARAMETER;
    const std::string named_type = Named_Radiation_Type(radiation);
    if (!named_type.empty()) cif.RADIATION_type = named_type;
    cif.RADIATION_wavelength = s.DEVICE_wave;

    // The device's copy gives the radiation of the device as it is sold; the radiation and
    // wave lines of the section say which one this run uses, and they hold in the CIF. A copy
    // of another radiation brings no wavelength: the anticathode's K-alpha1 stands for it
    // when no wave line gives one.
    const Device device = Device_Of(s.DEVICE_diffractometer);
    Copy_Device_Texts(device);
    if (!named_type.empty() && cif.RADIATION_type != named_type) {
        cif.RADIATION_type = named_type;
        cif.RADIATION_wavelength = Selected_Anticathode_Wavelength();
    }
    // "?", the start-up text, is no wave line.
    const std::string_view wave = Trim_Right(Trim_Left(s.DEVICE_wave));
    if (!wave.empty() && wave != "?") cif.RADIATION_wavelength = s.DEVICE_wave;
    Debug_Line("DEVICE_diffractometer", s.DEVICE_diffractometer);
    Debug_Line("DEVICE_lab", s.DEVICE_lab);
    Debug_Line("DEVICE_radiation", s.DEVICE_radiation);
    Debug_Line("DEVICE_wave", s.DEVICE_wave);
    Debug_Device_Texts(device);
}

// Closes the settings file however the reading ends.
struct Settings_File_Guard {
    ~Settings_File_Guard() { (void)runtime::Close(SETTINGS_UNIT); }
};

}  // namespace

void READ_VERNADIN_INI() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "READ_VERNADIN_INI");
    if (!Locate_Settings_File()) return;

    Settings_Data& s = Shared_State().SETTINGS_DATA;
    if (Quoted_By(s.VERNADIN_ini, '"')) s.VERNADIN_ini = s.VERNADIN_ini.substr(1, s.VERNADIN_ini.size() - 2);
    const std::string name(Trim_Right(s.VERNADIN_ini));
    if (!runtime::File_Exists(name)) {
        Use_Default_Values("!! " + name + " does not exist. Default values will be used.");
        return;
    }
    // A unit left open by an interrupted reading is released before the file is opened again.
    (void)runtime::Close(SETTINGS_UNIT);
    if (!runtime::Open(SETTINGS_UNIT, name).ok()) {
        Use_Default_Values("!! " + name + " cannot be read. Default values will be used.");
        return;
    }
    // The settings file is an input of the run: its log, or any output, never replaces it.
    runtime::Add_Run_Input(runtime::Connected_Name(SETTINGS_UNIT).value_or(name));
    Settings_File_Guard guard;
    // Every pass below goes over the same lines, read from the file once.
    Settings_Lines lines = Settings_Lines::Read_Unit();

    {
        // The four programs are looked for with no file coming or going meanwhile: a folder is
        // listed once for all of them.
        runtime::Folder_Listing_Scope listings;
        Read_Application(lines, "BROWSER", "BROWSER", s.MY_BROWSER);
        Read_Application(lines, "EDITOR", "EDITOR", s.MY_EDITOR);
        Read_Application(lines, "WORD", "WORD", s.MY_WORD);
        Read_Application(lines, "PDFLATEX", "PDFLATEX", s.MY_PDFLATEX);
    }
    Read_Web_Addresses(lines);
    Read_User(lines);
    Read_Device(lines);
    lines.Rewind();
    READ_INI_PARAMETERS_SECTIONS(lines);
    READ_INI_USER_SECTIONS(lines);
}

}  // namespace Calculator
