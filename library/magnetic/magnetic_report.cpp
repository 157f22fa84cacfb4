// Text report of a magnetic structure: symmetry, asymmetric unit, primitive cell, domains.
#include "library/magnetic/magnetic_report.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "library/maths/numerics_state.hpp"
#include "library/maths/text_numbers.hpp"
#include "library/maths/vector_products.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Magnetic_Symmetry {

namespace {

using LTMD_Atom_Lists::Magnetic_Atom_Type;
using LTMD_Atom_Lists::Magnetic_Site_List_Type;
using runtime::Fixed;
using runtime::Write;
using Complex = std::complex<float>;
using Complex3 = std::array<Complex, 3>;

// Phases are held as fractions of a full turn; this factor turns them into the radians that
// std::polar expects.
constexpr float Two_Pi = 2.0f * std::numbers::pi_v<float>;

// The form is chosen once in Report_Magnetic_Structure and decides which fields of an atom are
// read: Coef_BasF with the basis functions, Chi with the applied field, or Rk and Ik with the
// magnetic operators.
enum class Atom_Form { Basis_Functions, Induced, Fourier };

// The result has exactly length characters: a longer text is cut and a shorter one filled with
// blanks. The column layouts below depend on this exact width.
std::string padded(std::string_view text, std::size_t length) {
    std::string t(text.substr(0, std::min(length, text.size())));
    t.resize(length, ' ');
    return t;
}

// The number of basis functions of representation r (1-based); 0 for a number out of range.
int basis_count(const Magnetic_Structure_Record& s, int r) {
    // The number usually comes from an atom's Imat, which may name no representation; returning 0
    // here lets callers use a positive count as proof that r - 1 is a valid index.
    if (r < 1 || r > Max_Structure_Irreps) return 0;
    // The sign only marks complex basis functions, so -3 means three of them. The upper bound
    // keeps loops inside the fixed arrays.
    return std::min(std::abs(s.Num_Basis_Functions[std::size_t(r - 1)]), Max_Basis_Functions);
}

// A negative N_Coef counts as no sets, and a large one is held to the extent of the coefficient
// arrays, so loops over the sets can index them without further tests.
int coefficient_sets(const Magnetic_Atom_Type& a) {
    return std::clamp(a.N_Coef, 0, LTMD_Atom_Lists::Max_Moment_Coefficients);
}

// Multiplies by exp(-2 pi i turns). For turns = 0.25 the factor is -i, so (1,0,0) becomes
// (-i,0,0); a caller that needs the opposite sign passes the negated phase.
Complex3 times_phase(Complex3 v, float turns) {
    const Complex f = std::polar(1.0f, -Two_Pi * turns);
    for (Complex& c : v) c *= f;
    return v;
}

// The format layer is given real numbers, so a complex vector is parted into two real triplets
// before it is written.
void split(const Complex3& v, Vec3<float>& re, Vec3<float>& im) {
    for (std::size_t i = 0; i < 3; ++i) {
        re[i] = v[i].real();
        im[i] = v[i].imag();
    }
}

// The two lines on centring by inversion appear only with atoms; everything else is written from
// the structure record alone. Loops are bounded by the fixed array extents, while the counts are
// printed as the record states them.
void write_symmetry(int unit, const Magnetic_Structure_Record& s, bool with_atoms) {
    Write(unit, "(/,a)", "===================================");
    Write(unit, "(a)", "== Magnetic Symmetry Information ==");
    Write(unit, "(a,/)", "===================================");
    Write(unit, "(a)", " => Magnetic  model name: " + s.Model_Name);
    Write(unit, "(a)", " => Crystal lattice type: " + s.Lattice_Letter);

    if (s.Num_Irreps != 0) {
        Write(unit, "(a,i2)", " => Number of Irreducible Representations: ", s.Num_Irreps);
        for (int i = 1; i <= std::min(s.Num_Irreps, Max_Structure_Irreps); ++i) {
            const int n = basis_count(s, i);
            const auto& flags = s.Imaginary_Flags[std::size_t(i - 1)];
            // The count is printed with its sign, so a negative number shows that the functions
            // are complex, whereas the indicators shown are as many as its absolute value.
            Write(unit, "(2(a,i3),a,12i2)", " => Number of basis functions of Irreducible Representation #", i, " :",
                  s.Num_Basis_Functions[std::size_t(i - 1)], "  Indicators for real(0)/imaginary(1): ",
                  std::span<const int>(flags.data(), std::size_t(n)));
        }
    } else {
        Write(unit, "(a,i2)", " => Number of Magnetic operators/Crystallographic operator: ", s.Num_Magnetic_Ops);
    }

    if (with_atoms) {
        Write(unit, "(a)", s.Crystal_Centric == 2 ? " => The crystallographic structure is centric (-1 at origin) "
                                                   : " => The crystallographic structure is acentric  ");
        // The order of the tests matters: a centric magnetic structure is settled first, so the
        // anti-centric case is left for a centre of the crystal that the magnetic structure does
        // not keep.
        if (s.Magnetic_Centric == 2) Write(unit, "(a)", " => The magnetic structure is centric ");
        else if (s.Crystal_Centric == 2) Write(unit, "(a)", " => The magnetic structure is anti-centric  ");
        else Write(unit, "(a)", " => The magnetic structure is acentric  ");
    }

    Write(unit, "(a,i2)", " => Number of propagation vectors: ", s.Num_Kvectors);
    for (int i = 1; i <= std::min(s.Num_Kvectors, Max_Structure_Kvectors); ++i)
        Write(unit, "(a,i2,a,3f8.4,a)", " => Propagation vectors #", i, " = (", s.Kvectors[std::size_t(i - 1)], " )");

    if (s.Num_Lattice_Points >= 2) {
        // The origin in element 0 is not listed, which leaves at most three vectors, in elements 1
        // to 3.
        const int n = std::min(s.Num_Lattice_Points, Max_Lattice_Points) - 1;
        Write(unit, "(a,i3)", " => Centring vectors:", s.Num_Lattice_Points - 1);
        // Two vectors to a line of 100 characters.
        std::array<std::string, 4> line;
        // Each line must already hold 100 characters, because the entries are laid over its
        // columns with replace.
        line.fill(std::string(100, ' '));
        std::size_t current = 0;
        for (int i = 1; i <= n; ++i) {
            std::string vector_text;
            LTMD_Text_Utilities::Triplet_To_Fraction_Text_Upto24(s.Lattice_Points[std::size_t(i)], vector_text, 40);
            // An entry is exactly 50 characters wide, half a line, so that replacing 50 characters
            // never changes the line length.
            const std::string entry = padded(runtime::Format("(a,i2,a,a)", " => Latt(", i, "): ", vector_text), 50);
            if (i % 2 == 1) {
                line[current].replace(0, 50, entry);
            } else {
                line[current].replace(50, 50, entry);
                ++current;
            }
        }
        for (std::size_t l = 0; l <= current; ++l) Write(unit, "(a)", Fixed(line[l], 100));
    }

    if (s.Num_Reduced_Ops >= 1) {
        Write(unit, "(/,a,/)", " => List of all Symmetry Operators and Symmetry Symbols");
        // The count and the extent of the text vector are set separately, so the smaller one
        // bounds the loop.
        const int n_ops = std::min<int>(s.Num_Reduced_Ops, int(s.Operator_Texts.size()));
        for (int d = 1; d <= n_ops; ++d) {
            const std::string& text = s.Operator_Texts[std::size_t(d - 1)];
            std::string symbol;
            // The symbol is worked out from the operator text alone; the matrices in Operators are
            // not used for this list.
            LTMD_Space_Group_Operations::Symmetry_Element_Symbol_From_Text(text, symbol, 100);
            Write(unit, "(a,i3,2a,T50,2a)", " => SYMM(", d, "): ", text, "Symbol: ", symbol);
            if (s.Num_Irreps == 0) {
                // The outer vector may be shorter than the list of operators and an inner one
                // shorter than Num_Magnetic_Ops; an operator without texts then gets no MSYMM
                // lines.
                const int n_mag = d - 1 < int(s.Magnetic_Operator_Texts.size())
                                      ? std::min<int>(s.Num_Magnetic_Ops,
                                                      int(s.Magnetic_Operator_Texts[std::size_t(d - 1)].size()))
                                      : 0;
                for (int f = 1; f <= n_mag; ++f)
                    Write(unit, "(a,2(i2,a))", "    MSYMM(", d, ",", f,
                          "): " + s.Magnetic_Operator_Texts[std::size_t(d - 1)][std::size_t(f - 1)]);
            } else if (d <= Max_Basis_Operators) {
                for (int e = 1; e <= std::min(s.Num_Irreps, Max_Structure_Irreps); ++e) {
                    const int n = basis_count(s, e);
                    const auto& bf = s.Basis_Functions[std::size_t(e - 1)][std::size_t(d - 1)];
                    // The components are laid out flat, three to a function, to suit the groups of
                    // three in the format: two functions give six reals, x, y, z of the first and
                    // then of the second.
                    std::vector<float> re, im;
                    for (int j = 0; j < n; ++j)
                        for (const Complex& c : bf[std::size_t(j)]) {
                            re.push_back(c.real());
                            im.push_back(c.imag());
                        }
                    Write(unit, "(a,2(i2,a),12(3f9.4,2x))", "    BASR(", d, ",", e, "): ", re);
                    // Only a negative count marks complex functions; for real ones the BASR line
                    // says everything and the imaginary parts are left out.
                    if (s.Num_Basis_Functions[std::size_t(e - 1)] < 0)
                        Write(unit, "(a,2(i2,a),12(3f9.4,2x))", "    BASI(", d, ",", e, "): ", im);
                }
            }
        }
    }
}

void write_atom_line(int unit, const Magnetic_Atom_Type& a) {
    Write(unit, "(a,a,5f10.5)", Fixed("   Atom " + a.Label, 18), a.Scatt_Symbol, a.X, a.Biso, a.Occ);
}

// Lists the atoms as given, before any symmetry is applied. Each form opens with the formula that
// explains its numbers; the factor 1/2 and the phase stand in the text and are not multiplied into
// the values.
void write_asymmetric_unit(int unit, const Magnetic_Structure_Record& s, const Magnetic_Site_List_Type& atoms,
                           Atom_Form form) {
    const int n_atoms = std::min<int>(atoms.N_Atoms, int(atoms.Atom.size()));
    if (form == Atom_Form::Basis_Functions) {
        Write(unit, "(a)",
              "  The Fourier coefficients are of the form: Sk(j) = 1/2 Sum(i){Ci* Basf(i,imat)} exp {-2pi i Mphask(j)}");
        Write(unit, "(a)",
              "  Where Ci are coefficients given below, Basf are the basis functions given above -> Irrep# imat");
        for (int i = 0; i < n_atoms; ++i) {
            const Magnetic_Atom_Type& a = atoms.Atom[std::size_t(i)];
            write_atom_line(unit, a);
            for (int g = 1; g <= coefficient_sets(a); ++g) {
                const std::size_t gg = std::size_t(g - 1);
                const int n = basis_count(s, a.Imat[gg]);
                // The repeat count of the coefficients is the representation's number of
                // basis functions; a representation without any writes no coefficients.
                const std::string format = n > 0 ? "(a,i2,a," + runtime::Format("(i2)", n) + "f11.5,a,f9.5,a,i4)"
                                                 : std::string("(a,i2,a,a,f9.5,a,i4)");
                Write(unit, format, "  Coef_BasF(", g, ") = 1/2 {(",
                      std::span<const float>(a.Coef_BasF[gg].data(), std::size_t(n)), ")}  exp { -2pi i ",
                      a.Mphask[gg], "}  -> Irrep #", a.Imat[gg]);
            }
        }
    } else if (form == Atom_Form::Induced) {
        Write(unit, "(a,f8.3,a)", "  The magnetic structure is induced by an applied magnetic field of ",
              Lmk_Field_Strength, " Tesla");
        Write(unit, "(a,3f8.3,a)", "  The direction of the applied magnetic field is: [", atoms.Direction,
              " ] in crystal space");
        for (int i = 0; i < n_atoms; ++i) {
            const Magnetic_Atom_Type& a = atoms.Atom[std::size_t(i)];
            write_atom_line(unit, a);
            Write(unit, "(a,6f10.5,a)", "     Chi-Tensor( Chi11,Chi22,Chi33,Chi12,Chi13,Chi23) =  (", a.Chi, ")");
        }
    } else {
        Write(unit, "(a)",
              "  The Fourier coefficients are of the form: Sk(j) = 1/2 { Rk(j) + i Ik(j) } exp {-2pi i Mphask(j)}");
        Write(unit, "(a)",
              "  They are written for each atom j as Sk( j)= 1/2 {(Rx Ry Rz)+i( Ix Iy Iz)} exp{-2pi i Mphask} -> "
              "MagMatrix # imat");
        Write(unit, "(a)", "  In case of k=2H (H reciprocal lattice vector) Sk(j)= (Rx Ry Rz)");
        const char lattice = s.Lattice_Letter.empty() ? 'P' : s.Lattice_Letter.front();
        for (int i = 0; i < n_atoms; ++i) {
            const Magnetic_Atom_Type& a = atoms.Atom[std::size_t(i)];
            write_atom_line(unit, a);
            for (int g = 1; g <= coefficient_sets(a); ++g) {
                const std::size_t gg = std::size_t(g - 1);
                // Coefficient set g belongs to propagation vector g, hence the shared index. When
                // k and -k are equivalent, as for (1/2,0,0) in a P lattice where 2k = (1,0,0), the
                // real vector is written without the 1/2, the imaginary part or the phase.
                if (K_Equivalent_To_Minus_K(s.Kvectors[gg], lattice))
                    Write(unit, "(a,i2,a,3f11.5,a,i4)", "     Sk(", g, ") =  (", a.Rk[gg], ")  -> MagMatrix #",
                          a.Imat[gg]);
                else
                    Write(unit, "(a,i2,a,2(3f11.5,a),f9.5,a,i4)", "     Sk(", g, ") = 1/2 {(", a.Rk[gg], ") + i (",
                          a.Ik[gg], ")}  exp { -2pi i ", a.Mphask[gg], "}  -> MagMatrix #", a.Imat[gg]);
            }
        }
    }
}

// Brings each coordinate into the range from 0 up to but not including 1: -0.25 gives 9.75 - 9 =
// 0.75 and 1.25 gives 0.25. The shift by 10 also absorbs tiny negative rounding errors, since
// -1e-8 + 10 rounds to 10 and ends as 0, not just next to 1. It is meant for coordinates of
// ordinary size.
Vec3<float> into_cell(Vec3<float> x) {
    for (float& c : x) c = (c + 10.0f) - std::floor(c + 10.0f);
    return x;
}

// Applies every reduced operator to every atom and writes each distinct site once, with its
// coefficients or induced moment transformed by that operator. The induced form dereferences cell,
// so the caller must not choose it without one.
void write_primitive_cell(int unit, const Magnetic_Structure_Record& s, const Magnetic_Site_List_Type& atoms,
                          Atom_Form form, const std::optional<LTMD_Unit_Cell::Cell_Type>& cell) {
    Write(unit, "(/,a)", " ");
    Write(unit, "(a)", "== List of all atoms and Fourier coefficients in the primitive cell ==");
    Write(unit, "(a,/)", " ");

    const int n_atoms = std::min<int>(atoms.N_Atoms, int(atoms.Atom.size()));
    const int n_ops = std::min<int>(s.Num_Reduced_Ops, int(s.Operators.size()));
    const std::string lattice = s.Lattice_Letter.empty() ? std::string("P") : s.Lattice_Letter;

    Vec3<float> field{};
    if (form == Atom_Form::Induced) {
        const float length = LTMD_Vector_Geometry::Transformed_Vector_Length(cell->Cr_Orth_cel, atoms.Direction);
        // Direction only gives an orientation: dividing by its length in the orthogonal frame
        // removes its scale, so (0,0,1) and (0,0,2) lead to the same field. The components stay in
        // the crystal frame, as the susceptibility product below needs them.
        for (std::size_t i = 0; i < 3; ++i) field[i] = Lmk_Field_Strength * atoms.Direction[i] / length;
    }

    for (int i = 0; i < n_atoms; ++i) {
        const Magnetic_Atom_Type& a = atoms.Atom[std::size_t(i)];
        // The fixed text and the label take 10 characters each and the bracket one, which makes
        // 21, so the operator numbers line up whatever the label.
        const std::string header = padded(" =>  Atom " + padded(a.Label, 10) + "(", 21);
        // Only the induced form moves positions into the cell; in the other forms atoms and images
        // keep their coordinates and may lie outside it.
        const Vec3<float> x = form == Atom_Form::Induced ? into_cell(a.X) : a.X;
        // The list starts empty for each atom, so sites are compared among the images of one atom
        // and not between different atoms.
        std::vector<Vec3<float>> printed;
        for (int o = 1; o <= n_ops; ++o) {
            const Symmetry_Operator_Type& op = s.Operators[std::size_t(o - 1)];
            Vec3<float> image = LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(op, x);
            if (form == Atom_Form::Induced) image = into_cell(image);
            // Two images are the same site when they differ by a lattice translation, centring
            // included. For an atom at (1/2,0,0), the operator -x,-y,-z gives (-1/2,0,0), which
            // differs by (-1,0,0) and is skipped.
            const bool seen = std::any_of(printed.begin(), printed.end(), [&](const Vec3<float>& p) {
                const Vec3<float> d{image[0] - p[0], image[1] - p[1], image[2] - p[2]};
                return LTMD_Space_Group_Operations::Is_Lattice_Translation(d, lattice);
            });
            // The first operator that reaches a site supplies its values. The printed number is
            // that of the operator, so the numbers of an atom in a special position can have gaps.
            if (seen) continue;
            printed.push_back(image);

            if (form == Atom_Form::Basis_Functions) {
                Write(unit, "(a,i2,a,3f9.5)", header, o, ") :", image);
                for (int g = 1; g <= coefficient_sets(a); ++g) {
                    const std::size_t gg = std::size_t(g - 1);
                    const int d = a.Imat[gg];
                    const int n = basis_count(s, d);
                    Complex3 sum{};
                    // The positive count proves that d is a valid representation number, and the
                    // second test keeps o within the operators that have room for basis functions.
                    // Otherwise the sum stays zero and the line is still written.
                    if (n > 0 && o <= Max_Basis_Operators) {
                        const auto& bf = s.Basis_Functions[std::size_t(d - 1)][std::size_t(o - 1)];
                        const auto& flags = s.Imaginary_Flags[std::size_t(d - 1)];
                        for (int j = 0; j < n; ++j) {
                            const float c = a.Coef_BasF[gg][std::size_t(j)];
                            // The stored coefficient is one real number, and the flag says whether
                            // it multiplies 1 or i. With c = 2 and the basis vector (1,0,0), a
                            // flag of 1 adds (2i,0,0) and a flag of 0 adds (2,0,0).
                            const Complex cj = flags[std::size_t(j)] == 1 ? Complex(0.0f, c) : Complex(c, 0.0f);
                            for (std::size_t q = 0; q < 3; ++q) sum[q] += cj * bf[std::size_t(j)][q];
                        }
                    }
                    Vec3<float> re, im;
                    // Here the phase is multiplied into the sum, unlike in the asymmetric unit
                    // list, so the numbers printed are final except for the factor 1/2 in the
                    // text.
                    split(times_phase(sum, a.Mphask[gg]), re, im);
                    Write(unit, "(a,i2,a,2(3f11.5,a),f9.5,a)", "     Sk(", g, ") = 1/2 {(", re, ") + i (", im, ")}");
                }
            } else if (form == Atom_Form::Induced) {
                // Chi holds the six independent elements in the order 11, 22, 33, 12, 13, 23; the
                // matrix is filled symmetrically from them.
                Mat3<float> chi{{{a.Chi[0], a.Chi[3], a.Chi[4]}, {a.Chi[3], a.Chi[1], a.Chi[5]},
                                 {a.Chi[4], a.Chi[5], a.Chi[2]}}};
                Mat3<float> rotated{};
                for (std::size_t p = 0; p < 3; ++p)
                    for (std::size_t q = 0; q < 3; ++q) {
                        // This is R chi R^T, the tensor carried to the image site. For the
                        // rotation diag(-1,-1,1), elements 13 and 23 change sign and element 12
                        // keeps it. The translation plays no part, and R and -R give the same
                        // tensor.
                        float t = 0.0f;
                        for (std::size_t k = 0; k < 3; ++k)
                            for (std::size_t l = 0; l < 3; ++l)
                                t += float(op.Rotation[p][k]) * chi[k][l] * float(op.Rotation[q][l]);
                        rotated[p][q] = t;
                    }
                Vec3<float> moment{};
                // The field is the same for the whole crystal, so it is not rotated: the moment of
                // each site is its own rotated tensor times this one vector.
                for (std::size_t p = 0; p < 3; ++p)
                    for (std::size_t q = 0; q < 3; ++q) moment[p] += rotated[p][q] * field[q];
                Write(unit, "(a,i2,2(a,3f11.5),a)", header, o, ") :", image, "   Induced moment: [", moment, " ]");
                Write(unit, "(a)", "             Local Susceptibility Tensor: ");
                for (const auto& row : rotated) Write(unit, "(a,3f14.5)", std::string(28, ' '), row);
            } else {
                Write(unit, "(a,i2,a,3f8.5)", header, o, ") :", image);
                for (int g = 1; g <= coefficient_sets(a); ++g) {
                    const std::size_t gg = std::size_t(g - 1);
                    const int m = a.Imat[gg];
                    // The vector starts at zero and stays so when the test below fails; the set is
                    // then still listed, with zeros.
                    Complex3 v{};
                    // A magnetic matrix number outside the operators given contributes nothing.
                    if (m >= 1 && m <= s.Num_Magnetic_Ops && std::size_t(o - 1) < s.Magnetic_Operators.size() &&
                        std::size_t(m - 1) < s.Magnetic_Operators[std::size_t(o - 1)].size()) {
                        const Magnetic_Operator_Type& mop = s.Magnetic_Operators[std::size_t(o - 1)][std::size_t(m - 1)];
                        for (std::size_t p = 0; p < 3; ++p)
                            for (std::size_t q = 0; q < 3; ++q)
                                v[p] += float(mop.Moment_Matrix[p][q]) * Complex(a.Rk[gg][q], a.Ik[gg][q]);
                        // The negated argument makes the factor exp(+2 pi i phase). Together with
                        // the atom's phase below, the total is exp(-2 pi i (Mphask - phase)), so
                        // two phases of 0.25 cancel.
                        v = times_phase(v, -mop.Inversion_Or_Phase);
                    }
                    Vec3<float> re, im;
                    split(times_phase(v, a.Mphask[gg]), re, im);
                    Write(unit, "(a,i2,a,2(3f10.5,a),f9.5,a)", "     Sk(", g, ") = 1/2 {(", re, ") + i (", im, ")}");
                }
            }
        }
        if (form != Atom_Form::Induced) Write(unit, "(a)", "  ");
    }
}

// Writes for each domain its populations and then the three rows of the matrix that acts on the
// moments.
void write_domains(int unit, const Magnetic_Domain_Set& d) {
    Write(unit, "(a)", " => Magnetic S-Domains are present");
    if (d.Chirality_Domains)
        Write(unit, "(a)", "    Chirality domains are also present                     Chir-1      Chir-2");
    for (int k = 1; k <= std::min(d.Num_Domains, Max_Magnetic_Domains); ++k) {
        const std::size_t kk = std::size_t(k - 1);
        // With chirality domains both populations of a domain are printed, under the headings
        // Chir-1 and Chir-2; without them only the first is.
        if (d.Chirality_Domains)
            Write(unit, "(a,i2,(a,2f12.4))", "      Matrix of Magnetic Domain #:", k, " -> Populations: ",
                  d.Populations[kk]);
        else
            Write(unit, "(a,i2,(a,f12.4))", "      Matrix of Magnetic Domain #:", k, " -> Population: ",
                  d.Populations[kk][0]);
        for (const auto& row : d.Domain_Matrices[kk]) Write(unit, "(a,3i4)", std::string(20, ' '), row);
    }
}

}  // namespace

