// Incremental three-dimensional convex hull: a seed of two back-to-back triangles, then every
// other point in turn; the faces a point sees are removed and the point is joined to the horizon
// by a cone of new triangles. The records live in the module's three circular lists; records
// taken out of a list stay allocated until the next clear, so no stale reference can dangle.
#include "viewers/structure3d/objects/convex_hull.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"

#include <GL/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "library/maths/vector_products.hpp"

namespace Scenexa {

namespace {

// Appends a record before the head of its circular list (it becomes the head of an empty list).
template <class Record> void Append(Record*& head, Record* r) {
    if (head == nullptr) {
        head = r;
        r->next = r;
        r->previous = r;
        return;
    }
    r->next = head;
    r->previous = head->previous;
    head->previous->next = r;
    head->previous = r;
}

template <class Record> void Unlink(Record*& head, Record* r) {
    if (r->next == r) {
        head = nullptr;
    } else {
        r->previous->next = r->next;
        r->next->previous = r->previous;
        if (head == r) head = r->next;
    }
    r->next = nullptr;
    r->previous = nullptr;
}

void Take_Out(Hull_Edge* e) {
    for (Hull_Face* f : e->faces)
        if (f != nullptr)
            for (Hull_Edge*& fe : f->edges)
                if (fe == e) fe = nullptr;
    Unlink(Objects_Part().Hull_Edges, e);
}

void Take_Out(Hull_Face* f) {
    for (Hull_Edge* e : f->edges)
        if (e != nullptr)
            for (Hull_Face*& ef : e->faces)
                if (ef == f) ef = nullptr;
    Unlink(Objects_Part().Hull_Faces, f);
}

void Take_Out(Hull_Vertex* v) { Unlink(Objects_Part().Hull_Vertices, v); }

// Takes out every marked record: the head while it is marked, then one walk over the rest.
// before_removal sees each record just before it goes.
template <class Record, class Marked, class Before>
void Take_Out_Marked(Record*& head, Marked marked, Before before_removal) {
    while (head != nullptr && marked(head)) {
        before_removal(head);
        Take_Out(head);
    }
    if (head == nullptr) return;
    Record* r = head->next;
    while (r != head) {
        Record* following = r->next;
        if (marked(r)) {
            before_removal(r);
            Take_Out(r);
        }
        r = following;
    }
}

template <class Record, class Action> void For_Each(Record* head, Action action) {
    if (head == nullptr) return;
    Record* r = head;
    do {
        Record* following = r->next;
        action(r);
        r = following;
    } while (r != head);
}

Vec3f Point(const Hull_Vertex* v) { return {v->x, v->y, v->z}; }

Vec3f Face_Normal(const Hull_Face* f) {
    const Vec3f a = Point(f->vertices[0]), b = Point(f->vertices[1]), c = Point(f->vertices[2]);
    return LTMD_Vector_Geometry::Vector_Cross_Product_Real({b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                                                           {c[0] - b[0], c[1] - b[1], c[2] - b[2]});
}

// The coordinates of a point as integers that order the points and are equal exactly when the
// coordinates compare equal (the two zeros made one; a NaN never equals anything, which the
// comparison of the neighbours in that order keeps).
std::array<std::uint32_t, 3> Order_Key(const Vec3f& p) {
    std::array<std::uint32_t, 3> key{};
    for (int k = 0; k < 3; ++k) key[k] = std::bit_cast<std::uint32_t>(p[k] == 0.0f ? 0.0f : p[k]);
    return key;
}

// For each point, whether an earlier point has its coordinates. A copy adds nothing to the hull,
// but rounding can let it see faces whose planes pass close to it: a polyhedron whose bond ends
// came many times over then joined a cone of slivers to the hull for every copy. Copies side by
// side also left no three neighbours in the list to start the hull from.
std::vector<bool> Repeats_Earlier_Point(std::span<const Vec3f> points) {
    std::vector<std::pair<std::array<std::uint32_t, 3>, std::size_t>> order(points.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = {Order_Key(points[i]), i};
    std::sort(order.begin(), order.end());
    std::vector<bool> repeat(points.size(), false);
    for (std::size_t k = 1; k < order.size(); ++k) {
        const Vec3f& p = points[order[k].second];
        const Vec3f& q = points[order[k - 1].second];
        // Equal points sort together, the first of them in the input ahead.
        if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) repeat[order[k].second] = true;
    }
    return repeat;
}

}  // namespace

Hull_Vertex* Hull_New_Vertex() {
    Objects_State& objects = Objects_Part();
    objects.Vertex_Store.push_back(std::make_unique<Hull_Vertex>());
    Append(objects.Hull_Vertices, objects.Vertex_Store.back().get());
    return objects.Vertex_Store.back().get();
}

Hull_Edge* Hull_New_Edge() {
    Objects_State& objects = Objects_Part();
    objects.Edge_Store.push_back(std::make_unique<Hull_Edge>());
    Append(objects.Hull_Edges, objects.Edge_Store.back().get());
    return objects.Edge_Store.back().get();
}

Hull_Face* Hull_New_Face() {
    Objects_State& objects = Objects_Part();
    objects.Face_Store.push_back(std::make_unique<Hull_Face>());
    Append(objects.Hull_Faces, objects.Face_Store.back().get());
    return objects.Face_Store.back().get();
}

void Hull_Clear() {
    Objects_State& objects = Objects_Part();
    objects.Hull_Vertices = nullptr;
    objects.Hull_Edges = nullptr;
    objects.Hull_Faces = nullptr;
    objects.Edge_Store.clear();
    objects.Face_Store.clear();
    objects.Vertex_Store.clear();
}

void Hull_Read_Points(std::span<const Vec3f> points) {
    const std::vector<bool> repeat = Repeats_Earlier_Point(points);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (repeat[i]) continue;
        Hull_Vertex* v = Hull_New_Vertex();
        v->x = points[i][0];
        v->y = points[i][1];
        v->z = points[i][2];
        v->number = static_cast<int>(i) + 1;
    }
}

namespace {

// In double precision: the differences of single-precision coordinates are exact there, and the
// sign of the volume holds for points far closer to a face's plane than single precision tells
// apart. Wrong signs on nearly coplanar points turned faces inside out.
double Signed_Volume(const Hull_Face* f, const Hull_Vertex* p) {
    const double ax = double(f->vertices[0]->x) - p->x, ay = double(f->vertices[0]->y) - p->y,
                 az = double(f->vertices[0]->z) - p->z;
    const double bx = double(f->vertices[1]->x) - p->x, by = double(f->vertices[1]->y) - p->y,
                 bz = double(f->vertices[1]->z) - p->z;
    const double cx = double(f->vertices[2]->x) - p->x, cy = double(f->vertices[2]->y) - p->y,
                 cz = double(f->vertices[2]->z) - p->z;
    return ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx);
}

}  // namespace

