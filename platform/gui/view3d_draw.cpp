// Fixed-function OpenGL drawing of the retained mesh: camera, lights, facets in the render
// modes, lines and texts (each text a textured quad made with the kit's own font renderer).
#include "platform/gui/view3d_draw.hpp"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Gui::View3d_Detail {

namespace {

// Kept at namespace scope so that Material_Of can hand out a reference to it that stays valid
// after the call.
const Material Default_Material = Plain_Material({0.75, 0.75, 0.75});

// Accepts any index, negative ones included, so callers pass a facet's, line's or text's material
// unchecked. Otherwise the reference points into mesh.materials and lasts only until that vector
// changes.
const Material& Material_Of(const Mesh& mesh, int index)
{
    if (index < 0 || index >= static_cast<int>(mesh.materials.size())) return Default_Material;
    return mesh.materials[index];
}

bool Is_Transparent(const Material& m) { return m.transparency > 0.0; }

// Sets the material twice over: as lighting parameters for the lit modes, and as the current
// colour for what is drawn with lighting off (Solid_Unlit, lines and texts). A transparency of
// 0.25 gives alpha 0.75, which takes effect only while blending is on.
void Apply_Material(const Material& m)
{
    const float alpha = static_cast<float>(std::clamp(1.0 - m.transparency, 0.0, 1.0));
    auto put = [alpha](GLenum what, const Colour& c) {
        const GLfloat v[4] = {static_cast<GLfloat>(c.red), static_cast<GLfloat>(c.green),
                              static_cast<GLfloat>(c.blue), alpha};
        glMaterialfv(GL_FRONT_AND_BACK, what, v);
    };
    put(GL_AMBIENT, m.ambient);
    put(GL_DIFFUSE, m.diffuse);
    put(GL_SPECULAR, m.specular);
    // OpenGL rejects an exponent outside 0 to 128 and keeps the previous one, so without the clamp
    // this material would shine like the one applied before it.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS,
                static_cast<GLfloat>(std::clamp(m.shininess, 0.0, 128.0)));
    glColor4f(static_cast<GLfloat>(m.diffuse.red), static_cast<GLfloat>(m.diffuse.green),
              static_cast<GLfloat>(m.diffuse.blue), alpha);
}

double Distance(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Scales v to length 1. A zero vector comes back as zero instead of dividing by zero; Draw_Text
// relies on that to recognise an unusable direction.
Vec3 Unit(const Vec3& v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0) return {};
    return {v.x / length, v.y / length, v.z / length};
}

