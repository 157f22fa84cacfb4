#include "refinement/model/refinement_codes.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Model {

namespace {

// Codewords of this size or larger (or not finite) all read as this parameter number: far
// beyond any limit, and still safe to compare and to add one to.
constexpr int Number_Ceiling = 1000000000;
constexpr float Seed_Threshold = 1.0e-6f;     // VALX counts as unset up to this size
constexpr float Bare_Code_Threshold = 0.001f;  // smaller multipliers are no code at all
constexpr double Degree = 3.14159265358979323846 / 180.0;

// One refinable quantity: its value, its code and its parameter-number field, which the
// domain records hold as a real.
struct Quantity {
    float& Value;
    float& Code;
    int* Int_Number = nullptr;
    float* Real_Number = nullptr;

    int Number() const { return Int_Number ? *Int_Number : static_cast<int>(*Real_Number); }
    void Set_Number(int n) const {
        if (Int_Number) *Int_Number = n;
        else *Real_Number = static_cast<float>(n);
    }
};

int Phase_Count(Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Max_Phases); }
int Pattern_Count(Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }
bool Pattern_Refined(Refinement_Job& job, int q) { return job.Per_Pattern_Block[std::size_t(q - 1)].Pattern_Flag != 0; }


int Vector_Count(const Phase_Record& ph) { return std::clamp(ph.Nvk, 0, Max_Operators); }

Magnetic_Domain_Set_Record* Domain_Set_Of(Refinement_Job& job, const Phase_Record& ph) {
    const int slot = ph.Domain_Slot;
    return (slot >= 1 && slot <= Max_Domain_Sets) ? &job.Job.Magnetic_Domain_Set[std::size_t(slot - 1)] : nullptr;
}
int Domain_Count(const Magnetic_Domain_Set_Record& set) { return std::clamp(set.N_Domains, 0, Max_Domains); }

Quantity Atom_Quantity(Atom_Record& a, int s) {
    return {a.Param[std::size_t(s)], a.Code[std::size_t(s)], &a.Param_Number[std::size_t(s)], nullptr};
}
Quantity Vector_Quantity(Phase_Record& ph, int k, int c) {
    return {ph.Propagation_Vectors[std::size_t(k)][std::size_t(c)],
            ph.Propagation_Vector_Codes[std::size_t(k)][std::size_t(c)], nullptr,
            &ph.Propagation_Vector_Param_Numbers[std::size_t(k)][std::size_t(c)]};
}
Quantity Domain_Quantity(Magnetic_Domain_Record& d, int c) {
    return {d.Population[std::size_t(c)], d.Population_Code[std::size_t(c)], nullptr,
            &d.Population_Param_Number[std::size_t(c)]};
}
Quantity Profile_Quantity(Phase_Pattern_Record& r, int s) {
    return {r.Profile_Value[std::size_t(s)], r.Profile_Code[std::size_t(s)],
            &r.Profile_Param_Number[std::size_t(s)], nullptr};
}
Quantity Pattern_Quantity(Pattern_Record& r, int s) {
    return {r.Pattern_Value[std::size_t(s)], r.Pattern_Code[std::size_t(s)],
            &r.Pattern_Param_Number[std::size_t(s)], nullptr};
}

