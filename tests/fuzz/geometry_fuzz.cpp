// Fuzz target: neighbour searches, bond-valence set-up and sums, point geometry and rotations.
//
// Input bytes: a flag byte (bits 0-3: the space group; bit 4: soft parameters; bit 5: covalent
// radii; bit 6: the user lines apply; bit 7: listings on a scratch unit), a byte of the atom
// count (bits 0-2, 1 to 6 atoms, a count past 6 wraps), the site multiplicity divisor (bits
// 3-4) and the bonding tolerance of the sums (bits 5-7: the default or one of seven), the six
// cell parameters (lengths 2.5-15 A, angles 50-130 degrees, then averaged over the group), the
// distance limit (0.5-4 A) and the angle limit, then per atom a species byte (bits 0-3:
// element and charge from a small alphabet; bits 4-6: the charge exact, a half more, zero,
// beyond 9 or fractional), the three coordinates (-1 to 2), the occupancy and the coordinate
// uncertainty; then three Euler angles and a byte that picks the second vector of the vector
// rotation. What is left is text: up to 8 user lines of bond-valence or energy parameters
// ("species species numbers...").
//
// Checks: the search with uncertainties and the plain search put every neighbour within the
// limit, at the distance of the image they store (operator and translation), find every
// neighbour pair from both sides at one distance and agree with each other and with the
// coordination-table fill, and so does the search of the structure expanded to P1; uncertainties are finite and not negative; bond-valence sums and
// instability indices are finite where the pair parameters keep exp((d0 - d) / b) finite; the
// point-geometry routines agree with the same quantities computed here in double precision; the
// rotation matrices are orthogonal with determinant 1, and the angles read back from them
// rebuild them.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "library/crystal/atom_lists_cell_atoms.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/geometry/bond_valence.hpp"
#include "library/geometry/distance_geometry.hpp"
#include "library/geometry/point_geometry.hpp"
#include "library/geometry/rotations.hpp"
#include "library/symmetry/space_group.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/tables/bond_valence_data.hpp"
#include "platform/runtime/units.hpp"
#include "tests/fuzz/fuzz_groups.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace dg = LTMD_Distance_Geometry;
namespace bv = LTMD_Bond_Valence;
namespace uc = LTMD_Unit_Cell;
namespace sg = LTMD_Space_Group_Operations;
using LTMD::Mat3;
using LTMD::Vec3;

namespace {

constexpr int Listing_Unit = 73;
constexpr double Deg = 180.0 / 3.14159265358979323846;

const std::vector<sg::Symmetry_Group_Type>& groups() {
    static const std::vector<sg::Symmetry_Group_Type> all = fuzz_support::Build_Groups(
        {"P 1", "P -1", "P 21/c", "C 2/c", "P 21 21 21", "F m -3 m", "I 41/a", "R -3 c",
        "P 63/m m c", "P 42/m n m", "P m -3 m", "I a -3 d", "P 31 2 1", "R 3:R", "P 2/m",
        "A b a 2"});
    return all;
}

struct Species {
    const char* element;
    float charge;
};
// Cations and anions with bond-valence parameters and one element without any ("Xx"); the
// charge forms of the species byte make anions outside the tables' list too ("O-3").
constexpr std::array<Species, 16> Alphabet = {{{"Ti", 4}, {"O", -2}, {"Al", 3}, {"Sr", 2}, {"Fe", 3}, {"Fe", 2},
                                               {"Na", 1}, {"Cl", -1}, {"F", -1}, {"S", -2}, {"Si", 4}, {"Mg", 2},
                                               {"Li", 1}, {"N", -3}, {"Xx", 1}, {"H", -1}}};

// Scratch files of this process, in memory where the system offers it; removed at exit.
std::filesystem::path scratch_dir() {
    if (const char* dir = std::getenv("REFINORA_FUZZ_SCRATCH"); dir && *dir) return dir;
    return std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                      : std::filesystem::temp_directory_path();
}

void remove_scratch();

// The directory outlives the static objects: the clean-up at exit still needs it.
std::string scratch(const char* what) {
    static const std::filesystem::path* const dir = new std::filesystem::path(scratch_dir());
    static const bool registered = std::atexit(remove_scratch) == 0;
    (void)registered;
    return (*dir / ("refinora_fuzz_geometry_" + std::to_string(::getpid()) + "_" + what)).string();
}

void remove_scratch() {
    runtime::Close(Listing_Unit);
    std::error_code ignored;
    for (const char* what : {"listing.txt", "bvs_sum.bvs"}) std::filesystem::remove(scratch(what), ignored);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The listing unit, connected afresh to an empty scratch file (so it never grows past one run).
int open_listing() {
    runtime::Close(Listing_Unit);
    runtime::Open_Options o;
    o.status = runtime::Status::Replace;
    o.access = runtime::Access::Write;
    FUZZ_CHECK(runtime::Open(Listing_Unit, scratch("listing.txt"), o).ok(), "cannot open the scratch listing");
    return Listing_Unit;
}

// The input structure.
struct Structure {
    uc::Cell_Type cell;
    const sg::Symmetry_Group_Type* group = nullptr;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    float dmax = 0.0f, dangl = 0.0f;
    std::optional<float> tolerance;  // percent on the sum of two radii that still bonds
    std::vector<bool> crowded;  // per atom: two of its images closer than the searches tell apart
    std::string what;  // a description for the messages
};

std::string vec_text(const Vec3<float>& v) {
    return "(" + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + ")";
}

// |M (x - x0)| in double precision.
double metric_distance(const uc::Cell_Type& cell, const Vec3<double>& x, const Vec3<float>& x0) {
    double s = 0.0;
    for (int i = 0; i < 3; ++i) {
        double v = 0.0;
        for (int k = 0; k < 3; ++k) v += double(cell.Cr_Orth_cel[i][k]) * (x[k] - double(x0[k]));
        s += v * v;
    }
    return std::sqrt(s);
}

Vec3<double> image(const sg::Symmetry_Operator_Type& op, const Vec3<float>& x, const Vec3<float>& t) {
    const Vec3<float> y = sg::APPLY_SYMMETRY_OPERATOR(op, x);
    return {double(y[0]) + t[0], double(y[1]) + t[1], double(y[2]) + t[2]};
}

// Rounding room of a single-precision distance among coordinates of a few cells.
double distance_tolerance(const Structure& s, double d) {
    const double longest = std::max({s.cell.Lengths[0], s.cell.Lengths[1], s.cell.Lengths[2]});
    return 2e-5 * (1.0 + d) + 4e-6 * longest;
}

// One neighbour entry of the coordination table.
struct Entry {
    int partner;  // 1-based
    float d;
};

std::vector<std::vector<Entry>> rows_of_table() {
    const auto& t = dg::Coordination_Table;
    std::vector<std::vector<Entry>> rows(std::size_t(std::max(t.NAT_TABLE, 0)));
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int k = 0; k < t.COORD_NUM[i]; ++k) rows[i].push_back({t.N_COOATM(int(i), k), t.DIST(int(i), k)});
    return rows;
}

bool has_entry(const std::vector<Entry>& row, int partner, double d, double tolerance) {
    for (const Entry& e : row)
        if (e.partner == partner && std::fabs(e.d - d) <= tolerance) return true;
    return false;
}

// Every entry of one table within the limit (less rounding room) appears in the other.
void check_same_pairs(const Structure& s, const std::vector<std::vector<Entry>>& a,
                      const std::vector<std::vector<Entry>>& b, const char* names) {
    FUZZ_CHECK(a.size() == b.size(), s.what + ": " + names + ": rows differ in number");
    for (std::size_t i = 0; i < a.size(); ++i)
        for (const Entry& e : a[i]) {
            const double tol = distance_tolerance(s, e.d);
            if (e.d > s.dmax - 4 * tol || e.d < 0.001 + 4 * tol) continue;
            // Of two images closer than the searches tell apart, each search keeps the one it meets first.
            if (s.crowded[i] || s.crowded[std::size_t(e.partner - 1)]) continue;
            FUZZ_CHECK(has_entry(b[i], e.partner, e.d, 4 * tol),
                       s.what + ": " + names + ": atom " + std::to_string(i + 1) + " neighbour " +
                           std::to_string(e.partner) + " at " + std::to_string(e.d) + " found by one only");
        }
}

// Whether two images of one partner lie close enough that a search may keep either or both
// (the searches take positions within 0.001 of each other, summed over the coordinates, as one).
bool crowded_images(const Structure& s, int partner) {
    const auto& x = s.atoms.Atom[std::size_t(partner - 1)].X;
    std::vector<Vec3<float>> ys;
    for (const auto& op : s.group->SYMOP) ys.push_back(sg::APPLY_SYMMETRY_OPERATOR(op, x));
    for (std::size_t a = 0; a < ys.size(); ++a)
        for (std::size_t b = a + 1; b < ys.size(); ++b) {
            double l1 = 0.0;
            for (int c = 0; c < 3 && l1 <= 0.01; ++c) {  // a pair already too far apart is left
                const double d = double(ys[a][c]) - ys[b][c];
                l1 += std::fabs(d - std::round(d));
            }
            if (l1 <= 0.01) return true;
        }
    return false;
}

// Neighbour pairs seen from both sides: j at d around i means i at d around j.
void check_both_sides(const Structure& s, const std::vector<std::vector<Entry>>& rows, const char* name) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const Entry& e : rows[i]) {
            const double tol = distance_tolerance(s, e.d);
            if (e.d > s.dmax - 4 * tol || e.d < 0.001 + 4 * tol) continue;
            if (s.crowded[i] || s.crowded[std::size_t(e.partner - 1)]) continue;
            FUZZ_CHECK(has_entry(rows[std::size_t(e.partner - 1)], int(i) + 1, e.d, 4 * tol),
                       s.what + ": " + name + ": atom " + std::to_string(e.partner) + " lacks atom " +
                           std::to_string(i + 1) + " at " + std::to_string(e.d));
        }
}

