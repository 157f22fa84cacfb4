// Blocks of a numor file: counting, locating and reading them into the block buffers.
#include "library/instrument/numor_blocks.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "library/instrument/numor_records.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Instrument_Data {

namespace {

constexpr char Marker_Letters[Numor_Block_Types] = {'R', 'A', 'S', 'F', 'I', 'J', 'V'};
constexpr int Count_Fields = 10;
constexpr std::size_t Count_Field_Width = 8;

// Line L (1-based) of the list, nullptr outside it.
const std::string* Line_At(std::span<const std::string> lines, int L) {
    if (L < 1 || std::size_t(L) > lines.size()) return nullptr;
    return &lines[std::size_t(L) - 1];
}

// Field i (0-based) of width w of a line; columns beyond the stored text are blanks.
std::string_view Field(std::string_view line, std::size_t i, std::size_t w) {
    // The start is checked because substr throws when it lies past the end. For a 20-character
    // line and w = 8, field 2 is the 4 characters left and field 3 is empty, which the field
    // readers take as 0.
    const std::size_t start = i * w;
    if (start >= line.size()) return {};
    return line.substr(start, w);
}

std::string Bad_Block_Message(Numor_Block_Type type) {
    // The letter table is indexed by the enum value, so both must keep the same order.
    return std::string(" A bad Block ") + Marker_Letters[type] + "-Type has been found";
}

void Bad_Block(Numor_Block_Type type) { Set_Instrument_Data_Error(Bad_Block_Message(type)); }

// Checks the marker at line first and reads the count line; false (with the bad-block error)
// when the marker or the count line is missing or a count field is no number.
bool Marker_And_Counts(std::span<const std::string> lines, int first, Numor_Block_Type type, int fields,
                       std::array<int, Count_Fields>& counts) {
    // Fields that are not asked for stay 0; a J block asks for 8 of the 10.
    counts.fill(0);
    const std::string* marker = Line_At(lines, first);
    if (!marker || !Is_Block_Marker(*marker, type)) {
        Bad_Block(type);
        return false;
    }
    const std::string* count_line = Line_At(lines, first + 1);
    if (!count_line) {
        Bad_Block(type);
        return false;
    }
    for (int i = 0; i < fields; ++i) {
        if (!Read_Block_Integer(Field(*count_line, std::size_t(i), Count_Field_Width), counts[std::size_t(i)])) {
            counts.fill(0);
            Bad_Block(type);
            return false;
        }
    }
    return true;
}

// Copies the d descriptive lines after the count line; a line beyond last (or beyond the list)
// sets the missing-line message and stops, the lines copied so far kept.
bool Copy_Descriptive_Lines(std::span<const std::string> lines, int first, int last, int d, std::string_view missing) {
    if (d <= 0) return true;
    // d comes straight from the file, so the reservation is capped by the list size; a corrupt
    // count cannot ask for huge memory.
    Block_Text.reserve(std::size_t(std::min<long long>(d, (long long)lines.size())));
    for (int i = 1; i <= d; ++i) {
        // The marker is at first and the counts at first + 1, so with first = 20 the first
        // descriptive line is 22.
        const int L = first + 1 + i;
        const std::string* line = Line_At(lines, L);
        if (L > last || !line) {
            Set_Instrument_Data_Error(missing);
            return false;
        }
        Block_Text.push_back(*line);
    }
    return true;
}

constexpr std::string_view Missing_Line = " Impossible to read a line for this block!";
constexpr std::string_view Missing_Line_R = "  Impossible to read a line for this block!";

void Release_Text() {
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<std::string>().swap(Block_Text);
    Block_Text_Count = 0;
}

// The layout of an F, I or J block: its type, the count fields of its marker line, and its
// data lines of values_per_line fields of field_width columns each.
struct Value_Block_Layout {
    Numor_Block_Type type;
    int count_fields;
    std::size_t values_per_line;
    std::size_t field_width;
};

// The data lines of an F, I or J block.
template <class T, class Reader>
void Read_Value_Block(std::span<const std::string> lines, int first, int last, const Value_Block_Layout& layout,
                      std::vector<T>& buffer, int& count, Reader read_field) {
    const Numor_Block_Type type = layout.type;
    const int count_fields = layout.count_fields;
    const std::size_t values_per_line = layout.values_per_line, field_width = layout.field_width;
    count = 0;
    Release_Text();
    // Emptied before the marker is checked, so a refused block leaves no values of an earlier one
    // behind.
    std::vector<T>().swap(buffer);
    std::array<int, Count_Fields> counts{};
    if (!Marker_And_Counts(lines, first, type, count_fields, counts)) return;
    const int n_values = counts[0];
    const int d = counts[1];
    // Tested before count is stored and memory is taken: a refused block leaves count at 0.
    if (n_values > Max_Block_Values) {
        Bad_Block(type);
        return;
    }
    // Both counts are the declared numbers, not the numbers read. After an error Block_Text can
    // hold fewer lines than Block_Text_Count says.
    count = n_values;
    Block_Text_Count = d;
    // Only the end of the list limits the descriptive lines here; last takes effect in the data
    // loop below.
    if (!Copy_Descriptive_Lines(lines, first, std::numeric_limits<int>::max(), d, Missing_Line)) return;
    if (n_values < 1) return;
    // Sized in full and zeroed at once, so values that are never reached read as 0.
    buffer.assign(std::size_t(n_values), T{});
    const int first_data = first + 2 + std::max(d, 0);
    const int last_line = std::min<long long>(last, (long long)lines.size());
    std::size_t p = 0;
    for (int L = first_data; L <= last_line && p < buffer.size(); ++L) {
        const std::string& line = lines[std::size_t(L) - 1];
        const std::size_t take = std::min(values_per_line, buffer.size() - p);
        for (std::size_t i = 0; i < take; ++i) {
            // The field readers set their value to 0 before parsing, so the bad field is left as 0
            // and the values before it are kept.
            if (!read_field(Field(line, i, field_width), buffer[p + i])) {
                Bad_Block(type);
                return;
            }
        }
        p += take;
    }
    // Fewer data lines than the count line declares: the values read are kept, the block is
    // reported as damaged.
    if (p < buffer.size()) Set_Instrument_Data_Error(Missing_Line);
}

}  // namespace

