/*
 * Turns a block key into the CIF lines of that block and hands them to the output as one piece.
 * WRITE_CIF_FILE_BLOCKS starts a collection and offers the key to three dispatchers in turn; the
 * one for experiment blocks is defined here. Its writers take their values from Shared_State and
 * emit them through the Cif_Lines helpers, so that their lines land in the collection. Nothing is
 * passed back except whether the key was known.
 */
#include "calculator/cif/cif_blocks_frame.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "calculator/cif/cif_block_lines.hpp"
#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

using namespace Cif_Lines;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// Trailing blanks of the key are dropped because the dispatchers compare whole keys. The || chain
// stops at the first dispatcher that knows the key, so a key known to two of them is served by the
// earlier one. A key that none knows yields one empty line.
void WRITE_CIF_FILE_BLOCKS(std::string_view key) {
    key = Trim_Right(key);
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_CIF_file (" + std::string(key) + ")");
    // The block's lines are collected, then written as one piece: a piece that names an item of
    // the current data block again begins a new data block.
    std::vector<std::string> lines;
    {
        // The inner braces end the collection before the piece is handed over. If a collection was
        // already running further out, the lines go to that one and the local vector stays empty.
        const Cif_Lines::Collect_Lines collect(lines);
        if (!(Write_Experiment_Block(key) || Write_Reflection_Block(key) || Write_Structure_Block(key))) Empty();
    }
    Write_Cif_Output_Piece(lines);
}

