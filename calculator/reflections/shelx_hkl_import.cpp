/*
 * Converts a SHELX .hkl file into a CIF reflection loop at the end of import.cif. The work takes
 * two calls of READ_SHELX_HKL: the "cos" call settles the read format and whether direction
 * cosines are present, and the later call uses both, so the order matters. The second call
 * collects its lines in memory and appends them in one go. The builders of the loop head and rows,
 * and the append itself, also serve the .RAW route.
 */
#include "calculator/reflections/shelx_hkl_import.hpp"

#include <cmath>

#include "calculator/cif/cif_block_lines.hpp"
#include "calculator/reflections/sorted_records.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "library/maths/text_filenames.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Cif_Lines::F;
using Cif_Lines::I;
using LTMD_Text_Utilities::Trim_Right;

// Holds one line on its way to the CIF rows; nothing of it goes into the shared reflection arrays.
struct Hkl_Record {
    int h = 0, k = 0, l = 0, code = 0;
    float F2 = 0.0f, sig = 0.0f;
    std::array<float, 6> cos{};
};

// One record under the read format; false when the format or the values do not convert.
bool Read_Record(std::string_view line, std::string_view format, Hkl_Record& r) {
    std::string padded(line);
    // The format may ask for columns that a short line does not have, such as the cosines; the
    // padding gives it blanks there. Longer lines keep their length.
    if (padded.size() < 256) padded.resize(256, ' ');
    // Reading into a local record leaves the caller's r as it was when a field fails halfway.
    Hkl_Record read;
    const runtime::Io_Result result = runtime::Read(padded, format, read.h, read.k, read.l, read.F2, read.sig,
                                                    read.code, read.cos[0], read.cos[1], read.cos[2], read.cos[3],
                                                    read.cos[4], read.cos[5]);
    if (!result.ok()) return false;
    // A field may convert and still be infinite or undefined, which would be no usable number in a
    // CIF row.
    if (!std::isfinite(read.F2) || !std::isfinite(read.sig)) return false;
    for (float c : read.cos)
        if (!std::isfinite(c)) return false;
    r = read;
    return true;
}

// Does not return. It also serves a file that exists but cannot be opened. In a P4P job it waits
// for one keyboard record first, whose content is ignored.
[[noreturn]] void Missing_File(const std::string& name) {
    WRITE_INFO("");
    WRITE_MESSAGE("  !! " + name + " does not exist  !! ");
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_P4P) {
        WRITE_INFO(" Press Enter to end the program.");
        std::string answer;
        (void)Read_Keyboard_Record(answer);
    }
    STOP_PROGRAM(1);
}

}  // namespace

// A name given on the command line wins and is used as it stands. Otherwise "crystal.p4p" gives
// "crystal.HKL", the cut keeping the dot, and a P4P name without a dot gives plain "HKL".
std::string P4P_Hkl_File_Name() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const std::string_view given = Trim_Right(Shared_State().COMMAND_LINE_FLAGS.ARG_HKL_FILE_NAME);
    if (!given.empty()) return std::string(given);
    const std::string_view p4p = Trim_Right(K.P4P_FILE_NAME);
    const std::size_t dot = p4p.find('.', LTMD_Text_Utilities::File_Name_Start(p4p));
    return dot == std::string_view::npos ? std::string("HKL") : std::string(p4p.substr(0, dot + 1)) + "HKL";
}

// A CIF loop matches values to names by their position, so the order of the items must stay that
// of the values in Cif_Reflection_Row and Cif_Cosine_Row: six values, or twelve with the cosines,
// which may run over two lines.
std::vector<std::string> Cif_Reflection_Loop_Head(bool with_cos) {
    std::vector<std::string> lines = {
        "",
        std::string(Cif_Lines::Dash_Line),
        with_cos ? "#                   HKL DATA from SAINT                                      #"
                 : "#                   HKL DATA from SADABS                                     #",
        std::string(Cif_Lines::Dash_Line),
        "",
        "loop_",
        "_refln_index_h",
        "_refln_index_k",
        "_refln_index_l",
        "_refln_F_squared_meas",
        "_refln_F_squared_sigma",
        "_refln_scale_group_code"};
    if (with_cos)
        for (const char* item : {"_refln_nonius_incident_cos_astar", "_refln_nonius_incident_cos_bstar",
                                 "_refln_nonius_incident_cos_cstar", "_refln_nonius_diffracted_cos_astar",
                                 "_refln_nonius_diffracted_cos_bstar", "_refln_nonius_diffracted_cos_cstar"})
            lines.emplace_back(item);
    return lines;
}

namespace {

// A value of a CIF row is a word of its own: a field that its value fills to the first column
// gets a blank before it (the row is then one column wider).
std::string Separated(std::string field) {
    // In five columns, 123 already starts with a blank and stays as it is, while -1234 fills the
    // field and becomes " -1234". Without the blank it would join the value before it.
    if (!field.empty() && field.front() != ' ') field.insert(field.begin(), ' ');
    return field;
}

}  // namespace

