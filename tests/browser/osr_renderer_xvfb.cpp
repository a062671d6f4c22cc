// The off-screen renderer on a real OpenGL 3.2 core context (Mesa's software GL under Xvfb):
// what it uploads for each paint and what the drawn frame shows, read back from a frame
// buffer of the test.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "browser/osr_renderer.h"

namespace zavenko {
namespace {

using engine::PaintType;
using engine::Rect;

// A GL area in a window of its own, its context current, and a frame buffer to draw into.
class OsrRendererGl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!gtk_init_check(nullptr, nullptr)) return;
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    area_ = gtk_gl_area_new();
    gtk_gl_area_set_required_version(GTK_GL_AREA(area_), 3, 2);
    gtk_container_add(GTK_CONTAINER(window_), area_);
    gtk_window_set_default_size(GTK_WINDOW(window_), 64, 48);
    gtk_widget_show_all(window_);
    while (!gtk_widget_get_realized(area_) && gtk_events_pending()) gtk_main_iteration();
    gtk_gl_area_make_current(GTK_GL_AREA(area_));
    ok_ = gtk_widget_get_realized(area_) && !gtk_gl_area_get_error(GTK_GL_AREA(area_));
  }
  static void TearDownTestSuite() {
    if (window_) gtk_widget_destroy(window_);
  }
  void SetUp() override {
    ASSERT_TRUE(ok_) << "no GL context: run under the test display";
    gtk_gl_area_make_current(GTK_GL_AREA(area_));
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &rbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo_);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  }
  void TearDown() override {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &rbo_);
  }
  // 0xRRGGBB of the drawn frame, y counted from the top.
  static uint32_t PixelAt(int x, int y) {
    unsigned char p[4] = {};
    glReadPixels(x, kH - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return (p[0] << 16) | (p[1] << 8) | p[2];
  }
  // A BGRA buffer of one colour (0xAARRGGBB in memory order B, G, R, A).
  static std::vector<uint32_t> Filled(int w, int h, uint32_t argb) {
    return std::vector<uint32_t>(static_cast<size_t>(w) * h, argb);
  }

  static constexpr int kW = 64, kH = 48;
  static GtkWidget* window_;
  static GtkWidget* area_;
  static bool ok_;
  GLuint fbo_ = 0, rbo_ = 0;
};
GtkWidget* OsrRendererGl::window_ = nullptr;
GtkWidget* OsrRendererGl::area_ = nullptr;
bool OsrRendererGl::ok_ = false;

