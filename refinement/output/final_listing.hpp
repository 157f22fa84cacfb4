// The final listing of a job's phases: the heading of each phase in each pattern, one line per
// reflection with its integrated intensities, and the table of R factors and weight fractions
// of each pattern in the listing, the summary and the parameter file.
#pragma once

#include <span>
#include <string>

#include "refinement/output/final_reflection.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// The heading of phase p in pattern t (listing, unit 7).
void Write_Final_Phase_Heading(Refinement_Model::Refinement_Job& job, int pattern, int phase);

// The reflection listing's running state within one phase: reflections listed so far.
struct Final_Reflection_Listing {
    int Listed = 0;
};

// Lists reflection r of phase p in pattern t when the pattern's Ioc asks for it (code 2 only
// with Ioc >= 2, any other with Ioc not 0), with the column heading before listed reflections
// 1, 61, 121, ...
void List_Final_Reflection(Refinement_Model::Refinement_Job& job, int pattern, int phase, const Final_Reflection& r, Final_Reflection_Listing& state);

// The column heading and the line of reflection r as listed number `number`, by the profile
// function and the kind of phase.
std::string Final_Reflection_Heading(Refinement_Model::Refinement_Job& job, int pattern, int phase);
std::string Final_Reflection_Line(Refinement_Model::Refinement_Job& job, int pattern, int phase, const Final_Reflection& r, int number);

// The R factors and weight fractions of pattern t (fraction and sigma by phase - 1) in the
// listing and the summary, and the "BRAG" lines of the parameter file when Rpa >= 1.
void Write_Final_R_Factor_Table(Refinement_Model::Refinement_Job& job, int pattern, std::span<const float> fraction, std::span<const float> sigma);

}  // namespace Refinement_Output
