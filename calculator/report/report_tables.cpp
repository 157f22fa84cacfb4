/*
 * Writes six tables of the archive, numbered 2 to 7 in the text form, to the HTML, text and LaTeX
 * units that are on. Each table function hands a loop key and callbacks to the loop scan, which
 * gathers the rows and calls back for each; the callbacks format a row and write it at once, so
 * output follows the archive's order. The four geometry tables share Run_Geometry_Table, where a
 * Symmetry_Codes object numbers the codes met in the rows and the list of those codes is written
 * after them. A table whose loop is absent still returns true; false means a read error, and
 * REPORT_ARCHIVE_TABLES then starts no further table.
 */
#include "calculator/report/report_tables.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "calculator/cif/archive_rows.hpp"
#include "calculator/report/report_output.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "platform/runtime/units.hpp"
#include "library/maths/text_case.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Lines = std::vector<std::string>;

// Opens the preformatted block in which the blank-padded columns line up; the lines that follow
// the rows have to close it.
const std::string Pre_Grey = "<pre style='font-size:14' class='color_grey1'>";
const std::string Symmetry_Heading = "Symmetry transformations used to generate equivalent atoms:";
// The headings of the HTML form use both strings and those of the text form the first one; LaTeX
// headings use commands instead.
const std::string Angstrom(LATIN1_ANGSTROM);
const std::string Degree(LATIN1_DEGREE);

using LTMD_Text_Utilities::Trim_Left_Blanks_And_Tabs;
using LTMD_Text_Utilities::Trim_Line_End;

// The text blank-padded to at least width characters; a longer text is kept whole.
std::string Padded(std::string_view text, std::size_t width) {
    std::string result(text);
    // The comparison must come before the subtraction: both sizes are unsigned, and a longer text
    // would give a huge count of blanks.
    if (result.size() < width) result.append(width - result.size(), ' ');
    return result;
}

bool Same_Name(std::string_view a, std::string_view b) { return LTMD_Text_Utilities::Equal_Ignoring_Case(a, b); }

// The three writers test their form themselves, so the tables call them for every line without
// asking which forms are on. The line is written as given: the caller escapes it for HTML first.
void Html(const Report_Table_Source& s, std::string_view line) {
    if (s.HTML) Write_Report_Line(Report_Html_Unit, line);
}
void Txt(const Report_Table_Source& s, std::string_view line) {
    if (s.TXT) Write_Report_Line(Report_Txt_Unit, line);
}
void Latex(const Report_Table_Source& s, std::string_view line) {
    if (s.LATEX) Write_Report_Line(Report_Latex_Unit, line);
}
// For blocks of fixed lines such as headings; the lines go out in order through the single-line
// writer, which makes the test of the form.
void Html(const Report_Table_Source& s, const Lines& lines) {
    for (const auto& l : lines) Html(s, l);
}
void Txt(const Report_Table_Source& s, const Lines& lines) {
    for (const auto& l : lines) Txt(s, l);
}
void Latex(const Report_Table_Source& s, const Lines& lines) {
    for (const auto& l : lines) Latex(s, l);
}

// The first field of a line: a word ended by a blank or a comma, or a quoted word without its
// quotes. Empty optional for an opening quote that the line does not close.
// The field is a view into the line.
std::optional<std::string_view> First_Field(std::string_view line) {
    const std::string_view t = Trim_Left_Blanks_And_Tabs(line);
    // A blank line gives an empty field, which is not the same answer as the empty optional of an
    // unclosed quote.
    if (t.empty()) return std::string_view{};
    if (t[0] == '\'' || t[0] == '"') {
        // The closing quote has to be the same character as the opening one, so a double quote
        // inside single quotes belongs to the field. For 'a b' the field is a b, blank included.
        const auto end = t.find(t[0], 1);
        if (end == std::string_view::npos) return std::nullopt;
        return t.substr(1, end - 1);
    }
    const auto end = Archive_Value_End(t, 0);
    return t.substr(0, end);
}

// Whether the text begins with the field, in any case, up to the field's end (a blank, a tab,
// a comma or the end of the text): First_Field of an unquoted text is then the field.
bool Begins_With_Field(std::string_view text, std::string_view field) {
    // The length test comes first so that the cut has the field's full size and, after the
    // equality test below, the character behind it exists. For the field "_geom_angle", the text
    // "_geom_angle_atom_site_label_1" is refused because an underscore follows.
    if (text.size() < field.size() || !Same_Name(text.substr(0, field.size()), field)) return false;
    if (text.size() == field.size()) return true;
    const char c = text[field.size()];
    return c == ' ' || c == '\t' || c == ',';
}

