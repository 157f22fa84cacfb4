// Reflection conditions found by experiment: a condition holds when every reflection of a
// small test set that would violate it is systematically absent. Free indices run from -6 to
// 6. Candidates are restricted by crystal system, as in the tables of International Tables
// Vol. A, section 2.2.13.
#include "library/crystal/reflections_conditions.hpp"

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/reflections_absences.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

namespace {

// Builds a numbered text report of the reflection conditions a symmetry group obeys. Each section
// function puts predicates over small grids of indices to one shared table of absences, and a
// predicate whose selected reflections are all absent adds its numbered lines. The entry points
// load the condition texts first, collect all lines in memory, and only then write them to a unit
// or copy them to the caller's strings. The grid bound below also fixes the size of the absence
// table, which grows with its cube.
constexpr int Limit = 6;

using Lines = std::vector<std::string>;

// Compared with 0 rather than 1 because the remainder takes the sign of x: -3 % 2 is -1.
bool odd(int x) { return x % 2 != 0; }
bool not_multiple(int x, int n) { return x % n != 0; }

// The absences of the group, each reflection looked at once: the tests below share most of
// their reflections (the 3D tests walk the same cube up to six times), and one look runs over
// all the group's operators. Indices of the tests stay within twice the free range.
class Absences {
public:
    // The table must start as Unknown, since a zero entry would read as "looked at and not
    // absent". The group is held by reference and has to outlive this object.
    explicit Absences(const Symmetry_Group_Type& g) : group(g) { known_.fill(Unknown); }

    bool absent(const Vec3<int>& h) {
        // An index outside the table is answered directly and not remembered, so a wider zone
        // would stay correct but lose the saving.
        for (int x : h)
            if (x < -Reach || x > Reach) return Is_Absent_Reflection(h, group);
        // Offsets each index by Reach to make it non-negative, then packs the three in base Side =
        // 25: (-12, -12, -12) goes to 0, (0, 0, 0) to (12 * 25 + 12) * 25 + 12 = 7812 and (12, 12,
        // 12) to 15624, the last entry.
        signed char& known = known_[std::size_t(((h[0] + Reach) * Side + h[1] + Reach) * Side + h[2] + Reach)];
        if (known == Unknown) known = Is_Absent_Reflection(h, group) ? 1 : 0;
        return known == 1;
    }

