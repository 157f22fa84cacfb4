// The size and strain direction files of a phase: the model's apparent size (maximum strain)
// along each direction of the upper half-sphere with its standard deviation propagated from
// the refined parameters.
#include "refinement/output/size_strain_files.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/reflection_work.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/point_files.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;

namespace {

// Tabulates a microstructure model over the upper half-sphere in one-degree steps and hands the
// same values on as a scaled surface for the diagrams. Both writers first read values and
// deviations from the profile slots and build the frame that turns a Cartesian direction into
// reciprocal components. For each direction the broadening model gives a Gaussian and a Lorentzian
// part, which are merged into one width and mixing with variances and then converted to a size or
// a strain. The text file is committed before the table is normalised, so absolute values stand
// only in the text file and the diagram receives relative ones.
constexpr float Pi = 3.14159265f;
// Twice the integral breadth of a Gaussian of unit full width at half maximum; Pi plays the same
// part for a Lorentzian. The writers rely on this pairing when they weight the two shapes by the
// mixing.
constexpr float Gauss_Breadth = 2.1289341f;  // sqrt(pi / ln 2)
constexpr float Degree = Pi / 180.0f;
constexpr int Direction_Unit = 31;

// Profile slots of a phase in a pattern.
constexpr int Slot_U = 3, Slot_Sig1 = 4, Slot_Metric = 6, Slot_X = 15, Slot_Y = 16, Slot_Strain = 18,
              Slot_Xi = 33, Slot_GauSiz = 34, Slot_Gam1 = 47, Slot_LStr = 49, Slot_Size = 51;
// The terms occupy consecutive slots: sizes 51 to 59 and strains 18 to 32. The strain block ends
// directly before Slot_Xi at 33, so a larger count would read the mixing parameter as a
// coefficient.
constexpr int Size_Terms = 9, Strain_Terms = 15;

// One model value as the refinement left it. Sigma 0 and a blank name are the state of a value
// that was not refined, so it adds nothing to the propagated variances.
struct Parameter {
    float Value = 0.0f;
    float Sigma = 0.0f;
    std::string Name = std::string(20, ' ');
    bool Refined = false;
};

// Takes a slot number counted from 1. The stored code and parameter number are decoded to find
// which refined parameter, if any, drives the slot; a number below 1 means a fixed value.
Parameter Slot_Parameter(Refinement_Job& job, const Phase_Pattern_Record& pp, int slot) {
    const auto s = std::size_t(slot - 1);
    Parameter p;
    p.Value = pp.Profile_Value[s];
    const int number = Refinement_Cycle::Decoded(job, pp.Profile_Code[s], pp.Profile_Param_Number[s]).number;
    const auto& a = job.Parameter_Arrays;
    if (number >= 1) {
        p.Refined = true;
        // The two arrays are indexed differently: parameter 7 has its deviation in SVALX[7] but
        // its name in NAMPAR[6]. That is why one bound is strict and the other is not. A number
        // beyond an array keeps the default.
        if (std::size_t(number) < a.SVALX.size()) p.Sigma = a.SVALX[std::size_t(number)];
        if (std::size_t(number) <= a.NAMPAR.size()) p.Name = a.NAMPAR[std::size_t(number - 1)];
    }
    return p;
}

// Everything about the cell that the direction loops need, built once per file because it does not
// depend on theta or phi.
struct Direction_Frame {
    Refinement_Broadening::Quadratic_Form G{};
    Real33 M{};  // Cartesian to reciprocal components: GD x Orth_Cr_cel
};

Direction_Frame Frame_Of(const Refinement_Job& job, int phase, const Phase_Pattern_Record& pp) {
    Direction_Frame f;
    const auto v = [&](int slot) { return pp.Profile_Value[std::size_t(slot - 1)]; };
    // Six consecutive slots from 6 to 11 hold the form in the order 11, 22, 33, 23, 13, 12. Only
    // the diagonal and the upper triangle are filled; the lower triangle stays zero.
    f.G[0][0] = v(Slot_Metric);
    f.G[1][1] = v(Slot_Metric + 1);
    f.G[2][2] = v(Slot_Metric + 2);
    f.G[1][2] = v(Slot_Metric + 3);
    f.G[0][2] = v(Slot_Metric + 4);
    f.G[0][1] = v(Slot_Metric + 5);
    const auto& cell = job.Phase[std::size_t(phase - 1)].Cell;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The order of the product matters: Orth_Cr_cel acts on the Cartesian vector first and
            // GD on its result.
            float s = 0.0f;
            for (int k = 0; k < 3; ++k) s += cell.GD[std::size_t(i)][std::size_t(k)] * cell.Orth_Cr_cel[std::size_t(k)][std::size_t(j)];
            f.M[std::size_t(i)][std::size_t(j)] = s;
        }
    return f;
}

