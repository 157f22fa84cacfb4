// The observed-pattern reader's driver: opens the pattern's data file (or reads on from the
// file the previous pattern left open), chooses the format by INSTR and completes the pattern
// in the tail every format shares.
#include "refinement/setup/observed_patterns.hpp"

#include <array>
#include <string>
#include <string_view>

#include "library/maths/error_pair.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

Pattern_Record& Pattern(Refinement_Job& job, int n) { return job.Per_Pattern_Block[std::size_t(n - 1)]; }

void Open_Data_File(Refinement_Job& job, int n) {
    Observed_Reader_State& s = Observed_Reader(job);
    s.Line_Count = 0;
    LTMD_Text_Utilities::Reset_FindFMT_State();
    s.Extension_Searched = Trim_Blanks(Pattern(job, n).Data_File_Extension).empty();
    // The flag is the opener's answer to this call alone.
    LTMD_Error_Pairs::Clear_Error_Pair(job.Job_Error, job.Job_Error_Message);
    Open_Job_Files(job, Observed_Data_Option, n, 0);
    if (!job.Job_Error) return;
    runtime::Write_Line(Listing_Unit, job.Job_Error_Message);
    Show_Stop_Warning(job.Job_Error_Message, 1);
}

// INSTR 13: the PANalytical and Philips files, by the extension the file was opened with.
void Read_By_Extension(Refinement_Job& job, int n) {
    Pattern_Record& p = Pattern(job, n);
    runtime::Write(Listing_Unit, "(A)", "      Data from PANalytical formats");
    runtime::Write(Listing_Unit, "(A,A)", "      Extension:  ", runtime::Fixed(p.Data_File_Extension, 6));
    const std::string_view ext = Trim_Right(p.Data_File_Extension);
    auto one_of = [&](std::initializer_list<std::string_view> names) {
        for (std::string_view e : names)
            if (ext == e) return true;
        return false;
    };
    if (one_of({".csv", ".CSV", ".Csv", ".CSv"})) {
        p.Constant_Step = 0;
        Read_Csv_Pattern(job, n);
    } else if (one_of({".udf", ".UDF", ".Udf", ".UDf"})) {
        Read_Udf_Pattern(job, n);
    } else if (one_of({".jcp", ".JCP", ".Jcp", ".JCp"})) {
        Read_Jcp_Pattern(job, n);
    } else if (one_of({".XRDML", ".xrdml", ".Xrdml", ".XRdml", ".XRDml", ".XRDMl", ".xrdML"})) {
        Read_Xrdml_Pattern(job, n);
    }
    // Any other extension: nothing is read, the tail runs on the pattern as it stands.
}

void Read_By_Instrument(Refinement_Job& job, int n) {
    switch (Pattern(job, n).Ins) {
    case 0:
    case 1:
    case 4:
    case 8: Read_Step_Scan_Pattern(job, n); return;
    case 2:
    case 3:
    case 6:
    case 7: Read_Fixed_Layout_Pattern(job, n); return;
    case -4: Read_Dated_Multiblock_Pattern(job, n); return;
    case 5:
    case 11:
    case -11: Read_Monitor_Pattern(job, n); return;
    case 9:
        Read_Uxd_Pattern(job, n);
        Fill_Regular_Abscissae(job, n);
        return;
    case 10: Read_Xy_Sigma_Pattern(job, n); return;
    case 12: Read_Gsas_Pattern(job, n); return;
    case 13: Read_By_Extension(job, n); return;
    case 14:
    case -14: Read_Multibank_Pattern(job, n); return;
    default: Show_Stop_Warning(" Invalid INSTR parameter ", 1);
    }
}

// Tail step 1: the unit stays open when the next pattern names the same file. A next
// pattern naming the file without an extension, as this one did, reads on from it too: the
// search would find the same file, and it takes the extension found.
void Keep_Or_Close_Data_File(Refinement_Job& job, int n) {
    Observed_Reader_State& s = Observed_Reader(job);
    if (job.Job.NPATT < 2 || n >= job.Job.NPATT) {
        runtime::Close(Data_File_Unit);
        s.Data_File_Open = false;
        return;
    }
    Pattern_Record& here = Pattern(job, n);
    Pattern_Record& next = Pattern(job, n + 1);
    const std::string_view next_ext = Trim_Blanks(next.Data_File_Extension);
    const bool same_name = Trim_Right(next.Data_File_Name) == Trim_Right(here.Data_File_Name);
    const bool same_ext = next_ext == Trim_Blanks(here.Data_File_Extension);
    const bool searched_again = next_ext.empty() && s.Extension_Searched;
    if (same_name && (same_ext || searched_again)) {
        if (searched_again) next.Data_File_Extension = here.Data_File_Extension;
        s.Data_File_Open = true;
        return;
    }
    runtime::Close(Data_File_Unit);
    s.Data_File_Open = false;
}

