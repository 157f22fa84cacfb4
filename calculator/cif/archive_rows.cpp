/*
 * Rewrites the data rows of one CIF loop per call in fixed columns. Each WRITE_ARCHIVE routine
 * hands Copy_Rows a lambda that splits a row with Split_Archive_Row, chooses a layout text and
 * writes the result of Lay_Out_Row. Layouts for numbers come from GET_FMT through Numbers_Layout,
 * the other widths are fixed here. A row that cannot be laid out goes out as read, an empty layout
 * being the usual signal for it. The atom-site routine also needs the column positions in
 * KEYWORD_FLAGS, which must describe the current loop before it is called.
 */
#include "calculator/cif/archive_rows.hpp"

#include <algorithm>
#include <cctype>
#include <span>

#include "calculator/cif/cif_items.hpp"
#include "calculator/cif/cif_output.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

constexpr std::size_t Max_Row_Fields = 16;

using LTMD_Text_Utilities::Trim_Blanks;

// Reads the rows of one loop; row() writes each non-blank one. The last line read (blank, or
// what a failed read left) stays in READ_LINE.
template <class F>
void Copy_Rows(int in_unit, F row) {
    std::string line;
    for (;;) {
        line.clear();
        const bool read = runtime::Read_Line(in_unit, line).ok();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Stored before the test, so that the line that stops the loop is there for the caller,
        // without its CR.
        Shared_State().KEYWORD_FLAGS.READ_LINE = line;
        if (!read || Trim_Blanks(line).empty()) return;
        row(line);
    }
}

// The row as its layout gives it, or as it was read when the fields do not fill the layout.
std::string Formatted_Or_Read(std::string_view layout, const std::vector<std::string>& fields, std::size_t n,
                              std::string_view row) {
    // Both tests count: Numbers_Layout answers with an empty layout when it cannot serve a row,
    // and Lay_Out_Row would silently leave cells blank for missing fields.
    if (layout.empty() || fields.size() < n) return std::string(row);
    return Lay_Out_Row(layout, fields);
}

// The 80-column rule: a formatted line longer than 80 columns is replaced by the row as read
// unless fixed columns are asked for whatever the width.
std::string Within_80(const std::string& formatted, std::string_view row) {
    // The width is taken without outer blanks; 80 still passes, 81 falls back to the row as read.
    if (Trim_Blanks(formatted).size() > 80 && !Shared_State().SETTINGS_DATA.CIF_format80) return std::string(row);
    return formatted;
}

// Gets from GET_FMT the layout of count neighbouring fields, first being a 1-based position.
// Position 0 and a range past the last field return an empty text, which also keeps subspan within
// bounds: first 2 and count 6 need 1 + 6 = 7 fields.
std::string Numbers_Layout(const std::vector<std::string>& fields, std::size_t first, int count, int option) {
    if (first == 0 || first - 1 + static_cast<std::size_t>(count) > fields.size()) return {};
    std::string fmt;
    GET_FMT(count, std::span<const std::string>(fields).subspan(first - 1, static_cast<std::size_t>(count)), fmt,
            option);
    return std::string(Trim_Blanks(fmt));
}

}  // namespace

