// Fill and lookup of the space-group generator table.
#include "library/symmetry/group_generators.hpp"

#include <charconv>
#include <mutex>
#include <optional>
#include <system_error>

#include "library/maths/shared_table.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Group_Symbols_Data {

namespace {

// A text that is one whole integer in free format (blanks around an optional sign and digits)
// read as that integer; nothing for anything else. A text that only begins with a number,
// such as "1/2", "2/m", "6/mmm", "14/" or "62 1", is no number: list-directed reading would
// stop at its slash or blank and hand back a group the text does not name.
std::optional<int> read_free_integer(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const std::string_view item = text.substr(first, text.find_last_not_of(' ') + 1 - first);
    const std::size_t digits = (item[0] == '+' || item[0] == '-') ? 1 : 0;
    if (item.size() == digits || item.find_first_not_of("0123456789", digits) != std::string_view::npos)
        return std::nullopt;
    // Checked to be a sign and digits: the digits read whole (from_chars takes no '+'), a
    // value past the range of int refused.
    const std::string_view number = item[0] == '+' ? item.substr(1) : item;
    int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

// Characters 12-120 of an entry, cut or padded to length, held without trailing blanks.
std::string generator_list(const std::string& entry, std::size_t length) {
    std::string list = entry.size() > Generator_List_Start ? entry.substr(Generator_List_Start) : std::string();
    if (list.size() > Generator_List_Length) list.resize(Generator_List_Length);
    if (list.size() > length) list.resize(length);
    list.resize(LTMD_Text_Utilities::Trim_Right(list).size());
    return list;
}

void report_bad_symbol() {
    Set_Group_Symbols_Data_Error(" Error in the symbol or number of the space group");
}

}  // namespace

void Fill_Space_Group_Generator_Table() {
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    for (std::size_t n = 0; n < Space_Group_Generator_Table.size(); ++n)
        LTMD_Shared_Table::Set_If_Different(Space_Group_Generator_Table[n], detail::Generator_Entries[n]);
    Generator_Table_Loaded.store(true, std::memory_order_release);
}

void IT_Generator_String(std::string_view symbol_or_number, std::string& generators,
                         std::size_t generators_length) {
    Group_Symbols_Data_Error = false;
    if (!Generator_Table_Loaded) Fill_Space_Group_Generator_Table();

    if (std::optional<int> n = read_free_integer(symbol_or_number)) {
        if (*n >= 1 && *n <= Num_Generator_Entries) {
            generators = generator_list(Space_Group_Generator_Table[static_cast<std::size_t>(*n - 1)], generators_length);
        } else {
            generators = generator_list(Space_Group_Generator_Table[0], generators_length);
            report_bad_symbol();
        }
        return;
    }

    // A blank text names no symbol (even one of length zero, which every cut symbol equals).
    if (symbol_or_number.find_first_not_of(' ') == std::string_view::npos) {
        report_bad_symbol();
        return;
    }
    // The input without its trailing blanks, blank-extended to ten characters, against
    // characters 1-10 of an entry: a shorter text is no symbol of its own, so "P 2/" or "F" names
    // no group (compared at the input's length they were taken for the first entry beginning so,
    // P 2/m or F 2 2 2), and a longer one none either: "I 41/a m d:1" (origin choice 1) is not the
    // entry I 41/a m d of origin choice 2, nor "P 42/m m cX" the entry P 42/m m c.
    const std::string_view text = LTMD_Text_Utilities::Trim_Right(symbol_or_number);
    if (text.size() > Generator_Symbol_Length) {
        report_bad_symbol();
        return;
    }
    std::string wanted = LTMD_Text_Utilities::Upper_Case_Copy(text);
    wanted.resize(Generator_Symbol_Length, ' ');
    for (const std::string& entry : Space_Group_Generator_Table) {
        std::string symbol = LTMD_Text_Utilities::Upper_Case_Copy(entry.substr(0, Generator_Symbol_Length));
        symbol.resize(Generator_Symbol_Length, ' ');
        if (symbol == wanted) {
            generators = generator_list(entry, generators_length);
            return;
        }
    }
    report_bad_symbol();
}

}  // namespace LTMD_Group_Symbols_Data
