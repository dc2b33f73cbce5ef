#pragma once

// Where a person sees the running engine's scene and acts on it: the terminal or a window.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Before each frame. Never waits.
  virtual void TakeInput() = 0;
  // After each frame.
  virtual void Present() = 0;
};

// The entry point of the window's library. The host loads that only on demand: the graphics and
// video libraries behind it would cost every headless start 60 ms. Throws when there is no display.
// The caller owns the result.
extern "C" FrontEnd* OpenWindow();
