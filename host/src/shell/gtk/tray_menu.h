#pragma once
// The tray icon's menu: exported over D-Bus with libdbusmenu for the desktop's tray host, and
// shown as a GTK pop-up when the host asks the item itself to open it.
#include <gtk/gtk.h>
#include <libdbusmenu-glib/server.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/tray.h"

namespace querrin::gtk {

class TrayMenu {
 public:
  // `object_path` is where the menu is exported; `on_choose` receives the chosen item's id.
  TrayMenu(const std::string& object_path, const std::vector<TrayMenuItem>& items,
           std::function<void(const std::string&)> on_choose);
  ~TrayMenu();
  TrayMenu(const TrayMenu&) = delete;
  TrayMenu& operator=(const TrayMenu&) = delete;

  // Shows the menu with its top-left corner at this point of the screen, where a tray host that
  // asks the item to open its menu says the click was.
  void pop_up_at(int x, int y);

 private:
  struct Entry {
    TrayMenu* menu;
    std::string id;
  };
  void choose(const std::string& id);

  std::function<void(const std::string&)> on_choose_;
  std::vector<std::unique_ptr<Entry>> entries_;
  DbusmenuServer* server_ = nullptr;
  DbusmenuMenuitem* root_ = nullptr;
  GtkWidget* popup_ = nullptr;  // a GtkMenu
};

}  // namespace querrin::gtk