// Fits the near and far planes closely around the model, which keeps depth precision high. The
// planes depend on the distance from eye to target and on the model's reach, not on the rotation,
// so turning the view does not shift them.
void Set_Projection(const Prepared_Mesh& prepared, const Camera& camera, int width, int height)
{
    const double distance = std::max(Distance(camera.eye, camera.target), 1e-9);
    // How far the model reaches from the target, whichever way it is turned.
    double reach = distance * 0.5;
    if (prepared.has_bounds) {
        const Vec3& low = prepared.low;
        const Vec3& high = prepared.high;
        const Vec3 centre{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
        // The model turns about the target, so the distance to the box's centre plus half its
        // diagonal bounds every corner at any angle. A box from -1 to 1 on each axis around the
        // target gives 0 + 1.732, and about 1.819 with the 5 % margin; from a distance of 5 the
        // planes lie near 3.181 and 6.819.
        reach = Distance(centre, camera.target) + Distance(low, high) / 2;
        reach = std::max(reach * 1.05, 1e-6);
    }
    const double aspect = static_cast<double>(width) / std::max(height, 1);
    const double zoom = camera.zoom > 0.0 ? camera.zoom : 1.0;
    const double fov = std::clamp(camera.field_of_view, 1.0, 170.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double far_plane = distance + reach;
    if (camera.perspective) {
        // A perspective near plane must be positive. When the eye is inside the model's reach,
        // distance - reach is zero or less and the small fraction of the far plane takes over.
        const double near_plane = std::max(distance - reach, far_plane * 1e-4);
        // Dividing by 360 instead of 180 gives half the angle in radians. Zoom divides the
        // tangent, not the angle, so the picture grows in exact proportion: 30 degrees at zoom 2
        // gives 0.268 / 2 = 0.134, a field of about 15.3 degrees.
        const double half = std::tan(fov * 3.14159265358979323846 / 360.0) / zoom;
        gluPerspective(2.0 * std::atan(half) * 180.0 / 3.14159265358979323846, aspect,
                       near_plane, far_plane);
    } else {
        // Same half height as the perspective view has at the target: distance 5, 30 degrees and
        // zoom 1 give about 1.34 model units. The near plane may be negative here, since an
        // orthographic projection allows it.
        const double half = distance * std::tan(fov * 3.14159265358979323846 / 360.0) / zoom;
        glOrtho(-half * aspect, half * aspect, -half, half, distance - reach, far_plane);
    }
}

// Sets up only the lights whose eye_space matches the argument. OpenGL transforms a light position
// by the modelview matrix current at the glLightfv call, so Draw_Scene calls this once under the
// identity matrix for eye space and again under the camera matrix for model space.
void Set_Lights(const Scene_Look& look, bool eye_space)
{
    std::vector<Light> lights = look.lights;
    if (lights.empty()) lights.push_back(Light{});
    const int count = std::min<int>(static_cast<int>(lights.size()), 8);
    for (int k = 0; k < count; ++k) {
        const Light& light = lights[k];
        if (light.eye_space != eye_space) continue;
        // The number comes from the place in the whole list, so the two calls don't overwrite each
        // other's lights: an eye light followed by a model light become GL_LIGHT0 and GL_LIGHT1.
        const GLenum id = GL_LIGHT0 + k;
        auto put = [id](GLenum what, const Colour& c) {
            const GLfloat v[4] = {static_cast<GLfloat>(c.red), static_cast<GLfloat>(c.green),
                                  static_cast<GLfloat>(c.blue), 1.0f};
            glLightfv(id, what, v);
        };
        glEnable(id);
        put(GL_AMBIENT, light.ambient);
        put(GL_DIFFUSE, light.diffuse);
        put(GL_SPECULAR, light.specular);
        // A fourth component of 0 makes OpenGL read the position as a direction towards the light;
        // 1 makes it a point.
        const GLfloat position[4] = {static_cast<GLfloat>(light.position.x),
                                     static_cast<GLfloat>(light.position.y),
                                     static_cast<GLfloat>(light.position.z),
                                     light.directional ? 0.0f : 1.0f};
        glLightfv(id, GL_POSITION, position);
    }
}

void Push(std::vector<float>& out, const Vec3& v)
{
    out.insert(out.end(), {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)});
}

void Push(std::vector<float>& out, const Colour& c)
{
    out.insert(out.end(), {static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue)});
}

// The count is tested first because it bounds the loop over the four corner slots. Facets that
// fail are left out of the prepared arrays, so later steps index vertices unchecked.
bool Valid_Facet(const Mesh_Object& object, const Facet& facet)
{
    if (facet.count != 3 && facet.count != 4) return false;
    for (int k = 0; k < facet.count; ++k)
        if (facet.corner[k] < 0 || facet.corner[k] >= static_cast<int>(object.vertices.size())) return false;
    return true;
}

