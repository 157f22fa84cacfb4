// Fuzz target: the console dialogues of refx, hklmerge, kvescan and modalis, each program
// started without arguments and answered from a fuzzed standard input.
//
// Input: a byte choosing the program (0 refx, 1 hklmerge, 2 kvescan, 3 modalis), then three
// parts cut at NUL bytes: the standard input, and two files the answers may name: job.rcf and
// job.dat for refx, job.hkm and job.int for hklmerge, job.sat for kvescan (the second part is
// left out), job.lmk for modalis. An empty part writes no file, and neither does a .sat whose
// search would be large. Inputs whose answers hold a folder separator are left out: the
// programs would write files there.
//
// Checks: the program returns (the end of the input ends every prompt: a dialogue that waits on
// it runs into the fuzzer's time limit); refx's stops come back through the stop warning; the
// input files are unchanged byte for byte; no temporary file of a file written whole is left
// (a ".tmp" file the answers name is an output); no program is started (program starts are
// replaced by a check that also refuses a shell).
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/console/console_program.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/fuzz/kvescan_fuzz.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tools/hklmerge/hklmerge.hpp"
#include "tools/kvescan/kvescan.hpp"
#include "tools/modalis/program/modalis_program.hpp"

namespace {

constexpr std::size_t Max_Input = 8192;

std::istringstream& Keyboard() {
    static std::istringstream keyboard;
    return keyboard;
}

void Start_Of_Process() {
    static const bool started = [] {
        fuzz_support::Enter_Own_Folder("dialogues_fuzz", fuzz_support::Std_Streams::Output_Discarded);
        ::unsetenv("REFINORA");
        std::cin.rdbuf(Keyboard().rdbuf());
        fuzz_support::Replace_Program_Starts();
        return true;
    }();
    (void)started;
}

// True when kvescan's search over the .sat text ends soon: a text that its reader refuses, or a
// job whose grid over the parent box stays small. The default grid (201^3 points) takes about
// a second in a plain build and half a minute under the sanitizers; the dialogue is what this
// target looks at (kvescan_sat fuzzes the search), so a larger job is run without its file.
bool Small_Kvescan_Job(std::string_view sat) {
    using namespace Kvescan;
    constexpr long long Largest_Search = 200000;  // grid points times parent box
    fuzz_support::Write_File("probe.sat", sat);
    State().Sat_File_Name = "probe.sat";
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    bool small = true;
    if (runtime::Open(Listing_Unit, "probe.kup", options).ok()) {
        int flag = -1;
        Read_Satellite_Input(flag);
        if (flag == 0) {
            const long long box = fuzz_support::Kvescan_Parent_Box(fuzz_support::Kvescan_Parent_Bounds());
            const long long points = fuzz_support::Kvescan_Grid_Points();
            small = box <= Largest_Search && points <= Largest_Search / std::max(box, 1LL);
        }
        runtime::Close(Listing_Unit);
    }
    fuzz_support::Empty_Folder();
    return small;
}

void Close_Units() {
    for (int unit = runtime::Min_Unit; unit <= runtime::Max_Unit; ++unit)
        if (unit != runtime::Output_Unit && runtime::Is_Connected(unit)) runtime::Close(unit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > Max_Input) return 0;
    Start_Of_Process();
    fuzz_support::Byte_Reader in(data, size);
    const int program = in.Byte() % 4;
    const std::vector<std::string_view> parts = fuzz_support::Split_Parts(in.Rest(), 3);
    // Answers that name another folder are left out: the programs would write there.
    if (parts[0].find_first_of("/\\") != std::string_view::npos) return 0;
    fuzz_support::Empty_Folder();
    const bool write_files = program != 2 || parts[1].empty() || Small_Kvescan_Job(parts[1]);
    // A small dimension file: a job that starts allocates little.
    fuzz_support::Write_File("refinora.dim", "MaxPOINT = 400 !\nMaxREFLX = 100 !\nMaxPARAM = 40 !\nMaxOVERL = 40 !\n");
    const char* files[4][2] = {{"job.rcf", "job.dat"}, {"job.hkm", "job.int"}, {"job.sat", nullptr}, {"job.lmk", nullptr}};
    for (int k = 0; k < 2; ++k)
        if (files[program][k] && !parts[std::size_t(k + 1)].empty() && write_files)
            fuzz_support::Write_File(files[program][k], parts[std::size_t(k + 1)]);
    const fuzz_support::Folder_Files inputs = fuzz_support::Files_Of_Folder();
    Keyboard().str(std::string(parts[0]));
    Keyboard().clear();
    std::cin.clear();
    fuzz_support::Programs_Asked_For().clear();

    const std::vector<std::string> none;
    switch (program) {
    case 0:
        Refinement_Model::Screen_Message_Flavour = Refinement_Model::Screen_Flavour::Silent;
        try {
            (void)Refinement_Console::Console_Main_Program(Refinement_Model::Process_Job, none);
        } catch (const Refinement_Model::Refinement_Stop&) {
        }
        break;
    case 1: (void)Hklmerge::Run_Hklmerge(none, Hklmerge::State()); break;
    case 2: (void)Kvescan::Kvescan_Main(none, std::cin, Kvescan::State()); break;
    default: (void)Modalis::Run_Modalis(none, Modalis::State()); break;
    }
    Close_Units();

    fuzz_support::Check_Inputs_Kept(inputs);
    for (const std::string& name : fuzz_support::Temporary_Files_Left(inputs, parts[0]))
        FUZZ_CHECK(false, "a temporary file was left: " + name);
    FUZZ_CHECK(fuzz_support::Programs_Asked_For().empty(), "a dialogue asked to start a program");
    return 0;
}