// Every quantity of the five tables, in the order the automatic numbering hands out new
// numbers: the places of every pattern; then per phase its profile slots in every
// pattern, its propagation-vector components, its domain populations and its atoms.
template <class F>
void For_Each_Quantity(Refinement_Job& job, F&& f) {
    const int npatt = Pattern_Count(job);
    const int nph = Phase_Count(job);
    for (int q = 1; q <= npatt; ++q) {
        Pattern_Record& r = job.Per_Pattern_Block[std::size_t(q - 1)];
        for (int s = 0; s < Pattern_Parameter_Slots; ++s) f(Pattern_Quantity(r, s));
    }
    for (int p = 1; p <= nph; ++p) {
        Phase_Record& ph = job.Phase[std::size_t(p - 1)];
        for (int q = 1; q <= npatt; ++q) {
            Phase_Pattern_Record& r = job.Per_Pattern_Block[std::size_t(q - 1)].Phase[std::size_t(p - 1)];
            for (int s = 0; s < Profile_Slots; ++s) f(Profile_Quantity(r, s));
        }
        for (int k = 0; k < Vector_Count(ph); ++k)
            for (int c = 0; c < 3; ++c) f(Vector_Quantity(ph, k, c));
        if (Magnetic_Domain_Set_Record* set = Domain_Set_Of(job, ph)) {
            for (int d = 0; d < Domain_Count(*set); ++d)
                for (int c = 0; c < 2; ++c) f(Domain_Quantity(set->Domain[std::size_t(d)], c));
        }
        const Phase_Atom_Span atoms = Phase_Atoms(job, p);
        for (int i = 0; i < atoms.Count; ++i)
            for (int s = 0; s < Atom_Parameter_Slots; ++s) f(Atom_Quantity(job.Atom[std::size_t(atoms.First + i)], s));
    }
}

// VALX(n), or nothing when n is outside the allocated array.
float* Parameter_Value(Refinement_Job& job, int n) {
    auto& valx = job.Parameter_Arrays.VALX;
    if (n < 0 || static_cast<std::size_t>(n) >= valx.size()) return nullptr;
    return &valx[std::size_t(n)];
}

void Report_Code_Beyond_Limit(Refinement_Job& job, float code) {
    const std::string first = "                        Error in a code: " + runtime::Format("(F12.2)", code);
    const std::string second =
        "    The maximum number of parameters is: " + runtime::Format("(I4)", job.Refinement_Limits.MaxPARAM);
    RCF_Reader::Set_RCF_Error(RCF_Reader::RCF_Reader_Error, {first, second});
}

// Decodes one quantity and seeds its parameter's value: the first quantity with a positive
// multiplier gives an unset parameter its start. False, with the error state set, for a
// code beyond MaxPARAM (the quantity then keeps its codeword).
bool Decode_Quantity(Refinement_Job& job, const Quantity& x, int& highest) {
    const Codeword_Parts c = Split_Codeword(x.Code);
    if (c.Number > job.Refinement_Limits.MaxPARAM) {
        Report_Code_Beyond_Limit(job, x.Code);
        return false;
    }
    highest = std::max(highest, c.Number);
    x.Set_Number(c.Number);
    x.Code = c.Multiplier;
    if (float* v = Parameter_Value(job, c.Number); v && std::fabs(*v) <= Seed_Threshold && c.Multiplier > 0.0f)
        *v = x.Value;
    return true;
}

// Helix of a phase with Cartesian-like moments (Jbt 1): Iz such that the imaginary moment is
// perpendicular to the real one in the cell's metric, components along the cell axes:
// R.I = sum_ij R_i I_j cos(angle between axes i and j) = 0, solved for Iz. Where that has
// no solution (R has no component out of the a-b plane in that metric) Iz keeps its value.
void Perpendicular_Iz(Atom_Record& a, double cos_alpha, double cos_beta, double cos_gamma) {
    const double rx = a.Param[5], ry = a.Param[6], rz = a.Param[7];
    const double ix = a.Param[8], iy = a.Param[9];
    const double den = rx * cos_beta + rz + ry * cos_alpha;
    const double num = ix * rx + iy * ry + (iy * rx + ix * ry) * cos_gamma + (ix * cos_beta + iy * cos_alpha) * rz;
    if (std::fabs(den) > 1.0e-12 * std::max({std::fabs(rx), std::fabs(ry), std::fabs(rz), 1.0e-30})) {
        const double iz = -num / den;
        if (std::isfinite(iz)) a.Param[10] = static_cast<float>(iz);
    }
    a.Code[10] = 0.0f;
    a.Param_Number[10] = 0;
}

