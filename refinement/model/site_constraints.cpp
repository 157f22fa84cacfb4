#include "refinement/model/site_constraints.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Model {

using LTMD::Mat3;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;

namespace {

// A codeword split into its parameter number and its signed multiplier.
struct Split_Code {
    int n = 0;
    float m = 0.0f;
};

Split_Code Split(float code) {
    const float a = std::fabs(code);
    Split_Code s;
    s.n = int(a / 10.0f);
    s.m = (a - 10.0f * float(s.n)) * (code < 0.0f ? -1.0f : 1.0f);
    return s;
}

float Join(int n, float m, float zero_below) {
    if (std::fabs(m) < zero_below) return 0.0f;
    return (10.0f * float(n) + std::fabs(m)) * (m < 0.0f ? -1.0f : 1.0f);
}

// The stabiliser to work with: the caller's, or computed from the position.
const Site_Stabilizer_Type& Stabilizer_Of(const Vec3<float>& position, const Symmetry_Group_Type& group,
                                          const Site_Stabilizer_Type* given, Site_Stabilizer_Type& scratch) {
    if (given) return *given;
    Compute_Site_Stabilizer(position, group, scratch);
    return scratch;
}

// Entries of a stabiliser that may be read: its count within the arrays.
int Entry_Count(const Site_Stabilizer_Type& st) { return std::clamp(st.Count, 0, Max_Stabilizer_Entries); }

// The rotation of stabiliser entry k, or 0 when the entry names no operator of the group.
const Mat3<int>* Entry_Rotation(const Symmetry_Group_Type& group, const Site_Stabilizer_Type& st, int k) {
    const int op = st.Operator_Indices[std::size_t(k)];
    if (op < 1 || op > int(group.SYMOP.size())) return nullptr;
    return &group.SYMOP[std::size_t(op - 1)].Rotation;
}

// ---- Positions: the location of each symmetry element read as text ----

// A location component reduced to its letters, signs and trailing factor: every character but
// blank, '-', '2', 'x', 'y', 'z' is dropped to a blank ("x+1/2" -> "x   2"), a last '2' and then a
// last '-' are removed, and the rest is left-adjusted. Empty when no letter remains.
std::string Clean_Component(std::string_view raw) {
    std::string c(raw);
    for (char& ch : c)
        if (ch != ' ' && ch != '-' && ch != '2' && ch != 'x' && ch != 'y' && ch != 'z') ch = ' ';
    if (c.find_first_of("xyz") == std::string::npos) return {};
    std::string t(LTMD_Text_Utilities::Trim_Right(c));
    if (!t.empty() && t.back() == '2') t = std::string(LTMD_Text_Utilities::Trim_Right(t.substr(0, t.size() - 1)));
    if (!t.empty() && t.back() == '-') t = std::string(LTMD_Text_Utilities::Trim_Right(t.substr(0, t.size() - 1)));
    return std::string(LTMD_Text_Utilities::Trim_Left(t));
}

// Three characters, right-adjusted.
std::string Entry_From(std::string_view text) {
    std::string e(text.substr(0, 3));
    return std::string(3 - e.size(), ' ') + e;
}

bool Is_One_Of(const std::string& e, std::initializer_list<std::string_view> values) {
    for (std::string_view v : values)
        if (e == v) return true;
    return false;
}

void Letters_To_Parameters(std::array<std::string, 3>& entry) {
    for (std::string& e : entry) {
        if (e.back() == 'x') e.back() = 'a';
        if (e.back() == 'y') e.back() = 'b';
        if (e.back() == 'z') e.back() = 'c';
    }
}

bool Holds(const std::string& e, std::string_view what) { return e.find(what) != std::string::npos; }

// One symmetry element of the stabiliser applied to the code string. Returns the operator text
// and symbol for the listing.
void Apply_Element(const Vec3<float>& position, const Mat3<int>& rotation, const Vec3<float>& translation,
                   std::array<std::string, 3>& entry, std::string& op_text, std::string& symbol) {
    namespace SG = LTMD_Space_Group_Operations;
    SG::Operator_Text_From_Matrix(rotation, translation, op_text, 40);
    SG::Symmetry_Element_Symbol_From_Text(op_text, symbol, 40);
    std::string location_text = symbol;
    if (const auto semi = symbol.find(';'); semi != std::string::npos) {
        // A rotoinversion: its inversion point follows the ';'.
        Mat3<int> unused{};
        Vec3<float> point{};
        SG::Read_Operator_Text(symbol.substr(semi + 1), 1, unused, &point, false);
        const float d = std::fabs(position[0] - point[0]) + std::fabs(position[1] - point[1]) +
                        std::fabs(position[2] - point[2]);
        if (d < 0.001f) {
            entry = {"  0", "  0", "  0"};
            return;
        }
        location_text = symbol.substr(0, semi);
    }
    std::size_t from = 0;
    if (const auto paren = location_text.find(')'); paren != std::string::npos) from = paren + 1;
    const auto blank = location_text.find(' ', from);
    std::array<std::string, 3> component;
    if (blank != std::string::npos) {
        const std::string loc = location_text.substr(blank + 1);
        const auto c1 = loc.find(',');
        const auto c2 = c1 == std::string::npos ? std::string::npos : loc.find(',', c1 + 1);
        component[0] = loc.substr(0, c1);
        if (c1 != std::string::npos) component[1] = loc.substr(c1 + 1, c2 == std::string::npos ? c2 : c2 - c1 - 1);
        if (c2 != std::string::npos) component[2] = loc.substr(c2 + 1);
    }
    static const std::array<std::initializer_list<std::string_view>, 3> kept = {{
        {"  0", "  a"},
        {"  0", "  a", "  b", " -a", " 2a"},
        {"  0", "  a", "  b", "  c", " -a", " -b", " 2a", " 2b"},
    }};
    // A component without a letter fixes its coordinate whatever the entry held; otherwise the
    // first element that constrained the coordinate keeps its form.
    for (int i = 0; i < 3; ++i) {
        const std::string clean = Clean_Component(component[std::size_t(i)]);
        if (clean.empty()) entry[std::size_t(i)] = "  0";
        else if (!Is_One_Of(entry[std::size_t(i)], kept[std::size_t(i)])) entry[std::size_t(i)] = Entry_From(clean);
    }
    Letters_To_Parameters(entry);
}


// ---- Ties of the coordinates ----

// Coordinate i follows coordinate `source` (itself when independent) with `factor`; source -1:
// fixed by the site.
struct Position_Tie {
    int source = -1;
    float factor = 0.0f;
};
using Position_Ties = std::array<Position_Tie, 3>;

// The ties that the code string states: "0" fixed; when x is a parameter ("a" in entry 1), y and
// z entries holding "a" follow x (opposite for "-a", twice for "2a", half when entry 1 is "2a");
// z follows y when both entries hold "b" (opposite when one of them is "-b").
Position_Ties Ties_From_Code_String(const std::array<std::string, 3>& entry) {
    Position_Ties t = {{{0, 1.0f}, {1, 1.0f}, {2, 1.0f}}};
    for (int i = 0; i < 3; ++i)
        if (entry[std::size_t(i)] == "  0") t[std::size_t(i)] = {};
    if (Holds(entry[0], "a")) {
        for (int i = 1; i < 3; ++i) {
            const std::string& e = entry[std::size_t(i)];
            if (Holds(e, "-a")) t[std::size_t(i)] = {0, -1.0f};
            else if (Holds(e, "a")) t[std::size_t(i)] = {0, Holds(e, "2") ? 2.0f : Holds(entry[0], "2") ? 0.5f : 1.0f};
        }
    }
    if (Holds(entry[1], "b") && Holds(entry[2], "b") && !Holds(entry[2], "a")) {
        if (entry[1] == entry[2]) t[2] = {1, 1.0f};
        else if ((entry[1] == "  b" && entry[2] == " -b") || (entry[1] == " -b" && entry[2] == "  b")) t[2] = {1, -1.0f};
    }
    return t;
}

// The rows R - I of every stabiliser entry after the identity.
std::vector<std::array<double, 3>> Site_Rows(const Symmetry_Group_Type& group, const Site_Stabilizer_Type& st) {
    std::vector<std::array<double, 3>> rows;
    for (int k = 1; k < Entry_Count(st); ++k) {
        const Mat3<int>* r = Entry_Rotation(group, st, k);
        if (!r) continue;
        for (int i = 0; i < 3; ++i)
            rows.push_back({double((*r)[std::size_t(i)][0] - (i == 0)), double((*r)[std::size_t(i)][1] - (i == 1)),
                            double((*r)[std::size_t(i)][2] - (i == 2))});
    }
    return rows;
}

// Reduced row-echelon form over the columns z, y, x (so that later coordinates become the
// dependent ones); returns the pivot coordinate of each remaining row.
std::vector<int> Reduce_Rows(std::vector<std::array<double, 3>>& rows) {
    std::vector<int> pivots;
    std::size_t r = 0;
    for (int c = 2; c >= 0 && r < rows.size(); --c) {
        std::size_t best = r;
        for (std::size_t k = r; k < rows.size(); ++k)
            if (std::fabs(rows[k][std::size_t(c)]) > std::fabs(rows[best][std::size_t(c)])) best = k;
        if (std::fabs(rows[best][std::size_t(c)]) < 1e-6) continue;
        std::swap(rows[best], rows[r]);
        const double p = rows[r][std::size_t(c)];
        for (double& v : rows[r]) v /= p;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (k == r) continue;
            const double f = rows[k][std::size_t(c)];
            for (int j = 0; j < 3; ++j) rows[k][std::size_t(j)] -= f * rows[r][std::size_t(j)];
        }
        pivots.push_back(c);
        ++r;
    }
    rows.resize(r);
    return pivots;
}

