// Support for the operator tool's tests: the program state of a new run, the boxes shown, report
// lines, and an independent check of operator lists (group axioms and changes of setting done
// in double precision here).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/maths/arrays.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "tools/symtabler/symtabler.hpp"

namespace Symtabler_Test {

using LTMD::Mat3;
using LTMD::Vec3;

class Symtabler_Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        Symtabler::Reset_Program_State();
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
    }
    void TearDown() override { LTMD_Messages::Headless_Screen_Unit = 6; }

    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }
    static std::string Box_Titles() {
        std::string titles;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) titles += box.title + ";";
        return titles;
    }
};

// The report cut at its CR LF line ends; a last line without one is kept too.
inline std::vector<std::string> Report_Lines(const std::string& report) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < report.size()) {
        const std::size_t end = report.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(report.substr(from));
            break;
        }
        lines.push_back(report.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

inline Symtabler::Symmetry_Group_Type Library_Group(const std::string& symbol) {
    Symtabler::Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, group);
    return group;
}

// An operator in double precision, read from its text.
struct Op {
    std::array<std::array<double, 3>, 3> r{};
    std::array<double, 3> t{};
};

inline Op Read_Op(const std::string& text) {
    Mat3<int> rotation{};
    Vec3<float> translation{};
    LTMD_Space_Group_Operations::Read_Operator_Text(text, 1, rotation, &translation);
    EXPECT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << text;
    Op op;
    for (int i = 0; i < 3; ++i) {
        op.t[i] = translation[i];
        for (int j = 0; j < 3; ++j) op.r[i][j] = rotation[i][j];
    }
    return op;
}

inline double Frac(double x) { return x - std::floor(x + 1e-6); }

// a b: rotation Ra Rb, translation Ra tb + ta.
inline Op Product(const Op& a, const Op& b) {
    Op p;
    for (int i = 0; i < 3; ++i) {
        p.t[i] = a.t[i];
        for (int j = 0; j < 3; ++j) {
            p.t[i] += a.r[i][j] * b.t[j];
            for (int k = 0; k < 3; ++k) p.r[i][j] += a.r[i][k] * b.r[k][j];
        }
    }
    return p;
}

// Equal rotations and translations that differ by a lattice translation: an integral vector
// plus one of the centring vectors.
inline bool Same_Modulo_Lattice(const Op& a, const Op& b, const std::vector<Vec3<float>>& centring) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(a.r[i][j] - b.r[i][j]) > 1e-6) return false;
    for (const Vec3<float>& c : centring) {
        bool same = true;
        for (int i = 0; i < 3 && same; ++i) {
            const double d = a.t[i] - b.t[i] - c[i];
            same = std::fabs(d - std::round(d)) < 1e-4;
        }
        if (same) return true;
    }
    return false;
}

inline bool Contains(const std::vector<Op>& list, const Op& op, const std::vector<Vec3<float>>& centring) {
    for (const Op& o : list)
        if (Same_Modulo_Lattice(o, op, centring)) return true;
    return false;
}

// The group axioms on the full list (operators modulo the lattice): the identity is there,
// products stay in the list, and no operator comes twice (modulo integral translations).
inline void Expect_Group(const std::vector<std::string>& texts, const std::vector<Vec3<float>>& centring) {
    std::vector<Op> ops;
    for (const std::string& t : texts) ops.push_back(Read_Op(t));
    Op identity;
    for (int i = 0; i < 3; ++i) identity.r[i][i] = 1.0;
    EXPECT_TRUE(Contains(ops, identity, centring));
    for (std::size_t a = 0; a < ops.size(); ++a) {
        for (std::size_t b = 0; b < ops.size(); ++b) {
            if (a != b) {
                EXPECT_FALSE(Same_Modulo_Lattice(ops[a], ops[b], {{0.0f, 0.0f, 0.0f}})) << texts[a] << " twice";
            }
            EXPECT_TRUE(Contains(ops, Product(ops[a], ops[b]), centring)) << texts[a] << " * " << texts[b];
        }
    }
}

// The operator (W, w) in the cell whose basis vectors are the rows of m, with the origin at p
// (old coordinates): (P^-1 W P, P^-1 (w + W p - p)) with P = m transposed (International
// Tables A, 5.1.3).
inline Op Transformed(const Op& op, const std::array<std::array<double, 3>, 3>& m, const std::array<double, 3>& p) {
    std::array<std::array<double, 3>, 3> P{}, Q{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) P[i][j] = m[j][i];
    const double det = P[0][0] * (P[1][1] * P[2][2] - P[1][2] * P[2][1]) -
                       P[0][1] * (P[1][0] * P[2][2] - P[1][2] * P[2][0]) +
                       P[0][2] * (P[1][0] * P[2][1] - P[1][1] * P[2][0]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            Q[i][j] = (P[i1][j1] * P[i2][j2] - P[i1][j2] * P[i2][j1]) / det;
        }
    Op out;
    std::array<double, 3> shift{};
    for (int i = 0; i < 3; ++i) {
        shift[i] = op.t[i] - p[i];
        for (int j = 0; j < 3; ++j) shift[i] += op.r[i][j] * p[j];
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            out.t[i] += Q[i][j] * shift[j];
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) out.r[i][j] += Q[i][k] * op.r[k][l] * P[l][j];
        }
    return out;
}

}  // namespace Symtabler_Test