bool Is_Block_Marker(std::string_view line, Numor_Block_Type type) {
    // Keeps the loop inside the line; a shorter line cannot be a marker.
    if (line.size() < 10) return false;
    for (std::size_t i = 0; i < 10; ++i)
        if (line[i] != Marker_Letters[type]) return false;
    return true;
}

int Block_Marker_Type(std::string_view line) {
    for (int t = 0; t < Numor_Block_Types; ++t)
        if (Is_Block_Marker(line, Numor_Block_Type(t))) return t;
    return -1;
}

void Count_Numor_Blocks(std::span<const std::string> lines, int n) {
    Block_Count.fill(0);
    // n is raised to 0 before the cast, since a negative value would become a huge unsigned one
    // and select the whole list.
    const int lines_held = int(std::min<std::size_t>(lines.size(), std::size_t(std::max(n, 0))));
    for (int L = 0; L < lines_held; ++L) {
        const int t = Block_Marker_Type(lines[std::size_t(L)]);
        if (t >= 0) ++Block_Count[std::size_t(t)];
    }
}

void Locate_Numor_Blocks(std::span<const std::string> lines, int n) {
    for (auto& extents : Block_Lines) std::vector<Block_Extent>().swap(extents);
    const int most = *std::max_element(Block_Count.begin(), Block_Count.end());
    if (most <= 0) return;
    // Every type gets the same number of entries: with counts of 1, 2 and 5 all lists hold 5, and
    // the unused ones stay {0, 0}.
    for (auto& extents : Block_Lines) extents.assign(std::size_t(most), Block_Extent{});
    const int lines_held = int(std::min<std::size_t>(lines.size(), std::size_t(std::max(n, 0))));
    std::array<int, Numor_Block_Types> found{};
    // Points into Block_Lines, which must therefore not be resized during the loop.
    Block_Extent* open = nullptr;  // the block whose last line is not known yet
    for (int L = 1; L <= lines_held; ++L) {
        const int t = Block_Marker_Type(lines[std::size_t(L) - 1]);
        if (t < 0) continue;
        if (open) {
            open->Last = L - 1;
            open = nullptr;
        }
        // Markers beyond the counts (a list changed since it was counted) are not stored.
        if (found[std::size_t(t)] < Block_Count[std::size_t(t)] && found[std::size_t(t)] < most) {
            open = &Block_Lines[std::size_t(t)][std::size_t(found[std::size_t(t)]++)];
            open->First = L;
        }
    }
    if (open) open->Last = lines_held;
}

