// The options of a job: the settings, the parser of the command text, the UB-matrix file behind
// -mat, the usage text and the decompression command.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/directory_date_time.hpp"
#include "library/instrument/instrument_files.hpp"
#include "library/maths/text_parsers.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/numfetch/numfetch.hpp"

namespace Numfetch {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// Trailing blanks are removed after the cut, so a cut that falls just behind a blank leaves none
// at the end. A text shorter than length is kept whole.
std::string Cut(std::string_view text, std::size_t length) {
    return std::string(Trim_Right(text.substr(0, std::min(text.size(), length))));
}

// The numbers of an option text, as GETNUM reads them (it stops at the first word that is no
// number). False, with the message shown, when the text holds more than the parser's room.
struct Option_Numbers {
    // Both arrays go to GETNUM together and share one index, so a caller picks the kind it needs:
    // -num reads ints, -zer reads reals. Entries from count on hold no number of the text.
    std::array<float, Max_Option_Numbers> reals{};
    std::array<int, Max_Option_Numbers> ints{};
    int count = 0;
};

bool Read_Numbers(std::string_view text, Option_Numbers& numbers) {
    LTMD_Text_Utilities::GETNUM(text, numbers.reals, numbers.ints, numbers.count);
    // The overflow is recognised by the wording of the parser's message, so this literal has to
    // stay equal to the parser's own. Any other parser error passes as true, which is why callers
    // still test count before they use an entry.
    if (LTMD_Text_Utilities::Text_Utilities_Error &&
        LTMD_Text_Utilities::Text_Utilities_Error_Message == "Dimension of the GETNUM arrays exceeded") {
        LTMD_Messages::Show_Error_Box("More than " + std::to_string(Max_Option_Numbers) +
                                      " numbers in one option: the command is refused");
        return false;
    }
    return true;
}

// Lets the parser tell a negative value such as "-3" from an option. It shows no message, because
// most segments put to it are ordinary options with words in them.
int Count_Numbers(std::string_view text) {
    Option_Numbers numbers;
    LTMD_Text_Utilities::GETNUM(text, numbers.reals, numbers.ints, numbers.count);
    return numbers.count;
}

// A double quote as the first character, and (when asked, or only when there was an opening
// one) as the last non-blank character, becomes a blank; the result left-adjusted and trimmed.
std::string Without_Quotes(std::string_view value, bool closing_needs_opening) {
    // With closing_needs_opening set, a text that ends in a quote but does not begin with one
    // keeps that quote; without it the quote goes. A text that is one lone quote comes back empty.
    std::string text(Trim_Right(value));
    const bool opening = !text.empty() && text.front() == '"';
    if (opening) text.front() = ' ';
    // Trimming takes characters from the end only, so trimmed.size() - 1 is also the index of the
    // last non-blank character in text itself. The trim follows the blanking of the opening quote,
    // so a lone quote is not looked at twice.
    const std::string_view trimmed = Trim_Right(text);
    if (!trimmed.empty() && trimmed.back() == '"' && (opening || !closing_needs_opening))
        text[trimmed.size() - 1] = ' ';
    return std::string(Trim_Blanks(text));
}

bool Is_Separator(char c) { return c == '\\' || c == '/'; }

// The result of one option: go on, or the parse has failed (the message, if any, shown).
enum class Step { Next, Failed };

// Returns the failure so that an option can show its message and leave in one statement. Code
// whose message is already on the screen returns Step::Failed directly, otherwise the user would
// see two boxes.
Step Fail(std::string_view message) {
    LTMD_Messages::Show_Error_Box(message);
    return Step::Failed;
}

// The two ends may come in either order: 12387 12341 is stored as 12341 to 12387. The validity
// test in Numor_Option relies on the smaller number being first. k counts blocks from zero.
void Set_Range(int k, int a, int b) {
    State().Numor_Range[std::size_t(k)] = {std::min(a, b), std::max(a, b)};
}

// -num and its forms; next_word is the first word of the following segment (empty when none).
Step Numor_Option(std::string_view value, std::string_view next_word) {
    Numfetch_State& state = State();
    Option_Numbers numbers;
    if (!Read_Numbers(value, numbers)) return Step::Failed;
    // The count of numbers picks the form: one numor, a range, a range with a step, or from four
    // numbers on pairs that each make a block. Ten numbers give five blocks, while 5, 7 or 9
    // numbers leave an end without its partner and are refused.
    const int c = numbers.count;
    const auto& v = numbers.ints;
    if (c == 0) return Step::Failed;
    if (c == 1) {
        state.Numor_Blocks = 1;
        Set_Range(0, v[0], v[0]);
        state.Numor_Step = 1;
    } else if (c == 2) {
        state.Numor_Blocks = 1;
        Set_Range(0, v[0], v[1]);
        state.Numor_Step = 1;
        // A negative number as the next segment asks to skip multiples of its value.
        if (!next_word.empty()) {
            // In "-num 100 200 -3" the minus sign starts a new segment, so the -3 is not in value
            // and arrives as next_word; Skip_Multiple_Of becomes 3. When the next segment is
            // another option such as -dir, no number is found and nothing is skipped.
            Option_Numbers skip;
            LTMD_Text_Utilities::GETNUM(next_word, skip.reals, skip.ints, skip.count);
            if (skip.count == 1) {
                state.Skip_Multiples = true;
                state.Skip_Multiple_Of = std::abs(skip.ints[0]);
                // Zero is refused because it has no use as a divisor when multiples are looked
                // for.
                if (state.Skip_Multiple_Of == 0) return Fail("The numors to skip need a value other than zero!");
            }
        }
    } else if (c == 3) {
        state.Numor_Blocks = 1;
        Set_Range(0, v[0], v[1]);
        state.Numor_Step = v[2];
        // The step divides the span of the numors: a zero step would take the first for ever.
        if (state.Numor_Step <= 0) return Fail("The step between numors must be above zero!");
    } else if (c <= 10 && c % 2 == 0) {
        state.Numor_Blocks = c / 2;
        for (int k = 0; k < state.Numor_Blocks; ++k) Set_Range(k, v[std::size_t(2 * k)], v[std::size_t(2 * k + 1)]);
    } else if (c <= 10) {
        return Fail("The number of blocks for Numors are wrong!");
    }
    // Runs for every form of the option, after the ranges are stored. As each range is ordered,
    // r[0] carries the test against zero and r[1] the one against the upper limit.
    for (int k = 0; k < state.Numor_Blocks; ++k) {
        const auto& r = state.Numor_Range[std::size_t(k)];
        // Numor files are named by six digits: larger numbers name no file.
        if (r[0] <= 0 || r[1] <= 0 || r[1] > Max_Numor_Number) return Fail("Numors numbers are not valid!");
    }
    return Step::Next;
}

// The directory ends up in two places, the state and the instrument library. The library receives
// it only after it is known to exist.
Step Directory_Option(std::string_view value) {
    Numfetch_State& state = State();
    std::string dir = Without_Quotes(value, true);
    // The separator is added so that a file name can be joined directly: C:\data becomes C:\data\,
    // and a path that already ends in either kind of slash stays as it is. The test for empty
    // comes first because back() needs at least one character.
    if (dir.empty() || !Is_Separator(dir.back())) dir += '\\';
    state.Data_Directory = Cut(dir, Command_Text_Length);
    if (!LTMD_Directory_Date_Time::Directory_Exists(state.Data_Directory))
        return Fail("  The Directory " + state.Data_Directory + "  doesn't exist!");
    LTMD_Instrument_Data::Set_Instrm_Directory(std::string_view(state.Data_Directory));
    return Step::Next;
}

// Three forms share the flag Add_Numors: bare -add, T with a temperature window and N with a block
// size. The window and the size stay at the zero of the reset when their form is not used.
Step Add_Option(std::string_view value) {
    Numfetch_State& state = State();
    std::string rest(Trim_Blanks(value));
    if (!rest.empty()) {
        std::string word;
        // Works on the copy in rest, which afterwards holds what follows the first word: "T 0.5"
        // gives the word T and leaves 0.5 for the number parser.
        LTMD_Text_Utilities::Cut_First_Word(rest, nullptr, &word);
        Option_Numbers numbers;
        // Only the first letter of the word decides, in either case, so "temp 2" is taken like "T
        // 2".
        const char first = word.empty() ? ' ' : word.front();
        if (first == 't' || first == 'T') {
            if (!Read_Numbers(rest, numbers)) return Step::Failed;
            if (numbers.count != 1) return Fail("The correct format for 'add' is: -add T dT ");
            // The window never falls below 0.01: "T 0" and a negative value both give 0.01.
            state.Add_Temperature_Window = std::max(0.01f, numbers.reals[0]);
        } else if (first == 'n' || first == 'N') {
            if (!Read_Numbers(rest, numbers)) return Step::Failed;
            if (numbers.count != 1) return Fail("The correct format for 'add' is: -add N n ");
            // A block holds at least one numor: "N 0" becomes 1.
            state.Add_Block_Size = std::max(1, numbers.ints[0]);
        } else {
            return Fail("The correct format for 'add' is: -add T dT  or -add N n");
        }
    }
    // Set last, so a refused form of the option does not switch the adding on.
    state.Add_Numors = true;
    return Step::Next;
}

// -dex and -cex: the numbers mark entries 1..size of the table.
template <std::size_t N>
Step Exclusion_Option(std::string_view value, int minimum_count, std::array<bool, N>& table, int& count,
                      std::string_view what) {
    // The table's own size N is the upper limit for the numbers, so the same code serves detectors
    // and cells, and changing the size of a table moves its limit too.
    Option_Numbers numbers;
    if (!Read_Numbers(value, numbers)) return Step::Failed;
    if (numbers.count < minimum_count) return Step::Failed;
    // All numbers are checked before the first one is marked; a refused list therefore leaves the
    // table as it was.
    for (int i = 0; i < numbers.count; ++i) {
        const int n = numbers.ints[std::size_t(i)];
        if (n < 1 || n > int(N))
            return Fail(std::string(what) + " numbers must lie from 1 to " + std::to_string(N) + ": " + std::to_string(n) +
                        " is refused!");
    }
    // This counts the numbers given, not the flags set: "5 5" gives 2 here but marks one entry.
    // The numbers start at 1 and the table at 0, so number 5 marks index 4.
    count = numbers.count;
    for (int i = 0; i < numbers.count; ++i) table[std::size_t(numbers.ints[std::size_t(i)] - 1)] = true;
    return Step::Next;
}

// An option of exactly one number: the number, or the failure (message when given).
Step One_Number(std::string_view value, std::string_view message, float* real, int* integer) {
    // The caller passes null for the kind it does not want. The targets are written only after the
    // count has been checked, so a failed option leaves the default in place.
    Option_Numbers numbers;
    if (!Read_Numbers(value, numbers)) return Step::Failed;
    // An empty message means a silent failure: the parse still stops with its error set, but no
    // box appears. -zer uses it that way.
    if (numbers.count != 1) return message.empty() ? Step::Failed : Fail(message);
    if (real) *real = numbers.reals[0];
    if (integer) *integer = numbers.ints[0];
    return Step::Next;
}

// Expects keyword in lower case and compares it whole, so "-dire" is not taken for "-dir" and ends
// at the last line as an error. segment serves only the text of that error, and next_word only
// -num.
Step Apply_Option(const std::string& keyword, std::string_view value, std::string_view segment,
                  std::string_view next_word) {
    Numfetch_State& state = State();
    if (keyword == "-ins") {
        const std::string_view name = Trim_Blanks(value);
        if (name.empty()) return Fail("The instrument name is empty!");
        // Only the first four characters are kept, in the case the user typed; the upper-case copy
        // below serves the comparison alone. The typed form can later become the start of the
        // output file names.
        state.Instrument_Name = Cut(name, 4);
        const std::string code(Trim_Blanks(LTMD_Text_Utilities::Upper_Case_Copy(state.Instrument_Name)));
        // A name in neither list leaves Powder_Instrument unchanged, which after the reset means
        // true.
        if (code == "P01" || code == "P02" || code == "P03" || code == "P05" || code == "P14") state.Powder_Instrument = true;
        else if (code == "P07" || code == "P08" || code == "P13") state.Powder_Instrument = false;
        return Step::Next;
    }
    if (keyword == "-num") return Numor_Option(value, next_word);
    if (keyword == "-dir") return Directory_Option(value);
    if (keyword == "-mat") {
        state.UB_File = Cut(Trim_Blanks(value), UB_File_Length);
        // "-mat" without a name falls back on this file in the current directory.
        if (state.UB_File.empty()) state.UB_File = "ubfrom.raf";
        // The file is read while the options are still being parsed, and its failure does not fail
        // the parse: a message appears and the job goes on with the matrix of the numor.
        Read_UB_Matrix_File(state.UB_File);
        return Step::Next;
    }
    if (keyword == "-inf") {
        state.Info_Only = true;
        return Step::Next;
    }
    // Accepted without effect; without this line the word would reach the error at the end.
    if (keyword == "-ver") return Step::Next;
    if (keyword == "-add") return Add_Option(value);
    if (keyword == "-cal") {
        // A quote at the end is removed here even when none opened the name, unlike in -dir.
        state.Calibration_File = Cut(Without_Quotes(value, false), Command_Text_Length);
        if (state.Calibration_File.empty() || !runtime::File_Exists(state.Calibration_File))
            return Fail("  The calibration file is not found in " + state.Calibration_File);
        return Step::Next;
    }
    if (keyword == "-zer") return One_Number(value, "", &state.Zero_Shift, nullptr);
    if (keyword == "-ang") {
        state.Use_Calib_Angles = true;
        return Step::Next;
    }
    if (keyword == "-prm") {
        state.Use_Alpha_Permutation = true;
        return Step::Next;
    }
    if (keyword == "-fmt") {
        // Kept apart from the value because Output_File_Name asks whether a format was given. The
        // number itself is not limited here; Write_Output_Files refuses whatever lies outside 0 to
        // 2.
        state.Format_Given = true;
        return One_Number(value, "Code not valid for Output Format!", nullptr, &state.Output_Format);
    }
    if (keyword == "-yc") {
        Option_Numbers numbers;
        if (!Read_Numbers(value, numbers)) return Step::Failed;
        if (numbers.count != 2) return Step::Failed;
        state.Year_Number = numbers.ints[0];
        state.Cycle_Number = numbers.ints[1];
        // A year or cycle out of range is no error; the pair is stored but not marked as given.
        // "-yc 2005 3" sets the flag, "-yc 1972 1" and "-yc 2005 7" do not.
        state.Year_Cycle_Given = state.Year_Number >= 1973 && state.Cycle_Number >= 1 && state.Cycle_Number <= 6;
        return Step::Next;
    }
    // At least two numbers are needed for detectors and one for cells; fewer fail without a
    // message.
    if (keyword == "-dex")
        return Exclusion_Option(value, 2, state.Excluded_Detector, state.Excluded_Detector_Count, "Detector");
    if (keyword == "-cex") return Exclusion_Option(value, 1, state.Excluded_Cell, state.Excluded_Cell_Count, "Cell");
    if (keyword == "-cod") {
        // The length limit is applied with the quotes still in place, so they count towards it. A
        // value of two quotes alone passes the empty test, turns empty on the next step, and the
        // parser then puts the instrument name in its place.
        const std::string code = Cut(Trim_Blanks(value), Code_Name_Length);
        if (code.empty()) return Fail("The Codefile is empty!");
        state.Code_Name = Without_Quotes(code, false);
        return Step::Next;
    }
    if (keyword == "-nor" || keyword == "-tor") {
        float v = 0.0f;
        if (One_Number(value, "A value for Monitor normalization shoulb be given!", &v, nullptr) == Step::Failed)
            return Step::Failed;
        state.Norm_Value = v;
        // The sign tells the two normalisations apart: "-tor 60" stores 60 in Norm_Value and -60
        // here, "-nor 60" stores 60 in both. Write_Output_Files reads a negative value as time.
        // When both options are given, the later one replaces the earlier.
        state.Norm_Signed_Value = keyword == "-nor" ? v : -v;
        return Step::Next;
    }
    if (keyword == "-per")
        return One_Number(value,
                          "The instruction -per needs a value for percentage of contributing vertical cells for P03!",
                          &state.Vertical_Percentage, nullptr);
    if (keyword == "-lab") {
        // Only the first letter is looked at, and it has to be there before front() may be called.
        const std::string_view v = Trim_Left(value);
        if (v.empty() || (v.front() != 't' && v.front() != 'T')) return Fail("At the moment the only option is -label T");
        state.Label_Temperature = true;
        return Step::Next;
    }
    if (keyword == "-det") return One_Number(value, "Need the number of detector!", nullptr, &state.Detector_Scan_Number);
    return Fail(" Command line: " + std::string(Trim_Blanks(segment)));
}

}  // namespace