float Hull_Signed_Volume(const Hull_Face* f, const Hull_Vertex* p) { return static_cast<float>(Signed_Volume(f, p)); }

namespace {

// The signed distance of p from the plane of f (negative on the outer side), in double
// precision. Visibility is judged by distance against the hull's tolerance, not by the sign of
// the volume: points that are coplanar exactly but not in single precision (a face centre and
// the corners of a cube turned in space) then count as on the face's plane, and no cone face
// is built on a horizon edge that the point lies on one line with, a sliver whose normal
// rounding turns any way and which later points were judged against.
double Signed_Distance(const Hull_Face* f, const Hull_Vertex* p) {
    const Hull_Vertex* a = f->vertices[0];
    const Hull_Vertex* b = f->vertices[1];
    const Hull_Vertex* c = f->vertices[2];
    const double ux = double(b->x) - a->x, uy = double(b->y) - a->y, uz = double(b->z) - a->z;
    const double vx = double(c->x) - a->x, vy = double(c->y) - a->y, vz = double(c->z) - a->z;
    const double twice_area = std::hypot(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx);
    return twice_area > 0.0 ? Signed_Volume(f, p) / twice_area : 0.0;
}

// A small part of the extent of the points: rounding of single-precision coordinates lies far
// below it, a point this close to a plane is on it for every picture.
double Tolerance_For(std::span<const Vec3f> points) {
    Vec3f low = points[0], high = points[0];
    for (const Vec3f& p : points)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
        }
    const double extent = std::hypot(double(high[0]) - low[0], double(high[1]) - low[1], double(high[2]) - low[2]);
    return 1e-5 * extent;
}

}  // namespace

