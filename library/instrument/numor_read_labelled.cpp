// The labelled reader of P14 numors: every header value with its name.
#include <algorithm>
#include <array>

#include "library/instrument/numor_read.hpp"
#include "library/instrument/numor_read_common.hpp"
#include "library/maths/numerics_integer.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Instrument_Data {

using namespace Numor_Read_Detail;

namespace {

constexpr std::size_t Name_Length = 40;
constexpr std::size_t Value_Length = 80;
constexpr std::size_t A_Text_Length = 1024;

std::string Trimmed(std::string_view text, std::size_t length) {
    return Cut_Text(LTMD_Text_Utilities::Trim_Blanks(text), length);
}

// The experiment entries of a long second A block: items ended by a TAB, each "name: value".
void Experiment_Entries(std::string_view text, int characters, Labelled_Numor_Section<std::string>& section) {
    // As many entries as the quotient of the characters by 80 plus its remainder, bounded by the
    // text the block can hold (entries without a TAB-ended item stay empty).
    const long long wanted = (long long)characters / 80 + characters % 80;
    const int entries = int(std::min<long long>(wanted, (long long)A_Text_Length));
    section.Num_Entries = entries;
    section.Names.assign(std::size_t(entries), std::string());
    section.Values.assign(std::size_t(entries), std::string());
    std::string_view rest = text;
    for (int e = 0; e < entries; ++e) {
        const std::size_t tab = rest.find('\t');
        if (tab == std::string_view::npos) break;  // an item no TAB follows is not taken
        const std::string_view item = rest.substr(0, tab);
        rest = rest.substr(tab + 1);
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos) {
            section.Values[std::size_t(e)] = Trimmed(item, Value_Length);
        } else {
            section.Names[std::size_t(e)] = Trimmed(item.substr(0, colon), Name_Length);
            section.Values[std::size_t(e)] = Trimmed(item.substr(colon + 1), Value_Length);
        }
    }
}

// An F block's values, named from its descriptive lines (from the second on, five names of 16
// columns to a line); names beyond the values are not stored.
void Real_Section(Labelled_Numor_Section<float>& section) {
    const int n = Block_Real_Count;
    section.Num_Entries = n;
    section.Values.assign(Block_Real_Values.begin(), Block_Real_Values.begin() + n);
    section.Names.assign(std::size_t(n), std::string());
    for (std::size_t line = 1; line < Block_Text.size(); ++line)
        for (std::size_t f = 0; f < 5; ++f) {
            const std::size_t entry = (line - 1) * 5 + f;
            if (entry >= std::size_t(n)) return;
            section.Names[entry] = Trimmed(Text_Columns(Block_Text[line], 16 * f + 1, 16 * f + 16), Name_Length);
        }
}

}  // namespace

void Read_Labelled_Numor_P14(std::string_view file_name, Labelled_Numor_Record& record) {
    record = Labelled_Numor_Record{};
    Instrument_Data_Error = false;
    std::vector<std::string> lines;
    if (!Open_P14_Numor(file_name, lines)) return;
    if (!Read_Numor_Number(lines, record.Numor)) return;
    int c = 0;
    std::string text;
    if (!Read_Text_Block(lines, 1, c, text, A_Text_Length)) return;
    if (c >= 1) {
        record.Instrument = Cut_Text(Text_Columns(text, 1, 4), 4);
        record.Header_1 = Cut_Text(Text_Columns(text, 5, 14), 10);
        record.Header_2 = Cut_Text(Text_Columns(text, 15, 32), 20);
    }
    if (!Read_Text_Block(lines, 2, c, text, A_Text_Length)) return;
    if (c >= 1 && c <= 80) {
        auto& e = record.Experiment;
        e.Num_Entries = 4;
        e.Names = {"Name", "Local Contact", "Experimentalist", "Proposal Number"};
        e.Values.assign(4, std::string());
        record.Title = Trimmed(text, Value_Length);
        e.Values[0] = record.Title;
    } else if (c > 80) {
        Experiment_Entries(text, c, record.Experiment);
    }
    Labelled_Numor_Section<float>* f_sections[6] = {&record.Block_F1, &record.Block_F2, &record.Block_F3,
                                                    &record.Block_F4, &record.Block_F5, &record.Block_F6};
    for (int k = 1; k <= 6; ++k) {
        if (!Read_Block(lines, Block_F, k)) return;
        if (Has_Reals()) Real_Section(*f_sections[k - 1]);
    }
    if (!Read_Block(lines, Block_J, 1)) return;
    if (Has_Integers()) {
        auto& j = record.J_Counts;
        j.Num_Entries = Block_Int_Count;
        j.Values = Block_Int_Values;
        j.Names.assign(1, " N. of Counts");
    }
}

}  // namespace LTMD_Instrument_Data
