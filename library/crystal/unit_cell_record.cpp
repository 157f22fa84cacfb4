// The binary cell record of the map files and the text report of a cell.
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "library/crystal/unit_cell.hpp"
#include "library/crystal/unit_cell_internal.hpp"
#include "platform/runtime/binary.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Unit_Cell {

namespace {

// A matrix in the record's order: column by column, element (i,j) at 3 j + i.
std::array<float, 9> by_columns(const Mat3<float>& m) {
    // The flat index runs down the rows of one column before it moves to the next, so m[1][2]
    // lands in r[7] (3 * 2 + 1) and r[1] holds m[1][0], not m[0][1].
    std::array<float, 9> r{};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) r[3 * j + i] = m[i][j];
    return r;
}

// Exact inverse of by_columns: r[5] goes back to m[2][1]. The two index formulas have to change
// together, or a saved cell would load with its matrices transposed.
Mat3<float> from_columns(const std::array<float, 9>& r) {
    Mat3<float> m{};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) m[i][j] = r[3 * j + i];
    return m;
}

// What is out of range in a record read whole, or an empty text: lengths, reciprocal lengths
// and volumes finite and positive, angles in (0, 180) degrees (reciprocal ones in [0, 180]),
// uncertainties finite and not negative, every matrix element finite. The frame letter is
// free: SET_CRYSTAL_CELL keeps whatever first character it was given.
std::string record_fault(const Cell_Type& c) {
    constexpr const char* axis[3] = {"a", "b", "c"};
    constexpr const char* angle[3] = {"alpha", "beta", "gamma"};
    // NaN and infinity fail on isfinite, so both tests reject them. Zero is refused as a length or
    // volume but accepted as an uncertainty.
    auto positive = [](float x) { return std::isfinite(x) && x > 0.0f; };
    auto uncertainty = [](float x) { return std::isfinite(x) && x >= 0.0f; };
    using detail::shown;
    // The first fault found ends the check, so the text names one field even when several are bad.
    // Every field of axis a is examined before any of b.
    for (int i = 0; i < 3; ++i) {
        const std::string a = axis[i], g = angle[i];
        if (!positive(c.Lengths[i])) return a + " = " + shown(c.Lengths[i]) + " is not a positive length";
        if (!(std::isfinite(c.Angles[i]) && c.Angles[i] > 0.0f && c.Angles[i] < 180.0f))
            return g + " = " + shown(c.Angles[i]) + " is outside 0 to 180 degrees";
        if (!uncertainty(c.Lengths_Std[i]))
            return "uncertainty of " + a + " = " + shown(c.Lengths_Std[i]) + " is not a finite, non-negative number";
        if (!uncertainty(c.Angles_Std[i]))
            return "uncertainty of " + g + " = " + shown(c.Angles_Std[i]) + " is not a finite, non-negative number";
        if (!positive(c.RLengths[i])) return a + "* = " + shown(c.RLengths[i]) + " is not a positive length";
        if (!(std::isfinite(c.RAngles[i]) && c.RAngles[i] >= 0.0f && c.RAngles[i] <= 180.0f))
            return g + "* = " + shown(c.RAngles[i]) + " is outside 0 to 180 degrees";
    }
    // The table holds pointers into c and copies no matrix; the names serve only the message.
    const std::pair<const char*, const Mat3<float>*> matrices[] = {{"GD", &c.GD},
                                                                   {"GR", &c.GR},
                                                                   {"Cr_Orth_cel", &c.Cr_Orth_cel},
                                                                   {"Orth_Cr_cel", &c.Orth_Cr_cel},
                                                                   {"BL_M", &c.BL_M},
                                                                   {"BL_Minv", &c.BL_Minv}};
    // Finiteness is the whole test here. Whether a matrix agrees with the lengths and angles, or
    // with its own inverse, is not examined.
    for (const auto& [name, m] : matrices)
        for (const auto& row : *m)
            for (float x : row)
                if (!std::isfinite(x)) return std::string(name) + " has an element that is not finite";
    if (!positive(c.Volume)) return "volume " + shown(c.Volume) + " is not positive";
    if (!positive(c.RVolume)) return "reciprocal volume " + shown(c.RVolume) + " is not positive";
    // The empty text means no fault, which Load_Cell_Record tests with empty().
    return {};
}

}  // namespace

void Save_Cell_Record(const Cell_Type& cell, int unit) {
    const std::string frame(1, cell.Cart_Frame);
    // The order of the items is the file layout and must match the read in Load_Cell_Record. Six
    // triples, six matrices of nine and two volumes make 18 + 54 + 2 = 74 reals, or 296 bytes, and
    // the frame letter brings the record to 297.
    runtime::Write_Unformatted(unit, cell.Lengths, cell.Angles, cell.Lengths_Std, cell.Angles_Std, cell.RLengths,
                               cell.RAngles, by_columns(cell.GD), by_columns(cell.GR), by_columns(cell.Cr_Orth_cel),
                               by_columns(cell.Orth_Cr_cel), by_columns(cell.BL_M), by_columns(cell.BL_Minv),
                               cell.Volume, cell.RVolume, runtime::Fixed(frame, 1));
}

