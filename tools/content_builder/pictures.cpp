#include "content_builder/pictures.h"

#include <algorithm>
#include <cmath>

#include "content_builder/picture_palette.h"
#include "content_builder/scene.h"

namespace vemko::tools {

namespace {

constexpr int kCentre = kScreenWidth / 2;

PictureFile finish(const Painter& p) {
  PictureFile out;
  std::copy(p.pixels().begin(), p.pixels().end(), out.picture.begin());
  out.palette = p.palette();
  return out;
}

Ramp gold_ramp(Painter& p) {
  return p.add_ramp(
      art_ramp(6).first, kArtRampLength,
      {{0.36f, 0.18f, 0.04f}, {0.82f, 0.56f, 0.14f}, {1.0f, 0.88f, 0.46f}, {1, 1, 0.9f}});
}
Ramp silver_ramp(Painter& p) {
  return p.add_ramp(art_ramp(7).first, kArtRampLength,
                    {{0.20f, 0.24f, 0.36f}, {0.62f, 0.68f, 0.82f}, {0.96f, 0.98f, 1.0f}});
}

// The panel behind a menu: its frame's cells and a margin.
void panel_for(Painter& p, const MenuFile& m) {
  const int x0 = 8 * (m.left - 1), x1 = 8 * (m.left + m.width) - 1;
  const int y0 = 8 * (m.top - 1), y1 = 8 * (m.top + static_cast<int>(m.items.size()) + 1) - 1;
  paint_panel(p, x0 - 6, y0 - 6, x1 + 6, y1 + 6, 6);
}

// The Quorlin emblem: a gold ring with a tail, lit from the top left, a silver star inside.
void paint_emblem(Painter& p, float cx, float cy, float radius, const Ramp& gold,
                  const Ramp& silver) {
  const float thickness = radius * 0.28f;
  const int r = static_cast<int>(radius * 1.9f);
  for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y) {
    for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x) {
      const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
      const float d = std::hypot(dx, dy);
      const float ring = std::abs(d - radius) / thickness;  // 0 in the ring's middle, 1 at its edge
      // The tail: a bar from inside the ring down to the right.
      const float tx = (dx + dy) / std::sqrt(2.0f), ty = (dy - dx) / std::sqrt(2.0f);
      const bool tail =
          tx > radius * 0.45f && tx < radius * 1.55f && std::abs(ty) < thickness * 0.75f;
      if (ring < 1.0f || tail) {
        const float nz =
            tail ? std::sqrt(std::max(0.0f, 1 - std::pow(ty / (thickness * 0.75f), 2.0f)))
                 : std::sqrt(std::max(0.0f, 1 - ring * ring));
        const float nx = tail ? 0.0f : (dx / std::max(d, 1.0f)) * (d > radius ? 1 : -1) * ring;
        const float ny = tail ? -ty / (thickness * 0.75f)
                              : (dy / std::max(d, 1.0f)) * (d > radius ? 1 : -1) * ring;
        const float light =
            std::clamp(0.25f + 0.75f * (-0.5f * nx - 0.6f * ny + 0.62f * nz), 0.0f, 1.0f);
        p.shade(x, y, gold, light);
        continue;
      }
      // A four-pointed star in the middle.
      const float ax = std::abs(dx), ay = std::abs(dy);
      const float star =
          std::pow(ax / (radius * 0.55f), 0.6f) + std::pow(ay / (radius * 0.55f), 0.6f);
      if (d < radius - thickness && star < 1.0f) p.shade(x, y, silver, 1.0f - 0.7f * star);
    }
  }
}

PictureFile logo() {
  Painter p(kScreenWidth, kScreenHeight);
  add_shared_colours(p);
  const Ramp gold = gold_ramp(p), silver = silver_ramp(p);
  p.paint(kPanelRamp, [](int x, int y) {
    const float d = std::hypot(static_cast<float>(x - kCentre), static_cast<float>(y - 80) * 1.3f);
    return 0.7f * std::max(0.0f, 1.0f - d / 210.0f);
  });
  paint_emblem(p, kCentre, 72, 34, gold, silver);
  p.title_text(kCentre, 128, "QUORLIN", 16, 4, 2, silver, kOutline);
  const std::string tag = "S O F T W A R E";
  p.text(kCentre - Painter::text_width(tag, 1) / 2, 170, tag, 8, 1, 1,
         [](int, int) { return static_cast<std::uint8_t>(251); });
  return finish(p);
}

