// Size and strain model texts. The formulas are the user's key to the refined parameters, so
// every line, its spacing included, is written exactly as it stands here.
#include "refinement/setup/model_texts.hpp"

#include <initializer_list>
#include <string_view>

#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Setup {

using Refinement_Model::Listing_Unit;
namespace {


// Symmetrised spherical harmonics for anisotropic size broadening.
constexpr std::string_view Harmonics_Citation = "    M. Jarvinen, J. Appl. Cryst. 26, 525-531 (1993)";

// Writes one listing line per list element, in list order, so an empty element gives a blank line.
// The views are used only while the call runs, which suits the literals and the constant passed
// here.
void Lines(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) runtime::Write_Line(Listing_Unit, line);
}

}  // namespace

// The range -9 to -2 is tested first because those numbers share one text; every other number goes
// to the switch. A number such as 0, -10 or 23 matches neither and leaves the listing untouched.
void Write_Size_Model_Text(int model) {
    // The bounds stop short of -1 and -14, which have cases of their own below. Widening the range
    // to take in either would hide its text.
    if (model >= -9 && model <= -2) {
        // One text serves all eight numbers, since they share the width formulas and differ only
        // in the hkl condition listed after it. The factor 0.360/pi^2 is (2/pi)*(180/pi)*1.E-03:
        // the 2/pi of the time-of-flight line, turned from radians into degrees. The empty last
        // element closes the block with a blank line, which the size texts in the switch do not
        // have.
        Lines({" =>  Broadening of Bragg reflections according to the expressions: ",
               "     HL(size) =  SZ * (0.360/pi^2)*Lambda/CosTheta   (TwoTheta space)",
               "     HL(size) =  SZ * (2.0/pi) d^5* Dtt1 *1.E-03     (T.O.F.   space)",
               "     HL(size) =  SZ * 0.5* Dtt1/d        *1.E-03     (Energy   space)",
               "     SZ is the refined parameter for reflections with hkl satisfying the ",
               "     conditions given below, of the form: n1.H+n2.K+n3.L = n4. n + n5",
               "     The presence of this type of broadening is typical of antiphase domains ", ""});
        return;
    }
    switch (model) {
    case 1:
        // The cosine puts the extra width along [uvw]. With Y = 0.10 and e = 0.05, HL*cos(theta)
        // is 0.15 for hkl parallel to [uvw] and 0.10 for hkl perpendicular to it.
        Lines({" => Platelet-like size effect: Lorentzian FWHM",
               "    modeled as HL*cos(theta)=Y + e cos(Phi), Y is the isotropic part",
               "    e is the anisotropic component and Phi=[hkl]^[uvw]"});
        break;
    case -1:
        // The sine reverses the platelet case: with Y = 0.10 and e = 0.05 the value is 0.10 along
        // [uvw] and 0.15 perpendicular to it. The two texts must keep their own function, as the
        // sign of the model number alone separates them.
        Lines({" => Needle-like size effect: Lorentzian FWHM",
               "    modeled as HL*cos(theta)=Y + e sin(Phi), Y is the isotropic part",
               "    e is the anisotropic component AND phi=[hkl]^[uvw]"});
        break;
    // Models 2 to 7 select by which indices are zero, and the classes overlap: 200 meets the
    // conditions of models 4, 5 and 6, while 110 meets only that of model 5.
    case 2: Lines({" => Only 00L reflections are broadened by size"}); break;
    case 3: Lines({" => Only 0K0 reflections are broadened by size"}); break;
    case 4: Lines({" => Only H00 reflections are broadened by size"}); break;
    case 5: Lines({" => Only HK0 reflections are broadened by size"}); break;
    case 6: Lines({" => Only H0L reflections are broadened by size"}); break;
    case 7: Lines({" => Only 0KL reflections are broadened by size"}); break;
    case 8: Lines({" => Only satellites are broadened by size effects"}); break;
    // The separate letters n and m mean that h and k are odd independently of each other: 310
    // qualifies, 210 does not.
    case 9: Lines({" => Only h=2n+1,k=2m+1 are broadened by size effects"}); break;
    case 10: Lines({" => Only (H0L) wiht H+L=2n are broadened by size effects"}); break;
    case 11: Lines({" => Only (HKL) with H<>K are broadened by size effects"}); break;
    case 12: Lines({" => Only (HKL) with h=2n+1 are broadened by size effects"}); break;
    // Here h must be even and k odd, with l free, so 210 belongs to this model, while 110 belongs
    // to model 12.
    case 13: Lines({" => Only (HKL) with h=2n, k=2n+1 are broadened by size effects"}); break;
    case 14:
        Lines({" => Only (HKL) with h=2n+1 or k=2m+1 and l=2n+1 are broadened by size effects"});
        break;
    case -14:
        // This text names the reflections that stay sharp, unlike its neighbours, which name the
        // broadened ones. Zero counts as even, so 111 and 200 are free of the effect, while 100
        // and 110 are not.
        Lines({" => Only (HKL) of the same parity are free from broadening effects (Cu3Au-Antiphase Domains) "});
        break;
    case 15:
        // The harmonics listed in models 15 to 22 are of even order only, because the width is the
        // same for hkl and -h-k-l. The Laue symmetry then limits the second index: a 2-fold axis
        // along the polar axis leaves the even values, giving nine terms here.
        Lines({" => Lorentzian broadening for Monoclinic with b-axis up to",
               "    4th-order (Laue class: 2/m, only lorentzian comp.)",
               "    Ylm's: Y00,Y22+,Y22-,Y20,Y44+,Y44-,Y42+,Y42-,Y40", Harmonics_Citation});
        break;
    case 16:
        // The 3-fold axis leaves second indices that are multiples of 3, hence Y43-, Y63- and Y66+
        // beside the terms with index 0.
        Lines({" => Trigonal Anisotropic Broadening using Spherical Harmonics up",
               "    to 6-th order (Laue class: -3 m, hexagonal setting, only lorentzian comp.) ",
               "    Ylm's up to 6th order:  Y00,Y20,Y40,Y43-,Y60,Y63-,Y66+ ", Harmonics_Citation});
        break;
    case 17:
        Lines({" => Cubic Anisotropic Broadening using Cubic Harmonics up",
               "    to 8-th order (only lorentzian comp.) ",
               "    Klm's up to 8th order:  K00, K41, K61, K62, K81 ",
               "    K62 =0 for Laue class m -3 m (SPG:207-230)      ",
               "    No restrictions for Laue class m -3  (SPG:195-206)", Harmonics_Citation});
        break;
    case 18:
        Lines({" => Orthorhombic Anisotropic Broadening using Spherical Harmonics up",
               "    to 4-th order (Laue class: mmm, SPG:16-74, only lorentzian comp.)",
               "    Ylm's up to 4th order: Y00,Y20,Y22+,Y40,Y42+,Y44+ ", Harmonics_Citation});
        break;
    case 19:
        // With a 6-fold axis the second index can only be 0 or 6 up to this order, so six terms
        // remain for 6/m and five for 6/mmm, where Y66- vanishes.
        Lines({" => Hexagonal Anisotropic Broadening using Spherical Harmonics up",
               "    to 6-th order (only lorentzian comp.) ",
               "    Ylm's up to 6th order:  Y00, Y20, Y40, Y60, Y66+, Y66- ",
               "    Y66- =0 for Laue class 6/mmm (SPG:177-194)      ",
               "    No restrictions for Laue class 6/m  (SPG:168-176)", Harmonics_Citation});
        break;
    case 20:
        Lines({" => Trigonal Anisotropic Broadening using Spherical Harmonics up to 4-th order",
               "    (Laue class -3, SPG: 143-148, hexagonal setting, only lorentzian comp.) ",
               "    Ylm's up to 4th order:  Y00, Y20, Y40, Y43-, Y43+  ", Harmonics_Citation});
        break;
    case 21:
        Lines({" => Tetragonal Anisotropic Broadening using Spherical Harmonics up",
               "    to 6-th order (only lorentzian comp.) ",
               "    Ylm's up to 6th order:  Y00, Y20, Y40, Y44+, Y44-, Y60, Y64+, Y64-",
               "    Y44-=0 & Y64=0 for Laue class 4/mmm (SPG:89-142)      ",
               "    No restrictions for Laue class 4/m  (SPG:75-88)", Harmonics_Citation});
        break;
    case 22:
        // Triclinic symmetry removes no even-order term, so the list is complete to second order:
        // Y00 plus the five terms of order 2.
        Lines({" => Triclinic Anisotropic Broadening using Spherical Harmonics up",
               "    to 2-th order (only lorentzian comp.) ",
               "    Ylm s up to 2th order:  Y00, Y20, Y21+, Y21-, Y22+, Y22- ", Harmonics_Citation});
        break;
    default: break;
    }
}

