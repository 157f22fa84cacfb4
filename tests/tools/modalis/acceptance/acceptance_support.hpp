// Shared helpers of the end-to-end tests of modalis: a job run in its own temporary directory
// with the console captured, the working group read back from the program state, and the
// block file (.rfb) parsed into its sites and per-irrep blocks.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/symmetry/space_group_record.hpp"
#include "tests/tools/modalis/program/program_test_support.hpp"
#include "tools/modalis/program/modalis_program.hpp"

namespace modalis_acceptance {

namespace fs = std::filesystem;
using Complex = std::complex<double>;
using Int33 = std::array<std::array<int, 3>, 3>;
using Real3 = std::array<double, 3>;

using modalis_test::Job_Result;

// Every job runs in a fresh temporary directory, the working directory while the test runs.
class Job_Test : public modalis_test::Job_Directory {
protected:
    // Runs the job `code` (its input written first as code.lmk) with an empty standard input.
    static Job_Result Run_Job(const std::string& text, const std::string& code = "job") {
        Write_File(code + ".lmk", text);
        return Run({code});
    }
};

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---- The working group after a run ----

// Matrix of irrep j (0-based) at operator n (0-based): modulus x exp(2 pi i phase).
inline Complex Irrep_Element(int n, int j, int r, int c) {
    const float mod = Modalis::State().Irrep_Modulus[std::size_t(n)][std::size_t(j)][std::size_t(r)][std::size_t(c)];
    const float turns = Modalis::State().Irrep_Phase[std::size_t(n)][std::size_t(j)][std::size_t(r)][std::size_t(c)];
    return std::polar(double(mod), 2.0 * std::numbers::pi * double(turns));
}

inline Complex Irrep_Trace(int n, int j) {
    Complex sum = 0.0;
    for (int a = 0; a < Modalis::State().Irrep_Dims[std::size_t(j)]; ++a) sum += Irrep_Element(n, j, a, a);
    return sum;
}

inline Int33 Rotation(int n) {
    Int33 r{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) r[i][k] = Modalis::State().Group_Rotations[std::size_t(n)][i][k];
    return r;
}

inline Real3 Translation(int n) {
    const auto& t = Modalis::State().Group_Translations[std::size_t(n)];
    return {t[0], t[1], t[2]};
}

inline Real3 K_Vector() { return {Modalis::State().Kvec[0], Modalis::State().Kvec[1], Modalis::State().Kvec[2]}; }

inline double Dot(const Real3& a, const Real3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline Real3 Apply(const Int33& r, const Real3& x) {
    Real3 y{};
    for (int i = 0; i < 3; ++i) y[i] = r[i][0] * x[0] + r[i][1] * x[1] + r[i][2] * x[2];
    return y;
}

inline int Determinant(const Int33& r) {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

inline bool Is_Integer(double x, double tolerance = 1.0e-3) { return std::fabs(x - std::round(x)) < tolerance; }

// The centring vectors of a space group of the library (the translations of its operators
// whose rotation is the identity), 0,0,0 included.
inline std::vector<Real3> Centring_Vectors(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group) {
    const Int33 identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    std::vector<Real3> vectors;
    for (int i = 0; i < group.Multiplicity; ++i) {
        const auto& op = group.SYMOP[std::size_t(i)];
        if (op.Rotation != identity) continue;
        vectors.push_back({op.Translation[0], op.Translation[1], op.Translation[2]});
    }
    return vectors;
}

// True when v is a translation of the lattice whose centring vectors are given.
inline bool Is_Lattice_Vector(const Real3& v, const std::vector<Real3>& centrings) {
    for (const Real3& c : centrings)
        if (Is_Integer(v[0] - c[0]) && Is_Integer(v[1] - c[1]) && Is_Integer(v[2] - c[2])) return true;
    return false;
}

// ---- The block file ----

// One irrep's block of a site: its title values, the lines to paste into a phase (from the
// space-group line to the last BASI line) and the functions, [atom][function] triplets.
struct Rfb_Block {
    int site = 0;
    int irrep = 0;
    int dimension = 0;
    int multiplicity = 0;
    int functions = 0;
    std::vector<std::string> rcf_lines;
    std::vector<std::string> symm;
    std::vector<std::vector<std::array<Complex, 3>>> values;
};

struct Rfb_Site {
    int site = 0;
    std::vector<std::string> labels;
    std::vector<Real3> positions;
    std::vector<Rfb_Block> blocks;
};

inline std::vector<double> Numbers_After(const std::string& line, std::size_t column) {
    std::vector<double> numbers;
    std::istringstream in(line.size() > column ? line.substr(column) : std::string());
    for (double x; in >> x;) numbers.push_back(x);
    return numbers;
}

// Integer after the last ':' or after a given text.
inline int Integer_After(const std::string& line, const std::string& marker) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) return -1;
    return std::atoi(line.c_str() + at + marker.size());
}

// The sites of the block file in file order, with their blocks. Failures of the layout are
// test failures.
inline std::vector<Rfb_Site> Parse_Block_File(const std::vector<std::string>& lines) {
    std::vector<Rfb_Site> sites;
    Rfb_Block* block = nullptr;
    bool in_rcf = false;
    int atom = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (Contains(line, "           for site: ")) {
            sites.emplace_back();
            sites.back().site = Integer_After(line, "for site:");
            continue;
        }
        if (line.rfind(" -> ", 0) == 0 && !sites.empty() && sites.back().blocks.empty()) {
            const std::size_t colon = line.find(':');
            EXPECT_NE(colon, std::string::npos) << line;
            std::string label = line.substr(4, 8);
            while (!label.empty() && label.back() == ' ') label.pop_back();
            sites.back().labels.push_back(label);
            const std::vector<double> x = Numbers_After(line.substr(0, line.find(':', colon + 1)), colon + 1);
            EXPECT_EQ(x.size(), 3u) << line;
            if (x.size() == 3) sites.back().positions.push_back({x[0], x[1], x[2]});
            continue;
        }
        if (line.rfind(" => Basis functions of Representation IRrep(", 0) == 0) {
            EXPECT_FALSE(sites.empty());
            if (sites.empty()) return sites;
            sites.back().blocks.emplace_back();
            block = &sites.back().blocks.back();
            block->irrep = Integer_After(line, "IRrep(");
            block->dimension = Integer_After(line, "of dimension");
            block->multiplicity = Integer_After(line, "contained");
            block->site = sites.back().site;
            atom = -1;
            continue;
        }
        if (block == nullptr) continue;
        if (line.rfind("    Number of basis functions:", 0) == 0) {
            block->functions = Integer_After(line, ":");
        } else if (line.rfind(" ----- Block-of-lines for RCF start", 0) == 0) {
            in_rcf = true;
        } else if (line.rfind(" ----- End-of-block of lines for RCF", 0) == 0) {
            in_rcf = false;
        } else if (in_rcf) {
            block->rcf_lines.push_back(line);
            if (line.rfind("SYMM ", 0) == 0) {
                block->symm.push_back(line.substr(5));
                block->values.emplace_back(std::size_t(block->functions));
                ++atom;
            } else if (line.rfind("BASR", 0) == 0 || line.rfind("BASI", 0) == 0) {
                EXPECT_GE(atom, 0) << line;
                if (atom < 0) continue;
                const bool imaginary = line[3] == 'I';
                const std::vector<double> v = Numbers_After(line, 4);
                EXPECT_EQ(v.size(), std::size_t(3 * block->functions)) << line;
                for (int f = 0; f < block->functions && 3 * f + 2 < int(v.size()); ++f)
                    for (int r = 0; r < 3; ++r) {
                        Complex& z = block->values[std::size_t(atom)][std::size_t(f)][std::size_t(r)];
                        z += imaginary ? Complex(0.0, v[std::size_t(3 * f + r)]) : Complex(v[std::size_t(3 * f + r)], 0.0);
                    }
            }
        }
    }
    return sites;
}

}  // namespace modalis_acceptance
