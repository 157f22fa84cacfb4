// The listing blocks of the magnetic step of the cycle results: domain populations, the
// headings of the phase's moment description, one block per magnetic atom and the moment
// restraint summary, to the listing (unit 7, listing flag), the summary (unit 8, final flag)
// and the parameter file (unit 2, final flag and Rpa > 0).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_uncertainty.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/cycle/magnetic_results_internal.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/parameter_names_model.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

// Atoms are numbered from 1 in this file while the Atom array starts at 0, so atom must be at
// least 1. There is no range check here.
const Atom_Record& Atom_At(Refinement_Job& job, int atom) { return job.Atom[std::size_t(atom - 1)]; }
// Param holds kind k at index k - 1, but Shift and Sigma of Magnetic_Atom_Results are indexed by k
// itself: V(job, atom, 6) reads Param[5] and belongs with Shift[6] and Sigma[6]. Mixing the two
// conventions would print a value beside its neighbour's deviation.
float V(Refinement_Job& job, int atom, int k) { return Atom_At(job, atom).Param[std::size_t(k - 1)]; }

// The label is fixed at 6 characters because the formats print it with a plain A, which takes the
// width of its text. A label of varying length would push the numbers out from under their
// headings.
runtime::Fixed_Text_Out Label(Refinement_Job& job, int atom) { return runtime::Fixed(Atom_At(job, atom).Atom, 6); }

// The digits of a deviation in units of its value's last decimal: rounded, at least 1 for a
// refined value, kept in range.
long long Digits(float x) {
    // A NaN or an infinity has no integer value, and casting one is undefined, so it leaves before
    // the cast. Digits_Text tests for NaN itself before it calls this function.
    if (!std::isfinite(x)) return 0;
    // The cap of 1.0e15 keeps the cast within long long and limits the result to 16 digits, which
    // also bounds the width Integer_Field can return.
    return static_cast<long long>(std::min(LTMD_Text_Utilities::Uncertainty_Digits(x), 1.0e15));
}

// The moduli's deviations are written as computed: their fields keep their width while the
// number fits (a real with a blank before it), and grow by the digits it needs beyond that.
std::string Real_Field(float s, int w, int d) {
    // Returns the edit descriptor, not the number; the caller splices it into its format string.
    // With s = 123456, w = 8 and d = 4 there are 6 digits before the point, so the width is max(8,
    // 6 + 4 + 2) = 12 and the result is "F12.4". With s = 1.5 the need is only 7 and "F8.4" stays.
    int width = w;
    // A NaN or infinite deviation has no digit count, so its field keeps the width w.
    if (std::isfinite(s)) {
        int digits = 1;
        for (double limit = 10.0; std::fabs(double(s)) >= limit && digits < 30; limit *= 10.0) ++digits;
        // The 2 added to the digits pays for the decimal point and the leading blank; a negative
        // number needs one more place for its sign.
        width = std::max(w, digits + d + 2 + (s < 0.0f ? 1 : 0));
    }
    return "F" + std::to_string(width) + "." + std::to_string(d);
}
// The length of the number's text, sign included, is the least width that prints it whole. With w
// = 4, 250 gives "I4" and 12345 gives "I5", so the field never becomes narrower than w.
std::string Integer_Field(long long value, int w) {
    return "I" + std::to_string(std::max(w, int(std::to_string(value).size())));
}

// The summary's digits of a deviation (`scaled`: in units of the value's last decimal) in the
// field `field` ("I3", or one widened by Integer_Field); a deviation that could not be computed
// (a parameter the data do not determine) reads "NaN" at the right of the field, never 0.
std::string Digits_Text(float scaled, const std::string& field) {
    // NaN must be caught before Digits, which would turn it into 0 and make an undetermined
    // parameter look exactly known.
    if (!std::isnan(scaled)) return runtime::Format("(" + field + ")", Digits(scaled));
    const int w = std::max(3, std::atoi(field.c_str() + 1));
    return std::string(std::size_t(w - 3), ' ') + "NaN";
}
std::string Digits_Text(float scaled, int w) { return Digits_Text(scaled, "I" + std::to_string(w)); }

