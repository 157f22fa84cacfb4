// Norms, metric products and table search.
#pragma once

#include <span>
#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Numerics {

// Euclidean norm of x(1..n), free of overflow and underflow; only the components that x holds are read.
float Vector_Norm_Overflow_Safe(int n, std::span<const float> x);

// Lengths sqrt(v . G v) and products u . G v in the metric G. G must be n x n, n the vectors'
// length; otherwise the result is the least positive normal single-precision number.
float Metric_Length_Integer(std::span<const int> h, const LTMD::Matrix<float>& g);
float Metric_Length_Real(std::span<const float> v, const LTMD::Matrix<float>& g);
float Metric_Dot_Integer(std::span<const int> u, std::span<const int> v, const LTMD::Matrix<float>& g);
float Metric_Dot_Real(std::span<const float> u, std::span<const float> v, const LTMD::Matrix<float>& g);

// Each component x becomes (x + 10) - trunc(x + 10): in [0, 1) for x >= -10.
std::vector<float> Wrap_To_Unit_Interval(std::span<const float> x);

// Index i (1-based) with t(i) < x <= t(i+1) in the ascending table t(1..n); 1 when x <= t(1),
// n when x >= t(n). Only the entries the table holds are read; an empty table gives 0.
int Table_Interval_Index_N(std::span<const float> t, int n, float x);
int Table_Interval_Index(std::span<const float> t, float x);
int Integer_Table_Interval_Index_N(std::span<const int> t, int n, int k);
int Integer_Table_Interval_Index(std::span<const int> t, int k);

// 1-based index of the first largest (smallest) element; 1 for an empty array.
int Index_Of_Max_Integer(std::span<const int> a);
int Index_Of_Max_Real(std::span<const float> a);
int Index_Of_Min_Integer(std::span<const int> a);
int Index_Of_Min_Real(std::span<const float> a);

// True when limits(1,i) <= v(i) <= limits(2,i) for i = 1..n; limits has 2 rows and n columns.
// Only the components present in both limits and v are tested; n <= 0 gives true.
bool Integer_Vector_Within_Bounds(int n, const LTMD::Matrix<int>& limits, std::span<const int> v);
bool Vector_Within_Bounds(int n, const LTMD::Matrix<float>& limits, std::span<const float> v);
bool Double_Vector_Within_Bounds(int n, const LTMD::Matrix<double>& limits, std::span<const double> v);

}  // namespace LTMD_Numerics
