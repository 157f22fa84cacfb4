#include "calculator/symmetry/transf_faces.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/symmetry/transf_cell.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

void Write_Line(const std::string& line) { WRITE_INFO(Trim_Right(line)); }

bool Near_Integer(float x) { return std::abs(x - std::floor(x + 0.5f)) < 0.001f; }

// The integer part of a new index; a value within 0.001 of an integer is that integer, so
// that rounding of fractional matrix elements does not lose an index.
int Index_Part(float x) {
    const float nearest = std::floor(x + 0.5f);
    if (std::abs(x - nearest) < 0.001f) return int(nearest);
    return int(x);
}

// The integral indices of a face whose new indices are fractional (a matrix with halves or
// thirds): the same face, its normal scaled by the smallest factor that makes all three
// integral, so that 0.67 -0.33 -0.33 becomes 2 -1 -1 and not 0 0 0. The distance belongs to
// the face and stays. Indices no small factor makes integral keep their integer parts.
std::array<int, 3> Face_Indices(const Vec3<float>& n) {
    constexpr int Largest_Factor = 24;
    for (int factor = 1; factor <= Largest_Factor; ++factor) {
        const Vec3<float> scaled = {n[0] * float(factor), n[1] * float(factor), n[2] * float(factor)};
        if (Near_Integer(scaled[0]) && Near_Integer(scaled[1]) && Near_Integer(scaled[2]))
            return {Index_Part(scaled[0]), Index_Part(scaled[1]), Index_Part(scaled[2])};
    }
    return {Index_Part(n[0]), Index_Part(n[1]), Index_Part(n[2])};
}

}  // namespace

std::string Faces_New_File_Name(std::string_view faces_file) {
    const std::string_view name = Trim_Right(faces_file);
    const std::string_view stem = File_Stem(name);
    if (stem.size() == name.size()) return "absorb_new.ins";  // no extension
    return std::string(stem) + "_new" + std::string(name.substr(stem.size()));
}

void TRANSF_FACES() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "transf_faces");
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    K.FACES_NEW_FILE = Faces_New_File_Name(K.FACES_FILE_NAME);
    runtime::Whole_File file;
    if (!file.Open(K.FACES_NEW_FILE)) {
        WRITE_INFO("");
        Write_Line("  !! " + K.FACES_NEW_FILE + " cannot be created.");
        WRITE_INFO("");
        return;
    }
    // The faces and the cell stated with them are in the new axes: the cell is the transformed
    // one, whether or not it became the current cell. When it did (update_parameters), the faces
    // in force follow it, so that a further matrix starts from the same axes as the cell.
    const bool follow = Shared_State().SETTINGS_DATA.Update_parameters && !Transformation_Listing_Active();
    if (K.KEYWORD_CELL) {
        const auto& P = Shared_State().CELL_AND_BEAM_DATA.NEW_PARAM;
        file.Check(runtime::Write_Line(file.Unit(), "# The unit cell upon which faces are based:"));
        file.Check(runtime::Write(file.Unit(), "('# CELL ',6F10.4)", P[0], P[1], P[2], P[3], P[4], P[5]));
    }
    const int count = std::clamp(K.NB_FACES, 0, int(K.FACE_INDEX.size()));
    for (int j = 0; j < count; ++j) {
        const auto& f = K.FACE_INDEX[std::size_t(j)];
        const Vec3<float> old_index = {float(f[0]), float(f[1]), float(f[2])};
        const Vec3<float> n = MV_PRODUCT(old_index, K.MAT);
        Write_Line(runtime::Format("('  h1 k1 l1 : ',3F6.2,10X,'  h2 k2 l2 : ',3F6.2)", old_index[0], old_index[1],
                                   old_index[2], n[0], n[1], n[2]));
        const std::array<int, 3> face = Face_Indices(n);
        file.Check(runtime::Write(file.Unit(), "('FACE ',3(1X,I5),1X,F9.4)", face[0], face[1], face[2],
                                  K.FACE_DIM[std::size_t(j)]));
        if (follow) K.FACE_INDEX[std::size_t(j)] = face;
    }
    if (!file.Commit()) {
        WRITE_INFO("");
        Write_Line("  !! " + K.FACES_NEW_FILE + " cannot be created.");
        WRITE_INFO("");
        return;
    }
    WRITE_INFO("");
    Write_Line(K.FACES_NEW_FILE + " has been created.");
    WRITE_INFO("");
}

}  // namespace Calculator
