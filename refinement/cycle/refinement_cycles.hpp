// The least-squares loop of a refinement job: per cycle the calculated patterns with their
// derivatives and normal equations, the global Chi2, the divergence test, the restraints, the
// solution, the damping of oscillating shifts, the cycle listing and the convergence test.
//
// The loop reaches every routine it runs through Cycle_Routines, a table of routine pointers
// that starts at the routines of this build; tests replace entries to drive the loop's
// decisions with routines that fill YC, RJAC and VX as they wish.
#pragma once

#include <vector>

#include "refinement/cycle/cycle_routines.hpp"  // Run_Refinement_Cycles
#include "refinement/cycle/normal_equations.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

struct Cycle_Routine_Table {
    // Reflection order and background of pattern n.
    void (*Order_Reflections)(Refinement_Model::Refinement_Job& job, int n, int npts);
    void (*Compute_Background)(Refinement_Model::Refinement_Job& job, int n);
    // Reflection (k, n, neg_g, neg_l) and point (i, n, x) routines by pattern kind.
    void (*Reflection_CW)(Refinement_Model::Refinement_Job& job, int k, int n, int& neg_g, int& neg_l);
    void (*Point_CW)(Refinement_Model::Refinement_Job& job, int i, int n, float x);
    void (*Reflection_Routine)(Refinement_Model::Refinement_Job& job, int k, int n, int& neg_g, int& neg_l);
    void (*Point_Routine)(Refinement_Model::Refinement_Job& job, int i, int n, float x);
    void (*Reflection_PV)(Refinement_Model::Refinement_Job& job, int k, int n, int& neg_g, int& neg_l);
    void (*Point_PV)(Refinement_Model::Refinement_Job& job, int i, int n, float x);
    void (*Reflection_TOF)(Refinement_Model::Refinement_Job& job, int k, int n, int& neg_g, int& neg_l);
    void (*Point_TOF)(Refinement_Model::Refinement_Job& job, int i, int n, float x);
    void (*Reflection_Energy)(Refinement_Model::Refinement_Job& job, int k, int n, int& neg_g, int& neg_l);
    void (*Point_Energy)(Refinement_Model::Refinement_Job& job, int i, int n, float x);
    // Integrated intensities of pattern n with npar refined parameters (with and without
    // domains), their simulations, and the agreement factors of (pattern, phase, mode, cycle).
    void (*Laue_Intensities)(Refinement_Model::Refinement_Job& job, int n, int npar);
    void (*Laue_Intensities_Domains)(Refinement_Model::Refinement_Job& job, int n, int npar);
    void (*Single_Crystal_Intensities)(Refinement_Model::Refinement_Job& job, int n, int npar);
    void (*Single_Crystal_Intensities_Domains)(Refinement_Model::Refinement_Job& job, int n, int npar);
    void (*Simulate_Single_Crystal)(Refinement_Model::Refinement_Job& job, int n);
    void (*Simulate_Flipping_Ratios)(Refinement_Model::Refinement_Job& job, int n);
    void (*Laue_Agreement)(Refinement_Model::Refinement_Job& job, int n, int phase, int mode, int cycle);
    void (*Intensity_Agreement)(Refinement_Model::Refinement_Job& job, int n, int phase, int mode, int cycle);
    // Agreement sums of pattern n in cycle c with the call flag (0, or 123 after convergence).
    void (*Agreement_Sums)(Refinement_Model::Refinement_Job& job, int n, int c, int flag);
    // Restraints with the cycle's Chi2 as the weight factor.
    void (*Distance_Angle_Restraints)(Refinement_Model::Refinement_Job& job, float chi2);
    void (*Linear_Restraints)(Refinement_Model::Refinement_Job& job, float chi2);
    // Solution of the normal equations in RJAC/VX of order npar; the condition number and
    // the diagnosis of the matrix's conditioning (Normal_Matrix_Diagnosis).
    void (*Solve)(Refinement_Model::Refinement_Job& job, int npar, float& condition,
                  Normal_Matrix_Diagnosis* diagnosis);
    // Shifts and listing of cycle c (code 123 after convergence).
    void (*Cycle_Results)(Refinement_Model::Refinement_Job& job, int c, int code);
    // Between cycles: the live plot, the stop-request file, one phase's 3D viewer file
    // (phase, reflections of the phases before it, unit, magnetic mode).
    void (*Live_Plot)(Refinement_Model::Refinement_Job& job, int cycle);
    void (*Stop_Request)(Refinement_Model::Refinement_Job& job, int& cycle);
    void (*Structure_Viewer_File)(Refinement_Model::Refinement_Job& job, int phase, int offset, int unit, int mode);
};

// The routines of this build.
Cycle_Routine_Table Default_Cycle_Routines();
inline Cycle_Routine_Table Cycle_Routines = Default_Cycle_Routines();

// The console build's live plot: nothing to redraw.
void Update_Live_Plot(Refinement_Model::Refinement_Job& job, int cycle);

// The damping of oscillating shifts of E12: shift s against the stored previous shift q.
// Returns the shift to use; q becomes s when it is used whole. While q is 0 (no shift used
// yet) the shift is used whole, whatever its sign.
float Damped_Shift(float s, float& q);

// Chi2 of one profile pattern: weight x residual / (Bragg points - npar div npatt); false when
// that divisor is 0 or negative (not enough points), when the pattern adds nothing.
bool Pattern_Chi2_Term(float weight, float residual, int bragg_points, int npar, int npatt, float& term);

// The Chi2 of the integrated intensities of pattern p as the agreement factors last stored
// them: the sum over its contributing phases with intensity data (Irf 4 or -4) of weight x
// the phase's Chi2. The cycle's global Chi2 weighs them by the pattern's W_PAT.
float Intensity_Chi2(const Refinement_Model::Refinement_Job& job, int p, float weight);

}  // namespace Refinement_Cycle