// Lines of text centred one under the other from y, in the 8 x 8 font; a line that starts with
// "# " is a heading, twice as tall and gold.
void text_page(Painter& p, const std::vector<std::string>& lines, int y, const Ramp& gold) {
  for (const std::string& line : lines) {
    if (line.rfind("# ", 0) == 0) {
      p.title_text(kCentre, y, line.substr(2), 16, 2, 1, gold, kOutline);
      y += 22;
    } else if (line.empty()) {
      y += 6;
    } else {
      const int x = kCentre - Painter::text_width(line, 1) / 2;
      p.text(x + 1, y + 1, line, 8, 1, 1, [](int, int) { return kOutline; });
      p.text(x, y, line, 8, 1, 1, [](int, int) { return kItemColour; });
      y += 10;
    }
  }
}

PictureFile copyright(const std::vector<std::string>& lines) {
  Painter p(kScreenWidth, kScreenHeight);
  add_shared_colours(p);
  const Ramp gold = gold_ramp(p);
  p.paint(kPanelRamp, [](int x, int y) {
    return 0.12f + 0.3f * static_cast<float>(y) / 200.0f +
           0.15f * fractal_noise(static_cast<float>(x), static_cast<float>(y), 60, 3, 3);
  });
  // A double gold rule round the page.
  for (int inset : {8, 12}) {
    for (int x = inset; x < kScreenWidth - inset; ++x) {
      p.shade(x, inset, gold, 0.8f);
      p.shade(x, kScreenHeight - 1 - inset, gold, 0.5f);
    }
    for (int y = inset; y < kScreenHeight - inset; ++y) {
      p.shade(inset, y, gold, 0.7f);
      p.shade(kScreenWidth - 1 - inset, y, gold, 0.6f);
    }
  }
  text_page(p, lines, 34, gold);
  return finish(p);
}

PictureFile title() {
  Painter p(kScreenWidth, kScreenHeight);
  add_shared_colours(p);
  paint_landscape(p, morning_light());
  const Ramp gold = gold_ramp(p), silver = silver_ramp(p);
  p.title_text(kCentre, 14, "The Adventures of", 16, 2, 1, silver, kOutline);
  p.title_text(kCentre, 38, "VEMKO BRANE", 16, 3, 3, gold, kOutline);
  const std::string hint = "Press any key";
  const int x = kCentre - Painter::text_width(hint, 1) / 2;
  p.text(x + 1, 187, hint, 8, 1, 1, [](int, int) { return kOutline; });
  p.text(x, 186, hint, 8, 1, 1, [](int, int) { return kItemColour; });
  return finish(p);
}

// A landscape with a title band on row 4 or a heading, and the panel of the menu on it.
PictureFile menu_screen(const SceneLight& light, const MenuFile& menu, const std::string& heading) {
  Painter p(kScreenWidth, kScreenHeight);
  add_shared_colours(p);
  paint_landscape(p, light);
  const Ramp gold = gold_ramp(p);
  if (heading.empty()) {
    paint_title_band(p, 4);  // the game writes its title line there
  } else {
    p.title_text(kCentre, 12, heading, 16, 2, 2, gold, kOutline);
  }
  panel_for(p, menu);
  return finish(p);
}

PictureFile night_page(const std::vector<std::string>& lines, bool emblem) {
  Painter p(kScreenWidth, kScreenHeight);
  add_shared_colours(p);
  paint_night_sky(p, emblem ? 41 : 17);
  const Ramp gold = gold_ramp(p), silver = silver_ramp(p);
  int y = 18;
  if (emblem) {
    paint_emblem(p, kCentre, 34, 16, gold, silver);
    y = 62;
  }
  text_page(p, lines, y, gold);
  return finish(p);
}

}  // namespace

std::map<std::string, PictureFile> make_pictures(const PictureTexts& texts,
                                                 const std::map<std::string, MenuFile>& menus) {
  std::map<std::string, PictureFile> out;
  out["quorlin"] = logo();
  out["Copyrigt"] = copyright(texts.copyright);
  out["title"] = title();
  out["Menu"] = menu_screen(morning_light(), menus.at("001"), "");
  out["Options"] = menu_screen(dusk_light(), menus.at("002"), "Options");
  out["loadgame"] = menu_screen(night_light(), menus.at("003"), "Load Game");
  out["savegame"] = menu_screen(night_light(), menus.at("003"), "Save Game");
  out["QRL"] = menu_screen(dusk_light(), menus.at("004"), "");
  out["Credits"] = night_page(texts.credits, false);
  out["QrlInfo"] = night_page(texts.about, true);
  return out;
}

}  // namespace vemko::tools