// Puts every option back to its default, so a second parse in the same run inherits nothing from
// the first. A new option needs its line here as well. Unzip_Command is not touched, as
// Set_Unzip_Command looks after it.
void Reset_Numfetch_Options() {
    Numfetch_State& state = State();
    state.Instrument_Name.clear();
    state.Powder_Instrument = true;
    state.Numor_Blocks = 0;
    state.Numor_Range = {};
    state.Numor_Step = 1;
    state.Skip_Multiples = false;
    state.Skip_Multiple_Of = 0;
    state.Add_Numors = false;
    state.Add_Temperature_Window = 0.0f;
    state.Add_Block_Size = 0;
    state.Info_Only = false;
    state.Data_Directory.clear();
    state.Year_Number = 0;
    state.Cycle_Number = 0;
    state.Year_Cycle_Given = false;
    state.Code_Name.clear();
    state.Label_Temperature = false;
    state.Detector_Scan_Number = 0;
    state.Format_Given = false;
    // With Format_Given false this default leads to the XYSigma layout and the .xys extension.
    state.Output_Format = 1;
    state.Calibration_File.clear();
    // A value below the 0.01 threshold of Write_Output_Files stands for no normalisation.
    state.Norm_Value = -1.0f;
    state.Norm_Signed_Value = 0.0f;
    state.Zero_Shift = 0.0f;
    state.Use_Calib_Angles = false;
    state.Use_Alpha_Permutation = false;
    // All vertical cells contribute unless -per lowers the share.
    state.Vertical_Percentage = 100.0f;
    state.UB_File.clear();
    state.UB_Matrix = {};
    state.UB_Wavelength = 0.0f;
    state.UB_Wavelength_Given = false;
    state.UB_From_File = false;
    state.Excluded_Detector = {};
    state.Excluded_Detector_Count = 0;
    state.Excluded_Cell = {};
    state.Excluded_Cell_Count = 0;
}