// Value, shift and deviation of kind k of the atom.
void Add_Triple(Refinement_Job& job, std::vector<float>& out, int atom, int k, const Magnetic_Atom_Results& r) {
    // The order value, shift, deviation is the column order of the listing headings. Three triples
    // fill one 9F10.6 line, so the order of the calls decides which heading a number stands under.
    out.insert(out.end(), {V(job, atom, k), r.Shift[std::size_t(k)], r.Sigma[std::size_t(k)]});
}

// Kinds 6 to 15 are the P6 to P15 of the headings. The listing takes ten triples, 30 numbers,
// which fill three lines of nine and leave P15 alone on the fourth, as the headings have it.
void User_Defined_Block(Refinement_Job& job, int atom, const Magnetic_Atom_Results& r, bool listing, bool final) {
    if (listing) {
        std::vector<float> items;
        for (int k = 6; k <= 15; ++k) Add_Triple(job, items, atom, k, r);
        runtime::Write(Listing_Unit, "(1X,A,9F10.6,/,9X,9F10.6,/,9X,9F10.6,/,9X,9F10.6)", Label(job, atom), items);
    }
    if (final) {
        std::vector<float> items;
        // The summary prints a row of values and then the row of their deviations, so the items
        // are gathered in that order: six values, six deviations, four values, four deviations,
        // matching the 6, 6, 4, 4 of the format. Gathering them in pairs would scatter them over
        // the wrong columns.
        for (int k = 6; k <= 11; ++k) items.push_back(V(job, atom, k));
        for (int k = 6; k <= 11; ++k) items.push_back(r.Sigma[std::size_t(k)]);
        for (int k = 12; k <= 15; ++k) items.push_back(V(job, atom, k));
        for (int k = 12; k <= 15; ++k) items.push_back(r.Sigma[std::size_t(k)]);
        runtime::Write(Summary_Unit, "(1X,A,6(1X,F9.4),/,9X,6(1X,F9.4),/,9X,4(1X,F9.4),/,9X,4(1X,F9.4))",
                       Label(job, atom), items);
    }
}

void Helical_Block(Refinement_Job& job, int atom, const Magnetic_Atom_Results& r, bool listing, bool final) {
    // The order matches the headings Mr, Mi, Chi, Phi, Theta, Phas. Kind 11 is left out and kind
    // 12, the phase, comes last, so the six triples make two listing lines of nine.
    static constexpr int kinds[] = {6, 7, 8, 9, 10, 12};
    if (listing) {
        std::vector<float> items;
        for (const int k : kinds) Add_Triple(job, items, atom, k, r);
        runtime::Write(Listing_Unit, "(1X,A,9F10.6,/,9X,9F10.6,/,9X,9F10.6,/,9X,9F10.6)", Label(job, atom), items);
    }
    if (final) {
        std::vector<float> items;
        for (const int k : kinds) items.push_back(V(job, atom, k));
        for (const int k : kinds) items.push_back(r.Sigma[std::size_t(k)]);
        runtime::Write(Summary_Unit, "(1X,A,6(1X,F9.4),/,9X,6(1X,F9.4))", Label(job, atom), items);
    }
}

