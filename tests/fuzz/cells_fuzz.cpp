// Fuzz target: cell construction, Niggli reduction, lattice diads and reflection lists.
//
// Input bytes: a flag byte (bit 0: the six parameters are raw 32-bit floats, else values in
// physical ranges; bit 1: Cartesian frame 'A'; bit 2: with uncertainties; bits 3-7: the space
// group of the reflection lists), the six parameters, the limit of sin(theta)/lambda, then
// three shears of the basis for the second Niggli reduction.
//
// Checks: a cell built without error has a finite positive volume that agrees with the formula
// from the parameters and metric tensors that are each other's inverse; Niggli reduction keeps
// the volume (that of the given metric to single precision), gives a unimodular integer
// transformation and ordered lengths, its three parameter entries (six parameters, six scalars,
// the record built of them) give one verdict and one reduced cell, and another basis
// of the same lattice reduces to the same lengths; reflection lists
// hold what they say (within the limits, sin(theta)/lambda of the indices, no repeats, sorted
// when asked) and, on the cell's metric averaged over the group, the multiplicities of the
// unique reflections add up to the count of all reflections of the sphere.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "library/crystal/reflections_utilities.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/symmetry/space_group.hpp"
#include "tests/fuzz/fuzz_groups.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace uc = LTMD_Unit_Cell;
namespace ru = LTMD_REFLECTIONS_UTILITIES;
namespace sg = LTMD_Space_Group_Operations;

namespace {

const std::vector<sg::Symmetry_Group_Type>& groups() {
    static const std::vector<sg::Symmetry_Group_Type> all = fuzz_support::Build_Groups(
        {"P 1", "P -1", "P 21/c", "C 2/c", "P 21 21 21", "F m -3 m", "I 41/a", "R -3 c",
        "P 63/m m c", "P 4/n b m:1", "F d -3 m", "I a -3 d", "P 31 2 1", "R 3:R", "P 2/m",
        "A b a 2"});
    return all;
}

std::string describe(const uc::Cell_Type& c) {
    std::string s = "cell";
    for (float v : c.Lengths) s += " " + std::to_string(v);
    for (float v : c.Angles) s += " " + std::to_string(v);
    return s;
}

// 1 - cos^2 alpha - cos^2 beta - cos^2 gamma + 2 cos alpha cos beta cos gamma: (V / abc)^2,
// negative for three angles that no cell has (one larger than the sum of the other two).
double volume_factor(const LTMD::Vec3<float>& a) {
    constexpr double rad = 3.14159265358979323846 / 180.0;
    const double ca = std::cos(a[0] * rad), cb = std::cos(a[1] * rad), cg = std::cos(a[2] * rad);
    return 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
}

double formula_volume(const LTMD::Vec3<float>& l, const LTMD::Vec3<float>& a) {
    return double(l[0]) * l[1] * l[2] * std::sqrt(std::max(volume_factor(a), 0.0));
}

// Whether the cell is far enough from flat and from extreme sizes that single precision keeps
// three good digits in its metric.
bool well_conditioned(const uc::Cell_Type& c) {
    for (float v : c.Lengths)
        if (!(v >= 0.5f && v <= 500.0f)) return false;
    for (float v : c.Angles)
        if (!(v >= 5.0f && v <= 175.0f)) return false;
    const double v = formula_volume(c.Lengths, c.Angles);
    return v > 0.05 * double(c.Lengths[0]) * c.Lengths[1] * c.Lengths[2];
}

void check_cell(const uc::Cell_Type& c) {
    const std::string what = describe(c);
    FUZZ_CHECK(volume_factor(c.Angles) > -1e-4, what + ": angles that no cell has are accepted");
    FUZZ_CHECK(std::isfinite(c.Volume) && c.Volume > 0.0f, what + ": volume " + std::to_string(c.Volume));
    if (!well_conditioned(c)) return;
    const double v = formula_volume(c.Lengths, c.Angles);
    FUZZ_CHECK(fuzz_support::Near(c.Volume, v, 1e-3 * v), what + ": volume " + std::to_string(c.Volume) +
                                                               ", formula " + std::to_string(v));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double p = 0.0;
            for (int k = 0; k < 3; ++k) p += double(c.GD[i][k]) * c.GR[k][j];
            FUZZ_CHECK(fuzz_support::Near(p, i == j ? 1.0 : 0.0, 1e-2), what + ": GD GR is not the identity");
        }
}

