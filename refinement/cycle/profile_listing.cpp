// The profile blocks of the cycle listing. Several blocks are one write whose format is put
// together from the texts of its case, so that the layout of each case stays one statement.
#include "refinement/cycle/profile_listing.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/cycle/profile_results.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Cycle {
namespace {

using namespace Refinement_Model;


// Values of the pattern's Uni that this code tests for: TOF_Uni selects the time-of-flight titles
// and formats, and Laue_Uni leaves out the Lambda/2 line of the single-crystal listing.
constexpr int TOF_Uni = 1;
constexpr int Laue_Uni = 10;
// Lengths given to runtime::Fixed. The longest propagation-vector note has 44 characters, so it
// fits in 50; a longer text needs a larger length here.
constexpr int Kvector_Note_Length = 50;
constexpr int Further_Name_Length = 14;

// What the block writers need of one pattern and phase, gathered by Make_View. It holds references
// into the job, so it must not outlive the job; domains is the one member written through. Slot
// and cell numbers are 1-based and not range-checked.
struct View {
    const Pattern_Record& pattern;
    const Phase_Pattern_Record& pair;
    const Phase_Record& phase;
    const Profile_Results_Work& work;
    Domain_Fraction_Table& domains;  // the job's: filled by the single-crystal listing
    int p;
    int q;
    // The phase's own profile number takes precedence; 0 means that the pattern's number applies.
    int npr() const { return pair.Npr != 0 ? pair.Npr : pattern.Npr; }
    bool single_crystal() const { return pair.Irf == 4 || pair.Irf == -4; }
    float v(int s) const { return pair.Profile_Value[std::size_t(s - 1)]; }
    float sh(int s) const { return work.Profile_Slot_Shifts[std::size_t(s - 1)]; }
    float e(int s) const { return work.Profile_Slot_Sigmas[std::size_t(s - 1)]; }
    // The order value, shift, sigma is what the 3F groups of the listing formats print, and
    // pair_of leaves out the shift for the 2F groups of the summary.
    void triple(std::vector<float>& out, int s) const { out.insert(out.end(), {v(s), sh(s), e(s)}); }
    void pair_of(std::vector<float>& out, int s) const { out.insert(out.end(), {v(s), e(s)}); }
    void cell_triple(std::vector<float>& out, int i) const {
        // A cell constant's value and sigma come from the cell arrays, but its shift comes from
        // the profile slots: constant 1 uses slot 6 and constant 6 uses slot 11.
        out.insert(out.end(), {work.Cell_Constants[std::size_t(i - 1)], sh(5 + i), work.Cell_Sigmas[std::size_t(i - 1)]});
    }
    void cell_pair(std::vector<float>& out, int i) const {
        out.insert(out.end(), {work.Cell_Constants[std::size_t(i - 1)], work.Cell_Sigmas[std::size_t(i - 1)]});
    }
};

// Both numbers are 1-based and index the job's tables unchecked, so callers must test them before
// coming here.
View Make_View(Refinement_Job& job, int pattern, int phase) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    return View{
        pat,     pat.Phase[std::size_t(phase - 1)], job.Phase[std::size_t(phase - 1)], Last_Profile_Results(job),
        job.Cycle_Work.Domain_Fractions, pattern, phase};
}

// The limits are the maximum numbers of patterns and phases, not the numbers the job has in use.
bool Valid(int pattern, int phase) {
    return pattern >= 1 && pattern <= Max_Patterns && phase >= 1 && phase <= Max_Phases;
}

// The groups of the single-crystal blocks are five blanks and one slot's triple (or pair):
// the five blanks stand in the format as a literal, so the numbers go as one list.
std::string Group_Format(int groups, bool triples, bool leading_slash = true) {
    // The repeat count must equal the number of slots sent with the format. With 5 groups of
    // triples the result is (/,A,/,5('     ',3F16.6,/)), which takes 15 numbers.
    return std::string(leading_slash ? "(/,A,/," : "(A,/,") + std::to_string(groups) +
           (triples ? "('     ',3F16.6,/))" : "('     ',2F16.6,/))");
}

