// The off-screen mode's drawing: one texture holding the page, with the popup layer written
// into it at the popup's place, drawn on one quad by an OpenGL 3.2 core context (or copied
// whole, when the page is upright, opaque and the viewport's size). UI thread, always with the
// view window's GL context current.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/offscreen.h"

namespace zavenko {

class OsrRenderer {
 public:
  struct Settings {
    bool transparent = false;
    bool show_update_rect = false;
    uint32_t background_color = 0xFFFFFFFF;  // ARGB
  };

  explicit OsrRenderer(const Settings& settings);
  ~OsrRenderer();
  OsrRenderer(const OsrRenderer&) = delete;
  OsrRenderer& operator=(const OsrRenderer&) = delete;

  void Initialize();
  // Deletes the GL objects; the renderer may be initialised again later.
  void Cleanup();
  // Draws into a viewport of `viewport_width` x `viewport_height` device pixels (the view
  // window), the page stretched over it.
  void Render(int viewport_width, int viewport_height);

  void OnPopupShow(bool show);
  void OnPopupSize(const engine::Rect& rect);
  void ClearPopupRects();
  void OnPaint(engine::PaintType type, const std::vector<engine::Rect>& dirty_rects,
               const void* buffer, int width, int height);

  void SetSpin(float x, float y);
  void IncrementSpin(float dx, float dy);

  bool IsTransparent() const { return settings_.transparent; }
  uint32_t GetBackgroundColor() const { return settings_.background_color; }
  const engine::Rect& popup_rect() const { return popup_rect_; }
  const engine::Rect& original_popup_rect() const { return original_popup_rect_; }
  int view_width() const { return view_width_; }
  int view_height() const { return view_height_; }
  const engine::Rect& update_rect() const { return update_rect_; }
  // Pixels uploaded so far (whole images and sub-images); for diagnosis and tests.
  int64_t uploaded_pixels() const { return uploaded_pixels_; }
  int full_uploads() const { return full_uploads_; }
  // Frames shown by copying the page rather than drawing it.
  int copied_frames() const { return copied_frames_; }
  // Times the texture's storage was made (a new size or a new context).
  int texture_allocations() const { return texture_allocations_; }

  // The popup rectangle kept inside a view of `view_width` x `view_height`.
  static engine::Rect ClampPopup(const engine::Rect& rect, int view_width, int view_height);

 private:
  void Upload(int x, int y, int w, int h, int row_length, int skip_x, int skip_y,
              const void* buffer);
  // Copies the page into the bound draw frame buffer when that shows exactly what drawing it
  // would; false when it must be drawn.
  bool CopyPage(int viewport_width, int viewport_height);

  const Settings settings_;
  bool initialized_ = false;
  unsigned texture_id_ = 0;
  unsigned program_ = 0, line_program_ = 0, vao_ = 0, vbo_ = 0;
  unsigned read_fbo_ = 0;  // the page texture as a frame buffer to copy from
  int view_width_ = 0, view_height_ = 0;
  engine::Rect popup_rect_, original_popup_rect_;
  float spin_x_ = 0, spin_y_ = 0;
  engine::Rect update_rect_;
  int64_t uploaded_pixels_ = 0;
  int full_uploads_ = 0;
  int texture_allocations_ = 0;
  int copied_frames_ = 0;
};

}  // namespace zavenko
