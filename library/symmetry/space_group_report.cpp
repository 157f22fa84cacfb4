// The space-group report, the Wyckoff-position table and atom-label symmetry suffixes.
#include "library/symmetry/space_group_report.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "library/maths/numerics.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_utilities.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

// Formats a space group and its special positions as fixed-column text on an output unit, and
// turns symmetry operators into atom-label suffixes or coordinate texts. The page writers build
// strings by column and pass them to write_line or runtime::Write. The short report goes from the
// identification to the reduced operators; the complete one lists centring vectors, the full
// operator list and then the Wyckoff block, which Write_Wyckoff_Positions shares but may order
// differently. The two suffix functions mirror each other around a digit offset of 5.
// Orbit_Position_Texts works on the group's numeric operators and compares the resulting texts.
constexpr std::size_t Half_Line = 50;
constexpr std::size_t Page_Width = 100;
constexpr std::string_view Orbit_Letters = "abcdefghijklmnopqrstuvwxyz";

using LTMD_Text_Utilities::Trim_Right;

std::string left_adjusted(std::string_view s) { return std::string(LTMD_Text_Utilities::Trim_Blanks(s)); }

// Fortran's line(col:) = text: columns from `col` (1-based) on are replaced by the text.
void put_from(std::string& line, std::size_t col, std::string_view text) {
    // The resize both pads and cuts: a shorter line is filled with blanks up to col - 1, a longer
    // one loses everything from col on. With col 50 the text follows exactly 49 characters.
    line.resize(col - 1, ' ');
    line += text;
}

void write_line(int unit, std::string_view line) { runtime::Write_Line(unit, line); }

std::string triplet_upto9(const Vec3<float>& v) {
    std::string t;
    LTMD_Text_Utilities::Triplet_To_Fraction_Text_Upto9(v, t);
    return std::string(Trim_Right(t));
}

// The two-column page: entry 1, 3, 5 ... in columns 1-50, entry 2, 4, 6 ... in 51-100.
struct Two_Column_Page {
    std::array<std::string, Report_Page_Lines> lines;
    int line = 0;  // 0-based line that receives the next entry
    // The parity of this count picks the column, so it has to advance in step with line.
    int entries = 0;

    // Lines start at full width because add overwrites 50 characters in place, and replacing at
    // offset 50 needs a string at least that long.
    Two_Column_Page() { lines.fill(std::string(Page_Width, ' ')); }

    // Returns false once the page is full.
    bool add(std::string_view text) {
        if (line >= Report_Page_Lines) return false;
        std::string half(text.substr(0, std::min(text.size(), Half_Line)));
        half.resize(Half_Line, ' ');
        ++entries;
        const std::size_t offset = entries % 2 == 1 ? 0 : Half_Line;
        lines[std::size_t(line)].replace(offset, Half_Line, half);
        if (entries % 2 == 0) ++line;
        return true;
    }
};

// Takes the 1-based number shown in the lists. A number outside the stored texts gives an empty
// string, so a count larger than the list prints empty operators and never indexes past its end.
std::string operator_text(const Symmetry_Group_Type& g, int i) {
    return i >= 1 && std::size_t(i) <= g.SYMOPSYMB.size() ? std::string(Trim_Right(g.SYMOPSYMB[std::size_t(i - 1)]))
                                                          : std::string();
}

