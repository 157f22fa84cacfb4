// The kinds of phase (Jbt) as the phase dialogs list them.
#pragma once

#include <array>
#include <string_view>

namespace Editor {

struct Phase_Kind {
    int jbt;
    std::string_view text;
};

// List position i (1-based) is entry i - 1. Kind 6 has no entry.
inline constexpr std::array<Phase_Kind, 13> Phase_Kinds = {{
    {0, "Structural Model (Rietveld Method)"},
    {1, "Magnetic Phase (Rietveld Method)"},
    {-1, "Magnetic Phase with magnetic moments in spherical mode (Rietveld Method)"},
    {2, "Profile Matching with constant scale factor"},
    {-2, "Profile Matching with constant scale factor using CODFILn.HKL external file"},
    {3, "Profile Matching with constant relative intensities"},
    {-3, "Profile Matching with constant relative intensities using CODFILn.HKL external file"},
    {4, "Intensities of nuclear reflections are calculated using Rigid Body"},
    {5, "Intensities of magnetic reflections are calculated using conical magnetic structures in real space"},
    {10, "Nuclear and Magnetic phase"},
    {-10, "Nuclear and Magnetic phase using spherical components"},
    {15, "Commensurate modulated crystal structure"},
    {-15, "Commensurate modulated structure with spherical components for magnetic contribution"},
}};

// The list position of a kind, 0 for a kind without an entry.
inline int Phase_Kind_Option(int jbt) {
    for (std::size_t i = 0; i < Phase_Kinds.size(); ++i)
        if (Phase_Kinds[i].jbt == jbt) return int(i) + 1;
    return 0;
}

// The kind of a list position; position 14 is kind 6, any other position keeps `fallback`.
inline int Phase_Kind_Of_Option(int option, int fallback) {
    if (option >= 1 && option <= int(Phase_Kinds.size())) return Phase_Kinds[std::size_t(option - 1)].jbt;
    if (option == 14) return 6;
    return fallback;
}

}  // namespace Editor
