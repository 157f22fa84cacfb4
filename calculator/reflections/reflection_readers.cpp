#include "calculator/reflections/reflection_readers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "calculator/cif/import_cif.hpp"
#include "calculator/geometry/cell_volume.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/reflections/reflection_checks.hpp"
#include "calculator/reflections/reflection_summary.hpp"
#include "calculator/reflections/saint_raw.hpp"
#include "calculator/reflections/sort_shells.hpp"
#include "calculator/shared/anticathode_selection.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

using LTMD_Text_Utilities::Trim_Right;

namespace {

void Trace(std::string_view text) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, text);
}

void Framed_Message(std::string_view text) {
    WRITE_INFO("");
    WRITE_INFO(text);
    WRITE_INFO("");
}

bool Is_Blank(std::string_view line) { return Trim_Right(line).empty(); }

// The free-format values of the .hkl branch: h, k, l, F2 and sigma separated by blanks or
// commas, taken from as many lines as needed (blank lines skipped); the word after the fifth value
// on its line, when it is an integer, is the batch number (an HKLF 5 file gives the twin
// components a negative one), 0 without it; what follows is ignored. Returns -1 at the end of the
// file, 0 with the five values, 1 for a record that cannot be converted (reported and skipped by
// the caller). A record of one line whose five values are plain numbers is converted value by
// value; any other goes through the list-directed read of its values. `line`, `values` and
// `record` are the caller's buffers, kept from record to record so that reading makes no
// allocation.
int Read_Free_Record(int& line_number, std::string& line, std::string& values, std::string& record, int& h, int& k,
                     int& l, float& F2, float& sig, int& batch) {
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
    int count = 0;
    values.clear();
    record.clear();
    batch = 0;
    while (count < 5) {
        if (!runtime::Read_Line(HKL_DATA_UNIT, line).ok()) return -1;
        ++line_number;
        if (line.size() > 256) line.resize(256);
        std::array<std::string_view, 5> tokens;
        int n = 0;
        const char* at = line.data();
        const char* const end = at + line.size();
        while (count + n < 5) {
            while (at < end && separator(*at)) ++at;
            if (at == end) break;
            const char* const start = at;
            while (at < end && !separator(*at)) ++at;
            tokens[std::size_t(n++)] = std::string_view(start, std::size_t(at - start));
        }
        if (count + n == 5) {
            while (at < end && separator(*at)) ++at;
            const char* const start = at;
            while (at < end && !separator(*at)) ++at;
            int code = 0;
            if (at > start && runtime::Read_List_Value(std::string_view(start, std::size_t(at - start)), code))
                batch = code;
        }
        if (count == 0 && n == 5 && runtime::Read_List_Value(tokens[0], h) && runtime::Read_List_Value(tokens[1], k) &&
            runtime::Read_List_Value(tokens[2], l) && runtime::Read_List_Value(tokens[3], F2) &&
            runtime::Read_List_Value(tokens[4], sig) && Usable_Reflection_Values(F2, sig))
            return 0;
        for (int i = 0; i < n; ++i) {
            values.append(tokens[std::size_t(i)]);
            values.push_back(' ');
        }
        count += n;
        if (!Is_Blank(line)) {
            if (!record.empty()) record += " / ";
            record += Trim_Right(line);
        }
    }
    if (!runtime::Read_List(values, h, k, l, F2, sig).ok()) return 1;
    if (!Usable_Reflection_Values(F2, sig)) return 1;
    return 0;
}

// The first words of a line separated by blanks or tabs, as many as a row of a reflection file
// can hold and one more (so that "more than six" is seen), without allocating: the readers
// split every row of files of millions of reflections.
struct Row_Words {
    static constexpr std::size_t Most = 7;
    std::array<std::string_view, Most> word;
    std::size_t size = 0;  // stops at Most
    std::string_view operator[](std::size_t i) const { return word[i]; }
};

Row_Words Words(std::string_view line) {
    Row_Words words;
    std::size_t i = 0;
    while (i < line.size() && words.size < Row_Words::Most) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        words.word[words.size++] = line.substr(start, i - start);
    }
    return words;
}

