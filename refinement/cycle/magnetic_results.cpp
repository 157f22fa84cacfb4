// Write_Magnetic_Cycle_Results: the magnetic step of the cycle results for one phase. The
// domain populations are shifted and renormalised, the magnetic atoms follow a symmetry-mode
// phase when the job has one, the magnetic kinds of each atom are shifted and kept in their
// ranges, helices are kept perpendicular, and the derived moments are computed for the
// listing. No quantity divides by zero: a vanishing modulus or denominator is met by its limit.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "refinement/cycle/cycle_results.hpp"
#include "refinement/cycle/cycle_results_internal.hpp"
#include "refinement/cycle/magnetic_results_internal.hpp"
#include "refinement/cycle/shift_limits.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

constexpr float Degrees_To_Radians = 0.017453292f;
// Shared floor for moment moduli: below it a deviation is given as 0, and an imaginary modulus is
// left out of the results.
constexpr float Tiny_Modulus = 1.0e-12f;


// A label in its six columns.
std::string Label_6(std::string_view label) {
    // Labels are compared as whole strings, so padding makes "Fe1" equal to "Fe1   ". Characters
    // beyond the sixth are dropped and cannot tell two atoms apart.
    std::string text(label.substr(0, 6));
    text.resize(6, ' ');
    return text;
}

// The number of atoms in the phases before this one, which is also the 0-based index of its first
// atom in job.Atom. With Nat of 4 and 6 in phases 1 and 2, phase 3 starts at 10; phase 1 gives 0.
// A negative Nat counts as 0.
int First_Atom_Of(Refinement_Job& job, int phase) {
    int offset = 0;
    for (int p = 1; p < phase; ++p) offset += std::max(job.Phase[std::size_t(p - 1)].Nat, 0);
    return offset;
}

// v - 360 int(v/360): the sign of v is kept.
float Reduce_360(float v) { return v - 360.0f * std::trunc(v / 360.0f); }
// v - int(v): the sign of v is kept.
float Fractional_Part(float v) { return v - std::trunc(v); }

// The integer part of a parameter number held as a real.
int Held_Number(float x) {
    // The negated comparison also catches NaN. Converting a NaN or a value outside the int range
    // would be undefined behaviour, so such a number is read as 0.
    if (!(std::fabs(x) < 2.0e9f)) return 0;
    return static_cast<int>(x);
}

// Cosines of the phase's cell angles in the first refined pattern it contributes to.
Cell_Cosines Phase_Cosines(Refinement_Job& job, int phase) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    // The phase's own cell angles stand when no pattern passes the test below.
    std::array<float, 3> angles{ph.Cell.Angles[0], ph.Cell.Angles[1], ph.Cell.Angles[2]};
    for (int p = 1; p <= Model_View_Pattern_Count(job); ++p) {
        const Pattern_Record& r = job.Per_Pattern_Block[std::size_t(p - 1)];
        const Phase_Pattern_Record& pp = r.Phase[std::size_t(phase - 1)];
        if (r.Pattern_Flag == 0 || pp.Contribution == 0) continue;
        angles = {pp.Direct_Cell[3], pp.Direct_Cell[4], pp.Direct_Cell[5]};
        break;
    }
    return {std::cos(angles[0] * Degrees_To_Radians), std::cos(angles[1] * Degrees_To_Radians),
            std::cos(angles[2] * Degrees_To_Radians)};
}

