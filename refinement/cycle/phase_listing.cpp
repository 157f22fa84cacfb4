// The phase and atom blocks of the cycle results in the listing, the summary and the
// parameter file.
#include "refinement/cycle/phase_listing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/cycle/cycle_results.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;
// The phase kinds of the model (Phase_Kind names the listing's kind here).
using Kind = Refinement_Model::Phase_Kind;

namespace {

// Stored angles are in radians; these factors turn them into degrees for print. The second is 1000
// times the first, so it gives a deviation directly in units of the third decimal: 0.001 rad
// becomes 57.3, written as 57 behind a value with three decimals.
constexpr float Degrees_Per_Radian = 57.29577951308232f;
constexpr float Milli_Degrees_Per_Radian = 57295.77951308232f;

// These short accessors read the state of the current cycle. Listing and Final each gate their own
// output, and both may hold in one call, so the functions below test them separately instead of
// choosing one.
const Cycle_Results_Work& W(const Refinement_Job& job) { return job.Cycle_Results_State; }
bool Listing(const Refinement_Job& job) { return W(job).Listing; }
bool Final(const Refinement_Job& job) { return W(job).Final; }
// The parameter file is a subset of the final output: it also needs a positive Rpa, so nothing
// reaches it during intermediate cycles.
bool Parameter_File(Refinement_Job& job) { return W(job).Final && job.Job.Rpa > 0; }

void Out(std::string_view text) { runtime::Write_Line(Listing_Unit, text); }
void Sum(std::string_view text) { runtime::Write_Line(Summary_Unit, text); }

// Atom and parameter numbers are 1-based throughout this file, and the subtraction of 1 is done
// here and in the accessors below. Pass atom numbers counted over the whole job, not within a
// phase.
const Atom_Record& Atom_At(Refinement_Job& job, int atom) { return job.Atom[std::size_t(atom - 1)]; }
float V(Refinement_Job& job, int atom, int k) { return Atom_At(job, atom).Param[std::size_t(k - 1)]; }
// Shifts and deviations are indexed by parameter number alone, with no atom index, while V reads
// the atom's own record. The two cycle arrays must therefore hold the numbers of the atom being
// listed when a List_Atom function is called; otherwise one atom's values are printed with
// another's deviations.
float D(const Refinement_Job& job, int k) { return W(job).Cycle_Shifts[std::size_t(k - 1)]; }
float S(const Refinement_Job& job, int k) { return W(job).Cycle_Sigmas[std::size_t(k - 1)]; }
// The label in its six columns.
std::string Label(Refinement_Job& job, int atom) {
    // A longer label is cut and a shorter one is padded with blanks, so the columns after it stay
    // aligned with the headings.
    std::string text = Atom_At(job, atom).Atom.substr(0, 6);
    text.resize(6, ' ');
    return text;
}

// A standard deviation is written as computed: the field keeps its width w while the number
// fits with a blank before it, and grows by the digits the number needs beyond that.
std::string Sigma_Field(float s, int w, int d) {
    int width = w;
    // NaN and infinity have no digit count, so they keep the requested width.
    if (std::isfinite(s)) {
        const double magnitude = std::fabs(double(s));
        int digits = 1;
        // Counts the digits before the decimal point. With w = 8 and d = 5, a deviation of 0.00123
        // has one digit and needs 1 + 5 + 2 = 8 columns, so F8.5 stays; 12.5 has two and gives
        // F9.5. The 2 stands for the point and the leading blank. The cap of 30 bounds the loop
        // for huge values.
        for (double limit = 10.0; magnitude >= limit && digits < 30; limit *= 10.0) ++digits;
        width = std::max(w, digits + d + 2 + (s < 0.0f ? 1 : 0));
    }
    return "F" + std::to_string(width) + "." + std::to_string(d);
}

// The integer standard deviation of the summary's value(digits) form, rounded to the digits
// the value shows (never 0 for a refined value); written in w columns while it fits, in as many
// as it needs otherwise.
std::string Sigma_Digits_Field(long long digits, int w) {
    // With w = 4, 123 keeps I4 while 12345 gets I5; a field that is too narrow could not show the
    // number.
    const int needed = int(std::to_string(digits).size());
    return "I" + std::to_string(std::max(w, needed));
}

// The limit of 1.0e15 keeps the conversion within the range of long long, and a non-finite input
// returns 0 before it, because such a conversion is undefined. Digits_Of records NaN separately,
// so that 0 is not printed for it.
long long Rounded_Digits(float x) {
    if (!std::isfinite(x)) return 0;
    return static_cast<long long>(std::min(LTMD_Text_Utilities::Uncertainty_Digits(x), 1.0e15));
}

// Value, shift and deviation of quantity k of an atom, times f, with the deviation's field
// widened as needed: "F8.5,F8.5,Fw.5" and the three numbers.
struct Vds {
    float v, d, s;
};
// The same factor multiplies value, shift and deviation, so all three stay in one unit after
// scaling.
Vds Triple(Refinement_Job& job, int atom, int k, float f = 1.0f) { return {V(job, atom, k) * f, D(job, k) * f, S(job, k) * f}; }

// Value and shift keep the width w; the deviation's field alone may grow. For w = 8, d = 5 and a
// deviation of 12.5 the result is "F8.5,F8.5,F9.5,1X", so a large deviation pushes the rest of its
// line to the right.
std::string Triple_Format(const Vds& x, int w, int d) {
    const std::string f = "F" + std::to_string(w) + "." + std::to_string(d);
    return f + "," + f + "," + Sigma_Field(x.s, w, d) + ",1X";
}

// One listing line of groups of (v, d, s) with widened deviation fields.
void Write_Triples(int unit, const std::string& lead_format, std::string_view lead_text, const std::vector<Vds>& groups,
                   int w, int d, std::string_view tail = {}) {
    std::string format = "(" + lead_format;
    std::vector<float> numbers;
    // Format and numbers grow in the same pass, three fields and three numbers for each group.
    // They must stay in step, since the numbers are matched to the fields by position.
    for (const Vds& g : groups) {
        format += "," + Triple_Format(g, w, d);
        numbers.insert(numbers.end(), {g.v, g.d, g.s});
    }
    // The extra A field and the extra argument depend on the same test, so an empty tail adds
    // neither.
    if (!tail.empty()) format += ",A";
    format += ")";
    if (tail.empty())
        runtime::Write(unit, format, lead_text, numbers);
    else
        runtime::Write(unit, format, lead_text, numbers, tail);
}

// Summary groups "value(digits) " with widened digit fields: Fw.d, "(", I, ") ". A deviation
// that could not be computed (NaN: a parameter the data do not determine) is written "NaN" in
// the digits' field, never as 0 digits.
struct Value_Digits {
    float v;
    long long digits;
    // Kept apart from digits because Rounded_Digits returns 0 for NaN, which could not be told
    // from a real 0 afterwards.
    bool undetermined = false;
};
// The caller must already have scaled the deviation to units of the last decimal shown. For a
// value with five decimals, 0.00123 arrives as 123 and prints as "0.25000( 123)" in a four-column
// digit field.
Value_Digits Digits_Of(float v, float scaled_sigma) { return {v, Rounded_Digits(scaled_sigma), std::isnan(scaled_sigma)}; }
void Write_Value_Digits(int unit, const std::string& lead_format, std::string_view lead_text,
                        const std::vector<Value_Digits>& groups, int w, int d, int iw, std::string_view tail = {},
                        const std::vector<Value_Digits>* second = nullptr, int w2 = 0, int d2 = 0, int iw2 = 0,
                        int tail_int = std::numeric_limits<int>::min()) {
    // The format text and the item list are built side by side and handed over together at the
    // end. Any field added here needs its item at the same position, or the items after it land in
    // the wrong fields.
    std::string format = "(" + lead_format;
    std::vector<runtime::detail::Out_Item> items;
    runtime::detail::Add_Out(items, lead_text);
    // Each group adds four items: the value, the opening parenthesis, the digits or "NaN", and the
    // closing parenthesis with a blank. The widths are parameters because the two lists of one
    // line can have different decimals.
    auto add = [&](const std::vector<Value_Digits>& list, int fw, int fd, int fiw) {
        for (const Value_Digits& g : list) {
            format += ",F" + std::to_string(fw) + "." + std::to_string(fd) + ",A,";
            runtime::detail::Add_Out(items, g.v);
            runtime::detail::Add_Out(items, "(");
            if (g.undetermined) {  // Aw writes the text at the right of its w columns
                // At least three columns are needed for the text "NaN", even if the digit field is
                // narrower.
                format += "A" + std::to_string(std::max(fiw, 3)) + ",A";
                runtime::detail::Add_Out(items, "NaN");
            } else {
                format += Sigma_Digits_Field(g.digits, fiw) + ",A";
                runtime::detail::Add_Out(items, g.digits);
            }
            runtime::detail::Add_Out(items, ") ");
        }
    };
    add(groups, w, d, iw);
    if (second) add(*second, w2, d2, iw2);
    // The smallest int stands for "no integer given", so that 0 remains a value that can be
    // printed.
    if (tail_int != std::numeric_limits<int>::min()) {
        format += ",I4";
        runtime::detail::Add_Out(items, tail_int);
    }
    if (!tail.empty()) {
        format += ",A";
        runtime::detail::Add_Out(items, tail);
    }
    format += ")";
    std::vector<std::string> records;
    runtime::detail::Format_Items(records, format, items);
    runtime::detail::Write_Records(unit, records);
}

// For quantities shown with five decimals, hence the 100000. The factor f scales value and
// deviation alike: 0.25 with deviation 0.0012 and f = 4 gives 1.00000 and 480 digits.
Value_Digits Five_Digits(Refinement_Job& job, int atom, int k, float f = 1.0f) {
    return Digits_Of(V(job, atom, k) * f, S(job, k) * 100000.0f * f);
}

bool Structural_Phase(int jbt) { return !Stored_Intensities(Phase_Kind_Of(jbt)); }

const Phase_Record& Phase_At(Refinement_Job& job, int phase) { return job.Phase[std::size_t(phase - 1)]; }

// Trimming and upper-casing let the comparisons with names such as "MULT" ignore surrounding
// blanks and letter case.
std::string Form_Factor_Option(Refinement_Job& job, int atom) {
    return LTMD_Text_Utilities::Upper_Case_Copy(LTMD_Text_Utilities::Trim_Blanks(Atom_At(job, atom).Typ));
}

}  // namespace

