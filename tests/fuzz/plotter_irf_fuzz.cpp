// Fuzz target: the resolution-file reader of the plotter's peak-fitting dialogs.
//
// Input bytes: the file's bytes, written to a scratch file that Read_Irf_For_Fitting opens.
//
// Checks: the reader returns whatever the bytes (no crash, hang, runaway allocation or undefined
// behaviour). The error flag is 0 or 1; with 1 the record is empty; every given flag is 0 or 1;
// at most two U-V-W rows, the U-V-W flag set exactly when a row was read; the title at most 150
// characters without leading blanks; the job and geometry kinds within their tables.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/messages/messages.hpp"
#include "plotter/fit/fit_part.hpp"
#include "plotter/fit/irf_reader.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

const std::filesystem::path& Scratch_File() {
    static const std::filesystem::path file = [] {
        auto dir = std::filesystem::temp_directory_path() / ("refinora_fuzz_plotter_irf_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "inst.irf";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_support::As_Text(data, size);
    std::ofstream(Scratch_File(), std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    LTMD_Messages::Headless_Screen_Unit = 0;
    LTMD_Messages::Recorded_Boxes.clear();

    int error = -1;
    Plotter::Read_Irf_For_Fitting(Scratch_File().string(), error);
    const Plotter::Resolution_File_Record& r = Plotter::Fit_Part().Resolution_File;
    FUZZ_CHECK(error == 0 || error == 1, "the error flag is 0 or 1");
    const int flags[] = {r.Jobt_Given,  r.Prof_Given,  r.Geom_Given,  r.Thrg_Given,  r.Uvw_Given,  r.Wave_Given,
                         r.Cthm_Given,  r.Rkk_Given,   r.Asym_Given,  r.Tofrg_Given, r.Sigma_Given, r.D2tot_Given,
                         r.Alfbe_Given, r.Alfbt_Given, r.Twoth_Given, r.D2tof_Given, r.Gamma_Given};
    for (const int flag : flags) {
        FUZZ_CHECK(flag == 0 || flag == 1, "given flags are 0 or 1");
        if (error == 1) FUZZ_CHECK(flag == 0, "a refused file leaves the record empty");
    }
    FUZZ_CHECK(r.Uvw_Row_Count >= 0 && r.Uvw_Row_Count <= Plotter::Irf_Uvw_Row_Capacity, "at most two U-V-W rows");
    FUZZ_CHECK((r.Uvw_Row_Count > 0) == (r.Uvw_Given == 1), "the U-V-W flag follows the rows");
    FUZZ_CHECK(r.Title.size() <= static_cast<std::size_t>(Plotter::Irf_Line_Width), "title of 150 characters");
    FUZZ_CHECK(r.Title.empty() || r.Title.front() != ' ', "title without leading blanks");
    FUZZ_CHECK(r.Job_Kind >= 0 && r.Job_Kind <= 6, "job kind within its table");
    FUZZ_CHECK(r.Geometry_Kind >= 0 && r.Geometry_Kind <= 6, "geometry kind within its table");
    return 0;
}
