// What the powder reflection generator and the reflection-list reader share: the packed
// reflection code, the per-reflection marks, the first intensity of profile-matching phases,
// the pattern's step and the fatal ends of both builders.
#pragma once

#include <array>
#include <string_view>

#include "refinement/model/model_records.hpp"
#include "refinement/setup/intensity_corrections.hpp"
#include "refinement/setup/reflection_profile.hpp"

namespace Refinement_Setup::Powder_Lists {

inline constexpr int Listing = 7;

// Profile slots (1-based) of a phase in a pattern that the limits and intensities read.
inline constexpr int Slot_Scale = 1;
inline constexpr int Slot_U = 3;
inline constexpr int Slot_V = 4;
inline constexpr int Slot_W = 5;
inline constexpr int Slot_X = 15;
inline constexpr int Slot_Y = 16;
inline constexpr int Slot_GauSiz = 34;

// Bragg angle bound of the generation window: 89.5 degrees in radians.
inline constexpr float Max_Theta_Radians = 1.5620697f;
// V x (pi/180) / 2 with the 1/lambda^3 of the number of lattice points per 2theta step.
inline constexpr float Lattice_Density_2Theta = 0.8772982f;

inline float Profile_Slot(const Refinement_Model::Phase_Pattern_Record& r, int slot) {
    return r.Profile_Value[std::size_t(slot - 1)];
}

// sign x (q 2^27 + w 2^24 + (h+128) 2^16 + (k+128) 2^8 + (l+128)); sign +1 and q = phase for
// phases 1 to 8, sign -1 and q = phase - 8 for phases 9 to 16. Indices lie in -128..127.
int Packed_Reflection_Code(int phase, int w, int h, int k, int l);

// Two components when |Lambda2| >= 0.001 and |Lambda2 - Lambda1| >= 1e-6, else one.
int Wavelength_Components(const Refinement_Model::Pattern_Record& p);

// Reflections and special reflections of the phases below `phase` in the pattern.
int Lower_Phase_Reflections(const Refinement_Model::Refinement_Job& job, int pattern, int phase);
int Lower_Phase_Special_Reflections(const Refinement_Model::Refinement_Job& job, int pattern, int phase);

// (last abscissa - first abscissa)/(points - 1), the pattern's Step with fewer than two points.
float Average_Step(const Refinement_Model::Refinement_Job& job, int pattern);

// The d-spacing lower limit of a time-of-flight pattern from its first abscissa: Thmin/Dtt1
// lowered by 0.05 below 0.5, 0.08 below 0.6, 0.1 below 0.7 and 0.15 above, at least 0.1 and,
// with a d-limit, at least that.
float Tof_Minimum_D(float thmin, float dtt1, float dlim);

// Narrows the window of positions to d > dlim: 2theta(max) from Lambda1, the time-of-flight
// minimum or the energy maximum from Dtt1; the new bound goes to the listing with
// `value_format` (an indent, then a, f14.6, a). Other abscissae are left as they are.
void Narrow_Window_To_Dlim(const Refinement_Model::Pattern_Record& p, float dlim, float& xmin, float& xmax,
                           std::string_view value_format);

// The reciprocal metric of the phase in the pattern, from its metric slots 6 to 11, in the
// layout of the intensity corrections (upper triangle: A, B, C on the diagonal,
// D = 2 b* c* cos(alpha*), E, F off it).
Reciprocal_Metric33 Phase_Reciprocal_Metric(const Refinement_Model::Refinement_Job& job, int pattern, int phase);

// The time-of-flight and energy conversion constants with the resolution file's values added:
// Dtt1 (StE1 of an energy pattern) and the thermal Dtt1t of profile 10.
float Conversion_Dtt1(const Refinement_Model::Pattern_Record& p);
float Conversion_Dtt1t(const Refinement_Model::Pattern_Record& p);

// Marks reflection n as special when its key (parent h, k, l and vector number j) matches one
// of the phase's special reflections in the pattern within 0.5 (sum of absolute
// differences): SPEC_REF(n) set and ICOD(n) pointing to its first special parameter.
void Mark_Special_Reflection(Refinement_Model::Refinement_Job& job, int pattern, int phase, int n, const std::array<int, 4>& key, int lower_special);

// The point of the pattern nearest the full position x, always within 1..NPTS (0 when the
// pattern has no point).
int Nearest_Point(const Refinement_Model::Refinement_Job& job, int pattern, float x);

// Expected number of lattice points per step: F sin^2(theta) cos(theta) (2theta), F/d^4
// (time of flight), F/d^2 (energy), 0 for the other abscissae.
float Lattice_Points_Per_Step(int uni, float density, const Reflection_Position& at);

// The refinable corrections of the pattern's kind, without derivatives, for reflection n of
// vector v: stores CORR(n) and returns it.
float Apply_First_Corrections(Refinement_Model::Refinement_Job& job, int pattern, int w, int n, int phase, const std::array<float, 3>& v, float s,
                              const Reflection_Position& at);

// The fixed intensity factor LP of the reflection (Lorentz, polarisation, absorption, user
// correction).
float Reflection_LP(const Refinement_Model::Refinement_Job& job, int pattern, int phase, int w, const Reflection_Position& at);

// The profile-matching first intensity of reflection n at full position x:
// max(|Y(i) - BK(i)| REFS(n,1)/max(1, D), 0.001) / divisor, i the nearest point. A divisor
// that is zero or not finite leaves the observed height undivided, so no Inf or NaN reaches FF.
float Observed_Height_Intensity(Refinement_Model::Refinement_Job& job, int pattern, int n, float x, float lattice_points, float divisor);

// REFS(n, k) of the pattern, n and k 1-based.
float& Refs(Refinement_Model::Refinement_Job& job, int n, int k, int pattern);

// The full list: with `listing`, MaxREFLX in 4 columns after a blank and
// "  Too many reflections" on the listing; " Too many reflections" with MaxREFLX on the
// screen (and " For pattern number: " with the pattern when pattern > 0); then the stop box
// " Too many reflections ".
[[noreturn]] void Stop_Too_Many_Reflections(int max_reflections, int pattern, bool listing);

// Shown in the stop box; the program ends.
[[noreturn]] void Stop(std::string_view text);

}  // namespace Refinement_Setup::Powder_Lists
