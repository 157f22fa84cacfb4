// Tests of symmetry-element symbols (examples of International Tables A, Chapter 11.1) and of
// the check of generator texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_rotations.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;

class ElementTest : public ::testing::Test {
protected:
    void SetUp() override { Clear_Space_Group_Error(); }
};

// A symbol read back independently of the code that writes it: the location texts become
// point sets origin + sum of parameter * direction, one direction per parameter letter.
struct Locus {
    Vec3<double> origin{};
    std::vector<Vec3<double>> directions;
    std::vector<std::size_t> letters;  // 0, 1, 2 for the parameter x, y, z of each direction
};

// An unsigned number "3", "1/4" or "0.0417" at s[pos].
bool read_number(std::string_view s, std::size_t& pos, double& v) {
    const std::size_t start = pos;
    while (pos < s.size() && (std::isdigit(static_cast<unsigned char>(s[pos])) || s[pos] == '.')) ++pos;
    if (pos == start) return false;
    v = std::stod(std::string(s.substr(start, pos - start)));
    if (pos < s.size() && s[pos] == '/') {
        double q = 0;
        if (!read_number(s, ++pos, q) || q == 0) return false;
        v /= q;
    }
    return true;
}

// One coordinate "2x", "-x+1/4", "1/2": a constant and a multiplier for each letter.
bool read_coordinate(std::string_view s, double& constant, Vec3<double>& multiplier) {
    constant = 0;
    multiplier = {0, 0, 0};
    std::size_t pos = 0;
    while (pos < s.size()) {
        double sign = 1;
        if (s[pos] == '+' || s[pos] == '-') {
            sign = s[pos] == '-' ? -1 : 1;
            ++pos;
        } else if (pos > 0) {
            return false;
        }
        double v = 1;
        const bool number = read_number(s, pos, v);
        if (pos < s.size() && s[pos] >= 'x' && s[pos] <= 'z') {
            multiplier[std::size_t(s[pos] - 'x')] += sign * v;
            ++pos;
        } else if (number) {
            constant += sign * v;
        } else {
            return false;
        }
    }
    return !s.empty();
}

bool read_locus(std::string_view s, Locus& l) {
    std::array<Vec3<double>, 3> rows;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t comma = i < 2 ? s.find(',') : s.size();
        if (comma == std::string_view::npos || !read_coordinate(s.substr(0, comma), l.origin[i], rows[i])) return false;
        s.remove_prefix(std::min(comma + 1, s.size()));
    }
    for (std::size_t p = 0; p < 3; ++p) {
        const Vec3<double> d{rows[0][p], rows[1][p], rows[2][p]};
        if (d != Vec3<double>{0, 0, 0}) {
            l.directions.push_back(d);
            l.letters.push_back(p);
        }
    }
    return s.empty();
}

// "(1/2,0,1/4)" or "1/4,0,1/4": a point without parameters.
bool read_point(std::string_view s, Vec3<double>& p) {
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
    Locus l;
    if (!read_locus(s, l) || !l.directions.empty()) return false;
    p = l.origin;
    return true;
}

Vec3<double> act(const Mat3<int>& w, const Vec3<double>& v, const Vec3<double>& shift = {0, 0, 0}) {
    Vec3<double> r = shift;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) r[i] += w[i][j] * v[j];
    return r;
}

bool same(const Vec3<double>& a, const Vec3<double>& b) {
    for (std::size_t i = 0; i < 3; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-3) return false;
    return true;
}

