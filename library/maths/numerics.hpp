// The general numerical module: tolerances, trigonometry, sorting, linear algebra, splines.
#pragma once

#include "library/maths/numerics_state.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/numerics_integer.hpp"
#include "library/maths/numerics_norms.hpp"
#include "library/maths/numerics_splines.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "library/maths/numerics_matrix.hpp"
#include "library/maths/numerics_lu.hpp"
#include "library/maths/numerics_eigen.hpp"
#include "library/maths/numerics_rank.hpp"
#include "library/maths/numerics_svd.hpp"
