/*
 * Turns the position of a refinable quantity (atom slot, propagation-vector component, domain
 * population, phase-profile slot or pattern slot) into a short text name, and fills the job's
 * NAMPAR table with one such name per refined parameter. Each builder picks a prefix from the slot
 * and the settings of its phase or pattern, appends a numbered phase and/or pattern suffix, and
 * passes the text through a store helper that keeps it within the entry width. The table builder
 * walks the whole model twice and calls a builder just for the quantity that gives a parameter its
 * name. Settings and parameter numbers come through the Model_View accessors, which bound their
 * indices, so the builders check ranges mainly to protect their own prefix tables.
 */
#include "refinement/model/parameter_names.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/parameter_names_model.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Model {

namespace {

using LTMD_Text_Utilities::Trim_Right;

std::string Number(int n) { return std::to_string(n); }

// Puts a built name into its entry. A name longer than the entry gets the failure mark
// after as much of it as leaves room for the mark, so its start stays readable.
void Store_Marked(std::string& name, const std::string& text, std::size_t width) {
    // A text that exactly fills the entry is kept whole; the mark is for longer ones.
    if (text.size() <= width) {
        name = text;
        return;
    }
    const std::string_view mark = Name_Failure_Mark;
    // Without this branch the subtraction below would wrap around for a width under the mark's
    // length. Such an entry gets as much of the mark as fits, so width 3 holds its first three
    // characters.
    if (width <= mark.size()) {
        name = std::string(mark.substr(0, width));
        return;
    }
    // With width 40 and the four-character mark, the first 36 characters survive and the result is
    // exactly 40 long.
    name = text.substr(0, width - mark.size());
    name += mark;
}

// Fixed texts and user names joined with their suffix are cut to the entry instead.
void Store_Cut(std::string& name, const std::string& text, std::size_t width) {
    name = text.substr(0, std::min(text.size(), width));
    // The cut can fall just after a blank inside the text, so trailing blanks are removed after
    // cutting, not before.
    name = std::string(Trim_Right(name));
}

// --- atom names -----------------------------------------------------------------------

// Prefixes of atom slots 6 to 15 by the phase's kind: columns Isy = -2, Hel = 2,
// Jbt 1 or 10, Jbt 5, Jbt -1 or -10, any other Jbt (|Jbt| = 4 differs in slots 13 to 15).
// An empty entry means "by Jbt": the entry of the Jbt columns of the same slot.
constexpr int Isy_Basis = 0, Hel_Helix = 1, Jbt_Cartesian = 2, Jbt_Conical = 3, Jbt_Spherical = 4, Jbt_Other = 5;
// Rows are indexed by slot - 6 and columns by the constants above, so a new row or column must
// keep both in step. The Jbt columns have no empty entries, which is what lets the fallback from
// the Isy and Hel columns end there.
constexpr std::array<std::array<const char*, 6>, 10> Atom_Moment_Prefixes{{
    {"C1_", "Mr_", "Rx_", "Rmom_", "Rmom_", "Rmom_"},        // 6
    {"C2_", "Mi_", "Ry_", "RPhi_", "RPhi_", "ThRGB_"},       // 7
    {"C3_", "HChi_", "Rz_", "Mphas_", "RThet_", "PhRGB_"},   // 8
    {"C4_", "HPhi_", "Ix_", "PhCon_", "Imon_", "Dm_In_"},    // 9
    {"C5_", "HThet_", "Iy_", "ThCon_", "IPhi_", "TheIn_"},   // 10
    {"C6_", "", "Iz_", "PhiIn_", "IThet_", "PhiIn_"},        // 11
    {"", "", "Mphas_", "X_RGB_", "X_RGB_", "X_RGB_"},        // 12
    {"C7_", "", "bet11_", "bet11_", "bet11_", "bet11_"},     // 13
    {"C8_", "", "bet22_", "bet22_", "bet22_", "bet22_"},     // 14
    {"C9_", "", "bet33_", "bet33_", "bet33_", "bet33_"},     // 15
}};
constexpr std::array<const char*, 3> Rigid_Body_Prefixes{"Y_RGB_", "Z_RGB_", "ChRGB_"};  // slots 13 to 15

// Chooses the column from the signed Jbt and reads the slot's row. The slot must be 6 to 15,
// because neither table index is checked here; Atom_Prefix handles the slots on both sides before
// calling.
std::string_view Atom_Prefix_By_Jbt(int slot, int jbt) {
    int column = Jbt_Other;
    if (Positive_Form_Of(jbt, Phase_Kind::Magnetic) || Positive_Form_Of(jbt, Phase_Kind::Nuclear_And_Magnetic))
        column = Jbt_Cartesian;
    else if (Positive_Form_Of(jbt, Phase_Kind::Conical_Magnetic))
        column = Jbt_Conical;
    else if (Negative_Form_Of(jbt, Phase_Kind::Magnetic) || Negative_Form_Of(jbt, Phase_Kind::Nuclear_And_Magnetic))
        column = Jbt_Spherical;
    // A rigid-body phase falls in the last column and shares its names up to slot 12; just slots
    // 13 to 15 differ. Slot 14, for example, gives Z_RGB_ instead of bet22_.
    if (column == Jbt_Other && Phase_Kind_Of(jbt) == Phase_Kind::Rigid_Body && slot >= 13)
        return Rigid_Body_Prefixes[slot - 13];
    return Atom_Moment_Prefixes[slot - 6][column];
}

// Resolves slots 1 to 18 in order of precedence: fixed names at both ends, then Isy -2, then Hel
// 2, then Jbt. The caller must keep the slot in that range, since slots from 16 up index a
// three-entry table directly.
std::string_view Atom_Prefix(int slot, int isy, int hel, int jbt) {
    static constexpr std::array<const char*, 5> first{"X_", "Y_", "Z_", "Biso_", "Occ_"};
    static constexpr std::array<const char*, 3> last{"bet12_", "bet13_", "bet23_"};
    if (slot <= 5) return first[slot - 1];
    if (slot >= 16) return last[slot - 16];
    std::string_view p;
    if (isy == -2)
        p = Atom_Moment_Prefixes[slot - 6][Isy_Basis];
    else if (hel == 2 && slot <= 10)
        p = Atom_Moment_Prefixes[slot - 6][Hel_Helix];
    // The prefix is still empty when neither special case applied or when its table entry is
    // blank. For Isy -2, slot 12 is blank, so with Jbt 1 the name becomes Mphas_ from the Jbt
    // column.
    if (p.empty()) p = Atom_Prefix_By_Jbt(slot, jbt);
    return p;
}

// --- phase profile names ----------------------------------------------------------------

struct Profile_Context {
    bool integrated = false;  // Irf 4 or -4: the slots hold scale factors and extinction
    bool domains = false;     // N_Domains not 0: domain fractions instead of scale factors
    int uni = 0;              // 0 constant wavelength, 1 time of flight
    // Peak-shape number of the phase in this pattern, or the pattern's own when the phase has 0.
    int npr = 0;
    // The phase's ModS; just its magnitude matters here, compared with 100 to name slots 64 to 84.
    int mods = 0;
};

// Name of a profile slot 1 to 97 (without the phase and pattern suffix); empty: no name.
std::string Profile_Prefix(int slot, const Profile_Context& c) {
    // An energy-dispersive pattern's widths (U, V, W of HG^2 = W + V E + U E^2, X and Y of
    // HL = X E + Y) play the parts of the constant-wavelength ones and take their names.
    const bool tof = c.uni == 1, cw = c.uni == 0 || c.uni == 2;
    // Domain numbers run one behind scale numbers because slot 1 has no domain number. The
    // numbering continues over the scattered slots: 2 to 5, 12, 20 to 34, then 36 to 38, giving
    // Scale2 to Scale24 or Dom_x1 to Dom_x23.
    auto scale_or_domain = [&](int domain, int scale) {
        return c.domains ? "Dom_x" + Number(domain) : "Scale" + Number(scale);
    };
    // U, V, W (3 to 5) and X, Y (15, 16) of a constant-wavelength pattern: Npr 11 is the
    // split function, whose left half they are.
    auto cw_or_split = [&](const char* left, const char* normal) { return std::string(c.npr == 11 ? left : normal); };
    switch (slot) {
    case 1: return c.integrated && !c.domains ? "Scale1" : "Scale";
    case 2: return c.integrated ? scale_or_domain(1, 2) : "Bover";
    case 3:
    case 4:
    case 5: {
        if (c.integrated) return scale_or_domain(slot - 1, slot);
        static constexpr std::array<const char*, 3> sig{"Sig-2", "Sig-1", "Sig-0"};
        static constexpr std::array<const char*, 3> left{"U-left", "V-left", "W-left"};
        static constexpr std::array<const char*, 3> cagl{"U-Cagl", "V-Cagl", "W-Cagl"};
        if (tof) return sig[slot - 3];
        if (cw) return cw_or_split(left[slot - 3], cagl[slot - 3]);
        // Any other Uni, such as the Laue value 10, has no width names, so the empty prefix leaves
        // the slot without a name.
        return "";
    }
    case 6: return "Cell_A";
    case 7: return "Cell_B";
    case 8: return "Cell_C";
    case 9: return "Cell_D";
    case 10: return "Cell_E";
    case 11: return "Cell_F";
    case 12: return c.integrated ? scale_or_domain(5, 6) : "Or1";
    case 13: return c.integrated ? "Ext1" : "Or2";
    case 14: return c.integrated ? "Ext2" : tof ? "Alpha0" : "Asym1";
    case 15:
        if (c.integrated) return "Ext3";
        if (tof) return "XTOF";
        return cw ? cw_or_split("X-left", "X-tan") : "";
    case 16:
        if (c.integrated) return "Ext4";
        if (tof) return "YTOF";
        return cw ? cw_or_split("Y-left", "Y-cos") : "";
    case 17:
        if (c.integrated) return "Ext5";
        if (tof) return "ExtTOF";
        // Uni 2 shares the constant-wavelength names of slots 3 to 5, 15 and 16, but not this one:
        // a mixing or shape name is given for Uni 0 alone.
        if (c.uni != 0) return "";
        if (c.npr == 5 || c.npr == 12) return "EtaPV";
        return c.npr == 6 ? "MPears" : "";
    case 18: return c.integrated ? "Ext6" : "Strain1";
    case 19: return c.integrated ? "Ext7" : "Strain2";
    case 33: return c.integrated ? scale_or_domain(19, 20) : "LorStr";
    case 34: return c.integrated ? scale_or_domain(20, 21) : tof ? "Z1" : "G-Size";
    case 35: return tof ? "Beta0" : c.integrated ? "x-Lamb1_2" : "Asym2";
    case 36: return c.integrated ? scale_or_domain(21, 22) : tof ? "Alpha1" : "Asym3";
    case 37: return c.integrated ? scale_or_domain(22, 23) : tof ? "Beta1" : "Asym4";
    case 38: return c.integrated ? scale_or_domain(23, 24) : "Shift1";
    case 39: return c.integrated ? "Chir_frac" : "Shift2";
    case 40: return c.integrated ? "" : "Shift3";
    case 41: return tof ? "TOF_Abs1" : (c.npr == 7 || c.npr == 12) ? "SL_asym" : "Shp1";
    case 42: return tof ? "TOF_Abs2" : (c.npr == 7 || c.npr == 12) ? "DL_asym" : "Shp2";
    case 43: return "U-Lam2";
    case 44: return "V-Lam2";
    case 45: return "W-Lam2";
    case 51: return tof ? "Z0" : "L-Size";
    case 60: return "Alph0t";
    case 61: return "Beta0t";
    case 62: return "Alph1t";
    case 63: return "Beta1t";
    default: break;
    }
    // Slot 20 gives Dom_x6 or Scale7 for integrated data and Strain3 otherwise; slot 32 ends the
    // run at Dom_x18, Scale19 or Strain15.
    if (slot >= 20 && slot <= 32) return c.integrated ? scale_or_domain(slot - 14, slot - 13) : "Strain" + Number(slot - 17);
    if (slot >= 46 && slot <= 50) {
        static constexpr std::array<const char*, 5> tof_right{"Gam-2", "Gam-1", "Gam-0", "LStr", "LSiz"};
        static constexpr std::array<const char*, 5> right{"U-Rght", "V-Rght", "W-Rght", "EtaRght0", "X-Rght"};
        return tof ? tof_right[slot - 46] : right[slot - 46];
    }
    if (slot >= 52 && slot <= 59) return "Size" + Number(slot - 50);
    if (slot >= 64 && slot <= 84) {
        // Below 100 the shift model is a list of shift conditions; from 100 on it is the
        // anisotropic shift of orders 2 (6 coefficients) and 4 (15 coefficients).
        if (std::abs(c.mods) < 100) return "Shf" + Number(slot - 63);
        // The second-order names take slots 64 to 69 and the fourth-order ones restart at 1, so
        // slot 70 is D4_Shf1 and slot 84 is D4_Shf15.
        return slot <= 69 ? "D2_Shf" + Number(slot - 63) : "D4_Shf" + Number(slot - 69);
    }
    if (slot >= 85 && slot <= 94) {
        // Slots go in pairs, odd for PO_MDol_ and even for PO_Frac_, and integer division gives
        // both the same number: 85 and 86 yield 1, 93 and 94 yield 5.
        const int j = (slot - 83) / 2;
        return (slot % 2 == 1 ? "PO_MDol_" : "PO_Frac_") + Number(j);
    }
    return "";
}

// One entry per parameter of a special reflection, in slot order; the remainder modulo 5 in
// Phase_Profile_Parameter_Name indexes it, so length and order must match that arithmetic.
constexpr std::array<const char*, 5> Special_Reflection_Prefixes{"DHG2_ref", "DHLo_ref", "Shft_ref", "DUS1_ref",
                                                                 "DYG2_ref"};

}  // namespace