TEST_F(OsrRendererGl, UploadsTheWholeFrameOnlyForANewSizeOrAWholeDirtyRectangle) {
  // A whole frame of the same size goes into the texture's storage; only a new size (or a
  // new context) makes new storage.
  struct Case {
    const char* what;
    int width, height;
    std::vector<Rect> dirty;
    int full_uploads;
    int64_t pixels;
    int allocations;
  } cases[] = {
      {"first frame", kW, kH, {{0, 0, 8, 8}}, 1, kW * kH, 1},
      {"one whole rectangle", kW, kH, {{0, 0, kW, kH}}, 1, kW * kH, 0},
      {"two small rectangles", kW, kH, {{0, 0, 8, 8}, {10, 10, 4, 2}}, 0, 64 + 8, 0},
      {"new size", 32, 24, {{0, 0, 1, 1}}, 1, 32 * 24, 1},
      {"whole again at the new size", 32, 24, {{0, 0, 32, 24}}, 1, 32 * 24, 0},
      {"rectangle partly outside is cut", 32, 24, {{-5, 20, 1000, 10}}, 0, 32 * 4, 0},
      {"rectangle wholly outside", 32, 24, {{100, 100, 5, 5}}, 0, 0, 0},
  };
  OsrRenderer renderer({});
  renderer.Initialize();
  std::vector<uint32_t> buffer = Filled(kW, kH, 0xFF102030);
  for (const Case& c : cases) {
    int full = renderer.full_uploads();
    int64_t pixels = renderer.uploaded_pixels();
    int allocations = renderer.texture_allocations();
    renderer.OnPaint(PaintType::kView, c.dirty, buffer.data(), c.width, c.height);
    EXPECT_EQ(renderer.full_uploads() - full, c.full_uploads) << c.what;
    EXPECT_EQ(renderer.uploaded_pixels() - pixels, c.pixels) << c.what;
    EXPECT_EQ(renderer.texture_allocations() - allocations, c.allocations) << c.what;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
  }
  // A new context starts without storage.
  renderer.Cleanup();
  renderer.Initialize();
  int allocations = renderer.texture_allocations();
  renderer.OnPaint(PaintType::kView, {{0, 0, 32, 24}}, buffer.data(), 32, 24);
  EXPECT_EQ(renderer.texture_allocations() - allocations, 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  renderer.Cleanup();
}

TEST_F(OsrRendererGl, DrawsTheBufferUprightAndChangesOnlyTheDirtyRectangles) {
  OsrRenderer renderer({});
  renderer.Initialize();
  // Top half red, bottom half blue: the first row belongs at the top.
  std::vector<uint32_t> buffer = Filled(kW, kH, 0xFF0000FF);
  std::fill(buffer.begin(), buffer.begin() + kW * kH / 2, 0xFFFF0000);
  renderer.OnPaint(PaintType::kView, {{0, 0, kW, kH}}, buffer.data(), kW, kH);
  renderer.Render(kW, kH);
  EXPECT_EQ(PixelAt(5, 5), 0xFF0000u);
  EXPECT_EQ(PixelAt(5, kH - 5), 0x0000FFu);

  std::vector<uint32_t> green = Filled(kW, kH, 0xFF00FF00);
  renderer.OnPaint(PaintType::kView, {{8, 8, 8, 8}}, green.data(), kW, kH);
  renderer.Render(kW, kH);
  EXPECT_EQ(PixelAt(10, 10), 0x00FF00u);
  EXPECT_EQ(PixelAt(20, 10), 0xFF0000u);
  EXPECT_EQ(PixelAt(10, 20), 0xFF0000u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  renderer.Cleanup();
}

// An upright opaque page the viewport's size is copied rather than drawn: every pixel must
// come out as drawing it gives (here drawn through the transparent mode, whose blending leaves
// opaque pixels as they are).
TEST_F(OsrRendererGl, ACopiedPageShowsEveryPixelAsADrawnOne) {
  std::vector<uint32_t> page(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      page[y * kW + x] = 0xFF000000u | (x * 4) << 16 | (y * 5) << 8 | 0x40;
  std::vector<uint32_t> shown[2];
  for (int drawn = 0; drawn < 2; ++drawn) {
    OsrRenderer::Settings settings;
    settings.transparent = drawn == 1;
    OsrRenderer renderer(settings);
    renderer.Initialize();
    renderer.OnPaint(PaintType::kView, {{0, 0, kW, kH}}, page.data(), kW, kH);
    renderer.Render(kW, kH);
    EXPECT_EQ(renderer.copied_frames(), drawn ? 0 : 1);
    shown[drawn].resize(page.size());
    glReadPixels(0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, shown[drawn].data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer.Cleanup();
  }
  EXPECT_EQ(shown[0], shown[1]);
  // Read from the bottom row up: the buffer's first row is the last read.
  EXPECT_EQ(shown[0][(kH - 1) * kW + 3] & 0xFFFFFF, page[3] & 0xFFFFFF);
  EXPECT_EQ(shown[0][5] & 0xFFFFFF, page[(kH - 1) * kW + 5] & 0xFFFFFF);
}

TEST_F(OsrRendererGl, EmptyViewClearsToTheBackgroundColour) {
  OsrRenderer::Settings settings;
  settings.background_color = 0xFF000000;
  OsrRenderer renderer(settings);
  renderer.Initialize();
  renderer.Render(kW, kH);
  EXPECT_EQ(PixelAt(kW / 2, kH / 2), 0x000000u);
  renderer.Cleanup();
}

TEST_F(OsrRendererGl, UpdateRectangleIsOutlinedInRedWhenAsked) {
  for (bool show : {false, true}) {
    OsrRenderer::Settings settings;
    settings.show_update_rect = show;
    OsrRenderer renderer(settings);
    renderer.Initialize();
    std::vector<uint32_t> page = Filled(kW, kH, 0xFFFFFFFF);
    renderer.OnPaint(PaintType::kView, {{0, 0, kW, kH}}, page.data(), kW, kH);
    renderer.OnPaint(PaintType::kView, {{10, 8, 20, 16}}, page.data(), kW, kH);
    renderer.Render(kW, kH);
    uint32_t edge = show ? 0xFF0000u : 0xFFFFFFu;
    EXPECT_EQ(PixelAt(20, 8), edge) << "top edge, shown " << show;
    EXPECT_EQ(PixelAt(20, 8 + 16 - 1), edge) << "bottom edge, shown " << show;
    EXPECT_EQ(PixelAt(20, 15), 0xFFFFFFu) << "inside, shown " << show;
    renderer.Cleanup();
  }
}

TEST_F(OsrRendererGl, PopupLayerIsWrittenAtItsPlaceAndCutAtTheViewsEdges) {
  OsrRenderer renderer({});
  renderer.Initialize();
  std::vector<uint32_t> page = Filled(kW, kH, 0xFFFFFFFF);
  renderer.OnPaint(PaintType::kView, {{0, 0, kW, kH}}, page.data(), kW, kH);

  // Near the right edge: moved left so that it ends at the edge.
  renderer.OnPopupSize({kW - 10, 4, 20, 10});
  EXPECT_EQ(renderer.popup_rect().x, kW - 20);
  std::vector<uint32_t> popup = Filled(20, 10, 0xFF00FF00);
  int64_t before = renderer.uploaded_pixels();
  renderer.OnPaint(PaintType::kPopup, {{0, 0, 20, 10}}, popup.data(), 20, 10);
  EXPECT_EQ(renderer.uploaded_pixels() - before, 20 * 10);
  renderer.Render(kW, kH);
  EXPECT_EQ(PixelAt(kW - 5, 8), 0x00FF00u);
  EXPECT_EQ(PixelAt(kW - 25, 8), 0xFFFFFFu);

  // Wider than the view: at x 0, uploaded only up to the edge.
  renderer.OnPopupSize({10, 0, kW + 30, 10});
  EXPECT_EQ(renderer.popup_rect().x, 0);
  std::vector<uint32_t> wide = Filled(kW + 30, 10, 0xFF0000FF);
  before = renderer.uploaded_pixels();
  renderer.OnPaint(PaintType::kPopup, {{0, 0, kW + 30, 10}}, wide.data(), kW + 30, 10);
  EXPECT_EQ(renderer.uploaded_pixels() - before, kW * 10);

  // A popup buffer smaller than its rectangle is read only as far as it goes.
  renderer.OnPopupSize({0, 20, 30, 20});
  std::vector<uint32_t> small = Filled(5, 5, 0xFF0000FF);
  before = renderer.uploaded_pixels();
  renderer.OnPaint(PaintType::kPopup, {{0, 0, 5, 5}}, small.data(), 5, 5);
  EXPECT_EQ(renderer.uploaded_pixels() - before, 5 * 5);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  renderer.OnPopupShow(false);
  EXPECT_EQ(renderer.popup_rect().width, 0);
  EXPECT_EQ(renderer.original_popup_rect().width, 0);
  renderer.Cleanup();
}

TEST(OsrRendererRules, PopupRectangleIsKeptInsideTheView) {
  struct Case {
    Rect in;
    Rect out;
  } cases[] = {
      {{10, 10, 20, 20}, {10, 10, 20, 20}},  {{-5, -7, 20, 20}, {0, 0, 20, 20}},
      {{90, 10, 20, 20}, {80, 10, 20, 20}},   // past the right edge: moved left
      {{10, 95, 20, 20}, {10, 80, 20, 20}},   // past the bottom: moved up
      {{30, 10, 150, 20}, {0, 10, 150, 20}},  // wider than the view: at x 0
      {{30, 10, 20, 300}, {30, 0, 20, 300}},  // taller than the view: at y 0
  };
  for (const Case& c : cases) {
    Rect r = OsrRenderer::ClampPopup(c.in, 100, 100);
    EXPECT_EQ(r.x, c.out.x) << c.in.x << "," << c.in.y;
    EXPECT_EQ(r.y, c.out.y) << c.in.x << "," << c.in.y;
    EXPECT_EQ(r.width, c.out.width);
    EXPECT_EQ(r.height, c.out.height);
  }
}

}  // namespace
}  // namespace zavenko
