// modalis: the section of the result file that explains, after each site's decomposition,
// how the basis functions below give the displacements or the magnetic moments.
#include "tools/modalis/program/modalis_program.hpp"

#include <cmath>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Modalis {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// Prints one site's explanatory section to the result unit, mostly as fixed sentences sent through
// Put. The polar flag in the shared state switches the heading and the formula symbol between
// displacements d(L,j) and moments m(L,j), and the site's own atom labels are woven in. The ending
// depends on k: a pair (k,-k), a k close to zero, or a k equivalent to -k that leaves only a sign
// per cell. The state is read throughout; the doubled k components of the last case are the one
// thing written back to it.
void Put(std::string_view text) { runtime::Write_Line(Result_Unit, text); }

const std::string Seven_Blanks(7, ' ');

}  // namespace

// The site number counts from 1, while the state's per-site arrays count from 0, so a value below
// 1 has no entry. Two of the three endings return early.
void Write_General_Information(int site) {
    Modalis_State& state = State();
    const bool polar = state.Polar_Vectors != 0;
    const std::string separator = " " + std::string(124, '-');
    const std::string quantity = polar ? "d(L,j)" : "m(L,j)";

    runtime::Write(Result_Unit, "(/,a)", separator);
    Put(polar ? "                     General information relating the calculated basis functions with the displacement vectors"
              : "                     General information relating the calculated basis functions with the magnetic structure");
    runtime::Write(Result_Unit, "(a,/)", separator);
    Put("       The fundamental hypothesis of the representational analysis is that the vectorial Fourier coefficients are ");
    Put("       LINEAR COMBINATIONS of Basis Functions, in a simplified form: Sk(j) = Sum{n}{C(n).BsV(n,j)}");

    std::string labels = "       The index 'j' labels the sublatices (j=1,2,...na) of the current site: ";
    const std::size_t s = static_cast<std::size_t>(site - 1);
    // Trims the padding of each label and adds one blank, so labels of different lengths stay
    // separated by a single space.
    for (int i = 0; i < state.Site_Atom_Count[s]; ++i)
        labels += std::string(Trim_Right(state.Site_Labels[s][static_cast<std::size_t>(i)])) + ' ';
    Put(labels);

    Put("       The simplified notation for C(n) used below, is given by the symbols: u,v,w,p,q ....(may be complex!)");
    Put("       The Fourier coefficients are written as: Sk(j) = u BsV(1,j)+ v BsV(2,j)+ w BsV(3,j)+ p BsV(4,j)+ q BsV(5,j)+ ...");
    Put("       The atomic components of the basis functions BsV(n,j) are 3D constant vectors (may be complex) written as row matrices");
    Put("       BsV(n,j) represents the basis vector 'n' attached to the atom 'j' ");
    Put("       BsV(n,1:na) represents the basis vectors 'n' of the atoms 1 up to na (row of na 3D-vectors) ");

    Put(polar ? "       The displacement vectors should be calculated from the Fourier coefficients using the general formula: "
              : "       The magnetic moments should be calculated from the Fourier coefficients using the general formula: ");
    Put(Seven_Blanks);
    Put("                                 " + quantity + " = Sum{k}{ Sk(j) exp[-2pi.i.k.R(L)] }");
    Put(Seven_Blanks);
    Put("       or for a single pair (k,-k)");
    Put(Seven_Blanks);
    Put("                                 " + quantity +
        " = Sk(j) exp{-2pi.i.k.R(L)} +  Sk*(j) exp{2pi.i.k.R(L)}");
    Put(Seven_Blanks);
    Put("       Where R(L) is the LATTICE translation giving the vector position of the cell labelled 'L':  R(L) = L1 a + L2 b + L3 c ");
    Put(std::string(12, ' '));
    Put("       If the lattice is CENTRED the expression of R(L) contains also fractional indices (L1,L2,L3) ");
    Put("       The components of " + quantity +
        ", Sk(j) and BsV(n,j) are given with respect to a frame with unit vectors along a,b,c");
    Put(Seven_Blanks);

    const float k1 = state.Kvec[0];
    const float k2 = state.Kvec[1];
    const float k3 = state.Kvec[2];
    // Here k and -k are distinct, so the pair formula above applies and nothing more can be
    // simplified. Half_K_Indices is left as it was on this path.
    if (!state.K_Equiv_Minus_K) {
        runtime::Write(Result_Unit, "(a,3(f8.5,a))",
                       "       We consider only the propagation vector pair (k,-k) with k = (", k1,
                       ",", k2, ",", k3, ")");
        return;
    }
    runtime::Write(Result_Unit, "(a,3(f8.5,a))", "       In the present case k = (", k1, ",", k2,
                   ",", k3, ") is equivalent to -k and all Sk(j) should be real");
    // The test is on the squared length, so k counts as zero below a length of about 0.032:
    // (0,0,0.03) gives 0.0009 and passes. With k zero the exponential is 1 in every cell.
    if (k1 * k1 + k2 * k2 + k3 * k3 < 0.001f) {
        // The same wording serves displacements.
        Put("       The magnetic moments are equal to the Fourier coefficients Sk(j):  m(L,j) = Sk(j) for all L  ");
        return;
    }
    // When k is equivalent to -k, 2k is a reciprocal lattice vector, so its components are whole
    // numbers apart from float noise, which lround removes. For k = (0.5,0,0.5) this gives 1, 0, 1
    // and the sign (-1)^{1 L1 + 0 L2 + 1 L3}, equal to exp{-2pi.i.k.R(L)}.
    for (std::size_t i = 0; i < 3; ++i)
        state.Half_K_Indices[i] = static_cast<int>(std::lround(2.0f * state.Kvec[i]));
    Put("       Up to a sign, the magnetic moments are identified to the Fourier coefficients Sk(j):  m(L,j) = Sk(j)(-1)^{" +
        std::to_string(state.Half_K_Indices[0]) + " L1 + " + std::to_string(state.Half_K_Indices[1]) +
        " L2 + " + std::to_string(state.Half_K_Indices[2]) + " L3 }");
}

}  // namespace Modalis
