// The desktop's own file dialogs through GTK, which hands them to the desktop portal over D-Bus where one runs. GTK
// is opened by the first dialog, so that a process which shows none (the room server) never maps it.
#include <gtk/gtk.h>

#include <cstdlib>
#include <mutex>

#include "app/tools/desktop/file_dialogs.h"
#include "core/runtime/log_service.h"
#include "engine/base/shared_library.h"

namespace qv {
namespace {

struct Gtk {
    SharedLibrary library{QV_GTK_3_LIBRARY};
    QV_LIBRARY_FUNCTION(library, gtk_init_check);
    QV_LIBRARY_FUNCTION(library, gtk_file_chooser_native_new);
    QV_LIBRARY_FUNCTION(library, gtk_native_dialog_run);
    QV_LIBRARY_FUNCTION(library, gtk_native_dialog_destroy);
    QV_LIBRARY_FUNCTION(library, gtk_file_chooser_set_select_multiple);
    QV_LIBRARY_FUNCTION(library, gtk_file_chooser_set_current_folder);
    QV_LIBRARY_FUNCTION(library, gtk_file_chooser_set_current_name);
    QV_LIBRARY_FUNCTION(library, gtk_file_chooser_set_do_overwrite_confirmation);
    QV_LIBRARY_FUNCTION(library, gtk_file_chooser_get_filenames);
    QV_LIBRARY_FUNCTION(library, gtk_file_chooser_add_filter);
    QV_LIBRARY_FUNCTION(library, gtk_file_filter_new);
    QV_LIBRARY_FUNCTION(library, gtk_file_filter_set_name);
    QV_LIBRARY_FUNCTION(library, gtk_file_filter_add_pattern);
    QV_LIBRARY_FUNCTION(library, gtk_events_pending);
    QV_LIBRARY_FUNCTION(library, gtk_main_iteration);
    // GLib and GIO come with GTK.
    QV_LIBRARY_FUNCTION(library, g_object_unref);
    QV_LIBRARY_FUNCTION(library, g_free);
    QV_LIBRARY_FUNCTION(library, g_slist_free);
    QV_LIBRARY_FUNCTION(library, g_bus_get_sync);
    QV_LIBRARY_FUNCTION(library, g_dbus_connection_call_sync);
    QV_LIBRARY_FUNCTION(library, g_variant_new);
    QV_LIBRARY_FUNCTION(library, g_variant_get);
    QV_LIBRARY_FUNCTION(library, g_variant_unref);
    QV_LIBRARY_FUNCTION(library, g_error_free);
};

/// Whether the desktop portal answers on the session bus.
bool PortalRuns(const Gtk& gtk) {
    GError* error = nullptr;
    GDBusConnection* bus = gtk.g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        if (error) gtk.g_error_free(error);
        return false;
    }
    GVariant* reply = gtk.g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        gtk.g_variant_new("(s)", "org.freedesktop.portal.Desktop"), reinterpret_cast<const GVariantType*>("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    gboolean owned = FALSE;
    if (reply) {
        gtk.g_variant_get(reply, "(b)", &owned);
        gtk.g_variant_unref(reply);
    } else if (error) {
        gtk.g_error_free(error);
    }
    gtk.g_object_unref(bus);
    return owned;
}

/// GTK, set up once; none without a display.
const Gtk* OpenGtk() {
    static const Gtk* opened = []() -> const Gtk* {
        try {
            const Gtk& gtk = OpenedLibrary<Gtk>();
            // GTK's native chooser goes to the portal when told to; it is told only where a portal answers, since
            // otherwise its own dialog is the one to show.
            if (PortalRuns(gtk)) setenv("GTK_USE_PORTAL", "1", 0);
            if (!gtk.gtk_init_check(nullptr, nullptr)) {
                LogService::LogWarning("no file dialog can be shown: there is no display");
                return nullptr;
            }
            return &gtk;
        } catch (const std::exception& failure) {
            LogService::LogWarning("no file dialog can be shown: {0}", failure.what());
            return nullptr;
        }
    }();
    return opened;
}

/// Runs one chooser to its end and gives the files chosen.
std::optional<std::vector<std::filesystem::path>> Run(const FileDialogRequest& request, GtkFileChooserAction action) {
    const Gtk* gtk = OpenGtk();
    if (!gtk) return std::nullopt;
    const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
    GtkFileChooserNative* dialog =
        gtk->gtk_file_chooser_native_new(request.title.c_str(), nullptr, action, saving ? "_Save" : "_Open", "_Cancel");
    // GTK's checked casts would call into it by link; these types are known.
    auto* chooser = reinterpret_cast<GtkFileChooser*>(dialog);
    auto* native = reinterpret_cast<GtkNativeDialog*>(dialog);
    gtk->gtk_file_chooser_set_select_multiple(chooser, request.multiple);
    if (!request.initialDir.empty()) gtk->gtk_file_chooser_set_current_folder(chooser, request.initialDir.c_str());
    if (saving) {
        gtk->gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (!request.suggestedName.empty())
            gtk->gtk_file_chooser_set_current_name(chooser, request.suggestedName.c_str());
    }
    for (const auto& [name, patterns] : request.filters) {
        GtkFileFilter* filter = gtk->gtk_file_filter_new();
        gtk->gtk_file_filter_set_name(filter, name.c_str());
        size_t begin = 0;
        while (begin <= patterns.size()) {
            const size_t end = std::min(patterns.find(';', begin), patterns.size());
            const std::string pattern = patterns.substr(begin, end - begin);
            if (!pattern.empty()) gtk->gtk_file_filter_add_pattern(filter, pattern.c_str());
            begin = end + 1;
        }
        gtk->gtk_file_chooser_add_filter(chooser, filter);
    }
    const gint response = gtk->gtk_native_dialog_run(native);
    std::optional<std::vector<std::filesystem::path>> chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
        chosen.emplace();
        GSList* names = gtk->gtk_file_chooser_get_filenames(chooser);
        for (GSList* item = names; item; item = item->next) {
            chosen->emplace_back(static_cast<const char*>(item->data));
            gtk->g_free(item->data);
        }
        gtk->g_slist_free(names);
        if (chosen->empty()) chosen.reset();
    }
    gtk->gtk_native_dialog_destroy(native);
    gtk->g_object_unref(dialog);
    // The dialog's window goes away with the events that are still queued for it.
    while (gtk->gtk_events_pending()) gtk->gtk_main_iteration();
    return chosen;
}

class DesktopFileDialogs final : public FileDialogs {
public:
    std::optional<std::vector<std::filesystem::path>> Open(const FileDialogRequest& request) override {
        return Run(request, GTK_FILE_CHOOSER_ACTION_OPEN);
    }

    std::optional<std::filesystem::path> Save(const FileDialogRequest& request) override {
        auto chosen = Run(request, GTK_FILE_CHOOSER_ACTION_SAVE);
        if (!chosen) return std::nullopt;
        return chosen->front();
    }
};

FileDialogs* replacement = nullptr;

}  // namespace

FileDialogs& FileDialogs::Desktop() {
    static DesktopFileDialogs dialogs;
    return dialogs;
}

FileDialogs& FileDialogs::Current() {
    return replacement ? *replacement : Desktop();
}

void FileDialogs::Use(FileDialogs* dialogs) {
    replacement = dialogs;
}

}  // namespace qv