// Joins prefix, trimmed label and phase number: slot 1 of an atom labelled Fe1 in phase 2 becomes
// X_Fe1_ph2. An atom, slot or phase out of range leaves the name empty. The phase is taken from
// the caller and is not checked against the atom's place in the shared table.
void Atom_Parameter_Name(Refinement_Job& job, int atom, int slot, int phase, std::string& name, std::size_t width) {
    name.clear();
    if (slot < 1 || slot > Atom_Parameter_Slots || atom < 1 || atom > Max_Atoms || phase < 1 || phase > Max_Phases)
        return;
    const std::string label(Trim_Right(Model_View::Atom_Label(job, atom)));
    const std::string suffix = "_ph" + Number(phase);
    // Slots from 19 up are numbered from 1 and do not depend on the phase's kind, so slot 20 gives
    // FF2_. They must leave here because Atom_Prefix covers just slots 1 to 18.
    if (slot >= 19) {
        Store_Marked(name, "FF" + Number(slot - 18) + "_" + label + suffix, width);
        return;
    }
    const std::string_view prefix =
        Atom_Prefix(slot, Model_View::Phase_Isy(job, phase), Model_View::Phase_Hel(job, phase), Model_View::Phase_Jbt(job, phase));
    Store_Marked(name, std::string(prefix) + label + suffix, width);
}

