// The observed-pattern reader: the driver that opens a pattern's data file, chooses the
// format by the pattern's INSTR code and completes the pattern in one common tail, the
// conventions every in-line format shares, and the format readers themselves.
//
// Every reader works on pattern n (1-based) of the refinement model, reads the data file on
// unit 4 from its current position and writes the listing on unit 7. Every error it detects
// ends the program through Show_Stop_Warning with the stop flag set; a return means none.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "refinement/model/job_files.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/model/setup_job_records.hpp"

namespace Refinement_Setup {

// Unit numbers of the job files the readers use.
using Refinement_Model::Data_File_Unit;
using Refinement_Model::Listing_Unit;
using Refinement_Model::Parameter_File_Unit;
using Refinement_Model::Summary_Unit;

Observed_Reader_State& Observed_Reader(Refinement_Model::Refinement_Job& job);
// Back to the state at program start (a new job; tests).
void Reset_Observed_Reader(Refinement_Model::Refinement_Job& job);

// Loads the observed profile of pattern n from its data file.
void Read_Observed_Patterns(Refinement_Model::Refinement_Job& job, int n);

// --- conventions shared by the in-line formats ---------------------------------------

// " Error on Intensity file, check your instr parameter! " and stop.
[[noreturn]] void Stop_On_Intensity_File_Error();

// A read the formats mark "fatal" (no recovery of its own) failed: the stop box names the
// data file and the run-time's own error, and the program stops.
[[noreturn]] void Stop_On_Fatal_Read(std::string_view what, const std::string& io_message);

// The point limit: when npts exceeds MaxPOINT the listing and the screen get the
// " => Program can handle" lines, naming the data file open on unit 4, and the program stops
// with " Too many points ". Returns when npts fits.
void Check_Point_Limit(const Refinement_Model::Refinement_Job& job, int npts);

// NPTS of a regular grid: integer part of ((Thmax - Thmin)/Step + 1.5). A heading that gives
// no finite count (zero step, values out of range) gives the largest int, which the point
// limit refuses; a range that holds no point gives 0.
int Regular_Grid_Points(float thmin, float step, float thmax);

// TXV(i, n) = Thmin + (i-1) Step for i = 1..NPTS of pattern n (at most MaxPOINT rows).
void Fill_Regular_Abscissae(Refinement_Model::Refinement_Job& job, int n);

// The temperature keyword: when the heading holds "TSAMP" the text after it (to column 132)
// is read in free format as the pattern's Tsample (0 when that read fails or gives no finite
// value); otherwise nothing changes.
void Read_Temperature_Keyword(Refinement_Model::Refinement_Job& job, std::string_view heading, int n);

// A value of point `point` (1-based) that the reader computed from the file's numbers (a
// variance from a sigma, an intensity scaled or normalised). When single precision cannot hold
// it, the screen and the listing name the point and the quantity and the program stops, with
// the error stop or with `stop` when the reader has a stop text of its own: stored as an
// infinity it would take the point out of the refinement without a word. Otherwise the value.
float Finite_Point_Value(double value, int point, std::string_view quantity, std::string_view stop = {});
// Whether single precision holds the value (finite, and no larger than the largest float).
inline bool Fits_Single_Precision(double value) {
    return std::isfinite(value) && std::fabs(value) <= double(std::numeric_limits<float>::max());
}
// The same with a stop text of the reader's own that names the point and the file: it is made
// only when the value does not fit, so that a read of millions of points makes no text for them.
template <class Make_Stop>
    requires std::is_invocable_r_v<std::string, Make_Stop>
float Finite_Point_Value(double value, int point, std::string_view quantity, Make_Stop&& make_stop) {
    if (Fits_Single_Precision(value)) return float(value);
    const std::string stop = make_stop();
    return Finite_Point_Value(value, point, quantity, std::string_view(stop));
}
// The quantity of a variance formed from a standard deviation of the file.
inline constexpr std::string_view Sigma_Squared = "variance (the square of its standard deviation)";

// A line of a reader for the screen and the listing both (a count, a warning); the reading
// goes on.
void Write_Reader_Line(std::string_view text);

// The heading echo: "   -> " and the line (132 columns) on the listing.
void Echo_Heading(std::string_view heading);

// When Rpa >= 1: one "DATT " record (A,I8,I4,F12.2) with Numor, Bank_Number and Tsample of
// pattern n appended to the parameter file.
void Write_Datt_Record(Refinement_Model::Refinement_Job& job, int n);

// --- the formats ----------------------------------------------------------------------

// INSTR 0, 1, 4 and 8: step scans with a Thmin Step Thmax heading.
void Read_Step_Scan_Pattern(Refinement_Model::Refinement_Job& job, int n);
// INSTR 5, 11 and -11: monitors, standard deviations, counting times.
void Read_Monitor_Pattern(Refinement_Model::Refinement_Job& job, int n);
// INSTR 10: X, Y, sigma lines, resampled to a constant step when asked.
void Read_Xy_Sigma_Pattern(Refinement_Model::Refinement_Job& job, int n);
// INSTR 14 and -14: multi-bank time-of-flight files.
void Read_Multibank_Pattern(Refinement_Model::Refinement_Job& job, int n);
// INSTR 2, 3, 6 and 7: fixed-layout instrument files.
void Read_Fixed_Layout_Pattern(Refinement_Model::Refinement_Job& job, int n);
// INSTR -4: dated multi-block files with dead-time and monitor correction.
void Read_Dated_Multiblock_Pattern(Refinement_Model::Refinement_Job& job, int n);
// INSTR 9, 12 and the files INSTR 13 chooses by extension.
void Read_Uxd_Pattern(Refinement_Model::Refinement_Job& job, int n);
void Read_Gsas_Pattern(Refinement_Model::Refinement_Job& job, int n);
void Read_Jcp_Pattern(Refinement_Model::Refinement_Job& job, int n);
void Read_Udf_Pattern(Refinement_Model::Refinement_Job& job, int n);
void Read_Csv_Pattern(Refinement_Model::Refinement_Job& job, int n);
void Read_Xrdml_Pattern(Refinement_Model::Refinement_Job& job, int n);

}  // namespace Refinement_Setup