// The table of a search: shape, counts, distances within the limit and equal to that of the
// stored image (the operator recorded, or, for a search that records none, one of those given).
void check_table(const Structure& s, const char* name, bool operators_recorded, int searched_ops, bool sigmas) {
    const auto& t = dg::Coordination_Table;
    const int n = s.atoms.N_Atoms;
    FUZZ_CHECK(t.NAT_TABLE == n && int(t.COORD_NUM.size()) == n, s.what + ": " + name + ": table rows");
    for (int i = 0; i < n; ++i) {
        const int count = t.COORD_NUM[std::size_t(i)];
        FUZZ_CHECK(count >= 0 && count <= t.MAX_NEIGHB, s.what + ": " + name + ": count " + std::to_string(count));
        const Vec3<float>& x0 = s.atoms.Atom[std::size_t(i)].X;
        for (int k = 0; k < count; ++k) {
            const int j = t.N_COOATM(i, k);
            const float d = t.DIST(i, k);
            // The description is built only for a message: most inputs break nothing.
            const auto at = [&] {
                return s.what + ": " + name + ": atom " + std::to_string(i + 1) + " slot " + std::to_string(k + 1) +
                       " neighbour " + std::to_string(j) + " at " + std::to_string(d) + " translation " +
                       vec_text(t.NEIGHB_TRANSL(i, k));
            };
            FUZZ_CHECK(j >= 1 && j <= n, at() + ": neighbour number");
            FUZZ_CHECK(d >= 0.001f && d <= s.dmax, at() + ": beyond the limits");
            const Vec3<float>& xj = s.atoms.Atom[std::size_t(j - 1)].X;
            const double tol = distance_tolerance(s, d);
            if (operators_recorded) {
                const int op = t.N_SYMOP(i, k);
                FUZZ_CHECK(op >= 1 && op <= int(s.group->SYMOP.size()), at() + ": operator " + std::to_string(op));
                const double e = metric_distance(s.cell, image(s.group->SYMOP[std::size_t(op - 1)], xj, t.NEIGHB_TRANSL(i, k)), x0);
                FUZZ_CHECK(std::fabs(e - d) <= tol, at() + ": the stored image is at " + std::to_string(e));
            } else {
                bool found = false;
                for (int op = 0; op < searched_ops && !found; ++op)
                    found = std::fabs(metric_distance(s.cell, image(s.group->SYMOP[std::size_t(op)], xj,
                                                                    t.NEIGHB_TRANSL(i, k)), x0) - d) <= tol;
                FUZZ_CHECK(found, at() + ": no operator puts the neighbour there");
            }
            if (sigmas) {
                const float sd = t.DIST_SIG(i, k);
                FUZZ_CHECK(std::isfinite(sd) && sd >= 0.0f, at() + ": uncertainty " + std::to_string(sd));
            }
        }
    }
}

