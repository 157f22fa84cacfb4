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

// Milliseconds since the local midnight of the day the values were taken.
std::int32_t Clock_Count(const Date_Time_Values& v) {
    return ((v[4] * 60 + v[5]) * 60 + v[6]) * 1000 + v[7];
}

// Days from 1 March of year 0 of the proleptic Gregorian calendar (H. Hinnant's
// days_from_civil), so that differences count calendar days across months and years.
long Day_Number(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

bool Has_Date(const Date_Time_Values& v) { return v[1] >= 1 && v[1] <= 12 && v[2] >= 1 && v[2] <= 31; }

void Write_Both(std::string_view line) {
    for (int unit : {Refinement_Model::Listing_Unit, Refinement_Model::Summary_Unit})
        if (runtime::Is_Connected(unit)) runtime::Write_Line(unit, line);
}

}  // namespace

Date_Time_Values Current_Date_Time() {
    const Date_Time_Source& source = Refinement_Model::Process_Settings.Job_Clock_Source;
    return source ? source() : System_Date_Time();
}

float Elapsed_Job_Seconds(const Date_Time_Values& start_date, std::int32_t start_count, const Date_Time_Values& now,
                          std::int32_t now_count, std::int32_t rate) {
    long days = 0;
    if (Has_Date(start_date) && Has_Date(now))
        days = Day_Number(now[0], now[1], now[2]) - Day_Number(start_date[0], start_date[1], start_date[2]);
    // Formed in double: the counts of a day reach 8.64e7, beyond the digits of a float.
    const double r = rate < 2 ? 1.0 : double(rate);
    return float(double(days) * 86400.0 - double(start_count) / r + double(now_count) / r);
}

void Cpu_Time_Report(Refinement_Model::Refinement_Job& job, int mode) {
    using Refinement_Model::Write_Screen_Message;
    if (mode == 1) {
        // The date of the start is taken with the count, so that the days of the report are
        // counted from the day the count belongs to.
        const Date_Time_Values now = Current_Date_Time();
        job.Job_Clock_State.Job_Date_Time_Values = now;
        job.Job_Clock_State.Start_Date_Time_Values = now;
        job.Job_Clock_State.Start_Count = Clock_Count(now);
        job.Job_Clock_State.Rate = 1000;
        return;
    }
    if (mode != 2) return;
    // The days are counted from the date of the start mark itself: the date texts written
    // during the job (file headers of the end-of-run output) refresh the shared date, and a job
    // that ran past midnight would otherwise lose a day.
    const Date_Time_Values start_date = job.Job_Clock_State.Start_Date_Time_Values;
    const Date_Time_Values now = Current_Date_Time();
    job.Job_Clock_State.Job_Date_Time_Values = now;
    job.Job_Clock_State.End_Count = Clock_Count(now);
    const float t = Elapsed_Job_Seconds(start_date, job.Job_Clock_State.Start_Count, now, job.Job_Clock_State.End_Count,
                                        job.Job_Clock_State.Rate);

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