// Step A: the domain populations, then the last one set so that they sum to 1.
void Shift_Domain_Populations(Refinement_Job& job, Magnetic_Domain_Set_Record& set, int& count,
                              std::span<Logical_Flag> stored) {
    Domain_Population_Results& domain_work = job.Cycle_Work.Domain_Populations;
    // The count is limited to the size of the record, since it indexes both the set and the work
    // arrays.
    const int domains = std::clamp(set.N_Domains, 0, Max_Domains);
    for (int i = 1; i <= domains; ++i) {
        Magnetic_Domain_Record& d = set.Domain[std::size_t(i - 1)];
        for (std::size_t j = 0; j < 2; ++j) {
            const int n = Held_Number(d.Population_Param_Number[j]);
            const float m = d.Population_Code[j];
            float& value = d.Population[j];
            const Refined_Shift r = Shift_Refined_Quantity(job, value, n, m, job.Job.R_pr, count);
            // The populations keep the sign of their multiplier in their deviation.
            const float sigma = m < 0.0f ? -r.Sigma : r.Sigma;
            domain_work.Shift[std::size_t(i - 1)][j] = r.Shift;
            domain_work.Sigma[std::size_t(i - 1)][j] = sigma;
            Store_Refined_Values(job, stored, n, m, value, Refined_Shift{r.Shift, sigma});
        }
    }
    // Without domains the index domains - 1 below would wrap around as an unsigned number.
    if (domains < 1) return;
    auto pop = [&](int i, int j) -> float& { return set.Domain[std::size_t(i - 1)].Population[std::size_t(j - 1)]; };
    float sum = 0.0f;
    // Without chirality the first column alone sums to 1. With three domains at 0.5 and 0.3, the
    // last becomes 0.2, whatever it held before.
    if (!set.Chirality) {
        for (int i = 1; i < domains; ++i) sum += pop(i, 1);
        pop(domains, 1) = 1.0f - sum;
    } else {
        // With chirality both columns share the sum, and the second population of the last domain
        // takes the remainder. Two domains with 0.3 and 0.3 in the first column and 0.2 for the
        // first chiral one give 1 - 0.6 - 0.2 = 0.2.
        for (int i = 1; i <= domains; ++i) sum += pop(i, 1);
        float chiral = 0.0f;
        for (int i = 1; i < domains; ++i) chiral += pop(i, 2);
        pop(domains, 2) = 1.0f - sum - chiral;
    }
}

// Step B: the positions of the atoms of the first earlier symmetry-mode phase whose name
// carries "magph" and its own number, displaced by the current mode amplitudes. False when
// there is none.
// Positions and labels of the atoms of the symmetry-mode phase the magnetic atoms follow;
// rebuilt at every call (the job's vectors keep their room between calls).
bool Build_Mode_Positions(Refinement_Job& job, int phase) {
    std::vector<Real3>& mode_positions = job.Cycle_Work.Mode_Positions;
    std::vector<std::string>& mode_labels = job.Cycle_Work.Mode_Labels;
    // Cleared before the early return, so that a false result leaves no positions of another phase
    // behind.
    job.Cycle_Work.Mode_Positions.clear();
    job.Cycle_Work.Mode_Labels.clear();
    if (!job.Job.Modes_Used || phase <= 1) return false;
    for (int i = 1; i < phase; ++i) {
        const Phase_Record& ph = job.Phase[std::size_t(i - 1)];
        if (Phase_Kind_Of(ph) != Phase_Kind::Symmetry_Modes) continue;
        std::string tag = "magph" + std::to_string(i);
        // The blank ends a one-digit number: phase 1 looks for "magph1 " and so does not match a
        // name that carries "magph12".
        tag.resize(std::max<std::size_t>(tag.size(), 7), ' ');
        std::string name = ph.Phase_Name;
        // Without this padding a tag at the very end of the name would lack its closing blank and
        // not be found.
        name.resize(std::max<std::size_t>(name.size(), 164), ' ');  // the blank-padded name field
        if (name.find(tag) == std::string::npos) continue;

        // Offset and count are both cut to the atom table, so that first + t - 1 below stays
        // inside it even when the phase counts add up to more.
        const int first = std::min(First_Atom_Of(job, i), Max_Atoms);
        const int nat = std::clamp(ph.Nat, 0, Max_Atoms - first);
        const bool held = job.Mode_Vector_Table.Allocated() && i <= job.Mode_Vector_Table.Columns;
        // Without a mode table that covers this phase there are no entries, and the atoms are
        // taken over at their undisplaced positions.
        const int entries = held ? std::clamp(ph.N_vector_modes, 0, job.Mode_Vector_Table.Rows) : 0;
        // The amplitudes are read from the first pattern, whichever patterns the phase contributes
        // to.
        const Phase_Pattern_Record& amplitudes = job.Per_Pattern_Block[0].Phase[std::size_t(i - 1)];
        mode_positions.resize(std::size_t(nat));
        mode_labels.resize(std::size_t(nat));
        for (int t = 1; t <= nat; ++t) {
            const Atom_Record& a = job.Atom[std::size_t(first + t - 1)];
            Real3& x = mode_positions[std::size_t(t - 1)];
            x = {a.Param[0], a.Param[1], a.Param[2]};
            mode_labels[std::size_t(t - 1)] = Label_6(a.Atom);
            for (std::size_t j = 0; j < 3; ++j) {
                for (int e = 1; e <= entries; ++e) {
                    const Mode_Vector_Record& v = job.Mode_Vector_Table.At(e, i);
                    if (Label_6(v.Atm) != mode_labels[std::size_t(t - 1)]) continue;
                    // Amplitude Nm is the phase's further parameter Nm (profile slot 97 + Nm).
                    if (v.Nm < 1 || v.Nm > Max_Mode_Amplitudes) continue;
                    const float amplitude = amplitudes.Profile_Value[std::size_t(Standard_Profile_Slots + v.Nm - 1)];
                    const float component = j == 0 ? v.Vx : (j == 1 ? v.Vy : v.Vz);
                    // Entries with the same label add up, so an atom may be moved by several
                    // modes. A coefficient of 0.5, a component of 1 and an amplitude of 0.02 move
                    // a coordinate from 0.10 to 0.11.
                    x[j] += v.Coeff * component * amplitude;
                }
            }
        }
        // The search ends at the first phase that matches, even if that phase has no atoms.
        return true;
    }
    return false;
}

