// hklmerge: the twin-law block of the control file, its report and the final domain matrices.
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "library/maths/vector_state.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/hklmerge/hklmerge.hpp"

namespace Hklmerge {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

namespace {

void Error_Box(std::string_view message) { LTMD_Messages::Show_Error_Box(message); }

// Rotation twin laws (TWIN_typ 4, TWIN_rot) leave open which reflections of the domains
// contribute; they are refused rather than treated with zero matrices.
[[noreturn]] void Refuse_Rotation_Law() {
    Stop_With_Message(" => Rotation twin laws (TWIN_typ=4, TWIN_rot) are not available: give the domains as "
                      "matrices (TWIN_mat) with TWIN_typ 1, 2 or 3");
}

// The next domain of the law; a 25th stops the run.
std::size_t Next_Domain() {
    // The count doubles as the index of the next free slot. The limit is tested before the count
    // goes up, so with 24 domains stored the run stops and nothing past the last slot is handed
    // out. The first call returns 0 and leaves the count at 1.
    Hklmerge_State& state = State();
    if (state.Twin.Number_Of_Domains >= Max_Domains)
        Stop_With_Message(" => More than " + std::to_string(Max_Domains) +
                          " domains in the twin law: the program stops");
    return std::size_t(state.Twin.Number_Of_Domains++);
}

// Reads the values of an item; the error box and the end of the run when they cannot be read.
template <class... T>
void Read_Item(std::string_view item, std::string_view values, T&... targets) {
    // Holds_Fraction is asked first: when it returns true, Read_List is not run and the targets
    // stay as they were. Both refusals end in the same message.
    if (!Holds_Fraction(values) && runtime::Read_List(values, targets...).ok()) return;
    // A twin law that cannot be read would leave the domains half set; the run stops rather
    // than end "finished O.K." with the wrong contributions.
    Error_Box(" => Error reading the TWIN law file, item: " + std::string(item));
    Stop_Run();
}

// Ten places with five decimals leave four before the point, sign included, so -1000 or 10000
// would print as asterisks.
void Write_Rows(int unit, const Mat3<float>& m) {
    for (const auto& row : m) runtime::Write(unit, "(a,3f10.5)", "                   ", row);
}

// The explanation of a type: nine blanks, the text and blanks up to the width of the type.
void Write_Explanation(int unit, std::span<const std::string_view> lines, int width, int last_width) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // Only the last line may differ in width: type 3 pads its lines to 75 characters and the
        // final one to 76.
        const int w = k + 1 == lines.size() ? last_width : width;
        runtime::Write_Line(unit, LTMD_Text_Utilities::Fixed_Length("         " + std::string(lines[k]), std::size_t(w)));
    }
}

constexpr std::array<std::string_view, 6> Type_1_Text = {
    "The domains contributing to an observation have indices",
    "obtained from the input (h,k,l) by multiplying the vector",
    "(hkl) by the matrix P, so (hkl)n = P (hkl) {n=1, ndomains}",
    "The domains contributing to each observation are those that",
    "give integer indices (hkl)n after applying the matrix P.",
    "The new indices are (hkl)n."};
constexpr std::array<std::string_view, 5> Type_2_Text = {
    "The input indices are given w.r.t. the super-lattice. It is",
    "supposed that a sub-lattice exist and the orientation of the",
    "superlattice could have different orientational domains.",
    "Each domain is entered as a matrix relating the superlattice",
    "direct cell to the parent sub-lattice."};
constexpr std::array<std::string_view, 5> Type_3_Text = {
    "The input indices correspond to the first domain. The orientation",
    "of the first domain with respect to a cartesian frame is given",
    "by the user as well as for the other domains.",
    "Each domain is given by the orientation in the Cartesian frame",
    "of each cell parameter a, b, c. Only the direction is needed."};

