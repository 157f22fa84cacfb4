// Third phase of a job: for each output file its name, its numors, the conversion that fits the
// instrument (with calibration and normalisation), the zero shift and the pattern file; the list
// file of the names; for the area-detector single-crystal instruments the reciprocal-space map.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/instrument/calibration.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/instrument/numor_pattern.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/patterns/pattern_write.hpp"
#include "library/patterns/pattern_xysigma.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/binary.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/numfetch/numfetch.hpp"

namespace Numfetch {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;
using namespace LTMD_Instrument_Data;
namespace Patterns = LTMD_Diffraction_Patterns;

std::string Code() { return std::string(Trim_Blanks(State().Code_Name)); }

// Positions count from 1, so that 0 can mean that no numor belongs to the group. With the groups
// 1, 1, 2 the call for group 2 gives 3. Output_File_Name takes the numor number and temperature
// from this first member.
int First_Position_Of_Group(int i) {
    Numfetch_State& state = State();
    for (int k = 1; k <= state.Numors_Read; ++k)
        if (state.Numor_Group[std::size_t(k - 1)] == i) return k;
    return 0;
}

// Build_Calibration_Image reads every cell and tube up to the P03 sizes without looking at the
// table's own, so this test has to come first. A larger table passes.
bool Calibration_Covers_P03(const Detector_Calibration_Record& c) {
    return c.Efficiencies.Rows >= P03_Cells && c.Efficiencies.Columns >= P03_Tubes && c.Active.Rows >= P03_Cells &&
           c.Active.Columns >= P03_Tubes && int(c.Positions.size()) >= P03_Tubes;
}

// The exclusion flags of every point of the pattern: the cells given with -cex cover the first
// 6400 points, the points beyond them are kept.
std::unique_ptr<bool[]> Excluded_Points(int n) {
    // make_unique sets all flags to false, which keeps the points that the loop does not reach. A
    // negative n gives an empty array, and a pattern shorter than the exclusion table limits the
    // copy.
    auto flags = std::make_unique<bool[]>(std::size_t(std::max(n, 0)));
    for (int i = 0; i < std::min(n, Excluded_Cell_Size); ++i) flags[std::size_t(i)] = State().Excluded_Cell[std::size_t(i)];
    return flags;
}

// Writes the pattern file of the output. An output that cannot be written (it is an input of
// the run, through a link or by its name; a folder stands there) is said with its cause before
// anything is written, and every failure counts as a failed write: the run ends non-zero.
void Write_Pattern_File(const std::string& name) {
    Numfetch_State& state = State();
    using namespace Patterns;
    // Asked before a writer is called, so a refused output leaves whatever stands under that name
    // untouched.
    if (const std::string problem = runtime::Output_File_Problem(name); !problem.empty()) {
        const std::string message = "The file " + name + " cannot be written: " + problem;
        LTMD_Messages::Show_Error_Box(message);
        runtime::Record_Failed_Write(message);
        return;
    }
    switch (state.Output_Format) {
    case 0:
        Write_Pattern_Integer_Counts(name, state.Output_Pattern);
        break;
    // Of the three layouts only this one is handed the exclusion flags. The array and the span
    // have the same length, with a negative point count taken as zero in both.
    case 1: {
        const std::size_t n = std::size_t(std::max(state.Output_Pattern.Point_Count, 0));
        const std::unique_ptr<bool[]> flags = Excluded_Points(state.Output_Pattern.Point_Count);
        Write_Pattern_XYSigma(name, state.Output_Pattern, std::span<const bool>(flags.get(), n));
        break;
    }
    case 2:
        Write_Pattern_Instrument_Format(name, state.Output_Pattern);
        break;
    // Leaves before the error flag is looked at, as no writer has run that could have set it.
    // Write_Output_Files turns such formats away earlier.
    default:
        return;
    }
    if (Pattern_Error_Flag) {
        LTMD_Messages::Show_Error_Box(Pattern_Error_Message);
        // The box informs the user, the record makes the run end non-zero; both are needed.
        runtime::Record_Failed_Write(Pattern_Error_Message);
    }
}

// The orientation, the detector and the map of the single-crystal instruments with an area
// detector. Nothing is built without a numor or with an orientation that cannot be inverted.
void Single_Crystal_Map(const std::string& code) {
    Numfetch_State& state = State();
    Write_Screen(" => Now we have to construct I(qh,qk,ql)");
    if (state.Numors_Read < 1) {
        LTMD_Messages::Show_Error_Box("No numor was read: the reciprocal-space map is not built");
        return;
    }
    const Sxtal_Numor_Record& first = state.Sxtal_Numors[0];
    // The matrix and the wavelength are chosen separately. A file with three rows and no fourth
    // value gives its matrix, while the wavelength still comes from the first numor.
    const LTMD::Mat3<float> ub = state.UB_From_File ? state.UB_Matrix : first.UB;
    const float wave = state.UB_From_File && state.UB_Wavelength_Given ? state.UB_Wavelength : first.Wavelength;
    // Written as a negation so that a value that is not a number is refused as well; wave <= 0
    // would let it through.
    if (!(wave > 0.0f)) {
        LTMD_Messages::Show_Error_Box("The wavelength is not above zero: the reciprocal-space map is not built");
        return;
    }
    // Cleared first, so that an error seen after the next call comes from that call and not from
    // earlier work.
    Clear_Instrument_Data_Error();
    Set_Current_UB_Matrix(wave, ub);
    if (Instrument_Data_Error) {
        LTMD_Messages::Show_Error_Box(Instrument_Data_Error_Message);
        return;
    }
    // The detector geometry depends on the instrument: P13 has its own values, P07 and P08 share
    // the others. The orientation and the geometry are set before the map is built, because the
    // map call itself receives only the numors and their number.
    if (code == "P13")
        LTMD_Diffractometer_Angles::Set_Detector_Geometry_Values(760.0f, 2.5f, 1.56f, 640, 256, 3);
    else
        LTMD_Diffractometer_Angles::Set_Detector_Geometry_Values(488.0f, 2.0f, 2.0f, 32, 32, 2);
    Build_Reciprocal_Space_Map(state.Sxtal_Numors, state.Numors_Read);
}

}  // namespace