// Overwrites the three coordinates of the magnetic atom with those of the mode atom of the same
// label. The first match wins where labels repeat, and an atom without a match keeps its own
// position.
void Copy_Mode_Position(const Refinement_Job& job, Atom_Record& a) {
    const std::vector<Real3>& mode_positions = job.Cycle_Work.Mode_Positions;
    const std::vector<std::string>& mode_labels = job.Cycle_Work.Mode_Labels;
    const std::string label = Label_6(a.Atom);
    for (std::size_t t = 0; t < mode_labels.size(); ++t) {
        if (mode_labels[t] != label) continue;
        for (std::size_t j = 0; j < 3; ++j) a.Param[j] = mode_positions[t][j];
        return;
    }
}

// Step C: the atom's propagation vector is equivalent to its opposite.
bool K_Equivalent(const Phase_Record& ph, const Atom_Record& a) {
    const int v = a.Vek;
    if (v == 0) return false;
    int vector = v;
    // A negative Vek is turned into a place in the vector table. With Nvk = 4 and Vek = -1 this is
    // place 3 when Minus_K_Distinct is 'Y', and place 2 otherwise.
    if (v < 0) vector = ph.Minus_K_Distinct == 'Y' ? ph.Nvk / 2 - v : -v + 1;
    if (vector < 1 || vector > Max_Operators) return false;
    return ph.K_Is_Minus_K_Vector[std::size_t(vector - 1)] == 1;
}

// The range rules of kind k just shifted.
void Keep_In_Range(const Phase_Record& ph, int negative_jbt, Atom_Record& a, int k) {
    // Kinds are numbered from 1, so v(6) is Param[5].
    auto v = [&](int kind) -> float& { return a.Param[std::size_t(kind - 1)]; };
    // This form has its own rules and returns before the others. Kinds 6 and 7 are held away from
    // zero: a magnitude under 0.0001 becomes +0.0001, even if it was negative. Kinds 8 to 10 are
    // angles in degrees.
    if (ph.Hel == 2) {
        if (std::fabs(v(6)) < 1.0e-4f) v(6) = 1.0e-4f;
        if (std::fabs(v(7)) < 1.0e-4f) v(7) = 1.0e-4f;
        if (k == 8 || k == 9 || k == 10) v(k) = Reduce_360(v(k));
        return;
    }
    // In the spherical form kinds 6 and 9 are moduli and kind 12 is a fraction, so these three are
    // not reduced as angles. An angle of 370 becomes 10, and -370 becomes -10.
    if (negative_jbt == 1 && k > 6 && k != 9 && k != 12) v(k) = Reduce_360(v(k));
    if (Negative_Form(ph.Jbt)) {
        if (std::fabs(v(6)) < 0.001f) v(6) = 0.001f;
        if (k == 12) v(12) = Fractional_Part(v(12));
    } else if (Positive_Form_Of(ph.Jbt, Phase_Kind::Conical_Magnetic)) {
        if (k == 7 || k >= 9) v(k) = Reduce_360(v(k));
    } else if (k == 12) {
        v(12) = Fractional_Part(v(12));
    }
}