// error is 0 after a full parse and 1 after the first failure. On failure the state holds the
// options applied up to that point, so a caller has to test error before using it.
void Parse_Numfetch_Options(std::string_view command_text, int& error) {
    Numfetch_State& state = State();
    error = 0;
    Reset_Numfetch_Options();
    const std::string text = Cut(command_text, Command_Text_Length);
    std::vector<int> positions;
    int n = 0;
    // The positions count from 1 and leave out minus signs inside quotes, which is why a path such
    // as "C:\Disk-D" must be quoted: bare, it would be split at its hyphen.
    LTMD_Text_Utilities::Find_Char_Positions_Unquoted(text, "-", positions, n);
    auto fail = [&](std::string_view message) {
        if (!message.empty()) LTMD_Messages::Show_Error_Box(message);
        error = 1;
    };
    if (n < 1) return fail("Not valid arguments on the command line");
    if (n > Max_Option_Segments)
        return fail("More than " + std::to_string(Max_Option_Segments) + " options in the command line: it is refused");

    for (int k = 0; k < n; ++k) {
        // Each segment runs from its minus sign to just before the next one. In "-ins p02 -num 5
        // 9" the positions are 1 and 10, so the first segment takes indexes 0 to 8 and the second
        // starts at 9.
        const std::size_t start = std::size_t(positions[std::size_t(k)] - 1);
        const std::size_t end = k + 1 < n ? std::size_t(positions[std::size_t(k + 1)] - 1) : text.size();
        const std::string segment = text.substr(start, end - start);
        // A segment that reads as a number (a negative value) is no option.
        if (Count_Numbers(segment) >= 1) continue;
        // A copy is cut, because the untouched segment is still needed for the error message.
        std::string value = segment;
        std::string word;
        LTMD_Text_Utilities::Cut_First_Word(value, nullptr, &word);
        // The keyword is shortened to ten characters and put in lower case, so -INS and -ins are
        // the same option.
        const std::string keyword(Trim_Right(LTMD_Text_Utilities::Lower_Case_Copy(word.substr(0, std::min<std::size_t>(word.size(), 10)))));
        std::string next_word;
        if (k + 1 < n) {
            // The next segment begins at end with its minus sign, so the word keeps the sign.
            // Without a blank after it, find gives npos and the word runs to the end of the text.
            const std::string_view next = std::string_view(text).substr(end);
            next_word = std::string(next.substr(0, next.find(' ')));
        }
        // Options take effect in the order written, and the first failure ends the parse. No
        // message is added, since the option has shown its own where it has one.
        if (Apply_Option(keyword, value, segment, next_word) == Step::Failed) {
            error = 1;
            return;
        }
    }
    // The required settings are tested only after the loop, because the options may come in any
    // order.
    if (Trim_Blanks(state.Instrument_Name).empty()) return fail("Instrument name was not provided!");
    if (state.Numor_Blocks < 1) return fail("No numors were written!");
    if (Trim_Blanks(state.Data_Directory).empty()) return fail("Directory Data for Numors for Windows System have to be written!");
    // Has to follow the test of the instrument name, which is copied here: "-ins p02" without -cod
    // gives output names that start with "p02_".
    if (Trim_Blanks(state.Code_Name).empty()) state.Code_Name = std::string(Trim_Blanks(state.Instrument_Name));
}

