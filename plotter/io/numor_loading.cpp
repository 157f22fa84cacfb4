// Loading numors of the two-axis powder instruments as profiles, the instrument choice, and the
// Numfetch instruction file.
#include "plotter/io/pattern_files.hpp"

#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/graphics/profile_store.hpp"
#include "plotter/io/recent_files.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/config/configuration.hpp"
#include "plotter/xspace/xspace.hpp"

#include "library/instrument/data_directories.hpp"
#include "library/instrument/numor_locate.hpp"
#include "library/instrument/numor_pattern.hpp"
#include "library/instrument/numor_read.hpp"
#include "library/instrument/numor_records.hpp"
#include "library/maths/text_parsers.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Plotter {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
namespace Instr = LTMD_Instrument_Data;

// Turns numor files into profiles of the plotter, and writes the instruction line for Numfetch
// when the numors dialog asks for it. Both load commands settle an instrument, clear the loaded
// profiles, then pass each numor through Expand_Numor if it is compressed and through Load_Numor,
// and finish with Numor_End_Steps. They share the profile count and arrays of Shared_State() and
// the library's Instrument_Data_Error flag, which is tested right after the library calls. An
// expanded numor lives in a temporary folder of its own until Remove_Expanded_Numor deletes it.
constexpr char CR = '\r';
constexpr std::size_t Path_Width = 512;
constexpr std::size_t Line_Width = 1024;
constexpr std::size_t Library_Message_Width = 150;
// Slots up to this count keep their variances and calculated arrays in the end steps.
constexpr int End_Step_Threshold = 20;

// The order is that of the items in the dialog's list: Accept_Numors_Dialog takes the chosen
// position less one as index here, so option 3 is P03. Its range check has the size 6 written out
// and must change with this array.
const std::array<std::string, 6> Numors_Dialog_Instruments{"P02", "P14", "P03", "P05", "P01", "P24"};

// The position of a type in types is also the index of its instrument list in names, so the two
// must be kept in the same order.
struct Instrument_Group {
    std::vector<std::string> types;
    std::vector<std::string> names[2];
};
// Rows follow the items of the group list in Register_Choose_Instrument. The last group has a
// blank second type without names, a case the dialog handler in Choose_Instrument tests for by
// number.
const std::array<Instrument_Group, 4> Instrument_Groups{{
    {{"Powder Diffractometers", "Single-crystal Diffractometers"},
     {{"P01", "P02", "P03", "P05", "P14", "P24"}, {"P26", "P04", "P07", "P08", "P10", "P13", "P16", "P27", "P25"}}},
    {{"Large-scale structure Diffractometers", "Reflectometers"},
     {{"P09", "P11", "P15", "P28"}, {"P29", "P12", "P30"}}},
    {{"Time of Flight Spectrometers", "High-resolution Spectometers"},
     {{"P17", "P18", "P19", "P06", "P31"}, {"P32", "P33", "P34", "P35", "P36"}}},
    {{"Three-axis Spectrometers", ""}, {{"P37", "P20", "P21", "P38", "P22", "P23"}, {}}},
}};

// A text shorter than the width comes back whole. The width counts bytes, not displayed
// characters.
std::string Cut(std::string_view text, std::size_t width) { return std::string(text.substr(0, width)); }

void Register_Choose_Instrument() {
    using Gui::Control_Kind;
    Gui::Dialog_Table t;
    t.number = Choose_Instrument_Dialog;
    t.title = "QXF Instrument";
    Gui::Control group = Gui::Make_Control(Instrument_Group_List, Control_Kind::List, "Instrument Group:", 1, 1, 2);
    group.items = {"Diffraction (DIF)", "Large Scale Structures (LSS)", "Time of Flight (TOF / HR)",
                   "Triple Axis (TAS)"};
    group.default_value = "1";
    // The type and name lists are registered without items, because these depend on the group;
    // Put_Group_Lists fills them once the dialog is loaded.
    t.controls = {group, Gui::Make_Control(Instrument_Type_List, Control_Kind::List, "Instrument Type:", 2, 1, 2),
                  Gui::Make_Control(Instrument_Name_List, Control_Kind::List, "Instrument Name:", 3, 1, 2),
                  Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 4, 1),
                  Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 4, 2)};
    Gui::Register_Dialog(t);
}

