// magconvert: magnetic CIF files turned into refinement control files.
//
// For each input the program reads the magnetic structure (cell, magnetic space group,
// magnetic atoms) of a magnetic CIF file and writes a control-file template with a nuclear
// phase and a magnetic phase. The main routine of the program only hands its arguments to
// Run_Magconvert; everything else lives here so that tests reach it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/magnetic/magnetic_records.hpp"
#include "platform/runtime/units.hpp"

namespace Magconvert {

// Exit statuses of the program.
inline constexpr int Exit_Success = 0;
inline constexpr int Exit_Failed = 1;  // a conversion failed: unreadable input, list or control file
inline constexpr int Exit_Usage = 2;   // no argument given

// Entries of a list file that are converted; later lines are not read.
inline constexpr int Max_List_Entries = 300;

// The instrument file looked for in the working directory at every control file written.
inline constexpr std::string_view Instrument_File_Name = "inst_rcf.inf";

inline constexpr std::string_view Usage_Message =
    " => The program should be invoked with the name of an mCIF file or a buffer file!";

// The names of one conversion, derived from one input name (Derive_Conversion_Names).
struct Conversion_Names {
    std::string Mcif_Name;  // the magnetic CIF file read
    std::string Job_Code;   // the stem of the control file and the name in its titles
    std::string Rcf_Name;   // the control file written: Job_Code + ".rcf"
};

// When ".mcif" occurs in the file's name (exact case; the directories before the last slash or
// backslash are not searched) the file read is the input as given and the job code is the part
// before the first ".mcif" of the file's name; otherwise the file read is the input
// (trailing blanks dropped) + ".mcif" and the job code the input. So "abc" and "abc.mcif"
// both read abc.mcif and write abc.rcf, "x.mcif.old" writes x.rcf, "ABC.MCIF" reads
// ABC.MCIF.mcif, "d.mcif_dir/abc.mcif" writes d.mcif_dir/abc.rcf.
Conversion_Names Derive_Conversion_Names(std::string_view input);

// An argument that contains ".buf" (exact case) names a list file.
bool Is_List_File_Name(std::string_view argument);

// The entries of a list file, one per line, each without its trailing blanks (a blank line is
// an entry of its own); at most Max_List_Entries. `more`, when given, tells whether the file
// holds lines after those. False when the file cannot be opened.
bool Read_Name_List(std::string_view list_file, std::vector<std::string>& names, bool* more = nullptr);

// Wavelength, angular range and resolution of the pattern of a control-file template.
struct Instrument_Settings {
    float Lambda = 1.56f;
    float Thmin = 2.0f;
    float Step = 0.02f;
    float Thmax = 130.0f;
    std::array<float, 5> UVWXY{0.176002f, -0.197806f, 0.091452f, 0.0f, 0.030076f};  // U, V, W, X, Y
    int Instrm = 0;  // read and kept; no line of the control file uses it
    // Empty when every value can stand in a control file; otherwise the line of the instrument
    // file that gives values that cannot, and why (Read_Instrument_Settings).
    std::string Problem;
};

// The defaults, replaced from the instrument file when it exists. Each line, indented or not,
// in any case: "lambda w", "thrange thmin step thmax", "uvwxy u v w x y" or "instrm n"; a
// keyword whose values cannot all be read returns to its defaults; the last occurrence wins;
// other lines are ignored. Values that read but cannot stand in the control file are named in
// Problem with the line that gives them (" => The instrument file inst_rcf.inf, line 2 (lambda
// nan): the wavelength must be ..."): a value that is not finite (nan, 1e39) or that its field
// (F9.6, F12.4, F11.6) does not hold with a blank before it, a wavelength not above 0, a step
// not above 0, a first angle not below the last. The values themselves are kept as read.
Instrument_Settings Read_Instrument_Settings(std::string_view file_name = Instrument_File_Name);

// The magnetic form-factor code of a species (an ion symbol such as Fe3+ or Ho3+): "J" for the
// rare-earth ions (the first two letters and the charge, 3 by default), otherwise "M", the
// symbol without its charge and the charge (2 without "+"), in upper case and cut to 6
// characters: Fe3+ gives MFE3, Fe MFE2, Mn2+ MMN2, Ho3+ JHO3, Nd JND3. The species is taken in
// 6 characters. A "+" with no character before it gives the charge 3. A species that already is
// a code of the magnetic form-factor table (MMN2, as the refinement program's own magnetic CIF
// types its atoms) is returned as it stands, in upper case.
std::string Magnetic_Form_Factor_Code(std::string_view species);

// Writes the whole control-file template for one structure to a unit open for sequential
// formatted writing (the caller closes it): one pattern with default settings, phase 1 the
// nuclear structure (all atoms), phase 2 the magnetic structure (the atoms whose moment size
// Vaviru is at least 0.01), both in P -1 with every operator of the group written out.
// The instrument settings are those given, or those of Read_Instrument_Settings; the
// background points, the excluded regions and the plot range follow their angular range. The result is
// the first failed write (ok when every line was written), so that a caller writing the file
// whole can refuse to keep a half-written one.
runtime::Io_Result Write_Magnetic_Rcf_Template(std::string_view job_code, int unit,
                                               const LTMD_Unit_Cell::Cell_Type& cell,
                                               const LTMD_Magnetic_Symmetry::Magnetic_Space_Group_Type& group,
                                               const LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms,
                                               const Instrument_Settings& settings);
runtime::Io_Result Write_Magnetic_Rcf_Template(std::string_view job_code, int unit,
                                               const LTMD_Unit_Cell::Cell_Type& cell,
                                               const LTMD_Magnetic_Symmetry::Magnetic_Space_Group_Type& group,
                                               const LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms);

// The records of a run, refilled by the reader for every input.
struct Converter_State {
    LTMD_Unit_Cell::Cell_Type Cell;
    LTMD_Magnetic_Symmetry::Magnetic_Space_Group_Type Group;
    LTMD_Atom_Lists::Magnetic_Site_List_Type Atoms;
};

// Reads one magnetic CIF file and the instrument file, and writes its control file whole (a
// temporary file renamed over the target), so a failure leaves no control file or the earlier
// one untouched. Instrument values that cannot stand in a control file are a failure.
// Reports on standard output; false when the reading or the writing failed.
bool Convert_One_File(const Conversion_Names& names, Converter_State& state);

// The program: arguments without the program name (only the first is used). Writes its
// messages to standard output and returns the exit status: Exit_Usage without an argument,
// Exit_Failed when the list file cannot be opened or a conversion fails (the run stops there;
// control files already written stay), Exit_Success otherwise.
int Run_Magconvert(std::span<const std::string> arguments);

}  // namespace Magconvert
