#include "refinement/setup/symmetry_report.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_hermann_mauguin.hpp"
#include "library/symmetry/space_group_laue.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/model/rcf_magnetic_symmetry.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;
namespace sg = LTMD_Space_Group_Operations;
using LTMD::Mat3;

namespace {

// Text padded with blanks, or cut, to n characters.
std::string fit(std::string_view text, std::size_t n) {
    std::string s(text.substr(0, std::min(text.size(), n)));
    s.resize(n, ' ');
    return s;
}

std::string right(std::string_view text, std::size_t n) {
    if (text.size() >= n) return std::string(text.substr(0, n));
    return std::string(n - text.size(), ' ') + std::string(text);
}

bool valid_index(int r) { return r != 0 && std::abs(r) <= sg::Num_Reference_Rotations; }

const sg::Reference_Rotation_Type& entry(int r) { return sg::Reference_Rotations[std::size_t(std::abs(r) - 1)]; }

bool hexagonal_index(int r) { return std::abs(r) >= sg::First_Hexagonal_Rotation; }

std::string bracket(int r) {
    return r > 0 ? std::string(entry(r).Bracket) : sg::Negated_Bracket_Form(entry(r).Bracket);
}

// Lattice texts by letter, as the report lists them.
std::string lattice_text(char letter) {
    static constexpr std::array<std::pair<char, std::string_view>, 7> texts = {{
        {'P', "  P: { 000 }"},
        {'A', "  A: { 000;  0  1/2 1/2 }+"},
        {'B', "  B: { 000; 1/2  0  1/2 }+"},
        {'C', "  C: { 000; 1/2 1/2  0  }+"},
        {'I', "  I: { 000; 1/2 1/2 1/2 }+"},
        {'R', "  R: { 000; 2/3 1/3 1/3; 1/3 2/3 2/3   }+"},
        {'F', "  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+"},
    }};
    for (const auto& [l, t] : texts)
        if (l == letter) return std::string(t);
    return "";
}

// The reference-rotation index of a reduced operator of the group, searched on the axes of the
// group; 0 when the rotation is none of the table's.
int rotation_index_of(const Mat3<int>& r, bool hexagonal) {
    int index = 0;
    if (hexagonal)
        sg::Reference_Rotation_Index(r, sg::First_Hexagonal_Rotation, sg::Last_Hexagonal_Rotation, index);
    else
        sg::Reference_Rotation_Index(r, sg::First_Cubic_Rotation, sg::Last_Cubic_Rotation, index);
    sg::Clear_Space_Group_Error();
    return index;
}

}  // namespace

std::string Operator_Element_Symbol(int r) {
    if (!valid_index(r)) return std::string(14, ' ');
    return fit(r > 0 ? entry(r).Symbol : entry(r).Negative_Symbol, 14);
}

std::string Operator_Rotation_Text(int r) {
    if (!valid_index(r)) return std::string(14, ' ');
    return hexagonal_index(r) ? fit(bracket(r), 14) : right(bracket(r), 14);
}

// The letter goes before every coordinate; on hexagonal axes each of the first two components
// keeps room for two letters (six characters), padded on the side of the bracket's blanks.
std::string Operator_Matrix_Text(int r, char letter) {
    const bool hexagonal = valid_index(r) && hexagonal_index(r);
    const std::size_t width = hexagonal ? 19 : 13;
    if (!valid_index(r)) return std::string(width, ' ');
    return fit(sg::Lettered_Rotation_Text(r, letter), width);
}

