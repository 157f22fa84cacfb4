// State of the text module, case conversion and blanks.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace LTMD_Text_Utilities {

inline constexpr std::size_t Error_Message_Length = 150;

inline thread_local bool Text_Utilities_Error = false;
inline thread_local std::string Text_Utilities_Error_Message;  // without trailing blanks, at most 150 characters

void Clear_Text_Utilities_Error();
// Sets the error pair; the message is cut at 150 characters.
void Set_Text_Utilities_Error(std::string_view message);

// Case rules concern the ASCII letters only; every other byte passes unchanged.
std::string Upper_Case_Copy(std::string_view text);
std::string Lower_Case_Copy(std::string_view text);
void Upper_Case_In_Place(std::string& text);
void Lower_Case_In_Place(std::string& text);

// Single-byte text (Latin-1, as files and the plotter's titles hold it) as UTF-8: bytes from
// 128 on become two bytes.
std::string Latin1_To_Utf8(std::string_view text);
// True when the text is well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF);
// plain ASCII is.
bool Is_Valid_Utf8(std::string_view text);

// Every character of the text but the blank (code 32), in order; tabs are kept.
std::string Remove_Blanks(std::string_view text);

// True when the first n texts of the first set all occur among the first m of the
// second and n equals m. The declared element lengths of both arrays take part: arrays
// of different element lengths never compare equal. Elements compare as fixed-length
// texts (trailing blanks ignored, each cut to its element length). Counts larger than
// an array are limited to its size.
bool String_Sets_Equal(std::span<const std::string> first, int n, std::span<const std::string> second, int m,
                       std::size_t first_length, std::size_t second_length);
// Both arrays of the same element length.
bool String_Sets_Equal(std::span<const std::string> first, int n, std::span<const std::string> second, int m);

}  // namespace LTMD_Text_Utilities
