#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Desktop/FrontEnd.h"
#include "Desktop/Window/Painter.h"
#include "Platform/Engine/Engine.h"
#include "Platform/Ui/Pointer.h"

namespace {

[[noreturn]] void ThrowWindowError() {
  throw std::runtime_error(std::string("window: ") + SDL_GetError());
}

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Asked first, because looking for a device where there is none fills the terminal with complaints.
bool MayHaveSound() {
  const Path runtimeFolder = IsSet("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "/run";
  std::error_code ignored;
  return IsSet("SDL_AUDIODRIVER") || IsSet("PULSE_SERVER") || exists(Path("/dev/snd"), ignored) ||
         exists(runtimeFolder / "pulse", ignored);
}

// 1 for a screen that fits on the display. Any other shrinks, with room to spare for a title bar.
float ScaleToFit(Vector2 screen) {
  constexpr float share = 0.9F;
  SDL_Rect room{};
  if (SDL_GetDisplayUsableBounds(0, &room) != 0) return 1;
  const float fit =
      std::min(static_cast<float>(room.w) / screen.x, static_cast<float>(room.h) / screen.y);
  return fit >= 1 ? 1 : fit * share;
}

class MediaLibrary {
 public:
  MediaLibrary() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the picture is drawn in memory anyway
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Left to choose, the library would fall back on a driver that shows nothing.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    if (!(IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) || SDL_Init(SDL_INIT_VIDEO) != 0) {
      SDL_Quit();
      throw std::runtime_error("there is no display to open a window on; try --headless");
    }
    if (MayHaveSound()) SDL_InitSubSystem(SDL_INIT_AUDIO);
  }
  MediaLibrary(const MediaLibrary&) = delete;
  ~MediaLibrary() { SDL_Quit(); }
};

class Window final : public FrontEnd {
 public:
  Window() {
    if (!window || !picture) ThrowWindowError();
  }

  void TakeInput() override {
    bool pressedJustNow = false;
    for (SDL_Event event; SDL_PollEvent(&event);) {
      pressedJustNow |= event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN;
      Handle(event);
    }
    int keyCount = 0;
    const Uint8* keys = SDL_GetKeyboardState(&keyCount);
    screen.anyKeyHeld = pressedJustNow || SDL_GetMouseState(nullptr, nullptr) != 0 ||
                        std::count(keys, keys + keyCount, 0) < keyCount;
  }

  void Present() override {
    FollowWishes();
    painter.Paint();
    SDL_Surface* surface = SDL_GetWindowSurface(window.get());
    if (!surface) return;  // for the moment, as while the mode changes
    SDL_BlitScaled(picture.get(), nullptr, surface, nullptr);
    SDL_UpdateWindowSurface(window.get());
  }

 private:
  void Handle(const SDL_Event& event) {
    const bool leftButton = event.button.button == SDL_BUTTON_LEFT;
    if (event.type == SDL_QUIT) {
      Engine::Current().Quit();
    } else if (event.type == SDL_MOUSEMOTION) {
      pointer.Move(OnScreen(event.motion.x, event.motion.y));
    } else if (event.type == SDL_MOUSEBUTTONDOWN && leftButton) {
      pointer.Press(OnScreen(event.button.x, event.button.y));
    } else if (event.type == SDL_MOUSEBUTTONUP && leftButton) {
      pointer.Release(OnScreen(event.button.x, event.button.y));
    }
  }

  // The device's screen is stretched over the window, should that have another size.
  Vector2 OnScreen(int x, int y) const {
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(window.get(), &windowWidth, &windowHeight);
    return {static_cast<float>(x) * screen.size.x / static_cast<float>(windowWidth),
            static_cast<float>(y) * screen.size.y / static_cast<float>(windowHeight)};
  }

  void FollowWishes() {
    screen.neverSleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    if (std::exchange(fullScreen, screen.fullScreen) != screen.fullScreen) {
      SDL_SetWindowFullscreen(window.get(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
  }

  Screen& screen = Engine::Current().screen;
  const MediaLibrary library;
  const float scale = ScaleToFit(screen.size);
  const int width = static_cast<int>(std::round(screen.size.x * scale));
  const int height = static_cast<int>(std::round(screen.size.y * scale));
  const Owned<SDL_Window, SDL_DestroyWindow> window{SDL_CreateWindow(
      "Launcher", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0)};
  Painter painter{width, height};
  const Owned<SDL_Surface, SDL_FreeSurface> picture{SDL_CreateRGBSurfaceWithFormatFrom(
      painter.Pixels(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGB888)};
  Pointer pointer;
  bool fullScreen = false;
};

}  // namespace

FrontEnd* OpenWindow() { return new Window; }
