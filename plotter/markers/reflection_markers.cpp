// Reflection markers of a trial cell and space group inside the present view.
#include "plotter/markers/reflection_markers.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_generation.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/numerics_norms.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/symmetry/space_group_constructor.hpp"

#include "platform/gui/kit_dialogs.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace Plotter {
namespace {

using LTMD_REFLECTIONS_UTILITIES::Hkl_Entry_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;

constexpr double Four_Pi = 12.566370614359172;
constexpr double Degrees_Of_Double_Arcsine = 114.59155902616465;  // 360 / pi

using LTMD_Text_Utilities::Trim_Right;

enum class Space { Two_Theta, Tof, D, Q, S, Other };

Space Space_Of(std::string_view xspace) {
    xspace = Trim_Right(xspace);
    if (xspace == "2theta") return Space::Two_Theta;
    if (xspace == "TOF") return Space::Tof;
    if (xspace == "d-space") return Space::D;
    if (xspace == "q-space") return Space::Q;
    if (xspace == "s-space") return Space::S;
    return Space::Other;
}

// sin(theta)/lambda of a time of flight t with a quadratic term: t = dtt1 d + dtt2 d^2 solved
// for d, the positive root first. Nothing when the root is not real. With dtt1 > 0 the first root
// (root - dtt1) / (2 dtt2) is taken as 2 t / (root + dtt1), its equal: the difference of two
// nearly equal numbers would leave a small dtt2 (1e-4 against a dtt1 of thousands) no digit.
std::optional<float> Tof_To_S(float t, float dtt1, float dtt2) {
    const float radicand = dtt1 * dtt1 + 4.0f * dtt2 * t;
    if (!(radicand >= 0.0f)) return std::nullopt;
    const float root = std::sqrt(radicand);
    float d = dtt1 > 0.0f ? 2.0f * t / (root + dtt1) : (root - dtt1) / (2.0f * dtt2);
    if (d <= 0.0f) d = -(root + dtt1) / (2.0f * dtt2);
    return 1.0f / (2.0f * d);
}

struct S_Limits {
    float low = 0.0f, high = 0.0f;
};

// The view's x limits as limits of sin(theta)/lambda, or a failure text.
std::optional<S_Limits> View_S_Limits(Space space, float xmin, float xmax, const Diffraction_Pattern& first,
                                      std::string& failure) {
    const float c1 = first.Wavelengths[0], c2 = first.Wavelengths[1];
    S_Limits s;
    switch (space) {
        case Space::Two_Theta:
            s.low = LTMD_Numerics::Sine_Deg_Single(xmin / 2.0f) / c1;
            s.high = LTMD_Numerics::Sine_Deg_Single(xmax / 2.0f) / c1;
            break;
        case Space::Tof:
            if (std::fabs(c2) <= 1.0e-20f) {
                s.low = c1 / (2.0f * xmax);
                s.high = c1 / (2.0f * xmin);
            } else {
                const auto low = Tof_To_S(xmax, c1, c2), high = Tof_To_S(xmin, c1, c2);
                if (!low || !high) {
                    failure = Tof_Limits_Text;
                    return std::nullopt;
                }
                s.low = *low;
                s.high = *high;
            }
            break;
        case Space::D:
            s.low = 1.0f / (2.0f * xmax);
            s.high = 1.0f / (2.0f * xmin);
            break;
        case Space::Q:
            s.low = static_cast<float>(xmin / Four_Pi);
            s.high = static_cast<float>(xmax / Four_Pi);
            break;
        case Space::S:
            s.low = xmin / 2.0f;
            s.high = xmax / 2.0f;
            break;
        case Space::Other:
            failure = Xspace_Not_Permitted_Text;
            return std::nullopt;
    }
    // A limit that is no number (a zero wavelength or dtt1 against a zero limit) bounds nothing.
    if (std::isnan(s.low) || std::isnan(s.high) || (s.low <= 0.0f && s.high <= 0.0f)) {
        failure = Bad_Window_Limits_Text;
        return std::nullopt;
    }
    if (s.low <= 0.0001f) s.low = 0.0002f;
    if (s.low * s.high < 0.0001f) {
        failure = Small_Limits_Text;
        return std::nullopt;
    }
    return s;
}

float S_To_Position(Space space, float s, const Diffraction_Pattern& first) {
    const float c1 = first.Wavelengths[0], c2 = first.Wavelengths[1];
    switch (space) {
        case Space::Two_Theta: {
            const float argument = std::clamp(c1 * s, -1.0f, 1.0f);
            return static_cast<float>(static_cast<double>(std::asin(argument)) * Degrees_Of_Double_Arcsine);
        }
        case Space::Tof: return c1 / (2.0f * s) + c2 / (4.0f * s * s);
        case Space::D: return 1.0f / (2.0f * s);
        case Space::Q: return static_cast<float>(static_cast<double>(s) * Four_Pi);
        case Space::S: return 2.0f * s;
        case Space::Other: break;
    }
    return 0.0f;
}

// y of profile 1 at the point at or just below x (the first or last point beyond its ends).
float Intensity_At(const Diffraction_Pattern& first, float x) {
    const int n = std::min<int>(first.Point_Count, static_cast<int>(std::min(first.X.size(), first.Y.size())));
    if (n <= 0) return 0.0f;
    const int j = LTMD_Numerics::Table_Interval_Index_N(std::span<const float>(first.X.data(), n), n, x);
    return first.Y[static_cast<std::size_t>(std::clamp(j, 1, n) - 1)];
}

std::string Marker_Label(const LTMD::Vec3<int>& hkl) {
    std::string label;
    for (int index : hkl) label += " " + std::to_string(index);
    if (label.size() > static_cast<std::size_t>(Marker_Label_Width)) label.resize(Marker_Label_Width);
    return label;
}

// The cell as the dialog shows it: the free parameters from their fields, the rest by rule.
void Read_Tool_Cell() {
    const std::array<bool, 6> free = Free_Cell_Parameters(Shared_State().Hkl_Gen_Crystal_System);
    if (Gui::Dialog_Loaded(Hkl_Gen_Dialog)) {
        for (std::size_t i = 0; i < free.size(); ++i) {
            if (!free[i]) continue;
            const Gui::Field_Read<double> read = Gui::Get_Real(Hkl_Gen_Dialog, Hkl_Gen_Cell_Fields[i]);
            // A number outside the field's range is still the one typed; an empty or unreadable
            // field gives no parameter at all.
            const bool number = read.ok() || read.state == Gui::Field_State::Out_Of_Range;
            Shared_State().Hkl_Gen_Cell[i] = number ? static_cast<float>(read.value) : 0.0f;
        }
    }
    Apply_Crystal_System_Rules(Shared_State().Hkl_Gen_Crystal_System, Shared_State().Hkl_Gen_Cell);
}

void Fail(bool& status, std::string& message, std::string_view text) {
    status = true;
    message = std::string(text.substr(0, Hkl_Gen_Message_Width));
}

}  // namespace

