#include "refinement/cycle/job_clock.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "library/random/random_generators.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Cycle {

namespace {

Date_Time_Values System_Date_Time() {
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, int(local.tm_gmtoff / 60),
            local.tm_hour,        local.tm_min,     local.tm_sec,  ms};
}

// Milliseconds since the local midnight of the day the values were taken (a seed source).
std::int32_t Clock_Count(const Date_Time_Values& v) {
    return ((v[4] * 60 + v[5]) * 60 + v[6]) * 1000 + v[7];
}

// Milliseconds of the monotonic clock, or of the process's elapsed-count source when it has one.
std::int64_t Elapsed_Count() {
    const Elapsed_Count_Source& source = Refinement_Model::Process_Settings.Job_Elapsed_Source;
    if (source) return source();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Write_Both(std::string_view line) {
    for (int unit : {Refinement_Model::Listing_Unit, Refinement_Model::Summary_Unit})
        if (runtime::Is_Connected(unit)) runtime::Write_Line(unit, line);
}

}  // namespace

Date_Time_Values Current_Date_Time() {
    const Date_Time_Source& source = Refinement_Model::Process_Settings.Job_Clock_Source;
    return source ? source() : System_Date_Time();
}

float Elapsed_Job_Seconds(std::int64_t start_count, std::int64_t now_count, std::int32_t rate) {
    // Formed in double: the counts of a monotonic clock reach well beyond the digits of a float.
    const double r = rate < 2 ? 1.0 : double(rate);
    return float(double(now_count - start_count) / r);
}

void Cpu_Time_Report(Refinement_Model::Refinement_Job& job, int mode) {
    using Refinement_Model::Write_Screen_Message;
    if (mode == 1) {
        job.Job_Clock_State.Job_Date_Time_Values = Current_Date_Time();
        job.Job_Clock_State.Start_Count = Elapsed_Count();
        job.Job_Clock_State.Rate = 1000;
        return;
    }
    if (mode != 2) return;
    // The run time is the difference of the monotonic counts; the date is taken only to be
    // shown, so neither midnight nor a change of the local time moves the report.
    job.Job_Clock_State.Job_Date_Time_Values = Current_Date_Time();
    job.Job_Clock_State.End_Count = Elapsed_Count();
    const float t =
        Elapsed_Job_Seconds(job.Job_Clock_State.Start_Count, job.Job_Clock_State.End_Count, job.Job_Clock_State.Rate);

    const std::string seconds = runtime::Format("(A,F10.3,A)", "              CPU Time:", t, " seconds");
    Write_Screen_Message("  ");
    Write_Screen_Message("  ");
    Write_Screen_Message(seconds);
    Write_Both("");
    Write_Both(" ");
    Write_Both(seconds);
    const std::string minutes = runtime::Format("(A,F10.3,A)", "                       ", t / 60.0f, " minutes");
    Write_Screen_Message(minutes);
    Write_Both(minutes);
}

void Write_Date_Time(Refinement_Model::Refinement_Job& job, std::string& date, std::string& time) {
    const Date_Time_Values v = Current_Date_Time();
    job.Job_Clock_State.Job_Date_Time_Values = v;
    date = runtime::Format("(I2.2,'/',I2.2,'/',I4.4)", v[2], v[1], v[0]);
    time = runtime::Format("(I2.2,':',I2.2,':',I2.2,'.',I3.3)", v[4], v[5], v[6], v[7]);
    job.Job.Date_Time_Text = "    Date: " + date + "  Time: " + time;
}

void Init_Random_Seed(std::span<const int> seeds) {
    using namespace LTMD_Random_Generators;
    if (!seeds.empty() && seeds[0] != 0) {
        Set_Random_Seeds(seeds.first(std::min<std::size_t>(seeds.size(), Random_Seed_Size)));
        return;
    }
    // The default source: the date and the milliseconds of the day.
    const Date_Time_Values v = Current_Date_Time();
    const std::array<int, 2> clock_seeds{(v[0] * 100 + v[1]) * 100 + v[2], Clock_Count(v)};
    Set_Random_Seeds(clock_seeds);
}

}  // namespace Refinement_Cycle