// True when every shift allowed by the ties keeps every site operator and the ties leave as
// many independent coordinates as the site has.
bool Ties_Fit_Site(const Symmetry_Group_Type& group, const Site_Stabilizer_Type& st, const Position_Ties& ties) {
    std::vector<std::array<double, 3>> rows = Site_Rows(group, st);
    int independent = 0;
    for (int j = 0; j < 3; ++j) {
        if (ties[std::size_t(j)].source != j) continue;
        ++independent;
        std::array<double, 3> v{};
        for (int i = 0; i < 3; ++i)
            if (ties[std::size_t(i)].source == j) v[std::size_t(i)] = ties[std::size_t(i)].factor;
        for (const auto& row : rows)
            if (std::fabs(row[0] * v[0] + row[1] * v[1] + row[2] * v[2]) > 1e-6) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int src = ties[std::size_t(i)].source;
        if (src >= 0 && ties[std::size_t(src)].source != src) return false;  // a tie to a tied coordinate
    }
    return independent == 3 - int(Reduce_Rows(rows).size());
}

// The ties solved from the site operators: each dependent coordinate follows the first free
// coordinate it involves. A dependence on two free coordinates (no such site in the tabulated
// settings) keeps the first and fixes the second, which still keeps the symmetry.
Position_Ties Ties_From_Site(const Symmetry_Group_Type& group, const Site_Stabilizer_Type& st) {
    std::vector<std::array<double, 3>> rows = Site_Rows(group, st);
    const std::vector<int> pivots = Reduce_Rows(rows);
    Position_Ties t = {{{0, 1.0f}, {1, 1.0f}, {2, 1.0f}}};
    for (std::size_t r = 0; r < pivots.size(); ++r) {
        const int p = pivots[r];
        t[std::size_t(p)] = {};
        for (int q = 0; q < 3; ++q) {
            if (q == p || std::fabs(rows[r][std::size_t(q)]) < 1e-6) continue;
            if (t[std::size_t(p)].source < 0) t[std::size_t(p)] = {q, float(-rows[r][std::size_t(q)])};
            else t[std::size_t(q)] = {};
        }
    }
    return t;
}

