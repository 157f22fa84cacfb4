// Agreement factors of a powder pattern: the cycle's point sums over all non-excluded points
// and over the points with Bragg contributions, the profile R-factors, deviance,
// Durbin-Watson statistic and Scor, and the global statistics (Rexp, Chi2) derived from them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Bits of Agreement_Set::Undefined, one per field: a value whose denominator was zero (a
// pattern without points, no net intensity, N not above P, a "Bragg" set without points), that
// would not be finite (a zero variance), or that is formed from such a value, is stored as 0
// and its bit is set; the bit is cleared when the field is next given a defined value.
namespace Agreement_Undefined {
inline constexpr std::uint32_t SumYdif = 1u << 0;
inline constexpr std::uint32_t SumYobs = 1u << 1;
inline constexpr std::uint32_t SumYcal = 1u << 2;
inline constexpr std::uint32_t SumwYobsSQ = 1u << 3;
inline constexpr std::uint32_t Residual = 1u << 4;
inline constexpr std::uint32_t SumYnet = 1u << 5;
inline constexpr std::uint32_t SumwYnetSQ = 1u << 6;
inline constexpr std::uint32_t Deviance = 1u << 7;
inline constexpr std::uint32_t Inverse_Calculated = 1u << 8;
inline constexpr std::uint32_t DW_Stat = 1u << 9;
inline constexpr std::uint32_t Rp = 1u << 10;
inline constexpr std::uint32_t Rwp = 1u << 11;
inline constexpr std::uint32_t Conventional_Rp = 1u << 12;
inline constexpr std::uint32_t Conventional_Rwp = 1u << 13;
inline constexpr std::uint32_t N_P = 1u << 14;
inline constexpr std::uint32_t Rexp = 1u << 15;
inline constexpr std::uint32_t Chi2 = 1u << 16;
inline constexpr std::uint32_t DW_exp = 1u << 17;
inline constexpr std::uint32_t Dev_Star = 1u << 18;
inline constexpr std::uint32_t N_Sigma_GoF = 1u << 19;
inline constexpr std::uint32_t Conventional_Rexp = 1u << 20;
inline constexpr std::uint32_t Conventional_Chi2 = 1u << 21;
}  // namespace Agreement_Undefined

// Stores value in field (a field of set) and clears its bit; when undefined is true or the
// value is not finite it stores 0 and sets the bit.
void Store_Agreement_Value(Agreement_Set& set, float& field, std::uint32_t bit, float value, bool undefined = false);

// The final-pass marker with which the refinement cycle calls after convergence.
inline constexpr int Final_Pass_Marker = 123;

// Fills the sums and R-factors of pattern n (1-based) for both sets. When cycle equals NCY or
// final_pass is Final_Pass_Marker it also computes Scor, stores it in the pattern's SCOR and
// writes it to the summary (unit 8) and the listing (unit 7). A pattern number outside
// 1..80 changes nothing.
void Pattern_Agreement_Sums(Refinement_Model::Refinement_Job& job, int n, int cycle, int final_pass);

// Runs work(begin, end) for the ranges [0, chunk), [chunk, 2 chunk), ... of 0..count - 1, in
// any order and on any threads, and returns when every range is done.
using Range_Runner = void (*)(int count, int chunk, const std::function<void(int begin, int end)>& work);

// As above, with the points' terms formed over ranges of points by `ranges` (null: on this
// thread). Each point's terms are its own and the sums take them in point order, so the
// results are the same for any runner.
void Pattern_Agreement_Sums(Refinement_Model::Refinement_Job& job, int n, int cycle, int final_pass,
                            Range_Runner ranges);

// Fills N-P, Rexp, Chi2, DW-exp, Dev* and the N-sigma of the GoF of pattern n for both sets,
// from the stored sums, the cycle's point counts, the number of refined parameters and NPATT.
// A set with no more points than P (N - P <= 0) has all six undefined.
void Pattern_Global_Statistics(Refinement_Model::Refinement_Job& job, int n);

// P of the statistics: the refined parameters shared out over the patterns, remainder dropped.
int Parameters_Per_Pattern(const Refinement_Model::Refinement_Job& job);

// The excluded-region limits of pattern n as point indices (lo_j, hi_j), j = 1..Nex; a point
// i with lo_j <= i <= hi_j for some j is excluded. Returns the number of regions. A region
// excludes the points whose abscissa lies in [LowT_j, HighT_j], both limits included: on a
// constant step the points Thmin + (i-1) Step in it (a limit within a thousandth of a step of
// a point counts as on it), otherwise the abscissae of TXV in it. A region that holds no point
// gives lo_j > hi_j. The reflection ordering marks the same points, so the sums of the
// agreement factors and the point counts N of the cycle run over the same points.
int Excluded_Point_Ranges(const Refinement_Model::Refinement_Job& job, int n, std::array<std::array<int, 2>, Refinement_Model::Max_Excluded_Regions>& range);

// Whether point i (1-based) of pattern n is excluded by the ranges above: the one rule of the
// refinement, the agreement factors and the files that mark or leave out excluded points.
bool Point_In_Excluded_Region(const Refinement_Model::Refinement_Job& job, int n, int i);

}  // namespace Refinement_Setup