// One rule for the parameter entries: the six parameters, the six scalars and the record the
// constructor builds of them (in its default frame, the one the entries start from) are
// refused with one message or reduced to one cell; parameters the constructor refuses are
// refused by the two parameter entries too.
void check_entries_agree(const LTMD::Vec3<float>& lengths, const LTMD::Vec3<float>& angles) {
    struct Verdict {
        bool refused;
        std::string message;
        uc::Cell_Parameters cell;
    };
    const auto verdict = [](const uc::Cell_Parameters& p) {
        return Verdict{uc::Cell_Error_Flag, uc::Cell_Error_Flag ? uc::Cell_Error_Message : std::string(),
                       uc::Cell_Error_Flag ? uc::Cell_Parameters{} : p};
    };
    uc::Cell_Parameters six = {lengths[0], lengths[1], lengths[2], angles[0], angles[1], angles[2]};
    uc::Reduce_Cell_Niggli(six);
    const Verdict by_six = verdict(six);
    float a = lengths[0], b = lengths[1], c = lengths[2], al = angles[0], be = angles[1], ga = angles[2];
    uc::Reduce_Cell_Niggli_Params(a, b, c, al, be, ga);
    const Verdict by_scalars = verdict({a, b, c, al, be, ga});
    const std::string what = "parameters " + std::to_string(lengths[0]) + " " + std::to_string(lengths[1]) + " " +
                             std::to_string(lengths[2]) + " " + std::to_string(angles[0]) + " " +
                             std::to_string(angles[1]) + " " + std::to_string(angles[2]);
    const auto same = [&](const Verdict& x, const Verdict& y, const char* entries) {
        FUZZ_CHECK(x.refused == y.refused && x.message == y.message,
                   what + ": " + entries + " disagree: '" + x.message + "' / '" + y.message + "'");
        if (x.refused || y.refused) return;
        for (int i = 0; i < 6; ++i)
            FUZZ_CHECK(x.cell[i] == y.cell[i] || (std::isnan(x.cell[i]) && std::isnan(y.cell[i])),
                       what + ": " + entries + " reduce to different cells");
    };
    same(by_six, by_scalars, "six parameters and scalars");
    uc::Cell_Type record;
    uc::SET_CRYSTAL_CELL(lengths, angles, record);
    if (uc::Cell_Error_Flag) {
        FUZZ_CHECK(by_six.refused, what + ": refused by the constructor, reduced by the entries");
        uc::Clear_Cell_Metrics_Error();
        return;
    }
    uc::Reduce_Cell_Niggli_Record(record);
    same(by_six,
         verdict({record.Lengths[0], record.Lengths[1], record.Lengths[2], record.Angles[0], record.Angles[1],
                  record.Angles[2]}),
         "six parameters and record");
    uc::Clear_Cell_Metrics_Error();
}