// "  0", "  a", " -a", " 2a", "0.5a" and so on, for the listing.
std::string Tie_Text(const Position_Tie& t) {
    if (t.source < 0) return "  0";
    const char letter = char('a' + t.source);
    if (t.factor == 1.0f) return std::string("  ") + letter;
    if (t.factor == -1.0f) return std::string(" -") + letter;
    if (t.factor == 2.0f) return std::string(" 2") + letter;
    if (t.factor == -2.0f) return std::string("-2") + letter;
    return runtime::Format("(f4.1)", t.factor) + letter;
}

}  // namespace

void Compute_Site_Stabilizer(const Vec3<float>& position, const Symmetry_Group_Type& group,
                             Site_Stabilizer_Type& stabilizer) {
    stabilizer = Site_Stabilizer_Type{};
    LTMD_Space_Group_Operations::Site_Stabilizer_With_Translations(
        position, group, stabilizer.Count, std::span<int>(stabilizer.Operator_Indices),
        std::span<Vec3<float>>(stabilizer.Translations));
}

void Get_atompos_ctr(const Vec3<float>& position, const Symmetry_Group_Type& group, int& maximum_lcode,
                     Vec3<float>& codes, const Site_Stabilizer_Type* stabilizer, std::optional<int> unit) {
    namespace rt = runtime;
    std::array<Split_Code, 3> s{};
    for (int i = 0; i < 3; ++i) {
        s[std::size_t(i)] = Split(codes[std::size_t(i)]);
        if (s[std::size_t(i)].n == 0 && std::fabs(s[std::size_t(i)].m) > 0.001f)
            s[std::size_t(i)].n = ++maximum_lcode;
    }
    Site_Stabilizer_Type scratch;
    const Site_Stabilizer_Type& st = Stabilizer_Of(position, group, stabilizer, scratch);

    if (unit) {
        rt::Write(*unit, "(a,3f10.5)", " => Atom Position:", position[0], position[1], position[2]);
        if (Entry_Count(st) > 1) rt::Write_Line(*unit, " => List of symmetry element of the stabilizer without identity:");
    }
    std::array<std::string, 3> entry = {"  x", "  y", "  z"};
    if (Entry_Count(st) <= 1) {
        entry = {"  a", "  b", "  c"};
    } else {
        for (int k = 1; k < Entry_Count(st); ++k) {
            const Mat3<int>* rotation = Entry_Rotation(group, st, k);
            if (!rotation) continue;
            const Vec3<float>& t0 = group.SYMOP[std::size_t(st.Operator_Indices[std::size_t(k)] - 1)].Translation;
            const Vec3<float>& lt = st.Translations[std::size_t(k)];
            const Vec3<float> translation = {t0[0] + lt[0], t0[1] + lt[1], t0[2] + lt[2]};
            std::string op_text, symbol;
            Apply_Element(position, *rotation, translation, entry, op_text, symbol);
            if (unit) {
                // Operator text and symbol in fields of 40 characters, left-adjusted.
                op_text.resize(40, ' ');
                symbol.resize(40, ' ');
                rt::Write(*unit, "(a,i2,a,a,a,a,3(a,a))", "     Operator ", k + 1, ": ", op_text, symbol,
                          "  ssymb:", entry[0], "  ", entry[1], "  ", entry[2], "  ");
            }
        }
    }

    // The code string turned into ties, checked against the site itself, and applied.
    Position_Ties ties = Ties_From_Code_String(entry);
    const bool corrected = !Ties_Fit_Site(group, st, ties);
    if (corrected) ties = Ties_From_Site(group, st);
    std::array<Split_Code, 3> tied{};
    for (int i = 0; i < 3; ++i) {
        const Position_Tie& t = ties[std::size_t(i)];
        if (t.source >= 0) tied[std::size_t(i)] = {s[std::size_t(t.source)].n, s[std::size_t(t.source)].m * t.factor};
    }
    s = tied;
    for (int i = 0; i < 3; ++i) codes[std::size_t(i)] = Join(s[std::size_t(i)].n, s[std::size_t(i)].m, 0.001f);

    if (unit) {
        rt::Write(*unit, "(a,3f10.2)", "     Codes positions: ", codes[0], codes[1], codes[2]);
        rt::Write(*unit, "(7a)", "     Codes   string : ( ", entry[0], " ", entry[1], " ", entry[2], " )");
        if (corrected)
            rt::Write(*unit, "(7a)", "     Codes from the site operators: ( ", Tie_Text(ties[0]), " ",
                      Tie_Text(ties[1]), " ", Tie_Text(ties[2]), " )");
    }
}

