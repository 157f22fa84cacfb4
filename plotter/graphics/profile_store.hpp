// Operations on the records of the profile store: deep assignment, exchange, clearing, trimming
// of the point arrays, sorting by a key, and taking the position of a new profile.
//
// The records hold their arrays by value, so a copy never shares storage with its source and an
// absent array (empty, its allocation flag false) stays absent in the copy.
#pragma once

#include "plotter/shared/profile_store.hpp"

#include <string>
#include <vector>

namespace Plotter {

// Makes the destination a complete, independent copy of the source; assigning a record to
// itself leaves it unchanged.
void Assign_Profile_Data(const Diffraction_Pattern& source, Diffraction_Pattern& destination);
void Assign_Profile_File_Record(const Profile_File_Record& source, Profile_File_Record& destination);

// Exchanges the complete contents of two records, arrays included.
void Swap_Profile_Data(Diffraction_Pattern& a, Diffraction_Pattern& b);
void Swap_Profile_File_Records(Profile_File_Record& a, Profile_File_Record& b);

// Returns a record to the empty state: texts blank, numbers 0, flags false, no array.
void Clear_Profile_Data(Diffraction_Pattern& pattern);
void Clear_Profile_File_Record(Profile_File_Record& record);

// Cuts the x, observed and calculated arrays that are allocated to exactly the point count (at
// least 0) values, keeping the leading ones; the other arrays are not touched.
void Resize_Profile_Arrays(Diffraction_Pattern& pattern);

// Reorders the loaded profiles by one key per profile (keys[i] belongs to position i + 1), the
// keys moving with them: order 1 ascending, 2 descending, any other code changes nothing.
// Profiles of equal keys keep their relative order; a comparison with a key that is not a
// number is false. The per-position flags stay where they are. Only the first
// min(nperfiles, keys.size()) profiles take part.
void Sort_Profiles_By_Key(int order, std::vector<float>& keys);

// The position a new profile takes, nperfiles + 1, with both its records cleared; nperfiles is
// not raised (the caller raises it once the slot is filled). 0 when the store already holds
// Max_Profiles profiles: the message is then Store_Full_Message, for the caller's box, and the
// store is unchanged.
int Claim_New_Profile_Slot(std::string& message);

// Appends a copy of the two records at a new position and raises nperfiles: the position, or 0
// with Store_Full_Message when the store is full. The records are taken by value, so a source
// that is itself the new position's old record is copied before the position is cleared.
int Append_Profile_Copy(Diffraction_Pattern pattern, Profile_File_Record record, std::string& message);

}  // namespace Plotter