// Derives once per phase the switches and coordinate factors that the listing functions take as
// `kind`. Fields that no branch sets keep the defaults of Phase_Listing_Kind.
Phase_Listing_Kind Phase_Kind(Refinement_Job& job, int phase) {
    Phase_Listing_Kind kind;
    const Phase_Record& ph = Phase_At(job, phase);
    const Kind phase_kind = Phase_Kind_Of(ph);
    // A purely magnetic phase never has the full atom description; one with a magnetic part has it
    // just when MagMat is 0. Other kinds keep the default.
    if (Magnetic_Only(phase_kind))
        kind.Full_Atom = false;
    else if (Magnetic_Part(phase_kind))
        kind.Full_Atom = ph.MagMat == 0;
    kind.Waves = phase_kind == Kind::Modulated && ph.DepMat != 0;
    kind.Structural = Structural_Phase(ph.Jbt);
    // Depends on Full_Atom, so it must come after the branches above.
    kind.Negative_Jbt = (Negative_Form(ph.Jbt) && !kind.Full_Atom) ? 1 : 0;
    if (!kind.Full_Atom) {
        // Atoms of all phases lie one after another in job.Atom, so a phase starts after the atoms
        // of those before it. With 4 and 6 atoms in phases 1 and 2, phase 3 starts at index 10. A
        // negative Nat counts as 0.
        int offset = 0;
        for (int p = 1; p < phase; ++p) offset += std::max(Phase_At(job, p).Nat, 0);
        // Limits the count to the room left in the atom table. If the offset already reaches
        // Max_Atoms the result is 0 and the loop reads nothing.
        const int nat = std::clamp(ph.Nat, 0, Max_Atoms - std::min(offset, Max_Atoms));
        for (int a = offset; a < offset + nat; ++a)
            if (job.Atom[std::size_t(a)].N_t == 3) kind.Magnetic_Betas = true;
    }
    // For a layer axis of 1 to 3, the coordinate along it is multiplied by the cell length: 0.25
    // with a length of 4.0 is listed as 1.0. Any other value of Layer_Axis leaves the factors
    // unchanged.
    if (ph.Layer_Axis >= 1 && ph.Layer_Axis <= 3) {
        const auto axis = std::size_t(ph.Layer_Axis - 1);
        kind.Factor[axis] = ph.Cell.Lengths[axis];
    }
    return kind;
}