// Step D: kinds 6 .. last of one atom.
void Shift_Magnetic_Kinds(Refinement_Job& job, const Phase_Record& ph, int negative_jbt, Atom_Record& a, int last,
                          int& count, std::span<Logical_Flag> stored) {
    Magnetic_Atom_Results& atom_work = job.Cycle_Work.Magnetic_Atom;
    // Codes, parameter numbers and values are indexed from 0 by s, while the shifts and deviations
    // in the work record are indexed by the kind number k itself.
    for (int k = 6; k <= last; ++k) {
        const auto s = std::size_t(k - 1);
        const int n = a.Param_Number[s];
        const float m = a.Code[s];
        const Refined_Shift r = Shift_Refined_Quantity(job, a.Param[s], n, m, job.Job.R_at, count);
        atom_work.Shift[std::size_t(k)] = r.Shift;
        atom_work.Sigma[std::size_t(k)] = r.Sigma;
        // A kind without a parameter number is neither brought into range nor stored, so a fixed
        // value stays as it was entered.
        if (n == 0) continue;
        // The range rules come before the storing, so that the value handed on is the reduced one
        // and agrees with the atom record.
        Keep_In_Range(ph, negative_jbt, a, k);
        Store_Refined_Values(job, stored, n, m, a.Param[s], r);
    }
}

// Three consecutive kinds starting at kind k: 6 gives the real part of the moment and 9 the
// imaginary part.
Real3 Kinds(const Atom_Record& a, int k) {
    return {a.Param[std::size_t(k - 1)], a.Param[std::size_t(k)], a.Param[std::size_t(k + 1)]};
}

}  // namespace

// RJAC must already hold the inverse that Solve_Normal_Equations writes over the normal matrix.
// Kinds that share a parameter come out fully correlated: with codes 1 and 0.5 on a parameter of
// variance 0.04 their covariance is 0.02. A parameter number outside the matrix is treated like a
// fixed kind.
Covariance_3 Kind_Covariance(Refinement_Job& job, const Atom_Record& atom, int k) {
    const auto& rjac = job.Parameter_Arrays.RJAC;
    Covariance_3 c{};
    for (int s = 0; s < 3; ++s) {
        const int ns = atom.Param_Number[std::size_t(k - 1 + s)];
        if (ns < 1 || ns > rjac.Rows || ns > rjac.Columns) continue;
        for (int t = 0; t < 3; ++t) {
            const int nt = atom.Param_Number[std::size_t(k - 1 + t)];
            if (nt < 1 || nt > rjac.Rows || nt > rjac.Columns) continue;
            c[std::size_t(s)][std::size_t(t)] =
                atom.Code[std::size_t(k - 1 + s)] * atom.Code[std::size_t(k - 1 + t)] * rjac(ns - 1, nt - 1);
        }
    }
    return c;
}