// A reflection row of a CIF loop: h, k, l, F2, sigma and code. A row of six words, or of five
// (a loop without the scale group code, as cctbx writes it: the code is 0 then, as the blank
// column gives), is read word by word, as a CIF value list is, so that a value wider than its
// column (or a loop written by another program) is read whole; any other row, and a row of
// five words that are not five numbers (two full columns run together), by the columns
// (i4,2i5,2F9.2,I5).
bool Read_Cif_Row(std::string_view line, int& h, int& k, int& l, float& F2, float& sig, int& code) {
    const Row_Words w = Words(line);
    bool ok = false;
    if (w.size == 5 || w.size == 6) {
        code = 0;
        ok = runtime::Read_List_Value(w[0], h) && runtime::Read_List_Value(w[1], k) &&
             runtime::Read_List_Value(w[2], l) && runtime::Read_List_Value(w[3], F2) &&
             runtime::Read_List_Value(w[4], sig) && (w.size == 5 || runtime::Read_List_Value(w[5], code));
    }
    if (!ok && w.size != 6) ok = runtime::Read(line, "(i4,2i5,2F9.2,I5)", h, k, l, F2, sig, code).ok();
    return ok && Usable_Reflection_Values(F2, sig);
}

// The six direction cosines of the line after a CIF reflection row: six words, or else the
// columns (F8.5,5F9.5).
bool Read_Cif_Cosines(std::string_view line, std::array<float, 6>& cos) {
    const Row_Words w = Words(line);
    std::array<float, 6> read{};
    bool ok = true;
    if (w.size == 6)
        for (std::size_t j = 0; j < 6; ++j) ok = ok && runtime::Read_List_Value(w[j], read[j]);
    else
        ok = runtime::Read(line, "(F8.5,5F9.5)", read[0], read[1], read[2], read[3], read[4], read[5]).ok();
    for (float c : read) ok = ok && std::isfinite(c);
    if (ok) cos = read;
    return ok;
}

// The number of fields of a first line that is a whole SHELX record, counted by its columns:
// 6 for a line of exactly 32 characters (3I4,2F8.2,I4), 12 for one of exactly 80 with the six
// cosines, when every field of the layout holds a value and the line reads under it; 0 for
// any other line. Fields that fill their columns touch ("   1   0   012345.67 1234.56   1",
// "  10-10  12 ..."), so that such a line counts fewer blank-separated fields than it holds.
int Shelx_Record_Fields(std::string_view line) {
    const std::string_view text = Trim_Right(line);
    const int fields = text.size() == 32 ? 6 : text.size() == 80 ? 12 : 0;
    static constexpr std::array<std::size_t, 12> widths = {4, 4, 4, 8, 8, 4, 8, 8, 8, 8, 8, 8};
    std::size_t at = 0;
    for (int i = 0; i < fields; ++i) {
        if (Is_Blank(text.substr(at, widths[std::size_t(i)]))) return 0;
        at += widths[std::size_t(i)];
    }
    int h = 0, k = 0, l = 0, code = 0;
    float F2 = 0.0f, sig = 0.0f;
    std::array<float, 6> cos{};
    if (fields == 6) return runtime::Read(text, "(3I4,2F8.2,I4)", h, k, l, F2, sig, code).ok() ? 6 : 0;
    if (fields == 12)
        return runtime::Read(text, "(3I4,2F8.2,I4,6F8.5)", h, k, l, F2, sig, code, cos[0], cos[1], cos[2], cos[3], cos[4],
                             cos[5])
                       .ok()
                   ? 12
                   : 0;
    return 0;
}