// The first index begins the row and needs no separator. The row is 37 columns wide while no field
// has to grow.
std::string Cif_Reflection_Row(int h, int k, int l, float F2, float sig, int code) {
    return I(h, 4) + Separated(I(k, 5)) + Separated(I(l, 5)) + Separated(Widening_F(F2, 9, 2)) +
           Separated(Widening_F(sig, 9, 2)) + Separated(I(code, 5));
}

std::string Cif_Cosine_Row(const std::array<float, 6>& cos) {
    std::string line = F(cos[0], 8, 5);
    // A cosine such as -0.12345 fills all eight columns, so the blank between the fields is
    // written explicitly.
    for (std::size_t j = 1; j < 6; ++j) line += " " + F(cos[j], 8, 5);
    return line;
}

bool Append_To_Import_Cif(const std::vector<std::string>& lines) {
    (void)runtime::Close(IMPORT_CIF_UNIT);
    runtime::Open_Options options;
    options.status = runtime::Status::Unknown;
    options.access = runtime::Access::Write;
    // Appending keeps what import.cif already holds; the loop goes after it.
    options.append = true;
    if (!runtime::Open(IMPORT_CIF_UNIT, "import.cif", options).ok()) {
        WRITE_INFO_FRAMED("  >> The file import.cif cannot be written.");
        return false;
    }
    bool ok = true;
    // The write stands to the left of && so that it still runs after an earlier failure; the first
    // failure is remembered in ok.
    for (const std::string& line : lines) ok = runtime::Write_Line(IMPORT_CIF_UNIT, line).ok() && ok;
    // The close counts as well, since buffered text may fail to reach the file just then.
    ok = runtime::Close(IMPORT_CIF_UNIT).ok() && ok;
    if (!ok) WRITE_INFO_FRAMED("  >> The file import.cif cannot be written.");
    return ok;
}

void READ_SHELX_HKL(std::string_view INPUT_STRING) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "READ_SHELX_HKL (" + std::string(Trim_Right(INPUT_STRING)) + ")");
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    Settings_Data& S = Shared_State().SETTINGS_DATA;
    const std::string name = P4P_Hkl_File_Name();
    if (!runtime::File_Exists(name)) Missing_File(name);
    const bool test_pass = INPUT_STRING.substr(0, 3) == "cos";
    if (test_pass) {
        WRITE_INFO("");
        WRITE_INFO("  . HKL file: " + name);
    }
    (void)runtime::Close(P4P_HKL_UNIT);
    if (!runtime::Open(P4P_HKL_UNIT, name).ok()) Missing_File(name);

    if (test_pass) {
        K.with_dir_cos = false;
        // The closing bracket belongs to the eleven characters compared, so "(3I4,2F8.2,I4)" is
        // kept. The short format reads neither code nor cosines. The replacement stays in the
        // shared settings, where the second call finds it.
        if (S.hkl_format.substr(0, 11) == "(3I4,2F8.2)") S.hkl_format = S.hkl_format_SHELX;
        std::string line;
        Hkl_Record r;
        // An empty file and a first line that does not fit the format end in the same message and
        // stop.
        const bool read = runtime::Read_Line(P4P_HKL_UNIT, line).ok() && Read_Record(line, Trim_Right(S.hkl_format), r);
        (void)runtime::Close(P4P_HKL_UNIT);
        if (!read) {
            WRITE_INFO("");
            WRITE_MESSAGE("  ! Error reading .hkl file. Wrong format " + std::string(Trim_Right(S.hkl_format)) + " ?");
            WRITE_INFO("");
            STOP_PROGRAM(1);
        }
        K.with_dir_cos = false;
        // The first record decides for the whole file, and one cosine that reaches the limit is
        // enough. The smallest positive value with five decimals, 0.00001, is above it.
        for (float c : r.cos)
            if (c >= 0.000001f) K.with_dir_cos = true;
        return;
    }

    // The flag comes from the "cos" call. It selects the head here and the cosine rows below, and
    // the two must agree.
    std::vector<std::string> lines = Cif_Reflection_Loop_Head(K.with_dir_cos);
    const std::string format(Trim_Right(S.hkl_format));
    std::string line;
    int line_number = 0;
    while (runtime::Read_Line(P4P_HKL_UNIT, line).ok()) {
        ++line_number;
        // Tested before decoding, so the blank line that ends the list is not reported as
        // unreadable.
        if (Trim_Right(line).empty()) break;
        Hkl_Record r;
        if (!Read_Record(line, format, r)) {
            WRITE_INFO("  >> Line " + std::to_string(line_number) + " of " + name + " cannot be read: it is skipped.");
            continue;
        }
        // The 0 0 0 line ends a SHELX file: it is no reflection.
        if (r.h == 0 && r.k == 0 && r.l == 0) break;
        // Lines are gathered until the input is closed; import.cif is not opened before that.
        lines.push_back(Cif_Reflection_Row(r.h, r.k, r.l, r.F2, r.sig, r.code));
        if (K.with_dir_cos) lines.push_back(Cif_Cosine_Row(r.cos));
    }
    (void)runtime::Close(P4P_HKL_UNIT);
    (void)Append_To_Import_Cif(lines);
}

}  // namespace Calculator
