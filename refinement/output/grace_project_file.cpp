// The project file of the Grace plotting program for a profile pattern: observed, calculated
// and difference profiles and the Bragg marks of each phase, with the page, axes and legend
// set so that the fit opens ready to print.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/cycle/job_clock.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/plot_files.hpp"
#include "refinement/output/point_files.hpp"
#include "refinement/setup/agreement_factors.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// Writes one pattern's profile fit as a Grace project of plain text command lines followed by the
// data points. Write_Grace_Project_File cuts the counts to what the arrays hold, derives ranges,
// ticks and formats into a Grace_Layout, and only then opens the file. One Writer passes through
// the section writers in file order: page, graph limits and title, axes, legend and set styles,
// profile points, Bragg marks. The Writer remembers the first failed write, so the sections need
// no error handling of their own. Set numbers tie the styles to the data: sets 0 to 2 are the
// profiles and set 3 the marks.
constexpr int Grace_Unit = 32;
// Positions are held in degrees; mark_position divides by this before calling the radian functions
// of the standard library.
constexpr float Degrees_Per_Radian = 57.2958f;

// The position in this table is the font number written in the "@map font" lines, and every "font
// 0" setting below refers to the first entry. Write_Grace_Page loops over 14 entries by a literal
// count, so a change in length must be made there too.
const char* const Font_Names[] = {"Times-Roman",     "Times-Italic",          "Times-Bold",  "Times-BoldItalic",
                                  "Helvetica",       "Helvetica-Oblique",     "Helvetica-Bold",
                                  "Helvetica-BoldOblique", "Courier",         "Courier-Oblique",
                                  "Courier-Bold",    "Courier-BoldOblique",   "Symbol",      "ZapfDingbats"};

// One entry of the colour map: red, green and blue components with the name Grace lists it under.
struct Map_Colour {
    int r, g, b;
    const char* name;
};
// The position is the colour number used throughout the settings: "color 1" is black, and the sets
// use 2 (red) and 4 (blue). Reordering entries would recolour the plot, and Write_Grace_Page
// counts 16 of them by a literal.
const Map_Colour Colours[] = {{255, 255, 255, "white"},  {0, 0, 0, "black"},      {255, 0, 0, "red"},
                              {0, 255, 0, "green"},      {0, 0, 255, "blue"},     {255, 255, 0, "yellow"},
                              {188, 143, 143, "brown"},  {220, 220, 220, "grey"}, {148, 0, 211, "violet"},
                              {0, 255, 255, "cyan"},     {255, 0, 255, "magenta"}, {255, 165, 0, "orange"},
                              {114, 33, 188, "indigo"},  {103, 7, 72, "maroon"},  {64, 224, 208, "turquoise"},
                              {0, 139, 0, "green4"}};

// The axis settings are split into three tables because two lines differ between the axes: the
// label text, written after this table, and the major tick, written after the next one.
const char* const Axis_Settings_Before_Tick[] = {
    "on", "type zero false", "offset 0.0, 0.0", "bar on", "bar color 1", "bar linestyle 1", "bar linewidth 1.0",
};
const char* const Axis_Settings_After_Label[] = {
    "label layout para", "label place auto", "label char size 1.0", "label font 0", "label color 1",
    "label place normal", "tick on",
};
const char* const Axis_Settings_After_Tick[] = {
    "tick minor ticks 1",     "tick default 6",          "tick place rounded true", "tick in",
    "tick major size 1.0",    "tick major color 1",      "tick major linewidth 1.0", "tick major linestyle 1",
    "tick major grid off",    "tick minor color 1",      "tick minor linewidth 1.0", "tick minor linestyle 1",
    "tick minor grid off",    "tick minor size 0.5",     "ticklabel on",           "ticklabel format general",
    "ticklabel prec 5",       "ticklabel formula \"\"",  "ticklabel append \"\"",  "ticklabel prepend \"\"",
    "ticklabel angle 0",      "ticklabel skip 0",        "ticklabel stagger 0",    "ticklabel place normal",
    "ticklabel offset auto",  "ticklabel offset 0.0, 0.01", "ticklabel start type auto", "ticklabel start 0.0",
    "ticklabel stop type auto", "ticklabel stop 0.0",    "ticklabel char size 1.0", "ticklabel font 0",
    "ticklabel color 1",      "tick place both",         "tick spec type none",
};