void check_niggli(const uc::Cell_Type& cell) {
    uc::Cell_Type work = cell, reduced;
    uc::Niggli_Point point{};
    LTMD::Mat3<float> t{};
    uc::Clear_Cell_Metrics_Error();
    uc::Reduce_Cell_Niggli_Record(work, &point, &reduced, &t);
    if (uc::Cell_Error_Flag || !well_conditioned(cell)) return;
    const std::string what = describe(cell) + " reduced to " + describe(reduced);
    double det = t[0][0] * (double(t[1][1]) * t[2][2] - double(t[1][2]) * t[2][1]) -
                 t[0][1] * (double(t[1][0]) * t[2][2] - double(t[1][2]) * t[2][0]) +
                 t[0][2] * (double(t[1][0]) * t[2][1] - double(t[1][1]) * t[2][0]);
    FUZZ_CHECK(fuzz_support::Near(std::fabs(det), 1.0, 1e-3), what + ": transformation determinant " + std::to_string(det));
    for (const auto& row : t)
        for (float e : row) FUZZ_CHECK(fuzz_support::Near(e, std::round(e), 1e-3), what + ": transformation not integral");
    FUZZ_CHECK(fuzz_support::Near(reduced.Volume, cell.Volume, 2e-3 * cell.Volume), what + ": volume changed");
    // The reduced cell is the given metric in another basis, so it has the volume of that
    // metric to the rounding of its own parameters (some 1e-7: a reduced cell is never flat),
    // however flat the given cell, whose volume from its cosines may differ by 1e-4.
    const auto& g = cell.GD;
    const double metric_volume =
        std::sqrt(g[0][0] * (double(g[1][1]) * g[2][2] - double(g[1][2]) * g[2][1]) -
                  g[0][1] * (double(g[1][0]) * g[2][2] - double(g[1][2]) * g[2][0]) +
                  g[0][2] * (double(g[1][0]) * g[2][1] - double(g[1][1]) * g[2][0]));
    FUZZ_CHECK(fuzz_support::Near(reduced.Volume, metric_volume, 1e-5 * metric_volume),
               what + ": volume " + std::to_string(reduced.Volume) + ", that of the given metric " +
                   std::to_string(metric_volume));
    const auto& l = reduced.Lengths;
    FUZZ_CHECK(l[0] <= l[1] * (1 + 1e-3f) && l[1] <= l[2] * (1 + 1e-3f), what + ": lengths out of order");
    FUZZ_CHECK(l[0] <= cell.Lengths[0] * (1 + 1e-3f) || l[0] <= cell.Lengths[1] * (1 + 1e-3f) ||
                   l[0] <= cell.Lengths[2] * (1 + 1e-3f),
               what + ": shortest vector longer than every axis of the cell");
}

// The Niggli cell belongs to the lattice, not to the basis: the basis changed by a unimodular
// matrix (shears row_i += k row_j from the input bytes) reduces to the same lengths, here
// through the route of three spanning vectors.
void check_niggli_of_other_basis(const uc::Cell_Type& cell, fuzz_support::Byte_Reader& in) {
    if (!well_conditioned(cell)) return;
    LTMD::Mat3<int> t{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (int step = 0; step < 3; ++step) {
        const std::uint8_t b = in.Byte();
        const int i = b % 3, j = (i + 1 + (b >> 2) % 2) % 3, k = int((b >> 3) % 5) - 2;
        for (int c = 0; c < 3; ++c) t[i][c] += k * t[j][c];
    }
    std::array<LTMD::Vec3<float>, 3> axes{};  // Cartesian a, b, c: the columns of Cr_Orth_cel
    for (int a = 0; a < 3; ++a)
        for (int r = 0; r < 3; ++r) axes[a][r] = cell.Cr_Orth_cel[r][a];
    std::array<LTMD::Vec3<float>, 3> other{};
    for (int a = 0; a < 3; ++a)
        for (int r = 0; r < 3; ++r)
            other[a][r] = float(t[a][0]) * axes[0][r] + float(t[a][1]) * axes[1][r] + float(t[a][2]) * axes[2][r];

    // Only where single precision holds the sheared metric well enough to fix the volume: the
    // rounding of its entries (some 1e-7 of the largest) moves its determinant by their size
    // times the cofactors, which must stay well below the determinant (V^2).
    std::array<std::array<double, 3>, 3> g{};
    double largest = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            for (int r = 0; r < 3; ++r) g[i][j] += double(other[i][r]) * other[j][r];
            largest = std::max(largest, std::fabs(g[i][j]));
        }
    double cofactors = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            cofactors += std::fabs(g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]);
        }
    const double v2 = double(cell.Volume) * cell.Volume;
    if (3e-7 * largest * cofactors > 1e-3 * v2) return;

    uc::Cell_Type work = cell, from_record, from_vectors;
    uc::Clear_Cell_Metrics_Error();
    uc::Reduce_Cell_Niggli_Record(work, nullptr, &from_record);
    if (uc::Cell_Error_Flag) return;
    uc::Reduce_Cell_Niggli_Vectors(other[0], other[1], other[2], nullptr, &from_vectors);
    if (uc::Cell_Error_Flag) return;
    std::string matrix;
    for (const auto& row : t)
        for (int e : row) matrix += " " + std::to_string(e);
    const std::string what = describe(cell) + " with basis change" + matrix + ": " + describe(from_record) + " and " +
                             describe(from_vectors);
    // Dot products of long vectors in single precision leave an absolute error of some units of
    // 1e-7 |u|^2 in the reduced squares: a sheared basis of long vectors costs digits.
    float longest = 0.0f;
    for (const auto& u : other) longest = std::max(longest, std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]));
    for (int i = 0; i < 3; ++i) {
        const double l = from_record.Lengths[i];
        FUZZ_CHECK(fuzz_support::Near(l, from_vectors.Lengths[i], 2e-3 * l + 1e-5 * double(longest) * longest / l),
                   what + ": two bases of one lattice reduce to other lengths");
    }
    const double shortest = from_record.Lengths[0];
    FUZZ_CHECK(fuzz_support::Near(from_record.Volume, from_vectors.Volume,
                                  (5e-3 + 3e-5 * double(longest) * longest / (shortest * shortest)) * from_record.Volume),
               what + ": two bases of one lattice reduce to other volumes");
}

