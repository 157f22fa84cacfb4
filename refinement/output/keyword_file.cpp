// The keyword file of a refined phase, read back by the library's structure reader, and the
// library's distance, angle, restraint and bond-valence routines run on it in process, as the
// bond-valence program would: <stem>.dis, <stem>_dis.cif, LTMD_Restraints_<n>.trcf and the
// bond-valence summary.
#include "refinement/output/keyword_file.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/crystal/atom_lists_report.hpp"
#include "library/crystal/unit_cell_record.hpp"
#include "library/formats/structure_file_entry.hpp"
#include "library/geometry/bond_valence.hpp"
#include "library/geometry/distance_geometry_search.hpp"
#include "library/geometry/distance_geometry_state.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/symmetry/space_group_report.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/save_decision.hpp"

namespace Refinement_Output {

using LTMD_Text_Utilities::Fixed_Length;

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// The library formats the value with its standard deviation, and the blanks around the result are
// dropped, so spacing is left to the caller: one blank before each cell parameter, a fixed column
// for each atom parameter.
std::string Value_Text(float value, float sigma) {
    std::string text;
    LTMD_Text_Utilities::Format_Value_With_Sigma(value, sigma, text, 80);
    return std::string(Trim_Blanks(text));
}

// The number i indexes SVALX directly, so element 0 is never read. A number of 0 or less, or one
// past the end of the array, gives a sigma of 0 instead of an access out of range.
float Parameter_Sigma(const Refinement_Job& job, int i) {
    const auto& s = job.Parameter_Arrays.SVALX;
    return i > 0 && std::size_t(i) < s.size() ? s[std::size_t(i)] : 0.0f;
}

// Columns count from 1, so text for column 17 needs exactly 16 characters before it. The resize
// pads a shorter buffer with blanks but also cuts a longer one: the start column holds whatever
// was placed earlier. The column must be at least 1.
void Place(std::string& buffer, int column, std::string_view text) {
    buffer.resize(std::size_t(column - 1), ' ');
    buffer += text;
}

// The run works with the comparison tolerance 0.001 and gives the default back on every exit.
struct Run_Tolerance {
    Run_Tolerance() { LTMD_Numerics::Set_Comparison_Tolerance(0.001f); }
    // The reset brings back the library's default, not the value in force before the constructor,
    // so a nested instance would end the tolerance of the outer one too.
    ~Run_Tolerance() { LTMD_Numerics::Reset_Comparison_Tolerance(); }
    // Copying is barred because the destructor of a copy would reset the tolerance while the run
    // still depends on it.
    Run_Tolerance(const Run_Tolerance&) = delete;
    Run_Tolerance& operator=(const Run_Tolerance&) = delete;
};

void Listing(std::string_view text) { runtime::Write_Line(Listing_Unit, text); }

// The name of the data block of the geometry CIF: the stem without directories, blanks
// replaced, as a block name allows no white space.
std::string Data_Block_Name(const std::string& stem) {
    // Both kinds of slash count as separators; the part after the last one is kept, or the whole
    // stem if there is none. For example, "runs/my job" becomes "my job" here and "my_job" after
    // the loop below.
    std::string name = stem.substr(std::min(stem.size(), stem.find_last_of("/\\") == std::string::npos
                                                              ? std::size_t(0)
                                                              : stem.find_last_of("/\\") + 1));
    for (char& c : name)
        if (c == ' ' || c == '\t') c = '_';
    // A stem that ends in a separator leaves nothing, and a data block needs a name, hence the
    // fixed one.
    return name.empty() ? std::string("geometry") : name;
}

}  // namespace

// The one place where the stem is built. Run_Nexalo_For_Phase appends the extensions to it, and
// the keyword file that a symmetry-mode phase has written itself must stand under the same stem to
// be found.
std::string Phase_Keyword_Stem(const Refinement_Job& job, int phase) {
    return std::string(Trim_Right(job.Job.Control_File_Code)) + "_" + Phase_File_Label(phase);
}

