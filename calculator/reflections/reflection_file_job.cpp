#include "calculator/reflections/reflection_file_job.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/reflections/reflection_readers.hpp"
#include "calculator/reflections/reflection_summary.hpp"
#include "calculator/reflections/saint_raw.hpp"
#include "calculator/reflections/sort_shells.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

using LTMD_Text_Utilities::Trim_Right;

namespace {

// One request type: its output file (index into HKL_OUTPUT_FILE), name parts, mode texts,
// messages, and whether it needs the cell and wavelength.
struct Request_Type {
    std::string_view type;
    std::size_t file;
    std::string_view sort_part, shell_part;
    std::string_view sort_mode, shell_mode;
    std::string_view sort_message, shell_message;
    std::string_view cell_message, wave_message;  // empty: not needed
    bool empty_line_after;
};

constexpr std::array<Request_Type, 5> Request_Types = {{
    {"d", 0, "_sort_d", "_shell_d", "sort_d", "shell_d", "  >>> SORT HKL file in increasing d(A) and create ",
     "  >>> Create ", "  >>> cell parameters are mandatory to calculate d(A) values <<<", "", true},
    {"stl", 1, "_sort_stl", "_shell_stl", "sort_stl", "shell_stl",
     "  >>> SORT HKL file in increasing SinTheta/lambda and create ", "  >>> Create ",
     "  >>> cell parameters are mandatory to calculate SinTheta/lambda <<<",
     "  >>> wavelength is a mandatory parameter to calculate SinTheta/lambda <<<", true},
    {"theta", 2, "_sort_theta", "_shell_theta", "sort_theta", "shell_theta",
     "  >>> SORT HKL file in increasing Theta and create ", "  >>> Create ",
     "  >>> cell parameters are mandatory to calculate Theta angles <<<",
     "  >>> wavelength is a mandatory parameter to calculate Theta angles <<<", true},
    {"int", 3, "_sort_i", "_shell_i", "sort_int", "shell_int", "  >>> SORT HKL file in decreasing intensities and create ",
     "  >>> Create ", "", "", false},
    {"isig", 4, "_sort_isig", "_shell_isig", "sort_isig", "shell_isig",
     "  >>> SORT HKL file in decreasing I/sig and create ", "  >>>Create ", "", "", false},
}};

void Framed(std::string_view text) {
    WRITE_INFO("");
    WRITE_INFO(text);
    WRITE_INFO("");
}

const Request_Type* Find_Type(std::string_view type) {
    for (const Request_Type& t : Request_Types)
        if (Trim_Right(type) == t.type) return &t;
    return nullptr;
}

std::string_view Output_Extension() {
    const Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    if (F.HKL_FILE_INT) return ".int";
    if (F.HKL_FILE_COL) return ".col";
    if (F.HKL_FILE_M91) return ".m91";
    if (F.HKL_FILE_M95) return ".m95";
    return ".hkl";
}

// The five output names from the reflection file's stem (its folder kept); a name without an
// extension leaves the names as they were.
void Build_Output_Names(bool sort) {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    const std::string_view name = Trim_Right(F.HKL_FILE);
    if (File_Extension(name).empty() && (name.empty() || name.back() != '.')) return;
    const std::string stem(Trim_Right(File_Stem(name)));
    for (const Request_Type& t : Request_Types)
        F.HKL_OUTPUT_FILE[t.file] = stem + std::string(sort ? t.sort_part : t.shell_part) + std::string(Output_Extension());
}

// Reads the reflection file when it is not loaded yet; false when no usable data are loaded.
bool Load_Data() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    if (!F.HKL_DATA_LOADED) {
        (void)runtime::Close(HKL_DATA_UNIT);
        if (!runtime::Open(HKL_DATA_UNIT, F.HKL_FILE).ok()) {
            Framed("  >> The file " + std::string(Trim_Right(F.HKL_FILE)) + " cannot be read.");
            F.data_ok = false;
            return false;
        }
        // The reflections read are an input of the session: no output replaces them.
        runtime::Add_Run_Input(runtime::Connected_Name(HKL_DATA_UNIT).value_or(F.HKL_FILE));
        bool ok = false;
        READ_DATA_FILE(ok);
        F.data_ok = ok;
    }
    return F.data_ok;
}

// The output name of a request: the name of its kind, or, when an earlier request of the job
// wrote that file, the first of <stem>_2<ext>, <stem>_3<ext> ... that none wrote, so that a
// request never replaces the result of an earlier one.
std::string Unwritten_Output_Name(std::string_view name) {
    const std::vector<std::string>& written = Shared_State().KEYWORD_FLAGS.SORTED_FILES_WRITTEN;
    const auto used = [&](const std::string& candidate) {
        return std::find(written.begin(), written.end(), candidate) != written.end();
    };
    std::string candidate(name);
    if (!used(candidate)) return candidate;
    const std::string stem(File_Stem(name));
    const std::string extension(name.substr(stem.size()));
    for (int i = 2;; ++i) {
        candidate = stem + "_" + std::to_string(i) + extension;
        if (!used(candidate)) return candidate;
    }
}