void Basis_Function_Block(Refinement_Job& job, int atom, const Magnetic_Atom_Results& r, bool listing, bool final) {
    // The table gives the parameter kind of each coefficient in the order C1 to C9. Both outputs
    // go through it, so a coefficient keeps its number in the listing and in the summary.
    const auto& kinds = Model_View::Basis_Coefficient_Slots;
    if (listing) {
        std::vector<float> items;
        for (const int k : kinds) Add_Triple(job, items, atom, k, r);
        // The phase is not in the coefficient table; it is added last and lands alone on the
        // fourth line, under MPhas.
        Add_Triple(job, items, atom, 12, r);
        runtime::Write(Listing_Unit, "(3X,A,9F10.6,/,9X,9F10.6,/,9X,9F10.6,/,9X,9F10.6)", Label(job, atom), items);
    }
    if (final) {
        // Text, integers and reals alternate here, so the items are collected one by one. Each
        // coefficient adds seven, matching one group (A,I1,A,F9.4,A,I4,A) of the format; adding or
        // dropping an item means changing that group too.
        std::vector<runtime::detail::Out_Item> items;
        runtime::detail::Add_Out(items, Label(job, atom));
        for (int c = 1; c <= 9; ++c) {
            // Coefficients count from 1 and the table from 0, so C1 takes kinds[0].
            const int k = kinds[c - 1];
            runtime::detail::Add_Out(items, "C");
            runtime::detail::Add_Out(items, c);
            runtime::detail::Add_Out(items, "=");
            runtime::detail::Add_Out(items, V(job, atom, k));
            runtime::detail::Add_Out(items, "(");
            // The factor 10000 matches the four decimals of F9.4: a value of 1.2345 with a
            // deviation of 0.0012 prints as 1.2345(  12).
            runtime::detail::Add_Out(items, Digits(r.Sigma[std::size_t(k)] * 10000.0f));
            runtime::detail::Add_Out(items, ")");
        }
        runtime::detail::Add_Out(items, "Phase/2pi=");
        runtime::detail::Add_Out(items, V(job, atom, 12));
        runtime::detail::Add_Out(items, "(");
        runtime::detail::Add_Out(items, Digits(r.Sigma[12] * 10000.0f));
        runtime::detail::Add_Out(items, ")");
        std::vector<std::string> records;
        runtime::detail::Format_Items(records,
                                      "(3X,A,3(1X,A,I1,A,F9.4,A,I4,A),/,9X,3(1X,A,I1,A,F9.4,A,I4,A),/,"
                                      "9X,3(1X,A,I1,A,F9.4,A,I4,A),/,10X,A,F9.4,A,I4,A)",
                                      items);
        runtime::detail::Write_Records(Summary_Unit, records);
    }
}

// Kinds 6..8 (real part) or 9..11 (imaginary part) of a moment given by its components.
void Cartesian_Block(Refinement_Job& job, int atom, const Magnetic_Atom_Results& r, bool listing, bool final) {
    // The parameter file gets its records only in the final output, and then only with Rpa above
    // 0; the listing flag plays no part in it.
    const bool rpa = final && job.Job.Rpa > 0;
    auto s = [&](int k) { return r.Sigma[std::size_t(k)]; };
    auto d = [&](int k) { return r.Shift[std::size_t(k)]; };
    auto v = [&](int k) { return V(job, atom, k); };
    // The digits are worked out beforehand because they set the field width. The factor follows
    // the decimals of the value: 10000 for the F7.4 of r.M, 1000 for the F7.3 components, so a
    // component's deviation of 0.025 prints as ( 25). If r.sM is NaN, the digits are 0, the field
    // stays I4 and Digits_Text fills it with NaN.
    const long long sm_digits = Digits(r.sM * 10000.0f);
    if (final)
        runtime::Write(Summary_Unit, "(1X,A,1X,3(F7.3,'(',A,')',1X),2X,F7.4,'(',A,')',3X,F7.4,'(',A,')',3X)",
                       Label(job, atom), v(6), Digits_Text(s(6) * 1000.0f, 3), v(7), Digits_Text(s(7) * 1000.0f, 3), v(8),
                       Digits_Text(s(8) * 1000.0f, 3), r.M, Digits_Text(r.sM * 10000.0f, Integer_Field(sm_digits, 4)),
                       v(12), Digits_Text(s(12) * 10000.0f, 4));
    // The SIGM record repeats the order of the MOMR record above it, so each deviation is matched
    // to its value by position. Only the field of r.sM can widen; a change of order in one record
    // must be made in the other.
    if (rpa) {
        runtime::Write(Parameter_File_Unit, "(A,A,5F10.5)", "MOMR ", Label(job, atom), v(6), v(7), v(8), r.M, v(12));
        runtime::Write(Parameter_File_Unit, "(A,3F10.5," + Real_Field(r.sM, 10, 5) + ",F10.5)", "SIGM     ", s(6), s(7),
                       s(8), r.sM, s(12));
    }
    // The components and the phase are listed with their shifts, but r.M only with its deviation.
    if (listing)
        runtime::Write(Listing_Unit, "(1X,A,2X,3(3F7.3,1X),F8.4,1X," + Real_Field(r.sM, 8, 4) + ",1X,3F7.4)",
                       Label(job, atom), v(6), d(6), s(6), v(7), d(7), s(7), v(8), d(8), s(8), r.M, r.sM, v(12), d(12),
                       s(12));
    // Everything below concerns kinds 9 to 11. An atom without an imaginary part ends here and
    // gets no MOMI record.
    if (!r.Imaginary) return;
    const long long smi_digits = Digits(r.sMi * 10000.0f);
    if (final)
        runtime::Write(Summary_Unit, "(6X,3(F7.3,'(',A,')',1X),2X,F7.4,'(',A,')',A)", v(9), Digits_Text(s(9) * 1000.0f, 3),
                       v(10), Digits_Text(s(10) * 1000.0f, 3), v(11), Digits_Text(s(11) * 1000.0f, 3), r.Mi,
                       Digits_Text(r.sMi * 10000.0f, Integer_Field(smi_digits, 4)), "-> Imag. components");
    // The phase, kind 12, is already in the MOMR record and is not repeated here; the listing line
    // below does repeat it.
    if (rpa) {
        runtime::Write(Parameter_File_Unit, "(A,A,4F10.5)", "MOMI ", Label(job, atom), v(9), v(10), v(11), r.Mi);
        runtime::Write(Parameter_File_Unit, "(A,3F10.5," + Real_Field(r.sMi, 10, 5) + ")", "SIGM     ", s(9), s(10),
                       s(11), r.sMi);
    }
    if (listing)
        runtime::Write(Listing_Unit, "(9X,3(3F7.3,1X),F8.4,1X," + Real_Field(r.sMi, 8, 4) + ",1X,3F7.4,A)", v(9), d(9),
                       s(9), v(10), d(10), s(10), v(11), d(11), s(11), r.Mi, r.sMi, v(12), d(12), s(12),
                       "-> Imaginary components");
}

