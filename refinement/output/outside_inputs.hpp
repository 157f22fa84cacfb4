// What the input files for outside programs share: their names, the title they quote, files
// written whole, the guard that keeps a user's file of an output's name, the occupancies of a
// phase in the one convention of the exports, and cell contents by scattering species.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/point_files.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// Job_Code and Pattern_File_Suffix (the job code, the "_<n>" of multi-pattern jobs) are those
// of point_files.hpp.
// The structure-factor file of pattern n as the end of the job writes it: <code>[_n].fou.
std::string Fourier_File_Name(const Refinement_Model::Refinement_Job& job, int pattern);
// The first structure CIF the end of the job writes: <code>.cif for a job of one pattern or
// with Cry not 0, else <code>_<n>.cif of the first active pattern.
std::string Structure_CIF_Name(const Refinement_Model::Refinement_Job& job);
// The title as the files quote it, without trailing blanks: from its fifth character on when
// it begins with "COMM".
std::string Quoted_Job_Title(const Refinement_Model::Refinement_Job& job);
using Refinement_Model::Atom_Offset;

// A text file of the job written whole: the lines go to a temporary file beside the target,
// which replaces the target once complete. A failure to open or to write stops the job with
// the job's open-error message (" => Error opening file: <name> Unit:<u>") or " => Error
// writing file: <name>". `unit` is the unit the file is written on (closed first when
// connected); without one, the first free unit.
class Job_Text_File {
public:
    Job_Text_File(Refinement_Model::Refinement_Job& job, const std::string& name, std::optional<int> unit = std::nullopt);
    Job_Text_File(const Job_Text_File&) = delete;
    Job_Text_File& operator=(const Job_Text_File&) = delete;

    void Line(std::string_view text) { file_.Check(runtime::Write_Line(file_.Unit(), text)); }
    template <class... A>
    void Write(std::string_view format, const A&... items) {
        file_.Check(runtime::Write(file_.Unit(), format, items...));
    }
    // Puts the file in place; stops the job when that fails.
    void Close();

private:
    runtime::Whole_File file_;
};

// A file under an output's name that the program did not write is the user's: it is copied to
// a backup name (name.bak, else name.bak2, ...) before the new file replaces it, and the screen
// says so (" => The file pbso4.cif was not written by Refinora: it is kept as pbso4.cif.bak").
// `ours` tells the program's own file by its first `lines` lines (a missing line reads empty,
// a carriage return at the end of a line is left out). False when the user's file cannot be
// kept: the output (named `what` in the message, "the CIF file") is then not to be written.
// Only the regular file of exactly that name counts: one whose name differs in letter case
// stays as it is and needs no backup.
bool Keep_Users_File(const std::string& file_name, std::string_view what, std::size_t lines,
                     const std::function<bool(std::span<const std::string>)>& ours);
// The backup name of a file kept before it is replaced: name.bak, else the first of name.bak2
// ... name.bak99 that is not there (name.bak99 when all are).
std::string Free_Backup_Name(const std::string& name);

// The standard deviations of a phase's cell as refined in the pattern whose phase record is
// pp: per a, b, c, alpha, beta, gamma the SVALX of the parameter in its slot (NaN where the
// data do not determine it), 0 for a value not refined. In the trigonal and hexagonal Laue
// classes (laue 8 to 12) b has that of a and the angles, fixed by symmetry, 0.
std::array<float, 6> Refined_Cell_Deviations(const Refinement_Model::Refinement_Job& job, int laue,
                                             const Refinement_Model::Phase_Pattern_Record& pp);

// The occupancies of a phase as every export writes them. With o the control file's occupancy,
// m the site multiplicity and M the general multiplicity, an atom's chemical occupancy is
// o M / m (1 for a full site, whatever the other sites hold; rounded by Rounded_To_Source) and
// its site occupancy o itself.
// A group record without operators gives no multiplicities: the chemical occupancy is then o.
struct Export_Occupancies {
    std::vector<int> Site_Multiplicity;  // per atom of the phase
    std::vector<float> Chemical;         // per atom: 1 for a full site
    std::vector<float> Site;             // per atom: the chemical occupancy times m / M
};
Export_Occupancies Phase_Export_Occupancies(Refinement_Model::Refinement_Job& job, int phase);

// The chemical occupancy o M / m of an atom of occupancy o on a site of multiplicity m in a
// group of general multiplicity M; o itself when either multiplicity is not positive.
float Chemical_Occupancy(float occupancy, int m, int general);

// A chemical occupancy to the precision of the control file's occupancy it comes from: an Occ
// read with five decimals (or the more it holds) stands for any value within half a unit of its
// last one, and the chemical occupancy for any within that times M / m. The value is rounded at
// the coarsest decimal that stays inside that range (a third given as 0.33333 on a site of a
// third of the general multiplicity is 1, not 0.99999), else at the decimal of that error.
float Rounded_To_Source(float value, float occupancy);

// The scattering species of a phase's atoms in pattern n, in the order of their first
// appearance, each with the sum of `amount` over its atoms (amount[i] for atom i of the phase).
// Atoms without a species of the pattern's table are left out.
struct Species_Total {
    int Species = 0;       // entry of the pattern's species table, 1 to 16
    std::string Symbol;    // its scattering symbol (4 characters)
    float Total = 0.0f;
};
std::vector<Species_Total> Species_Totals(const Refinement_Model::Refinement_Job& job, int pattern, int phase, std::span<const float> amount);

// The number of atoms of a cell content: the nearest integer (halves away from zero).
long Rounded_Count(float total);

}  // namespace Refinement_Output
