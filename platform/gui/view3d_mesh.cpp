// Building the retained 3D mesh: matrices, facets, solids of revolution, lines and texts.
#include "platform/gui/view3d.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Gui {

namespace {

// Builds the mesh piece by piece and offers the matrix, normal and bounds calculations that go
// with it. The builders append to the mesh and return the new index, and the solids return -1 for
// bad input. Sphere, cylinder and cone only make a profile; Add_Revolved turns it round the z
// axis, taking slopes from Step_Normal, vertices from Add_Ring and the facets that index them from
// Add_Band. Matrices are column-major and act on column vectors, so row r of column c is element 4
// * c + r.
constexpr double On_Axis = 1e-12;  // a profile radius this small lies on the axis

// Outward unit normal of the profile step a -> b in the (radius, height) plane: the solid lies
// on the left of the step, so the normal is the step's direction turned clockwise.
bool Step_Normal(const Profile_Point& a, const Profile_Point& b, double& nr, double& nh)
{
    const double dr = b.radius - a.radius, dh = b.height - a.height;
    const double length = std::hypot(dr, dh);
    // A step of no length, or one running along the axis, sweeps no surface. The outputs are then
    // left as they were and the callers add no facets for it.
    if (length == 0.0 || (a.radius <= On_Axis && b.radius <= On_Axis)) return false;
    // Clockwise turns (dr, dh) into (dh, -dr). A cylinder wall going straight up gives (1, 0),
    // pointing away from the axis; its base, going outwards, gives (0, -1), pointing down.
    nr = dh / length;
    nh = -dr / length;
    return true;
}

// Appends exactly one vertex and one normal per segment, even on the axis where the vertices
// coincide, so that Add_Band can reach vertex k of any ring by adding k to its start. With 4
// segments the angles are 0, 90, 180 and 270 degrees; the start is not repeated at 360.
void Add_Ring(Mesh_Object& object, double radius, double height, double nr, double nh,
              int segments)
{
    for (int k = 0; k < segments; ++k) {
        const double phi = 2.0 * std::numbers::pi * k / segments;
        const double c = std::cos(phi), s = std::sin(phi);
        object.vertices.push_back({radius * c, radius * s, height});
        object.normals.push_back({nr * c, nr * s, nh});
    }
}

// The ring of facets between two rings of vertices starting at indices a and b.
void Add_Band(Mesh_Object& object, int a, int b, bool a_on_axis, bool b_on_axis, int segments,
              int material)
{
    for (int k = 0; k < segments; ++k) {
        // The last facet closes the ring on its first vertices: with 8 segments, k = 7 is joined
        // to 0.
        const int k1 = (k + 1) % segments;
        Facet facet;
        facet.material = material;
        // A ring on the axis is a single point, so a quadrilateral there would have two equal
        // corners; a triangle is used instead. In all three cases the corners run counterclockwise
        // seen from outside, so Facet_Normal points outwards as well.
        if (a_on_axis) {
            facet.corner = {a + k, b + k1, b + k, 0};
            facet.count = 3;
        } else if (b_on_axis) {
            facet.corner = {a + k, a + k1, b + k, 0};
            facet.count = 3;
        } else {
            facet.corner = {a + k, a + k1, b + k1, b + k};
            facet.count = 4;
        }
        object.facets.push_back(facet);
    }
}

}  // namespace

// Values outside 0 to 255 are clamped first, so 300 gives 1.0 and -5 gives 0.0.
Colour Rgb_Colour(int red, int green, int blue)
{
    auto unit = [](int v) { return std::clamp(v, 0, 255) / 255.0; };
    return {unit(red), unit(green), unit(blue)};
}

// Red sits in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue. Bits above the lowest
// 24 are ignored.
Colour Packed_Colour(int rgb) { return Rgb_Colour(rgb & 255, (rgb >> 8) & 255, (rgb >> 16) & 255); }

Matrix_4 Identity_Matrix()
{
    Matrix_4 m{};
    m[0] = m[5] = m[10] = m[15] = 1.0;
    return m;
}

Matrix_4 Translation_Matrix(double dx, double dy, double dz)
{
    Matrix_4 m = Identity_Matrix();
    m[12] = dx;
    m[13] = dy;
    m[14] = dz;
    return m;
}