constexpr int Listed_Neighbours = 40;

int neighbours(const dg::Coordination_Table_Type& t) {
    int n = 0;
    for (int c : t.COORD_NUM) n += c;
    return n;
}

// The table now held is the one given, slot by slot.
void check_same_table(const Structure& s, const dg::Coordination_Table_Type& was, const char* names) {
    const auto& t = dg::Coordination_Table;
    FUZZ_CHECK(t.NAT_TABLE == was.NAT_TABLE && t.MAX_NEIGHB == was.MAX_NEIGHB && t.COORD_NUM == was.COORD_NUM,
               s.what + ": " + names + ": other counts");
    for (int i = 0; i < t.NAT_TABLE; ++i)
        for (int k = 0; k < t.COORD_NUM[std::size_t(i)]; ++k)
            FUZZ_CHECK(t.N_COOATM(i, k) == was.N_COOATM(i, k) && t.N_SYMOP(i, k) == was.N_SYMOP(i, k) &&
                           t.DIST(i, k) == was.DIST(i, k) && t.DIST_SIG(i, k) == was.DIST_SIG(i, k) &&
                           t.NEIGHB_TRANSL(i, k) == was.NEIGHB_TRANSL(i, k),
                       s.what + ": " + names + ": atom " + std::to_string(i + 1) + " slot " + std::to_string(k + 1) +
                           " differs");
}

// The structure expanded to P1 over the operators less the centring, which P1_dist adds itself:
// images of every atom brought into the cell, those closer than 0.01 (summed over the
// coordinates, modulo whole cells) to one kept taken as one. Searched when it stays small.
void check_p1(const Structure& s, bool listing) {
    const auto& g = *s.group;
    std::vector<Vec3<float>> xyz;
    std::vector<std::string> labels;
    const int n_ops = std::min<int>(int(g.SYMOP.size()), g.Num_Lattice_Points > 0 ? g.Multiplicity / g.Num_Lattice_Points
                                                                                 : g.Multiplicity);
    std::vector<Vec3<float>> centring(g.Centring_Vectors.begin(),
                                      g.Centring_Vectors.begin() + std::min<std::ptrdiff_t>(
                                          std::max(g.Num_Lattice_Points, 0), std::ptrdiff_t(g.Centring_Vectors.size())));
    if (centring.empty()) centring.push_back({0.0f, 0.0f, 0.0f});
    const auto same = [](const Vec3<float>& a, const Vec3<float>& b) {
        double l1 = 0.0;
        for (int c = 0; c < 3; ++c) {
            const double d = double(a[c]) - b[c];
            l1 += std::fabs(d - std::round(d));
        }
        return l1 < 0.01;
    };
    for (int i = 0; i < s.atoms.N_Atoms; ++i)
        for (int k = 0; k < n_ops; ++k) {
            Vec3<float> y = sg::APPLY_SYMMETRY_OPERATOR(g.SYMOP[std::size_t(k)], s.atoms.Atom[std::size_t(i)].X);
            for (float& c : y) c -= std::floor(c);
            bool seen = false;
            for (const auto& q : xyz)
                for (const auto& v : centring) seen = seen || same({y[0] + v[0], y[1] + v[1], y[2] + v[2]}, q);
            if (seen) continue;
            xyz.push_back(y);
            labels.push_back(s.atoms.Atom[std::size_t(i)].Label + "_" + std::to_string(k + 1));
        }
    const int n = int(xyz.size());
    if (n * int(centring.size()) > 96) return;
    LTMD_Atom_Lists::Atoms_In_Cell_Type p1;
    LTMD_Atom_Lists::Allocate_Atoms_In_Cell(n, 1, s.dmax, p1);
    if (p1.N_Atoms != n) return;
    for (int i = 0; i < n; ++i) {
        p1.Xyz[std::size_t(i)] = xyz[std::size_t(i)];
        p1.Labels[std::size_t(i)] = labels[std::size_t(i)];
    }
    dg::P1_dist(s.dmax, s.cell, g, p1, listing ? std::optional<int>(open_listing()) : std::nullopt);
    if (dg::Distance_Geometry_Error) return;
    std::vector<std::vector<Entry>> rows(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int count = p1.Neighbour_Count[std::size_t(i)];
        FUZZ_CHECK(count >= 0 && count <= p1.Neighbour_Index.cols, s.what + ": P1_dist: count " + std::to_string(count));
        for (int k = 0; k < count; ++k) {
            const int j = p1.Neighbour_Index(i, k);
            const float d = p1.Neighbour_Distance(i, k);
            const Vec3<float>& t = p1.Neighbour_Translation(i, k);
            const auto at = [&] {
                return s.what + ": P1_dist: atom " + labels[std::size_t(i)] + " neighbour " + std::to_string(j) +
                       " at " + std::to_string(d) + " translation " + vec_text(t);
            };
            FUZZ_CHECK(j >= 1 && j <= n, at() + ": neighbour number");
            FUZZ_CHECK(d >= 0.001f && d <= s.dmax, at() + ": beyond the limits");
            const Vec3<float>& y = xyz[std::size_t(j - 1)];
            const double e = metric_distance(s.cell, {double(y[0]) + t[0], double(y[1]) + t[1], double(y[2]) + t[2]},
                                             xyz[std::size_t(i)]);
            FUZZ_CHECK(std::fabs(e - d) <= distance_tolerance(s, d), at() + ": the stored image is at " + std::to_string(e));
            rows[std::size_t(i)].push_back({j, d});
        }
    }
    for (int i = 0; i < n; ++i)
        for (const Entry& e : rows[std::size_t(i)]) {
            const double tol = distance_tolerance(s, e.d);
            if (e.d > s.dmax - 4 * tol || e.d < 0.001 + 4 * tol) continue;
            FUZZ_CHECK(has_entry(rows[std::size_t(e.partner - 1)], i + 1, e.d, 4 * tol),
                       s.what + ": P1_dist: atom " + labels[std::size_t(e.partner - 1)] + " lacks atom " +
                           labels[std::size_t(i)] + " at " + std::to_string(e.d));
        }
    FUZZ_CHECK(p1.Num_Distances >= 0 && std::size_t(p1.Num_Distances) <= p1.Distance_List.size(),
               s.what + ": P1_dist: distinct bonds " + std::to_string(p1.Num_Distances));
    for (int b = 0; b < p1.Num_Distances; ++b) {
        const float d = p1.Distance_List[std::size_t(b)];
        FUZZ_CHECK(d >= 0.001f && d <= s.dmax, s.what + ": P1_dist: distinct bond at " + std::to_string(d));
    }
}