// The SHELX .hkl branch; returns true when the data were read to their end.
bool Read_Shelx_Data() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    Settings_Data& S = Shared_State().SETTINGS_DATA;
    std::string& first = F.READ_LINE;
    first.clear();
    if (!runtime::Read_Line(HKL_DATA_UNIT, first).ok()) {
        Framed_Message(" > Problem reading HKL file in free format !");
        return false;
    }
    if (first.size() > 256) first.resize(256);
    int NB_COL = 0;
    NOMBRE_DE_COLONNES(first, NB_COL);
    // A fixed-format record is defined by its columns: with a SHELX read format, a first line
    // that is a whole SHELX record counts the fields of its layout, also when they touch.
    if (!S.hkl_free_format && U_CASE(S.hkl_format.substr(0, 9)) == "(3I4,2F8.")
        NB_COL = std::max(NB_COL, Shelx_Record_Fields(first));
    if (S.hkl_free_format && NB_COL < 5) {
        Framed_Message(" > Problem reading HKL file in free format : at least 5 columns have to be present !");
        return false;
    }
    if (U_CASE(S.hkl_format.substr(0, 11)) == "(3I4,2F8.2)") {
        if (NB_COL == 6) S.hkl_format = "(3I4,2F8.4,I4)";
        else if (NB_COL == 12) S.hkl_format = S.hkl_format_SHELX;
    }
    (void)runtime::Rewind(HKL_DATA_UNIT);
    if (S.hkl_free_format)
        Trace("READ (in free format) and CHECK HKL");
    else
        Trace("READ (format=" + std::string(Trim_Right(S.hkl_format)) + ") and CHECK HKL !!");

    const std::string format(Trim_Right(S.hkl_format));
    int line_number = 0;
    // HKLF 5: a line with a negative batch number is a twin component that overlaps the
    // reflection of the next line, not a reflection of its own.
    int twin_components = 0;
    // The buffers of the records, kept from line to line.
    std::string line, free_line, free_values;
    for (;;) {
        int H_ = 0, K_ = 0, L_ = 0, CODE_ = 0;
        float F2_ = 0.0f, SIG_F2_ = 0.0f;
        std::array<float, 6>& cos = F.cos_dir_read;
        if (S.hkl_free_format) {
            const int status =
                Read_Free_Record(line_number, free_line, free_values, line, H_, K_, L_, F2_, SIG_F2_, CODE_);
            if (status < 0) break;
            if (status > 0) {
                Report_Unreadable_Record(line_number, line);
                continue;
            }
        } else {
            if (!runtime::Read_Line(HKL_DATA_UNIT, line).ok()) break;
            ++line_number;
            if (line.size() > 256) line.resize(256);
            runtime::Io_Result r;
            if (NB_COL == 5) r = runtime::Read(line, format, H_, K_, L_, F2_, SIG_F2_);
            else if (NB_COL == 6) r = runtime::Read(line, format, H_, K_, L_, F2_, SIG_F2_, CODE_);
            else r = runtime::Read(line, format, H_, K_, L_, F2_, SIG_F2_, CODE_, cos[0], cos[1], cos[2], cos[3], cos[4], cos[5]);
            if (r.iostat == runtime::Io_Result::Bad_Format) {
                Framed_Message("  >> The read format " + format + " cannot be used: no reflection read.");
                return false;
            }
            bool finite = Usable_Reflection_Values(F2_, SIG_F2_);
            for (float c : cos) finite = finite && std::isfinite(c);
            if (!r.ok() || !finite) {
                cos = {};
                Report_Unreadable_Record(line_number, line);
                continue;
            }
        }
        if (H_ == 0 && K_ == 0 && L_ == 0) break;
        if ((NB_COL == 6 || S.hkl_free_format) && CODE_ < 0) {
            ++twin_components;
            continue;
        }
        CHECK_HKL(H_, K_, L_, F2_, SIG_F2_, CODE_, cos);
        if (Shared_State().HKL_ARRAYS.hkl_count == 1) {
            bool any = false;
            for (float c : cos) any = any || !(c < 0.000001f);
            F.with_dir_cos = any;
        }
    }
    if (twin_components > 0)
        Framed_Message("  > " + std::string(Trim_Right(F.HKL_FILE)) + " is an HKLF 5 file: its " +
                       std::to_string(twin_components) +
                       " twin-component lines (negative batch number) are left out; each reflection is read from "
                       "the line of positive batch that ends its group.");
    F.HKL_DATA_LOADED = true;
    F.HKL_FILE_SHELX = F.HKL_FILE;
    return true;
}

