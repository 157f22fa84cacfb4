// Single-precision 3-vector operations.
#include "viewers/structure3d/scene/vector_operations.hpp"

#include <cmath>

namespace Scenexa {

float Vector_Length_Real(const Vec3f& v) {
    const float sum = (v[0] * v[0] + v[1] * v[1]) + v[2] * v[2];
    return std::sqrt(sum);
}

Vec3f Unit_Vector_Real(const Vec3f& v) {
    // The length is taken once: (3, 0, 4) gives 5 and the result (0.6, 0, 0.8).
    const float length = Vector_Length_Real(v);
    return {v[0] / length, v[1] / length, v[2] / length};
}

// Zero for perpendicular vectors, negative past 90 degrees.
float Vector_Dot_Product_Real(const Vec3f& a, const Vec3f& b) {
    return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2];
}

}  // namespace Scenexa