// Expects three rows of three numbers and, optionally, a wavelength after them. UB_From_File is
// the sign of success: rows already stored when a later one fails stay in the state, but
// Single_Crystal_Map then ignores them.
void Read_UB_Matrix_File(std::string_view file_name) {
    Numfetch_State& state = State();
    if (!runtime::File_Exists(file_name)) {
        LTMD_Messages::Show_Error_Box("  The UB-matrix file does not exist!, Numor UB-matrix will be used ... ");
        return;
    }
    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, file_name).ok()) {
        LTMD_Messages::Show_Error_Box("  Error reading the UB-matrix!, Numor UB-matrix will be used ... ");
        state.UB_From_File = false;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        // A row is kept only when it is read whole.
        LTMD::Vec3<float> row = state.UB_Matrix[std::size_t(i)];
        if (!runtime::Read_List(unit, row[0], row[1], row[2]).ok()) {
            LTMD_Messages::Show_Error_Box("  Error reading the UB-matrix!, Numor UB-matrix will be used ... ");
            state.UB_From_File = false;
            // The unit is given back on this early way out too; otherwise it would stay taken for
            // the rest of the run.
            runtime::Close(unit);
            return;
        }
        state.UB_Matrix[std::size_t(i)] = row;
    }
    // A file that ends after the matrix is still accepted: the flag stays unset and the wavelength
    // of the first numor is used.
    float wavelength = 0.0f;
    if (runtime::Read_List(unit, wavelength).ok()) {
        state.UB_Wavelength = wavelength;
        state.UB_Wavelength_Given = true;
    }
    // Set only when all three rows have been read.
    state.UB_From_File = true;
    runtime::Close(unit);
}

