// Magnetic operators on Fourier coefficients, induced moments, and structure records built
// from magnetic groups.
#include "library/magnetic/magnetic_fields.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "library/crystal/atom_lists_constraints.hpp"
#include "library/maths/text_parsers.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Magnetic_Symmetry {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// Cuts first and trims trailing blanks afterwards, so blanks exposed at the cut edge go as well
// and the result can be shorter than length. A text shorter than length is only trimmed.
std::string Cut(std::string_view text, std::size_t length) {
    return std::string(Trim_Right(text.substr(0, std::min(text.size(), length))));
}

// A moment text in mx,my,mz notation as a u,v,w text with a zero phase.
std::string Moment_Text_As_Uvw(std::string_view text) {
    std::string t(Trim_Right(text));
    // Works letter by letter: each m turns into a blank that Remove_Blanks later takes out, while
    // signs, digits and commas pass through. "-mx,my,mz" becomes "- u, v, w" here and "-u,v,w"
    // after the blanks are gone.
    for (char& c : t) {
        if (c == 'm') c = ' ';
        else if (c == 'x') c = 'u';
        else if (c == 'y') c = 'v';
        else if (c == 'z') c = 'w';
    }
    // The phase is appended after the blanks are removed, so it keeps its own leading blank. The
    // length limit covers the whole text, phase included.
    return Cut(LTMD_Text_Utilities::Remove_Blanks(t) + ", 0.0", Operator_Text_Length);
}

// The parent group is named and the transformation from it parses.
bool Parent_Setting_Given(const Magnetic_Space_Group_Type& group) {
    // Either a positive number or a non-blank symbol is enough to name the parent.
    if (!(group.Parent_Number > 0 || !Trim_Blanks(group.Parent_Symbol).empty())) return false;
    if (Trim_Blanks(group.Transform_From_Parent).empty()) return false;
    Mat3<float> matrix{};
    Vec3<float> origin{};
    // Matrix and origin are discarded; only the shared error flag, read straight after the call,
    // decides the answer.
    LTMD_Text_Utilities::Parse_Setting_Transformation(group.Transform_From_Parent, matrix, origin);
    return !LTMD_Text_Utilities::Text_Utilities_Error;
}

void Fill_Structure_From_Group(const Magnetic_Space_Group_Type& group, Magnetic_Structure_Record& s) {
    s.Coefficient_Frame = "Crystal_Frame";
    s.BNS_Number = group.BNS_Number;
    s.OG_Number = group.OG_Number;
    s.BNS_Symbol = group.BNS_Symbol;
    s.OG_Symbol = group.OG_Symbol;
    s.Parent_Number = group.Parent_Number;
    s.Parent_Symbol = group.Parent_Symbol;
    // A negative multiplicity counts as zero, since the cast to an unsigned size below would
    // otherwise turn it into a huge length.
    const int n = std::max(group.Multiplicity, 0);
    const std::size_t un = static_cast<std::size_t>(n);
    s.Num_Irreps = 0;
    s.Num_Magnetic_Ops = 1;
    s.Crystal_Centric = 1;
    s.Magnetic_Centric = 1;
    s.Num_Kvectors = 1;
    s.Kvectors = {};
    s.Num_Lattice_Points = 1;
    s.Lattice_Points = {};
    // Every operator of the group counts as a reduced one. With both centric values and the number
    // of lattice points at 1, the listed operators already make up the full multiplicity.
    s.Num_Reduced_Ops = n;
    s.Multiplicity = n;
    s.Operator_Texts.assign(un, std::string());
    // The inner lists have one entry each, in step with Num_Magnetic_Ops = 1, so only index 0 is
    // valid below.
    s.Magnetic_Operator_Texts.assign(un, std::vector<std::string>(1));
    s.Magnetic_Operators.assign(un, std::vector<Magnetic_Operator_Type>(1));
    // The group's lists are read up to their extents only.
    if (!group.Operators.empty()) {
        // Sized to the multiplicity before copying: a shorter group list leaves value-initialised
        // operators at the end, and a longer one is cut off.
        s.Operators.assign(un, Symmetry_Operator_Type{});
        std::copy_n(group.Operators.begin(), std::min(un, group.Operators.size()), s.Operators.begin());
    } else {
        s.Operators.clear();
    }
    for (std::size_t i = 0; i < std::min(un, group.Operator_Texts.size()); ++i)
        s.Operator_Texts[i] = Cut(group.Operator_Texts[i], Operator_Text_Length);
    for (std::size_t i = 0; i < std::min(un, group.Magnetic_Operators.size()); ++i)
        s.Magnetic_Operators[i][0] = group.Magnetic_Operators[i];
    // Texts not in mx,my,mz notation are copied as they are, with no phase added and no length
    // limit.
    for (std::size_t i = 0; i < std::min(un, group.Moment_Operator_Texts.size()); ++i)
        s.Magnetic_Operator_Texts[i][0] = group.Mxmymz_Notation ? Moment_Text_As_Uvw(group.Moment_Operator_Texts[i])
                                                                : group.Moment_Operator_Texts[i];
}

}  // namespace