// Collinear when one of the points lies within the hull's tolerance of the line through the
// other two (the longest side's line: the one its opposite corner is measured from best).
bool Hull_Collinear(const Hull_Vertex* a, const Hull_Vertex* b, const Hull_Vertex* c) {
    const double bx = double(b->x) - a->x, by = double(b->y) - a->y, bz = double(b->z) - a->z;
    const double cx = double(c->x) - a->x, cy = double(c->y) - a->y, cz = double(c->z) - a->z;
    const double twice_area = std::hypot(by * cz - bz * cy, bz * cx - cz * bx, cy * bx - by * cx);
    const double longest = std::max({std::hypot(bx, by, bz), std::hypot(cx, cy, cz),
                                     std::hypot(cx - bx, cy - by, cz - bz)});
    if (longest == 0.0) return true;
    const double tolerance = std::max(Objects_Part().Hull_Tolerance, 1e-12);
    return twice_area / longest <= tolerance;
}

Hull_Face* Hull_Make_Triangle(Hull_Vertex* v0, Hull_Vertex* v1, Hull_Vertex* v2, Hull_Face* fold) {
    Hull_Edge *e0, *e1, *e2;
    if (fold == nullptr) {
        e0 = Hull_New_Edge();
        e1 = Hull_New_Edge();
        e2 = Hull_New_Edge();
    } else {
        e0 = fold->edges[2];
        e1 = fold->edges[1];
        e2 = fold->edges[0];
    }
    e0->ends = {v0, v1};
    e1->ends = {v1, v2};
    e2->ends = {v2, v0};
    Hull_Face* f = Hull_New_Face();
    f->edges = {e0, e1, e2};
    f->vertices = {v0, v1, v2};
    e0->faces[0] = f;
    e1->faces[0] = f;
    e2->faces[0] = f;
    return f;
}

void Hull_Seed() {
    Objects_State& objects = Objects_Part();
    Hull_Vertex* v = objects.Hull_Vertices;
    if (v == nullptr) return;
    while (Hull_Collinear(v, v->next, v->next->next)) {
        v = v->next;
        if (v == objects.Hull_Vertices) {
            objects.Hull_Error = true;
            objects.Hull_Error_Message = "All points are colinear.";
            return;
        }
    }
    Hull_Vertex* v0 = v;
    Hull_Vertex* v1 = v0->next;
    Hull_Vertex* v2 = v1->next;
    v0->processed = v1->processed = v2->processed = true;

    Hull_Face* f0 = Hull_Make_Triangle(v0, v1, v2);
    Hull_Face* f1 = Hull_Make_Triangle(v2, v1, v0, f0);
    for (Hull_Edge* e : f0->edges) e->faces[1] = f1;
    for (Hull_Edge* e : f1->edges) e->faces[1] = f0;

    Hull_Vertex* p = v2->next;
    while (std::fabs(Signed_Distance(f0, p)) <= objects.Hull_Tolerance) {
        p = p->next;
        if (p == v0) {
            objects.Hull_Error = true;
            objects.Hull_Error_Message = "The Hull is coplanar.";
            return;
        }
    }
    objects.Hull_Vertices = p;
}

Hull_Face* Hull_Attach_Face(Hull_Edge* e, Hull_Vertex* p) {
    std::array<Hull_Edge*, 2> cone{};
    for (int i = 0; i < 2; ++i) {
        Hull_Vertex* end = e->ends[i];
        if (end->cone_edge != nullptr) {
            cone[i] = end->cone_edge;
        } else {
            cone[i] = Hull_New_Edge();
            cone[i]->ends = {end, p};
            end->cone_edge = cone[i];
        }
    }
    Hull_Face* nf = Hull_New_Face();
    nf->edges = {e, cone[0], cone[1]};

    Hull_Face* fv = (e->faces[0] != nullptr && e->faces[0]->visible) ? e->faces[0] : e->faces[1];
    int i = 0;
    while (i < 3 && fv->vertices[i] != e->ends[0]) ++i;
    if (i < 3 && fv->vertices[(i + 1) % 3] == e->ends[1]) {
        nf->vertices = {e->ends[0], e->ends[1], p};
        std::swap(nf->edges[1], nf->edges[2]);
    } else {
        nf->vertices = {e->ends[1], e->ends[0], p};
    }
    for (Hull_Edge* ce : cone) {
        if (ce->faces[0] == nullptr)
            ce->faces[0] = nf;
        else if (ce->faces[1] == nullptr)
            ce->faces[1] = nf;
    }
    e->new_face = nf;
    return nf;
}

