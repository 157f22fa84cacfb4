// The recent-files list: update rule, list file read at start-up and written at the end.
#include "plotter/io/recent_files.hpp"

#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "library/maths/text_trim.hpp"

#include <fstream>

namespace Plotter {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// The cut comes before the trim, so blanks that the cut leaves at the end go too.
std::string Entry_Text(std::string_view text) {
    return std::string(Trim_Right(text.substr(0, Recent_File_Width)));
}

}  // namespace

void Add_Recent_File(std::string_view name) {
    const std::string_view wanted = Trim_Right(name);
    int match = 0;
    for (int k = 1; k <= Recent_File_Count; ++k)
        if (Trim_Right(Shared_State().Recent_Files[k - 1]) == wanted) match = k;
    if (match == 1) return;
    if (match == 0) {
        // Runs from the bottom up, so each entry is copied before it is overwritten: A B C D E
        // with F added becomes F A B C D.
        for (int k = Recent_File_Count; k >= 2; --k) Shared_State().Recent_Files[k - 1] = Shared_State().Recent_Files[k - 2];
    } else {
        // Only the old head moves, into the place the name leaves: A B C D E with D opened again
        // becomes D B C A E.
        Shared_State().Recent_Files[match - 1] = Shared_State().Recent_Files[0];
    }
    Shared_State().Recent_Files[0] = Entry_Text(name);
}

std::string Recent_Files_List_Path() {
    const std::string_view folder = Trim_Right(Shared_State().Start_Folder);
    if (folder.empty()) return Shared_State().Recent_List_File_Name;
    std::string path(folder);
    if (!path.ends_with(Shared_State().Path_Separator)) path += Shared_State().Path_Separator;
    return path + Shared_State().Recent_List_File_Name;
}

void Parse_Recent_Files_List(std::istream& input, std::array<std::string, 5>& entries) {
    for (std::string& entry : entries) {
        // Tested before the entry is touched: at the end of the input it keeps its old text, while
        // a blank line empties it.
        if (input.peek() == std::char_traits<char>::eof()) return;
        // Only the first 200 characters of a line are kept, however long the line is.
        std::string line;
        // The line may grow one character past the width, so the CR after a name of exactly 200
        // characters is still seen and dropped below. Characters beyond that are read but not
        // kept, so the next entry starts on the next line.
        for (int c = input.get(); c != std::char_traits<char>::eof() && c != '\n'; c = input.get())
            if (line.size() <= static_cast<std::size_t>(Recent_File_Width)) line.push_back(static_cast<char>(c));
        if (line.ends_with('\r')) line.pop_back();
        entry = Entry_Text(line);
    }
}

void Read_Recent_Files_List() {
    std::ifstream file(Recent_Files_List_Path(), std::ios::binary);
    if (!file) return;
    Parse_Recent_Files_List(file, Shared_State().Recent_Files);
}

void Write_Recent_Files_List() {
    runtime::Whole_File file;
    if (!file.Open(Recent_Files_List_Path())) return;
    // Empty entries are written too, which keeps line n matched to entry n when the list is read
    // back.
    for (const std::string& entry : Shared_State().Recent_Files) file.Check(runtime::Write_Line(file.Unit(), Trim_Right(entry)));
    file.Commit();
}

}  // namespace Plotter
