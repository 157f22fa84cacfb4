/*
 * Writes to the listing the codewords of one phase in one pattern, and for some blocks the values
 * beside them. The entry function checks the numbers, picks the single-crystal,
 * constant-wavelength or time-of-flight form, and then adds the blocks that depend on the phase's
 * strain, size and further parameters. The forms read the same numbered slots through a small view
 * of the phase's record, and a slot can mean different things in different forms. The report is
 * not purely output: amplitudes of symmetry modes are cut to their limits on the way.
 */
#include "refinement/setup/codeword_report.hpp"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/listing_lines.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;

namespace {

using namespace Listing_Lines;

// Profile slots are numbered from 1 as the control file numbers them.
struct Slots {
    // A reference, not a copy: the record must outlive the view, and a value changed in the record
    // while the report is written shows up here.
    const Phase_Pattern_Record& r;
    float code(int slot) const { return r.Profile_Code[std::size_t(slot - 1)]; }
    float value(int slot) const { return r.Profile_Value[std::size_t(slot - 1)]; }
    // Braces list single slots, while the two-argument form below takes a range with both ends
    // included. codes({18, 20}) gives two codewords and codes(18, 20) gives three, so swapping the
    // brackets changes the line without an error.
    std::vector<float> codes(std::initializer_list<int> slots) const {
        std::vector<float> out;
        for (int s : slots) out.push_back(code(s));
        return out;
    }
    std::vector<float> codes(int first, int last) const {
        std::vector<float> out;
        for (int s = first; s <= last; ++s) out.push_back(code(s));
        return out;
    }
    std::vector<float> values(int first, int last) const {
        std::vector<float> out;
        for (int s = first; s <= last; ++s) out.push_back(value(s));
        return out;
    }
};

// A labelled line of codewords (at most 20 of them, F8.3 each).
void codes_line(std::string_view label, const std::vector<float>& codes) { write("(A,20F8.3)", label, codes); }

// Slots of the domain fractions after the first, in the order the single-crystal form uses
// them (the slots of the profile parameters that single-crystal data leave free).
constexpr int Domain_Fraction_Slots[] = {2, 3, 4, 5, 12, 20, 21, 22, 23, 24, 25, 26,
                                         27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38};

void single_crystal_form(const Slots& s, const Phase_Pattern_Record& pp, const Phase_Record& ph, int pattern) {
    // The cap bounds the reads of the slot table below, which has 23 entries and so serves at most
    // 24 fractions.
    const int fractions = std::min(ph.N_Domains, Max_Domains);
    if (fractions > 0) {
        line(" ==> CODEWORDS FOR Scale, Domain Fractons and Extinction PARAMETERS:");
        write("(A,F8.3)", " => Scale factor : ", s.code(1));
        std::vector<float> codes;
        // One codeword fewer than there are fractions, because the first has no slot in the table.
        // Eight domains give seven codewords, from slots 2, 3, 4, 5, 12, 20 and 21.
        for (int i = 0; i < fractions - 1; ++i) codes.push_back(s.code(Domain_Fraction_Slots[i]));
        auto slice = [&](std::size_t from, std::size_t to) {
            // Both ends are held within the list, as the last row is often not full. With seven
            // codewords the second row asks for 6 to 12 and gets one; without the limit the
            // iterators would run past the end.
            to = std::min(to, codes.size());
            return std::vector<float>(codes.begin() + long(std::min(from, to)), codes.begin() + long(to));
        };
        if (fractions <= 6) {
            write("(A,5F8.3)", " => Domain Fractions ( 1: 5): ", codes);
        } else {
            write("(A,6F8.3)", " => Domain Fractions ( 1: 6): ", slice(0, 6));
            write("(A,6F8.3)", "                     ( 7:12): ", slice(6, 12));
            if (fractions > 12) write("(A,6F8.3)", "                     (13:18): ", slice(12, 18));
            if (fractions > 18) write("(A,6F8.3)", "                     (19:24): ", slice(18, 24));
        }
    } else {
        write("(A,I2)", " ==> CODEWORDS FOR Scale and Extinction PARAMETERS for Pattern ", pattern);
        // The first six scale factors are printed whatever their number; further rows of six
        // follow when Num_ScaleFact calls for them. Slots 13 to 19 are passed over because they
        // hold the extinction parameters, printed last.
        write("(/,A,6F8.3)", " => Scale factors ( 1: 6): ", s.codes({1, 2, 3, 4, 5, 12}));
        if (pp.Num_ScaleFact > 6) write("(/,A,6F8.3)", " => Scale factors ( 7:12): ", s.codes(20, 25));
        if (pp.Num_ScaleFact > 12) write("(/,A,6F8.3)", " => Scale factors (13:18): ", s.codes(26, 31));
        if (pp.Num_ScaleFact > 18)
            write("(/,A,6F8.3)", " => Scale factors (19:24): ", s.codes({32, 33, 34, 36, 37, 38}));
    }
    write("(/,A,7F8.3,/)", " => Extinction parameters: ", s.codes(13, 19));
}

// Each line names fixed slots, which are not in the order of the printed lines. Their meaning
// belongs to this form: slot 17 is the peak shape here but the extinction parameter in the
// time-of-flight lines.
void constant_wavelength_lines(const Slots& s, const Phase_Record& ph) {
    codes_line(" => Overall scale factor: ", s.codes({1}));
    codes_line(" => ETA (p-Voigt) OR M (Pearson VII): ", s.codes({17}));
    codes_line(" => Overall temperature factor: ", s.codes({2}));
    codes_line(" => Halfwidth U,V,W: ", s.codes(3, 5));
    codes_line(" => X and Y parameters: ", s.codes(15, 16));
    codes_line(" => Direct cell parameters: ", s.codes(6, 11));
    codes_line(" => Preferred orientation parameters: ", s.codes(12, 13));
    codes_line(" => Asymmetry parameters     : ", s.codes({14, 35, 36, 37}));
    // Generalised strain takes slots 18 on: the isotropic strain codewords do not apply.
    codes_line(" => Strain parameters        : ", ph.Str != 0 ? std::vector<float>(3, 0.0f) : s.codes(18, 20));
    codes_line(" => Size   parameters        : ", s.codes({34, 51}));
}

void time_of_flight_lines(const Slots& s, int npr) {
    codes_line(" => Codeword - Overall scale factor: ", s.codes({1}));
    codes_line(" => Codeword  - T.O.F. Extinction parameter: ", s.codes({17}));
    codes_line(" => Codeword  - Overall temperature factor: ", s.codes({2}));
    codes_line(" => Codewords - T.O.F. Gaussian variances Sig-2, Sig-1, Sig-0: ", s.codes(3, 5));
    codes_line(" => Codewords - T.O.F. <Unused> Xt,Yt parameters: ", s.codes(15, 16));
    codes_line(" => Codewords - T.O.F. Gaussian and <unused> Size parameters Z1,Z0  : ", s.codes({34, 51}));
    codes_line(" => Codewords - T.O.F. Lorentzian FWHM Gam-2, Gam-1, Gam-0: ", s.codes(46, 48));
    codes_line(" => Codewords - T.O.F. Lorentzian strain and size parameters (LStr,LSiz): ", s.codes(49, 50));
    codes_line(" => Codewords - Direct cell parameters: ", s.codes(6, 11));
    codes_line(" => Codewords - Preferred orientation parameters: ", s.codes(12, 13));
    codes_line(" => Codewords - T.O.F. Peak shape parameter alpha0,beta0,alpha1,beta1/kappa: ",
               s.codes({14, 35, 36, 37}));
    codes_line(" => Codewords - Strain parameters s2,s1,s0: ", s.codes(18, 20));
    line("");
    // Slots 60 to 63 are printed for profile function 10 alone, whose label names the epithermal
    // and thermal formulation.
    if (npr == 10)
        write("(A,4F10.4)",
              " => Codewords - T.O.F. thermal alpha0t,beta0t,alpha1t,beta1t (epithermal/thermal formulation): ",
              s.codes(60, 63));
}

// Laue-class label and label rows of the generalised S_HKL strain, by strain model.
struct Strain_Rows {
    const char* label;
    std::vector<const char*> rows;
};

Strain_Rows strain_rows(int model) {
    static const char* const four_a = "        S_400         S_004         S_220         S_202";
    static const char* const four_b = "        S_400         S_004         S_112         S_211";
    static const char* const three = "        S_400         S_004         S_112";
    static const char* const cubic = "        S_400         S_220";
    // Tested ahead of the switch, which drops the sign and would treat -2 as 2. Both have nine
    // terms under the same class label, but the mixed ones differ: S_112, S_310 and S_130 here,
    // S_121, S_301 and S_103 for model 2. For other models the sign makes no difference.
    if (model == -2)
        return {" 2/m ",
                {"        S_400         S_040         S_004         S_220         S_202",
                 "        S_022         S_112         S_310         S_130"}};
    switch (std::abs(model)) {
        case 1:
            return {" -1  ",
                    {"    S_400         S_040         S_004         S_220         S_202",
                     "    S_022         S_211         S_121         S_112         S_310",
                     "    S_301         S_130         S_103         S_013         S_031"}};
        case 2:
            return {" 2/m ",
                    {"    S_400         S_040         S_004         S_220         S_202",
                     "        S_022         S_121         S_301         S_103"}};
        case 3: return {" mmm ", {"       S_400        S_040        S_004        S_220        S_202        S_022"}};
        case 4: return {" 4/m ", {four_a}};
        case 5: return {"4/mmm", {four_a}};
        case 6: return {" -3 R", {four_b}};
        case 7: return {"-3m R", {four_b}};
        case 8: return {" -3  ", {three}};
        case 9: return {" -3m1", {three}};
        case 10: return {" -31m", {three}};
        case 11: return {" 6/m ", {three}};
        case 12: return {"6/mmm", {three}};
        case 13: return {" m3  ", {cubic}};
        case 14: return {" m3m ", {cubic}};
        default: return {"     ", {}};
    }
}

// The number of values printed under a row comes from its text, so every "S_" in a row stands for
// one slot. Adding or removing a label also moves the slots of the rows after it.
int labels_in(std::string_view row) {
    int n = 0;
    for (std::size_t at = row.find("S_"); at != std::string_view::npos; at = row.find("S_", at + 2)) ++n;
    return n;
}

void values_and_codes(const Slots& s, int first, int count, std::string_view format) {
    write(format, s.values(first, first + count - 1));
    write(format, s.codes(first, first + count - 1));
}

void generalised_strain(const Slots& s, const Phase_Record& ph) {
    const Strain_Rows rows = strain_rows(ph.Strain_Model);
    line(std::string(" => Generalized S_HKL Strain parameters and codes for Laue Class ") + rows.label);
    // The terms fill consecutive slots from 18 on, row after row. Model 1 has three rows of five
    // and uses 18 to 22, 23 to 27 and 28 to 32; model 3 has one row of six and uses 18 to 23. A
    // model without rows leaves just the heading.
    int slot = 18;
    for (const char* row : rows.rows) {
        const int n = labels_in(row);
        line(row);
        values_and_codes(s, slot, n, n == 6 ? "(6F13.6)" : "(5F14.6)");
        slot += n;
    }
}

void further_blocks(const Slots& s, Phase_Pattern_Record& pp, const Phase_Record& ph, int npr) {
    // The sign counts here, so negative models never print this block. Models 9 to 12 have three
    // terms in slots 18 to 20, and these five slots come directly after them.
    if (ph.Strain_Model > 8) {
        line(" => Additional strain parameters and codes: ");
        write("(5F14.5)", s.values(21, 25));
        write("(5F14.5)", s.codes(21, 25));
        line("");
    }
    // The limit keeps the slot numbers computed below within the places meant for further
    // parameters, which start right after the standard slots. A negative count becomes 0 and
    // switches both blocks off.
    const int further = std::clamp(ph.Furth, 0, Max_Mode_Amplitudes);
    if (further != 0 && Phase_Kind_Of(ph) == Phase_Kind::Rigid_Body) {
        line("");
        line(" => TLS parameters : ");
        line("");
        for (int i = 1; i <= further; ++i) {
            const int slot = Standard_Profile_Slots + i;
            write("(2X,A,F12.4,F12.4)", runtime::Fixed(ph.Further_Parameter_Name[std::size_t(slot - 1)], 14),
                  s.value(slot), s.code(slot));
        }
    }
    if (further != 0 && Phase_Kind_Of(ph) == Phase_Kind::Symmetry_Modes) {
        if (!ph.Max_Amplitude_Given) {
            line(" => Amplitudes of symmetry modes not constrained ");
        } else {
            // The sign of the given maximum is dropped, because std::clamp needs its lower bound
            // not to exceed the upper one.
            const float limit = std::abs(ph.Max_Amplitude);
            write("(A,2F8.4,A)", " => Amplitudes of symmetry modes limited to interval: (", -limit, limit, " )");
            for (int i = 1; i <= further; ++i) {
                // This changes the model itself, not just the listing: later steps see the limited
                // amplitude. With a limit of 0.5, an amplitude of 0.8 becomes 0.5 and one of -0.7
                // becomes -0.5.
                float& a = pp.Profile_Value[std::size_t(Standard_Profile_Slots + i - 1)];
                a = std::clamp(a, -limit, limit);
            }
        }
    }
    // Str chooses the blocks: 1 prints strain, 2 prints size, and 3 or more prints both. A strain
    // model other than 0 brings labelled rows for its Laue class; with model 0, ten unlabelled
    // values from slots 18 to 27 are printed in two rows.
    if (ph.Str != 0) {
        if (ph.Str != 2 && ph.Strain_Model != 0) {
            generalised_strain(s, ph);
        } else if (ph.Str != 2) {
            line(" => Generalized Strain parameters and codes");
            values_and_codes(s, 18, 5, "(5F14.6)");
            values_and_codes(s, 23, 5, "(5F14.6)");
        }
        if (ph.Str == 2 || ph.Str >= 3) {
            line("");
            line(" => Generalized Size parameters and codes");
            line("");
            values_and_codes(s, 51, 6, "(6F14.6)");
        }
    }
    // Slot 33 lies just past the longest set of strain terms, which ends at 32, so the two never
    // overlap.
    if (ph.Strain_Model != 0 && npr > 6) {
        line(" =>  Lorentzian strain coeff.+ code ");
        write("(2F14.6)", s.value(33), s.code(33));
    }
}

}  // namespace