// Type 3: the matrices carrying indices of domain 1 into indices of domain n, from the
// directions of the cell axes of each domain and the cell metric: P(n) = GD A(n)^-T A(1)^T GR,
// which is A(n) A(1)^-1 when the directions agree with the metric.
void Type_3_Matrices(const Cell_Type& cell) {
    Hklmerge_State& state = State();
    // A(1)^T GR, filled in the pass for n = 0 and used by every later pass, so the loop has to
    // start at the first domain.
    Mat3<float> a1t_gr{};
    for (int n = 0; n < state.Twin.Number_Of_Domains; ++n) {
        // A working copy, because the slot is overwritten with P(n) at the end of the pass. The
        // axis directions are gone afterwards, so running this again would take the P matrices for
        // directions.
        Mat3<float> a = state.Twin.Domain_Matrix[std::size_t(n)];
        for (std::size_t i = 0; i < 3; ++i) {
            const float length = std::sqrt(a[i][0] * a[i][0] + a[i][1] * a[i][1] + a[i][2] * a[i][2]);
            // Written as a negated comparison so that a NaN length is refused as well as a zero
            // one, before the division below.
            if (!(length > 0.0f))
                Stop_With_Message(" => Error: for TWIN_typ=3, row " + std::to_string(i + 1) + " of the matrix of domain " +
                                  std::to_string(n + 1) + " is zero: no direction of the cell axis");
            // Only the direction of a row counts: it is made a unit vector and then given the cell
            // length of that axis. The row (3,4,0) has length 5, and with a cell length of 10 it
            // becomes (6,8,0).
            for (std::size_t j = 0; j < 3; ++j) a[i][j] = a[i][j] / length * cell.Lengths[i];
        }
        if (n == 0) a1t_gr = Matrix_Product(Transposed(a), cell.GR);
        // For the first domain the transposed inverse and the transpose cancel, leaving GD GR
        // whatever directions were given, apart from rounding.
        const Mat3<float> p =
            Matrix_Product(Matrix_Product(cell.GD, Transposed(LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(a))), a1t_gr);
        state.Twin.Domain_Matrix[std::size_t(n)] = p;
        state.Twin.Domain_Inverse[std::size_t(n)] = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(p);
    }
}

}  // namespace

// Consumes the unit up to and including TWIN_end, or to the end of the file. Items may come in any
// order and unknown ones are skipped. A repeated item replaces the earlier value, except TWIN_mat,
// which adds a domain. Only the domain count is reset at the start.
void Read_Twin_Law(int unit) {
    Twin_Law& t = State().Twin;
    t.Number_Of_Domains = 0;
    std::string raw;
    for (;;) {
        if (!runtime::Read_Line(unit, raw).ok()) break;
        // The views taken below point into this string, so it has to live for the whole pass. The
        // cut comes before the trimming, so leading blanks use up part of the line length.
        const std::string cut = raw.substr(0, Line_Length);
        const std::string_view line = Trim_Left(cut);
        if (line.empty()) continue;
        if (line[0] == '!' || line[0] == '#') continue;
        // The key is exactly eight characters, compared with its case as written. "TWIN_typ 3"
        // splits into "TWIN_typ" and " 3"; a line of eight characters or fewer has empty values.
        const std::string_view key = line.substr(0, 8);
        const std::string_view values = line.size() > 8 ? line.substr(8) : std::string_view();
        if (key == "TWIN_nam") {
            // Leading blanks stay in the name and count towards the 80 characters: "TWIN_nam Ab"
            // stores " Ab".
            t.Twin_Law_Name = std::string(Trim_Right(values.substr(0, 80)));
        } else if (key == "TWIN_typ") {
            int type = 0;
            Read_Item("TWIN_typ", values, type);
            // Tested ahead of the range check so that type 4 gets its own explanation.
            if (type == 4) Refuse_Rotation_Law();
            if (type < 1 || type > 4) {
                Error_Box(" => Illegal TWIN_typ: It should be 1,2 or 3!");
                Stop_Run();
            }
            t.Twin_Law_Type = type;
        } else if (key == "TWIN_trf") {
            t.Twin_Trf_Given = true;
            Read_Item("TWIN_trf", values, t.Twin_Cell_Transformation);
        } else if (key == "TWIN_rot") {
            Refuse_Rotation_Law();
        } else if (key == "TWIN_mat") {
            // The slot is claimed before the values are read, so the matrices are numbered in the
            // order of their lines.
            const std::size_t n = Next_Domain();
            Read_Item("TWIN_mat", values, t.Domain_Matrix[n]);
        } else if (key == "TWIN_ubm") {
            t.Twin_UB_Given = true;
            Read_Item("TWIN_ubm", values, t.Twin_UB_Matrix);
        } else if (key == "TWIN_mac") {
            t.Twin_Mac_Code = std::string(Trim_Right(values.substr(0, 6)));
        } else if (key == "TWIN_spg") {
            t.Twin_Spg_Given = true;
            // Unlike the name, the symbol loses its leading blanks before it is cut to its width.
            t.Domain_Space_Group_Symbol = std::string(Trim_Right(Trim_Left(values).substr(0, Symbol_Length)));
        } else if (key == "TWIN_end") {
            break;
        }
    }
    // Also reached when the file ends without TWIN_end. Write_Twin_Law_Report does nothing until
    // this is set.
    t.Twin_Law_Read = true;
}