// Kinds 6 to 8 are printed as they are refined, a modulus and two angles by the headings. The
// summary adds a second line with the Cartesian components from the results, while the listing and
// the parameter file get the refined form only.
void Spherical_Block(Refinement_Job& job, int atom, const Magnetic_Atom_Results& r, bool listing, bool final) {
    const bool rpa = final && job.Job.Rpa > 0;
    auto s = [&](int k) { return r.Sigma[std::size_t(k)]; };
    auto d = [&](int k) { return r.Shift[std::size_t(k)]; };
    auto v = [&](int k) { return V(job, atom, k); };
    const auto& m = r.Real_Components;
    const auto& sm = r.Real_Sigmas;
    if (listing)
        runtime::Write(Listing_Unit, "(1X,A,2X,3(3F8.3,1X),3F7.4)", Label(job, atom), v(6), d(6), s(6), v(7), d(7),
                       s(7), v(8), d(8), s(8), v(12), d(12), s(12));
    // Deviations of the modulus and angles are written as plain F6.3 numbers in the units of their
    // values; only the phase uses the digits form.
    if (final)
        runtime::Write(Summary_Unit, "(1X,A,1X,3(F8.3,'(',F6.3,')',1X),2X,F7.4,'(',I4,')')", Label(job, atom), v(6),
                       s(6), v(7), s(7), v(8), s(8), v(12), Digits(s(12) * 10000.0f));
    if (rpa) {
        runtime::Write(Parameter_File_Unit, "(A,A,4F10.5)", "SPHR ", Label(job, atom), v(6), v(7), v(8), v(12));
        runtime::Write(Parameter_File_Unit, "(A,4F10.5)", "SIGM     ", s(6), s(7), s(8), s(12));
    }
    // This line stands under the Mx, sMx, My, sMy, Mz, sMz row of the headings. The blank text
    // takes the place of the atom's label.
    if (final)
        runtime::Write(Summary_Unit, "(1X,A,1X,3(F8.3,'(',F6.3,')',1X))", "    ", m[0], sm[0], m[1], sm[1], m[2], sm[2]);
    // As in the Cartesian block, a purely real moment stops here.
    if (!r.Imaginary) return;
    if (listing)
        runtime::Write(Listing_Unit, "(9X,3(3F8.3,1X),A)", v(9), d(9), s(9), v(10), d(10), s(10), v(11), d(11), s(11),
                       "-> Imaginary components");
    if (final)
        runtime::Write(Summary_Unit, "(8X,3(F8.3,'(',F6.3,')',1X),'-> Imag. components')", v(9), s(9), v(10), s(10),
                       v(11), s(11));
    if (rpa) {
        runtime::Write(Parameter_File_Unit, "(A,A,3F10.5)", "SPHI ", Label(job, atom), v(9), v(10), v(11));
        runtime::Write(Parameter_File_Unit, "(A,3F10.5)", "SIGM     ", s(9), s(10), s(11));
    }
    // The imaginary components follow the imaginary modulus and angles in the summary, as the real
    // ones do. The slash that ends the format leaves an empty line after the atom.
    if (final) {
        const auto& mi = r.Imag_Components;
        const auto& smi = r.Imag_Sigmas;
        runtime::Write(Summary_Unit, "(6X,3(F8.3,'(',F6.3,')',1X),'-> Imag. components',/)", mi[0], smi[0], mi[1],
                       smi[1], mi[2], smi[2]);
    }
}