void Register_Instrument_Numors() {
    using Gui::Control_Kind;
    Gui::Dialog_Table t;
    t.number = Instrument_Numors_Dialog_Number;
    t.title = "QXF 2-axes Diffractometer and Numors";
    Gui::Control list = Gui::Make_Control(Numors_Instrument_List, Control_Kind::List, "Instrument Name:", 1, 1, 2);
    list.items.assign(Numors_Dialog_Instruments.begin(), Numors_Dialog_Instruments.end());
    list.default_value = "1";
    Gui::Control first = Gui::Make_Control(Numors_First, Control_Kind::Integer, "Initial Numor", 3, 1);
    Gui::Control last = Gui::Make_Control(Numors_Last, Control_Kind::Integer, "Final Numor", 3, 2);
    for (Gui::Control* c : {&first, &last}) {
        c->minimum = 0;
        // This is the largest 32-bit int. Accept_Numors_Dialog narrows the field's long long to
        // int, so a higher limit here would let values through that do not fit.
        c->maximum = 2147483647.0;
        c->default_value = "0";
    }
    Gui::Control compression = Gui::Make_Control(Numors_Compression, Control_Kind::Radio, "", 4, 1, 2);
    compression.items = {"Un-Compressed", "Compressed"};
    compression.default_value = "1";
    Gui::Control name = Gui::Make_Control(Numors_Numfetch_Name, Control_Kind::Text, "", 6, 2);
    name.default_value = "numfetch.inp";
    Gui::Control monitor =
        Gui::Make_Control(Numors_Monitor, Control_Kind::Real, "Monitor for normalization in Numfetch", 8, 1);
    monitor.format = "(F14.2)";
    monitor.default_value = "10000.00";
    Gui::Control format = Gui::Make_Control(Numors_Format, Control_Kind::Radio, "Format of the data files", 9, 1, 2);
    format.items = {"X,Y, Sigma", "Inst=5 Format"};
    format.default_value = "1";
    Gui::Control adding = Gui::Make_Control(Numors_Adding_Mode, Control_Kind::Radio, "", 12, 1, 2);
    adding.items = {"Save each Numor independently", "Add blocks of N Numors", "Add Numors into a single file",
                    "Adds Numors with temperatures within a range of +/- dT"};
    adding.default_value = "1";
    Gui::Control block =
        Gui::Make_Control(Numors_Block_Size, Control_Kind::Spin, "Number of numors in each block to be added:", 13, 1);
    block.minimum = 0;
    block.maximum = 100000;
    block.default_value = "0";
    Gui::Control interval = Gui::Make_Control(Numors_Temperature_Interval, Control_Kind::Real,
                                              "Temperature interval to add numors (in K)", 14, 1);
    interval.format = "(F8.3)";
    interval.default_value = "0.500";
    t.controls = {
        list,
        Gui::Make_Control(Numors_Data_Directory, Control_Kind::Text, "Data Directory", 2, 1),
        Gui::Make_Control(Numors_Browse_Data, Control_Kind::Push_Button, ".Browse...", 2, 2),
        first,
        last,
        compression,
        Gui::Make_Control(Numors_Save_Only, Control_Kind::Check, "Save only the Numfetch file", 5, 1),
        Gui::Make_Control(Numors_Save_Numfetch, Control_Kind::Check, "Save file to run Numfetch       File Name:", 6,
                          1),
        name,
        Gui::Make_Control(Numors_Output_Directory, Control_Kind::Text,
                          "Directory for saving input file for Numfetch and data files", 7, 1),
        Gui::Make_Control(Numors_Browse_Output, Control_Kind::Push_Button, ".Browse..", 7, 2),
        monitor,
        format,
        Gui::Make_Control(Numors_Prepend_Code, Control_Kind::Check, "Prepend a CodeFile to names     Codefile:", 10, 1),
        Gui::Make_Control(Numors_Code_File, Control_Kind::Text, "", 10, 2),
        Gui::Make_Control(Numors_Append_Temperature, Control_Kind::Check,
                          "Append the Temperature (in 0.01K) to the name of the files", 11, 1, 2),
        adding,
        block,
        interval,
        Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 15, 1),
        Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 15, 2),
    };
    // Enter ends the dialog without loading: a browse button as the default would make a dialog
    // that Enter can never close.
    t.default_button = 2;
    Gui::Register_Dialog(t);
}

void Put_Group_Lists(int group, int type) {
    // Type 1 also stands for a newly chosen group, so the type list is refilled and set back to
    // its first item. With any other type that list is left alone, otherwise the user's choice of
    // the second type would be undone at once. The names start again at the first item in either
    // case.
    if (type == 1) {
        Gui::Put_Items(Choose_Instrument_Dialog, Instrument_Type_List, Instrument_Types(group));
        Gui::Put_Option(Choose_Instrument_Dialog, Instrument_Type_List, 1);
    }
    Gui::Put_Items(Choose_Instrument_Dialog, Instrument_Name_List, Instrument_Names(group, type));
    Gui::Put_Option(Choose_Instrument_Dialog, Instrument_Name_List, 1);
}

int Option_Of(int dialog, int control, int fallback = 1) {
    // A field that cannot be read counts as the fallback, so with the default a caller sees the
    // first option and not an error.
    const Gui::Field_Read<int> r = Gui::Get_Option(dialog, control);
    return r.ok() ? r.value : fallback;
}
bool Check_Of(int dialog, int control) {
    // An unreadable check box counts as not ticked.
    const Gui::Field_Read<bool> r = Gui::Get_Check(dialog, control);
    return r.ok() && r.value;
}
std::string Text_Of(int dialog, int control, std::size_t width) {
    const Gui::Field_Read<std::string> r = Gui::Get_Text(dialog, control);
    return r.ok() ? std::string(Trim_Right(Cut(r.value, width))) : std::string();
}

