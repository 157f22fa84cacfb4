// The control file's lines of a phase in each pattern it contributes to: scale and profile
// shape (or scale factors and extinction), cell, asymmetry, the optional orientation,
// absorption, shift, size and strain lines, TLS parameters and special reflections; then the
// phase's propagation vectors, chiral fractions and soft constraints.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/format_keeping_digits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/rcf_writer.hpp"

namespace Refinement_Output {

using LTMD_Text_Utilities::Fixed_Length;

using namespace Refinement_Model;

namespace {

// The most values one line of this block carries (the Npr 7 asymmetry line has eight).
constexpr std::size_t Max_Line_Values = 8;

// What the lines of one phase in one pattern depend on.
struct Group {
    int unit = 0;
    int n = 0;  // phase, 1-based
    int p = 0;  // pattern, 1-based
    // The three records are held by reference, so a Group reads the job as it stands and must not
    // outlive it. The writers that take a Group can only read them; values adjusted for the file
    // go into Slot_Line copies instead.
    const Phase_Record& phase;
    const Pattern_Record& pattern;
    const Phase_Pattern_Record& slots;
    // Taken from the pattern record of the phase (slots.Npr), so two phases of one pattern may be
    // written with different profile layouts.
    int npr = 0;  // the phase's own Npr for the pattern

