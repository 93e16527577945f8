/* The floor for the host's cold start: a bare WebKitGTK window loading a blank page. Prints the
 * seconds from process start until the page has loaded and two frames were drawn, then exits.
 * With a URL and the body of an async function, it loads the URL, runs the function once the page
 * has loaded and prints what it returned ("result: ...") instead: figures in the host's engine. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static double seconds_since_process_start(void) {
    char buf[4096];
    FILE* f = fopen("/proc/self/stat", "r");
    if (!f) return -1;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = '\0';
    char* p = strrchr(buf, ')');
    if (!p) return -1;
    p += 2;
    /* Field 22 (start time in clock ticks since boot); p points at field 3. */
    for (int field = 3; field < 22 && p; ++field) p = strchr(p, ' ') ? strchr(p, ' ') + 1 : NULL;
    if (!p) return -1;
    double started = strtod(p, NULL) / (double)sysconf(_SC_CLK_TCK);
    double now = 0;
    f = fopen("/proc/uptime", "r");
    if (!f || fscanf(f, "%lf", &now) != 1) now = 0;
    if (f) fclose(f);
    return now - started;
}

static const char* script = NULL;

static void on_result(GObject* source, GAsyncResult* result, gpointer data) {
    (void)data;
    GError* error = NULL;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                            result, &error);
    if (value) {
        char* text = jsc_value_to_string(value);
        printf("result: %s\n", text);
        g_free(text);
        g_object_unref(value);
    } else {
        printf("error: %s\n", error ? error->message : "unknown");
        g_clear_error(&error);
    }
    fflush(stdout);
    gtk_main_quit();
}

static void on_probe(GObject* source, GAsyncResult* result, gpointer data) {
    (void)data;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, NULL);
    if (value) g_object_unref(value);
    printf("bare window ready: %.3f s\n", seconds_since_process_start());
    fflush(stdout);
    gtk_main_quit();
}

static void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    (void)data;
    if (event != WEBKIT_LOAD_FINISHED) return;
    if (script) {
        webkit_web_view_call_async_javascript_function(view, script, -1, NULL, NULL, NULL, NULL,
                                                       on_result, NULL);
        return;
    }
    static const char probe[] =
        "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return "
        "1;";
    webkit_web_view_call_async_javascript_function(view, probe, -1, NULL, NULL, NULL, NULL,
                                                   on_probe, NULL);
}

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load), NULL);
    gtk_widget_show_all(window);
    if (argc >= 3) {
        script = argv[2];
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    } else {
        webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><title>blank</title>",
                                  NULL);
    }
    gtk_main();
    return 0;
}