// The smallest and largest numor of a folder: the first six characters of each name read as a
// number (names kept to 10 characters, at most 90000 names looked at).
void Numor_Range_Of_Folder(const std::string& folder, long long& smallest, long long& largest) {
    // The start values are an inverted range: a folder without a readable number yields 999999 and
    // 0, which Accept_Numors_Dialog refuses. Names 012345 and 012399.Z yield 12345 and 12399,
    // since the six characters taken leave the ending out.
    smallest = 999999;
    largest = 0;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder), ec);
    int seen = 0;
    // Every entry counts towards the limit, also those whose name is not a number. Stepping with
    // the error code ends the loop on a read error instead of throwing, and the range found so far
    // is kept.
    for (; !ec && it != std::filesystem::directory_iterator() && seen < 90000; it.increment(ec), ++seen) {
        const std::string name = Cut(it->path().filename().string(), 10);
        int number = 0;
        if (!runtime::Read_List(Cut(name, 6), number).ok()) continue;
        smallest = std::min<long long>(smallest, number);
        largest = std::max<long long>(largest, number);
    }
}

bool Write_Numfetch_File(const std::string& file, const std::string& line) {
    runtime::Whole_File out;
    if (!out.Open(file)) return false;
    // The result of the write is handed to the Whole_File before Commit, whose answer is what the
    // caller gets.
    out.Check(runtime::Write_Line(out.Unit(), line));
    return out.Commit();
}

// The OK of the numors dialog: the outputs, and the instruction file when asked for.
void Accept_Numors_Dialog(std::string& instrument, std::string& data_directory, int& first, int& last, bool& compressed,
                          bool& save_only, const std::string& output_directory) {
    constexpr int D = Instrument_Numors_Dialog_Number;
    const int choice = Option_Of(D, Numors_Instrument_List);
    // A choice outside the list leaves the instrument blank, and Load_Instrument_Numors then
    // returns before it touches the loaded profiles.
    instrument = choice >= 1 && choice <= 6 ? Numors_Dialog_Instruments[std::size_t(choice) - 1].substr(0, 4) : "";
    data_directory = Text_Of(D, Numors_Data_Directory, Path_Width);
    const Gui::Field_Read<long long> a = Gui::Get_Integer(D, Numors_First), b = Gui::Get_Integer(D, Numors_Last);
    // An unreadable or out-of-range field gives no range.
    first = a.ok() ? static_cast<int>(a.value) : 999999;
    last = b.ok() && a.ok() ? static_cast<int>(b.value) : 0;
    // Equal numbers pass, as they mean a single numor. First 200 with last 100 gives -100 and is
    // refused, and then neither the compression choice nor the Numfetch part is read.
    if (last - first < 0) {
        LTMD_Messages::Show_Info_Box("No Numors for allocating are present!!!");
        return;
    }
    compressed = Option_Of(D, Numors_Compression) == 2;
    if (Check_Of(D, Numors_Save_Only)) {
        save_only = true;
        // Saving only the file implies saving it, so the other box is ticked here, before it is
        // read just below; in the opposite order the user would get neither profiles nor file.
        Gui::Put_Check(D, Numors_Save_Numfetch, true);
    }
    if (!Check_Of(D, Numors_Save_Numfetch)) return;

    Numfetch_Request r;
    r.Instrument = instrument;
    r.Data_Directory = data_directory;
    r.First_Numor = first;
    r.Last_Numor = last;
    const Gui::Field_Read<double> monitor = Gui::Get_Real(D, Numors_Monitor);
    // An unreadable monitor becomes 0, for which Numfetch_Instruction_Line writes no normalization
    // option.
    r.Monitor = monitor.ok() ? static_cast<float>(monitor.value) : 0.0f;
    r.Format = Option_Of(D, Numors_Format);
    r.Prepend_Code = Check_Of(D, Numors_Prepend_Code);
    r.Code_File = Text_Of(D, Numors_Code_File, 20);
    r.Append_Temperature = Check_Of(D, Numors_Append_Temperature);
    r.Adding_Mode = Option_Of(D, Numors_Adding_Mode);
    const Gui::Field_Read<long long> block = Gui::Get_Integer(D, Numors_Block_Size);
    r.Block_Size = block.ok() ? static_cast<int>(block.value) : 0;
    const Gui::Field_Read<double> interval = Gui::Get_Real(D, Numors_Temperature_Interval);
    r.Temperature_Interval = interval.ok() ? static_cast<float>(interval.value) : 0.0f;
    const std::string line = Numfetch_Instruction_Line(r);

    const std::string name = Text_Of(D, Numors_Numfetch_Name, 40);
    const std::string out_dir(Trim_Blanks(output_directory));
    // Without an output directory the bare file name is used, with no separator in front, which
    // would otherwise turn it into a path from the root.
    const std::string file = out_dir.empty() ? std::string(Trim_Blanks(name)) : out_dir + Shared_State().Path_Separator + std::string(Trim_Blanks(name));
    if (Trim_Blanks(name).empty() || !Write_Numfetch_File(file, line)) {
        LTMD_Messages::Show_Error_Box("The file: " + file + ", cannot be written!");
        return;
    }
    std::string info = "Input File for Numfetch: " + file + " has been created ";
    if (!out_dir.empty()) info += std::string(1, CR) + "The directory to store data files is: " + CR + out_dir;
    info += std::string(1, CR) + "The written command line is: " + CR + line;
    LTMD_Messages::Show_Info_Box(info);
}

