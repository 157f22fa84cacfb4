#include "refinement/model/parameter_lookup.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <optional>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/parameter_names.hpp"
#include "refinement/model/parameter_names_model.hpp"

namespace Refinement_Model {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Upper_Case_Copy;

struct Prefix_Slot {
    const char* prefix;
    int slot;
};

// Profile prefixes that name one slot each (the builders' vocabulary for every kind of
// phase and pattern).
constexpr Prefix_Slot Profile_Prefixes[] = {
    {"Scale1", 1},    {"Scale", 1},     {"Scale2", 2},    {"Bover", 2},     {"Scale3", 3},    {"Sig-2", 3},
    {"U-left", 3},    {"U-cagl", 3},    {"Scale4", 4},    {"Sig-1", 4},     {"V-left", 4},    {"V-cagl", 4},
    {"Scale5", 5},    {"Sig-0", 5},     {"W-left", 5},    {"W-cagl", 5},    {"Cell_A", 6},    {"Cell_B", 7},
    {"Cell_C", 8},    {"Cell_D", 9},    {"Cell_E", 10},   {"Cell_F", 11},   {"Scale6", 12},   {"Or1", 12},
    {"Ext1", 13},     {"Or2", 13},      {"Ext2", 14},     {"Alpha0", 14},   {"Asym1", 14},    {"Ext3", 15},
    {"XTOF", 15},     {"X-left", 15},   {"X-tan", 15},    {"Ext4", 16},     {"YTOF", 16},     {"Y-left", 16},
    {"Y-cos", 16},    {"Ext5", 17},     {"ExtTOF", 17},   {"EtaPV", 17},    {"MPears", 17},   {"Ext6", 18},
    {"Strain1", 18},  {"Ext7", 19},     {"Strain2", 19},  {"Strain3", 20},  {"Strain4", 21},  {"Strain5", 22},
    {"Strain6", 23},  {"Strain7", 24},  {"Strain8", 25},  {"Strain9", 26},  {"Strain10", 27}, {"Strain11", 28},
    {"Strain12", 29}, {"Strain13", 30}, {"Strain14", 31}, {"Strain15", 32}, {"Scale7", 20},   {"Scale8", 21},
    {"Scale9", 22},   {"Scale10", 23},  {"Scale11", 24},  {"Scale12", 25},  {"Scale13", 26},  {"Scale14", 27},
    {"Scale15", 28},  {"Scale16", 29},  {"Scale17", 30},  {"Scale18", 31},  {"Scale19", 32},  {"LorStr", 33},
    {"Scale20", 33},  {"Z1", 34},       {"G-Size", 34},   {"Scale21", 34},  {"Beta0", 35},    {"Asym2", 35},
    {"Alpha1", 36},   {"Asym3", 36},    {"Scale22", 36},  {"Beta1", 37},    {"Asym4", 37},    {"Scale23", 37},
    {"Shift1", 38},   {"Scale24", 38},  {"Shift2", 39},   {"Shift3", 40},   {"TOF_Abs1", 41}, {"SL_asym", 41},
    {"Shp1", 41},     {"TOF_Abs2", 42}, {"DL_asym", 42},  {"Shp2", 42},     {"U-Lam2", 43},   {"V-Lam2", 44},
    {"W-Lam2", 45},   {"Gam-2", 46},    {"U-Rght", 46},   {"Gam-1", 47},    {"V-Rght", 47},   {"Gam-0", 48},
    {"W-Rght", 48},   {"LStr", 49},     {"EtaRght0", 49}, {"LSiz", 50},     {"X-Rght", 50},   {"Z0", 51},
    {"L-Size", 51},   {"Size1", 51},    {"Size2", 52},    {"Size3", 53},    {"Size4", 54},    {"Size5", 55},
    {"Size6", 56},    {"Size7", 57},    {"Size8", 58},    {"Size9", 59},    {"Alph0t", 60},   {"Beta0t", 61},
    {"Alph1t", 62},   {"Beta1t", 63},   {"phZero", 95},   {"phSyCos", 96},  {"phSySin", 97},
};

// Profile prefixes followed by a running number j: slot = base + step * j for j in 1..count.
struct Numbered_Prefix {
    const char* prefix;
    int base, step, count;
};
constexpr Numbered_Prefix Numbered_Profile_Prefixes[] = {
    {"Shf", 63, 1, 21},     // shift conditions 1..21, slots 64..84
    {"D2_Shf", 63, 1, 6},   // anisotropic shift of order 2, slots 64..69
    {"D4_Shf", 69, 1, 15},  // order 4, slots 70..84
    {"PO_MDol_", 83, 2, 5}, // preferred-orientation directions 1..5: odd slots 85..93
    {"PO_Frac_", 84, 2, 5}, // and their fractions: even slots 86..94
};

constexpr std::array<const char*, 5> Special_Reflection_Prefixes{"DHG2_REF", "DHLO_REF", "SHFT_REF", "DUS1_REF",
                                                                 "DYG2_REF"};

constexpr Prefix_Slot Pattern_Prefixes[] = {
    {"Zero", 1},     {"SyCos", 2},    {"Dtt1", 2},        {"SySin", 3},    {"Dtt2", 3},      {"Ztherm", 4},
    {"Dtt1t", 5},    {"Dtt2t", 6},    {"Xcross", 7},      {"Wcross", 8},   {"Lambda", 9},    {"TOF_2Theta", 9},
    {"P0_mabs", 10}, {"Cp_mabs", 11}, {"Tau_mabs", 12},   {"Lambda_rat", 13},
};

// Atom prefixes; the label of the atom follows directly. Conical-structure angles
// (PhCon_, ThCon_) are not looked up.
constexpr Prefix_Slot Atom_Prefixes[] = {
    {"X_", 1},       {"Y_", 2},       {"Z_", 3},       {"Biso_", 4},    {"Occ_", 5},     {"C1_", 6},
    {"Rx_", 6},      {"Rmom_", 6},    {"Mr_", 6},      {"C2_", 7},      {"Ry_", 7},      {"RPhi_", 7},
    {"ThRGB_", 7},   {"Mi_", 7},      {"C3_", 8},      {"Rz_", 8},      {"RThet_", 8},   {"PhRGB_", 8},
    {"HChi_", 8},    {"C4_", 9},      {"Ix_", 9},      {"Imon_", 9},    {"Dm_In_", 9},   {"HPhi_", 9},
    {"C5_", 10},     {"Iy_", 10},     {"IPhi_", 10},   {"TheIn_", 10},  {"HThet_", 10},  {"C6_", 11},
    {"Iz_", 11},     {"IThet_", 11},  {"PhiIn_", 11},  {"Mphas_", 12},  {"X_RGB_", 12},  {"C7_", 13},
    {"bet11_", 13},  {"Y_RGB_", 13},  {"C8_", 14},     {"bet22_", 14},  {"Z_RGB_", 14},  {"C9_", 15},
    {"bet33_", 15},  {"ChRGB_", 15},  {"bet12_", 16},  {"bet13_", 17}, {"bet23_", 18},
};
// The magnetic phase of a conical structure (Jbt 5) sits in slot 8, not 12.
constexpr int Conical_Phase_Slot = 8;

bool Same_Ignoring_Case(std::string_view upper_text, const char* prefix) {
    return upper_text == Upper_Case_Copy(prefix);
}

bool Starts_Ignoring_Case(std::string_view upper_text, const char* prefix) {
    const std::string p = Upper_Case_Copy(prefix);
    return upper_text.size() >= p.size() && upper_text.compare(0, p.size(), p) == 0;
}

// An optionally signed decimal integer with blanks around it; nothing else.
std::optional<int> Read_Name_Integer(std::string_view text) {
    text = Trim_Blanks(text);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
        if (value > INT_MAX) return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

bool All_Digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Lookup {
    Parameter_Reference ref;
    int status = Name_Not_Recognised;
};

Lookup Recognised(const Parameter_Reference& ref) { return {ref, Name_Recognised}; }
Lookup Not_Recognised() { return {}; }
Lookup Number_Unreadable() { return {{}, Name_Number_Unreadable}; }

bool Phase_In_Model(Refinement_Job& job, int phase) { return phase >= 1 && phase <= Model_View::Phase_Count(job); }
bool Pattern_In_Model(Refinement_Job& job, int pattern) { return pattern >= 1 && pattern <= Model_View::Pattern_Count(job); }

// Profile slot 1 to 97, or of a special reflection, that the prefix tables give the part of a
// profile name before "_ph" (upper-cased in `upper`); 0 when they give none, -1 when its
// running number cannot be read.
int Built_In_Profile_Slot(Refinement_Job& job, std::string_view stem, const std::string& upper, int phase, int pattern) {
    for (std::size_t r = 0; r < Special_Reflection_Prefixes.size(); ++r) {
        if (!Starts_Ignoring_Case(upper, Special_Reflection_Prefixes[r])) continue;
        if (Model_View::Nsp_Ref(job, phase, pattern) == 0) return 0;
        const std::optional<int> s = Read_Name_Integer(stem.substr(8));
        if (!s) return -1;
        if (*s < 1) return 0;
        const long long slot = Model_View::Last_Further_Slot(job, phase) + 5LL * (*s - 1) + static_cast<long long>(r) + 1;
        return (slot >= 1 && slot <= Profile_Slots) ? static_cast<int>(slot) : 0;
    }
    for (const Prefix_Slot& p : Profile_Prefixes)
        if (Same_Ignoring_Case(upper, p.prefix)) return p.slot;
    for (const Numbered_Prefix& p : Numbered_Profile_Prefixes) {
        if (!Starts_Ignoring_Case(upper, p.prefix)) continue;
        const std::string_view rest = std::string_view(upper).substr(std::string_view(p.prefix).size());
        if (!All_Digits(rest)) continue;
        const std::optional<int> j = Read_Name_Integer(rest);
        return (j && *j >= 1 && *j <= p.count) ? p.base + p.step * *j : 0;
    }
    return 0;
}

// The further parameter of the phase whose user's name is the whole stem (upper-cased), the
// first of them; 0 when none is.
int Further_Slot_Named(Refinement_Job& job, const std::string& upper, int phase) {
    const int furth = std::min(Model_View::Phase_Furth(job, phase), Profile_Slots - 97);
    for (int l = 1; l <= furth; ++l) {
        const std::string further = Upper_Case_Copy(Trim_Right(Model_View::Further_Parameter_Name(job, phase, 97 + l)));
        if (!further.empty() && further == upper) return 97 + l;
    }
    return 0;
}

// Whether the name the builders give the slot of the phase in the pattern has the stem
// (upper-cased) before its "_ph" suffix.
bool Slot_Has_Stem(Refinement_Job& job, int phase, int slot, int pattern, const std::string& upper) {
    constexpr std::size_t Whole_Name = 80;  // wide enough that no built name is cut or marked
    std::string built;
    Phase_Profile_Parameter_Name(job, phase, slot, pattern, built, Whole_Name);
    const std::string suffix = "_ph" + std::to_string(phase) + "_pat" + std::to_string(pattern);
    return built.size() > suffix.size() && built.ends_with(suffix) &&
           Upper_Case_Copy(std::string_view(built).substr(0, built.size() - suffix.size())) == upper;
}

// Profile slot named by the part of a profile name before "_ph"; 0 when it names none,
// -1 when its running number cannot be read. A further parameter (a rigid-body or TLS value, a
// symmetry-mode amplitude) takes the name its user gave it, which may be a prefix of the tables
// ("Z1", "Or1", "Scale"): the name is then the further parameter's, unless the slot of that
// prefix has this very name in the phase and pattern, when two quantities share it and it is
// taken for neither. So a name of the table never leads to another quantity's codeword, and the
// further names of the files written stay as they are.
int Profile_Slot_Of_Stem(Refinement_Job& job, std::string_view stem, int phase, int pattern) {
    const std::string upper = Upper_Case_Copy(stem);
    const int built_in = Built_In_Profile_Slot(job, stem, upper, phase, pattern);
    const int further = Further_Slot_Named(job, upper, phase);
    if (further == 0) return built_in;
    if (built_in <= 0 || !Slot_Has_Stem(job, phase, built_in, pattern, upper)) return further;
    return 0;
}

Lookup Profile_Name(Refinement_Job& job, std::string_view name, std::size_t h, std::size_t p) {
    const std::optional<int> phase = Read_Name_Integer(name.substr(h + 3, p - (h + 3)));
    const std::optional<int> pattern = Read_Name_Integer(name.substr(p + 4));
    if (!phase || !pattern) return Number_Unreadable();
    if (!Phase_In_Model(job, *phase) || !Pattern_In_Model(job, *pattern)) return Not_Recognised();
    const int slot = Profile_Slot_Of_Stem(job, name.substr(0, h), *phase, *pattern);
    if (slot < 0) return Number_Unreadable();
    if (slot == 0) return Not_Recognised();
    Parameter_Reference ref;
    ref.Category = 3;
    ref.Slot = slot;
    ref.Phase = *phase;
    ref.Pattern = *pattern;
    return Recognised(ref);
}

Lookup Pattern_Name(Refinement_Job& job, std::string_view name, std::size_t p) {
    const std::optional<int> pattern = Read_Name_Integer(name.substr(p + 4));
    if (!pattern) return Number_Unreadable();
    if (!Pattern_In_Model(job, *pattern)) return Not_Recognised();
    const std::string upper = Upper_Case_Copy(name.substr(0, p));
    int slot = 0;
    for (const Prefix_Slot& q : Pattern_Prefixes)
        if (Same_Ignoring_Case(upper, q.prefix)) slot = q.slot;
    if (slot == 0 && Starts_Ignoring_Case(upper, "Bck_")) {
        const std::optional<int> n = Read_Name_Integer(name.substr(4, p - 4));
        if (!n) return Number_Unreadable();
        if (*n >= 0 && *n <= Pattern_Parameter_Slots - 14) slot = 14 + *n;
    }
    if (slot == 0) return Not_Recognised();
    Parameter_Reference ref;
    ref.Category = 1;
    ref.Slot = slot;
    ref.Pattern = *pattern;
    return Recognised(ref);
}

Lookup Vector_Name(Refinement_Job& job, std::string_view name) {
    const std::size_t h = name.rfind("_ph");
    if (h == std::string_view::npos || h < 3) return Not_Recognised();
    const std::optional<int> vector = Read_Name_Integer(name.substr(3, h - 3));
    const std::optional<int> phase = Read_Name_Integer(name.substr(h + 3));
    if (!vector || !phase) return Number_Unreadable();
    if (!Phase_In_Model(job, *phase) || *vector < 1 || *vector > Model_View::Phase_Vector_Count(job, *phase))
        return Not_Recognised();
    Parameter_Reference ref;
    ref.Category = 4;
    ref.Slot = name[1] == 'x' ? 1 : name[1] == 'y' ? 2 : 3;
    ref.Vector = *vector;
    ref.Phase = *phase;
    return Recognised(ref);
}

// The first atom of the phase whose whole label is the given text (case kept); 0 when none.
int Atom_Of_Phase_With_Label(Refinement_Job& job, int phase, std::string_view label) {
    if (label.empty()) return 0;
    const int first = Model_View::First_Atom_Of_Phase(job, phase);
    const int nat = Model_View::Phase_Nat(job, phase);
    for (int a = first; a < first + nat && a <= Max_Atoms; ++a)
        if (Trim_Right(Model_View::Atom_Label(job, a)) == label) return a;
    return 0;
}

Lookup Atom_Name(Refinement_Job& job, std::string_view name) {
    const std::size_t h = name.rfind("_ph");
    if (h == std::string_view::npos) return Not_Recognised();
    const std::optional<int> phase = Read_Name_Integer(name.substr(h + 3));
    if (!phase) return Number_Unreadable();
    if (!Phase_In_Model(job, *phase)) return Not_Recognised();
    const std::string_view stem = name.substr(0, h);
    const std::string upper = Upper_Case_Copy(stem);

    Parameter_Reference ref;
    ref.Category = 2;
    ref.Phase = *phase;
    if (Starts_Ignoring_Case(upper, "FF")) {
        // Form-factor parameters: "FF" + number + "_" + label.
        const std::size_t u = stem.find('_');
        if (u == std::string_view::npos) return Not_Recognised();
        const std::optional<int> n = Read_Name_Integer(stem.substr(2, u - 2));
        if (!n) return Number_Unreadable();
        if (*n < 1 || *n > Atom_Parameter_Slots - 18) return Not_Recognised();
        ref.Atom = Atom_Of_Phase_With_Label(job, *phase, stem.substr(u + 1));
        if (ref.Atom == 0) return Not_Recognised();
        ref.Slot = 18 + *n;
        return Recognised(ref);
    }
    // Longer prefixes first, so that X_RGB_C1 is slot 12 of atom C1; a shorter prefix is
    // taken only when the rest of the name is then a label of the phase.
    std::vector<Prefix_Slot> candidates;
    for (const Prefix_Slot& p : Atom_Prefixes)
        if (Starts_Ignoring_Case(upper, p.prefix)) candidates.push_back(p);
    std::stable_sort(candidates.begin(), candidates.end(), [](const Prefix_Slot& a, const Prefix_Slot& b) {
        return std::string_view(a.prefix).size() > std::string_view(b.prefix).size();
    });
    for (const Prefix_Slot& p : candidates) {
        const int atom = Atom_Of_Phase_With_Label(job, *phase, stem.substr(std::string_view(p.prefix).size()));
        if (atom == 0) continue;
        ref.Atom = atom;
        ref.Slot = p.slot;
        if (std::string_view(p.prefix) == "Mphas_" && Model_View::Phase_Jbt(job, *phase) == 5)
            ref.Slot = Conical_Phase_Slot;
        return Recognised(ref);
    }
    return Not_Recognised();
}

}  // namespace

Parameter_Reference Parameter_Kind_From_Name(Refinement_Job& job, std::string_view name_in, int& status) {
    const std::string_view name = Trim_Blanks(name_in);
    Lookup result;
    // The phase and pattern numbers close every name: look for their markers from the end.
    const std::size_t p = name.rfind("_pat");
    const std::size_t h = p == std::string_view::npos ? std::string_view::npos : name.rfind("_ph", p);
    if (p != std::string_view::npos && h != std::string_view::npos)
        result = Profile_Name(job, name, h, p);
    else if (p != std::string_view::npos)
        result = Pattern_Name(job, name, p);
    else if (name.size() >= 3 && name[0] == 'K' && (name[1] == 'x' || name[1] == 'y' || name[1] == 'z') &&
             name[2] == '_')
        result = Vector_Name(job, name);
    else if (!name.empty())
        result = Atom_Name(job, name);
    status = result.status;
    return result.status == Name_Recognised ? result.ref : Parameter_Reference{};
}

int List_All_Parameter_Names(Refinement_Job& job) {
    const int nph = Model_View::Phase_Count(job);
    const int npatt = Model_View::Pattern_Count(job);
    const bool powder = Model_View::Cry(job) <= 0;

    // Background slots listed per pattern by the background model Nba.
    auto background_count = [](int nba) {
        if (nba >= 2) return std::min(nba, Pattern_Parameter_Slots - 13);
        switch (nba) {
        case 0: return 6;
        case -1: return 18;
        case -3: return 12;
        case -4: return 18;
        default: return 0;
        }
    };

    long long size = 0;
    for (int ph = 1; ph <= Max_Phases; ++ph)
        size += 32LL * Model_View::Phase_Nat(job, ph) + std::clamp(Model_View::Phase_Furth(job, ph), 0, Profile_Slots);
    if (powder) {
        for (int pat = 1; pat <= npatt; ++pat) size += 13 + background_count(Model_View::Pattern_Nba(job, pat));
        for (int ph = 1; ph <= nph; ++ph) {
            const int nvk = Model_View::Phase_Vector_Count(job, ph);
            // A negative count in the file asks for the opposite vectors too: half are given.
            size += 3LL * (Model_View::Minus_K_Distinct(job, ph) ? nvk / 2 : nvk);
        }
        size += static_cast<long long>(npatt) * nph * Profile_Slots;
    } else {
        size += 20LL * nph;
    }

    job.All_Parameter_Names.assign(static_cast<std::size_t>(size), std::string());
    std::size_t written = 0;
    std::string name;
    auto put = [&](auto&& build) {
        if (written >= job.All_Parameter_Names.size()) return false;
        build(name);
        job.All_Parameter_Names[written++] = name;
        return true;
    };

    if (powder)
        for (int pat = 1; pat <= npatt; ++pat) {
            const int last = std::min(13 + background_count(Model_View::Pattern_Nba(job, pat)), Pattern_Parameter_Slots);
            for (int slot = 1; slot <= last; ++slot)
                if (!put([&](std::string& s) { Pattern_Parameter_Name(job, slot, pat, s, Listed_Name_Length); }))
                    return static_cast<int>(written);
        }
    int atom = 0;
    for (int ph = 1; ph <= nph; ++ph) {
        const bool rigid_body = std::abs(Model_View::Phase_Jbt(job, ph)) == 4;
        int m = 5;
        for (int a = 0; a < Model_View::Phase_Nat(job, ph) && atom < Max_Atoms; ++a) {
            ++atom;
            // Slots the atom's kind uses: N_t 0 the five basic ones (fifteen in a rigid
            // body), 1 the moments, 2 and 3 the betas, 4 and 5 the form factors.
            switch (Model_View::Atom_N_t(job, atom)) {
            case 0: m = rigid_body ? 15 : 5; break;
            case 1: m = 12; break;
            case 2:
            case 3: m = 18; break;
            case 4:
            case 5: m = 32; break;
            default: break;
            }
            for (int slot = 1; slot <= m; ++slot)
                if (!put([&](std::string& s) { Atom_Parameter_Name(job, atom, slot, ph, s, Listed_Name_Length); }))
                    return static_cast<int>(written);
        }
        if (powder)
            for (int v = 1; v <= Model_View::Phase_Vector_Count(job, ph); ++v)
                for (int c = 1; c <= 3; ++c)
                    if (!put([&](std::string& s) {
                            Propagation_Vector_Parameter_Name(ph, v, c, s, Listed_Name_Length);
                        }))
                        return static_cast<int>(written);
    }
    if (powder) {
        for (int pat = 1; pat <= npatt; ++pat)
            for (int ph = 1; ph <= nph; ++ph)
                for (int slot = 1; slot <= Profile_Slots; ++slot)
                    if (!put([&](std::string& s) { Phase_Profile_Parameter_Name(job, ph, slot, pat, s, Listed_Name_Length); }))
                        return static_cast<int>(written);
    } else {
        for (int ph = 1; ph <= nph; ++ph)
            for (int slot = 1; slot <= 19; ++slot)
                if (!put([&](std::string& s) { Phase_Profile_Parameter_Name(job, ph, slot, 1, s, Listed_Name_Length); }))
                    return static_cast<int>(written);
    }
    return static_cast<int>(written);
}

}  // namespace Refinement_Model