Matrix_4 Scaling_Matrix(double sx, double sy, double sz)
{
    Matrix_4 m = Identity_Matrix();
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    return m;
}

Matrix_4 Rotation_Matrix(int axis, double degrees)
{
    Matrix_4 m = Identity_Matrix();
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // The two axes turned, i then j, so that i goes towards j.
    int i = 0, j = 0;
    // Axes 1, 2 and 3 are x, y and z. Axis 2 turns z towards x, which keeps positive angles
    // right-handed like the other two. Any other number yields the identity.
    switch (axis) {
    case 1: i = 1; j = 2; break;
    case 2: i = 2; j = 0; break;
    case 3: i = 0; j = 1; break;
    default: return m;
    }
    // Column i receives the image of axis i. For axis 3 and 90 degrees, m[0] is about 0 and m[1]
    // is 1, so (1, 0, 0) goes to (0, 1, 0).
    m[4 * i + i] = c;
    m[4 * i + j] = s;
    m[4 * j + i] = -s;
    m[4 * j + j] = c;
    return m;
}

// The product applies b first and a second: Multiply(translation, rotation) turns a point about
// the origin and then moves it.
Matrix_4 Multiply(const Matrix_4& a, const Matrix_4& b)
{
    Matrix_4 m{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[4 * k + row] * b[4 * column + k];
            m[4 * column + row] = sum;
        }
    return m;
}

Vec3 Transform_Point(const Matrix_4& m, const Vec3& p)
{
    // For translations, rotations and scalings w is 1 and the division changes nothing; it matters
    // for projective matrices. A w of zero leaves the coordinates undivided.
    const double w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    const double scale = w != 0.0 ? 1.0 / w : 1.0;
    return {(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) * scale,
            (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) * scale,
            (m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]) * scale};
}

Material Plain_Material(const Colour& colour, double shininess)
{
    Material material;
    material.ambient = {colour.red * 0.3, colour.green * 0.3, colour.blue * 0.3};
    material.diffuse = colour;
    material.specular = {0.5, 0.5, 0.5};
    material.shininess = shininess;
    return material;
}

int Add_Material(Mesh& mesh, const Material& material)
{
    mesh.materials.push_back(material);
    return static_cast<int>(mesh.materials.size()) - 1;
}

// Keep the index rather than a reference to the object: adding another object may reallocate the
// vector and leave references dangling.
int Add_Object(Mesh& mesh, const Matrix_4& transform)
{
    Mesh_Object object;
    object.transform = transform;
    mesh.objects.push_back(std::move(object));
    return static_cast<int>(mesh.objects.size()) - 1;
}

bool Add_Facet(Mesh_Object& object, const std::vector<int>& corners, int material,
               const Colour& edge)
{
    std::size_t count = corners.size();
    // A closed outline such as {0, 1, 2, 3, 0} is taken as the quadrilateral 0, 1, 2, 3.
    if (count == 5 && corners[4] == corners[0]) count = 4;
    if (count < 3 || count > 4) return false;
    Facet facet;
    for (std::size_t k = 0; k < count; ++k) {
        // The vertices must be in the object before the facets that use them. A bad index returns
        // before the facet is appended, so the object stays unchanged.
        if (corners[k] < 0 || corners[k] >= static_cast<int>(object.vertices.size())) return false;
        facet.corner[k] = corners[k];
    }
    facet.count = static_cast<int>(count);
    facet.material = material;
    facet.edge = edge;
    object.facets.push_back(facet);
    return true;
}

