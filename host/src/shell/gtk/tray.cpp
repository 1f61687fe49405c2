// The tray icon as a StatusNotifierItem on the session bus: the desktop's tray host finds it
// through the StatusNotifierWatcher, shows its pixmap and tooltip, reads its menu over dbusmenu,
// and reports clicks as method calls (Activate: primary, ContextMenu: secondary). Without a
// watcher the item stays invisible and the program runs on.
#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>

#include "shell/gtk/backend_parts.h"
#include "shell/gtk/tray_menu.h"
#include "shell/gtk/user_time.h"

namespace querrin::gtk {
namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
// Given to menu_ as its path and answered as the Menu property; the two must agree, or the host
// looks for the menu in the wrong place.
constexpr const char* kMenuPath = "/MenuBar";
// Serves as both the watcher's bus name and its interface name.
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

// The types declared here bind on_get_property: each property must be answered with a variant of
// exactly its declared type.
constexpr const char* kItemInterface = R"XML(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)XML";

// The icon as the item's pixmap list: one ARGB32 image, bytes in network order.
GVariant* pixmap_variant(const RgbaImage& icon) {
  GVariantBuilder images;
  g_variant_builder_init(&images, G_VARIANT_TYPE("a(iiay)"));
  // A missing or empty image gives an empty list, still of the right type; the tooltip relies on
  // this.
  if (icon.pixels && icon.width > 0 && icon.height > 0) {
    const std::size_t count = static_cast<std::size_t>(icon.width) * icon.height;
    auto* argb = static_cast<guint8*>(g_malloc(count * 4));
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* rgba = icon.pixels + i * 4;
      // Moves alpha to the front: the RGBA bytes 10 20 30 FF become FF 10 20 30. Writing single
      // bytes gives network order whatever the machine's own byte order.
      argb[i * 4 + 0] = rgba[3];
      argb[i * 4 + 1] = rgba[0];
      argb[i * 4 + 2] = rgba[1];
      argb[i * 4 + 3] = rgba[2];
    }
    // The variant takes over the buffer without copying it and calls g_free on it at the end, so
    // argb must not be freed here.
    GVariant* bytes =
        g_variant_new_from_data(G_VARIANT_TYPE("ay"), argb, count * 4, TRUE, g_free, argb);
    g_variant_builder_add(&images, "(ii@ay)", icon.width, icon.height, bytes);
  }
  return g_variant_builder_end(&images);
}

// Comes up in steps: publish exports the object and asks for the bus name, owning the name starts
// the watch, and a watcher's appearance triggers the registration. The callbacks hold a plain
// pointer to the item, so it must stay at one address until its destructor has withdrawn them.
class StatusNotifierItem : public TrayIcon {
 public:
  // Process 4321 gets the name "org.kde.StatusNotifierItem-4321-1". The pid keeps processes apart;
  // the ending is fixed, so a second item in the same process would ask for the same name.
  explicit StatusNotifierItem(const TraySpec& spec)
      : spec_(spec),
        bus_name_("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1"),
        menu_(kMenuPath, spec.menu, spec.on_menu) {}

  // An id of 0 marks a step that was never reached, as when there was no session bus. The
  // connection goes last because unregistering the object still needs it.
  ~StatusNotifierItem() override {
    if (watch_id_) g_bus_unwatch_name(watch_id_);
    if (own_id_) g_bus_unown_name(own_id_);
    if (object_id_) g_dbus_connection_unregister_object(connection_, object_id_);
    if (connection_) g_object_unref(connection_);
  }

