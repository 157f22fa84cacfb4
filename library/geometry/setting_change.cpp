// Atoms and points of one setting carried into another: orbit images, lattice images, splitting
// into orbits of the new group, and the debug listing of the images.
#include "library/geometry/setting_change.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/runtime/whole_file.hpp"
#include "library/geometry/distance_geometry_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Distance_Geometry {

namespace {

using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Text_Utilities::Trim_Right;

Vec3<float> in_cell(const Vec3<float>& x) {
    Vec3<float> r;
    for (int i = 0; i < 3; ++i) r[i] = Wrap_Value_To_Unit_Interval(x[i]);
    return r;
}

Vec3<float> apply(const Mat3<float>& a, const Vec3<float>& x) {
    Vec3<float> y;
    for (int i = 0; i < 3; ++i) y[i] = a[i][0] * x[0] + a[i][1] * x[1] + a[i][2] * x[2];
    return y;
}

Mat3<float> transposed(const Mat3<float>& a) {
    Mat3<float> t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = a[j][i];
    return t;
}

// Orbit classes of the first n points, as Set_Point_Orbit_Classes numbers them.
void orbit_classes(const Symmetry_Group_Type& group, std::vector<int>& classes,
                   const std::vector<Vec3<float>>& coordinates, std::size_t n) {
    std::fill(classes.begin(), classes.end(), 0);
    n = std::min({n, classes.size(), coordinates.size()});
    const std::size_t n_ops = std::min(static_cast<std::size_t>(std::max(group.Multiplicity, 0)), group.SYMOP.size());
    int c = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (classes[i] != 0) continue;
        classes[i] = ++c;
        for (std::size_t s = 0; s < n_ops; ++s) {
            const Vec3<float> y =
                in_cell(LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(group.SYMOP[s], coordinates[i]));
            for (std::size_t k = 0; k < n; ++k) {
                if (classes[k] != 0) continue;
                const Vec3<float> d = {coordinates[k][0] - y[0], coordinates[k][1] - y[1], coordinates[k][2] - y[2]};
                if (LTMD_Space_Group_Operations::Is_Lattice_Translation(d, group.Lattice_Type)) classes[k] = c;
            }
        }
    }
}

// The name of an atom: its first label up to the first "_", at most 12 characters.
std::string atom_name(const LTMD_Atom_Lists::Equivalent_Positions_Type& site) {
    const std::string label = site.Labels.empty() ? std::string() : site.Labels.front();
    const std::string_view base = std::string_view(label).substr(0, label.find('_'));
    return std::string(Trim_Right(base.substr(0, std::min(base.size(), Point_Name_Length))));
}

// The debug listing, written whole when the call ends (also on its failure paths).
class Debug_Listing {
public:
    explicit Debug_Listing(bool wanted) : wanted_(wanted) {
        if (!wanted) return;
        open_ = file_.Open(Setting_Debug_File, runtime::Form::Formatted);
        if (!open_) return;
        line("  Debugging SIMILAR calculations  ");
        line("  ============================== ");
        line("");
    }
    ~Debug_Listing() { Close(); }
    Debug_Listing(const Debug_Listing&) = delete;
    Debug_Listing& operator=(const Debug_Listing&) = delete;

    void Point(int number, const std::string& name, const Vec3<float>& x, const Vec3<float>& point) {
        if (open_)
            file_.Check(runtime::Write(file_.Unit(), "(I4,A,A,A,3F8.4,A,3F8.4,A)", number, "  Atom: ",
                                       runtime::Fixed(name, int(Point_Name_Length)), " at (", x, ") trasform to (",
                                       point, ")"));
    }
    void Allocation_Failure(int n) {
        if (open_) file_.Check(runtime::Write(file_.Unit(), "(A,I4,A)", "  Error on Allocate_Atom_List for ", n, " atoms"));
    }
    // Ends the listing; false when it was asked for and could not be written.
    bool Close() {
        if (!wanted_) return true;
        wanted_ = false;
        if (!open_) return false;
        open_ = false;
        return file_.Commit();
    }

private:
    void line(std::string_view text) { file_.Check(runtime::Write_Line(file_.Unit(), text)); }
    runtime::Whole_File file_;
    bool wanted_ = false;
    bool open_ = false;
};

