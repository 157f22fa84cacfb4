// Detector calibration of a multi-detector powder instrument: cell positions, efficiencies and
// active flags, read from the calibration files of the instruments P01, P03, P05 and P14.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/instrument/numor_records.hpp"

namespace LTMD_Instrument_Data {

// Arrays are 0-based in memory: Positions[d] is detector d + 1; Efficiencies(c, d) and
// Active(c, d) are cell c + 1 of detector d + 1 (cells run fastest).
struct Detector_Calibration_Record {
    std::string Instrument;  // 12: "P01", "P03", "P05" or "P14"
    int Num_Detectors = 0;   // for P14: the number of cells of its one detector
    int Num_Cells = 0;
    std::vector<float> Positions;
    Column_Array<float> Efficiencies;  // Num_Cells x Num_Detectors, 1.0 by default
    Column_Array<char> Active;         // Num_Cells x Num_Detectors, 1 = cell in use
};

// True once a calibration file has been read without error; false from the start of every read.
inline bool Calibration_Read = false;
// Filled by the P14 reader: Cell_Order[i] is the 1-based number of the cell with the (i+1)-th
// smallest position.
inline std::vector<int> Cell_Order;

// Frees the arrays and puts the record into its default state.
void Reset_Calibration(Detector_Calibration_Record& calibration);

// Reads the calibration file of the instrument (code compared trimmed and in upper case).
void Read_Calib_Positions_Efficiencies(std::string_view file_name, std::string_view instrument,
                                       Detector_Calibration_Record& calibration);
void Read_Calibration_P01(std::string_view file_name, Detector_Calibration_Record& calibration);
void Read_Calibration_P03(std::string_view file_name, Detector_Calibration_Record& calibration);
void Read_Calibration_P05(std::string_view file_name, Detector_Calibration_Record& calibration);
void Read_Calibration_P14(std::string_view file_name, Detector_Calibration_Record& calibration);

}  // namespace LTMD_Instrument_Data
