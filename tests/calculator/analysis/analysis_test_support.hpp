// Shared set-up of the extinction and space-group search tests: the report fixture with the
// reflection arrays and the search settings at their start-up values, and a loader that fills
// the reflection arrays directly.
#pragma once

#include <array>
#include <cstddef>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/laue_rules.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace Calculator_Test {

struct Reflection {
    int h, k, l;
    float F2, sig;
};

// cctbx's systematic absences on the cube -4..4 without its origin (h outermost, l innermost),
// from data/extinction_settings.txt (scripts/make_extinction_settings.py): one flag list per
// row of the settings table and one per group of a single reflection condition.
struct Cctbx_Absences {
    struct Setting {
        int row, it;
        std::string hall;
        std::vector<bool> absent;
    };
    std::vector<Setting> settings;
    std::map<std::string, std::vector<bool>> conditions;
    static std::vector<std::array<int, 3>> Indices() {
        std::vector<std::array<int, 3>> out;
        for (int h = -4; h <= 4; ++h)
            for (int k = -4; k <= 4; ++k)
                for (int l = -4; l <= 4; ++l)
                    if (h != 0 || k != 0 || l != 0) out.push_back({h, k, l});
        return out;
    }
};

inline std::vector<bool> Absence_Flags(const std::string& hex) {
    std::vector<bool> bits;
    for (const char c : hex) {
        const int v = std::stoi(std::string(1, c), nullptr, 16);
        for (int b = 3; b >= 0; --b) bits.push_back(((v >> b) & 1) != 0);
    }
    bits.resize(Cctbx_Absences::Indices().size());
    return bits;
}

inline Cctbx_Absences Read_Cctbx_Absences() {
    Cctbx_Absences out;
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/extinction_settings.txt");
    std::string line;
    bool conditions = false;
    while (std::getline(in, line)) {
        if (line == "CONDITIONS") {
            conditions = true;
            continue;
        }
        std::istringstream fields(line);
        if (conditions) {
            std::string name, hex;
            fields >> name >> hex;
            out.conditions[name] = Absence_Flags(hex);
            continue;
        }
        Cctbx_Absences::Setting s;
        std::string hex;
        fields >> s.row >> s.it >> hex;
        std::getline(fields >> std::ws, s.hall);
        s.absent = Absence_Flags(hex);
        out.settings.push_back(std::move(s));
    }
    return out;
}

class Analysis_Test : public Report_Test {
  protected:
    void SetUp() override {
        Report_Test::SetUp();
        using namespace Calculator;
        Shared_State().HKL_ARRAYS = Hkl_Arrays{};
        Shared_State().EXTI_SEARCH_DATA = Exti_Search_Data{};
        Shared_State().SETTINGS_DATA.SEARCH_I_sig = 3.0f;
        Shared_State().SETTINGS_DATA.SEARCH_threshold = 0.03f;
        Shared_State().SETTINGS_DATA.VERNADIN_author = "T. Author";
        DEF_HKL_RULE();
    }

    // The reflections as the reader leaves them: arrays of a larger extent, the first entries
    // filled, the count set, the FILE flag on.
    static void Load(const std::vector<Reflection>& list, std::size_t extent = 0) {
        using namespace Calculator;
        Hkl_Arrays& a = Shared_State().HKL_ARRAYS;
        const std::size_t n = std::max(extent, list.size() + 3);
        a = Hkl_Arrays{};
        a.allocated = true;
        a.h.assign(n, 0);
        a.k.assign(n, 0);
        a.l.assign(n, 0);
        a.F2.assign(n, 0.0f);
        a.sig_F2.assign(n, 0.0f);
        a.HKL_good.assign(n, 7);
        a.HKL_search_ok.assign(n, 0);
        for (std::size_t i = 0; i < list.size(); ++i) {
            a.h[i] = list[i].h;
            a.k[i] = list[i].k;
            a.l[i] = list[i].l;
            a.F2[i] = list[i].F2;
            a.sig_F2[i] = list[i].sig;
        }
        a.hkl_count = static_cast<int>(list.size());
        Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = true;
        Shared_State().KEYWORD_FLAGS.HKL_DATA_LOADED = true;
    }
};

}  // namespace Calculator_Test