// ---------------------------------------------------------------------------------------
// Bond valence.

// Whether every cation-anion pair keeps exp((d0 - d) / b) finite for d >= 0.001: then sums must be.
bool sums_bounded(const bv::Bond_Valence_Atom_List_Type& list) {
    for (int c = 0; c < list.Cation_Count; ++c)
        for (int a = list.Cation_Count; a < list.Species_Count; ++a) {
            const float d0 = bv::Pair_BV_d0(c, a), b = bv::Pair_BV_B0(c, a);
            if (!(b > 0.0f) || (double(d0) - 0.001) / b > 60.0) return false;
        }
    return true;
}

void check_bond_valence(const Structure& s, std::uint8_t flags, const std::vector<std::string>& lines,
                        const dg::Coordination_Table_Type& with_sigmas) {
    const bool soft = flags & 16, covalent = flags & 32, use_lines = flags & 64;
    bv::Bond_Valence_Atom_List_Type list;
    bv::Allocate_Bond_Valence_Atom_List(s.atoms.N_Atoms, list);
    for (int i = 0; i < s.atoms.N_Atoms; ++i) list.Atoms[std::size_t(i)] = s.atoms.Atom[std::size_t(i)];
    bv::Clear_Bond_Valence_Error();
    const std::optional<bool> soft_opt = soft ? std::optional<bool>(true) : std::nullopt;
    const std::optional<bool> cov_opt = covalent ? std::optional<bool>(true) : std::nullopt;
    bv::Set_Species_From_Atoms(list, s.group->Multiplicity, s.tolerance, cov_opt, soft_opt);
    if (bv::Bond_Valence_Error) return;
    FUZZ_CHECK(list.Species_Count == list.Cation_Count + list.Anion_Count &&
                   int(list.Species_Symbols.size()) >= list.Species_Count &&
                   int(list.Species_Radii.size()) >= list.Species_Count,
               s.what + ": species counts");
    for (int i = 0; i < list.Atom_Count; ++i) {
        const int p = list.Atoms[std::size_t(i)].Ind[0];
        FUZZ_CHECK(p >= 1 && p <= list.Species_Count, s.what + ": species number " + std::to_string(p));
        FUZZ_CHECK((p <= list.Cation_Count) == (list.Atoms[std::size_t(i)].Charge > 0.0f),
                   s.what + ": a cation among the anions or back");
    }
    for (int k = 0; k < list.Species_Count; ++k) {
        const float r = list.Species_Radii[std::size_t(k)];
        FUZZ_CHECK(std::isfinite(r) && r > 0.0f, s.what + ": radius of " + list.Species_Symbols[std::size_t(k)]);
    }

    const std::span<const std::string> text(lines);
    const int count = int(lines.size());
    // Energy tables, with and without the lines.
    bv::Clear_Bond_Valence_Error();
    bv::Set_Bvel_Tables(list, std::nullopt, std::nullopt, soft_opt);
    if (count) {
        bv::Clear_Bond_Valence_Error();
        bv::Set_Bvel_Tables(list, count, text, soft_opt);
    }
    // Bond-valence tables, then the sums on the search with uncertainties.
    bv::Clear_Bond_Valence_Error();
    bv::Set_Bond_Valence_Tables(list, std::nullopt, std::nullopt, soft_opt);
    if (count && use_lines) {
        bv::Clear_Bond_Valence_Error();
        bv::Set_Bond_Valence_Tables(list, count, text, soft_opt);
    }
    if (bv::Bond_Valence_Error) return;
    const bool bounded = sums_bounded(list);

    dg::Coordination_Table = with_sigmas;
    const int unit = (flags & 128) ? open_listing() : 0;
    const std::string summary = scratch("bvs_sum.bvs");
    const std::string code = summary.substr(0, summary.size() - std::string("_sum.bvs").size());
    std::error_code ignored;
    std::filesystem::remove(summary, ignored);
    if (count && !use_lines)
        bv::Calc_BVS(list, unit, count, text, code);
    else
        bv::Calc_BVS(list, unit, std::nullopt, std::nullopt, code);
    if (bv::Bond_Valence_Error && bv::Bond_Valence_Error_Message.find("summary") == std::string::npos &&
        !std::filesystem::exists(summary))
        return;
    // User lines given to Calc_BVS stay in the pair tables: the sums and the instability indices
    // below use the parameters as they are now, and are bounded only if these are.
    const bool still_bounded = bounded && sums_bounded(list);
    const std::string written = read_file(summary);
    FUZZ_CHECK(!written.empty(), s.what + ": Calc_BVS ran without its summary file");
    if (still_bounded)
        FUZZ_CHECK(written.find("NaN") == std::string::npos && written.find("Inf") == std::string::npos,
                   s.what + ": bond-valence sums not finite:\n" + written);

    float gii = 0.0f, repulsion = 0.0f;
    bv::Clear_Bond_Valence_Error();
    bv::Bond_Valence_Instability(list, gii, &repulsion);
    if (!bv::Bond_Valence_Error && still_bounded) {
        FUZZ_CHECK(std::isfinite(gii) && gii >= 0.0f, s.what + ": instability index " + std::to_string(gii));
        FUZZ_CHECK(!std::isnan(repulsion) && repulsion >= 0.0f, s.what + ": repulsion " + std::to_string(repulsion));
    }
    bv::Clear_Bond_Valence_Error();
    bv::Bond_Valence_Instability_Coulomb(list, gii, repulsion);
    if (!bv::Bond_Valence_Error && still_bounded)
        FUZZ_CHECK(std::isfinite(gii) && gii >= 0.0f, s.what + ": Coulomb instability index " + std::to_string(gii));
    bv::Clear_Bond_Valence_Error();
}