// The loop scan of a table: on the archive's text when the report has read it, else on the
// archive read by its name.
bool Scan_Table_Loop(const Report_Table_Source& s, std::string_view key,
                     const std::function<void(const Lines&)>& on_header,
                     const std::function<void(const Report_Loop_Row&)>& on_row) {
    // With the text at hand the tables all scan the same copy in memory; otherwise each table
    // reads the file again.
    if (s.archive_text) return Scan_Report_Loop(*s.archive_text, key, on_header, on_row);
    return Scan_Report_Loop(s.archive, key, on_header, on_row);
}

void Report_Read_Error() {
    WRITE_INFO("");
    WRITE_INFO(" !! Error reading archive.CIF file !!");
    WRITE_INFO("");
}

// One line of the symmetry list.
std::string Sym_Transf_Line(const Report_Table_Source& s, int i, const Symmetry_Codes::Tag& tag, int margin) {
    // Stays "?" when the code's operator number has no entry in the operator list, so the line is
    // still printed and the numbering has no gap.
    std::string op = "?";
    // Operator numbers count from 1 and the list from 0. The lower bound also keeps out 0, which
    // GET_SYM_OP accepts and which would otherwise wrap to a huge index.
    if (tag.op >= 1 && static_cast<std::size_t>(tag.op) <= s.OP_STRING.size()) op = std::string(Trim_Line_End(s.OP_STRING[tag.op - 1]));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "  T = [%2d, %2d, %2d]", tag.translation[0], tag.translation[1], tag.translation[2]);
    // One blank less from number 10 on keeps the operators in one column up to 99. Number 3 with
    // "-x,y,-z" gives " #3", three blanks, the operator padded to 24 characters and then the
    // translation.
    return std::string(margin, ' ') + " #" + std::to_string(i) + std::string(i < 10 ? 3 : 2, ' ') + Padded(op, 24) + buffer;
}

// The row of a geometry table in the HTML form: the row text padded to the table's width
// between the span tags of the alternating classes.
std::string Html_Span_Row(int n, std::string_view row, std::size_t width) {
    // The padding is applied before the escaping, so the width counts characters as they are shown
    // and not the longer entities that replace some of them.
    return std::string(MULTIPLE(n, 2) ? "<span class=\"ligne_1\">" : "<span class=\"ligne_2\">") +
           Html_Escaped(Padded(row, width)) + "</span>";
}