    const Symmetry_Group_Type& group;

private:
    // Twice the free range because the zones (-2m, m, n) and (m, -2m, n) reach index 12 at m = 6.
    static constexpr int Reach = 2 * Limit;
    static constexpr int Side = 2 * Reach + 1;
    // The entry type is signed char since plain char may be unsigned, and -1 would then never
    // compare equal.
    static constexpr signed char Unknown = -1;
    std::array<signed char, std::size_t(Side) * Side * Side> known_{};
};

// Every (h, k, l) of the whole test cube that the predicate selects is absent.
bool all_absent_3d(Absences& g, const std::function<bool(int, int, int)>& selects) {
    // Stops at the first selected reflection that is present. (0, 0, 0) has phase 0 and is never
    // absent, so a predicate that selected it could never hold; the parity and multiple tests used
    // here all leave it out.
    for (int h = -Limit; h <= Limit; ++h)
        for (int k = -Limit; k <= Limit; ++k)
            for (int l = -Limit; l <= Limit; ++l)
                if (selects(h, k, l) && !g.absent({h, k, l})) return false;
    return true;
}

// Every reflection of a zone hkl(m, n) that the predicate on (m, n) selects is absent.
bool all_absent_2d(Absences& g, const std::function<Vec3<int>(int, int)>& zone,
                   const std::function<bool(int, int)>& selects) {
    for (int m = -Limit; m <= Limit; ++m)
        for (int n = -Limit; n <= Limit; ++n)
            if (selects(m, n) && !g.absent(zone(m, n))) return false;
    return true;
}

// Every reflection of a row hkl(m) whose index the predicate selects is absent.
bool all_absent_1d(Absences& g, const std::function<Vec3<int>(int)>& row,
                   const std::function<bool(int)>& selects) {
    for (int m = -Limit; m <= Limit; ++m)
        if (selects(m) && !g.absent(row(m))) return false;
    return true;
}

// Condition numbers count from 1 and the text table from 0, so number 1 reads entry 0. The texts
// must be loaded before this runs, and I2 leaves room for two digits, enough for the highest
// number, 58.
void condition_line(Lines& out, int n) {
    out.push_back(runtime::Format("(5X,A,I2,A,A)", "#", n, ": ",
                                  runtime::Fixed(Reflection_Condition_Texts[std::size_t(n - 1)], Condition_Text_Length)));
}

// Writes the lines of the condition numbers when the test holds; true when it does.
bool record(Lines& out, bool holds, std::initializer_list<int> numbers) {
    if (holds)
        for (int n : numbers) condition_line(out, n);
    // Handing the result back lets a section combine its tests into one flag and learn whether it
    // printed anything.
    return holds;
}

// Adds four lines: blank, title, dashes, blank. The number of dashes is given by the caller, not
// measured, so a changed title needs a changed count.
void header(Lines& out, std::string_view title, int dashes) {
    out.push_back(runtime::Format_List(""));
    out.push_back(runtime::Format_List(title));
    out.push_back(runtime::Format_List(std::string(std::size_t(dashes), '-')));
    out.push_back(runtime::Format_List(""));
}

// Matches only the start of the name, so trailing blanks do no harm, but the case must agree.
bool system_is(const Symmetry_Group_Type& g, std::string_view word) {
    return std::string_view(g.Crystal_System).starts_with(word);
}

struct Systems {
    bool monoclinic, orthorhombic, tetragonal, cubic, hexagonal_family, six_fold;
    // The hexagonal family is known by a lower-case 'h' as first letter of the lattice symbol,
    // with the empty symbol ruled out before it is indexed. The prefix "6/m" also takes in
    // "6/mmm".
    explicit Systems(const Symmetry_Group_Type& g)
        : monoclinic(system_is(g, "Monoclinic")), orthorhombic(system_is(g, "Orthorhombic")),
          tetragonal(system_is(g, "Tetragonal")), cubic(system_is(g, "Cubic")),
          hexagonal_family(!g.Lattice_Symbol.empty() && g.Lattice_Symbol[0] == 'h'),
          six_fold(std::string_view(g.Laue_Class).starts_with("6/m")) {}
    bool monoclinic_to_cubic() const { return monoclinic || orthorhombic || tetragonal || cubic; }
};

// These conditions are tried for every crystal system, each over the full cube of 13 * 13 * 13
// reflections, unless a present one ends the walk early.
void integral(Absences& g, Lines& out) {
    header(out, " >>> Integral reflections conditions for centred lattices:", 58);
    bool any = false;
    // The operator |= always evaluates its right side, so every test runs and prints; a
    // short-circuiting || would drop the conditions after the first that holds.
    any |= record(out, all_absent_3d(g, [](int h, int k, int) { return odd(h + k); }), {1});
    any |= record(out, all_absent_3d(g, [](int, int k, int l) { return odd(k + l); }), {2});
    any |= record(out, all_absent_3d(g, [](int h, int, int l) { return odd(h + l); }), {3});
    any |= record(out, all_absent_3d(g, [](int h, int k, int l) { return odd(h + k + l); }), {4});
    // Selects indices of mixed parity: (1, 0, 0) and (1, 1, 0) must be absent, while (1, 1, 1) and
    // (2, 0, 0) are left free.
    any |= record(out, all_absent_3d(g, [](int h, int k, int l) {
                      const bool even = !odd(h) && !odd(k) && !odd(l), all_odd = odd(h) && odd(k) && odd(l);
                      return !even && !all_odd;
                  }), {5});
    // (1, 0, 0) gives -1, not a multiple of 3, and must be absent; (1, 0, 1) gives 0 and is not
    // tested.
    any |= record(out, all_absent_3d(g, [](int h, int k, int l) { return not_multiple(-h + k + l, 3); }), {6});
    if (!any) out.push_back(runtime::Format_List("     =====>>> no general reflection condition"));
}

void zonal(Absences& g, Lines& out) {
    header(out, " >>> Zonal reflections conditions for glide planes:", 51);
    const Systems s(g.group);
    bool any = false;
    // Zones of the axial planes: 0kl, h0l, hk0 with their two free indices (m, n).
    const auto zone_0kl = [](int m, int n) { return Vec3<int>{0, m, n}; };
    const auto zone_h0l = [](int m, int n) { return Vec3<int>{m, 0, n}; };
    const auto zone_hk0 = [](int m, int n) { return Vec3<int>{m, n, 0}; };
    // The selectors see the free indices, not h, k, l: first_odd tests k in the zone 0kl but h in
    // h0l and hk0.
    const auto first_odd = [](int m, int) { return odd(m); };
    const auto second_odd = [](int, int n) { return odd(n); };
    const auto sum_odd = [](int m, int n) { return odd(m + n); };
    const auto sum_not_4n = [](int m, int n) { return not_multiple(m + n, 4); };
    const bool axial = s.monoclinic_to_cubic(), ortho_cubic = s.orthorhombic || s.cubic;
    if (axial) {
        any |= record(out, all_absent_2d(g, zone_0kl, first_odd), {7});
        any |= record(out, all_absent_2d(g, zone_0kl, second_odd), {8});
        any |= record(out, all_absent_2d(g, zone_0kl, sum_odd), {9});
    }
    // An odd sum is never a multiple of 4, so whenever this condition holds the one for odd sums
    // has been printed as well. The report lists both, not just the stronger.
    if (ortho_cubic) any |= record(out, all_absent_2d(g, zone_0kl, sum_not_4n), {10});
    if (axial) {
        any |= record(out, all_absent_2d(g, zone_h0l, first_odd), {11});
        any |= record(out, all_absent_2d(g, zone_h0l, second_odd), {12});
        any |= record(out, all_absent_2d(g, zone_h0l, sum_odd), {13});
    }
    if (ortho_cubic) any |= record(out, all_absent_2d(g, zone_h0l, sum_not_4n), {14});
    if (axial) {
        any |= record(out, all_absent_2d(g, zone_hk0, first_odd), {15});
        any |= record(out, all_absent_2d(g, zone_hk0, second_odd), {16});
        any |= record(out, all_absent_2d(g, zone_hk0, sum_odd), {17});
    }
    if (ortho_cubic) any |= record(out, all_absent_2d(g, zone_hk0, sum_not_4n), {18});

    // Diagonal zones with a free index m and l (or h, k) as the second index n.
    const auto m_minus_m_l = [](int m, int n) { return Vec3<int>{m, -m, n}; };
    const auto m_m_l = [](int m, int n) { return Vec3<int>{m, m, n}; };
    if (s.hexagonal_family) {
        any |= record(out, all_absent_2d(g, m_minus_m_l, second_odd), {19});
        any |= record(out, all_absent_2d(g, zone_0kl, second_odd), {20});
        any |= record(out, all_absent_2d(g, zone_h0l, second_odd), {21});
        any |= record(out, all_absent_2d(g, m_m_l, second_odd), {22});
        any |= record(out, all_absent_2d(g, [](int m, int n) { return Vec3<int>{-2 * m, m, n}; }, second_odd), {23});
        any |= record(out, all_absent_2d(g, [](int m, int n) { return Vec3<int>{m, -2 * m, n}; }, second_odd), {24});
    }
    // Here the second free index n is h, and in the next zone k, so second_odd tests the index
    // that stands apart from the equal pair.
    const auto h_m_m = [](int m, int n) { return Vec3<int>{n, m, m}; };
    const auto m_k_m = [](int m, int n) { return Vec3<int>{m, n, m}; };
    // These three stand outside the system branches and are tried for every group.
    any |= record(out, all_absent_2d(g, m_m_l, second_odd), {25});
    any |= record(out, all_absent_2d(g, h_m_m, second_odd), {26});
    any |= record(out, all_absent_2d(g, m_k_m, second_odd), {27});
    // d-glides: 2m + n not a multiple of 4.
    const auto two_m_plus_n_not_4n = [](int m, int n) { return not_multiple(2 * m + n, 4); };
    if (s.tetragonal || s.cubic) {
        // The same test as number 25, printed again under its own number; the absences come from
        // the table. Numbers 32 and 36 repeat 26 and 27 in the same way.
        any |= record(out, all_absent_2d(g, m_m_l, second_odd), {28});
        any |= record(out, all_absent_2d(g, m_m_l, two_m_plus_n_not_4n), {29});
        any |= record(out, all_absent_2d(g, m_minus_m_l, second_odd), {30});
        any |= record(out, all_absent_2d(g, m_minus_m_l, two_m_plus_n_not_4n), {31});
    }
    if (s.cubic) {
        const auto h_m_minus_m = [](int m, int n) { return Vec3<int>{n, m, -m}; };
        const auto minus_m_k_m = [](int m, int n) { return Vec3<int>{-m, n, m}; };
        any |= record(out, all_absent_2d(g, h_m_m, second_odd), {32});
        any |= record(out, all_absent_2d(g, h_m_m, two_m_plus_n_not_4n), {33});
        any |= record(out, all_absent_2d(g, h_m_minus_m, second_odd), {34});
        any |= record(out, all_absent_2d(g, h_m_minus_m, two_m_plus_n_not_4n), {35});
        any |= record(out, all_absent_2d(g, m_k_m, second_odd), {36});
        any |= record(out, all_absent_2d(g, m_k_m, two_m_plus_n_not_4n), {37});
        any |= record(out, all_absent_2d(g, minus_m_k_m, second_odd), {38});
        any |= record(out, all_absent_2d(g, minus_m_k_m, two_m_plus_n_not_4n), {39});
    }
    if (!any) out.push_back(runtime::Format_List("     =====>>> no zonal reflection condition"));
}

void serial(Absences& g, Lines& out) {
    header(out, " >>> Serial reflections conditions for screw axes:", 51);
    const Systems s(g.group);
    bool any = false;
    const auto h00 = [](int m) { return Vec3<int>{m, 0, 0}; };
    const auto k00 = [](int m) { return Vec3<int>{0, m, 0}; };
    const auto l00 = [](int m) { return Vec3<int>{0, 0, m}; };
    const auto is_odd = [](int m) { return odd(m); };
    const auto not_4n = [](int m) { return not_multiple(m, 4); };
    const auto not_3n = [](int m) { return not_multiple(m, 3); };
    const auto not_6n = [](int m) { return not_multiple(m, 6); };
    if (s.monoclinic_to_cubic()) {
        // One test can stand for several numbered conditions: a cubic group gets both 40 and 41,
        // the other systems only 40.
        const bool holds = all_absent_1d(g, h00, is_odd);
        any |= s.cubic ? record(out, holds, {40, 41}) : record(out, holds, {40});
    }
    if (s.cubic) any |= record(out, all_absent_1d(g, h00, not_4n), {42, 43});
    if (s.monoclinic_to_cubic()) {
        const bool holds = all_absent_1d(g, k00, is_odd);
        any |= s.cubic ? record(out, holds, {44, 45}) : record(out, holds, {44});
    }
    if (s.cubic) any |= record(out, all_absent_1d(g, k00, not_4n), {46, 47});
    if (s.monoclinic || s.orthorhombic || s.tetragonal || s.cubic) {
        const bool holds = all_absent_1d(g, l00, is_odd);
        // The same row test is reported under both numbers for cubic, 49 for tetragonal and 48 for
        // monoclinic or orthorhombic groups.
        if (s.cubic) any |= record(out, holds, {48, 49});
        else if (s.tetragonal) any |= record(out, holds, {49});
        else any |= record(out, holds, {48});
    }
    if (s.tetragonal || s.cubic) any |= record(out, all_absent_1d(g, l00, not_4n), {50, 51});
    if (s.hexagonal_family) {
        any |= record(out, all_absent_1d(g, l00, is_odd), {52});
        // Kept because a six-fold group reports the same outcome again under numbers 55 and 56.
        const bool third = all_absent_1d(g, l00, not_3n);
        any |= record(out, third, {53, 54});
        if (s.six_fold) {
            any |= record(out, third, {55, 56});
            // An index that is not a multiple of 6 is either odd or not a multiple of 3, so this
            // holds exactly when both the odd test and the test for 3 hold.
            any |= record(out, all_absent_1d(g, l00, not_6n), {57, 58});
        }
    }
    if (!any) out.push_back(runtime::Format_List("     =====>>> no serial reflection condition"));
}

// Has to run before any section, because condition_line reads the texts by position without
// checking.
void ensure_texts() {
    Load_Reflection_Condition_Texts_When_Needed();
}

// Without a unit nothing is written. A failed write records the error and drops the remaining
// lines, while those already written stay.
void write_lines(std::optional<int> unit, const Lines& lines) {
    if (!unit) return;
    for (const std::string& line : lines)
        if (!runtime::Write_Line(*unit, line).ok()) {
            Set_Reflection_Utilities_Error("Reflection conditions: cannot write to unit " + std::to_string(*unit));
            return;
        }
}

// One absence table serves all three sections, so the zones and rows reuse what the integral cube
// has already looked up. Each section gives four header lines and at least one more, so the report
// has 15 lines or more.
Lines report(const Symmetry_Group_Type& group) {
    ensure_texts();
    Lines lines;
    Absences absences(group);
    integral(absences, lines);
    zonal(absences, lines);
    serial(absences, lines);
    return lines;
}

}  // namespace

