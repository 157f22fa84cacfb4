// Numor records: one raw measurement (numor) of a powder or single-crystal instrument, the
// reset of one record, lists of records, and the error pair of the instrument-data module.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/arrays.hpp"

namespace LTMD_Instrument_Data {

// Error pair of the instrument-data module (numor records, readers, calibration files, data
// directories, current instrument). Messages are cut at 150 characters.
inline constexpr std::size_t Instrument_Data_Message_Length = 150;
inline thread_local bool Instrument_Data_Error = false;
inline thread_local std::string Instrument_Data_Error_Message;

// Sets the flag and the message (cut at 150 characters, without trailing blanks).
void Set_Instrument_Data_Error(std::string_view message);
// Sets the flag false and the message blank.
void Clear_Instrument_Data_Error();

// A two-dimensional array stored column by column: the first index (row) runs fastest, so one
// column (one frame, one detector) is contiguous. Indices are 0-based in memory: element (r, c)
// is row r + 1, column c + 1 of the files' numbering. Empty = not allocated.
template <class T>
struct Column_Array {
    int Rows = 0;
    int Columns = 0;
    std::vector<T> Values;

    bool Allocated() const { return !Values.empty(); }
    // Allocates rows x columns elements of the given value; a count of 0 or below leaves the
    // array unallocated.
    void Allocate(int rows, int columns, T value = T{}) {
        Release();
        if (rows <= 0 || columns <= 0) return;
        Rows = rows;
        Columns = columns;
        Values.assign(std::size_t(rows) * std::size_t(columns), value);
    }
    void Release() {
        Rows = 0;
        Columns = 0;
        std::vector<T>().swap(Values);
    }
    bool Contains(int r, int c) const { return r >= 0 && r < Rows && c >= 0 && c < Columns; }
    T& operator()(int r, int c) {
        assert(Contains(r, c));
        return Values[std::size_t(c) * std::size_t(Rows) + std::size_t(r)];
    }
    const T& operator()(int r, int c) const {
        assert(Contains(r, c));
        return Values[std::size_t(c) * std::size_t(Rows) + std::size_t(r)];
    }
    std::span<T> Column(int c) {
        assert(c >= 0 && c < Columns);
        return {Values.data() + std::size_t(c) * std::size_t(Rows), std::size_t(Rows)};
    }
    std::span<const T> Column(int c) const {
        assert(c >= 0 && c < Columns);
        return {Values.data() + std::size_t(c) * std::size_t(Rows), std::size_t(Rows)};
    }
};

// Per-frame values and counts of a numor: single-precision reals.
using Numor_Array = Column_Array<float>;

// One numor of a powder instrument. Texts are held without trailing blanks; their declared
// widths are given beside them. Angles are in the angle units of the current instrument,
// temperatures in kelvin.
//
// Num_Angles is the number of angles moved during the scan, as the numor's integer block
// gives it. Per_Frame_Values has as many rows as the instrument's layout stores (its own
// Rows): row 1 counting time, row 2 monitor, then what the layout puts there; for the
// multidetector layouts row 3 is the detector angle of the frame (the pattern conversion
// reads it there), for the layouts with a total-count value row 3 is that total.
struct Powder_Numor_Record {
    int Numor = 0;
    int Principal_Angle = 0;
    int Calc_Angle_Type = 0;
    std::string Header;      // 32
    std::string Instrument;  // 12
    std::string Title;       // 32
    std::string Scan_Type;   // 8
    std::array<float, 5> Angles{};       // phi, chi, omega, gamma, psi
    std::array<float, 3> Scan_Values{};  // start, step, width
    float Monitor = 0.0f;
    float Count_Time = 0.0f;
    float Wavelength = 0.0f;
    std::array<float, 3> Temperatures{};  // set point, regulation, sample
    float Voltmeter = 0.0f;
    float Magnetic_Field = 0.0f;
    int Num_Pixels = 0;
    int Num_Frames = 0;
    int Num_Angles = 0;
    std::array<int, 11> Integer_Params{};
    Numor_Array Per_Frame_Values;  // (rows of the layout) x Num_Frames
    Numor_Array Counts;            // Num_Pixels x Num_Frames
};

// One numor of a single-crystal instrument. UB[i][j] is row i, column j of the orientation
// matrix (the file gives it row by row). Per_Frame_Values: counting time, monitor, total
// counts, then the angles moved; Num_Angles + 3 rows as the readers store them.
struct Sxtal_Numor_Record {
    std::string File_Name;  // 512
    int Numor = 0;
    int Principal_Angle = 0;
    int Calc_Angle_Type = 0;
    std::string Header;      // 32
    std::string Instrument;  // 12
    std::string Title;       // 32
    std::string Scan_Type;   // 8
    std::array<float, 3> Hkl_Min{};
    std::array<float, 3> Hkl_Max{};
    std::array<float, 5> Angles{};  // phi, chi, omega, gamma, psi
    LTMD::Mat3<float> UB{};
    std::array<float, 3> Hkl_Step{};
    std::array<float, 3> Scan_Values{};  // start, step, width
    float Preset = 0.0f;
    float Wavelength = 0.0f;
    float Real_Param_30 = 0.0f;
    float Coupling_Factor = 0.0f;
    std::array<float, 3> Temperatures{};  // set point, regulation, sample
    float Voltmeter = 0.0f;
    float Magnetic_Field = 0.0f;
    int Num_Pixels = 0;
    int Num_Frames = 0;
    int Num_Angles = 0;
    std::array<int, 11> Integer_Params{};
    int Header_Line_Count = 0;
    int Block_Line_Count = 0;
    std::vector<int> Selected_Frames;  // frame numbers as the file numbers them (from 1)
    Numor_Array Per_Frame_Values;      // (Num_Angles + 3) x Num_Frames
    Numor_Array Counts;                // Num_Pixels x Num_Frames
};

// Resets the record to its default state (texts blank, numbers 0, arrays released), stores
// the three counts (0 when absent) and, when n_frames is given, allocates zero-filled
// Per_Frame_Values (n_angles x n_frames) and Counts (n_pixels x n_frames) for the counts
// given and above 0. Selected_Frames is never allocated here.
void Init_Powder_Numor(Powder_Numor_Record& record, std::optional<int> n_angles = std::nullopt,
                       std::optional<int> n_pixels = std::nullopt, std::optional<int> n_frames = std::nullopt);
void Init_Sxtal_Numor(Sxtal_Numor_Record& record, std::optional<int> n_angles = std::nullopt,
                      std::optional<int> n_pixels = std::nullopt, std::optional<int> n_frames = std::nullopt);

// Writes the listing of a single-crystal numor to the unit (standard output, 6, when absent):
// header texts, scan and sample conditions, the UB matrix and one line per frame with time,
// monitor, the first two angles, the total counts and the sum of the frame's counts. Angles and
// angular scan values carry the current instrument's angle units; the scan values of a
// "q-scan" are in reciprocal-lattice units.
void Write_Sxtal_Numor_Info(const Sxtal_Numor_Record& record, std::optional<int> unit = std::nullopt);

}  // namespace LTMD_Instrument_Data
