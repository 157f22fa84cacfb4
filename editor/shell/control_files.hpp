// What the editor's control-file operations share with the rest of the shell: the job code of
// a chosen file, the file stamp, the editor's sign conventions of the model around a read and
// a write, and the write of the model into a control file.
#pragma once

#include <array>
#include <string>

#include "refinement/model/refinement_job.hpp"

namespace Editor {

// The job code of a file name: the folder is kept and the control file's extension ".rcf", in
// any letter case, is cut ("/data/my.job.rcf" gives "/data/my.job", "PBSO4.RCF" "PBSO4"); a
// name with another extension or none is kept whole ("al2o3.v2"). Blanks around the name are
// trimmed.
std::string Job_Code_Of(const std::string& file_name);
// The folder of a file chosen in a file dialog becomes the current folder, where the
// refinement model looks for the files a control file names (data, resolution, Laue files).
void Enter_Folder_Of(const std::string& file_name);
// The folder of a file name (up to, not including, its last separator; "" when none).
std::string Folder_Of(const std::string& file_name);

// Size in bytes, year, month, day, hour, minute, second (local time) of a file's last change;
// the size is -1 and the rest 0 when the file does not exist.
std::array<int, 7> File_Stamp_Of(const std::string& file_name);

// The model code stores each pattern's Nba as its magnitude with a sign flag; the editor holds
// it with the sign the file gave. After a read: to the file's signs; before a write: back to
// the magnitudes. (Nvk of a phase whose vectors come in pairs stays doubled as the model code
// holds it: the writer halves it itself.)
void Apply_File_Signs(Refinement_Model::Refinement_Job& job);
void Apply_Model_Signs(Refinement_Model::Refinement_Job& job);

// Writes the job's model into <job_code>.rcf through a temporary file and a rename (Rcf 1), the
// codes numbered as the refinement program reads them; the model keeps the editor's signs.
// Empty text when the file stands whole, else the message to show (the old file untouched).
std::string Write_Model_To_Control_File(Refinement_Model::Refinement_Job& job, const std::string& job_code);

}  // namespace Editor
