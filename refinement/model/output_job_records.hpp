// Records of the end of a job that the job holds (refinement_job.hpp): the results per pattern
// and phase that the final output keeps to its end.
#pragma once

#include <array>
#include "refinement/model/model_record_types.hpp"
#include <string>
#include <vector>
#include "platform/runtime/whole_file.hpp"

namespace Refinement_Output {

// Results per pattern and phase ([pattern-1][phase-1]), cleared at the start of the final
// output and kept to its end (the analysis, the sequential record and the tables read them).
struct Final_Result_Tables {
    using Table = std::array<std::array<float, Refinement_Model::Max_Phases>, Refinement_Model::Max_Patterns>;
    Table Bragg_R{};
    Table Bragg_Chi2{};
    Table Sum_Iobs{};
    Table Rf{};
};


// The per-phase intensity list and the entries kept for the grouped intensities.
struct Phase_List_Export_State {
    runtime::Whole_File File;
    bool Open = false;
    int Pattern = 0, Phase = 0;
    std::vector<float> Number, Value, Sigma;  // reflection number, FOBS and SIGM of each entry
};

// The saved-results file when this group opened it (the driver may open it itself).
struct Saved_Results_File_State {
    runtime::Whole_File File;
    bool Open = false;
};

struct Microstructure_File_State {
    runtime::Whole_File File;
    bool Open = false;
    int Pattern = 0, Phase = 0;
};

// The TOF resolution template while it is written.
struct TOF_Template_File_State {
    runtime::Whole_File File;
    bool Open = false;
    int Lines = 0;
    float Last_D = 0.0f;
};

// The structure-factor file (.fou) and the reflection file (.hkl) of the pattern being written,
// put in place when the next pattern opens them again or when the last pattern is done.
struct Reflection_Files_State {
    runtime::Whole_File Fourier;
    runtime::Whole_File Reflection_List;
};

// The state of one file, set at the start of the call and read by every section.
struct Structure_CIF_State {
    int Unit = -1;        // unit of the file being written
    bool Writes_Ok = true;
    bool Powder = false;  // powder form; single-crystal form otherwise
    int Pattern = 1;      // the file's pattern, 1-based
    int Phase = 0;        // the phase of the block being written (0: a job without phases)
    int Atom_Offset = 0;  // atoms of the phases before it
    // Species of the pattern already listed in this file (cleared once per file).
    std::array<bool, Refinement_Model::Max_Content_Species> Species_Listed{};
    // Block names written so far ("global" first), to keep every block name unique.
    std::vector<std::string> Block_Names;
};

struct RCF_Phase_Block_State {
    int Sash_Index = 0;     // harmonic-shape records taken so far
    int Orbital_Index = 0;  // orbital-frame records taken so far
};

}  // namespace Refinement_Output
