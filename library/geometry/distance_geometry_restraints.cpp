// Distances and angles with standard uncertainties around every atom: the coordination table,
// the listing, the restraints file and the CIF geometry loops.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <utility>

#include "library/geometry/distance_geometry.hpp"
#include "library/geometry/distance_geometry_internal.hpp"
#include "library/geometry/distance_geometry_search.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_numbers.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/symmetry/space_group_report.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Distance_Geometry {

using detail::Display_Label;
using detail::Field;
using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

namespace detail {

int Start_Search(const Site_Atom_List_Type& atoms, const Symmetry_Group_Type& group, float dmax, int& max_neighb) {
    Clear_Distance_Geometry_Error();
    Allocate_Coordination_Table(atoms.N_Atoms, group.Multiplicity, dmax, max_neighb);
    if (Distance_Geometry_Error) return -1;
    const int n = Readable_Atoms(atoms);
    std::string bad_label;
    if (n < 0) {
        Set_Distance_Geometry_Error(" => The atom list holds fewer atoms than its count");
        return -1;
    }
    if (First_Non_Finite_Atom(atoms, n, bad_label)) {
        Set_Distance_Geometry_Error(" => Non-finite coordinates of atom: " + bad_label);
        return -1;
    }
    return n;
}

}  // namespace detail

namespace {

const LTMD::Mat3<int> Unit_Rotation = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// |x1 - x0| and its uncertainty, x0 and x1 being the images under the rotations r0 and r1 of
// atoms whose coordinate uncertainties are sx0 and sx1: the sensitivity of the distance to the
// coordinate c of the atom behind x1 is (r1^T M^T X)_c / d, so that an operator that exchanges
// or combines axes carries the uncertainties with it (-y,x,z gives the image's x the
// uncertainty of the atom's y). When both points are images of one atom (same_atom, sx0 = sx1)
// its coordinates move both ends: the sensitivity is ((r1 - r0)^T M^T X)_c / d, so that an atom
// and its lattice translate are as far apart as the cell says whatever its coordinates.
void Image_Distance_Sigma(const Cell_Type& cell, const Cell_Matrix_Derivative_Set& derivatives, const Vec3<float>& x0,
                          const Vec3<float>& x1, const Vec3<float>& sx0, const Vec3<float>& sx1,
                          const LTMD::Mat3<int>& r0, const LTMD::Mat3<int>& r1, bool same_atom, float& d, float& sd) {
    constexpr double to_radians = 0.017453292519943295;
    const LTMD::Mat3<float>& m = cell.Cr_Orth_cel;
    const Vec3<float> delta = {x1[0] - x0[0], x1[1] - x0[1], x1[2] - x0[2]};
    Vec3<float> X{};
    for (int i = 0; i < 3; ++i) X[i] = m[i][0] * delta[0] + m[i][1] * delta[1] + m[i][2] * delta[2];
    d = std::sqrt(X[0] * X[0] + X[1] * X[1] + X[2] * X[2]);
    // d(d)/dp = X . (dM/dp delta) / d and d(d)/dx1_c = (M^T X)_c / d.
    std::array<float, 6> g{};
    for (int p = 0; p < 6; ++p) {
        const LTMD::Mat3<float>& dm = derivatives[std::size_t(p)];
        float s = 0.0f;
        for (int i = 0; i < 3; ++i) s += X[i] * (dm[i][0] * delta[0] + dm[i][1] * delta[1] + dm[i][2] * delta[2]);
        g[std::size_t(p)] = s;
    }
    Vec3<float> h{};
    for (int c = 0; c < 3; ++c) h[c] = m[0][c] * X[0] + m[1][c] * X[1] + m[2][c] * X[2];
    const auto through = [&h](const LTMD::Mat3<int>& r, int c) {
        return float(r[0][c]) * h[0] + float(r[1][c]) * h[1] + float(r[2][c]) * h[2];
    };
    float S = 0.0f;
    if (same_atom) {
        for (int c = 0; c < 3; ++c) {
            const float e = (through(r1, c) - through(r0, c)) * sx1[c];
            S += e * e;
        }
    } else {
        for (int c = 0; c < 3; ++c) {
            const float e = through(r1, c) * sx1[c];
            S += e * e;
        }
        for (int c = 0; c < 3; ++c) {
            const float e = through(r0, c) * sx0[c];
            S += e * e;
        }
    }
    for (int c = 0; c < 3; ++c) S += (g[std::size_t(c)] * cell.Lengths_Std[c]) * (g[std::size_t(c)] * cell.Lengths_Std[c]);
    for (int c = 0; c < 3; ++c) {
        const double t = double(g[std::size_t(3 + c)] * cell.Angles_Std[c]) * to_radians;
        S = float(double(S) + t * t);
    }
    sd = std::sqrt(S) / d;
}

}  // namespace