// Component 1 of vector 1 in phase 2 becomes Kx_1_ph2. A component outside 1 to 3 still yields a
// name, with a prefix that shows it is unknown; phase and vector numbers are written as given.
void Propagation_Vector_Parameter_Name(int phase, int vector, int component, std::string& name, std::size_t width) {
    static constexpr std::array<const char*, 3> axis{"Kx_", "Ky_", "Kz_"};
    const std::string prefix = (component >= 1 && component <= 3) ? axis[component - 1] : "PVK_unknown";
    Store_Marked(name, prefix + Number(vector) + "_ph" + Number(phase), width);
}

// The value of which selects the population: 1 for Pop_MagD_, 2 for Pop_Chir_MagD_. Domain 3 of
// phase 1 with which 2 becomes Pop_Chir_MagD_3_ph1, and any other value gives a visibly unknown
// prefix.
void Domain_Population_Parameter_Name(int phase, int which, int domain, std::string& name, std::size_t width) {
    const char* prefix = which == 1 ? "Pop_MagD_" : which == 2 ? "Pop_Chir_MagD_" : "PMagD_unknown";
    Store_Marked(name, prefix + Number(domain) + "_ph" + Number(phase), width);
}

void Phase_Profile_Parameter_Name(Refinement_Job& job, int phase, int slot, int pattern, std::string& name, std::size_t width) {
    name.clear();
    const std::string suffix = "_ph" + Number(phase) + "_pat" + Number(pattern);
    // Tested before the other ranges, so a slot of 0 or less gets the unknown name even when the
    // phase or pattern is out of range too. Too high a slot, by contrast, gives an empty name.
    if (slot <= 0) {
        Store_Marked(name, "PAR_unknown" + suffix, width);
        return;
    }
    if (slot > Profile_Slots || phase < 1 || phase > Max_Phases || pattern < 1 || pattern > Max_Patterns) return;
    if (slot >= 95 && slot <= 97) {
        static constexpr std::array<const char*, 3> fixed{"phZero", "phSyCos", "phSySin"};
        Store_Cut(name, fixed[slot - 95] + suffix, width);
        return;
    }
    if (slot >= 98) {
        const int last_further = Model_View::Last_Further_Slot(job, phase);
        // Further parameters come first in the slots from 98 up, under the names held by the
        // phase. They are tested before the special reflections, which begin right after the
        // phase's last further slot.
        if (Model_View::Phase_Furth(job, phase) > 0 && slot <= last_further) {
            Store_Cut(name, std::string(Trim_Right(Model_View::Further_Parameter_Name(job, phase, slot))) + suffix, width);
            return;
        }
        const int j = slot - last_further;
        // The check on j keeps slots at or before the last further slot out of the arithmetic
        // below, where a negative remainder would index outside the prefix table.
        if (Model_View::Nsp_Ref(job, phase, pattern) > 0 && j > 0) {
            // Each special reflection takes five consecutive slots. With a last further slot of
            // 100, slot 107 gives j = 7, hence reflection 2 and remainder 1: DHLo_ref2.
            const int s = (j - 1) / 5 + 1;
            const int r = (j - 1) % 5;
            Store_Marked(name, Special_Reflection_Prefixes[r] + Number(s) + suffix, width);
        }
        return;
    }
    Profile_Context c;
    // Irf -4 is the same integrated-intensity file with structure-factor parts added: its
    // profile slots hold the same scale factors, domain fractions and extinction terms.
    c.integrated = std::abs(Model_View::Irf(job, phase, pattern)) == 4;
    c.domains = Model_View::Phase_N_Domains(job, phase) != 0;
    c.uni = Model_View::Pattern_Uni(job, pattern);
    c.npr = Model_View::Phase_Pattern_Npr(job, phase, pattern);
    c.mods = Model_View::Phase_ModS(job, phase);
    const std::string prefix = Profile_Prefix(slot, c);
    // An empty prefix means the slot has no quantity under these settings; storing it anyway would
    // leave a name made of the suffix alone.
    if (!prefix.empty()) Store_Marked(name, prefix + suffix, width);
}