Vec3 Facet_Normal(const Mesh_Object& object, const Facet& facet)
{
    const int n = static_cast<int>(object.vertices.size());
    // Facets can also be put into the object directly, without the index check in Add_Facet, so it
    // is repeated here; a bad index gives the zero vector.
    for (int k = 0; k < facet.count; ++k)
        if (facet.corner[k] < 0 || facet.corner[k] >= n) return {};
    // Newell's method: robust for a quadrilateral that is not quite planar.
    Vec3 normal;
    // The sum has twice the facet's area as its length and follows the right-hand rule: the unit
    // square (0,0), (1,0), (1,1), (0,1) at z = 0 sums to (0, 0, 2), hence the normal (0, 0, 1).
    for (int k = 0; k < facet.count; ++k) {
        const Vec3& p = object.vertices[facet.corner[k]];
        const Vec3& q = object.vertices[facet.corner[(k + 1) % facet.count]];
        normal.x += (p.y - q.y) * (p.z + q.z);
        normal.y += (p.z - q.z) * (p.x + q.x);
        normal.z += (p.x - q.x) * (p.y + q.y);
    }
    const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    // Corners that coincide or lie on one line span no area and have no direction to normalise.
    if (length == 0.0) return {};
    return {normal.x / length, normal.y / length, normal.z / length};
}

int Add_Revolved(Mesh& mesh, const std::vector<Profile_Point>& profile, int segments,
                 int material, const Matrix_4& transform, bool smooth)
{
    // All checks come before Add_Object, so a rejected profile leaves the mesh as it was. The
    // negated radius comparison also catches NaN, which a plain "less than zero" would let
    // through.
    if (profile.size() < 2 || segments < 3) return -1;
    for (const Profile_Point& p : profile)
        if (!(p.radius >= 0.0) || !std::isfinite(p.height)) return -1;
    const int index = Add_Object(mesh, transform);
    Mesh_Object& object = mesh.objects[index];
    const std::size_t steps = profile.size() - 1;
    // Neighbouring steps share no vertices, which keeps the edge between them sharp: each side has
    // its own normal at the same position.
    if (!smooth) {
        // Every step has rings of its own, carrying its own normal.
        for (std::size_t s = 0; s < steps; ++s) {
            const Profile_Point& a = profile[s];
            const Profile_Point& b = profile[s + 1];
            double nr = 0.0, nh = 0.0;
            if (!Step_Normal(a, b, nr, nh)) continue;
            const int first = static_cast<int>(object.vertices.size());
            Add_Ring(object, a.radius, a.height, nr, nh, segments);
            Add_Ring(object, b.radius, b.height, nr, nh, segments);
            Add_Band(object, first, first + segments, a.radius <= On_Axis, b.radius <= On_Axis,
                     segments, material);
        }
        return index;
    }
    // One ring per profile point; its normal is the mean of the neighbouring steps' normals,
    // and straight along the axis for a point on the axis (the poles of a sphere).
    std::vector<int> ring(profile.size(), -1);
    for (std::size_t p = 0; p < profile.size(); ++p) {
        double sum_r = 0.0, sum_h = 0.0, nr = 0.0, nh = 0.0;
        if (p > 0 && Step_Normal(profile[p - 1], profile[p], nr, nh)) {
            sum_r += nr;
            sum_h += nh;
        }
        if (p < steps && Step_Normal(profile[p], profile[p + 1], nr, nh)) {
            sum_r += nr;
            sum_h += nh;
        }
        // Without this a pole would take the slope of its one neighbouring step, giving its
        // coinciding vertices different normals and a visible point in the shading.
        if (profile[p].radius <= On_Axis && sum_h != 0.0) {
            sum_r = 0.0;
            sum_h = sum_h > 0.0 ? 1.0 : -1.0;
        }
        const double length = std::hypot(sum_r, sum_h);
        // Between a level step with normal (0, 1) and an upright one with (1, 0) the sum (1, 1)
        // becomes about (0.71, 0.71). Normals that cancel, or no usable step on either side, leave
        // zero.
        if (length > 0.0) {
            sum_r /= length;
            sum_h /= length;
        }
        ring[p] = static_cast<int>(object.vertices.size());
        Add_Ring(object, profile[p].radius, profile[p].height, sum_r, sum_h, segments);
    }
    // Rings exist for every profile point, even beside a skipped step, so both ring indices are
    // valid here.
    for (std::size_t s = 0; s < steps; ++s) {
        double nr = 0.0, nh = 0.0;
        if (!Step_Normal(profile[s], profile[s + 1], nr, nh)) continue;
        Add_Band(object, ring[s], ring[s + 1], profile[s].radius <= On_Axis,
                 profile[s + 1].radius <= On_Axis, segments, material);
    }
    return index;
}

