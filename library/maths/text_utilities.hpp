// The text module: case, blanks, word cutting, number reading, parsers, line arrays, keywords.
#pragma once

#include "library/maths/text_state.hpp"
#include "library/maths/text_numbers.hpp"
#include "library/maths/text_parsers.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/maths/text_filenames.hpp"
#include "library/maths/text_words.hpp"
#include "library/maths/text_files.hpp"
#include "library/maths/text_keywords.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_format_columns.hpp"