// The moment description of a phase's atoms: one choice for the headings and the atom blocks,
// so that every column stands under its own heading (a Cartesian phase with Hel 2 lists the
// helical Mr, Mi, Chi, Phi, Theta and is headed so).
enum class Moment_Block { User_Defined, Helical, Basis_Functions, Cartesian, Spherical };

// The order of the tests decides when several hold. A conical phase is user-defined even with Hel
// 2, and a magnetic phase with Isy -2 and Hel 2 is helical, not basis functions. Only phases that
// pass all three tests are split by negative_jbt: 0 is Cartesian, any other value spherical.
Moment_Block Moment_Block_Of(const Phase_Record& ph, int negative_jbt) {
    const Phase_Kind kind = Phase_Kind_Of(ph);
    if (kind == Phase_Kind::Conical_Magnetic) return Moment_Block::User_Defined;
    if (ph.Hel == 2) return Moment_Block::Helical;
    if (kind == Phase_Kind::Magnetic && ph.Isy == -2) return Moment_Block::Basis_Functions;
    return negative_jbt == 0 ? Moment_Block::Cartesian : Moment_Block::Spherical;
}

}  // namespace

// Each flag writes its own unit, so the two outputs can be asked for separately. The listing shows
// value, shift and deviation; the summary leaves out the shift.
void List_Domain_Populations(const Magnetic_Domain_Set_Record& set, const Domain_Population_Results& results,
                             bool listing, bool final) {
    // The clamp keeps the loops within Max_Domains whatever count the record holds. A count of 0
    // or less still writes the title and the closing blank line, with no domains between them.
    const int domains = std::clamp(set.N_Domains, 0, Max_Domains);
    if (listing) runtime::Write(Listing_Unit, "(/,/,A,/)", " ==>  MAGNETIC DOMAIN POPULATIONS (value, shift, sigma): ");
    if (final) runtime::Write(Summary_Unit, "(/,/,A,/)", " ==>  MAGNETIC DOMAIN POPULATIONS (value, sigma): ");
    if (listing) {
        for (int i = 1; i <= domains; ++i) {
            const auto& d = set.Domain[std::size_t(i - 1)];
            const auto& sh = results.Shift[std::size_t(i - 1)];
            const auto& sg = results.Sigma[std::size_t(i - 1)];
            runtime::Write(Listing_Unit, "(A,I2,A,3F12.5)", "      Domain #", i, " Pop:", d.Population[0], sh[0], sg[0]);
            // With chirality each domain has a second population, at index 1 of the same records,
            // printed under the same domain number.
            if (set.Chirality)
                runtime::Write(Listing_Unit, "(A,I2,A,3F12.5)", " Chir-Domain #", i, " Pop:", d.Population[1], sh[1],
                               sg[1]);
        }
        runtime::Write(Listing_Unit, "(A)", " ");
    }
    if (final) {
        for (int i = 1; i <= domains; ++i) {
            const auto& d = set.Domain[std::size_t(i - 1)];
            const auto& sg = results.Sigma[std::size_t(i - 1)];
            runtime::Write(Summary_Unit, "(A,I2,A,2F12.5)", "      Domain #", i, " Pop:", d.Population[0], sg[0]);
            if (set.Chirality)
                runtime::Write(Summary_Unit, "(A,I2,A,2F12.5)", " Chir-Domain #", i, " Pop:", d.Population[1], sg[1]);
        }
        runtime::Write(Summary_Unit, "(A)", " ");
    }
}