// A refused set-up leaves the tables of bond-valence data it read filled (a complete one releases
// them). They are released after every input, so that each starts as a program does and ends
// holding no more memory than it began with: libFuzzer runs an input that ends holding more a
// second time, looking for a leak.
void release_bond_valence_tables() {
    namespace data = LTMD_Bond_Valence_Data;
    data::Free_Ion_Data_Table();
    data::Free_Bvel_Cation_Table();
    data::Free_Bond_Valence_Table();
    data::Free_Bond_Valence_Cutoff_Table();
}

// ---------------------------------------------------------------------------------------
// Point geometry and rotations.

Vec3<double> cartesian(const uc::Cell_Type& cell, const Vec3<float>& x) {
    Vec3<double> c{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) c[i] += double(cell.Cr_Orth_cel[i][k]) * x[k];
    return c;
}

Vec3<double> sub(const Vec3<double>& a, const Vec3<double>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec3<double>& a, const Vec3<double>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3<double> cross(const Vec3<double>& a, const Vec3<double>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec3<double>& a) { return std::sqrt(dot(a, a)); }
Vec3<float> to_float(const Vec3<double>& a) { return {float(a[0]), float(a[1]), float(a[2])}; }

// Difference of two angles in degrees, modulo whole turns.
double angle_gap(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

void check_points(const Structure& s) {
    const int n = s.atoms.N_Atoms;
    std::vector<Vec3<double>> c(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) c[std::size_t(i)] = cartesian(s.cell, s.atoms.Atom[std::size_t(i)].X);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const Vec3<float>& xi = s.atoms.Atom[std::size_t(i)].X;
            const Vec3<float>& xj = s.atoms.Atom[std::size_t(j)].X;
            const double e = norm(sub(c[std::size_t(j)], c[std::size_t(i)]));
            const float d = dg::Fractional_Points_Distance(xi, xj, s.cell);
            const double d2 = dg::Fractional_Points_Distance_dp({xi[0], xi[1], xi[2]}, {xj[0], xj[1], xj[2]}, s.cell);
            const auto at = [&] { return s.what + ": atoms " + std::to_string(i + 1) + " and " + std::to_string(j + 1); };
            FUZZ_CHECK(std::fabs(d - e) <= 1e-5 * (1.0 + e) + 1e-5, at() + ": distance " + std::to_string(d) + ", here " + std::to_string(e));
            FUZZ_CHECK(std::fabs(d2 - e) <= 1e-9 * (1.0 + e), at() + ": distance in double " + std::to_string(d2));
            const Vec3<float> pi = to_float(c[std::size_t(i)]), pj = to_float(c[std::size_t(j)]);
            const float dc = dg::Distance_Cartesian_Or_Spherical(pi, pj, std::string_view("C"));
            FUZZ_CHECK(std::fabs(dc - e) <= 1e-5 * (1.0 + e) + 2e-5, at() + ": Cartesian distance " + std::to_string(dc));
        }
    if (n < 3) return;
    // The angle at atom 1 between atoms 2 and 3, in the metric of the cell and in Cartesian space.
    {
        const auto& x = s.atoms.Atom;
        const std::array<float, 3> u = {x[1].X[0] - x[0].X[0], x[1].X[1] - x[0].X[1], x[1].X[2] - x[0].X[2]};
        const std::array<float, 3> v = {x[2].X[0] - x[0].X[0], x[2].X[1] - x[0].X[1], x[2].X[2] - x[0].X[2]};
        LTMD::Matrix<float> g(3, 3);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) g(i, j) = s.cell.GD[i][j];
        const Vec3<double> a = sub(c[1], c[0]), b = sub(c[2], c[0]);
        const double la = norm(a), lb = norm(b);
        if (la > 0.05 && lb > 0.05) {
            const double cosine = std::clamp(dot(a, b) / (la * lb), -1.0, 1.0);
            const double e = std::acos(cosine) * Deg;
            const float got = dg::Angle_Between_VectorsR(u, v, g);
            // The arc-cosine magnifies rounding near 0 and 180 degrees.
            const double tol = 2e-3 + 2e-4 / std::max(std::sqrt(std::max(1.0 - cosine * cosine, 0.0)), 1e-3);
            FUZZ_CHECK(std::fabs(got - e) <= tol, s.what + ": angle " + std::to_string(got) + ", here " + std::to_string(e));
        }
    }
    if (n < 4) return;
    // The torsion angle of atoms 1-2-3-4: positive when b1 . (b2 x b3) < 0.
    {
        const Vec3<double> b1 = sub(c[1], c[0]), b2 = sub(c[2], c[1]), b3 = sub(c[3], c[2]);
        const Vec3<double> n1 = cross(b1, b2), n2 = cross(b2, b3);
        const double l1 = norm(b1), l2 = norm(b2), l3 = norm(b3);
        if (l1 > 0.05 && l2 > 0.05 && l3 > 0.05 && norm(n1) > 0.1 * l1 * l2 && norm(n2) > 0.1 * l2 * l3) {
            const double e = -std::atan2(l2 * dot(b1, n2), dot(n1, n2)) * Deg;
            // The routines take the arc-cosine of the normals' cosine in single precision: near 0
            // and 180 degrees a rounding of that cosine by some 5e-7 moves the angle by up to
            // the square root of twice that.
            const double sine = std::fabs(std::sin(e / Deg));
            const double tol = 0.005 + Deg * std::min(5e-7 / std::max(sine, 1e-9), std::sqrt(1e-6));
            const float got = dg::Dihedral_Angle_Four_Points(to_float(c[0]), to_float(c[1]), to_float(c[2]), to_float(c[3]));
            FUZZ_CHECK(angle_gap(got, e) <= tol, s.what + ": torsion " + std::to_string(got) + ", here " + std::to_string(e));
            FUZZ_CHECK(got >= -180.0f && got <= 180.0f, s.what + ": torsion out of range " + std::to_string(got));
            const float got3 = dg::Dihedral_Angle_Three_Vectors(to_float(b1), to_float(b2), to_float(b3));
            FUZZ_CHECK(angle_gap(got3, e) <= tol, s.what + ": torsion of three vectors " + std::to_string(got3));
        }
    }
}

std::string matrix_text(const Mat3<float>& m) {
    std::string t;
    for (const auto& row : m)
        for (float e : row) t += " " + std::to_string(e);
    return t;
}