// Tells the loading loops how to go on: Next takes the following numor, also after one that was
// refused; Stop leaves the loop but still runs the end steps; End leaves the command at once
// without them.
enum class Numor_Outcome { Next, Stop, End };

// Reads one numor and admits its pattern in the next position. The profile's file name is
// name; a numor expanded from ".Z" is at path in the temporary directory and is deleted here.
Numor_Outcome Load_Numor(const std::string& path, bool expanded, std::string_view instrument, const std::string& name,
                         Instr::Powder_Numor_Record& record) {
    Instr::Read_Powder_Numor(path, instrument, record);
    // The copy is deleted right after the read and before the error test, so that no way out of
    // this function leaves it behind. From here on path serves only as text in messages.
    if (expanded) Remove_Expanded_Numor(path);
    if (Instr::Instrument_Data_Error) {
        LTMD_Messages::Show_Error_Box(Trim_Right(Cut(Instr::Instrument_Data_Error_Message, Library_Message_Width)));
        return Numor_Outcome::End;
    }
    // The room is tested before the count is raised, which keeps the index taken below inside the
    // store. Later numors would find the store just as full, hence Stop.
    if (Shared_State().nperfiles >= Max_Profiles) {
        LTMD_Messages::Show_Info_Box(Store_Full_Message);
        return Numor_Outcome::Stop;
    }

    // The count goes up first and the slot is the count less one: with 2 profiles loaded it
    // becomes 3 and index 2 is filled. The slot is cleared because it may still hold an earlier
    // profile. From here on a numor that is turned down has to leave through refuse, or the count
    // would include an empty profile.
    ++Shared_State().nperfiles;
    Diffraction_Pattern& p = Shared_State().Profile_Data[std::size_t(Shared_State().nperfiles) - 1];
    Profile_File_Record& f = Shared_State().Profile_Files[std::size_t(Shared_State().nperfiles) - 1];
    Clear_Profile_Data(p);
    Clear_Profile_File_Record(f);
    // One record goes in, so one active flag goes with it.
    const std::vector<bool> active{true};
    Instr::Numors_To_Powder_Pattern(std::span<const Instr::Powder_Numor_Record>(&record, 1), 1, active, p);
    // Undoes the admission: the slot is emptied and the count stepped back, so the next numor
    // takes the same position. Returning Next lets one bad numor be passed over while the rest
    // still load.
    const auto refuse = [&](const std::string& text) {
        LTMD_Messages::Show_Error_Box(text);
        Clear_Profile_Data(p);
        Clear_Profile_File_Record(f);
        --Shared_State().nperfiles;
        return Numor_Outcome::Next;
    };
    const std::string shown_path(Trim_Right(path));
    // The flag is tested a second time because it now speaks for the conversion to a pattern, not
    // for the read.
    if (Instr::Instrument_Data_Error)
        return refuse("ERROR in file: " + shown_path + CR + std::string(Trim_Right(Instr::Instrument_Data_Error_Message)));
    if (p.X_Min >= p.X_Max) return refuse("ERROR Opening file: " + shown_path + CR + "xmin value >= xmax value");
    if (p.Point_Count < 1) return refuse("ERROR in file: " + shown_path + CR + "npts<1");
    // The size is compared before the last point is indexed, and the test above has made sure that
    // the count is at least 1. A pattern with a single point is refused too, since its first x
    // equals its last.
    if (p.X.size() < std::size_t(p.Point_Count) || p.X[0] >= p.X[std::size_t(p.Point_Count) - 1])
        return refuse("ERROR Opening file: " + shown_path + CR + "x(1)>=x(npts)");

    // The arrays may be longer than the number of points; they are brought into line once the
    // pattern has passed its checks.
    if (std::size_t(p.Point_Count) != p.X.size()) Resize_Profile_Arrays(p);
    f.File_Name = Cut(Trim_Right(name), Profile_File_Name_Width);
    f.Kind = "DATA";
    f.Reading_Mode = std::string(Trim_Right(Cut(record.Instrument, 12)));
    // Starting at -1 means that a status left unset counts as a refusal. The file record is filled
    // in before this call because the matching gets it together with the pattern.
    int status = -1;
    std::string check;
    Match_Profile_Xspace(p, f, status, check);
    if (status != 0) return refuse(std::string(Trim_Right(check)));
    // The name enters the recent files only now, so a refused numor never appears there; the menu
    // is rewritten after the entry is added.
    Add_Recent_File(f.File_Name);
    Update_Recent_Files_Menu();
    return Numor_Outcome::Next;
}

