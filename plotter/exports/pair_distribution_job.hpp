// The job file of the pair-distribution program: its dialog, the file it writes, and the run
// of the program whose profile file comes back into the store.
#pragma once

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_record.hpp"

#include <string>
#include <string_view>

namespace Plotter {

// The dialog and its controls. The two radiations are the options of one radio group.
inline constexpr int Pdf_Lmk_Dialog = 184;
inline constexpr int Pdf_Import_Cif_Button = 1452;
inline constexpr int Pdf_Import_Lmk_Button = 1681;
inline constexpr int Pdf_Import_Rcf_Button = 1685;
inline constexpr int Pdf_Import_Shelx_Button = 1686;
inline constexpr int Pdf_Cell_Field = 1709;
inline constexpr int Pdf_Space_Group_Field = 1373;
inline constexpr int Pdf_Radiation_Option = 1700;  // 1 neutrons, 2 X-rays
inline constexpr int Pdf_Run_Button = 1708;
inline constexpr int Pdf_Atoms_Field = 1687;
inline constexpr int Pdf_Rmin_Field = 1689;
inline constexpr int Pdf_Rmax_Field = 1691;
inline constexpr int Pdf_Rstep_Field = 1693;
inline constexpr int Pdf_Qmax_Field = 1695;
inline constexpr int Pdf_Qdamp_Field = 1697;
inline constexpr int Pdf_Qbroad_Field = 1699;
inline constexpr int Pdf_Linear_Field = 1703;
inline constexpr int Pdf_Quadratic_Field = 1705;
inline constexpr int Pdf_Output_Field = 1707;
inline constexpr int Pdf_Save_Button = 1706;
inline constexpr int Pdf_Cancel_Button = 2;

// The atoms panel is read as at most this many lines (blank ones not counted), each cut here.
inline constexpr int Pdf_Max_Atom_Lines = 400;
inline constexpr int Pdf_Atom_Line_Width = 132;
inline constexpr std::string_view Pdf_Default_Output = "PDF_LMK_File.lmk";

// The pair-distribution parameters of the job.
struct Pdf_Parameters {
    float Rmin = 0.5f, Rmax = 20.0f, Rstep = 0.01f;
    float Qmax = 30.0f, Qbroad = 0.02f, Qdamp = 0.012f;
    float Linear_Sharpening = 0.1f, Quadratic_Sharpening = 0.2f;
    int Radiation = 1;  // 1 neutrons, 2 X-rays
};

// What the dialog keeps between its calls for as long as the plotter runs: the texts of the
// structure panel, the parameters, the output name and the structure of the last file written
// (texts blank until one was written), and the name last chosen in an import dialog.
struct Pdf_Lmk_State {
    std::string Cell_Text, Space_Group_Text, Atoms_Text;
    Pdf_Parameters Parameters;
    std::string Output_Name{Pdf_Default_Output};
    std::string Import_Name;
    LTMD_Unit_Cell::Cell_Type Cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type Group;
    LTMD_Atom_Lists::Site_Atom_List_Type Atoms;
};

// The dialog that writes an .lmk job file; run comes back true when the user asked to run the
// program, and file_name then holds the written file (empty when nothing was written).
void Create_Pdf_Lmk_File(std::string& file_name, bool& run);

// Runs the pair-distribution program on the job file and waits, then reads the job's profile
// file (its name with ".prf" for the extension, beside it) into the next position of the store
// and takes its x-space; status false on success. The program runs in the job file's folder
// and is given the bare name; only a profile file written by this run counts.
void Load_Prf_Of_Code(std::string_view code, bool& status);

// The panel's texts of a structure: the cell line (a, b, c in 12 columns with 5 decimals, the
// angles in 10 with 4) and the atom lines ("Atom label  Sy  x y z Biso Occ", 9 columns with 5
// decimals each, an anisotropic atom followed by its kind and six coefficients of 12 columns
// with 6 decimals), each line ended by a line feed.
std::string Pdf_Cell_Text(const LTMD_Unit_Cell::Cell_Type& cell);
std::string Pdf_Atoms_Text(const LTMD_Atom_Lists::Site_Atom_List_Type& atoms);

// Builds the structure from the panel's three texts: six numbers for the cell, a space-group
// symbol, the atom lines. False, with the message to show, when one of them cannot be read;
// the records are then not to be used.
bool Pdf_Structure_From_Texts(std::string_view cell_text, std::string_view group_text, std::string_view atoms_text,
                              LTMD_Unit_Cell::Cell_Type& cell, LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                              LTMD_Atom_Lists::Site_Atom_List_Type& atoms, std::string& message);

// Writes the job file whole (a temporary file renamed over the target): the title line (naming
// the import file when imported), the structure, the parameter lines. False, with the reason,
// when it could not be written; the target is then as it was.
bool Write_Pdf_Lmk_File(const std::string& target, bool imported, std::string_view import_name,
                        const Pdf_Parameters& parameters, const LTMD_Unit_Cell::Cell_Type& cell,
                        const LTMD_Space_Group_Operations::Symmetry_Group_Type& group,
                        const LTMD_Atom_Lists::Site_Atom_List_Type& atoms, std::string& message);

}  // namespace Plotter