// Callers must pass the same negative_jbt here and to List_Magnetic_Atom. With 0 here and 1 there,
// the columns headed Mx, My, Mz would hold a modulus and two angles.
void List_Magnetic_Headings(Refinement_Job& job, int phase, int negative_jbt, bool listing, bool final) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Moment_Block block = Moment_Block_Of(ph, negative_jbt);
    // The four rows of names mirror the line breaks of User_Defined_Block. The two must change
    // together, since nothing checks that they agree.
    if (block == Moment_Block::User_Defined) {
        if (listing)
            runtime::Write(Listing_Unit, "(/,5(A,/))", " =>   User-defined Magnetic Parameters :",
                           " Atom          P6       dP6       sp6        P7       dP7       sp7        P8       dP8       sp8",
                           "               P9       dP9       sp9       P10      dP10      sP10       P11      dP11      sP11",
                           "              P12      dP12      sP12       P13      dP13      sP13       P14      dP14      sP14",
                           "              P15      dP15      sP15");
        if (final)
            runtime::Write(Summary_Unit, "(/,A,/,/,4(A,/))", " ==>  User-defined Magnetic Parameters",
                           " Name       P6       P7        P8        P9       P10       P11",
                           "           sP6      sP7       sP8       sP9      sP10      sP11",
                           "           P12      P13       P14       P15                    ",
                           "          sP12     sP13      sP14      sP15     ");
        return;
    }
    if (block == Moment_Block::Helical) {
        if (listing)
            runtime::Write(Listing_Unit, "(/,/,A,/,A,/,A)", " => Magnetic moment parameters, shifts, and standard deviations",
                           "  Atom     Mr       dMr       sMr        Mi       dMi       sMi       Chi      dChi      sChi",
                           "          Phi      dPhi      sPhi      Theta     dThet    sTheta      Phas    dPhas     sPhas");
        if (final && listing)
            runtime::Write(Summary_Unit, "(/,/,A,/,A,/,A)", " => Magnetic moment parameters and standard deviations",
                           "   Atom       Mr        Mi       Chi       Phi     Theta      Phas",
                           "             sMr       sMi      sChi      sPhi    sTheta     sPhas");
        return;
    }
    // The fourth row of names holds only the phase, because the nine coefficients fill the three
    // rows before it.
    if (block == Moment_Block::Basis_Functions) {
        if (listing)
            runtime::Write(Listing_Unit, "(/,5(A,/))", " =>   Coefficients of basis vectors, shifts, and standard deviations:",
                           " Atom        C1       dC1       sC1       C2       dC2       sC2        C3       dC3       sC3",
                           "             C4       dC4       sC4       C5       dC5       sC5        C6       dC6       sC6",
                           "             C7       dC7       sC7       C8       dC8       sC8        C9       dC9       sC9",
                           "          MPhas     dMPhas   sMPhas");
        if (final) {
            runtime::Write(Summary_Unit, "(/,/,A,/)", " ==>  COEFFICIENTS OF BASIS VECTORS: ");
            runtime::Write(Summary_Unit, "(A)", "  =>  Real(0)-Imaginary(1) indicators of basis functions coefficients");
            std::vector<runtime::detail::Out_Item> items;
            // The count is limited before it is used to index Coefficient_Kind; with 0 the
            // indicator line has no entries.
            const int n = std::clamp(ph.N_Bas, 0, Max_Basis_Functions);
            // Each function adds five items for one (A,I1,A,I1,A) group. Two functions of kinds 0
            // and 1 print as C1:0 and C2:1, the first real and the second imaginary.
            for (int i = 1; i <= n; ++i) {
                runtime::detail::Add_Out(items, "  C");
                runtime::detail::Add_Out(items, i);
                runtime::detail::Add_Out(items, ":");
                runtime::detail::Add_Out(items, ph.Coefficient_Kind[std::size_t(i - 1)]);
                runtime::detail::Add_Out(items, "  ");
            }
            std::vector<std::string> records;
            runtime::detail::Format_Items(records, "(6X,9(A,I1,A,I1,A))", items);
            runtime::detail::Write_Records(Summary_Unit, records);
            runtime::Write(Summary_Unit, "(A)", " ");
        }
        return;
    }
    if (block == Moment_Block::Cartesian) {
        if (listing)
            runtime::Write(Listing_Unit, "(2(/,/,A))", " => Magnetic moment parameters, shifts, and standard deviations",
                           " Atom        Mx     dMx    sMx     My     dMy    sMy     Mz     dMz    sMz      M         sM   "
                           "MPhas dMPhas sMPhas");
        if (final)
            runtime::Write(Summary_Unit, "(/,A,/,/,A,/)", " ==> MAGNETIC MOMENT PARAMETERS:",
                           "  Name     Mx   sMx    My    sMy    Mz    sMz       M    sM     MPhas   sMPhas");
        return;
    }
    // Only the spherical description gets this far, as every other block has returned. A new
    // Moment_Block without its own branch above would be given these headings.
    if (listing)
        runtime::Write(Listing_Unit, "(/,/,A,/,/,A)", " => Magnetic moment parameters, shifts, and standard deviations",
                       " Atom         Mom     dMo     sMo      Ph      dPh     sPh     Tet      dTe     sTe   MPhas dMPhas "
                       "sMPhas ");
    if (final && listing)
        runtime::Write(Summary_Unit, "(/,A,/,/,A,/,A,/)", " ==> MAGNETIC MOMENT PARAMETERS:",
                       "  Name        Mom     sMo     Phi     sPhi     Tet     sTet     MPhas   sMPhas",
                       "          Mx      sMx      My      sMy      Mz      sMz");
}

