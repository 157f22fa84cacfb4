// Distances and angles with standard uncertainties around every atom: the coordination table,
// the listing, the restraints file and the CIF geometry loops.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "library/geometry/distance_geometry_internal.hpp"
#include "library/geometry/distance_geometry_search.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_numbers.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/symmetry/space_group_report.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Distance_Geometry {

using detail::Display_Label;
using detail::Field;
using detail::Trimmed;
using runtime::Fixed;

void Fractional_Points_Distance_Sigma(const Cell_Type& cell, const Cell_Matrix_Derivative_Set& derivatives,
                                      const Vec3<float>& x0, const Vec3<float>& x1, const Vec3<float>& sx0,
                                      const Vec3<float>& sx1, float& d, float& sd) {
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
    float S = 0.0f;
    for (int c = 0; c < 3; ++c) S += (h[c] * sx1[c]) * (h[c] * sx1[c]);
    for (int c = 0; c < 3; ++c) S += (h[c] * sx0[c]) * (h[c] * sx0[c]);
    for (int c = 0; c < 3; ++c) S += (g[std::size_t(c)] * cell.Lengths_Std[c]) * (g[std::size_t(c)] * cell.Lengths_Std[c]);
    for (int c = 0; c < 3; ++c) {
        const double t = double(g[std::size_t(3 + c)] * cell.Angles_Std[c]) * to_radians;
        S = float(double(S) + t * t);
    }
    sd = std::sqrt(S) / d;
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

// The restraints file, written to a temporary file beside its target and renamed over it
// when the call completes, so that a failed call leaves an earlier file as it was.
struct Restraints_File {
    int unit = 0;
    std::string target;
    std::string temporary;
    bool open = false;

    bool Open(int u, std::string_view name) {
        unit = u;
        const std::string given = Trimmed(name);
        std::string slashed = given;
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        target = runtime::Resolve_File_Name(given).value_or(slashed);
        temporary = target + ".tmp";
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        open = !given.empty() && runtime::Open(unit, temporary, options).ok();
        return open;
    }
    void Discard() {
        if (!open) return;
        runtime::Close(unit);
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        open = false;
    }
    bool Commit() {
        if (!open) return false;
        open = false;
        const bool closed = runtime::Close(unit).ok();
        std::error_code ec;
        if (closed) std::filesystem::rename(temporary, target, ec);
        if (!closed || ec) {
            std::filesystem::remove(temporary, ec);
            return false;
        }
        return true;
    }
    ~Restraints_File() { Discard(); }
};

// Everything one call writes besides the coordination table.
struct Outputs {
    int listing = 0;  // > 0 when the listing is on
    bool restraints = false;
    Restraints_File file;
    std::optional<int> cif;
    std::vector<int> it;  // reference rotation index of each operator
    std::vector<std::string> records, dfix, afix, cif_bonds, cif_angles;
    long long records_offered = 0, afix_offered = 0, cif_bonds_offered = 0, cif_angles_offered = 0;
};

// The atom being searched and its accepted neighbours, in slot order.
struct Centre_Work {
    std::vector<Vec3<float>> position, sigma, translation;
    std::vector<Vec3<float>> taken;
};

void restraints_header(int unit) {
    line(unit, " FILE with lines for soft distance and angle constraints (restraints).");
    line(unit, " It is intended to help editing RCF files with restraints by pasting, ");
    line(unit, " after correcting the values as wished, to the appropriate lines.  ");
    line(unit, " Lines with repeated identical distances have been excluded because symmetry ");
    line(unit, " already force a hard constraint.");
    line(unit, " Accidental coincidences have also been excluded, check that in list of distances! ");
    line(unit);
    line(unit, " Warning! ");
    line(unit, " Symmetry constrained angles have not been eliminated,");
    line(unit, " this has to be performed by hand!");
    line(unit);
}

void cif_header(int unit, const Symmetry_Group_Type& group, int n_ops) {
    const std::string rule = "#=============================================================================#";
    line(unit, " ");
    line(unit, rule);
    line(unit, "#                      UNIT CELL INFORMATION                                  #");
    line(unit, rule);
    line(unit, "_symmetry_cell_setting                " + Trimmed(group.Crystal_System));
    line(unit, "_symmetry_space_group_name_H-M       '" + Trimmed(group.HM_Symbol) + "'");
    line(unit, "_symmetry_space_group_name_Hall      '" + Trimmed(group.Hall_Symbol) + "'");
    line(unit, " ");
    line(unit, "loop_");
    line(unit, "    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
    for (int k = 0; k < n_ops; ++k) {
        const std::string text = std::size_t(k) < group.SYMOPSYMB.size() ? Trimmed(group.SYMOPSYMB[std::size_t(k)]) : "";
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
        for (const std::string& s : out.cif_bonds) line(unit, Trimmed(s));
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
        for (const std::string& s : out.cif_angles) line(unit, Trimmed(s));
    }
}

void restraints_summary(int unit, const Outputs& out) {
    const int n = int(out.records.size());
    const int a = int(out.afix.size());
    line(unit);
    line(unit, "=> Total number of independent distances: " + runtime::Format("(I5)", n));
    line(unit, "   List of possible restraints: ");
    line(unit);
    line(unit, " At1   At2  ITnum     T1        T2        T3          DIST   SIGMA");
    for (const std::string& r : out.records) line(unit, "  " + r);
    line(unit);
    line(unit, "   ========================================= ");
    line(unit, "   List of possible restraints in LMK format ");
    line(unit, "   ========================================= ");
    line(unit);
    line(unit);
    line(unit, "=> Total number of independent distance restraints: " + runtime::Format("(I5)", n));
    for (const std::string& r : out.dfix) line(unit, r);
    line(unit);
    line(unit, "=> Total number of possible angle restraints: " + runtime::Format("(I5)", a));
    for (const std::string& r : out.afix) line(unit, r);
}

// A distance restraint, unless a stored one has the same two labels (either order) and the
// same printed distance and uncertainty; once the table is full the last line is replaced.
void add_restraint(Outputs& out, const std::string& label_i, const std::string& label_j, int op,
                   const Vec3<float>& t, const Vec3<float>& tau, float d, float sd) {
    const Vec3<float> T = {t[0] + tau[0], t[1] + tau[1], t[2] + tau[2]};
    const int it = op >= 1 && std::size_t(op) <= out.it.size() ? out.it[std::size_t(op - 1)] : 0;
    const std::string record = Field(runtime::Format("(A4,2X,A4,I5,3F10.5,5X,2F7.4)", Fixed(label_i, 20),
                                                     Fixed(label_j, 20), it, T, d, sd),
                                     Table_Line);
    const std::string_view a = std::string_view(record).substr(0, 4), b = std::string_view(record).substr(6, 4);
    const std::string_view tail = std::string_view(record).substr(50);
    for (auto r = out.records.rbegin(); r != out.records.rend(); ++r) {
        const std::string_view ra = std::string_view(*r).substr(0, 4), rb = std::string_view(*r).substr(6, 4);
        if (((ra == a && rb == b) || (ra == b && rb == a)) && std::string_view(*r).substr(50) == tail) return;
    }
    ++out.records_offered;
    const std::string dfix = Field(runtime::Format("(A,2F9.5,2X,A,2X,A)", "DFIX ", d, sd, Trimmed(label_i),
                                                   Trimmed(label_j)) +
                                       suffix_of(op, t),
                                   Table_Line);
    if (out.records.size() < std::size_t(Max_Restraints)) {
        out.records.push_back(record);
        out.dfix.push_back(dfix);
    } else {
        out.records.back() = record;
        out.dfix.back() = dfix;
    }
}

// An angle restraint line, unless a stored one has the same text up to and including its
// first "_" (the whole line when it holds none).
void add_afix(Outputs& out, const std::string& text) {
    const std::string trimmed = Trimmed(text);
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

}  // namespace

void Write_Restraints_File(float dmax, float dangl, const Cell_Type& cell, const Symmetry_Group_Type& group,
                           const Site_Atom_List_Type& atoms, std::optional<int> listing_unit,
                           std::optional<int> restraints_unit, std::optional<int> cif_unit,
                           std::optional<std::string_view> file_name) {
    Outputs out;
    out.listing = listing_unit && *listing_unit > 0 ? *listing_unit : 0;
    Clear_Distance_Geometry_Error();
    int max_neighb = 0;
    Allocate_Coordination_Table(atoms.N_Atoms, group.Multiplicity, dmax, max_neighb);
    if (Distance_Geometry_Error) return;
    const int n = detail::Readable_Atoms(atoms);
    std::string bad_label;
    if (n < 0) {
        Set_Distance_Geometry_Error(" => The atom list holds fewer atoms than its count");
        return;
    }
    if (detail::First_Non_Finite_Atom(atoms, n, bad_label)) {
        Set_Distance_Geometry_Error(" => Non-finite coordinates of atom: " + bad_label);
        return;
    }
    const int n_ops = detail::Held_Operators(group, group.Multiplicity);
    Cell_Matrix_Derivative_Set derivatives{};
    // The derivatives belong to the frame of the cell's own crystal-to-orthonormal matrix.
    LTMD_Unit_Cell::Cell_Matrix_Derivatives(cell, derivatives, std::string_view(&cell.Cart_Frame, 1));

    if (restraints_unit) {
        out.restraints = true;
        const std::string_view name = file_name ? *file_name : Default_Restraints_File;
        if (!out.file.Open(*restraints_unit, name)) {
            Set_Distance_Geometry_Error(" => Error opening the restraints file: " + Trimmed(name));
            return;
        }
        restraints_header(out.file.unit);
        LTMD_Error_Pairs::Saved_Error_Pair keep(LTMD_Space_Group_Operations::Space_Group_Error,
                                                LTMD_Space_Group_Operations::Space_Group_Error_Message);
        const int first = group.Hexagonal_Axes ? LTMD_Space_Group_Operations::First_Hexagonal_Rotation : 1;
        const int last = group.Hexagonal_Axes ? LTMD_Space_Group_Operations::Last_Hexagonal_Rotation : 24;
        out.it.assign(std::size_t(n_ops), 0);
        for (int k = 0; k < n_ops; ++k)
            LTMD_Space_Group_Operations::Reference_Rotation_Index(group.SYMOP[std::size_t(k)].Rotation, first, last,
                                                                  out.it[std::size_t(k)]);
    }
    if (cif_unit) {
        out.cif = *cif_unit;
        cif_header(*cif_unit, group, n_ops);
    }

    const std::array<int, 3> range = {detail::Translation_Range(dmax / cell.Lengths[0] + 1.5f),
                                      detail::Translation_Range(dmax / cell.Lengths[1] + 1.5f),
                                      detail::Translation_Range(dmax / cell.Lengths[2] + 1.5f)};
    detail::Image_Grid grid;
    detail::Build_Image_Grid(detail::Operator_Images(group, n_ops, atoms, n), std::max(n_ops, 1),
                             detail::Plane_Spacings(cell), dmax, range, {}, grid);

    Coordination_Table_Type& table = Coordination_Table;
    Centre_Work work;
    work.position.resize(std::size_t(std::max(max_neighb, 0)));
    work.sigma.resize(work.position.size());
    work.translation.resize(work.position.size());
    std::vector<int> scratch;
    const bool any_text = out.listing > 0 || out.restraints || out.cif;
    const std::string angle_line = "(4X,'(',A,')-(',A,')-(',A,'):',A12)";

    for (int i = 0; i < n; ++i) {
        const LTMD_Atom_Lists::Site_Atom_Type& centre = atoms.Atom[std::size_t(i)];
        const Vec3<float> xi = centre.X;
        const std::string label_i = any_text ? Field(centre.Label, 20) : std::string();
        const std::string disp_i = Display_Label(centre.Label);
        if (out.listing) {
            line(out.listing);
            line(out.listing);
            line(out.listing, hyphens(4, 67));
            runtime::Write(out.listing, "(A,F8.4,A,A,3F8.4)", "    Distances less than", dmax, "  to atom: ", disp_i, xi);
            line(out.listing, hyphens(4, 67));
            for (int e = 0; e < 4; ++e) line(out.listing);
            line(out.listing,
                 " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.");
            line(out.listing);
            line(out.listing);
        }
        int count = 0;
        int partner = -1;
        bool overflow = false;
        std::string label_j, disp_j;
        Vec3<float> sigma_j{};
        detail::For_Each_Candidate(grid, xi, scratch, [&](int index, const Vec3<float>& x, const Vec3<float>& t) {
            const int j = index / grid.per_partner;
            const int k = index % grid.per_partner;
            if (j != partner) {
                partner = j;
                work.taken.assign(1, xi);
                const LTMD_Atom_Lists::Site_Atom_Type& a = atoms.Atom[std::size_t(j)];
                sigma_j = a.X_Std;
                if (any_text) {
                    label_j = Field(a.Label, 20);
                    disp_j = Display_Label(a.Label);
                }
            }
            for (const Vec3<float>& p : work.taken)
                if (detail::Coordinate_Difference(p, x) <= 0.001f) return true;
            float d = 0.0f, sd = 0.0f;
            Fractional_Points_Distance_Sigma(cell, derivatives, xi, x, centre.X_Std, sigma_j, d, sd);
            if (d > dmax || d < 0.001f) return true;
            if (count >= max_neighb) {
                overflow = true;
                return false;
            }
            table.DIST(i, count) = d;
            table.DIST_SIG(i, count) = sd;
            table.N_COOATM(i, count) = j + 1;
            table.N_SYMOP(i, count) = k + 1;
            table.NEIGHB_TRANSL(i, count) = t;
            work.taken.push_back(x);
            work.position[std::size_t(count)] = x;
            work.sigma[std::size_t(count)] = sigma_j;
            work.translation[std::size_t(count)] = t;
            ++count;
            if (!any_text) return true;
            const std::string vs = value_sigma(d, sd);
            if (out.listing) {
                std::string text;
                LTMD_Text_Utilities::Triplet_To_Fraction_Text_Upto9(t, text);
                const std::string op_text =
                    std::size_t(k) < group.SYMOPSYMB.size() ? Trimmed(group.SYMOPSYMB[std::size_t(k)]) : "";
                runtime::Write(out.listing, "(1X,3I4,A,A,A,A,A,A12,3F8.4,2X,A,T85,A)", i + 1, j + 1, k + 1, "  (",
                               disp_i, ")-(", disp_j, "):", vs, x, Fixed(text, 40), op_text);
            }
            if (out.restraints)
                add_restraint(out, label_i, label_j, k + 1, t, group.SYMOP[std::size_t(k)].Translation, d, sd);
            if (out.cif) {
                ++out.cif_bonds_offered;
                if (out.cif_bonds.size() < std::size_t(Max_CIF_Bonds))
                    out.cif_bonds.push_back(label_i.substr(0, 4) + "  " + label_j.substr(0, 4) + " " +
                                            vs.substr(0, 12) + site_code(k + 1, t) + " ?  ");
            }
            return true;
        });
        if (overflow) {
            Set_Distance_Geometry_Error(" => Too many distances around atom: " + disp_i);
            return;  // the restraints file is discarded; the CIF unit keeps its header
        }
        table.COORD_NUM[std::size_t(i)] = count;

        // The angles have no effect but the listing, the help lines and the CIF loop.
        if (!(dangl > 0.001f) || !any_text) continue;
        if (out.restraints) line(out.file.unit, "=> Help for possible angle restraints around atom " + label_i);
        if (out.listing) {
            line(out.listing);
            line(out.listing);
            line(out.listing, hyphens(3, 55));
            runtime::Write(out.listing, "(A,A,3F8.4)", "   -  Angles around atom: ", disp_i, xi);
            line(out.listing, hyphens(3, 55));
            line(out.listing);
        }
        for (int m1 = 0; m1 < count; ++m1) {
            const float dij = table.DIST(i, m1);
            if (dij < 0.001f || dij > dangl) continue;
            for (int m2 = m1 + 1; m2 < count; ++m2) {
                const float dik = table.DIST(i, m2);
                if (dik < 0.001f || dik > dangl) continue;
                float djk = 0.0f, sjk = 0.0f;
                Fractional_Points_Distance_Sigma(cell, derivatives, work.position[std::size_t(m2)],
                                                 work.position[std::size_t(m1)], work.sigma[std::size_t(m2)],
                                                 work.sigma[std::size_t(m1)], djk, sjk);
                if (djk < 1.0e-4f) continue;
                const float sij = table.DIST_SIG(i, m1), sik = table.DIST_SIG(i, m2);
                const float ti = LTMD_Numerics::Arccos_Deg_Single((dij / dik + dik / dij - djk * djk / dij / dik) * 0.5f);
                const float tk = LTMD_Numerics::Arccos_Deg_Single((djk / dik + dik / djk - dij * dij / djk / dik) * 0.5f);
                const float tj = 180.0f - ti - tk;
                const auto root_degrees = [](float a, float b, float c) {
                    return float(double(std::sqrt(a * a + b * b + c * c)) * Degrees);
                };
                const float sti = root_degrees(djk * sjk / (dij * dik), sij / dij, sik / dik);
                const float stk = root_degrees(dij * sij / (dik * djk), sjk / djk, sik / dik);
                const float stj = root_degrees(dik * sik / (dij * djk), sij / dij, sjk / djk);

                const int j = table.N_COOATM(i, m1) - 1, k = table.N_COOATM(i, m2) - 1;
                const int kj = table.N_SYMOP(i, m1), kk = table.N_SYMOP(i, m2);
                const Vec3<float>& trans_j = work.translation[std::size_t(m1)];
                const Vec3<float>& trans_k = work.translation[std::size_t(m2)];
                const std::string dj = Display_Label(atoms.Atom[std::size_t(j)].Label);
                const std::string dk = Display_Label(atoms.Atom[std::size_t(k)].Label);
                const std::string vi = value_sigma(ti, sti);
                if (out.listing) {
                    line(out.listing);
                    line(out.listing, "     Atm-1   Atm-2   Atm-3           " +
                                          Field(" d12 =" + value_sigma(dij, sij), 21) +
                                          Field("  d23 =" + value_sigma(dik, sik), 21) +
                                          Field("   d13 =" + value_sigma(djk, sjk), 21));
                    runtime::Write(out.listing, angle_line, dj, disp_i, dk, vi);
                    runtime::Write(out.listing, angle_line, disp_i, dk, dj, value_sigma(tk, stk));
                    runtime::Write(out.listing, angle_line, disp_i, dj, dk, value_sigma(tj, stj));
                    runtime::Write(out.listing, "(9X,'(',A,') :',3F9.5,2X,'(',A,') :',3F9.5)", dj,
                                   work.position[std::size_t(m1)], dk, work.position[std::size_t(m2)]);
                }
                if (out.restraints) {
                    const Vec3<float>& tau_j = group.SYMOP[std::size_t(kj - 1)].Translation;
                    const Vec3<float>& tau_k = group.SYMOP[std::size_t(kk - 1)].Translation;
                    const Vec3<float> Tj = {trans_j[0] + tau_j[0], trans_j[1] + tau_j[1], trans_j[2] + tau_j[2]};
                    const Vec3<float> Tk = {trans_k[0] + tau_k[0], trans_k[1] + tau_k[1], trans_k[2] + tau_k[2]};
                    const int itj = out.it[std::size_t(kj - 1)], itk = out.it[std::size_t(kk - 1)];
                    const char* help = "(A4,1X,A4,1X,A4,1X,I3,I4,1X,3F8.4,1X,3F8.4,2F7.2)";
                    runtime::Write(out.file.unit, help, Fixed(label_i, 20), Fixed(dj, 5), Fixed(dk, 5), itj, itk, Tj, Tk,
                                   tj, stj);
                    runtime::Write(out.file.unit, help, Fixed(label_i, 20), Fixed(dk, 5), Fixed(dj, 5), itk, itj, Tk, Tj,
                                   tk, stk);
                    const std::string head = "  " + Trimmed(label_i) + " ";
                    const std::string a = Field(runtime::Format("(A,2F9.3)", "AFIX ", tj, stj) + head + Trimmed(dj) +
                                                    suffix_of(kj, trans_j) + " " + Trimmed(dk) + suffix_of(kk, trans_k),
                                                Table_Line);
                    const std::string b = Field(runtime::Format("(A,2F9.3)", "AFIX ", tk, stk) + head + Trimmed(dk) +
                                                    suffix_of(kk, trans_k) + " " + Trimmed(dj) + suffix_of(kj, trans_j),
                                                Table_Line);
                    if (out.afix.empty()) {
                        out.afix = {a, b};
                        out.afix_offered = 2;
                    } else {
                        add_afix(out, a);
                        add_afix(out, b);
                    }
                }
                if (out.cif && ti > 45.0f) {
                    ++out.cif_angles_offered;
                    if (out.cif_angles.size() < std::size_t(Max_CIF_Angles))
                        out.cif_angles.push_back(dj + " " + disp_i + " " + dk + vi.substr(0, 12) + " " +
                                                 site_code(kj, trans_j) + " " + site_code(kk, trans_k) + " ?");
                }
            }
        }
    }

    if (out.restraints) {
        restraints_summary(out.file.unit, out);
        if (!out.file.Commit()) {
            Set_Distance_Geometry_Error(" => Error writing the restraints file: " + out.file.target);
            return;
        }
    }
    if (out.cif) cif_loops(*out.cif, out);
    const std::string full = full_tables(out);
    if (!full.empty()) Set_Distance_Geometry_Error(full);
}

}  // namespace LTMD_Distance_Geometry
