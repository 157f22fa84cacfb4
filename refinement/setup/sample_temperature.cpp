// Sample temperature from the temperature file of a sequential run.
#include "refinement/setup/sample_temperature.hpp"

#include <cmath>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Setup {

using Refinement_Model::Listing_Unit;
namespace {

constexpr int Temperature_Unit = 53;

// True when the line names the data file as a whole name: what stands before it is the start of
// the line, a blank, a separator or a directory of its path, what follows it the end, a blank or a
// separator. "yy1.dat" is then not found in "oldyy1.dat" or "yy1.dat.bak", and is in "/a/b/yy1.dat".
bool Names_File(std::string_view line, std::string_view data_file) {
    if (data_file.empty()) return false;
    const auto before_ok = [](char c) {
        return c == ' ' || c == '\t' || c == '/' || c == '\\' || c == ',' || c == ';' || c == '"' || c == '\'' || c == '=';
    };
    const auto after_ok = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';' || c == '"' || c == '\'';
    };
    for (std::size_t at = line.find(data_file); at != std::string_view::npos; at = line.find(data_file, at + 1)) {
        const std::size_t end = at + data_file.size();
        if ((at == 0 || before_ok(line[at - 1])) && (end == line.size() || after_ok(line[end]))) return true;
    }
    return false;
}

// The temperature of the first line that names the data file and holds "TSAMP"; false when
// there is no such line or its number cannot be read (later lines are then not searched).
// Lines are read whole: a long path before the key must not cut the key or its number off.
bool Find_Temperature(std::string_view data_file, float& temperature) {
    std::string line;
    while (runtime::Read_Line(Temperature_Unit, line).ok()) {
        const std::size_t key = line.find("TSAMP");
        if (key == std::string::npos || !Names_File(line, data_file)) continue;
        float value = 0.0f;
        std::vector<bool> nulls;
        const std::string_view rest = std::string_view(line).substr(key + 5);
        // A number single precision cannot hold (read as infinity) or not a number is no
        // temperature: the pattern keeps the one it had, as for any other unreadable value.
        if (!runtime::Read_List_Nulls(rest, nulls, value).ok() || nulls[0] || !std::isfinite(value)) return false;
        temperature = value;
        return true;
    }
    return false;
}

}  // namespace

void Read_Pattern_Temperature(Refinement_Model::Refinement_Job& job, int n) {
    using LTMD_Text_Utilities::Trim_Right;
    Refinement_Model::Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const std::string file(Trim_Right(job.Temperature_File_Name));
    runtime::Write_Line(Listing_Unit, " => Trying to read temperature in the external file: " + file);

    const std::string data_file = std::string(Trim_Right(p.Data_File_Name)) + std::string(Trim_Right(p.Data_File_Extension));
    float temperature = 0.0f;
    bool found = false;
    if (runtime::Open(Temperature_Unit, file).ok()) {
        found = Find_Temperature(data_file, temperature);
        runtime::Close(Temperature_Unit);
    }
    if (found) p.Sample_Temperature = temperature;
    const std::string outcome = found ? runtime::Format("(a,i3,a,f8.2)", " => The temperature of pattern ", n, " is ", temperature)
                                      : runtime::Format("(a,i3,a)", " => Unable to read the temperature of pattern ", n, ":  " + file);
    runtime::Write_Line(Listing_Unit, outcome);
    // A series removes each job's listing: the screen (the series' log) keeps the outcome too.
    Refinement_Model::Write_Screen_Message(outcome);
}

}  // namespace Refinement_Setup