// after_value tells a separating comma from one that marks an empty value. In "C1,,0.5" the first
// comma only clears the flag set by C1, the second finds it clear and adds an empty value, so
// three values result. A comma at the start of the row adds one too.
std::vector<std::string> Split_Archive_Row(std::string_view row, std::size_t max_fields) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    bool after_value = false;
    while (i < row.size() && fields.size() < max_fields) {
        const char c = row[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (c == ',') {
            if (!after_value) fields.emplace_back();  // ",," leaves an empty value
            after_value = false;
            ++i;
            continue;
        }
        // Tested only where a value would begin, so a slash inside an unquoted value such as "a/b"
        // is kept.
        if (c == '/') break;
        std::string value;
        if (c == '\'' || c == '"') {
            // The next quote of the same kind closes the value, so the other kind may stand inside
            // it. Without one, the value runs to the end of the row.
            const auto end = row.find(c, i + 1);
            value = std::string(row.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
            i = end == std::string_view::npos ? row.size() : end + 1;
            // A value that holds blanks keeps its quotes, so that it stays one value when written.
            if (value.empty() || value.find(' ') != std::string::npos) value = c + value + c;
        } else {
            const auto end = Archive_Value_End(row, i);
            value = std::string(row.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
            i = end == std::string_view::npos ? row.size() : end;
        }
        fields.push_back(value);
        after_value = true;
    }
    return fields;
}

// Works in two passes: the layout is expanded to single steps, "2a5,x" becoming two text cells of
// 5 and one blank, then the fields fill the text cells. Fields beyond the last cell are not
// written, so a layout needs a text cell for each value to be kept.
std::string Lay_Out_Row(std::string_view layout, const std::vector<std::string>& fields) {
    struct Step {
        bool text;
        std::size_t width;
    };
    std::vector<Step> steps;
    std::size_t p = 0;
    while (p < layout.size()) {
        auto end = layout.find(',', p);
        if (end == std::string_view::npos) end = layout.size();
        const std::string_view item = Trim_Blanks(layout.substr(p, end - p));
        p = end + 1;
        if (item.empty()) continue;
        std::size_t k = 0;
        while (k < item.size() && std::isdigit(static_cast<unsigned char>(item[k]))) ++k;
        const std::size_t count = k ? std::stoul(std::string(item.substr(0, k))) : 1;
        const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(k < item.size() ? item[k] : ' ')));
        const std::string_view width_text = item.substr(std::min(k + 1, item.size()));
        const std::size_t width = width_text.empty() ? 1 : std::stoul(std::string(width_text));
        if (kind == 'x')
            steps.push_back({false, count});  // nx, or x alone
        else if (kind == 'a')
            for (std::size_t r = 0; r < count; ++r) steps.push_back({true, width});
    }
    std::string line;
    std::size_t field = 0;
    for (std::size_t s = 0; s < steps.size(); ++s) {
        if (!steps[s].text) {
            line.append(steps[s].width, ' ');
            continue;
        }
        const std::string value = field < fields.size() ? fields[field] : std::string();
        ++field;
        std::string cell = value;
        if (cell.size() < steps[s].width) cell.resize(steps[s].width, ' ');
        // field already points at the next value here. "C10AB" fills a5, so it takes six columns
        // when another text cell follows, and the rest of the row moves one to the right. Before
        // an x step no blank is added, as that step separates the values.
        const bool text_next = s + 1 < steps.size() && steps[s + 1].text && field < fields.size();
        if (value.size() >= steps[s].width && text_next) cell.push_back(' ');
        line += cell;
    }
    const auto last = line.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : line.substr(0, last + 1);
}

// Builds the layout from the column count and the 1-based positions in KEYWORD_FLAGS. The type
// symbol must be the second or the last column, else the layout is empty. The pieces have to add
// up to the columns: with a refinement flag and 12 columns, label, type and 4 numbers, then 2 and
// 4 more, make 6 + 2 + 4 = 12; a 13th is the multiplicity.
std::string Atom_Site_Row_Layout(const std::vector<std::string>& fields, std::string_view numbers) {
    const Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    const int n = k.CIF_ATOM_SITE_NB;
    if (numbers.empty() || n < 1 || n > static_cast<int>(Max_Row_Fields) || static_cast<int>(fields.size()) < n) return {};
    const auto field = [&](int position) -> std::string_view {
        return position >= 1 && position <= static_cast<int>(fields.size()) ? Trim_Blanks(fields[static_cast<std::size_t>(position - 1)])
                                                                             : std::string_view{};
    };
    const int t = k.CIF_NUMOR_TYPE_SYMBOL;
    const bool second = t == 2;
    if (!second && t != n) return {};
    const std::string head = second ? "a5,a3," : "a5,";
    const std::string tail = second ? "" : ",a3";
    const std::size_t m = field(k.CIF_NUMOR_SYMMETRY_MULTIPLICITY).size();
    const std::size_t o = field(k.CIF_NUMOR_OCCUPANCY).size();
    std::string middle;
    if (k.CIF_NUMOR_REFINEMENT_FLAG != 0) {
        // In CIF a P marks a partial occupancy, which may carry decimals and an uncertainty, hence
        // 10 columns for it and not 2.
        const bool p = field(k.CIF_NUMOR_REFINEMENT_FLAG).find('P') != std::string_view::npos;
        const std::string occupancy = p ? ",a5,a10" : ",a5,a2";
        const std::string rest = p ? ",a5,a4,2a2" : ",a5,a3,2a2";
        if (n == 12)
            middle = occupancy + rest;
        else
            middle = occupancy + (m == 1 ? ",a2" : ",a3") + rest;
    } else {
        if (n != 11) return {};
        middle = std::string(o == 1 ? ",a5,a2" : ",a5,a7") + ",a5,a3,a2";
    }
    return head + std::string(numbers) + middle + tail;
}

