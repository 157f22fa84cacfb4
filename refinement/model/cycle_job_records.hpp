// Records of the refinement cycle that a job holds (refinement_job.hpp): what the cycle loop
// keeps from one cycle to the next, with the conditioning of the last solution, the job
// clock's state, the routine mode's work lists and the work of the cycle's results.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/large_pages.hpp"
#include "refinement/model/model_array_types.hpp"
#include "refinement/model/model_record_types.hpp"

namespace Refinement_Cycle {

// A correlation of a pair of refined parameters (numbers 1-based, first < second).
struct Correlated_Pair {
    int First = 0, Second = 0;
    double Correlation = 0.0;
};

// The conditioning of the last solution. Correlations come from the inverse V in double
// precision: V(i,j) / sqrt(V(i,i) V(j,j)) for variances of one sign (both negative only in a
// matrix that rounding has made indefinite, where the sign of V(i,i) is taken so that the
// value is that of the direction the data do not determine); a pair of opposite signs has
// none. The relative pivot of parameter i, 1 / (A(i,i) V(i,i)), is 1 minus the squared
// multiple correlation of i with all the others, whatever the scale of the parameters.
struct Normal_Matrix_Diagnosis {
    static constexpr double Correlation_Limit = 0.99;
    // A relative pivot below this leaves fewer than four of the seven digits that a matrix
    // summed in single precision carries: the variance of that parameter means nothing.
    static constexpr double Pivot_Tolerance = 1.0e-4;
    static constexpr int Listed_Pairs = 10;

    int N = 0;
    std::vector<double> Inverse;   // N x N, column-major: the inverse before any scaling
    std::vector<double> Diagonal;  // the matrix's diagonal before the inversion
    double Variance_Scale = 1.0;   // the factor the caller applies to the inverse (RJAC)
    // Pairs above the limit, the most correlated first (at most Listed_Pairs of them), and
    // how many there are in all; without any, the three most correlated pairs.
    std::vector<Correlated_Pair> Pairs;
    int Pairs_Above_Limit = 0;
    std::vector<int> Undetermined;  // parameters whose variance is not positive
    std::vector<int> Weak;          // other parameters with a relative pivot below the tolerance
    bool Near_Singular = false;     // a pair above the limit, or a parameter in Undetermined or Weak

