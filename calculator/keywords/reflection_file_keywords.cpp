// Reflection-file and P4P-file keywords: FILE (READ_HKL) names the reflection file and its
// reading options, FIC, SCN, FSD and FIT name fixed import files, P4P (READ_P4P) names a SAINT
// .P4P file. The file name is kept as typed, folder and case; its kind comes from the
// extension after the last "." of the file name.
#include <string>
#include <string_view>
#include <vector>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"

namespace Calculator {

namespace {

// Every reflection-file keyword starts from no file, no kind and the default reading options,
// and empties the SORT and SHELL requests. The format settings stay as they are.
void Reset_Reflection_File() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    F.HKL_FILE.clear();
    F.HKL_PLOT = false;
    F.HKL_KEEP_AS_READ = true;
    F.HKL_DATA_LOADED = false;
    F.HKL_FILE_HKL = F.HKL_FILE_CIF = F.HKL_FILE_FINAL_Y = F.HKL_FILE_RAW = false;
    F.HKL_FILE_M91 = F.HKL_FILE_M95 = F.HKL_FILE_INT = F.HKL_FILE_COL = false;
    F.HKL_OUT = false;
    F.NB_SORT = 0;
    F.NB_SHELL = 0;
}

// Raises the kind that the extension names; another extension names no kind.
void Set_File_Kind(std::string_view extension) {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    const std::string kind = U_CASE(extension);
    if (kind == "HKL") F.HKL_FILE_HKL = true;
    else if (kind == "CIF") F.HKL_FILE_CIF = true;
    else if (kind == "RAW") F.HKL_FILE_RAW = true;
    else if (kind == "M91") F.HKL_FILE_M91 = true;
    else if (kind == "M95") F.HKL_FILE_M95 = true;
    else if (kind == "INT") F.HKL_FILE_INT = true;
    else if (kind == "COL") F.HKL_FILE_COL = true;
}

// The existence test: a missing file is reported, counted against a job, the name blanked and
// false returned. The reflections of an earlier file are dropped with it: no search, listing or
// copy runs on them as if they were the missing file's, and the searches say that no file is
// loaded.
bool Reflection_File_Exists() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    bool exists = false;
    TEST_FILE_EXIST(F.HKL_FILE, exists, "out");
    if (!exists) {
        COUNT_FAILED_INPUT_FILE();
        F.HKL_FILE.clear();
        F.KEYWORD_FILE = false;
        Shared_State().HKL_ARRAYS.hkl_count = 0;
        F.n_ref_2sig = F.n_ref_3sig = F.n_ref_neg = 0;
    }
    return exists;
}

// OUT_n: every n-th reflection read is listed; n must be a whole number of at least 1.
void Read_Out_Step(std::string_view field) {
    int step = 0;
    if (!Read_Integer_Field(field.substr(4), step) || step < 1) {
        WRITE_INFO("");
        WRITE_INFO("  Warning: OUT_n option of FILE keyword: n must be a whole number of at least 1 ...");
        WRITE_INFO("");
        return;
    }
    Shared_State().KEYWORD_FLAGS.HKL_OUT = true;
    Shared_State().KEYWORD_FLAGS.HKL_OUT_STEP = step;
}

// FMT=format or FMT=FREE.
void Read_Format_Option(std::string_view field) {
    std::string format(field.substr(4, 32));
    format = REMOVE_CAR(REMOVE_CAR(REMOVE_CAR(REMOVE_CAR(format, "'"), "\""), "("), ")");
    if (format.empty()) {
        WRITE_INFO("");
        WRITE_INFO("  Warning: FMT= option of FILE keyword needs a read format ...");
        WRITE_INFO("");
        return;
    }
    if (format == "FREE") {
        Shared_State().SETTINGS_DATA.hkl_free_format = true;
        Shared_State().SETTINGS_DATA.hkl_format = format;
        return;
    }
    Shared_State().SETTINGS_DATA.hkl_format = VERIF_HKL_FORMAT(format);
}

