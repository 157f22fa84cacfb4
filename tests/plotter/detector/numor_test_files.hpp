// Folders of synthetic numor files for the numor loading and navigation tests, written in the
// block layout of the library's reader tests, with counts chosen by the test.
#pragma once

#include "detector_test_support.hpp"

#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/instrument/instrument_files.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Detector_Test {

// Counts of pixel p (from 1) in frame k (from 1).
using Count_Rule = std::function<int(int pixel, int frame)>;

inline int Plain_Counts(int pixel, int frame) { return numor_fixture::Cell_Count(pixel, frame); }

// A P07 numor of the given number: two moved angles, the frames' counts by the rule.
inline numor_fixture::Numor_Writer Make_Numor(int numor, int frames, int pixels, const Count_Rule& counts = Plain_Counts) {
    numor_fixture::Numor_Writer w;
    numor_fixture::Sxtal_Header(w, "P07", numor, frames, 2, pixels);
    for (int k = 1; k <= frames; ++k) {
        w.F(numor_fixture::Sxtal_Frame_Values(k, 2));
        std::vector<int> cells;
        for (int p = 1; p <= pixels; ++p) cells.push_back(counts(p, k));
        w.I(cells);
    }
    return w;
}

// A detector test that writes its numors into a folder "data" of its own and puts the program's
// current folder back afterwards (a listing makes the data folder the current one).
class Numor_Folder_Fixture : public Detector_Fixture {
protected:
    static constexpr int Pixels = 24;

    void SetUp() override {
        Detector_Fixture::SetUp();
        std::error_code ec;
        saved_folder_ = std::filesystem::current_path(ec);
        data_ = dir / "data";
        std::filesystem::create_directories(data_);
        LTMD_Instrument_Data::Instrm_Directory = data_.string() + "\\";
        Detector_Part().Intensity_Map_2D = Intensity_Map_2D_Record{};
        Detector_Part().Intensity_Map_2D.Point_Count = Pixels;
        Detector_Part().Detector_Data_Set.Instrument_Name = "P07";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::current_path(saved_folder_, ec);
        LTMD_Instrument_Data::Instrm_Directory.clear();
        Detector_Part().Intensity_Map_2D = Intensity_Map_2D_Record{};
        Detector_Part().Reciprocal_Map_Grid = Reciprocal_Map_Grid_Record{};
        if (Gui::Dialog_Loaded(166)) Gui::Unload_Dialog(166);
        Detector_Fixture::TearDown();
    }
    void Write(const std::string& name, int numor, int frames, const Count_Rule& counts = Plain_Counts) {
        Make_Numor(numor, frames, Pixels, counts).Write((data_ / name).string());
    }
    void Write_Text(const std::string& name, const std::string& text) {
        std::ofstream(data_ / name) << text;
    }

    std::filesystem::path data_;
    std::filesystem::path saved_folder_;
};

}  // namespace Detector_Test