// Does more than print: it replaces the matrices as read by the final ones acting on (hkl) and
// fills in their inverses. Run it once after Read_Twin_Law, since a second call would apply the UB
// transformation again and take type 3 results for directions. The cell may be null except for
// type 3.
void Write_Twin_Law_Report(int unit, const Cell_Type* cell) {
    Twin_Law& t = State().Twin;
    if (!t.Twin_Law_Read) return;
    runtime::Write_Line(unit, "");
    runtime::Write_Line(unit, "    INFORMATION GIVEN IN THE TWIN-LAW COMMANDS");
    runtime::Write_Line(unit, "    ------------------------------------------");
    runtime::Write_Line(unit, "");
    runtime::Write_Line(unit, " => Name of the twin-law: " + t.Twin_Law_Name);
    if (t.Twin_Law_Type >= 1 && t.Twin_Law_Type <= 3) {
        runtime::Write_Line(unit, " => Type of the twin-law:  TWIN_typ=" + std::to_string(t.Twin_Law_Type) + " ");
        if (t.Twin_Law_Type == 1) Write_Explanation(unit, Type_1_Text, 70, 70);
        if (t.Twin_Law_Type == 2) Write_Explanation(unit, Type_2_Text, 71, 71);
        if (t.Twin_Law_Type == 3) Write_Explanation(unit, Type_3_Text, 75, 76);
    }
    // Changes the tolerance kept by the vector library, not just the report, and only when a twin
    // law was read.
    LTMD_Vector_Geometry::Set_Tolerance_3D(0.001f);
    runtime::Write(unit, "(a,f6.3)", " => Epsilon for real/integer comparisons set to: ", 0.001f);
    runtime::Write(unit, "(a,i3)", " => Number of matrices describing the twin-law: ", t.Number_Of_Domains);
    for (int n = 0; n < t.Number_Of_Domains; ++n) {
        // Printed before the switch below alters the matrices, so the report shows them as
        // entered.
        runtime::Write(unit, "(a,i3)", " => Input matrix for domain Number: ", n + 1);
        Write_Rows(unit, t.Domain_Matrix[std::size_t(n)]);
    }
    if (t.Twin_UB_Given) {
        runtime::Write_Line(unit, "");
        runtime::Write_Line(unit, "");
        runtime::Write_Line(unit, " => Input UB-Matrix:   ");
        Write_Rows(unit, t.Twin_UB_Matrix);
        if (t.Twin_Trf_Given) {
            runtime::Write_Line(unit, " => Transformation Matrix:   ");
            Write_Rows(unit, t.Twin_Cell_Transformation);
            // The transformation multiplies from the right, and the inverse is taken afterwards so
            // that it belongs to the transformed matrix.
            t.Twin_UB_Matrix = Matrix_Product(t.Twin_UB_Matrix, t.Twin_Cell_Transformation);
            runtime::Write_Line(unit, " => Transformed UB-Matrix:   ");
            Write_Rows(unit, t.Twin_UB_Matrix);
        }
        t.Twin_UB_Inverse = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(t.Twin_UB_Matrix);
        runtime::Write_Line(unit, " => Inverse of UB-Matrix:   ");
        Write_Rows(unit, t.Twin_UB_Inverse);
    }
    const int n_domains = t.Number_Of_Domains;
    switch (t.Twin_Law_Type) {
        case 1:
            for (int n = 0; n < n_domains; ++n)
                t.Domain_Inverse[std::size_t(n)] = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(t.Domain_Matrix[std::size_t(n)]);
            break;
        case 2: {
            if (n_domains == 0) break;
            // Inverted before the loop, whose first pass overwrites the first matrix with its
            // product with q, the identity. With diag(2,1,1) and diag(1,2,1) as input, q is
            // diag(0.5,1,1) and the second domain becomes diag(0.5,2,1).
            const Mat3<float> q = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(t.Domain_Matrix[0]);
            for (int n = 0; n < n_domains; ++n) {
                Mat3<float>& m = t.Domain_Matrix[std::size_t(n)];
                m = Matrix_Product(m, q);
                t.Domain_Inverse[std::size_t(n)] = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(m);
            }
            break;
        }
        case 3:
            if (!cell) {
                Error_Box(" => Error: fow TWIN_typ=3, cell must be given!");
                Stop_Run();
            }
            Type_3_Matrices(*cell);
            break;
        // Without a type from 1 to 3 the matrices stay as read, no domain inverses are computed
        // and the final table is left out.
        default: return;
    }
    runtime::Write_Line(unit, " => Final direct and inverse matrices acting on (hkl): ");
    for (int n = 0; n < n_domains; ++n) {
        runtime::Write(unit, "(a,i3)", " => Matrices for domain Number: ", n + 1);
        // One output line per row, with the direct matrix on the left and its inverse on the
        // right.
        for (std::size_t i = 0; i < 3; ++i)
            runtime::Write(unit, "(a,3f10.5,a,3f10.5)", "         ", t.Domain_Matrix[std::size_t(n)][i], "     ",
                           t.Domain_Inverse[std::size_t(n)][i]);
    }
}

}  // namespace Hklmerge
