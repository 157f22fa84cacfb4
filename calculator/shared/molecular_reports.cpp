/*
 * Prints the current structure: its atoms converted to Cartesian coordinates, its molecular
 * features and the library's description of its cell. The reports take their data from
 * Shared_State(), and the two Cartesian ones call CREATE_CELL_OBJECT before they use CRYSTAL_CELL.
 * The atom list can feed a second output from the same loop, a SHAPE input file that counts as
 * created only once Commit succeeds; a failure there does not cut the printed list short. The
 * features report relies on Cell_Content_Text and Calculated_Density, which print nothing and
 * change no state.
 */
#include "calculator/shared/molecular_reports.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cell_object.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/crystal/unit_cell_conversions.hpp"
#include "library/crystal/unit_cell_record.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

void Write_Line(const std::string& line) { WRITE_INFO(Trim_Right(line)); }

// Head of the SHAPE input: the title, the ligand count with the central atom (the first atom of
// the list), the thirteen codes of the reference polyhedra and the structure label.
void Write_Shape_Head(runtime::Whole_File& shape, int atom_count) {
    const std::string_view title = Trim_Right(Shared_State().KEYWORD_FLAGS.MAIN_TITLE);
    const std::string counts = runtime::Format("(2(1X,I3))", atom_count - 1, 1);
    const std::string_view label = title.size() > 15 ? title.substr(0, 15) : title;
    // The table holds views, so title and counts must stay alive until the loop ends. Entries 1
    // and 3 are placeholders that the loop fills by index: a record inserted before them means
    // changing those indices too.
    const std::string_view records[] = {
        "! Input file for SHAPE, created by VERNADIN",
        "",  // "$ " and the title
        "! Ligands    central atom (line 1 in the atoms list)",
        "",  // the two counts
        "! Polyedron will be compared to any kind of polyedra",
        "1 2 3 4 5 6 7 8 9 10 11 12 13",
        "! Label for the structure",
        label,
        "! List of cartesian atomic coordinates",
    };
    for (std::size_t k = 0; k < std::size(records); ++k) {
        std::string record(records[k]);
        if (k == 1) record = runtime::Format("(2A)", "$ ", title);
        // For 13 atoms the format gives "  12   1"; without its leading blanks and set to 12
        // characters the record starts with "12   1".
        if (k == 3) record = LTMD_Text_Utilities::Fixed_Length(Trim_Left(counts), 12);
        // The loop goes on after a failed write; the caller learns the outcome from Commit.
        shape.Check(runtime::Write_Line(shape.Unit(), record));
    }
}

}  // namespace

void WRITE_ATOM_LIST_CART() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_atoms_list_cart");
    const Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    CREATE_CELL_OBJECT();
    WRITE_INFO("");
    WRITE_INFO(" Cartesian frame type : " + std::string(Trim_Right(Shared_State().SETTINGS_DATA.cartesian_frame.axis_text)));
    WRITE_INFO("");

    const bool with_shape = Shared_State().KEYWORD_FLAGS.CONN_SHAPE;
    runtime::Whole_File shape;
    // Stays false when SHAPE is not asked for or its file does not open; the loop then only
    // prints.
    bool shape_ok = false;
    if (with_shape) {
        shape_ok = shape.Open(Shape_File_Name);
        if (shape_ok) Write_Shape_Head(shape, atoms.atom_count);
    }
    for (int i = 0; i < atoms.atom_count; ++i) {
        const std::size_t a = std::size_t(i);
        const auto& x = atoms.ATOM_COORD[a];
        const LTMD::Vec3<float> xc = LTMD_Unit_Cell::Cartesian_Components("D", {x[0], x[1], x[2]}, Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL);
        // The label is set to 8 characters, but the A4 field in both formats leaves room for four,
        // so labels that differ only after the fourth character look alike.
        const auto label = Fixed(atoms.ATOM_LABEL[a], 8);
        Write_Line(runtime::Format("(3X,I3,3X,A4,5X,A4,2X,3F12.6)", i + 1, label, Fixed(atoms.ATOM_TYP[a], 4), xc[0], xc[1],
                                   xc[2]));
        if (shape_ok) shape.Check(runtime::Write(shape.Unit(), "(A4,2X,3F12.6)", label, xc[0], xc[1], xc[2]));
    }
    if (!with_shape) return;
    // Commit is called only when the file was opened. A failed open and a failed commit both end
    // in the message below, which takes its reason from Failure().
    shape_ok = shape_ok && shape.Commit();
    WRITE_INFO("");
    if (shape_ok)
        WRITE_INFO("   > vernadin_shape.dat for SHAPE has been created.");
    else
        WRITE_INFO("   !! vernadin_shape.dat for SHAPE could not be written: " + shape.Failure().message + " !!");
    WRITE_INFO("");
}

