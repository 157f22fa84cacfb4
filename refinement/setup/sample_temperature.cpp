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
constexpr std::size_t Temperature_Line_Length = 132;

// The temperature of the first line that names the data file and holds "TSAMP"; false when
// there is no such line or its number cannot be read (later lines are then not searched).
bool Find_Temperature(std::string_view data_file, float& temperature) {
    std::string line;
    while (runtime::Read_Line(Temperature_Unit, line).ok()) {
        if (line.size() > Temperature_Line_Length) line.resize(Temperature_Line_Length);
        const std::size_t key = line.find("TSAMP");
        if (key == std::string::npos || line.find(data_file) == std::string::npos) continue;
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
