// Bond-valence data: fill, release and look-up of the four tables.
#include "library/tables/bond_valence_data.hpp"

#include "library/maths/text_trim.hpp"
#include "library/tables/element_scattering_fill.hpp"

namespace LTMD_Bond_Valence_Data {

namespace {

using LTMD_Element_Scattering_Data::detail::Fill_Table;
using LTMD_Element_Scattering_Data::detail::Fill_When_Needed;
using LTMD_Element_Scattering_Data::detail::Release_Table;

// Fill and release of each table are serialised by its guard.
LTMD_Shared_Table::Table_Guard Ion_Data_Guard;
// Each guard belongs to one table and goes with it into Fill_Table, Release_Table and
// Fill_When_Needed alike. Pairing a table with another table's guard would let its fill and its
// release run under different locks.
LTMD_Shared_Table::Table_Guard Bvel_Cation_Guard;
LTMD_Shared_Table::Table_Guard Bond_Valence_Guard;
LTMD_Shared_Table::Table_Guard Bond_Valence_Cutoff_Guard;
using LTMD_Text_Utilities::Trim_Right;

Ion_Data_Type To_Record(const detail::Ion_Row& r) {
    // The values are matched to the members by position, so this list must follow the declaration
    // order of Ion_Data_Type. Neighbours of one type, such as charge and oxidation state, would
    // change places without a compile error.
    return Ion_Data_Type{r.atomic_number,    r.symbol,         r.charge,        r.element_oxidation_state,
                         r.atomic_mass,      r.principal_quantum_number, r.periodic_group, r.element_class,
                         r.effective_radius, r.softness};
}

Bvel_Cation_Data_Type To_Record(const detail::Bvel_Row& r) {
    // Six floats stand in a row here, so only their order ties r0, d0 and rmin to the right
    // members.
    return Bvel_Cation_Data_Type{r.symbol, r.nc, r.r0, r.cutoff, r.d0, r.rmin, r.alpha, r.reference_index};
}

Bond_Valence_Data_Type To_Record(const detail::Bond_Valence_Row_Data& r) {
    // Whole arrays are copied, so column j stays at index j - 1 in R0, B and Ref_Index alike.
    return Bond_Valence_Data_Type{r.cation, r.r0, r.b, r.ref_index};
}

Bond_Valence_Cutoff_Data_Type To_Record(const detail::Bond_Valence_Cutoff_Row_Data& r) {
    return Bond_Valence_Cutoff_Data_Type{r.cation, r.r0, r.b, r.coordination, r.cutoff, r.ref_index};
}

// A key (held without trailing blanks) equals `symbol` read as a blank-padded text of
// `width` characters: trailing blanks of the symbol do not count, anything longer matches
// nothing.
bool Key_Equals(std::string_view key, std::string_view symbol, std::size_t width) {
    // Trimming comes before the width test, so "B+3   " still matches the key "B+3" at width 4,
    // while "NH4+1" keeps five characters and fails there.
    const std::string_view s = Trim_Right(symbol);
    return s.size() <= width && Trim_Right(key) == s;
}

// Row number (1-based) of the first row whose key equals the symbol, or 0.
template <class Record, class Key_Of>
int First_Row(const std::vector<Record>& table, std::string_view symbol, std::size_t width, Key_Of key_of) {
    // The scan is linear because not every table is sorted, and it makes the first of two equal
    // keys win. Numbering from 1 leaves 0 free for "not found", which is also the result for an
    // empty table.
    for (std::size_t k = 0; k < table.size(); ++k) {
        if (Key_Equals(key_of(table[k]), symbol, width)) return static_cast<int>(k + 1);
    }
    return 0;
}

// Serves both bond-valence row types: the overload of Has_Parameter for the row decides what
// counts as a parameter.
template <class Row>
bool Has_Any_Parameter(const Row& row) {
    for (int j = 1; j <= Bond_Valence_Anion_Count; ++j) {
        if (Has_Parameter(row, j)) return true;
    }
    return false;
}

// Callers test this before subtracting 1, since column 0 would otherwise turn into a huge unsigned
// index.
bool Valid_Column(int column) { return column >= 1 && column <= Bond_Valence_Anion_Count; }

}  // namespace

namespace {

// The rows of the constant data as records, in their order.
template <class Record, class Row, std::size_t N>
std::vector<Record> Constant_Records(const std::array<Row, N>& rows) {
    std::vector<Record> table;
    table.reserve(N);
    // The type of the row selects the To_Record overload.
    for (const Row& r : rows) table.push_back(To_Record(r));
    return table;
}

}  // namespace

const std::vector<Ion_Data_Type>& Constant_Ion_Data_Table() {
    // A local static is built by the first caller while concurrent callers wait. It is a separate
    // copy, so edits to Ion_Data_Table never show in it.
    static const std::vector<Ion_Data_Type> table = Constant_Records<Ion_Data_Type>(detail::Ion_Rows);
    return table;
}

const std::vector<Bvel_Cation_Data_Type>& Constant_Bvel_Cation_Table() {
    static const std::vector<Bvel_Cation_Data_Type> table = Constant_Records<Bvel_Cation_Data_Type>(detail::Bvel_Rows);
    return table;
}

const std::vector<Bond_Valence_Data_Type>& Constant_Bond_Valence_Table() {
    static const std::vector<Bond_Valence_Data_Type> table = Constant_Records<Bond_Valence_Data_Type>(detail::Bond_Valence_Rows);
    return table;
}

const std::vector<Bond_Valence_Cutoff_Data_Type>& Constant_Bond_Valence_Cutoff_Table() {
    static const std::vector<Bond_Valence_Cutoff_Data_Type> table =
        Constant_Records<Bond_Valence_Cutoff_Data_Type>(detail::Bond_Valence_Cutoff_Rows);
    return table;
}

// The lambda is needed because To_Record is overloaded and its bare name could not be deduced as a
// template argument.
void Fill_Ion_Data_Table() { Fill_Table(Ion_Data_Table, Ion_Data_Guard, detail::Ion_Rows, [](const auto& r) { return To_Record(r); }); }
void Free_Ion_Data_Table() { Release_Table(Ion_Data_Table, Ion_Data_Guard); }

void Fill_Bvel_Cation_Table() {
    Fill_Table(Bvel_Cation_Table, Bvel_Cation_Guard, detail::Bvel_Rows, [](const auto& r) { return To_Record(r); });
}
void Free_Bvel_Cation_Table() { Release_Table(Bvel_Cation_Table, Bvel_Cation_Guard); }

void Fill_Bond_Valence_Table() {
    Fill_Table(Bond_Valence_Table, Bond_Valence_Guard, detail::Bond_Valence_Rows, [](const auto& r) { return To_Record(r); });
}
void Free_Bond_Valence_Table() { Release_Table(Bond_Valence_Table, Bond_Valence_Guard); }

void Fill_Bond_Valence_Cutoff_Table() {
    Fill_Table(Bond_Valence_Cutoff_Table, Bond_Valence_Cutoff_Guard, detail::Bond_Valence_Cutoff_Rows, [](const auto& r) { return To_Record(r); });
}
void Free_Bond_Valence_Cutoff_Table() { Release_Table(Bond_Valence_Cutoff_Table, Bond_Valence_Cutoff_Guard); }

// An entry holds a parameter when it names its source; R0 is tested too, so that an entry a
// user has zeroed by hand does not count either.
bool Has_Parameter(const Bond_Valence_Data_Type& row, int column) {
    if (!Valid_Column(column)) return false;
    const auto j = static_cast<std::size_t>(column - 1);
    // B is not tested, because entries without a parameter hold 0.37 there and would look filled.
    return row.Ref_Index[j] != 0 && row.R0[j] > 0.0f;
}

bool Has_Parameter(const Bond_Valence_Cutoff_Data_Type& row, int column) {
    if (!Valid_Column(column)) return false;
    const auto j = static_cast<std::size_t>(column - 1);
    // Here an empty entry has B 0.0, so B can be tested as well; this also keeps a zero divisor
    // out of (R0 - d) / b.
    return row.Ref_Index[j] != 0 && row.R0[j] > 0.0f && row.B[j] > 0.0f;
}

int Ion_Data_Row_In(const std::vector<Ion_Data_Type>& table, std::string_view symbol) {
    const int k = First_Row(table, symbol, Ion_Symbol_Length,
                            [](const Ion_Data_Type& r) -> std::string_view { return r.Ion_Symbol; });
    // k > 0 must be tested first, as k - 1 would index outside the table for 0. A first match
    // without values gives 0; the scan does not go on to a later row with the same key.
    return k > 0 && Ion_Has_Values(table[static_cast<std::size_t>(k - 1)]) ? k : 0;
}

int Bvel_Cation_Row_In(const std::vector<Bvel_Cation_Data_Type>& table, std::string_view symbol) {
    const int k = First_Row(table, symbol, Bvel_Cation_Symbol_Length,
                            [](const Bvel_Cation_Data_Type& r) -> std::string_view { return r.Cation_Symbol; });
    return k > 0 && Bvel_Has_Values(table[static_cast<std::size_t>(k - 1)]) ? k : 0;
}

int Bond_Valence_Row_In(const std::vector<Bond_Valence_Data_Type>& table, std::string_view cation) {
    const int k = First_Row(table, cation, Ion_Symbol_Length,
                            [](const Bond_Valence_Data_Type& r) -> std::string_view { return r.Cation; });
    // A nonzero result promises a parameter in at least one column only, so the column of the
    // wanted anion still needs its own Has_Parameter test.
    return k > 0 && Has_Any_Parameter(table[static_cast<std::size_t>(k - 1)]) ? k : 0;
}

int Bond_Valence_Cutoff_Row_In(const std::vector<Bond_Valence_Cutoff_Data_Type>& table, std::string_view cation) {
    const int k = First_Row(table, cation, Ion_Symbol_Length,
                            [](const Bond_Valence_Cutoff_Data_Type& r) -> std::string_view { return r.Cation; });
    return k > 0 && Has_Any_Parameter(table[static_cast<std::size_t>(k - 1)]) ? k : 0;
}

int Ion_Data_Row(std::string_view symbol) {
    // If the storage cannot be had, the table stays empty and the look-up returns 0, the same
    // answer as for an unknown symbol.
    Fill_When_Needed(Ion_Data_Table, Ion_Data_Guard, Fill_Ion_Data_Table);
    return Ion_Data_Row_In(Ion_Data_Table, symbol);
}

int Bvel_Cation_Row(std::string_view symbol) {
    Fill_When_Needed(Bvel_Cation_Table, Bvel_Cation_Guard, Fill_Bvel_Cation_Table);
    return Bvel_Cation_Row_In(Bvel_Cation_Table, symbol);
}

int Bond_Valence_Row(std::string_view cation) {
    Fill_When_Needed(Bond_Valence_Table, Bond_Valence_Guard, Fill_Bond_Valence_Table);
    return Bond_Valence_Row_In(Bond_Valence_Table, cation);
}

int Bond_Valence_Cutoff_Row(std::string_view cation) {
    Fill_When_Needed(Bond_Valence_Cutoff_Table, Bond_Valence_Cutoff_Guard, Fill_Bond_Valence_Cutoff_Table);
    // The row number holds for the cut-off table only; the same cation can stand at another row in
    // Bond_Valence_Table.
    return Bond_Valence_Cutoff_Row_In(Bond_Valence_Cutoff_Table, cation);
}

int Bond_Valence_Anion_Column(std::string_view anion) {
    for (std::size_t j = 0; j < Bond_Valence_Anions.size(); ++j) {
        // The result is a 1-based column that Has_Parameter takes directly: "CL-1" is found at j =
        // 2 and gives 3. The 0 for an unknown anion is refused there by Valid_Column.
        if (Key_Equals(Bond_Valence_Anions[j], anion, Ion_Symbol_Length)) return static_cast<int>(j + 1);
    }
    return 0;
}

}  // namespace LTMD_Bond_Valence_Data
