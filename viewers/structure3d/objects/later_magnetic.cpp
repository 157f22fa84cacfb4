// Stand-ins for the magnetic description, the magnetic atoms and their drawing until they are
// built: they store and draw nothing; a term's moment is zero.
#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/objects/magnetic_description.hpp"

namespace Scenexa {

// Accepts the calls of the magnetic interface and drops what they pass, so no atom, vector or text
// is kept between calls. The two functions that return a value answer with constants, whatever the
// atom or term holds.
void Store_Magnetic_Description(std::string_view, std::span<const Vec3f>, std::span<const std::string>,
                                const std::vector<std::vector<std::string>>&, int, int, int) {}
void Free_Magnetic_Description() {}
void Append_K_Vector(const Vec3f&) {}
void Remove_K_Vector(int) {}
void Replace_K_Vector(int, const Vec3f&) {}

void Add_Magnetic_Atom(std::string_view, std::string_view, const Vec3f&, std::span<const int>, std::span<const int>,
                       std::span<const Complex3>, std::span<const float>, std::span<const Colour4>, float, bool, bool,
                       int, std::optional<bool>, std::optional<Colour4>, std::optional<bool>, std::optional<Colour4>,
                       std::optional<float>) {}
void Delete_Magnetic_Atom(int) {}
// One is also the count of an atom without an envelope, so code that reserves or frees lists by
// this number handles just the main list.
int Magnetic_List_Count(const Magnetic_Atom&) { return 1; }
// A zero vector adds nothing when the moments of several terms are summed.
Vec3f Term_Moment(const Moment_Term&, int, const std::array<int, 3>&) { return {0.0f, 0.0f, 0.0f}; }
void Draw_Moment_Arrow(const Vec3f&, const Colour4&, float) {}
void Set_All_Magnetic_Atoms_Hidden(bool) {}
void Rebuild_Magnetic_Master_List() {}
void Compile_Magnetic_Atom(Magnetic_Atom&) {}
void Compile_All_Magnetic_Atoms() {}
void Draw_Magnetic_Atoms() {}
void Delete_All_Magnetic_Atoms() {}

}  // namespace Scenexa