// Changes the state when temperatures are part of the name, so it should be called once for each
// file, in order: a second call for the same file would meet its own name in Previous_Output_Name
// and add a 'p'.
std::string Output_File_Name(int i) {
    Numfetch_State& state = State();
    const int k = First_Position_Of_Group(i);
    std::string name;
    if (state.Label_Temperature) {
        if (k > 0) {
            // For the code ymn2, numor 12341 and 295.3 K the format gives "ymn2_012341_ 295.3K";
            // the steps below turn it into "ymn2_012341_295p3K". The blank comes from the fixed
            // width of the temperature.
            name = runtime::Format("(A,I6.6,A,F6.1,A1)", Code() + "_", Numor_Number_At(k), "_",
                                   Numor_Sample_Temperature_At(k), "K");
            // The search runs from the end so that the decimal point is found and a dot inside the
            // code name stays.
            if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name[dot] = 'p';
            name = LTMD_Text_Utilities::Remove_Blanks(name);
            // Two neighbouring files with the same numor number and rounded temperature would
            // otherwise share one name, and the second would replace the first.
            if (name == state.Previous_Output_Name) name += 'p';
            state.Previous_Output_Name = name;
        }
    } else if (state.Add_Numors) {
        // Three digits, more from the thousandth file on: in three columns every later file
        // would be named "_***" and replace the one before.
        name = runtime::Format(i < 1000 ? "(A,I3.3)" : "(A,I0)", Code() + "_", i);
    } else if (k > 0) {
        // Without adding, the file is named after its numor, filled with zeros to six digits:
        // 12341 gives "ymn2_012341".
        name = runtime::Format("(A,I6.6)", Code() + "_", Numor_Number_At(k));
    }
    // A group without a numor has no name. The empty result makes the caller leave the file out,
    // so nothing may be appended before this test.
    if (Trim_Blanks(name).empty()) return {};
    // Detector 12 adds "_Det_0012"; from 10000 on the number is written in full instead of as
    // asterisks.
    if (state.Detector_Scan_Number >= 1)
        name = std::string(Trim_Right(name)) + "_Det_" +
               runtime::Format(state.Detector_Scan_Number < 10000 ? "(I4.4)" : "(I0)", state.Detector_Scan_Number);
    if (!state.Format_Given) name += ".xys";
    else if (state.Output_Format == 0 || state.Output_Format == 2) name += ".dat";
    else if (state.Output_Format == 1) name += ".xys";
    // The length limit covers the whole name, suffix and extension included, so it is applied
    // last.
    return std::string(Trim_Right(std::string_view(name).substr(0, std::min(name.size(), Output_Name_Length))));
}

// The image is stored tube after tube: with 128 cells to a tube, cell 5 of tube 2, both counted
// from zero, lands at 2 * 128 + 5 = 261. Efficiencies become whole thousandths, so 0.987 is stored
// as 987.
void Build_Calibration_Image(const Detector_Calibration_Record& calibration) {
    Numfetch_State& state = State();
    // The loops skip inactive cells, so without this they would keep the values of the image built
    // before.
    state.Calibration_Image.fill(0);
    for (int t = 0; t < P03_Tubes; ++t)
        for (int c = 0; c < P03_Cells; ++c)
            if (calibration.Active(c, t))
                state.Calibration_Image[std::size_t(t * P03_Cells + c)] = int(std::lround(1000.0f * calibration.Efficiencies(c, t)));
}