// The report is built before the unit is examined, so a call without a unit still does all the
// tests.
void Write_Reflection_Conditions(const Symmetry_Group_Type& group, std::optional<int> unit) {
    write_lines(unit, report(group));
}

// The single-section writers each start with an empty absence table, so calling the three in turn
// repeats lookups that the full report shares.
void Write_Integral_Conditions(const Symmetry_Group_Type& group, std::optional<int> unit) {
    ensure_texts();
    Lines lines;
    Absences absences(group);
    integral(absences, lines);
    write_lines(unit, lines);
}

void Write_Zonal_Conditions(const Symmetry_Group_Type& group, std::optional<int> unit) {
    ensure_texts();
    Lines lines;
    Absences absences(group);
    zonal(absences, lines);
    write_lines(unit, lines);
}

void Write_Serial_Conditions(const Symmetry_Group_Type& group, std::optional<int> unit) {
    ensure_texts();
    Lines lines;
    Absences absences(group);
    serial(absences, lines);
    write_lines(unit, lines);
}

// On return n is the number of entries filled, and the entries after them are empty strings
// because all are cleared first.
void Reflection_Conditions_Text(const Symmetry_Group_Type& group, int& n, std::span<std::string> lines,
                                std::size_t line_length) {
    n = 0;
    for (std::string& line : lines) line.clear();
    const Lines all = report(group);
    for (const std::string& line : all) {
        // When room runs out the lines already copied are kept, n equals the size of the span, and
        // the error gives both counts. An empty span ends here at once with n = 0.
        if (std::size_t(n) >= lines.size()) {
            Set_Reflection_Utilities_Error("Reflection conditions: " + std::to_string(all.size()) +
                                           " lines, room for " + std::to_string(lines.size()));
            return;
        }
        // Cuts before trimming, so blanks exposed at the cut go too. The cut is at line_length but
        // no later than 132: a length of 80 keeps 80 characters, 200 keeps 132.
        lines[std::size_t(n++)] = std::string(
            LTMD_Text_Utilities::Trim_Right(std::string_view(line).substr(0, std::min<std::size_t>(line_length, 132))));
    }
}

}  // namespace LTMD_REFLECTIONS_UTILITIES