void write_identification(const Symmetry_Group_Type& g, int unit) {
    write_line(unit, "");
    write_line(unit, "");
    write_line(unit, "        Information on Space Group: ");
    write_line(unit, "        --------------------------- ");
    write_line(unit, "");
    runtime::Write(unit, "(a,i3)", " =>   Number of Space group: ", g.IT_Number);
    runtime::Write(unit, "(a,a)", " =>  Hermann-Mauguin Symbol: ", Trim_Right(g.HM_Symbol));
    runtime::Write(unit, "(a,a)", " =>             Hall Symbol: ", Trim_Right(g.Hall_Symbol));
    // One character counts as absent, just like an empty text; the line appears from two
    // characters on. The setting choice below follows the same rule.
    if (Trim_Right(g.Generalised_Hall).size() > 1)
        runtime::Write(unit, "(a,a)", " => Generalized Hall Symbol: ", Trim_Right(g.Generalised_Hall));
    if (Trim_Right(g.Setting_Choice).size() > 1)
        runtime::Write(unit, "(a,a)", " =>    Table Setting Choice: ", Trim_Right(g.Setting_Choice));
    runtime::Write(unit, "(a,a)", " =>            Setting Type: ", Trim_Right(g.Setting_Text));
    runtime::Write(unit, "(a,a)", " =>          Crystal System: ", Trim_Right(g.Crystal_System));
    runtime::Write(unit, "(a,a)", " =>              Laue Class: ", Trim_Right(g.Laue_Class));
    runtime::Write(unit, "(a,a)", " =>             Point Group: ", Trim_Right(g.Point_Group));
    runtime::Write(unit, "(a,a1)", " =>         Bravais Lattice: ", runtime::Fixed(g.Lattice_Type, 1));
    runtime::Write(unit, "(a,a)", " =>          Lattice Symbol: ", Trim_Right(g.Lattice_Symbol));
    runtime::Write(unit, "(a,i3)", " =>  Reduced Number of S.O.: ", g.Num_Ops);
    runtime::Write(unit, "(a,i3)", " =>    General multiplicity: ", g.Multiplicity);
    runtime::Write(unit, "(a,a)", " =>          Centrosymmetry: ", Trim_Right(g.Centrosymmetry_Text));
    runtime::Write(unit, "(a,i3)", " =>  Generators (exc. -1&L): ", g.Num_Gen);
    const auto& au = g.Asym_Unit;
    runtime::Write(unit, "(a,f6.3,a,f6.3)", " =>         Asymmetric unit: ", au[0][0], " <= x <= ", au[0][1]);
    runtime::Write(unit, "(a,f6.3,a,f6.3)", std::string(29, ' '), au[1][0], " <= y <= ", au[1][1]);
    runtime::Write(unit, "(a,f6.3,a,f6.3)", std::string(29, ' '), au[2][0], " <= z <= ", au[2][1]);
    if (g.Centric_Code == 0) runtime::Write(unit, "(a,a)", " =>               Centre at: ", triplet_upto9(g.Centre));
}

void write_centring_vectors(const Symmetry_Group_Type& g, int unit) {
    const bool z_lattice = Trim_Right(g.Lattice_Type) == "Z";
    if (z_lattice)
        runtime::Write(unit, "(a,i3)", " => Non-conventional Centring vectors:", g.Num_Lattice_Points);
    else
        runtime::Write(unit, "(a,i3)", " => Centring vectors:", g.Num_Lattice_Points - 1);
    Two_Column_Page page;
    const int stored = int(g.Centring_Vectors.size());
    const int last = std::min(g.Num_Lattice_Points, stored);
    int listed = 0;
    // The first stored vector is passed over and the others are numbered from 1, so four lattice
    // points give Latt( 1) to Latt( 3).
    for (int i = 2; i <= last; ++i) {
        const std::string entry = runtime::Format("(a,i2,a,a)", " => Latt(", i - 1, "): ",
                                                  triplet_upto9(g.Centring_Vectors[std::size_t(i - 1)]));
        if (!page.add(entry)) break;
        ++listed;
    }
    // Integer division leaves room for a half-filled last line: three entries need 1 + 1 = 2
    // lines. An even count ends with one blank line, so two entries also take 2 lines and an empty
    // list takes 1.
    const int lines = std::min(1 + listed / 2, Report_Page_Lines);
    for (int k = 0; k < lines; ++k) write_line(unit, page.lines[std::size_t(k)]);
}