struct Working_Atom {
    std::string label;
    Vec3<float> x{};
};

constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz";

// The letters of the n-th split atom (n from 1): a ... z, then aa ... az, ba ... zz, aaa ...,
// so that every atom of the new setting keeps a label of its own.
std::string split_letters(std::size_t n) {
    std::string text;
    for (; n > 0; n = (n - 1) / Letters.size()) text.insert(text.begin(), Letters[(n - 1) % Letters.size()]);
    return text;
}

// The change of setting: the inverse of M, the origin shift, |det M|, the most positions an
// atom can have in the new cell, the steps along the old axes that can bring a new copy into
// a larger cell, and the room of the working lists.
struct Setting_Change {
    Mat3<float> Minv{};
    Vec3<float> t0{};
    float D = 0.0f;
    long long n_max = 0;
    std::vector<Vec3<float>> candidates;
    std::size_t room = 0;
};

std::vector<Vec3<float>> lattice_steps(const Mat3<float>& M, float D) {
    std::vector<Vec3<float>> candidates;
    if (D > 1.0001f) {
        std::array<long, 3> n{};
        for (int c = 0; c < 3; ++c) {
            const float largest = std::max({std::fabs(M[0][c]), std::fabs(M[1][c]), std::fabs(M[2][c])});
            n[c] = std::max(std::lround(largest) - 1, 1L);
        }
        for (long i = 0; i <= n[0]; ++i)
            for (long j = 0; j <= n[1]; ++j)
                for (long k = 0; k <= n[2]; ++k)
                    if (i || j || k) candidates.push_back({float(i), float(j), float(k)});
        // Steps of up to n_c along old axis c reach every copy only when the new cell is not too
        // oblique to the old axes: with a' = 3a + b, b' = -a + 2b one of the seven copies needs a
        // step back along a, or two along b. Every copy has a step inside the new cell, so the
        // steps of the box around its corners (in old coordinates) follow, after those above;
        // they add nothing where those above reach every copy.
        std::array<long, 3> lo{}, hi{};
        for (int r = 0; r < 3; ++r) {
            double low = 0.0, high = 0.0;
            for (int corner = 1; corner < 8; ++corner) {
                double v = 0.0;
                for (int c = 0; c < 3; ++c)
                    if (corner & (1 << c)) v += double(M[r][c]);
                low = std::min(low, v);
                high = std::max(high, v);
            }
            lo[r] = long(std::floor(low));
            hi[r] = long(std::ceil(high));
        }
        const auto listed = [&n](long i, long j, long k) {
            return i >= 0 && j >= 0 && k >= 0 && i <= n[0] && j <= n[1] && k <= n[2];
        };
        for (long i = lo[0]; i <= hi[0]; ++i)
            for (long j = lo[1]; j <= hi[1]; ++j)
                for (long k = lo[2]; k <= hi[2]; ++k)
                    if (!listed(i, j, k)) candidates.push_back({float(i), float(j), float(k)});
    }
    return candidates;
}

void refuse_overflow(const Setting_Change& sc, const std::string& what) {
    Set_Distance_Geometry_Error("Change_Setting_SG: " + what + " exceed the working lists of " + std::to_string(sc.room) +
                                " entries");
}

