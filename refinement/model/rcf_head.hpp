// The head of the control file as Read_RCF_Control_File reads it itself: title, header
// comments, the multi-pattern lines, global flags, weighting lines, data and resolution files,
// output options and the overrides that follow them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Refinement_Model {
struct Refinement_Job;
}  // namespace Refinement_Model

namespace RCF_Reader {

// Unit and name of the debug listing (current directory) asked for by "print_rcf" in the title.
inline constexpr int Debug_Listing_Channel = 111;
inline constexpr const char* Debug_Listing_File = "debug_RCF.lst";

// The next line read by the reader itself, shifted left; false (with a reading error naming
// what was being read) at the end of the file or on a read error.
bool Read_Shifted_Line(Refinement_Model::Refinement_Job& job, std::string& line, std::string_view what,
                       std::string* as_read = nullptr);
// The next line that does not begin with "!" (nor "#" when hash_comments), shifted left.
bool Read_Name_Line(Refinement_Model::Refinement_Job& job, std::string& line, bool hash_comments = false);

// A reading error for the end of the file (or an unreadable line) met while the reader reads
// lines itself: code 100, what was being read and the line number.
void Report_Unexpected_End(std::string_view what);
// A line the reader reads itself that is missing: code 100, the message and the number of the
// line that was expected.
void Report_Missing_Line(std::string_view message);

// Integer after a keyword of a VARY or FIX line, read in free format from the text right
// after it; nullopt when the keyword is absent or no integer follows.
std::optional<int> Keyword_Number(std::string_view line, std::string_view keyword);

// Steps of the head, in the order Read_RCF_Control_File calls them. Each returns false when it
// leaves a reading error (or the job driver's error) and the reading must stop.
bool Read_Title_And_Pattern_Lines(Refinement_Model::Refinement_Job& job);  // title, debug listing, header comments, NPATT, W_PAT
void Normalise_Pattern_Weights(Refinement_Model::Refinement_Job& job);
bool Read_Global_Flags(Refinement_Model::Refinement_Job& job);
bool Read_Weighting_Lines(Refinement_Model::Refinement_Job& job);
bool Read_Data_File_Names(Refinement_Model::Refinement_Job& job);
void Adjust_After_Data_Files(Refinement_Model::Refinement_Job& job);
bool Read_Resolution_File_Names(Refinement_Model::Refinement_Job& job);
bool Check_Pattern_Limits(Refinement_Model::Refinement_Job& job);
bool Read_Output_Options(Refinement_Model::Refinement_Job& job);
void Apply_Output_Overrides(Refinement_Model::Refinement_Job& job, std::optional<int> plot_request);

// After the phase blocks: the rest of the file searched for a "Pattern to plot" line, whose
// next line gives the plot range and the pattern drawn during the run (a pattern that does
// not exist is ignored); then the pattern drawn gets Ls2 = 4.
void Read_Plot_Request(Refinement_Model::Refinement_Job& job);
void Set_Plot_Marker(Refinement_Model::Refinement_Job& job);

// Opens and closes the debug listing (a listing that cannot be created is left off).
void Open_Debug_Listing(Refinement_Model::Refinement_Job& job, std::string_view title);
void Close_Debug_Listing(Refinement_Model::Refinement_Job& job);

}  // namespace RCF_Reader
