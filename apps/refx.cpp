// refx: the console refinement program (see refinement/console).
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/program_usage.hpp"
#include "refinement/console/console_program.hpp"
#include "refinement/model/job_storage.hpp"

namespace {

// Prepares one refinement job and the command line's words, then gives both to the console
// program. The usage record is consulted first and carries one string more than those of the other
// programs, the option prefix "--threads=". What the console program returns goes through
// Closing_Status to become the exit status.
constexpr runtime::Program_Usage Usage{
    "refx",
    "the refinement program, console build",
    "refx                          asks for the job's code at a prompt\n"
    "refx code                     refines code.rcf with the data file it names\n"
    "refx code data.dat            code.rcf refined against data.dat\n"
    "refx code data.dat lprompt    waits for Enter before it ends\n"
    "refx code data.dat run1       the job's screen output goes to run1.log\n"
    "refx seq code data first last [switches [count] [-temp file]]\n"
    "                              sequential run over data<first>.dat ... data<last>.dat\n"
    "refx --threads N ...          the points of the profiles computed on N threads\n"
    "                              (default: $REFINORA_THREADS, else every core)",
    "reads:  code.rcf (the control file), the data file, refinora.dim (current folder, else $REFINORA)\n"
    "writes: code.sum, code.out, code.prf and the other files the control file asks for;\n"
    "        the refined values back into code.rcf with Rcf 1 (into code.new with Rcf 2, or\n"
    "        when the final Chi2 exceeds 1.2 times the one the file records); a data file\n"
    "        named on the command line sets Rcf 1 (and Rpa -2 where the file gives -1 or 0)\n"
    "        for that run: code.rcf is written back and code.seq gets the run's record, no CIF",
    "--threads=",
};

}  // namespace

int main(int argc, char** argv) {
    // Must stay ahead of the job's creation, so that a usage request returns before storage for
    // the large model is taken.
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    std::vector<std::string> arguments;
    // Options are not picked out here: "refx --threads 4 code" passes on "--threads", "4" and
    // "code" as three separate strings, in that order.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    // The program's job; the model is large, so it lives on storage of its own.
    const Refinement_Model::Job_Pointer job = Refinement_Model::Make_Refinement_Job();
    // The pointer is const but the job is not, so the run can change it through the reference.
    return runtime::Closing_Status(Refinement_Console::Console_Main_Program(*job, arguments));
}