// The end steps: the last profile's spare arrays freed, the series marked uniform. The
// variances stay: the loaded profiles are shown and written with them.
void Numor_End_Steps() {
    // With no profile loaded the index would be -1, hence the test. The mode depends on the count:
    // 20 profiles still give "RIETV", 21 give "DATAS".
    if (Shared_State().nperfiles >= 1)
        LTMD_Diffraction_Patterns::Release_Pattern_Arrays(Shared_State().Profile_Data[std::size_t(Shared_State().nperfiles) - 1],
                                                          Shared_State().nperfiles <= End_Step_Threshold ? "RIETV" : "DATAS");
    Shared_State().Uniform_Series = true;
}

// The numors replace the loaded profiles: the store and the window start afresh, so that the
// x-space of the profiles replaced does not refuse the numors.
void Replace_Loaded_Profiles() {
    // Both commands come here only after an instrument is settled, so cancelling a dialog leaves
    // the loaded profiles in place.
    Clear_All_Profiles();
    Reset_Main_Window_State();
}

bool Ends_With_Z(std::string_view name) {
    // Trailing blanks are ignored and the case counts: "012345.Z " matches, "012345.z" does not.
    // The size test keeps the subtraction from wrapping around on shorter names.
    name = Trim_Right(name);
    return name.size() >= 2 && name.substr(name.size() - 2) == ".Z";
}

}  // namespace

std::string Numor_Path(const std::filesystem::path& chosen) {
    // A bare name gets no separator in front, so it stays relative to the working directory.
    const std::string folder = chosen.parent_path().string();
    return folder.empty() ? chosen.filename().string() : folder + Shared_State().Path_Separator + chosen.filename().string();
}

// ---- instrument ------------------------------------------------------------------------------

std::string Instrument_From_Path(std::string_view search_text) {
    // Looks for a path component that marks a data tree and returns the component after it. In
    // "/data/P02/012345" the separators are at columns 1, 6 and 10, the first component is "data",
    // and the second, "P02", is the result. Text before the first separator is not examined.
    const std::string_view text = Trim_Right(search_text);
    std::vector<int> positions, more;
    int n = 0, m = 0;
    LTMD_Text_Utilities::Find_Char_Positions_Unquoted(text, "/", positions, n);
    LTMD_Text_Utilities::Find_Char_Positions_Unquoted(text, "\\", more, m);
    positions.insert(positions.end(), more.begin(), more.end());
    // The two kinds of separator were collected one after the other, so they have to be sorted
    // before neighbouring positions can bound a component.
    std::sort(positions.begin(), positions.end());
    if (positions.size() > std::size_t(Max_Numor_Path_Separators)) positions.resize(Max_Numor_Path_Separators);
    const auto component = [&](std::size_t k) {
        const std::size_t from = std::size_t(positions[k]);  // 1-based column of the separator
        // The last position kept has no follower, so its component runs to the end of the text.
        const std::size_t to = k + 1 < positions.size() ? std::size_t(positions[k + 1]) - 1 : text.size();
        return text.substr(std::min(from, text.size()), to > from ? to - from : 0);
    };
    for (std::size_t k = 0; k < positions.size(); ++k) {
        // Six characters are compared, so a longer name that starts with "data-1" matches as well,
        // while "data" has to be the whole name.
        const std::string_view c = component(k).substr(0, 6);
        if (c.empty()) continue;
        const std::string_view trimmed = Trim_Blanks(c);
        int number = 0;
        // The number must use up all three characters and be at least 1: "231" and "012" pass,
        // "000", "-12" and "12a" do not.
        const bool three_digits = trimmed.size() == 3 &&
                                  std::from_chars(trimmed.data(), trimmed.data() + 3, number).ptr == trimmed.data() + 3 &&
                                  number >= 1;
        if (trimmed == "data" || c == "data-1" || three_digits) {
            // The first marker found decides. When it is the last component there is nothing to
            // return, and the blank result makes the callers ask with Choose_Instrument.
            if (k + 1 >= positions.size()) return {};
            return std::string(Trim_Right(component(k + 1).substr(0, 4)));
        }
    }
    return {};
}

std::vector<std::string> Instrument_Types(int group) {
    // Groups count from 1, like the options of the dialog's list; a number outside the table gives
    // an empty list instead of a bad index.
    if (group < 1 || group > 4) return {};
    return Instrument_Groups[std::size_t(group) - 1].types;
}

std::vector<std::string> Instrument_Names(int group, int type) {
    // Both numbers count from 1. Group 4 with type 2 is in range but has no names, so it also
    // gives an empty list.
    if (group < 1 || group > 4 || type < 1 || type > 2) return {};
    return Instrument_Groups[std::size_t(group) - 1].names[type - 1];
}

