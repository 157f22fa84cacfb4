// The on-line help and the banners: the title banner, the introduction, the help on the
// command-line arguments, the keyword help of a request and the list of expert keywords, printed
// on the screen and in the log.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// Fills the title banner and the CIF title block, then prints the banner.
void WRITE_VERNADIN_TITLE();
// Fills and prints the introduction (installed as SERVICES.WRITE_HEADER).
void WRITE_HEADER_LINES();
// Fills the help on the command-line arguments (14 entries, 67 lines).
void DEF_COMMAND_LINE_ARGUMENTS();
// Fills and prints the help on the command-line arguments, an empty line after each entry
// (installed as SERVICES.WRITE_VERNADIN_CLA).
void WRITE_VERNADIN_CLA_LINES();
// Prints the lines of help entry k (1 to 137).
void WRITE_HELP_LINES(int k);
// The help request (KEYWORD_FLAGS.NB_HELP words of HELP_ARG): each word's entry, or a
// not-found message; a request of the whole list first gets its heading (installed as
// SERVICES.HELP_ON_LINE).
void HELP_ON_LINE_ENTRIES();
// The entry number a help word leads to (trailing blanks ignored, exact case), 0 for none.
int HELP_ENTRY_OF_WORD(std::string_view word);
// The help words of a keyword's entry (its canonical name), joined by ", ".
std::string HELP_WORD_LIST(std::string_view keyword);
// The same words less those the keyword reader does not accept (help words only): the
// synonyms an entry's "identical keywords:" line names.
std::string HELP_KEYWORD_SYNONYMS(std::string_view keyword);
// The list of expert keywords and settings (installed as ACTIONS.EXPERT_HELP).
void EXPERT_HELP();

}  // namespace Calculator
