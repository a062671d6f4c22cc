#include "browser/osr_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace zavenko {
namespace {

// One program draws every quad and line: a colour per vertex (the backdrop and the update
// rectangle) or the page texture, with a transform for the rotation gesture.
const char kVertexShader[] = R"(#version 150 core
in vec2 position;
in vec2 tex_coord;
in vec3 color;
uniform mat4 transform;
out vec2 v_tex;
out vec3 v_color;
void main() {
  v_tex = tex_coord;
  v_color = color;
  gl_Position = transform * vec4(position, 0.0, 1.0);
}
)";
const char kFragmentShader[] = R"(#version 150 core
in vec2 v_tex;
in vec3 v_color;
uniform sampler2D page;
uniform int textured;
out vec4 frag;
void main() {
  frag = textured != 0 ? texture(page, v_tex) : vec4(v_color, 1.0);
}
)";

struct Vertex {
  float x, y, u, v, r, g, b;
};

unsigned Compile(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  assert(ok);
  return s;
}

// Column-major rotation about x by `ax` then about y by `ay` (degrees).
void Rotation(float ax, float ay, float* m) {
  const float kPi = 3.14159265f;
  float cx = std::cos(ax * kPi / 180), sx = std::sin(ax * kPi / 180);
  float cy = std::cos(ay * kPi / 180), sy = std::sin(ay * kPi / 180);
  // Rx * Ry
  const float r[16] = {cy, sx * sy,  -cx * sy, 0, 0, cx, sx, 0,
                       sy, -sx * cy, cx * cy,  0, 0, 0,  0,  1};
  std::copy(r, r + 16, m);
}

}  // namespace

OsrRenderer::OsrRenderer(const Settings& settings) : settings_(settings) {}

OsrRenderer::~OsrRenderer() = default;

void OsrRenderer::Initialize() {
  if (initialized_) return;
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glBindAttribLocation(program_, 0, "position");
  glBindAttribLocation(program_, 1, "tex_coord");
  glBindAttribLocation(program_, 2, "color");
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(2 * sizeof(float)));
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(4 * sizeof(float)));
  for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
  glBindVertexArray(0);

  uint32_t bg = settings_.background_color;
  glClearColor(((bg >> 16) & 0xFF) / 255.0f, ((bg >> 8) & 0xFF) / 255.0f, (bg & 0xFF) / 255.0f,
               1.0f);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glGenTextures(1, &texture_id_);
  assert(texture_id_ != 0);
  glBindTexture(GL_TEXTURE_2D, texture_id_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A context made anew (the view window realized again) starts with no page: the next
  // paint uploads the whole frame.
  view_width_ = view_height_ = 0;
  initialized_ = true;
}

void OsrRenderer::Cleanup() {
  if (read_fbo_) glDeleteFramebuffers(1, &read_fbo_);
  if (texture_id_) glDeleteTextures(1, &texture_id_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  texture_id_ = vbo_ = vao_ = program_ = read_fbo_ = 0;
  initialized_ = false;
}

bool OsrRenderer::CopyPage(int viewport_width, int viewport_height) {
  if (settings_.transparent || spin_x_ != 0 || spin_y_ != 0 || view_width_ != viewport_width ||
      view_height_ != viewport_height ||
      (settings_.show_update_rect && update_rect_.width > 0 && update_rect_.height > 0))
    return false;
  GLint previous_read = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous_read);
  if (!read_fbo_) {
    glGenFramebuffers(1, &read_fbo_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_id_,
                           0);
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo_);
  }
  bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // The buffer's first row at the top: rows swap ends on the way.
  if (complete) {
    glBlitFramebuffer(0, 0, view_width_, view_height_, 0, view_height_, view_width_, 0,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    ++copied_frames_;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous_read));
  return complete;
}