Block_Extent Numor_Block(Numor_Block_Type type, int k) {
    const auto& extents = Block_Lines[std::size_t(type)];
    if (k < 1 || std::size_t(k) > extents.size()) return {};
    return extents[std::size_t(k) - 1];
}

bool Read_Block_Integer(std::string_view field, int& value) {
    value = 0;
    long long v = 0;
    bool negative = false, sign_seen = false, digit_seen = false;
    for (char c : field) {
        // Blanks are skipped between digits too, so "1 2" reads as 12.
        if (c == ' ') continue;
        if ((c == '+' || c == '-') && !sign_seen && !digit_seen) {
            sign_seen = true;
            negative = c == '-';
        } else if (c >= '0' && c <= '9') {
            digit_seen = true;
            v = v * 10 + (c - '0');
            // The limit is one above the largest int so that -2147483648 can pass; the positive
            // value is refused after the sign is applied. Testing at each digit also keeps v from
            // overflowing.
            if (v > 2147483648LL) return false;
        } else {
            return false;
        }
    }
    if (sign_seen && !digit_seen) return false;
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max()) return false;
    value = int(v);
    return true;
}

bool Read_Block_Real(std::string_view field, float& value) {
    value = 0.0f;
    std::string mantissa;
    std::string exponent;
    bool sign_seen = false, digit_seen = false, point_seen = false, in_exponent = false, exponent_digit = false;
    for (char c : field) {
        if (c == ' ') continue;
        if (!in_exponent) {
            if ((c == '+' || c == '-') && !sign_seen && !digit_seen && !point_seen) {
                sign_seen = true;
                mantissa.push_back(c);
            } else if (c >= '0' && c <= '9') {
                digit_seen = true;
                mantissa.push_back(c);
            } else if (c == '.' && !point_seen) {
                point_seen = true;
                mantissa.push_back(c);
            } else if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && digit_seen) {
                // The letter is not stored: the text is rebuilt with "e" below, since strtof does
                // not know the D form.
                in_exponent = true;
            } else {
                return false;
            }
        } else {
            if ((c == '+' || c == '-') && exponent.empty()) {
                exponent.push_back(c);
            } else if (c >= '0' && c <= '9') {
                exponent_digit = true;
                exponent.push_back(c);
                // At most six characters, sign included, so atoi stays within int.
                if (exponent.size() > 6) return false;
            } else {
                return false;
            }
        }
    }
    if (!digit_seen) {
        // A field of blanks (or a lone sign) is 0; anything else without digits is no number.
        if (point_seen || in_exponent) return false;
        if (sign_seen) return false;
        return true;
    }
    if (in_exponent && !exponent_digit) return false;
    int exp10 = exponent_digit ? std::atoi(exponent.c_str()) : 0;
    // Applied on top of a written exponent: "123456789" gives 1.23456789, and "5E3" gives 5e-5.
    if (!point_seen) exp10 -= 8;  // implied decimals of the F16.8 field
    const std::string text = mantissa + "e" + std::to_string(exp10);
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // Overflow gives infinity and is refused, as for "1.0E39"; a value too small for a float is
    // accepted as strtof returns it.
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

void Read_R_Block(std::span<const std::string> lines, int first, int last, int& numor, int& third_value) {
    numor = 0;
    third_value = 0;
    Release_Text();
    std::array<int, Count_Fields> counts{};
    if (!Marker_And_Counts(lines, first, Block_R, Count_Fields, counts)) return;
    // The counts are stored before the text is copied, so they survive a missing descriptive line.
    numor = counts[0];
    Block_Text_Count = counts[1];
    third_value = counts[2];
    Copy_Descriptive_Lines(lines, first, last, counts[1], Missing_Line_R);
}