// What differs between the four sets. The values are kept as text because they are joined straight
// into the command lines; settings common to the sets are spelled out in
// Write_Grace_Legend_And_Sets.
struct Set_Values {
    const char* symbol;
    const char* size;
    const char* colour;
    const char* character;
    const char* line_type;
    const char* line_colour;
    const char* comment;
    const char* legend;
};
// The row number is the set number, so the order must match the "@target" lines: observed,
// calculated and difference from Write_Grace_Profiles, then the marks as S3. Observed points and
// marks have line type 0 and a symbol, the two curves have line type 1 and symbol 0.
const Set_Values Sets[] = {{"1", "0.25", "1", "65", "0", "1", "Cols 1:2", "Yobs"},
                           {"0", "1.0", "2", "65", "1", "2", "Cols 1:3", "Ycalc"},
                           {"0", "1.0", "4", "65", "1", "4", "Cols 1:4", "Yobs-Ycalc"},
                           {"11", "1.0", "15", "124", "0", "4", "Cols 1:2", "Bragg Pos."}};

// A reflection mark in an excluded region (both limits included).
bool excluded(const Pattern_Record& p, float x) {
    // The count is held to the size of the limit arrays, so a negative or too large Nex cannot
    // lead to a read outside them.
    for (int k = 0; k < std::clamp(p.Nex, 0, Max_Excluded_Regions); ++k)
        if (p.LowT[std::size_t(k)] <= x && x <= p.HighT[std::size_t(k)]) return true;
    return false;
}

int reflection_phase(int code) {
    // The phase lies above the lower 27 bits, and the division truncates towards zero: a code of 3
    // * 2^27 + 5 gives 3. Negative codes continue from 9: -2^27 gives q = -1 and so 9, and -2 *
    // 2^27 gives 10.
    const int q = code / (1 << 27);
    return q >= 0 ? q : 8 - q;
}

// The tick that doubles from start while span / tick, to the nearest integer, is 10 or more.
int major_tick(int start, float span) {
    // With start 500 and a span of 12000 the ratios are 24, 12 and 6, so the tick goes 500, 1000,
    // 2000 and stops there. The bound at 2^29 ends the doubling before an int could overflow,
    // whatever the span.
    int tick = start;
    while (tick < (1 << 29) && std::lround(span / float(tick)) >= 10) tick *= 2;
    return tick;
}

// Observed-scale position of reflection j (0-based) of pattern t.
float mark_position(const Refinement_Job& job, const Pattern_Record& p, int t, int j) {
    // The stored position is in column 1 and the spacing d used by the corrections in column 3.
    // The shifts of the pattern are added here so that the marks line up with the measured
    // abscissa; Uni selects the formula, as it selects the axis label.
    const auto& refs = job.Reflection_Arrays.REFS;
    const float x = refs(j, 1, t - 1), d = refs(j, 3, t - 1);
    switch (p.Uni) {
    // Profile type 10 takes the stored position as it is; the others get the term in d squared and
    // both zero shifts.
    case 1: return p.Npr == 10 ? x : x + p.Pattern_Value[2] * d * d + p.Pattern_Value[0] + p.Resolution.Zero_i;
    // A reflection with d = 0 skips the correction, which would divide by zero.
    case 2: return d != 0.0f ? x + p.Pattern_Value[2] / (d * d) : x;
    default: {
        // The angles are turned into radians for the trigonometric functions only; the shifts are
        // added in degrees. For x = 60, Pattern_Value[1] = 0.1, Pattern_Value[0] = 0.02 and
        // Pattern_Value[2] = 0 the mark is at 60 + 0.1 * cos 30 + 0.02 = 60.1066.
        const float theta = 0.5f * x / Degrees_Per_Radian, two_theta = x / Degrees_Per_Radian;
        // Job_Ilo_Switch makes the displacement term follow the cosine of the full angle in place
        // of the half angle; in the example above the mark would then be at 60.07.
        const float c = p.Job_Ilo_Switch ? std::cos(two_theta) : std::cos(theta);
        return x + p.Pattern_Value[1] * c + p.Pattern_Value[2] * std::sin(two_theta) + p.Pattern_Value[0];
    }
    }
}

