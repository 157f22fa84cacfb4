// The anisotropic strain blocks of the profile listing: the further strain parameters of the
// strain models above 8, the S_hkl coefficients of the phase's Laue class, the generalised
// strain parameters, the spherical-harmonics strain coefficients and the Lorentzian mixing of
// the anisotropic strain. Each block writes the listing lines, then the summary lines, then
// the parameter-file lines.
#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/format.hpp"
#include "refinement/cycle/anisotropic_listing_internal.hpp"
#include "refinement/cycle/profile_extra_blocks.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Cycle {
namespace {

using namespace Refinement_Model;
using Anisotropic_Listing::Numbers;
using Anisotropic_Listing::Slots;

// The strain blocks share the slots from here on, so Str and Strain_Model decide what a slot
// means. Slot 20, for example, is S_004 in the triclinic table and S_220 in the tetragonal one.
constexpr int First_Strain_Slot = 18;
// The first slot after the longest coefficient set: the 15 triclinic coefficients fill slots 18 to
// 32.
constexpr int Mixing_Slot = 33;

// One header line and its data lines: `count` coefficients from slot `first`. The headers
// are the listing's own texts, their column spacing included.
struct Strain_Row {
    // A row covers slots first to first + count - 1, so {23, 4} reads slots 23 to 26. The names in
    // both headers must follow that slot order, because nothing else ties a name to its slot.
    int first;
    int count;
    // Two texts are needed because the columns differ in width: the listing puts value, shift and
    // deviation under each name, the summary a single number.
    std::string_view listing;
    std::string_view summary;
};

// All 15 coefficients, in slots 18 to 32. The order of the rows matters beyond the layout, because
// S_Hkl_Block chooses the decimals of the first two by their index.
constexpr Strain_Row Triclinic[] = {
    {18, 5,
     " =>           S_400                      S_040                      S_004                      S_220                        S_202 ",
     " =>    S_400       S_040       S_004       S_220       S_202 "},
    {23, 5,
     " =>           S_022                      S_211                      S_121                      S_112                        S_310",
     " =>    S_022       S_211       S_121       S_112       S_310"},
    {28, 5,
     " =>           S_301                      S_130                      S_103                      S_013                        S_031",
     " =>    S_301       S_130       S_103       S_013       S_031"},
};
// Nine coefficients in slots 18 to 26. The first row holds the same coefficients as the triclinic
// one; the second keeps only four.
constexpr Strain_Row Monoclinic_B[] = {
    {18, 5,
     " =>           S_400                      S_040                      S_004                      S_220                      S_202 ",
     " =>    S_400       S_040       S_004       S_220       S_202 "},
    {23, 4, " =>           S_022                      S_121                      S_301                      S_103",
     " =>    S_022       S_121       S_301       S_103"},
};
// The same slots as Monoclinic_B, but slots 24 to 26 hold S_112, S_310 and S_130 instead of S_121,
// S_301 and S_103.
constexpr Strain_Row Monoclinic_C[] = {
    {18, 5,
     " =>           S_400                      S_040                      S_004                      S_220                        S_202 ",
     " =>    S_400       S_040       S_004       S_220       S_202 "},
    {23, 4, " =>           S_022                      S_112                      S_310                      S_130",
     " =>    S_022       S_112       S_310       S_130"},
};
// Six coefficients on one line. S_022 still sits in slot 23, as in the triclinic and monoclinic
// tables.
constexpr Strain_Row Orthorhombic[] = {
    {18, 6,
     " =>            S_400                       S_040                       S_004                       S_220                         "
     "S_202                       S_022",
     " =>    S_400       S_040       S_004       S_220       S_202       S_022"},
};
// From here on the coefficients are packed without gaps: slot 19 holds S_004, not S_040 as in the
// tables above.
constexpr Strain_Row Tetragonal[] = {
    {18, 4, " =>             S_400                        S_004                        S_220                        S_202",
     " =>    S_400       S_004       S_220       S_202"},
};
constexpr Strain_Row Rhombohedral[] = {
    {18, 4, " =>             S_400                        S_004                        S_112                        S_211",
     " =>    S_400       S_004       S_112       S_211"},
};
// The first three coefficients of the rhombohedral table in the same slots, without S_211.
constexpr Strain_Row Hexagonal[] = {
    {18, 3, " =>             S_400                        S_004                        S_112",
     " =>    S_400       S_004       S_112"},
};
// Only slots 18 and 19 are used, and slot 19 is S_220 here.
constexpr Strain_Row Cubic[] = {
    {18, 2, " =>             S_400                        S_220", " =>    S_400       S_220"},
};

// The S_hkl rows of a strain model (the Laue class index); none outside the table.
std::span<const Strain_Row> Strain_Rows(int model) {
    // The returned spans point at the constant tables above and stay valid after the call. A model
    // without a table, such as 15, gives an empty span, for which S_Hkl_Block writes its titles
    // and no coefficients.
    switch (model) {
        case 1: return Triclinic;
        case 2: return Monoclinic_B;
        case -2: return Monoclinic_C;
        case 3: return Orthorhombic;
        case 4: case 5: return Tetragonal;
        case 6: case 7: return Rhombohedral;
        case 8: case 9: case 10: case 11: case 12: return Hexagonal;
        case 13: case 14: return Cubic;
        default: return {};
    }
}

// "(1X,n(3Fw.d,1X))": value, shift and deviation of n slots.
std::string Triples_Format(int n, std::string_view field) {
    // For n = 5 and field F8.2 this gives (1X,5(3F8.2,1X)), room for 15 numbers. n must equal the
    // number of slots collected for the line.
    return "(1X," + std::to_string(n) + "(3" + std::string(field) + ",1X))";
}

// The prefix brings its own comma: "A,", 4 and F12.6 give (A,4F12.6), and an empty prefix gives
// (4F12.6).
std::string Fields_Format(std::string_view prefix, int n, std::string_view field) {
    return "(" + std::string(prefix) + std::to_string(n) + std::string(field) + ")";
}

void S_Hkl_Block(const Slots& w, int model, bool listing, bool final, bool rpa) {
    const std::span<const Strain_Row> rows = Strain_Rows(model);
    if (listing) {
        runtime::Write(Listing_Unit, "(/,A,/)", " => Generalized S_HKL strain parameters:");
        for (const Strain_Row& r : rows) {
            Numbers n;
            n.triples(w, r.first, r.first + r.count - 1);
            runtime::Write(Listing_Unit, "(A)", r.listing);
            runtime::Write(Listing_Unit, Triples_Format(r.count, "F12.6"), n.all());
        }
    }
    if (!final) return;
    runtime::Write(Summary_Unit, "(/,A,/)", " => Generalized S_HKL strain parameters ==>");
    // Counted by index rather than by element because the number of decimals depends on the row's
    // position.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Strain_Row& r = rows[i];
        const int last = r.first + r.count - 1;
        // The triclinic class gives the sigmas of its first row and the values of its second
        // with five decimals.
        const bool five_values = model == 1 && i == 1;
        const bool five_sigmas = model == 1 && i == 0;
        Numbers values, sigmas;
        values.values(w, r.first, last);
        sigmas.sigmas(w, r.first, last);
        runtime::Write(Summary_Unit, "(A)", r.summary);
        runtime::Write(Summary_Unit, Fields_Format("", r.count, five_values ? "F12.5" : "F12.6"), values.all());
        runtime::Write(Summary_Unit, Fields_Format("", r.count, five_sigmas ? "F12.5" : "F12.6"), sigmas.all());
    }
    // The parameter-file lines come in a second pass, after the whole summary block. Each row
    // gives a GSTR line of values and a SIGM line of deviations, so the triclinic class writes
    // three such pairs. Here the field is F12.6 for every row, without the summary's exceptions.
    if (!rpa) return;
    for (const Strain_Row& r : rows) {
        const int last = r.first + r.count - 1;
        Numbers values, sigmas;
        values.values(w, r.first, last);
        sigmas.sigmas(w, r.first, last);
        runtime::Write(Parameter_File_Unit, Fields_Format("A,", r.count, "F12.6"), "GSTR ", values.all());
        runtime::Write(Parameter_File_Unit, Fields_Format("A,", r.count, "F12.6"), "SIGM ", sigmas.all());
    }
}