void write_all_operators(const Symmetry_Group_Type& g, int unit) {
    write_line(unit, "");
    write_line(unit, " => List of all Symmetry Operators and Symmetry Symbols");
    write_line(unit, "");
    for (int i = 1; i <= g.Multiplicity; ++i) {
        const std::string text = operator_text(g, i);
        Mat3<int> r{};
        Vec3<float> t{};
        // The matrix and translation are recovered from the text being printed, so the symbol on
        // the right belongs to the very operator shown on the left.
        Read_Operator_Text(text, 1, r, &t);
        std::string symbol;
        Symmetry_Element_Symbol(r, t, symbol, 100);
        std::string line = runtime::Format("(a,i3,a,a)", " => SYMM(", i, "): ", text);
        // The label takes 15 characters, which leaves 34 for the operator text; anything longer is
        // cut where the symbol starts.
        put_from(line, 50, "Symbol: " + std::string(Trim_Right(symbol)));
        write_line(unit, Trim_Right(line));
    }
}

void write_reduced_operators(const Symmetry_Group_Type& g, int unit) {
    write_line(unit, "");
    write_line(unit, " => List of S.O. without inversion and lattice centring translations");
    Two_Column_Page page;
    for (int i = 1; i <= g.Num_Ops; ++i) {
        page.add(runtime::Format("(a,i3,a,a)", " => SYMM(", i, "): ", operator_text(g, i)));
        // The last line of the page is reserved for the message. The loop stops as soon as the
        // page reaches that line, so the message replaces no operator and the result of add need
        // not be checked.
        if (page.line >= Report_Page_Lines - 1) {
            page.lines[Report_Page_Lines - 1] = "   <= Maximum number of lines exhausted!";
            break;
        }
    }
    const int lines = std::min(1 + std::max(g.Num_Ops, 0) / 2, Report_Page_Lines);
    for (int k = 0; k < lines; ++k) write_line(unit, Trim_Right(page.lines[std::size_t(k)]));
}

// Writes the orbits from the last of `order` (highest letter) down to the first (letter a).
void write_wyckoff_block(const Wyckoff_Orbit_Set_Type& orbits, std::string_view symbol, int unit,
                         const std::vector<int>& order) {
    write_line(unit, "");
    write_line(unit, " => Special Wyckoff Positions for " + std::string(Trim_Right(symbol)));
    write_line(unit, " ");
    write_line(unit, "    Multp     Site        Representative Coordinates (centring translations excluded)");
    for (int k = int(order.size()); k >= 1; --k) {
        const Wyckoff_Orbit_Type& orbit = orbits.Orbits[std::size_t(order[std::size_t(k - 1)])];
        const int n = std::clamp(orbit.Num_Positions, 0, Max_Orbit_Positions);
        // Positions go three to a row: seven of them make rows of 3, 3 and 1, and the first row
        // alone carries multiplicity and letter. An orbit without positions writes nothing but
        // still uses up its letter.
        for (int first = 0; first < n; first += 3) {
            std::string line(4, ' ');
            if (first == 0) {
                line += runtime::Format("(i3)", orbit.Multiplicity);
                // The letter comes from the place in order, not from the orbit's own index, so
                // reordering the orbits also reletters them.
                put_from(line, 15, std::string(1, Orbit_Letters[std::size_t(k - 1)]));
            }
            // The first two positions of a row have 20 columns each, since placing the next one
            // cuts whatever runs past its start; the third may run on.
            const std::size_t columns[3] = {30, 50, 70};
            for (int p = first; p < std::min(first + 3, n); ++p)
                put_from(line, columns[p - first], Trim_Right(orbit.Positions[std::size_t(p)]));
            write_line(unit, Trim_Right(line));
        }
        if (n > 0) write_line(unit, " ");
    }
}