  // Exports the item and starts looking for the watcher; without a session bus nothing shows.
  void publish() {
    GError* error = nullptr;
    connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!connection_) {
      g_warning("no session bus for the tray icon: %s", error->message);
      g_error_free(error);
      return;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemInterface, nullptr);
    // The empty setter slot fits the interface, whose properties are all read-only.
    static const GDBusInterfaceVTable vtable = {on_method, on_get_property, nullptr, {}};
    object_id_ = g_dbus_connection_register_object(connection_, kItemPath, node->interfaces[0],
                                                   &vtable, this, nullptr, nullptr);
    // The registration holds its own reference to the interface description, so the node can go at
    // once.
    g_dbus_node_info_unref(node);
    // Asked for only after the object is exported, so that whoever sees the name finds the item
    // behind it. The callback comes later, from the main loop.
    own_id_ =
        g_bus_own_name_on_connection(connection_, bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                     on_name_acquired, nullptr, this, nullptr);
  }

 private:
  // The watch waits for the name because registering hands that very name to the watcher.
  static void on_name_acquired(GDBusConnection* connection, const char*, gpointer data) {
    auto* item = static_cast<StatusNotifierItem*>(data);
    // Registers now if a watcher is there, and again whenever one appears later.
    item->watch_id_ =
        g_bus_watch_name_on_connection(connection, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                       on_watcher_appeared, nullptr, item, nullptr);
  }

  static void on_watcher_appeared(GDBusConnection* connection, const char*, const char*,
                                  gpointer data) {
    auto* item = static_cast<StatusNotifierItem*>(data);
    // Sent without waiting and without a callback: a slow watcher does not block the loop, and a
    // failed registration goes unnoticed. A restarted watcher appears anew and is told again.
    g_dbus_connection_call(connection, kWatcherName, "/StatusNotifierWatcher", kWatcherName,
                           "RegisterStatusNotifierItem",
                           g_variant_new("(s)", item->bus_name_.c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }

  // Scroll has no branch: it gets the same empty reply and nothing else happens. The coordinates
  // matter only for ContextMenu.
  static void on_method(GDBusConnection*, const char*, const char*, const char*, const char* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* item = static_cast<StatusNotifierItem*>(data);
    // Answer first: the handlers may end the program.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    const std::string name = method;
    if (name == "Activate") {
      item->primary_click();
    } else if (name == "ContextMenu") {
      // The click is reported before the menu opens, so the program's handler has run by the time
      // the menu pops up.
      item->report({TrayIconEvent::Kind::Click, MouseButton::Right});
      gint x = 0, y = 0;
      g_variant_get(parameters, "(ii)", &x, &y);
      item->menu_.pop_up_at(x, y);
    } else if (name == "SecondaryActivate") {
      item->report({TrayIconEvent::Kind::Click, MouseButton::Middle});
    }
  }

  static GVariant* on_get_property(GDBusConnection*, const char*, const char*, const char*,
                                   const char* property, GError**, gpointer data) {
    auto* item = static_cast<StatusNotifierItem*>(data);
    const std::string name = property;
    const TraySpec& spec = item->spec_;
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string(spec.id.c_str());
    if (name == "Title") return g_variant_new_string(spec.tooltip.c_str());
    if (name == "Status") return g_variant_new_string("Active");
    if (name == "WindowId") return g_variant_new_int32(0);
    // Converted afresh at each read, so the pixels that the icon points to must stay valid as long
    // as the item lives.
    if (name == "IconPixmap") return pixmap_variant(spec.icon);
    if (name == "ToolTip") {
      // The fields are icon name, pixmaps, title and text; only the title is filled. The "@"
      // inserts the finished pixmap list as it is.
      return g_variant_new("(s@a(iiay)ss)", "", pixmap_variant(RgbaImage{}), spec.tooltip.c_str(),
                           "");
    }
    // Tells the host whether a primary click should open the menu rather than call Activate.
    if (name == "ItemIsMenu") return g_variant_new_boolean(spec.menu_on_left_click);
    if (name == "Menu") return g_variant_new_object_path(kMenuPath);
    // Fits only properties of type "s"; a new one of another type needs its own branch above.
    return g_variant_new_string("");  // the icon names: the pixmap is the icon
  }

  // Two activations within the desktop's double-click time make a double click.
  void primary_click() {
    // Every activation reports a single click first, so a double click arrives as Click, Click,
    // DoubleClick.
    report({TrayIconEvent::Kind::Click, MouseButton::Left});
    gint double_click_ms = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &double_click_ms, nullptr);
    // A steady clock, so that setting the system time cannot make or break a double click.
    const auto now = std::chrono::steady_clock::now();
    if (last_activate_ && now - *last_activate_ <= std::chrono::milliseconds(double_click_ms)) {
      // Forgetting the time keeps a third click from pairing with the second. At 400 ms,
      // activations at 0, 300 and 500 ms give one double click, at 300; the one at 500 starts a
      // new pair.
      last_activate_.reset();
      report({TrayIconEvent::Kind::DoubleClick, MouseButton::Left});
    } else {
      last_activate_ = now;
    }
  }

  void report(const TrayIconEvent& event) {
    // A click over D-Bus carries no X time stamp; let the window take GDK's latest user time.
    note_user_time(GDK_CURRENT_TIME);
    // A local copy, so the callable outlives its own call even if spec_ changes or goes away
    // meanwhile.
    const auto handler = spec_.on_icon;
    if (handler) handler(event);
  }

  TraySpec spec_;
  std::string bus_name_;
  TrayMenu menu_;
  GDBusConnection* connection_ = nullptr;
  guint object_id_ = 0;
  guint own_id_ = 0;
  guint watch_id_ = 0;
  // The first click of a possible pair; empty when none is waiting.
  std::optional<std::chrono::steady_clock::time_point> last_activate_;
};

}  // namespace

// Succeeds even without a session bus: publish only logs a warning, and the caller gets an item
// that never shows.
Result<std::unique_ptr<TrayIcon>> create_tray_icon(const TraySpec& spec) {
  auto item = std::make_unique<StatusNotifierItem>(spec);
  item->publish();
  // Moving the pointer leaves the object where it is, so the address that publish gave to the
  // callbacks stays right.
  return std::unique_ptr<TrayIcon>(std::move(item));
}

}  // namespace querrin::gtk
