// An OpenGL 2.1 compatibility context made current for the viewer's tests, on a private Xvfb
// display: the display lists of the scene can then be compiled and read back. Tests skip when no
// context can be made (Problem() says why).
//
//   class Atoms_Test : public ::testing::Test {
//   protected:
//       static void SetUpTestSuite() { context = std::make_unique<Structure3d_Test::Gl_Context>(); }
//       static void TearDownTestSuite() { context.reset(); }
//       void SetUp() override { if (!context->Ready()) GTEST_SKIP() << context->Problem(); }
//       static inline std::unique_ptr<Structure3d_Test::Gl_Context> context;
//   };
#pragma once

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <GL/gl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/view3d_qt.hpp"
#include "tests/support/system_leaks.hpp"
#include "tests/support/xvfb_display.hpp"

namespace Structure3d_Test {

class Gl_Context {
public:
    Gl_Context() {
        display_ = std::make_unique<test_support::Xvfb_Display>();
        if (!display_->Running()) {
            problem_ = "No X display for OpenGL: " + display_->Problem();
            return;
        }
        setenv("DISPLAY", display_->Name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "structure3d_test";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
        surface_ = std::make_unique<QOffscreenSurface>();
        surface_->setFormat(Gui::View3d_Detail::View_Format());
        surface_->create();
        context_ = std::make_unique<QOpenGLContext>();
        context_->setFormat(Gui::View3d_Detail::View_Format());
        if (!surface_->isValid() || !context_->create() || !context_->makeCurrent(surface_.get()))
            problem_ = "No OpenGL context available";
    }
    ~Gl_Context() {
        if (context_) context_->doneCurrent();
        test_support::Keep_Gl_Drivers_Loaded();
        context_.reset();
        surface_.reset();
        application_.reset();  // before its display goes
        display_.reset();
    }
    Gl_Context(const Gl_Context&) = delete;
    Gl_Context& operator=(const Gl_Context&) = delete;

    bool Ready() const { return problem_.empty(); }
    const std::string& Problem() const { return problem_; }

private:
    std::unique_ptr<test_support::Xvfb_Display> display_;
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
    std::string problem_;
};

// What a display list draws, replayed in feedback mode with face culling off, in an orthographic
// view of -extent..extent on each axis: its triangles and lines, and the tokens not understood.
struct Drawn_Primitives {
    int triangles = 0;
    int lines = 0;
    int unknown_tokens = 0;
};
inline Drawn_Primitives Count_Drawn(GLuint list, double extent) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-extent, extent, -extent, extent, -extent, extent);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    std::vector<GLfloat> buffer(200000);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(list);
    const GLint used = glRenderMode(GL_RENDER);
    Drawn_Primitives drawn;
    for (GLint i = 0; i < used;) {
        const auto token = static_cast<GLint>(buffer[i++]);
        if (token == GL_POLYGON_TOKEN) {
            const auto n = static_cast<GLint>(buffer[i++]);
            drawn.triangles += n == 3;
            i += 3 * n;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            ++drawn.lines;
            i += 6;
        } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                   token == GL_COPY_PIXEL_TOKEN) {
            i += 3;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else {
            ++drawn.unknown_tokens;
            break;
        }
    }
    return drawn;
}

}  // namespace Structure3d_Test
