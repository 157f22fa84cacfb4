// The refinement's own profile file of the bundled PbSO4 example (written by refx, see
// scripts/make_quickview_prf.sh), which the tests of the whole plotter open, and the colour in
// which the plot draws its reflection markers.
#pragma once

#include <QColor>

#include <filesystem>

namespace Program_Test {

inline const std::filesystem::path Example_Prf =
    std::filesystem::path(REFINORA_RCF_DATA) / ".." / ".." / "data" / "plotter" / "quickview" / "pbso4.prf";

inline bool Marker_Green(QRgb pixel) {
    return qRed(pixel) < 60 && qGreen(pixel) > 100 && qGreen(pixel) < 160 && qBlue(pixel) < 60;
}

}  // namespace Program_Test