// The positions of one atom in the new cell, the copies a larger cell adds after them;
// false (error raised) when they exceed the working lists.
bool site_points(const Setting_Change& sc, const LTMD_Atom_Lists::Equivalent_Positions_Type& site,
                 const std::string& name, Named_Point_List_Type& pl, Debug_Listing& listing) {
    const Mat3<float>& Minv = sc.Minv;
    const Vec3<float>& t0 = sc.t0;
    std::fill(pl.Point_Integers.begin(), pl.Point_Integers.end(), 0);
    std::fill(pl.Point_Coordinates.begin(), pl.Point_Coordinates.end(), Vec3<float>{0, 0, 0});
    std::size_t n_points = 0;
    const std::size_t m = std::min(static_cast<std::size_t>(std::max(site.N_Positions, 0)), site.Xyz.size());
    if (m > sc.room) {
        refuse_overflow(sc, "the positions of atom " + name);
        return false;
    }
    for (std::size_t j = 0; j < m; ++j) {
        const Vec3<float>& x = site.Xyz[j];
        const Vec3<float> p = apply(Minv, {x[0] - t0[0], x[1] - t0[1], x[2] - t0[2]});
        listing.Point(int(j + 1), name, x, p);
        pl.Point_Coordinates[n_points++] = in_cell(p);
    }
    if (sc.D > 1.0001f && m > 0) {
        const std::size_t limit = static_cast<std::size_t>(sc.n_max);
        for (std::size_t j = 0; j < m && n_points < limit; ++j) {
            const Vec3<float>& x = site.Xyz[j];
            for (const Vec3<float>& L : sc.candidates) {
                if (n_points >= limit) break;
                const Vec3<float> y = in_cell(apply(Minv, {x[0] + L[0] - t0[0], x[1] + L[1] - t0[1], x[2] + L[2] - t0[2]}));
                bool known = false;
                for (std::size_t q = 0; q < n_points && !known; ++q) {
                    const Vec3<float>& s = pl.Point_Coordinates[q];
                    known = std::fabs(y[0] - s[0]) + std::fabs(y[1] - s[1]) + std::fabs(y[2] - s[2]) < 0.002f;
                }
                if (known) continue;
                pl.Point_Coordinates[n_points++] = y;
                listing.Point(int(n_points), name, x, y);
            }
        }
    }
    pl.Num_Points = static_cast<int>(n_points);
    return true;
}

// The atoms of the new setting from one atom's positions: one per orbit class under the
// group, named after the atom with a letter from the second on. False (error raised) when
// they exceed the working lists.
bool split_into_atoms(const Setting_Change& sc, const Symmetry_Group_Type& group, const std::string& name,
                      Named_Point_List_Type& pl, std::vector<Working_Atom>& work) {
    const std::size_t n_points = static_cast<std::size_t>(pl.Num_Points);
    if (work.size() >= sc.room) {
        refuse_overflow(sc, "the atoms of the new setting");
        return false;
    }
    work.push_back({name, pl.Point_Coordinates[0]});
    orbit_classes(group, pl.Point_Integers, pl.Point_Coordinates, n_points);
    // Classes are numbered in order of first appearance: each new one starts a new atom.
    int c = 1;
    std::size_t letter = 1;
    for (std::size_t p = 1; p < n_points; ++p) {
        if (pl.Point_Integers[p] <= c) continue;
        if (work.size() >= sc.room) {
            refuse_overflow(sc, "the atoms of the new setting");
            return false;
        }
        work.push_back({name + split_letters(letter), pl.Point_Coordinates[p]});
        ++c;
        ++letter;
    }
    return true;
}