void check_rotation(const Mat3<float>& m, const std::string& what) {
    double worst = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double p = 0.0;
            for (int k = 0; k < 3; ++k) p += double(m[k][i]) * m[k][j];
            worst = std::max(worst, std::fabs(p - (i == j ? 1.0 : 0.0)));
        }
    const double det = m[0][0] * (double(m[1][1]) * m[2][2] - double(m[1][2]) * m[2][1]) -
                       m[0][1] * (double(m[1][0]) * m[2][2] - double(m[1][2]) * m[2][0]) +
                       m[0][2] * (double(m[1][0]) * m[2][1] - double(m[1][1]) * m[2][0]);
    FUZZ_CHECK(worst <= 1e-5, what + ": not orthogonal:" + matrix_text(m));
    FUZZ_CHECK(std::fabs(det - 1.0) <= 1e-5, what + ": determinant " + std::to_string(det) + ":" + matrix_text(m));
}

Mat3<float> product(const Mat3<float>& a, const Mat3<float>& b) {
    Mat3<float> p{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k) s += double(a[i][k]) * b[k][j];
            p[i][j] = float(s);
        }
    return p;
}

double largest_gap(const Mat3<float>& a, const Mat3<float>& b) {
    double g = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) g = std::max(g, std::fabs(double(a[i][j]) - b[i][j]));
    return g;
}

void check_rotations(fuzz_support::Byte_Reader& in, const Structure& s) {
    const float phi = in.In_Range(-720.0f, 720.0f), theta = in.In_Range(-360.0f, 360.0f), chi = in.In_Range(-720.0f, 720.0f);
    const std::uint8_t pick = in.Byte();
    const std::string what = s.what + ": Euler angles " + std::to_string(phi) + " " + std::to_string(theta) + " " +
                             std::to_string(chi);
    const std::optional<std::string_view> d = std::string_view("D");
    const Mat3<float> m = dg::Euler_Matrix_From_Angles(phi, theta, chi, d);
    check_rotation(m, what);
    check_rotation(dg::Rotation_Matrix_X(phi, d), what + " about x");
    Mat3<float> xyz{};
    dg::Rotation_Matrix_XYZ({phi, theta, chi}, xyz);
    check_rotation(xyz, what + " XYZ");

    // Away from theta 0 and 180 the angles rebuild the matrix. Within 1e-5 of m33 = +-1 the
    // routines take the matrix for a turn about z alone (its tilt of up to 0.26 degree is left
    // out).
    const bool general = std::fabs(m[2][2] - 1.0f) >= 1e-4f && std::fabs(m[2][2] + 1.0f) >= 1e-4f;
    float p = 0, t = 0, c = 0;
    dg::Clear_Distance_Geometry_Error();
    dg::Get_PhiTheChi(m, p, t, c, d);
    FUZZ_CHECK(!dg::Distance_Geometry_Error, what + ": Get_PhiTheChi refused an orthogonal matrix");
    FUZZ_CHECK(std::isfinite(p) && std::isfinite(t) && std::isfinite(c), what + ": non-finite angles");
    FUZZ_CHECK(t >= 0.0f && t <= 180.0f, what + ": theta " + std::to_string(t));
    if (general) {
        const Mat3<float> back = dg::Euler_Matrix_From_Angles(p, t, c, d);
        FUZZ_CHECK(largest_gap(back, m) <= 2e-4, what + ": Get_PhiTheChi gives " + std::to_string(p) + " " +
                                                     std::to_string(t) + " " + std::to_string(c) + ":" + matrix_text(back));
    }
    float o = 0, k = 0, f = 0;
    dg::Get_OmegaChiPhi(m, o, k, f, d);
    FUZZ_CHECK(!dg::Distance_Geometry_Error, what + ": Get_OmegaChiPhi refused an orthogonal matrix");
    if (general) {
        const Mat3<float> back = product(product(dg::Rotation_Matrix_Z(-o, d), dg::Rotation_Matrix_Y(k, d)),
                                         dg::Rotation_Matrix_Z(-f, d));
        FUZZ_CHECK(largest_gap(back, m) <= 2e-4, what + ": Get_OmegaChiPhi gives " + std::to_string(o) + " " +
                                                     std::to_string(k) + " " + std::to_string(f) + ":" + matrix_text(back));
    }

    // A matrix that is no rotation is refused, with the angles left alone.
    Mat3<float> skewed = m;
    skewed[0][1] += 0.01f;
    float keep[3] = {1.5f, 2.5f, 3.5f};
    dg::Get_PhiTheChi(skewed, keep[0], keep[1], keep[2], d);
    FUZZ_CHECK(dg::Distance_Geometry_Error && keep[0] == 1.5f && keep[1] == 2.5f && keep[2] == 3.5f,
               what + ": a skewed matrix read as a rotation");
    dg::Clear_Distance_Geometry_Error();

    // Axis and angle of the rotation: turning by them about the axis gives the matrix again.
    Vec3<float> axis{};
    float angle = 0.0f;
    dg::Axis_And_Angle_Of_Rotation(m, axis, angle);
    FUZZ_CHECK(std::isfinite(angle) && angle >= 0.0f && angle <= 180.0f, what + ": rotation angle " + std::to_string(angle));
    // The axis read is -2 sin(angle) n: turning about it by minus the angle gives m back (a half
    // turn is its own inverse). Small angles leave the axis to rounding.
    if (angle > 1.0f) {
        const Mat3<float> back = uc::Rotation_Matrix_About_Axis(axis, angle >= 180.0f ? angle : -angle);
        FUZZ_CHECK(largest_gap(back, m) <= 2e-3, what + ": axis " + vec_text(axis) + " and angle " +
                                                     std::to_string(angle) + " give" + matrix_text(back));
    }

    // The frame of three atoms: orthogonal, right-handed, z along atom 1 - atom 3, and read back
    // as its Euler angles.
    if (s.atoms.N_Atoms >= 3) {
        const auto& x = s.atoms.Atom;
        Mat3<float> frame{};
        float fp = 0, ft = 0, fc = 0;
        dg::Clear_Distance_Geometry_Error();
        dg::Orientation_Angles_From_Three_Points(x[0].X, x[1].X, x[2].X, s.cell.Cr_Orth_cel, fp, ft, fc, &frame, d);
        const Vec3<double> z = sub(cartesian(s.cell, x[0].X), cartesian(s.cell, x[2].X));
        const Vec3<double> w = sub(cartesian(s.cell, x[1].X), cartesian(s.cell, x[2].X));
        const double lz = norm(z), lw = norm(w);
        const double sine = lz > 0 && lw > 0 ? norm(cross(z, w)) / (lz * lw) : 0.0;
        if (sine > 1e-2 && lz > 1e-2 && lw > 1e-2) {
            const std::string fw = s.what + ": frame of atoms 1, 2, 3";
            FUZZ_CHECK(!dg::Distance_Geometry_Error, fw + ": refused: " + dg::Distance_Geometry_Error_Message);
            check_rotation(frame, fw);
            for (int i = 0; i < 3; ++i)
                FUZZ_CHECK(std::fabs(frame[i][2] - z[i] / lz) <= 1e-4, fw + ": z is not along atom 1 - atom 3");
            if (std::fabs(frame[2][2] - 1.0f) >= 1e-4f && std::fabs(frame[2][2] + 1.0f) >= 1e-4f)
                FUZZ_CHECK(largest_gap(dg::Euler_Matrix_From_Angles(fp, ft, fc, d), frame) <= 2e-4,
                           fw + ": its angles give another matrix");
        }
        dg::Clear_Distance_Geometry_Error();
    }

    // The rotation that turns one atom's Cartesian position onto another's direction.
    if (s.atoms.N_Atoms >= 2) {
        const Vec3<double> u = cartesian(s.cell, s.atoms.Atom[0].X);
        const Vec3<double> v = cartesian(s.cell, s.atoms.Atom[std::size_t(1 + pick % (s.atoms.N_Atoms - 1))].X);
        Mat3<float> r{};
        Vec3<float> ax{};
        float an = 0.0f;
        dg::Rotation_Matrix_Between_Vectors(to_float(u), to_float(v), r, &ax, &an);
        const double lu = norm(u), lv = norm(v);
        const double sine = lu > 0 && lv > 0 ? norm(cross(u, v)) / (lu * lv) : 0.0;
        // The routine calls vectors parallel by an absolute test on their components (1e-5), so a
        // short vector can count as parallel at an angle of a tenth of a degree; it then returns
        // the unit matrix with axis and angle 0 or, for opposite senses, a half turn (angle 180)
        // about an axis normal to u.
        const bool reported_parallel = (an == 0.0f && ax[0] == 0.0f && ax[1] == 0.0f && ax[2] == 0.0f) || an == 180.0f;
        if (sine > 1e-3 && !reported_parallel) {
            const std::string rw = s.what + ": rotation between " + vec_text(to_float(u)) + " and " + vec_text(to_float(v));
            check_rotation(r, rw);
            Vec3<double> ru{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) ru[i] += double(r[i][j]) * u[j];
            // The angle is the single-precision arc-cosine of the cosine of u and v: nearly
            // parallel vectors leave it a rounding of some 1e-7 / sin, at most the square root
            // of that rounding.
            const double tol = 3e-5 + std::min(2e-7 / sine, 6e-4);
            for (int i = 0; i < 3; ++i)
                FUZZ_CHECK(std::fabs(ru[i] / lu - v[i] / lv) <= tol, rw + ": does not turn u onto v");
        }
    }
}

