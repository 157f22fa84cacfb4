// Fuzz target: format texts driving formatted reads and writes, and list-directed records.
//
// Input: the first line is the format text, the rest the data (records separated by '\n').
// The data are read with the format into lists of each kind of item and into a mixed list, the
// values read (and values taken from the data bytes) are written with the format, and the data
// are read list-directed. A list-directed record of numbers and logicals must read back as the
// values it was written from, bit for bit.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

template <class T>
bool same_bits(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(a) && std::isnan(b)) return true;
        return std::memcmp(&a, &b, sizeof a) == 0;
    } else {
        return a == b;
    }
}

template <class T>
T from_bytes(std::string_view bytes, std::size_t at) {
    T value{};
    unsigned char raw[sizeof(T)] = {};
    for (std::size_t i = 0; i < sizeof(T) && at + i < bytes.size(); ++i) raw[i] = static_cast<unsigned char>(bytes[at + i]);
    std::memcpy(&value, raw, sizeof(T));
    return value;
}

void list_directed_round_trip(std::string_view data) {
    int i = -7;
    long long ll = 123456789012345LL;
    float f = 1.5f;
    double d = -2.25;
    bool b = true;
    const runtime::Io_Result r = runtime::Read_List(data, i, ll, f, d, b);
    if (!r.ok()) return;
    const std::string record = runtime::Format_List(i, ll, f, d, b);
    int i2 = 0;
    long long ll2 = 0;
    float f2 = 0.0f;
    double d2 = 0.0;
    bool b2 = false;
    const runtime::Io_Result again = runtime::Read_List(record, i2, ll2, f2, d2, b2);
    const std::string what = "data '" + std::string(data.substr(0, 200)) + "' written as '" + record + "'";
    FUZZ_CHECK(again.ok(), what + ": " + again.message);
    FUZZ_CHECK(i2 == i && ll2 == ll && b2 == b, what);
    FUZZ_CHECK(same_bits(f2, f), what + ": REAL(4) changed");
    FUZZ_CHECK(same_bits(d2, d), what + ": REAL(8) changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size > 4096) return -1;
    const std::string_view input = fuzz_support::As_Text(bytes, size);
    const std::size_t nl = input.find('\n');
    const std::string_view format = input.substr(0, nl);
    const std::string_view data = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);

    // Formatted reads, one list per kind of item and one mixed list.
    std::array<int, 4> ints{};
    std::array<float, 4> floats{};
    std::array<double, 2> doubles{};
    long long wide = 0;
    std::string s6, s12, s4;
    bool logical = false;
    int mixed_i = 0;
    float mixed_f = 0.0f;
    double mixed_d = 0.0;
    bool mixed_l = false;
    (void)runtime::Read(data, format, ints);
    (void)runtime::Read(data, format, floats);
    (void)runtime::Read(data, format, doubles, wide);
    (void)runtime::Read(data, format, runtime::Fixed(s6, 6), runtime::Fixed(s12, 12), logical);
    (void)runtime::Read(data, format, mixed_i, mixed_f, runtime::Fixed(s4, 4), mixed_l, mixed_d);
    FUZZ_CHECK(s6.size() <= 6 && s12.size() <= 12 && s4.size() <= 4, "a text read longer than its variable");

    // Formatted writes of what was read and of values made of the data bytes.
    const int raw_i = from_bytes<int>(data, 0);
    const float raw_f = from_bytes<float>(data, 4);
    const double raw_d = from_bytes<double>(data, 8);
    const long long raw_ll = from_bytes<long long>(data, 16);
    // A format whose slashes make millions of records makes them for every list: the first
    // statement that stops at the statement's record limit is enough, and the target goes on
    // to the list-directed part (the limit's path costs seconds under the sanitizers).
    std::vector<std::string> records;
    const auto too_many = [&records](const runtime::Io_Result& r) {
        records.clear();
        return r.iostat == runtime::Io_Result::No_Memory;
    };
    (void)(too_many(runtime::Format_Records(records, format, ints, raw_i, raw_ll)) ||
           too_many(runtime::Format_Records(records, format, floats, raw_f, doubles, raw_d)) ||
           too_many(runtime::Format_Records(records, format, s6, runtime::Fixed(s12, 12), logical,
                                            std::string_view(data))) ||
           too_many(runtime::Format_Records(records, format, mixed_i, mixed_f, s4, mixed_l, mixed_d, raw_f, raw_i)) ||
           too_many(runtime::Format_Records(records, format)));

    // List-directed reads and writes.
    std::array<float, 3> lf{};
    std::array<int, 2> li{};
    std::string lt;
    std::vector<bool> nulls;
    (void)runtime::Read_List_Nulls(data, nulls, lf, li, runtime::Fixed(lt, 8), logical);
    FUZZ_CHECK(nulls.size() == 7, "one null flag per item expected, got " + std::to_string(nulls.size()));
    FUZZ_CHECK(lt.size() <= 8, "a list-directed text longer than its variable");
    (void)runtime::Format_List(lf, li, lt, logical, raw_f, raw_d, raw_ll, runtime::Fixed(data, 10));
    list_directed_round_trip(data);
    return 0;
}