// Writes one heading and the slots' numbers in a single write. The group count is taken from the
// slot list itself, so the format and the numbers stay in step when a list changes.
void Write_Slot_Groups(int unit, std::string_view heading, const View& w, std::initializer_list<int> slots,
                       bool triples) {
    std::vector<float> numbers;
    for (const int s : slots) triples ? w.triple(numbers, s) : w.pair_of(numbers, s);
    runtime::Write(unit, Group_Format(int(slots.size()), triples), heading, numbers);
}

// Scale factors 1 to 6 lie in slots 1 to 5 and 12, and the following ones continue from slot 20.
constexpr std::initializer_list<int> Scale_Slots_1 = {1, 2, 3, 4, 5, 12};
// With domains, slot 1 holds the common scale factor, so the first group has five fractions where
// the scale factors have six.
constexpr std::initializer_list<int> Domain_Slots_1 = {2, 3, 4, 5, 12};
constexpr std::initializer_list<int> Slots_20_25 = {20, 21, 22, 23, 24, 25};
constexpr std::initializer_list<int> Slots_26_31 = {26, 27, 28, 29, 30, 31};
// Slot 35 is passed over because the single-crystal listing prints it as the Lambda/2 parameter.
constexpr std::initializer_list<int> Slots_Last_Group = {32, 33, 34, 36, 37, 38};
constexpr std::initializer_list<int> Extinction_Slots = {13, 14, 15, 16, 17, 18, 19};
// Slots of domain fractions 1 .. 23 in order.
constexpr int Domain_Fraction_Slots[23] = {2, 3, 4, 5, 12, 20, 21, 22, 23, 24, 25, 26,
                                           27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38};

// Powder profile parameters, listing (block L1).
void Powder_Listing(const View& w) {
    const bool tof = w.pattern.Uni == TOF_Uni;
    // Strain parameters are printed only when Str is 0. The test is used twice below, for the
    // format and for the numbers, and the two uses must agree.
    const bool strain = w.phase.Str == 0;
    std::string format;
    if (tof) {
        format = "(/' => Overall scale factor: ',3F16.9/' => T.O.F. extinct. parameter : ',3F12.6/"
                 "' => Overall tem. factor: ',3f12.6/"
                 "' => T.O.F. FWHM: sig2,sig1,sig0: ',/,3(5X,3F12.6,/),"
                 "' => Cell parameters: ',/,6(4x,3F12.6,/),"
                 "' => Preferred orientation: ',/,2(5X,3F12.6,/),"
                 "' => T.O.F. shape a0,b0,a1,b1/kappa: ',/,4(5X,3F12.6,/),"
                 "' => Xtof and Ytof parameters: ',/,2(5X,3F12.6,/),";
        if (strain) format += "' => Strain parameters s2,s1,s0: ',/,3(5X,3F12.6,/),";
        format += "' => Size   parameters z1,z0: ',2(/5X,3F12.6) )";
    } else {
        // Both texts take the same six numbers; only the column width of the shape parameter
        // differs.
        format = strain ? "(/' => Overall scale factor: ',3F16.9/' => Eta(p-Voigt) or m(Pearson VII): ',3F10.6/"
                        : "(/' => Overall scale factor: ',3F16.9/' => Eta(p-Voigt) or m(Pearson VII): ',3F12.6/";
        format += "' => Overall tem. factor: ',3f12.6/"
                  "' => Halfwidth parameters: ',/,3(5X,3F12.6,/),"
                  "' => Cell parameters: ',/,6(4x,3F12.6,/),"
                  "' => Preferred orientation: ',/,2(5X,3F12.6,/),"
                  "' => Asymmetry parameters: ',/,4(5X,3F12.6,/),"
                  "' => X and Y parameters: ',/,2(5X,3F12.6,/),";
        // The numbers are matched to the titles purely by position. If this piece were added
        // without slots 18 to 20, the size parameters would appear under the strain title.
        if (strain) format += "' => Strain parameters: ',/,3(5x,3F12.6,/),";
        format += "' => Size   parameters (G,L): ',2(/5x,3F12.6) )";
    }
    // The numbers follow the format's order: scale, shape or extinction (slot 17), temperature
    // factor (2), widths (3 to 5), then the cell. The full list is 25 triples, or 22 without
    // strain.
    std::vector<float> n;
    for (const int s : {1, 17, 2, 3, 4, 5}) w.triple(n, s);
    for (int i = 1; i <= 6; ++i) w.cell_triple(n, i);
    // Slots 12 and 13 are the preferred orientation; 14, 35, 36 and 37 the asymmetry, or the
    // time-of-flight shape; 15 and 16 the X and Y parameters.
    for (const int s : {12, 13, 14, 35, 36, 37, 15, 16}) w.triple(n, s);
    if (strain)
        for (const int s : {18, 19, 20}) w.triple(n, s);
    for (const int s : {34, 51}) w.triple(n, s);
    runtime::Write(Listing_Unit, format, n);
}

