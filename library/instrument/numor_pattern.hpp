// Powder numors to one diffraction pattern, and a single-crystal frame to a detector image.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "library/instrument/calibration.hpp"
#include "library/instrument/numor_records.hpp"
#include "library/maths/arrays.hpp"
#include "library/patterns/pattern_record.hpp"

namespace LTMD_Instrument_Data {

// Entry i of a list (1-based, element i - 1) takes part when active[i - 1] is true. The
// calibration, when given (not nullptr), is the detector calibration of the instrument; its
// efficiencies and active flags are Efficiencies(cell, detector), cells first.
//
// Every routine below resets the pattern (or the sum) first. Failures go to the instrument-data
// error pair with these messages (the pattern is then left at its default values):
//   " Number of Numors in the List was zero!"                 n below 1
//   " Number of active Numors in the List was zero!"          no active entry in 1 to n
//   " The Instrument name for the first active numor was empty!"
//   "Impossible to add the numors selected. Not all Numors have the same Wavelength!"
//   "Impossible to add the numors selected. Not all Numors have the same initial Angle!"
// and, for data the conversion cannot use (a list or active array shorter than n, numors or a
// calibration smaller than the counts they must cover, a zero monitor, counting time or grid
// step that would be divided by, fewer than two frames to take the grid step from), a message
// that names the numor and what is missing.

// Chooses the route by the first four characters of the first active numor's instrument name
// (left-adjusted, upper case): "P02" and "P14" are added (frame 1 of each numor) and converted
// (Add_Powder_Numors, Summed_Numor_To_Pattern; P02 has no calibration file and is converted
// without one), "P01" is merged as a scanning multidetector (Merge_Multidetector_Numors), "P05"
// as nine banks (Merge_Bank_Numors); any other code gives no conversion and no error. After every
// route, " Numors added from <first> to <last>" (run numbers in 7 characters) is appended to the
// title after one blank. use_positions and cell_order act by their presence alone and only with
// a calibration.
void Numors_To_Powder_Pattern(std::span<const Powder_Numor_Record> numors, int n, const std::vector<bool>& active,
                              LTMD_Diffraction_Patterns::Diffraction_Pattern& pattern,
                              std::optional<float> norm_value = std::nullopt, std::optional<int> bank = std::nullopt,
                              const Detector_Calibration_Record* calibration = nullptr,
                              std::optional<bool> use_positions = std::nullopt,
                              std::optional<bool> cell_order = std::nullopt);

// The sum of the active numors, which must share wavelength and scan start within 0.1: the
// first active numor with one frame, whose counts are the sums of frame 1 of every active numor
// (each cell divided by its efficiency, row 1 of the calibration, when a calibration is given; a
// cell of zero efficiency adds nothing), and whose monitor and counting time are the sums of
// theirs. Per_Frame_Values keeps the first numor's frame 1.
void Add_Powder_Numors(std::span<const Powder_Numor_Record> numors, int n, const std::vector<bool>& active,
                       Powder_Numor_Record& sum, const Detector_Calibration_Record* calibration = nullptr);

// Frame 1 of a summed numor as a pattern: x(i) = start + (i - 1) step (or, with a calibration and
// use_positions, the calibrated position of cell Cell_Order(i) plus start), y(i) the counts
// (with cell_order or use_positions taken in Cell_Order), variance(i) = y(i). With norm_value
// v >= 0 the intensities are normalised to a monitor of v, with v < 0 to a counting time of |v|
// (y times f, variance times f squared); Y_Min and Y_Max are those before the normalisation.
void Summed_Numor_To_Pattern(const Powder_Numor_Record& sum, LTMD_Diffraction_Patterns::Diffraction_Pattern& pattern,
                             std::optional<float> norm_value = std::nullopt,
                             const Detector_Calibration_Record* calibration = nullptr,
                             std::optional<bool> use_positions = std::nullopt,
                             std::optional<bool> cell_order = std::nullopt);

// Scanning multidetector: every detector of every active numor, measured at every frame, is
// interpolated by a cubic spline onto a grid of the first numor's angle step; each grid point is
// the mean of the detectors that cover it (variance |sum of w s| / c squared; 0 and variance 1
// where none does). Detector 1 sits at row 3 of Per_Frame_Values (plus calibrated position 1),
// detector d at 6 degrees below detector d - 1, or with a calibration at detector 1 plus
// position d. The monitor of normalisation is norm_value, else the first frame's monitor.
void Merge_Multidetector_Numors(std::span<const Powder_Numor_Record> numors, int n, const std::vector<bool>& active,
                                LTMD_Diffraction_Patterns::Diffraction_Pattern& pattern,
                                std::optional<float> norm_value = std::nullopt,
                                const Detector_Calibration_Record* calibration = nullptr);

// Nine banks of 64 cells 0.125 degrees apart, bank b at (b - 1) 15 degrees plus row 3 of frame 1
// (plus calibrated position b), merged as above on a grid of 0.125 degrees; with bank (1 to 9)
// only that bank contributes. With a calibration only active cells of non-zero efficiency take
// part. The monitor of normalisation is norm_value, else the first numor's monitor.
void Merge_Bank_Numors(std::span<const Powder_Numor_Record> numors, int n, const std::vector<bool>& active,
                       LTMD_Diffraction_Patterns::Diffraction_Pattern& pattern,
                       std::optional<float> norm_value = std::nullopt, std::optional<int> bank = std::nullopt,
                       const Detector_Calibration_Record* calibration = nullptr);

// Lays frame (1 to Num_Frames) of the numor out as a detector image of the current instrument,
// image(a, c) with a = 0 .. horiz_pixels - 1 and c = 0 .. vert_pixels - 1 (image rows are the
// horizontal axis). With C the frame's counts (0-based):
//   mode 1, 2: image(a, c) = C(c nh + a)              line by line
//   mode 3:    image(a, c) = C((nh - 1 - a) nv + c)   runs of nv counts from the end of the first axis
//   mode 4:    image(a, c) = C(nh nv - 1 - (c nh + a)) the whole frame reversed
//   other:     the image is left as it was.
// With apply_efficiency true every element of the image is then multiplied by the same element
// of Current_Instrm.alphas. A frame outside the numor, a numor with fewer pixels per frame than
// the detector, an image smaller than the detector and an efficiency map smaller than the image
// are reported through the error pair and leave the image as it was.
void Detector_Image_From_Frame(int frame, int mode, const Sxtal_Numor_Record& numor, LTMD::Matrix<float>& image,
                               std::optional<bool> apply_efficiency = std::nullopt);

}  // namespace LTMD_Instrument_Data