namespace {

Hull_Face* Other_Face(const Hull_Edge* e, const Hull_Face* f) { return e->faces[0] == f ? e->faces[1] : e->faces[0]; }

// Marks visible the faces p lies outside of that join the face it lies farthest outside of
// across edges. Exactly, a point outside a convex hull sees one patch of faces; rounding on
// nearly coplanar faces can let it see faces apart from that patch, to which no cone can join.
void Mark_Visible_Patch(Hull_Face* deepest) {
    std::vector<Hull_Face*>& stack = Objects_Part().Hull_Face_Stack;
    stack.clear();
    deepest->visible = true;
    stack.push_back(deepest);
    while (!stack.empty()) {
        Hull_Face* f = stack.back();
        stack.pop_back();
        for (Hull_Edge* e : f->edges) {
            Hull_Face* g = e == nullptr ? nullptr : Other_Face(e, f);
            if (g != nullptr && g->facing && !g->visible) {
                g->visible = true;
                stack.push_back(g);
            }
        }
    }
}

bool On_Horizon(const Hull_Edge* e) {
    const bool a0 = e->faces[0] != nullptr && e->faces[0]->visible;
    const bool a1 = e->faces[1] != nullptr && e->faces[1]->visible;
    return a0 != a1;
}

// Whether the edges between visible and hidden faces form one closed loop through distinct
// vertices: only then does the cone on them close the hull. A patch with a hidden face inside
// it, or two parts meeting at a vertex, gives more loops or a vertex on four such edges.
bool Horizon_Is_One_Loop() {
    Objects_State& objects = Objects_Part();
    int count = 0;
    bool simple = true;
    Hull_Edge* first = nullptr;
    For_Each(objects.Hull_Edges, [&](Hull_Edge* e) {
        if (!On_Horizon(e)) return;
        ++count;
        if (first == nullptr) first = e;
        for (Hull_Vertex* end : e->ends) {
            if (end->horizon_count < 2)
                end->horizon[std::size_t(end->horizon_count)] = e;
            else
                simple = false;
            ++end->horizon_count;
        }
    });
    if (simple && first != nullptr) {
        // Walk the loop from the first edge and count its edges.
        int walked = 0;
        const Hull_Edge* e = first;
        const Hull_Vertex* at = first->ends[1];
        do {
            ++walked;
            if (at->horizon_count != 2) {
                simple = false;
                break;
            }
            e = at->horizon[0] == e ? at->horizon[1] : at->horizon[0];
            at = e->ends[0] == at ? e->ends[1] : e->ends[0];
        } while (e != first && walked <= count);
        simple = simple && walked == count;
    }
    For_Each(objects.Hull_Edges, [](Hull_Edge* e) {
        for (Hull_Vertex* end : e->ends) {
            end->horizon_count = 0;
            end->horizon = {};
        }
    });
    return simple && first != nullptr;
}

}  // namespace

void Hull_Add_Point(Hull_Vertex* p) {
    Objects_State& objects = Objects_Part();
    Hull_Face* deepest = nullptr;
    double deepest_distance = 0.0;
    const double tolerance = objects.Hull_Tolerance;
    For_Each(objects.Hull_Faces, [&](Hull_Face* f) {
        const double distance = Signed_Distance(f, p);
        f->facing = distance < -tolerance;
        f->visible = false;
        if (f->facing && distance < deepest_distance) {
            deepest_distance = distance;
            deepest = f;
        }
    });
    if (deepest != nullptr) Mark_Visible_Patch(deepest);
    // Inside (or on) the hull: no face seen. A point that rounding lets see every face of a
    // closed hull, or a patch whose border is no single loop, cannot be joined to a horizon: it
    // is dropped, keeping the hull built so far closed (it lies within the tolerance of its surface).
    if (deepest == nullptr || !Horizon_Is_One_Loop()) {
        For_Each(objects.Hull_Faces, [](Hull_Face* f) { f->visible = f->facing = false; });
        p->on_hull = false;
        return;
    }
    For_Each(objects.Hull_Faces, [](Hull_Face* f) { f->facing = false; });
    Hull_Edge* e = objects.Hull_Edges;
    do {
        Hull_Edge* following = e->next;
        const bool a0 = e->faces[0] != nullptr && e->faces[0]->visible;
        const bool a1 = e->faces[1] != nullptr && e->faces[1]->visible;
        if (a0 && a1)
            e->remove = true;
        else if (a0 || a1)
            Hull_Attach_Face(e, p);
        e = following;
    } while (e != objects.Hull_Edges);
}