void Fill_Domain_Fractions(const View& w) {
    // The copy below sets entries 1 to 23 only, so without this reset the 24th could keep the
    // value of a phase handled earlier.
    w.domains = Domain_Fraction_Table{};
    for (int i = 0; i < 23; ++i) {
        w.domains.Fraction[std::size_t(i)] = w.v(Domain_Fraction_Slots[i]);
        w.domains.Sigma[std::size_t(i)] = w.e(Domain_Fraction_Slots[i]);
    }
    // The clamp keeps the index N - 1 within the table's 24 entries. With N = 1 the loop adds
    // nothing, and the single domain gets fraction 1 and sigma 0.
    const int N = std::clamp(w.phase.N_Domains, 1, 24);
    float sum = 0.0f;
    float variance = 0.0f;
    for (int i = 0; i < N - 1; ++i) {
        sum += w.domains.Fraction[std::size_t(i)];
        // The sigmas are added in quadrature, with no covariance between the fractions: 0.03 and
        // 0.04 give 0.05 for the derived one.
        variance += w.domains.Sigma[std::size_t(i)] * w.domains.Sigma[std::size_t(i)];
    }
    // This replaces whatever the copy placed at entry N, since the last domain's fraction is not
    // an independent parameter.
    w.domains.Fraction[std::size_t(N - 1)] = 1.0f - sum;
    w.domains.Sigma[std::size_t(N - 1)] = std::sqrt(variance);
}

// Scale factors in groups of six as Num_ScaleFact asks (listing and summary).
void Scale_Factor_Groups(int unit, const View& w, bool triples) {
    // The first six are written whatever the count. Each further group is written whole as soon as
    // one of its factors is in use, so a count of 13 prints three groups, that is 18 factors.
    Write_Slot_Groups(unit, " => Scale factors ( 1: 6): ", w, Scale_Slots_1, triples);
    const int count = w.pair.Num_ScaleFact;
    if (count > 6) Write_Slot_Groups(unit, " => Scale factors ( 7:12): ", w, Slots_20_25, triples);
    if (count > 12) Write_Slot_Groups(unit, " => Scale factors (13:18): ", w, Slots_26_31, triples);
    if (count > 18) Write_Slot_Groups(unit, " => Scale factors (19:24): ", w, Slots_Last_Group, triples);
}