// Helix of a phase with spherical moments (Jbt -1): Iphi (and, far from the real moment's
// theta, Itheta) such that the imaginary moment is perpendicular to the real one:
// sin t1 sin t2 cos(dphi) + cos t1 cos t2 = 0, so cos(dphi) = -cot t1 cot t2. Beyond the
// range of a cosine the nearest end is taken (the closest the two can come to it).
void Perpendicular_Iphi(Atom_Record& a) {
    const double rphi = a.Param[6], rtheta = a.Param[7], itheta = a.Param[10];
    if (std::fabs(rtheta - itheta) > 90.0) {
        a.Param[9] = a.Param[6];
        a.Param[10] = static_cast<float>(rtheta + 90.0);
    } else {
        const double num = -std::cos(rtheta * Degree) * std::cos(itheta * Degree);
        const double den = std::sin(rtheta * Degree) * std::sin(itheta * Degree);
        double c = 0.0;
        if (std::fabs(den) > 1.0e-12) c = num / den;
        else if (std::fabs(num) > 1.0e-12) c = (num > 0.0) == (den >= 0.0) ? 1.0 : -1.0;
        c = std::clamp(c, -1.0, 1.0);
        a.Param[9] = static_cast<float>(rphi + std::acos(c) / Degree);
    }
    a.Code[9] = 0.0f;
    a.Param_Number[9] = 0;
}

// Propagation vectors and domain populations of one phase (decoding step 3, after the
// atoms). False when a code beyond MaxPARAM ended the decoding.
bool Decode_Phase_Vectors_And_Domains(Refinement_Job& job, Phase_Record& ph, int& highest) {
    for (int k = 0; k < Vector_Count(ph); ++k)
        for (int c = 0; c < 3; ++c) {
            const Quantity x = Vector_Quantity(ph, k, c);
            if (ph.Phase_Without_Refined_Pattern) x.Code = 0.0f;
            if (!Decode_Quantity(job, x, highest)) return false;
        }
    Magnetic_Domain_Set_Record* set = Domain_Set_Of(job, ph);
    if (!set) return true;
    const int n = Domain_Count(*set);
    if (n == 0) return true;
    // The populations add up to one: the last domain's follows from the others. Without
    // chirality domains there is no chirality population at all.
    if (!set->Chirality) {
        for (int d = 0; d < n; ++d) set->Domain[std::size_t(d)].Population_Code[1] = 0.0f;
        set->Domain[std::size_t(n - 1)].Population_Code[0] = 0.0f;
    } else {
        set->Domain[std::size_t(n - 1)].Population_Code[1] = 0.0f;
    }
    for (int d = 0; d < n; ++d)
        for (int c = 0; c < (set->Chirality ? 2 : 1); ++c)
            if (!Decode_Quantity(job, Domain_Quantity(set->Domain[std::size_t(d)], c), highest)) return false;
    return true;
}

// Decoding steps 2 to 4: per-phase flags, every phase's atoms, vectors and domains, then
// every pattern's profile slots and places. highest gets the highest number met.
void Decode_All_Tables(Refinement_Job& job, int& highest) {
    highest = 0;
    const int npatt = Pattern_Count(job);
    const int nph = Phase_Count(job);
    for (int p = 1; p <= nph; ++p) {
        bool refined = false;
        for (int q = 1; q <= npatt; ++q)
            if (job.Per_Pattern_Block[std::size_t(q - 1)].Phase[std::size_t(p - 1)].Contribution != 0 && Pattern_Refined(job, q))
                refined = true;
        job.Phase[std::size_t(p - 1)].Phase_Without_Refined_Pattern = !refined;
    }
    for (int p = 1; p <= nph; ++p) {
        Phase_Record& ph = job.Phase[std::size_t(p - 1)];
        const Phase_Atom_Span atoms = Phase_Atoms(job, p);
        // A faulty atom code ends only this phase's atoms.
        Decode_Phase_Atom_Codes(job, p, atoms.Count, atoms.First, highest, ph.Phase_Without_Refined_Pattern);
        if (!Decode_Phase_Vectors_And_Domains(job, ph, highest)) return;
    }
    for (int q = 1; q <= npatt; ++q) {
        Pattern_Record& r = job.Per_Pattern_Block[std::size_t(q - 1)];
        const bool excluded = !Pattern_Refined(job, q);
        for (int p = 1; p <= nph; ++p)
            for (int s = 0; s < Profile_Slots; ++s) {
                const Quantity x = Profile_Quantity(r.Phase[std::size_t(p - 1)], s);
                if (excluded) x.Code = 0.0f;
                if (!Decode_Quantity(job, x, highest)) return;
            }
        for (int s = 0; s < Pattern_Parameter_Slots; ++s) {
            const Quantity x = Pattern_Quantity(r, s);
            if (excluded) x.Code = 0.0f;
            // The automatic numbering numbers what is refined: a background point held by an
            // excluded region loses its code before, so that it leaves no gap.
            if (job.Job.Aut && s >= Background_First_Slot &&
                Background_Point_Held_By_Excluded_Region(job, r, s - Background_First_Slot))
                x.Code = 0.0f;
            if (!Decode_Quantity(job, x, highest)) return;
        }
    }
}