// The atom list of the new setting, with each atom's multiplicity and occupancy under the group.
void fill_atom_list(const Symmetry_Group_Type& group, const std::vector<Working_Atom>& work,
                    LTMD_Atom_Lists::Site_Atom_List_Type& atoms, Debug_Listing& listing) {
    bool failed = false;
    LTMD_Atom_Lists::Allocate_Atom_List(static_cast<int>(work.size()), atoms, &failed);
    if (failed) {
        listing.Allocation_Failure(static_cast<int>(work.size()));
        return;
    }
    // Room for the whole orbit under the group, so no position is ever lost.
    std::vector<Vec3<float>> orbit(static_cast<std::size_t>(std::max(192, group.Multiplicity)));
    for (std::size_t k = 0; k < work.size(); ++k) {
        LTMD_Atom_Lists::Site_Atom_Type& atom = atoms.Atom[k];
        atom.Label = work[k].label;
        atom.X = work[k].x;
        int n = 0;
        LTMD_Space_Group_Operations::Orbit_Positions(atom.X, group, n, orbit);
        atom.Multiplicity = n;
        atom.Occ = group.Multiplicity > 0 ? float(n) / float(group.Multiplicity) : 0.0f;
    }
}

}  // namespace

void Change_Setting_SG(const Symmetry_Group_Type& group, const Cell_Atoms_List_Type& cell_atoms, const Mat3<float>& P,
                       const Vec3<float>& t0, LTMD_Atom_Lists::Site_Atom_List_Type& atoms,
                       std::optional<std::string_view> code, std::optional<bool> debug) {
    using LTMD_Vector_Geometry::Determinant_3x3_Real;
    atoms.Atom = {};
    atoms.N_Atoms = 0;

    const bool it_code = code && code->size() >= 2 && (code->substr(0, 2) == "it" || code->substr(0, 2) == "IT");
    const Mat3<float> M = it_code ? P : transposed(P);
    Setting_Change sc;
    sc.t0 = t0;
    int ifail = 0;
    LTMD_Vector_Geometry::Invert_Matrix_3x3_Checked(M, sc.Minv, ifail);
    if (ifail != 0) {
        Set_Distance_Geometry_Error("Inversion Matrix Failed on: Change_Setting_SG");
        return;
    }

    Debug_Listing listing(debug.has_value());
    sc.D = std::fabs(Determinant_3x3_Real(M));
    sc.candidates = lattice_steps(M, sc.D);

    // Working lists: capacity C = atoms x n_max.
    const std::size_t n_sites = std::min(static_cast<std::size_t>(std::max(cell_atoms.N_Atoms, 0)), cell_atoms.Sites.size());
    int m_max = 0;
    for (const auto& site : cell_atoms.Sites) m_max = std::max(m_max, site.N_Positions);
    sc.n_max = static_cast<long long>(2.0f * float(m_max) * sc.D);
    const long long capacity = static_cast<long long>(n_sites) * sc.n_max;
    const auto refuse_lists = [&] {
        char field[16];
        std::snprintf(field, sizeof field, "%8lld", sc.n_max);
        Set_Distance_Geometry_Error(std::string(" Error allocating PL for ") + field + " values");
    };
    if (capacity <= 0 || capacity > std::numeric_limits<int>::max()) return refuse_lists();
    Named_Point_List_Type pl;
    int status = 0;
    Allocate_Named_Point_List(static_cast<int>(capacity), pl, status);
    std::vector<Working_Atom> work;
    if (status == 0) {
        try {
            work.reserve(std::min<std::size_t>(static_cast<std::size_t>(capacity), 4096));
        } catch (const std::bad_alloc&) {
            status = Allocation_Failed;
        }
    }
    if (status != 0) return refuse_lists();
    sc.room = static_cast<std::size_t>(capacity);

    for (std::size_t a = 0; a < n_sites; ++a) {
        const LTMD_Atom_Lists::Equivalent_Positions_Type& site = cell_atoms.Sites[a];
        const std::string name = atom_name(site);
        if (!site_points(sc, site, name, pl, listing)) return;
        if (!split_into_atoms(sc, group, name, pl, work)) return;
    }

    fill_atom_list(group, work, atoms, listing);
    if (!listing.Close())
        Set_Distance_Geometry_Error(std::string("Change_Setting_SG: the debug listing ") + Setting_Debug_File +
                                    " could not be written");
}