// Single-crystal scale, domains and extinction, listing (block L2).
void Single_Crystal_Listing(const View& w) {
    const int domains = w.phase.N_Domains;
    if (domains != 0) {
        std::vector<float> n;
        w.triple(n, 1);
        runtime::Write(Listing_Unit, "(/,A,3F16.6,/)", " => Scale factor : ", n);
        Write_Slot_Groups(Listing_Unit, " => Domain Fractions ( 1: 5): ", w, Domain_Slots_1, true);
        // The last fraction is derived, so N domains have N - 1 stored ones. Six domains are
        // covered by the first group of five; the seventh domain brings in the sixth fraction and
        // with it this group.
        if (domains > 6) Write_Slot_Groups(Listing_Unit, " => Domain Fractions ( 6:11): ", w, Slots_20_25, true);
        if (domains > 12) Write_Slot_Groups(Listing_Unit, " => Domain Fractions (12:17): ", w, Slots_26_31, true);
        if (domains > 18) Write_Slot_Groups(Listing_Unit, " => Domain Fractions (18:23): ", w, Slots_Last_Group, true);
        // The last domain's line below reads the table, so the fill has to come first. It starts
        // from an empty table and the same slots, so repeating it gives the same numbers.
        Fill_Domain_Fractions(w);
        // The same clamp as in Fill_Domain_Fractions, so that the line shows the entry derived
        // there.
        const int N = std::clamp(domains, 1, 24);
        runtime::Write(Listing_Unit, "(A,I2,A,2F16.6,/)", " => Domain Fraction  ( ", N, "): ",
                       w.domains.Fraction[std::size_t(N - 1)], w.domains.Sigma[std::size_t(N - 1)]);
    } else {
        Scale_Factor_Groups(Listing_Unit, w, true);
    }
    Write_Slot_Groups(Listing_Unit, " => Extinction Parameters: ", w, Extinction_Slots, true);
    if (w.pattern.Uni != Laue_Uni) {
        runtime::Write(Listing_Unit, "(/,A)", " => Lambda/2 param: ");
        std::vector<float> n;
        w.triple(n, 35);
        runtime::Write(Listing_Unit, "(A,3F16.6)", "      ", n);
    }
}

// The note of propagation vector i (1-based) in the listing or the summary.
std::string_view Kvector_Note(const View& w, int i, bool summary) {
    // A conical magnetic phase gets a blank note, whatever its equivalence flag says.
    if (Phase_Kind_Of(w.phase) == Phase_Kind::Conical_Magnetic) return " ";
    if (w.phase.K_Is_Minus_K_Vector[std::size_t(i - 1)] != 0) return summary ? " K equivalent to -K " : " -> K equivalent to -K ";
    return summary ? "K non-equivalent to -K (1/2 * Fourier_C)" : " -> K non-equivalent to -K (1/2 * Fourier_C)";
}

// The number of vectors that can be indexed: Nvk limited to 0 .. Max_Operators and to the size of
// the shift table. A negative Nvk gives 0.
int Vector_Count(const View& w) {
    const int nvk = std::clamp(w.phase.Nvk, 0, Max_Operators);
    return std::min<int>(nvk, int(w.work.Kvector_Shifts.size()));
}

void Kvector_Listing(const View& w) {
    const int nvk = Vector_Count(w);
    bool header = false;
    for (int i = 1; i <= nvk; ++i) {
        const int flag = w.phase.K_Is_Minus_K_Vector[std::size_t(i - 1)];
        // A vector in the second half of the list is left out when its flag is 1. With Nvk = 4,
        // vectors 1 and 2 are always printed, and 3 and 4 only if their flags differ from 1.
        if (!(i <= w.phase.Nvk / 2 || flag != 1)) continue;
        // The column heading waits for the first vector that is printed, so a list with none left
        // to print has no heading either.
        if (!header) {
            runtime::Write(Listing_Unit, "(/,35X,A)",
                           "Kx     dKx     sKx       Ky     dKy     sKy       Kz     dKz     sKz");
            header = true;
        }
        // Value, shift and sigma are interleaved by component, as the columns Kx dKx sKx, Ky dKy
        // sKy, Kz dKz sKz and the format's three groups of three require.
        std::vector<float> n;
        for (std::size_t k = 0; k < 3; ++k)
            n.insert(n.end(), {w.phase.Propagation_Vectors[std::size_t(i - 1)][k],
                               w.work.Kvector_Shifts[std::size_t(i - 1)][k], w.work.Kvector_Sigmas[std::size_t(i - 1)][k]});
        runtime::Write(Listing_Unit, "(A,I3,A,3(3F8.4,1X),A)", " => Propagation Vector", i, " [K]=", n,
                       runtime::Fixed(Kvector_Note(w, i, false), Kvector_Note_Length));
    }
}

