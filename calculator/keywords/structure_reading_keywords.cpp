// Readings of the structure-file keywords: the file name (as typed, with its folder), its
// default extension, the test that the file exists, and the PYMOL, Q_PEAKS and BROWSE options.
// The executors open and read the file afterwards.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

const std::string& Field(int i) { return Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i)]; }


// The file name of a path: what follows its last "/" or "\".
std::string_view Name_Part(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The extension of a path: what follows the last "." of its file name ("" when none).
std::string_view Extension(std::string_view path) {
    const std::string_view name = Name_Part(path);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

// The name of the file to read, from the first argument (whole between quotes; a name that
// stops at a blank before words that are not the keyword's options is refused, and the name is
// then empty). A name whose file name has an extension (for READ_RCF: the extension RCF) is
// taken as it stands; any other gets the default extension.
enum class Marker { Any_Extension, Rcf_Extension };
std::string File_Name_Argument(std::string_view default_extension, Marker marker,
                               std::initializer_list<std::string_view> options = {},
                               std::vector<std::string>* option_words = nullptr) {
    const std::string name =
        File_Name_With_Options(Shared_State().KEYWORD_LINE.INPUT_KEYWORD, options, option_words);
    if (name.empty()) return {};
    const std::string_view extension = Extension(name);
    const bool complete = marker == Marker::Rcf_Extension ? U_CASE(extension) == "RCF"
                                                          : Name_Part(name).find('.') != std::string_view::npos;
    return complete ? name : name + std::string(default_extension);
}

// Whether the named file exists; a missing file is reported, counted against a job and its name
// variable blanked.
bool File_Found(std::string& FILE_NAME) {
    bool FILE_EXIST = false;
    TEST_FILE_EXIST(Trim_Right(FILE_NAME), FILE_EXIST, "out");
    if (!FILE_EXIST) {
        COUNT_FAILED_INPUT_FILE();
        FILE_NAME.clear();
    }
    return FILE_EXIST;
}

// READ_CEL and READ_CIF: a PYMOL... word after the file name asks for the CIF file for PyMOL;
// without one the setting is turned off for this file.
void Read_Pymol_Option(const std::vector<std::string>& option_words) {
    bool& pymol = Shared_State().SETTINGS_DATA.create_CIF_PYMOL;
    pymol = false;
    for (const std::string& word : option_words)
        if (word.starts_with("PYMOL")) pymol = true;
}

void Read_Cel() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    if (Shared_State().KEYWORD_LINE.NB_ARG == 0) {
        CHECK_ARG("0", "READ_CEL");
        return;
    }
    std::vector<std::string> options;
    F.CEL_FILE_NAME = File_Name_Argument(".CEL", Marker::Any_Extension, {"PYMOL"}, &options);
    if (F.CEL_FILE_NAME.empty() || !File_Found(F.CEL_FILE_NAME)) return;
    Read_Pymol_Option(options);
    F.KEYWORD_READ_CEL = true;
}

void Read_Cif() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    if (Shared_State().KEYWORD_LINE.NB_ARG == 0) {
        CHECK_ARG("0", "READ_CIF");
        return;
    }
    std::vector<std::string> options;
    F.CIF_FILE_NAME = File_Name_Argument(".CIF", Marker::Any_Extension, {"PYMOL"}, &options);
    if (F.CIF_FILE_NAME.empty() || !File_Found(F.CIF_FILE_NAME)) return;
    Read_Pymol_Option(options);
    F.KEYWORD_READ_CIF = true;
}

void Read_Ins() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    if (Shared_State().KEYWORD_LINE.NB_ARG == 0) {
        CHECK_ARG("0", "READ_INS");
        return;
    }
    std::vector<std::string> options;
    F.INS_FILE_NAME = File_Name_Argument(".INS", Marker::Any_Extension, {"PYMOL", "Q_PEAKS"}, &options);
    if (F.INS_FILE_NAME.empty()) return;
    // The two options take exact words; they are set before the file is looked for.
    Shared_State().SETTINGS_DATA.create_CIF_PYMOL = false;
    F.READ_Q_PEAKS = false;
    for (const std::string& word : options) {
        if (word == "PYMOL") Shared_State().SETTINGS_DATA.create_CIF_PYMOL = true;
        if (word == "Q_PEAKS") F.READ_Q_PEAKS = true;
    }
    if (!File_Found(F.INS_FILE_NAME)) return;
    F.KEYWORD_READ_INS = true;
    F.KEYWORD_CELL = true;
}

void Read_Rcf() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    if (Shared_State().KEYWORD_LINE.NB_ARG == 0) {
        CHECK_ARG("0", "READ_RCF");
        return;
    }
    F.RCF_FILE_NAME = File_Name_Argument(".RCF", Marker::Rcf_Extension);
    if (F.RCF_FILE_NAME.empty() || !File_Found(F.RCF_FILE_NAME)) return;
    F.KEYWORD_READ_RCF = true;
}

void Read_Faces() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    F.FACES_FILE_NAME = Shared_State().KEYWORD_LINE.NB_ARG == 0 ? std::string("absorb.ins")
                                                 : File_Name_Argument(".INS", Marker::Any_Extension);
    if (F.FACES_FILE_NAME.empty() || !File_Found(F.FACES_FILE_NAME)) return;
    F.KEYWORD_READ_FACES = true;
}

void Read_Tidy_Out() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    F.TIDY_OUT_FILE_NAME = Shared_State().KEYWORD_LINE.NB_ARG == 0
                               ? std::string("stidy.out")
                               : File_Name_With_Options(Shared_State().KEYWORD_LINE.INPUT_KEYWORD, {});
    if (F.TIDY_OUT_FILE_NAME.empty() || !File_Found(F.TIDY_OUT_FILE_NAME)) return;
    F.KEYWORD_READ_TIDY_OUT = true;
}

// nreport.html is always the file; whether it exists is the executor's test.
void Read_Nreport() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    F.KEYWORD_READ_NREPORT = true;
    F.NREPORT_BROWSE = Shared_State().KEYWORD_LINE.NB_ARG > 0 && Field(0).starts_with("BROWSE");
}

constexpr Keyword_Form Structure_Reading_Forms[] = {
    {"READ_NREPORT", Read_Nreport},
    {"READ_NREPORT_HTML", Read_Nreport},
    {"READ_HTMLREPORT", Read_Nreport},
    {"READ_CEL", Read_Cel},
    {"READ_CEL_FILE", Read_Cel},
    {"READ_POWDERCELL", Read_Cel},
    {"READ_CIF", Read_Cif},
    {"READ_CIF_FILE", Read_Cif},
    {"CIF_FILE", Read_Cif},
    {"READ_FACES", Read_Faces},
    {"FACES", Read_Faces},
    {"READ_INS", Read_Ins},
    {"READ_INS_FILE", Read_Ins},
    {"INS_FILE", Read_Ins},
    {"READ_RCF", Read_Rcf},
    {"READ_RCF_FILE", Read_Rcf},
    {"RCF_FILE", Read_Rcf},
    {"READ_TIDY_OUT", Read_Tidy_Out},
};

}  // namespace

void Register_Structure_Reading_Keywords() { Register_Keyword_Forms(Structure_Reading_Forms); }

}  // namespace Calculator