void Load_Cell_Record(Cell_Type& cell, int unit, bool& ok) {
    // One read statement into a copy: a record that cannot be read whole changes nothing.
    Cell_Type in = cell;
    // The matrices are read into flat arrays first, because the record holds them by columns while
    // Mat3 is indexed by row.
    std::array<float, 9> gd{}, gr{}, cr{}, oc{}, bl{}, bli{};
    std::string frame;
    const runtime::Io_Result r =
        runtime::Read_Unformatted(unit, in.Lengths, in.Angles, in.Lengths_Std, in.Angles_Std, in.RLengths, in.RAngles,
                                  gd, gr, cr, oc, bl, bli, in.Volume, in.RVolume, runtime::Fixed(frame, 1));
    // A failed read is reported through ok alone; the error pair is set here only for a record
    // that was read but holds bad values.
    ok = r.ok();
    if (!ok) return;
    // The matrices have to be unpacked before record_fault runs. Until then the copy still holds
    // those of the caller's cell, and the check would pass judgement on the wrong values.
    in.GD = from_columns(gd);
    in.GR = from_columns(gr);
    in.Cr_Orth_cel = from_columns(cr);
    in.Orth_Cr_cel = from_columns(oc);
    in.BL_M = from_columns(bl);
    in.BL_Minv = from_columns(bli);
    // front() on an empty string is undefined, so an empty frame text becomes a blank.
    in.Cart_Frame = frame.empty() ? ' ' : frame.front();
    if (const std::string fault = record_fault(in); !fault.empty()) {
        ok = false;
        Set_Cell_Metrics_Error("Load_Cell_Record: damaged cell record (" + fault + ")");
        return;
    }
    // The only write to the caller's cell, reached after all checks. Members that the record does
    // not carry keep their values, since the copy started from this cell.
    cell = in;
}

void Write_Cell_Report(const Cell_Type& cell, std::optional<int> unit) {
    const int u = unit.value_or(runtime::Output_Unit);
    const auto& l = cell.Lengths;
    const auto& a = cell.Angles;
    const auto& rl = cell.RLengths;
    const auto& ra = cell.RAngles;
    // A slash in the format ends the line, so a leading one leaves a blank line above the text and
    // a trailing one leaves it below.
    runtime::Write(u, "(/,A)", "        Metric information:");
    runtime::Write(u, "(A,/)", "        -------------------");
    runtime::Write(u, "(A,/)", " => Direct cell parameters:");
    // The group 3(A,F12.4) takes a label and a number three times, hence the alternating
    // arguments.
    runtime::Write(u, "(3(A,F12.4))", "         a = ", l[0], "      b = ", l[1], "      c = ", l[2]);
    runtime::Write(u, "(3(A,F12.3))", "     alpha = ", a[0], "   beta = ", a[1], "  gamma = ", a[2]);
    runtime::Write(u, "(A,F12.4)", "                        Direct Cell Volume = ", cell.Volume);
    runtime::Write(u, "(/,A,/)", " => Reciprocal cell parameters:");
    runtime::Write(u, "(3(A,F12.6))", "         a*= ", rl[0], "      b*= ", rl[1], "      c*= ", rl[2]);
    runtime::Write(u, "(3(A,F12.3))", "     alpha*= ", ra[0], "   beta*= ", ra[1], "  gamma*= ", ra[2]);
    // Eight decimals keep small values visible: 0.000008 would print as 0.0000 in the F12.4 used
    // for the direct volume.
    runtime::Write(u, "(A,F12.8)", "                    Reciprocal Cell Volume = ", cell.RVolume);
    runtime::Write(u, "(/,A,/)", " => Direct and Reciprocal Metric Tensors:");
    runtime::Write(u, "(A)", "                   GD                                       GR");
    // Each pass prints row i of both tensors side by side, 36 characters each with six blanks
    // between.
    for (int i = 0; i < 3; ++i) runtime::Write(u, "(3F12.4,6X,3F12.6)", cell.GD[i], cell.GR[i]);
    // Any letter other than A or a gets the second text, including the blank that Load_Cell_Record
    // may store.
    if (cell.Cart_Frame == 'A' || cell.Cart_Frame == 'a')
        runtime::Write(u, "(/,A,/)", " =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   ");
    else
        runtime::Write(u, "(/,A,/)", " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z   ");
    runtime::Write(u, "(A)", "     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix");
    runtime::Write(u, "(A)", "              Cr_Orth_cel                               Orth_Cr_cel  ");
    for (int i = 0; i < 3; ++i) runtime::Write(u, "(3F12.4,6X,3F12.6)", cell.Cr_Orth_cel[i], cell.Orth_Cr_cel[i]);
    runtime::Write(u, "(/,A)", "     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix");
    runtime::Write(u, "(A)", "                BL_M                                      BL_Minv  ");
    // The precisions are swapped against the tables above: here the left matrix has the reciprocal
    // scale and gets six decimals, its inverse four.
    for (int i = 0; i < 3; ++i) runtime::Write(u, "(3F12.6,6X,3F12.4)", cell.BL_M[i], cell.BL_Minv[i]);
}

}  // namespace LTMD_Unit_Cell