// The Cartesian unit vector of (theta, phi) and its reciprocal components.
void Direction(const Direction_Frame& f, int theta, int phi, Real3& c, Real3& hkl) {
    // Theta is measured from the z axis and phi from x towards y, both in whole degrees: (90, 90)
    // gives (0, 1, 0). At theta 0 the vector is (0, 0, 1) whatever phi is. The reciprocal
    // components belong to a vector of unit Cartesian length, so they are generally not integers.
    const float st = std::sin(float(theta) * Degree), ct = std::cos(float(theta) * Degree);
    c = {st * std::cos(float(phi) * Degree), st * std::sin(float(phi) * Degree), ct};
    for (std::size_t i = 0; i < 3; ++i) hkl[i] = f.M[i][0] * c[0] + f.M[i][1] * c[1] + f.M[i][2] * c[2];
}

// Total width and mixing of the sample profile with their variances from those of hg and hl.
void Width_And_Variance(float hg, float hl, float sigma_hg, float var_hl, float& h, float& eta, float& var_h,
                        float& var_eta) {
    // With practically no broadening all four results stay zero and the derivatives are not
    // evaluated. The callers then still get a usable divisor, since mixing 0 gives 1 /
    // Gauss_Breadth.
    h = eta = var_h = var_eta = 0.0f;
    if (std::fabs(hl) + std::fabs(hg) < 1.0e-6f) return;
    Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(hg, hl, h, eta);
    float dh_dhg = 0.0f, dh_dhl = 0.0f, de_dhg = 0.0f, de_dhl = 0.0f;
    Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta_Derivatives(hg, hl, h, dh_dhg, dh_dhl, de_dhg, de_dhl);
    // Propagation by squared derivatives with no covariance term between hg and hl. The Gaussian
    // part arrives as a deviation and the Lorentzian part as a variance, because the callers build
    // the latter as a sum of squares; passing either in the other form would distort both results.
    var_h = (dh_dhg * sigma_hg) * (dh_dhg * sigma_hg) + dh_dhl * dh_dhl * var_hl;
    var_eta = (de_dhg * sigma_hg) * (de_dhg * sigma_hg) + de_dhl * de_dhl * var_hl;
}

void Write_Heading(runtime::Whole_File& file, const Phase_Pattern_Record& pp) {
    const int u = file.Unit();
    file.Check(runtime::Write(u, "(A)", "  "));
    file.Check(runtime::Write(u, "(A)", " => Unit cell parameters: "));
    file.Check(runtime::Write(u, "(6F10.4)", pp.Direct_Cell));
}

void Write_Matrix(runtime::Whole_File& file, const Direction_Frame& f) {
    const int u = file.Unit();
    file.Check(runtime::Write(u, "(/,A)", "    Matrix converting Cartesian to Reciprocal components : "));
    for (std::size_t i = 0; i < 3; ++i) file.Check(runtime::Write(u, "(5X,3F14.6)", f.M[i][0], f.M[i][1], f.M[i][2]));
}

// The index j is the printed one, counted from 1, while the callers' arrays start at 0.
void Write_Coefficient(runtime::Whole_File& file, int j, const Parameter& p) {
    file.Check(runtime::Write(file.Unit(), "(A,I2,A,F12.6,A,F12.6,A,A)", "             P(", j, ")  : ", p.Value, "   +/-",
                              p.Sigma, "    ", runtime::Fixed(p.Name, 20)));
}

// Divides every value by 1.05 times the largest one when that is positive.
void Normalise(Direction_Table& table, float largest) {
    // A table without a positive maximum is left as it is, which avoids a division by zero.
    // Otherwise the largest value becomes 1 / 1.05, about 0.952, so the surface stays inside the
    // diagram's cube from -1 to 1. For a largest value of 210 the scale is 220.5, and a value of
    // 100 becomes about 0.454.
    if (!(largest > 0.0f)) return;
    const float scale = 1.05f * largest;
    for (float& v : table.Values) v /= scale;
}

// Both numbers count from 1, and the writers subtract 1 to index the records, so this test has to
// come before any access.
bool Valid(int phase, int pattern) {
    return pattern >= 1 && pattern <= Max_Patterns && phase >= 1 && phase <= Max_Phases;
}

}  // namespace