// Formatted output to one file that stops at the first failure: once good is false, later calls do
// nothing. It holds only a reference, so the file must outlive it.
struct Writer {
    runtime::Whole_File& file;
    bool good = true;
    // Each result goes through file.Check, so that the file object learns of a failure as well as
    // this writer.
    template <class... A> void operator()(std::string_view format, const A&... items) {
        if (good) good = file.Check(runtime::Write(file.Unit(), format, items...));
    }
    // The text is passed as an item and not as the format, so parentheses or commas in it are
    // written literally.
    void Line(std::string_view text) { (*this)("(A)", text); }
};

// The ranges, ticks and formats of the plot, taken from the pattern before anything is written.
struct Grace_Layout {
    // A quarter of ymax, the distance by which the difference curve is lowered below zero.
    float quarter = 0.0f;
    // The lowest value of the lowered difference curve. Without points it keeps the largest float,
    // so readers must test npts first.
    float dmin = 0.0f;
    // Formats of one data line: abscissa with intensity, and abscissa with the integer height of a
    // mark.
    std::string point_format, mark_format;
    float x_first = 0.0f, x_last = 0.0f;
    int x_tick = 0, y_tick = 0;
    // The vertical step between the mark rows of successive phases, in intensity units.
    int b = 0;
};

// Expects npts already cut to the rows held, as it reads the point arrays without a check. For
// ymax = 5000 and dmin = -1500 it gives quarter 1250, three decimals, a mark step of 312 and, as
// 6500 / 1000 rounds to 7, a y tick of 1000.
Grace_Layout Lay_Out_Grace_Plot(const Refinement_Job& job, const Pattern_Record& p, int n, float ymax, int npts) {
    const auto& a = job.Pattern_Point_Arrays;
    Grace_Layout l;
    l.quarter = ymax / 4.0f;
    const float quarter = l.quarter;
    float dmin = std::numeric_limits<float>::max();
    for (int j = 0; j < npts; ++j) {
        // An excluded point counts as zero difference, so its misfit cannot stretch the plot
        // downwards. The exclusion test takes pattern and point from 1, the arrays from 0.
        const float d = Refinement_Setup::Point_In_Excluded_Region(job, n, j + 1) ? -quarter
                                                                                 : (a.Y(j, n - 1) - a.YC(j, n - 1)) - quarter;
        dmin = std::min(dmin, d);
    }
    l.dmin = dmin;
    // Decimals are given up as the intensities grow, which keeps the numbers within the
    // 12-character field: ymax = 25000 gives two decimals and the format F12.2.
    const int decimals = ymax < 1000.0f ? 4 : ymax < 10000.0f ? 3 : ymax < 100000.0f ? 2 : ymax < 1000000.0f ? 1 : 0;
    // The starting y tick follows the same steps as the decimals: 25000 has two decimals and
    // starts at 10000.
    const int e = decimals == 4 ? 100 : decimals == 3 ? 1000 : decimals == 2 ? 10000 : decimals == 1 ? 100000 : 1000000;
    const std::string x_field = p.Uni == 1 ? "F12.3" : "F12.5";
    l.point_format = "(" + x_field + ",F12." + std::to_string(decimals) + ")";
    l.mark_format = "(" + x_field + ",I10)";
    // The x range is read from the first and last points without a search, so it relies on the
    // points being in ascending order.
    l.x_first = npts > 0 ? a.TXV(0, n - 1) : 0.0f;
    l.x_last = npts > 0 ? a.TXV(npts - 1, n - 1) : 0.0f;
    // Time-of-flight ranges vary widely and get a computed tick; angles and energies use a fixed
    // 10.
    l.x_tick = p.Uni == 1 ? major_tick(500, l.x_last - l.x_first) : 10;
    // Without points dmin is no usable limit, so the starting tick is taken unchanged.
    l.y_tick = npts > 0 ? major_tick(e, ymax - dmin) : e;
    l.b = int(ymax / 16.0f);
    return l;
}