bool Reading_Failed() { return LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code != 0; }

}  // namespace

bool Background_Point_Held_By_Excluded_Region(const Refinement_Job& job, const Pattern_Record& r, int i) {
    if (job.Job.Cry != 0 || r.Int || !r.Background_Refined) return false;
    // A background given by points (the same test as the report's).
    if (!(r.Nba >= 2 && (r.Nba_Sign >= 0 || r.Nba >= 6))) return false;
    if (i < 0 || i >= std::clamp(r.Nba, 0, Max_Background_Points)) return false;
    const float position = r.Background_Position[std::size_t(i)];
    for (int j = 0; j < std::clamp(r.Nex, 0, Max_Excluded_Regions); ++j)
        if (r.LowT[std::size_t(j)] <= position && position <= r.HighT[std::size_t(j)]) return true;
    return false;
}

Codeword_Parts Split_Codeword(float code) {
    const float a = std::fabs(code);
    const float q = a / 10.0f;
    if (!(q < static_cast<float>(Number_Ceiling))) return {Number_Ceiling, 0.0f};
    const int n = static_cast<int>(q);
    const float m = a - 10.0f * static_cast<float>(n);
    return {n, code < 0.0f ? -m : m};
}

float Make_Codeword(int number, float multiplier) {
    const float c = 10.0f * static_cast<float>(number) + std::fabs(multiplier);
    return multiplier < 0.0f ? -c : c;
}

float Written_Codeword(const Refinement_Job& job, int number, float multiplier) {
    if (number == 0) return job.Job.Aut ? multiplier : 0.0f;
    return Make_Codeword(number, multiplier);
}

bool Decode_Phase_Atom_Codes(Refinement_Job& job, int phase, int n_atoms, int atoms_before, int& highest, bool clear) {
    if (phase < 1 || phase > Max_Phases) return true;
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const int jbt = ph.Jbt;
    if (Stored_Intensities(Phase_Kind_Of(jbt))) return true;
    const bool helix = ph.Hel == 1;
    double cos_alpha = 0.0, cos_beta = 0.0, cos_gamma = 0.0;
    if (helix) {
        const auto& cell = job.Per_Pattern_Block[0].Phase[std::size_t(phase - 1)].Profile_Value;
        cos_alpha = std::cos(cell[8] * Degree);
        cos_beta = std::cos(cell[9] * Degree);
        cos_gamma = std::cos(cell[10] * Degree);
    }
    int& level = ph.Atom_Line_Level;
    level = 0;
    const int first = std::clamp(atoms_before, 0, Max_Atoms);
    const int count = std::clamp(n_atoms, 0, Max_Atoms - first);
    for (int i = first; i < first + count; ++i) {
        Atom_Record& a = job.Atom[std::size_t(i)];
        if (a.N_t == 2 || a.N_t == 3) level = std::max(level, 1);
        if (a.N_t == 4 || a.N_t == 5) level = std::max(level, 3);
        for (int s = 0; s < Atom_Parameter_Slots; ++s) {
            const Quantity x = Atom_Quantity(a, s);
            if (clear) x.Code = 0.0f;
            if (!Decode_Quantity(job, x, highest)) return false;
            // An imaginary moment component in use (slots 9 to 11).
            if (s >= 8 && s <= 10 && !Positive_Form_Of(jbt, Phase_Kind::Rigid_Body) && std::fabs(x.Value) >= 1.0e-9f)
                level = std::max(level, 2);
        }
        if (helix && Positive_Form_Of(jbt, Phase_Kind::Magnetic) && a.Param_Number[7] != 0)
            Perpendicular_Iz(a, cos_alpha, cos_beta, cos_gamma);
        if (helix && Negative_Form_Of(jbt, Phase_Kind::Magnetic) && a.Param_Number[6] != 0) Perpendicular_Iphi(a);
    }
    if (Phase_Kind_Of(jbt) == Phase_Kind::Rigid_Body) level = std::max(level, 1);
    return true;
}