// Writes the titles for the atom lines, so it has to run before List_Atom_Line for the same phase
// and with the same `kind`. The column titles are fixed text: a change of widths or order in the
// atom lines needs the matching change here.
void List_Phase_Headings(Refinement_Job& job, int phase, const Phase_Listing_Kind& kind) {
    const Phase_Record& ph = Phase_At(job, phase);
    const bool rigid = Phase_Kind_Of(ph) == Kind::Rigid_Body;
    if (Listing(job)) {
        Out(" " + std::string(87, '-'));
        runtime::Write(Listing_Unit, "(A,I2,A,A)", " => Phase ", phase, " Name: ", runtime::Fixed(ph.Phase_Name, 70));
        Out(" " + std::string(87, '-'));
        if (kind.Structural) {
            Out(" => New parameters, shifts, and standard deviations");
            Out("");
            // A rigid-body atom takes two lines, the second for parameters 7 and 8, so its heading
            // has two lines as well.
            if (rigid) {
                Out(" Atom        x1     dx1     sx1       y2     dy2     sy2       "
                    "z3     dz3     sz3       b4     db4     sb4     o5     do5     so5");
                Out("          Thet7     dP7     sT7     Phi8     dP8     sP8");
            } else {
                Out(" Atom        x       dx      sx       y       dy      sy       "
                    "z       dz      sz       B       dB      sB"
                    "      occ.    docc.   socc.");
                Out("");
            }
        }
    }
    if (Final(job)) {
        Sum("");
        Sum(std::string(78, '-'));
        runtime::Write(Summary_Unit, "(A,I2,1X,A,A)", " => Phase No. ", phase, runtime::Fixed(ph.Phase_Name, 40),
                       runtime::Fixed(ph.Space_Group_Symbol, 20));
        Sum(std::string(78, '-'));
        Sum("");
        // The clamp keeps the index within the pattern table whatever NPATT holds.
        for (int p = 1; p <= std::clamp(job.Job.NPATT, 0, Max_Patterns); ++p) {
            const Pattern_Record& r = job.Per_Pattern_Block[std::size_t(p - 1)];
            const Phase_Pattern_Record& pp = r.Phase[std::size_t(phase - 1)];
            // Patterns that are switched off and patterns to which this phase does not contribute
            // get no reflection count.
            if (r.Pattern_Flag == 0 || pp.Contribution == 0) continue;
            // With Irf equal to 4 or -4 the number of reflections is taken from NrefInt instead of
            // Reflection_Count.
            const int count = std::abs(pp.Irf) == 4 ? pp.NrefInt : pp.Reflection_Count;
            // The count is followed by "/2" when the pattern's two wavelengths differ by more than
            // 1.0e-6; the tolerance avoids an exact comparison of floats.
            const char* marker = std::fabs(r.Lambda1 - r.Lambda2) > 1.0e-6f ? "/2" : "  ";
            runtime::Write(Summary_Unit, "(A,I3,A,I6,A)", " =>  No. of reflections for pattern#: ", p, ":", count, marker);
            Sum("");
        }
    }
    // This header block is written for every kind of phase, whereas the ATOM and SIGM lines of
    // List_Atom_Line also need a structural phase.
    if (Parameter_File(job)) {
        runtime::Write(Parameter_File_Unit, "(A,I0,1X,A)", "PHAS", phase, runtime::Fixed(ph.Phase_Name, 30));
        runtime::Write(Parameter_File_Unit, "(A,A)", "SPGR ", runtime::Fixed(ph.Space_Group_Symbol, 20));
        runtime::Write(Parameter_File_Unit, "(A,I4)", "NATM ", ph.Nat);
        runtime::Write(Parameter_File_Unit, "(A,4I4)", "COND ", ph.Jbt, ph.Atom_Line_Level, ph.Str, ph.Furth);
    }
    if (Final(job) && kind.Structural) {
        Sum("");
        if (rigid) {
            Sum("   ==> ATOM PARAMETERS (Rigid Body description) :");
            Sum("");
            Sum("  Name      x1      sx1     y2    sy2      z3    sz3     b4  sb4    o5   so5   Mult");
            Sum("            Thet7   sT7    Phi8   sP8");
        } else {
            Sum(" ==> ATOM PARAMETERS:");
            Sum("");
            Sum("  Name      x     sx       y     sy       z      sz      B   sB   occ. socc.  Mult");
        }
    }
}

