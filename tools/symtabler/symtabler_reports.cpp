// The reports of the operator tool, built line by line in fixed columns into Report_Text.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "library/crystal/reflections_conditions.hpp"
#include "library/maths/text_numbers.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"
#include "tools/symtabler/symtabler.hpp"

namespace Symtabler {

namespace {

using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

// Work lines: 260 characters, 90 for the centring-vector and orbit lines.
constexpr std::size_t Work_Line_Length = 260;
constexpr std::size_t Short_Work_Line_Length = 90;
constexpr std::size_t Symbol_Text_Length = 80;
// Used twice in the conditions report: as the number of strings handed to the library and as the
// upper bound of the loop that copies them. Both uses must stay equal, or the loop could index
// past the vector.
constexpr int Condition_Lines = 100;
constexpr std::size_t Condition_Line_Length = 132;

// Formats the items and cuts the result at length characters. Shorter lines are not padded, and
// the lost tail of a longer one is not signalled.
template <class... A>
std::string Work_Line(std::size_t length, std::string_view format, const A&... items) {
    std::string line = runtime::Format(format, items...);
    if (line.size() > length) line.resize(length);
    return line;
}

void Write_Standard_Output(std::string_view line) { runtime::Write_Line(runtime::Output_Unit, Trim_Right(line)); }

// Adds a bare line end without trimming the report first. After a line written by
// Append_Report_Line, which already ends in Line_End, this second one shows as an empty line.
void Append_Empty_Line() {
    Symtabler_State& state = State();
    state.Report_Text += Line_End;
    if (state.Report_Text.size() > Report_Length) state.Report_Text.resize(Report_Length);
}

// Returns a trimmed copy, so the caller's string stays intact when the next report overwrites the
// shared Report_Text.
std::string Shown_Report() { return std::string(Trim_Right(State().Report_Text)); }


}  // namespace

// Trims the report, then adds the trimmed line and a line end. The report is resized before the
// line is read, so line must not be a view into Report_Text itself. Once the text reaches
// Report_Length the excess is dropped silently, which can cut a line in the middle.
void Append_Report_Line(std::string_view line) {
    Symtabler_State& state = State();
    state.Report_Text.resize(Trim_Right(state.Report_Text).size());
    state.Report_Text += Trim_Right(line);
    state.Report_Text += Line_End;
    if (state.Report_Text.size() > Report_Length) state.Report_Text.resize(Report_Length);
}

// Picks how many operators of the group's list to show. With Num_Ops 4, Centric_Code 2 and
// Multiplicity 16, the full list gives 16, the reduced set 4 and the choice without centring 2 * 4
// = 8. With Centric_Code 1 the last choice would give 4, the same as the reduced set.
int Listed_Operator_Count(const Symmetry_Group_Type& group, Operator_Choice choice) {
    int n = group.Multiplicity;
    if (choice == Operator_Choice::Reduced_Set) n = group.Num_Ops;
    if (choice == Operator_Choice::No_Centring) n = group.Centric_Code == 1 ? group.Num_Ops : 2 * group.Num_Ops;
    // The counts come from separate fields of the group, so they are held within the stored
    // operator texts before anyone uses them as an index limit.
    return std::clamp(n, 0, int(group.SYMOPSYMB.size()));
}

// Builds the rows of the operator grid from the first n operator texts. There are at least six
// rows: n = 4 gives four operators and two blank rows, while n = 8 gives eight operators and no
// blanks.
std::vector<Operator_Grid_Row> Operator_Grid_Rows(const Symmetry_Group_Type& group, int n) {
    n = std::clamp(n, 0, int(group.SYMOPSYMB.size()));
    std::vector<Operator_Grid_Row> rows(std::size_t(std::max(n, 6)));
    for (int i = 0; i < int(rows.size()); ++i) {
        Operator_Grid_Row& row = rows[std::size_t(i)];
        if (i < n) {
            // Row labels count from 1, while the operator texts are indexed from 0.
            row.label = runtime::Format("(i3)", i + 1);
            row.text = std::string(Trim_Right(group.SYMOPSYMB[std::size_t(i)].substr(
                0, std::min(group.SYMOPSYMB[std::size_t(i)].size(), LTMD_Space_Group_Operations::Operator_Text_Length))));
            row.holds_operator = true;
        } else {
            row.label = " ";
            row.text = " ";
        }
    }
    return rows;
}

// Copies the display values out of the group with trailing blanks removed from the texts. It reads
// nothing but its argument and leaves the shared report alone.
Group_Information Group_Information_Of(const Symmetry_Group_Type& group) {
    const auto text = [](const std::string& s) { return std::string(Trim_Right(s)); };
    Group_Information info;
    info.IT_Number = group.IT_Number;
    info.HM_Symbol = text(group.HM_Symbol);
    info.Hall_Symbol = text(group.Hall_Symbol);
    info.Generalised_Hall = text(group.Generalised_Hall);
    info.Crystal_System = text(group.Crystal_System);
    info.Laue_Class = text(group.Laue_Class);
    info.Point_Group = text(group.Point_Group);
    info.Lattice_Letter = text(group.Lattice_Type);
    info.Centrosymmetry = text(group.Centrosymmetry_Text);
    info.Reduced_Operators = group.Num_Ops;
    info.Multiplicity = group.Multiplicity;
    return info;
}

// Starts the report afresh with the setting text and an empty line, then lists the centring
// vectors as fractions.
std::string Setting_Report(const Symmetry_Group_Type& group) {
    Symtabler_State& state = State();
    state.Report_Text = "Setting: " + std::string(Trim_Right(group.Setting_Text));
    state.Report_Text += Line_End;
    state.Report_Text += Line_End;
    const int points = std::min(group.Num_Lattice_Points, int(group.Centring_Vectors.size()));
    // The first stored vector is skipped and the printed number is one less than k. With
    // Num_Lattice_Points 4, the entries at indices 1, 2 and 3 are printed as vectors 1 to 3; with
    // 0 or 1 lattice points nothing is listed.
    for (int k = 2; k <= points; ++k) {
        std::string fraction;
        LTMD_Text_Utilities::Triplet_To_Fraction_Text_Upto24(group.Centring_Vectors[std::size_t(k - 1)], fraction,
                                                             Short_Work_Line_Length);
        Append_Report_Line(Work_Line(Short_Work_Line_Length, "(a,i3,a,a)", "   Lattice centring vector # ", k - 1, "   ",
                                     Trim_Right(fraction)));
    }
    return Shown_Report();
}

// Writes one line for each of the first n operators, both to standard output and to the report. An
// n of zero or less gives an empty report.
std::string Operator_Symbols_Report(const Symmetry_Group_Type& group, int n) {
    Symtabler_State& state = State();
    state.Report_Text.clear();
    n = std::clamp(n, 0, int(group.SYMOPSYMB.size()));
    for (int i = 1; i <= n; ++i) {
        const std::string& text = group.SYMOPSYMB[std::size_t(i - 1)];
        bool valid = false;
        std::string symbol;
        LTMD_Space_Group_Operations::Operator_Element_Symbol(text, valid, &symbol, Symbol_Text_Length);
        // The full symbol replaces the first one only when the operator text was accepted.
        // Otherwise the line shows whatever the first call left in symbol.
        if (valid) LTMD_Space_Group_Operations::Symmetry_Element_Symbol_From_Text(text, symbol, Symbol_Text_Length);
        const std::string line =
            Work_Line(Work_Line_Length, "(a,i4,a,t14,a,t45,a)", "SymmOp", i, ":",
                      Fixed(text, int(LTMD_Space_Group_Operations::Operator_Text_Length)),
                      "Symbol: " + std::string(Trim_Right(symbol)));
        Write_Standard_Output(line);
        // The line end goes in front of each line except the first, so here the report does not
        // finish with one, unlike a report built with Append_Report_Line.
        if (!Trim_Right(state.Report_Text).empty()) {
            state.Report_Text.resize(Trim_Right(state.Report_Text).size());
            state.Report_Text += Line_End;
        }
        state.Report_Text += Trim_Right(line);
        if (state.Report_Text.size() > Report_Length) state.Report_Text.resize(Report_Length);
    }
    return Shown_Report();
}

// Lays out the cell parameters, metric tensors and transformation matrices of the given cell. It
// only prints stored values, so the cell must have been fully computed beforehand.
std::string Metrics_Report(const Cell_Type& cell) {
    Symtabler_State& state = State();
    const auto& l = cell.Lengths;
    const auto& a = cell.Angles;
    const auto& rl = cell.RLengths;
    const auto& ra = cell.RAngles;
    state.Report_Text.clear();
    const auto line = [](std::string_view format, const auto&... items) {
        Append_Report_Line(Work_Line(Work_Line_Length, format, items...));
    };
    // Two 3x3 matrices side by side, row i of each.
    const auto matrices = [](const Mat3<float>& left, std::string_view left_format, const Mat3<float>& right,
                             std::string_view right_format) {
        // Joins the two column formats: "3f12.4" and "3f12.6" become "(3f12.4,6x,3f12.6)", a row
        // of 36 + 6 + 36 = 78 characters. The heading lines are spaced by hand to fit this width,
        // so a change of format means moving them too.
        const std::string format = "(" + std::string(left_format) + ",6x," + std::string(right_format) + ")";
        for (std::size_t i = 0; i < 3; ++i)
            Append_Report_Line(Work_Line(Work_Line_Length, format, left[i], right[i]));
    };
    state.Report_Text = " => Direct cell parameters:";
    state.Report_Text += Line_End;
    line("(a,f12.4,a,f12.4,a,f12.4)", "         a = ", l[0], "      b = ", l[1], "      c = ", l[2]);
    line("(a,f12.3,a,f12.3,a,f12.3)", "     alpha = ", a[0], "   beta = ", a[1], "  gamma = ", a[2]);
    line("(a,f12.4)", "                        Direct Cell Volume = ", cell.Volume);
    Append_Empty_Line();
    line("(a)", " => Reciprocal cell parameters:");
    line("(a,f12.6,a,f12.6,a,f12.6)", "         a*= ", rl[0], "      b*= ", rl[1], "      c*= ", rl[2]);
    line("(a,f12.3,a,f12.3,a,f12.3)", "     alpha*= ", ra[0], "   beta*= ", ra[1], "  gamma*= ", ra[2]);
    line("(a,f12.8)", "                    Reciprocal Cell Volume = ", cell.RVolume);
    Append_Empty_Line();
    line("(a)", " => Direct and Reciprocal Metric Tensors:");
    line("(a)", "                   GD                                       GR");
    // The reciprocal side gets more decimals because small entries would lose their digits:
    // 0.0012346 prints as 0.0012 with f12.4 but as 0.001235 with f12.6.
    matrices(cell.GD, "3f12.4", cell.GR, "3f12.6");
    Append_Empty_Line();
    // Any frame code other than 'A' is described as the z // c frame.
    if (cell.Cart_Frame == 'A')
        line("(a)", " =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y");
    else
        line("(a)", " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z");
    line("(a)", "     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix");
    line("(a)", "              Cr_Orth_cel                               Orth_Cr_cel");
    matrices(cell.Cr_Orth_cel, "3f12.4", cell.Orth_Cr_cel, "3f12.6");
    Append_Empty_Line();
    line("(a)", "     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix");
    line("(a)", "                BL_M                                      BL_Minv");
    // The precisions swap sides here, since the B-matrix on the left is the reciprocal one and its
    // inverse is on the right.
    matrices(cell.BL_M, "3f12.6", cell.BL_Minv, "3f12.4");
    return Shown_Report();
}

// Lists the special positions from the last stored orbit down to the first, with up to three
// coordinate texts a row. A group without orbits gives an empty report, with no heading.
std::string Special_Wyckoff_Report(const Symmetry_Group_Type& group) {
    Symtabler_State& state = State();
    state.Report_Text.clear();
    const int w = std::clamp(group.Wyckoff.Num_Orbits, 0, LTMD_Space_Group_Operations::Max_Orbits);
    if (w == 0) return Shown_Report();
    static constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz";
    state.Report_Text = "Special Wyckoff Positions for " + std::string(Trim_Right(group.HM_Symbol));
    state.Report_Text += Line_End;
    Append_Report_Line("    Multp    Site           Representative Coordinates (centring translations excluded)");
    constexpr int Text_Width = 40;
    for (int k = w; k >= 1; --k) {
        const LTMD_Space_Group_Operations::Wyckoff_Orbit_Type& orbit = group.Wyckoff.Orbits[std::size_t(k - 1)];
        Write_Standard_Output(runtime::Format("(a,i3)", "  Wyck: ", orbit.Multiplicity));
        std::string multiplicity = runtime::Format("(i3)", orbit.Multiplicity);
        // The site letter comes from the orbit's place in the list, so orbit 1 is "a" and orbit 3
        // is "c". Max_Orbits must therefore not exceed the 26 letters.
        std::string site(1, Letters[std::size_t(k - 1)]);
        const int m = std::clamp(orbit.Num_Positions, 0, LTMD_Space_Group_Operations::Max_Orbit_Positions);
        // Rounds the row count up: 4 positions give (4 + 2) / 3 = 2 rows, the second holding one
        // text and two blanks. An orbit with no positions adds no row to the report.
        for (int j = 0; j < (m + 2) / 3; ++j) {
            std::array<std::string_view, 3> texts{};
            for (int t = 0; t < 3; ++t)
                if (3 * j + t < m) texts[std::size_t(t)] = orbit.Positions[std::size_t(3 * j + t)];
            // Captures by reference, so each call sees the current multiplicity and site. The
            // margin shifts only the multiplicity, because the later columns are placed by
            // absolute tab stops.
            const auto write = [&](std::string_view margin) {
                return Work_Line(Work_Line_Length, "(a,a,t15,a,t30,a,t50,a,t70,a)", margin, Fixed(multiplicity, 3),
                                 Fixed(site, 12), Fixed(texts[0], Text_Width), Fixed(texts[1], Text_Width),
                                 Fixed(texts[2], Text_Width));
            };
            Append_Report_Line(write("    "));
            Write_Standard_Output(write("  "));
            // Cleared after the first row, so that continuation rows of the same orbit leave these
            // two columns blank.
            multiplicity.clear();
            site.clear();
        }
    }
    return Shown_Report();
}

// Lets the library fill a fixed set of lines and copies the first n of them into the report, at
// most Condition_Lines.
std::string Reflection_Conditions_Report(const Symmetry_Group_Type& group) {
    std::vector<std::string> lines(static_cast<std::size_t>(Condition_Lines));
    int n = 0;
    LTMD_REFLECTIONS_UTILITIES::Reflection_Conditions_Text(group, n, lines, Condition_Line_Length);
    State().Report_Text.clear();
    for (int i = 0; i < std::min(n, Condition_Lines); ++i) Append_Report_Line(lines[std::size_t(i)]);
    return Shown_Report();
}

// Lists the positions equivalent to point under the group, numbered from 1, in the report and on
// standard output.
std::string Atom_Orbit_Report(const Symmetry_Group_Type& group, const Vec3<float>& point) {
    Symtabler_State& state = State();
    std::array<Vec3<float>, Max_Orbit_Points> positions{};
    int count = 0;
    LTMD_Space_Group_Operations::Orbit_Positions(point, group, count, std::span<Vec3<float>>(positions));
    // The count set by the library is limited to the size of the local array before it bounds the
    // loop below.
    count = std::clamp(count, 0, Max_Orbit_Points);
    state.Report_Text = "  Equivalent positions of the atom provided in Orbit of an Atom";
    state.Report_Text += Line_End;
    Append_Report_Line("  =============================================================");
    Append_Empty_Line();
    for (int i = 0; i < count; ++i) {
        const Vec3<float>& x = positions[std::size_t(i)];
        // A row takes 3 + 2 + 3 * 10 = 35 characters, well within the short work line. A
        // coordinate of 0.25 prints as 0.250000.
        const std::string line = Work_Line(Short_Work_Line_Length, "(i3,a,3f10.6)", i + 1, ": ", x[0], x[1], x[2]);
        Write_Standard_Output(line);
        Append_Report_Line(line);
    }
    return Shown_Report();
}

}  // namespace Symtabler