// The stem shared by the text file and the diagram files: for phase 2 and kind "size" the job code
// is followed by "_size_2", and each writer appends its own extension.
std::string Size_Strain_Base_Name(const Refinement_Job& job, std::string_view kind, int phase) {
    return Job_Code(job) + "_" + std::string(kind) + "_" + std::to_string(phase);
}

// Sizes come from the Lorentzian sum of an isotropic part and the harmonics, combined with a
// purely isotropic Gaussian part.
void Write_Size_File(Refinement_Job& job, int phase, int pattern) {
    if (!Valid(phase, pattern)) return;
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    const Direction_Frame frame = Frame_Of(job, phase, pp);
    const Parameter gausiz = Slot_Parameter(job, pp, Slot_GauSiz);
    const Parameter y = Slot_Parameter(job, pp, Slot_Y);
    Parameter p[Size_Terms];
    for (int j = 0; j < Size_Terms; ++j) p[j] = Slot_Parameter(job, pp, Slot_Size + j);

    const std::string base = Size_Strain_Base_Name(job, "size", phase);
    runtime::Whole_File file;
    // Without the text file the function ends here, so no diagram is written either.
    if (!Open_Whole_Job_File(job, file, base + ".siz", Direction_Unit, false)) return;
    const int u = file.Unit();
    file.Check(runtime::Write(u, "(A)", "  FILE containing size/correlation length (Angstroms) along any direction in space"));
    file.Check(runtime::Write(u, "(A)", "  " + std::string(80, '-')));
    Write_Heading(file, pp);
    file.Check(runtime::Write(u, "(A)", " => Size parameters:  "));
    file.Check(runtime::Write(u, "(A,F10.6,A,F10.6)", "        Isotropic   Gaussian size parameter: ", gausiz.Value,
                              "   +/-", gausiz.Sigma));
    file.Check(runtime::Write(u, "(A,F10.6,A,F10.6)", "        Isotropic Lorentzian size parameter: ", y.Value, "   +/-",
                              y.Sigma));
    file.Check(runtime::Write(u, "(A)", "    Anisotropic size parameters  : "));
    for (int j = 0; j < Size_Terms; ++j) Write_Coefficient(file, j + 1, p[j]);
    Write_Matrix(file, frame);
    file.Check(runtime::Write(
        u, "(/,A)", "  Theta     Phi    Size       Sigma      h       k       l             Hc       Kc       Lc"));
    file.Check(runtime::Write(u, "(A)", " " + std::string(92, '-')));

    // The Gaussian parameter is a squared width, so its root enters the profile and its deviation
    // is divided by twice that root. A value of 0.04 with deviation 0.01 gives a width of 0.2 with
    // deviation 0.025. A vanishing width gets deviation 0 instead of a division by zero.
    const float hg = std::sqrt(std::fabs(gausiz.Value));
    const float sigma_hg = hg > 1.0e-9f ? 0.5f * gausiz.Sigma / hg : 0.0f;
    const float var_y = y.Sigma * y.Sigma;
    // The constant is half of Degree: it turns degrees into radians and supplies the factor one
    // half that d below leaves out. A zero wavelength makes the factor 0, which leads to the size
    // limit in every direction.
    const float a = pat.Lambda1 != 0.0f ? 0.008726646f / pat.Lambda1 : 0.0f;
    Direction_Table table;
    // The start value 10 stands in only if the harmonics are negative before any direction has
    // given a usable value.
    float largest = 0.0f, f_prev = 10.0f;
    Refinement_Broadening::Derivative_Row deriv{};
    // Both ends are included, giving 91 by 361 directions. Column 360 repeats the direction of
    // column 0, and the diagram needs it because it rounds angles to whole degrees: 359.7 is
    // looked up at 360.
    for (int theta = 0; theta <= 90; ++theta) {
        for (int phi = 0; phi <= 360; ++phi) {
            Real3 c{}, hkl{};
            Direction(frame, theta, phi, c, hkl);
            float f = 0.0f;
            Refinement_Broadening::Size_Broadening_Harmonics(job, pattern, 1, 1, hkl[0], hkl[1], hkl[2], phase, f, 1.0f,
                                                             frame.G, &deriv);
            // The harmonics can go negative, which is no width. Such a direction takes the last
            // non-negative value, carried over from one theta row to the next, while its
            // derivatives remain those of the direction itself.
            if (f < 0.0f) {
                f = f_prev;
            } else {
                f_prev = f;
            }
            const float hl = f + y.Value;
            float var_hl = var_y;
            for (int j = 0; j < Size_Terms; ++j) {
                // A term that was not refined has deviation 0 and drops out of the sum.
                const float t = deriv[std::size_t(j)] * p[j].Sigma;
                var_hl += t * t;
            }
            float h = 0.0f, eta = 0.0f, var_h = 0.0f, var_eta = 0.0f;
            Width_And_Variance(hg, hl, sigma_hg, var_hl, h, eta, var_h, var_eta);
            // The integral breadth of the pseudo-Voigt is h / (2 d), with d running from about
            // 0.318 for a pure Lorentzian to about 0.470 for a pure Gaussian. With wavelength
            // 1.54, h 0.1 and mixing 1, beta is about 0.00178 and the size about 562 Angstroms.
            const float d = eta / Pi + (1.0f - eta) / Gauss_Breadth;
            const float beta = h * a / d;
            // The limit for a direction with too little broadening to give a size. Printed with
            // four decimals it just fills its ten-column field.
            float size = 99999.0f, sigma = 0.0f;
            if (beta >= 1.0e-5f) {
                size = 1.0f / beta;
                // Derivatives of size = d / (a h) with respect to h and eta; the sign of the first
                // is dropped because it is squared. The constant is 1 / Pi - 1 / Gauss_Breadth, so
                // it must change together with those two. The beta test guarantees that a and h
                // are not zero here.
                const float gh = d / (a * h * h), ge = -0.15140873f / (a * h);
                sigma = std::sqrt(var_h * gh * gh + var_eta * ge * ge);
            }
            file.Check(runtime::Write(u, "(2F8.2,2F10.4,3F8.3,6X,3F9.5)", float(theta), float(phi), size, sigma, hkl[0],
                                      hkl[1], hkl[2], c[0], c[1], c[2]));
            table(theta, phi) = size;
            largest = std::max(largest, size);
        }
    }
    Commit_Whole_Job_File(file);
    Normalise(table, largest);
    Write_Microstructure_Diagram(job, phase, table, base, "size");
}

