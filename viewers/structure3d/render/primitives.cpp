// The four primitive display lists built from GLU quadrics, each lying along +x, and the
// tessellation and moment-arrow proportions that their rebuilds follow.
#include "viewers/structure3d/render/primitives.hpp"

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
    With_Quadric([&](GLUquadric* quadric) {
        glPushMatrix();
        glTranslatef(Arrow_Offset, 0.0f, 0.0f);
        glPushMatrix();
        Turn_Onto_X();
        Back_Disk(quadric, Shaft_Radius, slices, stacks);
        Outside_Cylinder(quadric, Shaft_Radius, Shaft_Radius, Shaft_Length, slices, stacks);
        glTranslatef(0.0f, 0.0f, static_cast<float>(Shaft_Length));
        Back_Disk(quadric, Head_Radius, slices, stacks);
        Outside_Cylinder(quadric, Head_Radius, Tip_Radius, 1.0 - Shaft_Length, slices, stacks);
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

void Build_Axis_Arrow_List() { Compile_Primitive(Axis_Arrow_List, [] { Draw_Axis_Arrow_Primitive(); }); }

void Build_Bond_Cylinder_List() {
    Compile_Primitive(Bond_Cylinder_List, [] { Draw_Bond_Cylinder_Primitive(Cylinder_Slices, Cylinder_Stacks); });
}

void Build_Moment_Arrow_List() {
    Compile_Primitive(Moment_Arrow_List, [] { Draw_Moment_Arrow_Primitive(Arrow_Slices, Arrow_Stacks); });
}

void Build_Atom_Sphere_List() {
    Compile_Primitive(Atom_Sphere_List, [] { Draw_Atom_Sphere_Primitive(Sphere_Slices); });
}

void Set_Fast_Quality() {
    Full_Quality = false;
    Arrow_Slices = Fast_Arrow_Slices;
    Arrow_Stacks = 1;
    Cylinder_Slices = Fast_Cylinder_Slices;
    Cylinder_Stacks = 1;
    Sphere_Slices = Fast_Sphere_Slices;
    Rebuild_Quality_Lists();
}

void Restore_Full_Quality() {
    Sphere_Slices = Saved_Sphere_Slices;
    Cylinder_Slices = Saved_Cylinder_Slices;
    Cylinder_Stacks = Saved_Cylinder_Stacks;
    Arrow_Slices = Saved_Arrow_Slices;
    Arrow_Stacks = Saved_Arrow_Stacks;
    Full_Quality = true;
    Rebuild_Quality_Lists();
}

void Set_Graphic_Quality(int n) {
    if (n < Fewest_Slices || n > Most_Slices) return;
    Saved_Sphere_Slices = Sphere_Slices = n;
    Saved_Cylinder_Slices = Cylinder_Slices = n;
    Saved_Arrow_Slices = Arrow_Slices = n;
    Cylinder_Stacks = Saved_Cylinder_Stacks;
    Arrow_Stacks = Saved_Arrow_Stacks;
    Full_Quality = true;
    Rebuild_Quality_Lists();
}

void Set_Moment_Shaft_Radius(int n) {
    if (n < Smallest_Proportion) return;
    Shaft_Radius = static_cast<float>(n) / 100.0f;
    Build_Moment_Arrow_List();
}

void Set_Moment_Head_Radius(int n) {
    if (n < Smallest_Proportion) return;
    const float radius = static_cast<float>(n) / 100.0f;
    if (radius < Shaft_Radius) return;
    Head_Radius = radius;
    Build_Moment_Arrow_List();
}

void Set_Moment_Head_Length(int n) {
    if (n < Smallest_Proportion || n > Largest_Head_Share) return;
    Shaft_Length = static_cast<float>(100 - n) / 100.0f;
    Build_Moment_Arrow_List();
}

}  // namespace Scenexa