// Flattens an object into float arrays ready for glDrawArrays: one run of triangles per material,
// plus edge segments and line strips. Geometry and each run's transparent flag are fixed here,
// while Draw_Facets reads the material's colours from the mesh at each drawing; a change of
// vertices, facets or transparency needs a new preparation.
Prepared_Object Prepare_Object(const Mesh& mesh, const Mesh_Object& object)
{
    Prepared_Object prepared;
    std::vector<int> order;
    for (int f = 0; f < static_cast<int>(object.facets.size()); ++f)
        if (Valid_Facet(object, object.facets[f])) order.push_back(f);
    // Grouping by material keeps material changes few. Facets with materials 1, 0, 1 are taken in
    // the order 1, 0, 2 and give two runs; the stable sort keeps the given order within a
    // material.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return object.facets[a].material < object.facets[b].material;
    });
    // Normals are used only when there is exactly one per vertex; otherwise the facet's own normal
    // fills the smooth array too, so both arrays match the positions in length.
    const bool has_normals = object.normals.size() == object.vertices.size();
    // Splits a quadrilateral along the diagonal from corner 0 to corner 2. A triangle uses just
    // the first three entries.
    static constexpr int Quad_Corners[6] = {0, 1, 2, 0, 2, 3};
    for (int f : order) {
        const Facet& facet = object.facets[f];
        if (prepared.runs.empty() || prepared.runs.back().material != facet.material) {
            prepared.runs.emplace_back();
            prepared.runs.back().material = facet.material;
            prepared.runs.back().transparent = Is_Transparent(Material_Of(mesh, facet.material));
        }
        Prepared_Run& run = prepared.runs.back();
        const Vec3 flat = Facet_Normal(object, facet);
        const int corners = facet.count == 4 ? 6 : 3;
        for (int c = 0; c < corners; ++c) {
            const int v = facet.corner[Quad_Corners[c]];
            Push(run.positions, object.vertices[v]);
            Push(run.flat_normals, flat);
            Push(run.smooth_normals, has_normals ? object.normals[v] : flat);
        }
        // Edges come from the facet's outline, not its triangles, so a quadrilateral's diagonal
        // doesn't show. The remainder closes the outline: for a triangle, corner 2 joins corner 0.
        // The colour is pushed twice, once for each end.
        for (int k = 0; k < facet.count; ++k) {
            Push(prepared.edge_positions, object.vertices[facet.corner[k]]);
            Push(prepared.edge_positions, object.vertices[facet.corner[(k + 1) % facet.count]]);
            Push(prepared.edge_colours, facet.edge);
            Push(prepared.edge_colours, facet.edge);
        }
    }
    for (const Line_Strip& strip : object.lines) {
        // A strip is added even if none of its vertices is valid, because Draw_Lines pairs strips
        // with object.lines by index.
        prepared.strips.emplace_back();
        for (int v : strip.vertex)
            if (v >= 0 && v < static_cast<int>(object.vertices.size()))
                Push(prepared.strips.back(), object.vertices[v]);
    }
    return prepared;
}

