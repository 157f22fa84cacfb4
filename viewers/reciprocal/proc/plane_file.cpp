// The electron-diffraction plane file: keyword lines (camera constant, tolerances) and a block
// of planes, each given by the lengths of its two basis spot vectors, the angle between them,
// the tilt angle of the specimen and the centring letter of the plane's net.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "library/maths/numerics_sorting.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "viewers/reciprocal/proc/files_internal.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"
#include "library/maths/text_trim.hpp"

namespace Halbus {

using LTMD_Text_Utilities::Trim_White_Space;

namespace {

using Files::Lower;

constexpr std::size_t Label_Length = 80;
constexpr double Degrees = 57.29577951308232;

bool Comment_Or_Blank(std::string_view stripped) {
    return stripped.empty() || stripped.front() == '!' || stripped.front() == '#';
}

bool Finite(float v) { return std::isfinite(v); }
bool Finite(int) { return true; }
bool Finite(const std::string& text) { return !text.empty(); }

// Reads exactly the items from the text list-directed: every item must get a value.
template <class... T>
bool Read_All(std::string_view text, T&... items) {
    std::vector<bool> nulls;
    if (!runtime::Read_List_Nulls(text, nulls, items...).ok()) return false;
    for (bool null : nulls)
        if (null) return false;
    return (Finite(items) && ...);
}

// One plane line; false when it gives no plane. previous_ref is the reference angle of the
// previous plane of the block (-10 before the first).
bool Read_Plane_Line(std::string_view line, float& previous_ref, Ed_Plane_Type& plane, std::string& label, int number) {
    std::string_view numbers = line;
    if (const auto bang = line.find('!'); bang != std::string_view::npos) {
        numbers = line.substr(0, bang);
        label = std::string(Trim_White_Space(line.substr(bang + 1)));
    } else {
        char text[48];
        std::snprintf(text, sizeof text, " Input plane number: %3d", number);
        label = text;
    }
    if (label.size() > Label_Length) label.resize(Label_Length);

    float u1 = 0, u2 = 0, angle = 0, ref = 0;
    std::string letter_text;
    char letter = 'P';
    if (Read_All(numbers, u1, u2, angle, ref, letter_text)) {
        letter = letter_text[0];
    } else if (!Read_All(numbers, u1, u2, angle, ref)) {
        ref = previous_ref + 10.0f;
        // Three numbers and the centring letter, the reference angle left out: the letter
        // still says how the net is centred (a C net read as P would be another lattice).
        if (Read_All(numbers, u1, u2, angle, letter_text)) letter = letter_text[0];
        else if (!Read_All(numbers, u1, u2, angle)) return false;
    }
    plane = Ed_Plane_Type{};
    plane.Ref_Angle = ref;
    plane.Cent_Type = letter;
    switch (letter) {
        case 'C':
        case 'c':
            // Half edges of the centred rectangular net; the stored pair is its primitive basis,
            // so the plane is listed as primitive (as is a doubled net, L).
            plane.U1_Module = 2.0f * u1;
            plane.U2_Module = std::sqrt(u1 * u1 + u2 * u2);
            plane.U1_U2_Angle = float(std::atan2(double(u2), double(u1)) * Degrees);
            plane.Cent_Type = 'P';
            break;
        case 'L':
        case 'l':
            plane.U1_Module = 2.0f * u1;
            plane.U2_Module = u2;
            plane.U1_U2_Angle = angle;
            plane.Cent_Type = 'P';
            break;
        default:
            // P, and any other letter: the numbers are the primitive basis as given.
            plane.U1_Module = u1;
            plane.U2_Module = u2;
            plane.U1_U2_Angle = angle;
            break;
    }
    previous_ref = ref;
    return true;
}

// A keyword value read into the setting; on failure the message and the fallback value.
template <class T>
void Read_Setting(const std::string& value, const std::string& line, const char* name, T& setting, T fallback) {
    T v{};
    if (Read_All(value, v)) {
        setting = v;
        return;
    }
    runtime::Write_Line(runtime::Output_Unit, std::string(" => Error reading ") + name + ", line-> " + line);
    setting = fallback;
}

// Planes sorted by U1_Module, and the leading run of equal U1_Module by U2_Module.
void Sort_Planes(std::vector<Ed_Plane_Type>& planes, std::vector<std::string>& labels) {
    const int n = int(planes.size());
    if (n < 2) return;
    std::vector<float> key(planes.size());
    std::vector<int> order(planes.size());
    for (int i = 0; i < n; ++i) key[std::size_t(i)] = planes[std::size_t(i)].U1_Module;
    LTMD_Numerics::Sort_Index_Real(key, n, order);
    std::vector<int> final_order(order.begin(), order.end());
    int run = 1;
    while (run < n && std::fabs(key[std::size_t(order[std::size_t(run)] - 1)] -
                                key[std::size_t(order[std::size_t(run - 1)] - 1)]) < 1e-5f)
        ++run;
    if (run > 1) {
        std::vector<float> key2(static_cast<std::size_t>(run));
        std::vector<int> order2(static_cast<std::size_t>(run));
        for (int i = 0; i < run; ++i) key2[std::size_t(i)] = planes[std::size_t(order[std::size_t(i)] - 1)].U2_Module;
        LTMD_Numerics::Sort_Index_Real(key2, run, order2);
        for (int i = 0; i < run; ++i) final_order[std::size_t(i)] = order[std::size_t(order2[std::size_t(i)] - 1)];
    }
    std::vector<Ed_Plane_Type> sorted_planes;
    std::vector<std::string> sorted_labels;
    for (int k : final_order) {
        sorted_planes.push_back(planes[std::size_t(k - 1)]);
        sorted_labels.push_back(labels[std::size_t(k - 1)]);
    }
    planes.swap(sorted_planes);
    labels.swap(sorted_labels);
}

}  // namespace

void READ_INPUT_ED(int unit) {
    Halbus_State& state = Shared_State();
    std::vector<Ed_Plane_Type> planes;
    std::vector<std::string> labels;
    std::string raw;
    bool pending = false;  // raw holds a line not yet handled (the one after a full block)
    for (;;) {
        if (!pending && !runtime::Read_Line(unit, raw).ok()) break;
        pending = false;
        const std::string line = Lower(Trim_White_Space(raw));
        if (Comment_Or_Blank(line)) continue;
        const auto blank = line.find_first_of(" \t");
        const std::string keyword = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? std::string() : std::string(Trim_White_Space(line.substr(blank)));
        if (keyword == "end_reciprocal_bases") break;
        if (keyword == "max_unindexed") {
            Read_Setting(value, line, "max_unindexed", state.MAX_UNINDEXED, 0);
        } else if (keyword == "camera_constant") {
            Read_Setting(value, line, "camera_constant", state.CAMERA_CONSTANT, 1.0f);
        } else if (keyword == "angular_tolerance") {
            Read_Setting(value, line, "angular_tolerance", state.ANGULAR_TOLERANCE, 3.0f);
        } else if (keyword == "reciprocal_length_tolerance") {
            Read_Setting(value, line, "reciprocal_length_tolerance", state.RECIPROCAL_LENGTH_TOLERANCE, 0.002f);
        } else if (keyword == "reciprocal_bases") {
            planes.clear();
            labels.clear();
            float previous_ref = -10.0f;
            while (runtime::Read_Line(unit, raw).ok()) {
                if (int(planes.size()) == Max_Ed_Planes) {
                    pending = true;  // the 41st line is read again as a keyword line
                    break;
                }
                // Blank and comment lines between planes are skipped: the block ends only at a
                // line that gives no plane (end_reciprocal_bases), the 40th plane or the end of
                // the file, so a plane after an empty line is not lost.
                if (Comment_Or_Blank(Trim_White_Space(raw))) continue;
                Ed_Plane_Type plane;
                std::string label;
                if (!Read_Plane_Line(raw, previous_ref, plane, label, int(planes.size()) + 1)) break;
                planes.push_back(plane);
                labels.push_back(label);
            }
        }
    }

    for (Ed_Plane_Type& plane : planes) {
        plane.U1_Module *= state.CAMERA_CONSTANT;
        plane.U2_Module *= state.CAMERA_CONSTANT;
    }
    Sort_Planes(planes, labels);
    state.N_ED_PLANES = int(planes.size());
    for (std::size_t i = 0; i < planes.size(); ++i) {
        state.ED_PLANES[i] = planes[i];
        state.ED_PLANES[i].Selected = true;
        state.ED_PLANE_LABELS[i] = labels[i];
    }
}

}  // namespace Halbus