void Choose_Instrument(std::string& code) {
    // The code is blank until OK is pressed and a name is read, so a failed load and Cancel look
    // the same to the callers, which then give up.
    code.clear();
    Register_Numor_Dialogs();
    constexpr int D = Choose_Instrument_Dialog;
    if (!Gui::Load_Dialog(D)) return;
    Gui::Put_Option(D, Instrument_Group_List, 1);
    Put_Group_Lists(1, 1);
    // The type and name lists follow the group and type as they change.
    Gui::Set_Field_Change_Messages(true);
    // The handler returns 0 to keep the dialog going and the button number, 1 or 2, to end it.
    const int button = Gui::Run_Semi_Modeless(D, [](const Gui::Message& m) {
        if (m.dialog != D) return 0;
        if (m.kind == Gui::Message_Kind::Button) return m.value == 1 || m.value == 2 ? m.value : 0;
        if (m.kind != Gui::Message_Kind::Field_Changed) return 0;
        const int group = Option_Of(D, Instrument_Group_List);
        // A new group starts again from its first type, since the type shown before belongs to the
        // old group.
        if (m.value == Instrument_Group_List) Put_Group_Lists(group, 1);
        // In group 4 the second type is the blank one; choosing it leaves the names as they are,
        // where filling them would empty the list.
        if (m.value == Instrument_Type_List && !(group == 4 && Option_Of(D, Instrument_Type_List) == 2))
            Put_Group_Lists(group, Option_Of(D, Instrument_Type_List));
        return 0;
    });
    if (button == 1) {
        const Gui::Field_Read<std::string> name = Gui::Get_Text(D, Instrument_Name_List);
        // Leading blanks go before the cut to 4 characters, otherwise they would use up part of
        // the code. The field has to be read before the dialog is unloaded.
        if (name.ok()) code = std::string(Trim_Right(Cut(Trim_Left(name.value), 4)));
    }
    Gui::Unload_Dialog(D);
}

void Register_Numor_Dialogs() {
    // The check for an earlier registration makes this harmless to call from every routine that
    // needs a dialog.
    if (!Gui::Dialog_Registered(Choose_Instrument_Dialog)) Register_Choose_Instrument();
    if (!Gui::Dialog_Registered(Instrument_Numors_Dialog_Number)) Register_Instrument_Numors();
}

// ---- the Numfetch instruction file -------------------------------------------------------------

std::string Numfetch_Instruction_Line(const Numfetch_Request& r) {
    // With P02, directory /d, numors 100 to 200, monitor 10000, format 1 and adding mode 1 the
    // line is: -ins P02 -dir "/d" -num 100     200 -nor 10000.00 -fmt 1. The blanks between the
    // numors come from the eight-column fields, of which just the outer ones are trimmed.
    const auto left_trimmed = [](const std::string& text) { return std::string(Trim_Blanks(text)); };
    std::string line = "-ins " + std::string(Trim_Blanks(r.Instrument));
    line += " -dir \"" + std::string(Trim_Blanks(r.Data_Directory)) + "\"";
    line += " -num " + left_trimmed(runtime::Format("(2I8)", r.First_Numor, r.Last_Numor));
    // The comparison is strict: a monitor of 99 writes nothing, 100 writes -nor 100.00.
    if (r.Monitor > 99.0f) line += " -nor " + left_trimmed(runtime::Format("(F12.2)", r.Monitor));
    if (r.Format == 1) line += " -fmt 1";
    else if (r.Format == 2) line += " -fmt 2";
    if (r.Prepend_Code) line += " -cod \"" + std::string(Trim_Blanks(r.Code_File)) + "\"";
    if (r.Append_Temperature) line += " -lab T";
    // The block size as the digits it has: the dialog allows up to 100000, which four columns
    // would turn into "****", an option Numfetch cannot read.
    if (r.Adding_Mode == 2) line += " -add N " + left_trimmed(runtime::Format("(I0)", r.Block_Size));
    else if (r.Adding_Mode == 3) line += " -add ";
    else if (r.Adding_Mode == 4) line += " -add T " + left_trimmed(runtime::Format("(F8.3)", r.Temperature_Interval));
    // The final trim also removes the blank left after -add in adding mode 3. A line longer than
    // 1024 characters loses its end, where the adding options stand.
    return std::string(Trim_Right(Cut(line, Line_Width)));
}