// No text at all selects the default command, whereas a blank text is taken as given and leaves
// the command empty.
void Set_Unzip_Command(std::optional<std::string_view> text) {
    State().Unzip_Command = text ? std::string(Trim_Blanks(*text)) : std::string(Default_Unzip_Command);
}

std::vector<std::string> Numfetch_Usage_Lines() {
    const std::string last = " -cex 867 868 869 870 871 872   2543 2544 2545 2546 2547 2548 2549 2550 2551  2552";
    // Brings the lines of the sample file to a common width, two columns beyond the last and
    // longest one. The larger of the two sizes is taken, so resize can only lengthen a line.
    auto padded = [&](std::string line) {
        line.resize(std::max(line.size(), last.size() + 2), ' ');
        return line;
    };
    return {
        "  ",
        "  NUMFETCH PROGRAM",
        "  ================",
        "  The program NUMFETCH can be used for retrieving information on the QXF DataBase or for",
        "  creating corrected files from powder diffraction instruments (P01, P02, P03,...)",
        "  ",
        "  The invocation of the program without arguments produces this information.",
        "  The minimal information for running the program is to provide as arguments the name of",
        "  the instrument and the numors.",
        "  ",
        "  List of possible arguments",
        "  If '-fil myfile' is provided as argument, the arguments containing the instructions",
        "  are written in myfile. In such a case the list of arguments can be extended over",
        "  several lines if each line ends with an ampersand '&', which is considered as a",
        "  continuation character. The arguments then finish with the first line without &.",
        "  ",
        "  Mandatory arguments",
        "  ",
        "  -ins   instrument_name     : Instrument name (P02, P01,...)",
        "  -num   num1  [num2 [step]] : Numors from num1 to num2 every step numors. ",
        "                               If step < 0 the multiples of |nstep| are skipped",
        "         n1 n2 ... [n9 n10]  : Up to 5 blocks of range in Numors (2 blocks is the minimum)",
        "  ",
        "  -dir   pathdir             : The program search the data in directory 'pathdir' ",
        "  ",
        "  (Optionals):",
        "  -add                       : Adds all Numors",
        "  -add   [N n ]              : Adds blocks of n Numors between num1 and num2",
        "  -add   [T dT]              : Adds Numors with temperatures within a range of +/- dT ",
        "  -cal   filename            : File name of calibration data for the instrument (including path)",
        "  -zer   zero_shift          : Zero-shift to be applied before writing the data",
        "  -ang                       : Angular positions of calibration file are used for a banana detector",
        "  -prm                       : Permutation of alphas according to angular positions is used for a banana detector",
        "  -cod   Codefiles           : Prepends the content of 'codefiles' to the name of the files ",
        "                             : If not given, the instrument name is used for naming the files",
        "  -det   n                   : Create a file with the scan measured by detector n",
        "  -fil   file_instructions   : File containing the directives for run numfetch program",
        "  -fmt   0|1|2               : 0 Convert the Numors to INSTR=0 ",
        "                             : 1 Convert the Numors to XYSigma Format (this is the default value)",
        "                             : 2 Convert the Numors to INSTR=5 Format (appropriate for P02/P14)",
        "  -inf                       : The program reads only the headers and produces a file called ",
        "                             : 'info_data_inst.inf', listing relevant info on the given numors",
        "  -lab   T                   : Appends the Temperature(in 0.01K) to the name of the files ",
        "  -nor   value               : Normalization value for Monitor normalization",
        "  -tor   value               : Normalization value for Time normalization",
        "  -dex   n_1  n_2 ...nexcl   : Identification numbers of detectors to be excluded ",
        "  -cex   n_1  n_2 ...nexcel  : Identification numbers of cells to be excluded (banana detector)",
        "  -per   value               : Percentage of vertical cells to add for integration (P03)",
        "                             : (if not given, Value=100, then all the 128 cells contribute)",
        "                             : Example: -per 31.25 means 128*0.3125=40 central cells contribute",
        "  -yc    year cycle          : Year (4 digits) and cycle(1-4) integer numbers (needs QXF DataBase)",
        "  -mat  file_name            : The UB matrix (SXtals) is read from file file_name instead of using",
        "                             : that of the NUMOR. If file_name is not given, 'ubfrom.raf' is assumed",
        "  ",
        "  ",
        "  Examples of use of this program:",
        "  ",
        "  numfetch  -ins p02 -dir c:\\bd_qxf\\data\\p02  -num 12341 12387 -cod ymn2 -add -fmt 0",
        "  ",
        "  numfetch  -ins p03 -dir \\\\qxfserver\\qxfdata\\111\\p03  -num 85544 85553 -cod test -add -fmt 1",
        "  ",
        "  numfetch  -fil run_p14",
        "  ",
        "  The content of the file 'run_p14' in the last example is formed by the four lines below:",
        padded(" -ins P14 -dir \"C:\\Disk-D\\Data\\xxx\\yyyy\\P14\" -num 897965  897972 -add &"),
        padded(" -fmt 1 -cod \"Feoxal\"  -tor 60.0 -zer 2.53       &"),
        padded(" -cal \"C:\\Disk-D\\Data\\xxx\\yyyy\\P14\\calib_p14.cal\"      &"),
        padded(last),
        "  ",
    };
}

void Write_Numfetch_Usage() {
    for (const std::string& line : Numfetch_Usage_Lines()) runtime::Write_Line(runtime::Output_Unit, line);
}

}  // namespace Numfetch