// A value of a row as a number: the text in front of a standard uncertainty, or the whole text.
std::optional<float> Leading_Number(std::string_view text) {
    // Cuts the uncertainty off: "-178.3(2)" gives -178.3. A text without a closing bracket after
    // the opening one is tried whole and then fails on the bracket.
    const auto open = text.find('(');
    const auto close = text.find(')');
    std::string number(open != std::string_view::npos && close != std::string_view::npos && close > open
                           ? text.substr(0, open)
                           : text);
    number = std::string(Trim_Line_End(Trim_Left_Blanks_And_Tabs(number)));
    // An empty text must be refused here, since strtof consumes nothing of it and the test for a
    // full reading would take it as 0.
    if (number.empty()) return std::nullopt;
    char* end = nullptr;
    const float value = std::strtof(number.c_str(), &end);
    // Text left after the number, as in "12a", gives nothing, and so does "?" or a value that is
    // not finite.
    if (end != number.c_str() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The lines that introduce and end a geometry table, form by form.
struct Geometry_Table {
    // The item whose loop holds the table. It is a view, so the text it is set from has to outlive
    // the run; the tables set it from literals.
    std::string_view key;
    // The headings are written at the first kept row, the closings when at least one row was kept,
    // and the list headings when a code was registered.
    Lines html_heading, txt_heading, latex_heading;
    Lines html_closing, latex_closing;
    Lines html_list_heading, txt_list_heading, latex_list_heading;
    // Counted before escaping and with the ten blanks of the margin included.
    std::size_t html_width = 70;
    bool end_line_always = true;  // "</pre></ul>" also without a list
};

// Runs one geometry table: row_text gives the row text (without its margin) of a row, or
// nothing for a row that is left out; it registers the row's codes in codes.
bool Run_Geometry_Table(const Report_Table_Source& s, const Geometry_Table& table, Symmetry_Codes& codes,
                        const std::function<std::optional<std::string>(const Report_Loop_Row&)>& row_text) {
    // Counts the kept rows. The first one brings the headings, and the later count gives a row its
    // alternating class.
    int n = 0;
    codes.Clear();
    const bool ok = Scan_Table_Loop(
        s, table.key, [&](const Lines&) { codes.Clear(); },
        [&](const Report_Loop_Row& row) {
            // This call also registers the row's symmetry codes, so it runs once per row and
            // before anything of the row is written.
            const std::optional<std::string> text = row_text(row);
            if (!text) return;
            ++n;
            // Waiting for the first kept row means that an absent loop, or one whose rows are all
            // left out, prints no heading.
            if (n == 1) {
                Html(s, table.html_heading);
                Txt(s, table.txt_heading);
                Latex(s, table.latex_heading);
            }
            // The same row text serves the three forms; they differ in the margin, ten blanks or
            // five, and in the span and escaping of the HTML form.
            Html(s, Html_Span_Row(n, std::string(10, ' ') + *text, table.html_width));
            Txt(s, std::string(10, ' ') + *text);
            Latex(s, std::string(5, ' ') + *text);
        });
    // On a read error the table writes nothing further, its closing lines included, and the caller
    // gets false.
    if (!ok) return false;
    if (n != 0) {
        Html(s, table.html_closing);
        Latex(s, table.latex_closing);
    }
    // The list comes after the closings because the LaTeX closing ends the verbatim block of the
    // rows, and WRITE_SYM_TRANSF opens one of its own.
    if (codes.Any()) {
        Html(s, table.html_list_heading);
        Txt(s, table.txt_list_heading);
        Latex(s, table.latex_list_heading);
        WRITE_SYM_TRANSF(s, codes);
    }
    if (table.end_line_always || codes.Any()) Html(s, "</pre></ul>");
    return true;
}

// The printed atom: its label followed by its tag.
std::string Tagged(const Report_Loop_Row& row, std::string_view label_item, std::string_view code_item,
                   Symmetry_Codes& codes) {
    // An atom with the code "." keeps its bare label, while O1 with the first code met prints as
    // "O1_#1". A missing label item prints "?".
    return row.Value(label_item) + codes.Register(row.Value(code_item));
}

std::string Text_Title(std::string_view title, const Report_Table_Source& s) {
    return "  " + std::string(title) + std::string(Trim_Line_End(s.data_block_name)) + ".";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Symmetry codes

void Symmetry_Codes::Clear() {
    // The two lists are parallel, the tag at a position belonging to the code at the same
    // position, so they are emptied together.
    codes_.clear();
    tags_.clear();
}

// Returns the suffix for a code and stores a new code on its first use. "3_655", "2_555" and
// "3_655" again give "_#1", "_#2" and "_#1". Codes are compared as texts, so "2" and "2_555" get
// different numbers although both mean operator 2 without a translation.
std::string Symmetry_Codes::Register(std::string_view code) {
    const std::string c = std::string(Trim_Line_End(Trim_Left_Blanks_And_Tabs(code)));
    // An atom without a symmetry code gets no suffix and takes no number.
    if (c.empty() || c == "?" || c[0] == '.') return {};
    const auto known = std::find(codes_.begin(), codes_.end(), c);
    if (known != codes_.end()) return BUILD_STRING_N(static_cast<int>(known - codes_.begin()) + 1);
    Tag tag;
    // A code that cannot be decoded is printed as it stands after an underscore. It is not stored,
    // so the list has no line for it and the next good code takes the next number.
    if (!GET_SYM_OP(c, tag.op, tag.translation)) return "_" + c;
    codes_.push_back(c);
    tags_.push_back(tag);
    return BUILD_STRING_N(static_cast<int>(tags_.size()));
}

// Splits a code into operator number and cell translation. In "3_655" the operator is 3 and the
// digits 6, 5, 5 give the translation 1, 0, 0; "2_545" gives 0, -1, 0. After a false return the
// two results are not to be used.
bool GET_SYM_OP(std::string_view code, int& op, std::array<int, 3>& translation) {
    const auto digits = [](std::string_view t) {
        return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const auto underscore = code.find('_');
    if (underscore != std::string_view::npos) {
        const std::string_view number = code.substr(0, underscore);
        const std::string_view cell = code.substr(underscore + 1);
        // Digits alone, and at most six of them, keep std::stoi from throwing on a bad or overlong
        // number. The cell part must be exactly three digits, one for each axis.
        if (!digits(number) || number.size() > 6 || cell.size() != 3 || !digits(cell)) return false;
        op = std::stoi(std::string(number));
        // The digit 5 means no shift, so one digit covers translations from -5 to 4.
        for (int j = 0; j < 3; ++j) translation[j] = cell[j] - '0' - 5;
        return true;
    }
    // A code without an underscore names no cell, so the translation is zero; this is set before
    // the operator is known to be good.
    translation = {0, 0, 0};
    // A point without an underscore stands for the first operator. Codes that begin with a point
    // are already answered in Register and do not get here from there.
    if (code.find('.') != std::string_view::npos) {
        op = 1;
        return true;
    }
    if (!digits(code) || code.size() > 6) return false;
    op = std::stoi(std::string(code));
    return true;
}

// The number is the code's position in the list counted from 1, and WRITE_SYM_TRANSF prints the
// same number after its own "#".
std::string BUILD_STRING_N(int number) { return "_#" + std::to_string(number); }

// Lists the codes in the order of their first use, numbered as in the rows. The HTML lines need a
// preformatted block that the caller has opened, while the LaTeX lines bring their own verbatim
// block.
void WRITE_SYM_TRANSF(const Report_Table_Source& s, const Symmetry_Codes& codes) {
    const auto& tags = codes.Tags();
    if (tags.empty()) return;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const std::string line = Sym_Transf_Line(s, static_cast<int>(i) + 1, tags[i], 10);
        Html(s, Html_Escaped(line));
        Txt(s, line);
    }
    Latex(s, "\\begin{verbatim}");
    // Verbatim prints its characters as they are, so the lines are not escaped; the smaller margin
    // is the one the LaTeX rows have.
    for (std::size_t i = 0; i < tags.size(); ++i) Latex(s, Sym_Transf_Line(s, static_cast<int>(i) + 1, tags[i], 5));
    Latex(s, "\\end{verbatim}");
}

// ---------------------------------------------------------------------------------------------
// The loop scan

std::string Report_Loop_Row::Value(std::string_view item) const {
    // The name is looked up in the loop's item list, and the value at the same position is the
    // answer. "?" stands for a row without an item list, an item the loop does not have, and a
    // last row that ends too early.
    if (!items) return "?";
    for (std::size_t i = 0; i < items->size(); ++i)
        if (Same_Name((*items)[i], item)) return i < values.size() ? values[i] : std::string("?");
    return "?";
}

// The result always exists; its readable flag tells whether the file could be opened. The lines
// are views into the text held beside them, so that text must not change once they are cut, and a
// copy of the object would still point into the first one.
std::shared_ptr<const Report_Archive_Text> Read_Report_Archive(const std::string& archive) {
    auto result = std::make_shared<Report_Archive_Text>();
    // Opened as binary, so a carriage return before a line end can reach the text on every
    // platform; it is taken off below.
    std::ifstream in(archive, std::ios::binary);
    if (!in) return result;
    result->readable = true;
    // One buffer for the whole archive: a string per line cost an allocation each.
    result->text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::string& text = result->text;
    for (std::size_t at = 0; at < text.size();) {
        // The last line may have no line end: find then gives its largest value and min turns it
        // into the end of the text. For "a", CR, LF, "b" the lines are "a" and "b", starting at
        // offsets 0 and 3.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line(text.data() + at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        result->lines.push_back(line);
        at = end + 1;
    }
    return result;
}

bool Scan_Report_Loop(const std::string& archive, std::string_view key,
                      const std::function<void(const Lines&)>& on_header,
                      const std::function<void(const Report_Loop_Row&)>& on_row) {
    // The archive read here lives until the scan has returned, so the views stay valid during the
    // callbacks but not after them.
    return Scan_Report_Loop(*Read_Report_Archive(archive), key, on_header, on_row);
}

// Walks the lines with two flags, for a text field and for a loop header, and collects item names
// until the key turns up. It then calls on_header once, gathers the rows for on_row and goes on
// scanning behind the table. An archive without the key, or one that could not be read, gives true
// without a callback.
bool Scan_Report_Loop(const Report_Archive_Text& archive, std::string_view key,
                      const std::function<void(const Lines&)>& on_header,
                      const std::function<void(const Report_Loop_Row&)>& on_row) {
    if (!archive.readable) return true;  // the report's driver has told a missing archive already
    const std::vector<std::string_view>& lines = archive.lines;

    // The item lines of the loop header being read, from their first field on: only the loop of
    // the key has its names cut from them and copied, for the callbacks.
    std::vector<std::string_view> names;
    // A field holds no blank, tab or comma: a key with one names no item.
    const bool plain_key = key.find_first_of(" \t,") == std::string_view::npos;
    Lines header;
    // The header flag holds from a "loop_" line until a line that is no item; the text flag holds
    // between two lines that begin with a semicolon.
    bool in_header = false, in_text = false;
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string_view line = lines[i];
        // A text field (between lines that begin with ";") holds no items.
        if (in_text) {
            // The closing semicolon line is skipped with the field, so it is not taken for the
            // opening of another one.
            if (!line.empty() && line[0] == ';') in_text = false;
            ++i;
            continue;
        }
        if (!line.empty() && line[0] == ';') {
            in_text = true;
            in_header = false;
            ++i;
            continue;
        }
        const std::string_view start = Trim_Left_Blanks_And_Tabs(line);
        if (start.empty()) {
            ++i;
            continue;
        }
        // Only a line that begins with a quote, "_" or the "l" of "loop_" has a first field the
        // scan looks at; any other line (most of them: the rows of the loops) ends a header.
        // An item line outside a loop header is no part of a table either: its first field is no
        // "loop_" and no header takes it.
        if (const char c = start[0]; (c != '\'' && c != '"' && c != '_' && c != 'l' && c != 'L') ||
                                     (c == '_' && !in_header)) {
            in_header = false;
            ++i;
            continue;
        }
        if (start[0] == '_') {
            // An item line of the header (the test above leaves no other "_" line): its first
            // field is the key when the line begins with it, followed by the end of the field.
            names.push_back(start);
            ++i;
            // An item other than the key stays in the list of names, because it is a column of the
            // table should the key follow later in the same header.
            if (!plain_key || !Begins_With_Field(start, key)) continue;
        } else {
            const std::optional<std::string_view> first = First_Field(line);
            // A quote left open on a line outside the wanted table is the one error of the scan:
            // the message is given here and the caller only has to stop.
            if (!first) {
                Report_Read_Error();
                return false;
            }
            if (Same_Name(*first, "loop_")) {
                in_header = true;
                // Names of an earlier loop must go, or they would shift the columns of this one.
                names.clear();
                ++i;
                continue;
            }
            // What passes this test is an item name written in quotes inside a header; it is kept
            // and compared with the key like a plain one.
            if (!in_header || first->empty() || (*first)[0] != '_') {
                in_header = false;
                ++i;
                continue;
            }
            names.push_back(start);
            ++i;
            if (!Same_Name(*first, key)) continue;
        }

        // The loop of the key: the rest of its item names, then its rows.
        header.clear();
        // The names gathered so far already include the key, so the loop below adds just the items
        // after it. Their order is the order of the values in a row.
        for (const std::string_view name_line : names) header.emplace_back(First_Field(name_line).value_or(std::string_view{}));
        while (i < lines.size() && Trim_Left_Blanks_And_Tabs(lines[i]).starts_with("_")) {
            header.emplace_back(First_Field(lines[i]).value_or(std::string_view{}));
            ++i;
        }
        on_header(header);
        Report_Loop_Row row;
        // The row refers to the local header, and its values are replaced for each call, so a
        // callback must copy what it wants to keep.
        row.items = &header;
        const auto emit = [&](Lines values) {
            row.values = std::move(values);
            on_row(row);
        };
        Lines pending;
        while (i < lines.size()) {
            const std::string_view t = Trim_Left_Blanks_And_Tabs(lines[i]);
            if (t.starts_with("_")) {
                ++i;
                continue;
            }
            if (t.empty() || Same_Name(t.substr(0, 5), "loop_") || t[0] == ';' || t[0] == '#') {
                // A semicolon in the first column opens a text field, and the outer loop must skip
                // that field's lines. With blanks before it, the semicolon just ends the table.
                if (!lines[i].empty() && lines[i][0] == ';') in_text = true;
                ++i;
                break;
            }
            // A row may run over several lines: values are gathered until the loop has them all;
            // values beyond the loop's items on a row's last line are no part of the table.
            Lines values = Split_Archive_Row(t, 100000);
            pending.insert(pending.end(), values.begin(), values.end());
            // In a loop of seven items, a line with five values waits, and the next line with two
            // completes the row.
            if (pending.size() >= header.size()) {
                pending.resize(header.size());
                emit(std::move(pending));
                // After the move the list may hold anything valid, so it is emptied before the
                // next row is gathered.
                pending.clear();
            }
            ++i;
        }
        if (!pending.empty()) emit(pending);  // the last row lacks values: those print "?"
        in_header = false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Table 2: atomic coordinates

bool REPORT_ATOMIC_COORDINATES(const Report_Table_Source& s) {
    // The title is written before the scan, so this table shows its title even when the archive
    // has no such loop; the column names wait for the loop's header.
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_atomic_coordinates");
    const std::string header = "Atom           x              y              z              occ.               U(eq)";
    const std::string rule = "     " + std::string(100, '-');
    Html(s, Lines{"<br>", "<p class='title_2'>",
                  "&nbsp;&nbsp;Atomic coordinates, site occupancy (%) and equivalent isotropic displacement  parameters (" +
                      Angstrom + "<sup>2</sup>). ",
                  "U(eq) is defined as one third of the trace of the orthogonalized U<sub>ij</sub> tensor.", "</p>",
                  Pre_Grey});
    Txt(s, Lines{"", "", "  Table 2. Atomic coordinates, site occupancy (%) and equivalent isotropic displacement ",
                 "           parameters (" + Angstrom + "^2) for " + std::string(Trim_Line_End(s.data_block_name)) + ".",
                 "           U(eq) is defined as one third of the trace of the orthogonalized Uij tensor.", ""});
    Latex(s, Lines{"\\newpage",
                   "\\SousTitre{Atomic coordinates, site occupancy (\\%) and equivalent isotropic displacement "
                   "parameters ($\\AA^2$). U(eq) is defined as one third of the trace of the "
                   "orthogonalized $U_{ij}$ tensor.}",
                   "", "\\begin{verbatim}"});
    const bool ok = Scan_Table_Loop(
        s, "_atom_site_label",
        [&](const Lines&) {
            Html(s, Lines{std::string(10, ' ') + header, ""});
            Txt(s, Lines{rule, std::string(10, ' ') + header, rule, ""});
            Latex(s, Lines{std::string(5, ' ') + header, ""});
        },
        [&](const Report_Loop_Row& row) {
            // Each column takes 15 characters, 12 for the value and 3 blanks, which matches the
            // spacing of the column names. A value longer than 12 is kept whole and pushes the
            // rest of its row to the right.
            std::string fields;
            for (const char* item : {"_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                     "_atom_site_fract_z", "_atom_site_occupancy", "_atom_site_U_iso_or_equiv"})
                fields += Padded(row.Value(item), 12) + "   ";
            // Only the HTML row is escaped: the text form needs no escaping and the LaTeX row
            // stands in a verbatim block.
            Html(s, Html_Escaped(std::string(10, ' ') + fields));
            Txt(s, std::string(10, ' ') + fields);
            Latex(s, std::string(5, ' ') + fields);
        });
    if (!ok) return false;
    // Written whether or not a row was found, because the blocks were opened before the scan.
    Html(s, Lines{"</pre>", "<br>"});
    Latex(s, Lines{"\\end{verbatim}", ""});
    Txt(s, rule);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Table 3: anisotropic displacement parameters

bool REPORT_ANISOTROPIC_TABLE(const Report_Table_Source& s) {
    // The LaTeX title goes out before the scan; the other headings and the opening of the blocks
    // wait for the first row.
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_anisotropic_table");
    const std::string header = "Atom           U11            U22            U33            U23            U13            U12";
    const std::string rule = "     " + std::string(110, '-');
    Latex(s, Lines{"\\newpage", "\\noindent", "\\SousTitre{Anisotropic displacement parameters (\\AA$^2$)}", ""});
    int n = 0;
    const bool ok = Scan_Table_Loop(
        s, "_atom_site_aniso_label", [](const Lines&) {},
        [&](const Report_Loop_Row& row) {
            if (++n == 1) {
                Html(s, Lines{"<p class='title_2'>&nbsp;&nbsp;Anisotropic displacement parameters (" + Angstrom +
                                  "<sup>2</sup>)</p>",
                              "<p class='retrait_1'>The anisotropic displacement factor exponent takes the form: "
                              "-2&pi;<sup>2</sup> [ h<sup>2</sup> a*<sup>2</sup> U<sub>11</sub> + ... "
                              "+ 2 h k a* b* U<sub>12</sub> ]. </p>",
                              Pre_Grey, std::string(10, ' ') + header, ""});
                Txt(s, Lines{"", "",
                             "  Table 3. Anisotropic displacement parameters (" + Angstrom + "^2) for " +
                                 std::string(Trim_Line_End(s.data_block_name)) + ".",
                             "           The anisotropic displacement factor exponent takes the form:",
                             "           -2pi^2 [ h^2 a*^2 U11> + ...  + 2 h k a* b* U12 ].", "", rule,
                             std::string(10, ' ') + header, rule, ""});
                Latex(s, Lines{"The anisotropic displacement factor exponent takes the form:"
                               "$-2\\pi^2 [h^2 a^{*2} U_{11} + ... + 2hka^*b^*U_{12}]$",
                               "", "\\begin{verbatim}", std::string(5, ' ') + header, ""});
            }
            std::string fields;
            // U23, U13 and U12 come in this order to match the column names above. Items are
            // fetched by name, so the order of the archive's own columns does not matter.
            for (const char* item : {"_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
                                     "_atom_site_aniso_U_33", "_atom_site_aniso_U_23", "_atom_site_aniso_U_13",
                                     "_atom_site_aniso_U_12"})
                fields += Padded(row.Value(item), 12) + "   ";
            Html(s, Html_Escaped(std::string(10, ' ') + fields));
            Txt(s, std::string(10, ' ') + fields);
            Latex(s, std::string(5, ' ') + fields);
        });
    if (!ok) return false;
    // The blocks were opened at the first row, so without rows there is nothing to close.
    if (n > 0) {
        Html(s, "</pre>");
        Latex(s, "\\end{verbatim}");
        Txt(s, rule);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tables 4 and 5: bond lengths and angles

bool REPORT_BOND_TABLE(const Report_Table_Source& s) {
    // Sets the lines of the table and leaves the run to Run_Geometry_Table; the callback supplies
    // the text of one row.
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_bond_table");
    Geometry_Table table;
    table.key = "_geom_bond_atom_site_label_1";
    table.html_heading = {"<p class='title_2'>&nbsp;&nbsp;Bond lengths [" + Angstrom + "]</p>", Pre_Grey};
    table.txt_heading = {"", "", Text_Title("Table 4. Bond lengths [" + Angstrom + "] for ", s), ""};
    table.latex_heading = {"", "\\newpage", "\\SousTitre{Bond length [\\AA]}", "", "\\begin{verbatim}"};
    table.html_closing = {"</pre>", "<br>"};
    table.latex_closing = {"\\end{verbatim} "};
    table.html_list_heading = {"", "<p class='retrait_1'>" + Symmetry_Heading + "</p>",
                               "<pre style='font-size:14' class='color_grey'>"};
    table.txt_list_heading = {"", "   " + Symmetry_Heading, ""};
    table.latex_list_heading = {"", Symmetry_Heading, ""};
    table.end_line_always = false;
    Symmetry_Codes codes;
    return Run_Geometry_Table(s, table, codes, [&](const Report_Loop_Row& row) -> std::optional<std::string> {
        // The second atom alone carries a symmetry code. C1 and a tagged O1 print as "C1   - O1_#1
        // = 1.234(5)", the labels being padded to 4 and 8 characters.
        const std::string atom2 = Tagged(row, "_geom_bond_atom_site_label_2", "_geom_bond_site_symmetry_2", codes);
        return Padded(row.Value("_geom_bond_atom_site_label_1"), 4) + " - " + Padded(atom2, 8) + " = " +
               std::string(Trim_Line_End(row.Value("_geom_bond_distance")));
    });
}

// The outer atoms of the angle may carry symmetry codes; the middle one is printed by its label
// alone.
bool REPORT_ANGLE_TABLE(const Report_Table_Source& s) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_angle_table");
    Geometry_Table table;
    table.key = "_geom_angle_atom_site_label_1";
    table.html_heading = {"<p class='title_2'>&nbsp;&nbsp;Angles [" + Degree + "]</p>", Pre_Grey};
    table.txt_heading = {"", Text_Title("Table 5. Angles [deg] for ", s), ""};
    table.latex_heading = {"", "\\newpage", "\\SousTitre{Angles [\\degre]}", "", "\\begin{verbatim}"};
    table.html_closing = {"</pre>", "<br>"};
    table.latex_closing = {"\\end{verbatim}"};
    table.html_list_heading = {"</pre>", "", "<p class='retrait_1'>" + Symmetry_Heading + "</p>", Pre_Grey};
    table.txt_list_heading = {"", "   " + Symmetry_Heading, ""};
    table.latex_list_heading = {"", " " + Symmetry_Heading, ""};
    Symmetry_Codes codes;
    return Run_Geometry_Table(s, table, codes, [&](const Report_Loop_Row& row) -> std::optional<std::string> {
        // The two atoms are tagged in statements of their own because tagging hands out numbers:
        // inside one long sum the order of evaluation is not fixed, and atom 3 could be numbered
        // before atom 1.
        const std::string atom1 = Tagged(row, "_geom_angle_atom_site_label_1", "_geom_angle_site_symmetry_1", codes);
        const std::string atom3 = Tagged(row, "_geom_angle_atom_site_label_3", "_geom_angle_site_symmetry_3", codes);
        return Padded(atom1, 8) + " - " + Padded(row.Value("_geom_angle_atom_site_label_2"), 8) + " - " +
               Padded(atom3, 8) + " = " + std::string(Trim_Line_End(row.Value("_geom_angle")));
    });
}

// ---------------------------------------------------------------------------------------------
// Tables 6 and 7: torsion angles and hydrogen bonds

bool REPORT_TORSION_TABLE(const Report_Table_Source& s) {
    // Of the geometry tables this one leaves rows out: those whose angle is not a number, with a
    // message, and those beyond the limit, silently.
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_torsion_table");
    Geometry_Table table;
    table.key = "_geom_torsion_atom_site_label_1";
    table.html_heading = {"<p class='title_2'>&nbsp;&nbsp;Torsion angles [" + Degree + "]</p>", Pre_Grey};
    table.txt_heading = {"", Text_Title("Table 6. Torsion angles [deg] for ", s), ""};
    table.latex_heading = {"", "\\newpage", "\\SousTitre{Torsion angles [\\degre]}", "", "\\begin{verbatim}"};
    table.html_closing = {"</pre><br>"};
    table.latex_closing = {"\\end{verbatim}"};
    table.html_list_heading = {"", "<p class='retrait_1'>" + Symmetry_Heading + "</p>", Pre_Grey};
    table.txt_list_heading = {"", "   " + Symmetry_Heading, ""};
    table.latex_list_heading = {"", " " + Symmetry_Heading, ""};
    Symmetry_Codes codes;
    return Run_Geometry_Table(s, table, codes, [&](const Report_Loop_Row& row) -> std::optional<std::string> {
        const std::string angle = std::string(Trim_Line_End(row.Value("_geom_torsion")));
        // Number and limit are tested before any atom is tagged, so a row that is left out adds no
        // code to the list. The angle is printed as the archive gives it, uncertainty included;
        // the number serves the test alone.
        const std::optional<float> value = Leading_Number(angle);
        if (!value) {
            WRITE_INFO("");
            WRITE_INFO(" >>> Torsion angle " + angle + " is not a number: the row is left out.");
            WRITE_INFO("");
            return std::nullopt;
        }
        // The limit excludes nearly planar torsions of either sign.
        if (std::fabs(*value) > s.torsion_limit) return std::nullopt;
        std::string text;
        // The item names differ in their last digit, so they are built from the counter. Going
        // from 1 to 4 also numbers new codes in the order in which the atoms are read.
        for (int i = 1; i <= 4; ++i) {
            const std::string n = std::to_string(i);
            const std::string atom =
                Tagged(row, "_geom_torsion_atom_site_label_" + n, "_geom_torsion_site_symmetry_" + n, codes);
            text += Padded(atom, 8) + (i < 4 ? " - " : " = ");
        }
        return text + angle;
    });
}

// The acceptor is the atom with a symmetry code, and its tag has a column of its own eight
// characters wide, left blank when there is none.
bool REPORT_HBOND_TABLE(const Report_Table_Source& s) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "report_hbond_table");
    Geometry_Table table;
    table.key = "_geom_hbond_atom_site_label_D";
    table.html_heading = {"<br>", "<p class='title_2'>&nbsp;&nbsp;Hydrogen bonds [" + Angstrom + " and deg.] </p>",
                          Pre_Grey};
    table.txt_heading = {"", "", Text_Title("Table 7. Hydrogen bonds [A and deg.] for ", s), ""};
    table.latex_heading = {"\\newpage", "\\SousTitre{Hydrogen bonds [\\AA~ and \\degre]}", "", "\\begin{verbatim}"};
    table.html_closing = {"</pre>"};
    table.latex_closing = {"\\end{verbatim}"};
    table.html_list_heading = {"</pre>", "", "<p class='retrait_1'>" + Symmetry_Heading + "</p>", Pre_Grey};
    table.txt_list_heading = {"", "   " + Symmetry_Heading, ""};
    table.latex_list_heading = {"", " " + Symmetry_Heading, ""};
    // A row takes 86 characters with its margin: 10, then 28 for the atoms and the tag, then four
    // columns of 12. The default of 70 would leave rows of uneven length when their values differ.
    table.html_width = 92;
    Symmetry_Codes codes;
    return Run_Geometry_Table(s, table, codes, [&](const Report_Loop_Row& row) -> std::optional<std::string> {
        const std::string tag = codes.Register(row.Value("_geom_hbond_site_symmetry_A"));
        return Padded(row.Value("_geom_hbond_atom_site_label_D"), 4) + " - " +
               Padded(row.Value("_geom_hbond_atom_site_label_H"), 4) + ".... " +
               Padded(row.Value("_geom_hbond_atom_site_label_A"), 4) + Padded(tag, 8) +
               Padded(row.Value("_geom_hbond_distance_DH"), 12) + Padded(row.Value("_geom_hbond_distance_HA"), 12) +
               Padded(row.Value("_geom_hbond_distance_DA"), 12) + Padded(row.Value("_geom_hbond_angle_DHA"), 12);
    });
}

// The chain runs the tables in the order of their numbers and stops at the first false, so later
// tables are not started after a read error.
bool REPORT_ARCHIVE_TABLES(const Report_Table_Source& s) {
    return REPORT_ATOMIC_COORDINATES(s) && REPORT_ANISOTROPIC_TABLE(s) && REPORT_BOND_TABLE(s) &&
           REPORT_ANGLE_TABLE(s) && REPORT_TORSION_TABLE(s) && REPORT_HBOND_TABLE(s);
}

}  // namespace Calculator