// True means that a complete keyword file is in place and can be read back. False covers a phase
// number out of range, a failed open or commit, and an unknown space group, where a file is
// committed all the same.
bool Write_Phase_Keyword_File(const Refinement_Job& job, int ph_number, const std::string& name) {
    if (ph_number < 1 || ph_number > Max_Phases) return false;
    const Phase_Record& ph = job.Phase[std::size_t(ph_number - 1)];
    runtime::Whole_File file;
    if (!file.Open(name)) {
        Write_Screen_Message(" => Error opening file: " + name);
        return false;
    }
    // The result of each write is handed to the file, so the steps below test nothing themselves
    // and the outcome is asked for once, at Commit.
    const auto line = [&](std::string_view text) { file.Check(runtime::Write_Line(file.Unit(), Trim_Right(text))); };
    line("!");
    line("Title " + std::string(Trim_Right(" LMK-file generated from Refinora for phase: " + Fixed_Length(ph.Phase_Name, 164))));
    line("!");
    std::string buffer;
    const auto& cell = ph.Cell;
    for (std::size_t k = 0; k < 3; ++k) buffer += " " + Value_Text(cell.Lengths[k], cell.Lengths_Std[k]);
    for (std::size_t k = 0; k < 3; ++k) buffer += " " + Value_Text(cell.Angles[k], cell.Angles_Std[k]);
    line("Cell  " + std::string(Trim_Right(buffer)));
    line("!");
    const std::string symbol(Trim_Blanks(ph.Phase_Space_Group.HM_Symbol));
    // Without a symbol there is no group for the reader to work with. The file is still committed,
    // with the reason where the atoms would stand, and the false result stops the run before the
    // file is read back.
    if (symbol.find("unknown") != std::string::npos) {
        line(" Space group unknown! Calculation impossible!");
        line(" In a future release the user-given symmetry operators will be used");
        if (!file.Commit()) Write_Screen_Message(" => Error writing file: " + name);
        return false;
    }
    line("SpGR  " + symbol);
    line("!");
    // The atoms of all phases stand one phase after another in a single array, so a phase starts
    // after the sum of the earlier counts. With 3, 5 and 4 atoms, phase 3 starts at index 8 and
    // takes 8 to 11.
    int off = 0;
    for (int i = 1; i < ph_number; ++i) off += job.Phase[std::size_t(i - 1)].Nat;
    off = std::clamp(off, 0, Max_Atoms);
    // Limiting the count by what remains after the offset keeps off + nat within Max_Atoms; an
    // offset already at the limit leaves no atoms.
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms - off);
    if (nat >= 1) {
        line("!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]");
        for (int j = 0; j < nat; ++j) {
            const Atom_Record& a = job.Atom[std::size_t(off + j)];
            std::string species = a.Typ;
            // For bond valences the ion names of the phase replace the atom's own type. Spc
            // numbers the cations first and the anions after them: with two cations, 1 and 2 are
            // cations and 3 is the first anion, Anion_Names[0]. A number that fits neither branch
            // keeps Typ.
            if (ph.BVS_Word == "BVS") {
                const int e = a.Spc;
                if (e >= 1 && e <= ph.N_cations && e <= Max_Bond_Valence_Ions) species = ph.Cation_Names[std::size_t(e - 1)];
                else if (e > ph.N_cations && e - ph.N_cations <= Max_Bond_Valence_Ions)
                    species = ph.Anion_Names[std::size_t(e - ph.N_cations - 1)];
            }
            // The species stands in columns 11 to 14, over the label's sixth character.
            buffer = "Atom " + Fixed_Length(a.Atom, 6) + " ";
            // Index 10 is column 11. The buffer is 12 characters long here, so only two are
            // replaced and it grows to 14; the first Place then pads it to 16.
            buffer.replace(10, 4, Fixed_Length(species, 4));
            // Start columns of x, y, z, Biso and Occ, 14 apart, in the order of Param and of the
            // heading line above. Each sigma is found through the parameter number of the same
            // index.
            const int columns[5] = {17, 31, 45, 59, 73};
            for (std::size_t k = 0; k < 5; ++k)
                Place(buffer, columns[k], Value_Text(a.Param[k], Parameter_Sigma(job, a.Param_Number[k])));
            line(buffer);
        }
        line("!");
    }
    line("!   Nexalo instructions ");
    // Jdi = 4 asks for neither instruction; Write_Distances_And_Restraints tests the same value,
    // so the two conditions must change together.
    if (ph.Jdi != 4) {
        line("DISTANCE ");
        line("RESTRAINTS ");
    }
    line("DMAX " + runtime::Format("(2F8.4)", ph.Max_dst, ph.Max_dst_angles));
    line("TOL  " + runtime::Format("(F8.4)", ph.Tolerance));
    if (!file.Commit()) {
        Write_Screen_Message(" => Error writing file: " + name);
        return false;
    }
    return true;
}