// Ten coefficients from slot 18 in two rows of five: the generalised strain parameters
// (F8.2 triples, F10.5 in the summary, with parameter-file lines) or the spherical-harmonics
// strain coefficients (F12.6 throughout, none in the parameter file).
void Two_Row_Block(const Slots& w, std::string_view listing_title, std::string_view summary_title,
                   std::string_view listing_field, std::string_view summary_field, bool listing, bool final,
                   bool rpa) {
    // The rows cover slots 18 to 22 and 23 to 27.
    constexpr int first_rows[] = {First_Strain_Slot, First_Strain_Slot + 5};
    if (listing) {
        runtime::Write(Listing_Unit, "(/,/,A,/,/)", listing_title);
        const std::string format = Triples_Format(5, listing_field);
        for (const int first : first_rows) {
            // Separates the two rows; the first already has its spacing from the title's format.
            if (first != First_Strain_Slot) runtime::Write(Listing_Unit, "(/,/)");
            Numbers n;
            n.triples(w, first, first + 4);
            runtime::Write(Listing_Unit, format, n.all());
        }
    }
    if (!final) return;
    runtime::Write(Summary_Unit, "(/,A,/)", summary_title);
    const std::string format = Fields_Format("", 5, summary_field);
    for (const int first : first_rows) {
        Numbers values, sigmas;
        values.values(w, first, first + 4);
        sigmas.sigmas(w, first, first + 4);
        runtime::Write(Summary_Unit, format, values.all());
        runtime::Write(Summary_Unit, format, sigmas.all());
    }
    runtime::Write(Summary_Unit, "(A)", " ");
    // The spherical harmonics always stop here at the latest, because Write_Strain_Block passes
    // false for rpa.
    if (!rpa) return;
    for (const int first : first_rows) {
        Numbers values, sigmas;
        values.values(w, first, first + 4);
        sigmas.sigmas(w, first, first + 4);
        // The field is fixed here and does not follow summary_field. A caller that passes rpa as
        // true with another summary field would get different decimals in the two outputs.
        runtime::Write(Parameter_File_Unit, "(A,5F10.5)", "GSTR ", values.all());
        runtime::Write(Parameter_File_Unit, "(A,5F10.5)", "SIGM ", sigmas.all());
    }
}

