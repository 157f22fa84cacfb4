// modalis sites: how the working group permutes the atoms of a site (images, returning
// vectors and their phases for k), the vector and permutation characters, and the site block
// of the result file.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/modalis/sites/site_analysis.hpp"
#include "tools/modalis/sites/site_common.hpp"

namespace Modalis {

using LTMD_Space_Group_Operations::Is_Lattice_Translation;
using runtime::Fixed;
using namespace Site_Common;

namespace {

constexpr int Atoms_Per_Group = 4;
const std::string Equals_Line(80, '=');
const std::string Dashes_Line(80, '-');

void Write_Site_Header(int site) {
    runtime::Write(Result_Unit, "(/,/,a,a,/)", "     CALCULATIONS FOR SITE :", Site_Number_Text(site));
    runtime::Write_Line(Result_Unit, Equals_Line);
    runtime::Write_Line(Result_Unit, "       Sym.Op.     Atoms Numbers, phases and returning Vectors");
    runtime::Write_Line(Result_Unit, "      Vector Rep.    Character(V)    Character(Perm)(r,i)  ChM ");
    runtime::Write_Line(Result_Unit, Equals_Line);
}

// The atom, phase and vector lines of atoms first .. first + count - 1 (0-based) of operator
// index k; the first group starts its atom line with "       Atoms:", the others with blanks.
void Write_Atom_Group(std::size_t k, int first, int count) {
    Modalis_State& state = State();
    const std::span<const int> images(state.Image_Atom[k].data() + first, std::size_t(count));
    if (first == 0)
        runtime::Write(Result_Unit, "(a,i11,3i16)", "       Atoms:", images);
    else
        runtime::Write(Result_Unit, "(11x,i13,3i16)", images);

    if (state.K_Equiv_Minus_K) {
        std::string line = "       Phase:          ";
        for (int a = first; a < first + count; ++a) {
            if (a > first) line.append(15, ' ');
            const char sign = state.Phase_Signs[std::size_t(a)];
            line.push_back(sign == '\0' ? ' ' : sign);
        }
        runtime::Write_Line(Result_Unit, line);
    } else {
        const std::span<const float> phases(state.Returning_Phases[k].data() + first, std::size_t(count));
        runtime::Write(Result_Unit, "(a,4(f13.4,3x))", "       Phase:", phases);
    }
    const std::span<const Vec3<float>> vectors(state.Returning_Vectors[k].data() + first, std::size_t(count));
    runtime::Write(Result_Unit, "(a,4(4x,3f4.1))", "      Vector:", vectors);
}

void Write_Operator_Block(int n, int na, const std::string& rotation_symbol, const std::string& vector_text) {
    Modalis_State& state = State();
    const std::size_t k = std::size_t(n - 1);
    runtime::Write(Result_Unit, "(a,a10,a,a30,a,a30)", " ", Fixed(state.Op_Labels[k], 10), ": ", Fixed(state.Op_Texts[k], 30),
                   " : ", Fixed(rotation_symbol, 30));
    Write_Atom_Group(k, 0, std::min(na, Atoms_Per_Group));
    const int more_groups = int(float(na) / 4.0001f);
    for (int g = 1; g <= more_groups; ++g) {
        const int first = g * Atoms_Per_Group;
        Write_Atom_Group(k, first, std::min(na - first, Atoms_Per_Group));
    }
    runtime::Write(Result_Unit, "(a,a19)", "      Vector Representation: ", Fixed(vector_text, 19));
    const float chi_v = state.Chi_Vector[k];
    const float chi_r = state.Chi_Perm_Re[k];
    const float chi_i = state.Chi_Perm_Im[k];
    if (state.K_Equiv_Minus_K)
        runtime::Write(Result_Unit, "(a,a,f4.1,a,f4.1,a,f4.1)", "     ", " Ch(V): ", chi_v, "  Chr(P): ", chi_r,
                       "  Chr(T): ", chi_v * chi_r);
    else
        runtime::Write(Result_Unit, "(a,a,f6.3,a,f6.3,a,f6.3,a,f6.3,a,f6.3)", "     ", " Ch(V): ", chi_v,
                       " Chr(P): ", chi_r, " Chi(P): ", chi_i, " Chr(T): ", chi_v * chi_r, " Chi(T): ", chi_v * chi_i);
    runtime::Write_Line(Result_Unit, Dashes_Line);
}

}  // namespace

void Find_Returning_Vector(int site, const Vec3<float>& y, int& atom, Vec3<float>& d) {
    Check_Site_Number(site);
    const int na = Checked_Atom_Count(site);
    const auto& x = State().Site_Positions[std::size_t(site - 1)];
    for (int b = 0; b < na; ++b) {
        const Vec3<float>& p = x[std::size_t(b)];
        d = {p[0] - y[0], p[1] - y[1], p[2] - y[2]};
        if (Is_Lattice_Translation(d, Lattice_Text())) {
            // A lattice vector: its components are multiples of 1/6 (integers, or the halves
            // and thirds of a centring). Rounded, its phase k.d no longer depends on how many
            // decimals the site was typed with.
            for (float& c : d) c = std::round(6.0f * c) / 6.0f;
            atom = b + 1;
            return;
        }
    }
    // No atom of the site is the image: the site is no orbit of the group, and every table
    // built from it would be wrong, so the run ends here.
    atom = na;
    const std::string warning = runtime::Format("(a,3f8.4)", " => Warning! no returning vector found for atom at: ", y);
    runtime::Write_Line(Result_Unit, warning);
    runtime::Write_Line(Result_Unit, " subsequent calculations are wrong!!!");
    runtime::Write_Line(Result_Unit, " => Check the list of atoms in your input file!");
    runtime::Write_Line(runtime::Output_Unit, warning);
    Stop_Fatal(" => Check the list of atoms in your input file!");
}

void Site_Representations(int site) {
    Modalis_State& state = State();
    const int na = Checked_Site_Under_Group(site);
    const auto& x = state.Site_Positions[std::size_t(site - 1)];
    constexpr double two_pi = 2.0 * std::numbers::pi;

    Write_Site_Header(site);
    for (int n = 1; n <= state.Num_Ops; ++n) {
        const std::size_t k = std::size_t(n - 1);
        const Mat3<int>& r = state.Group_Rotations[k];
        const Vec3<float>& t = state.Group_Translations[k];
        const std::string rotation_symbol = LTMD_Space_Group_Operations::Reference_Rotation_Symbol(r);

        // Axial vectors turn with det(R) R, polar vectors with R.
        const int e = state.Polar_Vectors != 0 ? 1 : state.Op_Determinants[k];
        Mat3<int>& v = state.Vector_Rep_Matrices[k];
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) v[i][j] = e * r[i][j];
        state.Chi_Vector[k] = float(v[0][0] + v[1][1] + v[2][2]);
        state.Chi_Perm_Re[k] = 0.0f;
        state.Chi_Perm_Im[k] = 0.0f;
        const std::string vector_text = LTMD_Space_Group_Operations::Reference_Rotation_Table_Text(v);

        for (int a = 0; a < na; ++a) {
            const Vec3<float> y = Apply_Operator(r, t, x[std::size_t(a)]);
            int b = 0;
            Vec3<float> d{};
            Find_Returning_Vector(site, y, b, d);
            const float phi = state.Kvec[0] * d[0] + state.Kvec[1] * d[1] + state.Kvec[2] * d[2];
            state.Image_Atom[k][std::size_t(a)] = b;
            state.Returning_Vectors[k][std::size_t(a)] = d;
            state.Returning_Phases[k][std::size_t(a)] = phi;
            // chi_P(g) = sum over the atoms g fixes of exp(-2 pi i k.d), d the returning vector.
            if (state.K_Equiv_Minus_K) {
                const float sign = float(std::round(std::cos(two_pi * double(phi))));
                if (sign > 0.0f) state.Phase_Signs[std::size_t(a)] = '+';
                if (sign < 0.0f) state.Phase_Signs[std::size_t(a)] = '-';
                if (b == a + 1) state.Chi_Perm_Re[k] += sign;
            } else if (b == a + 1) {
                state.Chi_Perm_Re[k] = float(double(state.Chi_Perm_Re[k]) + std::cos(-two_pi * double(phi)));
                state.Chi_Perm_Im[k] = float(double(state.Chi_Perm_Im[k]) + std::sin(-two_pi * double(phi)));
            }
        }
        Write_Operator_Block(n, na, rotation_symbol, vector_text);
    }
}

}  // namespace Modalis