    // The variance of parameter n (1-based) with the caller's scale; NaN outside 1..N.
    double Variance(int n) const;
    double Covariance(int i, int j) const;
};

// A refined parameter that the data of a cycle do not determine: its column of the normal
// matrix is zero, or its solution gave a standard deviation beyond any meaningful range of its
// kind (a coordinate's beyond a cell edge): held at its value (no shift, no standard deviation)
// while the others refine; or its column is a combination of the columns of parameters kept
// before it: the shifts then have no component along that combination (no standard deviation
// of its own). A parameter with a physical bound (an extinction term that cannot go below a
// small positive value) that sits at its bound while the cycle's step would take it beyond is
// held there too (At_Bound): the data do determine it, they want a value the model cannot take.
// A bounded term that had a derivative in earlier cycles and has none now (Carried_Away) was
// taken by their steps where its effect saturates: the data would determine it nearer the fit,
// so it is not counted among those they do not determine.
struct Held_Parameter {
    enum class Reason { No_Derivative, Dependent, Deviation_Beyond_Range, At_Bound, Carried_Away };
    int Number = 0;  // 1-based parameter number
    Reason Why = Reason::No_Derivative;
    std::vector<int> Combination;  // Dependent: the kept parameters its column needs to be made of
    // Dependent: the direction the data do not determine, in the parameters scaled to a unit
    // diagonal of the normal matrix: 1 for this parameter and these (number, coefficient) pairs
    std::vector<std::pair<int, double>> Null_Direction;
    double Deviation = 0.0;  // Deviation_Beyond_Range: the deviation the solution gave;
                             // At_Bound: that of the solution with the parameter free (unscaled)
    double Held_At = 0.0;    // At_Bound: the value it is held at (its bound, or 0 given below it),
    double Wanted = 0.0;     // and the value the solution with it free gives (its whole shift);
                             // Carried_Away: Held_At is its value
};

// What the loop keeps from one cycle to the next within a run (reset at its start).
struct Cycle_Loop_Record {
    std::vector<float> Previous_Shifts;  // the last shift used whole, per parameter
    float Reference_Chi2 = 1.0e38f;      // Chi2 of cycle 1
    float Previous_Chi2 = 1.0e38f;
    float Least_Chi2 = 1.0e38f;          // the smallest Chi2 of the cycles solved so far
    int Least_Chi2_Cycle = 0;            // and its cycle
    int Last_Cycle = 0;                  // the last cycle begun (0 before the first)
    std::string End_Cause;               // why the cycles ended abnormally (empty otherwise)
    bool Negative_Width = false;         // the last pattern computed had a negative width
    int Call_Flag = 0;                   // 0, or 123 for the listing after convergence
    // The conditioning of the last solution, with the inverse in double precision that the
    // standard deviations fall back on (Refined_Parameter_Sigma).
    Normal_Matrix_Diagnosis Conditioning;
    std::vector<Held_Parameter> Held;  // the parameters the last solution held
    // The parameters the last cycle's step pushed against their bounds: held there, or the
    // step shortened so that they reach them, while the solution wants them beyond the bound by
    // more than their standard deviation. A run that ends with any says so (status 1).
    std::vector<int> Pushing_At_Bounds;
    // The bounded terms the last cycle found carried away: held without the derivative they had
    // in an earlier cycle, or their rise shortened while the solution wants them higher by more
    // than their standard deviation. A run that ends with any says so (status 1).
    std::vector<int> Carried_Away;
    std::vector<char> Had_Derivative;  // per parameter: a cycle of the run gave it a derivative
};

// Year, month, day of the month, offset from UTC in minutes, hour, minute, second,
// millisecond (the order of the run time's date-and-time values).
using Date_Time_Values = std::array<int, 8>;

// Where the job clock reads the current local date and time (empty: the system clock).
using Date_Time_Source = std::function<Date_Time_Values()>;

// Where the job clock reads its elapsed-time count: milliseconds of a clock that only moves
// forward, whatever the local time does (empty: the system's monotonic clock).
using Elapsed_Count_Source = std::function<std::int64_t()>;

// The clock's state between calls. The counts come from the monotonic clock in milliseconds
// (rate 1000 counts per second): the run time is their difference, so a change of the local
// time during a job (summer time, a corrected system clock, midnight) does not enter it. The
// printed date and time are the local ones.
struct Job_Clock_Record {
    std::int64_t Start_Count = 0;
    std::int32_t Rate = 0;
    std::int64_t End_Count = 0;
    Date_Time_Values Job_Date_Time_Values{};  // of the last date taken (0: none yet)
};


// How a refined parameter enters the peak of a reflection of one phase in one pattern: through
// the intensity (the stored row is the derivative of the intensity factor), the Gaussian or
// the Lorentzian width, the position (pattern Zero, SyCos, SySin), the mixing parameter, the
// two asymmetry terms, the two axial-divergence parameters, or the Bragg angle (cell and
// wavelength: the position and, through the angle, the widths, the mixing and the asymmetry).
enum class Routine_Parameter_Role : unsigned char {
    Intensity,
    Gaussian_Width,
    Lorentzian_Width,
    Position,
    Mixing,
    Asymmetry_Fa,
    Asymmetry_Fb,
    Axial_S_L,
    Axial_D_L,
    Bragg_Angle,
};

struct Routine_Role_Entry {
    int Number = 0;  // refined-parameter number, 1-based
    Routine_Parameter_Role Role = Routine_Parameter_Role::Intensity;
};

// The refined parameters of a phase in a pattern that are not intensity parameters, each
// number once. A number that serves quantities of several roles (a constraint across roles)
// takes the role of the last group in this order: widths, pattern Zero, SyCos, SySin and
// Lambda, asymmetry, cell, mixing.
struct Routine_Phase_Roles {
    static constexpr int Capacity = 40;
    int Count = 0;
    std::array<Routine_Role_Entry, Capacity> Entry{};
};

// The derivatives formed at one point: DERIV holds their values, `list` the parameter numbers
// touched since the point began (each once, marked with the point's stamp), so that only they
// enter the normal equations. Grown only.
struct Routine_Point_Scratch {
    std::vector<unsigned> mark;
    std::vector<int> list;
    std::vector<float> weight;
    unsigned stamp = 1;
    // per pattern: the point number of the previous call and whether a background
    // coefficient of the pattern is refined (decided again when a new pass over the points begins)
    std::array<int, Refinement_Model::Max_Patterns> previous_point{};
    std::array<bool, Refinement_Model::Max_Patterns> background_refined{};
};

// The derivative rows of the reflections in the overlap slots, as the constant-wavelength
// reflection routine leaves them for the points under each reflection
// (derivative_accumulation.cpp keeps and reads them). The reflections are prepared on one
// thread and their points computed on several: the rows are written before, and only read
// while, the points that need them are computed. Grown only.
struct Reflection_Row_Tag {
    const float* store = nullptr;  // DERSTO's data when the row was stored
    std::uint64_t generation = 0;  // and the allocation it came from
    int n = 0, k = 0, ph = 0, b0 = 0, npar = 0;
    int with_role = -1;            // -1: no row
    int plain = 0, runs = 0;
    int span_first = 0, span_length = 0;  // the parameters of no role, first to last
};
// The entries by slot are sized once per job and written whole then (megabytes for the
// standard limits): on storage offered for large pages.
template <class T>
using Row_Store_Vector = std::vector<T, runtime::Large_Page_Allocator<T>>;
struct Reflection_Row_Store {
    std::int64_t capacity = 0;  // entries per slot: the job's parameter count, in whole spans
    std::vector<Reflection_Row_Tag> tags;
    Row_Store_Vector<int> index;
    Row_Store_Vector<float> value;
    Row_Store_Vector<unsigned char> role;
    Row_Store_Vector<int> run_first, run_length;
    Row_Store_Vector<float> span;  // by slot: the values of no role from span_first on, 0 between them
    std::vector<unsigned char> role_by_parameter;  // no role between calls
};

struct Routine_Role_Store {
    std::vector<Routine_Phase_Roles> roles;
    std::vector<unsigned char> built;
};

struct Routine_Slot_Lists {
    std::vector<int> owner_reflection, owner_pattern, count, numbers;
    std::vector<float> dH, dEta;  // per degree of 2theta
    int stride = 0;
};

// What one call of the cycle's results (Write_Cycle_Results) keeps while it runs: set at the
// start of each call; the phase listings and the cycle's closing lines read it.
struct Cycle_Results_Work {
    // Shift and standard deviation of quantity j (1-based, index j-1) of the block being
    // treated (atom blocks: the atom quantity number).
    std::array<float, Refinement_Model::Profile_Slots> Cycle_Shifts{};
    std::array<float, Refinement_Model::Profile_Slots> Cycle_Sigmas{};
    // One flag per parameter number (n at index n-1), MaxPARAM of them: VALX, SVALX and DVX
    // of n are stored by the first quantity with a positive multiplier met in the cycle (1),
    // or, until one comes, by the first with a negative multiplier (2).
    std::vector<Refinement_Model::Logical_Flag> Stored_This_Cycle;
    // "L.S." or "M.L." (maximum-likelihood weighting), pattern n at index n-1.
    std::array<std::string, Refinement_Model::Max_Patterns> Fit_Method_Label{};
    int Out_Of_Limits = 0;   // parameters a box limit stopped in this cycle
    bool Final = false;      // last cycle or convergence: summary and parameter-file blocks
    bool Listing = false;    // Final, or Sho = 0: the listing-file blocks
    bool Structural = false; // the last phase treated is a structural phase
};

// What the reflection routines of the time-of-flight, energy-dispersive and pseudo-Voigt modes
// leave by overlap slot for the point routine: held by the job, so that the point routine
// reads them on whichever thread computes the point.

// The slopes of a reflection's peak quantities with respect to d and to the cross-over
// argument u (profile 10), kept by overlap slot for the point routine.
struct TOF_Reflection_Slopes {
    float T_d = 0, Sigma2_d = 0, HL_d = 0, Alpha_d = 0, Beta_d = 0;  // position, sigma^2, HL, alpha, beta
    float T_u = 0, Alpha_u = 0, Beta_u = 0;
};

// The widths grow with the reflection's energy E_k = Dtt1 / d, so Dtt1 and the cell move them
// as well as the position. What the reflection routine leaves for the point routine, per
// overlap slot s (0-based): d(HG^2)/dE_k and, for profile 7, d(HL)/dE_k; the profile-5 mixing
// Shape1 + X (S + E_k) adds X. Held in a store grown to MaxOVERL, never per call.
struct Energy_Width_Slopes {
    float Gauss_Square = 0.0f;
    float Lorentz = 0.0f;
    float Mixing = 0.0f;
};

// What a parameter does to a reflection's peak, which fixes the chain factor that turns its
// stored derivative into the derivative of the profile at a point.
enum class PV_Role : unsigned char {
    Intensity,      // scale, atoms, corrections: the row holds dK/dp
    Gauss_Square,   // the row holds K dHG^2/dp (U, V, W, U2, V2, W2, GauSiz, D-HG^2, Del_U)
    Lorentz,        // the row holds K dHL/dp (Y, size, D-HL, Del_Y)
    Lorentz_X,      // X: the row holds K, dHL/dX = tan(theta)
    Strain,         // the fifteen strain coefficients: the row holds K tan(theta) dDST/dp / 2
    Xi,             // the strain mixing xi: the row holds K sqrt|DST| tan(theta)
    Position,       // the row holds K d(2theta)/dp (cell, vectors, Zero, SyCos, SySin, Lambda, shifts)
    Axial_S,        // S_L: the row holds K
    Axial_D,        // D_L: the row holds K
    Asymmetry_A,    // Asy1, Asy3: the row holds -K / tan(theta) or -K / tan(2 theta)
    Asymmetry_B,    // Asy2, Asy4: likewise
};

// The non-zero amounts of one overlap slot's derivative row, each with the parameter number it
// was added to (1-based) and its role, as the reflection routine leaves them next to DERSTO
// for the point routine: the intensity part first, then every profile amount. A number that
// serves quantities of several roles appears once per amount, so that each gets its own
// chain factor; the amounts of a number sum to its DERSTO entry.
struct PV_Slot_Row {
    int Pattern = 0;
    int Reflection = 0;
    int Count = 0;
    float Strain_Sign = 1.0f;  // sign of the strain term DST (HSS holds its root)
    std::vector<int> Number;
    std::vector<float> Value;
    std::vector<PV_Role> Role;
};

// The three stores, by 0-based overlap slot, grown to MaxOVERL once.
struct Reflection_Slot_Store {
    std::vector<TOF_Reflection_Slopes> TOF;
    std::vector<Energy_Width_Slopes> Energy;
    std::vector<PV_Slot_Row> PV;
};

// What one call of the profile results (Write_Profile_Results) leaves for the listing of the
// same call; slot s (1-based) at index s-1, propagation vector i at index i-1.
struct Profile_Results_Work {
    std::array<float, Refinement_Model::Profile_Slots> Profile_Slot_Sigmas{};
    std::array<float, Refinement_Model::Profile_Slots> Profile_Slot_Shifts{};
    std::vector<Refinement_Model::Real3> Kvector_Sigmas;  // grown to the phase's Nvk
    std::vector<Refinement_Model::Real3> Kvector_Shifts;
    std::array<float, 6> Cell_Constants{};       // a, b, c (angstrom), alpha, beta, gamma (degrees)
    std::array<float, 6> Cell_Sigmas{};          // their standard deviations
};

// Shift and standard deviation of global slot k (1-based, index k-1) of the last pattern
// treated by the pattern step of the cycle results; the listing reads them.
struct Pattern_Globals_Work {
    std::array<float, Refinement_Model::Pattern_Parameter_Slots> Cycle_Shifts{};
    std::array<float, Refinement_Model::Pattern_Parameter_Slots> Cycle_Sigmas{};
};

// Domain fractions of the last single-crystal phase listed with domains, 1-based at index
// i-1: the refined ones and the last one as 1 minus their sum.
struct Domain_Fraction_Table {
    std::array<float, 24> Fraction{};
    std::array<float, 24> Sigma{};
};

// One magnetic atom after its shifts: shift and deviation of kind k (6..15) at index k, and
// the derived moments of the general description.
struct Magnetic_Atom_Results {
    std::array<float, 16> Shift{};
    std::array<float, 16> Sigma{};
    // The imaginary part is listed: the atom's vector is not equivalent to -k and the phase's
    // atom lines reach quantities 9..11.
    bool Imaginary = false;
    // Components along the cell axes: moduli of the real and imaginary parts and their
    // standard deviations.
    float M = 0.0f, sM = 0.0f, Mi = 0.0f, sMi = 0.0f;
    // Spherical form: the crystallographic components of the real and imaginary parts and
    // their standard deviations (final cycle only).
    Refinement_Model::Real3 Real_Components{}, Real_Sigmas{}, Imag_Components{}, Imag_Sigmas{};
};

// Shift and deviation of population (i, j) of the phase's domains, domain i at index i-1.
struct Domain_Population_Results {
    std::array<std::array<float, 2>, Refinement_Model::Max_Domains> Shift{};
    std::array<std::array<float, 2>, Refinement_Model::Max_Domains> Sigma{};
};

// Work storage of the elimination of the normal equations, kept between calls so that a
// cycle allocates nothing once the first solution has sized it.
struct Elimination_Work {
    std::vector<double> W;
    std::vector<double> r;
    std::vector<double> s;
    std::vector<int> perm;