// Chooses the listing blocks of one pattern and phase. Powder and single-crystal data share the
// slot table but read many slots differently, so each block must be reached only under its own
// conditions.
void Listing_Blocks(const View& w) {
    const bool sx = w.single_crystal();
    const bool strain = w.phase.Str == 0;
    // A single-crystal pair also gets the powder block when Str is not 0; with Str 0 it gets only
    // its own block.
    if (!strain || !sx) Powder_Listing(w);
    if (strain && !sx) {
        if (w.npr() == 11) {
            std::vector<float> n;
            // Slots 46 to 50 are the right-side parameters of the split pseudo-Voigt here; the
            // time-of-flight block below reads 46 to 49 as GAM2, GAM1, GAM0 and LSTR.
            for (int s = 46; s <= 50; ++s) w.triple(n, s);
            runtime::Write(Listing_Unit, "(' => SPLIT PV PARAMS. (UR,VR,WR,ET0R,XR): ',5(/5X,3F12.6))", n);
        }
        if (w.pattern.Uni == TOF_Uni) {
            std::vector<float> n;
            for (int s = 46; s <= 49; ++s) w.triple(n, s);
            runtime::Write(Listing_Unit,
                           "(/' => T.O.F. FWHM: GAM2,GAM1,GAM0: ',/,3(5X,3F12.6,/),' => STRAIN PARAMETER  LSTR : ',/,(5X,3F12.6,/) )",
                           n);
        }
    }
    if (sx) Single_Crystal_Listing(w);
    if (!sx) {
        if (w.pattern.Lambda2_UVW == 1) {
            std::vector<float> n;
            for (const int s : {43, 44, 45}) w.triple(n, s);
            runtime::Write(Listing_Unit, "(A,3(/,5X,3F8.5))", " => U,V,W for Lambda(2): ", n);
        }
        const int npr = w.npr();
        // Slots 41 and 42 are printed for profile 4 and for those above 6. Their title depends on
        // the pattern first: time-of-flight data call them absorption parameters whatever the
        // profile number.
        if (npr == 4 || npr > 6) {
            const std::string_view title = w.pattern.Uni == TOF_Uni ? " => Absorption parameters: "
                                           : npr == 7              ? " => Further shape parameters (S_L and D_L): "
                                                                   : " => Further shape parameters : ";
            std::vector<float> n;
            for (const int s : {41, 42}) w.triple(n, s);
            runtime::Write(Listing_Unit, "(A,2(/,5X,3F10.6))", title, n);
        }
    }
    // This stands outside the single-crystal tests, so propagation vectors are listed for both
    // kinds of data.
    if (w.phase.Nvk > 0) Kvector_Listing(w);
}

// Writes the cell and the propagation vectors to the summary and, when rpa is set, the same values
// under keywords to the parameter file.
void Cell_Summary(const View& w, bool rpa) {
    std::vector<float> n;
    for (int i = 1; i <= 6; ++i) w.cell_pair(n, i);
    runtime::Write(Summary_Unit, "(/,A)", " => Cell parameters      :");
    // The format describes one line of two numbers and is used again until the list ends, so the
    // 12 numbers make six lines, one per cell constant.
    runtime::Write(Summary_Unit, "(1(27X,2F10.5))", n);
    runtime::Write(Summary_Unit, "(A)", " ");
    if (rpa) {
        runtime::Write(Parameter_File_Unit, "(A,6F10.5)", "CELL ", w.work.Cell_Constants);
        runtime::Write(Parameter_File_Unit, "(A,6F10.5)", "SIGM ", w.work.Cell_Sigmas);
        // Written ahead of the return for Nvk = 0, so that the parameter file records the count
        // even when no vectors follow.
        runtime::Write(Parameter_File_Unit, "(A,I5)", "NNVK ", w.phase.Nvk);
    }
    const int nvk = Vector_Count(w);
    if (w.phase.Nvk == 0) return;
    runtime::Write(Summary_Unit, "(/,A,/)", " => Propagation vectors [K]:");
    // The summary takes the vectors up to nvk without the listing's filter, so it can show some
    // that the listing leaves out.
    for (int i = 1; i <= nvk; ++i) {
        const auto& k = w.phase.Propagation_Vectors[std::size_t(i - 1)];
        const auto& s = w.work.Kvector_Sigmas[std::size_t(i - 1)];
        runtime::Write(Summary_Unit, "(I5,3F10.5,' ->',A,/,5X,3F10.5)", i, k,
                       runtime::Fixed(Kvector_Note(w, i, true), Kvector_Note_Length), s);
        if (rpa) runtime::Write(Parameter_File_Unit, "(A,I2,3F10.5,/,A,3F10.5)", "VECK", i, k, "SIGM ", s);
    }
    runtime::Write(Summary_Unit, "(A)", " ");
}

