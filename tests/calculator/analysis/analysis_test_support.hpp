// Shared set-up of the extinction and space-group search tests: the report fixture with the
// reflection arrays and the search settings at their start-up values, and a loader that fills
// the reflection arrays directly.
#pragma once

#include <cstddef>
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