void Decode_Refinement_Codes_Only(Refinement_Job& job, int& highest) { Decode_All_Tables(job, highest); }

void Decode_Refinement_Codes(Refinement_Job& job) {
    const bool restore = !job.Job.Aut && job.Job.N_Refined_Parameters == 0;
    int refined_patterns = 0;
    for (int q = 1; q <= Pattern_Count(job); ++q) refined_patterns += Pattern_Refined(job, q) ? 1 : 0;
    // An excluded pattern leaves gaps in the numbering, which only the automatic mode closes.
    if (refined_patterns < Pattern_Count(job)) job.Job.Aut = true;

    int highest = 0;
    Decode_All_Tables(job, highest);
    job.Job.Codes_Decoded = true;
    if (Reading_Failed()) return;
    if (job.Job.Aut) Renumber_Refinement_Codes(job, highest);
    job.Maximum_Lcode = highest;
    if (restore) {
        job.Job.N_Refined_Parameters = 0;
        job.Job.Aut = false;
    }
}

void Renumber_Refinement_Codes(Refinement_Job& job, int highest) {
    // Decoded numbers never pass MaxPARAM.
    const int t = std::clamp(highest, 0, std::max(job.Refinement_Limits.MaxPARAM, 0));
    // a. Holes: numbers 1 .. t that no quantity refers to, ascending.
    std::vector<int> users(std::size_t(t) + 1, 0);
    For_Each_Quantity(job, [&](const Quantity& x) {
        const int n = x.Number();
        if (n >= 1 && n <= t) ++users[std::size_t(n)];
    });
    std::vector<int> holes;
    for (int n = 1; n <= t; ++n)
        if (users[std::size_t(n)] == 0) holes.push_back(n);
    const int used = t - static_cast<int>(holes.size());

    // b. New numbers for bare multipliers: holes first, then t + 1, t + 2, ... A bare code
    // above 1 stands for the multiplier less one (2.0 asks for multiplier 1.0).
    std::size_t next_hole = 0;
    int last = t;
    int added = 0;
    bool beyond_limit = false;
    For_Each_Quantity(job, [&](const Quantity& x) {
        if (beyond_limit || x.Number() != 0 || std::fabs(x.Code) <= Bare_Code_Threshold) return;
        float m = x.Code;
        if (std::fabs(m) > 1.001f) m = std::copysign(std::fabs(m) - 1.0f, m);
        const int n = next_hole < holes.size() ? holes[next_hole] : last + 1;
        if (n > job.Refinement_Limits.MaxPARAM) {
            // No room for another parameter: reported like a code beyond the limit.
            Report_Code_Beyond_Limit(job, Make_Codeword(n, m));
            beyond_limit = true;
            return;
        }
        if (next_hole < holes.size()) ++next_hole;
        else last = n;
        x.Code = m;
        x.Set_Number(n);
        if (float* v = Parameter_Value(job, n)) *v = x.Value;
        ++added;
    });
    if (beyond_limit) return;

    // c. The count, and the compaction that moves the highest numbers into the holes left.
    if (next_hole == holes.size()) {
        job.Job.N_Refined_Parameters = last;
        return;
    }
    const int count = used + added;
    job.Job.N_Refined_Parameters = count;
    if (count >= t) return;
    // The numbers t, t - 1, ... above the count, each in use going to the lowest hole not
    // yet filled; one walk then moves them all.
    std::vector<int> moved_to(std::size_t(t) + 1, 0);
    std::size_t fill = next_hole;
    for (int n = t; n > count && fill < holes.size(); --n)
        if (users[std::size_t(n)] > 0) moved_to[std::size_t(n)] = holes[fill++];
    For_Each_Quantity(job, [&](const Quantity& x) {
        const int n = x.Number();
        if (n < 1 || n > t || moved_to[std::size_t(n)] == 0) return;
        const int hole = moved_to[std::size_t(n)];
        x.Set_Number(hole);
        if (x.Code > 0.0f)
            if (float* v = Parameter_Value(job, hole)) *v = x.Value;
    });
}