// The result covers the opening, the writing and the final commit: the status of the write is
// handed to the file object, and Commit gives the answer for the caller.
bool Write_Calibration_Image(const std::string& file_name) {
    runtime::Whole_File file;
    if (!file.Open(file_name, runtime::Form::Stream)) return false;
    file.Check(runtime::Write_Unformatted(file.Unit(), P03_Cells, P03_Tubes, State().Calibration_Image));
    return file.Commit();
}

void Write_Output_Files() {
    Numfetch_State& state = State();
    // The first file of a run must not be compared with the last name of an earlier one.
    state.Previous_Output_Name.clear();
    state.Buffer_List_Unit = -1;
    state.Buffer_List_File_Name = Code() + ".buf";
    // The list of names is made only from six output files on. It is opened as a temporary and
    // committed after the loop.
    if (state.Output_File_Count >= 6) {
        if (runtime::Open_Temporary(state.Buffer_List_File_Name, runtime::Form::Formatted, state.Buffer_List_Unit).ok()) {
            Write_Log("");
            Write_Log(" => The buffer file: " + state.Buffer_List_File_Name + "  has been created");
            Write_Log("");
        } else {
            // A negative unit means that there is no list; the loop and the closing step both test
            // for it. The run goes on without the list, since the pattern files do not depend on
            // it.
            state.Buffer_List_Unit = -1;
            LTMD_Messages::Show_Error_Box("The buffer file " + state.Buffer_List_File_Name + " cannot be created");
        }
    }
    const std::string code(Trim_Blanks(LTMD_Text_Utilities::Upper_Case_Copy(Trim_Blanks(state.Instrument_Name))));
    const bool powder = code == "P01" || code == "P02" || code == "P03" || code == "P05" || code == "P14";
    // Values up to 0.01, the -1 of the reset among them, mean that no normalisation is asked for.
    const std::optional<float> norm = state.Norm_Value > 0.01f ? std::optional<float>(state.Norm_Value) : std::nullopt;
    // A time normalisation (-tor) is done by the adding route of P02 and P14 only; the other
    // routes take a monitor value, which -tor does not give.
    const bool time_norm = norm && state.Norm_Signed_Value < 0.0f;
    // For "-tor 60" norm holds 60 and the signed value is -60, so time_norm is true and monitor
    // stays empty. This keeps a time from being used as a monitor count by the routes that know
    // only the latter.
    const std::optional<float> monitor = time_norm ? std::nullopt : norm;
    if (time_norm && powder && code != "P02" && code != "P14")
        LTMD_Messages::Show_Info_Box("Time normalisation (-tor) is only done for P02 and P14: the " + code +
                                     " data are not normalised");

    for (int i = 1; i <= state.Output_File_Count; ++i) {
        state.Output_Name = Output_File_Name(i);
        // The converters receive all numors together with these flags, so the flags decide which
        // ones enter file i. They are set anew for each file, otherwise numors of the previous
        // group would be counted again.
        for (int j = 1; j <= state.Numors_Read; ++j) state.Numor_Active[std::size_t(j - 1)] = state.Numor_Group[std::size_t(j - 1)] == i;

        // Calibration_Read speaks for this file alone. When the reading fails, a message appears
        // and the conversion goes on without a calibration.
        state.Calibration_Read = false;
        if (powder && !Trim_Blanks(state.Calibration_File).empty()) {
            Read_Calib_Positions_Efficiencies(state.Calibration_File, code, state.Calibration);
            if (Instrument_Data_Error) LTMD_Messages::Show_Error_Box(Instrument_Data_Error_Message);
            else state.Calibration_Read = true;
        }
        // Null tells the converters that there is no calibration. Otherwise it points into the
        // state, where the next round of the loop reads the calibration again.
        const Detector_Calibration_Record* calibration = state.Calibration_Read ? &state.Calibration : nullptr;

        // Comes after the calibration has been read, so that a failure there is not taken for a
        // failed conversion further down, which would drop the file.
        Clear_Instrument_Data_Error();
        if (code == "P02" || code == "P14") {
            if (state.Calibration_Read) {
                Write_Screen(" => Calibration file: " + std::string(Trim_Blanks(state.Calibration_File)));
                Write_Log("");
                Write_Log(" => Calibration file: " + std::string(Trim_Blanks(state.Calibration_File)));
            }
            // -ang and -prm have an effect only with a calibration that was read. When both are
            // given -ang wins, as the permutation is requested only without it.
            const std::optional<bool> angles = state.Calibration_Read && state.Use_Calib_Angles ? std::optional<bool>(true) : std::nullopt;
            const std::optional<bool> permutation = state.Calibration_Read && !state.Use_Calib_Angles && state.Use_Alpha_Permutation
                                                        ? std::optional<bool>(true)
                                                        : std::nullopt;
            // This route takes the signed value, whose sign separates time from monitor; the other
            // powder routes get monitor.
            Numors_To_Powder_Pattern(state.Powder_Numors, state.Numors_Read, state.Numor_Active, state.Output_Pattern,
                                     norm ? std::optional<float>(state.Norm_Signed_Value) : std::nullopt, std::nullopt,
                                     calibration, angles, permutation);
        } else if (code == "P01") {
            Numors_To_Powder_Pattern(state.Powder_Numors, state.Numors_Read, state.Numor_Active, state.Output_Pattern, monitor, std::nullopt,
                                     calibration);
        } else if (code == "P03") {
            if (state.Calibration_Read && !Calibration_Covers_P03(state.Calibration)) {
                LTMD_Messages::Show_Error_Box("The P03 calibration holds fewer than 128 cells by 128 tubes: it is not used");
                // The flag and the pointer must change together: the flag guards the image below,
                // the pointer goes to the conversion.
                state.Calibration_Read = false;
                calibration = nullptr;
            }
            if (state.Calibration_Read) {
                Build_Calibration_Image(state.Calibration);
                // A failure here is shown but does not stop the pattern, which is built from the
                // calibration itself and not from this file.
                if (!Write_Calibration_Image())
                    LTMD_Messages::Show_Error_Box("The file calib_p03.bin cannot be written");
            }
            Build_P03_Image_And_Pattern(state.Powder_Numors, state.Numors_Read, state.Numor_Active, state.Excluded_Detector, state.Output_Pattern,
                                        monitor, state.Vertical_Percentage, calibration);
        } else if (code == "P05") {
            Numors_To_Powder_Pattern(state.Powder_Numors, state.Numors_Read, state.Numor_Active, state.Output_Pattern, monitor,
                                     state.Detector_Scan_Number >= 1 ? std::optional<int>(state.Detector_Scan_Number) : std::nullopt,
                                     calibration);
        } else if (code == "P07" || code == "P13" || code == "P08") {
            // One call takes every numor read, whatever its group, so the loop ends after it
            // instead of repeating the map for each output file.
            Single_Crystal_Map(code);
            break;
        } else {
            LTMD_Messages::Show_Info_Box("Not yet implemented");
            break;
        }

        // A conversion that failed leaves no pattern to write: the file is left out.
        if (Instrument_Data_Error) {
            LTMD_Messages::Show_Error_Box(Instrument_Data_Error_Message);
            continue;
        }
        // Both a pattern with points and a name are needed. Testing here, before the log and the
        // list are written, keeps a file that was not made out of both.
        if (state.Output_Pattern.Point_Count < 1 || state.Output_Name.empty()) {
            LTMD_Messages::Show_Error_Box("No pattern was obtained for the output file " + std::to_string(i) + " (" +
                                          (state.Output_Name.empty() ? std::string("no name") : state.Output_Name) + ")");
            continue;
        }

        // -fmt takes any number, but only 0, 1 and 2 name a layout: no file is said to be
        // written when none is.
        if (state.Output_Format < 0 || state.Output_Format > 2) {
            LTMD_Messages::Show_Error_Box("The output format " + std::to_string(state.Output_Format) +
                                          " is not 0, 1 or 2: the file " + state.Output_Name + " is not written");
            continue;
        }
        Write_Screen(" => Writing file: " + state.Output_Name);
        Write_Log(" => Writing file: " + state.Output_Name);
        if (state.Buffer_List_Unit >= 0) runtime::Write_Line(state.Buffer_List_Unit, state.Output_Name);
        // The zero shift moves the whole abscissa, range values included, so every format
        // carries it.
        for (float& x : state.Output_Pattern.X) x += state.Zero_Shift;
        // With a shift of 2.53 a point at 10.00 moves to 12.53, and the limits of the range have
        // to move with it to stay in step with the points.
        state.Output_Pattern.X_Min += state.Zero_Shift;
        state.Output_Pattern.X_Max += state.Zero_Shift;
        Write_Pattern_File(state.Output_Name);
    }

    // Reached after a break as well, so an opened list is always closed. Setting the unit back to
    // -1 afterwards keeps later code from writing to a unit that is no longer its own.
    if (state.Buffer_List_Unit >= 0) {
        if (!runtime::Commit_Temporary(state.Buffer_List_Unit, state.Buffer_List_File_Name, true).ok())
            LTMD_Messages::Show_Error_Box("The buffer file " + state.Buffer_List_File_Name + " cannot be written");
        state.Buffer_List_Unit = -1;
    }
}

}  // namespace Numfetch
