// Fuzz target: modalis's keyword input file, run through the whole program.
//
// Input: the text of the input file, written as job.lmk in a folder of the process; the job
// "job" is then run as from the command line (standard input is empty, the console goes to a
// file of the folder).
//
// Checks: the run ends with 0 or 1, never by a crash, an uncaught error or an error the driver
// catches as unexpected ("The program has stopped on an error"); a normal end says so on the
// console and has both output files, a fatal end writes its reason on the console.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.hpp"
#include "tools/modalis/program/modalis_program.hpp"

namespace {

// Inputs beyond this size are left out: a run's work grows with the sites and the group, and a
// few lines already reach every keyword.
constexpr std::size_t Max_Input = 4096;

// Standard output on a fresh console.txt for one run.
void Console_To_File() {
    std::cout.flush();
    const int fd = open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    dup2(fd, STDOUT_FILENO);
    close(fd);
}

std::string Console_Text() {
    std::cout.flush();
    std::fflush(stdout);
    std::ifstream in("console.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of the console. Reasons of fatal ends may echo input text, so the checks look at
// whole lines and at their starts only.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Any_Line_Starts_With(const std::vector<std::string>& lines, const std::string& head) {
    for (const std::string& line : lines)
        if (line.rfind(head, 0) == 0) return true;
    return false;
}

// The last line that holds more than blanks.
std::string Last_Line(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->find_first_not_of(' ') != std::string::npos) return *it;
    return {};
}

// True when the console holds something after the banner (whose last line is the second
// frame line of "+").
bool Text_After_Banner(const std::string& console) {
    const std::string frame = "   " + std::string(53, '+') + "\n";
    const std::size_t first = console.find(frame);
    if (first == std::string::npos) return false;
    const std::size_t second = console.find(frame, first + frame.size());
    if (second == std::string::npos) return false;
    return console.find_first_not_of(" \n", second + frame.size()) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > Max_Input) return 0;
    fuzz_support::Enter_Own_Folder("modalis_fuzz", fuzz_support::Std_Streams::Input_Empty);
    std::filesystem::remove("job.mdl");
    std::filesystem::remove("job.rfb");
    fuzz_support::Write_File("job.lmk", fuzz_support::As_Text(data, size));
    Console_To_File();
    const std::vector<std::string> arguments{"job"};
    const int status = Modalis::Run_Modalis(arguments, Modalis::State());
    const std::string console = Console_Text();
    const std::vector<std::string> lines = Lines(console);
    FUZZ_CHECK(status == Modalis::Exit_Success || status == Modalis::Exit_Fatal, "exit status");
    FUZZ_CHECK(!Any_Line_Starts_With(lines, " => The program has stopped on an error: "), "unexpected error: " + console);
    const bool normal = Last_Line(lines) == " => Normal End ... Results in file: job.mdl";
    FUZZ_CHECK(normal == (status == Modalis::Exit_Success), "normal end and status disagree");
    if (normal) {
        FUZZ_CHECK(std::filesystem::exists("job.mdl") && std::filesystem::exists("job.rfb"), "output files missing");
    } else {
        FUZZ_CHECK(Text_After_Banner(console), "fatal end without its reason");
    }
    // The run's state released: a run that ends holding what it took is run a second time by
    // libFuzzer to look for a leak.
    Modalis::Reset_Run_State();
    return 0;
}
