#pragma once
// A top-level window of the shell, found by its label. Operations fail only when the event loop is
// gone; callers usually ignore those failures.
#include <functional>
#include <string>

#include "shell/result.h"

namespace querrin {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct Position {
  int x = 0;
  int y = 0;
  bool operator==(const Position&) const = default;
};

// What a window reports to its subscribers. Only the close request matters to the program; for it a
// subscriber may call prevent_close() before the handler returns.
class WindowEvent {
 public:
  enum class Kind { CloseRequested, Resized, Moved, Focused, Unfocused, Other };

  explicit WindowEvent(Kind kind) : kind_(kind) {}
  Kind kind() const { return kind_; }
  void prevent_close() { close_prevented_ = true; }
  bool close_prevented() const { return close_prevented_; }

 private:
  Kind kind_;
  bool close_prevented_ = false;
};

class Window {
 public:
  using EventHandler = std::function<void(WindowEvent&)>;

  virtual ~Window() = default;
  virtual const std::string& label() const = 0;

  // Queries.
  virtual Result<bool> is_visible() const = 0;
  virtual Result<bool> is_minimized() const = 0;
  virtual Result<bool> is_maximized() const = 0;
  virtual Result<bool> is_focused() const = 0;
  virtual Result<std::string> title() const = 0;
  virtual Result<Size> inner_size() const = 0;  // physical pixels
  virtual Result<Size> outer_size() const = 0;
  virtual Result<Position> inner_position() const = 0;
  virtual Result<Position> outer_position() const = 0;
  virtual Result<double> scale_factor() const = 0;

  // Operations.
  virtual Result<> hide() = 0;
  virtual Result<> show() = 0;
  virtual Result<> unminimize() = 0;
  virtual Result<> maximize() = 0;
  virtual Result<> set_focus() = 0;
  virtual Result<> set_always_on_top(bool on_top) = 0;

  // Adds a subscriber to this window's events; subscribers run on the main thread in the order
  // added.
  virtual void on_event(EventHandler handler) = 0;
};

}  // namespace querrin