// The page, fonts, colours, defaults, time stamp, region lines and graph settings.
void Write_Grace_Page(const Refinement_Job& job, Writer& w) {
    // The header lines come first, then the font and colour maps whose numbers the later settings
    // use.
    w.Line("# Grace project file");
    w.Line("#");
    w.Line("@version 50110");
    w.Line("@page size 792, 612");
    w.Line("@page scroll 5%");
    w.Line("@page inout 5%");
    w.Line("@link page off");
    for (int f = 0; f < 14; ++f) {
        const std::string font = std::string("\"") + Font_Names[f] + "\"";
        w("(A,I0,4A)", "@map font ", f, " to ", font, ", ", font);
    }
    for (int c = 0; c < 16; ++c) {
        const Map_Colour& k = Colours[c];
        w("(A,I0,A,I0,A,I0,A,I0,3A)", "@map color ", c, " to (", k.r, ", ", k.g, ", ", k.b, "), \"", k.name, "\"");
    }
    for (const char* line : {"@reference date 0", "@date wrap off", "@date wrap year 1950", "@default linewidth 1.0",
                             "@default linestyle 1", "@default color 1", "@default pattern 1", "@default font 0",
                             "@default char size 1.00", "@default symbol size 1.00", "@default sformat \"%.8g\"",
                             "@background color 0", "@page background fill on", "@timestamp off",
                             "@timestamp 0.03, 0.03", "@timestamp color 1", "@timestamp rot 0", "@timestamp font 0",
                             "@timestamp char size 1.0"})
        w.Line(line);
    // Trailing blanks are trimmed so that the closing quote follows the text closely.
    w("(3A)", "@timestamp def  \"", Trim_Right(job.Job.Date_Time_Text), "\" ");
    // The five region lines are declared switched off, with zero coordinates, and linked to graph
    // 0.
    for (int r = 0; r < 5; ++r) {
        const std::string rn = "@r" + std::to_string(r);
        w.Line(rn + " off");
        w.Line("@link r" + std::to_string(r) + " to g0");
        w.Line(rn + " type above");
        w.Line(rn + " linestyle 1");
        w.Line(rn + " linewidth 1.0");
        w.Line(rn + " color 1");
        w.Line(rn + " line 0, 0, 0, 0");
    }
    // "@with g0" has to stay last: it makes graph 0 the current one, to which the indented
    // settings written afterwards apply.
    for (const char* line : {"@g0 on", "@g0 hidden false", "@g0 type XY", "@g0 stacked false", "@g0 bar hgap 0.000000",
                             "@g0 fixedpoint off", "@g0 fixedpoint type 0", "@g0 fixedpoint xy 0.000000, 0.000000",
                             "@g0 fixedpoint format general general", "@g0 fixedpoint prec 6, 6", "@with g0"})
        w.Line(line);
}

// The world and view of graph 0, its title and its axis scales.
void Write_Grace_World_And_Title(const Refinement_Job& job, Writer& w, const Grace_Layout& l, float ymax, int npts) {
    const float quarter = l.quarter, dmin = l.dmin, x_first = l.x_first, x_last = l.x_last;
    w("(A,F14.5)", "@    world xmin ", x_first);
    w("(A,F14.5)", "@    world xmax ", x_last);
    // Without points dmin still holds its starting value, so the axis then begins at the zero
    // level of the lowered difference curve.
    w("(A,F14.2)", "@    world ymin ", npts > 0 ? dmin : -quarter);
    w("(A,F14.2)", "@    world ymax ", ymax);
    for (const char* line : {"@    stack world 0, 0, 0, 0", "@    znorm 1", "@    view xmin 0.1500", "@    view xmax 1.1500",
                             "@    view ymin 0.1500", "@    view ymax 0.8500"})
        w.Line(line);
    const std::string_view title = Trim_Right(job.Job.Title);
    // The title is the user's text: its quotes and backslashes are escaped, so that Grace reads
    // the whole title (a bare quote ends its string) and shows a backslash as written.
    w("(3A)", "@    title \" ", Backslash_Escaped(Title_Without_Comm(title)), " \" ");
    for (const char* line : {"@    title font 0", "@    title size 1.50000", "@    title color 1", "@    subtitle \"\"",
                             "@    subtitle font 0", "@    subtitle size 1.00", "@    subtitle color 1",
                             "@    xaxes scale Normal", "@    yaxes scale Normal", "@    xaxes invert off",
                             "@    yaxes invert off"})
        w.Line(line);
}

