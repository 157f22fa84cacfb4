// Hall symbols: interpretation, group completion, generalised Hall symbol, identification.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// Reduced operator table of the Hall-symbol and generator work: the identity first, at most 24.
inline constexpr int Max_Reduced_Operators = 24;

// Interprets a Hall symbol ("-P 2ac 2n", "P 61 2 (0 0 -1)", "P 4n 2n -1n"; first 16 characters,
// any letter case) into the operators of its group modulo the lattice translations and without
// the inversion it states (S. R. Hall, Acta Cryst. A37 (1981) 517; International Tables Vol. B,
// A1.4.2). Outputs: crystal system 1-7, centric code (1 none, 2 at the origin, 0 elsewhere with
// the centre given), lattice number 1-7 (P A B C I R F), operator count, operators (translations
// in [0,1)), two-letter lattice symbol, centre and the number of rotation tokens read. The arrays
// are cleared over their whole extent. Sets the working lattice. Clears the error pair on entry;
// a text that is not of the notation (a missing or unknown rotation order, an axis or screw the
// rotation cannot have, a character the notation has no use for, such as the "/" of a
// Hermann-Mauguin symbol) is refused with a message that quotes the symbol, and so is a symbol
// whose operators do not close into a space group modulo its lattice ("-P 31").
void Group_From_Hall_Symbol(int& crystal_system, int& centric_code, int& lattice_number, int& num_ops,
                            std::span<Mat3<int>> rotations, std::span<Vec3<float>> translations,
                            std::string& lattice_symbol, Vec3<float>& centre, int& num_gen,
                            std::string_view hall_symbol);

// Empty when the reduced operators (num_ops of them, with their inverted copies about the
// centre for centric codes 0 and 2) and the centring vectors of the lattice letter form a space
// group modulo that lattice; otherwise the first failure found, in words. For interpreters that
// build operators without closing them, such as the Hermann-Mauguin one on untabulated symbols.
std::string Group_Closure_Failure(int num_ops, std::span<const Mat3<int>> rotations,
                                  std::span<const Vec3<float>> translations, int centric_code,
                                  const Vec3<float>& centre, char lattice_letter);

// Closes generators (count of them in rotations/translations, overwritten in place) into the
// reduced operators of their space group: pure translations give the lattice (P A B C I R F, or
// Z for any other centring), inversions the centric code and centre, and the other generators
// are closed by powers and products modulo the lattice. Outputs as Group_From_Hall_Symbol, with
// lattice number 1-8 (8 = Z), num_gen the generators left after removing duplicates, pure
// translations and inversions, and lattice_letter the letter found. vector_count and vectors
// (both or neither) receive the centring vectors without 0,0,0. Does not clear the error pair.
// Refuses, leaving everything as given, a translation of a generator with a rotation that is no
// multiple of 1/12.
// Fails, leaving count as given and the prepared generators at the front of the arrays, when
// the group needs more than Max_Reduced_Operators operators modulo its lattice and inversion
// (a whole point group of 48, as generators without -1 give it, is closed first), when the
// centring needs more lattice points than a record holds, and when the operators found do not
// close into a space group modulo the lattice (the lattice not closed under addition, a
// rotation that does not map it onto itself, a product that is not listed).
void Complete_Group_From_Generators(int& crystal_system, int& centric_code, int& lattice_number, int& count,
                                    std::span<Mat3<int>> rotations, std::span<Vec3<float>> translations,
                                    std::string& lattice_symbol, Vec3<float>& centre, int& num_gen,
                                    std::string& lattice_letter, int* vector_count = nullptr,
                                    std::vector<Vec3<float>>* vectors = nullptr);

// A descriptive symbol of a group given by generator texts, shaped like a Hall symbol: the
// lattice letter ("-" first for an inversion at the origin), one word per generator from its
// symmetry-element symbol ("2", "4", "2(0,0,1/2)", "n(0,1/2,1/2)"), then "-1" and the inversion
// point when the inversion lies off the origin. The first text may be a lattice item ("I", "-P").
// Cut to `length` characters (90 for the record's field).
void Generalised_Hall_From_Generators(std::span<const std::string> texts, int n, std::string& symbol,
                                      std::size_t length = Generalised_Hall_Length);

// Derives the Hall symbol of a built group from its reduced operators, lattice and centre,
// identifies the tabulated setting of the same operators (the one spelled as the derived text
// when several are) and, when found, fills IT number, Hermann-Mauguin symbol, Laue class, point
// group, setting code and asymmetric unit, and stores the table's Hall symbol; otherwise
// HM_Symbol is "Unknown" and Setting_Choice "User-", and the derived text is kept only when it
// builds the same group (a setting with a moved origin or with axes off the notation's
// directions often yields the text of another group): else Hall_Symbol is empty. Hall_Symbol
// receives the text left-adjusted and whole; with hall_text, that text also goes there when it
// fits in `length` characters, else nothing. A group needing a fifth generator sets " Error in
// generators" and leaves the record unchanged.
void Hall_Symbol_From_Operators(Symmetry_Group_Type& group, std::string* hall_text = nullptr,
                                std::size_t length = 20);

}  // namespace LTMD_Space_Group_Operations