void Points_Into_New_Cell(const Mat3<float>& P, const Vec3<float>& t0, const Named_Point_List_Type& points_in,
                          Named_Point_List_Type& points_out, int& ifail) {
    ifail = 0;
    Mat3<float> Pinv{};
    int singular = 0;
    LTMD_Vector_Geometry::Invert_Matrix_3x3_Checked(P, Pinv, singular);
    if (singular != 0) {
        ifail = 1;
        return;
    }
    // (P^T)^-1 = (P^-1)^T.
    const Mat3<float> T = transposed(Pinv);

    // Bounding box of the new cell in old coordinates: the corners a', b', c', a'+b', a'+c',
    // b'+c', a'+b'+c', the rows of P being the new basis vectors.
    std::array<long, 3> lo{}, hi{};
    for (int c = 0; c < 3; ++c) {
        const float v[7] = {P[0][c],           P[1][c],           P[2][c],          P[0][c] + P[1][c],
                            P[0][c] + P[2][c], P[1][c] + P[2][c], P[0][c] + P[1][c] + P[2][c]};
        lo[c] = std::lround(std::min(0.0f, *std::min_element(v, v + 7)));
        hi[c] = std::lround(std::max(1.0f, *std::max_element(v, v + 7)));
    }

    // The input is read from a copy when both lists are one.
    const Named_Point_List_Type copy = (&points_in == &points_out) ? points_in : Named_Point_List_Type{};
    const Named_Point_List_Type& in = (&points_in == &points_out) ? copy : points_in;
    const std::size_t n_in =
        std::min({static_cast<std::size_t>(std::max(in.Num_Points, 0)), in.Point_Names.size(), in.Point_Coordinates.size()});
    const std::size_t room = std::min(points_out.Point_Names.size(), points_out.Point_Coordinates.size());
    std::size_t n = 0;
    bool full = false;
    for (std::size_t p = 0; p < n_in && !full; ++p) {
        const Vec3<float>& x = in.Point_Coordinates[p];
        const std::string base(Trim_Right(in.Point_Names[p]));
        for (long i1 = lo[0]; i1 <= hi[0] && !full; ++i1)
            for (long i2 = lo[1]; i2 <= hi[1] && !full; ++i2)
                for (long i3 = lo[2]; i3 <= hi[2] && !full; ++i3) {
                    const Vec3<float> y = in_cell(
                        apply(T, {x[0] + float(i1) - t0[0], x[1] + float(i2) - t0[1], x[2] + float(i3) - t0[2]}));
                    bool copy_of_stored = false;
                    for (std::size_t q = n; q-- > 0 && !copy_of_stored;) {
                        const Vec3<float>& s = points_out.Point_Coordinates[q];
                        copy_of_stored =
                            LTMD_Space_Group_Operations::Is_Lattice_Translation({s[0] - y[0], s[1] - y[1], s[2] - y[2]}, "P");
                    }
                    if (copy_of_stored) continue;
                    if (n >= room) {
                        full = true;
                        break;
                    }
                    const std::size_t number = n + 1;
                    const std::string name = base + "_" + std::to_string(number);
                    points_out.Point_Coordinates[n] = y;
                    points_out.Point_Names[n] = std::string(Trim_Right(std::string_view(name).substr(0, Point_Name_Length)));
                    ++n;
                }
    }
    points_out.Num_Points = static_cast<int>(n);
    if (full) {
        ifail = 2;
        Set_Distance_Geometry_Error("Points_Into_New_Cell: more points in the new cell than the " + std::to_string(room) +
                                    " the output list holds");
    }
}

void Set_Point_Orbit_Classes(const Symmetry_Group_Type& group, Named_Point_List_Type& points) {
    orbit_classes(group, points.Point_Integers, points.Point_Coordinates,
                  static_cast<std::size_t>(std::max(points.Num_Points, 0)));
}

}  // namespace LTMD_Distance_Geometry
