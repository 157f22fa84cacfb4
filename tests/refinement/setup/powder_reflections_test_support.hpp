// The reflection builders' test bench: the observed-pattern bench with room for reflections,
// one constant-wavelength pattern of a regular grid and phases built from a space-group
// symbol and a cell, with the reflection arrays read back by the numbers the Parts use.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace reflection_test {

using namespace Refinement_Model;

// A reflection as stored: decoded packed code and the values of its slot.
struct Stored_Reflection {
    int phase = 0, w = 0, h = 0, k = 0, l = 0;
    int j = 0, mult = 0;
    float width = 0.0f, position = 0.0f, lp = 0.0f, d = 0.0f;
    float ff = 0.0f, corr = 0.0f;
};

inline Stored_Reflection Decode(int n, int pattern = 1) {
    const auto& a = Reflection_Arrays;
    Stored_Reflection r;
    const int code = a.IREFS(n - 1, pattern - 1);
    const int c = std::abs(code);
    const int q = c >> 27;
    r.phase = code < 0 ? q + 8 : q;
    r.w = (c >> 24) & 7;
    r.h = ((c >> 16) & 255) - 128;
    r.k = ((c >> 8) & 255) - 128;
    r.l = (c & 255) - 128;
    r.j = a.IHKL(n - 1, pattern - 1);
    r.mult = a.MLT(n - 1, pattern - 1);
    r.width = a.REFS(n - 1, 0, pattern - 1);
    r.position = a.REFS(n - 1, 1, pattern - 1);
    r.lp = a.REFS(n - 1, 2, pattern - 1);
    r.d = a.REFS(n - 1, 3, pattern - 1);
    r.ff = a.FF(n - 1, pattern - 1);
    r.corr = a.CORR(n - 1, pattern - 1);
    return r;
}

// The bench: the observed bench, then the reflection limit and the arrays made again.
class Reflection_Bench : public observed_test::Observed_Bench {
public:
    explicit Reflection_Bench(int max_reflx = 2000, int max_point = 4000, int npatt = 1)
        : Observed_Bench(npatt, max_point) {
        Refinement_Limits.MaxREFLX = max_reflx;
        Refinement_Limits.MaxPOINT = max_point;
        Refinement_Limits.MaxPARAM = 8;
        Deallocate_Refinement_Arrays(Process_Job);
        Allocate_Refinement_Arrays(Process_Job);
        Job.Nph = 1;
    }

    // A constant-wavelength pattern on a regular grid (neutrons, Debye-Scherrer, no zero).
    static void Pattern_2Theta(float lambda1, float thmin, float step, float thmax, int pattern = 1) {
        Pattern_Record& p = Per_Pattern_Block[std::size_t(pattern - 1)];
        p.Uni = 0;
        p.Job = 1;
        p.Ilo = 0;
        p.Npr = 5;
        p.Lambda1 = lambda1;
        p.Lambda2 = lambda1;
        p.Ratio = 0.0f;
        p.Wdt = 8.0f;
        p.Thmin = thmin;
        p.Step = step;
        p.Thmax = thmax;
        p.Constant_Step = 1;
        p.NPTS = int((thmax - thmin) / step + 1.5f);
        for (int i = 1; i <= p.NPTS; ++i) {
            Pattern_Point_Arrays.TXV(i - 1, pattern - 1) = thmin + float(i - 1) * step;
            Pattern_Point_Arrays.Y(i - 1, pattern - 1) = 100.0f;
            Pattern_Point_Arrays.BK(i - 1, pattern - 1) = 10.0f;
        }
    }

    // A pattern of `npts` points on a regular grid of abscissae in its own unit (Uni):
    // TXV(i) = thmin + (i-1) step. The rest of the record is left to the caller.
    static Pattern_Record& Pattern_Grid(int uni, float thmin, float step, float thmax, int npts, int pattern = 1) {
        Pattern_Record& p = Per_Pattern_Block[std::size_t(pattern - 1)];
        p.Uni = uni;
        p.Thmin = thmin;
        p.Step = step;
        p.Thmax = thmax;
        p.NPTS = npts;
        for (int i = 1; i <= npts; ++i) Pattern_Point_Arrays.TXV(i - 1, pattern - 1) = thmin + float(i - 1) * step;
        return p;
    }

    // Phase n: group from the symbol, the cell, its metric slots in the pattern, small widths.
    static void Phase_From(int n, const std::string& symbol, std::array<float, 3> lengths, std::array<float, 3> angles,
                           int pattern = 1) {
        Phase_Record& ph = Refinement_Model::Phase[std::size_t(n - 1)];
        ph.Space_Group_Symbol = symbol;
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, ph.Phase_Space_Group);
        LTMD_Unit_Cell::SET_CRYSTAL_CELL(lengths, angles, ph.Cell);
        ph.Isy = 0;
        ph.Jbt = 0;
        ph.Nat = 1;
        ph.Nvk = 0;
        ph.Minus_K_Distinct = 'N';
        Phase_Pattern_Record& pp = Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(n - 1)];
        pp.Irf = 0;
        pp.Npr = 5;
        pp.Contribution = 1;
        auto& v = pp.Profile_Value;
        v[0] = 1.0f;  // scale
        v[2] = 0.01f;
        v[3] = -0.01f;
        v[4] = 0.01f;  // U, V, W
        const auto& gr = ph.Cell.GR;
        v[5] = gr[0][0];
        v[6] = gr[1][1];
        v[7] = gr[2][2];
        v[8] = 2.0f * gr[1][2];
        v[9] = 2.0f * gr[0][2];
        v[10] = 2.0f * gr[0][1];
    }

    static int Count(int phase = 1, int pattern = 1) {
        return Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)].Reflection_Count;
    }

    static std::vector<Stored_Reflection> Stored(int phase = 1, int pattern = 1) {
        int first = 1;
        for (int i = 1; i < phase; ++i) first += Count(i, pattern);
        std::vector<Stored_Reflection> out;
        for (int n = first; n < first + Count(phase, pattern); ++n) out.push_back(Decode(n, pattern));
        return out;
    }
};

// d of h k l in a cell of lengths a, b, c and angles alpha, beta, gamma (degrees), from the
// direct metric's inverse, in double precision.
inline double D_Spacing(const std::array<double, 3>& h, const std::array<double, 3>& len,
                        const std::array<double, 3>& ang) {
    const double r = 3.14159265358979323846 / 180.0;
    const double ca = std::cos(ang[0] * r), cb = std::cos(ang[1] * r), cg = std::cos(ang[2] * r);
    const double g[3][3] = {{len[0] * len[0], len[0] * len[1] * cg, len[0] * len[2] * cb},
                            {len[0] * len[1] * cg, len[1] * len[1], len[1] * len[2] * ca},
                            {len[0] * len[2] * cb, len[1] * len[2] * ca, len[2] * len[2]}};
    // inverse by cofactors
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                       g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                       g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            inv[i][j] = (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
        }
    double q = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += h[std::size_t(i)] * inv[i][j] * h[std::size_t(j)];
    return 1.0 / std::sqrt(q);
}

}  // namespace reflection_test