void List_Atom_Line(Refinement_Job& job, int phase, int atom, const Phase_Listing_Kind& kind) {
    const Phase_Record& ph = Phase_At(job, phase);
    const Atom_Record& a = Atom_At(job, atom);
    const bool rigid = Phase_Kind_Of(ph) == Kind::Rigid_Body;
    const auto& f = kind.Factor;
    // The parameter file gets the stored values without kind.Factor, unlike the listing and the
    // summary below, which show scaled coordinates. With a layer axis set, the numbers in the
    // files therefore differ for that coordinate.
    if (Parameter_File(job) && kind.Structural) {
        runtime::Write(Parameter_File_Unit, "(A,A,5F10.5,2I3,I5)", "ATOM ", Label(job, atom), V(job, atom, 1),
                       V(job, atom, 2), V(job, atom, 3), V(job, atom, 4), V(job, atom, 5), a.In, a.Fin, a.Spc);
        runtime::Write(Parameter_File_Unit, "(A,5F10.5)", "SIGM     ", S(job, 1), S(job, 2), S(job, 3), S(job, 4), S(job, 5));
    }
    if (Listing(job)) {
        // The layer factors apply to the three coordinates; parameters 4 and 5 (B and occupancy)
        // are listed as stored.
        Write_Triples(Listing_Unit, "1X,A,2X", Label(job, atom),
                      {Triple(job, atom, 1, f[0]), Triple(job, atom, 2, f[1]), Triple(job, atom, 3, f[2]),
                       Triple(job, atom, 4), Triple(job, atom, 5)},
                      8, 5);
        if (rigid) {
            // Vek of 1 or more selects degrees for the two angles, with three decimals; otherwise
            // they stay in radians with five.
            const bool degrees = a.Vek >= 1;
            const float x = degrees ? Degrees_Per_Radian : 1.0f;
            Write_Triples(Listing_Unit, "1X,8X,A", "", {Triple(job, atom, 7, x), Triple(job, atom, 8, x)}, 8,
                          degrees ? 3 : 5);
        }
    }
    if (Final(job) && kind.Structural) {
        // The multiplier of each deviation must match the decimals of its value: 100000 for the
        // coordinates in F8.5, and 1000 for B and occupancy in F6.3 below. An occupancy of 0.512
        // with deviation 0.004 prints as "0.512(  4)".
        const std::vector<Value_Digits> xyz{Five_Digits(job, atom, 1, f[0]), Five_Digits(job, atom, 2, f[1]),
                                            Five_Digits(job, atom, 3, f[2])};
        const std::vector<Value_Digits> bo{Digits_Of(V(job, atom, 4), S(job, 4) * 1000.0f),
                                           Digits_Of(V(job, atom, 5), S(job, 5) * 1000.0f)};
        // Coordinates and the B/occupancy pair go in as two lists because their widths differ; the
        // multiplicity follows as the closing integer.
        Write_Value_Digits(Summary_Unit, "1X,A,1X", Label(job, atom), xyz, 8, 5, 4, {}, &bo, 6, 3, 3, int(a.Mult));
        if (rigid) {
            if (a.Vek >= 1)
                Write_Value_Digits(Summary_Unit, "A", "        ",
                                   {Digits_Of(V(job, atom, 7) * Degrees_Per_Radian, S(job, 7) * Milli_Degrees_Per_Radian),
                                    Digits_Of(V(job, atom, 8) * Degrees_Per_Radian, S(job, 8) * Milli_Degrees_Per_Radian)},
                                   8, 3, 4);
            else
                Write_Value_Digits(Summary_Unit, "A", "        ",
                                   {Five_Digits(job, atom, 7), Five_Digits(job, atom, 8)}, 8, 5, 4);
        }
    }
}

