#include "Desktop/Window/Painter.h"

#include <algorithm>
#include <numbers>

#include "Platform/Data/Text.h"
#include "Platform/Engine/Engine.h"

namespace {

using Pattern = Owned<cairo_pattern_t, cairo_pattern_destroy>;

constexpr double quarterTurn = std::numbers::pi / 2;
constexpr float smallestFontSize = 12;
constexpr float lineSpacing = 8;
constexpr float borderWidth = 2;
constexpr Color pressedShade{0, 0, 0, 90};
constexpr Color emptyVideo{0, 0, 0, 120};
constexpr Color logText{220, 224, 240};

void AddStop(cairo_pattern_t* gradient, double place, Color color) {
  cairo_pattern_add_color_stop_rgba(gradient, place, color.red / 255.0, color.green / 255.0,
                                    color.blue / 255.0, color.alpha / 255.0);
}

int ToLayoutUnits(float length) { return pango_units_from_double(std::clamp(length, 0.0F, 1e5F)); }

float HeightOf(PangoLayout* layout) {
  int height = 0;
  pango_layout_get_pixel_size(layout, nullptr, &height);
  return static_cast<float>(height);
}

// Colours are attributes beside the text, so nothing in a line is ever parsed as markup.
void SetColoredText(PangoLayout* layout, const std::vector<ColoredText>& runs) {
  constexpr size_t longestShown = 400;
  const Owned<PangoAttrList, pango_attr_list_unref> attributes(pango_attr_list_new());
  std::string text;
  for (const auto& [run, ownColor] : runs) {
    const Color color = ownColor.value_or(logText);
    PangoAttribute* attribute =
        pango_attr_foreground_new(color.red * 257, color.green * 257, color.blue * 257);
    attribute->start_index = text.size();
    text += run;
    attribute->end_index = text.size();
    pango_attr_list_insert(attributes.get(), attribute);
  }
  pango_layout_set_text(layout, ToValidUtf8(text.substr(0, longestShown)).c_str(), -1);
  pango_layout_set_attributes(layout, attributes.get());
}

}  // namespace

Painter::Painter(int width, int height)
    : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
      textContext(pango_font_map_create_context(pango_cairo_font_map_get_default())) {
  const Vector2 screen = Engine::Current().screen.size;
  cairo_surface_set_device_scale(surface.get(), width / double{screen.x},
                                 height / double{screen.y});
  // Text is laid out in canvas units and scaled, which hinting would distort.
  const Owned<cairo_font_options_t, cairo_font_options_destroy> options(
      cairo_font_options_create());
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(textContext.get(), options.get());
  pango_context_set_round_glyph_positions(textContext.get(), FALSE);
}

void Painter::Paint() {
  videos.remove_if([](const Video& video) {
    return !video.player || !video.player->IsPlaying() || !video.player->Object().IsShown() ||
           video.player->StartCount() != video.startCount;
  });

  using Pen = Owned<cairo_t, cairo_destroy>;
  cairo_paint(Pen(cairo_create(surface.get())).get());
  for (const Ref<Component>& component : Engine::Current().stage.Shown<Component>()) {
    // A pen that meets an error, such as a scale of zero, draws no more: each widget gets its own.
    const Pen own(cairo_create(surface.get()));
    pen = own.get();
    size = component->Object().Size();
    Transform(component->Object().ToScreen());
    DrawAnyOf<Panel, Icon, Label, Slider, LogViewer, SkeletonPlayer, VideoPlayer>(*component);
  }
  cairo_surface_flush(surface.get());
}

template <class... Widgets>
void Painter::DrawAnyOf(Component& component) {
  const auto drawIfMatching = [this](auto* widget) {
    if (widget) this->Draw(*widget);
  };
  (drawIfMatching(dynamic_cast<Widgets*>(&component)), ...);
}

void Painter::Draw(Panel& panel) {
  OutlineBox(size, panel.cornerRadius);
  SetColor(panel.color);
  if (panel.bottomColor) {
    const Pattern gradient(cairo_pattern_create_linear(0, 0, 0, size.y));
    AddStop(gradient.get(), 0, panel.color);
    AddStop(gradient.get(), 1, *panel.bottomColor);
    cairo_set_source(pen, gradient.get());
  }
  cairo_fill_preserve(pen);

  if (const auto button = panel.Object().FindComponent<Button>(); button && button->pressed) {
    SetColor(pressedShade);
    cairo_fill_preserve(pen);
  }
  if (panel.borderColor) {
    SetColor(*panel.borderColor);
    cairo_set_line_width(pen, borderWidth);
    cairo_stroke(pen);
  }
}