// Both arrays hold three floats per vertex and must be equally long. They are passed as plain
// memory addresses, so no buffer object may be bound to GL_ARRAY_BUFFER, and they need to live
// only until glDrawArrays returns.
void Draw_Triangles(const std::vector<float>& positions, const std::vector<float>& normals)
{
    if (positions.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(positions.size() / 3));
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Draws with the colour array, after which OpenGL's current colour is undefined; whatever is drawn
// next has to set its own, as Draw_Facets and Draw_Lines do.
void Draw_Edges(const Prepared_Object& object)
{
    if (object.edge_positions.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, object.edge_positions.data());
    glColorPointer(3, GL_FLOAT, 0, object.edge_colours.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(object.edge_positions.size() / 3));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void Draw_Lines(const Mesh& mesh, const Mesh_Object& object, const Prepared_Object& prepared)
{
    for (std::size_t k = 0; k < object.lines.size() && k < prepared.strips.size(); ++k) {
        const std::vector<float>& positions = prepared.strips[k];
        // Six floats are two points, the least that makes a line.
        if (positions.size() < 6) continue;
        Apply_Material(Material_Of(mesh, object.lines[k].material));
        glLineWidth(static_cast<GLfloat>(std::max(object.lines[k].width, 1.0)));
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, positions.data());
        glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(positions.size() / 3));
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    // The width is context state; without the reset, facet edges in the next drawing would take
    // the last line's width.
    glLineWidth(1.0f);
}

// Paints the label in white into an image, loads that as a texture and draws it on a rectangle
// spanned by along and up. The texture is made and deleted within the call, so a context must be
// current.
void Draw_Text(const Mesh& mesh, const Text_3D& text)
{
    const Vec3 along = Unit(text.along), up = Unit(text.up);
    // Written as a negated comparison so that a height that is not a number is refused as well.
    if (text.text.empty() || !(text.char_height > 0.0) || (along.x == 0 && along.y == 0 && along.z == 0) ||
        (up.x == 0 && up.y == 0 && up.z == 0))
        return;
    QFont font(text.fixed_pitch ? QStringLiteral("Monospace") : QStringLiteral("Sans"));
    font.setStyleHint(text.fixed_pitch ? QFont::TypeWriter : QFont::SansSerif);
    font.setPixelSize(64);
    const QFontMetrics metrics(font);
    const QString label = QString::fromStdString(text.text);
    const int margin = 4;
    const int text_width = std::max(metrics.horizontalAdvance(label), 1);
    const int image_width = text_width + 2 * margin;
    const int image_height = metrics.ascent() + metrics.descent() + 2 * margin;
    QImage image(image_width, image_height, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image's pixels are read for the texture.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(margin, margin + metrics.ascent(), label);
    }
    // Model units per pixel: the letters' ascent makes char_height; char_width sets the width.
    const double vertical = text.char_height / std::max(metrics.ascent(), 1);
    // The width given per character is spread over the measured text: 10 characters of 0.2 over
    // 400 pixels give 0.005 units per pixel. Without one, the vertical scale is used and the
    // letters keep their shape.
    const double horizontal =
        text.char_width > 0.0 ? text.char_width * label.size() / text_width : vertical;
    const double width = image_width * horizontal;
    // Stepping back by the margin puts the text, not the image's border, at the origin. Centred,
    // 400 pixels at 0.005 give -0.02 - 1.0 = -1.02, and the 408-pixel image then reaches to +1.02.
    double start = -margin * horizontal;
    if (text.alignment == 1) start -= text_width * horizontal / 2;
    if (text.alignment == 2) start -= text_width * horizontal;
    // Heights are measured from the baseline, so the origin lies on it and descenders hang below.
    const double bottom = -(metrics.descent() + margin) * vertical;
    const double top = (metrics.ascent() + margin) * vertical;
    auto corner = [&](double a, double u) {
        return Vec3{text.origin.x + a * along.x + u * up.x, text.origin.y + a * along.y + u * up.y,
                    text.origin.z + a * along.z + u * up.z};
    };
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image_width, image_height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.constBits());
    // Multiplies the white letters by the current colour, which Apply_Material sets; the letters'
    // coverage multiplies its alpha.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    Apply_Material(Material_Of(mesh, text.material));
    // The image's first row is its top.
    const Vec3 quad[4] = {corner(start, bottom), corner(start + width, bottom),
                          corner(start + width, top), corner(start, top)};
    const GLfloat s[4] = {0, 1, 1, 0}, t[4] = {1, 1, 0, 0};
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2f(s[k], t[k]);
        glVertex3d(quad[k].x, quad[k].y, quad[k].z);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

// One pass over an object's facets: the opaque materials or the transparent ones.
void Draw_Facets(const Mesh& mesh, const Prepared_Object& object, Render_Mode mode,
                 bool transparent, const Colour& background)
{
    // Lit_Phong shares the vertex normals with Lit_Gouraud. In the unlit modes the choice has no
    // effect.
    const bool smooth = mode == Render_Mode::Lit_Gouraud || mode == Render_Mode::Lit_Phong;
    for (const Prepared_Run& run : object.runs) {
        if (run.transparent != transparent) continue;
        // Filling with the background colour makes the facets invisible while they still cover
        // edges lying behind them.
        if (mode == Render_Mode::Hidden_Lines)
            glColor3d(background.red, background.green, background.blue);
        else
            Apply_Material(Material_Of(mesh, run.material));
        Draw_Triangles(run.positions, smooth ? run.smooth_normals : run.flat_normals);
    }
}

}  // namespace

// Does the work that depends on geometry alone, so the result can be drawn from any camera. The
// objects keep the mesh's order, which Draw_Scene relies on to pair them.
Prepared_Mesh Prepare_Mesh(const Mesh& mesh)
{
    Prepared_Mesh prepared;
    prepared.has_bounds = Mesh_Bounds(mesh, prepared.low, prepared.high);
    for (const Mesh_Object& object : mesh.objects) prepared.objects.push_back(Prepare_Object(mesh, object));
    return prepared;
}