void List_Wave_Headings(const Refinement_Job& job) {
    if (Listing(job)) {
        Out("");
        Out("");
        Out(" => Atomic Displacement parameters, shifts, and standard deviations");
        Out("");
        Out(" Atom      Dx     dDx    sDx     Dy     dDy    sDy     Dz     dDz    sDz         DPhas  dDPhas sDPhas");
    }
    if (Final(job)) {
        Sum("");
        Sum(" ==> Atomic Displacement parameters:");
        Sum("");
        Sum("  Name     Dx    sDx    Dy    sDy    Dz    sDz    sD     DPhas   sDPhas");
        Sum("");
    }
}

void List_Atom_Waves(Refinement_Job& job, int atom, const Phase_Listing_Kind&) {
    // At least one wave is written, even when Nki is 0 or negative; the upper limit bounds the
    // parameter numbers computed from t.
    const int waves = std::max(1, std::clamp(Atom_At(job, atom).Nki, 0, Max_Displacement_Waves));
    const std::string label = Label(job, atom);
    for (int t = 0; t < waves; ++t) {
        // Each wave takes seven consecutive parameters from 19 on: wave 0 uses 19 to 25 and wave 1
        // uses 26 to 32. Within a wave, the first three are the real components, the next three
        // the imaginary ones, and the last is the phase.
        const int k = 19 + 7 * t;
        const bool first = t == 0;
        if (Listing(job)) {
            const std::vector<Vds> real_part{Triple(job, atom, k), Triple(job, atom, k + 1), Triple(job, atom, k + 2)};
            const std::vector<Vds> imaginary{Triple(job, atom, k + 3), Triple(job, atom, k + 4),
                                             Triple(job, atom, k + 5), Triple(job, atom, k + 6)};
            if (first) {
                Write_Triples(Listing_Unit, "1X,A,2X", label, real_part, 8, 5);
                Write_Triples(Listing_Unit, "1X,A,2X", "    ", imaginary, 8, 5, "  <-- imaginary component+phase");
            } else {
                // The nine blanks equal the width of 1X, the six-column label and 2X, so later
                // waves line up under the first without repeating the label.
                Write_Triples(Listing_Unit, "A", "         ", real_part, 8, 5);
                Write_Triples(Listing_Unit, "A", "         ", imaginary, 8, 5, "  <-- imaginary component+phase");
            }
        }
        if (Final(job)) {
            const std::vector<Value_Digits> real_part{Five_Digits(job, atom, k), Five_Digits(job, atom, k + 1),
                                                      Five_Digits(job, atom, k + 2)};
            const std::vector<Value_Digits> imaginary{Five_Digits(job, atom, k + 3), Five_Digits(job, atom, k + 4),
                                                      Five_Digits(job, atom, k + 5), Five_Digits(job, atom, k + 6)};
            Write_Value_Digits(Summary_Unit, "1X,A,2X", label, real_part, 8, 5, 4);
            Write_Value_Digits(Summary_Unit, "1X,A,2X", first ? "      " : "    ", imaginary, 8, 5, 4,
                               " <-- imaginary components");
        }
    }
}

// Chooses between rigid-body and beta titles by the same test as List_Atom_Displacements, so both
// must be called for the same phase.
void List_Displacement_Headings(Refinement_Job& job, int phase) {
    const bool rigid = Phase_Kind_Of(Phase_At(job, phase)) == Kind::Rigid_Body;
    if (Listing(job)) {
        Out("");
        if (rigid) {
            Out(" Atom        r9       dr9       sr9     the10      dt10      st10     phi11      dP11      sP11");
            Out("           Xo12      dX12      sX12      Yo13      dY13      sY13      Zo14      dZ14      sZ14");
            Out("          Chi15      dC15      sC15");
            Out("");
        } else {
            Out(" Atom         B11      DB11      SB11       B22      DB22      SB22       B33      DB33      SB33");
            Out("              B12      DB12      SB12       B13      DB13      SB13       B23      DB23      SB23");
        }
    }
    if (Final(job)) {
        Sum("");
        if (rigid) {
            Sum(" =>  Rigid Body parameters (internal coordinates, Xo,Yo,Zo and CHI_RGB):");
            Sum("");
            Sum(" Name     r9     the10     phi11      Xo12      Yo13      Zo14     Chi15");
            Sum("         sr9      sr10      sp11      sX12      sY13      sZ14      sC15");
        } else {
            Sum(" =>   Anisotropic Betas*1E04");
            Sum("");
            Sum(" Name        B11     B22     B33     B12     B13     B23  ");
            Sum("            sB11    sB22    sB33    sB12    sB13    sB23  ");
        }
        Sum("");
    }
}