void WRITE_ARCHIVE_ATOM_TYPE_ROWS(int in_unit, int out_unit) {
    Copy_Rows(in_unit, [out_unit](const std::string& row) {
        // The scattering source is the fifth value: the quoted text after the four fields (the
        // symbols may be quoted too). A row that holds it on the next line, as SHELXL writes it,
        // is copied as it was read.
        const std::vector<std::string> f = Split_Archive_Row(row, 5);
        if (f.size() < 5 || f[4].find_first_of("'\"") != 0) {
            WRITE_CIF(out_unit, row);
            return;
        }
        // The quoted scattering source, quotes kept, from column 26.
        std::vector<std::string> fields(f.begin(), f.begin() + 4);
        // The search starts past the fourth value because earlier ones may be quoted. Taking the
        // rest of the row, and not f[4], keeps a source whole that has the same quote sign inside.
        const std::size_t quote = row.find(f[4].front(), row.find(f[3]) + f[3].size());
        fields.emplace_back(Trim_Blanks(std::string_view(row).substr(quote)));
        // A minus sign takes column 9, which is blank otherwise, so the digits of the third value
        // start in column 10 either way: 4 + 4 + 8 + 1 + 8 = 25 columns precede the source.
        const std::string layout = f[2].starts_with("-") ? "2a4,a8,1x,a8,a" : "2a4,1x,2a8,a";
        WRITE_CIF(out_unit, Lay_Out_Row(layout, fields));
    });
}

void WRITE_ARCHIVE_ATOM_SITE_ROWS(int in_unit, int out_unit) {
    Copy_Rows(in_unit, [out_unit](const std::string& row) {
        const Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
        // A negative count would become a huge unsigned number; as 0 it fails the n > 0 test
        // below.
        const auto n = static_cast<std::size_t>(std::max(k.CIF_ATOM_SITE_NB, 0));
        const std::vector<std::string> f = Split_Archive_Row(row, Max_Row_Fields);
        // Rows the table gives no layout for are copied as they were read.
        const std::string numbers =
            n > 0 && f.size() >= n ? Numbers_Layout(f, static_cast<std::size_t>(std::max(k.CIF_NUMOR_FRACT_X, 0)), 4, 0)
                                   : std::string();
        const std::string layout = Atom_Site_Row_Layout(f, numbers);
        if (layout.empty()) {
            WRITE_CIF(out_unit, row);
            return;
        }
        WRITE_CIF(out_unit, Within_80(Lay_Out_Row(layout, std::vector<std::string>(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n))), row));
    });
}

// Trims the row first, so even a row copied as read loses its outer blanks. One label and six
// numbers make the 7 values.
void WRITE_ARCHIVE_ANISO_ROWS(int in_unit, int out_unit) {
    Copy_Rows(in_unit, [out_unit](const std::string& line) {
        const std::string row = std::string(Trim_Blanks(line));
        const std::vector<std::string> f = Split_Archive_Row(row, 7);
        const std::string numbers = f.size() == 7 ? Numbers_Layout(f, 2, 6, 0) : std::string();
        if (numbers.empty()) {
            WRITE_CIF(out_unit, row);
            return;
        }
        WRITE_CIF(out_unit, Within_80(Lay_Out_Row("a4," + numbers, f), row));
    });
}

void WRITE_ARCHIVE_BOND_ROWS(int in_unit, int out_unit) {
    Copy_Rows(in_unit, [out_unit](const std::string& row) {
        const std::vector<std::string> f = Split_Archive_Row(row, 5);
        WRITE_CIF(out_unit, Formatted_Or_Read("2a5,a12,2a12", f, 5, row));
    });
}

void WRITE_ARCHIVE_ANGLE_ROWS(int in_unit, int out_unit) {
    Copy_Rows(in_unit, [out_unit](const std::string& row) {
        const std::vector<std::string> f = Split_Archive_Row(row, 7);
        const std::string numbers = f.size() == 7 ? Numbers_Layout(f, 4, 1, 100) : std::string();
        WRITE_CIF(out_unit, Formatted_Or_Read(numbers.empty() ? "" : "3a5," + numbers + ",3a8", f, 7, row));
    });
}

// The x step is needed because Lay_Out_Row adds no blank of its own before it; 4 + 1 + 5 fields
// make the 10 values.
void WRITE_ARCHIVE_TORSION_ROWS(int in_unit, int out_unit) {
    Copy_Rows(in_unit, [out_unit](const std::string& row) {
        const std::vector<std::string> f = Split_Archive_Row(row, 10);
        // The option -100 text begins with its own separator.
        const std::string numbers = f.size() == 10 ? Numbers_Layout(f, 5, 1, -100) : std::string();
        WRITE_CIF(out_unit, Formatted_Or_Read(numbers.empty() ? "" : "4a5" + numbers + ",x,5a8", f, 10, row));
    });
}

// The columns add up to 15 + 48 + 6 = 69, so the row exceeds 80 only if values overrun their
// cells.
void WRITE_ARCHIVE_HBOND_ROWS(int in_unit, int out_unit) {
    Copy_Rows(in_unit, [out_unit](const std::string& row) {
        const std::vector<std::string> f = Split_Archive_Row(row, 8);
        WRITE_CIF(out_unit, Formatted_Or_Read("3a5,4a12,a6", f, 8, row));
    });
}

}  // namespace Calculator