void Hull_Tidy(Hull_Vertex*& next) {
    Objects_State& objects = Objects_Part();
    For_Each(objects.Hull_Edges, [](Hull_Edge* e) {
        if (e->new_face == nullptr) return;
        if (e->faces[0] != nullptr && e->faces[0]->visible)
            e->faces[0] = e->new_face;
        else
            e->faces[1] = e->new_face;
        e->new_face = nullptr;
    });
    Take_Out_Marked(objects.Hull_Edges, [](const Hull_Edge* e) { return e->remove; }, [](Hull_Edge*) {});
    Take_Out_Marked(objects.Hull_Faces, [](const Hull_Face* f) { return f->visible; }, [](Hull_Face*) {});

    For_Each(objects.Hull_Edges, [](Hull_Edge* e) {
        for (Hull_Vertex* end : e->ends) {
            end->on_hull = true;
            end->cone_edge = nullptr;
        }
    });
    Take_Out_Marked(
        objects.Hull_Vertices, [](const Hull_Vertex* v) { return v->processed && !v->on_hull; },
        [&next](Hull_Vertex* v) {
            if (v == next) next = v->next == v ? nullptr : v->next;
        });
    For_Each(objects.Hull_Vertices, [](Hull_Vertex* v) {
        v->cone_edge = nullptr;
        v->on_hull = false;
    });
}

void Hull_Insert_Points() {
    Objects_State& objects = Objects_Part();
    Hull_Vertex* v = objects.Hull_Vertices;
    if (v == nullptr) return;
    do {
        Hull_Vertex* next = v->next;
        if (!v->processed) {
            v->processed = true;
            Hull_Add_Point(v);
            Hull_Tidy(next);
        }
        v = next;
    } while (v != nullptr && objects.Hull_Vertices != nullptr && v != objects.Hull_Vertices);
}

bool Hull_Build(std::span<const Vec3f> points) {
    Objects_State& objects = Objects_Part();
    Hull_Clear();
    objects.Hull_Error = false;
    if (points.size() < 4) {
        objects.Hull_Error = true;
        objects.Hull_Error_Message = " At least 4 points are required for 3D convex Hull";
        return false;
    }
    objects.Hull_Tolerance = Tolerance_For(points);
    Hull_Read_Points(points);
    Hull_Seed();
    if (objects.Hull_Error) return false;
    Hull_Insert_Points();
    return true;
}

bool Hull_Edge_Drawn(const Hull_Edge* e) {
    if (e->faces[0] == nullptr || e->faces[1] == nullptr) return false;
    const Vec3f u0 = Unit_Vector_Real(Face_Normal(e->faces[0]));
    const Vec3f u1 = Unit_Vector_Real(Face_Normal(e->faces[1]));
    for (int i = 0; i < 3; ++i)
        if (std::fabs(u0[i] - u1[i]) > 0.01f) return true;
    return false;
}

void chull3D(std::span<const Vec3f> points, const Colour4& face_colour, bool draw_edges,
             const Colour3& edge_colour, float edge_width) {
    if (!Hull_Build(points)) return;

    For_Each(Objects_Part().Hull_Faces, [&](Hull_Face* f) {
        const Vec3f n = Face_Normal(f);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, face_colour.data());
        glBegin(GL_TRIANGLES);
        glNormal3fv(n.data());
        for (const Hull_Vertex* v : f->vertices) glVertex3f(v->x, v->y, v->z);
        glEnd();
    });
    if (!draw_edges) return;
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glLineWidth(edge_width);
    glColor3fv(edge_colour.data());
    For_Each(Objects_Part().Hull_Edges, [](Hull_Edge* e) {
        if (!Hull_Edge_Drawn(e)) return;
        glBegin(GL_LINES);
        glVertex3f(e->ends[0]->x, e->ends[0]->y, e->ends[0]->z);
        glVertex3f(e->ends[1]->x, e->ends[1]->y, e->ends[1]->z);
        glEnd();
    });
    glPopAttrib();
}

}  // namespace Scenexa