namespace {

void line(int unit, std::string_view text) { runtime::Write_Line(unit, text); }

constexpr std::string_view Operator_Table_Heading =
    "  No.  IT   Symmetry symbol    Rotation part     Associated Translation";

// Header of operators read from the control file. Returns whether they are on hexagonal axes.
bool Write_Operators_From_File_Header(const Phase_Record& ph, int unit) {
    line(unit, "");
    line(unit, " => Symmetry operators read from file");
    line(unit, "");
    runtime::Write(unit, "(a,i3,a,i3)", "  => NUMSPG:", ph.Laue, " NMAGR:", ph.MagMat);
    line(unit, "");
    const std::string t = ph.Cen == 1 ? " non-centrosymmetric" : " centrosymmetric";
    // The operators listed stand for the group built from them (centre and centring included);
    // a phase with moments (or modulation) counts its operators as it holds them.
    const Phase_Kind kind = Phase_Kind_Of(ph);
    const bool grouped = ph.Phase_Space_Group.Multiplicity > 0 && !Has_Moments(kind);
    runtime::Write(unit, "(a,i4)", " -> The multiplicity of the general position is:",
                   grouped ? ph.Phase_Space_Group.Multiplicity : ph.Nsym);
    line(unit, " -> The structure is treated as" + fit(t, 20));
    line(unit, "");
    line(unit, Operator_Table_Heading);
    // The reader identified the rotations on the axes the operators are written on, whatever
    // the Laue class of the header.
    return RCF_Reader::Operators_On_Hexagonal_Axes(ph);
}

// Header of a space group given by its symbol; sets the phase's Laue class and centric code.
// Returns whether the group is on hexagonal axes, or nothing (after the stop warning) when the
// symbol is illegal.
std::optional<bool> Write_Space_Group_Header(Phase_Record& ph, int unit) {
    const sg::Symmetry_Group_Type& group = ph.Phase_Space_Group;
    ph.Laue = sg::Laue_Class_Number(group.Laue_Class);
    ph.Cen = group.Centric_Code < 1 ? 1 : group.Centric_Code;
    line(unit, "");
    line(unit, " => Symmetry information on space group: " + fit(ph.Space_Group_Symbol, 20));
    if (group.IT_Number == 0) {
        const std::string text = " Space Group Symbol " +
                                 std::string(LTMD_Text_Utilities::Trim_Blanks(ph.Space_Group_Symbol)) +
                                 " is illegal: reflections cannot be generated!";
        bool ambiguous = false;
        (void)sg::Table_HM_Spelling(ph.Space_Group_Symbol, &ambiguous);
        Write_Screen_Message(std::string(ambiguous ? " => The symbol may be read as more than one group. A" : " => A") +
                             " space-group symbol is written with a blank between the lattice letter and each"
                             " direction (R -3 c, P n m a, P 21/c, F d -3 m), or as HALL and its Hall symbol");
        Show_Stop_Warning(fit(text, 132), 1);
        return std::nullopt;
    }
    sg::Lattice_From_Symbol(ph.Space_Group_Symbol);
    runtime::Write(unit, "(a,i4)", " -> The multiplicity of the general position is:", group.Multiplicity);
    line(unit, " -> The space group is " + fit(group.Centrosymmetry_Text, 25));
    line(unit, " -> Lattice type" + fit(lattice_text(sg::Working_Lattice.Letter), 51));
    line(unit, " -> Reduced set of symmetry operators:");
    line(unit, "");
    line(unit, Operator_Table_Heading);
    return group.Hexagonal_Axes;
}

// The representations of phase p follow those of the phases before it: the number before its first.
int Representations_Before_Phase(const Refinement_Job& job, int p) {
    int first_rep = 0;
    for (int q = 1; q < p; ++q) {
        const Phase_Record& o = job.Phase[std::size_t(q - 1)];
        const Phase_Kind kind = Phase_Kind_Of(o);
        if (o.Isy == -2 && Has_Moments(kind)) first_rep += std::abs(o.MagMat);
    }
    return first_rep;
}

// The line of operator l: its number, symbol, rotation and translation.
void Write_Operator_Line(const Phase_Record& ph, int l, bool hexagonal, int unit) {
    const sg::Symmetry_Group_Type& group = ph.Phase_Space_Group;
    const std::size_t li = std::size_t(l - 1);
    int r = ph.Operator_Rotation[li];
    Real3 t = ph.Operator_Translation[li];
    if (ph.Isy == 0 && r == 0 && li < group.SYMOP.size()) {
        r = rotation_index_of(group.SYMOP[li].Rotation, hexagonal);
        t = {group.SYMOP[li].Translation[0], group.SYMOP[li].Translation[1], group.SYMOP[li].Translation[2]};
    }
    int o = 0;
    if (hexagonal)
        o = r > 0 ? r - 24 : std::abs(r) - 12;
    else
        o = r > 0 ? r : 24 + std::abs(r);
    // An index outside the tables of the axes in use lists blank texts.
    const bool fits = hexagonal ? (hexagonal_index(r) && valid_index(r)) : (valid_index(r) && !hexagonal_index(r));
    const std::string symbol = fits ? Operator_Element_Symbol(r) : std::string(14, ' ');
    const std::string rotation = fits ? Operator_Rotation_Text(r) : std::string(14, ' ');
    runtime::Write(unit, "(i4,a,i2,a,a14,a,a14,a,3f8.4,a)", l, ": (", o, ") ", symbol, " --> ", rotation, " + {", t[0],
                   t[1], t[2], "}");
}

// The basis vectors of operator li (0-based) in every representation of the phase, real and
// (for complex basis functions) imaginary.
void Write_Operator_Basis_Vectors(const Refinement_Job& job, const Phase_Record& ph, std::size_t li, int first_rep,
                                  bool complex_basis, int unit) {
    for (int v = 1; v <= std::abs(ph.MagMat); ++v) {
        const int rep = first_rep + v;
        if (rep > Max_Irreducible_Representations) break;
        for (int part = 0; part < (complex_basis ? 2 : 1); ++part) {
            const auto& table = part == 0 ? job.Job.Basis_Real : job.Job.Basis_Imag;
            std::vector<runtime::detail::Out_Item> items;
            runtime::detail::Add_Out(items, part == 0 ? std::string_view("  Basis Vectors (Real) : ")
                                                      : std::string_view("  Basis Vectors (Imag) : "));
            for (int b = 0; b < ph.N_Bas && b < Max_Basis_Functions; ++b) {
                const Real3& vec = table[std::size_t(rep - 1)][li][std::size_t(b)];
                runtime::detail::Add_Out(items, std::string_view("("));
                for (float c : vec) runtime::detail::Add_Out(items, c);
                runtime::detail::Add_Out(items, std::string_view(") "));
            }
            std::vector<std::string> records;
            runtime::detail::Format_Items(records, "(1x,a,6(a,3f8.4,a),/,26x,6(a,3f8.4,a))", items);
            runtime::detail::Write_Records(unit, records);
        }
    }
}

// The displacement (modulated) and moment (magnetic) matrices of operator li with their phases.
void Write_Operator_Matrices(const Phase_Record& ph, std::size_t li, bool modulated, bool magnetic, bool hexagonal,
                             int unit) {
    auto matrix_text = [&](int index, char letter) {
        std::string s = Operator_Matrix_Text(index, letter);
        s.resize(hexagonal ? 19 : 13, ' ');
        return s;
    };
    if (modulated) {
        for (int i = 1; i <= ph.DepMat && i <= Max_Magnetic_Matrices; ++i)
            runtime::Write(unit, "(4x,a,i2,a,a,a,f12.4)", "  (", i, "): ",
                           matrix_text(ph.Shift_Matrix[std::size_t(i - 1)][li], 'D'), " DPhas: ",
                           ph.Shift_Phase[std::size_t(i - 1)][li]);
    }
    if (magnetic) {
        for (int i = 1; i <= ph.MagMat && i <= Max_Magnetic_Matrices; ++i)
            runtime::Write(unit, "(4x,a,i2,a,a,a,f12.4)", "  (", i, "): ",
                           matrix_text(ph.Moment_Matrix[std::size_t(i - 1)][li], 'M'), " MPhas: ",
                           ph.Moment_Phase[std::size_t(i - 1)][li]);
    }
}

// Which basis-function coefficients are real (0) and which imaginary (1), nine to a line.
void Write_Coefficient_Indicators(const Phase_Record& ph, bool hexagonal, int unit) {
    line(unit, "");
    line(unit, " => Real(0)-Imaginary(1) indicators of basis functions coefficients");
    const std::string_view separator = hexagonal ? "  " : ",";
    std::string text = "    ";
    for (int i = 1; i <= ph.N_Bas && i <= Max_Basis_Functions; ++i) {
        if (i > 1 && (i - 1) % 9 == 0) {
            line(unit, text);
            text.clear();
        }
        text += runtime::Format("(a,i1,a,i1,a)", "  C", i, ":", ph.Coefficient_Kind[std::size_t(i - 1)], separator);
    }
    line(unit, text);
}

// Whether the last operator's time reversal makes the magnetic structure centrosymmetric.
void Write_Magnetic_Centrosymmetry(const Phase_Record& ph, int unit) {
    if (ph.Nsym < 1 || ph.Nsym > Max_Operators) return;
    const int tr = ph.Time_Reversal[std::size_t(ph.Nsym - 1)];
    if (tr == -1 || tr == 1) {
        line(unit, "");
        line(unit, tr == -1 ? " => The magnetic structure is non-centrosymmetric"
                            : " => The magnetic structure is centrosymmetric");
        line(unit, "");
    }
}

}  // namespace

