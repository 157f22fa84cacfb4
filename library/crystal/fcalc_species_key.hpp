// Keys of the X-ray form-factor table for the scattering symbols that files give atoms.
#pragma once

#include <string>
#include <string_view>

namespace LTMD_Fcalc {

// The key under which the X-ray form-factor table (and the electron factors built from it)
// holds a scattering symbol: the element in lower case, then for an ion its sign and charge.
// Files write ions with the charge before the sign ("Fe3+", "O2-", "Cl-"), the table after it
// ("fe+3", "o-2", "cl-1"); both forms give the table's key, a sign without digits meaning a
// charge of 1. Leading and trailing blanks are ignored; a symbol of any other form ("Fe3",
// "Fe2.5+") is returned in lower case as it is, and so matches no ion row.
std::string Scattering_Table_Key(std::string_view symbol);

}  // namespace LTMD_Fcalc