namespace {

// Picks the coefficient in a fixed order: the SADABS text if there is one, then the computed MU,
// then "?". A SADABS text that is blank or starts with "?" counts as missing. MU is converted, so
// 12.5 cm-1 is written as 1.250, whereas the SADABS text is written unconverted.
void Absorption() {
    const Cif_Data& d = Shared_State().CIF_DATA;
    Empty();
    Banner("ABSORPTION CORRECTION");
    Empty();
    constexpr std::string_view name = "_exptl_absorpt_coefficient_mu";
    if (!d.SADABS_ABSORPTION_COEFF.starts_with("?") && !Trim_Blanks(d.SADABS_ABSORPTION_COEFF).empty())
        Item(name, 54, d.SADABS_ABSORPTION_COEFF);
    else if (d.MU > 0.0f)
        Number(name, 54, F(0.1f * d.MU, 7, 3));  // cm-1 to mm-1
    else
        Unknown(name, 54);
}

// The coefficients of all anticathodes when none was chosen (no wavelength of the experiment):
// one loop, in mm-1; the structure's own absorption item is left to the wavelength used.
void Absorption_By_Anode() {
    const Cif_Data& d = Shared_State().CIF_DATA;
    Empty();
    Banner("ABSORPTION CORRECTION");
    Empty();
    Put("# No wavelength chosen: mu for the K-alpha1 line of each anticathode (mm-1)");
    Put("loop_");
    Put("_vernadin_absorpt_anticathode");
    Put("_vernadin_absorpt_wavelength");
    Put("_vernadin_absorpt_coefficient_mu");
    // Each anticathode gives one row whose three values follow the order of the names above. A
    // wavelength below 100 leaves a leading blank in its nine columns, which keeps it apart from a
    // label of four characters.
    for (const Cif_Data::Anode_Mu& a : d.MU_ANODES)
        Put(Padded(Trim_Blanks(a.label), 4) + F(a.wavelength, 9, 5) + " " + F(0.1f * a.mu, 9, 3));
}

// Without a positive T_MIN the result is "?", even if T_MAX and the ratio are known. In the
// archive job T_MAX times the SADABS ratio is preferred: 0.95 and 0.9 give 0.855. If either is
// missing, T_MIN is scaled instead, so 0.8 gives 0.788. Outside that job T_MIN is written as it
// is.
void T_Min() {
    const Cif_Data& d = Shared_State().CIF_DATA;
    const bool archive = Shared_State().COMMAND_LINE_FLAGS.ARG_ARCHIVE_CIF;
    constexpr std::string_view name = "_exptl_absorpt_correction_T_min";
    // Written as a negated comparison so that a NaN also ends up as "?".
    if (!(d.T_MIN > 0.0f))
        Unknown(name, 54);
    else if (archive && d.T_MAX > 0.0f && d.SADABS_ratio > 0.0f)
        Number(name, 54, F(d.T_MAX * d.SADABS_ratio, 7, 3));
    else if (archive)
        Number(name, 54, F(0.985f * d.T_MIN, 7, 3));
    else
        Number(name, 54, F(d.T_MIN, 7, 3));
}

void T_Max() {
    const Cif_Data& d = Shared_State().CIF_DATA;
    constexpr std::string_view name = "_exptl_absorpt_correction_T_max";
    if (d.T_MAX > 0.0f)
        Number(name, 54, F(d.T_MAX, 7, 3));
    else
        Unknown(name, 54);
    // The item is complete at this point; what follows is only a remark in comment lines, left out
    // under ARG_CREATE_ARCHIVE. T_Min chooses its formula by a different flag, ARG_ARCHIVE_CIF.
    if (Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE) return;
    // At most one remark is written, and the ratio line wins over the Tmin/Tmax line. Only a
    // leading "?" marks a line as absent.
    if (!d.SADABS_LINE_RATIO.starts_with("?")) {
        Empty();
        Put("#----------------------------- Remark ---------------------------------#");
        Put("# Tmax and Tmin values correspond to EXPECTED values calculated        #");
        Put("# from crystal size. In the case of absorption correction performed    #");
        Put("# with SADABS program, Tmax should be given as Tmax_expected and       #");
        Put("# and Tmin = Tmax * 'relative-correction-factor'.                      #");
        Put("# SADABS output:                                                       #");
        // The blanks after the text are a fixed number, so the closing "#" lines up with the frame
        // for one text length only.
        Put("# " + std::string(Trim_Right(d.SADABS_LINE_RATIO)) + "         #");
        Put("#" + std::string(70, '-') + "#");
    } else if (!d.SADABS_LINE_TMIN_TMAX.starts_with("?")) {
        Empty();
        Put("#------------------------------- Remark -------------------------------------#");
        Put("# SADABS output:                                                             #");
        Put("# " + std::string(Trim_Right(d.SADABS_LINE_TMIN_TMAX)) + "                #");
        Put("# The ratio of these values is more reliable than their absolute values!     #");
        Put(Dash_Line);
    }
}

// The caller sets how many detail lines are written, 4 for SADABS and 6 for ABS_CRYSALIS, and
// DETAILS must hold at least that many.
void Absorption_Text_Lines(const Absorption_Text& text, int details) {
    Put(text.CORRECTION_line);
    for (int i = 0; i < details; ++i) Put(text.DETAILS[static_cast<std::size_t>(i)]);
}

void Squeeze() {
    const Cif_Data& d = Shared_State().CIF_DATA;
    Empty();
    Banner("SQUEEZE RESULTS");
    Empty();
    // The first line of the result file is its title, not CIF.
    const int count = std::min(d.SQUEEZE_line_count, static_cast<int>(d.SQUEEZE_LINES.size()));
    // i counts lines from 1, so starting at 2 skips the title in element 0. A count of 3 writes
    // elements 1 and 2; a count of 0 or 1 leaves just the banner. The min above keeps the index
    // inside the stored lines.
    for (int i = 2; i <= count; ++i) Put(d.SQUEEZE_LINES[static_cast<std::size_t>(i - 1)]);
}

// Item adds no quotes, so a value containing blanks must already carry its CIF quotes in
// CIF_PARAMETER. This holds for the other Item and Split calls on these parameters too.
void Data_Collection() {
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    Empty();
    Banner("DATA COLLECTION");
    Empty();
    Item("_diffrn_measurement_device_type", 39, p.MEASUREMENT_device_type);
    Item("_diffrn_measurement_method", 39, p.MEASUREMENT_method);
    Item("_diffrn_detector", 39, p.DIFFRACTION_detector);
}

// Both variants look empty to a reader of the CIF; the flag only decides whether the line after
// the banner holds one blank or nothing.
void Programs_Heading(bool blank_after) {
    Empty();
    Banner("COMPUTER PROGRAMS USED");
    if (blank_after)
        Blank();
    else
        Empty();
}

void Computer_Programs() {
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    Programs_Heading(true);
    // Apex, Xcalibur and Eval_Programs write these same three items. Adding them here without the
    // flag would repeat names when such a block precedes this one, and a repeated name makes the
    // output begin a new data block.
    if (Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE) {
        Item("_computing_data_collection", 33, p.COMPUTING_data_collection);
        Item("_computing_cell_refinement", 33, p.COMPUTING_cell_refinement);
        Item("_computing_data_reduction", 33, p.COMPUTING_data_reduction);
    }
    Item("_computing_structure_solution", 33, p.COMPUTING_structure_solution);
    Item("_computing_structure_refinement", 33, p.COMPUTING_structure_refinement);
    Item("_computing_molecular_graphics", 33, p.COMPUTING_molecular_graphics);
    // This value is quoted here, unlike the items above, so it must be stored without quotes. The
    // name and its two blanks take 33 columns, which lines the value up with the others.
    Put("_computing_publication_material  " + Quoted(Trim_Right(p.COMPUTING_publication_material_2)));
}

// Covers the instrument and its programs under one key, in two banners. Its first three items are
// those of Data_Collection, so the two blocks are alternatives within one data block.
void Apex() {
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    Empty();
    Banner("DATA COLLECTION");
    Empty();
    Item("_diffrn_measurement_device_type", 35, p.MEASUREMENT_device_type);
    Item("_diffrn_measurement_method", 35, p.MEASUREMENT_method);
    Item("_diffrn_detector", 35, p.DIFFRACTION_detector);
    Item("_diffrn_detector_area_resol_mean", 35, p.DIFFRACTION_detector_area);
    Programs_Heading(true);
    Item("_computing_data_collection", 33, p.COMPUTING_data_collection);
    Item("_computing_cell_refinement", 33, p.COMPUTING_cell_refinement);
    Item("_computing_data_reduction", 33, p.COMPUTING_data_reduction);
}

// Writes no program items; those come from Eval_Programs, which has keys of its own. The radiation
// items make this block longer than the other instrument blocks.
void Kccd() {
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    Empty();
    Banner("DATA COLLECTION");
    Empty();
    Item("_diffrn_source", 39, p.DIFFRACTION_source);
    Item("_diffrn_radiation_wavelength", 39, p.RADIATION_wavelength);
    Item("_diffrn_radiation_type", 39, p.RADIATION_type);
    Item("_diffrn_radiation_probe", 39, p.RADIATION_probe);
    Item("_diffrn_radiation_source", 39, p.RADIATION_source);
    Item("_diffrn_radiation_monochromator", 39, p.RADIATION_monochromator);
    Item("_diffrn_detector", 39, p.DIFFRACTION_detector);
    Item("_diffrn_detector_area_resol_mean", 39, p.DIFFRACTION_detector_area);
    Item("_diffrn_measurement_device", 39, p.MEASUREMENT_device);
    Item("_diffrn_measurement_device_type", 39, p.MEASUREMENT_device_type);
    Item("_diffrn_measurement_method", 39, p.MEASUREMENT_method);
}

// Each value goes on the line below its name, which leaves it the full line width. With indent 0
// it starts in column 1, where a leading ";" would open a text field; the program values start in
// column 11.
void Xcalibur() {
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    Empty();
    Banner("DATA COLLECTION");
    Empty();
    Split("_diffrn_measurement_device_type", 35, p.MEASUREMENT_device_type, 0);
    Split("_diffrn_measurement_method", 35, p.MEASUREMENT_method, 0);
    Split("_diffrn_detector", 35, p.DIFFRACTION_detector, 0);
    Split("_diffrn_detector_area_resol_mean", 35, p.DIFFRACTION_detector_area, 0);
    Programs_Heading(false);
    Split("_computing_data_collection", 32, p.COMPUTING_data_collection, 10);
    Split("_computing_cell_refinement", 32, p.COMPUTING_cell_refinement, 10);
    Split("_computing_data_reduction", 32, p.COMPUTING_data_reduction, 10);
}

void Eval_Programs() {
    const Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    Programs_Heading(false);
    Item("_computing_data_collection", 31, p.COMPUTING_data_collection);
    Item("_computing_cell_refinement", 31, p.COMPUTING_cell_refinement);
    Item("_computing_data_reduction", 31, p.COMPUTING_data_reduction);
}

}  // namespace

