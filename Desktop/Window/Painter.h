#pragma once

#include <pango/pangocairo.h>

#include <list>

#include "Desktop/Window/VideoPlayback.h"
#include "Platform/Data/Owned.h"
#include "Platform/Ui/SkeletonPlayer.h"
#include "Platform/Ui/Widgets.h"

// Draws the running engine's scene into a picture in memory, and keeps a playback going for each
// video player that plays.
class Painter {
 public:
  // The screen is drawn to fill a picture of this size.
  Painter(int width, int height);

  // Rows of 32-bit RGB, with no padding.
  unsigned char* Pixels() const { return cairo_image_surface_get_data(surface.get()); }
  void Paint();

 private:
  struct Video {
    Ref<VideoPlayer> player;
    int32_t startCount;
    std::unique_ptr<VideoPlayback> playback;
  };

  template <class... Widgets>
  void DrawAnyOf(Component& component);
  void Draw(Panel& panel);
  void Draw(Icon& icon);
  void Draw(Label& label);
  void Draw(Slider& slider);
  void Draw(LogViewer& viewer);
  void Draw(SkeletonPlayer& skeleton);
  void Draw(VideoPlayer& player);

  void DrawFigure(const Figure& figure);
  void FadeEdges(float softness);
  void OutlineBox(Vector2 extent, float cornerRadius);
  void Transform(const Affine& affine);
  void SetColor(Color color);
  void SetFont(PangoLayout* layout, float fontSize, bool bold);
  Owned<PangoLayout, g_object_unref> NewLayout();
  VideoPlayback& PlaybackOf(VideoPlayer& player);

  const Owned<cairo_surface_t, cairo_surface_destroy> surface;
  const Owned<PangoContext, g_object_unref> textContext;
  std::list<Video> videos;

  // Of the widget being drawn: a pen placed on its area, and that area's size.
  cairo_t* pen = nullptr;
  Vector2 size;
};
