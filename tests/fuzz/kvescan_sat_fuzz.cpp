// Fuzz target: kvescan's .sat reader and, on jobs small enough, the search it feeds.
//
// Input: the text of the .sat file, written as job.sat in a folder of the process.
//
// Checks: the reading never stops the program and fails or succeeds with its flag; a job read
// holds only usable observations (finite, positive d*), counts within their tables and settings
// within their bounds; the search (grid cut to a few points) keeps its lists within their
// tables and the best list in ascending R.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/runtime/units.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/fuzz/kvescan_fuzz.hpp"
#include "tools/kvescan/kvescan.hpp"

namespace {

void Check_Job() {
    using namespace Kvescan;
    const Search_Settings_Record& s = State().Search_Settings;
    const Satellite_List_Record& obs = State().Satellite_List;
    FUZZ_CHECK(obs.Num_Observations >= 0 && obs.Num_Observations <= Max_Observations, "observation count");
    for (int i = 0; i < obs.Num_Observations; ++i) {
        const std::size_t j = std::size_t(i);
        FUZZ_CHECK(std::isfinite(obs.Dstar_Obs[j]) && obs.Dstar_Obs[j] > 0, "d* not usable");
        FUZZ_CHECK(std::isfinite(obs.Dstar_Error[j]) && std::isfinite(obs.Position_Obs[j]), "position or error");
    }
    FUZZ_CHECK(s.Num_Solutions >= 1 && s.Num_Solutions <= Max_Best_Solutions, "number of solutions");
    for (int d : s.K_Divisions) FUZZ_CHECK(d >= 1, "zero divisions");
    FUZZ_CHECK(s.Cw_Mode != s.Tof_Mode, "both or neither mode");
    FUZZ_CHECK(s.Lattice_Code >= 1 && s.Lattice_Code <= 7, "lattice code");
    Reciprocal_Metric g;
    FUZZ_CHECK(Compute_Reciprocal_Metric(s.Cell_Parameters, g), "a cell without volume was read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Kvescan;
    fuzz_support::Enter_Own_Folder("kvescan_fuzz", fuzz_support::Std_Streams::Output_Discarded);
    fuzz_support::Write_File("job.sat", fuzz_support::As_Text(data, size));
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    if (!runtime::Open(Listing_Unit, "job.kup", options).ok()) std::abort();
    State().Sat_File_Name = "job.sat";
    int flag = -1;
    Read_Satellite_Input(flag);
    FUZZ_CHECK(flag == 0 || flag == 1, "error flag");
    if (flag == 0) {
        Check_Job();
        // A search of a few grid points over a small parent list.
        State().Search_Settings.K_Divisions = {std::min(State().Search_Settings.K_Divisions[0], 3),
                                       std::min(State().Search_Settings.K_Divisions[1], 3),
                                       std::min(State().Search_Settings.K_Divisions[2], 3)};
        State().Search_Settings.Num_Solutions = std::min(State().Search_Settings.Num_Solutions, 20);
        const std::array<int, 3> bounds = fuzz_support::Kvescan_Parent_Bounds();
        for (int b : bounds) FUZZ_CHECK(b >= 0, "negative index bound");
        if (fuzz_support::Kvescan_Parent_Box(bounds) <= 4000) {
            Search_Propagation_Vector();
            FUZZ_CHECK(State().Parent_List.Num_Parents <= Max_Parents, "parent count");
            FUZZ_CHECK(std::is_sorted(State().Best_List.Best_R.begin(), State().Best_List.Best_R.end()), "best list out of order");
            FUZZ_CHECK(State().Num_Accepted >= 0 && State().Num_Accepted <= State().Solution_Number, "accepted count");
        }
    }
    runtime::Close(Listing_Unit);
    return 0;
}
