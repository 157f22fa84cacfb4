// Chemical and scattering tables: placeholder translation unit until the tables land.
namespace LTMD_Element_Scattering_Data {}
