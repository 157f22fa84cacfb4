// Incremental three-dimensional convex hull: a seed of two back-to-back triangles, then every
// other point in turn; the faces a point sees are removed and the point is joined to the horizon
// by a cone of new triangles. The records live in the module's three circular lists; records
// taken out of a list stay allocated until the next clear, so no stale reference can dangle.
#include "viewers/structure3d/objects/convex_hull.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"

#include <GL/gl.h>

#include <cmath>
#include <memory>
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

// True when p has the coordinates of a point inserted before it (seed points included). Such a
// point adds nothing: it is a vertex of the hull, or inside a hull that has only grown since. But
// rounding can let it see faces whose planes pass close to it, and a polyhedron whose bond ends
// came many times over then joined a cone of slivers to the hull for every copy, growing to tens
// of thousands of faces. The records of dropped points stay in the store until the next clear.
bool Repeats_Inserted_Point(const Hull_Vertex* p) {
    for (const std::unique_ptr<Hull_Vertex>& v : Objects_Part().Vertex_Store)
        if (v.get() != p && v->processed && v->x == p->x && v->y == p->y && v->z == p->z) return true;
    return false;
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
    int number = 0;
    for (const Vec3f& p : points) {
        Hull_Vertex* v = Hull_New_Vertex();
        v->x = p[0];
        v->y = p[1];
        v->z = p[2];
        v->number = ++number;
    }
}

float Hull_Signed_Volume(const Hull_Face* f, const Hull_Vertex* p) {
    const float ax = f->vertices[0]->x - p->x, ay = f->vertices[0]->y - p->y, az = f->vertices[0]->z - p->z;
    const float bx = f->vertices[1]->x - p->x, by = f->vertices[1]->y - p->y, bz = f->vertices[1]->z - p->z;
    const float cx = f->vertices[2]->x - p->x, cy = f->vertices[2]->y - p->y, cz = f->vertices[2]->z - p->z;
    return ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx);
}

bool Hull_Collinear(const Hull_Vertex* a, const Hull_Vertex* b, const Hull_Vertex* c) {
    const float bx = b->x - a->x, by = b->y - a->y, bz = b->z - a->z;
    const float cx = c->x - a->x, cy = c->y - a->y, cz = c->z - a->z;
    return std::fabs(by * cz - bz * cy) < 1e-4f && std::fabs(bz * cx - cz * bx) < 1e-4f &&
           std::fabs(cy * bx - by * cx) < 1e-4f;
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
    while (std::fabs(Hull_Signed_Volume(f0, p)) <= 1e-5f) {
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

void Hull_Add_Point(Hull_Vertex* p) {
    Objects_State& objects = Objects_Part();
    if (Repeats_Inserted_Point(p)) {
        p->on_hull = false;
        return;
    }
    bool any_visible = false, all_visible = true;
    For_Each(objects.Hull_Faces, [&](Hull_Face* f) {
        if (Hull_Signed_Volume(f, p) < 0.0f) {
            f->visible = true;
            any_visible = true;
        } else {
            all_visible = false;
        }
    });
    if (!any_visible || all_visible) {
        // Inside (or on) the hull. A point that rounding lets see every face of a closed hull
        // cannot be joined to a horizon: it is dropped too, keeping the hull built so far.
        For_Each(objects.Hull_Faces, [](Hull_Face* f) { f->visible = false; });
        p->on_hull = false;
        return;
    }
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