namespace {

// The structure read back from the keyword file, with the file's lines.
struct Read_Back_Structure {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Structure_Files::File_Lines_List lines;
};

// Reads the keyword file back; false (the error reported) when the reader fails.
bool Read_Back_Keyword_File(const std::string& name, Read_Back_Structure& s) {
    // The reader reports failure through a flag and a message held in its namespace, not through a
    // return value, so both are looked at directly after the call.
    LTMD_Structure_Files::Read_Crystal_Structure_File(name, s.cell, s.group, s.atoms, "LMK", std::nullopt, nullptr,
                                                      &s.lines);
    if (!LTMD_Structure_Files::Structure_File_Error) return true;
    const std::string message(Trim_Right(LTMD_Structure_Files::Structure_File_Error_Message));
    Write_Screen_Message(message);
    Listing("");
    Listing(" => " + message);
    Listing(" => PROGRAM NEXALO finished in error!");
    Listing("");
    return false;
}

// A failed write is only recorded here; it comes to light when the distance file is committed.
void Put(runtime::Whole_File& dis, std::string_view text) { dis.Check(runtime::Write_Line(dis.Unit(), text)); }

// Heading of the distance file, the keyword file as read and the sequential values.
void Write_Distance_File_Heading(const Refinement_Job& job, runtime::Whole_File& dis,
                                 const LTMD_Structure_Files::File_Lines_List& lines) {
    const auto put = [&](std::string_view text) { Put(dis, text); };
    put("");
    put("");
    put("                      ==============================");
    put("                      ====== PROGRAM NEXALO ======");
    put("                      ==============================");
    put("    " + std::string(71, '*'));
    put("    * Distances, angles and Bond-Valence Sums from  *.lmk or *.cif files  *");
    put("    " + std::string(71, '*'));
    put("");
    put("                  (QXF - version February 2010, run within Refinora)");
    put("");
    put("");
    put(" => Content of the Refinora generated LMK file: ");
    put("");
    // The loop is bound by the stated line count and by the size of the vector, so a disagreement
    // between them cannot lead past the end.
    for (int i = 0; i < lines.N_Lines && std::size_t(i) < lines.Line.size(); ++i)
        put("         " + std::string(Trim_Right(lines.Line[std::size_t(i)])));
    // The run's number: the files a sequential run has processed before it, plus one (a
    // single job is file 1).
    put("");
    put(" => PARVAL (Numfile/Temperature): " +
        runtime::Format("(I9,F10.3)", job.Sequential_Files_Processed + 1, job.Per_Pattern_Block[0].Sample_Temperature));
    put("");
}

// Bond-valence species and parameters of the atoms read back; false (the error written to the
// distance file) when they cannot be set.
bool Set_Bond_Valence_Species(const Read_Back_Structure& s, const Phase_Record& ph, runtime::Whole_File& dis,
                              LTMD_Bond_Valence::Bond_Valence_Atom_List_Type& list) {
    // The error state is shared by all calls, so it is cleared first; otherwise an error left by
    // an earlier phase would be taken for one of this phase.
    LTMD_Bond_Valence::Clear_Bond_Valence_Error();
    LTMD_Bond_Valence::Allocate_Bond_Valence_Atom_List(s.atoms.N_Atoms, list);
    // The list is allocated before this loop because the atoms are assigned to existing elements.
    for (int i = 0; i < s.atoms.N_Atoms && std::size_t(i) < s.atoms.Atom.size(); ++i)
        list.Atoms[std::size_t(i)] = s.atoms.Atom[std::size_t(i)];
    // The species come first and the tables are set for them, so the second step is skipped when
    // the first has failed.
    LTMD_Bond_Valence::Set_Species_From_Atoms(list, s.group.Multiplicity, ph.Tolerance);
    if (!LTMD_Bond_Valence::Bond_Valence_Error) LTMD_Bond_Valence::Set_Bond_Valence_Tables(list);
    if (!LTMD_Bond_Valence::Bond_Valence_Error) return true;
    Put(dis, LTMD_Bond_Valence::Bond_Valence_Error_Message);
    Put(dis, "");
    Put(dis, " => PROGRAM NEXALO finished in error!");
    return false;
}

// Distances, angles and (unless the phase asks for none) the restraints file; the geometry CIF
// gets its part when it is open.
void Write_Distances_And_Restraints(const Phase_Record& ph, int ph_number, Read_Back_Structure& s,
                                    runtime::Whole_File& dis, const runtime::Whole_File* cif) {
    // In this case the library gets no unit and no file name, only the limits and the structure.
    if (ph.Jdi == 4) {
        LTMD_Distance_Geometry::Write_Restraints_File(ph.Max_dst, ph.Max_dst_angles, s.cell, s.group, s.atoms);
    } else {
        const std::string restraints_name = "LTMD_Restraints_" + Phase_File_Label(ph_number) + ".trcf";
        const int restraint_unit = runtime::Free_Unit();
        LTMD_Distance_Geometry::Write_Restraints_File(ph.Max_dst, ph.Max_dst_angles, s.cell, s.group, s.atoms,
                                                      dis.Unit(), restraint_unit,
                                                      cif ? std::optional<int>(cif->Unit()) : std::nullopt,
                                                      restraints_name);
    }
    // An error here does not end the run: the message goes to the distance file and to the screen,
    // and the bond-valence sums and the commit still follow.
    if (LTMD_Distance_Geometry::Distance_Geometry_Error) {
        Put(dis, "");
        Put(dis, LTMD_Distance_Geometry::Distance_Geometry_Error_Message);
        Write_Screen_Message(LTMD_Distance_Geometry::Distance_Geometry_Error_Message);
    }
}

}  // namespace

