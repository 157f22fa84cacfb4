// Argument routines of the keyword readers: the missing-argument warning, the split of an
// argument line into fields, option removal, the read-format check and the two-labels-and-a-
// value arguments.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace Calculator {

void CHECK_ARG(std::string_view count, std::string_view keyword);
// Fills ARG_STRING(1..n) with the successive blank-separated words of line (64 characters
// each, or width); elements past the words found become blank. n is at most the array's size.
void GET_ARG_STRING(std::string_view line, int n, std::span<std::string> ARG_STRING, std::size_t width = 64);
void TEST_ARG_STRING(std::string_view INPUT_STRING, std::span<std::string> ARG_STRING, int& n, bool& found);
void VERIF_FORMAT(std::string& format);
void GET_ARG_ABX(std::span<const std::string> ARG_STRING, float& value, std::string& ATM_1, std::string& ATM_2,
                 bool& ok);

}  // namespace Calculator
