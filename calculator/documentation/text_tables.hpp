// The calculator's fixed texts about itself: the title banner, the introduction, and the tables
// the keyword help and the command-line help are written into. Each table is filled by its own
// filler just before it is read; the CIF title block is KEYWORD_FLAGS.CIF_TITLE_LINE.
#pragma once

#include <array>
#include <string>

#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/state_parts.hpp"

namespace Calculator {

// The title banner, TITLE_LINE 1 to 18, with the version, contact and web address of the
// program's identity texts.
void DEF_TITLE_LINES();
// The CIF title block: lines 1 to 5 written, 6 to 10 emptied.
void DEF_CIF_FILE_TITLE();
// The introduction, HEADER_LINE 1 to 60.
void DEF_HEADER_LINES();

}  // namespace Calculator