// The CIF branch: the head of import.cif, then its reflection loop, copied to import.HKL or
// import_cos.HKL.
bool Read_Cif_Data() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    Cell_And_Beam_Data& C = Shared_State().CELL_AND_BEAM_DATA;
    const int unit = HKL_DATA_UNIT;

    // The wavelength and the cell count as known only when the file gave them.
    float wavelength = -1.0f;
    GET_WAVELENGTH_FROM_CIF_FILE(unit, wavelength);
    if (wavelength > 0.0f) {
        C.wavelength = wavelength;
        F.KEYWORD_WAVE = true;
        Select_Anticathode_Of_Wavelength();
    }
    bool all_found = false;
    std::array<float, 6> cell = C.PARAM, cell_esd = C.PARAM_ESD;
    GET_CELL_PARAMETERS_FROM_CIF_FILE(unit, cell, cell_esd, &all_found);
    GET_UB_MATRIX_FROM_CIF_FILE(unit, C.UB_MATRIX);
    // Parameters that make no cell are refused as the CELL keyword refuses them: the cell in
    // force stays, and the reflections are still read.
    if (all_found) {
        if (const std::string refusal = Cell_Refusal(cell); !refusal.empty()) {
            NOTE_FAILED_INPUT_FILE(F.HKL_FILE, "Bad cell parameters in this file: " + refusal);
            all_found = false;
        }
    }
    if (all_found) {
        C.PARAM = cell;
        C.PARAM_ESD = cell_esd;
        F.KEYWORD_CELL = true;
        // The uncertainties the file gave are known: a CIF written afterwards keeps them.
        F.CELL_ESD_KNOWN = std::any_of(C.PARAM_ESD.begin(), C.PARAM_ESD.end(), [](float e) { return e > 0.0f; });
        VOLUME_CALCULATION("no_out");  // lowers KEYWORD_CELL for parameters that give no cell
    }
    GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(unit, C.CELL_CRYSTAL_SYSTEM);
    GET_CIF_PARAMETERS_FROM_IMPORT_CIF(unit);
    GET_H_M_FROM_CIF_FILE(unit, F.UNIT_CELL_SPG_TEXT);
    READ_LINES_BEFORE_HKL(unit, F.with_dir_cos);

    F.HKL_FILE_SHELX = F.with_dir_cos ? "import_cos.HKL" : "import.HKL";
    if (!Open_Copy_File(F.HKL_FILE_SHELX)) {
        F.HKL_FILE_SHELX.clear();
        return false;
    }
    Trace(F.with_dir_cos ? "READ (with dir. cos.) and CHECK HKL" : "READ (without dir. cos.) and CHECK HKL");

    int line_number = 0;
    // The rows as read: the copy is written after the loop, with one divisor that keeps every
    // value in its F8.2 column.
    struct Row {
        int h, k, l, code;
        float F2, sig;
        std::array<float, 6> cos;
    };
    std::vector<Row> rows;
    std::string line, second;
    for (;;) {
        int H_ = 0, K_ = 0, L_ = 0, CODE_ = 0;
        float F2_ = 0.0f, SIG_F2_ = 0.0f;
        if (!runtime::Read_Line(unit, line).ok()) break;
        ++line_number;
        if (!Read_Cif_Row(line, H_, K_, L_, F2_, SIG_F2_, CODE_)) {
            if (F.with_dir_cos) break;
            Report_Unreadable_Record(line_number, line);
            continue;
        }
        if (H_ == 0 && K_ == 0 && L_ == 0) break;
        std::array<float, 6>& cos = F.cos_dir_read;
        if (F.with_dir_cos) {
            if (!runtime::Read_Line(unit, second).ok()) break;
            ++line_number;
            std::array<float, 6> read{};
            if (!Read_Cif_Cosines(second, read)) break;
            cos = read;
        }
        rows.push_back({H_, K_, L_, CODE_, F2_, SIG_F2_, cos});
        CHECK_HKL(H_, K_, L_, F2_, SIG_F2_, CODE_, cos);
    }
    float low = 0.0f, high = 0.0f;
    for (const Row& r : rows)
        for (float v : {r.F2, r.sig}) low = std::min(low, v), high = std::max(high, v);
    int power = 0;
    const float divisor = Copy_Divisor(low, high, 1.0f, power);
    F.COPY_DIV_10 = power;
    std::string record;  // kept from row to row
    for (const Row& r : rows) {
        record.clear();
        for (int index : {r.h, r.k, r.l}) Append_I4(record, index);
        record += Copy_Real(r.F2 / divisor, 8, 2);
        record += Copy_Real(r.sig / divisor, 8, 2);
        Append_I4(record, r.code);
        if (F.with_dir_cos)
            for (float c : r.cos) record += Copy_Real(c, 8, 5);
        (void)runtime::Write_Line(HKL_COPY_UNIT, record);
    }
    F.HKL_DATA_LOADED = true;
    return true;
}

}  // namespace

bool Open_Copy_File(const std::string& name) {
    (void)runtime::Close(HKL_COPY_UNIT);
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    if (runtime::Open(HKL_COPY_UNIT, name, options).ok()) return true;
    Framed_Message("  >> The file " + name + " cannot be written.");
    return false;
}

std::string Copy_Real(float value, int width, int decimals) {
    // A finite value that fills the field exactly or with leading blanks: the direct conversion
    // gives the digits of the formatted write without building a format.
    if (std::isfinite(value) && std::fabs(value) < 1.0e15f && width > 0 && width <= 40 && decimals >= 0 &&
        decimals < width) {
        std::string text;
        if (runtime::Append_Fixed_Direct(text, static_cast<double>(value), width, decimals)) return text;
    }
    const std::string format = "(F" + std::to_string(width) + "." + std::to_string(decimals) + ")";
    std::string text = runtime::Format(format, value);
    if (text.find('*') == std::string::npos) return text;
    for (int w = width + 1; w <= 40; ++w) {
        text = runtime::Format("(F" + std::to_string(w) + "." + std::to_string(decimals) + ")", value);
        if (text.find('*') == std::string::npos) return " " + text;
    }
    return " " + text;
}