// The summary counterpart of Powder_Listing, with value and sigma but no shift. The cell is absent
// because Cell_Summary writes it, so the slots run straight from 5 to 12.
void Powder_Summary(const View& w, bool rpa) {
    const bool tof = w.pattern.Uni == TOF_Uni;
    const bool strain = w.phase.Str == 0;
    std::string format;
    if (tof) {
        format = "(' => Overall scale factor : ',2F16.9/,' => T.O.F. extinction    : ',2F10.5/,"
                 "' => Overall tem. factor  : ',2F10.5/,"
                 "' => T.O.F. FWHM sig-2,1,0: ',2F10.5/2(27X,2F10.5,/),"
                 "' => Preferred orientation: ',2F10.5/27X,2F10.5/,"
                 "' => T.O.F.   a0,b0,a1,b1 : ',2F10.5/3(27X,2F10.5,/),"
                 "' => Xtof and ytof params : ',2F10.5/27X,2F10.5/,";
        if (strain) format += "' => Strain par. s2,s1,s0 : ',2F10.5/2(27X,2F10.5/),";
        format += "' => Size parameters z1,z0: ',2F10.5/27X,2F10.5)";
    } else {
        format = "(' => overall scale factor : ',2F16.9/,' => Eta(p-v) or m(p-vii) : ',2F10.5/,"
                 "' => Overall tem. factor  : ',2F10.5/,"
                 "' => Halfwidth parameters : ',2F10.5/2(27X,2F10.5,/),"
                 "' => Preferred orientation: ',2F10.5/27X,2F10.5/,"
                 "' => Asymmetry parameters : ',2F10.5/3(27X,2F10.5,/),"
                 "' => X and y parameters   : ',2F10.5/27X,2F10.5/,";
        if (strain) format += "' => Strain parameters    : ',2F10.5/2(27X,2F10.5,/),";
        format += "' => Size parameters (G,L): ',2F10.5/27X,2F10.5)";
    }
    std::vector<float> n;
    // Fourteen pairs in the format's order; strain adds three and size two, which makes 19 pairs,
    // or 16 without strain. A change to this list needs the matching change in both formats above.
    for (const int s : {1, 17, 2, 3, 4, 5, 12, 13, 14, 35, 36, 37, 15, 16}) w.pair_of(n, s);
    if (strain)
        for (const int s : {18, 19, 20}) w.pair_of(n, s);
    for (const int s : {34, 51}) w.pair_of(n, s);
    runtime::Write(Summary_Unit, format, n);
    if (strain) {
        if (w.npr() == 11) {
            std::vector<float> m;
            for (int s = 46; s <= 50; ++s) w.pair_of(m, s);
            runtime::Write(Summary_Unit, "(' => Split PV parameters (Ur,Vr,Wr,ETAr0,Xr): ',5(/27X,2F10.5) )", m);
        }
        if (tof) {
            std::vector<float> m;
            for (int s = 46; s <= 49; ++s) w.pair_of(m, s);
            runtime::Write(Summary_Unit,
                           "(/' => T.O.F. FWHM gam-2,1,0: ',2F10.5/2(27X,2F10.5/),' => Strain parameter LSTR: ',2F10.5 )", m);
        }
    }
    if (rpa) {
        std::vector<float> m;
        // Each keyword line takes value and sigma in turn, so HUVW with its six numbers holds
        // slots 3 to 5, and ASYM with eight holds slots 14, 35, 36 and 37.
        for (const int s : {1, 17, 2, 3, 4, 5, 12, 13, 14, 35, 36, 37, 15, 16}) w.pair_of(m, s);
        if (strain)
            for (const int s : {18, 19, 20, 34, 51}) w.pair_of(m, s);
        runtime::Write(Parameter_File_Unit,
                       "('SCAL ',2F14.9/, 'SHAP ',2F9.5/,'BOVE ',2F9.4/, 'HUVW ',6F9.4/, 'PREF ',4F9.4/, "
                       "'ASYM ',8F9.4/,'XYPA ',4F9.4/, 'STRA ',6F9.4/,'SIZE ',4F9.4)",
                       m);
    }
}