void Painter::Draw(Icon& icon) {
  cairo_translate(pen, size.x / 2, size.y / 2);
  for (const Figure& figure : icon.figures) DrawFigure(figure);
}

void Painter::Draw(Label& label) {
  if (label.text.empty()) return;
  const auto layout = NewLayout();
  pango_layout_set_text(layout.get(), ToValidUtf8(label.text).c_str(), -1);

  pango_layout_set_alignment(layout.get(), label.alignment == Alignment::Left ? PANGO_ALIGN_LEFT
                                           : label.alignment == Alignment::Right
                                               ? PANGO_ALIGN_RIGHT
                                               : PANGO_ALIGN_CENTER);
  for (float fontSize = label.fontSize;; fontSize *= 0.9F) {
    SetFont(layout.get(), fontSize, label.bold);
    if (HeightOf(layout.get()) <= size.y || fontSize <= smallestFontSize) break;
  }
  SetColor(label.color);
  cairo_move_to(pen, 0, (size.y - HeightOf(layout.get())) / 2);
  pango_cairo_show_layout(pen, layout.get());
}

void Painter::Draw(Slider& slider) {
  OutlineBox(size, size.y / 2);
  SetColor(slider.trackColor);
  cairo_fill_preserve(pen);
  cairo_clip(pen);
  OutlineBox({size.x * slider.Value(), size.y}, size.y / 2);
  SetColor(slider.fillColor);
  cairo_fill(pen);
}

// The newest line is at the bottom, with as many whole lines above it as fit.
void Painter::Draw(LogViewer& viewer) {
  const auto layout = NewLayout();
  SetFont(layout.get(), viewer.fontSize, false);
  float bottom = size.y;
  for (std::vector<LogLine> lines = HostLog::Latest(); !lines.empty(); lines.pop_back()) {
    SetColoredText(layout.get(), Colorize(lines.back()));
    const float top = bottom - HeightOf(layout.get());
    if (top < 0) return;
    bottom = top - lineSpacing / 2;
    cairo_move_to(pen, 0, top);
    pango_cairo_show_layout(pen, layout.get());
  }
}

void Painter::Draw(SkeletonPlayer& skeleton) {
  cairo_translate(pen, size.x / 2, size.y / 2);
  for (const auto& [placement, figure] : skeleton.Pose()) {
    if (placement.xx * placement.yy == placement.xy * placement.yx) continue;  // shrunk to nothing
    cairo_save(pen);
    Transform(placement);
    DrawFigure(*figure);
    cairo_restore(pen);
  }
}

void Painter::Draw(VideoPlayer& player) {
  if (!player.IsPlaying()) return;
  const auto picture = PlaybackOf(player).Latest();
  // On whole pixels: one that is half clipped would be only half faded, and show as a hairline.
  cairo_set_antialias(pen, CAIRO_ANTIALIAS_NONE);
  OutlineBox(size, 0);
  cairo_clip(pen);

  cairo_push_group(pen);
  if (picture) {
    const Owned<cairo_surface_t, cairo_surface_destroy> image(
        cairo_image_surface_create_for_data(picture->pixels.data(), CAIRO_FORMAT_RGB24,
                                            picture->width, picture->height, picture->stride));
    // The picture keeps its shape and covers the area.
    const double scale =
        std::max(double{size.x} / picture->width, double{size.y} / picture->height);
    cairo_translate(pen, size.x / 2, size.y / 2);
    cairo_scale(pen, scale, scale);
    cairo_set_source_surface(pen, image.get(), -picture->width / 2.0, -picture->height / 2.0);
    cairo_pattern_set_filter(cairo_get_source(pen), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(pen), CAIRO_EXTEND_PAD);
    cairo_paint(pen);
    cairo_identity_matrix(pen);
    Transform(player.Object().ToScreen());
  } else {
    SetColor(emptyVideo);
    cairo_paint(pen);
  }
  if (const auto mask = player.Object().FindComponentUpwards<SoftMask>(); mask && mask->enabled) {
    FadeEdges(mask->softness);
  }
  cairo_pop_group_to_source(pen);
  cairo_paint(pen);
}