// The two axes: label and major tick of each around the common settings.
void Write_Grace_Axes(Writer& w, const Pattern_Record& p, const Grace_Layout& l) {
    const int x_tick = l.x_tick, y_tick = l.y_tick;
    const char* x_label = p.Uni == 1 ? "T.O.F.(micro-seconds)" : p.Uni == 2 ? "Energy(KeV)" : "2Theta (degrees)";
    for (int axis = 0; axis < 2; ++axis) {
        // The prefix selects the axis for each line of the shared tables, so both axes get the
        // same settings in the same order.
        const std::string key = axis == 0 ? "@    xaxis  " : "@    yaxis  ";
        for (const char* s : Axis_Settings_Before_Tick) w.Line(key + s);
        w("(4A)", key, "label \"", axis == 0 ? x_label : "Intensity (a. u.)", "\"");
        for (const char* s : Axis_Settings_After_Label) w.Line(key + s);
        // No blank is written after the keyword; the padding of the I8 field separates the two, as
        // in "tick major    2000".
        w("(2A,I8)", key, "tick major", axis == 0 ? x_tick : y_tick);
        for (const char* s : Axis_Settings_After_Tick) w.Line(key + s);
    }
}

// The legend, the frame and the look of the four sets.
void Write_Grace_Legend_And_Sets(Writer& w) {
    // The legend position is given in view coordinates, so it stays in place whatever the data
    // range.
    for (const char* line :
         {"@    altxaxis  off", "@    altyaxis  off", "@    legend on", "@    legend loctype view", "@    legend 0.85, 0.8",
          "@    legend box color 1", "@    legend box pattern 1", "@    legend box linewidth 1.0",
          "@    legend box linestyle 1", "@    legend box fill color 0", "@    legend box fill pattern 1",
          "@    legend font 0", "@    legend char size 1.000000", "@    legend color 1", "@    legend length 4",
          "@    legend vgap 1", "@    legend hgap 1", "@    legend invert false", "@    frame type 0",
          "@    frame linestyle 1", "@    frame linewidth 1.0", "@    frame color 1", "@    frame pattern 1",
          "@    frame background color 0", "@    frame background pattern 0"})
        w.Line(line);
    for (int s = 0; s < 4; ++s) {
        const Set_Values& v = Sets[s];
        const std::string k = "@    s" + std::to_string(s) + " ";
        // One colour serves symbol, fill and error bars; the line has its own entry, since the
        // marks use 15 for the symbol and 4 for the line.
        const std::string colour = v.colour;
        // The whole block is built for each set and then written with the set's prefix, for
        // example "@    s2 line type 1".
        const std::string lines[] = {
            "hidden false", "type xy", std::string("symbol ") + v.symbol, std::string("symbol size ") + v.size,
            "symbol color " + colour, "symbol pattern 1", "symbol fill color " + colour, "symbol fill pattern 0",
            "symbol linewidth 1.0", "symbol linestyle 1", std::string("symbol char ") + v.character,
            "symbol char font 0", "symbol skip 0", std::string("line type ") + v.line_type, "line linestyle 1",
            "line linewidth 1.0", std::string("line color ") + v.line_colour, "line pattern 1", "baseline type 0",
            "baseline off", "dropline off", "fill type 0", "fill rule 0", "fill color 1", "fill pattern 1",
            "avalue off", "avalue type 2", "avalue char size 1.00", "avalue font 0", "avalue color 1", "avalue rot 0",
            "avalue format general", "avalue prec 3", "avalue prepend \"\"", "avalue append \"\"",
            "avalue offset 0.00, 0.00", "errorbar on", "errorbar place both", "errorbar color " + colour,
            "errorbar pattern 1", "errorbar size 1.0", "errorbar linewidth 1.0", "errorbar linestyle 1",
            "errorbar riser linewidth 1.0", "errorbar riser linestyle 1", "errorbar riser clip off",
            "errorbar riser clip length 0.10", std::string("comment \"") + v.comment + "\"",
            std::string("legend  \"") + v.legend + "\""};
        for (const std::string& line : lines) w.Line(k + line);
    }
}

