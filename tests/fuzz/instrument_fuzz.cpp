// Fuzz target: the raw instrument-data readers (numors of every layout, detector calibration
// files, the current-instrument file).
//
// Input bytes: a byte choosing the reader (powder numors P01, P02, P03, P05, P14; single-crystal
// numors P07, P08, P11, P13; the labelled P14 numor; calibrations P01, P03, P05, P14; the
// instrument file), then the file's bytes, written to a scratch file the reader opens.
//
// Checks: every reader returns whatever the bytes (no crash, hang, runaway allocation or
// undefined behaviour); when no error is reported the counts array of a numor holds its
// pixels times frames.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/instrument/calibration.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/instrument/numor_read.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace id = LTMD_Instrument_Data;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Byte_Reader in(data, size);
    const int which = in.Byte() % 15;
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("refinora_fuzz_instrument_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::string file = (dir / "numor").string();
    {
        const std::string_view bytes = in.Rest();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    id::Clear_Instrument_Data_Error();
    static constexpr const char* Powder[] = {"P01", "P02", "P03", "P05", "P14"};
    static constexpr const char* Sxtal[] = {"P07", "P08", "P11", "P13"};
    static constexpr const char* Calibration[] = {"P01", "P03", "P05", "P14"};
    if (which < 5) {
        id::Powder_Numor_Record record;
        id::Read_Powder_Numor(file, Powder[which], record);
        if (!id::Instrument_Data_Error) {
            FUZZ_CHECK(record.Counts.Values.size() ==
                           static_cast<std::size_t>(record.Counts.Rows) * static_cast<std::size_t>(record.Counts.Columns),
                       "counts array differs from its extents");
        }
    } else if (which < 9) {
        id::Sxtal_Numor_Record record;
        id::Read_Sxtal_Numor(file, Sxtal[which - 5], record);
        if (!id::Instrument_Data_Error) {
            FUZZ_CHECK(record.Counts.Values.size() ==
                           static_cast<std::size_t>(record.Counts.Rows) * static_cast<std::size_t>(record.Counts.Columns),
                       "counts array differs from its extents");
        }
    } else if (which == 9) {
        id::Labelled_Numor_Record record;
        id::Read_Labelled_Numor_P14(file, record);
    } else if (which < 14) {
        id::Detector_Calibration_Record calibration;
        id::Read_Calib_Positions_Efficiencies(file, Calibration[which - 10], calibration);
    } else {
        id::Read_Current_Instrm(file);
    }
    return 0;
}
