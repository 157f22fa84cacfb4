// Conditions of a single-crystal Laue pattern in the run-conditions listing (unit 7), the
// banner that opens every pattern's section, and the incident-spectrum histogram files.
#pragma once

#include <string_view>
#include <vector>

#include "refinement/model/model_records.hpp"

namespace Refinement_Setup {

// Wavelengths and fluxes of the histogram files, one column per pattern slot. The table is
// made by the first file read and grows (keeping what it holds) when a later file has more
// lines than it has rows. Points[k-1] is the number of points of pattern k.
struct Incident_Spectrum_Histogram_Table {
    int Rows = 0;
    std::vector<float> Wavelength;  // Rows x Max_Patterns
    std::vector<float> Flux;
    std::array<int, Refinement_Model::Max_Patterns> Points{};
    bool Allocated() const { return !Wavelength.empty(); }
    float& Wavelength_At(int j, int k) { return Wavelength[Index(j, k)]; }  // 1-based point, pattern
    float& Flux_At(int j, int k) { return Flux[Index(j, k)]; }
    std::size_t Index(int j, int k) const {
        return std::size_t(j - 1) + std::size_t(Rows) * std::size_t(k - 1);
    }
};

inline Incident_Spectrum_Histogram_Table Incident_Spectrum_Histogram;

// Frees the histogram table (a new job starts without one).
void Free_Incident_Spectrum_Histogram();

// The three banner lines of pattern n, after a blank line, for a profile pattern (Int off) or a
// Laue pattern (Uni = 10, whatever its Int flag); true when written.
bool Write_Pattern_Banner(int n);

// Reads the histogram file of pattern n (its Histogram_File_Name) on unit 12: lines starting
// with "!", "XY" or "TIT" and blank lines are skipped, every other line gives a wavelength and
// a flux. Sets Lambda_min, Lambda_max (first and last wavelength) and Lambda_norm (their mean).
// A file that cannot be opened, or that gives no point, stops the program; a line whose two
// numbers cannot be read is left out with a screen warning.
void Read_Incident_Spectrum_Histogram(int n);

// The Laue conditions of pattern n (Uni = 10): intensity files, sin(theta)/lambda range,
// incident spectrum (reading its histogram file for Inc_Spect = 2), absorption and detector
// efficiency, with their coefficients and codes. For a histogram given in the control file
// (Inc_Spect >= 3) it also sets Lambda_min, Lambda_max and Lambda_norm.
void Write_Laue_Conditions(int n);

}  // namespace Refinement_Setup
