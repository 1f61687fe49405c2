/*
 * Builds one list of items twice, as a libdbusmenu tree exported at an object path and as a GTK
 * pop-up opened by pop_up_at(). Activating an item in either form leads through its Entry to
 * choose(), which passes the item's id to the handler. Both forms are filled once, in the
 * constructor, and live until the destructor.
 */
#include "shell/gtk/tray_menu.h"

namespace querrin::gtk {

TrayMenu::TrayMenu(const std::string& object_path, const std::vector<TrayMenuItem>& items,
                   std::function<void(const std::string&)> on_choose)
    : on_choose_(std::move(on_choose)) {
  DbusmenuMenuitem* root = dbusmenu_menuitem_new();
  GtkWidget* popup = gtk_menu_new();
  for (const TrayMenuItem& item : items) {
    // Each Entry has its own heap block because the signal callbacks keep its raw address: growing
    // the vector moves the pointers, not the entries.
    entries_.push_back(std::make_unique<Entry>(Entry{this, item.id}));
    Entry* entry = entries_.back().get();

    DbusmenuMenuitem* exported = dbusmenu_menuitem_new();
    dbusmenu_menuitem_property_set(exported, DBUSMENU_MENUITEM_PROP_LABEL, item.text.c_str());
    dbusmenu_menuitem_property_set_bool(exported, DBUSMENU_MENUITEM_PROP_ENABLED, item.enabled);
    dbusmenu_menuitem_property_set_bool(exported, DBUSMENU_MENUITEM_PROP_VISIBLE, TRUE);
    g_signal_connect(exported, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                     G_CALLBACK(+[](DbusmenuMenuitem*, guint, gpointer data) {
                       auto* chosen = static_cast<Entry*>(data);
                       chosen->menu->choose(chosen->id);
                     }),
                     entry);
    dbusmenu_menuitem_child_append(root, exported);
    g_object_unref(exported);  // the parent holds it

    GtkWidget* shown = gtk_menu_item_new_with_label(item.text.c_str());
    gtk_widget_set_sensitive(shown, item.enabled);
    g_signal_connect(shown, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                       auto* chosen = static_cast<Entry*>(data);
                       chosen->menu->choose(chosen->id);
                     }),
                     entry);
    gtk_menu_shell_append(GTK_MENU_SHELL(popup), shown);
  }
  gtk_widget_show_all(popup);
  // A new widget's reference is floating. Sinking it makes this object an owner, which the
  // destructor's last unref balances.
  g_object_ref_sink(popup);

  server_ = dbusmenu_server_new(object_path.c_str());
  dbusmenu_server_set_root(server_, root);
  root_ = root;
  popup_ = popup;
}

TrayMenu::~TrayMenu() {
  g_object_unref(server_);
  g_object_unref(root_);
  // Destroying makes GTK let go of the menu; our own reference keeps the memory valid until the
  // next line.
  gtk_widget_destroy(popup_);
  g_object_unref(popup_);
}

// The call arrives over D-Bus, so there is no trigger event to place the menu by: it is placed by
// the host's point on the root window instead.
void TrayMenu::pop_up_at(int x, int y) {
  const GdkRectangle point{x, y, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(popup_), gdk_get_default_root_window(), &point,
                         GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
}

void TrayMenu::choose(const std::string& id) {
  // A copy: the handler may end the program, which destroys this menu.
  const auto handler = on_choose_;
  // Calling an empty std::function throws, so without a handler a choice does nothing.
  if (handler) handler(id);
}

}  // namespace querrin::gtk