// Reads the domain table without filling it, so Write_Profile_Blocks must have filled it for this
// phase beforehand.
void Single_Crystal_Summary(const View& w) {
    runtime::Write(Summary_Unit, "(/,A,/,/)", " ==> OVERALL PARAMETERS:");
    const int domains = w.phase.N_Domains;
    if (domains != 0) {
        std::vector<float> n;
        w.pair_of(n, 1);
        runtime::Write(Summary_Unit, "(/,A,2F16.6,/)", " => Scale factor           : ", n);
        // The loop includes entry N, the derived fraction, so the printed fractions add up to 1
        // within rounding.
        const int N = std::clamp(domains, 1, 24);
        for (int i = 1; i <= N; ++i)
            runtime::Write(Summary_Unit, "(A,I2,A,2F16.6)", " => Domain fraction ( ", i, "):  ",
                           w.domains.Fraction[std::size_t(i - 1)], w.domains.Sigma[std::size_t(i - 1)]);
    } else {
        Scale_Factor_Groups(Summary_Unit, w, false);
    }
    Write_Slot_Groups(Summary_Unit, " => Extinction parameters: ", w, Extinction_Slots, false);
}

// The conditions are those of the listing for the same slots, so both outputs show these
// parameters in the same cases.
void Further_Summary(const View& w) {
    if (w.pattern.Lambda2_UVW == 1) {
        std::vector<float> n;
        for (const int s : {43, 44, 45}) w.pair_of(n, s);
        runtime::Write(Summary_Unit, "(A,/,3(27X,2F10.5,/),/)", " => U,V,W for Lambda(2)  : ", n);
    }
    const int npr = w.npr();
    if (npr == 4 || npr > 6) {
        std::vector<float> n;
        for (const int s : {41, 42}) w.pair_of(n, s);
        runtime::Write(Summary_Unit, "(/,A,/,2(27X,2F10.5,/),/)",
                       w.pattern.Uni == TOF_Uni ? " => Absorption parameters: " : " => Add. shape parameters: ", n);
    }
}

}  // namespace

// Returns a reference to the job's own table, not a copy: it holds the phase filled last and
// changes when another phase with domains is written.
const Domain_Fraction_Table& Last_Domain_Fractions(const Refinement_Job& job) { return job.Cycle_Work.Domain_Fractions; }

// Writes the titles for rigid-body and symmetry-mode phases; other kinds get none. The parameter
// lines and the closing line come from the two functions below, which the caller calls in turn.
void Write_Further_Parameter_Heading(Refinement_Job& job, int phase, bool listing, bool final) {
    if (phase < 1 || phase > Max_Phases) return;
    const Phase_Kind kind = Phase_Kind_Of(job.Phase[std::size_t(phase - 1)]);
    if (kind == Phase_Kind::Rigid_Body) {
        if (listing)
            runtime::Write(Listing_Unit, "(/,/,A,/,A)", " => TLS parameters ==>",
                           "     Name            Value         Shift         Sigma");
        if (final)
            runtime::Write(Summary_Unit, "(/,A,/,A)", " => TLS parameters  ==>", "        Name               Value         Sigma");
    } else if (kind == Phase_Kind::Symmetry_Modes) {
        if (listing)
            runtime::Write(Listing_Unit, "(/,/,A,/,A)", " => Amplitudes of symmetry modes ==>",
                           "        Name             Value         Shift         Sigma");
        if (final)
            runtime::Write(Summary_Unit, "(/,A,/,A)", " => Amplitudes of symmetry modes  ==>",
                           "          Name            Value         Sigma");
    }
}