Vec3<double> cross(const Vec3<double>& a, const Vec3<double>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Why the locus is not the fixed-point set of x -> W x + shift of the given dimension written
// in the conventional way, or "" when it is: every point of the locus is fixed, the directions
// are independent and as many as the dimension, each is a primitive integer vector (the
// multipliers of a parameter have no common factor, so 2x,x,z and never 2x,x,2z or x,x/2,z),
// and each parameter is named after a coordinate it runs along (2x,x,z, not 2y,y,x).
std::string locus_fault(const Locus& l, const Mat3<int>& w, const Vec3<double>& shift, std::size_t dimension) {
    if (!same(act(w, l.origin, shift), l.origin)) return "origin not fixed";
    if (l.directions.size() != dimension) return "wrong number of parameters";
    for (std::size_t k = 0; k < l.directions.size(); ++k) {
        const Vec3<double>& d = l.directions[k];
        if (!same(act(w, d), d)) return "direction not fixed";
        if (d[l.letters[k]] == 0) return "parameter named after a fixed coordinate";
        int common = 0;
        for (double c : d) {
            if (c != std::round(c)) return "multiplier not an integer";
            common = std::gcd(common, int(std::lround(c)));
        }
        if (common != 1) return "multipliers with a common factor";
    }
    if (dimension == 2 && same(cross(l.directions[0], l.directions[1]), {0, 0, 0})) return "directions parallel";
    return "";
}

// Why `symbol` does not name the operation (W, t), or "". Mirrors and glides, rotation and
// screw axes: the location is the fixed-point set of the operation with its written intrinsic
// part g removed (W x + t - g = x on the plane or the axis), and g is invariant under W.
// Centres: W c + t = c. Rotoinversions: the axis is fixed by the square of the operation and
// carries the inversion point.
std::string symbol_fault(const Mat3<int>& w, const Vec3<double>& t, const std::string& symbol) {
    const int type = Rotation_Type_From_Matrix(w);
    const std::size_t blank = symbol.find(' ');
    std::string_view rest = blank == std::string::npos ? std::string_view() : std::string_view(symbol).substr(blank + 1);
    const std::string head = symbol.substr(0, blank);

    Vec3<double> g{0, 0, 0};
    const auto take_intrinsic = [&]() {
        if (rest.empty() || rest.front() != '(') return true;
        const std::size_t close = rest.find(") ");
        if (close == std::string_view::npos || !read_point(rest.substr(0, close + 1), g)) return false;
        rest.remove_prefix(close + 2);
        return true;
    };

    if (type == 1) {
        if (head == "1") return same(t, {0, 0, 0}) ? "" : "translation lost";
        Vec3<double> p;
        if (head != "t" || !read_point(rest, p)) return "unreadable";
        return same(p, t) ? "" : "wrong translation";
    }
    if (type == -1) {
        Vec3<double> c;
        if (head != "-1" || !read_point(rest, c)) return "unreadable";
        return same(act(w, c, t), c) ? "" : "centre not fixed";
    }
    if (type == -2 || type >= 2) {
        if (head.size() == 1 && std::string("abc").find(head[0]) != std::string::npos) g[std::size_t(head[0] - 'a')] = 0.5;
        else if (!take_intrinsic()) return "unreadable intrinsic part";
        if (!same(act(w, g), g)) return "intrinsic part not invariant";
        Locus l;
        if (!read_locus(rest, l)) return "unreadable location";
        return locus_fault(l, w, {t[0] - g[0], t[1] - g[1], t[2] - g[2]}, type == -2 ? 2 : 1);
    }
    // Rotoinversion: "axis; point".
    const std::size_t semicolon = rest.find("; ");
    Locus l;
    Vec3<double> p;
    if (semicolon == std::string_view::npos || !read_locus(rest.substr(0, semicolon), l) ||
        !read_point(rest.substr(semicolon + 2), p))
        return "unreadable";
    Mat3<int> w2{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) w2[i][j] += w[i][k] * w[k][j];
    if (const std::string f = locus_fault(l, w2, act(w, t, t), 1); !f.empty()) return "axis: " + f;
    if (!same(act(w, p, t), p)) return "inversion point not fixed";
    const Vec3<double> off{p[0] - l.origin[0], p[1] - l.origin[1], p[2] - l.origin[2]};
    return same(cross(off, l.directions[0]), {0, 0, 0}) ? "" : "inversion point off the axis";
}

std::string symbol_of(const char* text) {
    std::string s = "junk";
    Symmetry_Element_Symbol_From_Text(text, s);
    EXPECT_FALSE(Space_Group_Error) << text << ": " << Space_Group_Error_Message;
    return s;
}

TEST_F(ElementTest, SymbolsOfOperations) {
    const std::pair<const char*, const char*> cases[] = {
        {"x,y,z", "1"},
        {"x+1/2,y+1/2,z", "t (1/2,1/2,0)"},
        {"x,y,z+1", "t (0,0,1)"},
        {"-x,-y,-z", "-1 0,0,0"},
        {"-x+1/2,-y,-z+1/2", "-1 1/4,0,1/4"},
        {"-x,y+1/2,-z", "2 (0,1/2,0) 0,y,0"},
        {"-x,-y,z+1/2", "2 (0,0,1/2) 0,0,z"},
        {"-x,y+1/2,-z+1/2", "2 (0,1/2,0) 0,y,1/4"},
        {"-x+1/2,-y,z", "2 1/4,0,z"},
        {"y,x,-z", "2 x,x,0"},
        {"-y,-x,-z+1/2", "2 x,-x,1/4"},
        {"z,x,y", "3+ x,x,x"},
        {"y,z,x", "3- x,x,x"},
        {"-z,-x,-y", "-3+ x,x,x; 0,0,0"},
        {"-y,x,z", "4+ 0,0,z"},
        {"y,-x,z", "4- 0,0,z"},
        {"y-1/2,-x+1/2,z", "4- 0,1/2,z"},
        {"-y,x,z+1/4", "4+ (0,0,1/4) 0,0,z"},
        {"y,-x,-z", "-4+ 0,0,z; 0,0,0"},
        {"-y,x,-z+1/4", "-4- 0,0,z; 0,0,1/8"},
        {"-y,x-y,z", "3+ 0,0,z"},
        {"-y,x-y,z+1/3", "3+ (0,0,1/3) 0,0,z"},
        {"x-y,x,z+1/6", "6+ (0,0,1/6) 0,0,z"},
        {"y,-x+y,z", "6- 0,0,z"},
        {"x,y,-z", "m x,y,0"},
        {"x,y,-z+1/2", "m x,y,1/4"},
        {"x+1/2,y,-z", "a x,y,0"},
        {"x,-y+1/2,z+1/2", "c x,1/4,z"},
        {"x+1/2,y+1/2,-z+1/2", "n (1/2,1/2,0) x,y,1/4"},
        {"x-1/2,y,-z", "g (-1/2,0,0) x,y,0"},
        {"-x+y,y,z", "m x,2x,z"},
        {"y+1/4,x+1/4,z+1/4", "d (1/4,1/4,1/4) x,x,z"},
        {"-x+1/4,y+1/4,z+1/4", "d (0,1/4,1/4) 1/8,y,z"},
        {"-y,-x,z+1/2", "c x,-x,z"},
        // Planes and axes of the hexagonal axes whose direction has a multiplier 2 (R -3 c,
        // P -3 c 1, P -6 2 m): the parameter that carries the 2 is the only one doubled.
        {"x,x-y,z+1/2", "c 2x,x,z"},
        {"-x+y,y,z+1/2", "c x,2x,z"},
        {"x,x-y,z", "m 2x,x,z"},
        {"x,x-y,-z", "2 2x,x,0"},
        {"-x+y,y,-z+1/2", "2 x,2x,1/4"},
        {"x-y,-y,-z", "2 x,0,0"},
        {"-x,-x+y,z+1/2", "c 0,y,z"},
    };
    for (const auto& [text, symbol] : cases) EXPECT_EQ(symbol_of(text), symbol) << text;
}

TEST_F(ElementTest, NoCrystallographicRotationAndCuts) {
    std::string s = "junk";
    Symmetry_Element_Symbol({{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, s);
    EXPECT_EQ(s, "");
    EXPECT_FALSE(Space_Group_Error);
    Symmetry_Operator_Type op;
    Read_Operator_Text("-x,-y,z+1/2", 1, op.Rotation, &op.Translation);
    Symmetry_Element_Symbol_From_Operator(op, s, 9);
    EXPECT_EQ(s, "2 (0,0,1/");
    // A reading error stays in the error pair; the symbol comes from what was read.
    Symmetry_Element_Symbol_From_Text("x,y,w", s);
    EXPECT_TRUE(Space_Group_Error);
    EXPECT_EQ(Space_Group_Error_Message, " Invalid character... w in operator string");
    EXPECT_EQ(s, "");
}

TEST_F(ElementTest, ParametricPoints) {
    struct Case {
        Vec3<float> x0, m;
        Vec3<int> ip;
        const char* text;
    };
    const Case cases[] = {
        {{0, 0.25f, 0}, {1, 0, 1}, {1, 0, 3}, "x,1/4,z"},
        {{0, 0.25f, 0.5f}, {1, 1, -1}, {1, 1, 3}, "x,x+1/4,-z+1/2"},
        {{0, 0, 0}, {0.5f, 1, 0}, {2, 2, 0}, "y,2y,0"},
        {{0, 0, 0}, {1, 0.5f, 1}, {1, 1, 3}, "2x,x,z"},
        {{0, 0.25f, 0}, {1, -0.5f, 1}, {1, 1, 3}, "2x,-x+1/4,z"},
        {{-0.5f, 1, 0}, {0, 0, 0}, {0, 0, 0}, "-1/2,1,0"},
        {{0, 0, 0}, {2, 1, 1}, {1, 2, 4}, "2x,y,"},
    };
    for (const Case& c : cases) {
        std::string t;
        Parametric_Point_Text(c.x0, c.m, c.ip, t);
        EXPECT_EQ(t, c.text);
    }
}

TEST_F(ElementTest, GeneratorChecks) {
    struct Case {
        const char* text;
        bool valid;
        const char* symbol;
        const char* message;
    };
    const Case cases[] = {
        {"x,y,z+1/2", true, "1  [undet. loc.]", ""},
        {"1/2-x,y,-z", true, "2 or 21  [undet. loc.]", ""},
        {"-x+1/2, y-1/2, 1/2+z", true, "m or g  [undet. loc.]", ""},
        {"-y,x-y,z+1/3", true, "3 or 31/32  [undet. loc.]", ""},
        {"X-Y,X,Z", true, "6 or 61,62,...  [undet. loc.]", ""},
        {"-y,x,-z", true, "-4  [undet. loc.]", ""},
        {"-x,-y,-z", true, "-1  [undet. loc.]", ""},
        {"x,x,z", false, "previous  [undet. loc.]",
         "The matrix corresponding to a generator has a determinant with absolute value different of 1.0"},
        {"x/2,y,z", false, "1  [undet. loc.]", "The matrix corresponding to a generator has non-integer values!"},
    };
    for (const Case& c : cases) {
        bool valid = !c.valid;
        std::string symbol = "previous";
        Operator_Element_Symbol(c.text, valid, &symbol);
        EXPECT_EQ(valid, c.valid) << c.text;
        EXPECT_EQ(symbol, c.symbol) << c.text;
        EXPECT_EQ(Space_Group_Error, !c.valid) << c.text;
        EXPECT_EQ(Space_Group_Error_Message, c.message) << c.text;
        bool alone = !c.valid;
        Operator_Element_Symbol(c.text, alone);
        EXPECT_EQ(alone, c.valid) << c.text;
    }
}

// Every operator of every Hall setting gets a symbol whose kind agrees with its rotation type,
// and a screw or glide part is written exactly when the intrinsic translation is not a lattice
// vector of the primitive cell.
TEST_F(ElementTest, EveryHallOperatorIsNamed) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/hall_operators.txt");
    int named = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("O ", 0) != 0) continue;
        std::istringstream s(line.substr(2));
        Mat3<int> r;
        Vec3<float> t;
        for (auto& row : r)
            for (int& e : row) s >> e;
        for (float& c : t) {
            int k;
            s >> k;
            c = float(k) / 24.0f;
        }
        std::string symbol;
        Symmetry_Element_Symbol(r, t, symbol);
        const int type = Rotation_Type_From_Matrix(r);
        ASSERT_FALSE(symbol.empty()) << line;
        std::string head = symbol.substr(0, symbol.find(' '));
        if (type == 1) {
            EXPECT_TRUE(head == "1" || head == "t") << line << " -> " << symbol;
        } else if (type == -2) {
            EXPECT_NE(std::string("mabcndg").find(head), std::string::npos) << line << " -> " << symbol;
        } else {
            while (!head.empty() && (head.back() == '+' || head.back() == '-')) head.pop_back();
            EXPECT_EQ(head, std::to_string(type)) << line << " -> " << symbol;
        }
        // The intrinsic part of a proper rotation: (1/n) sum of W^k t.
        if (type >= 2) {
            Vec3<float> tt = t;
            Mat3<int> p = r;
            for (int k = 1; k < type; ++k) {
                for (int i = 0; i < 3; ++i) tt[i] += float(p[i][0]) * t[0] + float(p[i][1]) * t[1] + float(p[i][2]) * t[2];
                Mat3<int> q{};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        for (int m = 0; m < 3; ++m) q[i][j] += p[i][m] * r[m][j];
                p = q;
            }
            const bool screw = std::fabs(tt[0]) + std::fabs(tt[1]) + std::fabs(tt[2]) > 1e-3f;
            EXPECT_EQ(symbol.find('(') != std::string::npos, screw) << line << " -> " << symbol;
        }
        ++named;
    }
    EXPECT_GT(named, 4000);
}

