// Closing blocks of the control file and the profile-intensity file.
#include "refinement/model/rcf_limits.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "library/maths/text_files.hpp"
#include "library/maths/text_trim.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "platform/runtime/input_files.hpp"

namespace RCF_Reader {

namespace {


using Refinement_Model::Max_Linear_Restraints;
using Refinement_Model::Max_Real_Imag_Switches;
constexpr int Max_Restraint_Coefficients = Refinement_Model::Max_Restraint_Terms;
// Has to agree with the repeat count 8 in the format that reads the contribution lines.
constexpr int Contributions_Per_Line = 8;

std::string Number(long long n) { return std::to_string(n); }

// The largest parameter number of the limits lines: the number of parameters a Monte Carlo
// or simulated-annealing search moves.
int Largest_Limited_Parameter(Refinement_Model::Refinement_Job& job) {
    // Starts at 0, which is also the result without limits lines; ILI entries 3, 7 and 5 give 7.
    // Read_Parameter_Limits must have filled ILI before.
    int largest = 0;
    for (int i = 0; i < std::max(job.Job.Nre, 0); ++i) largest = std::max(largest, job.Parameter_Arrays.ILI[std::size_t(i)]);
    return largest;
}

}  // namespace

// Takes the smallest of MaxPARAM and the eight table sizes, so a parameter number or line count up
// to it fits each table. With MaxPARAM = 500 and one table still empty the result is 0, and a
// positive Nre is then refused.
int Parameter_Limit(Refinement_Model::Refinement_Job& job) {
    const auto& a = job.Parameter_Arrays;
    const std::size_t held = std::min({a.ILI.size(), a.NUMPAR.size(), a.JPOUT.size(), a.VLIM1.size(), a.VLIM2.size(),
                                       a.VX.size(), a.DVX.size(), a.NAMPAR.size()});
    return static_cast<int>(std::min<long long>(std::max(job.Refinement_Limits.MaxPARAM, 0), static_cast<long long>(held)));
}

// Fills two kinds of table. ILI, DVX, VX and JPOUT follow the order of the lines; VLIM1, VLIM2,
// NAMPAR and NUMPAR follow the parameter number. If the second line is for parameter 7, ILI[1]
// becomes 7 and the limits go to VLIM1[6] and VLIM2[6]. A parameter named on two lines keeps the
// limits of the later one, while ILI lists it twice.
bool Read_Parameter_Limits(Refinement_Model::Refinement_Job& job) {
    if (job.Job.Nre == 0) return true;
    const int max_param = Parameter_Limit(job);
    if (job.Job.Nre > max_param) {
        Set_RCF_Error(RCF_Reader_Error, {" Too many parameter limits: Nre = " + Number(job.Job.Nre) +
                                             ", at most MaxPARAM = " + Number(max_param),
                                         " => Please check Nre in the global flags line of the input file !"});
        return false;
    }
    // Checked before the loop below, which clears one entry for each refined parameter.
    if (job.Job.N_Refined_Parameters > max_param) {
        Set_RCF_Error(RCF_Reader_Error, {" Too many refined parameters: " + Number(job.Job.N_Refined_Parameters) +
                                             ", at most MaxPARAM = " + Number(max_param),
                                         " => Please check the number of refined parameters in the input file !"});
        return false;
    }
    // Refined parameters start without limits (NUMPAR = 0), so one that no line names does not
    // keep limits from an earlier reading.
    for (int p = 0; p < job.Job.N_Refined_Parameters; ++p) {
        job.Parameter_Arrays.NUMPAR[std::size_t(p)] = 0;
        job.Parameter_Arrays.VLIM1[std::size_t(p)] = 0.0f;
        job.Parameter_Arrays.VLIM2[std::size_t(p)] = 0.0f;
    }
    for (int i = 0; i < job.Job.Nre; ++i) {
        int p = 0;
        float low = 0.0f, high = 0.0f, step = 0.0f;
        int bound = 0;
        std::string name;
        if (!Read_Numbers(job, "ifffi8", p, low, high, step, bound, name)) return false;
        // The number is used as an index below. It may be above N_Refined_Parameters as long as it
        // fits the tables.
        if (p < 1 || p > max_param) {
            Refuse_File_Value(" Parameter number " + Number(p) +
                              " of a limits line is outside 1 to MaxPARAM = " + Number(max_param));
            return false;
        }
        const auto ip = std::size_t(p - 1);
        const auto ii = std::size_t(i);
        job.Parameter_Arrays.ILI[ii] = p;
        job.Parameter_Arrays.VLIM1[ip] = low;
        job.Parameter_Arrays.VLIM2[ip] = high;
        job.Parameter_Arrays.DVX[ii] = step;
        job.Parameter_Arrays.JPOUT[ii] = bound;
        job.Parameter_Arrays.NAMPAR[ip] = name;
        job.Parameter_Arrays.NUMPAR[ip] = 1;
        // A negative step marks a parameter whose step the search keeps (VX = 1).
        if (step < 0.0f) {
            // A step of -0.02 in the file is stored as 0.02, with VX = 1 in the same slot.
            job.Parameter_Arrays.DVX[ii] = -step;
            job.Parameter_Arrays.VX[ii] = 1.0f;
        }
    }
    return true;
}

// Cry = 2 and Cry = 3 have these lines; other values read nothing. Both replace the number of
// refined parameters by the largest number in the limits lines, so limits for parameters 3 and 7
// give 7. That is why the limits must be read first.
bool Read_Search_Control(Refinement_Model::Refinement_Job& job) {
    if (job.Job.Cry == 2) {
        job.Job.N_Refined_Parameters = Largest_Limited_Parameter(job);
        return Read_Numbers(job, "iiii", job.Job.Nconfg, job.Job.Nsolu, job.Job.Num_Ref, job.Job.Nscalef);
    }
    if (job.Job.Cry != 3) return true;
    job.Job.N_Refined_Parameters = Largest_Limited_Parameter(job);
    int seed = 0;
    if (!Read_Numbers(job, "fffiiii", job.Job.T_ini, job.Job.Anneal, job.Job.Accept, job.Job.NumTemps, job.Job.NumThCyc, job.Job.InitConf, seed))
        return false;
    // The file gives a single seed, and it fills the whole array.
    job.Job.Random_Seeds.fill(seed);
    // The sign of Accept is a switch: -0.15 sets Accept_Negative and leaves 0.15. The flag must be
    // taken before the sign is dropped.
    job.Job.Accept_Negative = job.Job.Accept < 0.0f;
    if (job.Job.Accept_Negative) job.Job.Accept = -job.Job.Accept;
    if (!Read_Numbers(job, "iiiii", job.Job.Nconfg, job.Job.Nsolu, job.Job.Num_Ref, job.Job.Nscalef, job.Job.NAlgor)) return false;
    if (!Read_Numbers(job, "iiiii", job.Job.ISwap, job.Job.Var_Real_Imag)) return false;
    // The count is the length of a copy from an array of Max_Real_Imag_Switches elements, so a
    // larger one has to stop here.
    if (job.Job.Var_Real_Imag > Max_Real_Imag_Switches) {
        Refuse_File_Value(" Too many coefficients switching between real and imaginary: " + Number(job.Job.Var_Real_Imag) +
                          ", at most " + Number(Max_Real_Imag_Switches));
        return false;
    }
    // The line of switches is expected just when the count is not 0 and the first phase has Isy =
    // -2. Reading it in another case would take a line that belongs to the next block.
    if (job.Job.Var_Real_Imag != 0 && job.Phase[0].Isy == -2) {
        std::array<int, Max_Real_Imag_Switches> switches{};
        if (!Read_Numbers(job, "iiiiiiiiiiii", switches)) return false;
        const int n = std::max(job.Job.Var_Real_Imag, 0);
        // Entries of Real_Imag_Switch beyond n keep what they had, and a negative count copies
        // nothing.
        std::copy_n(switches.begin(), n, job.Job.Real_Imag_Switch.begin());
    }
    // Comes last because the profile file depends on the Num_Ref read above: 0 is replaced by the
    // count in that file, and another value can cut its points short.
    const int ipr = job.Per_Pattern_Block[0].Ipr;
    if (ipr == -1 || ipr == -2) return Read_Profile_Intensity_File(job, 1);
    return true;
}

// Cry = 4 has one line, and three matrix rows follow if the last number on it is not 0.
bool Read_Single_Crystal_Parameters(Refinement_Model::Refinement_Job& job) {
    if (job.Job.Cry != 4) return true;
    int ub = 0;
    if (!Read_Numbers(job, "fiiffi", job.Job.Lambda, job.Job.itypd, job.Job.ipow, job.Job.Polarp, job.Job.Polarm, ub)) return false;
    if (ub == 0) return true;
    for (auto& row : job.Job.UB_matrix)
        if (!Read_Numbers(job, "fff", row[0], row[1], row[2])) return false;
    // Set after the third row, so a matrix that breaks off halfway is not marked as given by this
    // call.
    job.Job.UB_Given = true;
    return true;
}

// Each restraint takes two lines: identifier, number of coefficients, value and sigma, and then
// pairs of a coefficient and its parameter number.
bool Read_Linear_Restraints(Refinement_Model::Refinement_Job& job) {
    if (job.Job.NLI <= 0) return true;
    if (job.Job.NLI > Max_Linear_Restraints) {
        Set_RCF_Error(RCF_Reader_Error, {" Too many linear restraints: NLI = " + Number(job.Job.NLI) + ", at most " +
                                             Number(Max_Linear_Restraints),
                                         " => Please check NLI in the output options line of the input file !"});
        return false;
    }
    // A restraint line that cannot be read is reported by the restraint count, not by FindFMT.
    auto refuse = [&job] {
        Set_RCF_Error(RCF_Reader_Error,
                      {runtime::Format("(a,i3,a)", " Error reading the", job.Job.NLI, " linear restraints# ")});
        return false;
    };
    for (int i = 0; i < job.Job.NLI; ++i) {
        auto& r = job.Job.Linear_Restraint[std::size_t(i)];
        if (!Read_Numbers(job, "8iff", r.Identifier, r.N_Coeff, r.Restraint_Value, r.Restraint_Sigma)) return refuse();
        // N_Coeff is the length of the two copies below, so it has to fit the arrays before they
        // are used.
        if (r.N_Coeff < 0 || r.N_Coeff > Max_Restraint_Coefficients) {
            Refuse_File_Value(" Linear restraint# " + Number(i + 1) + " has " + Number(r.N_Coeff) +
                              " coefficients, at most " + Number(Max_Restraint_Coefficients));
            return false;
        }
        // The pairs go into zeroed local arrays first, and N_Coeff of them are kept. With N_Coeff
        // = 2, the pairs 1.0 4 and -1.0 7 give Restraint_Coeff 1.0, -1.0 and Param_Number 4, 7;
        // further pairs on the line are dropped.
        std::array<float, Max_Restraint_Coefficients> coeff{};
        std::array<int, Max_Restraint_Coefficients> param{};
        if (!Read_Numbers(job, "fifififififififififi", coeff[0], param[0], coeff[1], param[1], coeff[2], param[2], coeff[3],
                          param[3], coeff[4], param[4], coeff[5], param[5], coeff[6], param[6], coeff[7], param[7],
                          coeff[8], param[8], coeff[9], param[9]))
            return refuse();
        std::copy_n(coeff.begin(), r.N_Coeff, r.Restraint_Coeff.begin());
        std::copy_n(param.begin(), r.N_Coeff, r.Param_Number.begin());
    }
    return true;
}

// Stops at the first block that fails, since the lines after it would be read out of step.
void Read_Closing_Blocks(Refinement_Model::Refinement_Job& job) {
    if (!Read_Parameter_Limits(job)) return;
    if (!Read_Search_Control(job)) return;
    if (!Read_Single_Crystal_Parameters(job)) return;
    Read_Linear_Restraints(job);
}

namespace {

// Closes the unit of the profile-intensity file on every way out.
struct Unit_Closer {
    // The closer is made after the file has been opened, so a failed open closes nothing.
    int unit;
    ~Unit_Closer() { runtime::Close(unit); }
};

// Returns false so that a caller can set the error and leave in one return statement.
bool Refuse_Profile_File(const std::string& name, int line, const std::string& what) {
    Set_RCF_Error(RCF_Reader_Error, {" Error reading the profile intensity file: " + name,
                                     " => " + what + " at line " + Number(line) + " of that file !"});
    return false;
}

}  // namespace

// The file holds a first line that is skipped, a line of counts, two lines of column headings, and
// then one line per point, each followed by the lines of its contributions. The old data is
// replaced once the counts are accepted, so a failure after that leaves a partly filled table.
bool Read_Profile_Intensity_File(Refinement_Model::Refinement_Job& job, int k) {
    auto& data = job.Profile_Intensity_Data;
    if (k < 1 || k > Refinement_Model::Max_Patterns) {
        Set_RCF_Error(RCF_Reader_Error,
                      {" Error reading the profile intensity file of pattern " + Number(k) + ": no such pattern"});
        return false;
    }
    // With the blanks removed, run1 becomes run1.spr, while run1.dat and ../run1 are opened as
    // they stand.
    const std::string given(LTMD_Text_Utilities::Trim_Blanks(
        job.Per_Pattern_Block[std::size_t(k - 1)].Profile_Intensity_File_Name));
    // Any point, also in a directory part, counts as an extension.
    const std::string name = given.find('.') == std::string::npos ? given + ".spr" : given;
    int unit = -1;
    LTMD_Text_Utilities::Find_Free_Unit(unit);
    if (unit < 1 || !runtime::Open(unit, name).ok()) {
        Set_RCF_Error(RCF_Reader_Error, {" Error reading the profile intensity file: " + runtime::Input_Open_Failure(name)});
        return false;
    }
    Unit_Closer closer{unit};
    int line_number = 0;
    std::string line;
    // The line is counted before it is read, so messages give the 1-based number of the line that
    // failed.
    auto next_line = [&](const char* what) {
        ++line_number;
        const runtime::Io_Result r = runtime::Read_Line(unit, line);
        if (r.ok()) return true;
        return Refuse_Profile_File(
            name, line_number,
            r.end_of_file() ? std::string("End of file before ") + what : std::string("Read error in ") + what);
    };

    // This line is read just to pass it; the second read replaces it with the line of counts.
    if (!next_line("the point counts")) return false;
    if (!next_line("the point counts")) return false;
    int npoi = 0, neff = 0;
    if (!runtime::Read_List(line, npoi, neff).ok())
        return Refuse_Profile_File(name, line_number, "The numbers of points and reflections cannot be read");
    if (npoi > job.Refinement_Limits.MaxPOINT)
        return Refuse_Profile_File(
            name, line_number, Number(npoi) + " points are more than MaxPOINT = " + Number(job.Refinement_Limits.MaxPOINT));
    data.Npoi = npoi;
    data.Neff = neff;
    // A Num_Ref from the control file wins over the count in this file; 0 takes the file's count
    // and keeps it in the job.
    if (job.Job.Num_Ref == 0) job.Job.Num_Ref = neff;
    // A negative count gives an empty table, and the loop over the points then does not run.
    data.Points.assign(std::size_t(std::max(npoi, 0)), {});
    data.Sum_Yobs = 0.0f;
    data.Mean_Sigma2 = 0.0f;
    if (!next_line("the column headings") || !next_line("the column headings")) return false;

    const int max_reflx = job.Refinement_Limits.MaxREFLX;
    float sum_sigma2 = 0.0f;
    int nref1 = 0, nref2 = 0;
    for (int i = 1; i <= npoi; ++i) {
        auto& point = data.Points[std::size_t(i - 1)];
        if (!next_line("a profile point")) return false;
        // A point with an item that cannot be read is refused: its values (and every item
        // after the bad one) would be taken as zeros and the search would fit them.
        int n_ignored = 0, i_ignored = 0;
        if (!runtime::Read_List(line, n_ignored, i_ignored, nref1, nref2, point.yobs, point.sigma2, point.ycal,
                                point.backg, point.Abscissa)
                 .ok())
            return Refuse_Profile_File(name, line_number, "A profile point cannot be read");
        sum_sigma2 += point.sigma2;
        // The first point that reaches past Num_Ref ends the data. With Num_Ref = 50 and nref2 =
        // 51 at point 121, 120 points are kept and the rest of the file is not read.
        if (nref2 > job.Job.Num_Ref) {
            data.Npoi = i - 1;
            data.Points.resize(std::size_t(i - 1));
            break;
        }
        // Both ends count: nref1 = 4 and nref2 = 7 give 4, and nref2 = nref1 - 1 gives 0. The wide
        // type keeps the difference from overflowing before it is checked.
        const long long contributions = static_cast<long long>(nref2) - nref1 + 1;
        if (contributions > max_reflx)
            return Refuse_Profile_File(
                name, line_number,
                Number(contributions) + " reflections of a point are more than MaxREFLX = " + Number(max_reflx));
        point.N_Contrib = static_cast<int>(contributions);
        // Reflections are numbered backwards from MaxREFLX, so nref2 gives the low end. With
        // MaxREFLX = 1000, nref1 = 4 and nref2 = 7, the range is 994 to 997. The floor of 0 keeps
        // both ends at 1 or more.
        point.Reflection_Low = std::max(max_reflx - nref2, 0) + 1;
        point.Reflection_High = std::max(max_reflx - nref1, 0) + 1;
        point.Contributions.assign(std::size_t(std::max<long long>(contributions, 0)), 0.0f);
        data.Sum_Yobs += point.yobs;
        std::span<float> rest(point.Contributions);
        // Takes up to eight values per line: 19 contributions come as lines of 8, 8 and 3. A point
        // without contributions has no such line, and none is read.
        while (!rest.empty()) {
            if (!next_line("the reflection contributions")) return false;
            const std::size_t n = std::min<std::size_t>(rest.size(), Contributions_Per_Line);
            // 24 columns of indices, then 12 columns per value, four implied decimals.
            if (!runtime::Read(line, "(24x,8f12.4)", rest.first(n)).ok())
                return Refuse_Profile_File(name, line_number, "A reflection contribution cannot be read");
            rest = rest.subspan(n);
        }
    }
    // The mean is taken over the points the file announced, also when fewer were kept.
    if (npoi > 0) data.Mean_Sigma2 = sum_sigma2 / static_cast<float>(npoi);
    return true;
}

}  // namespace RCF_Reader