// Bounds the stored count before it sizes the index lists; a negative count becomes 0, on which
// both callers write no table.
int orbit_count(const Wyckoff_Orbit_Set_Type& orbits) { return std::clamp(orbits.Num_Orbits, 0, Max_Orbits); }

}  // namespace

void Write_Space_Group_Report(const Symmetry_Group_Type& group, int unit, std::optional<bool> full) {
    // The presence of the argument selects the complete report and its value is not read, so
    // passing false also gives the long form. The sort argument of Write_Wyckoff_Positions is
    // different: there the value counts.
    const bool complete = full.has_value();
    write_identification(group, unit);
    if (Trim_Right(group.Lattice_Type) == "Z" || complete) write_centring_vectors(group, unit);
    if (!complete) {
        write_reduced_operators(group, unit);
        return;
    }
    write_all_operators(group, unit);
    const int n = orbit_count(group.Wyckoff);
    if (n == 0) return;
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) order[std::size_t(k)] = k;
    write_wyckoff_block(group.Wyckoff, group.HM_Symbol, unit, order);
}

void Write_Wyckoff_Positions(const Wyckoff_Orbit_Set_Type& orbits, std::string_view symbol, int unit,
                             std::optional<bool> sort) {
    const int n = orbit_count(orbits);
    if (n == 0) return;
    std::vector<int> order(static_cast<std::size_t>(n));
    if (sort.value_or(false)) {
        std::vector<int> keys(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) keys[std::size_t(k)] = orbits.Orbits[std::size_t(k)].Num_Positions;
        LTMD_Numerics::Sort_Index_Integer(keys, n, order);
        // The sort delivers 1-based indexes, while write_wyckoff_block uses them as 0-based places
        // in Orbits.
        for (int& k : order) --k;
    } else {
        for (int k = 0; k < n; ++k) order[std::size_t(k)] = k;
    }
    write_wyckoff_block(orbits, symbol, unit, order);
}

// Builds "_op" or "_op.abc", where each digit is a lattice translation plus 5. Operator 3 with
// translation (1, 0, -1) gives the digits 6, 5, 4 and so "_3.654"; without a translation it is
// "_3". An operator number below 1 leaves the suffix empty.
void Label_Symmetry_Suffix(int op, const Vec3<float>& translation, std::string& suffix, std::size_t length) {
    suffix.clear();
    if (op < 1) return;
    std::string text = "_" + left_adjusted(runtime::Format("(i3)", op));
    int digits[3];
    bool shifted = false;
    for (std::size_t i = 0; i < 3; ++i) {
        // Rounding removes float noise before the offset is added. One digit has room for
        // translations from -5 to 4.
        digits[i] = int(std::lround(translation[i])) + 5;
        if (digits[i] != 5) shifted = true;
    }
    if (shifted) text += "." + runtime::Format("(3i1)", digits[0], digits[1], digits[2]);
    // Operator 1 without translation means the atom itself and gets no suffix; with a translation
    // it keeps its number, as in "_1.655".
    if (text == "_1") text.clear();
    if (text.size() > length) text.resize(length);
    suffix = std::move(text);
}

// Starts from operator 1 and zero translation, and replaces each part only when it can be read. An
// empty suffix, or one without a dot, therefore leaves the translation at zero.
void Read_Label_Symmetry_Suffix(std::string_view suffix, int& op, Vec3<float>& translation) {
    op = 1;
    translation = {0.0f, 0.0f, 0.0f};
    std::string text = left_adjusted(suffix);
    if (text.empty()) return;
    if (text.size() > 20) text.resize(20);
    const std::size_t bar = text.find('_');
    const std::size_t dot = text.find('.');
    const std::size_t from = bar == std::string::npos ? 0 : bar + 1;
    const std::size_t to = dot == std::string::npos ? text.size() : dot;
    int number = 1;
    // The comparison skips the number when nothing stands between underscore and dot, as in
    // ".655", and also when the dot comes first.
    if (to > from && runtime::Read_List(text.substr(from, to - from), number).ok()) op = number;
    if (dot == std::string::npos) return;
    int k = 0;
    if (!runtime::Read_List(text.substr(dot + 1), k).ok()) return;
    // Splits the number into its decimal digits and takes off the offset: 654 gives 6 - 5 = 1, 5 -
    // 5 = 0 and 4 - 5 = -1.
    translation = {float(k / 100 - 5), float((k % 100) / 10 - 5), float(k % 10 - 5)};
}

