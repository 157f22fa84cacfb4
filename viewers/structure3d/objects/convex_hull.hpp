// Three-dimensional convex hull of a point set (incremental construction), compiled as shaded
// triangular faces with optional edge lines into the display list being compiled. The records
// live in three circular doubly linked lists of the module; a call replaces the previous hull.
#pragma once

#include <array>
#include <span>
#include <string>

#include "viewers/structure3d/scene/element_table.hpp"
#include "viewers/structure3d/scene/vector_operations.hpp"

namespace Scenexa {

struct Hull_Edge;
struct Hull_Face;

struct Hull_Vertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;  // Cartesian input point
    int number = 0;                      // 1-based index in the input
    bool on_hull = false;
    bool processed = false;
    Hull_Edge* cone_edge = nullptr;  // edge to the point being inserted
    // The horizon edges at this vertex while a point is inserted (a simple horizon has 0 or 2).
    int horizon_count = 0;
    std::array<Hull_Edge*, 2> horizon{};
    Hull_Vertex* previous = nullptr;
    Hull_Vertex* next = nullptr;
};

struct Hull_Edge {
    std::array<Hull_Face*, 2> faces{};
    std::array<Hull_Vertex*, 2> ends{};
    Hull_Face* new_face = nullptr;  // face built on this edge during the current insertion
    bool remove = false;            // inside the region the inserted point sees
    Hull_Edge* previous = nullptr;
    Hull_Edge* next = nullptr;
};

struct Hull_Face {
    std::array<Hull_Edge*, 3> edges{};
    std::array<Hull_Vertex*, 3> vertices{};  // counter-clockwise from outside on the finished hull
    bool visible = false;                    // the inserted point sees it (and the face it sees most)
    bool facing = false;                     // the inserted point lies on its outer side
    Hull_Face* previous = nullptr;
    Hull_Face* next = nullptr;
};

// Builds the hull of the points and emits its faces (and edges when asked) as OpenGL calls;
// fewer than four points, or all collinear or coplanar, set the error pair and draw nothing.
// (Points come as 3-vectors, so the dimension check of a 3 x n array always passes.)
void chull3D(std::span<const Vec3f> points, const Colour4& face_colour, bool draw_edges,
             const Colour3& edge_colour, float edge_width);

// The construction alone, without drawing: clears the previous hull, sets the error pair and
// returns false when nothing can be built; the hull is then in the three lists.
bool Hull_Build(std::span<const Vec3f> points);
// True when the edge separates two faces of different planes (drawn as a line; the diagonal of
// a flat quadrilateral split into two triangles is not).
bool Hull_Edge_Drawn(const Hull_Edge* e);

// Steps of the construction.
void Hull_Clear();                        // frees every record, lists empty
void Hull_Read_Points(std::span<const Vec3f> points);  // one vertex per distinct point
void Hull_Seed();                         // first two faces and fourth point; error set when degenerate
void Hull_Insert_Points();                // adds the remaining points one by one
void Hull_Add_Point(Hull_Vertex* p);      // cone of new faces from the horizon to p (none when inside)
Hull_Face* Hull_Attach_Face(Hull_Edge* e, Hull_Vertex* p);  // the cone face on e towards p
void Hull_Tidy(Hull_Vertex*& next);       // drops covered faces, inner edges and vertices (may move next)
// A face on three vertices, with its edges; fold gives the neighbour whose orientation it takes.
Hull_Face* Hull_Make_Triangle(Hull_Vertex* v0, Hull_Vertex* v1, Hull_Vertex* v2, Hull_Face* fold = nullptr);
// Six times the signed volume of the tetrahedron of face f and point p (> 0: p sees f).
float Hull_Signed_Volume(const Hull_Face* f, const Hull_Vertex* p);
bool Hull_Collinear(const Hull_Vertex* a, const Hull_Vertex* b, const Hull_Vertex* c);
// New records, zeroed and appended at the tail of their list.
Hull_Vertex* Hull_New_Vertex();
Hull_Edge* Hull_New_Edge();
Hull_Face* Hull_New_Face();

}  // namespace Scenexa