// Follows the same course as the size file, but here the anisotropic part is shared between the
// Gaussian and Lorentzian widths by the mixing parameter Xi.
void Write_Strain_File(Refinement_Job& job, int phase, int pattern) {
    if (!Valid(phase, pattern)) return;
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    const Direction_Frame frame = Frame_Of(job, phase, pp);
    const Parameter xi = Slot_Parameter(job, pp, Slot_Xi);
    Parameter p[Strain_Terms];
    for (int j = 0; j < Strain_Terms; ++j) p[j] = Slot_Parameter(job, pp, Slot_Strain + j);

    // The Gaussian and Lorentzian isotropic strains and the factors of the pattern's kind.
    Parameter ug, xl;
    float width_factor = 0.0f, strain_factor = 0.0f;
    // The kind of pattern decides which slots hold the isotropic strains and how a width is scaled
    // to a strain. For a kind other than 0 or 1 both factors stay zero, so the strains come out as
    // 0 and the table is not rescaled.
    if (pat.Uni == 0) {
        ug = Slot_Parameter(job, pp, Slot_U);
        xl = Slot_Parameter(job, pp, Slot_X);
        width_factor = 1.0f;
        strain_factor = 21.816616f;
    } else {
        const Parameter gam1 = Slot_Parameter(job, pp, Slot_Gam1), lstr = Slot_Parameter(job, pp, Slot_LStr);
        // The Lorentzian strain is the sum of two slots, but its deviation is taken from one of
        // them: the second if refined, otherwise the first if refined, otherwise 0.
        xl.Value = gam1.Value + lstr.Value;
        xl.Sigma = lstr.Refined ? lstr.Sigma : (gam1.Refined ? gam1.Sigma : 0.0f);
        if (pat.Uni == 1) {
            ug = Slot_Parameter(job, pp, Slot_Sig1);
            width_factor = 2.35482f;
            strain_factor = 1250.0f;
        }
    }

    const std::string base = Size_Strain_Base_Name(job, "strain", phase);
    runtime::Whole_File file;
    if (!Open_Whole_Job_File(job, file, base + ".str", Direction_Unit, false)) return;
    const int u = file.Unit();
    file.Check(runtime::Write(u, "(A)", "  FILE containing strain along any direction in space"));
    file.Check(runtime::Write(u, "(A)", "  " + std::string(51, '-')));
    Write_Heading(file, pp);
    file.Check(runtime::Write(u, "(A)", " => Strain parameters:  "));
    file.Check(runtime::Write(u, "(A,F10.6,A,F10.6)", "        Isotropic   Gaussian strain: ", ug.Value, "   +/-", ug.Sigma));
    file.Check(runtime::Write(u, "(A,F10.6,A,F10.6)", "        Isotropic Lorentzian strain: ", xl.Value, "   +/-", xl.Sigma));
    file.Check(runtime::Write(u, "(A,F10.6,A,F10.6)", "    Anisotropic mixing parameter Xi: ", xi.Value, "   +/-", xi.Sigma));
    file.Check(runtime::Write(u, "(A)", "    Anisotropic strain parameters  : "));
    for (int j = 0; j < Strain_Terms; ++j) Write_Coefficient(file, j + 1, p[j]);
    Write_Matrix(file, frame);
    file.Check(runtime::Write(
        u, "(/,A)", "  Theta     Phi    Strain      Sigma     h       k       l            Hc       Kc       Lc"));
    file.Check(runtime::Write(u, "(A)", " " + std::string(92, '-')));

    const float z = xi.Value, var_xi = xi.Sigma * xi.Sigma, var_xl = xl.Sigma * xl.Sigma;
    Direction_Table table;
    float largest = 0.0f;
    Refinement_Broadening::Derivative_Row deriv{};
    for (int theta = 0; theta <= 90; ++theta) {
        for (int phi = 0; phi <= 360; ++phi) {
            Real3 c{}, hkl{};
            Direction(frame, theta, phi, c, hkl);
            float dst2 = 0.0f;
            Refinement_Broadening::STRAIN(job, pattern, 1, hkl[0], hkl[1], hkl[2], phase, dst2, 1.0f, frame.G, &deriv);
            // STRAIN returns a squared quantity, so its root is the width to be shared. Xi = 1
            // puts all of it in the Lorentzian part and Xi = 0 all of it in the Gaussian part.
            const float hls = z * std::sqrt(std::fabs(dst2)) + xl.Value;
            float var_dst = 0.0f;
            if (dst2 > 0.0f) {
                for (int j = 0; j < Strain_Terms; ++j) {
                    const float t = deriv[std::size_t(j)] * p[j].Sigma;
                    var_dst += t * t;
                }
                // Turns the variance of dst2 into that of its root, whose derivative is 1 / (2
                // sqrt(dst2)). With dst2 = 4 and a summed variance of 0.16 the result is 0.01. The
                // test above keeps the division away from zero.
                var_dst *= 0.25f / dst2;
            }
            // The squared derivatives of hls with respect to Xi, the isotropic strain and the root
            // of dst2 are dst2, 1 and z * z.
            const float var_hl = dst2 * var_xi + var_xl + var_dst * z * z;
            const float hgs = width_factor * std::sqrt(std::fabs(ug.Value + (1.0f - z) * (1.0f - z) * dst2));
            float sigma_hg = 0.0f;
            if (hgs > 0.0f) {
                const float inner = (4.0f * dst2 * dst2 * var_xi + var_dst * (1.0f - z) * (1.0f - z)) * (1.0f - z) * (1.0f - z) +
                                    ug.Sigma * ug.Sigma;
                sigma_hg = 0.5f * width_factor * std::sqrt(std::fabs(inner)) / hgs;
            }
            float h = 0.0f, eta = 0.0f, var_h = 0.0f, var_eta = 0.0f;
            Width_And_Variance(hgs, hls, sigma_hg, var_hl, h, eta, var_h, var_eta);
            const float d = eta / Pi + (1.0f - eta) / Gauss_Breadth;
            // Strain grows with the breadth where size falls with it. For kind 0, h 0.1 and mixing
            // 1 give about 6.85, while mixing 0 gives about 4.64.
            const float strain = h * strain_factor / d;
            // Here eta acts through 1 / d, hence the division by d squared. The sign of ge does
            // not matter because it is squared.
            const float gh = strain_factor / d, ge = h * strain_factor * -0.15140873f / (d * d);
            const float sigma = std::sqrt(gh * gh * var_h + ge * ge * var_eta);
            file.Check(runtime::Write(u, "(2F8.2,2F10.4,3F8.3,6X,3F9.5)", float(theta), float(phi), strain, sigma, hkl[0],
                                      hkl[1], hkl[2], c[0], c[1], c[2]));
            table(theta, phi) = strain;
            largest = std::max(largest, strain);
        }
    }
    Commit_Whole_Job_File(file);
    Normalise(table, largest);
    Write_Microstructure_Diagram(job, phase, table, base, "strain");
}

}  // namespace Refinement_Output