    void Size(int n) {
        const std::size_t nn = std::size_t(n);
        if (W.size() < nn * nn) W.resize(nn * nn);
        if (r.size() < nn) r.resize(nn), s.resize(nn), perm.resize(nn);
    }
};

// The work arrays of the cycle's routines that the job keeps from one call to the next (grown
// only, so that a cycle allocates nothing once the largest pattern has been seen; each is
// filled by a call before it is read), and what a call of the cycle's results leaves for the
// listings of the same call.
// A run of consecutive parameters (0-based first index, length) with non-zero derivatives.
struct Parameter_Run {
    int First = 0;
    int Length = 0;
};

// The ordering's work (reflection_order.cpp): the first and last reflection of every point as
// it forms them, the range of points each reflection reaches, and the points not yet marked
// while the reflections mark them (for each range of points marked together).
struct Window_Order_Work {
    std::vector<int> First, Last;
    std::vector<std::array<int, 2>> Reach;
    std::vector<int> Next_Unmarked;
};

// One point's terms of a pattern's agreement sums (agreement_factors.cpp): the observed and
// calculated counts, their difference, weight and net count, the deviance term and the
// weighted difference d; for Scor the difference less the background (Residual), its squared
// weighted value Q, the root of Q, |Residual| over the standard deviation and the run term T
// of the point with the one before it. Excluded: the point is in an excluded region (its other
// terms are not formed).
struct Agreement_Point_Terms {
    float Y = 0.0f, C = 0.0f, Delta = 0.0f, W = 0.0f, Ynet = 0.0f, Deviance = 0.0f, D = 0.0f;
    float Residual = 0.0f, Q = 0.0f, Root_Q = 0.0f, Scaled = 0.0f, T = 0.0f;
    bool Excluded = false;
};

struct Cycle_Work_Record {
    Elimination_Work Elimination;
    // The agreement sums' terms of every point of a pattern: formed over ranges of points on
    // the threads, then added in point order.
    std::vector<Agreement_Point_Terms> Agreement_Points;
    // The non-zero derivatives of the point whose normal-equation terms are being added outside
    // a block pass, as runs of parameters (grown to the parameter count).
    std::vector<Parameter_Run> Nonzero_Runs;
    // The Fourier background's scratch series.
    std::vector<float> Smoothing;
    // The parameter numbers with a non-zero derivative at a point of the pseudo-Voigt mode.
    std::vector<int> PV_Nonzero;
    // The lines of the ordering's reflection listing, one per reflection: formatted on the
    // threads, then written in order.
    std::vector<std::string> Reflection_Lines;
    Window_Order_Work Window_Order;
    // The cycle's results: the pattern step, the profile step and its listing, the magnetic
    // step (one atom and the domain populations), and the positions and labels of the atoms of
    // the symmetry-mode phase the magnetic atoms follow (rebuilt at every call).
    Pattern_Globals_Work Pattern_Globals;
    Profile_Results_Work Profile_Results;
    Domain_Fraction_Table Domain_Fractions;
    Magnetic_Atom_Results Magnetic_Atom;
    Domain_Population_Results Domain_Populations;
    std::vector<Refinement_Model::Real3> Mode_Positions;
    std::vector<std::string> Mode_Labels;
};

}  // namespace Refinement_Cycle
