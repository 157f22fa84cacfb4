// Free-format line reader: field scanning, format building and its error messages.
#include <algorithm>

#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Text_Utilities {

namespace {

constexpr int Integer_Field = -1;
constexpr int Real_Field = -2;
constexpr int Text_Field_Base = 48;  // a text field of width w has code 48 + w

FindFMT_State_Record& state() { return FindFMT_State; }

void set_code(int code) { FindFMT_State.FindFMT_Error_Code = code; }

// Character at 1-based column k; blanks beyond the stored text.
char at(std::string_view s, int k) { return (k >= 1 && std::size_t(k) <= s.size()) ? s[std::size_t(k - 1)] : ' '; }

bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_exponent(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An integer right-justified in w columns, asterisks when it does not fit (Iw editing).
std::string integer_field(int value, int w) { return runtime::Format("(I" + std::to_string(w) + ")", value); }

// Message line k (1-based): cut to 132 columns; lines beyond the fifth are not kept.
void set_message(int k, std::string_view text) {
    if (k < 1 || k > FindFMT_Max_Messages) return;
    text = Trim_Right(text.substr(0, std::min(text.size(), FindFMT_Message_Line_Length)));
    state().FindFMT_Message_Lines[std::size_t(k - 1)] = std::string(text);
}

// Appends a message line after those in use, as long as the list has room.
void append_message(std::string_view text) {
    auto& st = state();
    if (st.FindFMT_Message_Count >= FindFMT_Max_Messages) return;
    set_message(++st.FindFMT_Message_Count, text);
}

void report(std::string_view line, int position) {
    FindFMT_Error_Lines(line, position);
    append_message(" => Please check your input file at line: " + integer_field(state().FindFMT_Line_Number, 6) + " !");
}

}  // namespace

void Reset_FindFMT_State(std::optional<int> lines_read) {
    auto& st = state();
    st.FindFMT_Line_Number = lines_read.value_or(0);
    st.FindFMT_Message_Count = 0;
    for (auto& m : st.FindFMT_Message_Lines) m.clear();
}

void Advance_FindFMT_Line_Count(int n) { state().FindFMT_Line_Number += n; }

void Next_Field_Type_Code(int& code, std::string_view descriptor, int& position, int descriptor_length) {
    ++position;
    code = 0;
    if (position > descriptor_length) return;
    const char c = Upper_Case_Copy(std::string(1, at(descriptor, position)))[0];
    if (c == 'I') code = Integer_Field;
    else if (c == 'F') code = Real_Field;
    else if (c >= '1' && c <= '9') code = Text_Field_Base + (c - '0');
    else if (c >= 'A' && c <= 'E') code = Text_Field_Base + 10 + (c - 'A');
    else set_code(6);
}

void Scan_Numeric_Field(int code, std::string& line, int line_length, int& position, int& columns) {
    set_code(0);
    columns = 0;
    const bool integer = code == Integer_Field;
    const int start = position;
    bool sign = false;
    char c = ' ';

    // Leading blanks and signs. The line continues with blanks past its end, so a sign that
    // ends it is a sign followed by a blank: an incomplete number.
    for (;;) {
        if (position >= line_length) {
            if (sign) set_code(12);
            return;
        }
        ++position;
        ++columns;
        c = at(line, position);
        if (c == '\t') {
            // A tab before the number separates like a blank, also in column 1 and after
            // blanks: left as it was it would end the field there and read it as zero.
            if (!sign) {
                line[std::size_t(position - 1)] = ' ';
                continue;
            }
            --position;
            --columns;
            set_code(12);
            return;
        }
        if (is_sign(c)) {
            // One sign only: "--5" or "+-5" is no number the format could read.
            if (sign) return set_code(4);
            sign = true;
            continue;
        }
        if (c == ' ') {
            if (!sign) continue;
            set_code(12);
            return;
        }
        break;
    }

    // The first significant character; a field that does not start right after
    // column 1 needs a separator before it.
    if (start >= 2 && columns == 1) return set_code(10);
    bool point = false;
    bool exponent = false;  // an exponent letter was taken
    bool digits = is_digit(c);  // the mantissa holds a digit
    if (c == '.') {
        if (integer) return set_code(3);
        point = true;
    } else if (is_exponent(c)) {
        return set_code(integer ? 5 : 11);
    } else if (!is_digit(c)) {
        return set_code(7);
    }

    // The rest of the number, each character judged against the one before it.
    char previous = c;
    for (;;) {
        if (position >= line_length) {
            if (is_sign(previous)) set_code(12);  // "1.5E-" at the end of the line
            return;
        }
        ++position;
        ++columns;
        c = at(line, position);
        if (c == '.') {
            if (point || exponent) return set_code(4);  // a second point, or one in the exponent
            if (integer) return set_code(3);
            point = true;
        } else if (c == ' ' || c == '\t') {
            if (is_sign(previous)) return set_code(12);
            --position;
            --columns;
            return;
        } else if (is_sign(c)) {
            if (is_sign(previous)) return set_code(4);
            if (integer || !is_exponent(previous)) {  // the sign begins the next field
                --position;
                --columns;
                return;
            }
        } else if (is_exponent(c)) {
            if (integer) return set_code(5);
            if (is_sign(previous)) return set_code(11);
            if (previous == c || exponent) return set_code(4);  // "1e5e": a second exponent
            if (!digits) return set_code(11);                    // "-.e5": no digit before it
            exponent = true;
        } else if (!is_digit(c)) {
            return set_code(7);
        } else if (!exponent) {
            digits = true;
        }
        previous = c;
    }
}

void Scan_Text_Field(int& code, std::string_view line, int line_length, int& position, int& blanks) {
    set_code(0);
    blanks = 0;
    const int width = code - Text_Field_Base;
    if (position >= line_length) return;
    if (position >= 2) {
        ++position;
        const char c = at(line, position);
        if (c != ' ' && c != '\t') return set_code(10);
        blanks = 1;
    }
    while (position < line_length && (at(line, position + 1) == ' ' || at(line, position + 1) == '\t')) {
        ++position;
        ++blanks;
    }
    if (position >= line_length) return;  // the field keeps its maximum width
    int taken = 0;
    while (taken < width && position < line_length) {
        const char c = at(line, position + 1);
        if (c == ' ' || c == '\t') break;
        ++position;
        ++taken;
    }
    if (taken == 0) return set_code(8);
    code = Text_Field_Base + taken;
}

void Append_FindFMT_Field(int code, int columns, int& format_position, std::string& format,
                          std::size_t format_length) {
    auto put = [&](std::string_view text) {
        for (char c : text) {
            ++format_position;
            if (format_position > int(format_length)) {
                set_code(9);
                return false;
            }
            if (format.size() < std::size_t(format_position)) format.resize(std::size_t(format_position), ' ');
            format[std::size_t(format_position - 1)] = c;
        }
        return true;
    };
    if (format_position + 1 > int(format_length)) {
        ++format_position;
        set_code(9);
        return;
    }
    bool ok = true;
    if (code == Integer_Field) {
        ok = put("i") && put(std::to_string(columns));
    } else if (code == Real_Field) {
        ok = put("f") && put(std::to_string(columns)) && put(".0");
    } else {
        if (columns == 0) ok = put("a");
        else ok = put("tr") && put(std::to_string(columns)) && put(",a");
        ok = ok && put(std::to_string(code - Text_Field_Base));
    }
    if (ok) put(",");
}

void FindFMT_Error_Lines(std::string_view line, int position) {
    auto& st = state();
    const int code = st.FindFMT_Error_Code;
    if (code == 0 || code == -1) return;

    st.FindFMT_Message_Count = 1;
    if (code < -1)
        set_message(1, " " + std::string(FindFMT_Error_Texts[0]) + integer_field(-code - 100, 4));
    else if (code <= 12)
        set_message(1, " " + std::string(FindFMT_Error_Texts[std::size_t(code + 2)]));
    else
        set_message(1, " FMT decode error number:" + integer_field(code, 2));

    st.FindFMT_Message_Count = 2;
    const int t = std::max(int(Trim_Right(line).size()), 1);
    std::string shown(line.substr(0, std::min(line.size(), std::size_t(t))));
    shown.resize(std::size_t(t), ' ');
    // Lines up to 129 characters are quoted (character k in column k + 2); longer ones
    // are shown bare (character k in column k + 1), and both are cut at 132 columns.
    const bool quoted = t <= 129;
    set_message(2, quoted ? " '" + shown + "'" : " " + shown);

    std::string marker;
    if (quoted) {
        if (position == 1) marker = "   ^----";
        else if (position > 1) marker = " " + std::string(std::size_t(position), '-') + "^";
    } else if (position >= 1) {
        marker = " " + std::string(std::size_t(position - 1), '-') + "^";
    }
    if (!marker.empty()) {
        st.FindFMT_Message_Count = 3;
        set_message(3, marker);
    }
}

void FindFMT(int unit, std::string& line, std::string_view field_descriptor, std::string& format,
             std::size_t format_length, std::optional<int> echo_unit) {
    auto& st = state();
    format = std::string("()").substr(0, std::min<std::size_t>(2, format_length));
    int format_position = 1;
    set_code(0);
    int line_position = 0;
    ++st.FindFMT_Line_Number;

    if (Trim_Right(field_descriptor).empty()) {
        set_code(1);
        return report(line, line_position);
    }
    const std::string descriptor = Upper_Case_Copy(Trim_Right(field_descriptor));
    const int nd = int(descriptor.size());

    if (unit >= 1) {
        for (;;) {
            // One record buffer kept across calls: a file of many lines is read without an
            // allocation per line, and `line` keeps its old text until a record is read.
            static thread_local std::string record;
            const runtime::Io_Result result = runtime::Read_Line(unit, record);
            if (result.end_of_file()) {
                set_code(-1);
                append_message(" => Non FATAL End of file !,  logical unit: " + integer_field(unit, 4));
                return;
            }
            if (!result.ok()) {
                set_code(-100 - result.iostat);
                return report(line, line_position);
            }
            line.assign(record);
            if (echo_unit && *echo_unit >= 1)
                runtime::Write_Line(*echo_unit, Trim_Right(line));
            if (Trim_Right(line).empty() || line.front() == '!' || line.front() == '#') {
                ++st.FindFMT_Line_Number;
                continue;
            }
            break;
        }
    }
    const int lt = int(Trim_Right(line).size());

    auto append = [&](int code, int columns) {
        Append_FindFMT_Field(code, columns, format_position, format, format_length);
        return st.FindFMT_Error_Code == 0;
    };

    int dpos = 0;  // descriptor characters taken
    bool line_ended = false;
    for (bool first = true;; first = false) {
        if (!first && line_position >= lt) {
            line_ended = true;
            break;
        }
        if (dpos + 1 > nd) break;  // the rest of the line is ignored
        int code = 0;
        Next_Field_Type_Code(code, descriptor, dpos, nd);
        if (st.FindFMT_Error_Code != 0) return report(line, line_position);
        if (code == Integer_Field || code == Real_Field) {
            int columns = 0;
            Scan_Numeric_Field(code, line, lt, line_position, columns);
            if (st.FindFMT_Error_Code != 0) return report(line, line_position);
            if (columns == 0) return set_code(8);  // no message line for an empty numeric field
            if (!append(code, columns)) return report(line, line_position);
        } else if (line_position >= lt) {
            if (!append(code, 0)) return report(line, line_position);
        } else {
            int blanks = 0;
            Scan_Text_Field(code, line, lt, line_position, blanks);
            if (st.FindFMT_Error_Code != 0) return report(line, line_position);
            if (!append(code, blanks)) return report(line, line_position);
        }
    }

    // The line ended before the descriptor: one column per missing field, read as
    // 0 for numbers and blanks for texts.
    if (line_ended) {
        while (dpos < nd) {
            int code = 0;
            Next_Field_Type_Code(code, descriptor, dpos, nd);
            if (st.FindFMT_Error_Code != 0) return report(line, line_position);
            if (!append(code, 1)) return report(line, line_position);
        }
    }

    if (std::size_t(format_position) <= format.size()) format[std::size_t(format_position - 1)] = ')';
    set_code(0);
}

}  // namespace LTMD_Text_Utilities
