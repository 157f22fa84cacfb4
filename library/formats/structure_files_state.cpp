// Structure files: the module's error pair and text files held as lines.
#include "library/formats/structure_files_state.hpp"

#include "library/maths/error_pair.hpp"
#include "library/maths/text_files.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Structure_Files {

// Keeps the module's error pair and loads a text file into memory in two passes: the lines are
// counted, the list is sized to that count, then the text is filled in. The target is reset before
// anything can fail, so a count of zero or less raises the pair and leaves no earlier lines
// behind.
void Clear_Structure_File_Error() {
    LTMD_Error_Pairs::Clear_Error_Pair(Structure_File_Error, Structure_File_Error_Message);
}

void Set_Structure_File_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Structure_File_Error, Structure_File_Error_Message, message,
                                     Error_Message_Length);
}

void Read_File_Lines(std::string_view file_name, File_Lines_List& list) {
    list = File_Lines_List{};
    const std::string name(LTMD_Text_Utilities::Trim_Right(file_name));
    int n = 0;
    LTMD_Text_Utilities::Count_File_Lines(name, n);
    if (n <= 0) {
        Set_Structure_File_Error("The file " + name + " contains nothing");
        return;
    }
    list.Line.assign(static_cast<std::size_t>(n), std::string{});
    LTMD_Text_Utilities::Load_Lines_From_File(name, n, list.Line);  // whole lines
    // Set only here, so the early return leaves it at 0.
    list.N_Lines = n;
}

}  // namespace LTMD_Structure_Files
