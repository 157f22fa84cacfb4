// Cell metrics: placeholder translation unit until the cell module lands.
namespace LTMD_Unit_Cell {}
