// The record operations of the profile store.
#include "plotter/graphics/profile_store.hpp"
#include "plotter/shared/plotter_state.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>

namespace Plotter {

void Assign_Profile_Data(const Diffraction_Pattern& source, Diffraction_Pattern& destination) {
    // Clearing the destination first would empty the source too when both are one record.
    if (&source == &destination) return;
    destination = source;
}

void Assign_Profile_File_Record(const Profile_File_Record& source, Profile_File_Record& destination) {
    if (&source == &destination) return;
    destination = source;
}

void Swap_Profile_Data(Diffraction_Pattern& a, Diffraction_Pattern& b) {
    if (&a == &b) return;
    std::swap(a, b);
}

void Swap_Profile_File_Records(Profile_File_Record& a, Profile_File_Record& b) {
    if (&a == &b) return;
    std::swap(a, b);
}

// The whole record returns to its default, so nothing of a dropped profile (its status flags,
// temperature, legends) survives into the next profile read into the position.
void Clear_Profile_Data(Diffraction_Pattern& pattern) { pattern = Diffraction_Pattern{}; }

void Clear_Profile_File_Record(Profile_File_Record& record) { record = Profile_File_Record{}; }

void Resize_Profile_Arrays(Diffraction_Pattern& pattern) {
    const std::size_t count = static_cast<std::size_t>(std::max(pattern.Point_Count, 0));
    const auto trim = [count](bool allocated, std::vector<float>& values) {
        if (!allocated) return;
        values.resize(count, 0.0f);
        values.shrink_to_fit();
    };
    trim(pattern.X_Allocated, pattern.X);
    trim(pattern.Y_Allocated, pattern.Y);
    trim(pattern.Y_Calc_Allocated, pattern.Y_Calc);
}

void Sort_Profiles_By_Key(int order, std::vector<float>& keys) {
    if (order != 1 && order != 2) return;
    const std::size_t count = std::min({static_cast<std::size_t>(std::max(Shared_State().nperfiles, 0)), keys.size(),
                                        static_cast<std::size_t>(Max_Profiles)});
    // Passes of neighbour exchanges on the keys, with the profiles' former positions moving
    // alongside; the records are then moved once into their new places. Neighbours are
    // exchanged only on a strict comparison, so equal keys keep their order and a key that is
    // not a number never moves.
    const auto out_of_order = [order](float left, float right) { return order == 1 ? left > right : right > left; };
    std::vector<std::size_t> former(count);
    std::iota(former.begin(), former.end(), std::size_t{0});
    for (std::size_t pass = 0; pass < count; ++pass) {
        bool exchanged = false;
        for (std::size_t j = 0; j + 1 < count; ++j) {
            if (!out_of_order(keys[j], keys[j + 1])) continue;
            std::swap(keys[j], keys[j + 1]);
            std::swap(former[j], former[j + 1]);
            exchanged = true;
        }
        // A pass without an exchange leaves every later pass without one.
        if (!exchanged) break;
    }
    std::vector<Diffraction_Pattern> patterns(count);
    std::vector<Profile_File_Record> records(count);
    for (std::size_t i = 0; i < count; ++i) {
        patterns[i] = std::move(Shared_State().Profile_Data[former[i]]);
        records[i] = std::move(Shared_State().Profile_Files[former[i]]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        Shared_State().Profile_Data[i] = std::move(patterns[i]);
        Shared_State().Profile_Files[i] = std::move(records[i]);
    }
    // The main window's profile file follows its records to their new slot: the plot shows its
    // markers and curves, not those of the profile moved into its old slot.
    const int active = Shared_State().ProfilePRFactive;
    for (std::size_t i = 0; i < count; ++i)
        if (static_cast<int>(former[i]) + 1 == active) {
            Shared_State().ProfilePRFactive = static_cast<int>(i) + 1;
            break;
        }
}

int Claim_New_Profile_Slot(std::string& message) {
    message.clear();
    if (Shared_State().nperfiles >= Max_Profiles) {
        message = Store_Full_Message;
        return 0;
    }
    const int position = std::max(Shared_State().nperfiles, 0) + 1;
    Clear_Profile_Data(Shared_State().Profile_Data[position - 1]);
    Clear_Profile_File_Record(Shared_State().Profile_Files[position - 1]);
    return position;
}

int Append_Profile_Copy(Diffraction_Pattern pattern, Profile_File_Record record, std::string& message) {
    const int position = Claim_New_Profile_Slot(message);
    if (position == 0) return 0;
    Shared_State().Profile_Data[position - 1] = std::move(pattern);
    Shared_State().Profile_Files[position - 1] = std::move(record);
    Shared_State().nperfiles = position;
    return position;
}

}  // namespace Plotter