void List_Atom_Displacements(Refinement_Job& job, int phase, int atom, const Phase_Listing_Kind& kind) {
    const Atom_Record& a = Atom_At(job, atom);
    const auto label = Label(job, atom);
    if (Phase_Kind_Of(Phase_At(job, phase)) != Kind::Rigid_Body) {
        if (Listing(job)) {
            std::vector<float> numbers;
            // Parameters 13 to 18 are the six betas in the order 11, 22, 33, 12, 13, 23. Three
            // numbers each make 18, which the format splits into two lines of nine, the second
            // indented by the width of blank plus label.
            for (int k = 13; k <= 18; ++k) numbers.insert(numbers.end(), {V(job, atom, k), D(job, k), S(job, k)});
            runtime::Write(Listing_Unit, "(1X,A,9F10.6,/,7X,9F10.6)", label, numbers);
        }
        if (Final(job)) {
            std::array<float, 6> values{};
            std::array<float, 6> sigmas{};
            for (int k = 13; k <= 18; ++k) {
                // The summary heading announces betas times 1E04, so 0.0012 is written as 12.0;
                // the deviations are scaled in the same way.
                values[std::size_t(k - 13)] = V(job, atom, k) * 10000.0f;
                sigmas[std::size_t(k - 13)] = S(job, k) * 10000.0f;
            }
            runtime::Write(Summary_Unit, "(1X,A,1X,6F8.1)", label, values);
            runtime::Write(Summary_Unit, "(8X,6F8.1)", sigmas);
            // The hook is optional and is skipped when unset. It receives the betas already
            // multiplied by 10000, not the stored ones, and is reached in the final output alone.
            if (Cycle_Results_Calls.Analyse_U_Tensor) Cycle_Results_Calls.Analyse_U_Tensor(job, phase, values);
        }
        return;
    }
    // Rigid-body internal coordinates: the origin X0, Y0, Z0 (12..14) always with the listing
    // factors; with DEG >= 1 the angular coordinates in degrees by KIND.
    const auto& f = kind.Factor;
    const int deg = a.Vek;
    const int kind_code = a.Mag;
    // Indexed directly by parameter number, hence 16 entries for a highest index of 15; entries 0
    // to 8 are not used.
    float factor[16]{};
    for (int k = 9; k <= 15; ++k) factor[k] = 1.0f;
    factor[12] = f[0], factor[13] = f[1], factor[14] = f[2];
    // Parameter 15 is an angle for every kind code. Codes 0 and 3 convert both 10 and 11 to
    // degrees, code 2 converts 10 alone, and other codes leave both as they are.
    if (deg >= 1) {
        factor[15] = Degrees_Per_Radian;
        if (kind_code == 0 || kind_code == 3) factor[10] = factor[11] = Degrees_Per_Radian;
        if (kind_code == 2) factor[10] = Degrees_Per_Radian;
    }
    if (Listing(job)) {
        std::vector<float> numbers;
        for (int k = 9; k <= 15; ++k) {
            const float x = deg >= 1 ? factor[k] : 1.0f;
            numbers.insert(numbers.end(), {V(job, atom, k) * x, D(job, k) * x, S(job, k) * x});
        }
        // Seven parameters give 21 numbers: nine for 9 to 11, nine for 12 to 14 and three for 15.
        // The degree format gives three decimals to 10, 11 and 15 and six to the rest.
        runtime::Write(Listing_Unit, deg >= 1 ? "(1X,A,3F10.6,6F10.3,/,7X,9F10.6,/,7X,3F10.3)" : "(1X,A,9F10.6,/,7X,9F10.6,/,7X,3F10.6)",
                       label, numbers);
    }
    if (Final(job)) {
        if (deg >= 1) {
            std::vector<float> first, second;
            // In the degree form each value is followed directly by its deviation: six numbers for
            // parameters 9 to 11 on the first line and eight for 12 to 15 on the second.
            for (int k = 9; k <= 11; ++k) first.insert(first.end(), {V(job, atom, k) * factor[k], S(job, k) * factor[k]});
            for (int k = 12; k <= 15; ++k) second.insert(second.end(), {V(job, atom, k) * factor[k], S(job, k) * factor[k]});
            runtime::Write(Summary_Unit, "(1X,A,2(1X,F9.5),4(1X,F9.3),/,7X,6(1X,F9.5),2(1X,F9.3))", label, first, second);
        } else {
            runtime::Write(Summary_Unit, "(1X,A,6(1X,F9.5))", label, V(job, atom, 9), V(job, atom, 10),
                           V(job, atom, 11), V(job, atom, 12) * f[0], V(job, atom, 13) * f[1], V(job, atom, 14) * f[2]);
            runtime::Write(Summary_Unit, "(7X,8(1X,F9.5))", V(job, atom, 15), S(job, 9), S(job, 10), S(job, 11), S(job, 12) * f[0],
                           S(job, 13) * f[1], S(job, 14) * f[2], S(job, 15));
        }
    }
}