void Run_Nexalo_For_Phase(const Refinement_Job& job, int ph_number) {
    if (ph_number < 1 || ph_number > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(ph_number - 1)];
    // It must be a named object: an unnamed temporary would give the tolerance back at the end of
    // this statement. Being local, it covers the reading back and all calculations, whichever
    // return is taken.
    const Run_Tolerance tolerance;
    const std::string stem = Phase_Keyword_Stem(job, ph_number);
    const bool bvs = ph.BVS_Word == "BVS";

    // 2. The keyword file; a symmetry-mode phase has written its own.
    if (Phase_Kind_Of(ph) != Phase_Kind::Symmetry_Modes && !Write_Phase_Keyword_File(job, ph_number, stem + ".lmk")) return;

    // 3. Read back.
    Read_Back_Structure s;
    // The distance file is not open yet, which is why a reading error is reported on the screen
    // and in the listing.
    if (!Read_Back_Keyword_File(stem + ".lmk", s)) return;

    // 4. The distance file, and the geometry CIF at Rpa = -1.
    runtime::Whole_File dis;
    if (!dis.Open(stem + ".dis")) {
        Listing(" => Error opening the file: " + stem + ".dis," +
                " probably there are two instances of the program running simultaneuously");
        Listing(" => No calculation of distances/angles/BVS have been performed ");
        return;
    }
    // The library's routines take a unit number, not the file object, so dis may be committed only
    // after the last of them has written.
    const int du = dis.Unit();
    runtime::Whole_File cif;
    bool cif_open = false;
    // The geometry CIF is an extra: if it cannot be opened, the run goes on without it, a null
    // pointer is passed on and finish leaves it alone. The data block line is written at once
    // because CIF items must stand inside a block.
    if (job.Job.Rpa == -1) {
        cif_open = cif.Open(stem + "_dis.cif");
        if (!cif_open) Write_Screen_Message(" => Error opening file: " + stem + "_dis.cif");
        else cif.Check(runtime::Write_Line(cif.Unit(), "data_" + Data_Block_Name(stem)));
    }
    // Needed on both ways out once the files are open. Each commit is tried and reported by
    // itself, so a failure of the distance file does not hold back the CIF.
    const auto finish = [&]() {
        if (!dis.Commit()) Write_Screen_Message(" => Error writing file: " + stem + ".dis");
        if (cif_open && !cif.Commit()) Write_Screen_Message(" => Error writing file: " + stem + "_dis.cif");
    };

    // 5-7. Heading, the keyword file as read, the sequential values.
    Write_Distance_File_Heading(job, dis, s.lines);

    // 8. Reports.
    LTMD_Unit_Cell::Write_Cell_Report(s.cell, du);
    LTMD_Space_Group_Operations::Write_Space_Group_Report(s.group, du, true);
    LTMD_Atom_Lists::Write_Atom_List_Report(s.atoms, 0, du);

    // 9. Bond-valence species and parameters.
    LTMD_Bond_Valence::Bond_Valence_Atom_List_Type list;
    // A failure here skips the distances as well, but the distance file is still committed, since
    // it holds the error message.
    if (bvs && !Set_Bond_Valence_Species(s, ph, dis, list)) {
        finish();
        LTMD_Bond_Valence::Deallocate_Bond_Valence_Atom_List(list);
        return;
    }

    // 10. Distances, angles and restraints.
    Write_Distances_And_Restraints(ph, ph_number, s, dis, cif_open ? &cif : nullptr);

    // 11. Bond-valence sums.
    if (bvs) {
        // This relies on the species and tables set in step 9. An error is added to the distance
        // file, which is committed either way.
        LTMD_Bond_Valence::Calc_BVS(list, du, std::nullopt, std::nullopt, stem);
        if (LTMD_Bond_Valence::Bond_Valence_Error) {
            Put(dis, "");
            Put(dis, LTMD_Bond_Valence::Bond_Valence_Error_Message);
        }
    }

    // 12. The files are put in place.
    finish();
    LTMD_Bond_Valence::Deallocate_Bond_Valence_Atom_List(list);
}

}  // namespace Refinement_Output
