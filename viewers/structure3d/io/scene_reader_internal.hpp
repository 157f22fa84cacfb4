// The pieces shared by the scene-file reader and its magnetic block: the keywords found on one
// line, the free-format item reader, and the state of one read.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/scene/scene_model.hpp"

namespace Scenexa::Reader_Detail {

// Every keyword of the scene file. A line is scanned as words of its upper-case copy: the first
// word names what the line is, and the words that follow the items of a keyword may be further
// keywords of the line (COLOR, RADIUS, NODISPLAY, a POLY after a BOND ...).
enum class Key {
    Box, Cell, Spaceg, Spgr, Genr, Atom, Bond, Conn, Poly, Color, Radius, Nodisplay, Multiple, Edge, Edgecol,
    Envelop, Envelopcol, Scale, Group, Bkg, View, Rotxyz, Rotax, Spher, Molecule, Arrow_Disp, Spherical,
    Mag_Structure, End_Mag_Structure, Lattice, Magcent, K, Kvect, Symm, Msym, Matom, Skp, Count
};
inline constexpr std::size_t Key_Count = std::size_t(Key::Count);

// The keywords of one line: for each, the offset in the line just after its word (the start of
// its arguments), or npos when the line does not hold it.
struct Line_Keys {
    std::array<std::size_t, Key_Count> at{};
    bool operator_table = false;  // a word "U,V,W", "MX,MY,MZ" or "SHUB"
    bool headed = false;          // the first word is a keyword
    Line_Keys() { at.fill(std::string_view::npos); }
    bool has(Key k) const { return at[std::size_t(k)] != std::string_view::npos; }
    std::size_t arg(Key k) const { return at[std::size_t(k)]; }
};

// The keywords of a line whose leading blanks are removed (comments hold none).
Line_Keys Find_Keys(std::string_view line);
// True when the first word of the line is the keyword (case ignored); after gives the start of
// the text behind it.
bool Starts_With_Key(std::string_view line, Key key, std::size_t* after = nullptr);

// Free-format items: separated by blanks, tabs or commas; a name may be quoted with ' or ".
class Items {
public:
    explicit Items(std::string_view text) : text_(text) {}
    // The next item, or nothing at the end of the text.
    std::optional<std::string> Next();
    bool Real(float& value);   // false (value kept) when the item is missing or no number
    bool Integer(int& value);
    bool Name(std::string& value);
    // Reads up to n reals into values; the count read before the first failure.
    int Reals(float* values, int n);
    std::size_t Position() const { return pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// A real item (Fortran forms: "+1.5", "2.5D-3", "5.", ".5") in single precision; false for an
// item that is no number and for one that is not finite in single precision.
bool To_Real(std::string_view item, float& value);
// True for an item that reads as a number but has no finite single-precision value: "NaN",
// "Inf", "Infinity", "1e39", "1e400".
bool Non_Finite_Real(std::string_view item);
bool To_Integer(std::string_view item, int& value);

// The text from offset to the end, cut to n characters (npos offset: empty).
std::string_view Tail(std::string_view line, std::size_t offset, std::size_t n = std::string_view::npos);
// Words separated by blanks (a word opening with a double quote runs to the next one), at most
// `count` of them, each cut to `length` characters.
std::vector<std::string> Words(std::string_view text, std::size_t count, std::size_t length);

// The pending magnetic atom and its moment terms.
struct Pending_Magnetic_Atom {
    std::string label, symbol;
    Vec3f position{};
    bool hidden = false;
    bool envelope = false, envelope_colour_given = false, edge = false;
    Colour4 envelope_colour{};
    Colour3 edge_colour{};
    std::vector<int> k_index, operator_set;
    std::vector<Complex3> coefficient;
    std::vector<float> phase;
    std::vector<Colour4> colour;
};

// The state of one read (fresh for each file).
struct Read_State {
    std::vector<std::string> lines;  // the file, each line cut to 256 characters
    std::size_t next = 0;            // index of the next line to read
    Quaternion* view = nullptr;

    float radius = 1.0f;  // current radius, 1 until a line sets it
    bool hidden = false;  // the line holds NODISPLAY
    bool first_generator_group = true;
    int atom_lines = 0;
    Vec3f last_position{};  // x and y kept from the last ATOM or MATOM line
    Vec3f low{}, high{};    // the extent of the atoms added (molecule mode)
    bool extent_set = false;
    LTMD_Unit_Cell::Cell_Type cell{};  // the library cell of the scene's cell
    bool cell_set = false;

    // Magnetic block.
    bool inside = false;
    std::string lattice = "  ";
    bool centrosymmetric = false;
    std::vector<Vec3f> k;
    std::vector<std::string> symm;
    std::vector<std::vector<std::string>> msym;  // [operator][set]
    int nset = 0;
    bool symm_seen = false;    // a SYMM line opened an operator whose MSYM lines may follow
    bool symm_dropped = false; // the last SYMM line found the table full
    bool in_msym_group = false;
    bool operator_table = false;
    bool derived = false;
    int magnetic_atoms = 0;
    std::optional<Pending_Magnetic_Atom> pending;
    float moment_scale = 1.0f;
    bool total_moment = false;
    bool spherical = false;
};

// A message about something the reader dropped (bounded list).
void Note(std::string text);
// Widens the extent of the atoms with a position.
void Extend(Read_State& s, const Vec3f& p);
// Adds the atom of an ATOM line (or of a MATOM line of a file without ATOM lines) at p: the box
// of a molecule grows to it, the line's RADIUS or else the element's radius, the line's COLOR or
// else the element's colour, the line's NODISPLAY.
void Add_Read_Atom(Read_State& s, const Line_Keys& keys, const std::string& label, const std::string& symbol,
                   const Vec3f& p);

// The block keywords of a line inside a magnetic block (after everything else of the line).
void Read_Magnetic_Block_Line(Read_State& s, std::string_view line, const Line_Keys& keys);
// Hands the pending magnetic atom over, when there is one.
void Hand_Over_Magnetic_Atom(Read_State& s);
// True for an SKP line: the next moment term of the pending magnetic atom.
bool Is_Moment_Line(std::string_view line);

inline constexpr std::size_t Line_Length = 256;
inline constexpr std::size_t Argument_Length = 132;
inline constexpr std::size_t Operator_Text_Length = 80;
inline constexpr std::size_t Max_Generators = 384;
inline constexpr std::size_t Max_Operators = 384;
inline constexpr std::size_t Max_K_Vectors = 24;
inline constexpr std::size_t Max_Messages = 200;

}  // namespace Scenexa::Reader_Detail