void Read_S_Block(std::span<const std::string> lines, int first, int last, int& value_1, int& value_2, int& value_3,
                  int& value_4, int& value_6) {
    value_1 = value_2 = value_3 = value_4 = value_6 = 0;
    Release_Text();
    std::array<int, Count_Fields> counts{};
    if (!Marker_And_Counts(lines, first, Block_S, Count_Fields, counts)) return;
    value_1 = counts[0];
    value_2 = counts[1];
    value_3 = counts[2];
    value_4 = counts[3];
    value_6 = counts[5];
    // In an S block the fifth field, not the second, holds the number of descriptive lines. It
    // reaches the caller only through Block_Text_Count.
    Block_Text_Count = counts[4];
    Copy_Descriptive_Lines(lines, first, last, counts[4], Missing_Line);
}

void Read_A_Block(std::span<const std::string> lines, int first, int last, int& characters, std::string& text,
                  std::size_t text_length) {
    characters = 0;
    text.clear();
    Release_Text();
    std::array<int, Count_Fields> counts{};
    if (!Marker_And_Counts(lines, first, Block_A, Count_Fields, counts)) return;
    characters = counts[0];
    const int d = counts[1];
    Block_Text_Count = d;
    if (!Copy_Descriptive_Lines(lines, first, last, d, Missing_Line)) return;
    if (characters < 1) return;
    // Rounded up to whole lines: 200 characters take 3. The wide type keeps the addition from
    // overflowing for counts near the int limit.
    const long long character_lines = (static_cast<long long>(characters) + 79) / 80;
    std::string result;
    for (long long i = 1; i <= character_lines; ++i) {
        const long long L = first + 1 + std::max(d, 0) + i;
        // L is compared with the list size before it is narrowed to int.
        const std::string* line = L <= (long long)lines.size() ? Line_At(lines, int(L)) : nullptr;
        if (!line || L > last) {
            // Character lines missing: the text read so far is kept, the block is damaged.
            Set_Instrument_Data_Error(Missing_Line);
            break;
        }
        std::string padded = *line;
        padded.resize(std::max(padded.size(), Numor_Line_Length), ' ');
        result.resize(LTMD_Text_Utilities::Trim_Right(result).size());
        result += padded;
        result.push_back('\n');
        // Cut at every turn, so the text never exceeds text_length by more than one line and its
        // newline. With a length of 80, a full 80-column first line loses its newline here.
        if (result.size() > text_length) result.resize(text_length);
    }
    // Held without trailing blanks, as every text of the library.
    while (!result.empty() && result.back() == ' ') result.pop_back();
    text = std::move(result);
}

void Read_F_Block(std::span<const std::string> lines, int first, int last) {
    // Ten count fields, then 5 values of 16 columns to a line.
    Read_Value_Block(lines, first, last, {Block_F, Count_Fields, 5, 16}, Block_Real_Values, Block_Real_Count,
                     [](std::string_view field, float& v) { return Read_Block_Real(field, v); });
}

void Read_I_Block(std::span<const std::string> lines, int first, int last) {
    Read_Value_Block(lines, first, last, {Block_I, Count_Fields, 10, 8}, Block_Int_Values, Block_Int_Count,
                     [](std::string_view field, int& v) { return Read_Block_Integer(field, v); });
}

void Read_J_Block(std::span<const std::string> lines, int first, int last) {
    Read_Value_Block(lines, first, last, {Block_J, 8, 8, 10}, Block_Int_Values, Block_Int_Count,
                     [](std::string_view field, int& v) { return Read_Block_Integer(field, v); });
}

void Read_V_Block(std::span<const std::string> lines, int first, int last) {
    Release_Text();
    const std::string* marker = Line_At(lines, first);
    if (!marker || !Is_Block_Marker(*marker, Block_V)) {
        Bad_Block(Block_V);
        return;
    }
    const int last_line = std::min<long long>(last, (long long)lines.size());
    // A marker with nothing after it is a valid empty block: no text and no error.
    if (last_line - first <= 0) return;
    Block_Text_Count = last_line - first;
    Block_Text.assign(lines.begin() + first, lines.begin() + last_line);
}

}  // namespace LTMD_Instrument_Data
