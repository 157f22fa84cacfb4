// Fuzz target: magconvert's whole run, from its argument to the control files it writes.
//
// Input: four parts cut at NUL bytes: the magnetic CIF files a.mcif and b.mcif, the list file
// jobs.buf and the instrument file inst_rcf.inf (an empty part writes no file). The run is
// given jobs.buf when that part holds anything, else "a". Inputs whose list names a file in
// another folder are left out: the run would read and write there.
//
// Checks: the inputs are unchanged byte for byte; the exit status is the one that converting
// the run's entries one by one gives (success only when every entry converts); every control
// file of a converted entry holds exactly what the template writer writes for that structure
// (a file written whole), a failed entry leaves no control file of its own, and no other file
// (a temporary one above all) is left; no program is started.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "library/magnetic/magnetic_records.hpp"
#include "library/magnetic/mcif_read.hpp"
#include "platform/runtime/units.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tools/magconvert/magconvert.hpp"

namespace {

constexpr std::size_t Max_Input = 1 << 16;

// What the template writer makes of one magnetic CIF file, written in the oracle folder;
// nothing when the file does not read or lacks a cell item.
bool Expected_Control_File(const Magconvert::Conversion_Names& names, std::string& text) {
    Magconvert::Converter_State state;
    LTMD_Magnetic_Symmetry::Clear_Magnetic_Error();
    LTMD_Magnetic_Symmetry::Read_Magnetic_CIF_File(names.Mcif_Name, state.Cell, state.Group, state.Atoms);
    if (LTMD_Magnetic_Symmetry::Magnetic_Error) return false;
    // A file converts only with all six cell items given.
    const std::array<bool, 6>& given = state.Group.Magnetic_Cell_Items_Given;
    if (!std::all_of(given.begin(), given.end(), [](bool g) { return g; })) return false;
    const std::string oracle = "oracle/expected.rcf";
    const int unit = runtime::Free_Unit();
    runtime::Open_Options write;
    write.status = runtime::Status::Replace;
    write.access = runtime::Access::Write;
    FUZZ_CHECK(unit > 0 && runtime::Open(unit, oracle, write).ok(), "cannot open the oracle file");
    const runtime::Io_Result r =
        Magconvert::Write_Magnetic_Rcf_Template(names.Job_Code, unit, state.Cell, state.Group, state.Atoms);
    runtime::Close(unit);
    FUZZ_CHECK(r.ok(), "the template writer failed on a file of the oracle folder: " + r.message);
    text = fuzz_support::Read_File(oracle);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > Max_Input) return 0;
    if (fuzz_support::Enter_Own_Folder("magconvert_fuzz", fuzz_support::Std_Streams::Output_Discarded))
        fuzz_support::Replace_Program_Starts();
    fuzz_support::Empty_Folder();
    const std::vector<std::string_view> parts = fuzz_support::Split_Parts(fuzz_support::As_Text(data, size), 4);
    const char* names[4] = {"a.mcif", "b.mcif", "jobs.buf", "inst_rcf.inf"};
    for (int k = 0; k < 4; ++k)
        if (!parts[std::size_t(k)].empty()) fuzz_support::Write_File(names[k], parts[std::size_t(k)]);
    const bool list = !parts[2].empty();
    std::vector<std::string> entries = {"a"};
    bool more = false;  // lines of the list past those converted
    if (list) {
        FUZZ_CHECK(Magconvert::Read_Name_List("jobs.buf", entries, &more), "the list file does not open");
        for (const std::string& entry : entries)
            if (entry.find_first_of("/\\") != std::string::npos) return 0;
    }
    const fuzz_support::Folder_Files inputs = fuzz_support::Files_Of_Folder();

    const std::vector<std::string> arguments = {list ? "jobs.buf" : "a"};
    const int status = Magconvert::Run_Magconvert(arguments);

    fuzz_support::Check_Inputs_Kept(inputs);
    FUZZ_CHECK(fuzz_support::Programs_Asked_For().empty(), "the run asked to start a program");

    // The run replayed entry by entry: the control file each entry leaves, up to the first
    // entry that fails.
    std::filesystem::create_directory("oracle");
    std::map<std::string, std::string> expected;
    std::string failed_rcf;
    bool all_converted = true;
    for (const std::string& entry : entries) {
        const Magconvert::Conversion_Names n = Magconvert::Derive_Conversion_Names(entry);
        std::string text;
        if (!Expected_Control_File(n, text)) {
            all_converted = false;
            failed_rcf = n.Rcf_Name;
            break;
        }
        expected[n.Rcf_Name] = text;
    }
    std::filesystem::remove_all("oracle");

    const bool whole = all_converted && !more;
    FUZZ_CHECK(status == (whole ? Magconvert::Exit_Success : Magconvert::Exit_Failed),
               "exit status " + std::to_string(status) + " where the entries give " + (whole ? "0" : "1"));
    if (!failed_rcf.empty() && !expected.count(failed_rcf))
        FUZZ_CHECK(!fuzz_support::File_Exists(failed_rcf), "a failed conversion left its control file " + failed_rcf);
    for (const std::string& name : fuzz_support::Files_Added(inputs)) {
        const auto it = expected.find(name);
        FUZZ_CHECK(it != expected.end(), "the run left the file " + name);
        FUZZ_CHECK(fuzz_support::Read_File(name) == it->second, "the control file " + name + " is not the template");
    }
    for (const auto& [name, text] : expected)
        FUZZ_CHECK(fuzz_support::File_Exists(name), "the converted entry's control file " + name + " is missing");
    return 0;
}