// Each known model breaks out of the switch to the shared blank line at the end, so a new case
// needs break, not return, to keep its block separated from what follows.
void Write_Strain_Model_Text(int model) {
    switch (model) {
    case 1:
        // P carries the factor 1.E-03, so e is in thousandths: 180/pi*sqrt(8 Ln2) is about 134.9,
        // and P is about 0.135 degrees at theta = 45. The width is 2.0*P*e for 200, where
        // H*H/(a*a) equals SQ, and zero for 110.
        Lines({" => Orth. strain in a tetragonal lattice ", "    Gaussian FWHM=2.0*P*e*ABS(H*H-K*K)/(a*a)/SQ",
               "               P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"});
        break;
    case 2:
        Lines({" => Strain along a-axis ", "    Gaussian FWHM=2.0*P*e*H*H/(a*a)/SQ",
               "         P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"});
        break;
    case 3:
        Lines({" => Strain along [110] in a monoclinic P112/m lattice ",
               "    Gaussian FWHM=P*e*{(H+K)/(a*cos(gam/2))}^2/(2.SQ)",
               "               P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"});
        break;
    case 4:
        // The two contributions add in squares, so D1 = 3 and D2 = 4 give a FWHM of 5. D2 vanishes
        // when H = K and D1 when H = -K.
        Lines({" => Strain along [1,1,0] and [1,-1,0] in a P112/m lattice ", "    Gaussian FWHM^2= D1^2 + D2^2,  where:",
               "      D1=P*e1*{(H+K)/(a*cos(gam/2))}^2/(2.SQ)", "      D2=P*e2*{(H-K)/(b*sin(gam/2))}^2/(2.SQ)",
               "      P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"});
        break;
    case 5:
        // The correlation sets how the two strains combine: at corr(ab) = -1 the braces become the
        // square of sx.(h/a)**2 - sy.(k/b)**2, so the strains can cancel, and at +1 the square of
        // their sum.
        Lines({" => Strain along a and/or b in an orthorrombic lattice ",
               "    Gaussian FWHM^2= 4.P^2.{sx**2.(h/a)**4 + sy**2.(k/b)**4 +",
               "       +2.corr(ab).sx.sy.(h/a)**2.(k/b)**2}/SQ.SQ ,  where:",
               "    the refined parameters are: sx,sy and corr(ab)", "    P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"});
        break;
    case 6:
        Lines({" => Strain along a, b and c in an orthorrombic lattice ",
               "    with corr(a,b) = corr(a,c) = -1 and corr(b,c)=0",
               "    Gaussian FWHM^2= 4.P^2.{sx**2.(h/a)**4 + sy**2.(k/b)**4 +",
               "       +sz**2.(l/c)**4}/SQ.SQ ,  where:", "    the refined parameters are: sx,sy and sz",
               "    P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"});
        break;
    case 7:
        // The width falls to zero for hkl perpendicular to the direction; with E = 2 and Phi = 60
        // degrees it equals P.
        Lines({" => Uniaxial strain along a direction [S1,S2,S3] ", "    Gaussian FWHM= P.E.cos(Phi)",
               "    where E is the refined parameter and Phi=[hkl]^[S1,S2,S3]",
               "    P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"});
        break;
    case 8:
        // Var(SQ) is the error propagation of SQ in A and C, with m^2 = h^2+k^2+hk. For 101, m^2
        // and l^2 are both 1, so Saa = Scc with Cac = -1 gives no broadening.
        Lines({" => Strain adapted for hexagonal lattices   ", "    3 strain parameters corresponding to: ",
               "    Saa=Sigma(A), Scc=Sigma(C) and Cac=Correl(A,C)",
               "  ->    SQ = A (h^2+k^2+hk) + C l^2 = A m^2 + C l^2",
               "  -> Var(SQ)= Saa^2 m^4 + Scc^2 l^4 + 2 Saa Scc Cac m^2 l^2 ",
               " FW^2= Var(SQ)(P/SQ)^2 {P=180/pi*sqrt(8Ln2) 1.E-03 tan(theta)}"});
        break;
    case 9:
        Lines({" => Strain adapted for compounds LaNi5-like. Formula by:  ",
               "    C. Lartigue, A. Le Bail and A. Percheron-Guegan, J. Less-Common Met. 129, 65-76 (1987)",
               "    Four param.: Gaussian FWHM=Sqrt(Sumj[S(j)]) tan(theta)",
               "    -> S(1) =                                   x   Par(1)",
               "    -> S(2) =  l^4             /(h^2+k^2+l^2)   x   Par(2)",
               "    -> S(3) = (h^2 k^2+k^2 l^2)/(h^2+k^2+l^2)   x   Par(3)",
               "    -> S(4) =  h^2 k^2         /(h^2+k^2+l^2)   x   Par(4)"});
        break;
    case 10:
        // The six parameters are three sigmas and three correlations. An h00 reflection depends on
        // Saa alone: Var(SQ) is 16 Saa^2 for 200.
        Lines({" => Strain adapted for Orthogonal lattices   ", "    6 strain parameters corresponding to :",
               "    Saa=Sigma(A), Sbb, Scc, Cab, Cac and Cbc=Correl(B,C) ", "  ->     SQ = A h^2+ B k^2 + C l^2 ",
               "  -> Var(SQ)= Saa^2 h^4 + Sbb^2 k^4 + Scc^2 l^4 + ", "              2 Saa Sbb Cab h^2 k^2 +",
               "              2 Saa Scc Cac h^2 l^2 +", "              2 Sbb Scc Cbc k^2 l^2 ",
               " FW^2= Var(SQ)(P/SQ)^2 {P=180/pi*sqrt(8Ln2) 1.E-03 tan(theta)}"});
        break;
    case 11:
        // The D hk term adds Sdd and one correlation, Ccd, to the six parameters of model 10. Its
        // cross term changes sign with h k, so 111 and 1-11 can differ in width; with h or k zero
        // the expression reduces to that of model 10.
        Lines({" => Strain in Monoclinic lattices (001-> 2-fold axis)", "    8 strain parameters corresponding to :",
               "    Saa=Sigma(A), Sbb, Scc, Sdd, Cab, Cac, Cbc, Ccd=Corr(C,D)",
               "  ->     SQ = A h^2+ B k^2 + C l^2  + D hk ",
               "  -> Var(SQ)= Saa^2 h^4 + Sbb^2 k^4 + Scc^2 l^4 + (Sdd hk)^2+",
               "              2 Saa Sbb Cab h^2 k^2 +", "              2 Saa Scc Cac h^2 l^2 +",
               "              2 Sbb Scc Cbc k^2 l^2 ", "              2 Scc Sdd Ccd h k l^2 ",
               " FW^2= Var(SQ)(P/SQ)^2 {P=180/pi*sqrt(8Ln2) 1.E-03 tan(theta)}"});
        break;
    // Returning here, rather than breaking, keeps the closing blank line out of the listing when
    // no text was written.
    default: return;
    }
    // Written once for all models, so the lists above do not end with an empty element; adding one
    // would double the gap.
    runtime::Write_Line(Listing_Unit, "");
}

}  // namespace Refinement_Setup