float Copy_Divisor(float low, float high, float base, int& power, int width, int decimals) {
    power = 0;
    float divisor = base;
    // A non-finite value is never stored; 38 divisions bring any single-precision value in.
    auto fits = [&](float v) { return !std::isfinite(v) || Copy_Real(v / divisor, width, decimals).size() == std::size_t(width); };
    while (power < 38 && !(fits(low) && fits(high))) {
        divisor *= 10.0f;
        ++power;
    }
    return divisor;
}

std::string Copy_Scaling_Message(int power, std::string_view file, std::string_view columns) {
    return " >> F2 and sigmas of " + std::string(file) + " have been divided by 10**" + runtime::Format("(I2)", power) +
           " to fit its " + std::string(columns) + " columns";
}

void Copy_Extremes(float& low, float& high) {
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    low = high = 0.0f;
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(A.hkl_count, 0)), A.F2.size(), A.sig_F2.size()});
    for (std::size_t i = 0; i < n; ++i)
        for (float v : {A.F2[i], A.sig_F2[i]}) {
            if (!std::isfinite(v)) continue;
            low = std::min(low, v);
            high = std::max(high, v);
        }
}

void Append_I4(std::string& text, int value) {
    runtime::Append_Integer(text, value, 4);
}

void Report_Unreadable_Record(int line_number, std::string_view line) {
    WRITE_INFO("  >> Unreadable reflection record, line " + std::to_string(line_number) + " (skipped): " +
               std::string(Trim_Right(line.substr(0, std::min<std::size_t>(line.size(), 256)))));
}

std::string Copy_File_Name(std::string_view data_file, std::string_view suffix_with_dot,
                           std::string_view suffix_without_dot) {
    const std::string_view trimmed = Trim_Right(data_file);
    if (File_Extension(trimmed).empty() && (trimmed.empty() || trimmed.back() != '.'))
        return std::string(trimmed) + std::string(suffix_without_dot);
    return std::string(Trim_Right(File_Stem(trimmed))) + std::string(suffix_with_dot);
}

void READ_DATA_FILE(bool& data_ok) {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    Trace("READ_DATA_FILE");
    WRITE_INFO(" ");
    WRITE_INFO("  ... Reading data ...");
    WRITE_INFO(" ");
    data_ok = false;
    Shared_State().HKL_ARRAYS.hkl_count = 0;
    F.n_ref_2sig = F.n_ref_3sig = F.n_ref_neg = 0;
    F.cos_dir_read = {};
    F.HKL_FILE_SHELX.clear();
    F.with_dir_cos = false;
    F.M95_comment_count = 0;
    F.COPY_DIV_10 = 0;

    bool read = false;
    if (F.HKL_FILE_HKL) read = Read_Shelx_Data();
    else if (F.HKL_FILE_CIF) read = Read_Cif_Data();
    else if (F.HKL_FILE_RAW) read = READ_RAW_DATA();
    else if (F.HKL_FILE_M91) read = READ_M91_DATA();
    else if (F.HKL_FILE_M95) read = READ_M95_DATA();
    else if (F.HKL_FILE_INT) read = READ_INT_DATA();
    else if (F.HKL_FILE_COL) read = READ_COL_DATA();
    else {
        // No keyword selects final.y files as reflection files: they are an unknown format here.
        Framed_Message("  >>>> Unknown data file format <<<<");
        (void)runtime::Close(HKL_DATA_UNIT);
        (void)runtime::Close(HKL_COPY_UNIT);
        return;
    }
    if (!read) {
        // A load given up early closes its files too, so that the next request can open them.
        (void)runtime::Close(HKL_DATA_UNIT);
        (void)runtime::Close(HKL_COPY_UNIT);
        F.data_ok = false;
        return;
    }
    data_ok = true;
    F.HKL_DATA_LOADED = true;
    F.data_ok = true;
    END_READ_DATA_FILE(data_ok);
    // The summary closes both units; closing again does nothing when it has.
    (void)runtime::Close(HKL_DATA_UNIT);
    (void)runtime::Close(HKL_COPY_UNIT);
    F.data_ok = data_ok;
}

}  // namespace Calculator
