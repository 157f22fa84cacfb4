// The calculator's fixed texts about itself: the title banner, the introduction, and the tables
// the keyword help and the command-line help are written into. Each table is filled by its own
// filler just before it is read; the CIF title block is KEYWORD_FLAGS.CIF_TITLE_LINE.
#pragma once

#include <array>
#include <string>

#include "calculator/shared/keyword_flags.hpp"

namespace Calculator {

inline constexpr int Title_Line_Count = 18;
inline constexpr int Header_Line_Count = 60;
inline constexpr int Help_Line_Max = 100;
inline constexpr int Cla_Entry_Count = 14;
inline constexpr int Cla_Line_Max = 10;

// The lines are held without a fixed width: a text longer than the usual 80 columns (a help
// line of 84 characters, a banner line with a long address) is kept whole.
struct Text_Module {
    std::array<std::string, Title_Line_Count> TITLE_LINE{};
    std::array<std::string, Header_Line_Count> HEADER_LINE{};
    // Line i of the entry of keyword number k is HELP_LINE[k-1][i-1].
    std::array<std::array<std::string, Help_Line_Max>, Keyword_Count> HELP_LINE{};
    std::array<int, Keyword_Count> HELP_LINES_NB{};
    // Line j of argument entry i is CLA_LINE[i-1][j-1].
    std::array<std::array<std::string, Cla_Line_Max>, Cla_Entry_Count> CLA_LINE{};
    std::array<int, Cla_Entry_Count> CLA_LINES_NB{};
};
inline Text_Module TEXT_MODULE;

// The title banner, TITLE_LINE 1 to 18, with the version, contact and web address of the
// program's identity texts.
void DEF_TITLE_LINES();
// The CIF title block: lines 1 to 5 written, 6 to 10 emptied.
void DEF_CIF_FILE_TITLE();
// The introduction, HEADER_LINE 1 to 60.
void DEF_HEADER_LINES();

}  // namespace Calculator
