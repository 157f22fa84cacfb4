// Smoothing of the observed intensities: the five-point least-squares filter, the Fourier
// low-pass filter and the transforms it rests on, the two smoothing commands, and the
// efficiency file "curvello-2006.eff" that the Fourier command and the multiply dialog write
// and the efficiency correction reads.
//
// Transform conventions (arrays of single-precision reals, element 1 at index 0):
// - Complex_FFT(data, nn, sign): data holds nn complex values as (real, imaginary) pairs and
//   becomes sum_k c_k exp(sign 2 pi i j k / nn), j = 0 .. nn-1; no scaling (forward then
//   inverse gives nn times the data). sign +1 or -1.
// - Real_FFT(data, n, +1): the n real values become their packed transform with the exponent
//   sign +: element 1 the zero-frequency term, element 2 the term at frequency n/2, elements
//   2j+1 and 2j+2 the real and imaginary parts of sum_k x_k exp(+2 pi i j (k-1) / n) for
//   j = 1 .. n/2-1. Real_FFT(data, n, -1) takes such a packed transform back to n/2 times the
//   series.
// Both run in double precision on FFTW and round to single precision once. n (nn) must be a
// power of two (n at least 2) and the array must hold n (2 nn) reals; otherwise the data are
// left unchanged.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Plotter {

// A one-dimensional section of reals, possibly strided (a row or a column of a matrix):
// element i (0-based) is data[i * stride].
struct Real_Section {
    float* data = nullptr;
    int extent = 0;
    int stride = 1;
    float& operator[](int i) const { return data[static_cast<std::ptrdiff_t>(i) * stride]; }
};

inline Real_Section Section(std::vector<float>& values) {
    return {values.data(), static_cast<int>(values.size()), 1};
}

// Quadratic least-squares smoothing over five points, weights (-3, 12, 17, 12, -3)/35, each
// value computed from the unsmoothed neighbours; the first two and the last two values stay,
// and a section of fewer than 5 values is left as it is. (Savitzky & Golay, Anal. Chem. 36
// (1964) 1627, table I.)
void Smooth_Five_Point(Real_Section values);

// Fourier low-pass filter of the first n values with a window of pts points: the values are
// followed by zeros up to half of m, m the smallest power of two (at least 2) not below
// trunc(2 n + 2 pts); harmonic j of that m/2-point transform keeps max(0, 1 - (j pts / m)^2)
// of its amplitude, the zero-frequency term all of it. The two end values are then copied from
// their neighbours. Fewer than 2 values, or a transform beyond Max_Fourier_Work values, leave
// the section unchanged.
void Smooth_Fourier(Real_Section values, int n, float pts);
// The m of Smooth_Fourier, or 0 when it would exceed Max_Fourier_Work.
inline constexpr long long Max_Fourier_Work = 1LL << 26;
long long Fourier_Work_Size(int n, float pts);

void Real_FFT(std::span<float> data, int n, int sign);
void Complex_FFT(std::span<float> data, int nn, int sign);

// ---- the efficiency file ------------------------------------------------------------------

inline constexpr const char* Efficiency_File_Name = "curvello-2006.eff";
// The format of one record: index, x shift, efficiency.
inline constexpr const char* Efficiency_Record_Format = "(I5,2F14.5)";

struct Efficiency_Record {
    int index = 0;
    float shift = 0.0f;
    float efficiency = 1.0f;
};

// Writes the records to path whole (a temporary file renamed over it): true when the file
// stands complete; otherwise the former file is kept and message says why.
bool Write_Efficiency_File(std::string_view path, const std::vector<Efficiency_Record>& records,
                           std::string& message);

// What reading an efficiency file gave.
struct Efficiency_Read {
    int records = 0;  // records read and applied to the tables
    int skipped = 0;  // records whose index lies outside 1..N
    bool stopped = false;  // a record could not be read: reading stopped there
};

// Reads the records of an efficiency text in free format, one record a line (blank lines are
// passed over), into the tables shift and efficiency of N entries each (index k at element
// k - 1): at most N records are taken; a record whose index lies outside 1..N is skipped (and
// not counted); the
// first record that cannot be read ends the reading, the records before it kept.
Efficiency_Read Read_Efficiency_Text(std::string_view text, std::vector<float>& shift,
                                     std::vector<float>& efficiency);
// The same from a file, read line by line: false when it cannot be opened.
bool Read_Efficiency_File(std::string_view path, std::vector<float>& shift, std::vector<float>& efficiency,
                          Efficiency_Read& result);

// ---- the commands -------------------------------------------------------------------------

inline constexpr int Smoothing_Dialog_Number = 140;
// The prefix of the title of a profile made by the polynomial command.
inline constexpr const char* Polynomial_Title_Prefix = "Smoothing Polynomial of ";
inline constexpr const char* Fourier_Title_Prefix = "Smoothing Fourier of ";

}  // namespace Plotter
