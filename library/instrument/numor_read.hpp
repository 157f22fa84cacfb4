// Numor readers: a numor file of lettered blocks read into a powder or single-crystal record,
// by the instrument's layout.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/instrument/numor_records.hpp"

namespace LTMD_Instrument_Data {

// While true, every numor reader stops after the header part of the file. Set and cleared by
// Read_Powder_Numor and Read_Sxtal_Numor around one call that asks for the header only.
inline bool Numor_Header_Only = false;

// Reads a powder numor: the instrument code (leading blanks skipped, upper case, first four
// characters) chooses P01, P02, P03, P05 or P14. The record is reset and the error pair
// cleared first; a blank file name or instrument returns at once without error. A file name
// whose name part holds ".Z" is refused as compressed.
void Read_Powder_Numor(std::string_view file_name, std::string_view instrument, Powder_Numor_Record& record,
                       std::optional<bool> header_only = std::nullopt);
void Read_Numor_P01(std::string_view file_name, Powder_Numor_Record& record);
void Read_Numor_P02(std::string_view file_name, Powder_Numor_Record& record);
void Read_Numor_P03(std::string_view file_name, Powder_Numor_Record& record);
void Read_Numor_P05(std::string_view file_name, Powder_Numor_Record& record);
void Read_Numor_P14(std::string_view file_name, Powder_Numor_Record& record);

// Reads a single-crystal numor: P07, P08, P11 or P13 as for powder numors. frames (P13 only):
// the numbers of the frames to read, as the file numbers them (from 1); absent = all.
void Read_Sxtal_Numor(std::string_view file_name, std::string_view instrument, Sxtal_Numor_Record& record,
                      std::optional<bool> header_only = std::nullopt,
                      std::optional<std::span<const int>> frames = std::nullopt);
void Read_Numor_P07(std::string_view file_name, Sxtal_Numor_Record& record);
void Read_Numor_P08(std::string_view file_name, Sxtal_Numor_Record& record);
void Read_Numor_P11(std::string_view file_name, Sxtal_Numor_Record& record);
// Reads the header once per file (kept in the record while File_Name names the file) and then
// only the lines of the selected frames.
void Read_Numor_P13(std::string_view file_name, Sxtal_Numor_Record& record,
                    std::optional<std::span<const int>> frames = std::nullopt);

}  // namespace LTMD_Instrument_Data

namespace LTMD_Instrument_Data {

// Named values of one block of a P14 numor: Names (40 characters each) and Values, one per entry.
template <class T>
struct Labelled_Numor_Section {
    int Num_Entries = 0;
    std::vector<std::string> Names;
    std::vector<T> Values;
};

// A P14 numor with every header value kept beside its name.
struct Labelled_Numor_Record {
    int Numor = 0;
    std::string Instrument;  // 4
    std::string Header_1;    // 10
    std::string Header_2;    // 20
    std::string Title;       // 80
    Labelled_Numor_Section<std::string> Experiment;  // values of 80 characters
    Labelled_Numor_Section<float> Block_F1, Block_F2, Block_F3, Block_F4;
    Labelled_Numor_Section<float> Spare_1;
    Labelled_Numor_Section<float> Block_F5, Block_F6;
    Labelled_Numor_Section<int> J_Counts;
    Labelled_Numor_Section<float> Spare_2;
};

// Reads a P14 numor into the labelled record (reset first); the header-only switch does not
// apply. Failures through the module's error pair.
void Read_Labelled_Numor_P14(std::string_view file_name, Labelled_Numor_Record& record);

}  // namespace LTMD_Instrument_Data