    // Slots are numbered from 1 here, as in the rest of this block, and the subtraction turns them
    // into array indices: V(51) reads Profile_Value[50]. The slot must lie in 1 to Profile_Slots,
    // so callers cap loops whose count comes from the model before they get here.
    float V(int slot) const { return slots.Profile_Value[std::size_t(slot - 1)]; }
    float C(int slot) const { return slots.Profile_Code[std::size_t(slot - 1)]; }
};

// The text goes through an (a) item and not as the format itself, since many comment lines hold
// parentheses, quotes or commas that would otherwise be read as edit descriptors.
void Line(int unit, std::string_view text) { runtime::Write(unit, "(a)", text); }

// Values and codes of listed slots, for one statement "(values...,/,codes...)".
struct Slot_Line {
    // Values and codes are filled in step, so entry i of `code` belongs to entry i of `value`.
    // Entries from `count` on stay zero and are never passed on, because the two spans end at
    // `count`.
    std::array<float, Max_Line_Values> value{};
    std::array<float, Max_Line_Values> code{};
    std::size_t count = 0;
    // The span points into this Slot_Line, so the object has to live until the write call has
    // returned. A temporary passed straight to Pair does, as it lasts to the end of the full
    // expression.
    std::span<const float> Values() const { return {value.data(), count}; }
    std::span<const float> Codes() const { return {code.data(), count}; }
};

Slot_Line Slots_Of(const Refinement_Job&, const Group& g, std::initializer_list<int> slots) {
    Slot_Line line;
    // The slots are taken in the order listed, which is the column order of the line and often not
    // the slot order. A list may have at most Max_Line_Values entries; the longest in use is the
    // Npr 7 asymmetry line with exactly eight.
    for (int s : slots) {
        line.value[line.count] = g.V(s);
        line.code[line.count] = g.C(s);
        ++line.count;
    }
    return line;
}

Slot_Line Slot_Run(const Group& g, int first, int count) {
    Slot_Line line;
    // Consecutive slots: first 46 with count 5 gives slots 46 to 50. A count above Max_Line_Values
    // is cut to it, so the arrays are not overrun, but the format would then expect more items
    // than it gets.
    for (int i = 0; i < count && line.count < Max_Line_Values; ++i) {
        line.value[line.count] = g.V(first + i);
        line.code[line.count] = g.C(first + i);
        ++line.count;
    }
    return line;
}

// Values line and codes line written by one statement.
void Pair(const Group& g, std::string_view format, const Slot_Line& line) {
    // The format has to describe the values, then a slash, then as many codes. The number of
    // descriptors on either side must equal the count of the line, or codes would slip into the
    // values line or the reverse.
    runtime::Write_Keeping_Digits(g.unit, format, line.Values(), line.Codes());
}

// The profile slot of scale factor k (Sc1 .. Sc24) of an integrated-intensity phase.
int Scale_Factor_Slot(int k) {
    // In the integrated layout the factors are scattered around slots with other uses: 6 to 11
    // hold the cell codes, 13 to 19 the extinction parameters and 35 starts the x-Lambda/2 line.
    // So Sc1 to Sc5 are slots 1 to 5, Sc6 is 12, Sc7 to Sc21 are 20 to 34 and Sc22 to Sc24 are 36
    // to 38.
    if (k <= 5) return k;
    if (k == 6) return 12;
    if (k <= 21) return k + 13;
    return k + 14;
}

// ---- scale, profile and cell blocks ----

// Str1-3 and their codes as written: zero where the strain model carries the strain instead.
bool Str_Values_Kept(const Phase_Record& ph) {
    // Slots 18 to 20 are Str1 to Str3 here, but they are also the first coefficients of the strain
    // tables. With Str 1 and Strain-Model 3, slots 18 to 23 go out as S_400 to S_022 in the strain
    // lines, so the profile line shows zeros in place of the first three.
    return ph.Str == 0 || ph.Str == 3 || (ph.Str == 1 && ph.Strain_Model == 0);
}

// LorSiz (Z0) and its code as written: zero where the size lines carry the size.
bool LorSiz_Kept(const Phase_Record& ph) {
    const int z = ph.Size_Model;
    // LorSiz is slot 51, where the size-model coefficients also start. With Size-Model -3 the
    // three selective rules use slots 51 to 53, so slot 51 belongs to the first rule and the
    // profile line gets a zero.
    return (z >= -1 && z <= 14) || z <= -10;
}

// Six scale factors from Sc(first) on, with their codes.
Slot_Line Scale_Factors(const Group& g, int first) {
    Slot_Line line;
    // The factors are found through Scale_Factor_Slot, because six consecutive factors need not be
    // six consecutive slots: Sc1 to Sc6 come from slots 1 to 5 and 12. `first` may be at most 19,
    // as Sc24 is the last factor.
    for (int k = first; k < first + 6; ++k) {
        line.value[line.count] = g.V(Scale_Factor_Slot(k));
        line.code[line.count] = g.C(Scale_Factor_Slot(k));
        ++line.count;
    }
    return line;
}

// A comment line of domain numbers, built as one internal line and written trimmed.
void Domain_Comment(const Group& g, std::string_view opening, int first, int last, bool one_digit) {
    std::string text(opening);
    // Either form adds twelve characters per domain, one digit after eight blanks and \"Dom\" or
    // two digits after seven, which keeps the headings over the twelve-wide columns of the
    // fractions.
    for (int k = first; k <= last; ++k)
        text += one_digit ? runtime::Format("(a,i1)", "        Dom", k) : runtime::Format("(a,i2)", "       Dom", k);
    if (text.size() > 256) text.resize(256);
    Line(g.unit, LTMD_Text_Utilities::Trim_Right(text));
}

// Scale factor and domain fractions of a phase with n twin domains (1 to 24): fraction k of
// domain k < n is the stored Sc(k+1); the last is one minus the others and has no code.
void Write_Domain_Lines(const Group& g, int n) {
    // Index 0 is left unused so that f[k] is the fraction of domain k. The arrays hold Max_Domains
    // + 1 entries, and the caller checks n against Max_Domains before calling.
    std::array<float, Max_Domains + 1> f{};    // f[k], k = 1..n
    std::array<float, Max_Domains + 1> fc{};   // codes of f[k], k < n
    float others = 0.0f;
    for (int k = 1; k < n; ++k) {
        // Sc1 is the overall scale, so the fractions start at Sc2: domain 1 is slot 2, domain 5 is
        // Sc6 in slot 12 and domain 6 is Sc7 in slot 20.
        f[std::size_t(k)] = g.V(Scale_Factor_Slot(k + 1));
        fc[std::size_t(k)] = g.C(Scale_Factor_Slot(k + 1));
        others += f[std::size_t(k)];
    }
    // The derived fraction is worked out afresh at each write and not read from a slot. With n = 3
    // and stored fractions 0.2 and 0.3, the third is written as 0.5; with n = 1 the loop does not
    // run and the single domain gets 1.
    f[std::size_t(n)] = 1.0f - others;
    const auto values = [&](int first, int last) {
        return std::span<const float>(f.data() + first, std::size_t(std::max(last - first + 1, 0)));
    };
    const auto codes = [&](int first, int last) {
        // An empty range gives an empty span: for n = 1, codes(1, 0) has length 0 and the codes
        // line carries the scale's code alone.
        return std::span<const float>(fc.data() + first, std::size_t(std::max(last - first + 1, 0)));
    };
    const std::string_view opening = "!    Scale   ";
    // Up to six domains fit on one line with the scale. The values line has n + 1 numbers and the
    // codes line n, since the last fraction has no code: for n = 6 that is seven values over six
    // codes, which is what the two formats provide for.
    if (n <= 6) {
        Domain_Comment(g, opening, 1, n, true);
        runtime::Write_Keeping_Digits(g.unit, "(1x,g12.4,6f12.6)", g.V(1), values(1, n));
        runtime::Write_Keeping_Digits(g.unit, "(1x,6f12.2)", g.C(1), codes(1, n - 1));
        return;
    }
    // With seven or more domains the derived fraction is never among the first five, so this line
    // has full codes for the scale and all five fractions and can be written by one statement.
    Domain_Comment(g, opening, 1, 5, true);
    runtime::Write_Keeping_Digits(g.unit, "(1x,g12.4,5f12.6,/,1x,6f12.2)", g.V(1), values(1, 5), g.C(1), codes(1, 5));
    // Full groups of six domains with their six codes (none up to 12 domains, one up to 18,
    // two up to 24), then the last group with the derived fraction.
    int first = 6;
    // The division keeps the last group at two to seven domains, so the derived fraction always
    // has a refinable one beside it. For n = 13 one full group takes domains 6 to 11 and the last
    // holds 12 and 13; for n = 18 one full group is followed by domains 12 to 18, seven values
    // over six codes.
    for (int group = 0; group < (n - 7) / 6; ++group, first += 6) {
        Domain_Comment(g, "!", first, first + 5, false);
        runtime::Write_Keeping_Digits(g.unit, "(1x,6f12.6,/,1x,6f12.2)", values(first, first + 5), codes(first, first + 5));
    }
    Domain_Comment(g, "!", first, n, false);
    runtime::Write_Keeping_Digits(g.unit, "(1x,7f12.6)", values(first, n));
    runtime::Write_Keeping_Digits(g.unit, "(1x,6f12.2)", codes(first, n - 1));
}

// Writes the scale factors or domain fractions first, then further scale factors in sixes, then
// extinction. In this layout the profile slots have other meanings than in the profile layout, so
// slot 13, for instance, is Ext1 here and an asymmetry parameter there.
void Write_Integrated_Block(const Group& g) {
    runtime::Write(g.unit, "(a,i3)", "!-------> Scale, Extinction and  Cell Parameters for Pattern #", g.p);
    const int domains = g.phase.N_Domains;
    const int factors = g.slots.Num_ScaleFact;
    if (domains != 0) {
        Line(g.unit, "!  Scale Factor + Domain Fractions ");
        // Outside 1 to Max_Domains the fraction arrays could not hold the domains, so the heading
        // is written without fraction lines.
        if (domains >= 1 && domains <= Max_Domains) Write_Domain_Lines(g, domains);
    } else {
        Line(g.unit, "!  Scale Factors ");
        const Slot_Line first = Scale_Factors(g, 1);
        // The count joins the end of the values line only when it is not zero, and the heading
        // gains its column with it. As it stands between values and codes, the line cannot go
        // through Pair.
        if (factors == 0) {
            Line(g.unit, "!   Sc1        Sc2         Sc3         Sc4         Sc5         Sc6");
            runtime::Write_Keeping_Digits(g.unit, "(6g12.4,/,6f12.2)", first.Values(), first.Codes());
        } else {
            Line(g.unit, "!   Sc1        Sc2         Sc3         Sc4         Sc5         Sc6   Num_ScaleFact");
            runtime::Write_Keeping_Digits(g.unit, "(6g12.4,i6,/,6f12.2)", first.Values(), factors, first.Codes());
        }
    }
    static constexpr std::array<std::string_view, 3> further = {
        "!   Sc7        Sc8         Sc9         Sc10        Sc11        Sc12  ",
        "!   Sc13       Sc14        Sc15        Sc16        Sc17        Sc18  ",
        "!   Sc19       Sc20        Sc21        Sc22        Sc23        Sc24  "};
    for (int group = 1; group <= 3; ++group) {
        // Lines are written in whole sixes, and one is added as soon as a single factor falls in
        // it. With 12 factors the line of Sc7 to Sc12 is written and the loop stops at group 2;
        // with 13 the line of Sc13 to Sc18 follows as well.
        if (factors <= 6 * group) break;
        Line(g.unit, further[std::size_t(group - 1)]);
        Pair(g, "(6g12.4,/,6f12.2)", Scale_Factors(g, 6 * group + 1));
    }
    Line(g.unit, "!  Extinction Parameters ");
    runtime::Write(g.unit, "(a,a)", "! Ext1       Ext2       Ext3       Ext4",
                   "       Ext5       Ext6       Ext7   Ext-Model");
    const Slot_Line ext = Slot_Run(g, 13, 7);
    // Ext-Model is a property of the phase and has no code, so it sits between the seven values
    // and the codes line.
    runtime::Write_Keeping_Digits(g.unit, "(7g11.4,i4,/,7f11.2)", ext.Values(), g.phase.Ext_Model, ext.Codes());
}

// The first profile line's Str1-3 and the second's LorSiz as written (step 2).
struct Prepared_Profile {
    Slot_Line first;   // Scale, Shape1/Extinc, Bov, Str1, Str2, Str3
    Slot_Line second;  // U, V, W, X, Y, GauSiz, LorSiz (time of flight Sig-2 .. Z0)
};

// Gathers the first two profile lines in column order. Zeros are put into the copies only: slots
// 18 to 20 and 51 keep their contents in the model, because the strain and size lines written
// later still read them. Positions 3 to 5 of the first line are Str1 to Str3, and position 6 of
// the second is LorSiz, so the slot lists may not be reordered without changing these indices.
Prepared_Profile Prepare_Profile(const Refinement_Job& job, const Group& g) {
    Prepared_Profile p{Slots_Of(job, g, {1, 17, 2, 18, 19, 20}), Slots_Of(job, g, {3, 4, 5, 15, 16, 34, 51})};
    if (!Str_Values_Kept(g.phase))
        for (std::size_t i = 3; i < 6; ++i) p.first.value[i] = p.first.code[i] = 0.0f;
    if (!LorSiz_Kept(g.phase)) p.second.value[6] = p.second.code[6] = 0.0f;
    return p;
}

// Writes the time-of-flight profile in three value and code pairs. With a resolution in use the
// slots hold shifts from the instrument's parameters, and the totals appear only in comment lines:
// an instrumental Sig-1 of 20 with a shift of 0.5 shows 20.5 in the comment and 0.5 in the values
// line.
void Write_Tof_Profile(const Group& g, const Prepared_Profile& pp) {
    const Instrument_Resolution_Record& res = g.pattern.Resolution;
    const bool resolution = g.pattern.Res != 0;
    runtime::Write(g.unit, "(a,a)", "!  Scale       Extinc      Bov     Str1", "     Str2     Str3    Strain-Model");
    runtime::Write_Keeping_Digits(g.unit, "(g12.5,5f9.4,i8,/,f12.5,5f9.2)", pp.first.Values(), g.phase.Strain_Model,
                   pp.first.Codes());
    runtime::Write(g.unit, "(a,a)", "!     Sig-2      Sig-1      Sig-0        Xt  ",
                   "       Yt         Z1      Z0      Size-Model");
    // With a list the instrumental part is interpolated and is not one number, so there is no
    // total to show and a remark takes its place.
    if (resolution && res.Sigma_Gamma_List)
        Line(g.unit, "!  Instrumental Sigma interpolated from list in IRF file (Only sample contribution is refined)");
    else if (resolution)
        runtime::Write(g.unit, "(a,f10.3,2f11.3,a)", "!", res.Sig2_i + g.V(3), res.Sig1_i + g.V(4),
                       res.Sig0_i + g.V(5), " <- Instr. par. + shifts. Only shifts are refined");
    runtime::Write_Keeping_Digits(g.unit, "(7f11.3,i4,/,7f11.2)", pp.second.Values(), g.phase.Size_Model, pp.second.Codes());
    runtime::Write(g.unit, "(a,a)", "!    Gam-2     Gam-1     Gam-0     LStr", "       LSiz  ");
    if (resolution && res.Sigma_Gamma_List)
        Line(g.unit, "!  Instrumental Gamma interpolated from list in IRF file (Only sample contribution is refined)");
    else if (resolution)
        runtime::Write(g.unit, "(a,f9.3,2f10.3,a)", "!", res.Gamma2_i + g.V(46), res.Gamma1_i + g.V(47),
                       res.Gamma0_i + g.V(48), " <- Instr. par. + shifts. Only shifts are refined");
    // Slots 46 to 50 are Gam-2, Gam-1, Gam-0, LStr and LSiz here. The constant-wavelength Npr 11
    // uses the same five for its second set of widths.
    Pair(g, "(5f10.3,/,5f10.2)", Slot_Run(g, 46, 5));
}

// Writes the constant-wavelength profile from the same prepared lines as time of flight, with
// other headings and field widths. Npr 11 renames the columns of the second line without moving
// any slot, and then adds a third pair of lines from slots 46 to 50.
void Write_Constant_Wavelength_Profile(const Group& g, const Prepared_Profile& pp) {
    runtime::Write(g.unit, "(a,a)", "!  Scale        Shape1      Bov      Str1", "      Str2      Str3   Strain-Model");
    runtime::Write_Keeping_Digits(g.unit, "(g12.5,5f10.5,i8,/,f12.5,5f10.3)", pp.first.Values(), g.phase.Strain_Model,
                   pp.first.Codes());
    if (g.npr == 11)
        runtime::Write(g.unit, "(a,a)", "!       Ul        Vl         Wl          Xl  ",
                       "       Y        GauSiz    LorSiz Size-Model");
    else
        runtime::Write(g.unit, "(a,a)", "!       U         V          W           X   ",
                       "       Y        GauSiz   LorSiz Size-Model");
    runtime::Write_Keeping_Digits(g.unit, "(7f11.6,i5,/,7f11.3)", pp.second.Values(), g.phase.Size_Model, pp.second.Codes());
    if (g.npr == 11) {
        Line(g.unit, "!       Ur        Vr         Wr        Etar0       Xr   ");
        Pair(g, "(5f11.6,/,5f11.2)", Slot_Run(g, 46, 5));
    }
}

// Writes the cell with the two sources kept apart: the six lengths and angles come from
// Direct_Cell, while the codes come from slots 6 to 11. The codes are adjusted in a local copy,
// first replaced as a set where needed and then the gamma code cleared, so a tied gamma stays at 0
// even when the set came from Integrated_Cell_Codes.
void Write_Cell_Line(const Group& g, bool integrated) {
    runtime::Write(g.unit, "(a,a)", "!     a          b         c        alpha", "      beta       gamma      #Cell Info");
    const auto& cell = g.slots.Direct_Cell;
    Slot_Line codes = Slot_Run(g, 6, 6);
    // The run holds the cell codes of integrated intensities at 0 and the file's apart: those
    // are written back while the model's are still 0.
    if (integrated && std::all_of(codes.code.begin(), codes.code.begin() + 6, [](float c) { return c == 0.0f; }))
        std::copy(g.slots.Integrated_Cell_Codes.begin(), g.slots.Integrated_Cell_Codes.end(), codes.code.begin());
    // F of a hexagonal metric follows a's parameter in the cycles only: gamma's code stays 0.
    if (g.slots.Gamma_Code_Tied) codes.code[5] = 0.0f;
    // Cell_Info follows the sixth value on the same line as free text; trailing blanks are dropped
    // so that they do not lengthen the line.
    runtime::Write_Keeping_Digits(g.unit, "(6f11.6,3x,a,/,6f11.5)", std::span<const float>(cell.data(), 6),
                   LTMD_Text_Utilities::Trim_Right(g.phase.Cell_Info), codes.Codes());
}

// Writes the orientation and exponential decay parameters of a time-of-flight pattern. Slots 12 to
// 14 and 35 to 37 form one line although they are not adjacent. Npr 13 changes only the last
// heading, as slot 37 is its Kappa, and Npr 10 adds a second set from slots 60 to 63.
void Write_Tof_Asymmetry(const Refinement_Job& job, const Group& g) {
    const Instrument_Resolution_Record& res = g.pattern.Resolution;
    const bool resolution = g.pattern.Res != 0;
    if (g.npr == 13)
        Line(g.unit, "!      Pref1      Pref2        alph0       beta0       alph1       Kappa");
    else
        Line(g.unit, "!      Pref1      Pref2        alph0       beta0       alph1       beta1");
    // As in the profile lines, the sums are shown for the reader of the file and the slots
    // themselves hold the shifts, so the values line below must stay free of the instrumental
    // part.
    if (resolution && res.Alpha_Beta_List)
        Line(g.unit, "!  Instrumental alpha & beta interpolated from list in IRF file (Only shifts can be refined)");
    else if (resolution)
        runtime::Write(g.unit, "(a,4f12.6,a)", "!  Instr. par. + shifts:", res.Alpha0_i + g.V(14), res.Beta0_i + g.V(35),
                       res.Alpha1_i + g.V(36), res.Beta1_i + g.V(37), " <- Only shifts are refined");
    Pair(g, "(6f12.6,/,6f12.2)", Slots_Of(job, g, {12, 13, 14, 35, 36, 37}));
    if (g.npr != 10) return;
    Line(g.unit, "!     alph0t      beta0t      alph1t      beta1t");
    if (resolution)
        runtime::Write(g.unit, "(a,4f12.6,a)", "!  Instr. par. + shifts:", res.Alpha0t_i + g.V(60),
                       res.Beta0t_i + g.V(61), res.Alpha1t_i + g.V(62), res.Beta1t_i + g.V(63),
                       " <- Only shifts are refined");
    Pair(g, "(4f12.6,/,4f12.2)", Slot_Run(g, 60, 4));
}

void Write_Constant_Wavelength_Asymmetry(const Refinement_Job& job, const Group& g) {
    // Npr 7 has S_L and D_L on this line, from slots 41 and 42. Other profile functions that use
    // these two slots get a line of their own from Write_Additional_Shape, which therefore leaves
    // Npr 7 out.
    if (g.npr == 7) {
        Line(g.unit, "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L");
        Pair(g, "(8f9.5,/,8f9.2)", Slots_Of(job, g, {12, 13, 14, 35, 36, 37, 41, 42}));
    } else {
        Line(g.unit, "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4  ");
        Pair(g, "(6f9.5,/,6f9.2)", Slots_Of(job, g, {12, 13, 14, 35, 36, 37}));
    }
}

// ---- orientation, absorption, shift and selective-size lines ----

void Write_Phase_Zero_Shift(const Refinement_Job& job, const Group& g) {
    Line(g.unit, "!      Zero_ph      SyCos_ph      SySin_ph ");
    // These three slots follow directly on the pairs of the orientation axes, which end at slot
    // 94, and are the last before the further parameters.
    const Slot_Line z = Slots_Of(job, g, {95, 96, 97});
    runtime::Write_Keeping_Digits(g.unit, "(3f14.6)", z.Values());
    runtime::Write_Keeping_Digits(g.unit, "(3f14.6)", z.Codes());
}

// Writes the axis count in the form the model of the pattern needs, then one line per axis. Nor 2
// gives the count alone and Nor 3 adds the integration steps; larger values go straight to the
// axis lines.
void Write_Preferred_Orientation_Axes(const Group& g) {
    const int nor = g.pattern.Nor;
    if (nor == 2) {
        Line(g.unit, "!  March-Dollase multi-axial model for preferred orientation (naxes)");
        runtime::Write(g.unit, "(i6)", g.slots.naxes);
    } else if (nor == 3) {
        Line(g.unit, "!  March-Dollase-Wright multi-axial model for preferred orientation (naxes, N_Int_steps)");
        runtime::Write(g.unit, "(2i6)", g.slots.naxes, g.slots.N_Int_steps);
    }
    Line(g.unit, "!    Pref-hkl           MD-r   Code(MD-r)    Fraction  Code(Fract.)");
    // The model holds five axes.
    const int axes = std::min(g.slots.naxes, Preferred_Orientation_Axes);
    // Axis a uses two neighbouring slots: axis 1 has its March-Dollase r in 85 and its fraction in
    // 86, and axis 5 has 93 and 94. A sixth axis would reach slot 95, which is the phase's zero
    // shift. The codes stand beside their values here and not on a second line.
    for (int a = 1; a <= axes; ++a)
        runtime::Write_Keeping_Digits(g.unit, "(3f6.2,2(f12.4,f9.3))", g.slots.PO_Axis_Direction[std::size_t(a - 1)],
                       g.V(83 + 2 * a), g.C(83 + 2 * a), g.V(84 + 2 * a), g.C(84 + 2 * a));
}

void Write_Lambda2_Widths(const Refinement_Job& job, const Group& g) {
    Line(g.unit, "!Additional U,V,W parameters for Lambda2");
    const Slot_Line uvw = Slots_Of(job, g, {43, 44, 45});
    // The label is an item between the values and the slash, so it ends the values line and the
    // codes start on a fresh one.
    runtime::Write_Keeping_Digits(g.unit, "(3f11.6,a,/,3f11.6)", uvw.Values(), "   <--  U2,V2,W2 for lambda(2) ", uvw.Codes());
}

void Write_Additional_Shape(const Group& g) {
    // Slots 41 and 42 carry different things depending on the case. Job -1 is tested first, so an
    // absorption pattern gets the absorption heading and label whatever its Npr is.
    const bool absorption = g.pattern.Job == -1;
    if (absorption)
        Line(g.unit, "!Absorption correction parameters");
    else if (g.npr == 12)
        Line(g.unit, "!Additional asymmetry parameters (S_L, D_L)");
    else
        Line(g.unit, "!Additional shape parameters");
    // The trailing label is a literal inside the format, which is why the quotes are part of the
    // string. Each value is followed by its own code, so the order of the items is value, code,
    // value, code.
    const std::string_view format = absorption ? "(2(F10.5,F8.2),'            ABS: ABSCOR1  ABSCOR2')"
                                               : "(2(F10.5,F8.2),'            Shape: Shp1 CShp1 & Shp2 CShp2')";
    runtime::Write_Keeping_Digits(g.unit, format, g.V(41), g.C(41), g.V(42), g.C(42));
}

// The quadratic (D2, from slot 64) and quartic (D4, from slot 70) shift forms of a Laue class:
// comment lines and the number of coefficients under each.
struct Coefficient_Line {
    // The heading and the count belong together: the count decides how many slots are taken, so a
    // name added to the heading without raising the count would shift nothing and leave a column
    // empty.
    std::string_view comment;
    int count = 0;
};

struct Shift_Table {
    std::array<Coefficient_Line, 4> lines{};
    int d2_lines = 0;  // the first d2_lines lines are D2, the others D4
    int line_count = 0;
};

// Shared by ModS 101, 102 and -102, whose quartic forms begin with the same five terms and differ
// in the lines after it.
constexpr std::string_view D4_Triclinic_1 = "!   D4_400      D4_040      D4_004      D4_220      D4_202";
constexpr std::string_view D4_Tetragonal = "!   D4_400      D4_004      D4_220      D4_202 ";
constexpr std::string_view D4_Rhombohedral = "!   D4_400      D4_004      D4_112      D4_211";
constexpr std::string_view D4_Hexagonal = "!   D4_400      D4_004      D4_112";
constexpr std::string_view D4_Cubic = "!   D4_400      D4_220    ";

// The shift table of ModS, or none (line_count 0).
Shift_Table Shift_Table_Of(int mods) {
    // The largest entry is ModS 101 with 6 quadratic and 15 quartic coefficients. They fill slots
    // 64 to 69 and 70 to 84, which ends just before the orientation axes at slot 85, so there is
    // no room for longer tables. At most six coefficients may stand on a line, as that is what the
    // write format holds.
    switch (mods) {
        case 101:
            return {{{{"!   D2_200      D2_020      D2_002      D2_011      D2_101      D2_110   (Laue: -1)", 6},
                      {D4_Triclinic_1, 5},
                      {"!   D4_022      D4_211      D4_121      D4_112      D4_310", 5},
                      {"!   D4_301      D4_130      D4_103      D4_013      D4_031", 5}}},
                    1, 4};
        case -102:
            // The sign separates the two settings of 2/m: -102 has c as unique axis and takes
            // D2_110, 102 has b and takes D2_101. The quartic lines differ accordingly.
            return {{{{"!   D2_200      D2_020      D2_002      D2_110   (Laue:2/m||c)", 4},
                      {D4_Triclinic_1, 5},
                      {"!   D4_022      D4_112      D4_310      D4_130", 4}}},
                    1, 3};
        case 102:
            return {{{{"!   D2_200      D2_020      D2_002      D2_101   (Laue:2/m||b) ", 4},
                      {D4_Triclinic_1, 5},
                      {"!   D4_022      D4_121      D4_301      D4_103", 4}}},
                    1, 3};
        case 103:
            return {{{{"!   D2_200      D2_020      D2_002    (Laue:mmm)", 3},
                      {"!   D4_400      D4_040      D4_004      D4_220      D4_202       D4_022", 6}}},
                    1, 2};
        case 104: return {{{{"!   D2_200      D2_002     (Laue:4/m)", 2}, {D4_Tetragonal, 4}}}, 1, 2};
        case 105: return {{{{"!   D2_200      D2_002     (Laue:4/mmm) ", 2}, {D4_Tetragonal, 4}}}, 1, 2};
        case 106: return {{{{"!   D2_200      D2_002     (Laue:-3 R)  ", 2}, {D4_Rhombohedral, 4}}}, 1, 2};
        case 107: return {{{{"!   D2_200      D2_002     (Laue:-3m R)", 2}, {D4_Rhombohedral, 4}}}, 1, 2};
        case 108: return {{{{"!   D2_200      D2_002     (Laue:-3 H)", 2}, {D4_Hexagonal, 3}}}, 1, 2};
        case 109: return {{{{"!   D2_200      D2_002     (Laue:-3m1)", 2}, {D4_Hexagonal, 3}}}, 1, 2};
        case 110: return {{{{"!   D2_200      D2_002     (Laue:-31m)", 2}, {D4_Hexagonal, 3}}}, 1, 2};
        case 111: return {{{{"!   D2_200      D2_002     (Laue:6/m)", 2}, {D4_Hexagonal, 3}}}, 1, 2};
        case 112: return {{{{"!   D2_200      D2_002     (Laue:6/mmm)", 2}, {D4_Hexagonal, 3}}}, 1, 2};
        case 113: return {{{{"!   D2_200     (Laue: m3)", 1}, {D4_Cubic, 2}}}, 1, 2};
        case 114: return {{{{"!   D2_200     (Laue: m3m)", 1}, {D4_Cubic, 2}}}, 1, 2};
        // An empty table has line_count 0, and Write_Shift_Table then writes nothing.
        default: return {};
    }
}

void Write_Shift_Table(const Group& g, const Shift_Table& table) {
    int slot = 64;
    for (int i = 0; i < table.line_count; ++i) {
        // The quartic part starts at slot 70 however few quadratic terms there are. For ModS 113,
        // D2_200 is slot 64, slots 65 to 69 are passed over, and D4_400 and D4_220 are slots 70
        // and 71.
        if (i == table.d2_lines) slot = 70;
        const Coefficient_Line& line = table.lines[std::size_t(i)];
        const Slot_Line values = Slot_Run(g, slot, line.count);
        Line(g.unit, line.comment);
        runtime::Write_Keeping_Digits(g.unit, "(6f12.5)", values.Values());
        runtime::Write_Keeping_Digits(g.unit, "(6f12.2)", values.Codes());
        slot += line.count;
    }
}

// Writes the three general shifts and ModS, then what ModS calls for: an axis for 1 and -1, a list
// of hkl rules for other negative values, or the coefficients of a Laue class for -102 and 101 to
// 114. The rules and the coefficients share the slots from 64 on, so the branches have to exclude
// one another.
void Write_Shift_Block(const Refinement_Job& job, const Group& g) {
    const int mods = g.phase.ModS;
    Line(g.unit, "!   Shift1    Shift2    Shift3    ModS");
    const Slot_Line shift = Slots_Of(job, g, {38, 39, 40});
    runtime::Write_Keeping_Digits(g.unit, "(3F10.5,i8/3F10.2)", shift.Values(), mods, shift.Codes());
    if (std::abs(mods) == 1) {
        runtime::Write_Keeping_Digits(g.unit, "(3f8.4,12x,a)", std::span<const float>(g.phase.Shift_Axis.data(), 3),
                       " Shift-cos(1) or Shift-sin(-1) axis");
    } else if (mods < -1 && mods != -102) {
        // The magnitude of a negative ModS is the number of rules, so -3 means three. The value
        // -102 is a Laue class and is kept out of this branch, as it would otherwise count as 102
        // rules.
        Line(g.unit, "! Shift integers (n1.h + n2.k + n3.l = n4.n + n5)   Shift-par    Code ");
        // The model holds ten rules.
        const int rules = std::min(-mods, Max_Shift_Conditions);
        // Rule i has its parameter in slot 63 + i, so ten rules reach slot 73. The five integers
        // come from the phase and the parameter and code from the pattern, hence the two sources
        // in one line.
        for (int i = 1; i <= rules; ++i)
            runtime::Write_Keeping_Digits(g.unit, "((13x,5i7,f12.5,f10.3))", g.phase.Shift_Conditions[std::size_t(i - 1)],
                           g.V(63 + i), g.C(63 + i));
    }
    if (mods == -102 || (mods >= 101 && mods <= 114)) Write_Shift_Table(g, Shift_Table_Of(mods));
}

// ---- anisotropic size and strain blocks ----

// Spherical-harmonic size coefficients from slot 51, by |Size-Model| 15 to 22.
void Write_Size_Harmonics(const Group& g, int model) {
    // One or two lines of headings with their counts; a second_count of 0 means that there is no
    // second line.
    struct Table {
        std::string_view first;
        int first_count;
        std::string_view second;
        int second_count;
    };
    Table t{};
    // The coefficients start at slot 51 and the longest set, model 15, has nine, ending at slot
    // 59. Slot 60 is already the first of the additional Npr 10 parameters.
    switch (model) {
        case 15: t = {"!   Y00        Y20         Y22+       Y22-        Y40       Y42+", 6, "!   Y42-       Y44+        Y44-", 3}; break;
        case 16: t = {"!   Y00        Y20         Y40        Y43-        Y60       Y63 ", 6, "!   Y66+ ", 1}; break;
        case 17: t = {"!   K00        K41         K61        K62         K81 ", 5, {}, 0}; break;
        case 18: t = {"!   Y00        Y20         Y22+       Y40         Y42+      Y44+ ", 6, {}, 0}; break;
        case 19: t = {"!   Y00        Y20         Y40        Y60         Y66+      Y66- ", 6, {}, 0}; break;
        case 20: t = {"!   Y00        Y20         Y40        Y43+        Y43- ", 5, {}, 0}; break;
        case 21: t = {"!   Y00        Y20         Y40        Y44+        Y44-      Y60 ", 6, "!   Y64+       Y64-+ ", 2}; break;
        case 22: t = {"!   Y00        Y20         Y21+       Y21-        Y22+      Y22- ", 6, {}, 0}; break;
        // Other models have no harmonic table; the caller lets through 15 to 22, which are all
        // listed.
        default: return;
    }
    const auto write = [&](std::string_view comment, int first, int count) {
        Line(g.unit, comment);
        // The format is built for the count, so 3 gives \"(3F11.6,/,3F11.2)\". The i1 field holds
        // a single digit, which is enough as no line has more than six coefficients.
        const std::string format = runtime::Format("(a,i1,a,i1,a)", "(", count, "F11.6,/,", count, "F11.2)");
        Pair(g, format, Slot_Run(g, first, count));
    };
    write(t.first, 51, t.first_count);
    // The second line goes on where the first ended: for model 15 the first takes slots 51 to 56
    // and the second 57 to 59.
    if (t.second_count > 0) write(t.second, 51 + t.first_count, t.second_count);
}

void Write_Size_Lines(const Group& g) {
    // With Str 2 or 3 the size of the phase is the quadratic form written with the strain
    // lines, and the reader takes no size-model line there.
    const int s = g.phase.Str;
    // Str 2 and 3 leave here, while Str 4 and all values up to 1 go on to the size model.
    if (s > 1 && s != 4) return;
    const int z = g.phase.Size_Model;
    // Size-Model 1 and -1 both need the axis and differ only in the value already written on the
    // profile line.
    if (std::abs(z) == 1)
        runtime::Write_Keeping_Digits(g.unit, "(3f8.4,12x,a)", std::span<const float>(g.phase.Size_Axis.data(), 3),
                       " Platelet-Needle vector (Size)");
    // The magnitude of the model is the number of rules: -4 gives four, with parameters in slots
    // 51 to 54. As -1 is the axis case above, the rules start at -2.
    if (z >= -9 && z <= -2) {
        Line(g.unit, "! Selective Size-Broadening:");
        Line(g.unit, "! hkl cond.      (n1.h + n2.k + n3.l=n n4 +/- n5)   Size-par      Code");
        const int rules = std::min(-z, Max_Size_Conditions);
        for (int i = 1; i <= rules; ++i) {
            const Size_Condition_Record& c = g.phase.Size_Conditions[std::size_t(i - 1)];
            runtime::Write_Keeping_Digits(g.unit, "((3i3,4x,5f7.2,f12.5,f10.3))", c.hkl_cond, c.n, g.V(50 + i), g.C(50 + i));
        }
    }
    if (std::abs(z) >= 15 && std::abs(z) <= 22) Write_Size_Harmonics(g, std::abs(z));
    // The other size models of 15 or more in size (but 30, the quadratic form written with the
    // strain lines) name no harmonics; the reader still takes six coefficients for them.
    if (std::abs(z) > 22 && z != 30) {
        Line(g.unit, "!   Size coefficients of the Size-Model");
        Pair(g, "(6F11.6,/,6F11.2)", Slot_Run(g, 51, 6));
    }
}

// One line of strain coefficients: comment, then values and codes in one statement.
struct Strain_Line {
    // The format is stored with the heading because the number of columns changes from line to
    // line; `count` must equal the number of values and of codes the format describes.
    std::string_view comment;
    int count = 0;
    std::string_view format;
};

constexpr std::string_view F14_1 = "(F14.6,/,F14.2)";
constexpr std::string_view F14_2 = "(2F14.6,/,2F14.2)";
constexpr std::string_view F14_3 = "(3F14.6,/,3F14.2)";
constexpr std::string_view F14_4 = "(4F14.6,/,4F14.2)";
constexpr std::string_view F14_5 = "(5F14.6,/,5F14.2)";
constexpr std::string_view F13_6 = "(6F13.6,/,6F13.2)";

struct Strain_Table {
    std::array<Strain_Line, 3> lines{};
    int count = 0;
};

// The quartic-form strain coefficients (Str 1 or -1) of Strain-Model m.
Strain_Table Strain_S_Table(int m) {
    static constexpr std::string_view S4_Tetragonal = "!       S_400         S_004         S_220         S_202";
    static constexpr std::string_view S4_Rhombohedral = "!       S_400         S_004         S_112         S_211";
    static constexpr std::string_view S3_Hexagonal = "!       S_400         S_004         S_112";
    static constexpr std::string_view S2_Cubic = "!       S_400         S_220";
    // Listed by Laue class, with -2 and 2 for the two settings of the monoclinic one. Strain-Model
    // 1 is the longest with 15 coefficients, which take slots 18 to 32; slot 33 is the Lorentzian
    // strain coefficient, so a table may not grow beyond this.
    switch (m) {
        case -2:
            return {{{{"!       S_400         S_040         S_004         S_220         S_202", 5, F14_5},
                      {"!       S_022         S_112         S_310         S_130", 4, F14_4}}},
                    2};
        case 1:
            return {{{{"!   S_400         S_040         S_004         S_220         S_202", 5, F14_5},
                      {"!   S_022         S_211         S_121         S_112         S_310", 5, F14_5},
                      {"!   S_301         S_130         S_103         S_013         S_031", 5, F14_5}}},
                    3};
        case 2:
            return {{{{"!   S_400         S_040         S_004         S_220         S_202", 5, "(5F14.6,/,5F14.6)"},
                      {"!       S_022         S_121         S_301         S_103", 4, F14_4}}},
                    2};
        case 3: return {{{{"!      S_400        S_040        S_004        S_220        S_202        S_022", 6, F13_6}}}, 1};
        case 4:
        case 5: return {{{{S4_Tetragonal, 4, F14_4}}}, 1};
        case 6:
        case 7: return {{{{S4_Rhombohedral, 4, F14_4}}}, 1};
        case 8: case 9: case 10: case 11: case 12: return {{{{S3_Hexagonal, 3, F14_3}}}, 1};
        case 13:
        case 14: return {{{{S2_Cubic, 2, F14_2}}}, 1};
        default: return {};
    }
}

// The spherical-harmonic (Y) or cubic-harmonic (K) strain coefficients (Str 4) of Strain-Model m.
Strain_Table Strain_Y_Table(int m) {
    // The trigonal sets are named because several models share them or differ by one sign:
    // Strain-Models 6 and 8 use the first pair, 7 and 9 the second with Y43- and Y63-, and 10 the
    // third with Y43+ and Y63+.
    static constexpr Strain_Line R_First{"!       Y00           Y20           Y40           Y43+   (Strain)", 4, F14_4};
    static constexpr Strain_Line R_Second{"!       Y43-                                             (Strain)", 1, F14_1};
    static constexpr Strain_Line Rm_First{"!       Y00           Y20           Y40           Y43-  (Strain)", 4, F14_4};
    static constexpr Strain_Line Rm_Second{"!       Y60           Y63-          Y66+                (Strain)", 3, F14_3};
    static constexpr Strain_Line Mr_First{"!       Y00           Y20           Y40           Y43+  (Strain)", 4, F14_4};
    static constexpr Strain_Line Mr_Second{"!       Y60           Y63+          Y66+                (Strain)", 3, F14_3};
    // The selection is finer than in the quartic table, since the harmonics tell apart Laue
    // classes that have the same quartic terms: models 4 and 5 share one quartic line but have
    // eight and six harmonics here. Counts above six would not fit any of the formats.
    switch (m) {
        case -2:
            return {{{{"!     Y00           Y20          Y22+          Y22-           Y40  (Strain)", 5, F14_5},
                      {"!     Y42+          Y42-         Y44+          Y44-                (Strain)", 4, F14_4}}},
                    2};
        case 1:
            return {{{{"!     Y00           Y20          Y21+          Y21-          Y22+  (Strain)", 5, F14_5},
                      {"!     Y22-                                                         (Strain)", 1, F14_1}}},
                    2};
        case 2:
            return {{{{"!       Y00           Y20           Y22+          Y22-          Y40  (Strain)", 5, F14_5},
                      {"!       Y42+          Y42-          Y44+          Y44-               (Strain)", 4, F14_4}}},
                    2};
        case 3:
            return {{{{"!      Y00          Y20          Y22+         Y40          Y42+         Y44+  (Strain)", 6, F13_6}}},
                    1};
        case 4:
            return {{{{"!       Y00           Y20           Y40           Y44+  (Strain)", 4, F14_4},
                      {"!       Y44-          Y60           Y64+          Y64-  (Strain)", 4, F14_4}}},
                    2};
        case 5:
            return {{{{"!       Y00           Y20           Y40           Y44+   (Strain)", 4, F14_4},
                      {"!       Y60           Y64+                               (Strain)", 2, F14_2}}},
                    2};
        case 6:
        case 8: return {{{R_First, R_Second}}, 2};
        case 7: case 9: return {{{Rm_First, Rm_Second}}, 2};
        case 10: return {{{Mr_First, Mr_Second}}, 2};
        case 11:
            return {{{{"!       Y00           Y20           Y40           Y60     (Strain)", 4, F14_4},
                      {"!       Y66+          Y66-                                (Strain)", 2, F14_2}}},
                    2};
        case 12:
            return {{{{"!       Y00           Y20           Y40           Y60      (Strain)", 4, F14_4},
                      {"!       Y66+                                               (Strain)", 1, F14_1}}},
                    2};
        case 13: return {{{{"!         K00            K41           K61           K62           K81   (Strain)", 5, F14_5}}}, 1};
        case 14: return {{{{"!          K00           K41           K61           K81   (Strain)", 4, F14_4}}}, 1};
        default: return {};
    }
}

// Strain coefficients from slot 18, line after line.
void Write_Strain_Table(const Group& g, const Strain_Table& table) {
    // Slots run on without a gap between lines: Strain-Model 4 with Str 4 takes 18 to 21 for the
    // first line and 22 to 25 for the second. The first three are the slots the profile line shows
    // as Str1 to Str3 when no such table is in use.
    int slot = 18;
    for (int i = 0; i < table.count; ++i) {
        const Strain_Line& line = table.lines[std::size_t(i)];
        Line(g.unit, line.comment);
        Pair(g, line.format, Slot_Run(g, slot, line.count));
        slot += line.count;
    }
}

// Six values and codes from slot `first` in (6G13.5,/,6F13.2).
void Six_General(const Group& g, int first) { Pair(g, "(6G13.5,/,6F13.2)", Slot_Run(g, first, 6)); }

// Writes the strain part after the size lines, chosen by Str first and Strain-Model second. The
// general quadratic size form uses slots 51 to 56, the twelve general strain parameters 21 to 32,
// and the tables start at 18. The tests are not one chain: the Lorentzian coefficient at the end
// is added to whatever was written before it.
void Write_Strain_Lines(const Group& g) {
    const int s = g.phase.Str;
    const int m = g.phase.Strain_Model;
    if (m == 7 && s == 0)
        runtime::Write_Keeping_Digits(g.unit, "(3f8.4,12x,a)", std::span<const float>(g.phase.Strain_Axis.data(), 3),
                       " Axial vector for microstrains");
    // These five take slots 21 to 25, which are free for them since Str 0 writes neither the
    // general parameters nor a table.
    if (m > 8 && s == 0) {
        Line(g.unit, "! 5 additional strain parameters (IstrainModel>8)");
        Pair(g, "(5F14.5,/,5F14.2)", Slot_Run(g, 21, 5));
    }
    // Str 2 makes Write_Size_Lines return without output, and Size-Model 30 is skipped by its last
    // test, so in both cases the six size coefficients are written here.
    if (s == 2 || g.phase.Size_Model == 30) {
        Line(g.unit, "! Generalised size parameters (quadratic form): ");
        Line(g.unit, "!      h2           k2           l2          2hk          2hl          2kl");
        Six_General(g, 51);
    }
    if (std::abs(s) == 1 || s == 4) {
        if (m == 0) {
            Line(g.unit, "! 12 General strain parameters:");
            // The twelve parameters are split into slots 21 to 26 and 27 to 32, because the format
            // has room for six to a line.
            Six_General(g, 21);
            Six_General(g, 27);
        } else {
            if (s == -1) {
                Line(g.unit, "! Generalised size parameters (quadratic form):");
                Six_General(g, 51);
            }
            // Str 4 selects the harmonics and Str 1 or -1 the quartic form. Both read the same
            // slots from 18 on, so changing Str without converting the coefficients gives the
            // numbers another meaning.
            if (m == -2 || (m >= 1 && m <= 14)) Write_Strain_Table(g, s == 4 ? Strain_Y_Table(m) : Strain_S_Table(m));
        }
    } else if (s == 3) {
        Line(g.unit, "! Generalised size parameters (quadratic form):");
        Six_General(g, 51);
        Line(g.unit, "! 12 Additional strain parameters:");
        Six_General(g, 21);
        Six_General(g, 27);
    }
    // Slot 33 is written with its code on one line. The test is on Npr from 7 up, and there a
    // strain model, Str 1 or Str 3 is needed for the line to appear.
    if (g.npr >= 7 && (m != 0 || s == 1 || s == 3)) {
        Line(g.unit, "!  Lorentzian strain coeff.+ code ");
        runtime::Write_Keeping_Digits(g.unit, "(2f14.5)", g.V(33), g.C(33));
    }
}

// ---- TLS and special reflections ----

void Write_TLS_Parameters(const Group& g) {
    const int furth = g.phase.Furth;
    Line(g.unit, "! TLS parameters: ");
    // The further parameters occupy slots 98 on.
    const int count = std::min(furth, Profile_Slots - Standard_Profile_Slots);
    // The count is cut to the slots that exist after the standard ones. The name shares the index
    // of its value, so parameter 1 is slot 98 and its name is entry 97 of the name array. Names
    // are brought to 14 characters to keep the numbers in fixed columns.
    for (int i = 1; i <= count; ++i) {
        const int slot = Standard_Profile_Slots + i;
        runtime::Write_Keeping_Digits(g.unit, "(a,f14.6,f14.6)", Fixed_Length(g.phase.Further_Parameter_Name[std::size_t(slot - 1)], 14),
                       g.V(slot), g.C(slot));
    }
}

void Write_Special_Reflections(Refinement_Job& job, const Group& g) {
    const int count = g.slots.Nsp_Ref;
    Line(g.unit, "! Special reflections: ");
    Line(g.unit,
         "!  h   k   l  nvk       D-HG^2  Cod_D-HG^2      D-HL      Cod_D-HL      Shift    Cod_Shift    Del_U/sig1"
         "      Code     Del_Y/gam2     Code");
    // The headings are written even so, but a negative count has no reflections to list.
    if (count <= 0) return;
    // The reflections of the earlier phases of the pattern come first in the profile slots.
    int s0 = g.phase.Last_Further_Slot;
    // Five slots belong to a reflection, so the phases before this one shift the start. With
    // Last_Further_Slot 97 and two reflections in phase 1, phase 2 starts after slot 107 and its
    // first reflection takes 108 to 112. Earlier phases count whether or not they contribute to
    // the pattern; a negative count is taken as none.
    for (int q = 1; q < g.n; ++q) s0 += 5 * std::max(g.pattern.Phase[std::size_t(q - 1)].Nsp_Ref, 0);
    Special_Reflection_Table& table = job.Special_Reflections;
    // The table may be unallocated or smaller than the counts ask for. The check is made once for
    // the largest index in all three directions, so that no call of At in the loop can fall
    // outside.
    const bool held = table.Allocated() && count <= table.Capacity && g.n <= table.Phases && g.p <= table.Patterns;
    // The two formats differ in the first value alone: fixed decimals for time of flight and a
    // general field otherwise.
    const std::string_view format = g.pattern.Uni == 1 ? "(3i4,i5,2f12.3,4(f12.5,f12.3))"
                                                       : "(3i4,i5,g13.5,f12.3,4(f12.5,f12.3))";
    for (int j = 1; j <= count; ++j) {
        const int s = s0 + 5 * (j - 1);
        if (!held || s + 5 > Profile_Slots) break;  // nothing the model could hold
        const auto& hkl = table.At(j, g.n, g.p);
        std::array<float, 10> v{};
        for (int i = 0; i < 5; ++i) {
            // Values and codes are interleaved to match the format, which repeats a value and code
            // pair: slot s + 1 fills v[0] and v[1], slot s + 5 fills v[8] and v[9].
            v[std::size_t(2 * i)] = g.V(s + 1 + i);
            v[std::size_t(2 * i + 1)] = g.C(s + 1 + i);
        }
        runtime::Write_Keeping_Digits(g.unit, format, hkl, v);
    }
}

// ---- one pattern's group ----

void Write_Pattern_Group(Refinement_Job& job, int unit, int n, int p) {
    // Writes the complete group of one phase in one pattern. The order of the calls is the order
    // of the lines in the file. Integrated intensities and profile data differ in the first half;
    // the lambda(2), shape, shift, size, strain, TLS and special-reflection lines are shared by
    // both.
    const Pattern_Record& pattern = job.Per_Pattern_Block[std::size_t(p - 1)];
    const Phase_Pattern_Record& slots = pattern.Phase[std::size_t(n - 1)];
    const Phase_Record& phase = job.Phase[std::size_t(n - 1)];
    const Group g{unit, n, p, phase, pattern, slots, slots.Npr};

    // Either the phase's own Irf or the job as a whole can select the integrated layout. The sign
    // of Irf does not matter, so -4 counts as well.
    const bool integrated = std::abs(slots.Irf) == 4 || job.Job.Cry == 4;
    const bool tof = pattern.Uni == 1;
    if (integrated) {
        Write_Integrated_Block(g);
        Write_Cell_Line(g, true);
        Line(unit, "! x-Lambda/2  +          Not yet used parameters");
        Pair(g, "(5f12.5,/,5f12.2)", Slot_Run(g, 35, 5));
    } else {
        runtime::Write(unit, "(a,i3)", "!-------> Profile Parameters for Pattern #", p);
        const Prepared_Profile pp = Prepare_Profile(job, g);
        if (tof) Write_Tof_Profile(g, pp);
        else Write_Constant_Wavelength_Profile(g, pp);
        Write_Cell_Line(g, false);
        if (tof) Write_Tof_Asymmetry(job, g);
        else Write_Constant_Wavelength_Asymmetry(job, g);
        if (slots.Ph_Shift != 0) Write_Phase_Zero_Shift(job, g);
        if (pattern.Nor >= 2) Write_Preferred_Orientation_Axes(g);
    }
    if (pattern.Lambda2_UVW == 1) Write_Lambda2_Widths(job, g);
    // Npr 7 falls between the two conditions because its slots 41 and 42 are already on the
    // asymmetry line; writing them here would repeat them.
    if (g.npr == 4 || g.npr > 7) Write_Additional_Shape(g);
    if (phase.Sol != 0) Write_Shift_Block(job, g);
    // Size must come before strain: for Str 2 and 3 this call writes nothing and the strain call
    // supplies the size form in its place.
    Write_Size_Lines(g);
    Write_Strain_Lines(g);
    // Furth counts further parameters for other kinds of phase too, so the kind is checked as
    // well; they are TLS parameters for a rigid-body phase alone.
    if (phase.Furth != 0 && Phase_Kind_Of(phase) == Phase_Kind::Rigid_Body) Write_TLS_Parameters(g);
    if (slots.Nsp_Ref != 0) Write_Special_Reflections(job, g);
}

// ---- per-phase blocks after the patterns ----

void Write_Propagation_Vectors(int unit, const Phase_Record& ph) {
    // A negative count passes this test and is turned into a number of lines by the absolute value
    // below.
    if (ph.Nvk == 0) return;
    Line(unit, "! Propagation vectors: ");
    // With the opposites added (Nvk given negative) only the first half is the file's.
    const int written = ph.Minus_K_Distinct == 'Y' ? ph.Nvk / 2 : ph.Nvk;
    // With Nvk 4 and the opposites added, the control line says -2 and two vectors are written
    // here, so the two places must halve in the same way.
    const int count = std::min(std::abs(written), Max_Operators);
    for (int i = 1; i <= count; ++i) {
        // Values and codes are two separate statements, and the label with the vector's number
        // ends the values line.
        runtime::Write_Keeping_Digits(unit, "(3f12.7,10x,a,i2)", ph.Propagation_Vectors[std::size_t(i - 1)], "Propagation Vector ", i);
        runtime::Write_Keeping_Digits(unit, "(3f12.6)", ph.Propagation_Vector_Codes[std::size_t(i - 1)]);
    }
}

void Write_Chiral_Fractions(const Refinement_Job& job, int unit, int n) {
    // Runs over the patterns whether or not the phase contributes to them, unlike the pattern
    // groups, so the number of line pairs depends on NPATT alone.
    for (int p = 1; p <= std::min(job.Job.NPATT, Max_Patterns); ++p) {
        const Phase_Pattern_Record& slots = job.Per_Pattern_Block[std::size_t(p - 1)].Phase[std::size_t(n - 1)];
        Line(unit, "! Chiral fraction + code");
        // Index 38 counts from 0, so this is slot 39 in the numbering of V and C, which are not
        // used here because no Group is built.
        runtime::Write_Keeping_Digits(unit, "(2f14.5)", slots.Profile_Value[38], slots.Profile_Code[38]);
    }
}

void Write_Soft_Constraints(int unit, const Phase_Record& ph) {
    // Distances, angles and moments follow in this order, each under a heading that is left out
    // when its count is 0. The loops stop at Max_Soft_Constraints, the most records they may
    // index.
    if (ph.Dis != 0) {
        Line(unit, "! Soft distance constraints:");
        for (int k = 1; k <= std::min(ph.Dis, Max_Soft_Constraints); ++k) {
            const Distance_Constraint_Record& d = ph.Distance_Constraint[std::size_t(k - 1)];
            // Labels are brought to four characters because a plain (a) field is as wide as its
            // text, and shorter labels would move the numbers after them.
            runtime::Write_Keeping_Digits(unit, "(2(a,1x),i3,5(1x,f10.5))", Fixed_Length(d.Dist_Labels[0], 4), Fixed_Length(d.Dist_Labels[1], 4),
                           d.Dist_Operator, d.Dist_Translation, d.Dist_Value, d.Dist_Sigma);
        }
    }
    if (ph.Ang != 0) {
        Line(unit, "! Soft angle constraints:");
        for (int k = 1; k <= std::min(ph.Ang, Max_Soft_Constraints); ++k) {
            const Angle_Constraint_Record& a = ph.Angle_Constraint[std::size_t(k - 1)];
            // The three labels, then the operators, translations, target angle and sigma go out on
            // one line; the arrays are passed whole and spread over the repeated fields of the
            // format.
            runtime::Write_Keeping_Digits(unit, "(3(a,1x),i3,i4,2(1x,3f7.4),f7.2,f5.2)", Fixed_Length(a.Angle_Labels[0], 4),
                           Fixed_Length(a.Angle_Labels[1], 4), Fixed_Length(a.Angle_Labels[2], 4), a.Angle_Operators,
                           a.Angle_Translations, a.Angle_Value, a.Angle_Sigma);
        }
    }
    if (ph.Mom_Constraints != 0) {
        Line(unit, "! Soft moment constraints:");
        for (int k = 1; k <= std::min(ph.Mom_Constraints, Max_Soft_Constraints); ++k) {
            const Moment_Constraint_Record& m = ph.Moment_Constraint[std::size_t(k - 1)];
            runtime::Write_Keeping_Digits(unit, "(a2,f8.3,f8.5)", Fixed_Length(m.Moment_Name, 2), m.Moment_Value, m.Moment_Sigma);
        }
    }
}

}  // namespace

// Writes the pattern groups of a phase first and then what belongs to the phase as a whole:
// propagation vectors, chiral fractions and soft constraints. Phases are numbered from 1, and a
// number outside 1 to Max_Phases writes nothing.
void Write_RCF_Phase_Pattern_Groups(Refinement_Job& job, int unit, int phase) {
    if (phase < 1 || phase > Max_Phases) return;
    for (int p = 1; p <= std::min(job.Job.NPATT, Max_Patterns); ++p) {
        // A pattern the phase does not contribute to gets no group at all, in step with the
        // control lines, which list the contribution flags and skip the same patterns.
        if (job.Per_Pattern_Block[std::size_t(p - 1)].Phase[std::size_t(phase - 1)].Contribution == 0) continue;
        Write_Pattern_Group(job, unit, phase, p);
    }
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    Write_Propagation_Vectors(unit, ph);
    if (ph.Chiral_Fractions_Given) Write_Chiral_Fractions(job, unit, phase);
    Write_Soft_Constraints(unit, ph);
}

}  // namespace Refinement_Output
