// TLS report of a rigid-body group and the .ort file of the first rigid-body phase.
#include "refinement/calc/tls_report.hpp"

#include <cstddef>

#include "library/maths/vector_jacobi.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {

using Refinement_Model::Real3;
using Refinement_Model::Real33;

namespace {

// The tensor table of the listing, three lines with T, L and S side by side.
constexpr std::string_view Listing_Table_Format =
    "('    |',3(f6.4,' '),'|    |', 3(f6.2,' '),'|    |',3(f6.4,' '),'|',/, ' T= |       ',2(f6.4,' '),'| L= "
    "|       ',2(f6.2,' '),'| S= |', 3(f6.4,' '),'|'/ '    |              ',(f6.4,' '),'|    |              "
    "',(f6.2,' '),'|    |', 3(f6.4,' '),'|')";

// The same table on the screen, one layout per line.
constexpr std::string_view Screen_Table_Format[3] = {
    "(1X,2X,'|',3(f6.4,1X),'|',1X,2X,'|', 3(f6.2,1X),'|',1X,2X,'|',3(f6.4,1X),'|')",
    "(1X,'T=|',7X,2(f6.4,1X),'|',1X,'L=|',7X,2(f6.2,1X),'|',1X,'S=|',3(f6.4,1X),'|')",
    "(1X,2X,'|',14X,(f6.4,1X),'|',1X,2X,'|',14X,(f6.2,1X),'|',1X,2X,'|', 3(f6.4,1X),'|')",
};

constexpr std::string_view Eigen_Header = "    Eigen Value ---->    Eigen vector(Orth. syst.)";

// Takes six values in the order 11 22 33 12 13 23 and writes each off-diagonal one to both sides
// of the diagonal, so the Jacobi routine gets a full symmetric matrix. The factor scales the
// eigenvalues and leaves the axes unchanged: a T11 of 0.0123 with factor 100 enters as 1.23.
LTMD::Mat3<float> Symmetric(const std::array<float, 6>& v, float factor) {
    LTMD::Mat3<float> m{};
    m[0][0] = factor * v[0];
    m[1][1] = factor * v[1];
    m[2][2] = factor * v[2];
    m[0][1] = m[1][0] = factor * v[3];
    m[0][2] = m[2][0] = factor * v[4];
    m[1][2] = m[2][1] = factor * v[5];
    return m;
}

// Title, header and the three principal axes of one tensor, to the listing and, at the last
// cycle, to the summary file.
void Eigen_Block(std::string_view title, int group, std::string_view label, const LTMD::Mat3<float>& m, bool last) {
    LTMD::Vec3<float> values{};
    LTMD::Mat3<float> vectors{};
    LTMD_Vector_Geometry::Eigen_Symmetric_3x3_Jacobi(m, values, vectors);
    // The group number takes two columns and the label is set to exactly two characters, so group
    // 3 with label AB ends the title in " 3(AB)".
    const std::string head = runtime::Format("(A,I2,3A)", title, group, "(", runtime::Fixed(label, 2), ")");
    std::string lines[3];
    // Axis k is column k of the matrix, hence the row index runs while k stays fixed; swapping the
    // indices would print the components of three different axes on one line.
    for (std::size_t k = 0; k < 3; ++k)
        lines[k] = runtime::Format("(3X,F10.4,'   ----',3(1X,F10.5))", values[k], vectors[0][k], vectors[1][k], vectors[2][k]);
    // The listing must stay first in this list: the break at the summary unit ends the loop in
    // every cycle but the last.
    for (int unit : {Refinement_Model::Listing_Unit, Refinement_Model::Summary_Unit}) {
        if (unit == Refinement_Model::Summary_Unit && !last) break;
        runtime::Write_Line(unit, head);
        runtime::Write_Line(unit, Eigen_Header);
        for (const std::string& line : lines) runtime::Write_Line(unit, line);
    }
}

}  // namespace

