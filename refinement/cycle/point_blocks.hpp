// The profile pass over a pattern's points in fixed blocks run on several threads.
//
// The points of a pattern are cut into blocks of Points_Per_Block consecutive points. The
// reflections are still prepared on the calling thread, once each and in the order of the
// single-threaded pass, as far ahead as the overlap ring lets them: a reflection takes the
// slot of the one MaxOVERL before it once no block still to compute reaches that one. The
// rows the points read of each reflection (Store_Reflection_Row) are formed from a copy, in
// chunks of reflections, by any thread, before a block reaches the reflection; the structure
// factors of the constant-wavelength reflections are formed ahead of their preparation by the
// other threads, each once, with the same operations. Any
// thread computes a block whose reflections are prepared, with its own derivative row and its
// own share of the normal equations, and the shares are added to VX and RJAC in block order;
// or (Point_Sums) the blocks' recorded points are added to VX and RJAC one after the other in
// point order, as a pass on one thread adds them. Block size and order do not depend on the
// thread count, so every sum, and every number printed from it, is the same for any number of
// threads.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "refinement/cycle/block_rows.hpp"
#include "refinement/cycle/reflection_slot_terms.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

inline constexpr int Points_Per_Block = 256;

// The work of one block of points on the thread that computes it.
struct Point_Block_Work {
    const Refinement_Model::Refinement_Job* job = nullptr;
    // The pass the block belongs to: a number no other pass of any job has (from 1), so that a
    // point routine can tell the work it keeps per thread from that of an earlier pass.
    std::uint64_t pass = 0;
    int npar = 0;
    int window_first = 0, window_last = 0;  // the reflection window of the current point
    std::vector<float> deriv;               // DERIV of the current point (as long as DERIV)
    // The block's points that enter the normal equations: their derivative rows (npar each,
    // in point order), residuals and weights, and the parameters any of them moves.
    std::vector<float> rows;
    std::vector<float> residual, weight;
    std::vector<unsigned char> active;      // by parameter: 1 when some row moves it
    int points = 0;
    // The block's share of the normal equations over its active parameters: the parameter
    // indices (0-based, increasing), the upper triangle of the matrix (column b holds rows
    // 0..b, count x count, column-major) and the vector.
    std::vector<int> index;
    std::vector<float> gathered;            // the rows over the active parameters
    std::vector<float> matrix, vector;
    Reflection_Slot_Scratch slot_terms;     // the point routines' per-reflection terms
    Block_Row_Tile tile;                    // the rows of the points being formed a tile at a time
    std::vector<unsigned char> role_by_parameter;  // the point routines' roles by parameter number
};

// The block the calling thread is computing for `job`; null outside a block pass (the point
// routines then work in the job's own DERIV, VX and RJAC).
Point_Block_Work* Bound_Point_Block(const Refinement_Model::Refinement_Job& job);

// The derivative row the point routines fill for the current point: the block's, or DERIV. In
// a block the point's row is then written directly (the terms it kept in the block's tile are
// added to it first).
float* Point_Derivative_Row(Refinement_Model::Refinement_Job& job);

// Records the current point's row (DERIV(1..npar) of the block, or the tile's column the
// point's terms are kept in), residual r and weight f in the block; its terms reach VX and
// RJAC when the block is added.
void Record_Block_Point(Point_Block_Work& block, int npar, float r, float f);

// Called by a reflection routine for the row Store_Reflection_Row keeps of reflection k in
// slot s (1-based; `row` as there, null: DERSTO's): true when the block pass preparing the
// reflection on this thread has taken a copy of the row, which it then stores on any of its
// threads before a block reads it; false (nothing taken) outside such a pass.
bool Defer_Reflection_Row(Refinement_Model::Refinement_Job& job, int n, int k, int ph, int s, int b0,
                          const float* row);

// Called by a reflection routine for the squared structure factor of reflection k: true, with
// `value` and its derivatives added to DERIV, when the block pass preparing the reflection on
// this thread has had it formed on another thread (Structure_Factor_Beside); false, with
// nothing done, when the routine is to form it itself.
bool Formed_Structure_Factor(Refinement_Model::Refinement_Job& job, int k, float& value);

// The threads of the profile pass: set by Set_Point_Thread_Count (refx's --threads), else the
// environment variable REFINORA_THREADS, else every core of the machine.
int Point_Thread_Count();
void Set_Point_Thread_Count(int threads);  // 0: back to the environment / the machine
// The count REFINORA_THREADS asks for (a positive whole number), else 0.
int Environment_Thread_Count();

// Calls work(begin, end) for the ranges [0, chunk), [chunk, 2 chunk), ... of 0..count - 1 on
// `threads` threads (the calling one among them); returns when every range is done, and
// throws again the first exception a range threw. The order in which ranges run is not
// fixed: work must write only what belongs to its range.
void For_Each_Range(int threads, int count, int chunk, const std::function<void(int begin, int end)>& work);

// How the points of a block pass reach VX and RJAC.
//  Block_Shares: each block's share of the sums is formed on its thread and the shares are
//    added in block order (the same sums for any thread count, in another order than a pass
//    point after point).
//  Point_Order_Column_Weighted, Point_Order_Row_Weighted: the recorded points' terms are added
//    point after point in point order, with the same operations as the point routine's own
//    sums on one thread, so that the sums keep their bits: for the parameters a <= b with
//    non-zero derivatives d, RJAC(a, b) receives (f d_b) d_a (column weighted) or (f d_a) d_b
//    (row weighted), VX(a) receives r (f d_a).
enum class Point_Sums { Block_Shares, Point_Order_Column_Weighted, Point_Order_Row_Weighted };

// The profile pass of pattern n through the reflection and point routines in blocks, with
// `threads` threads (1: on the calling thread only); counts the points as the pass over the
// points does (Cycle_Points, Cycle_Bragg_Points) and sets neg_g / neg_l as the reflection
// routine does. The point routine must be one that works through Point_Derivative_Row and
// Close_Profile_Point.
void Run_Point_Blocks(Refinement_Model::Refinement_Job& job, int n, int threads, int& neg_g, int& neg_l,
                      void (*reflection)(Refinement_Model::Refinement_Job&, int k, int n, int& neg_g, int& neg_l),
                      void (*point)(Refinement_Model::Refinement_Job&, int i, int n, float x),
                      Point_Sums sums = Point_Sums::Block_Shares);

}  // namespace Refinement_Cycle
