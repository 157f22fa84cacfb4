// The refined parameters as a whole at the end of a job: the control-file save rule, the
// correlation listing, the final parameter list and the sequential record.
#include "refinement/output/save_decision.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "library/maths/text_files.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/parameter_names.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/final_intensities.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/setup/content_density.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

constexpr int Control_File_Unit = 1;

// Every loop over the parameters takes its limit from here, which lets the loops index without
// checks. VALX and SVALX lose one because they are read at 1 to n, with element 0 unused: a VALX
// of size 50 allows 49 parameters. Empty arrays give 0.
int Refined_Count(const Refinement_Job& job) {
    const auto& a = job.Parameter_Arrays;
    const std::int64_t room = std::min<std::int64_t>({std::int64_t(a.NAMPAR.size()), a.RJAC.Rows,
                                                      std::int64_t(a.VX.size()),
                                                      std::int64_t(a.VALX.size()) - 1, std::int64_t(a.SVALX.size()) - 1});
    return int(std::clamp<std::int64_t>(job.Job.N_Refined_Parameters, 0, std::max<std::int64_t>(room, 0)));
}

// The matrix is stored by columns, so the row index runs fastest: with 10 rows, i 3 and j 2 give
// element 2 + 10 x 1 = 12.
float Rjac(const Refinement_Job& job, int i, int j) {  // 1-based
    const auto& m = job.Parameter_Arrays.RJAC;
    return m[std::size_t(i - 1) + std::size_t(m.Rows) * std::size_t(j - 1)];
}

// A parameter name right-adjusted in 20 characters; a longer name whole.
std::string Name20(const Refinement_Job& job, int i) {
    return Right_Adjusted_Name(job.Parameter_Arrays.NAMPAR[std::size_t(i - 1)]);
}

}  // namespace

bool Sequential_Run(const Refinement_Job& job) { return job.Sequential_Mode != 0; }

bool Control_File_Diverted(int rcf, int cry, bool all_profile, float initial_chi2, float final_chi2, bool sequential) {
    // With 0 nothing is saved, so there is nothing to divert. 2 is the value that the diversion
    // itself sets.
    if (rcf == 0 || rcf == 2) return false;
    // written as "not (1.2 x initial > final)" so that a Chi2 that is not a number diverts
    const bool worse = !(1.2f * initial_chi2 > final_chi2);
    // All four conditions must hold. An initial Chi2 of 2.0 with a final 3.0 counts as worse,
    // since 2.4 is not above 3.0, while a final 2.0 does not. A sequential run is never diverted.
    return std::abs(cry) <= 1 && all_profile && worse && !sequential;
}

void Save_Refined_Control_File(Refinement_Job& job, bool all_profile) {
    if (job.Job.Rcf != 0) {
        if (Control_File_Diverted(job.Job.Rcf, job.Job.Cry, all_profile, job.Job.Reference_Chi2, job.Job.Current_Chi2,
                                  Sequential_Run(job))) {
            // Rcf is set before the call because the writer receives only the job and has no other
            // argument to tell it of the diversion. The value stays 2 afterwards, so a further
            // save would not be tested again.
            job.Job.Rcf = 2;
            Write_RCF_Control_File(job);
            Write_Screen_Message(" W A R N I N G! ");
            Write_Screen_Message(" Current parameters not saved to the current RCF file: final(Chi2) > 1.2*initial(Chi2) ");
            Write_Screen_Message(" Current parameters are saved in a file of extension NEW ");
        } else {
            Write_RCF_Control_File(job);
        }
    }
    // Done in every case, even with Rcf 0, and only after the writing is over.
    runtime::Close(Control_File_Unit);
}

std::vector<std::string> Correlation_Lines(const Refinement_Job& job) {
    std::vector<std::string> lines;
    const int n = Refined_Count(job);
    for (int i = 1; i < n; ++i) {
        // Starting at i + 1 visits each pair once and leaves out the diagonal.
        for (int j = i + 1; j <= n; ++j) {
            // The product is formed in double: two variances of 1e-30 give 1e-60, which a float
            // would turn into 0 and so drop the pair.
            const double dd = double(Rjac(job, i, i)) * double(Rjac(job, j, j));
            // a parameter without variance has no correlation to report
            if (dd == 0.0 || !std::isfinite(dd)) continue;
            const double s = dd < 0.0 ? -1.0 : 1.0;
            // With diagonal terms 4 and 9 and an off-diagonal 3.1 this is 310 / 6, about 51.7,
            // reported as 52. A negative product of the diagonal terms is used by magnitude and
            // turns the sign of the result.
            const double c = 100.0 * double(Rjac(job, i, j)) * s / std::sqrt(std::fabs(dd));
            // Must come before lround, whose result is unspecified for an infinite value or one
            // that is not a number.
            if (!std::isfinite(c)) continue;
            const long ic = std::lround(c);
            // The test is on the rounded magnitude: 50.4 becomes 50 and is left out, 50.6 becomes
            // 51 and is listed, and so is -51.
            if (std::labs(ic) <= 50) continue;
            lines.push_back(runtime::Format("(A,A,A,A,I4,A)", " -> Correlation of parameter: ", Name20(job, i),
                                            "      with: ", Name20(job, j) + "  -> ", int(ic), "%"));
        }
    }
    return lines;
}