std::array<bool, 6> Free_Cell_Parameters(std::string_view crystal_system) {
    crystal_system = Trim_Right(crystal_system);
    if (crystal_system == "Triclinic") return {true, true, true, true, true, true};
    if (crystal_system == "Monoclinic") return {true, true, true, false, true, false};
    if (crystal_system == "Orthorhombic") return {true, true, true, false, false, false};
    if (crystal_system == "Tetragonal" || crystal_system == "Trigonal" || crystal_system == "Hexagonal")
        return {true, false, true, false, false, false};
    if (crystal_system == "Cubic") return {true, false, false, false, false, false};
    return {};
}

void Apply_Crystal_System_Rules(std::string_view crystal_system, std::array<float, 6>& cell) {
    crystal_system = Trim_Right(crystal_system);
    if (crystal_system == "Monoclinic") {
        cell[3] = cell[5] = 90.0f;
    } else if (crystal_system == "Orthorhombic") {
        cell[3] = cell[4] = cell[5] = 90.0f;
    } else if (crystal_system == "Tetragonal") {
        cell[1] = cell[0];
        cell[3] = cell[4] = cell[5] = 90.0f;
    } else if (crystal_system == "Trigonal" || crystal_system == "Hexagonal") {
        cell[1] = cell[0];
        cell[3] = cell[4] = 90.0f;
        cell[5] = 120.0f;
    } else if (crystal_system == "Cubic") {
        cell[1] = cell[2] = cell[0];
        cell[3] = cell[4] = cell[5] = 90.0f;
    }
}

