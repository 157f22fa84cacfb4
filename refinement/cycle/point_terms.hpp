// What every point routine of a profile pattern does once its derivatives are formed: the
// point's weight, the derivatives of its background, and its terms in the normal equations;
// and the pass over a pattern's points that every calculation mode makes.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// What a point routine of a profile pattern starts from, with DERIV(1..npar) cleared: the
// parameters, whether the point enters the normal equations (|Job| < 2), its window of
// reflections (first 0: none), the overlap slots and the reflections held.
struct Profile_Point_Start {
    int npar = 0;
    bool refine = false;
    int first = 0, last = 0;
    int maxoverl = 1;
    long long rows = 0;
};
inline Profile_Point_Start Begin_Profile_Point(Refinement_Model::Refinement_Job& job,
                                               const Refinement_Model::Pattern_Record& pat) {
    using namespace Refinement_Model;
    Profile_Point_Start p;
    p.npar = Point_Parameter_Count(job);
    p.refine = std::abs(pat.Job) < 2;
    // in a block pass the point starts a column of the block's tile, and its window is the block's
    Point_Block_Work* block = Bound_Point_Block(job);
    if (block != nullptr) Start_Tile_Point(*block);
    std::fill_n(block != nullptr ? block->deriv.data() : job.Parameter_Arrays.DERIV.data(), p.npar, 0.0f);
    p.first = block != nullptr ? block->window_first : pat.Point_Window_First;
    p.last = block != nullptr ? block->window_last : pat.Point_Window_Last;
    p.maxoverl = std::max(job.Refinement_Limits.MaxOVERL, 1);
    p.rows = job.Reflection_Arrays.IREFS.Rows;
    return p;
}

// The weight of point i of pattern n (both 1-based) at the calculated intensity yc (Bragg plus
// background) under the pattern's weighting scheme Iwg; 0 when the divisor is not a positive
// number (a point without variance carries no weight). Iwg 1 rewrites VAR(i, n).
float Point_Weight(Refinement_Model::Refinement_Job& job, int i, int n, float yc);

// Adds the background derivatives of point i of pattern n to DERIV(1..npar).
void Add_Background_Derivatives(Refinement_Model::Refinement_Job& job, int i, int n, int npar);

// Adds the point's terms to VX and to the upper triangle of RJAC from DERIV(1..npar), the
// residual r and the weight f, visiting only the parameters with a non-zero derivative.
void Add_Normal_Terms(Refinement_Model::Refinement_Job& job, int npar, float r, float f);

// What closes a point of the profile routines once its Bragg intensity ybragg and its
// derivatives in DERIV(1..npar) are formed: the background derivatives (when `refine`), YC,
// and (when `refine`) the point's weighted terms in the normal equations.
void Close_Profile_Point(Refinement_Model::Refinement_Job& job, int i, int n, int npar, bool refine, float ybragg);

// One pass over the points of pattern n: the reflection window of each point from KR, the
// reflections that enter a window prepared once each, in order, by `reflection`, then the
// point by `point`. A point that no reflection reaches is computed only when the pattern's
// background is recomputed every cycle; a point whose code marks it as excluded is passed over.
void Run_Point_Pass(Refinement_Model::Refinement_Job& job, int n, int& neg_g, int& neg_l,
                    void (*reflection)(Refinement_Model::Refinement_Job&, int k, int n, int& neg_g, int& neg_l),
                    void (*point)(Refinement_Model::Refinement_Job&, int i, int n, float x));

}  // namespace Refinement_Cycle