void Write_Correlation_Listing(const Refinement_Job& job) {
    const int n = Refined_Count(job);
    // A correlation needs two parameters, so a single one gives no listing at all, not even the
    // matrix of Mat 3.
    if (n <= 1 || job.Job.Mat == 0) return;
    if (job.Job.Mat == 3) {
        // one row of the matrix per line, however many parameters there are
        const std::string row_format = "(i4," + std::to_string(n) + "g11.3,g14.3)";
        runtime::Write(Listing_Unit, "(/,A,/)", " ==> Inverse of the LSQ matrix and final list of shifts:");
        std::vector<int> columns(static_cast<std::size_t>(n));
        for (int j = 1; j <= n; ++j) columns[std::size_t(j - 1)] = j;
        // The column numbers go 50 to a line, so with more parameters they take several lines
        // while each matrix row stays on one.
        runtime::Write(Listing_Unit, "(4X,50I11)", columns);
        std::vector<float> row(static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) row[std::size_t(j - 1)] = Rjac(job, i, j);
            // The shift of parameter i follows its n matrix terms and takes the final g14.3 of the
            // row format.
            runtime::Write(Listing_Unit, row_format, i, row, job.Parameter_Arrays.VX[std::size_t(i - 1)]);
        }
    }
    runtime::Write(Listing_Unit, "(/,/,A)", " => Parameters with Correlation greater that 50% ==>");
    for (const std::string& line : Correlation_Lines(job)) runtime::Write_Line(Listing_Unit, line);
}

void Write_Final_Parameter_List(const Refinement_Job& job) {
    // Cry 3 changes only the title and the length of the rules around it. The values come from the
    // same arrays in both cases.
    const bool annealing = job.Job.Cry == 3;
    const std::string rule(annealing ? 87 : 65, '-');
    runtime::Write(Listing_Unit, "(/,5X,A)", rule);
    runtime::Write(Listing_Unit, "(5X,A)",
                   annealing ? " SYMBOLIC NAMES AND AVERAGE VALUES AND SIGMA OF PARAMETERS USED IN SIMULATED ANNEALING:"
                             : " SYMBOLIC NAMES AND FINAL VALUES AND SIGMA OF REFINED PARAMETERS:");
    runtime::Write(Listing_Unit, "(5X,A,/)", rule);
    const auto& a = job.Parameter_Arrays;
    const int n = Refined_Count(job);
    for (int i = 1; i <= n; ++i)
        runtime::Write(Listing_Unit, "(5X,A,I4,A,A,G18.8,A,G18.8,A)", " ->  Parameter number ", i, " : ", Name20(job, i),
                       a.VALX[std::size_t(i)], "( +/-", a.SVALX[std::size_t(i)], " )");
}