void Generate_Reflection_Markers(bool& status, std::string& message) {
    status = true;
    message = " ";
    const Space space = Space_Of(Shared_State().Present_Xspace);
    const Diffraction_Pattern& first = Shared_State().Profile_Data[0];

    std::string failure;
    const std::optional<S_Limits> limits = View_S_Limits(space, Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, first, failure);
    if (!limits) return Fail(status, message, failure);

    Read_Tool_Cell();
    if (std::any_of(Shared_State().Hkl_Gen_Cell.begin(), Shared_State().Hkl_Gen_Cell.end(), [](float v) { return !(v > 0.0f); }))
        return Fail(status, message, Wrong_Cell_Text);

    Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup(Shared_State().Hkl_Gen_Space_Group, group);
    Shared_State().Hkl_Gen_Crystal_System = group.Crystal_System.substr(0, 12);

    LTMD_Unit_Cell::SET_CRYSTAL_CELL({Shared_State().Hkl_Gen_Cell[0], Shared_State().Hkl_Gen_Cell[1], Shared_State().Hkl_Gen_Cell[2]},
                                     {Shared_State().Hkl_Gen_Cell[3], Shared_State().Hkl_Gen_Cell[4], Shared_State().Hkl_Gen_Cell[5]}, Shared_State().Hkl_Gen_Cell_Record);
    // A cell the constructor refuses (angles that span no volume) has no metric to generate
    // from: refused like a parameter at or below 0.
    if (LTMD_Unit_Cell::Cell_Error_Flag || !(Shared_State().Hkl_Gen_Cell_Record.Volume > 0.0f))
        return Fail(status, message, Wrong_Cell_Text);

    // The library's estimate, in double precision first: it becomes an int, and the list is
    // allocated with it.
    const double shell = 2.0 * (static_cast<double>(limits->high) + 0.2);
    const int multiplicity = std::max(group.Multiplicity, 1);
    const double estimate = shell * shell * shell * 1.05 * Four_Pi / 3.0 * Shared_State().Hkl_Gen_Cell_Record.Volume * 2.0 /
                            (multiplicity < 2 ? 1 : multiplicity);
    if (!(estimate <= Max_Marker_List_Size)) return Fail(status, message, Too_Many_Reflections_Text);
    const int nmax = std::max(0, LTMD_REFLECTIONS_UTILITIES::Reflections_In_Shell_Estimate(
                                     limits->high + 0.2f, Shared_State().Hkl_Gen_Cell_Record.Volume, std::nullopt, group.Multiplicity));

    std::vector<Hkl_Entry_Type> work(static_cast<std::size_t>(nmax));
    int count = 0;
    LTMD_REFLECTIONS_UTILITIES::Generate_Unique_Reflections_Sorted(Shared_State().Hkl_Gen_Cell_Record, group, true, limits->low,
                                                                   limits->high, 's', count, work);
    count = std::clamp(count, 0, nmax);

    Shared_State().Reflection_Markers.assign(static_cast<std::size_t>(count), Reflection_Marker{});
    Shared_State().Reflection_Marker_Count = count;
    for (int i = 0; i < count; ++i) {
        Reflection_Marker& marker = Shared_State().Reflection_Markers[static_cast<std::size_t>(i)];
        marker.Position = S_To_Position(space, work[static_cast<std::size_t>(i)].Stl, first);
        marker.Label = Marker_Label(work[static_cast<std::size_t>(i)].Hkl);
        marker.Intensity = Intensity_At(first, marker.Position);
    }
    status = false;
}

}  // namespace Plotter