void Read_File_Keyword() {
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    Reset_Reflection_File();
    if (K.NB_ARG == 0) {
        CHECK_ARG("0", "FILE");
        return;
    }
    // The options after the name; a word that is none of them means a name cut at a blank.
    std::vector<std::string> options;
    F.HKL_FILE = File_Name_With_Options("FILE", {"PLOT", "NEG", "OUT_", "STAT", "NO_STAT", "FREE", "SHELX", "FMT="},
                                        &options);
    if (F.HKL_FILE.empty()) return;
    const std::string_view extension = File_Extension(F.HKL_FILE);
    if (extension.empty() && F.HKL_FILE.back() != '.') {
        F.HKL_FILE += ".hkl";
        F.HKL_FILE_HKL = true;
    } else {
        Set_File_Kind(extension);
    }
    if (!Reflection_File_Exists()) return;
    F.KEYWORD_FILE = true;

    for (const std::string& field : options) {
        if (Is_Option(field, "PLOT")) F.HKL_PLOT = true;
        else if (Is_Option(field, "NEG")) F.HKL_KEEP_AS_READ = false;
        else if (Is_Option(field, "OUT_")) Read_Out_Step(field);
        else if (Is_Option(field, "STAT")) Shared_State().SETTINGS_DATA.hkl_statistics = true;
        else if (Is_Option(field, "NO_STAT")) Shared_State().SETTINGS_DATA.hkl_statistics = false;
        else if (Is_Option(field, "FREE")) Shared_State().SETTINGS_DATA.hkl_free_format = true;
        else if (Is_Option(field, "SHELX")) Shared_State().SETTINGS_DATA.hkl_format = Shared_State().SETTINGS_DATA.hkl_format_SHELX;
        else if (Is_Option(field, "FMT=")) Read_Format_Option(field);
    }
}

// The short forms: a fixed file of the current folder, no options.
void Read_Import_File(const char* name, bool Keyword_Flags::*kind) {
    if (Expert_Form_Refused()) return;
    Reset_Reflection_File();
    Shared_State().KEYWORD_FLAGS.HKL_FILE = name;
    Shared_State().KEYWORD_FLAGS.*kind = true;
    if (!Reflection_File_Exists()) return;
    Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = true;
}

void Read_FIC() { Read_Import_File("import.cif", &Keyword_Flags::HKL_FILE_CIF); }
void Read_SCN() { Read_Import_File("import_shell_theta.hkl", &Keyword_Flags::HKL_FILE_HKL); }
void Read_FSD() { Read_Import_File("import_shell_d.hkl", &Keyword_Flags::HKL_FILE_HKL); }
void Read_FIT() { Read_Import_File("import_trans.hkl", &Keyword_Flags::HKL_FILE_HKL); }

// P4P: the name as typed, ".P4P" added to a name without extension; no name lets the executor
// offer the .P4P files of the current folder. The file is looked for when it is read.
void Read_P4P_Keyword() {
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    F.KEYWORD_P4P = true;
    if (K.NB_ARG == 0) {
        F.P4P_FILE_NAME.clear();
        return;
    }
    const std::string name = File_Name_With_Options("P4P", {});
    if (name.empty()) {
        F.KEYWORD_P4P = false;
        return;
    }
    F.P4P_FILE_NAME = File_Extension(name).empty() && name.back() != '.' ? name + ".P4P" : name;
}

}  // namespace

void Register_Reflection_File_Keywords() {
    static const Keyword_Form forms[] = {
        {"FILE", Read_File_Keyword}, {"READ_HKL", Read_File_Keyword}, {"FIC", Read_FIC},
        {"&FIC", Read_FIC},          {"SCN", Read_SCN},               {"&SCN", Read_SCN},
        {"FSD", Read_FSD},           {"&FSD", Read_FSD},              {"FIT", Read_FIT},
        {"&FIT", Read_FIT},          {"P4P", Read_P4P_Keyword},       {"READ_P4P", Read_P4P_Keyword},
    };
    Register_Keyword_Forms(forms);
}

}  // namespace Calculator