void List_Form_Factor_Headings(const Refinement_Job& job) {
    if (Listing(job)) {
        Out("");
        Out(" =>");
        Out("");
        Out("");
        Out(" Form-Factor Parameters and ADPs:");
        Out("");
        Out("");
        Out(" Atom      f1,3..     df1,3..     sf1,3..      f2,4..     df2,4..     sf2,4..");
        Out("");
        Out(" Atom      beta11    dbeta11    sbeta11   .... beta23    dbeta23      sbeta23");
        Out("");
    }
    if (Final(job)) {
        Sum("");
        Sum(" =>Form-Factor Parameters and ADPs:");
        Sum("");
        Sum("Atom        f1        f2        f3        f4        f5        f6        f7");
        Sum("           sf1       sf2       sf3       sf4       sf5       sf6       sf7");
        Sum("            f8        f9       f10       f11       f12       f13       f14");
        Sum("           sf8       sf9      sf10      sf11      sf12      sf13      sf14");
        Sum("         bet11     bet22     bet33     bet12     bet13     bet23");
        Sum("        sbet11    sbet22    sbet33    sbet12    sbet13    sbet23");
    }
}

void List_Atom_Form_Factors(Refinement_Job& job, int atom) {
    const Atom_Record& a = Atom_At(job, atom);
    const auto label = Label(job, atom);
    const std::string option = Form_Factor_Option(job, atom);
    // Returns value, shift and deviation interleaved for an inclusive range of parameters. The two
    // helpers below return values alone and deviations alone, because the summary puts them on
    // separate lines.
    auto triples = [&](int from, int to) {
        std::vector<float> numbers;
        for (int k = from; k <= to; ++k) numbers.insert(numbers.end(), {V(job, atom, k), D(job, k), S(job, k)});
        return numbers;
    };
    auto values = [&](int from, int to) {
        std::vector<float> numbers;
        for (int k = from; k <= to; ++k) numbers.push_back(V(job, atom, k));
        return numbers;
    };
    auto sigmas = [&](int from, int to) {
        std::vector<float> numbers;
        for (int k = from; k <= to; ++k) numbers.push_back(S(job, k));
        return numbers;
    };
    // Twenty parameters give 60 numbers. The first six follow the label, and the inner
    // parenthesised group repeats for the remaining nine lines.
    if (Listing(job)) runtime::Write(Listing_Unit, "(1X,A,6F12.6,/,(7X,6F12.6))", label, triples(13, 32));
    if (Final(job)) {
        runtime::Write(Summary_Unit, "(1X,A,7(1X,F9.5))", label, values(19, 25));
        runtime::Write(Summary_Unit, "(7X,7(1X,F9.5))", sigmas(19, 25));
        runtime::Write(Summary_Unit, "(7X,7(1X,F9.5))", values(26, 32));
        runtime::Write(Summary_Unit, "(7X,7(1X,F9.5))", sigmas(26, 32));
    }
    // The "MULT" option has 18 more parameters, 33 to 50, beyond the fourteen form-factor ones.
    // The summary splits them into rows of 7, 7 and 4, each followed by its deviations.
    if (option == "MULT") {
        if (Listing(job)) runtime::Write(Listing_Unit, "((5X,6F12.6))", triples(33, 50));
        if (Final(job)) {
            runtime::Write(Summary_Unit, "(5X,7(1X,F9.5))", values(33, 39));
            runtime::Write(Summary_Unit, "(5X,7(1X,F9.5))", sigmas(33, 39));
            runtime::Write(Summary_Unit, "(5X,7(1X,F9.5))", values(40, 46));
            runtime::Write(Summary_Unit, "(5X,7(1X,F9.5))", sigmas(40, 46));
            runtime::Write(Summary_Unit, "(5X,4(1X,F9.5))", values(47, 50));
            runtime::Write(Summary_Unit, "(5X,4(1X,F9.5))", sigmas(47, 50));
        }
    }
    // Atoms with N_t equal to 5 also get parameters 13 to 18, the betas, on lines of their own; in
    // the summary this is the one place in this function where they appear.
    if (a.N_t == 5) {
        if (Listing(job)) runtime::Write(Listing_Unit, "(1X,A,6F12.6,/,(7X,6F12.6))", label, triples(13, 18));
        if (Final(job)) {
            runtime::Write(Summary_Unit, "(1X,A,6(1X,F9.5))", label, values(13, 18));
            runtime::Write(Summary_Unit, "(5X,6(1X,F9.5))", sigmas(13, 18));
        }
    }
    float moment = 0.0f, moment_sigma = 0.0f;
    bool has_moment = true;
    if (option == "DIPO" || option == "DISP" || option == "HXAP" || option == "QUAD") {
        moment = V(job, atom, 19);
        moment_sigma = S(job, 19);
    } else if (option == "MULT") {
        // The moment is the sum of two parameters, and their deviations are added directly: 0.03
        // and 0.04 give 0.07. That is the largest value the deviation of the sum can take,
        // whatever the correlation between them.
        moment = V(job, atom, 19) + V(job, atom, 21);
        moment_sigma = S(job, 19) + S(job, 21);
    } else {
        has_moment = false;
    }
    // For any other option no moment is derived here, so the line is left out instead of showing
    // 0.
    if (!has_moment) return;
    const char* format = "(8X,A,F10.4,A,F10.4,A,/)";
    if (Listing(job))
        runtime::Write(Listing_Unit, format, "Magnetic Vaviru: ", moment, " (+/- ", moment_sigma, ") Bohr magnetons");
    if (Final(job))
        runtime::Write(Summary_Unit, format, "Magnetic Vaviru: ", moment, " (+/- ", moment_sigma, ") Bohr magnetons");
}