// One request; false when the data cannot be loaded (this and every later request are given up).
bool Run_Request(int index, std::string_view type, bool sort) {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    const Request_Type* t = Find_Type(type);
    if (!t) return true;
    if (!t->cell_message.empty() && !F.KEYWORD_CELL) {
        Framed(t->cell_message);
        return true;
    }
    if (!t->wave_message.empty() && !F.KEYWORD_WAVE) {
        Framed(t->wave_message);
        return true;
    }
    const std::string output = Unwritten_Output_Name(Trim_Right(F.HKL_OUTPUT_FILE[t->file]));
    WRITE_INFO("");
    WRITE_INFO(std::string(sort ? t->sort_message : t->shell_message) + std::string(Trim_Right(output)) + " file ...");
    if (t->empty_line_after) WRITE_INFO("");
    if (!Load_Data()) return false;
    if (Trim_Right(output).empty() || Trim_Right(output) == Trim_Right(F.HKL_FILE)) {
        Framed("  >> No output file name for this request: it is not run.");
        return true;
    }
    (void)runtime::Close(HKL_DATA_UNIT);
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    if (!runtime::Open(HKL_DATA_UNIT, output, options).ok()) {
        Framed("  >> The file " + std::string(Trim_Right(output)) + " cannot be written.");
        return true;
    }
    F.SORTED_FILES_WRITTEN.push_back(output);
    // The sort names the file it wrote from the name of its kind: this request's own while it
    // runs, the kind's name again for the next request.
    const std::string kind_name = F.HKL_OUTPUT_FILE[t->file];
    F.HKL_OUTPUT_FILE[t->file] = output;
    CLASSEMENT(index, sort ? t->sort_mode : t->shell_mode);
    F.HKL_OUTPUT_FILE[t->file] = kind_name;
    (void)runtime::Close(HKL_DATA_UNIT);
    return true;
}

}  // namespace

void READ_AND_SORT_HKL(std::string_view INPUT_STRING) {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    const std::string_view mode = Trim_Right(INPUT_STRING);
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "READ_AND_SORT_HKL (" + std::string(mode) + ")");
    const bool INPUT_SORT = mode == "sort";
    const bool INPUT_SHELL = mode == "shell";

    if (!F.KEYWORD_FILE) {
        Framed("  >>> FILE is a mandatory keyword !");
        return;
    }
    bool FILE_EXIST = false;
    TEST_FILE_EXIST(F.HKL_FILE, FILE_EXIST, "out");
    if (!FILE_EXIST) {
        F.HKL_FILE.clear();
        return;
    }
    Framed("   >> HKL file name: " + std::string(Trim_Right(F.HKL_FILE)));

    // SHELL requests first, then the SORT requests: pending SHELL requests do not drop the SORT
    // ones. Each list gets the output names of its own kind.
    const bool names = INPUT_SORT || INPUT_SHELL;
    const int only = F.NEW_REQUEST;
    if (only > 0 && (INPUT_SORT || INPUT_SHELL)) {
        // The request a SORT or SHELL keyword has just stored, alone.
        const int count = INPUT_SHELL ? F.NB_SHELL : F.NB_SORT;
        if (only <= std::min(count, 100)) {
            Build_Output_Names(INPUT_SORT);
            const auto& types = INPUT_SHELL ? F.SHELL_TYPE : F.SORT_TYPE;
            (void)Run_Request(only, types[static_cast<std::size_t>(only - 1)], INPUT_SORT);
        }
    } else if (F.NB_SHELL > 0 || F.NB_SORT > 0) {
        bool abandoned = false;
        if (F.NB_SHELL > 0) {
            if (names) Build_Output_Names(false);
            for (int i = 1; i <= std::min(F.NB_SHELL, 100) && !abandoned; ++i)
                abandoned = !Run_Request(i, F.SHELL_TYPE[static_cast<std::size_t>(i - 1)], false);
        }
        if (F.NB_SORT > 0 && !abandoned) {
            if (names) Build_Output_Names(true);
            for (int i = 1; i <= std::min(F.NB_SORT, 100) && !abandoned; ++i)
                abandoned = !Run_Request(i, F.SORT_TYPE[static_cast<std::size_t>(i - 1)], true);
        }
    } else {
        if (Load_Data()) CLASSEMENT(0, "no_sort");
    }
    (void)runtime::Close(HKL_DATA_UNIT);
}

}  // namespace Calculator