// ---- Anisotropic displacement parameters ----

void Biso_To_Betas(Refinement_Job& job, int phase, float biso, float biso_code, std::array<float, 6>& betas, std::array<float, 6>& codes) {
    const auto& m = job.Phase[std::size_t(phase - 1)].Cell.Orth_Cr_cel;
    const auto dot = [&](int i, int j) {
        return double(m[std::size_t(i)][0]) * m[std::size_t(j)][0] + double(m[std::size_t(i)][1]) * m[std::size_t(j)][1] +
               double(m[std::size_t(i)][2]) * m[std::size_t(j)][2];
    };
    static constexpr int I[6] = {0, 1, 2, 0, 0, 1};
    static constexpr int J[6] = {0, 1, 2, 1, 2, 2};
    for (int k = 0; k < 6; ++k) betas[std::size_t(k)] = float(0.25 * double(biso) * dot(I[k], J[k]));
    if (std::fabs(biso_code) > 1.0e-5f) {
        codes = {biso_code, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    } else {
        codes = {};
    }
}

namespace {

// The analysis of the symmetrised test tensor: per component its letter ('0' zero), the
// component it follows (itself when independent) and its multiplier.
struct Beta_Rule {
    const char* letters;
    std::array<float, 6> multiplier;
    std::array<int, 6> source;  // 0-based component whose number and value are taken
};

// Components: 0 b11, 1 b22, 2 b33, 3 b12, 4 b13, 5 b23.
constexpr Beta_Rule No_Rule = {"abcdef", {1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5}};

Beta_Rule Rule_For(long t11, long t22, long t33, long t12, long t13, long t23) {
    if (t11 == t22 && t22 != t33) {
        if (t12 == 0 && t13 == 0 && t23 == 0) return {"aac000", {1, 1, 1, 0, 0, 0}, {0, 0, 2, 3, 4, 5}};
        if (t13 != t23 && t13 + t23 == 0) return {"aacdee", {1, 1, 1, 1, 1, -1}, {0, 0, 2, 3, 4, 4}};
        if (t13 != t23) return No_Rule;
        if (t13 != 0) return {"aacdee", {1, 1, 1, 1, 1, 1}, {0, 0, 2, 3, 4, 4}};
        if (t12 != t11 / 2) return {"aacd00", {1, 1, 1, 1, 0, 0}, {0, 0, 2, 3, 4, 5}};
        return {"aaca00", {1, 1, 1, 0.5f, 0, 0}, {0, 0, 2, 0, 4, 5}};
    }
    if (t11 == t22 && t22 == t33) {
        if (t12 == t13 && t13 == t23 && t12 != 0) return {"aaaddd", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 3, 3, 3}};
        if (t12 == 0 && t13 == 0 && t23 == 0) return {"aaa000", {1, 1, 1, 0, 0, 0}, {0, 0, 0, 3, 4, 5}};
        if (t13 == -t12 && t23 == -t12) return {"aaaddd", {1, 1, 1, 1, -1, -1}, {0, 0, 0, 3, 3, 3}};
        if (t13 == -t12 && t23 == t12) return {"aaaddd", {1, 1, 1, 1, -1, 1}, {0, 0, 0, 3, 3, 3}};
        if (t13 == t12 && t23 == -t12) return {"aaaddd", {1, 1, 1, 1, 1, -1}, {0, 0, 0, 3, 3, 3}};
        return No_Rule;
    }
    if (t11 != t22 && t22 != t33 && t11 != t33) {
        if (t12 == 0 && t13 == 0 && t23 != 0) return {"abc00f", {1, 1, 1, 0, 0, 1}, {0, 1, 2, 3, 4, 5}};
        if (t12 == 0 && t13 == 0 && t23 == 0) return {"abc000", {1, 1, 1, 0, 0, 0}, {0, 1, 2, 3, 4, 5}};
        if (t13 == 0 && t23 == 0 && t12 == t11 / 2) return {"abca00", {1, 1, 1, 0.5f, 0, 0}, {0, 1, 2, 0, 4, 5}};
        if (t13 == 0 && t23 == 0 && t12 != t22 / 2) return {"abcd00", {1, 1, 1, 1, 0, 0}, {0, 1, 2, 3, 4, 5}};
        if (t13 == 0 && t23 == 0) return {"abcb00", {1, 1, 1, 0.5f, 0, 0}, {0, 1, 2, 1, 4, 5}};
        if (t12 == 0 && t23 == 0) return {"abc0e0", {1, 1, 1, 0, 1, 0}, {0, 1, 2, 3, 4, 5}};
        if (t12 == t11 / 2 && t13 == 0) return {"abca0f", {1, 1, 1, 0.5f, 0, 1}, {0, 1, 2, 0, 4, 5}};
        if (t12 == t22 / 2 && t23 == 0) return {"abcbe0", {1, 1, 1, 0.5f, 1, 0}, {0, 1, 2, 1, 4, 5}};
        if (t12 == t22 / 2 && t13 == t23 / 2) return {"abcbff", {1, 1, 1, 0.5f, 0.5f, 1}, {0, 1, 2, 1, 5, 5}};
        if (t12 == t11 / 2 && t23 == t13 / 2) return {"abcaee", {1, 1, 1, 0.5f, 1, 0.5f}, {0, 1, 2, 0, 4, 4}};
        return No_Rule;
    }
    if (t22 == t33) {  // and different from t11
        if (t13 == t12 && t12 != 0) return {"abbddf", {1, 1, 1, 1, 1, 1}, {0, 1, 1, 3, 3, 5}};
        if (t13 == -t12 && t12 != 0) return {"abbddf", {1, 1, 1, 1, -1, 1}, {0, 1, 1, 3, 3, 5}};
        if (t12 == 0 && t13 == 0 && t23 != 0) return {"abb00f", {1, 1, 1, 0, 0, 1}, {0, 1, 1, 3, 4, 5}};
        if (t12 == 0 && t13 == 0 && t23 == 0) return {"abb000", {1, 1, 1, 0, 0, 0}, {0, 1, 1, 3, 4, 5}};
        return No_Rule;
    }
    // t11 == t33, different from t22
    if (t23 == t12 && t12 != 0) return {"abaded", {1, 1, 1, 1, 1, 1}, {0, 1, 0, 3, 4, 3}};
    if (t23 == -t12 && t12 != 0) return {"abaded", {1, 1, 1, 1, 1, -1}, {0, 1, 0, 3, 4, 3}};
    if (t12 == 0 && t23 == 0 && t13 != 0) return {"aba0e0", {1, 1, 1, 0, 1, 0}, {0, 1, 0, 3, 4, 5}};
    if (t12 == 0 && t13 == 0 && t23 == 0) return {"aba000", {1, 1, 1, 0, 0, 0}, {0, 1, 0, 3, 4, 5}};
    return No_Rule;
}

}  // namespace