// Traced with "CONT C 8 O 4 X": the first word is removed, the rest splits into C, 8, O, 4, X, and
// the loop joins (C, 8) and (O, 4) into " C 8 O 4". Each pair brings its own leading blank, so the
// result starts with one.
std::string Cell_Content_Text() {
    const std::string& text = Shared_State().CONTENT_DATA.MOLECULE.content;
    if (!Shared_State().KEYWORD_FLAGS.KEYWORD_CONT) return text;
    std::string_view rest = Trim_Left(text);
    // Without a separator find_first_of returns npos, and substr(npos) further down would throw;
    // the limit to size() makes a bare "CONT" leave an empty rest.
    const std::size_t end = std::min(rest.find_first_of(" \t=,"), rest.size());
    // The flag alone does not prove that the text came from the keyword line, so the first word is
    // tested as well, in any case; another first word returns the text unchanged.
    if (U_CASE(rest.substr(0, end)) != "CONT") return text;
    rest = Trim_Left(rest.substr(end));
    // Only one "=" is dropped, with or without blanks before it: "CONT=C 8" and "CONT = C 8" give
    // the same pairs.
    if (!rest.empty() && rest.front() == '=') rest = rest.substr(1);
    // The pairs the CONT reader took, split as it splits them; a lone last word it ignored is
    // left out as well.
    const std::vector<std::string> words = Split_Fields(rest, " ,\t");
    std::string pairs;
    // The test on i + 1 keeps words[i + 1] in range and drops an unpaired last word; with no words
    // at all the result is empty.
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) pairs += " " + words[i] + " " + words[i + 1];
    return pairs;
}

// Example: z = 4, weight = 180 and volume = 800 give 720 / 481.76, about 1.49 g/cm3. A NaN volume
// fails the comparison and gives 0, as a zero or negative one does.
float Calculated_Density(float z, float weight, float volume) {
    constexpr float Avogadro_E24 = 0.6022f;  // g/cm3 per atomic mass unit per cubic angstrom
    return volume > 0.0f ? z * weight / (Avogadro_E24 * volume) : 0.0f;
}

void WRITE_MOLECULAR_FEATURES() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_molecular_features");
    const Molecule_Features& molecule = Shared_State().CONTENT_DATA.MOLECULE;
    const float Z_unit = Shared_State().CELL_AND_BEAM_DATA.Z_unit;
    // The density was computed for the cell of its time; the cell may have changed since without
    // a new content (CELL, MATR, a file's cell), so the line shows it for the cell now.
    const float volume = Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME;
    // A stored density above 0 serves as the sign that one was computed; only then is it worked
    // out again. Without a usable volume the stored value is shown instead.
    const float density = molecule.density > 0.0f && volume > 0.0f
                              ? Calculated_Density(Z_unit, molecule.weight, volume)
                              : molecule.density;
    // lround has no defined result for NaN or infinity, hence the test. The rounded Z serves only
    // the formula-units line, which is left out when it is 0; the density uses the unrounded
    // Z_unit.
    const int Z = std::isfinite(Z_unit) ? int(std::lround(Z_unit)) : 0;
    WRITE_INFO("");
    WRITE_INFO("  >> Molecular features:");
    WRITE_INFO("");
    Write_Line(runtime::Format("(2A)", "    . formula                                     : ", Trim_Right(molecule.formula)));
    if (Z != 0) Write_Line(runtime::Format("(A,I3)", "    . number of formula units                     : ", Z));
    // A content that begins with "?" gets no line, while an empty one still shows its heading.
    if (molecule.content.empty() || molecule.content.front() != '?')
        Write_Line(runtime::Format("(2A)", "    . content                                     : ", Trim_Right(Cell_Content_Text())));
    Write_Line(runtime::Format("(A,F8.2)", "    . weight                                      : ", molecule.weight));
    if (density > 0.01f)
        Write_Line(runtime::Format("(A,F9.3)", "    . density                                     : ", density));
    if (molecule.total_electrons != 0)
        Write_Line(runtime::Format("(A,I6)", "    . total number of electrons in the molecule   : ", molecule.total_electrons));
    WRITE_INFO("");
}

void WRITE_CRYSTAL_CELL_CART() {
    CREATE_CELL_OBJECT();
    // The library writes its report to a unit; an anonymous scratch file takes it and is read
    // back, so nothing is left in the user's folder.
    const int unit = runtime::Free_Unit();
    runtime::Open_Options options;
    options.status = runtime::Status::Scratch;
    options.access = runtime::Access::Read_Write;
    // A negative unit means that none was free, and the test order then skips the open. On either
    // failure the function returns before the report is written.
    if (unit < 0 || !runtime::Open(unit, "", options).ok()) {
        WRITE_INFO("  !! Problem to write the cell description !!");
        return;
    }
    LTMD_Unit_Cell::Write_Cell_Report(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL, unit);
    // After the report the unit stands at its end; without the rewind the first read would find no
    // line.
    runtime::Rewind(unit);
    constexpr std::size_t Record_Length = 256;
    // Any result other than ok ends the loop, so a read error stops the listing just as the end of
    // the file does.
    for (std::string line; runtime::Read_Line(unit, line).ok();) {
        if (line.size() > Record_Length) line.resize(Record_Length);
        WRITE_INFO(" " + std::string(Trim_Right(line)));
    }
    runtime::Close(unit);
}

}  // namespace Calculator