// The modulus comes from the Cartesian components, and its variance from linear propagation. With
// right angles, r = (3, 4, 0) and variances of 0.01, M is 5, the quadratic form is 9 x 0.01 + 16 x
// 0.01 = 0.25, and sM is 0.5 / 5 = 0.1.
Moment_Modulus Cartesian_Moment_Modulus(const Real3& r, const Covariance_3& c, const LTMD_Unit_Cell::Cell_Type& cell,
                                        const Cell_Cosines& q) {
    Real3 reduced{};
    // The components lie along unit vectors, whereas the matrix expects fractions of the cell
    // edges, hence the division. An axis of zero length contributes nothing.
    for (std::size_t j = 0; j < 3; ++j) reduced[j] = cell.Lengths[j] > 0.0f ? r[j] / cell.Lengths[j] : 0.0f;
    float m2 = 0.0f;
    for (std::size_t i = 0; i < 3; ++i) {
        float u = 0.0f;
        for (std::size_t j = 0; j < 3; ++j) u += cell.Cr_Orth_cel[i][j] * reduced[j];
        m2 += u * u;
    }
    Moment_Modulus out;
    out.M = std::sqrt(m2);
    // This is the metric of the unit axes applied to r, that is M times the gradient of M. The
    // missing factor is made up by the division by M at the end.
    const Real3 g{r[0] + r[1] * q.gamma + r[2] * q.beta, r[1] + r[0] * q.gamma + r[2] * q.alpha,
                  r[2] + r[1] * q.alpha + r[0] * q.beta};
    float var = 0.0f;
    for (std::size_t s = 0; s < 3; ++s)
        for (std::size_t t = 0; t < 3; ++t) var += g[s] * g[t] * c[s][t];
    if (var < 0.0f) {
        out.Negative_Variance = true;
        var = std::fabs(var);
    }
    out.sM = out.M >= Tiny_Modulus ? std::sqrt(var) / out.M : 0.0f;
    return out;
}

// Goes from spherical to Cartesian and then to crystal components. The same linear map serves the
// moment and its derivatives, so the deviations follow from the covariance of modulus and angles.
Crystal_Components Spherical_Crystal_Components(float m, float phi, float theta, const Covariance_3& c,
                                                const LTMD_Unit_Cell::Cell_Type& cell) {
    const float d = Degrees_To_Radians;
    const float sp = std::sin(phi * d), cp = std::cos(phi * d);
    const float st = std::sin(theta * d), ct = std::cos(theta * d);
    const Real3 u{m * st * cp, m * st * sp, m * ct};
    // Derivatives by phi and, on the next line, by theta. The factor d makes them per degree, the
    // unit in which the angles are refined and their variances given.
    const Real3 w{d * (-m * st * sp), d * (m * st * cp), 0.0f};
    const Real3 w2{d * (m * ct * cp), d * (m * ct * sp), d * (-m * st)};
    auto crystal = [&](const Real3& x) {
        Real3 y{};
        for (std::size_t s = 0; s < 3; ++s) {
            float sum = 0.0f;
            for (std::size_t j = 0; j < 3; ++j) sum += cell.Orth_Cr_cel[s][j] * x[j];
            // The matrix yields fractions of the cell edges; the edge length turns them into
            // components along unit vectors.
            y[s] = cell.Lengths[s] * sum;
        }
        return y;
    };
    Crystal_Components out;
    out.M = crystal(u);
    const Real3 dphi = crystal(w), dtheta = crystal(w2);
    for (std::size_t s = 0; s < 3; ++s) {
        // The components are proportional to m, so their derivative by m is component over
        // modulus. At a vanishing modulus it is set to 0 instead of dividing.
        const Real3 jac{std::fabs(m) < 1.0e-12f ? 0.0f : out.M[s] / m, dphi[s], dtheta[s]};
        float var = 0.0f;
        for (std::size_t a = 0; a < 3; ++a)
            for (std::size_t b = 0; b < 3; ++b) var += jac[a] * c[a][b] * jac[b];
        out.sM[s] = std::sqrt(std::fabs(var));
    }
    return out;
}

// The scalar product of both parts is numerator + iz x denominator, and iz is chosen to make it
// zero. With right angles, r = (1, 0, 2) and i = (4, 0, any) the numerator is 4 and the
// denominator 2, so iz = -2. The z component passed in i is not used.
bool Perpendicular_Imaginary_Z(const Real3& r, const Real3& i, const Cell_Cosines& q, float& iz) {
    const float denominator = r[0] * q.beta + r[1] * q.alpha + r[2];
    const float numerator =
        r[0] * i[0] + r[1] * i[1] + q.gamma * (r[0] * i[1] + r[1] * i[0]) + r[2] * (i[0] * q.beta + i[1] * q.alpha);
    // Written as a negation so that a NaN denominator is refused as well as a zero one.
    if (!(std::fabs(denominator) > 0.0f)) return false;
    const float value = -numerator / denominator;
    if (!std::isfinite(value)) return false;
    iz = value;
    return true;
}