void check_lattice(const uc::Cell_Type& cell) {
    uc::Lattice_Diad_Set_Type diads;
    uc::Find_Lattice_Diads(cell, 3.0f, diads);
    FUZZ_CHECK(diads.Diad_Count >= 0 && diads.Diad_Count <= uc::Max_Lattice_Diads,
               "diad count " + std::to_string(diads.Diad_Count));
    uc::Cell_Type conventional = cell;
    LTMD::Mat3<int> t{};
    std::string text;
    bool ok = false;
    uc::Lattice_Type_And_Conventional_Cell(diads, conventional, t, text, ok);
    uc::Clear_Cell_Metrics_Error();
}

// The cell whose metric is the mean of R^T G R over the rotations of the group: a metric the
// group leaves invariant, so that equivalent reflections share sin(theta)/lambda.
bool symmetrised_cell(const uc::Cell_Type& cell, const sg::Symmetry_Group_Type& group, uc::Cell_Type& out) {
    std::array<std::array<double, 3>, 3> g{};
    for (const auto& op : group.SYMOP) {
        const auto& r = op.Rotation;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l) g[i][j] += double(r[k][i]) * cell.GD[k][l] * r[l][j];
    }
    LTMD::Vec3<float> lengths{}, angles{};
    for (int i = 0; i < 3; ++i) lengths[i] = float(std::sqrt(g[i][i] / double(group.SYMOP.size())));
    constexpr double deg = 180.0 / 3.14159265358979323846;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        angles[i] = float(std::acos(std::clamp(g[j][k] / std::sqrt(g[j][j] * g[k][k]), -1.0, 1.0)) * deg);
    }
    uc::SET_CRYSTAL_CELL(lengths, angles, out);
    const bool ok = !uc::Cell_Error_Flag;
    uc::Clear_Cell_Metrics_Error();
    return ok;
}

int box_side(float smax, float length) { return 2 * int(std::lround(2.0f * smax * length + 1.0f)) + 1; }

