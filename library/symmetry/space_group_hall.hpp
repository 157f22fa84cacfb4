// Hall symbols: interpretation, group completion, generalised Hall symbol, identification.
#pragma once

#include "library/symmetry/space_group_record.hpp"