void Write_Further_Parameter_Line(Refinement_Job& job, int phase, int h, bool listing, bool final) {
    // Parameter h (from 1) lies in slot 97 + h, so h = 1 is slot 98. A number outside the slot
    // table is ignored without a message.
    if (phase < 1 || phase > Max_Phases || h < 1 || 97 + h > Profile_Slots) return;
    // These parameters are read through pattern 1 whichever patterns the phase contributes to.
    const View w = Make_View(job, 1, phase);
    const int s = 97 + h;
    const auto name = runtime::Fixed(w.phase.Further_Parameter_Name[std::size_t(s - 1)], Further_Name_Length);
    if (listing) runtime::Write(Listing_Unit, "(1(4X,A,3F14.6))", name, w.v(s), w.sh(s), w.e(s));
    if (!final) return;
    const float value = std::fabs(w.v(s));
    const float sd = w.e(s);
    // A small amplitude is marked when it is less than twice its sigma: 0.05 with sigma 0.03 gives
    // 1.2 and the note, with sigma 0.02 it gives 0.8 and none. The lower limit on the value also
    // keeps the division away from 0, and the absolute value treats negative amplitudes alike.
    const float r = (value > 1.0e-4f && value < 0.07f && sd > 1.0e-4f) ? 2.0f * sd / value : 0.0f;
    const std::string_view note = r > 1.0f ? " => Amplitude candidate to be nullified" : "";
    runtime::Write(Summary_Unit, "(1(5X,A,2F14.6,A))", name, w.v(s), sd, LTMD_Text_Utilities::Trim_Right(note));
    if (job.Job.Rpa >= 1) runtime::Write(Parameter_File_Unit, "(A,2F14.6)", name, w.v(s), sd);
}

void Write_Further_Parameter_End(bool final) {
    if (final) runtime::Write(Summary_Unit, "(/,A)", " ");
}

void Write_Profile_Heading(Refinement_Job& job, int pattern, int phase, bool listing, bool final) {
    if (!Valid(pattern, phase)) return;
    const int irf = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)].Irf;
    const std::string_view text =
        irf == 4 ? " ==> SCALE, EXTINCTION, CELL PARAMETERS FOR PATTERN#" : " ==> PROFILE PARAMETERS FOR PATTERN#";
    if (listing) runtime::Write(Listing_Unit, "(/,A,I3)", text, pattern);
    if (final) runtime::Write(Summary_Unit, "(/,A,I3)", text, pattern);
}

// Entry point for the blocks of one pattern and phase. The range test must precede Make_View,
// which indexes the job unchecked, and the domain table must be filled before the summary reads
// it.
void Write_Profile_Blocks(Refinement_Job& job, int pattern, int phase, bool listing, bool final) {
    if (!Valid(pattern, phase)) return;
    const View w = Make_View(job, pattern, phase);
    // The summary's domain fractions come from the listing's block; a final call without the
    // listing flag still fills them.
    if (w.single_crystal() && w.phase.N_Domains != 0) Fill_Domain_Fractions(w);
    if (listing) Listing_Blocks(w);
    // What follows belongs to the final output; a call with only the listing flag ends here and
    // leaves the summary and the parameter file untouched.
    if (!final) return;
    const bool rpa = job.Job.Rpa > 0;
    if (!w.single_crystal()) {
        Cell_Summary(w, rpa);
        Powder_Summary(w, rpa);
        Further_Summary(w);
    } else {
        Single_Crystal_Summary(w);
    }
}

}  // namespace Refinement_Cycle
