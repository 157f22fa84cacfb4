// The reader of sequential-refinement summary files (.seq): one block per refinement of a
// sequential run, each opened by its NEW_REFINEMENT line, with the global chi-square, three
// quantities of the first phase and every refined parameter with its standard uncertainty.
//
// The keywords NUMPAR, N_PATT, NPHASE, PARVAL and GLOBAL_CHI_2 are the first word of their
// lines; a line that holds one of them elsewhere, such as the NEW_REFINEMENT line whose
// identifying text is the data file's name ("run_pattern_10.dat"), is not taken for it.
//
// Each block is read by its own PARVAL and GLOBAL_CHI_2 lines, not by positions counted from
// its first line: the PARVAL line runs over several lines when a run has more than 25
// patterns. A block that does not hold every quantity of the first block's layout (another
// NUMPAR or NPHASE, other names, a value that is no number, lines missing at the end of the
// file) is left out and the user is told how many were.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_files.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/messages/messages.hpp"
#include "plotter/generic/generic_file_lines.hpp"
#include "plotter/generic/generic_files.hpp"
#include "plotter/generic/generic_part.hpp"
#include "plotter/generic/seq_reader_internal.hpp"

namespace Plotter {

namespace {

namespace Text = LTMD_Text_Utilities;
using Generic_Files::Cut;
using Generic_Files::Find_Keyword;
using Generic_Files::Keyword_Line;

// The first line from first to last whose first word is the keyword (case ignored), read as
// the keyword search reads it; line 0 when there is none.
Keyword_Line Find_Leading_Keyword(const std::vector<std::string>& lines, int first, int last, std::string_view keyword) {
    const std::string key = Text::Lower_Case_Copy(keyword);
    first = std::max(first, 1);
    last = std::min<long long>(last, static_cast<long long>(lines.size()));
    for (int i = first; i <= last; ++i) {
        const std::string_view line = Text::Trim_Left(lines[std::size_t(i - 1)]);
        const std::string_view word = line.substr(0, line.find(' '));
        if (Text::Lower_Case_Copy(word) == key) return Find_Keyword(lines, i, i, keyword);
    }
    return {};
}

constexpr int Phase_Quantities = 3;   // R_Bragg, cell volume, weight fraction of phase 1
constexpr int Fixed_Quantities = 5;   // Temperature, Global Chi**2 and the three of phase 1

// The first four words of a line as the reader cuts it; count 5 stands for "more than four".
struct Words {
    std::array<std::string, 4> word;
    int count = 0;
};

Words Split(const std::string& line) {
    Words w;
    Text::Split_Words_Quoted(line, w.word, w.count, std::size_t(Seq_Curve_Name_Width));
    if (Text::Text_Utilities_Error && w.count <= 4) w.count = -1;  // unbalanced quotes
    return w;
}

bool Starts_Block(const std::string& line) {
    return Text::Lower_Case_Copy(Text::Trim_Left(line).substr(0, 7)) == "new_ref";
}

// The name of a phase quantity: word 2 up to its first ":".
std::string Phase_Name(const std::string& word) { return word.substr(0, word.find(':')); }

// What every block must share with the first one.
struct Layout {
    int numpar = 0;
    int nphase = 0;
    std::vector<std::string> names;
};

// The layout of the first block (first..last), or the failure's text.
const char* Read_Layout(const std::vector<std::string>& lines, int first, int last, Layout& layout) {
    const Keyword_Line numpar = Find_Leading_Keyword(lines, first, last, "NUMPAR");
    if (numpar.count != 1 || numpar.integers[0] < 0) return "Error reading the number of Parameters!";
    if (Find_Leading_Keyword(lines, first, last, "N_PATT").count != 1) return "Error reading the number of Patterns!";
    const Keyword_Line nphase = Find_Leading_Keyword(lines, first, last, "NPHASE");
    if (nphase.count != 1 || nphase.integers[0] < 1) return "Error reading the number of Phases!";
    layout.numpar = numpar.integers[0];
    layout.nphase = nphase.integers[0];

    constexpr const char* Phase_Error = "Error reading the Phase Parameters!";
    constexpr const char* Plot_Error = "Error reading the Plot Parameters!";
    const int g = Find_Leading_Keyword(lines, first, last, "GLOBAL_CHI_2").line;
    if (g == 0 || g + Phase_Quantities > last) return Phase_Error;
    // The parameter lines must lie within the block before their names are made room for.
    const long long parameters_end = (long long)g + 3LL * layout.nphase;
    layout.names.assign(1, "Temperature");
    layout.names.push_back("Global Chi**2");
    for (int i = 1; i <= Phase_Quantities; ++i) {
        const Words w = Split(lines[std::size_t(g + i - 1)]);
        if (w.count != 4) return Phase_Error;
        layout.names.push_back(Phase_Name(w.word[1]));
    }
    if (parameters_end + layout.numpar > last) return Plot_Error;
    layout.names.reserve(std::size_t(layout.numpar) + Fixed_Quantities);
    for (int i = 1; i <= layout.numpar; ++i) {
        const Words w = Split(lines[std::size_t(parameters_end + i - 1)]);
        if (w.count != 4) return Plot_Error;
        layout.names.push_back(w.word[1]);
    }
    return nullptr;
}

// The value and error of every quantity of the block, in the layout's order; false when the
// block does not hold them all.
bool Read_Block(const std::vector<std::string>& lines, int first, int last, const Layout& layout,
                std::vector<float>& values, std::vector<float>& errors) {
    const Keyword_Line numpar = Find_Leading_Keyword(lines, first, last, "NUMPAR");
    const Keyword_Line nphase = Find_Leading_Keyword(lines, first, last, "NPHASE");
    if (numpar.count != 1 || numpar.integers[0] != layout.numpar) return false;
    if (nphase.count != 1 || nphase.integers[0] != layout.nphase) return false;
    const int parval = Find_Leading_Keyword(lines, first, last, "PARVAL").line;
    const int g = Find_Leading_Keyword(lines, first, last, "GLOBAL_CHI_2").line;
    if (parval == 0 || g == 0 || (long long)g + 3LL * layout.nphase + layout.numpar > last) return false;

    const std::size_t n = layout.names.size();
    values.assign(n, 0.0f);
    errors.assign(n, 0.0f);
    const Words temperature = Split(lines[std::size_t(parval - 1)]);
    if (temperature.count < 3 || !Generic_Files::Word_Value(temperature.word[2], values[0])) return false;
    const Words chi2 = Split(lines[std::size_t(g - 1)]);
    if (chi2.count < 2 || !Generic_Files::Word_Value(chi2.word[1], values[1])) return false;
    // Quantity k from 3 on: its line, its name in word 2, value and error in words 3 and 4.
    for (std::size_t k = 3; k <= n; ++k) {
        const bool phase = k <= std::size_t(Fixed_Quantities);
        const long long line = phase ? (long long)g + (long long)k - 2
                                     : (long long)g + 3LL * layout.nphase + (long long)k - Fixed_Quantities;
        const Words w = Split(lines[std::size_t(line - 1)]);
        if (w.count != 4) return false;
        if ((phase ? Phase_Name(w.word[1]) : w.word[1]) != layout.names[k - 1]) return false;
        if (!Generic_Files::Word_Value(w.word[2], values[k - 1])) return false;
        if (!Generic_Files::Word_Value(w.word[3], errors[k - 1])) return false;
    }
    return true;
}

// Steps of a read with the file: the blocks, the title, the quantity table and the values of
// every block that holds them. Fills tables; nullptr or the failure's text.
const char* Read_Tables(Generic_Graphics_Record& g, Seq_Tables_Record& tables) {
    const std::vector<std::string>& lines = g.Generic_File_Lines;
    std::vector<std::array<int, 2>> blocks;
    for (int i = 1; i <= g.Generic_Line_Count; ++i) {
        if (!Starts_Block(lines[std::size_t(i - 1)])) continue;
        if (!blocks.empty()) blocks.back()[1] = i - 1;
        blocks.push_back({i, g.Generic_Line_Count});
    }
    if (blocks.empty()) return "No Sequential Blocks was found!";
    const auto [first, last] = blocks.front();
    if (Text::Trim_Right(g.Generic_Title).empty())
        g.Generic_Title = Cut(Find_Keyword(lines, first, last, "NEW_REFINEMENT").text, Generic_Text_Width);

    Layout layout;
    if (const char* failure = Read_Layout(lines, first, last, layout)) return failure;

    tables.Seq_Phase_Count = layout.nphase;
    tables.Seq_Curve_Count = int(layout.names.size());
    tables.Seq_Curve_Names = layout.names;
    std::vector<float> values, errors;
    for (const auto& block : blocks) {
        if (!Read_Block(lines, block[0], block[1], layout, values, errors)) continue;
        tables.Seq_Blocks.push_back(block);
        tables.Seq_Values.insert(tables.Seq_Values.end(), values.begin(), values.end());
        tables.Seq_Errors.insert(tables.Seq_Errors.end(), errors.begin(), errors.end());
    }
    tables.Seq_Block_Count = int(tables.Seq_Blocks.size());
    if (tables.Seq_Block_Count == 0) return "No Sequential Blocks was found!";
    const std::size_t left_out = blocks.size() - tables.Seq_Blocks.size();
    if (left_out > 0)
        LTMD_Messages::Show_Warning_Box(std::to_string(left_out) + " of the " + std::to_string(blocks.size()) +
                                        " blocks are left out: they are incomplete or differ from the first block");

    const std::size_t n = std::size_t(tables.Seq_Curve_Count);
    for (auto* select : {&tables.Seq_Select_X, &tables.Seq_Select_Y, &tables.Seq_Select_Error_Bars,
                         &tables.Seq_Select_Markers, &tables.Seq_Select_Key})
        select->assign(n, 0);
    tables.Seq_Select_X[0] = 1;  // "Temperature" is the default x
    return nullptr;
}

const char* Read_Seq(const std::string& file_name, bool read_file, int& x_quantity, bool& cancelled) {
    Generic_Graphics_Record& g = Generic_Part().Generic_Graphics_Data;
    // With no table left from an earlier read, the file is read as for a first call.
    if (Generic_Part().Seq_Tables.Seq_Curve_Count == 0) read_file = true;
    if (read_file) {
        if (!Generic_Files::Load_Generic_File(file_name, g)) return "No lines could be read";
        Seq_Tables_Record tables;
        const char* failure = Read_Tables(g, tables);
        Generic_Part().Seq_Tables = failure ? Seq_Tables_Record{} : std::move(tables);
        if (failure) return failure;
    } else {
        // The file must still be there; its lines and the table stay those of the last read.
        int n = 0;
        LTMD_Text_Utilities::Count_File_Lines(file_name, n);
        if (n <= 0) return "No lines could be read";
    }
    cancelled = !Seq_Reader::Choose_Curves(x_quantity);
    return nullptr;
}

}  // namespace

void Read_Seq_File(const std::string& file_name, bool read_file, int& status) {
    status = 1;
    int x_quantity = 0;
    bool cancelled = false;
    if (const char* failure = Read_Seq(file_name, read_file, x_quantity, cancelled)) {
        LTMD_Messages::Show_Error_Box(failure);
        return;
    }
    if (cancelled) return;
    Seq_Reader::Extract_Curves(x_quantity);
    status = 0;
}

}  // namespace Plotter