// Names a pattern's own slot by the pattern's Uni: Laue patterns have a separate layout, and the
// others share one table with a few time-of-flight replacements. A pattern number out of range is
// treated as Uni 0 but keeps its number in the suffix.
void Pattern_Parameter_Name(Refinement_Job& job, int slot, int pattern, std::string& name, std::size_t width) {
    name.clear();
    const int uni = (pattern >= 1 && pattern <= Max_Patterns) ? Model_View::Pattern_Uni(job, pattern) : 0;
    const std::string suffix = "_pat" + Number(pattern);
    if (uni == 10) {
        // Laue patterns: detector efficiency 1 to 11, absorption 1 to 27 in slots 13 to 39,
        // incident flux 1 onward from slot 41. Slots 12 and 40 hold no Laue quantity.
        if (slot <= 0) return;
        if (slot <= 11) {
            Store_Marked(name, "Laue_DEff_" + Number(slot) + suffix, width);
            return;
        }
        const bool absorption = slot <= 39;
        const char* prefix = absorption ? "Laue_Abs_" : "Laue_flux_";
        const int n = absorption ? slot - 12 : slot - 40;
        // Reached for slots 12 and 40, where the count comes to 0. The name is then the prefix
        // with the failure mark and carries no pattern suffix.
        if (n <= 0) {
            Store_Marked(name, std::string(prefix) + Name_Failure_Mark, width);
            return;
        }
        Store_Marked(name, prefix + Number(n) + suffix, width);
        return;
    }
    if (slot <= 0) {
        Store_Marked(name, "GLB_unknown" + suffix, width);
        return;
    }
    const bool tof = uni == 1 || uni == 2;
    static constexpr std::array<const char*, 13> cw_names{"Zero",   "SyCos",   "SySin",   "Ztherm",   "Dtt1t",
                                                          "Dtt2t",  "Xcross",  "Wcross",  "Lambda",   "P0_mabs",
                                                          "Cp_mabs", "Tau_mabs", "Lambda_rat"};
    std::string prefix;
    // Must be tested first: cw_names has 13 entries, so higher slots may not reach the lookup at
    // the end. Background numbers start at 0, making slot 14 Bck_0.
    if (slot >= 14)
        prefix = "Bck_" + Number(slot - 14);
    else if (tof && slot == 2)
        prefix = "Dtt1";
    else if (tof && slot == 3)
        prefix = "Dtt2";
    else if (tof && slot == 9)
        prefix = "TOF_2Theta";
    else
        prefix = cw_names[slot - 1];
    Store_Marked(name, prefix + suffix, width);
}