void Fractional_Points_Distance_Sigma(const Cell_Type& cell, const Cell_Matrix_Derivative_Set& derivatives,
                                      const Vec3<float>& x0, const Vec3<float>& x1, const Vec3<float>& sx0,
                                      const Vec3<float>& sx1, float& d, float& sd) {
    Image_Distance_Sigma(cell, derivatives, x0, x1, sx0, sx1, Unit_Rotation, Unit_Rotation, false, d, sd);
}

namespace {

constexpr std::string_view Default_Restraints_File = "LTMD_Restraints.trcf";
constexpr std::size_t Table_Line = 132;
constexpr double Degrees = 57.29577951308232;

std::string hyphens(int blanks, int n) { return std::string(std::size_t(blanks), ' ') + std::string(std::size_t(n), '-'); }

std::string value_sigma(float value, float sigma) {
    std::string text;
    LTMD_Text_Utilities::Format_Value_With_Sigma(value, sigma, text, 20);
    return Field(text, 20);
}

std::string without_blanks(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

std::string suffix_of(int op, const Vec3<float>& t) {
    std::string s;
    LTMD_Space_Group_Operations::Label_Symmetry_Suffix(op, t, s, 8);
    return without_blanks(s);
}

// " kkk_ddd": the operator in three columns and nint(t_c) + 5 as one digit each (* when it
// does not fit).
std::string site_code(int op, const Vec3<float>& t) {
    std::string s = runtime::Format("(1X,I3)", op) + "_";
    for (int c = 0; c < 3; ++c) s += runtime::Format("(I1)", int(std::lround(t[c])) + 5);
    return s;
}

void line(int unit, std::string_view text = {}) { runtime::Write_Line(unit, text); }

// A line of the restraints file; a failed write keeps the file from replacing an earlier one.
void put(runtime::Whole_File& file, std::string_view text = {}) { file.Check(runtime::Write_Line(file.Unit(), text)); }

// The restraints file's target: the name without trailing blanks ("\" read as "/"), as spelled.
// A file whose name differs only in letter case is another file here and is left alone.
std::string restraints_target(std::string_view name) {
    std::string target = std::string(Trim_Right(name));
    std::replace(target.begin(), target.end(), '\\', '/');
    return target;
}

// Everything one call writes besides the coordination table.
struct Outputs {
    int listing = 0;  // > 0 when the listing is on
    bool restraints = false;
    // Written to a temporary file beside its target and renamed over it when the call
    // completes, so that a failed call leaves an earlier file as it was.
    runtime::Whole_File file;
    std::optional<int> cif;
    std::vector<int> it;  // reference rotation index of each operator
    std::vector<std::string> records, dfix, afix, cif_bonds, cif_angles;
    // The whole labels of each stored record's two atoms, by which repeats are found.
    std::vector<std::pair<std::string, std::string>> record_labels;
    long long records_offered = 0, afix_offered = 0, cif_bonds_offered = 0, cif_angles_offered = 0;
};

// The atom being searched and its accepted neighbours, in slot order.
struct Centre_Work {
    std::vector<Vec3<float>> position, sigma, translation;
    std::vector<LTMD::Mat3<int>> rotation;  // of the operator that gave each neighbour
    std::vector<Vec3<float>> taken;
    std::vector<std::string> distance_text;  // per slot, the listing's value(su) text of its distance
};

void restraints_header(runtime::Whole_File& file) {
    put(file, " FILE with lines for soft distance and angle constraints (restraints).");
    put(file, " It is intended to help editing RCF files with restraints by pasting, ");
    put(file, " after correcting the values as wished, to the appropriate lines.  ");
    put(file, " Lines with repeated identical distances have been excluded because symmetry ");
    put(file, " already force a hard constraint.");
    put(file, " Accidental coincidences have also been excluded, check that in list of distances! ");
    put(file);
    put(file, " Warning! ");
    put(file, " Symmetry constrained angles have not been eliminated,");
    put(file, " this has to be performed by hand!");
    put(file);
}

void cif_header(int unit, const Symmetry_Group_Type& group, int n_ops) {
    const std::string rule = "#=============================================================================#";
    line(unit, " ");
    line(unit, rule);
    line(unit, "#                      UNIT CELL INFORMATION                                  #");
    line(unit, rule);
    line(unit, "_symmetry_cell_setting                " + std::string(Trim_Right(group.Crystal_System)));
    line(unit, "_symmetry_space_group_name_H-M       '" + std::string(Trim_Right(group.HM_Symbol)) + "'");
    line(unit, "_symmetry_space_group_name_Hall      '" + std::string(Trim_Right(group.Hall_Symbol)) + "'");
    line(unit, " ");
    line(unit, "loop_");
    line(unit, "    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
    for (int k = 0; k < n_ops; ++k) {
        const std::string text = std::size_t(k) < group.SYMOPSYMB.size() ? std::string(Trim_Right(group.SYMOPSYMB[std::size_t(k)])) : "";
        line(unit, "'" + text + "'");
    }
    line(unit, " ");
    line(unit, rule);
    line(unit, "#                       MOLECULAR GEOMETRY                                    #");
    line(unit, rule);
}

void cif_loops(int unit, const Outputs& out) {
    if (!out.cif_bonds.empty()) {
        line(unit, "loop_");
        line(unit, "   _geom_bond_atom_site_label_1");
        line(unit, "   _geom_bond_atom_site_label_2");
        line(unit, "   _geom_bond_distance");
        line(unit, "   _geom_bond_site_symmetry_2");
        line(unit, "   _geom_bond_publ_flag");
        for (const std::string& s : out.cif_bonds) line(unit, std::string(Trim_Right(s)));
    }
    if (!out.cif_angles.empty()) {
        line(unit);
        line(unit, "loop_");
        line(unit, "   _geom_angle_atom_site_label_1");
        line(unit, "   _geom_angle_atom_site_label_2");
        line(unit, "   _geom_angle_atom_site_label_3");
        line(unit, "   _geom_angle");
        line(unit, "   _geom_angle_site_symmetry_1");
        line(unit, "   _geom_angle_site_symmetry_3");
        line(unit, "   _geom_angle_publ_flag");
        for (const std::string& s : out.cif_angles) line(unit, std::string(Trim_Right(s)));
    }
}

void restraints_summary(runtime::Whole_File& file, const Outputs& out) {
    const int n = int(out.records.size());
    const int a = int(out.afix.size());
    put(file);
    put(file, "=> Total number of independent distances: " + runtime::Format("(I5)", n));
    put(file, "   List of possible restraints: ");
    put(file);
    put(file, " At1   At2  ITnum     T1        T2        T3          DIST   SIGMA");
    for (const std::string& r : out.records) put(file, "  " + r);
    put(file);
    put(file, "   ========================================= ");
    put(file, "   List of possible restraints in LMK format ");
    put(file, "   ========================================= ");
    put(file);
    put(file);
    put(file, "=> Total number of independent distance restraints: " + runtime::Format("(I5)", n));
    for (const std::string& r : out.dfix) put(file, r);
    put(file);
    put(file, "=> Total number of possible angle restraints: " + runtime::Format("(I5)", a));
    for (const std::string& r : out.afix) put(file, r);
}

// A label of a CIF geometry loop: whole, without trailing blanks, filled with blanks to
// `width` columns when shorter.
std::string cif_label(std::string_view label, std::size_t width) {
    std::string out(Trim_Right(label));
    if (out.size() < width) out.resize(width, ' ');
    return out;
}

// A distance restraint, unless a stored one has the same two whole labels (either order) and
// the same printed distance and uncertainty; once the table is full the last line is replaced.
void add_restraint(Outputs& out, const std::string& label_i, const std::string& label_j, int op,
                   const Vec3<float>& t, const Vec3<float>& tau, float d, float sd) {
    const Vec3<float> T = {t[0] + tau[0], t[1] + tau[1], t[2] + tau[2]};
    const int it = op >= 1 && std::size_t(op) <= out.it.size() ? out.it[std::size_t(op - 1)] : 0;
    const std::string record = Field(runtime::Format("(A4,2X,A4,I5,3F10.5,5X,2F7.4)", Fixed(label_i, 20),
                                                     Fixed(label_j, 20), it, T, d, sd),
                                     Table_Line);
    const std::string a(Trim_Right(label_i)), b(Trim_Right(label_j));
    const std::string_view tail = std::string_view(record).substr(50);
    for (std::size_t k = out.records.size(); k-- > 0;) {
        const auto& [ra, rb] = out.record_labels[k];
        if (((ra == a && rb == b) || (ra == b && rb == a)) && std::string_view(out.records[k]).substr(50) == tail)
            return;
    }
    ++out.records_offered;
    const std::string dfix = Field(runtime::Format("(A,2F9.5,2X,A,2X,A)", "DFIX ", d, sd, std::string(Trim_Right(label_i)),
                                                   std::string(Trim_Right(label_j))) +
                                       suffix_of(op, t),
                                   Table_Line);
    if (out.records.size() < std::size_t(Max_Restraints)) {
        out.records.push_back(record);
        out.record_labels.emplace_back(a, b);
        out.dfix.push_back(dfix);
    } else {
        out.records.back() = record;
        out.record_labels.back() = {a, b};
        out.dfix.back() = dfix;
    }
}

// An angle restraint line, unless a stored one has the same text up to and including its
// first "_" (the whole line when it holds none).
void add_afix(Outputs& out, const std::string& text) {
    const std::string trimmed = std::string(Trim_Right(text));
    const std::size_t underscore = trimmed.find('_');
    const std::size_t p = underscore == std::string::npos ? trimmed.size() : underscore + 1;
    const std::string_view head = std::string_view(text).substr(0, p);
    for (auto r = out.afix.rbegin(); r != out.afix.rend(); ++r)
        if (std::string_view(*r).substr(0, p) == head) return;
    ++out.afix_offered;
    if (out.afix.size() < std::size_t(Max_Angle_Restraints)) out.afix.push_back(text);
    else out.afix.back() = text;
}

// The full-table report, or an empty text when every table kept all its lines.
std::string full_tables(const Outputs& out) {
    std::string what;
    auto note = [&](const char* name, long long offered, int room) {
        if (offered <= room) return;
        what += (what.empty() ? " " : ", ") + std::string(name) + " " + std::to_string(offered) + "/" + std::to_string(room);
    };
    note("distance restraints", out.records_offered, Max_Restraints);
    note("angle restraints", out.afix_offered, Max_Angle_Restraints);
    note("CIF bonds", out.cif_bonds_offered, Max_CIF_Bonds);
    note("CIF angles", out.cif_angles_offered, Max_CIF_Angles);
    return what.empty() ? what : " => Tables full, lines lost (found/kept):" + what;
}

// One call of the search: its inputs, the outputs asked for and the working lists of the atom
// being searched.
struct Search {
    Search(const Cell_Type& c, const Symmetry_Group_Type& g, const Site_Atom_List_Type& a) : cell(c), group(g), atoms(a) {}
    const Cell_Type& cell;
    const Symmetry_Group_Type& group;
    const Site_Atom_List_Type& atoms;
    float dmax = 0.0f, dangl = 0.0f;
    int max_neighb = 0;
    Cell_Matrix_Derivative_Set derivatives{};
    detail::Image_Grid grid;
    std::vector<int> scratch;
    Centre_Work work;
    Outputs out;
    bool any_text = false;  // some output is asked for
    // The central atom: its label (20 characters) and display label.
    std::string label_i, disp_i;
};

// A neighbour as the outputs see it.
struct Neighbour {
    int atom = 0, op = 0;  // 0-based
    std::string label, display;
    Vec3<float> x{}, t{};
    float d = 0.0f, sd = 0.0f;
};

// The triangle of the central atom i and two neighbours j and k, with its standard
// uncertainties.
struct Triangle {
    int m1 = 0, m2 = 0;  // slots of j and k
    float dij = 0, dik = 0, djk = 0, sij = 0, sik = 0, sjk = 0;
    float ti = 0, tj = 0, tk = 0, sti = 0, stj = 0, stk = 0;
};

void distance_header(const Search& s, const Vec3<float>& xi) {
    const int u = s.out.listing;
    line(u);
    line(u);
    line(u, hyphens(4, 67));
    runtime::Write(u, "(A,F8.4,A,A,3F8.4)", "    Distances less than", s.dmax, "  to atom: ", s.disp_i, xi);
    line(u, hyphens(4, 67));
    for (int e = 0; e < 4; ++e) line(u);
    line(u, " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.");
    line(u);
    line(u);
}

// The listing line, the restraint and the CIF bond line of an accepted distance.
void distance_outputs(Search& s, int i, const Neighbour& n) {
    Outputs& out = s.out;
    const std::string vs = value_sigma(n.d, n.sd);
    if (out.listing) {
        std::string text;
        LTMD_Text_Utilities::Triplet_To_Fraction_Text_Upto9(n.t, text);
        const std::string op_text =
            std::size_t(n.op) < s.group.SYMOPSYMB.size() ? std::string(Trim_Right(s.group.SYMOPSYMB[std::size_t(n.op)])) : "";
        runtime::Write(out.listing, "(1X,3I4,A,A,A,A,A,A12,3F8.4,2X,A,T85,A)", i + 1, n.atom + 1, n.op + 1, "  (",
                       s.disp_i, ")-(", n.display, "):", vs, n.x, Fixed(text, 40), op_text);
    }
    if (out.restraints)
        add_restraint(out, s.label_i, n.label, n.op + 1, n.t, s.group.SYMOP[std::size_t(n.op)].Translation, n.d, n.sd);
    if (out.cif) {
        ++out.cif_bonds_offered;
        if (out.cif_bonds.size() < std::size_t(Max_CIF_Bonds))
            out.cif_bonds.push_back(cif_label(s.label_i, 4) + "  " + cif_label(n.label, 4) + " " + vs.substr(0, 12) +
                                    site_code(n.op + 1, n.t) + " ?  ");
    }
}

// The neighbours of atom i into row i of the table and the working lists; false when they are
// more than the table's slots.
bool distances_around(Search& s, int i) {
    Coordination_Table_Type& table = Coordination_Table;
    const LTMD_Atom_Lists::Site_Atom_Type& centre = s.atoms.Atom[std::size_t(i)];
    const Vec3<float> xi = centre.X;
    if (s.out.listing) distance_header(s, xi);
    int count = 0;
    bool overflow = false;
    Neighbour n;
    n.atom = -1;
    Vec3<float> sigma_j{};
    detail::For_Each_Candidate(s.grid, xi, s.scratch, [&](int index, const Vec3<float>& x, const Vec3<float>& t) {
        const int j = index / s.grid.per_partner;
        if (j != n.atom) {
            n.atom = j;
            s.work.taken.assign(1, xi);
            const LTMD_Atom_Lists::Site_Atom_Type& a = s.atoms.Atom[std::size_t(j)];
            sigma_j = a.X_Std;
            if (s.any_text) {
                n.label = Field(a.Label, 20);
                n.display = Display_Label(a.Label);
            }
        }
        for (const Vec3<float>& p : s.work.taken)
            if (detail::Coordinate_Difference(p, x) <= 0.001f) return true;
        // The distance alone first (the same arithmetic as the propagation's), so that the
        // uncertainty is propagated only for accepted neighbours.
        const float d = detail::Cartesian_Distance(s.cell.Cr_Orth_cel, x, xi);
        if (d > s.dmax || d < 0.001f) return true;
        const int op = index % s.grid.per_partner;
        const LTMD::Mat3<int>& r = s.group.SYMOP[std::size_t(op)].Rotation;
        Image_Distance_Sigma(s.cell, s.derivatives, xi, x, centre.X_Std, sigma_j, Unit_Rotation, r, j == i, n.d, n.sd);
        if (count >= s.max_neighb) {
            overflow = true;
            return false;
        }
        n.op = op;
        n.x = x;
        n.t = t;
        table.DIST(i, count) = n.d;
        table.DIST_SIG(i, count) = n.sd;
        table.N_COOATM(i, count) = j + 1;
        table.N_SYMOP(i, count) = n.op + 1;
        table.NEIGHB_TRANSL(i, count) = t;
        s.work.taken.push_back(x);
        s.work.position[std::size_t(count)] = x;
        s.work.sigma[std::size_t(count)] = sigma_j;
        s.work.rotation[std::size_t(count)] = r;
        s.work.translation[std::size_t(count)] = t;
        ++count;
        if (s.any_text) distance_outputs(s, i, n);
        return true;
    });
    if (overflow) return false;
    table.COORD_NUM[std::size_t(i)] = count;
    return true;
}

// Angles and their standard uncertainties from the three distances of the triangle.
void solve_triangle(Triangle& a) {
    const float dij = a.dij, dik = a.dik, djk = a.djk;
    a.ti = LTMD_Numerics::Arccos_Deg_Single((dij / dik + dik / dij - djk * djk / dij / dik) * 0.5f);
    a.tk = LTMD_Numerics::Arccos_Deg_Single((djk / dik + dik / djk - dij * dij / djk / dik) * 0.5f);
    a.tj = 180.0f - a.ti - a.tk;
    const auto root_degrees = [](float x, float y, float z) { return float(double(std::sqrt(x * x + y * y + z * z)) * Degrees); };
    a.sti = root_degrees(djk * a.sjk / (dij * dik), a.sij / dij, a.sik / dik);
    a.stk = root_degrees(dij * a.sij / (dik * djk), a.sjk / djk, a.sik / dik);
    a.stj = root_degrees(dik * a.sik / (dij * djk), a.sij / dij, a.sjk / djk);
}

// The listing block, the help lines, the AFIX lines and the CIF angle line of a triangle.
void angle_outputs(Search& s, int i, const Triangle& a) {
    const Coordination_Table_Type& table = Coordination_Table;
    Outputs& out = s.out;
    const int kj = table.N_SYMOP(i, a.m1), kk = table.N_SYMOP(i, a.m2);
    const Vec3<float>& trans_j = s.work.translation[std::size_t(a.m1)];
    const Vec3<float>& trans_k = s.work.translation[std::size_t(a.m2)];
    const std::string& label_j = s.atoms.Atom[std::size_t(table.N_COOATM(i, a.m1) - 1)].Label;
    const std::string& label_k = s.atoms.Atom[std::size_t(table.N_COOATM(i, a.m2) - 1)].Label;
    const std::string dj = Display_Label(label_j);
    const std::string dk = Display_Label(label_k);
    const std::string vi = value_sigma(a.ti, a.sti);
    if (out.listing) {
        const char* angle_line = "(4X,'(',A,')-(',A,')-(',A,'):',A12)";
        line(out.listing);
        const auto& distance = s.work.distance_text;
        line(out.listing, "     Atm-1   Atm-2   Atm-3           " + Field(" d12 =" + distance[std::size_t(a.m1)], 21) +
                              Field("  d23 =" + distance[std::size_t(a.m2)], 21) +
                              Field("   d13 =" + value_sigma(a.djk, a.sjk), 21));
        runtime::Write(out.listing, angle_line, dj, s.disp_i, dk, vi);
        runtime::Write(out.listing, angle_line, s.disp_i, dk, dj, value_sigma(a.tk, a.stk));
        runtime::Write(out.listing, angle_line, s.disp_i, dj, dk, value_sigma(a.tj, a.stj));
        runtime::Write(out.listing, "(9X,'(',A,') :',3F9.5,2X,'(',A,') :',3F9.5)", dj, s.work.position[std::size_t(a.m1)],
                       dk, s.work.position[std::size_t(a.m2)]);
    }
    if (out.restraints) {
        const Vec3<float>& tau_j = s.group.SYMOP[std::size_t(kj - 1)].Translation;
        const Vec3<float>& tau_k = s.group.SYMOP[std::size_t(kk - 1)].Translation;
        const Vec3<float> Tj = {trans_j[0] + tau_j[0], trans_j[1] + tau_j[1], trans_j[2] + tau_j[2]};
        const Vec3<float> Tk = {trans_k[0] + tau_k[0], trans_k[1] + tau_k[1], trans_k[2] + tau_k[2]};
        const int itj = out.it[std::size_t(kj - 1)], itk = out.it[std::size_t(kk - 1)];
        const char* help = "(A4,1X,A4,1X,A4,1X,I3,I4,1X,3F8.4,1X,3F8.4,2F7.2)";
        const int unit = out.file.Unit();
        out.file.Check(runtime::Write(unit, help, Fixed(s.label_i, 20), Fixed(dj, 5), Fixed(dk, 5), itj, itk, Tj, Tk, a.tj, a.stj));
        out.file.Check(runtime::Write(unit, help, Fixed(s.label_i, 20), Fixed(dk, 5), Fixed(dj, 5), itk, itj, Tk, Tj, a.tk, a.stk));
        const std::string head = "  " + std::string(Trim_Right(s.label_i)) + " ";
        const std::string first = Field(runtime::Format("(A,2F9.3)", "AFIX ", a.tj, a.stj) + head + std::string(Trim_Right(dj)) +
                                            suffix_of(kj, trans_j) + " " + std::string(Trim_Right(dk)) + suffix_of(kk, trans_k),
                                        Table_Line);
        const std::string second = Field(runtime::Format("(A,2F9.3)", "AFIX ", a.tk, a.stk) + head + std::string(Trim_Right(dk)) +
                                             suffix_of(kk, trans_k) + " " + std::string(Trim_Right(dj)) + suffix_of(kj, trans_j),
                                         Table_Line);
        if (out.afix.empty()) {  // the first two lines are stored without the repeat test
            out.afix = {first, second};
            out.afix_offered = 2;
        } else {
            add_afix(out, first);
            add_afix(out, second);
        }
    }
    if (out.cif && a.ti > 45.0f) {
        // a label longer than the 5 columns is written whole, so that the loop names its atom
        const auto cif_angle_label = [](const std::string& label, const std::string& display) {
            return Trim_Right(label).size() > 5 ? std::string(Trim_Right(label)) : display;
        };
        ++out.cif_angles_offered;
        if (out.cif_angles.size() < std::size_t(Max_CIF_Angles))
            out.cif_angles.push_back(cif_angle_label(label_j, dj) + " " +
                                     cif_angle_label(s.atoms.Atom[std::size_t(i)].Label, s.disp_i) + " " +
                                     cif_angle_label(label_k, dk) + vi.substr(0, 12) + " " +
                                     site_code(kj, trans_j) +
                                     " " + site_code(kk, trans_k) + " ?");
    }
}

// Every pair of neighbours of atom i within dangl. The angles have no effect but the outputs.
void angles_around(Search& s, int i) {
    const Coordination_Table_Type& table = Coordination_Table;
    const Vec3<float> xi = s.atoms.Atom[std::size_t(i)].X;
    if (s.out.restraints) put(s.out.file, "=> Help for possible angle restraints around atom " + s.label_i);
    if (s.out.listing) {
        line(s.out.listing);
        line(s.out.listing);
        line(s.out.listing, hyphens(3, 55));
        runtime::Write(s.out.listing, "(A,A,3F8.4)", "   -  Angles around atom: ", s.disp_i, xi);
        line(s.out.listing, hyphens(3, 55));
        line(s.out.listing);
    }
    const int count = table.COORD_NUM[std::size_t(i)];
    // The text of each bond within dangl, written once per bond rather than once per triangle.
    if (s.out.listing) {
        s.work.distance_text.resize(std::size_t(std::max(count, 0)));
        for (int m = 0; m < count; ++m) {
            const float d = table.DIST(i, m);
            if (!(d < 0.001f || d > s.dangl)) s.work.distance_text[std::size_t(m)] = value_sigma(d, table.DIST_SIG(i, m));
        }
    }
    Triangle a;
    for (a.m1 = 0; a.m1 < count; ++a.m1) {
        a.dij = table.DIST(i, a.m1);
        if (a.dij < 0.001f || a.dij > s.dangl) continue;
        for (a.m2 = a.m1 + 1; a.m2 < count; ++a.m2) {
            a.dik = table.DIST(i, a.m2);
            if (a.dik < 0.001f || a.dik > s.dangl) continue;
            const std::size_t p1 = std::size_t(a.m1), p2 = std::size_t(a.m2);
            Image_Distance_Sigma(s.cell, s.derivatives, s.work.position[p2], s.work.position[p1], s.work.sigma[p2],
                                 s.work.sigma[p1], s.work.rotation[p2], s.work.rotation[p1],
                                 table.N_COOATM(i, a.m1) == table.N_COOATM(i, a.m2), a.djk, a.sjk);
            if (a.djk < 1.0e-4f) continue;  // two neighbours on one place span no triangle
            a.sij = table.DIST_SIG(i, a.m1);
            a.sik = table.DIST_SIG(i, a.m2);
            solve_triangle(a);
            angle_outputs(s, i, a);
        }
    }
}

// The restraints file opened on its unit with its header, and the reference rotation of each
// operator; false when the file cannot be opened.
bool open_restraints(Search& s, int unit, std::string_view name, int n_ops) {
    Outputs& out = s.out;
    out.restraints = true;
    if (!out.file.Open(restraints_target(name), runtime::Form::Formatted, unit)) return false;
    restraints_header(out.file);
    // The symmetry module reports an operator without a reference rotation; here it gets 0.
    LTMD_Error_Pairs::Saved_Error_Pair keep(LTMD_Space_Group_Operations::Space_Group_Error,
                                            LTMD_Space_Group_Operations::Space_Group_Error_Message);
    const bool hexagonal = s.group.Hexagonal_Axes;
    const int first = hexagonal ? LTMD_Space_Group_Operations::First_Hexagonal_Rotation : 1;
    const int last = hexagonal ? LTMD_Space_Group_Operations::Last_Hexagonal_Rotation : 24;
    out.it.assign(std::size_t(n_ops), 0);
    for (int k = 0; k < n_ops; ++k)
        LTMD_Space_Group_Operations::Reference_Rotation_Index(s.group.SYMOP[std::size_t(k)].Rotation, first, last,
                                                              out.it[std::size_t(k)]);
    return true;
}

}  // namespace

void Write_Restraints_File(float dmax, float dangl, const Cell_Type& cell, const Symmetry_Group_Type& group,
                           const Site_Atom_List_Type& atoms, std::optional<int> listing_unit,
                           std::optional<int> restraints_unit, std::optional<int> cif_unit,
                           std::optional<std::string_view> file_name) {
    Search s(cell, group, atoms);
    s.dmax = dmax;
    s.dangl = dangl;
    s.out.listing = listing_unit && *listing_unit > 0 ? *listing_unit : 0;
    const int n = detail::Start_Search(atoms, group, dmax, s.max_neighb);
    if (n < 0) return;
    const int n_ops = detail::Held_Operators(group, group.Multiplicity);
    // The derivatives belong to the frame of the cell's own crystal-to-orthonormal matrix: with
    // those of another frame the uncertainties of oblique cells come out wrong.
    LTMD_Unit_Cell::Cell_Matrix_Derivatives(cell, s.derivatives, std::string_view(&cell.Cart_Frame, 1));

    if (restraints_unit) {
        const std::string_view name = file_name ? *file_name : Default_Restraints_File;
        if (!open_restraints(s, *restraints_unit, name, n_ops)) {
            Set_Distance_Geometry_Error(" => Error opening the restraints file: " + std::string(Trim_Right(name)));
            return;
        }
    }
    if (cif_unit) {
        s.out.cif = *cif_unit;
        cif_header(*cif_unit, group, n_ops);
    }
    s.any_text = s.out.listing > 0 || s.out.restraints || s.out.cif;

    const std::array<int, 3> range = {detail::Translation_Range(dmax / cell.Lengths[0] + 1.5f),
                                      detail::Translation_Range(dmax / cell.Lengths[1] + 1.5f),
                                      detail::Translation_Range(dmax / cell.Lengths[2] + 1.5f)};
    detail::Build_Image_Grid(detail::Operator_Images(group, n_ops, atoms, n), std::max(n_ops, 1),
                             detail::Plane_Spacings(cell), dmax, range, {}, s.grid);
    const std::size_t slots = std::size_t(std::max(s.max_neighb, 0));
    s.work.position.resize(slots);
    s.work.sigma.resize(slots);
    s.work.rotation.resize(slots);
    s.work.translation.resize(slots);

    for (int i = 0; i < n; ++i) {
        const std::string& label = atoms.Atom[std::size_t(i)].Label;
        s.label_i = s.any_text ? Field(label, 20) : std::string();
        s.disp_i = Display_Label(label);
        if (!distances_around(s, i)) {
            Set_Distance_Geometry_Error(" => Too many distances around atom: " + s.disp_i);
            return;  // the restraints file is discarded; the CIF unit keeps its header
        }
        if (dangl > 0.001f && s.any_text) angles_around(s, i);
    }

    if (s.out.restraints) {
        restraints_summary(s.out.file, s.out);
        if (!s.out.file.Commit()) {
            Set_Distance_Geometry_Error(" => Error writing the restraints file: " + s.out.file.Target());
            return;
        }
    }
    if (s.out.cif) cif_loops(*s.out.cif, s.out);
    const std::string full = full_tables(s.out);
    if (!full.empty()) Set_Distance_Geometry_Error(full);
}

}  // namespace LTMD_Distance_Geometry