// The read-back of the next test accepts the fixed-point set in its conventional form only.
TEST_F(ElementTest, ReadBackRejectsWrongLocations) {
    const std::pair<const char*, bool> cases[] = {
        {"c 2x,x,z", true},
        {"c x,2x,z", false},      // the plane of -x+y,y,z+1/2, not of x,x-y,z+1/2
        {"c 2x,x,2z", false},     // the right plane with a doubled parameter z
        {"c 2x,x,0", false},      // a line of the plane only
        {"c 2y,y,x", false},      // the right plane, the parameter of z written x
        {"c 2x,x+1/4,z", false},  // a parallel plane
        {"m 2x,x,z", false},      // the glide part dropped
        {"g (0,0,1/4) 2x,x,z", false},
    };
    Mat3<int> w{};
    Vec3<float> t{};
    Read_Operator_Text("x,x-y,z+1/2", 1, w, &t);
    for (const auto& [symbol, good] : cases)
        EXPECT_EQ(symbol_fault(w, {t[0], t[1], t[2]}, symbol).empty(), good) << symbol;
}

// Every operator of every Hall setting, with each centring translation added and the sum
// brought into the cell, gets a symbol that reads back as the operation itself.
TEST_F(ElementTest, EveryHallOperatorSymbolReadsBackAsItsOperation) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/hall_operators.txt");
    ASSERT_TRUE(in.is_open());
    std::string group;
    std::vector<Vec3<int>> centrings;
    std::vector<std::string> faults;
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line.size() > 2 ? line.substr(2) : "");
        if (line.rfind("G ", 0) == 0) {
            group = line.substr(2);
            centrings = {{0, 0, 0}};
        } else if (line.rfind("L ", 0) == 0) {
            Vec3<int> c;
            s >> c[0] >> c[1] >> c[2];
            centrings.push_back(c);
        } else if (line.rfind("O ", 0) == 0) {
            Mat3<int> r;
            Vec3<int> k;
            for (auto& row : r)
                for (int& e : row) s >> e;
            s >> k[0] >> k[1] >> k[2];
            for (const Vec3<int>& c : centrings) {
                Vec3<float> t;
                for (std::size_t i = 0; i < 3; ++i) t[i] = float((k[i] + c[i]) % 24) / 24.0f;
                std::string symbol;
                Symmetry_Element_Symbol(r, t, symbol);
                const std::string fault = symbol_fault(r, {t[0], t[1], t[2]}, symbol);
                if (!fault.empty()) faults.push_back(group + " | " + line + " + centring -> " + symbol + ": " + fault);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 4000);
    std::string listed;
    for (std::size_t i = 0; i < faults.size() && i < 40; ++i) listed += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " symbols do not read back, the first:\n" << listed;
}

}  // namespace
