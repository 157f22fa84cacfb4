/*
 * Turns one curve, two arrays of numbers with a label per point, into a text plot file. The kind
 * text selects the legend, the title and the style; the point count is then settled once and
 * serves the ranges, the pattern header and the rows alike, so that they agree. All lines go
 * through one Whole_File, whose Commit decides whether the file counts as written. Among the
 * kinds, only the rare-earth ones read the shared state, for their label.
 */
#include "calculator/shared/cgf_plot_file.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// What a kind of curve puts in the header: its legend lines (citation block included), the
// pattern title and the style number.
struct Cgf_Kind {
    std::vector<std::string> legend;
    std::string title;
    int style = 0;
};

struct Kind_Row {
    std::string_view keyword, main, x, y, title;
    int style;
};

// The keywords are distinct, so the order of the rows does not change the result; a new kind needs
// only a row here and a larger array size.
constexpr std::array<Kind_Row, 9> Element_Kinds{{
    {"sinTheta", "F2 = f(sinTheta/lambda)", "sin(Theta)/lambda (A-1)", "F2", "F2_=_f(sinTheta/lambda)", 0},
    {"d_hkl", "F2 = f(d_hkl)", "d_hkl(A)", "F2", "F2_=_f(d_hkl)", 0},
    {"theta", "F2 = f(Theta)", "Theta(deg)", "F2", "F2_=_f(Theta)", 0},
    {"bcoh", "Neutron coherent scattering length", "Atomic number", "bcoh (10-12 cm)", "bcoh_=_f(element)", 0},
    {"sedinc", "Neutron incoherent cross section", "Atomic number", "sed_inc (barns)", "sed_inc_=_f(element)", 1},
    {"sea", "Neutron absorption cross section", "Atomic number", "sea (barns)", "sea_=_f(element)", 1},
    {"density", "Atomic density", "Atomic number", "density", "atomic_density = f(element)", 1},
    {"radius", "Atomic radius", "Atomic number", "radius (A)", "atomic_radius = f(element)", 1},
    {"weight", "Atomic weight", "Atomic number", "weight", "atomic_weight = f(element)", 1},
}};

// The rare-earth kinds: the Y legend and the title.
constexpr std::array<Kind_Row, 3> Rare_Earth_Kinds{{
    {"RE_data_mod", "", "", "|b| (10^-12 cm)", "mod_b = f(energy)", 1},
    {"RE_data_Re", "", "", "Re(b) (10^-12 cm)", "Re_b = f(energy)", 1},
    {"RE_data_Im", "", "", "Im(b) (10^-12 cm)", "Im_b = f(energy)", 1},
}};

std::vector<std::string> Legend(std::string_view main, std::string_view x, std::string_view y) {
    return {"# MAIN LEGEND TEXT: " + std::string(main), "# X LEGEND TEXT   : " + std::string(x),
            "# Y LEGEND TEXT   : " + std::string(y)};
}

// The kind is matched exactly (case included) after its trailing blanks are removed; the
// scattering-factor kind only has to begin with "f0".
Cgf_Kind Select_Kind(std::string_view X_LEGEND) {
    const std::string_view key = Trim_Right(X_LEGEND);
    for (const Kind_Row& row : Element_Kinds)
        if (key == row.keyword) return {Legend(row.main, row.x, row.y), std::string(row.title), row.style};
    for (const Kind_Row& row : Rare_Earth_Kinds) {
        if (key != row.keyword) continue;
        // Lynn & Seeger, Atomic Data and Nuclear Data Tables 44 (1990) 191-207.
        std::vector<std::string> lines{
            "# DATA FROM:  Atomic data and nuclear data tables 44, 191-207 (1990)",
            "#             Resonance effects in neutron scattering lengths or rare-earth nuclides",
            "#             J.E. Lynn and P.A. Seeger, Los Alamos National Laboratory"};
        // The label comes from the shared state, not from an argument, so it has to be set before
        // a rare-earth curve is written.
        const std::string label(Trim_Right(Shared_State().KEYWORD_FLAGS.RE_SELECTED_LABEL));
        for (std::string& line : Legend("Neutron coherent scattering length for " + label, "Energy (ev)", row.y))
            lines.push_back(std::move(line));
        return {std::move(lines), std::string(row.title), row.style};
    }
    if (key.substr(0, 2) == "f0") {
        // The label is everything after the first ":" at its full length, trailing blanks included.
        const auto colon = X_LEGEND.find(':');
        // "f0:Fe  " gives the label "Fe  " for the legend and "Fe" for the title; a kind without a
        // colon, such as "f0", is its own label.
        const std::string_view label = colon == std::string_view::npos ? X_LEGEND : X_LEGEND.substr(colon + 1);
        return {Legend("X ray scattering factor for " + std::string(label), "sin(Theta)/lambda (A-1)", "f0"),
                std::string(Trim_Right(label)), 1};
    }
    // No caller passes another kind: its text stands for the curve's legend and title.
    return {Legend(key, "X", "Y"), std::string(key), 0};
}

// Cuts or fills to exactly width characters: at 4, "Fe" becomes "Fe  " and "SrTiO3" becomes
// "SrTi". A negative width counts as 0 and gives an empty text.
std::string Padded(std::string_view label, int width) {
    std::string text(label.substr(0, std::min<std::size_t>(label.size(), std::size_t(std::max(width, 0)))));
    text.resize(std::size_t(std::max(width, 0)), ' ');
    return text;
}