void Write_Sequential_Record(Refinement_Job& job, std::span<const float> fraction, std::span<const float> sigma) {
    // Only -2 and below write a record: -2 adds to the existing one, while -3 starts afresh.
    if (job.Job.Rpa > -2) return;
    const std::string name = std::string(Trim_Right(job.Job.Control_File_Code)) + ".seq";
    // The record grows by one block per run; it is rewritten whole, the earlier blocks first.
    // Only a regular file holds earlier blocks: a FIFO or a device in its place is written into
    // (a FIFO that no process reads fails at once), never read first, which would wait for a
    // writer for ever.
    std::vector<std::string> earlier;
    const std::optional<std::string> existing = job.Job.Rpa == -2 ? runtime::Resolve_File_Name(name) : std::nullopt;
    std::error_code regular;
    // With the error code argument a failed query gives false instead of an exception, and the
    // record then starts without earlier blocks.
    if (existing && std::filesystem::is_regular_file(*existing, regular)) {
        int in = -1;
        LTMD_Text_Utilities::Find_Free_Unit(in);
        if (in > 0 && runtime::Open(in, *existing, {runtime::Status::Old, runtime::Access::Read}).ok()) {
            std::string line;
            while (runtime::Read_Line(in, line).ok()) earlier.push_back(line);
            runtime::Close(in);
        }
    }
    // After the first record of a fresh start the mode becomes -2. The next call then keeps the
    // block written now instead of replacing it.
    if (job.Job.Rpa == -3) job.Job.Rpa = -2;

    runtime::Whole_File file;
    // The earlier lines are already in memory and their unit is closed before the same name is
    // opened for writing.
    if (!file.Open(name)) {
        Write_Screen_Message(" => Error opening file: " + name +
                             (file.Failure().message.empty() ? std::string() : " (" + file.Failure().message + ")"));
        return;
    }
    const int u = file.Unit();
    for (const std::string& line : earlier) file.Check(runtime::Write_Line(u, line));

    const auto& a = job.Parameter_Arrays;
    const int n = Refined_Count(job);
    // The clamped counts only limit the loops over the fixed-size tables. The N_PATT and NPHASE
    // lines give the job's own numbers.
    const int npatt = std::clamp(job.Job.NPATT, 0, Max_Patterns);
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    file.Check(runtime::Write_Line(u, "NEW_REFINEMENT       " +
                                          std::string(Trim_Right(job.Per_Pattern_Block[0].Data_File_Name))));
    file.Check(runtime::Write(u, "(A,I5)", "NUMPAR ", n));
    file.Check(runtime::Write(u, "(A,I5)", "N_PATT ", job.Job.NPATT));
    file.Check(runtime::Write(u, "(A,I5)", "NPHASE ", job.Job.Nph));
    {
        // temperature and run number of every pattern, 25 pairs a line
        std::vector<float> temperatures;
        std::vector<int> runs;
        for (int t = 1; t <= npatt; ++t) {
            temperatures.push_back(job.Per_Pattern_Block[std::size_t(t - 1)].Sample_Temperature);
            runs.push_back(job.Per_Pattern_Block[std::size_t(t - 1)].Numor);
        }
        std::vector<std::string> records;
        // the items refer to their texts: the text lives as long as the list
        const std::string parval = "PARVAL ";
        std::vector<runtime::detail::Out_Item> list = runtime::detail::Out_List(parval, job.Sequential_Files_Processed);
        for (std::size_t k = 0; k < temperatures.size(); ++k) {
            runtime::detail::Add_Out(list, temperatures[k]);
            runtime::detail::Add_Out(list, runs[k]);
        }
        // With 30 patterns the first line holds the label, the file count and 25 pairs, and the
        // second the other five pairs alone, because a Fortran format resumes at its last group.
        runtime::detail::Format_Items(records, "(A,I5,2X,25(F10.4,I9))", list);
        file.Check(runtime::detail::Write_Records(u, records));
    }
    file.Check(runtime::Write(u, "(A,G17.6)", "GLOBAL_CHI_2 ", job.Job.Current_Chi2));
    for (int p = 1; p <= nph; ++p) {
        const std::size_t i = std::size_t(p - 1);
        // The phase lines are taken from the first pattern only: agreement factors, cell volume
        // and its variance all use index 0.
        const Phase_Pattern_Record& pp = job.Per_Pattern_Block[0].Phase[i];
        file.Check(runtime::Write(u, "(I6,A,2G18.8)", p, "         R_Bragg(%):", job.Final_Tables.Bragg_R[0][i],
                                  job.Final_Tables.Rf[0][i]));
        file.Check(runtime::Write(u, "(I6,A,2G18.8)", p, "   Unit_Cell_Volume:", pp.Cell_Volume,
                                  std::sqrt(std::fabs(pp.Volume_Variance))));
        // The spans may be shorter than the number of phases, or empty. A phase without an entry
        // is written with 0.
        file.Check(runtime::Write(u, "(I6,A,2G18.8)", p, "    Weight_Fraction:", i < fraction.size() ? fraction[i] : 0.0f,
                                  i < sigma.size() ? sigma[i] : 0.0f));
    }
    // every value as refined, with its standard deviation, however large that is
    for (int i = 1; i <= n; ++i) {
        // The file is read by words: a name that fills its column is kept apart from the number.
        std::string field = Name20(job, i);
        // front() needs a string that is not empty, which the padding of Name20 to 20 characters
        // provides. A shorter name already begins with a blank and is left as it is.
        if (field.front() != ' ') field.insert(0, 1, ' ');
        file.Check(runtime::Write(u, "(I6,A,2G18.8)", i, field, a.VALX[std::size_t(i)], a.SVALX[std::size_t(i)]));
    }
    if (!file.Commit()) Write_Screen_Message(" => Error writing file: " + name);
}

}  // namespace Refinement_Output