// Applies the group's operators to the representative and keeps each image that is new, also after
// centring shifts. The representative is stored first, as given apart from outer blanks; unused
// texts stay empty, and a full span ends the search early.
void Orbit_Position_Texts(const Symmetry_Group_Type& group, std::string_view representative, int& count,
                          std::span<std::string> texts) {
    for (std::string& t : texts) t.clear();
    count = 0;
    const std::string rep = left_adjusted(representative);
    if (rep.empty() || texts.empty()) return;
    texts[0] = rep;
    count = 1;

    Mat3<int> w0{};
    Vec3<float> t0{};
    Read_Operator_Text(rep, 1, w0, &t0, false);
    // An error raised while reading the representative is dropped here and not left for the
    // caller.
    Clear_Space_Group_Error();

    // Brings a coordinate into 0 to below 1 by shifting it to positive values first, since trunc
    // rounds towards zero: -0.25 becomes 9.75 - 9 = 0.75. This holds down to -10.
    auto wrap = [](float x) { return (x + 10.0f) - std::trunc(x + 10.0f); };
    auto known = [&](const std::string& text) {
        return std::find(texts.begin(), texts.begin() + count, text) != texts.begin() + count;
    };

    // At least one lattice point is assumed, which avoids a division by zero. Dividing the
    // multiplicity by it leaves the operators without centring: 192 with 4 points gives 48.
    const int points = std::max(group.Num_Lattice_Points, 1);
    const int ops = std::min(group.Multiplicity / points, int(group.SYMOP.size()));
    const int centrings = std::min(group.Num_Lattice_Points, int(group.Centring_Vectors.size()));
    for (int i = 2; i <= ops && std::size_t(count) < texts.size(); ++i) {
        const Symmetry_Operator_Type& op = group.SYMOP[std::size_t(i - 1)];
        Mat3<float> m{};
        Vec3<float> t{};
        // Composes the operator with the representative: the matrix is R times w0, the translation
        // is the operator's own plus R times t0, wrapped into the cell.
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t c = 0; c < 3; ++c) {
                int s = 0;
                for (std::size_t k = 0; k < 3; ++k) s += op.Rotation[r][k] * w0[k][c];
                m[r][c] = float(s);
            }
            float s = op.Translation[r];
            for (std::size_t k = 0; k < 3; ++k) s += float(op.Rotation[r][k]) * t0[k];
            t[r] = wrap(s);
        }
        std::string text;
        Operator_Text_From_Real_Matrix(m, t, text, 40);
        if (known(text)) continue;
        bool seen = false;
        // An image that differs from a stored one by a centring vector is the same entry for this
        // list. With centring (1/2, 1/2, 1/2), the image 1/2, 1/2, 1/2 of 0, 0, 0 shifts to 1, 1,
        // 1, wraps to 0, 0, 0 and is dropped.
        for (int c = 2; c <= centrings && !seen; ++c) {
            const Vec3<float>& v = group.Centring_Vectors[std::size_t(c - 1)];
            const Vec3<float> tc = {wrap(t[0] + v[0]), wrap(t[1] + v[1]), wrap(t[2] + v[2])};
            std::string shifted;
            Operator_Text_From_Real_Matrix(m, tc, shifted, 40);
            seen = known(shifted);
        }
        if (seen) continue;
        texts[std::size_t(count++)] = left_adjusted(text);
    }
}

}  // namespace LTMD_Space_Group_Operations