int Add_Sphere(Mesh& mesh, const Vec3& centre, double radius, int segments, int stacks,
               int material)
{
    if (stacks < 2 || !(radius > 0.0)) return -1;
    std::vector<Profile_Point> profile;
    for (int k = 0; k <= stacks; ++k) {
        // Goes from the south pole to the north, -90, -45, 0, 45 and 90 degrees for 4 stacks. That
        // direction keeps the solid on the left of each step, as Step_Normal expects.
        const double theta = std::numbers::pi * (static_cast<double>(k) / stacks - 0.5);
        // The poles exactly on the axis.
        const double r = (k == 0 || k == stacks) ? 0.0 : radius * std::cos(theta);
        // In doubles cos(pi / 2) is about 6e-17, which a radius of 100000 would lift to 6e-12,
        // above On_Axis; the explicit zero makes the poles independent of size.
        profile.push_back({r, radius * std::sin(theta)});
    }
    return Add_Revolved(mesh, profile, segments, material,
                        Translation_Matrix(centre.x, centre.y, centre.z), true);
}

int Add_Cylinder(Mesh& mesh, double radius, double height, int segments, int material,
                 const Matrix_4& transform)
{
    if (!(radius > 0.0) || !(height > 0.0)) return -1;
    // The base lies at height 0 and the profile starts and ends on the axis, which closes both
    // caps. With 8 segments this makes 48 vertices and 24 facets: 8 triangles per cap and 8
    // quadrilaterals for the wall.
    return Add_Revolved(mesh, {{0.0, 0.0}, {radius, 0.0}, {radius, height}, {0.0, height}},
                        segments, material, transform, false);
}

int Add_Cone(Mesh& mesh, double radius, double height, int segments, int material,
             const Matrix_4& transform)
{
    if (!(radius > 0.0) || !(height > 0.0)) return -1;
    // Radius 3 and height 4 give the slanted side the normal (0.8, 0.6), outwards and up.
    return Add_Revolved(mesh, {{0.0, 0.0}, {radius, 0.0}, {0.0, height}}, segments, material,
                        transform, false);
}

int Add_Polyline(Mesh& mesh, const std::vector<Vec3>& points, int material, double width,
                 const Matrix_4& transform)
{
    const int index = Add_Object(mesh, transform);
    Mesh_Object& object = mesh.objects[index];
    object.vertices = points;
    Line_Strip strip;
    strip.material = material;
    strip.width = width;
    // The strip visits the points in the order given; nothing here joins the last to the first, so
    // a closed line must repeat its first point.
    for (std::size_t k = 0; k < points.size(); ++k) strip.vertex.push_back(static_cast<int>(k));
    object.lines.push_back(std::move(strip));
    return index;
}

int Add_Text(Mesh& mesh, const Text_3D& text, const Matrix_4& transform)
{
    const int index = Add_Object(mesh, transform);
    mesh.objects[index].texts.push_back(text);
    return index;
}

Mesh_Information Mesh_Info(const Mesh& mesh)
{
    Mesh_Information info;
    info.materials = static_cast<int>(mesh.materials.size());
    info.objects = static_cast<int>(mesh.objects.size());
    for (const Mesh_Object& object : mesh.objects) {
        info.vertices += static_cast<int>(object.vertices.size());
        info.facets += static_cast<int>(object.facets.size());
        info.lines += static_cast<int>(object.lines.size());
        info.texts += static_cast<int>(object.texts.size());
    }
    return info;
}

// Bounds are taken after each object's transform. For a mesh without vertices or texts the result
// is false and low and high are not written.
bool Mesh_Bounds(const Mesh& mesh, Vec3& low, Vec3& high)
{
    bool any = false;
    auto take = [&](const Vec3& p) {
        if (!any) {
            low = high = p;
            any = true;
            return;
        }
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    };
    for (const Mesh_Object& object : mesh.objects) {
        for (const Vec3& v : object.vertices) take(Transform_Point(object.transform, v));
        // Only the origin of a text counts, not the extent of its letters.
        for (const Text_3D& t : object.texts) take(Transform_Point(object.transform, t.origin));
    }
    return any;
}

std::string Save_3D_Model_File(const Mesh&, const std::string& path)
{
    return "3D model file format not available in this build: " + path;
}

}  // namespace Gui