void Write_TLS_Report(int group, std::string_view label, const std::array<float, 6>& T, const std::array<float, 6>& L,
                      const std::array<float, 9>& S, const Real3& centre_offset, const Real3& origin, const Real33& N,
                      int cycle, int ncy) {
    // N takes Cartesian offsets to fractional ones, row by row. With 0.1 on the diagonal of N and
    // zeros elsewhere, an offset of 1 Angstrom along x moves an origin of 0.25 to 0.35.
    Real3 c{};
    for (std::size_t i = 0; i < 3; ++i) {
        c[i] = origin[i];
        for (std::size_t j = 0; j < 3; ++j) c[i] += N[i][j] * centre_offset[j];
    }
    const int out = Refinement_Model::Listing_Unit;
    runtime::Write(out, "(2A,3F6.3)", " ==> TLS option: coord. ", "of centre of mass:", c);

    // L is quadratic in the angle and S linear, so they need different factors: an L of 0.001
    // radian^2 prints as 3.28, an S of 0.01 radian x Angstrom as 0.5730.
    const float l = Radian2_To_Degree2, s = Radian_To_Degree;
    // T and L by their upper triangles, S row by row: S11 S12 S13 / S21 S22 S23 / S31 S32 S33.
    const float row1[9] = {T[0], T[3], T[4], l * L[0], l * L[3], l * L[4], s * S[0], s * S[3], s * S[4]};
    // The rows shrink from 9 to 7 to 5 values because T and L leave out their lower triangles
    // while S keeps three per row. These counts must match the number fields of each table line,
    // or later values slide into the wrong columns. S21 is element 6 of the storage order, S22
    // element 1 and S23 element 5.
    const float row2[7] = {T[1], T[5], l * L[1], l * L[5], s * S[6], s * S[1], s * S[5]};
    const float row3[5] = {T[2], l * L[2], s * S[7], s * S[8], s * S[2]};
    // One format covers all three lines here, so the rows are passed together; the screen gets one
    // message per line and therefore uses the split formats.
    runtime::Write(out, Listing_Table_Format, row1, row2, row3);

    Refinement_Model::Write_Screen_Message(
        runtime::Format("(2A,3F7.3)", " ==> TLS option: coord.", " of centre of mass:", c));
    Refinement_Model::Write_Screen_Message(runtime::Format(Screen_Table_Format[0], row1));
    Refinement_Model::Write_Screen_Message(runtime::Format(Screen_Table_Format[1], row2));
    Refinement_Model::Write_Screen_Message(runtime::Format(Screen_Table_Format[2], row3));

    Write_TL_Tensor_Eigen_Report(group, label, T, L, cycle, ncy);
}

void Write_TL_Tensor_Eigen_Report(int group, std::string_view label, const std::array<float, 6>& T,
                                  const std::array<float, 6>& L, int cycle, int ncy) {
    // Only the cycle equal to ncy reaches the summary file, which so holds the final tensors
    // alone, while the listing receives them at every call.
    const bool last = cycle == ncy;
    const int sum = Refinement_Model::Summary_Unit;
    if (last) {
        runtime::Write_Line(sum, "");
        runtime::Write_Line(sum, " => TL-tensors of RBG defined for the refined phase(s) below:");
        runtime::Write_Line(sum, "");
    }
    Eigen_Block(" => Diagonalization of T-tensor(100xAngstroms**2) of RBG no.", group, label, Symmetric(T, 100.0f), last);
    Eigen_Block(" => Diagonalization of L-tensor(degrees**2) of RBG no.", group, label,
                Symmetric(L, Radian2_To_Degree2), last);
    if (last) runtime::Write_Line(sum, " ");
}

// ---- the .ort file -----------------------------------------------------------------------

int Ort_File_Unit(int phase) { return 139 + phase; }

// Trimming narrows only the local view, so the caller's text is untouched. A code of blanks alone
// leaves just the number, as in 2.ort for phase 2.
std::string Ort_File_Name(std::string_view code, int phase) {
    while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
    return std::string(code) + std::to_string(phase) + ".ort";
}

bool Open_Ort_File(Refinement_Model::Refinement_Job& job, int phase) {
    // The flag belongs to the process settings, not to the phase: once one phase's file has been
    // closed, no other phase can open one.
    if (Refinement_Model::Process_Settings.Ort_File_Written || phase < 1 || phase > Refinement_Model::Max_Phases) return false;
    const int unit = Ort_File_Unit(phase);
    // A repeated call finds the unit connected and leaves it alone; opening it again would start
    // the file afresh.
    if (runtime::Is_Connected(unit)) return true;
    const std::string name = Ort_File_Name(job.Job.Control_File_Code, phase);
    runtime::Open_Options options;
    options.status = runtime::Status::Unknown;
    options.access = runtime::Access::Write;
    if (runtime::Open(unit, name, options).ok()) return true;
    Refinement_Model::Write_Screen_Message(runtime::Format("(2A,I4)", " => Error opening file: " + name, " Unit:", unit));
    return false;
}

void Write_Ort_Atom_Lines(int phase, std::string_view typ, int number, const Real3& xyz,
                          const std::array<float, 6>& betas) {
    if (Refinement_Model::Process_Settings.Ort_File_Written || phase < 1 || phase > Refinement_Model::Max_Phases) return;
    const int unit = Ort_File_Unit(phase);
    // A failed open ends here without a further message, so the calculation goes on and just the
    // .ort lines are missing.
    if (!runtime::Is_Connected(unit)) return;
    // The slash in the format starts the BETA line, so one call writes both records. Coordinates
    // have no separator: -0.12345 fills its eight columns, and a reader must split by column, not
    // by blanks.
    runtime::Write(unit, "(A,A2,I2,3F8.5/A,A2,I2,1X,6F8.5)", "ATOM      ", runtime::Fixed(typ, 4), number, xyz,
                   "BETA      ", runtime::Fixed(typ, 4), number, betas);
}

void Close_Ort_File(int phase) {
    if (Refinement_Model::Process_Settings.Ort_File_Written) return;
    if (phase >= 1 && phase <= Refinement_Model::Max_Phases) runtime::Close(Ort_File_Unit(phase));
    // Set even when the phase is out of range or its file was never opened, so the first call,
    // whatever its phase, ends .ort output for the rest of the process unless the flag is reset.
    Refinement_Model::Process_Settings.Ort_File_Written = true;
}

}  // namespace Refinement_Calc