// Points that the three arrays all hold.
int Point_Count(std::span<const float> X, std::span<const float> Y, int n) {
    // Only X, Y and n set the limit: n = 10 with 8 and 9 values gives 8, and a negative n gives 0.
    // Missing labels do not shorten the curve, since Label_Of supplies an empty text for them.
    return std::max(0, std::min<int>({n, static_cast<int>(X.size()), static_cast<int>(Y.size())}));
}

std::string_view Label_Of(std::span<const std::string> labels, int i) {
    return std::size_t(i) < labels.size() ? std::string_view(labels[std::size_t(i)]) : std::string_view{};
}

}  // namespace

// Nothing is checked here, so the call belongs after a write that returned true.
void Announce_Plot_File(std::string_view file_name) {
    WRITE_INFO("");
    WRITE_INFO("  >>> " + std::string(Trim_Right(file_name)) + " plot file has been created (meant for an outside plotter).");
    WRITE_INFO("");
}

// An abscissa of 0 gives 0.1, so a curve whose points all lie at 0 still gets a range with some
// width.
float Cgf_Rounded_Maximum(float largest) { return std::trunc(10.0f * largest + 1.0f) / 10.0f; }

std::string Cgf_Data_Row(float x, float y, std::string_view label, int label_width) {
    return runtime::Format("(F10.6,1X,F15.5,5X,A)", x, y, Padded(label, label_width));
}

// Stops at the first row that fails, leaving the earlier rows on the unit; having no points is a
// success.
bool CREATE_CGF_FILE_MULTI(int unit, std::span<const float> X, std::span<const float> Y,
                           std::span<const std::string> labels, int n, int label_width) {
    const int points = Point_Count(X, Y, n);
    for (int i = 0; i < points; ++i) {
        const std::size_t p = std::size_t(i);
        if (!runtime::Write_Line(unit, Cgf_Data_Row(X[p], Y[p], Label_Of(labels, i), label_width)).ok()) return false;
    }
    return true;
}

std::vector<std::string> Cgf_Heading_Lines() { return {"# .CGF (Curvello Graphics file) created by VERNADIN:", "#"}; }

// points must be the number of rows that follow. I1 has room for one digit, so style has to stay
// within 0 to 9.
std::vector<std::string> Cgf_Pattern_Lines(std::string_view number, std::string_view title, int points, int style) {
    return {"# >>>>>>>> PATTERN #: " + std::string(number),
            "#             TITLE : " + std::string(title),
            runtime::Format("(A,I8)", "#  NUMBER OF POINTS : ", points),
            "#            MARKER : 4",
            "#              SIZE : 1.5",
            runtime::Format("(A,I1)", "#             STYLE : ", style),
            "#   DATA: X Y COMM"};
}

// Passes written through, so that a writer can end with this call; success is silent.
bool Cgf_File_Written(bool written, std::string_view file_name) {
    if (!written) {
        WRITE_INFO("");
        WRITE_INFO("  !! " + std::string(file_name) + " cannot be created.");
        WRITE_INFO("");
    }
    return written;
}

bool CREATE_CGF_FILE(std::string_view file_name, std::span<const float> X, std::span<const float> Y,
                     std::span<const std::string> labels, int n, std::string_view kind, int label_width) {
    const Cgf_Kind selected = Select_Kind(kind);
    const std::string name(Trim_Right(file_name));
    const int points = Point_Count(X, Y, n);

    // With no point the ranges are 0 to 0.
    float x_max = 0.0f, y_min = 0.0f, y_max = 0.0f;
    // max_element of an empty range returns its end, which must not be read, so the zeros stand;
    // they also skip the rounding, which would turn 0 into 0.1.
    if (points > 0) {
        x_max = *std::max_element(X.begin(), X.begin() + points);
        const auto [low, high] = std::minmax_element(Y.begin(), Y.begin() + points);
        y_min = *low;
        y_max = *high;
        x_max = Cgf_Rounded_Maximum(x_max);
    }

    runtime::Whole_File file;
    bool written = file.Open(name);
    if (written) {
        // No write is tested on the spot: each result goes to file.Check, and the answer is taken
        // from Commit.
        auto line = [&file](std::string_view text) { file.Check(runtime::Write_Line(file.Unit(), text)); };
        for (const std::string& text : Cgf_Heading_Lines()) line(text);
        for (const std::string& text : selected.legend) line(text);
        line(runtime::Format("(A,1X,F6.2,1X,F6.2)", "#   XMIN XMAX     : ", 0.0f, x_max));
        line(runtime::Format("(A,1X,F15.5,1X,F15.5)", "#   YMIN YMAX     : ", y_min, y_max));
        line("# NUMBER OF PATTERNS: 1");
        line("#" + std::string(70, '-'));
        for (const std::string& text : Cgf_Pattern_Lines("1", selected.title, points, selected.style)) line(text);
        // The row writer returns only a bool, so a failure is turned into an Io_Result here;
        // without it the file would not learn that rows are missing.
        if (!CREATE_CGF_FILE_MULTI(file.Unit(), X, Y, labels, points, label_width))
            file.Check({runtime::Io_Result::Io_Failure, "a data row cannot be written"});
        line("# END OF FILE");
        // Commit comes last, after the end line, and its result replaces that of Open.
        written = file.Commit();
    }
    return Cgf_File_Written(written, name);
}

}  // namespace Calculator