void List_Restraint_Summaries(Refinement_Job& job, int phase) {
    const Phase_Record& ph = Phase_At(job, phase);
    const float chi2 = job.Job.Current_Chi2;
    const float s2 = job.Job.Weighted_Residual_Sum;
    // One kind: heading, one line per restraint, then the summary lines, to the listing with
    // the listing flag and to the summary with the final flag.
    auto kind_block = [&](int unit, int kind, int count) {
        const bool distances = kind == 0;
        // This count is the one printed and used in the sums, while the `count` argument, taken
        // from Dis or Ang, sets how many restraint lines are written.
        const int n = ph.Restraint_Count[std::size_t(kind)];
        const float sw = ph.Restraint_Mean_Weighted[std::size_t(kind)];
        const float rms = ph.Restraint_Rms[std::size_t(kind)];
        // The stored weighted figure is a mean, so multiplying by n restores the sum before Chi2
        // scales it. With n = 10, Chi2 = 2 and a mean of 1.5, SM is 30; against S2 = 3000 the
        // ratio is 0.01.
        const float sm = float(n) * chi2 * sw;
        // A zero residual sum gives a ratio of 0 instead of a division by zero.
        const float ratio = s2 != 0.0f ? sm / s2 : 0.0f;
        runtime::Write_Line(unit, "");
        runtime::Write_Line(unit, distances ? " => Distance  restraints:      Dobs     Dcalc  diff/sigma"
                                            : " => Angle restraints:       Ang_obs  Ang_calc  diff/sigma    ");
        runtime::Write_Line(unit, "");
        // The limit keeps the index within the constraint tables if the phase's count is larger
        // than they hold.
        for (int r = 0; r < std::min(count, Max_Soft_Constraints); ++r) {
            if (distances) {
                const Distance_Constraint_Record& d = ph.Distance_Constraint[std::size_t(r)];
                // The difference is in units of the restraint's sigma, positive when the target
                // exceeds the calculated distance: 2.00 against 1.98 with sigma 0.01 gives 2. A
                // sigma of 0 prints 0.
                const float diff = d.Dist_Sigma != 0.0f ? (d.Dist_Value - d.Dist_Calc) / d.Dist_Sigma : 0.0f;
                runtime::Write(unit, "(A,A,A,A,A,2F10.5,F12.5)", "    (", runtime::Fixed(d.Dist_Labels[0], 4), " - ",
                               runtime::Fixed(d.Dist_Labels[1], 4), "):       ", d.Dist_Value, d.Dist_Calc, diff);
            } else {
                const Angle_Constraint_Record& a = ph.Angle_Constraint[std::size_t(r)];
                const float diff = a.Angle_Sigma != 0.0f ? (a.Angle_Value - a.Angle_Calc) / a.Angle_Sigma : 0.0f;
                runtime::Write(unit, "(A,A,A,A,A,A,A,2F10.2,F12.5)", "    (", runtime::Fixed(a.Angle_Labels[0], 4), " - ",
                               runtime::Fixed(a.Angle_Labels[1], 4), " - ", runtime::Fixed(a.Angle_Labels[2], 4), "):",
                               a.Angle_Value, a.Angle_Calc, diff);
            }
        }
        runtime::Write_Line(unit, "");
        if (distances) {
            runtime::Write_Line(unit, " => Restraints(dist):");
            runtime::Write(unit, "(A,I3,A,E12.3,4X,A,F12.5)", "         Sum{W(Dobs-Dcal)**2}/", n, " =", sw, " SM/S2 =", ratio);
            runtime::Write(unit, "(A,E12.3)", "    SM= Chi2*Sum{W(Dobs-Dcal)**2} =", sm);
            runtime::Write(unit, "(A,E12.3)", "    S2=      Sum{w(yobs-ycal)**2} =", s2);
            runtime::Write(unit, "(A,I3,A,F10.4)", "   Rms=Sqrt{Sum[Dobs-Dcal]**2/", n, "}=", rms);
        } else {
            runtime::Write_Line(unit, " => Restraints(Angles):");
            runtime::Write(unit, "(A,I3,A,E12.3,4X,A,F12.5)", "         Sum{W(Angobs-Angcal)**2}/", n, " =", sw, " SM/S2 =",
                           ratio);
            runtime::Write(unit, "(A,E12.3)", "    SM= Chi2*Sum{W(Angobs-Angcal)**2} =", sm);
            runtime::Write(unit, "(A,E12.3)", "    S2=      Sum{w(yobs-ycal)**2}     =", s2);
            runtime::Write(unit, "(A,I3,A,F10.4)", "   Rms=Sqrt{Sum[Angobs-Angcal]**2/", n, "}=", rms);
        }
    };
    // Kind 0 is distances and kind 1 angles, the same numbers that index the restraint arrays of
    // the phase. A kind without restraints writes nothing, not even its heading.
    for (int kind = 0; kind < 2; ++kind) {
        const int count = kind == 0 ? ph.Dis : ph.Ang;
        if (count == 0) continue;
        if (Listing(job)) kind_block(Listing_Unit, kind, count);
        if (Final(job)) kind_block(Summary_Unit, kind, count);
    }
}

}  // namespace Refinement_Cycle
