#!/usr/bin/env python3
"""Runs the Windows host program (tamrel.exe, cross-built against the stand-in engine, which is
the engine's DLL tamrel_engine.dll) under wine and checks what the stand-in engine recorded.

    run_win32_test.py --build DIR --prefix DIR --work DIR setup
    run_win32_test.py --build DIR --prefix DIR --work DIR case NAME
    run_win32_test.py --build DIR --prefix DIR --work DIR cleanup
    run_win32_test.py --build DIR --prefix DIR --work DIR resources
    run_win32_test.py --build DIR --prefix DIR --work DIR window-control
    run_win32_test.py list

"setup" creates the private wine prefix that every case shares (the cases run one at a time);
"cleanup" stops its wine server. Each case sets the prefix's DPI and app theme, copies tamrel.exe
into a folder of its own with a data folder beside it, runs it once under Xvfb and checks the
record and the exit code. The stand-in engine is described in stand_in_engine/stand_in_engine.cpp;
its "application module" data\\app.so may be any file, since it only checks that it exists.
"""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import time

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
RUN_TIMEOUT_S = 30
# Large enough for the 1920 x 1080 window of 144 DPI (wine keeps windows within the screen).
SCREEN = "-screen 0 2560x1600x24"

# The components in the order the host registers them: the twelve platform components, then the
# preferences stores.
COMPONENTS = [
    "cloud_firestore", "connectivity", "firebase_auth", "firebase_core", "web_view",
    "media_libs", "video_output", "permissions", "screen_info", "url_launcher",
    "system_volume", "window_control", "shared_preferences",
]

THEME_KEY = r"HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize"
WM_FONTCHANGE = 0x001D


# --- running ---------------------------------------------------------------------------------

def wine_environment(prefix: pathlib.Path) -> dict:
    env = dict(os.environ)
    env.update({
        "WINEPREFIX": str(prefix),
        "WINEDEBUG": "-all",
        "WINEDLLOVERRIDES": "winemenubuilder.exe=d;mscoree=d;mshtml=d",
        "LC_ALL": "C.UTF-8",  # non-ASCII arguments arrive intact only under a UTF-8 locale
        "DBUS_SESSION_BUS_ADDRESS": "disabled:",
    })
    # Only xvfb-run's display is used; nothing reaches the desktop of whoever runs the tests.
    for name in [n for n in env if n.startswith("TAMREL_STANDIN_")] + ["DISPLAY", "WAYLAND_DISPLAY"]:
        env.pop(name, None)
    return env


def windows_path(path: pathlib.Path) -> str:
    """The path as a wine program sees it (drive Z: is the Unix root)."""
    return "Z:" + str(path.resolve()).replace("/", "\\")