// Solves sin(Rtheta) sin(Itheta) cos(Iphi - Rphi) + cos(Rtheta) cos(Itheta) = 0 for the azimuth
// and normally leaves itheta alone. With both polar angles at 60 the cosine is -1/3, so iphi lies
// about 109.5 degrees beyond rphi.
void Perpendicular_Spherical_Imaginary(float rphi, float rtheta, float& iphi, float& itheta) {
    // Polar angles more than 90 degrees apart allow no perpendicular azimuth, so the polar angle
    // is replaced too. With rtheta = 20 and itheta = 130, itheta becomes 110 at the azimuth of the
    // real part.
    if (std::fabs(rtheta - itheta) > 90.0f) {
        iphi = rphi;
        itheta = rtheta + 90.0f;
        return;
    }
    // -cot(Rtheta) cot(Itheta) as a ratio, so that a polar angle at 0 or 180 degrees gives
    // its limit instead of an infinite cotangent.
    const double d = double(Degrees_To_Radians);
    const double numerator = std::cos(double(rtheta) * d) * std::cos(double(itheta) * d);
    const double denominator = std::sin(double(rtheta) * d) * std::sin(double(itheta) * d);
    // Stays 0 when numerator and denominator both vanish, which places the imaginary part 90
    // degrees from the real azimuth.
    double argument = 0.0;
    if (std::fabs(denominator) > 1.0e-300)
        argument = -numerator / denominator;
    else if (numerator != 0.0)
        argument = (numerator > 0.0) == !std::signbit(denominator) ? -1.0 : 1.0;
    // Rounding or polar angles without a solution can push the ratio past 1 in magnitude, where
    // acos would return NaN.
    argument = std::clamp(argument, -1.0, 1.0);
    iphi = rphi + float(std::acos(argument) / d);
}

