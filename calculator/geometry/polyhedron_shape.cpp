#include "calculator/geometry/polyhedron_shape.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "calculator/geometry/atom_lookup.hpp"
#include "calculator/geometry/cif_geometry_loops.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cell_object.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/crystal/unit_cell_conversions.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_polyhedra.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;
using Point = std::array<float, 3>;

constexpr int Max_Poly_Atoms = 30;

// The first four characters of a label, blank-filled.
std::string First4(std::string_view label) {
    std::string s(label.substr(0, std::min<std::size_t>(4, label.size())));
    s.resize(4, ' ');
    return s;
}

// A file name made from a label keeps letters, digits and a few safe signs; path and other
// characters become "_".
std::string File_Safe(std::string_view label) {
    std::string s(label);
    for (char& c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' || c == '.')) c = '_';
    if (s.find("..") != std::string::npos || (!s.empty() && s[0] == '.')) std::replace(s.begin(), s.end(), '.', '_');
    return s;
}

std::string Coords(const Point& p, const char* format) { return runtime::Format(format, p[0], p[1], p[2]); }

// The search around the central atom: its position, label and reach, the ligands kept for the
// polyhedron (the central atom first) and the count of images found.
struct Connect_Search {
    Point x0{};
    std::string label_1;  // the central atom's label, 16 characters
    float dmax = 0.0f;
    bool cif = false;
    Mat3<float> orth{};
    std::array<float, 3> reach{};
    std::vector<Point> poly;
    std::vector<std::string> poly_label;
    bool poly_full_told = false, cif_full_told = false;
    int id = 0;
};

// The lattice translations are searched over the range that can bring an image within d_max:
// d_max times the reciprocal length on each axis about the central atom. Returns the failure
// flag of the inversion of the orthogonalisation matrix.
int Search_Range(Connect_Search& c, const Cell_And_Beam_Data& cell) {
    const auto& p = cell.PARAM;
    ORTHOG({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, c.orth);
    Mat3<float> inverse{};
    int fail = 0;
    MATINV(c.orth, inverse, fail);
    for (std::size_t i = 0; i < 3; ++i)
        c.reach[i] = c.dmax * std::sqrt(inverse[i][0] * inverse[i][0] + inverse[i][1] * inverse[i][1] + inverse[i][2] * inverse[i][2]);
    return fail;
}

// One image q of atom label_2 (operator K, translation t) at distance d: its listing line, its
// place in the polyhedron and its row of the CIF bond table.
void Report_Ligand(Connect_Search& c, const Cell_And_Beam_Data& cell, const Point& q, float d, int K,
                   const std::array<int, 3>& t, const std::string& label_2, std::string_view op_text) {
    ++c.id;
    const Point cq = LTMD_Unit_Cell::Cartesian_Components("D", q, cell.CRYSTAL_CELL);
    const int n_blank = std::max(22 - static_cast<int>(op_text.size()), 1);
    std::string line = runtime::Format("(2X,I3,A)", c.id, ". d(") + First4(c.label_1) + " - " + First4(label_2) +
                       ") = " + runtime::Format("(F10.5)", d) + " A     " + Coords(q, "(3F10.5)") + "    T=[" +
                       runtime::Format("(3I3)", t[0], t[1], t[2]) + "]  (" + std::string(op_text) + ")" +
                       std::string(static_cast<std::size_t>(n_blank), ' ') + "{cart. coord. = " +
                       Coords(cq, "(3F10.5)") + "}";
    WRITE_INFO(line);
    if (static_cast<int>(c.poly.size()) < Max_Poly_Atoms) {
        c.poly.push_back(q);
        c.poly_label.push_back(First4(label_2));
    } else if (!c.poly_full_told) {
        WRITE_INFO_FRAMED("  ... the polyhedron keeps the first 29 ligands ...");
        c.poly_full_told = true;
    }
    if (!c.cif) return;
    Cif_Dist& dist = Shared_State().CIF_DIST;
    if (dist.line_count < static_cast<int>(dist.TEXT.size())) {
        // The labels whole, as the atom rows of the CIF give them.
        std::string row =
            Cif_Label_Column(c.label_1) + "  " + Cif_Label_Column(label_2) + "  " + runtime::Format("(F10.5)", d);
        // A translation code has one digit per axis (5 + t): beyond -5..4 it cannot be told.
        const bool coded = std::all_of(t.begin(), t.end(), [](int v) { return v >= -5 && v <= 4; });
        if (K == 0 && t[0] == 0 && t[1] == 0 && t[2] == 0)
            row += "  .  ?";
        else if (!coded)
            row += "   ?  ?";
        else
            row += " " + runtime::Format("(I3)", K + 1) + "_" + std::to_string(5 + t[0]) + std::to_string(5 + t[1]) +
                   std::to_string(5 + t[2]) + " ?";
        row.resize(132, ' ');
        dist.TEXT[static_cast<std::size_t>(dist.line_count)] = row;
        ++dist.line_count;
    } else if (!c.cif_full_told) {
        WRITE_INFO_FRAMED("  ... the CIF bond table is full: further bonds are not added ...");
        c.cif_full_told = true;
    }
}

// Every image of atom x (label_2) under the group's operators and the lattice translations of
// the search range that lies between 0.1 A and d_max of the central atom; uu holds the images
// already found (the central atom first).
void Images_Of_Atom(Connect_Search& c, const Cell_And_Beam_Data& cell, const Point& x, const std::string& label_2,
                    std::vector<Point>& uu) {
    const auto& spg = Shared_State().SYMMETRY_DATA.SPG;
    const int ops = std::min<int>(spg.Multiplicity, static_cast<int>(spg.SYMOP.size()));
    const Point& x0 = c.x0;
    uu.assign(1, x0);
    for (int K = 0; K < ops; ++K) {
        const Point s = LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(spg.SYMOP[static_cast<std::size_t>(K)], x);
        std::array<int, 3> lo{}, hi{};
        for (std::size_t i = 0; i < 3; ++i) {
            lo[i] = static_cast<int>(std::floor(x0[i] - s[i] - c.reach[i])) - 1;
            hi[i] = static_cast<int>(std::ceil(x0[i] - s[i] + c.reach[i])) + 1;
        }
        for (int t1 = lo[0]; t1 <= hi[0]; ++t1)
            for (int t2 = lo[1]; t2 <= hi[1]; ++t2)
                for (int t3 = lo[2]; t3 <= hi[2]; ++t3) {
                    const Point q{s[0] + float(t1), s[1] + float(t2), s[2] + float(t3)};
                    bool seen = false;
                    for (const Point& u : uu)
                        if (std::fabs(q[0] - u[0]) + std::fabs(q[1] - u[1]) + std::fabs(q[2] - u[2]) < 0.01f) seen = true;
                    if (seen) continue;
                    float d = 0.0f;
                    LENGTH(c.orth, {q[0] - x0[0], q[1] - x0[1], q[2] - x0[2]}, d);
                    if (d < 0.1f || d > c.dmax) continue;
                    uu.push_back(q);
                    const std::string_view op_text = K < static_cast<int>(spg.SYMOPSYMB.size())
                                                         ? Trim_Right(spg.SYMOPSYMB[static_cast<std::size_t>(K)])
                                                         : std::string_view();
                    Report_Ligand(c, cell, q, d, K, {t1, t2, t3}, label_2, op_text);
                }
    }
}

// The polyhedron of the search: its volume (CONN_VOL) and its SHAPE input file (CONN_SHAPE).
void Write_Polyhedron(const Connect_Search& c, const Cell_And_Beam_Data& cell, const std::string& central) {
    const Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    const bool shape = f.CONN_SHAPE, vol = f.CONN_VOL;
    const std::vector<Point>& poly = c.poly;
    std::vector<std::string> file_lines;
    const std::string file_name = "shape_" + File_Safe(central) + ".dat";
    if (shape) {
        CREATE_CELL_OBJECT();
        file_lines = {"! Input file for SHAPE, created by VERNADIN",
                      "$ " + std::string(Trim_Right(f.MAIN_TITLE)),
                      "! Ligands    central atom (line 1 in the atoms list)"};
        std::string counts(LTMD_Text_Utilities::Trim_Left(runtime::Format("(2(1X,I3))", static_cast<int>(poly.size()) - 1, 1)));
        counts.resize(256, ' ');
        file_lines.push_back(counts);
        file_lines.insert(file_lines.end(), {"! Polyedron will be compared to any kind of polyedra", "1 2 3 4 5 6 7 8 9 10 11 12 13",
                                             "! Label for the polyedron", "POLY_" + central,
                                             "! List of cartesian atomic coordinates"});
        WRITE_INFO("");
    }
    LTMD::Matrix<float> ligands(3, std::max(static_cast<int>(poly.size()) - 1, 1));
    Point centre{};
    for (std::size_t n = 0; n < poly.size(); ++n) {
        const Point p = LTMD_Unit_Cell::Cartesian_Components("D", poly[n], cell.CRYSTAL_CELL);
        if (shape) file_lines.push_back(First4(c.poly_label[n]) + "  " + Coords(p, "(3F12.6)"));
        if (n == 0)
            centre = p;
        else
            for (int i = 0; i < 3; ++i) ligands(i, static_cast<int>(n) - 1) = p[static_cast<std::size_t>(i)];
    }
    if (vol) {
        // The polyhedron is cut into pyramids over its faces from a point inside it: the mean of
        // the ligands always is, whereas the central atom may lie off the polyhedron (an atom
        // with a lone pair, a long cut-off on one side).
        const int n_ligands = static_cast<int>(poly.size()) - 1;
        Point apex = centre;
        if (n_ligands > 0) {
            apex = {0.0f, 0.0f, 0.0f};
            for (int n = 0; n < n_ligands; ++n)
                for (int i = 0; i < 3; ++i) apex[static_cast<std::size_t>(i)] += ligands(i, n) / static_cast<float>(n_ligands);
        }
        const float poly_vol = LTMD_Vector_Geometry::Convex_Polyhedron_Volume(n_ligands, ligands, apex);
        WRITE_INFO("");
        WRITE_INFO(runtime::Format("(5X,A,F15.5,A)", " >> Polyedron volume = ", poly_vol, " A3"));
        WRITE_INFO("");
    }
    if (shape) {
        // Written whole, with the rules of every output (never over a file the session read, nor
        // through a link another user planted in a sticky folder).
        runtime::Whole_File out;
        if (out.Open(file_name))
            for (const std::string& l : file_lines) out.Check(runtime::Write_Line(out.Unit(), l));
        if (!out.Commit()) {
            WRITE_INFO_FRAMED("  ... " + file_name + " could not be written (" + out.Failure().message + ") ...");
        } else {
            WRITE_INFO("");
            WRITE_INFO("   > " + file_name + " for SHAPE has been created (cartesian frame type: " +
                       std::string(Trim_Right(Shared_State().SETTINGS_DATA.cartesian_frame.axis_text)) + ").");
            WRITE_INFO("");
        }
    }
}

}  // namespace

void CALCUL_CONNECT() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    const bool shape = f.CONN_SHAPE, cif = f.KEYWORD_CREATE_CIF;
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, shape ? "calcul_connect and create shape.dat file" : "calcul_connect");

    Connect_Search c;
    if (!Label_Atom_Coord(f.CONN_ATOM, c.x0)) return;
    const Point& x0 = c.x0;
    const std::string central(Trim_Right(f.CONN_ATOM));
    c.label_1 = central;
    c.label_1.resize(16, ' ');
    c.dmax = Shared_State().SETTINGS_DATA.CONN_dmax;
    c.cif = cif;

    WRITE_INFO("");
    const Point c0 = LTMD_Unit_Cell::Cartesian_Components("D", x0, cell.CRYSTAL_CELL);
    WRITE_INFO("  >> Connectivity around : " + central + "     " + Coords(x0, "(3F10.5)") + "     {cart. coord. = " +
               Coords(c0, "(3F10.5)") + "}");
    WRITE_INFO(runtime::Format("(A,F6.2,A)", "     d_max : ", c.dmax, " A"));
    WRITE_INFO("");

    c.poly = {x0};
    c.poly_label = {central};
    const int fail = Search_Range(c, cell);

    if (cif) {
        Shared_State().CIF_DIST.TEXT.assign(static_cast<std::size_t>(std::max(Shared_State().CIF_DIST.capacity, 0)), std::string(132, ' '));
        WRITE_CIF_FILE("DIST");
    }

    std::vector<Point> uu;
    uu.reserve(Max_Poly_Atoms + 64);
    const Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    const std::string excluded(Trim_Right(f.CONN_EXCLUDED_SPECIES));
    for (int I = 0; I < std::min(atoms.atom_count, Max_Atoms) && fail == 0; ++I) {
        const std::string& label_2 = atoms.ATOM_LABEL[static_cast<std::size_t>(I)];
        if (f.CONN_EXCLUDE && label_2.compare(0, excluded.size(), excluded) == 0) continue;
        Images_Of_Atom(c, cell, atoms.ATOM_COORD[static_cast<std::size_t>(I)], label_2, uu);
    }
    if (c.id == 0)
        WRITE_INFO("   >>> No atom connected to " + central + " until dmax = " + runtime::Format("(F6.2)", c.dmax) +
                   " A. Try increase dmax !");
    if (cif) WRITE_CIF_FILE("DIST_values");

    Write_Polyhedron(c, cell, central);
    Shared_State().CIF_DIST.TEXT.clear();
}

}  // namespace Calculator
