// GSAS pattern files: the reader of one bank.
#include "library/patterns/pattern_gsas.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/patterns/pattern_instrument_reading.hpp"
#include "library/patterns/pattern_record_lines.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Diffraction_Patterns {

namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Line_Width = 80;
constexpr int Lines_Before_Bank = 7;

bool is_bank_line(std::string_view line) { return line.substr(0, 4) == "BANK"; }

// Constant binning: "CONST", or "CONS" as GSAS itself writes it.
bool constant_bintyp(std::string_view bintyp) {
    bintyp = Trim_Right(bintyp);
    return bintyp == "CONST" || bintyp == "CONS";
}

// The blank-separated words of columns 5 to 80.
std::vector<std::string> bank_words(std::string_view line) {
    std::vector<std::string> words;
    const std::string_view text = line.substr(std::min<std::size_t>(4, line.size()));
    std::size_t i = 0;
    while ((i = text.find_first_not_of(' ', i)) != std::string_view::npos) {
        const std::size_t end = std::min(text.find(' ', i), text.size());
        words.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

template <class T>
bool read_word(std::string_view word, T& value) {
    std::vector<bool> nulls;
    return runtime::Read_List_Nulls(word, nulls, value).ok() && !nulls.empty() && !nulls[0];
}

// A numeric field of `width` columns from column `first` (0-based), read under the edit
// descriptor ("I2", "F8.0"); columns past the end of the line are blank, and a blank
// field is 0.
template <class T>
bool read_field(std::string_view line, std::size_t first, std::size_t width, std::string_view descriptor, T& value) {
    value = T(0);
    if (first >= line.size()) return true;
    const std::string_view field = line.substr(first, width);
    if (Trim_Right(field).empty()) return true;
    return runtime::Read(field, "(" + std::string(descriptor) + ")", value).ok();
}

// One column of a data record: its width and descriptor.
struct Column {
    std::size_t width;
    std::string_view descriptor;
};

// Reads the data block: `groups` repetitions per line of the given columns, one group per
// point, until `n` points. A record that cannot be read, or the end of the file, ends the
// block; the values read so far stay and the rest stay 0. The unit is stepped back over
// the record that could not be read. Returns the number of points read whole.
template <std::size_t K>
int read_block(int unit, int n, int groups, const std::array<Column, K>& columns,
               const std::array<std::vector<float>*, K>& targets) {
    int point = 0;
    std::string line;
    while (point < n) {
        if (!Read_Pattern_Line(unit, line, std::string::npos).ok()) return point;
        std::size_t at = 0;
        for (int g = 0; g < groups && point < n; ++g, ++point) {
            for (std::size_t k = 0; k < K; ++k) {
                float v = 0.0f;
                if (!read_field(line, at, columns[k].width, columns[k].descriptor, v)) {
                    runtime::Backspace(unit);
                    return point;
                }
                (*targets[k])[std::size_t(point)] = v;
                at += columns[k].width;
            }
        }
    }
    return point;
}

// Counts are integers in their I2 fields: read them as such, then keep them as reals.
// Returns the number of points read whole, as read_block does.
int read_counts_block(int unit, int n, std::vector<float>& counts, std::vector<float>& y) {
    int point = 0;
    std::string line;
    while (point < n) {
        if (!Read_Pattern_Line(unit, line, std::string::npos).ok()) return point;
        std::size_t at = 0;
        for (int g = 0; g < 10 && point < n; ++g, ++point) {
            int count = 0;
            float value = 0.0f;
            if (!read_field(line, at, 2, "I2", count)) return runtime::Backspace(unit), point;
            counts[std::size_t(point)] = float(count);
            if (!read_field(line, at + 2, 6, "F6.0", value)) return runtime::Backspace(unit), point;
            y[std::size_t(point)] = value;
            at += 8;
        }
    }
    return point;
}

// A data block that ends (at the end of the file or at a record that does not read) before
// the bank's channels: its missing points would read as intensity 0 with variance 0, an
// infinite weight.
bool block_is_whole(int read, int channels, std::string_view type) {
    if (read >= channels) return true;
    Set_Pattern_Error(" Error in Intensity file, the " + std::string(type) + " bank ends after " + std::to_string(read) +
                      " of its " + std::to_string(channels) + " channels");
    return false;
}

struct Bank_Line {
    int bank = 0;
    int channels = 0;
    std::string bintyp, type;
    std::array<float, 4> bcoef{};
};

bool read_bank_line(std::string_view line, Bank_Line& b) {
    const auto words = bank_words(line);
    if (words.size() < 8 || !read_word(words[0], b.bank) || !read_word(words[1], b.channels)) return false;
    b.bintyp = words[3].substr(0, 8);
    for (std::size_t k = 0; k < 4; ++k)
        if (!read_word(words[4 + k], b.bcoef[k])) return false;
    b.type = words.size() > 8 ? words[8].substr(0, 8) : "STD";
    return true;
}

// The wanted bank: 1 without a bank text or with "TOF"; else the number from the fourth
// character on (1 when it cannot be read).
int wanted_bank(std::string_view text) {
    text = Trim_Right(text);
    if (text.size() == 3) return 1;
    int bank = 1;
    if (text.size() < 4 || !read_word(text.substr(3), bank)) bank = 1;
    return bank;
}

}  // namespace

void Read_Pattern_GSAS(int unit, Diffraction_Pattern& pattern, std::optional<std::string_view> bank_text) {
    Clear_Pattern_Error();
    pattern.Sample_Temperature = 0.0f;
    pattern.Set_Temperature = 0.0f;
    pattern.Monitor = 0.0f;
    const bool tof = bank_text.has_value();
    const float divisor = tof ? 1.0f : 100.0f;
    const int wanted = tof ? wanted_bank(*bank_text) : 1;

    std::string line;
    bool found = false;
    for (int k = 1; k <= Lines_Before_Bank; ++k) {
        if (!Read_Pattern_Line(unit, line, Line_Width).ok()) break;
        if (k == 1) pattern.Title = line;
        if (is_bank_line(line)) {
            found = true;
            break;
        }
    }
    if (!found) return Set_Pattern_Error(" => Error in the input GSAS-file: BANK not found!");

    Bank_Line b;
    for (;;) {
        if (!read_bank_line(line, b))
            return Set_Pattern_Error(" Error in Intensity file, check your instr parameter!");
        if (b.bank == wanted) break;
        do {
            if (!Read_Pattern_Line(unit, line, Line_Width).ok())
                return Set_Pattern_Error(" Error in Intensity file, BANK number: " + runtime::Format("(I2)", wanted) +
                                         " not found!");
        } while (!is_bank_line(line));
    }
    if (b.channels <= 0) return Set_Pattern_Error(" Error in Intensity file, check your instr parameter!");
    if (b.channels > Reading::Max_Pattern_Points) return Set_Pattern_Error(Reading::Too_Many_Points_Message);
    Allocate_Pattern_Arrays(pattern, b.channels);
    const int n = pattern.Point_Count;
    const auto size = std::size_t(n);
    std::vector<float> counts(size, 1.0f), sigma(size, 0.0f);

    auto constant_abscissae = [&] {
        pattern.X_Min = b.bcoef[0] / divisor;
        pattern.Step = b.bcoef[1] / divisor;
        pattern.X_Max = pattern.X_Min + float(n - 1) * pattern.Step;
        for (int i = 0; i < n; ++i) pattern.X[std::size_t(i)] = pattern.X_Min + float(i) * pattern.Step;
    };

    if (b.type == "STD") {
        pattern.Constant_Step = true;
        if (!constant_bintyp(b.bintyp)) return Set_Pattern_Error(" => Only BINTYP=CONST is allowed for ESD data");
        constant_abscissae();
        int read = 0;
        if (tof) {
            read = read_block<1>(unit, n, 10, {Column{8, "F8.0"}}, {&pattern.Y});
        } else {
            std::fill(counts.begin(), counts.end(), 0.0f);
            read = read_counts_block(unit, n, counts, pattern.Y);
        }
        if (!block_is_whole(read, n, "STD")) return Set_Intensity_Range(pattern);
        // Each intensity is the sum over `count` detector cells.
        for (std::size_t i = 0; i < size; ++i)
            pattern.Variance[i] = std::fabs(pattern.Y[i]) / (counts[i] == 0.0f ? 1.0f : counts[i]);
    } else if (b.type == "ESD") {
        if (!constant_bintyp(b.bintyp)) return Set_Pattern_Error(" => Only BINTYP=CONST is allowed for ESD data");
        pattern.Constant_Step = true;
        constant_abscissae();
        const int read = read_block<2>(unit, n, 5, {Column{8, "F8.0"}, Column{8, "F8.0"}}, {&pattern.Y, &sigma});
        if (!block_is_whole(read, n, "ESD")) return Set_Intensity_Range(pattern);
        for (std::size_t i = 0; i < size; ++i)
            if (!Reading::Variance_From_Sigma(sigma[i], int(i) + 1, pattern.Variance[i])) return Set_Intensity_Range(pattern);
    } else if (b.type == "ALT") {
        const bool ralf = b.bintyp == "RALF";
        if (!ralf && !constant_bintyp(b.bintyp)) {
            Set_Intensity_Range(pattern);
            return Set_Pattern_Error(" =>  Only BINTYP=RALF or CONST is allowed for ALT data");
        }
        pattern.Constant_Step = !ralf;
        const int read = read_block<3>(unit, n, 4, {Column{8, "F8.0"}, Column{7, "F7.0"}, Column{5, "F5.0"}},
                                       {&pattern.X, &pattern.Y, &sigma});
        // Channels left unread have no abscissa (nor, with RALF, a width).
        if (!block_is_whole(read, n, ralf ? "RALF" : "ALT")) return Set_Intensity_Range(pattern);
        // Abscissae are stored in 1/32 of the unit.
        for (std::size_t i = 0; i < size; ++i) pattern.X[i] /= 32.0f;
        if (ralf) {
            // Intensities per 1000 abscissa units of channel width; the last channel has no
            // width and is dropped.
            for (std::size_t i = 0; i + 1 < size; ++i) {
                const float d = pattern.X[i + 1] - pattern.X[i];
                if (!Reading::Per_Unit_Width(pattern.Y[i], sigma[i], d, 1000.0f, int(i) + 1) ||
                    !Reading::Variance_From_Sigma(sigma[i], int(i) + 1, pattern.Variance[i]))
                    return Set_Intensity_Range(pattern);
            }
            pattern.Point_Count = n - 1;
            pattern.X_Min = b.bcoef[0] / 32.0f;
            pattern.Step = b.bcoef[1] / 32.0f;
            pattern.X_Max = pattern.Point_Count > 0 ? pattern.X[size - 2] : pattern.X_Min;
        } else {
            for (std::size_t i = 0; i < size; ++i)
                if (!Reading::Variance_From_Sigma(sigma[i], int(i) + 1, pattern.Variance[i]))
                    return Set_Intensity_Range(pattern);
            pattern.X_Min = b.bcoef[0];
            pattern.Step = b.bcoef[1];
            pattern.X_Max = pattern.X[size - 1];
        }
    } else {
        // Another data type (GSAS-II's FXYE among them) would leave every point at zero.
        Set_Intensity_Range(pattern);
        return Set_Pattern_Error(" => Only the GSAS data types STD, ESD and ALT can be read, not " +
                                 std::string(Trim_Right(b.type)));
    }
    Set_Intensity_Range(pattern);
}

}  // namespace LTMD_Diffraction_Patterns
