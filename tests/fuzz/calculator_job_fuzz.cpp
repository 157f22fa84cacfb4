// Fuzz target: the calculator's whole job, run as from the command line: a keyword file
// executed keyword by keyword with the files its keywords open, or the CIF archive
// (CREATE_ARCHIVE) built from its CIF, RES, HKL and SQUEEZE inputs.
//
// Input: a byte choosing the job (bit 0: CREATE_ARCHIVE, "vernadin CREATE_ARCHIVE x"; else the
// keyword file, "vernadin job.lmk"), then six parts cut at NUL bytes, each written as a file
// when it holds anything: job.lmk (for the archive: the settings file vernadin.ini, after a
// first section that sets a small reflection capacity, which every job's settings file has),
// x.cif, import.cif, x.res, x.hkl and platon_sqr.sqf. The keyword file names the others (FILE x.hkl
// with SORT or SHELL, READ_CIF x.cif, CREATE_* on them). The settings folders point into the
// process's own folder, the keyboard reads the end of input and the screen is discarded.
//
// Checks: the job ends with a status (no crash, hang or stop through a path the program does
// not catch); the inputs are unchanged byte for byte; no temporary file of a file written
// whole is left (a ".tmp" file the input names is an output); the archive job leaves its
// archive only when it succeeded, and then whole, up to its closing frame; the archive job asks
// to start no program, and no job starts one (programs are replaced by a check that also
// refuses a shell).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/program/vernadin_program.hpp"
#include "platform/runtime/units.hpp"
#include "tests/fuzz/calculator_fuzz.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

constexpr std::size_t Max_Input = 1 << 14;

// Once per process: a folder of its own, settings folders inside it, the keyboard and the
// screen replaced, program starts replaced.
void Start_Of_Process() {
    static std::istringstream keyboard;
    static std::ostringstream screen;
    static const bool started = [] {
        fuzz_support::Enter_Own_Folder("calculator_job_fuzz", fuzz_support::Std_Streams::Output_Discarded);
        const std::string home = (std::filesystem::current_path() / "home").string();
        std::filesystem::create_directory("home");
        ::setenv("HOME", home.c_str(), 1);
        for (const char* name : {"VERNADIN", "CURVELLO", "WINGXDIR"}) ::unsetenv(name);
        std::filesystem::create_directory("job");
        std::filesystem::current_path("job");
        std::cin.rdbuf(keyboard.rdbuf());
        std::cout.rdbuf(screen.rdbuf());
        fuzz_support::Replace_Program_Starts();
        return true;
    }();
    (void)started;
    keyboard.str({});
    keyboard.clear();
    std::cin.clear();
    screen.str({});
}

bool Ends_With_Closing_Frame(const std::string& archive) {
    const std::size_t end = archive.rfind("#===END OF CIF FILE FOR ");
    return end != std::string::npos && archive.size() - end < 300 && !archive.empty() && archive.back() == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > Max_Input) return 0;
    Start_Of_Process();
    fuzz_support::Empty_Folder();
    fuzz_support::Byte_Reader in(data, size);
    const bool archive_job = in.Byte() & 1;
    const std::string_view rest = in.Rest();
    const std::vector<std::string_view> parts = fuzz_support::Split_Parts(rest, 6);
    const char* names[6] = {archive_job ? "vernadin.ini" : "job.lmk", "x.cif", "import.cif", "x.res", "x.hkl",
                            "platon_sqr.sqf"};
    // The settings begin with a small reflection capacity, as the other targets' small dimension
    // files do: each job that loads reflections allocates its arrays at that capacity.
    const std::string small_arrays = "[ARRAYS DIMENSIONS]\nhkl_reflections = 2000\n\n";
    fuzz_support::Write_File("vernadin.ini", small_arrays + (archive_job ? std::string(parts[0]) : std::string()));
    for (int k = archive_job ? 1 : 0; k < 6; ++k)
        if (!parts[std::size_t(k)].empty()) fuzz_support::Write_File(names[k], parts[std::size_t(k)]);
    const fuzz_support::Folder_Files inputs = fuzz_support::Files_Of_Folder();
    fuzz_support::Programs_Asked_For().clear();

    const std::vector<std::string> arguments =
        archive_job ? std::vector<std::string>{"CREATE_ARCHIVE", "x"} : std::vector<std::string>{"job.lmk"};
    const int status = Calculator::Run_Vernadin(arguments);
    for (int unit = 1; unit <= 499; ++unit)
        if (unit != 6 && runtime::Is_Connected(unit)) (void)runtime::Close(unit);

    fuzz_support::Check_Inputs_Kept(inputs);
    for (const std::string& name : fuzz_support::Temporary_Files_Left(inputs, rest))
        FUZZ_CHECK(false, "a temporary file was left: " + name);
    if (archive_job) {
        FUZZ_CHECK(fuzz_support::Programs_Asked_For().empty(), "the archive job asked to start a program");
        for (const char* archive : {"vernadin_archive.cif", "vernadin_archive_hkl.cif"}) {
            if (!fuzz_support::File_Exists(archive)) continue;
            FUZZ_CHECK(status == 0, std::string("a failed archive job left ") + archive);
            FUZZ_CHECK(Ends_With_Closing_Frame(fuzz_support::Read_File(archive)),
                       std::string(archive) + " does not end with its closing frame");
        }
    }
    calculator_fuzz::Release_Job_Records();
    return 0;
}