void Rebuild_Refinement_Codewords(Refinement_Job& job) {
    For_Each_Quantity(job, [&](const Quantity& x) { x.Code = Written_Codeword(job, x.Number(), x.Code); });
    job.Job.Codes_Decoded = false;
}

void Flag_Phases_Without_Atom_Codes(Refinement_Job& job) {
    for (int p = 1; p <= Phase_Count(job); ++p) {
        Phase_Record& ph = job.Phase[std::size_t(p - 1)];
        bool coded = false;
        const Phase_Atom_Span atoms = Phase_Atoms(job, p);
        for (int i = atoms.First; i < atoms.First + atoms.Count && !coded; ++i)
            for (int n : job.Atom[std::size_t(i)].Param_Number)
                if (n != 0) coded = true;
        if (Phase_Kind_Of(ph) == Phase_Kind::Rigid_Body || Phase_Kind_Of(ph) == Phase_Kind::Symmetry_Modes) {
            const auto& numbers = job.Per_Pattern_Block[0].Phase[std::size_t(p - 1)].Profile_Param_Number;
            const int last = std::min(Standard_Profile_Slots + std::max(ph.Furth, 0), Profile_Slots);
            for (int s = Standard_Profile_Slots; s < last; ++s)
                if (numbers[std::size_t(s)] != 0) coded = true;
        }
        if (!coded) ph.Phase_Without_Atom_Codes = true;
    }
}

int Highest_Codeword_Number(Refinement_Job& job) {
    int highest = 0;
    For_Each_Quantity(job, [&](const Quantity& x) { highest = std::max(highest, Split_Codeword(x.Code).Number); });
    return highest;
}

int Parameter_Number_Users(Refinement_Job& job, int n) {
    int users = 0;
    For_Each_Quantity(job, [&](const Quantity& x) { users += (n != 0 && x.Number() == n) ? 1 : 0; });
    return users;
}

void Move_Parameter_Number(Refinement_Job& job, int from, int to) {
    if (from == to || from < 1 || to < 1) return;
    For_Each_Quantity(job, [&](const Quantity& x) {
        if (x.Number() == from) x.Set_Number(to);
    });
    auto& a = job.Parameter_Arrays;
    // VALX and SVALX start at parameter 0; the other arrays at parameter 1.
    const auto move = [](auto& array, int f, int t) {
        if (f >= 0 && t >= 0 && std::size_t(f) < array.size() && std::size_t(t) < array.size())
            array[std::size_t(t)] = array[std::size_t(f)];
    };
    move(a.VALX, from, to);
    move(a.SVALX, from, to);
    move(a.NAMPAR, from - 1, to - 1);
    move(a.VLIM1, from - 1, to - 1);
    move(a.VLIM2, from - 1, to - 1);
    move(a.NUMPAR, from - 1, to - 1);
    for (int i = 0; i < std::min<int>(std::max(job.Job.Nre, 0), int(a.ILI.size())); ++i)
        if (a.ILI[std::size_t(i)] == from) a.ILI[std::size_t(i)] = to;
    for (int r = 0; r < std::clamp(job.Job.NLI, 0, Max_Linear_Restraints); ++r)
        for (int& p : job.Job.Linear_Restraint[std::size_t(r)].Param_Number)
            if (p == from) p = to;
}

}  // namespace Refinement_Model
