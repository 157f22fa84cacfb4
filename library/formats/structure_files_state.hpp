// Structure files: the module's error pair and text files held as lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace LTMD_Structure_Files {

inline constexpr std::size_t Error_Message_Length = 150;
// Lines of a File_Lines_List read by Read_File_Lines are whole (File_Line_Length is the
// width they were once cut at); the
// structure entry reads its lines whole, up to the 2048 characters of a CIF line, and refuses
// a longer line. Working_Line_Length is the width the LMK reader looks at for its keywords.
inline constexpr std::size_t File_Line_Length = 256;
inline constexpr std::size_t Longest_Structure_Line = 2048;
inline constexpr std::size_t Working_Line_Length = 132;

// Module error pair, set by every reader and writer of the module; the message is held
// without trailing blanks and cut at 150 characters.
inline thread_local bool Structure_File_Error = false;
inline thread_local std::string Structure_File_Error_Message;

void Clear_Structure_File_Error();
void Set_Structure_File_Error(std::string_view message);

// A text file held as lines: line i (1-based) is Line[i - 1], cut at 256 characters and
// held without trailing blanks; a blank line of the file is an empty text. The count
// equals the array size.
struct File_Lines_List {
    int N_Lines = 0;
    std::vector<std::string> Line;
};

// Reads the whole named file (trailing blanks of the name ignored) into the list, which is
// reset first. A missing, unreadable or empty file leaves it empty and sets the error pair
// with "The file <name> contains nothing". Does not clear the pair on success.
void Read_File_Lines(std::string_view file_name, File_Lines_List& list);

}  // namespace LTMD_Structure_Files
