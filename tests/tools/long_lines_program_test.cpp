// The built console programs on inputs whose first line never ends: a sparse file of 8 GB
// without a line end (no disk used) and a link to /dev/zero, each program within an address
// space of 2.5 GB. Every reader takes its lines in bounded pieces, so each run ends at once with
// status 1, naming the file and the line, in a few megabytes (they once grew to 20 GB, or ended
// with status 0). Prompt answers of any length cost no more than the longest answer kept.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/runaway_limit.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t Address_Space = std::uint64_t(2560) << 20;
// the sanitizer build's programs hold their shadow memory besides
#if defined(__SANITIZE_ADDRESS__)
constexpr double Most_Megabytes = 1000.0;
#else
constexpr double Most_Megabytes = 200.0;
#endif

// The input whose first line never ends, of one of the two kinds.
void Make_Endless(const std::string& name, bool sparse) {
    if (sparse) {
        std::ofstream(name, std::ios::binary).close();
        fs::resize_file(name, std::uintmax_t(8) << 30);
    } else {
        fs::create_symlink("/dev/zero", name);
    }
}

void Write(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

void Copy_From(const fs::path& folder, std::initializer_list<const char*> names) {
    for (const char* name : names) fs::copy_file(folder / name, name);
}

struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    const char* endless;                 // the input made endless
    std::function<void()> prepare;       // the job's other files
    std::string message;                 // what the program says
};

TEST(Long_Lines_Program, EveryReaderStopsAnEndlessLineInBoundedMemory) {
    const fs::path refx_data = fs::path(REFINORA_SOURCE_DIR) / "tests/refinement/console/data/neutron_two_phases";
    const std::string over_limit = " is longer than 16777216 characters: the file is not read";
    const std::vector<Case> cases = {
        {"hklmerge, the reflection file", HKLMERGE_PROGRAM, {"big"}, "big.hkl",
         [] {
             Write("big.hkm", "TITLE t\nINPFIL big.hkl\nOUTFIL big\nCELL 7.10 9.30 6.40 90.0 104.0 90.0\n"
                              "SPGR P 1 21/c 1\nWAVE 1.2\nHKL_T 0\n");
         },
         " => Line 1 of big.hkl is longer than 1024 characters: the file is not read"},
        {"hklmerge, the control file", HKLMERGE_PROGRAM, {"big"}, "big.hkm", [] {}, "Line 1 of big.hkm" + over_limit},
        {"kvescan, the satellite file", KVESCAN_PROGRAM, {"big.sat"}, "big.sat", [] {}, " => Line 1 of big.sat" + over_limit},
        {"modalis, the job file", MODALIS_PROGRAM, {"big"}, "big.lmk", [] {}, " => Line 1 of big.lmk" + over_limit},
        {"magconvert, the magnetic CIF file", MAGCONVERT_PROGRAM, {"big.mcif"}, "big.mcif", [] {},
         " => Line 1 of big.mcif" + over_limit},
        {"magconvert, the list file", MAGCONVERT_PROGRAM, {"big.buf"}, "big.buf", [] {}, " => Line 1 of big.buf" + over_limit},
        {"numfetch, the instructions", NUMFETCH_PROGRAM, {"-fil", "big.txt"}, "big.txt", [] {},
         " => Line 1 of big.txt" + over_limit},
        {"refx, the data file", REFX_PROGRAM, {"al2o3_mgo"}, "al2o3_mgo.dat",
         [refx_data] { Copy_From(refx_data, {"al2o3_mgo.rcf", "al2o3_mgo.bac"}); }, " => Line 1 of al2o3_mgo.dat" + over_limit},
        {"refx, the background file", REFX_PROGRAM, {"al2o3_mgo"}, "al2o3_mgo.bac",
         [refx_data] { Copy_From(refx_data, {"al2o3_mgo.rcf", "al2o3_mgo.dat"}); }, " => Line 1 of al2o3_mgo.bac" + over_limit},
        {"vernadin, the job file", VERNADIN_PROGRAM, {"big.lmk"}, "big.lmk", [] {}, "Line 1 of big.lmk" + over_limit},
    };
    for (const Case& c : cases)
        for (const bool sparse : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (sparse ? ": a sparse file of 8 GB" : ": a link to /dev/zero"));
            test_support::Scratch_Directory dir("long_lines", true);
            c.prepare();
            Make_Endless(c.endless, sparse);
            Write("stdin.txt", "\n");
            const test_support::Bounded_Run run = test_support::Run_Bounded(
                c.program, c.args, "stdin.txt", test_support::Runaway_Limit, "stdout.txt", Address_Space);
            EXPECT_EQ(run.status, 1);
            EXPECT_LT(run.peak_megabytes, Most_Megabytes);
            const std::string out = test_support::Read_File("stdout.txt");
            EXPECT_NE(out.find(c.message), std::string::npos) << out.substr(0, 3000);
        }
}

// An answer of 50 million characters at the first prompt: only its first 4096 are kept and the
// console says so, in bounded memory (kvescan and modalis once held the whole line, over a GB
// for 200 MB); the name of 4096 characters is then not found and the run ends with status 1.
TEST(Long_Lines_Program, PromptAnswersAreReadInBoundedMemory) {
    for (const char* program : {KVESCAN_PROGRAM, MODALIS_PROGRAM, HKLMERGE_PROGRAM, REFX_PROGRAM}) {
        SCOPED_TRACE(program);
        test_support::Scratch_Directory dir("long_answers", true);
        Write("stdin.txt", std::string(50'000'000, 'x') + "\n\n\n\n");
        const test_support::Bounded_Run run =
            test_support::Run_Bounded(program, {}, "stdin.txt", test_support::Runaway_Limit, "stdout.txt", Address_Space);
        EXPECT_EQ(run.status, 1);
        EXPECT_LT(run.peak_megabytes, Most_Megabytes);
        const std::string out = test_support::Read_File("stdout.txt");
        EXPECT_NE(out.find(" => The answer is longer than 4096 characters: only its first 4096 are read"), std::string::npos)
            << out.substr(0, 3000);
    }
}

}  // namespace
