// The reader of generic graphics data files (.gdf): header keywords anywhere in the file and
// one block of points per curve, opened by a "{/ name" line and closed by a "/}" line.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/messages/messages.hpp"
#include "plotter/generic/generic_file_lines.hpp"
#include "plotter/generic/generic_files.hpp"
#include "plotter/generic/generic_part.hpp"

namespace Plotter {

namespace {

namespace Text = LTMD_Text_Utilities;
using Generic_Files::Cut;
using Generic_Files::Find_Keyword;

// Opening and closing line of each curve block, 0 when not seen.
using Block_Table = std::array<std::pair<int, int>, Generic_Max_Curves>;

using LTMD_Text_Utilities::Trim_Left;

bool Starts_With(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// Every "{/" line opens the next entry; a "/}" line closes the entry opened last, a later one
// replacing it. Blocks beyond the table's 40 are not read.
Block_Table Find_Blocks(const std::vector<std::string>& lines) {
    Block_Table table{};
    int opened = 0;
    bool overflow = false;
    for (std::size_t i = 0; i < lines.size() && !overflow; ++i) {
        const std::string_view text = Trim_Left(lines[i]);
        if (Starts_With(text, "{/")) {
            if (opened == Generic_Max_Curves) {
                overflow = true;
            } else {
                table[std::size_t(opened++)].first = int(i) + 1;
            }
        } else if (Starts_With(text, "/}") && opened > 0) {
            table[std::size_t(opened - 1)].second = int(i) + 1;
        }
    }
    return table;
}

// The entries that open before they close, up to the first entry with neither line.
int Complete_Blocks(const Block_Table& table) {
    int count = 0;
    for (const auto& [open, close] : table) {
        if (open == 0 && close == 0) break;
        if (open > 0 && open < close) ++count;
    }
    return count;
}

// One pie-chart item: the first word of the line, which is removed.
std::string Next_Word(std::string& line) {
    std::string word;
    Text::Cut_First_Word(line, nullptr, &word);
    return word;
}

// The data lines of curve k: x, y and error, or for a pie chart x, y and a label.
const char* Read_Points(Generic_Graphics_Record& g, int k, int n_points_line, int n, bool pie) {
    constexpr const char* Data_Error = "Error reading data!";
    for (int p = 1; p <= n; ++p) {
        const int line = n_points_line + p;
        // The file ends before the promised points, or they run past the rows allocated.
        if (line > g.Generic_Line_Count || p > g.Generic_X.points) return Data_Error;
        const std::string& text = g.Generic_File_Lines[std::size_t(line - 1)];
        if (!pie) {
            std::array<float, 3> values{};
            std::array<int, 3> integers{};
            int count = 0;
            Text::GETNUM(text, values, integers, count);
            if (count < 1) return Data_Error;
            // A value beyond single precision would be drawn from an infinite coordinate.
            for (int i = 0; i < std::min(count, 3); ++i)
                if (!std::isfinite(values[std::size_t(i)])) return Data_Error;
            g.Generic_X(p, k) = values[0];
            if (count >= 2) g.Generic_Y(p, k) = values[1];
            if (count >= 3) g.Generic_Error(p, k) = values[2];
            continue;
        }
        std::string rest(Text::Trim_Left(text));
        float x = 0.0f, y = 0.0f;
        if (!Generic_Files::Word_Value(Next_Word(rest), x)) return Data_Error;
        if (!Generic_Files::Word_Value(Next_Word(rest), y)) return Data_Error;
        g.Generic_X(p, k) = x;
        g.Generic_Y(p, k) = y;
        // The name table holds a label for each of the first 40 points only.
        const std::string label = Next_Word(rest);
        if (p <= Generic_Max_Curves) g.Generic_Curve_Name[std::size_t(p - 1)] = Cut(label, Generic_Curve_Name_Width);
    }
    return nullptr;
}

// The option words of a block: marker, scatter, errbar and legend, in any case.
void Read_Options(Generic_Graphics_Record& g, int k, int open, int close) {
    const std::size_t c = std::size_t(k - 1);
    for (int line = open + 1; line <= close - 1; ++line) {
        const std::string word =
            Text::Lower_Case_Copy(Cut(Trim_Left(g.Generic_File_Lines[std::size_t(line - 1)]), 7));
        if (word == "marker") {
            g.Generic_Markers[c] = true;
        } else if (word == "scatter") {
            g.Generic_Markers[c] = g.Generic_Scatter[c] = true;
        } else if (word == "errbar") {
            g.Generic_Error_Bars[c] = true;
        } else if (word == "legend") {
            g.Generic_Show_Key[c] = true;
        }
    }
}

// The header keywords; nullptr or the failure's text.
const char* Read_Header(Generic_Graphics_Record& g) {
    const std::vector<std::string>& lines = g.Generic_File_Lines;
    const int last = g.Generic_Line_Count;
    g.Generic_Title = Cut(Find_Keyword(lines, 1, last, "TITLE").text, Generic_Text_Width);
    const Generic_Files::Keyword_Line plots = Find_Keyword(lines, 1, last, "N_PLOTS");
    if (plots.count != 1) return "Error reading the number of Plots!";
    g.Generic_Curve_Count = plots.integers[0];
    if (g.Generic_Curve_Count < 1) return "Number of plots to draw is zero!";
    g.Generic_X_Legend = Cut(Find_Keyword(lines, 1, last, "LEGEND_X").text, Generic_Text_Width);
    g.Generic_Y_Legend = Cut(Find_Keyword(lines, 1, last, "LEGEND_Y").text, Generic_Text_Width);
    const std::string type = Cut(Find_Keyword(lines, 1, last, "PLOT_TYPE").text, 7);
    if (!type.empty()) g.Generic_Plot_Type = Cut(Text::Lower_Case_Copy(type), Generic_Plot_Type_Width);
    return nullptr;
}

const char* Read_Gdf(const std::string& file_name, Generic_Graphics_Record& g) {
    if (!Generic_Files::Load_Generic_File(file_name, g)) return "No lines could be read";
    if (const char* failure = Read_Header(g)) return failure;

    const Block_Table blocks = Find_Blocks(g.Generic_File_Lines);
    if (Complete_Blocks(blocks) != g.Generic_Curve_Count) return "Plot information incompatible with the number of curves!";
    const int n = g.Generic_Curve_Count;  // at most 40: no more blocks are complete

    // The rows of the point tables: the largest point count, each bounded by the lines that
    // follow its N_POINTS line, so that no count can ask for more than the file holds.
    int rows = 0;
    for (int k = 1; k <= n; ++k) {
        const auto [open, close] = blocks[std::size_t(k - 1)];
        const Generic_Files::Keyword_Line points = Find_Keyword(g.Generic_File_Lines, open + 1, close - 1, "N_POINTS");
        if (points.count == 1)
            rows = std::max(rows, std::min(points.integers[0], g.Generic_Line_Count - points.line));
    }
    if (rows <= 0) return "Error reading the maximum points for curves!";

    g.Generic_Show_Key.fill(false);
    g.Generic_Error_Bars.fill(false);
    g.Generic_Markers.fill(false);
    g.Generic_Scatter.fill(false);
    g.Generic_Point_Count.fill(0);
    g.Generic_Curve_Name.fill(std::string());
    g.Generic_X.Allocate(rows, n);
    g.Generic_Y.Allocate(rows, n);
    g.Generic_Error.Allocate(rows, n);

    const bool pie = g.Generic_Plot_Type == "piech";
    for (int k = 1; k <= n; ++k) {
        const auto [open, close] = blocks[std::size_t(k - 1)];
        // A pie chart's labels may already have filled this entry; its name is then replaced.
        g.Generic_Curve_Name[std::size_t(k - 1)] =
            Cut(Find_Keyword(g.Generic_File_Lines, open, close - 1, "{/").text, Generic_Curve_Name_Width);
        const Generic_Files::Keyword_Line points = Find_Keyword(g.Generic_File_Lines, open + 1, close - 1, "N_POINTS");
        if (points.count != 1 || points.integers[0] < 0) return "Error in the number of points for this data set";
        g.Generic_Point_Count[std::size_t(k - 1)] = points.integers[0];
        if (const char* failure = Read_Points(g, k, points.line, points.integers[0], pie)) return failure;
        Read_Options(g, k, open, close);
    }
    return nullptr;
}

}  // namespace

void Read_Gdf_File(const std::string& file_name, int& status) {
    status = 1;
    if (const char* failure = Read_Gdf(file_name, Generic_Part().Generic_Graphics_Data)) {
        // Nothing is drawn from a file read in part.
        Generic_Part().Generic_Graphics_Data.Generic_Curve_Count = 0;
        LTMD_Messages::Show_Error_Box(failure);
        return;
    }
    status = 0;
}

}  // namespace Plotter
