// The four primitive display lists built from GLU quadrics, each lying along +x, and the
// tessellation and moment-arrow proportions that their rebuilds follow.
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/render/render_state.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

namespace Scenexa {

namespace {

// The axis arrow's own tessellation and proportions, which no setting changes.
constexpr int Axis_Slices = 15;
constexpr double Axis_Base_Radius = 0.05;
constexpr double Axis_Shaft_Radius = 0.07;
constexpr double Axis_Shaft_Length = 0.7;
constexpr double Axis_Head_Radius = 0.27;
constexpr double Tip_Radius = 0.005;  // the cones end in a ring this wide, not in a point

// Coarse tessellation while a mouse button is held.
constexpr int Fast_Sphere_Slices = 6;
constexpr int Fast_Cylinder_Slices = 2;
constexpr int Fast_Arrow_Slices = 6;

constexpr int Fewest_Slices = 6;
constexpr int Most_Slices = 60;
constexpr int Smallest_Proportion = 5;
constexpr int Largest_Head_Share = 95;

// A GLU quadric for the geometry of one primitive, with smooth normals and filled faces; it
// lives for that one drawing. GLU that cannot make one leaves the geometry out.
template <class Geometry>
void With_Quadric(Geometry geometry) {
    GLUquadric* quadric = gluNewQuadric();
    if (quadric == nullptr) return;
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricDrawStyle(quadric, GLU_FILL);
    geometry(quadric);
    gluDeleteQuadric(quadric);
}

// Compiles one list under its name, getting the name on the first build. Nothing is compiled
// while no OpenGL context gives a name: the name stays 0, so that a later build retries.
template <class Geometry>
void Compile_Primitive(Display_List& list, Geometry geometry) {
    if (list == 0) list = glGenLists(1);
    if (list == 0) return;
    glNewList(list, GL_COMPILE);
    geometry();
    glEndList();
}

// A disk facing back along the primitive (the quadric's -z before the turn onto +x).
void Back_Disk(GLUquadric* quadric, double radius, int slices, int loops) {
    gluQuadricOrientation(quadric, GLU_INSIDE);
    gluDisk(quadric, 0.0, radius, slices, loops);
}

void Outside_Cylinder(GLUquadric* quadric, double base, double top, double height, int slices, int stacks) {
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
    gluCylinder(quadric, base, top, height, slices, stacks);
}

// The quadrics' z axis onto +x.
void Turn_Onto_X() { glRotatef(90.0f, 0.0f, 1.0f, 0.0f); }

void Rebuild_Quality_Lists() {
    Build_Atom_Sphere_List();
    Build_Moment_Arrow_List();
    Build_Bond_Cylinder_List();
}

}  // namespace

void Draw_Axis_Arrow_Primitive() {
    With_Quadric([](GLUquadric* quadric) {
        glPushMatrix();
        glTranslatef(-0.5f, 0.0f, 0.0f);
        glPushMatrix();
        Turn_Onto_X();
        Back_Disk(quadric, Axis_Base_Radius, Axis_Slices, 1);
        Outside_Cylinder(quadric, Axis_Shaft_Radius, Axis_Shaft_Radius, Axis_Shaft_Length, Axis_Slices, 1);
        glTranslatef(0.0f, 0.0f, static_cast<float>(Axis_Shaft_Length));
        Back_Disk(quadric, Axis_Head_Radius, Axis_Slices, 1);
        Outside_Cylinder(quadric, Axis_Head_Radius, Tip_Radius, 1.0 - Axis_Shaft_Length, Axis_Slices, 1);
        glPopMatrix();
        glPopMatrix();
    });
}

void Draw_Bond_Cylinder_Primitive(int slices, int stacks) {
    With_Quadric([&](GLUquadric* quadric) {
        glPushMatrix();
        Turn_Onto_X();
        Back_Disk(quadric, Cylinder_Radius, slices, stacks);
        Outside_Cylinder(quadric, Cylinder_Radius, Cylinder_Radius, 1.0, slices, stacks);
        glTranslatef(0.0f, 0.0f, 1.0f);
        Back_Disk(quadric, Cylinder_Radius, slices, stacks);
        glPopMatrix();
    });
}

void Draw_Moment_Arrow_Primitive(int slices, int stacks) {
    Render_State& render = Render_Part();
    With_Quadric([&](GLUquadric* quadric) {
        glPushMatrix();
        glTranslatef(render.Arrow_Offset, 0.0f, 0.0f);
        glPushMatrix();
        Turn_Onto_X();
        Back_Disk(quadric, render.Shaft_Radius, slices, stacks);
        Outside_Cylinder(quadric, render.Shaft_Radius, render.Shaft_Radius, render.Shaft_Length, slices, stacks);
        glTranslatef(0.0f, 0.0f, static_cast<float>(render.Shaft_Length));
        Back_Disk(quadric, render.Head_Radius, slices, stacks);
        Outside_Cylinder(quadric, render.Head_Radius, Tip_Radius, 1.0 - render.Shaft_Length, slices, stacks);
        glPopMatrix();
        glPopMatrix();
    });
}

void Draw_Atom_Sphere_Primitive(int slices) {
    With_Quadric([&](GLUquadric* quadric) {
        gluQuadricOrientation(quadric, GLU_OUTSIDE);
        gluSphere(quadric, Sphere_Radius, slices, slices);
    });
}

void Build_Axis_Arrow_List() { Compile_Primitive(Render_Part().Axis_Arrow_List, [] { Draw_Axis_Arrow_Primitive(); }); }

void Build_Bond_Cylinder_List() {
    Render_State& render = Render_Part();
    Compile_Primitive(render.Bond_Cylinder_List, [&render] { Draw_Bond_Cylinder_Primitive(render.Cylinder_Slices, render.Cylinder_Stacks); });
}

void Build_Moment_Arrow_List() {
    Render_State& render = Render_Part();
    Compile_Primitive(render.Moment_Arrow_List, [&render] { Draw_Moment_Arrow_Primitive(render.Arrow_Slices, render.Arrow_Stacks); });
}

void Build_Atom_Sphere_List() {
    Compile_Primitive(Render_Part().Atom_Sphere_List, [] { Draw_Atom_Sphere_Primitive(Render_Part().Sphere_Slices); });
}

void Set_Fast_Quality() {
    Render_State& render = Render_Part();
    render.Full_Quality = false;
    render.Arrow_Slices = Fast_Arrow_Slices;
    render.Arrow_Stacks = 1;
    render.Cylinder_Slices = Fast_Cylinder_Slices;
    render.Cylinder_Stacks = 1;
    render.Sphere_Slices = Fast_Sphere_Slices;
    Rebuild_Quality_Lists();
}

void Restore_Full_Quality() {
    Render_State& render = Render_Part();
    render.Sphere_Slices = render.Saved_Sphere_Slices;
    render.Cylinder_Slices = render.Saved_Cylinder_Slices;
    render.Cylinder_Stacks = render.Saved_Cylinder_Stacks;
    render.Arrow_Slices = render.Saved_Arrow_Slices;
    render.Arrow_Stacks = render.Saved_Arrow_Stacks;
    render.Full_Quality = true;
    Rebuild_Quality_Lists();
}

void Set_Graphic_Quality(int n) {
    Render_State& render = Render_Part();
    if (n < Fewest_Slices || n > Most_Slices) return;
    render.Saved_Sphere_Slices = render.Sphere_Slices = n;
    render.Saved_Cylinder_Slices = render.Cylinder_Slices = n;
    render.Saved_Arrow_Slices = render.Arrow_Slices = n;
    render.Cylinder_Stacks = render.Saved_Cylinder_Stacks;
    render.Arrow_Stacks = render.Saved_Arrow_Stacks;
    render.Full_Quality = true;
    Rebuild_Quality_Lists();
}

void Set_Moment_Shaft_Radius(int n) {
    if (n < Smallest_Proportion) return;
    Render_Part().Shaft_Radius = static_cast<float>(n) / 100.0f;
    Build_Moment_Arrow_List();
}

void Set_Moment_Head_Radius(int n) {
    if (n < Smallest_Proportion) return;
    const float radius = static_cast<float>(n) / 100.0f;
    if (radius < Render_Part().Shaft_Radius) return;
    Render_Part().Head_Radius = radius;
    Build_Moment_Arrow_List();
}

void Set_Moment_Head_Length(int n) {
    if (n < Smallest_Proportion || n > Largest_Head_Share) return;
    Render_Part().Shaft_Length = static_cast<float>(100 - n) / 100.0f;
    Build_Moment_Arrow_List();
}

}  // namespace Scenexa