// Draws one complete picture into the current context. It sets the state it depends on, then the
// projection, the lights and the camera, then facets, and last lines and texts. prepared must come
// from Prepare_Mesh for this same mesh.
void Draw_Scene(const Mesh& mesh, const Prepared_Mesh& prepared, const Camera& camera,
                const Scene_Look& look, int width, int height)
{
    // Guards the indexing by object below. Only the number of objects is compared, not their
    // contents.
    if (prepared.objects.size() != mesh.objects.size()) return;
    glViewport(0, 0, width, height);
    glClearColor(static_cast<GLfloat>(look.background.red), static_cast<GLfloat>(look.background.green),
                 static_cast<GLfloat>(look.background.blue), 1.0f);
    glClearDepth(1.0);
    // glClear obeys the colour mask, so alpha has to be writable for the clear to set it to 1.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The picture stays opaque: blending must not lower the alpha that was cleared to 1, or
    // reading it back as a premultiplied image would brighten every blended pixel.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    // Object transforms may scale, which would change the normals' length and with it the
    // brightness; OpenGL brings them back to length 1.
    glEnable(GL_NORMALIZE);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Set_Lights only switches lights on, so those left from an earlier drawing with more of them
    // must go out first.
    for (int k = 0; k < 8; ++k) glDisable(GL_LIGHT0 + k);

    Set_Projection(prepared, camera, width, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Must run while the modelview matrix is still the identity, so that these lights stay with
    // the viewer.
    Set_Lights(look, true);
    // OpenGL applies the last matrix given first. A vertex is therefore moved so that the target
    // is the origin, turned by rotation_y and then rotation_x, moved back, seen from the eye, and
    // last shifted by the pan along the screen's axes.
    glTranslated(camera.pan_x, camera.pan_y, 0.0);
    gluLookAt(camera.eye.x, camera.eye.y, camera.eye.z, camera.target.x, camera.target.y,
              camera.target.z, camera.up.x, camera.up.y, camera.up.z);
    glTranslated(camera.target.x, camera.target.y, camera.target.z);
    glRotated(camera.rotation_x, 1.0, 0.0, 0.0);
    glRotated(camera.rotation_y, 0.0, 1.0, 0.0);
    glTranslated(-camera.target.x, -camera.target.y, -camera.target.z);
    // The matrix now holds the camera and the turn, so these lights move with the model.
    Set_Lights(look, false);

    const Render_Mode mode = look.mode;
    const bool lit = mode == Render_Mode::Lit_Flat || mode == Render_Mode::Lit_Gouraud ||
                     mode == Render_Mode::Lit_Phong;
    const bool wire = mode == Render_Mode::Wireframe || mode == Render_Mode::Hidden_Lines;
    // Facets are drawn from both sides, culling being off; this lights a back face with its normal
    // reversed instead of leaving it dark.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glShadeModel(mode == Render_Mode::Lit_Flat ? GL_FLAT : GL_SMOOTH);

    // Opaque facets first, then the transparent ones blended over them without hiding
    // each other, then lines and texts.
    for (int pass = 0; pass < 2; ++pass) {
        const bool transparent = pass == 1;
        if (transparent) {
            glEnable(GL_BLEND);
            // Transparent facets are still tested against the opaque ones, but leave no depth of
            // their own.
            glDepthMask(GL_FALSE);
        }
        for (std::size_t k = 0; k < mesh.objects.size(); ++k) {
            glPushMatrix();
            glMultMatrixd(mesh.objects[k].transform.data());
            if (mode == Render_Mode::Hidden_Lines || !wire) {
                if (lit) glEnable(GL_LIGHTING);
                glEnable(GL_POLYGON_OFFSET_FILL);
                // Pushes the facets slightly back in depth, so that edges and lines lying exactly
                // on a surface win the depth test instead of flickering through it.
                glPolygonOffset(1.0f, 1.0f);
                Draw_Facets(mesh, prepared.objects[k], mode, transparent, look.background);
                glDisable(GL_POLYGON_OFFSET_FILL);
                glDisable(GL_LIGHTING);
            }
            // Drawn in the first pass only, so that each edge appears once, with lighting already
            // off so that it shows its own colour.
            if (wire && !transparent) Draw_Edges(prepared.objects[k]);
            glPopMatrix();
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    // Drops nearly invisible pixels before they reach the depth buffer; otherwise the clear part
    // of a text's rectangle would hide lines and texts drawn after it. A line or text with
    // transparency 0.97 has alpha 0.03 and vanishes entirely.
    glAlphaFunc(GL_GREATER, 0.05f);
    for (std::size_t k = 0; k < mesh.objects.size(); ++k) {
        const Mesh_Object& object = mesh.objects[k];
        if (object.lines.empty() && object.texts.empty()) continue;
        glPushMatrix();
        glMultMatrixd(object.transform.data());
        Draw_Lines(mesh, object, prepared.objects[k]);
        for (const Text_3D& text : object.texts) Draw_Text(mesh, text);
        glPopMatrix();
    }
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    // Gives alpha writing back, so that later drawing in this context is not left with the mask.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glFlush();
}

}  // namespace Gui::View3d_Detail
