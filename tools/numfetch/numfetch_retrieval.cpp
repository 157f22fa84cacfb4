// First phase of a job: the numors found in the data directory (extracted first when only
// their compressed form is there), read into the list of the instrument's kind, and in the
// information mode listed in the information file.
#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "library/instrument/numor_lists.hpp"
#include "library/instrument/numor_read.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/numfetch/numfetch.hpp"

namespace Numfetch {

namespace {

namespace fs = std::filesystem;
using LTMD_Text_Utilities::Trim_Blanks;
using namespace LTMD_Instrument_Data;

std::string Upper_Instrument() {
    return std::string(Trim_Blanks(LTMD_Text_Utilities::Upper_Case_Copy(Trim_Blanks(State().Instrument_Name))));
}

void Write_Information_Heading(int unit) {
    Numfetch_State& state = State();
    const std::string from = " FROM " + Upper_Instrument();
    if (state.Year_Cycle_Given) {
        runtime::Write(unit, "(4(A,I6.6),A)", "  INFORMATION ABOUT NUMORS ", state.First_Numor, " TO ", state.Last_Numor, " OF CYCLE",
                       state.Cycle_Number, " AND YEAR ", state.Year_Number, from);
        runtime::Write_Line(unit, "  " + std::string(67, '='));
    } else {
        runtime::Write(unit, "(2(A,I6.6),A)", "  INFORMATION ABOUT NUMORS ", state.First_Numor, " TO ", state.Last_Numor, from);
        runtime::Write_Line(unit, "  " + std::string(62, '='));
    }
    runtime::Write_Line(unit, " ");
    const std::string titles =
        state.Powder_Instrument
            ? "   Numor             Title                          Header                  Time(sec.)  Monitor    "
              "Tset    Treg  Tsample  Wavelength"
            : "   Numor          Title                                  Header                 Hmin    Kmin    Lmin"
              "      Hmax    Kmax    Lmax      Tset    Treg  Tsample   Wavelength";
    runtime::Write_Line(unit, titles);
    Write_Screen(titles);
}

// The information line of list position p, to the information file and the screen. A numor
// that failed to be read is named by the number looked for: the reader may have left its
// record without one.
void Write_Information_Line(int unit, int p, bool read_ok, int number) {
    Numfetch_State& state = State();
    std::string line;
    if (state.Powder_Instrument) {
        const Powder_Numor_Record& r = state.Powder_Numors[std::size_t(p - 1)];
        if (read_ok)
            line = runtime::Format("(I8,2(2X,A),F8.2,F12.1,3F8.2,F12.5)", r.Numor, runtime::Fixed(r.Title, 32),
                                   runtime::Fixed(r.Header, 32), r.Count_Time, r.Monitor, r.Temperatures,
                                   r.Wavelength);
        else
            line = runtime::Format("(I8,2(2X,A))", number, runtime::Fixed(r.Title, 32), runtime::Fixed(r.Header, 32));
    } else {
        const Sxtal_Numor_Record& r = state.Sxtal_Numors[std::size_t(p - 1)];
        line = runtime::Format("(I8,2(2X,A),3(3F8.2,2X),F12.5)", read_ok ? r.Numor : number, runtime::Fixed(r.Title, 32),
                               runtime::Fixed(r.Header, 32), r.Hkl_Min, r.Hkl_Max, r.Temperatures, r.Wavelength);
    }
    runtime::Write_Line(unit, line);
    Write_Screen(line);
}

void Allocate_Numor_List(int n) {
    Numfetch_State& state = State();
    Clear_Instrument_Data_Error();
    try {
        // The list of the other kind is freed: a job holds one list.
        if (state.Powder_Instrument) {
            std::vector<Sxtal_Numor_Record>().swap(state.Sxtal_Numors);
            Allocate_Powder_Numor_List(n, 0, 0, 0, state.Powder_Numors);
        } else {
            std::vector<Powder_Numor_Record>().swap(state.Powder_Numors);
            Allocate_Sxtal_Numor_List(n, 0, 0, 0, state.Sxtal_Numors);
        }
    } catch (const std::bad_alloc&) {
        Set_Instrument_Data_Error(" Not enough memory for a list of " + std::to_string(n) + " numors");
    }
}

// The extracted copy is removed from the current directory; a failed removal is ignored.
void Remove_Extracted_Copy(const std::string& name) {
    std::error_code ec;
    fs::remove(name, ec);
}

}  // namespace

std::string Information_File_Name() { return "info_data_" + std::string(Trim_Blanks(State().Instrument_Name)) + ".inf"; }

std::vector<int> Numor_Numbers_To_Fetch() {
    Numfetch_State& state = State();
    std::vector<int> numbers;
    if (state.Numor_Blocks < 1 || state.Numor_Step < 1) return numbers;
    for (long long v = state.First_Numor; v <= state.Last_Numor; v += state.Numor_Step) {
        bool inside = false;
        for (int k = 0; k < state.Numor_Blocks; ++k) {
            const auto& r = state.Numor_Range[std::size_t(k)];
            if (v >= r[0] && v <= r[1]) inside = true;
        }
        if (!inside) continue;
        // The multiples of the skip value are passed over, as the usage text says.
        if (state.Skip_Multiples && state.Skip_Multiple_Of > 0 && v % state.Skip_Multiple_Of == 0) continue;
        numbers.push_back(int(v));
    }
    return numbers;
}

std::string Extract_Numor_Archive(const std::string& archive, const std::string& extracted) {
    std::vector<std::string> words = runtime::Command_Words(State().Unzip_Command);
    if (words.empty()) return "No decompression command is set to extract " + archive;
    words.push_back(runtime::Resolve_File_Name(archive).value_or(archive));
    // What the program writes on its standard output is of no use here: it goes to a scratch
    // file that is removed at once.
    std::error_code ec;
    const fs::path output = fs::temp_directory_path(ec) / ("numfetch_unzip_" + std::to_string(::getpid()) + ".txt");
    const std::string failure = runtime::Run_Program_To_File(words, output.string());
    fs::remove(output, ec);
    if (!failure.empty()) return "The extraction of " + archive + " failed: " + failure;
    if (!fs::is_regular_file(extracted, ec)) return "The extraction of " + archive + " gave no file " + extracted;
    return {};
}

namespace {

// The bounds of the ranges: First_Numor, Last_Numor and the number of candidates between them.
void Set_Numor_Bounds() {
    Numfetch_State& state = State();
    state.First_Numor = state.Numor_Range[0][0];
    state.Last_Numor = state.Numor_Range[0][1];
    for (int k = 0; k < state.Numor_Blocks; ++k)
        for (int b : state.Numor_Range[std::size_t(k)]) {
            state.First_Numor = std::min(state.First_Numor, b);
            state.Last_Numor = std::max(state.Last_Numor, b);
        }
    state.Numor_Candidates = state.Numor_Step > 0 ? (long long)(state.Last_Numor - state.First_Numor) / state.Numor_Step + 1 : 0;
}

}  // namespace

std::vector<std::string> Numor_Files_Of_Job() {
    Set_Numor_Bounds();
    const std::string dir(Trim_Blanks(State().Data_Directory));
    std::vector<std::string> files;
    for (const int v : Numor_Numbers_To_Fetch()) {
        std::string path = dir + runtime::Format("(I6.6)", v);
        // The name of digits alone has no case to match: a look at the exact name, "\" read as
        // a separator, is enough (and costs no listing of the folder for each number missing).
        std::string exact = path;
        std::replace(exact.begin(), exact.end(), '\\', '/');
        std::error_code ec;
        if (fs::exists(exact, ec)) files.push_back(std::move(path));
    }
    return files;
}

void Retrieve_Numors() {
    Numfetch_State& state = State();
    const std::string dir(Trim_Blanks(state.Data_Directory));
    state.Directory_Is_Current = dir == ".\\" || dir == "./";
    Set_Numor_Bounds();
    const std::vector<int> numbers = Numor_Numbers_To_Fetch();

    int info_unit = -1;
    const std::string info_name = Information_File_Name();
    if (state.Info_Only) {
        if (!runtime::Open_Temporary(info_name, runtime::Form::Formatted, info_unit).ok()) {
            LTMD_Messages::Show_Error_Box("The information file " + info_name + " cannot be created");
            Wait_For_Enter_And_Stop(Exit_Fatal);
        }
        Write_Log(" => Information file: " + info_name);
        Write_Information_Heading(info_unit);
    }
    auto close_information = [&] {
        if (info_unit >= 0) runtime::Commit_Temporary(info_unit, info_name, true);
        info_unit = -1;
    };

    // The list holds the candidates the loop can take (those inside a range).
    Allocate_Numor_List(int(numbers.size()));
    if (Instrument_Data_Error) {
        if (info_unit >= 0) LTMD_Messages::Show_Error_Box(Instrument_Data_Error_Message, info_unit);
        LTMD_Messages::Show_Error_Box(Instrument_Data_Error_Message);
        close_information();
        Wait_For_Enter_And_Stop(Exit_Fatal);
    }
    state.Numor_Decompressed.assign(numbers.size(), false);
    state.Numors_Read = 0;
    const std::string instrument = Upper_Instrument();

    for (const int v : numbers) {
        ++state.Numors_Read;
        const int p = state.Numors_Read;
        state.Numor_Decompressed[std::size_t(p - 1)] = false;
        state.Numor_Text = runtime::Format("(I6.6)", v);
        state.Numor_File_Path = dir + state.Numor_Text;
        if (!runtime::File_Exists(state.Numor_File_Path)) {
            const std::string archive = state.Numor_File_Path + ".Z";
            if (!runtime::File_Exists(archive)) {
                LTMD_Messages::Show_Error_Box("The Numor " + state.Numor_File_Path + " doesn't exist");
                --state.Numors_Read;
                continue;
            }
            // The extraction would replace a file of the same name in the current directory.
            std::error_code ec;
            if (fs::exists(fs::symlink_status(state.Numor_Text, ec))) {
                LTMD_Messages::Show_Error_Box("The file " + state.Numor_Text +
                                              " of the current directory is in the way of the numor extracted from " +
                                              archive + ": the numor is left out");
                --state.Numors_Read;
                continue;
            }
            state.Numor_Decompressed[std::size_t(p - 1)] = true;
            const std::string failure = Extract_Numor_Archive(archive, state.Numor_Text);
            if (!failure.empty()) {
                LTMD_Messages::Show_Error_Box(failure);
                Remove_Extracted_Copy(state.Numor_Text);
                --state.Numors_Read;
                continue;
            }
            state.Numor_File_Path = state.Numor_Text;
        }

        // No output of the run replaces the numor, under any name.
        runtime::Add_Run_Input(state.Numor_File_Path);
        if (state.Powder_Instrument)
            Read_Powder_Numor(state.Numor_File_Path, instrument, state.Powder_Numors[std::size_t(p - 1)], state.Info_Only);
        else
            Read_Sxtal_Numor(state.Numor_File_Path, instrument, state.Sxtal_Numors[std::size_t(p - 1)], state.Info_Only);
        const bool read_ok = !Instrument_Data_Error;
        if (info_unit >= 0) Write_Information_Line(info_unit, p, read_ok, v);
        if (!read_ok) {
            LTMD_Messages::Show_Error_Box(std::string(Trim_Blanks(Instrument_Data_Error_Message)));
            --state.Numors_Read;
        }
        // The extracted copy goes once it has been read (or failed to be), unless the data
        // directory is the current one, where it stays beside its archive.
        if (state.Numor_Decompressed[std::size_t(p - 1)] && !state.Directory_Is_Current) Remove_Extracted_Copy(state.Numor_Text);
        if (!read_ok) state.Numor_Decompressed[std::size_t(p - 1)] = false;
    }

    if (state.Info_Only) {
        close_information();
        Write_Screen(" => The information about read Numors are in file: " + info_name);
        Wait_For_Enter_And_Stop(Exit_Normal);
    }
}

}  // namespace Numfetch