// Writes the symmetry first, then the atoms as given and as expanded by the operators, and the
// domains last. A null domains pointer leaves out that section, and a list without atoms leaves
// out both atom sections.
void Report_Magnetic_Structure(int unit, const Magnetic_Structure_Record& structure,
                               const Magnetic_Site_List_Type& atoms, const Magnetic_Domain_Set* domains,
                               const std::optional<LTMD_Unit_Cell::Cell_Type>& cell) {
    // Both the count and the vector must show at least one atom, since the two are held
    // separately.
    const bool with_atoms = atoms.N_Atoms >= 1 && !atoms.Atom.empty();
    write_symmetry(unit, structure, with_atoms);
    if (with_atoms) {
        Write(unit, "(/,a)", "====================================");
        Write(unit, "(a)", "== Magnetic Structure Information ==");
        Write(unit, "(a,/)", "====================================");
        Write(unit, "(a)", " ");
        Write(unit, "(a)", "== Magnetic Asymmetric Unit Data ==");
        Write(unit, "(a,/)", " ");
        // Representations take precedence over the applied field: with Num_Irreps other than 0,
        // the moments are listed through basis functions even when Option_Set is true.
        const Atom_Form unit_form = structure.Num_Irreps != 0 ? Atom_Form::Basis_Functions
                                    : atoms.Option_Set        ? Atom_Form::Induced
                                                              : Atom_Form::Fourier;
        write_asymmetric_unit(unit, structure, atoms, unit_form);
        // The primitive cell needs the cell for induced moments; without it the moments are
        // listed as Fourier coefficients.
        const Atom_Form cell_form = unit_form == Atom_Form::Induced && !cell ? Atom_Form::Fourier : unit_form;
        write_primitive_cell(unit, structure, atoms, cell_form, cell);
    }
    if (domains) write_domains(unit, *domains);
}

}  // namespace LTMD_Magnetic_Symmetry