void Write_Symmetry_Operators_Report(Refinement_Job& job, int p, int unit) {
    Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    const Phase_Kind kind = Phase_Kind_Of(ph);
    const bool magnetic = Has_Moments(kind);
    const bool modulated = kind == Phase_Kind::Modulated;
    const bool basis_mode = ph.Isy == -2 && magnetic;
    const bool complex_basis = basis_mode && ph.MagMat < 0;

    bool hexagonal = false;
    if (ph.Isy != 0) {
        hexagonal = Write_Operators_From_File_Header(ph, unit);
    } else {
        const std::optional<bool> axes = Write_Space_Group_Header(ph, unit);
        if (!axes) return;
        hexagonal = *axes;
    }
    sg::Current_Hexagonal_Axes = hexagonal;

    const int first_rep = Representations_Before_Phase(job, p);
    for (int l = 1; l <= ph.Nsym && l <= Max_Operators; ++l) {
        const std::size_t li = std::size_t(l - 1);
        Write_Operator_Line(ph, l, hexagonal, unit);
        if (basis_mode)
            Write_Operator_Basis_Vectors(job, ph, li, first_rep, complex_basis, unit);
        else
            Write_Operator_Matrices(ph, li, modulated, magnetic, hexagonal, unit);
    }
    if (basis_mode) Write_Coefficient_Indicators(ph, hexagonal, unit);
    Write_Magnetic_Centrosymmetry(ph, unit);
}

}  // namespace Refinement_Setup
