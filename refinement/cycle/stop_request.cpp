/*
 * Polls a small text file for a one-line request to end the refinement early. Read_Stop_Request
 * takes the path from Stop_Request_Path, reads the first line through a free unit and compares the
 * trimmed text with two fixed requests. One leads to the stop warning, the other changes the
 * caller's cycle counter, which is passed by reference.
 */
#include "refinement/cycle/stop_request.hpp"

#include <cstdlib>
#include <string>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Cycle {

namespace {

constexpr std::size_t Path_Length = 256;
constexpr std::size_t Line_Length = 256;
constexpr char Separator = '/';

}  // namespace

std::string Stop_Request_Path() {
    std::string path = "refinora.tmp";
    if (const char* variable = std::getenv("REFINORA")) {
        const std::string directory(LTMD_Text_Utilities::Trim_Right(std::string(variable)));
        if (!LTMD_Text_Utilities::Trim_Left(directory).empty()) path = directory + Separator + "refinora.tmp";
    }
    if (path.size() > Path_Length) path.resize(Path_Length);
    return path;
}

void Read_Stop_Request(Refinement_Model::Refinement_Job& job, int& current_cycle) {
    const std::string path = Stop_Request_Path();
    if (!runtime::File_Exists(path)) return;
    const int unit = runtime::Free_Unit();
    if (unit < 1) return;
    if (!runtime::Open(unit, path, {runtime::Status::Old, runtime::Access::Read}).ok()) return;
    std::string line;
    const bool read = runtime::Read_Line(unit, line).ok();
    // Closed before the result of the read is tested, so the unit is released for an empty file
    // too.
    runtime::Close(unit);
    if (!read) return;
    if (line.size() > Line_Length) line.resize(Line_Length);
    const std::string request(LTMD_Text_Utilities::Trim_Right(LTMD_Text_Utilities::Trim_Left(line)));
    if (request == "REFINORA STOP REQUIRED") {
        Refinement_Model::Show_Stop_Warning("REFINORA INTERRUPTED", 1);
    } else if (request == "REFINORA FINISH REQUIRED") {
        // With NCY 10 the counter becomes 11.
        current_cycle = job.Job.NCY + 1;
    }
}

}  // namespace Refinement_Cycle