Vec3<std::complex<float>> Apply_Magnetic_Operator_Complex(const Magnetic_Operator_Type& op,
                                                          const Vec3<std::complex<float>>& coefficient) {
    // The phase is in full turns: 0.5 gives a factor of -1 and 0.25 a factor of i. A value of +1
    // or -1, as the group set-up stores for time inversion, is a whole turn and leaves the factor
    // at 1; the sign of the time inversion then comes from Moment_Matrix alone.
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(op.Inversion_Or_Phase);
    const std::complex<float> phase(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
    Vec3<std::complex<float>> result{};
    for (int i = 0; i < 3; ++i) {
        std::complex<float> sum(0.0f, 0.0f);
        for (int j = 0; j < 3; ++j) sum += static_cast<float>(op.Moment_Matrix[i][j]) * coefficient[j];
        result[i] = phase * sum;
    }
    return result;
}

void Induced_Moments_From_Susceptibility(const LTMD_Unit_Cell::Cell_Type& cell,
                                         const LTMD_Space_Group_Operations::Symmetry_Group_Type& group, float strength,
                                         const Vec3<float>& direction, LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms,
                                         std::optional<int> unit) {
    // The direction's Cartesian length; H keeps the direction with Cartesian length h.
    const float length = LTMD_Vector_Geometry::Transformed_Vector_Length(cell.Cr_Orth_cel, direction);
    // Written as a negated comparison so that a NaN length is refused too. The return comes before
    // the field is stored, so Applied_Magnetic_Field keeps its earlier value.
    if (!(length > 0.0f)) {
        Set_Magnetic_Error(" The direction of the applied magnetic field is the zero vector");
        return;
    }
    // Dividing by the Cartesian length makes the scale of the direction irrelevant. With strength
    // 5, direction (0,0,2) and a Cartesian length of 10, the field is (0,0,1) in crystal
    // components.
    for (int i = 0; i < 3; ++i) Applied_Magnetic_Field[i] = strength * direction[i] / length;
    const Vec3<float>& h = Applied_Magnetic_Field;
    if (unit) runtime::Write(*unit, "(A,3F8.4)", " => Applied Magnetic Field: ", h);
    std::array<int, 6> codes{1, 2, 3, 4, 5, 6};
    std::array<float, 6> multipliers{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    int parameter = 1;
    // The stored count is clamped at zero and then limited by the list's real size, so neither a
    // negative nor an excessive N_Atoms leads outside the list.
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(atoms.N_Atoms, 0)), atoms.Atom.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto& atom = atoms.Atom[i];
        // Has to come before the product below, which must use the constrained tensor.
        LTMD_Atom_Lists::Tensor_Site_Constraints(atom.X, atom.Chi, group, parameter, codes, multipliers);
        const auto& chi = atom.Chi;  // 11, 22, 33, 12, 13, 23
        // The six values are unfolded into a symmetric matrix whose first row is chi[0], chi[3],
        // chi[4]. For chi = (1,2,3,0.5,0,0) and h = (0,2,0) the moment is (1,4,0).
        const Vec3<float> m{chi[0] * h[0] + chi[3] * h[1] + chi[4] * h[2], chi[3] * h[0] + chi[1] * h[1] + chi[5] * h[2],
                            chi[4] * h[0] + chi[5] * h[1] + chi[2] * h[2]};
        atom.Rk[0] = m;
        atom.Ik[0] = {};
        if (unit) {
            runtime::Write(*unit, "(A,I3,A,6F8.4)", " Atom # ", static_cast<int>(i + 1), " Chi      values: ", chi);
            runtime::Write(*unit, "(A,6I4,6F6.2)", "            Chi constraints: ", codes, multipliers);
            runtime::Write(*unit, "(A,3F8.4)", "            Induced  Vaviru: ", m);
        }
    }
}

void Magnetic_Structure_From_Group(const Magnetic_Space_Group_Type& group, std::string_view mode,
                                   Magnetic_Structure_Record& structure) {
    structure = Magnetic_Structure_Record{};
    Init_Magnetic_Structure_Record(structure);
    const bool parent_given = Parent_Setting_Given(group);
    // Leading blanks are not skipped: "MC cell" selects "mc", but " mc" is cut to " m" and matches
    // neither mode.
    const std::string kind = LTMD_Text_Utilities::Lower_Case_Copy(mode.substr(0, std::min<std::size_t>(mode.size(), 2)));
    if (kind == "mc") {
        // Tested before anything is filled in, so a refusal leaves no half-built record.
        if (!group.Magnetic_Cell_Given)
            return Set_Magnetic_Error(" The magnetic cell in the Magnetic_Space_Group_Type is not provided! Use mode CC!");
        Fill_Structure_From_Group(group, structure);
        structure.Model_Name = "Using the magnetic cell";
        structure.Lattice_Letter = "P";
    } else if (kind == "cc") {
        if (!parent_given)
            return Set_Magnetic_Error(
                " This option is available only if the parent group and the transformation has ben provided! Use mode MC!");
        Fill_Structure_From_Group(group, structure);
        structure.Model_Name = Cut("Using the crystal cell and k-vectors ", Model_Name_Length);
        // The lattice letter is the first character of the parent symbol, "F" for "Fm-3m". It is
        // empty when the parent is given by number only and the symbol is blank.
        structure.Lattice_Letter = Cut(group.Parent_Symbol, 1);
    }
}

void Magnetic_Group_From_Structure(const Magnetic_Structure_Record&, std::string_view, Magnetic_Space_Group_Type& group) {
    group = Magnetic_Space_Group_Type{};
    Reset_Magnetic_Space_Group(group);
}

}  // namespace LTMD_Magnetic_Symmetry