void Instrument_Numors_Dialog(std::string& instrument, std::string& data_directory, int& first, int& last,
                              bool& compressed, bool& save_only) {
    // The outputs start as nothing chosen, with an inverted numor range, so Cancel and a failed
    // load need no handling of their own. compressed is not reset, so the caller has to give it a
    // value beforehand.
    instrument.clear();
    data_directory.clear();
    std::string output_directory;
    first = 999999;
    last = 0;
    save_only = false;
    Register_Numor_Dialogs();
    constexpr int D = Instrument_Numors_Dialog_Number;
    if (!Gui::Load_Dialog(D)) return;
    // The dialog stays loaded while it is shown again after a browse button, so the other entries
    // survive. Any other button leaves the loop, and OK has its fields read before the unload.
    for (;;) {
        const int button = Gui::Show_Modal(D);
        if (button == Numors_Browse_Data) {
            const std::string start = Text_Of(D, Numors_Data_Directory, Path_Width);
            const std::string folder = Gui::Select_Folder_Dialog("Select Data Directory", start);
            Gui::Put_Text(D, Numors_Data_Directory, folder);
            long long smallest = 0, largest = 0;
            Numor_Range_Of_Folder(folder, smallest, largest);
            // Both numor fields are overwritten with the range found in the chosen folder; the
            // user can still narrow it before OK.
            Gui::Put_Integer(D, Numors_First, smallest);
            Gui::Put_Integer(D, Numors_Last, largest);
            continue;
        }
        if (button == Numors_Browse_Output) {
            output_directory = Text_Of(D, Numors_Output_Directory, Path_Width);
            output_directory = Gui::Select_Folder_Dialog("Select Directory to store dat files and Numfetch input file",
                                                         output_directory);
            Gui::Put_Text(D, Numors_Output_Directory, output_directory);
            continue;
        }
        if (button == 1) Accept_Numors_Dialog(instrument, data_directory, first, last, compressed, save_only, output_directory);
        break;
    }
    Gui::Unload_Dialog(D);
}

// ---- expansion -----------------------------------------------------------------------------------

bool Expand_Numor(std::string& path, std::string& numor_name, std::string& message) {
    // On success path and numor_name are changed to the expanded file. False with a message is a
    // failure the caller has to show; false with an empty message means that the user was told
    // here already. Callers therefore test both.
    message.clear();
    const std::string temp(Trim_Blanks(Instr::Temp_Directory));
    if (temp.empty()) {
        LTMD_Messages::Show_Info_Box("No temporary directory was found in your system");
        return false;
    }
    const std::string compressed(Trim_Right(numor_name));
    std::string name = compressed;
    // The last ".Z" and what follows is dropped: 012345.Z becomes 012345, the name the program is
    // expected to leave.
    const std::size_t z = name.rfind(".Z");
    if (z != std::string::npos) name.resize(z);
    // path is still that of the compressed file when this runs, as it is replaced only at the very
    // end, so the message names the file the user chose.
    const auto fail = [&](const std::string& why) {
        message = Cut(" Decompression failed, " + why + ": " + std::string(Trim_Right(path)), Library_Message_Width);
        return false;
    };
    const Program_Command& program = Shared_State().Plot_Preferences.Environment_Preferences.Compression_Program;
    // Tested before the folder is made, so there is nothing to clean up yet.
    if (program.Words.empty()) return fail("no Compression program is set in the preferences");
    // The copy and what the program makes of it go into a folder of the program's own, made anew
    // in the temporary directory (mkdtemp), so that no file of the user's (a numor of the same
    // number beside the compressed one) is written over or deleted; the compressed file is only
    // read.
    std::string folder = temp;
    // Separators are made uniform so that one test settles whether a slash must be added. The
    // blank case has returned above, so back() has a character to read.
    for (char& c : folder)
        if (c == '\\') c = '/';
    if (folder.back() != '/') folder += '/';
    // mkdtemp replaces the six X in place, so pattern holds the real folder name afterwards.
    // Remove_Expanded_Numor recognises the folder by the part before them; the two texts have to
    // change together.
    std::string pattern = folder + "curvello_numor_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return fail("no copy can be made in " + temp);
    const std::filesystem::path work(pattern);
    // Once the folder exists, failures go through here, so that neither it nor the copy is left
    // behind. The reason is passed on after the removal.
    const auto fail_and_clean = [&](const std::string& why) {
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
        return fail(why);
    };
    std::error_code ec;
    const std::string source = runtime::Resolve_File_Name(path).value_or(path);
    std::filesystem::copy_file(source, work / compressed, ec);
    if (ec) return fail_and_clean("the file cannot be copied to " + temp + " (" + ec.message() + ")");
    // The "Compression" program of the preferences, run in that folder on the copy and waited
    // for, is to leave the expanded file there under the numor's name without ".Z" ("gzip -d",
    // "uncompress", "7z e -y").
    std::vector<std::string> arguments = program.Words;
    // The bare name is enough because the program runs with the new folder as its working folder.
    arguments.push_back(runtime::File_Argument(compressed));
    Gui::Launch_Options options;
    options.working_folder = work.string();
    const Gui::Launch_Result run = Gui::Launch_And_Wait(arguments, options);
    if (!run.message.empty()) return fail_and_clean(run.message);
    if (run.exit_code != 0)
        return fail_and_clean(program.Words.front() + " ended with exit status " + std::to_string(run.exit_code));
    const std::filesystem::path expanded = work / name;
    // An exit status of 0 does not prove that the file is there under the expected name, for
    // instance when the program wrote it under another one, so this is checked apart.
    if (!std::filesystem::is_regular_file(expanded, ec))
        return fail_and_clean(program.Words.front() + " left no expanded file " + name);
    // The folder now belongs to the caller, who has to pass this path to Remove_Expanded_Numor
    // after reading.
    path = expanded.string();
    numor_name = name;
    return true;
}