def stop_wine_server(env: dict) -> None:
    """Ends the prefix's wine server and its helper processes, saving its registry. The next run
    starts a fresh one that talks to that run's own X display."""
    subprocess.run([WINESERVER, "-k"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    subprocess.run([WINESERVER, "-w"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)


def import_registry(env: dict, work: pathlib.Path, lines: list) -> None:
    reg = work / "settings.reg"
    reg.write_text("REGEDIT4\n\n" + "\n".join(lines) + "\n", encoding="ascii")
    # wine's regedit now and then exits with 1 while the prefix's previous server is still going
    # away; importing the same file again is harmless, so it gets two more tries on a fresh server.
    for attempt in range(3):
        done = subprocess.run([WINE, "regedit", "/S", windows_path(reg)], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        stop_wine_server(env)
        if done.returncode == 0:
            return
    raise RuntimeError("regedit could not import %s: %s" % (reg, done.stderr.decode(errors="replace")[-2000:]))


def under_xvfb(command: list) -> list:
    return ["xvfb-run", "-a", "-s", SCREEN, "timeout", "-k", "5", str(RUN_TIMEOUT_S)] + command


# --- the record ------------------------------------------------------------------------------

class Record:
    """The stand-in engine's record: one event per line, "name key=value ... positional ..."."""

    def __init__(self, text: str):
        self.lines = [line for line in text.splitlines() if line]
        self.events = []
        for line in self.lines:
            name, *tokens = line.split(" ")
            fields = dict(t.split("=", 1) for t in tokens if "=" in t)
            fields["_"] = [t for t in tokens if "=" not in t]
            self.events.append((name, fields))

    def names(self) -> list:
        return [name for name, _ in self.events]

    def all(self, name: str) -> list:
        return [fields for n, fields in self.events if n == name]

    def one(self, name: str) -> dict:
        found = self.all(name)
        check(len(found) == 1, f"expected one '{name}' line, found {len(found)}")
        return found[0]

    def index(self, name: str) -> int:
        check(name in self.names(), f"no '{name}' line")
        return self.names().index(name)

    def after_action(self, action: str):
        """The name of the event right after the stand-in's action line."""
        for i, (name, fields) in enumerate(self.events):
            if name == "action" and fields["_"] == [action]:
                return self.events[i + 1][0] if i + 1 < len(self.events) else None
        raise CheckFailed(f"the action {action} did not run")

    def arguments(self) -> list:
        count = int(self.one("arguments")["count"])
        found = [bytes.fromhex(f["hex"]) for f in self.all("argument")]
        check(len(found) == count, f"arguments count={count} but {len(found)} argument lines")
        return found


class CheckFailed(Exception):
    pass


def check(condition: bool, message: str) -> None:
    if not condition:
        raise CheckFailed(message)


def rect(text: str) -> tuple:
    return tuple(int(v) for v in text.split(","))


def size(rectangle: tuple) -> tuple:
    return (rectangle[2] - rectangle[0], rectangle[3] - rectangle[1])


# --- checks shared by the cases --------------------------------------------------------------

def check_started(record: Record, window: tuple, dpi: int) -> None:
    """A normal start: the project, the DPI, the view at the client size, the components in
    order, the window created invisible at the scaled rectangle and shown at the first frame."""
    project = record.one("project")
    check(project["assets"] == "data\\bundle", f"assets path {project['assets']}")
    check(project["unicode"] == "data\\icudtl.dat", f"Unicode data path {project['unicode']}")
    check(project["module"] == "data\\app.so", f"module path {project['module']}")
    check(project["entrypoint"] == "", "the default entry point is asked for")
    check(project["gpu"] == "0" and project["thread"] == "0", "engine defaults")

    monitor = record.all("monitor-dpi")
    check(len(monitor) == 1 and monitor[0]["dpi"] == str(dpi) and monitor[0]["monitor"] == "1",
          f"one DPI question for a monitor, answered {dpi}: {monitor}")
    check(record.index("monitor-dpi") < record.index("create"), "DPI asked before the engine")

    registrars = [f["_"][0] for f in record.all("registrar")]
    check(registrars == COMPONENTS, f"registration order {registrars}")
    published = [(f["registrar"], f["component"]) for f in record.all("publish")]
    check(published == [(name, name) for name in COMPONENTS],
          f"each registration function gets its own registrar: {published}")

    created = record.one("create")
    pending = record.one("next-frame-callback")
    check(pending["visible"] == "0", "invisible until the first frame")
    check(pending["root-class"] == "TAMREL_HOST_WINDOW", "the view is a child of the main window")
    check(rect(pending["window"]) == window, f"window {pending['window']}, expected {window}")
    client = rect(pending["client"])
    check((int(created["width"]), int(created["height"])) == size(client),
          f"view created at {created['width']}x{created['height']}, client area {client}")
    check(rect(pending["view"]) == client, "the view fills the client area")
    check(pending["focus-on-view"] == "1", "the view has the keyboard focus")

    names = record.names()
    check(names.index("registrar") < names.index("next-frame-callback")
          < names.index("force-redraw") < names.index("frame"),
          "registration, next-frame callable, redraw, then the first frame")

    check(record.one("created")["adopted"] == "0", "the view waits in the engine's parking window")
    frame = record.one("frame")
    check(frame["adopted-by-root"] == "1", "the engine finds the host's window that adopted the view")
    check(frame["callback"] == "1", "a next-frame callable was given")
    check(frame["visible-before"] == "0" and frame["visible"] == "1",
          "shown by the first frame's callable")
    check(rect(frame["window"]) == window, f"window at the first frame {frame['window']}")
    check(frame["title"] == "tamrel", f"title {frame['title']}")
    check(frame["icon"] == "1", "the window class has the application icon")


def check_closed(record: Record, exit_code: int) -> None:
    """Closing the window shut the engine down, then the process ended with 0."""
    check(exit_code == 0, f"exit code {exit_code}, expected 0")
    names = record.names()
    check(names.count("shutdown") == 1, "the engine is shut down once")
    shutdown = record.one("shutdown")
    check(shutdown["view-window"] == "1",
          "the engine is shut down while the window is being destroyed, its view still there")
    check(shutdown["title"] == "tamrel",
          f"the window being destroyed still answers for itself (title {shutdown['title']!r})")
    check(names[-1] == "process-exit", "the process ended after the record's last event")
    check(names.index("frame") < names.index("shutdown") < names.index("process-exit"),
          "shut down after the first frame and before the process ended")


def check_failed(record: Record, exit_code: int) -> None:
    """Creation failed: exit code 1, no component registered, never shown, a created engine or
    view released with the window object."""
    check(exit_code == 1, f"exit code {exit_code}, expected 1")
    names = record.names()
    check("registrar" not in names and "frame" not in names and "next-frame-callback" not in names,
          "nothing registered and no first frame")
    check(names[-2:] == ["shutdown", "process-exit"],
          "the view controller is released before the process ends")


def title_bar_decisions(record: Record) -> list:
    return [f["dark"] for f in record.all("title-bar")]


# --- the cases -------------------------------------------------------------------------------
# Each case: registry settings (dpi, theme: None = value absent), how tamrel.exe is started
# (launch: "direct" with args, "probe" or "debugger" with a command-line tail in which \uXXXX is a
# UTF-16 code unit), the stand-in's environment, whether data\app.so exists, and the checks.

def start_and_close(record, code):
    check_started(record, window=(10, 10, 1290, 730), dpi=96)
    check(record.arguments() == [], "no arguments gives an empty list")
    check("resync" not in record.names(), "no console is created without a debugger")
    check(title_bar_decisions(record) == [], "an absent theme value changes nothing")
    check_closed(record, code)


def scaled(window, dpi):
    def checks(record, code):
        check_started(record, window=window, dpi=dpi)
        check_closed(record, code)
    return checks


def arguments(expected):
    def checks(record, code):
        got = record.arguments()
        check(got == expected, f"arguments {got!r}, expected {expected!r}")
        check_closed(record, code)
    return checks


def window_messages(record, code):
    check_started(record, window=(10, 10, 1290, 730), dpi=96)
    resized = record.one("resized")
    check(rect(resized["window"]) == (10, 10, 1010, 610), f"resized to {resized['window']}")
    check(rect(resized["view"]) == rect(resized["client"]),
          f"after a resize the view {resized['view']} fills the client area {resized['client']}")
    check(record.one("focus-moved")["focus-on-view"] == "0", "the focus was moved away")
    check(record.one("activated")["focus-on-view"] == "1", "activation gives the view the focus")
    check(record.names().count("reload-system-fonts") == 1
          and record.after_action("fonts") == "reload-system-fonts",
          "WM_FONTCHANGE reloads the engine's fonts")
    dpi_changed = record.one("dpi-changed")
    check(rect(dpi_changed["window"]) == (20, 30, 1940, 1110),
          f"moved to the suggested rectangle: {dpi_changed['window']}")
    check(rect(dpi_changed["view"]) == rect(dpi_changed["client"]),
          "after a DPI change the view fills the client area")
    check_closed(record, code)


def engine_answers_first(record, code):
    answered = record.one("answered")
    check(answered["message"] == str(WM_FONTCHANGE) and answered["top-level"] == "1",
          f"the top-level window's WM_FONTCHANGE is offered to the engine first: {answered}")
    check("reload-system-fonts" not in record.names(),
          "a message the engine answered goes no further")
    check_closed(record, code)


def theme_dark(record, code):
    check(title_bar_decisions(record) == ["1"], "AppsUseLightTheme 0 makes the title bar dark")
    decision = record.one("title-bar")
    check(decision["visible"] == "0", "decided when the window is created, before it is shown")
    check(record.index("title-bar") < record.index("create"), "decided before the engine starts")
    check_closed(record, code)


def theme_follows_changes(record, code):
    # Light at the start, then dark, absent (no change) and light again, each announced by
    # WM_DWMCOLORIZATIONCOLORCHANGED.
    check(title_bar_decisions(record) == ["0", "1", "0"],
          f"title bar decisions {title_bar_decisions(record)}")
    after = [record.after_action(action) for action in ("theme:0", "theme:none", "theme:1")]
    check(after == ["title-bar", "action", "title-bar"],
          f"a theme change message re-reads the theme at once: {after}")
    check_closed(record, code)


def console_under_debugger(record, code):
    resync = record.all("resync")
    check(len(resync) == 1 and resync[0]["console"] == "1",
          "under a debugger without a console, a console is created and the engine's streams "
          f"re-synchronised: {resync}")
    check(record.index("resync") < record.index("monitor-dpi"), "before the window is created")
    check_closed(record, code)


def deactivation_keeps_the_focus_away(record, code):
    check(record.one("deactivated")["focus-on-view"] == "0",
          "deactivating the window does not give the view the focus")
    check_closed(record, code)


def queue_fails(record, code):
    check(code == 1, f"exit code {code}, expected 1 when the message queue cannot be read")
    names = record.names()
    check(names.count("shutdown") == 1 and names[-1] == "process-exit"
          and names.index("shutdown") < names.index("process-exit"),
          "the engine is shut down once before the process ends")


def console_output(console):
    def checks(record, code):
        check_closed(record, code)
        resync = record.all("resync")
        check(len(resync) == 1 and resync[0]["console"] == "1",
              f"attached to the parent's console, the engine's streams follow it: {resync}")
        check("stand-in engine output after the console was set up" in console(),
              f"the output reached the parent's console: {console()!r}")
    return checks


def missing_module(record, code):
    check(record.one("create-failed")["reason"] == "missing-module", "the module is missing")
    check_failed(record, code)


def engine_or_view_fails(engine, view):
    def checks(record, code):
        created = record.one("created")
        check(created["engine"] == engine and created["view"] == view, f"created {created}")
        check_failed(record, code)
    return checks


CASES = {
    "start_and_close": dict(check=start_and_close),
    "dpi_120": dict(dpi=120, check=scaled((12, 12, 1612, 912), 120)),
    "dpi_144": dict(dpi=144, check=scaled((15, 15, 1935, 1095), 144)),
    "dpi_zero_counts_as_96": dict(env={"TAMREL_STANDIN_DPI": "0"},
                                  check=scaled((10, 10, 1290, 730), 0)),
    "arguments_from_shell": dict(
        args=["two words", "café", "العربية"],
        check=arguments(["two words".encode(), "café".encode(), "العربية".encode()])),
    "arguments_from_command_line": dict(
        launch="probe",
        tail=r'"two words" plain caf\u00e9 \ud83d\ude00 \ud800 a\udc00b "" last',
        check=arguments([b"two words", b"plain", "café".encode(), "\U0001F600".encode(),
                         b"", b"", b"", b"last"])),
    "window_messages": dict(
        actions="resize:1000:600,focus,fonts,dpi:144:20:30:1940:1110,close",
        check=window_messages),
    "engine_answers_first": dict(
        env={"TAMREL_STANDIN_ANSWER": str(WM_FONTCHANGE)}, actions="fonts,close",
        check=engine_answers_first),
    "theme_dark": dict(theme=0, check=theme_dark),
    "theme_follows_changes": dict(
        theme=1, actions="theme:0,theme:none,theme:1,close", check=theme_follows_changes),
    "deactivation": dict(actions="deactivate,close", check=deactivation_keeps_the_focus_away),
    "queue_fails": dict(actions="queue-fails", check=queue_fails),
    "console_under_debugger": dict(launch="debugger", tail="", check=console_under_debugger),
    "console_of_the_parent": dict(launch="console", tail="", check="console"),
    "missing_module": dict(module=False, check=missing_module),
    "engine_fails": dict(env={"TAMREL_STANDIN_FAIL": "engine"},
                         check=engine_or_view_fails(engine="0", view="1")),
    "view_fails": dict(env={"TAMREL_STANDIN_FAIL": "view"},
                       check=engine_or_view_fails(engine="1", view="0")),
}


def run_case(build: pathlib.Path, prefix: pathlib.Path, work: pathlib.Path, name: str) -> int:
    case = CASES[name]
    env = wine_environment(prefix)
    work = work / name
    shutil.rmtree(work, ignore_errors=True)
    program = work / "program"
    (program / "data").mkdir(parents=True)
    shutil.copy2(build / "tamrel.exe", program / "tamrel.exe")
    shutil.copy2(build / "tamrel_engine.dll", program / "tamrel_engine.dll")
    if case.get("module", True):
        (program / "data" / "app.so").write_text("stand-in application module\n")
    elsewhere = work / "elsewhere"  # the current folder, so paths resolve against the program's
    elsewhere.mkdir()

    theme = case.get("theme")
    import_registry(env, work, [
        r"[HKEY_CURRENT_USER\Control Panel\Desktop]",
        '"LogPixels"=dword:%08x' % case.get("dpi", 96),
        "",
        "[%s]" % THEME_KEY,
        '"AppsUseLightTheme"=-' if theme is None else '"AppsUseLightTheme"=dword:%08x' % theme,
    ])

    record_file = work / "record.txt"
    env["TAMREL_STANDIN_RECORD"] = windows_path(record_file)
    env["TAMREL_STANDIN_ACTIONS"] = case.get("actions", "close")
    env.update(case.get("env", {}))

    launch = case.get("launch", "direct")
    console_file = work / "console.txt"
    if launch == "direct":
        command = [WINE, str(program / "tamrel.exe")] + case.get("args", [])
    else:
        mode = {"probe": "run", "debugger": "debug", "console": "console"}[launch]
        command = [WINE, str(build / "win32_probe.exe"), mode,
                   windows_path(program / "tamrel.exe"), case["tail"]]
        env["WIN32_PROBE_CONSOLE_FILE"] = windows_path(console_file)

    wine_log = work / "wine.log"
    for _ in range(2):
        started = time.monotonic()
        with open(wine_log, "wb") as log:
            code = subprocess.run(under_xvfb(command), env=env, cwd=elsewhere, stdout=log,
                                  stderr=subprocess.STDOUT).returncode
        elapsed = time.monotonic() - started
        # Two xvfb-run -a started at the same moment (by other tests) may pick the same display;
        # the one that lost never ran the program and is tried once more.
        if record_file.exists() or b"Xvfb failed to start" not in wine_log.read_bytes():
            break
        stop_wine_server(env)
    stop_wine_server(env)

    record_text = record_file.read_text(encoding="utf-8") if record_file.exists() else ""
    checks = case["check"]
    if checks == "console":
        checks = console_output(
            lambda: console_file.read_text(errors="replace") if console_file.exists() else "")
    try:
        checks(Record(record_text), code)
    except CheckFailed as failure:
        print(f"FAILED {name}: {failure}")
        print(f"exit code {code} after {elapsed:.1f} s; record ({record_file}):")
        print(record_text or "(empty)")
        print(f"wine output ({wine_log}):")
        print(wine_log.read_text(errors="replace") or "(empty)")
        return 1
    print(f"{name}: passed (exit code {code}, run {elapsed:.1f} s)")
    return 0


# --- the resources ---------------------------------------------------------------------------

def run_resources(build: pathlib.Path, prefix: pathlib.Path, work: pathlib.Path) -> int:
    env = wine_environment(prefix)
    work = work / "resources"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    result = subprocess.run(
        [WINE, str(build / "win32_probe.exe"), "resources", windows_path(build / "tamrel.exe")],
        env=env, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
    stop_wine_server(env)
    output = result.stdout.decode("utf-8", errors="replace").replace("\r\n", "\n")
    expected_lines = [
        "fixed-file-version 1.0.0.3",
        "fixed-product-version 1.0.0.3",
        "fixed-file-type 1",  # VFT_APP
        "string FileVersion=1.0.0+3",
        "string ProductVersion=1.0.0+3",
        "string FileDescription=tamrel",
        "string InternalName=tamrel",
        "string ProductName=tamrel",
        "string OriginalFilename=tamrel.exe",
        "icon-group 101 images=4",
    ]
    manifest = output.split("manifest-begin\n", 1)[-1].split("manifest-end", 1)[0]
    expected_in_manifest = [
        'level="asInvoker"', 'uiAccess="false"', ">PerMonitorV2</dpiAwareness>",
        'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"',
    ]
    missing = [line for line in expected_lines if line not in output.splitlines()]
    missing += [text for text in expected_in_manifest if "manifest-begin" not in output
                or text not in manifest]
    if result.returncode != 0 or missing:
        print(f"FAILED resources (exit code {result.returncode}); missing: {missing}")
        print(output)
        return 1
    print("resources: passed")
    return 0


# --- window control on a plain window ------------------------------------------------------

def run_window_control(build: pathlib.Path, prefix: pathlib.Path, work: pathlib.Path) -> int:
    """Window control's Windows part on a window of window_control_probe.exe's own, at 96 and at
    144 DPI: client sizes in logical pixels, the minimum size, centring, title and states."""
    failures = []
    for dpi in (96, 144):
        env = wine_environment(prefix)
        run_work = work / f"window-control-{dpi}"
        shutil.rmtree(run_work, ignore_errors=True)
        run_work.mkdir(parents=True)
        shutil.copy2(build / "window_control_probe.exe", run_work)
        shutil.copy2(build / "tamrel_engine.dll", run_work)
        import_registry(env, run_work, [
            r"[HKEY_CURRENT_USER\Control Panel\Desktop]", '"LogPixels"=dword:%08x' % dpi])
        result = subprocess.run(under_xvfb([WINE, str(run_work / "window_control_probe.exe")]),
                                env=env, cwd=run_work, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, timeout=RUN_TIMEOUT_S + 10)
        stop_wine_server(env)
        output = result.stdout.decode("utf-8", errors="replace").replace("\r\n", "\n")
        values = dict(line.split(" ", 1) for line in output.splitlines() if " " in line)
        scale = dpi / 96

        def want(condition, message):
            if not condition:
                failures.append(f"at {dpi} DPI: {message}")

        try:
            want(result.returncode == 0, f"exit code {result.returncode}")
            want(size(rect(values["client-after-size"])) == (640 * scale, 360 * scale),
                 f"client size {values['client-after-size']} for 640 x 360")
            want(size(rect(values["client-after-minimum"])) == (800 * scale, 500 * scale),
                 f"a window smaller than its new minimum grows: {values['client-after-minimum']}")
            want(tuple(int(v) for v in values["minimum-track"].split(","))
                 == size(rect(values["frame-after-minimum"])),
                 f"the minimum track size {values['minimum-track']} is the outer size of the "
                 f"minimum client size {values['frame-after-minimum']}")
            frame, work_area = rect(values["frame-after-center"]), rect(values["work-area"])
            want(abs((frame[0] + frame[2]) - (work_area[0] + work_area[2])) <= 1
                 and abs((frame[1] + frame[3]) - (work_area[1] + work_area[3])) <= 1,
                 f"centred {frame} in the work area {work_area}")
            want(values["title"] == "Tamrel Desktop Viewer تمرن", f"title {values['title']!r}")
            want(values["visible-before-show"] == "0", "hidden until shown")
            want(values["maximized"] == "1"
                 and values["maximized-after-unmaximize"] == "0 visible 1",
                 "unmaximized, still visible")
            want(values["minimized"] == "1" and values["minimized-after-restore"] == "0",
                 "restored from minimised")
            want(values["full-screen"] == "0", "an overlapped window is not full screen")
        except KeyError as missing:
            failures.append(f"at {dpi} DPI: no {missing} line")
        if failures:
            print(output)
    if failures:
        print("FAILED window-control:\n  " + "\n  ".join(failures))
        return 1
    print("window-control: passed")
    return 0


# --- the prefix ------------------------------------------------------------------------------

def setup(prefix: pathlib.Path, work: pathlib.Path) -> int:
    env = wine_environment(prefix)
    if prefix.exists():
        stop_wine_server(env)
        shutil.rmtree(prefix)
    work.mkdir(parents=True, exist_ok=True)
    started = time.monotonic()
    subprocess.run([WINE, "wineboot", "--init"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True, timeout=180)
    stop_wine_server(env)
    import_registry(env, work, [
        # No 2 s stall when a window closes without a window manager.
        r"[HKEY_CURRENT_USER\Software\Wine\X11 Driver]",
        '"Managed"="N"',
        "",
        # A crash ends the program instead of waiting on a dialog.
        r"[HKEY_CURRENT_USER\Software\Wine\WineDbg]",
        '"ShowCrashDialog"=dword:00000000',
        "",
        # Nothing is written into $HOME.
        r"[HKEY_CURRENT_USER\Software\Wine\DllOverrides]",
        '"winemenubuilder.exe"="d"',
        "",
        r"[HKEY_CURRENT_USER\Control Panel\Desktop]",
        '"LogPixels"=dword:00000060',
    ])
    print(f"wine prefix {prefix} ready in {time.monotonic() - started:.1f} s")
    return 0


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", type=pathlib.Path,
                        help="folder of the cross-built tamrel.exe and win32_probe.exe")
    parser.add_argument("--prefix", type=pathlib.Path, help="the wine prefix")
    parser.add_argument("--work", type=pathlib.Path, help="folder for the runs")
    parser.add_argument("what",
                        choices=["setup", "cleanup", "resources", "window-control", "case", "list"])
    parser.add_argument("name", nargs="?", choices=sorted(CASES))
    options = parser.parse_args()

    if options.what == "list":
        print(";".join(CASES))
        return 0
    if None in (options.build, options.prefix, options.work):
        parser.error("--build, --prefix and --work are needed")
    if options.what == "setup":
        return setup(options.prefix, options.work)
    if options.what == "cleanup":
        stop_wine_server(wine_environment(options.prefix))
        return 0
    if options.what == "resources":
        return run_resources(options.build, options.prefix, options.work)
    if options.what == "window-control":
        return run_window_control(options.build, options.prefix, options.work)
    if options.name is None:
        parser.error("case needs a name")
    return run_case(options.build, options.prefix, options.work, options.name)


if __name__ == "__main__":
    sys.exit(main())