void OsrRenderer::Render(int viewport_width, int viewport_height) {
  if (!initialized_) return;
  glViewport(0, 0, viewport_width, viewport_height);
  // An upright opaque page the viewport's size covers every pixel one to one: it is copied,
  // which a software driver does as one copy of rows, where clearing and drawing the quad
  // shade every pixel on its worker threads.
  if (view_width_ > 0 && view_height_ > 0 && CopyPage(viewport_width, viewport_height)) return;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (view_width_ == 0 || view_height_ == 0) return;
  glUseProgram(program_);
  glBindVertexArray(vao_);
  GLint transform = glGetUniformLocation(program_, "transform");
  GLint textured = glGetUniformLocation(program_, "textured");
  glUniform1i(glGetUniformLocation(program_, "page"), 0);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // The backdrop, red at the bottom to blue at the top, shows only through transparent
  // pixels or around the tilted page; an upright opaque page covers it wholly, and drawing
  // it anyway doubles the pixels a software driver shades for every frame.
  if (settings_.transparent || spin_x_ != 0 || spin_y_ != 0) {
    const Vertex backdrop[4] = {{-1, -1, 0, 0, 1, 0, 0},
                                {1, -1, 0, 0, 1, 0, 0},
                                {-1, 1, 0, 0, 0, 0, 1},
                                {1, 1, 0, 0, 0, 0, 1}};
    glUniformMatrix4fv(transform, 1, GL_FALSE, identity);
    glUniform1i(textured, 0);
    glBufferData(GL_ARRAY_BUFFER, sizeof backdrop, backdrop, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }

  float m[16];
  Rotation(-spin_x_, -spin_y_, m);
  glUniformMatrix4fv(transform, 1, GL_FALSE, m);
  if (settings_.transparent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the page's pixels are premultiplied
  }
  // The buffer's first row at the top.
  const Vertex page[4] = {{-1, -1, 0, 1, 1, 1, 1},
                          {1, -1, 1, 1, 1, 1, 1},
                          {-1, 1, 0, 0, 1, 1, 1},
                          {1, 1, 1, 0, 1, 1, 1}};
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_id_);
  glUniform1i(textured, 1);
  glBufferData(GL_ARRAY_BUFFER, sizeof page, page, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  if (settings_.transparent) glDisable(GL_BLEND);

  if (settings_.show_update_rect && update_rect_.width > 0 && update_rect_.height > 0) {
    // A one-pixel red outline in buffer pixels.
    const engine::Rect& r = update_rect_;
    auto at = [&](float x, float y) {
      return Vertex{
          2 * (x + 0.5f) / view_width_ - 1, 1 - 2 * (y + 0.5f) / view_height_, 0, 0, 1, 0, 0};
    };
    const Vertex line[5] = {at(r.x + 1, r.y), at(r.x + r.width, r.y),
                            at(r.x + r.width, r.y + r.height - 1), at(r.x + 1, r.y + r.height - 1),
                            at(r.x + 1, r.y)};
    glUniformMatrix4fv(transform, 1, GL_FALSE, identity);
    glUniform1i(textured, 0);
    glBufferData(GL_ARRAY_BUFFER, sizeof line, line, GL_STREAM_DRAW);
    glDrawArrays(GL_LINE_STRIP, 0, 5);
  }
  glBindVertexArray(0);
  glUseProgram(0);
}

void OsrRenderer::OnPopupShow(bool show) {
  if (!show) ClearPopupRects();
}

void OsrRenderer::OnPopupSize(const engine::Rect& rect) {
  if (rect.width <= 0 || rect.height <= 0) return;
  original_popup_rect_ = rect;
  popup_rect_ = ClampPopup(rect, view_width_, view_height_);
}

engine::Rect OsrRenderer::ClampPopup(const engine::Rect& rect, int view_width, int view_height) {
  engine::Rect r = rect;
  r.x = std::max(r.x, 0);
  r.y = std::max(r.y, 0);
  if (r.x + r.width > view_width) r.x = view_width - r.width;
  if (r.y + r.height > view_height) r.y = view_height - r.height;
  r.x = std::max(r.x, 0);
  r.y = std::max(r.y, 0);
  return r;
}

void OsrRenderer::ClearPopupRects() {
  popup_rect_ = engine::Rect();
  original_popup_rect_ = engine::Rect();
}

void OsrRenderer::Upload(int x, int y, int w, int h, int row_length, int skip_x, int skip_y,
                         const void* buffer) {
  glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, skip_x);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, skip_y);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, buffer);
  uploaded_pixels_ += static_cast<int64_t>(w) * h;
}

void OsrRenderer::OnPaint(engine::PaintType type, const std::vector<engine::Rect>& dirty_rects,
                          const void* buffer, int width, int height) {
  if (!initialized_) Initialize();
  if (!buffer || width <= 0 || height <= 0) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_id_);
  if (type == engine::PaintType::kView) {
    int old_width = view_width_, old_height = view_height_;
    view_width_ = width;
    view_height_ = height;
    if (settings_.show_update_rect && !dirty_rects.empty()) update_rect_ = dirty_rects[0];
    bool whole = old_width != width || old_height != height ||
                 (dirty_rects.size() == 1 && dirty_rects[0].x == 0 && dirty_rects[0].y == 0 &&
                  dirty_rects[0].width == width && dirty_rects[0].height == height);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    if (whole) {
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
      // The texture's storage is made only for a new size: remade for every frame, it costs a
      // fresh allocation (and, on a software driver, its pages cleared) each time.
      if (old_width != width || old_height != height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, buffer);
        ++texture_allocations_;
      } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        buffer);
      }
      uploaded_pixels_ += static_cast<int64_t>(width) * height;
      ++full_uploads_;
    } else {
      for (const engine::Rect& r : dirty_rects) {
        // Only what lies inside the buffer: a rectangle from outside is cut, never read past.
        int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
        int x1 = std::min(width, r.x + r.width), y1 = std::min(height, r.y + r.height);
        if (x1 > x0 && y1 > y0) Upload(x0, y0, x1 - x0, y1 - y0, width, x0, y0, buffer);
      }
    }
  } else if (popup_rect_.width > 0 && popup_rect_.height > 0 && view_width_ > 0 &&
             view_height_ > 0) {
    int skip_x = 0, skip_y = 0;
    int x = popup_rect_.x, y = popup_rect_.y;
    int w = std::min(width, popup_rect_.width), h = std::min(height, popup_rect_.height);
    if (x < 0) {
      skip_x = -x;
      x = 0;
    }
    if (y < 0) {
      skip_y = -y;
      y = 0;
    }
    if (x + w > view_width_) w -= x + w - view_width_;
    if (y + h > view_height_) h -= y + h - view_height_;
    w -= skip_x;
    h -= skip_y;
    if (w > 0 && h > 0) Upload(x, y, w, h, width, skip_x, skip_y, buffer);
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

void OsrRenderer::SetSpin(float x, float y) {
  spin_x_ = x;
  spin_y_ = y;
}

void OsrRenderer::IncrementSpin(float dx, float dy) {
  spin_x_ -= dx;
  spin_y_ -= dy;
}

}  // namespace zavenko
