// A scope in which folders searched for a file name in another case are listed once.
#pragma once

namespace runtime {

// While one is open on this thread, the case-insensitive match of File_Exists, Resolve_File_Name
// and Open (units.hpp) reads each folder's listing once and keeps it, instead of once per name:
// for a run of look-ups in which no file comes or goes (the program paths of a settings file).
// A file this thread opens for writing drops what is kept; the last scope to end drops it too.
// The exact name is looked up as ever.
class Folder_Listing_Scope {
public:
    Folder_Listing_Scope();
    ~Folder_Listing_Scope();
    Folder_Listing_Scope(const Folder_Listing_Scope&) = delete;
    Folder_Listing_Scope& operator=(const Folder_Listing_Scope&) = delete;
};

}  // namespace runtime