// The mean of R^T G R over the rotations of a group is linear in G: g_ij = sum_kl w_ijkl G_kl
// with w_ijkl the mean over the rotations of R_ki R_lj. The weights of each group are summed once
// per process (the rotations' entries are whole numbers, so the sums are exact).
using Metric_Weights = std::array<double, 81>;

const std::vector<Metric_Weights>& metric_weights() {
    static const std::vector<Metric_Weights> all = [] {
        std::vector<Metric_Weights> w(groups().size());
        for (std::size_t n = 0; n < w.size(); ++n) {
            const auto& ops = groups()[n].SYMOP;
            for (const auto& op : ops) {
                const auto& r = op.Rotation;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        for (int k = 0; k < 3; ++k)
                            for (int l = 0; l < 3; ++l) w[n][std::size_t(27 * i + 9 * j + 3 * k + l)] += double(r[k][i]) * r[l][j];
            }
            for (double& v : w[n]) v /= double(ops.size());
        }
        return w;
    }();
    return all;
}

// The cell whose metric is the mean of R^T G R over the rotations of the group, G being that of
// the parameters given.
bool symmetrised_cell(const Vec3<float>& lengths, const Vec3<float>& angles, std::size_t group_number,
                      uc::Cell_Type& out) {
    uc::Cell_Type given;
    uc::SET_CRYSTAL_CELL(lengths, angles, given);
    if (uc::Cell_Error_Flag) {
        uc::Clear_Cell_Metrics_Error();
        return false;
    }
    const Metric_Weights& w = metric_weights()[group_number];
    std::array<std::array<double, 3>, 3> g{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l) g[i][j] += w[std::size_t(27 * i + 9 * j + 3 * k + l)] * given.GD[k][l];
    Vec3<float> l{}, a{};
    for (int i = 0; i < 3; ++i) l[i] = float(std::sqrt(g[i][i]));
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        a[i] = float(std::acos(std::clamp(g[j][k] / std::sqrt(g[j][j] * g[k][k]), -1.0, 1.0)) * Deg);
    }
    uc::SET_CRYSTAL_CELL(l, a, out);
    const bool ok = !uc::Cell_Error_Flag && out.Volume > 0.2f * l[0] * l[1] * l[2];
    uc::Clear_Cell_Metrics_Error();
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 512) return -1;
    fuzz_support::Byte_Reader in(data, size);
    const std::uint8_t flags = in.Byte();
    const std::uint8_t shape = in.Byte();
    Structure s;
    s.group = &groups()[flags & 15];
    const int n_atoms = 1 + (shape & 7) % 6;
    const int divisor = 1 << ((shape >> 3) & 3);
    constexpr std::array<float, 7> tolerances = {0.0f, 5.0f, 20.0f, 50.0f, 150.0f, -30.0f, 1.0e6f};
    if (shape >> 5) s.tolerance = tolerances[std::size_t((shape >> 5) - 1)];
    LTMD::Vec3<float> lengths{}, angles{};
    for (float& v : lengths) v = in.In_Range(2.5f, 15.0f);
    for (float& v : angles) v = in.In_Range(50.0f, 130.0f);
    s.dmax = in.In_Range(0.5f, 4.0f);
    s.dangl = in.In_Range(0.0f, 3.0f);
    // The operators are isometries only of a metric that the group leaves invariant.
    if (!symmetrised_cell(lengths, angles, flags & 15, s.cell)) return 0;
    lengths = s.cell.Lengths;
    angles = s.cell.Angles;
    s.what = "group '" + s.group->HM_Symbol + "' cell " + vec_text(lengths) + vec_text(angles) + " dmax " +
             std::to_string(s.dmax);

    LTMD_Atom_Lists::Allocate_Atom_List(n_atoms, s.atoms);
    for (int i = 0; i < n_atoms; ++i) {
        auto& a = s.atoms.Atom[std::size_t(i)];
        const std::uint8_t b = in.Byte();
        const Species& sp = Alphabet[b & 15];
        a.Label = std::string(sp.element) + std::to_string(i + 1);
        a.Chem_Symbol = sp.element;
        switch ((b >> 4) & 7) {
            case 1: a.Charge = sp.charge + (sp.charge > 0 ? 0.5f : -0.5f); break;
            case 2: a.Charge = 0.0f; break;
            case 3: a.Charge = sp.charge > 0 ? 10.0f : -10.0f; break;
            case 4: a.Charge = sp.charge * 0.9f; break;
            default: a.Charge = sp.charge; break;
        }
        for (float& x : a.X) x = in.In_Range(-1.0f, 2.0f);
        a.Occ = in.In_Range(0.0f, 1.0f);
        const float sx = in.In_Range(0.0f, 0.01f);
        a.X_Std = {sx, sx * 0.5f, sx * 2.0f};
        a.Multiplicity = std::max(1, s.group->Multiplicity / divisor);
        s.atoms.Atom[std::size_t(i)] = a;
        s.what += " " + a.Label + vec_text(a.X);
    }
    for (int i = 1; i <= n_atoms; ++i) s.crowded.push_back(crowded_images(s, i));
    // The atom list as given, with a first atom of some occupancy (the fractions are relative to it).
    if (!(s.atoms.Atom[0].Occ > 0.0f)) s.atoms.Atom[0].Occ = 1.0f;

    // Euler angles and the vector pick come before the text.
    fuzz_support::Byte_Reader rot = in;
    for (int k = 0; k < 7; ++k) in.Byte();
    std::vector<std::string> lines;
    if (!in.Empty()) {
        for (std::string& l : fuzz_support::Split_Lines(in.Rest(), 8)) lines.push_back(l);
    }

    // Listings run again a search that succeeded without them, where the neighbours are few
    // enough (the angle lines grow as their square), and must leave the same table.
    const bool listings = flags & 128;
    const int n_ops = s.group->Multiplicity;

    // The search with uncertainties.
    dg::Write_Restraints_File(s.dmax, s.dangl, s.cell, *s.group, s.atoms);
    const bool restraints_ok = !dg::Distance_Geometry_Error;
    dg::Coordination_Table_Type with_sigmas;
    std::vector<std::vector<Entry>> sigma_rows;
    if (restraints_ok) {
        check_table(s, "search with uncertainties", true, n_ops, true);
        with_sigmas = dg::Coordination_Table;
        sigma_rows = rows_of_table();
        check_both_sides(s, sigma_rows, "search with uncertainties");
        if (listings && neighbours(with_sigmas) <= Listed_Neighbours) {
            dg::Write_Restraints_File(s.dmax, s.dangl, s.cell, *s.group, s.atoms, open_listing());
            FUZZ_CHECK(!dg::Distance_Geometry_Error, s.what + ": the listing failed: " + dg::Distance_Geometry_Error_Message);
            check_same_table(s, with_sigmas, "search with uncertainties and its listing");
        }
    }

    // The fill of the coordination table.
    int max_neighb = 0;
    dg::Clear_Distance_Geometry_Error();
    dg::Allocate_Coordination_Table(n_atoms, n_ops, s.dmax, max_neighb);
    if (!dg::Distance_Geometry_Error) {
        dg::Fill_Coordination_Table(n_ops * n_atoms + 1, s.dmax, s.cell, *s.group, s.atoms);
        if (!dg::Distance_Geometry_Error) {
            check_table(s, "fill", true, n_ops, false);
            const auto fill_rows = rows_of_table();
            check_both_sides(s, fill_rows, "fill");
            if (restraints_ok) {
                check_same_pairs(s, fill_rows, sigma_rows, "fill and search with uncertainties");
                check_same_pairs(s, sigma_rows, fill_rows, "search with uncertainties and fill");
            }
        }
    }

    // The plain search.
    dg::Search_Distances_And_Angles(s.dmax, s.dangl, s.cell, *s.group, s.atoms);
    if (!dg::Distance_Geometry_Error) {
        check_table(s, "plain search", false, n_ops, false);
        const auto plain_rows = rows_of_table();
        check_both_sides(s, plain_rows, "plain search");
        if (restraints_ok) {
            check_same_pairs(s, plain_rows, sigma_rows, "plain search and search with uncertainties");
            check_same_pairs(s, sigma_rows, plain_rows, "search with uncertainties and plain search");
        }
        if (listings && neighbours(dg::Coordination_Table) <= Listed_Neighbours) {
            const dg::Coordination_Table_Type plain = dg::Coordination_Table;
            dg::Search_Distances_And_Angles(s.dmax, s.dangl, s.cell, *s.group, s.atoms, open_listing());
            FUZZ_CHECK(!dg::Distance_Geometry_Error, s.what + ": the listing failed: " + dg::Distance_Geometry_Error_Message);
            check_same_table(s, plain, "plain search and its listing");
        }
    }
    dg::Clear_Distance_Geometry_Error();
    check_p1(s, listings);
    dg::Clear_Distance_Geometry_Error();

    if (restraints_ok) {
        check_bond_valence(s, flags, lines, with_sigmas);
        release_bond_valence_tables();
    }
    check_points(s);
    check_rotations(rot, s);
    runtime::Close(Listing_Unit);
    dg::Clear_Distance_Geometry_Error();
    bv::Clear_Bond_Valence_Error();
    return 0;
}
