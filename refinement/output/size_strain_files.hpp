// Apparent size and maximum strain of a phase along every direction of a half-sphere, one
// degree apart (<code>_size_<ph>.siz, <code>_strain_<ph>.str), and their pictures as closed
// surfaces in a small density map.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// Values along the directions theta = 0 .. 90 (outer) and phi = 0 .. 360 (inner) degrees:
// value(theta, phi) = Values[theta * 361 + phi].
struct Direction_Table {
    static constexpr int Thetas = 91, Phis = 361;
    std::vector<float> Values = std::vector<float>(std::size_t(Thetas * Phis), 0.0f);
    float& operator()(int theta, int phi) { return Values[std::size_t(theta * Phis + phi)]; }
    float operator()(int theta, int phi) const { return Values[std::size_t(theta * Phis + phi)]; }
};

// The base name of the files of a phase: <code>_<kind>_<ph>, every digit of the phase number.
std::string Size_Strain_Base_Name(Refinement_Model::Refinement_Job& job, std::string_view kind, int phase);

// The diagram of the table (already divided by 1.05 times its largest value): <base>.bin,
// <base>.vts and <base>.ggrid. kind is "size" or "strain".
void Write_Microstructure_Diagram(Refinement_Model::Refinement_Job& job, int phase, const Direction_Table& table, const std::string& base,
                                  std::string_view kind);

}  // namespace Refinement_Output