// A single slot, so the numbers are passed directly instead of being collected first. Nothing goes
// to the parameter file.
void Mixing_Parameter(const Slots& w, bool listing, bool final) {
    constexpr std::string_view title = " =>   Lorentzian-Anisotropic-Strain Mixing Parameter";
    if (listing) {
        runtime::Write(Listing_Unit, "(/,A)", title);
        runtime::Write(Listing_Unit, "(5X,3F12.6)", w.v(Mixing_Slot), w.sh(Mixing_Slot), w.e(Mixing_Slot));
    }
    if (final) {
        runtime::Write(Summary_Unit, "(/,A)", title);
        runtime::Write(Summary_Unit, "(5X,2F12.6)", w.v(Mixing_Slot), w.e(Mixing_Slot));
    }
}

}  // namespace

void Write_Additional_Strain_Block(Refinement_Job& job, int pattern, int phase, bool listing, bool final) {
    const auto w = Anisotropic_Listing::Slots_Of(job, pattern, phase);
    // Str must be 0 because with Str 1, 3 or 4 Write_Strain_Block can list slots from this same
    // range as coefficients of its own. These parameters are slots 21 to 25.
    if (!w || !(w->phase.Strain_Model > 8 && w->phase.Str == 0)) return;
    if (listing) {
        Numbers n;
        n.triples(*w, 21, 25);
        runtime::Write(Listing_Unit, "(/,/,A,/,/)", " => Additional strain parameters:");
        runtime::Write(Listing_Unit, "(1X,5(3F8.2,1X),/,/,/)", n.all());
    }
    if (final) {
        Numbers values, sigmas;
        values.values(*w, 21, 25);
        sigmas.sigmas(*w, 21, 25);
        runtime::Write(Summary_Unit, "(/,A,/)", " => Additional strain parameters ==>");
        runtime::Write(Summary_Unit, "(5F10.5)", values.all());
        runtime::Write(Summary_Unit, "(5F10.5)", sigmas.all());
    }
}

void Write_Strain_Block(Refinement_Job& job, int pattern, int phase, bool listing, bool final) {
    const auto w = Anisotropic_Listing::Slots_Of(job, pattern, phase);
    if (!w) return;
    const int str = w->phase.Str;
    const int model = w->phase.Strain_Model;
    // Parameter-file lines need a final call as well as a positive Rpa, so a call for the listing
    // alone leaves that file untouched.
    const bool rpa = final && job.Job.Rpa > 0;
    // For Str 1 or 3 a nonzero model selects the S_hkl table of its class, and model 0 falls
    // through to the ten generalised parameters. Str 3 with model 13, for example, lists the two
    // cubic coefficients.
    if ((str == 1 || str == 3) && model != 0)
        S_Hkl_Block(*w, model, listing, final, rpa);
    else if (str == 1 || str == 3)
        Two_Row_Block(*w, " => Generalized strain parameters:", " => Generalized strain parameters ==>", "F8.2", "F10.5",
                      listing, final, rpa);
    else if (str == 4)
        Two_Row_Block(*w, " => Spherical harmonics strain parameters:", " => Spherical harmonics strain parameters ==>",
                      "F12.6", "F12.6", listing, final, false);
    // Tested apart from the chain above, so the mixing parameter can follow any of the blocks or
    // stand alone. With Str 0 and a nonzero model no coefficient block is written here, yet this
    // one still is when the profile number is 7 or more.
    if (model != 0 && w->npr() >= 7) Mixing_Parameter(*w, listing, final);
}

}  // namespace Refinement_Cycle
