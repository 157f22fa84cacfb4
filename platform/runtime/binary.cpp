// Unformatted stream and sequential-record I/O, little-endian, through the unit table.
#include "platform/runtime/binary.hpp"
#include "platform/runtime/format_internal.hpp"
#include "platform/runtime/units_internal.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

namespace runtime::detail {

namespace {

// Shifting takes the lowest byte first, so the output does not depend on the byte order of the
// machine: 258 in 4 bytes becomes 02 01 00 00. Bits above the requested bytes are dropped.
void Put_Bytes(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint64_t Get_Bytes(const char* in, int bytes) {
    std::uint64_t value = 0;
    // The step through unsigned char matters where char is signed: a byte FF would otherwise widen
    // to all ones and overwrite every higher byte of the value.
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return value;
}

// Items are laid end to end in list order with no padding, tags or lengths between them, so a
// reader has to ask for the same kinds and text lengths in the same order.
std::string Encode(const std::vector<Out_Item>& items) {
    std::string out;
    for (const Out_Item& item : items) {
        switch (item.kind) {
            // Only the low 32 bits are kept; -2 becomes FE FF FF FF.
            case Item_Kind::Integer4: Put_Bytes(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(item.integer)), 4); break;
            case Item_Kind::Integer8: Put_Bytes(out, static_cast<std::uint64_t>(item.integer), 8); break;
            case Item_Kind::Real4: {
                const float f = static_cast<float>(item.real);
                std::uint32_t bits;
                std::memcpy(&bits, &f, 4);
                Put_Bytes(out, bits, 4);
                break;
            }
            case Item_Kind::Real8: {
                std::uint64_t bits;
                std::memcpy(&bits, &item.real, 8);
                Put_Bytes(out, bits, 8);
                break;
            }
            case Item_Kind::Logical: Put_Bytes(out, item.logical ? 0xFFFFFFFFu : 0u, 4); break;
            case Item_Kind::Character: {
                std::string text(item.text);
                // One resize both pads and cuts: "abc" with length 5 gains two blanks, "abcdef"
                // with length 4 becomes "abcd". A length of -1 leaves the text as it is.
                if (item.length >= 0) text.resize(static_cast<std::size_t>(item.length), ' ');
                out += text;
                break;
            }
        }
    }
    return out;
}

// Bytes each input item takes, or -1 for a text without a declared length.
long long Size_Of(const In_Item& item) {
    switch (item.kind) {
        case Item_Kind::Integer4:
        case Item_Kind::Real4:
        case Item_Kind::Logical: return 4;
        case Item_Kind::Integer8:
        case Item_Kind::Real8: return 8;
        case Item_Kind::Character: return item.length;
    }
    return -1;
}

// Checks no bounds: the caller must supply at least the sum of Size_Of over the items, and no text
// may have length -1. Read_Binary_Statement establishes both before calling.
void Decode(const char* in, std::span<const In_Item> items) {
    for (const In_Item& item : items) {
        switch (item.kind) {
            case Item_Kind::Integer4:
                *static_cast<int*>(item.target) = static_cast<std::int32_t>(static_cast<std::uint32_t>(Get_Bytes(in, 4)));
                break;
            case Item_Kind::Integer8: *static_cast<long long*>(item.target) = static_cast<long long>(Get_Bytes(in, 8)); break;
            case Item_Kind::Real4: {
                const auto bits = static_cast<std::uint32_t>(Get_Bytes(in, 4));
                std::memcpy(item.target, &bits, 4);
                break;
            }
            case Item_Kind::Real8: {
                const std::uint64_t bits = Get_Bytes(in, 8);
                std::memcpy(item.target, &bits, 8);
                break;
            }
            // All four bytes are tested together, so 00 01 00 00 is true as well.
            case Item_Kind::Logical: *static_cast<bool*>(item.target) = Get_Bytes(in, 4) != 0; break;
            case Item_Kind::Character:
                Store_Text(std::string_view(in, static_cast<std::size_t>(item.length)), item);
                break;
        }
        in += Size_Of(item);
    }
}

// The slot is also set when the form or access is refused, so callers go by the result and not by
// the pointer.
Io_Result Binary_Slot(int unit, bool writing, Unit_Slot*& slot) {
    slot = Connected_Slot(unit);
    if (!slot) return Error_Result(Io_Result::Not_Connected, "unit " + std::to_string(unit) + " is not connected");
    if (slot->options.form == Form::Formatted)
        return Error_Result(Io_Result::Wrong_Form, "unit " + std::to_string(unit) + " is not an unformatted unit");
    const Access access = slot->options.access;
    // Only the access that contradicts the direction is refused; any other value passes for both
    // reading and writing.
    if (writing ? access == Access::Read : access == Access::Write)
        return Error_Result(Io_Result::Io_Failure, "unit " + std::to_string(unit) + (writing ? " is open for reading only" : " is open for writing only"));
    return {};
}

}  // namespace

namespace {

Io_Result Write_Binary_Statement(int unit, const std::vector<Out_Item>& items) {
    Unit_Slot* slot = nullptr;
    Io_Result r = Binary_Slot(unit, true, slot);
    if (!r.ok()) return r;
    const std::string payload = Encode(items);
    std::string bytes;
    if (slot->options.form == Form::Unformatted) {
        // Tested before anything is written, so a refused record leaves the file as it was. The
        // reader applies the same limit to the marker.
        if (payload.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return Error_Result(Io_Result::Bad_Record, "record too long for 4-byte length markers");
        // The markers count the payload only, not themselves: an int and a double make 0C 00 00
        // 00, 12 bytes, then 0C 00 00 00, 20 bytes in all. An empty list still writes a record,
        // two zero markers.
        Put_Bytes(bytes, payload.size(), 4);
        bytes += payload;
        Put_Bytes(bytes, payload.size(), 4);
    } else {
        bytes = payload;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), slot->file) != bytes.size()) return Write_Failure(unit, errno);
    return {};
}

Io_Result Read_Binary_Statement(int unit, std::span<const In_Item> items) {
    Unit_Slot* slot = nullptr;
    Io_Result r = Binary_Slot(unit, false, slot);
    if (!r.ok()) return r;
    long long wanted = 0;
    for (const In_Item& item : items) {
        const long long size = Size_Of(item);
        // Sizes are added up before the file is touched, so this refusal moves neither the
        // position nor any target.
        if (size < 0) return Error_Result(Io_Result::Type_Mismatch, "a text read from a binary file needs a declared length");
        wanted += size;
    }
    std::FILE* f = slot->file;
    const std::string name = " on unit " + std::to_string(unit);
    if (slot->options.form == Form::Stream) {
        std::string bytes(static_cast<std::size_t>(wanted), '\0');
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
        // Decode runs only on a full buffer, so a short read changes no target.
        if (got != bytes.size()) return Error_Result(Io_Result::End_Of_File, "end of file" + name);
        Decode(bytes.data(), items);
        return {};
    }
    const long start = std::ftell(f);
    char marker[4];
    const std::size_t got = std::fread(marker, 1, 4, f);
    if (got == 0) return Error_Result(Io_Result::End_Of_File, "end of file" + name);
    // Goes back to the leading marker, so that a bad record does not leave the unit positioned in
    // its middle.
    auto corrupt = [&](const std::string& why) {
        std::fseek(f, start, SEEK_SET);
        return Error_Result(Io_Result::Bad_Record, why + name);
    };
    if (got != 4) return corrupt("truncated record length");
    const std::uint64_t length = Get_Bytes(marker, 4);
    if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return corrupt("corrupt record length");
    // Read the record in pieces so that a corrupt length cannot ask for a huge buffer at once.
    std::string record;
    char buffer[65536];
    std::uint64_t left = length;
    while (left > 0) {
        // A length of 100000 is read as 65536 and then 34464 bytes; a zero length skips the loop.
        const std::size_t chunk = left < sizeof buffer ? static_cast<std::size_t>(left) : sizeof buffer;
        const std::size_t n = std::fread(buffer, 1, chunk, f);
        record.append(buffer, n);
        if (n != chunk) return corrupt("truncated record");
        left -= n;
    }
    // Reading the closing marker also brings the file to the start of the next record. The count
    // is tested first, so a partly filled marker is not compared.
    if (std::fread(marker, 1, 4, f) != 4 || Get_Bytes(marker, 4) != length) return corrupt("record length markers disagree");
    // The record itself is sound here, so the position is not put back: the next read takes the
    // following record, and the targets keep their values.
    if (static_cast<long long>(record.size()) < wanted)
        return Error_Result(Io_Result::Short_Record, "record of " + std::to_string(record.size()) + " bytes is shorter than the " +
                                                         std::to_string(wanted) + " bytes asked" + name);
    Decode(record.data(), items);
    return {};
}

}  // namespace

Io_Result Write_Binary_Items(int unit, const std::vector<Out_Item>& items) {
    return Guarded([&] { return Write_Binary_Statement(unit, items); });
}

// The span only views the caller's list, which in Read_Unformatted is a temporary that lives until
// this call returns.
Io_Result Read_Binary_Items(int unit, std::span<const In_Item> items) {
    return Guarded([&] { return Read_Binary_Statement(unit, items); });
}

}  // namespace runtime::detail