void Write_Profile_Codewords_Report(Refinement_Job& job, int phase, int pattern) {
    // Numbers out of range end the call silently before they are used as indexes. A phase that
    // does not contribute to the pattern is left out in the same way a few lines below.
    if (phase < 1 || phase > Max_Phases || pattern < 1 || pattern > Max_Patterns) return;
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    if (pp.Contribution == 0) return;
    const Slots s{pp};
    // A profile function set for the phase takes precedence over that of the pattern; 0 means the
    // phase has none of its own. The result decides which extra lines appear, here and in the
    // further blocks.
    const int npr = pp.Npr != 0 ? pp.Npr : pat.Npr;

    // Either the phase's own reflection setting, with any sign, or the job-wide one is enough to
    // choose the single-crystal form, which replaces the profile lines altogether.
    if (std::abs(pp.Irf) == 4 || job.Job.Cry == 4) {
        single_crystal_form(s, pp, ph, pattern);
    } else {
        write("(/,A,I3)", " ==> CODEWORDS FOR PROFILE PARAMETERS of PATTERN#", pattern);
        if (pat.Uni != 1)
            constant_wavelength_lines(s, ph);
        else
            time_of_flight_lines(s, npr);
        if (pat.Lambda2_UVW == 1) codes_line(" => CU2,CV2,CW2 for lambda(2) :", s.codes(43, 45));
        // These extra lines reuse slots that the time-of-flight form prints with other labels: 46
        // to 50 are Lorentzian terms there and right-hand widths and shapes here.
        if (npr == 11) {
            codes_line(" => Split pV right halfwidth parameters CUr,CVr,CWr: ", s.codes(46, 48));
            codes_line(" => Split pV right CEtaR0 and CXr parameters: ", s.codes(49, 50));
            codes_line(" => Left and right CPar (FWHM~Par/TanT):", s.codes(41, 42));
        }
        if (npr == 4) codes_line(" => Further shape parameters :", s.codes(41, 42));
    }
    // Runs after every form, the single-crystal one included, so the limits on mode amplitudes are
    // applied there too.
    further_blocks(s, pp, ph, npr);
}

}  // namespace Refinement_Setup
