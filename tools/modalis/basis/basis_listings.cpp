// modalis: the listings of the basis functions of a site in the result file and the block of
// lines for a phase of the refinement control file (space-group line, header, SYMM, BASR
// and BASI lines).
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/numerics_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_laue.hpp"
#include "platform/runtime/format.hpp"
#include "tools/modalis/basis/basis_functions.hpp"
#include "tools/modalis/basis/basis_internal.hpp"

namespace Modalis::Basis_Detail {

namespace {

namespace num = LTMD_Numerics;
using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

constexpr int Label_Length = 8;
constexpr int Operator_Text_Length = 60;
constexpr int Atoms_Per_Table_Group = 4;

const std::string Dashes(80, '-');
const std::string Pluses = "   " + std::string(87, '+');

void Result(std::string_view format, const auto&... items) { runtime::Write(Result_Unit, format, items...); }
void Block(std::string_view format, const auto&... items) { runtime::Write(Block_Unit, format, items...); }
void Console(std::string_view line) { runtime::Write(runtime::Output_Unit, "(a)", line); }

int Atom_Count(int site) { return State().Site_Atom_Count[std::size_t(site - 1)]; }
std::string_view Op_Text(int site, int atom) { return State().Site_Op_Text[std::size_t(site - 1)][std::size_t(atom - 1)]; }
std::string_view Label(int site, int atom) { return State().Site_Labels[std::size_t(site - 1)][std::size_t(atom - 1)]; }
const Vec3<float>& Position(int site, int atom) { return State().Site_Positions[std::size_t(site - 1)][std::size_t(atom - 1)]; }

std::string Irrep_Title(int j) {
    Modalis_State& state = State();
    return runtime::Format("(3(a,i2),a)", " => Basis functions of Representation IRrep(", j, ") of dimension ",
                           state.Irrep_Dims[std::size_t(j - 1)], " contained", state.Nu_Gamma[std::size_t(j - 1)],
                           " times in GAMMA");
}

Vec3<int> Nearest(const Vec3<float>& v) {
    return {int(std::lround(v[0])), int(std::lround(v[1])), int(std::lround(v[2]))};
}

bool Integer_Function(int m, int ncomp, bool imaginary) {
    std::array<float, Max_Basis_Components> parts{};
    Function_Parts(m, imaginary, ncomp, parts);
    return num::Is_Integer_Vector(std::span<const float>(parts.data(), std::size_t(ncomp)));
}

// One line of the table: the parts of function m on atoms a1..a2, integers when the whole
// part of the function is integral.
std::string Table_Parts(int m, int a1, int a2, bool imaginary, bool integers) {
    std::string line;
    for (int atom = a1; atom <= a2; ++atom) {
        const Vec3<float> v = Atom_Parts(m, atom, imaginary);
        line += integers ? runtime::Format("(a,3i5,a)", "(", Nearest(v), ") ")
                         : runtime::Format("(a,3f5.2,a)", "(", v, ") ");
    }
    return line;
}

// The title of the irrep in both files; before the site's first irrep the block gets its atoms.
void Write_Irrep_Titles(int site, int j, bool first_irrep) {
    Modalis_State& state = State();
    Result("(/,a)", Pluses);
    Result("(a)", Irrep_Title(j));
    Result("(a,/)", Pluses);
    const int na = Atom_Count(site);
    if (first_irrep) {
        Block(site < 100 ? "(a,i2)" : "(a,i0)", "                 X       Y       Z           for site: ", site);
        for (int atom = 1; atom <= na; ++atom)
            Block("(a,a8,a,3f8.4,2a)", " -> ", Fixed(Label(site, atom), Label_Length), ": ", Position(site, atom),
                  "  : ", Fixed(state.Site_Op_Pair_Text[std::size_t(site - 1)][std::size_t(atom - 1)], Operator_Text_Length));
    }
    Block("(/,a)", Irrep_Title(j));
    // Site numbers from 100 on (up to 250 are allowed) take the width they need.
    Block(site < 100 ? "(2(a,i2))" : "(a,i2,a,i0)", "    Representation number    : ", j, " for Site: ", site);
    Block("(a,i2)", "    Number of basis functions: ", state.Basis_Count);
}

// The count of functions against Nu_Gamma x dimension (full-group irreps are not checked).
void Check_Function_Count(int j) {
    Modalis_State& state = State();
    if (state.Full_Group_Irreps) return;
    const int expected = state.Nu_Gamma[std::size_t(j - 1)] * state.Irrep_Dims[std::size_t(j - 1)];
    if (state.Basis_Count > expected) {
        const std::string_view text = " => Warning! more basis functions than allowed! Look for linear dependencies ...";
        Console(text);
        Result("(/,a)", text);
        Block("(a)", text);
    } else if (state.Basis_Count < expected) {
        const std::string_view text = " => Warning! less basis functions than expected ... continue ...";
        Console(text);
        Result("(/,a)", text);
        Block("(a)", " => Warning! less basis functions than allowed! ");
    }
}

// The table of the functions, atoms in groups of four.
void Write_Function_Table(int site) {
    Modalis_State& state = State();
    const int na = Atom_Count(site);
    const int ncomp = 3 * na;
    for (int a1 = 1; a1 <= na; a1 += Atoms_Per_Table_Group) {
        const int a2 = std::min(na, a1 + Atoms_Per_Table_Group - 1);
        std::string symm = "              SYMM  ", atoms = "              Atoms:    ";
        for (int atom = a1; atom <= a2; ++atom) {
            symm += std::string(Trim_Right(Op_Text(site, atom))) + "   ";
            atoms += runtime::Format("(a,a8,a)", "  ", Fixed(Label(site, atom), Label_Length), "        ");
        }
        Result("(a)", symm);
        Result("(a)", atoms);
        for (int m = 1; m <= state.Basis_Count; ++m) {
            const bool integers = Integer_Function(m, ncomp, false);
            Result("(a)", runtime::Format("(3(a,i2),a)", " BsV(", m, ",", a1, ":", a2, "):Re ") +
                              Table_Parts(m, a1, a2, false, integers));
            if (state.Imaginary_Flags[std::size_t(m - 1)])
                Result("(a)", "               Im " + Table_Parts(m, a1, a2, true, Integer_Function(m, ncomp, true)));
        }
        Result("(a)", " ");
    }
}

// The BASR (imaginary = false) or BASI line of the atom: one triplet per function from
// column 6 on, three I3 when the triplet is integral, else three F8.4.
std::string Basis_Line(int site, int j, int atom, bool imaginary) {
    Modalis_State& state = State();
    std::string line = imaginary ? "BASI" : "BASR";
    std::size_t column = 6;  // where the next triplet starts (1-based)
    for (int m = 1; m <= state.Basis_Count; ++m) {
        const Vec3<float> v = Atom_Parts(m, atom, imaginary);
        const bool integers = num::Is_Integer_Vector(v);
        const std::size_t width = integers ? 9 : 24;
        if (column - 1 + width > Basis_Function_Line_Length)
            Stop_Fatal(" => The " + line.substr(0, 4) + " line of atom " + std::to_string(atom) + " of site " +
                       std::to_string(site) + " for irrep " + std::to_string(j) + " has no room for function " +
                       std::to_string(m) + " of " + std::to_string(state.Basis_Count) + ": a line holds " +
                       std::to_string(Basis_Function_Line_Length) + " characters");
        line.resize(column - 1, ' ');
        line += integers ? runtime::Format("(3i3)", Nearest(v)) : runtime::Format("(3f8.4)", v);
        column += width + 1;
    }
    return std::string(Trim_Right(line));
}

// The Laue class of the block header. The control-file reader finds the rotations of the SYMM
// lines among the hexagonal reference rotations only for the classes -3 to 6/mmm, so a group on
// hexagonal axes gives its own class (with 1 its three- and sixfold operators would be lost);
// every other group keeps class 1.
int Block_Laue_Class() {
    const int laue = LTMD_Space_Group_Operations::Laue_Class_Number(State().Space_Group.Laue_Class);
    return laue >= 8 && laue <= 12 ? laue : 1;
}

// The space-group line and the header of the block.
void Write_Block_Header(int site) {
    Modalis_State& state = State();
    Block("(/,a)", " ----- Block-of-lines for RCF start just below this line");
    // The lattice letter of the space group itself, also when it was built from generators.
    Block("(a)", std::string(1, state.Lattice_Letter) + " -1                           <--Space group symbol for hkl generation");
    Block("(a)", "! Nsym   Cen  Laue Ireps N_Bas ");
    Block("(5i6)", Atom_Count(site), 1, Block_Laue_Class(), -1, state.Basis_Count);
    Block("(a)", "! Real(0)-Imaginary(1) indicator for Ci");
    // All indicators on one line: the control-file reader takes them from a single line, so
    // nine to a line would break a block of 10 to 12 functions.
    const std::array<int, Max_Basis_Functions> zeros{};
    Block("(36i3)", std::span<const int>(zeros.data(), std::size_t(state.Basis_Count)));
}

// Per atom its SYMM line, BASR and BASI lines and its coefficient expression.
void Write_Atom_Lines(int site, int j) {
    const int na = Atom_Count(site);
    for (int atom = 1; atom <= na; ++atom) {
        const auto op = Fixed(Op_Text(site, atom), Operator_Text_Length);
        Block("(a,a)", "SYMM ", op);
        Result("(/,a,a,a,a,3f8.4)", "       SYMM ", op, "   Atom: ", Fixed(Label(site, atom), Label_Length),
               Position(site, atom));
        const std::string basr = Basis_Line(site, j, atom, false);
        const int real_sum = Build_Component_Texts(atom, false);
        const std::string real_line = Real_Coefficient_Line(atom, real_sum);
        const std::string basi = Basis_Line(site, j, atom, true);
        const int imaginary_sum = Build_Component_Texts(atom, true);
        const std::string imaginary_line = Imaginary_Coefficient_Line(real_line, imaginary_sum);
        Block("(a)", basr);
        Block("(a)", basi);
        Result("(a)", "       " + Assemble_Coefficient_Line(real_line, imaginary_line));
    }
}

}  // namespace

void Write_Site_Header(int site) {
    Result("(/,a)", Dashes);
    Result("(/,a)", " => Atomic components of the BASIS FUNCTIONS using PROJECTION OPERATORS: ");
    Result(site < 100 ? "(a,i2)" : "(a,i0)", "                    Calculation for SITE number: ", site);
    Result("(a,/)", "                (Only non-null functions are written) ");
}

void Write_Site_Closing() { Result("(a)", Dashes); }

void Write_Irrep_Basis(int site, int j, bool first_irrep) {
    Write_Irrep_Titles(site, j, first_irrep);
    Check_Function_Count(j);
    Write_Function_Table(site);
    Result("(/,a)",
           " ----- The Fourier coefficients are LINEAR COMBINATIONS of Basis Functions: coefficients u,v,w,p,q ....(may be complex!)");
    Result("(a)", "       ");
    Result("(a)", "       The general expressions of the Fourier coefficients Sk(j) of the atoms non-related ");
    Result("(a)", "       by lattice translations are the following:");
    Write_Block_Header(site);
    Write_Atom_Lines(site, j);
    if (State().Num_Real_Constants > 0) Write_Real_Constants();
    Block("(a)", " ----- End-of-block of lines for RCF ");
}

}  // namespace Modalis::Basis_Detail
