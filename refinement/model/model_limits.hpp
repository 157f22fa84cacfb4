// Limits of the refinement model's dynamic arrays, from the dimension file.
#pragma once

namespace Refinement_Model {

struct Refinement_Limits_Record {
    int MaxPOINT = 70000;
    int MaxREFLX = 20000;
    int MaxPARAM = 500;
    int MaxOVERL = 2024;
};

inline Refinement_Limits_Record Refinement_Limits;

void Read_Dimension_File();

}  // namespace Refinement_Model