// Erases a strip along each edge, fully at the edge and not at all on the inside.
void Painter::FadeEdges(float softness) {
  cairo_set_operator(pen, CAIRO_OPERATOR_DEST_OUT);
  Vector2 sides = size;
  for (int edge = 0; edge < 4; ++edge) {
    const Pattern gradient(cairo_pattern_create_linear(0, 0, 0, softness));
    AddStop(gradient.get(), 0, {.alpha = 255});
    AddStop(gradient.get(), 1, {.alpha = 0});
    cairo_set_source(pen, gradient.get());
    cairo_rectangle(pen, -softness, -softness, sides.x + 2 * softness, 2 * softness);
    cairo_fill(pen);
    cairo_translate(pen, sides.x, 0);
    cairo_rotate(pen, quarterTurn);
    std::swap(sides.x, sides.y);
  }
}

void Painter::DrawFigure(const Figure& figure) {
  SetColor(figure.color);
  if (figure.glows) {
    const Pattern gradient(cairo_pattern_create_radial(0, 0, 0, 0, 0, figure.radius));
    AddStop(gradient.get(), 0, figure.color);
    AddStop(gradient.get(), 1, {figure.color.red, figure.color.green, figure.color.blue, 0});
    cairo_set_source(pen, gradient.get());
  }
  cairo_new_path(pen);
  if (figure.points.empty()) cairo_arc(pen, 0, 0, figure.radius, 0, 4 * quarterTurn);
  for (const Vector2 point : figure.points) cairo_line_to(pen, point.x, point.y);

  if (figure.lineWidth <= 0) return cairo_fill(pen);
  cairo_set_line_width(pen, figure.lineWidth);
  cairo_set_line_cap(pen, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(pen, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(pen);
}

void Painter::OutlineBox(Vector2 extent, float cornerRadius) {
  const float radius = std::min({cornerRadius, extent.x / 2, extent.y / 2});
  if (radius <= 0) return cairo_rectangle(pen, 0, 0, extent.x, extent.y);
  cairo_new_sub_path(pen);
  cairo_arc(pen, extent.x - radius, extent.y - radius, radius, 0, quarterTurn);
  cairo_arc(pen, radius, extent.y - radius, radius, quarterTurn, 2 * quarterTurn);
  cairo_arc(pen, radius, radius, radius, 2 * quarterTurn, 3 * quarterTurn);
  cairo_arc(pen, extent.x - radius, radius, radius, 3 * quarterTurn, 4 * quarterTurn);
  cairo_close_path(pen);
}

void Painter::Transform(const Affine& affine) {
  const cairo_matrix_t matrix{affine.xx, affine.yx, affine.xy, affine.yy, affine.x0, affine.y0};
  cairo_transform(pen, &matrix);
}

void Painter::SetColor(Color color) {
  cairo_set_source_rgba(pen, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                        color.alpha / 255.0);
}

void Painter::SetFont(PangoLayout* layout, float fontSize, bool bold) {
  const Owned<PangoFontDescription, pango_font_description_free> font(pango_font_description_new());
  pango_font_description_set_family_static(font.get(), "WenQuanYi Micro Hei,Symbola");
  pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(font.get(), ToLayoutUnits(fontSize));
  pango_layout_set_font_description(layout, font.get());
}

Owned<PangoLayout, g_object_unref> Painter::NewLayout() {
  Owned<PangoLayout, g_object_unref> layout(pango_layout_new(textContext.get()));
  pango_layout_set_width(layout.get(), ToLayoutUnits(size.x));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  pango_layout_set_spacing(layout.get(), ToLayoutUnits(lineSpacing));
  return layout;
}

VideoPlayback& Painter::PlaybackOf(VideoPlayer& player) {
  for (const Video& video : videos) {
    if (video.player.Get() == &player) return *video.playback;
  }
  videos.push_back(
      {&player, player.StartCount(), std::make_unique<VideoPlayback>(player.clip, player.loops)});
  return *videos.back().playback;
}
