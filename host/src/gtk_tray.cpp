/*
 * Builds the tray icon and its menu and passes menu clicks to handle_tray_menu. Each clickable
 * item carries an id string, which one shared handler reads back and hands on together with a
 * context made from the configuration. create assembles the tray step by step and returns an error
 * when the menu or the icon cannot be made; the destructor then clears up whatever exists. Signal
 * handlers hold the tray's raw address, which stays fixed because the object lives on the heap and
 * cannot be copied.
 */
#include "gtk_tray.h"

#include "settings.h"

namespace tendora {

namespace {

constexpr const char* kItemIdKey = "tendora-item-id";

GtkWidget* plain_item(const char* label, std::string_view id) {
    GtkWidget* item = gtk_menu_item_new_with_label(label);
    // Only the pointer is stored, and on_item reads it as a C string, so the id must be
    // null-terminated and outlive the item.
    g_object_set_data(G_OBJECT(item), kItemIdKey, const_cast<char*>(id.data()));
    return item;
}

}  // namespace

// Lets the menu code set the check mark through the CheckMark interface without knowing GTK. The
// item is borrowed, so the mark is of use only while the menu exists.
class Tray::AutostartMark final : public CheckMark {
  public:
    explicit AutostartMark(GtkCheckMenuItem* item) : item_(item) {}
    Status set_checked(bool checked) override {
        gtk_check_menu_item_set_active(item_, checked);
        return ok_status();
    }

  private:
    GtkCheckMenuItem* item_;
};

Tray::Tray(TrayConfig config) : config_(std::move(config)) {}

Result<std::unique_ptr<Tray>> Tray::create(TrayConfig config) {
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<Tray> tray(new Tray(std::move(config)));
    // Without a launch object the mark starts off; testing the pointer first keeps a null from
    // being dereferenced.
    const bool autostart_on =
        tray->config_.launch && launch_at_login_enabled(*tray->config_.launch);

    GtkWidget* open = plain_item(settings::kOpenItemLabel, kOpenItemId);
    GtkWidget* autostart = gtk_check_menu_item_new_with_label(settings::kAutostartItemLabel);
    g_object_set_data(G_OBJECT(autostart), kItemIdKey, const_cast<char*>(kAutostartItemId.data()));
    // Set before the click handler is connected, because GTK activates the item when its state
    // changes and this would otherwise count as a click.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(autostart), autostart_on);
    GtkWidget* quit = plain_item(settings::kQuitItemLabel, kQuitItemId);
    GtkWidget* menu = gtk_menu_new();
    if (!open || !autostart || !quit || !menu) return Error{"cannot create the tray menu"};
    // A new menu has a floating reference; sinking it makes the tray an owner, and the destructor
    // gives that reference back.
    tray->menu_ = GTK_MENU(g_object_ref_sink(menu));
    tray->autostart_ = GTK_CHECK_MENU_ITEM(autostart);
    for (GtkWidget* item :
         {open, gtk_separator_menu_item_new(), autostart, gtk_separator_menu_item_new(), quit}) {
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    // After the check item's own toggle, so the handler has the last word on its mark.
    for (GtkWidget* item : {open, autostart, quit}) {
        g_signal_connect_after(item, "activate", G_CALLBACK(on_item), tray.get());
    }
    gtk_widget_show_all(menu);

    // The mark must exist before the context, which keeps its raw pointer.
    tray->mark_ = std::make_unique<AutostartMark>(tray->autostart_);
    tray->context_ = TrayMenuContext{tray->config_.window, tray->config_.launch, tray->mark_.get(),
                                     tray->config_.exit};

    tray->indicator_ = app_indicator_new(settings::kTrayId, settings::kApplicationId,
                                         APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    if (!tray->indicator_) return Error{"cannot create the tray icon"};
    if (!tray->config_.icon_dir.empty()) {
        app_indicator_set_icon_theme_path(tray->indicator_, tray->config_.icon_dir.c_str());
    }
    app_indicator_set_icon_full(tray->indicator_, settings::kApplicationId, settings::kProductName);
    // StatusNotifierItem hosts show the title as the icon's tooltip.
    app_indicator_set_title(tray->indicator_, settings::kTrayTooltip);
    app_indicator_set_menu(tray->indicator_, tray->menu_);
    // The only click the protocol hands to the item itself (middle click on
    // most hosts); the primary click opens the menu there.
    app_indicator_set_secondary_activate_target(tray->indicator_, open);
    g_signal_connect(tray->indicator_, APP_INDICATOR_SIGNAL_CONNECTION_CHANGED,
                     G_CALLBACK(on_connection_changed), tray.get());
    // A new indicator is passive, so activating it last shows the icon only once its menu, title
    // and connection handler are in place.
    app_indicator_set_status(tray->indicator_, APP_INDICATOR_STATUS_ACTIVE);
    return tray;
}

Tray::~Tray() {
    if (indicator_) {
        // Others may still hold the indicator after the unref, so its signals are cut first; a
        // late one would reach a destroyed tray.
        g_signal_handlers_disconnect_by_data(indicator_, this);
        g_object_unref(indicator_);
    }
    if (menu_) {
        // Destroying takes the menu and its items apart; the unref then drops the reference taken
        // in create.
        gtk_widget_destroy(GTK_WIDGET(menu_));
        g_object_unref(menu_);
    }
}

void Tray::on_item(GtkMenuItem* item, gpointer self) {
    auto* tray = static_cast<Tray*>(self);
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
    if (id) handle_tray_menu(id, tray->context_);
}

void Tray::on_connection_changed(AppIndicator*, gboolean connected, gpointer self) {
    auto* tray = static_cast<Tray*>(self);
    // Calling an empty std::function would throw, so the callback is optional only because of this
    // test.
    if (tray->config_.on_availability) tray->config_.on_availability(connected != FALSE);
}

}  // namespace tendora
