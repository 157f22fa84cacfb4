// Records of the run set-up that a job holds (refinement_job.hpp): the agreement factors of
// each pattern, the incident-spectrum histograms, the cylinder absorption set, the background
// profiles, the working profile values of the reflection builders and the set-up's work lists.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>
#include "library/crystal/reflections_records.hpp"
#include "refinement/model/model_array_types.hpp"
#include "refinement/model/model_record_types.hpp"

namespace Refinement_Setup {

// The values of one set of points. Sums are accumulated in 4-byte reals in point order; the
// listing label of each field is given beside it.
struct Agreement_Set {
    float SumYdif = 0.0f;             // sum |y - c|
    float SumYobs = 0.0f;             // sum y
    float SumYcal = 0.0f;             // sum c (Bragg part plus background)
    float SumwYobsSQ = 0.0f;          // sum w y^2
    float Residual = 0.0f;            // sum w (y - c)^2
    float SumYnet = 0.0f;             // sum (y - b)
    float SumwYnetSQ = 0.0f;          // Sum(w Ynet**2)
    float Deviance = 0.0f;            // 2 sum (y ln|y/c| - (y - c))
    float Inverse_Calculated = 0.0f;  // (sum 1/c)/6
    float DW_Stat = 0.0f;             // Durbin-Watson statistic
    float Rp = 0.0f;                  // not corrected for background
    float Rwp = 0.0f;
    float Conventional_Rp = 0.0f;     // on the net intensities
    float Conventional_Rwp = 0.0f;
    // set by Pattern_Global_Statistics
    float N_P = 0.0f;                 // N - P (undefined when it is not positive)
    float Rexp = 0.0f;
    float Chi2 = 0.0f;
    float DW_exp = 0.0f;
    float Dev_Star = 0.0f;            // Dev*
    float N_Sigma_GoF = 0.0f;         // N-sigma of the GoF
    // set by Write_Pattern_R_Factors; the Rexp is kept for the CIF export
    float Conventional_Rexp = 0.0f;
    float Conventional_Chi2 = 0.0f;
    std::uint32_t Undefined = 0;      // Agreement_Undefined bits
};

// One record per pattern. Scor itself is the pattern's SCOR (Pattern_Record::SCOR): the factor
// on the standard deviations of the refined parameters for serially correlated residuals.
struct Pattern_Agreement_Record {
    Agreement_Set All;    // all non-excluded points
    Agreement_Set Bragg;  // non-excluded points with Bragg contributions
    bool Scor_Undefined = false;  // the last Scor had a zero "Bragg" Residual: SCOR holds 0
};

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

// The absorption correction of a cylindrical sample at one angle: the coefficients k1 and k2 of
// the two-term form of Iabscor 2, exp(-(k1 + k2 muR) muR), and for Iabscor 4 the transmission
// of the cylinder tabulated as ln A and d(ln A)/d(muR) at muR = 0, 0.1, ..., 10 (beyond the
// table it is integrated for each value).
inline constexpr int Cylinder_Table_Points = 101;
inline constexpr double Cylinder_Table_Step = 0.1;
struct Cylinder_Absorption_Set {
    float k1 = 0.0f;
    float k2 = 0.0f;
    float sin_theta = 0.0f;
    bool tabulated = false;
    std::array<double, Cylinder_Table_Points> ln_A{};
    std::array<double, Cylinder_Table_Points> d_ln_A{};
};

// The additional background profiles of the run: value of point i, profile k, pattern n
// (1-based) at i-1 + Points (k-1 + Profiles (n-1)). Made once per run (each run set-up starts
// without one), zero-filled, by the first pattern that asks for profiles (empty = not made);
// the cycle reads it every cycle.
struct Background_Profile_Store_Record {
    int Points = 0;    // largest NPTS of all patterns
    int Profiles = 0;  // largest additional-profile count of all patterns
    int Patterns = 0;  // NPATT
    std::vector<float> Value;
    bool Allocated() const { return !Value.empty(); }
    float& At(int i, int k, int n) {
        return Value[static_cast<std::size_t>(i - 1) +
                     static_cast<std::size_t>(Points) *
                         (static_cast<std::size_t>(k - 1) +
                          static_cast<std::size_t>(Profiles) * static_cast<std::size_t>(n - 1))];
    }
};

// Values the reflection builders of pattern n (1-based) work with, set from phase p.
struct Working_Profile_Record {
    std::array<std::array<float, 3>, 2> UVW{};  // U, V, W of the first and second wavelength
    std::array<float, 2> XY{};                  // X and Y of profile function 7
};


// State the reader keeps from one pattern to the next for the whole run.
struct Gsas_Bank_State {
    std::string Bank_Line;
    std::string Bintyp;
    float Bcoef[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::string Data_Type;
};

struct Observed_Reader_State {
    bool Data_File_Open = false;  // the data unit stays open: the next pattern reads on from it
    int Bank_Number = 0;          // bank of the last "BANK" line read
    bool Ralf_Mode = false;       // multi-bank RALF normalisation; once set never cleared
    float fac_y = 1.0f;           // multi-bank intensity factor
    int Line_Count = 0;           // lines of the data file consumed so far
    // driver: the open data file was found by the extension search (its pattern named none)
    bool Extension_Searched = false;
    // Multi-bank files: the title, then each header line, then the "BANK" line that began the
    // bank being read (the line that ended the previous bank when the file stays open).
    std::string Title_Buffer;
    // GSAS files: what the last BANK line gave; BINTYP and the coefficients carry over to a
    // BANK line that does not give them.
    Gsas_Bank_State Bank_State;
};

// The work lists of the set-up routines that the cycle calls again (the sort of the reflections
// by position, the preferred-orientation factors) or that are as long as the pattern's
// reflection columns (the generated lists). They are grown only, so that a job allocates
// nothing for them once its largest list has been seen, and each is filled before it is read;
// only the azimuth table is kept for the values it holds, with the step count it was built for.
struct Setup_Work_Record {
    // The reflections a phase's list is generated from, and the scattering vectors already
    // stored for the duplicate test of a phase with propagation vectors.
    std::vector<LTMD_REFLECTIONS_UTILITIES::Hkl_Entry_Type> Generated_Reflections;
    std::vector<std::array<float, 3>> Stored_Vectors;
    // The order of a block of reflections by position, and the copy of one array's block while
    // it is put in that order (one list for each element type of the reflection arrays).
    std::vector<int> Sort_Order;
    std::tuple<std::vector<float>, std::vector<int>, std::vector<Refinement_Model::Logical_Flag>,
               std::vector<Refinement_Model::Extra_SX_Info>, std::vector<char>>
        Sort_Copies;
    template <class T>
    std::vector<T>& Sort_Copy() { return std::get<std::vector<T>>(Sort_Copies); }
    // sin^2(2 pi l / N), l = 1..N, of the March-Dollase-Wright azimuth steps, built for
    // N = Azimuth_Steps (-1: not built).
    std::vector<float> Azimuth_Sine2;
    int Azimuth_Steps = -1;
};

// The file of domain contributions (<code>_mdom.hkl) of the phases with magnetic domains in the
// pattern whose Hkl is 10: each phase's block, its header and then the rows of the first
// cycle, kept apart so that the file is written whole with one block after the other whatever
// the order in which the reflections of the phases are met.
struct Domain_Contribution_Record {
    int Pattern = 0;  // the pattern whose blocks the file holds, 0 for none
    std::array<std::string, Refinement_Model::Max_Phases> Block{};
    std::vector<float> Saved_Derivatives;  // work room of a powder row's extra domain calls
};

}  // namespace Refinement_Setup
