#!/usr/bin/python3
"""Drives the real host process on the private session bus and X display.

It stands in for the desktop's tray host (a StatusNotifierWatcher), clicks
the tray menu over D-Bus, looks at the window with xwininfo, and checks
what the host does. One scenario per run:

    tray_driver.py SCENARIO HOST_BINARY

Exit status 0 and "PASS" when the scenario held, 77 when it cannot run
here, 1 and the reason otherwise.
"""
import json
import os
import re
import socket
import urllib.request
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from gi.repository import Gio, GLib

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


NOTIFICATIONS_XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>
"""


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Bus:
    def __init__(self):
        self.conn = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.items = []

    def spin(self, seconds):
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while context.pending():
                context.iteration(False)
            time.sleep(0.01)

    def wait_for(self, predicate, seconds, message):
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while context.pending():
                context.iteration(False)
            if predicate():
                return
            time.sleep(0.02)
        raise Failure(message)

    def serve_watcher(self):
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]

        def on_call(conn, sender, path, iface, method, params, invocation):
            if method == "RegisterStatusNotifierItem":
                arg = params.unpack()[0]
                if arg.startswith("/"):
                    self.items.append((sender, arg))
                else:
                    self.items.append((arg, "/StatusNotifierItem"))
            invocation.return_value(None)

        def on_get(conn, sender, path, iface, prop):
            if prop == "RegisteredStatusNotifierItems":
                return GLib.Variant("as", [i[0] + i[1] for i in self.items])
            if prop == "IsStatusNotifierHostRegistered":
                return GLib.Variant("b", True)
            return GLib.Variant("i", 0)

        self.conn.register_object("/StatusNotifierWatcher", info, on_call, on_get, None)
        owned = []
        self.watcher_name = Gio.bus_own_name_on_connection(self.conn, "org.kde.StatusNotifierWatcher", Gio.BusNameOwnerFlags.NONE,
                                       lambda *a: owned.append(True), None)
        self.wait_for(lambda: owned, 5, "could not own the watcher name")

    def serve_notifications(self):
        """A notification daemon that records what it was asked to show."""
        self.notifications = []
        info = Gio.DBusNodeInfo.new_for_xml(NOTIFICATIONS_XML).interfaces[0]

        def on_call(conn, sender, path, iface, method, params, invocation):
            if method == "GetCapabilities":
                invocation.return_value(GLib.Variant("(as)", (["body"],)))
            elif method == "GetServerInformation":
                invocation.return_value(GLib.Variant("(ssss)", ("fake", "tendora", "1", "1.2")))
            elif method == "Notify":
                app, _, _, summary, body = params.unpack()[:5]
                self.notifications.append((app, summary, body))
                invocation.return_value(GLib.Variant("(u)", (len(self.notifications),)))
            else:
                invocation.return_value(None)

        self.conn.register_object("/org/freedesktop/Notifications", info, on_call, None, None)
        owned = []
        Gio.bus_own_name_on_connection(self.conn, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.NONE,
                                       lambda *a: owned.append(True), None)
        self.wait_for(lambda: owned, 5, "could not own the notification daemon name")

    def call(self, name, path, iface, method, params, reply_type=None):
        return self.conn.call_sync(name, path, iface, method, params,
                                   GLib.VariantType.new(reply_type) if reply_type else None,
                                   Gio.DBusCallFlags.NONE, 5000, None).unpack()

    def item_properties(self):
        name, path = self.items[0]
        return self.call(name, path, "org.freedesktop.DBus.Properties", "GetAll",
                         GLib.Variant("(s)", ("org.kde.StatusNotifierItem",)), "(a{sv})")[0]

    def menu(self):
        name, _ = self.items[0]
        menu_path = self.item_properties()["Menu"]
        _, layout = self.call(name, menu_path, "com.canonical.dbusmenu", "GetLayout",
                              GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
        entries = []
        for child in layout[2]:
            item_id, props, _ = child
            entries.append({"id": item_id, **props})
        return name, menu_path, entries

    def click(self, label):
        name, menu_path, entries = self.menu()
        matches = [e for e in entries if e.get("label") == label]
        check(matches, "no menu item %r in %r" % (label, entries))
        self.call(name, menu_path, "com.canonical.dbusmenu", "Event",
                  GLib.Variant("(isvu)", (matches[0]["id"], "clicked", GLib.Variant("s", ""), 0)))


def main_window_state(pid):
    """('viewable'|'unmapped'|'absent', title) of the host's 1280-wide top-level."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        match = re.match(r'\s*(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \("tendora-test-host"', line)
        if not match:
            continue
        info = subprocess.run(["xwininfo", "-id", match.group(1)], capture_output=True, text=True).stdout
        if "Width: 1280" not in info:
            continue
        owner = subprocess.run(["xprop", "-id", match.group(1), "_NET_WM_PID"], capture_output=True, text=True).stdout
        if not owner.strip().endswith("= %d" % pid):
            continue
        state = "viewable" if "IsViewable" in info else "unmapped"
        return state, match.group(2) or ""
    return "absent", ""


class Host:
    def __init__(self, binary, data_dir, env, *args):
        self.proc = subprocess.Popen([binary, "--data-dir", data_dir, *args], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def wait(self, seconds):
        try:
            return self.proc.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(10)


def wait_window(bus, pid, wanted_state, seconds, title=None):
    last = [None]

    def done():
        last[0] = main_window_state(pid)
        return last[0][0] == wanted_state and (title is None or last[0][1] == title)

    try:
        bus.wait_for(done, seconds, "")
    except Failure:
        raise Failure("window is %r, wanted %s %s" % (last[0], wanted_state, title or ""))


def scenario_tray_menu(bus, binary, work, env):
    bus.serve_watcher()
    host = Host(binary, work + "/data", env)
    try:
        bus.wait_for(lambda: bus.items, 10, "the host registered no tray item")
        wait_window(bus, host.proc.pid, "viewable", 10, "ready host")
        props = bus.item_properties()
        check(props.get("Id") == "main-tray", "tray id %r" % props.get("Id"))
        check(props.get("Title") == "Tendora - offline sync active", "tooltip %r" % props.get("Title"))
        _, _, entries = bus.menu()
        shape = [(e.get("type", "standard"), e.get("label"), e.get("toggle-type")) for e in entries]
        check(shape == [("standard", "Open Tendora", None), ("separator", None, None),
                        ("standard", "Start with Windows", "checkmark"), ("separator", None, None),
                        ("standard", "Quit Tendora", None)], "menu %r" % shape)
        check(entries[2].get("toggle-state") == 0, "autostart starts checked")

        entry = os.path.join(env["XDG_CONFIG_HOME"], "autostart", "ke.tendora.Seller.desktop")
        bus.click("Start with Windows")
        bus.wait_for(lambda: bus.menu()[2][2].get("toggle-state") == 1, 5, "autostart not checked after enabling")
        check(os.path.exists(entry), "no autostart entry")
        with open(entry) as f:
            text = f.read()
        check(re.search(r'^Exec="[^"]*tendora-test-host" --minimized$', text, re.M), "entry %r" % text)
        bus.click("Start with Windows")
        bus.wait_for(lambda: bus.menu()[2][2].get("toggle-state") == 0, 5, "autostart still checked")
        check(not os.path.exists(entry), "autostart entry left behind")

        bus.click("Quit Tendora")
        status = host.wait(10)
        check(status == 0, "quit ended with %r" % status)
    finally:
        host.stop()


def scenario_minimized(bus, binary, work, env):
    bus.serve_watcher()
    host = Host(binary, work + "/data", env, "--minimized")
    try:
        bus.wait_for(lambda: bus.items, 10, "the host registered no tray item")
        bus.spin(1.5)
        state = main_window_state(host.proc.pid)[0]
        check(state != "viewable", "--minimized showed the window")
        # The click a tray host hands to the item itself (middle click) shows the window.
        name, path = bus.items[0]
        bus.call(name, path, "org.kde.StatusNotifierItem", "SecondaryActivate", GLib.Variant("(ii)", (0, 0)))
        wait_window(bus, host.proc.pid, "viewable", 10, "ready host")
        bus.click("Quit Tendora")
        check(host.wait(10) == 0, "quit did not end with 0")
    finally:
        host.stop()


def scenario_open_from_tray(bus, binary, work, env):
    bus.serve_watcher()
    host = Host(binary, work + "/data", env, "--minimized")
    try:
        bus.wait_for(lambda: bus.items, 10, "the host registered no tray item")
        bus.spin(0.5)
        check(main_window_state(host.proc.pid)[0] != "viewable", "--minimized showed the window")
        bus.click("Open Tendora")
        wait_window(bus, host.proc.pid, "viewable", 10, "ready host")
    finally:
        host.stop()


def scenario_second_launch(bus, binary, work, env):
    bus.serve_watcher()
    first = Host(binary, work + "/data", env, "--minimized")
    second = None
    try:
        bus.wait_for(lambda: bus.items, 10, "the host registered no tray item")
        bus.spin(0.5)
        check(main_window_state(first.proc.pid)[0] != "viewable", "--minimized showed the window")
        # The login item starting us again leaves the window in the tray.
        again = Host(binary, work + "/data", env, "--minimized")
        check(again.wait(10) == 0, "a second --minimized launch did not end with 0")
        bus.spin(0.5)
        check(main_window_state(first.proc.pid)[0] != "viewable", "a --minimized relaunch showed the window")
        second = Host(binary, work + "/data", env)
        check(second.wait(10) == 0, "the second launch did not end with 0")
        check(first.proc.poll() is None, "the first host ended")
        wait_window(bus, first.proc.pid, "viewable", 10, "ready host")
        check(len(bus.items) == 1, "a second tray item appeared")
        bus.click("Quit Tendora")
        check(first.wait(10) == 0, "quit did not end with 0")
    finally:
        first.stop()
        if second:
            second.stop()


def scenario_no_tray_minimized(bus, binary, work, env):
    host = Host(binary, work + "/data", env, "--minimized")
    try:
        bus.spin(1.0)
        check(main_window_state(host.proc.pid)[0] != "viewable", "shown before the grace period ended")
        # No tray host appeared: the window comes up minimised rather than
        # leaving the user with nothing (no window manager here, so it maps).
        wait_window(bus, host.proc.pid, "viewable", 8)
    finally:
        host.stop()


def scenario_tray_lost(bus, binary, work, env):
    bus.serve_watcher()
    host = Host(binary, work + "/data", env, "--minimized")
    try:
        bus.wait_for(lambda: bus.items, 10, "the host registered no tray item")
        bus.spin(0.5)
        check(main_window_state(host.proc.pid)[0] != "viewable", "--minimized showed the window")
        # The tray host goes away while the window sits there: it comes back minimised.
        Gio.bus_unown_name(bus.watcher_name)
        wait_window(bus, host.proc.pid, "viewable", 8)
    finally:
        host.stop()


def webdriver(port, method, path, body=None):
    data = json.dumps(body).encode() if body is not None else None
    request = urllib.request.Request("http://127.0.0.1:%d%s" % (port, path), data=data, method=method,
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=20) as reply:
        return json.loads(reply.read())["value"]


def webdriver_serving(bus, port, method, path, body):
    """A WebDriver call made while this process keeps answering D-Bus (the host
    may be waiting on our fake daemon to reply)."""
    result = {}

    def call():
        try:
            result["value"] = webdriver(port, method, path, body)
        except Exception as error:  # reported below, on the main thread
            result["error"] = error

    worker = threading.Thread(target=call)
    worker.start()
    bus.wait_for(lambda: not worker.is_alive(), 25, "WebDriver call %s timed out" % path)
    if "error" in result:
        raise Failure("WebDriver call %s failed: %s" % (path, result["error"]))
    return result["value"]


def scenario_webdriver(bus, binary, work, env):
    if not shutil.which("WebKitWebDriver"):
        raise Skip("no WebKitWebDriver")
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    driver = subprocess.Popen(["WebKitWebDriver", "--port=%d" % port], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        bus.wait_for(lambda: socket.socket().connect_ex(("127.0.0.1", port)) == 0, 10, "driver did not listen")
        capabilities = {"capabilities": {"alwaysMatch": {
            "browserName": "Tendora",
            "webkitgtk:browserOptions": {"binary": binary, "args": ["--automation", "--data-dir", work + "/data"]},
        }}}
        session = webdriver(port, "POST", "/session", capabilities)
        sid = session["sessionId"]
        check(session["capabilities"]["browserName"] == "Tendora", "browser %r" % session["capabilities"])
        webdriver(port, "POST", "/session/%s/execute/sync" % sid,
                  {"script": "localStorage.setItem('tendora.session', 'kept')", "args": []})
        url = webdriver(port, "GET", "/session/%s/url" % sid)
        check(url == "tendora://app/", "url %r" % url)
        answer = webdriver(port, "POST", "/session/%s/execute/async" % sid, {
            "script": "const done = arguments[arguments.length - 1];"
                      "window.tendoraHost.invoke('print_escpos', {host: 'x', port: 70000, bytes: []})"
                      ".then(v => done('ok'), e => done(String(e)));",
            "args": []})
        check("`port`" in answer and "print_escpos" in answer, "bridge answer %r" % answer)
        # The notification facility, as the client's notify() uses it: with no
        # notification service it still answers, and shows nothing.
        quiet = webdriver(port, "POST", "/session/%s/execute/async" % sid, {
            "script": "const done = arguments[arguments.length - 1];"
                      "window.tendoraHost.notification.sendNotification({title: 'x'}).then(v => done(String(v)),"
                      " e => done('rejected ' + e));",
            "args": []})
        check(quiet == "undefined", "without a daemon sendNotification gave %r" % quiet)
        bus.serve_notifications()
        answer = webdriver_serving(bus, port, "POST", "/session/%s/execute/async" % sid, {
            "script": "const done = arguments[arguments.length - 1]; const n = window.tendoraHost.notification;"
                      "(async () => { const granted = await n.isPermissionGranted();"
                      "  const asked = await n.requestPermission();"
                      "  const shown = await n.sendNotification({title: 'Offline sales synced', body: '2 sales'});"
                      "  return [granted, asked, shown === undefined].join(' '); })().then(done, e => done('error ' + e));",
            "args": []})
        check(answer == "true granted true", "notification facility answered %r" % answer)
        bus.wait_for(lambda: bus.notifications, 5, "no notification reached the daemon")
        check(bus.notifications[0] == ("Tendora", "Offline sales synced", "2 sales"),
              "notification %r" % (bus.notifications[0],))
        webdriver(port, "POST", "/session/%s/url" % sid, {"url": "tendora://app/settings/printer"})
        title = webdriver(port, "GET", "/session/%s/title" % sid)
        check(title == "Printer shell", "title %r" % title)
        webdriver(port, "DELETE", "/session/%s" % sid)
        # Closing the session ends the host, so a dead driver leaves no orphan.
        bus.wait_for(lambda: (work + "/data") not in subprocess.run(["ps", "-eo", "args"], capture_output=True,
                                                                    text=True).stdout, 10, "host still running")
        # A new process on the same storage finds what the last one wrote.
        session = webdriver(port, "POST", "/session", capabilities)
        kept = webdriver(port, "POST", "/session/%s/execute/sync" % session["sessionId"],
                         {"script": "return localStorage.getItem('tendora.session')", "args": []})
        check(kept == "kept", "local storage after a restart: %r" % kept)
        webdriver(port, "DELETE", "/session/%s" % session["sessionId"])
    finally:
        driver.kill()
        driver.wait(10)


SCENARIOS = {
    "webdriver": scenario_webdriver,
    "tray_lost": scenario_tray_lost,
    "tray_menu": scenario_tray_menu,
    "minimized": scenario_minimized,
    "open_from_tray": scenario_open_from_tray,
    "second_launch": scenario_second_launch,
    "no_tray_minimized": scenario_no_tray_minimized,
}


def main():
    scenario, binary = sys.argv[1], sys.argv[2]
    missing = [tool for tool in ("xwininfo", "xprop") if not shutil.which(tool)]
    if missing:
        print("SKIP: needs %s (Debian's x11-utils)" % " and ".join(missing))
        return 77
    work = tempfile.mkdtemp(prefix="tendora-tray-")
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = work + "/config"
    env["NO_AT_BRIDGE"] = "1"
    try:
        SCENARIOS[scenario](Bus(), binary, work, env)
    except Failure as failure:
        print("FAIL: %s" % failure)
        return 1
    except Skip as skip:
        print("SKIP: %s" % skip)
        return 77
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