// Gives each parameter number at most one name, through two passes in the same walking order.
// Entries are replaced in place and the table is not resized.
void Build_Parameter_Name_Table(Refinement_Job& job, int n_refined) {
    std::vector<std::string>& nampar = job.Parameter_Arrays.NAMPAR;
    // The comparison is made in a wider type so that the table's size is not narrowed before the
    // smaller value is chosen. A zero or negative count, or an empty table, ends the function
    // below.
    const int n = static_cast<int>(std::min<long long>(n_refined, static_cast<long long>(nampar.size())));
    if (n < 1) return;
    // Indexed by parameter number itself, with element 0 unused, while NAMPAR is indexed by number
    // - 1.
    std::vector<char> named(static_cast<std::size_t>(n) + 1, 0);
    std::string name;
    // A shared parameter is named after the quantity whose value it carries: the first with a
    // positive multiplier, as the cycles store it, or the first of all when every multiplier is
    // negative. The first pass names parameters from positive multipliers only.
    bool positive_only = true;
    auto take = [&](int p, float code, auto&& build) {
        // Number 0 means the quantity is not refined. The flags in named outlast the first pass,
        // so the second can fill gaps but cannot rename. With codewords -31 and then 31, both for
        // parameter 3, the first is skipped and the second gives the name; had both been negative,
        // the second pass would take the first.
        if (p <= 0 || p > n || named[p] || (positive_only && !(code > 0.0f))) return;
        // The builder runs only once the number is accepted, so no text is made for the many
        // quantities that are fixed or already named. An empty result is stored too and still
        // marks the number as named.
        build(name);
        nampar[p - 1] = name;
        named[p] = 1;
    };

    const int nph = Model_View::Phase_Count(job);
    const int npatt = Model_View::Pattern_Count(job);
    for (bool pass : {true, false}) {
        positive_only = pass;
        // Restarts in each pass but runs on across phases, because the shared table holds the
        // atoms phase after phase. With 4 atoms in phase 1, phase 2 starts at index 5.
        int atom = 0;  // global atom index of the last atom walked
        for (int ph = 1; ph <= nph; ++ph) {
            const int nat = Model_View::Phase_Nat(job, ph);
            for (int a = 0; a < nat && atom < Max_Atoms; ++a) {
                ++atom;
                for (int slot = 1; slot <= Atom_Parameter_Slots; ++slot)
                    take(Model_View::Atom_Parameter_Number(job, atom, slot), Model_View::Atom_Code(job, atom, slot),
                         [&](std::string& s) { Atom_Parameter_Name(job, atom, slot, ph, s); });
            }
            const int nvk = Model_View::Phase_Vector_Count(job, ph);
            for (int v = 1; v <= nvk; ++v)
                for (int c = 1; c <= 3; ++c)
                    take(Model_View::Vector_Parameter_Number(job, ph, v, c), Model_View::Vector_Code(job, ph, v, c),
                         [&](std::string& s) { Propagation_Vector_Parameter_Name(ph, v, c, s); });
            // The count is 0 for a phase without a magnetic-domain set, so the loop is then
            // skipped.
            const int ndom = Model_View::Phase_Domain_Count(job, ph);
            for (int d = 1; d <= ndom; ++d)
                for (int which = 1; which <= 2; ++which)
                    take(Model_View::Domain_Parameter_Number(job, ph, d, which), Model_View::Domain_Code(job, ph, d, which),
                         [&](std::string& s) { Domain_Population_Parameter_Name(ph, which, d, s); });
        }
        // The pattern is the outer loop, so a parameter shared between patterns is named after the
        // lowest-numbered one that qualifies, and within a pattern a phase's profile slot comes
        // before the pattern's own slots.
        for (int pat = 1; pat <= npatt; ++pat) {
            for (int ph = 1; ph <= nph; ++ph)
                for (int slot = 1; slot <= Profile_Slots; ++slot)
                    take(Model_View::Profile_Parameter_Number(job, ph, slot, pat), Model_View::Profile_Code(job, ph, slot, pat),
                         [&](std::string& s) { Phase_Profile_Parameter_Name(job, ph, slot, pat, s); });
            for (int slot = 1; slot <= Pattern_Parameter_Slots; ++slot)
                take(Model_View::Pattern_Parameter_Number(job, slot, pat), Model_View::Pattern_Code(job, slot, pat),
                     [&](std::string& s) { Pattern_Parameter_Name(job, slot, pat, s); });
        }
    }
}

// The width is compared before subtracting because both values are unsigned and a longer name
// would wrap to a huge blank count. Zero_pat1, nine characters, gets 11 blanks in the default 20
// columns.
std::string Right_Adjusted_Name(std::string_view name, std::size_t width) {
    const std::string_view text = Trim_Right(name);
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
}

// For n = 12 and m = 3 the result is (a,i2,a,i1).
void Name_Number_Format(int n, int m, std::string& format) {
    if (n <= 0) return;
    const int first = n <= 9 ? 1 : n <= 99 ? 2 : 3;
    const int second = m <= 9 ? 1 : 2;
    format = "(a,i" + Number(first) + ",a,i" + Number(second) + ")";
}

// The width starts at 9 and is replaced by the length of the printed number when n has one to
// eight digits: 1234 gives (a,i4) and a digits value of 4.
void Integer_Width_Format(int n, std::string& format, int* digits) {
    int width = 9;
    if (n >= 1 && n <= 99999999) width = static_cast<int>(Number(n).size());
    format = "(a,i" + Number(width) + ")";
    if (digits) *digits = width;
}

}  // namespace Refinement_Model