// Tail step 2: every ISTEP-th point is kept, the first included.
void Reduce_Points(Refinement_Job& job, int n) {
    Pattern_Record& p = Pattern(job, n);
    const int istep = p.Ste;
    if (istep < 2) return;
    auto& a = job.Pattern_Point_Arrays;
    // Points 1, 1 + ISTEP, 1 + 2 ISTEP, ... as far as the points read go (the last one too when
    // it lies on the reduced grid).
    if (p.NPTS >= 1) p.NPTS = (p.NPTS - 1) / istep + 1;
    p.Step = static_cast<float>(istep) * p.Step;
    p.Thmax = p.Step * static_cast<float>(p.NPTS - 1) + p.Thmin;
    const int c = n - 1;
    for (int i = 2; i <= p.NPTS; ++i) {
        const int from = 1 + (i - 1) * istep;
        a.Y(i - 1, c) = a.Y(from - 1, c);
        a.VAR(i - 1, c) = a.VAR(from - 1, c);
        a.IWW(i - 1, c) = a.IWW(from - 1, c);
        a.TXV(i - 1, c) = a.TXV(from - 1, c);
    }
}

// A pattern of one point, or of points that do not advance, cannot be refined: most often the
// format code does not fit the file. Said before the refinement starts, naming the code.
void Warn_On_Odd_Pattern(Refinement_Job& job, int n) {
    const Pattern_Record& p = Pattern(job, n);
    const std::string file = runtime::Quoted_Input(std::string(Trim_Right(p.Data_File_Name)) +
                                                   std::string(Trim_Blanks(p.Data_File_Extension)));
    const std::string code = " (data-format code INSTR = " + std::to_string(p.Ins) + "): check the data-format code";
    // A pattern without a point is nothing to refine, and the refinement would run on it as if
    // it were read.
    if (p.NPTS < 1) {
        Write_Reader_Line(" => The data file " + file + " of pattern " + std::to_string(n) + " gives no points" + code);
        Stop_On_Intensity_File_Error();
    }
    if (p.NPTS == 1)
        Write_Reader_Line(" => WARNING: the data file " + file + " of pattern " + std::to_string(n) +
                             " gives one point" + code);
    else if (p.NPTS >= 2 && !(p.Step > 0.0f))
        Write_Reader_Line(" => WARNING: the data file " + file + " of pattern " + std::to_string(n) +
                             " gives a step that is not positive: " +
                             std::string(Trim_Blanks(runtime::Format("(G12.5)", p.Step))) + code);
}

void Complete_Pattern(Refinement_Job& job, int n) {
    Keep_Or_Close_Data_File(job, n);
    Reduce_Points(job, n);
    Warn_On_Odd_Pattern(job, n);
    Pattern_Record& p = Pattern(job, n);
    auto& a = job.Pattern_Point_Arrays;
    const int rows = job.Refinement_Limits.MaxPOINT, c = n - 1;
    float ymax = rows > 0 ? a.Y(0, c) : 0.0f;
    for (int i = 0; i < rows; ++i) {
        if (a.Y(i, c) > ymax) ymax = a.Y(i, c);
        a.YC(i, c) = 0.0f;
    }
    p.Ymax = ymax;
    // One abscissa beyond the last point, extrapolated linearly; the column has MaxPOINT rows,
    // so a pattern that fills it gets none (the row would be the next pattern's first).
    if (p.NPTS >= 2 && p.NPTS < rows) {
        a.TXV(p.NPTS, c) = 2.0f * a.TXV(p.NPTS - 1, c) - a.TXV(p.NPTS - 2, c);
    } else if (p.NPTS == 1 && rows > 1) {
        a.TXV(1, c) = a.TXV(0, c) + p.Step;
    }
}

}  // namespace

void Read_Observed_Patterns(Refinement_Job& job, int n) {
    Pattern_Record& p = Pattern(job, n);
    p.Constant_Step = 1;
    p.Variance_Ratio = 1.0f;
    if (!Observed_Reader(job).Data_File_Open) Open_Data_File(job, n);
    runtime::Write(Listing_Unit, "(/,A,/)", " => Reading Intensity data  =>>");
    auto iww = job.Pattern_Point_Arrays.IWW.Column(n - 1);
    for (int& v : iww) v = 1;
    Read_By_Instrument(job, n);
    Complete_Pattern(job, n);
}

}  // namespace Refinement_Setup