// The three profile sets: every point outside the excluded regions.
void Write_Grace_Profiles(const Refinement_Job& job, Writer& w, int n, int npts, const Grace_Layout& l) {
    const auto& a = job.Pattern_Point_Arrays;
    const float quarter = l.quarter;
    const std::string& point_format = l.point_format;
    for (int s = 0; s < 3; ++s) {
        // The target number must agree with the row of Sets that styles it; the points that follow
        // belong to this set.
        w("(A,I0)", "@target G0.S", s);
        w.Line("@type xy");
        // The Writer already ignores calls after a failure; testing good here just ends the loop
        // early.
        for (int j = 0; j < npts && w.good; ++j) {
            if (Refinement_Setup::Point_In_Excluded_Region(job, n, j + 1)) continue;
            const float x = a.TXV(j, n - 1);
            const float y = a.Y(j, n - 1), yc = a.YC(j, n - 1);
            // The difference is lowered by the same quarter as in the layout, or the curve would
            // leave the computed y range: y = 1200, yc = 1150 and quarter = 1250 give -1200.
            w(point_format, x, s == 0 ? y : s == 1 ? yc : (y - yc) - quarter);
        }
    }
}

// The Bragg marks: one set, each phase a step further down.
void Write_Grace_Marks(const Refinement_Job& job, Writer& w, const Pattern_Record& p, int n, int nref, const Grace_Layout& l) {
    const auto& ra = job.Reflection_Arrays;
    const int b = l.b;
    const std::string& mark_format = l.mark_format;
    w.Line("@target G0.S3");
    w.Line("@type xy");
    for (int j = 0; j < nref && w.good; ++j) {
        // The exclusion is tested on the shifted position, the one that is drawn, and not on the
        // stored one.
        const float x = mark_position(job, p, n, j);
        if (excluded(p, x)) continue;
        // Phase 1 lies at height 0 and each further phase one step lower: with b = 312, phases 1,
        // 2 and 3 are at 0, -312 and -624.
        w(mark_format, x, b - b * reflection_phase(ra.IREFS(j, n - 1)));
    }
}

}  // namespace

// Patterns are numbered from 1, and a number outside the range returns without creating a file.
// ymax sets the top of the y axis and all vertical spacings; npts and nref are upper limits that
// are cut to the stored data.
void Write_Grace_Project_File(Refinement_Job& job, int n, int nref, float ymax, int npts) {
    if (n < 1 || n > Max_Patterns) return;
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const auto& a = job.Pattern_Point_Arrays;
    const auto& ra = job.Reflection_Arrays;
    // If one of the arrays has no column for this pattern, the row count is 0 and the plot is
    // written without profile points.
    const std::int64_t rows = a.TXV.Columns >= n && a.Y.Columns >= n && a.YC.Columns >= n
                                  ? std::min({a.TXV.Rows, a.Y.Rows, a.YC.Rows})
                                  : 0;
    npts = int(std::clamp<std::int64_t>(npts, 0, rows));
    // Both reflection arrays are read for each mark, so the shorter one sets the limit.
    const std::int64_t refl_rows = ra.REFS.Columns >= n && ra.IREFS.Columns >= n ? std::min(ra.IREFS.Rows, ra.REFS.Rows) : 0;
    nref = int(std::clamp<std::int64_t>(nref, 0, refl_rows));

    std::string date, time;
    Refinement_Cycle::Write_Date_Time(job, date, time);
    // This must follow the cut of npts, because the layout reads that many points.
    const Grace_Layout layout = Lay_Out_Grace_Plot(job, p, n, ymax, npts);

    // For a job code abc the name is abc.agr with one pattern, and abc_2.agr for the second of
    // several.
    const std::string name = job.Job.NPATT == 1 ? Job_Code(job) + ".agr" : Job_Code(job) + "_" + std::to_string(n) + ".agr";
    runtime::Whole_File file;
    if (!Open_Whole_Job_File(job, file, name, Grace_Unit)) return;
    Writer w{file};
    Write_Grace_Page(job, w);
    Write_Grace_World_And_Title(job, w, layout, ymax, npts);
    Write_Grace_Axes(w, p, layout);
    Write_Grace_Legend_And_Sets(w);
    Write_Grace_Profiles(job, w, n, npts, layout);
    Write_Grace_Marks(job, w, p, n, nref, layout);
    // The commit is reached after a failed write too; the file knows of the failure through the
    // Check calls of the Writer.
    Commit_Whole_Job_File(file);
}

}  // namespace Refinement_Output