void check_lists(const uc::Cell_Type& cell, const sg::Symmetry_Group_Type& group, float smax, bool sorted) {
    const std::string what = describe(cell) + " group '" + group.HM_Symbol + "' smax " + std::to_string(smax);
    // The lists' buffers once per process: the routines fill them and return their counts.
    static std::vector<ru::Hkl_Entry_Type> unique(4000), all(40000);
    int num = 0;
    ru::Clear_Reflection_Utilities_Error();
    if (sorted)
        ru::Generate_Unique_Reflections_Sorted(cell, group, true, 0.0f, smax, 's', num, unique);
    else
        ru::Generate_Reflection_List(cell, group, true, smax, 0.0f, num, unique);
    FUZZ_CHECK(num >= 0 && num <= int(unique.size()), what + ": count " + std::to_string(num));
    const bool full = ru::Reflection_Utilities_Error;
    std::set<LTMD::Vec3<int>> seen;
    long long mult_sum = 0;
    for (int i = 0; i < num; ++i) {
        const auto& r = unique[std::size_t(i)];
        const float s = ru::Sin_Theta_Over_Lambda(r.Hkl, cell);
        const std::string hkl = " (" + std::to_string(r.Hkl[0]) + "," + std::to_string(r.Hkl[1]) + "," +
                                std::to_string(r.Hkl[2]) + ")";
        FUZZ_CHECK(r.Hkl != (LTMD::Vec3<int>{0, 0, 0}), what + ": 0,0,0 listed");
        FUZZ_CHECK(seen.insert(r.Hkl).second, what + ": listed twice" + hkl);
        FUZZ_CHECK(r.Mult >= 1 && r.Mult <= 2 * group.Multiplicity, what + ": multiplicity" + hkl);
        FUZZ_CHECK(fuzz_support::Near(r.Stl, s, 1e-5 * (1 + s)), what + ": sin(theta)/lambda" + hkl);
        FUZZ_CHECK(r.Stl <= smax * (1 + 1e-5f), what + ": beyond the limit" + hkl);
        if (sorted && i) FUZZ_CHECK(unique[std::size_t(i - 1)].Stl <= r.Stl, what + ": not sorted at" + hkl);
        mult_sum += r.Mult;
    }
    if (full) return;

    // Every reflection of the sphere: the unique ones with their multiplicities make it up,
    // give or take orbits that the rounding of sin(theta)/lambda cuts at the limit.
    int inner = 0, outer = 0;
    ru::Clear_Reflection_Utilities_Error();
    ru::Generate_All_Hkl_Entries(cell, group, 0.0f, smax * (1 - 1e-4f), inner, all);
    ru::Generate_All_Hkl_Entries(cell, group, 0.0f, smax * (1 + 1e-4f), outer, all);
    if (ru::Reflection_Utilities_Error) return;
    FUZZ_CHECK(inner <= mult_sum && mult_sum <= outer, what + ": multiplicities add up to " + std::to_string(mult_sum) +
                                                           ", the sphere holds " + std::to_string(inner) + " to " +
                                                           std::to_string(outer));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64) return -1;
    fuzz_support::Byte_Reader in(data, size);
    const std::uint8_t flags = in.Byte();
    LTMD::Vec3<float> lengths{}, angles{};
    if (flags & 1) {
        for (float& v : lengths) v = in.Raw_Float();
        for (float& v : angles) v = in.Raw_Float();
    } else {
        for (float& v : lengths) v = in.In_Range(0.0f, 40.0f);
        for (float& v : angles) v = in.In_Range(0.0f, 180.0f);
    }
    const float smax = in.In_Range(0.0f, 0.6f);
    const std::optional<std::string_view> frame =
        (flags & 2) ? std::optional<std::string_view>("A") : std::optional<std::string_view>();
    std::optional<LTMD::Vec3<float>> lstd, astd;
    if (flags & 4) {
        lstd = LTMD::Vec3<float>{0.001f, 0.002f, 0.003f};
        astd = LTMD::Vec3<float>{0.01f, 0.02f, 0.03f};
    }
    const auto& group = groups()[std::size_t(flags >> 3) % groups().size()];

    uc::Cell_Type cell;
    uc::SET_CRYSTAL_CELL(lengths, angles, cell, frame, lstd, astd);
    const bool built = !uc::Cell_Error_Flag;
    check_entries_agree(lengths, angles);
    if (!built) {
        uc::Clear_Cell_Metrics_Error();
        return 0;
    }
    check_cell(cell);
    check_niggli(cell);
    check_niggli_of_other_basis(cell, in);
    check_lattice(cell);

    // Lists on the metric made invariant under the group, and only for boxes of a few tens of
    // thousands of indices: the work grows as its volume.
    uc::Cell_Type symmetric;
    if (!symmetrised_cell(cell, group, symmetric) || !well_conditioned(symmetric)) return 0;
    const double box = double(box_side(smax, symmetric.Lengths[0])) * box_side(smax, symmetric.Lengths[1]) *
                       box_side(smax, symmetric.Lengths[2]);
    if (box > 30000.0) return 0;
    check_lists(symmetric, group, smax, (flags & 4) != 0);
    ru::Clear_Reflection_Utilities_Error();
    uc::Clear_Cell_Metrics_Error();
    return 0;
}