// Writes one atom, under headings that List_Magnetic_Headings must already have written for the
// same phase and flags.
void List_Magnetic_Atom(Refinement_Job& job, int phase, int atom, int negative_jbt,
                        const Magnetic_Atom_Results& results, bool listing, bool final) {
    // The block is chosen by the same function as the headings, which keeps the columns and their
    // names together. There is no default case: a new Moment_Block without a case here would leave
    // its atoms out of the output.
    switch (Moment_Block_Of(job.Phase[std::size_t(phase - 1)], negative_jbt)) {
        case Moment_Block::User_Defined: User_Defined_Block(job, atom, results, listing, final); break;
        case Moment_Block::Helical: Helical_Block(job, atom, results, listing, final); break;
        case Moment_Block::Basis_Functions: Basis_Function_Block(job, atom, results, listing, final); break;
        case Moment_Block::Cartesian: Cartesian_Block(job, atom, results, listing, final); break;
        case Moment_Block::Spherical: Spherical_Block(job, atom, results, listing, final); break;
    }
}

void List_Moment_Restraints(Refinement_Job& job, int phase, bool listing, bool final) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    // Index 2 selects the magnetic restraints in each of the three restraint arrays of the phase,
    // so the three lines must use the same index.
    const int n = ph.Restraint_Count[2];
    const float mean = ph.Restraint_Mean_Weighted[2];
    const float rms = ph.Restraint_Rms[2];
    const float s2 = job.Job.Weighted_Residual_Sum;
    // The stored mean is the weighted sum divided by n, so multiplying by n restores the sum
    // before it is scaled by Chi2. With n = 4, Chi2 = 2 and a mean of 1.5, sm is 12; against s2 =
    // 240 the ratio is 0.05.
    const float sm = float(n) * job.Job.Current_Chi2 * mean;
    // A residual sum of exactly 0 would make the division meaningless, so the ratio is reported as
    // 0.
    const float ratio = s2 != 0.0f ? sm / s2 : 0.0f;
    // One writer serves both units, so the listing and the summary show the same text and numbers.
    auto write = [&](int unit) {
        runtime::Write(unit, "(/,A,/,A,I2,A,E12.3,4X,A,F12.5,/,A,E12.3,/,A,E12.3)", " => Restraints(mag):",
                       "         Sum{W(Mobs-Mcal)**2}/", n, " =", mean, " SM/S2 =", ratio,
                       "    SM=Chi2*Sum{W(Mobs-Mcal)**2} =", sm, "    S2=     Sum{w(yobs-ycal)**2} =", s2);
        runtime::Write(unit, "(A,I2,A,F10.4)", "   Rms=Sqrt{Sum[Mobs-Mcal]**2/", n, "}=", rms);
    };
    if (listing) write(Listing_Unit);
    if (final) write(Summary_Unit);
}

}  // namespace Refinement_Cycle