// Returns false without writing a line when the key is not listed, which lets the caller try the
// next dispatcher. Keys must match exactly, in upper case and without trailing blanks. A new key
// added here takes precedence over the same key in the later dispatchers.
bool Write_Experiment_Block(std::string_view key) {
    if (key == "ABSORPTION") Absorption();
    else if (key == "ABSORPTION_ANODES") Absorption_By_Anode();
    else if (key == "TMIN") T_Min();
    else if (key == "TMAX") T_Max();
    else if (key == "SADABS") Absorption_Text_Lines(Shared_State().ABSORPTION_TEXT.SADABS, 4);
    else if (key == "ABS_CRYSALIS") Absorption_Text_Lines(Shared_State().ABSORPTION_TEXT.ABS_CRYSALIS, 6);
    else if (key == "SQUEEZE") Squeeze();
    else if (key == "DATACOL") Data_Collection();
    else if (key == "COMPUTER_PROGRAMS") Computer_Programs();
    else if (key == "APEX" || key == "X2S") Apex();
    else if (key == "KCCD") Kccd();
    else if (key == "XCALIBUR" || key == "SUPERNOVA") Xcalibur();
    else if (key == "EVAL_PROGRAMS" || key == "DENZO_PROGRAMS") Eval_Programs();
    else return false;
    return true;
}

}  // namespace Calculator