// For an atom the order matters: position, shifts, helix condition, derived moments, listing. Each
// step reads what the earlier ones left in the atom or in the shared work record. The mode
// positions are built once, ahead of the atom loop.
void Write_Magnetic_Cycle_Results(Refinement_Job& job, int nat, int phase, int atom_offset, int& out_of_limits,
                                  int negative_jbt, bool listing, bool final,
                                  std::span<Logical_Flag> stored_this_cycle) {
    Magnetic_Atom_Results& atom_work = job.Cycle_Work.Magnetic_Atom;
    const Domain_Population_Results& domain_work = job.Cycle_Work.Domain_Populations;
    if (phase < 1 || phase > Max_Phases) return;
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Phase_Kind kind = Phase_Kind_Of(ph);

    // Domain populations and their listing.
    if (ph.Domain_Slot >= 1 && ph.Domain_Slot <= Max_Domain_Sets) {
        Magnetic_Domain_Set_Record& set = job.Job.Magnetic_Domain_Set[std::size_t(ph.Domain_Slot - 1)];
        Shift_Domain_Populations(job, set, out_of_limits, stored_this_cycle);
        List_Domain_Populations(set, domain_work, listing, final);
    }

    List_Magnetic_Headings(job, phase, negative_jbt, listing, final);
    const bool follow_modes = Build_Mode_Positions(job, phase);

    // Kinds 13 to 15 are shifted for the conical form, and for Isy = -2 in the Cartesian form;
    // other cases stop at kind 12.
    const int last_kind = (kind == Phase_Kind::Conical_Magnetic || (negative_jbt == 0 && ph.Isy == -2)) ? 15 : 12;
    // The excluded forms are still shifted and listed, but get no helix condition and no derived
    // moments here.
    const bool general =
        kind != Phase_Kind::Conical_Magnetic && ph.Hel != 2 && !(kind == Phase_Kind::Magnetic && ph.Isy == -2);
    const Cell_Cosines cosines = Phase_Cosines(job, phase);
    // Atom numbers are 1-based: an offset of 10 with 4 atoms covers 11 to 14. The upper end is
    // also cut to the atom table.
    const int first = std::clamp(atom_offset, 0, Max_Atoms) + 1;
    const int last = std::min(atom_offset + std::max(nat, 0), Max_Atoms);

    for (int q = first; q <= last; ++q) {
        Atom_Record& a = job.Atom[std::size_t(q - 1)];
        // Atoms with these two values of N_t are passed over entirely: no shift, no mode position,
        // no listing line.
        if (a.N_t == 0 || a.N_t == 2) continue;
        if (follow_modes) Copy_Mode_Position(job, a);
        // The work record is shared by the atoms of the loop. Without the reset, moments that are
        // computed conditionally would carry over from the previous atom, and it must come before
        // Imaginary is set.
        atom_work = Magnetic_Atom_Results{};
        atom_work.Imaginary = !K_Equivalent(ph, a) && ph.Atom_Line_Level == 2;
        Shift_Magnetic_Kinds(job, ph, negative_jbt, a, last_kind, out_of_limits, stored_this_cycle);

        if (general) {
            // Helices: the imaginary part follows the real part.
            if (ph.Hel == 1 && ph.Isy != -2) {
                // The condition is imposed when kind 8, the real z component, has a parameter
                // number. It then rewrites kind 11, the imaginary z component, which keeps its
                // value if no solution exists.
                if (Positive_Form_Of(ph.Jbt, Phase_Kind::Magnetic) && a.Param_Number[7] != 0) {
                    float iz = a.Param[10];
                    if (Perpendicular_Imaginary_Z(Kinds(a, 6), Kinds(a, 9), cosines, iz)) a.Param[10] = iz;
                } else if (Negative_Form_Of(ph.Jbt, Phase_Kind::Magnetic) && a.Param_Number[6] != 0) {
                    // Here kind 7, the real azimuth, decides. Kinds 10 and 11 are passed by
                    // reference and changed in place.
                    Perpendicular_Spherical_Imaginary(a.Param[6], a.Param[7], a.Param[9], a.Param[10]);
                }
            }
            // Derived moments.
            if (negative_jbt == 0) {
                const Moment_Modulus real =
                    Cartesian_Moment_Modulus(Kinds(a, 6), Kind_Covariance(job, a, 6), ph.Cell, cosines);
                if (real.Negative_Variance) Write_Screen_Message(" Something is going wrong in magnetic moment!");
                atom_work.M = real.M;
                atom_work.sM = real.sM;
                if (atom_work.Imaginary) {
                    const Moment_Modulus imag =
                        Cartesian_Moment_Modulus(Kinds(a, 9), Kind_Covariance(job, a, 9), ph.Cell, cosines);
                    // A vanishing imaginary part leaves Mi and sMi at the values of the reset.
                    if (imag.M >= Tiny_Modulus) {
                        atom_work.Mi = imag.M;
                        atom_work.sMi = imag.sM;
                    }
                }
            } else if (final) {
                const Crystal_Components real = Spherical_Crystal_Components(a.Param[5], a.Param[6], a.Param[7],
                                                                             Kind_Covariance(job, a, 6), ph.Cell);
                atom_work.Real_Components = real.M;
                atom_work.Real_Sigmas = real.sM;
                if (atom_work.Imaginary) {
                    const Crystal_Components imag = Spherical_Crystal_Components(a.Param[8], a.Param[9], a.Param[10],
                                                                                 Kind_Covariance(job, a, 9), ph.Cell);
                    atom_work.Imag_Components = imag.M;
                    atom_work.Imag_Sigmas = imag.sM;
                }
            }
        }
        List_Magnetic_Atom(job, phase, q, negative_jbt, atom_work, listing, final);
    }

    if (ph.Mom_Constraints != 0) List_Moment_Restraints(job, phase, listing, final);
    // The positions belong to this phase alone; clearing drops the contents but keeps the capacity
    // for the next call.
    job.Cycle_Work.Mode_Positions.clear();
    job.Cycle_Work.Mode_Labels.clear();
}

}  // namespace Refinement_Cycle