void get_atombet_ctr(const Vec3<float>& position, std::array<float, 6>& betas, const Symmetry_Group_Type& group,
                     int& maximum_lcode, std::array<float, 6>& codes, const Site_Stabilizer_Type* stabilizer,
                     std::optional<int> unit) {
    namespace rt = runtime;
    std::array<Split_Code, 6> s{};
    float sum = 0.0f;
    for (int k = 0; k < 6; ++k) {
        // The multiplier here is the remainder of the code divided by 10, sign included.
        s[std::size_t(k)].n = int(std::fabs(codes[std::size_t(k)]) / 10.0f);
        s[std::size_t(k)].m = std::fmod(codes[std::size_t(k)], 10.0f);
        if (s[std::size_t(k)].n == 0 && std::fabs(s[std::size_t(k)].m) > 0.01f) s[std::size_t(k)].n = ++maximum_lcode;
        sum += std::fabs(codes[std::size_t(k)]);
    }
    if (sum < 0.01f) return;

    Site_Stabilizer_Type scratch;
    const Site_Stabilizer_Type& st = Stabilizer_Of(position, group, stabilizer, scratch);
    // Beta_TOT: the test tensor summed over R T R^T.
    static constexpr double test[3][3] = {{17, 7, 3}, {7, 13, 5}, {3, 5, 11}};
    double tot[3][3] = {};
    for (int k = 0; k < std::max(Entry_Count(st), 1); ++k) {
        Mat3<int> r = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        if (k > 0) {
            const Mat3<int>* rk = Entry_Rotation(group, st, k);
            if (!rk) continue;
            r = *rk;
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double v = 0.0;
                for (int p = 0; p < 3; ++p)
                    for (int q = 0; q < 3; ++q) v += r[std::size_t(i)][std::size_t(p)] * test[p][q] * r[std::size_t(j)][std::size_t(q)];
                tot[i][j] += v;
            }
    }
    const auto t = [&](int i, int j) { return std::lround(1000.0 * tot[i][j]); };
    const Beta_Rule rule = Rule_For(t(0, 0), t(1, 1), t(2, 2), t(0, 1), t(0, 2), t(1, 2));

    // Values and numbers of the tied components follow their source; a tied component is refined
    // exactly when its source is, so the tie holds through the refinement.
    const std::array<float, 6> old_betas = betas;
    const std::array<Split_Code, 6> own = s;
    for (int k = 0; k < 6; ++k) {
        const int from = rule.source[std::size_t(k)];
        if (rule.letters[k] == '0') {
            betas[std::size_t(k)] = 0.0f;
            codes[std::size_t(k)] = 0.0f;
            continue;
        }
        const float mb = rule.multiplier[std::size_t(k)];
        if (from != k) {
            betas[std::size_t(k)] = mb * old_betas[std::size_t(from)];
        }
        const bool refined = std::fabs(own[std::size_t(from)].m) >= 0.01f;
        codes[std::size_t(k)] = refined ? Join(own[std::size_t(from)].n, mb, 0.01f) : 0.0f;
    }

    if (unit) {
        rt::Write(*unit, "(a,6f9.2)", "     Codes on Betas       : ", codes[0], codes[1], codes[2], codes[3], codes[4],
                  codes[5]);
        rt::Write(*unit, "(a,a,6f6.1)", "     Codes and multipliers:  ", std::string(rule.letters),
                  rule.multiplier[0], rule.multiplier[1], rule.multiplier[2], rule.multiplier[3], rule.multiplier[4],
                  rule.multiplier[5]);
        rt::Write_Line(*unit, "     Beta_TOT matrix:  ");
        for (int i = 0; i < 3; ++i) rt::Write(*unit, "(22x,3f12.4)", tot[i][0], tot[i][1], tot[i][2]);
    }
}

}  // namespace Refinement_Model