void Remove_Expanded_Numor(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path expanded(path);
    // The file is removed by itself first; the folder is removed with all its contents only when
    // its name starts with the prefix given by Expand_Numor. Without that test a path from
    // elsewhere would cost the user a whole directory.
    std::filesystem::remove(expanded, ec);
    const std::filesystem::path folder = expanded.parent_path();
    if (folder.filename().string().rfind("curvello_numor_", 0) == 0) std::filesystem::remove_all(folder, ec);
}

// ---- the two commands --------------------------------------------------------------------------

void Load_Instrument_Numors() {
    Instr::Set_Data_Directories();
    bool compressed = false;
    std::string instrument, directory;
    int first = 0, last = 0;
    bool save_only = false;
    Instrument_Numors_Dialog(instrument, directory, first, last, compressed, save_only);
    // Returning here, ahead of Replace_Loaded_Profiles, keeps the loaded profiles when the dialog
    // was cancelled or only the Numfetch file was wanted.
    if (Trim_Blanks(instrument).empty() || save_only) return;

    Replace_Loaded_Profiles();
    Instr::Powder_Numor_Record record;
    Instr::Init_Powder_Numor(record);
    const std::string folder(Trim_Right(directory));
    // The counter is wider than the limits: last may be the largest int, and an int counter would
    // overflow on the step past it.
    for (long long n = first; n <= last; ++n) {
        char digits[16];
        // Numors are padded to six digits, so 1234 is looked for as 001234, while a longer number
        // keeps all its digits.
        std::snprintf(digits, sizeof digits, "%06lld", n);
        std::string file_name = digits;
        if (compressed) file_name += ".Z";
        std::string path = Cut(folder + Shared_State().Path_Separator + file_name, Path_Width);
        std::string numor_name = file_name;
        bool expanded = false;
        if (compressed) {
            std::string message;
            expanded = Expand_Numor(path, numor_name, message);
            if (!message.empty()) {
                LTMD_Messages::Show_Error_Box(message);
                // The numors loaded before the failure stay in the store, but the end steps are
                // not run for them.
                return;
            }
        }
        // An expanded numor is named after the compressed file it came from.
        const std::string profile_name = expanded ? Cut(folder + Shared_State().Path_Separator + file_name, Path_Width) : path;
        const Numor_Outcome outcome = Load_Numor(path, expanded, instrument, profile_name, record);
        if (outcome == Numor_Outcome::End) return;
        if (outcome == Numor_Outcome::Stop) break;
    }
    Numor_End_Steps();
}

void Open_Numor_Files() {
    // The data directories are set before the files are chosen; Expand_Numor later relies on the
    // library's temporary directory.
    Instr::Set_Data_Directories();
    const std::vector<std::string> chosen = Gui::Open_Files_Dialog("Select Numors to open", "Numor Data File |*.*;*.Z|");
    if (chosen.empty()) return;

    // One file: the instrument may come from its whole path; several: from their folder.
    const std::filesystem::path first_path(chosen.front());
    const std::string folder = first_path.parent_path().string();
    std::string instrument = Instrument_From_Path(chosen.size() == 1 ? chosen.front() : folder);
    if (instrument.empty()) Choose_Instrument(instrument);
    // An instrument that is still blank means the choice was cancelled; nothing has been cleared
    // at this point.
    if (Trim_Blanks(instrument).empty()) return;

    Replace_Loaded_Profiles();
    Instr::Powder_Numor_Record record;
    Instr::Init_Powder_Numor(record);
    for (const std::string& chosen_path : chosen) {
        const std::filesystem::path p(chosen_path);
        std::string numor_name = Cut(p.filename().string(), 60);
        std::string path = Cut(Numor_Path(p), Line_Width);
        bool expanded = false;
        // The ending is tested file by file, so one selection may mix compressed and plain numors.
        if (Ends_With_Z(numor_name)) {
            std::string message;
            expanded = Expand_Numor(path, numor_name, message);
            if (!message.empty()) {
                LTMD_Messages::Show_Error_Box(message);
                return;
            }
            // The user has already been told why, so just this file is left out and plain ones
            // after it still load.
            if (!expanded) continue;
        }
        const Numor_Outcome outcome = Load_Numor(path, expanded, instrument, numor_name, record);
        if (outcome == Numor_Outcome::End) return;
        if (outcome == Numor_Outcome::Stop) break;
    }
    // Reached when all files are done or the store is full; the failures above return before it.
    Numor_End_Steps();
}

}  // namespace Plotter
