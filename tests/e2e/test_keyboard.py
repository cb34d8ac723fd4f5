#!/usr/bin/env python3
"""Wine test of tintwell.exe with the keyboard alone, heard as a screen reader hears it.

Usage: test_keyboard.py --bin FOLDER --e2e-bin FOLDER [--keep] [--only SCENARIO...]

Keys are real X key presses (xdotool) into Tintwell's window; a probe
(a11y-probe.exe) listens to the accessibility events of every process from
outside, as a screen reader does, and logs what each focused or changed
element says of itself (name, role, value, state). The element table (focus
order, accessible names) and the captions come from the program, through the
driver. One Wine session serves every scenario; each wait is bounded and
ends on the event it waits for. The session starts with the user's keyboard
cues as Windows has them (access keys hidden until Alt is pressed).
"""

import argparse
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tintwell_harness import (first_missing, run_scenarios, scenario_options, STEP,  # noqa: E402
                              WAIT, WAIT_MS, Fader, StandIn, Tintwell)
from wine_harness import E2EError, Driver, LineFile, fields, split_words  # noqa: E402

# MSAA roles and states (oleacc.h) the elements report.
ROLE_PUSHBUTTON = 43
ROLE_CHECKBUTTON = 44
ROLE_SLIDER = 51
STATE_CHECKED = 0x10
STATE_FOCUSED = 0x4

NIN_SELECT = 0x400
NIN_KEYSELECT = 0x401
WM_LBUTTONUP = 0x0202
WM_KEYDOWN = 0x0100
VK_SPACE = 0x20
REPEATED_KEY = 0x40000001  # lParam of a key's auto-repeat: bit 30, the key was already down

SETTINGS_KEY = r"HKCU\Software\VB and VBA Program Settings\col\col"


def box(text):
    return tuple(int(n) for n in text.split(","))


class Heard:
    """The probe's log: what assistive tools heard, event by event."""

    def __init__(self, session, exe):
        path = session.path("a11y-probe.log")
        self.program = session.start_program("a11y-probe", exe, ["--log", session.windows_path(path)])
        self.log = LineFile(path, encoding="utf-8")
        self.log.wait_for(r"^ready pid=", WAIT, "ready line of the accessibility probe", [self.program])
        self.log.mark()

    def wait(self, kind, element, pid, what, check=lambda event: True):
        """The first new event of that kind on that element (id) of process pid that passes check;
        the events before it are read past."""
        deadline = time.monotonic() + WAIT
        while True:
            lines = self.log.all_lines()
            for index in range(self.log.offset, len(lines)):
                words = split_words(lines[index])
                event = fields(words[1:])
                if words[0] != kind or event.get("id") != str(element) or event.get("pid") != str(pid):
                    continue
                if "error" in event:
                    raise E2EError(f"{what}: the element's accessible object did not answer: {lines[index]}")
                if check(event):
                    self.log.offset = index + 1
                    return event
            if not self.program.running():
                raise E2EError(f"the accessibility probe exited while waiting for {what}")
            if time.monotonic() >= deadline:
                heard = lines[self.log.offset:][-10:] or ["(nothing)"]
                raise E2EError(f"{what}: no such {kind} event heard within {WAIT:.0f} s; heard:\n  " +
                               "\n  ".join(heard))
            time.sleep(0.02)


class Context:
    def __init__(self, session, options):
        self.session = session
        self.driver = Driver(session, os.path.join(options.e2e_bin, "e2e-driver.exe"))
        self.exe = os.path.join(options.bin, "tintwell.exe")
        self.standin_exe = os.path.join(options.e2e_bin, "standin-client.exe")
        probe = os.path.join(options.e2e_bin, "a11y-probe.exe")
        # Access keys hidden until Alt, as Windows has it (Wine underlines them always).
        if subprocess.run(["wine", probe, "--keyboard-cues", "off"], env=session.env, timeout=STEP,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
            raise E2EError("could not set the keyboard cues as Windows has them")
        self.heard = Heard(session, probe)
        self.tintwell = None

    def start(self):
        """A fresh tintwell.exe (count 2 stored as nothing), its window focused on the X display."""
        if self.tintwell is not None and self.tintwell.running():
            self.tintwell.program.popen.kill()  # left by a failed scenario
            self.tintwell.program.popen.wait(timeout=30)
        self.driver.step("setting-delete")
        self.tintwell = Tintwell(self.session, self.driver, self.exe).start()
        self.focus_window()
        return self.tintwell

    def focus_window(self):
        self.session.run_tool(["xdotool", "windowfocus", "--sync", self.tintwell.info()["xwindow"]])

    def bring_to_front(self):
        """Tintwell's window becomes the one the keys go to again, as a keyboard user gets it back:
        by starting Tintwell again (the running one comes to the front, the new start ends)."""
        again = self.session.start_program("tintwell-again", self.exe, [])
        status = self.session.wait_exit(again, WAIT)
        if status != 0:
            raise E2EError(f"the second start ended with status {status}")
        self.focus_window()

    def keys(self, *keys):
        """Presses the keys one after another on the X display (the focused window gets them)."""
        self.session.run_tool(["xdotool", "key", "--delay", "40"] + list(keys))

    def element(self, name):
        return self.tintwell.elements[name]

    def focus_order(self):
        """The names of the elements the focus reaches, in order, from the program's table."""
        stops = [(int(e["tab"]), name) for name, e in self.tintwell.elements.items() if int(e["tab"]) >= 0]
        return [name for _, name in sorted(stops)]

    def tab_to(self, name, what):
        """Presses Tab from a fresh start until name has the focus, as the order says; returns what was heard."""
        order = self.focus_order()
        for step in order[:order.index(name) + 1]:
            self.keys("Tab")
            event = self.heard.wait("focus", self.element(step)["id"], self.tintwell.pid, what)
        return event

    def reg(self, *args):
        """Runs Wine's reg.exe with args; returns its status and output."""
        done = subprocess.run(["wine", "reg"] + list(args), env=self.session.env, capture_output=True,
                              text=True, timeout=STEP)
        return done.returncode, done.stdout

    def wait_until(self, what, condition):
        deadline = time.monotonic() + WAIT
        while not condition():
            if time.monotonic() >= deadline:
                raise E2EError(f"{what} within {WAIT:.0f} s")
            time.sleep(0.02)

    def pixel(self, name):
        """The colour (r, g, b) on the screen at the middle of an element."""
        info = self.tintwell.info()
        client, element = box(info["client"]), box(self.element(name)["actual"])
        x, y = client[0] + element[0] + element[2] // 2, client[1] + element[1] + element[3] // 2
        raw = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "rgb:-"],
                             env=self.session.env, capture_output=True, timeout=STEP).stdout
        return tuple(raw[:3])

    def wait_pixels(self, wanted):
        """Waits until the screen shows each element's middle in its colour ({name: (r, g, b)})."""
        seen = {}

        def shown():
            seen.update({name: self.pixel(name) for name in wanted})
            return seen == wanted

        try:
            self.wait_until("the screen's colours", shown)
        except E2EError:
            raise E2EError(f"on screen {seen}, expected {wanted}") from None


def expected_name(c, name, hooking="off"):
    element = c.element(name)
    suffix = f": {hooking}" if element["caption"] == c.tintwell.captions["hooking-is-off"] else ""
    return element["accessible"] + suffix


def expected_role(name, element):
    if element["kind"] in ("hscroll", "vscroll"):
        return ROLE_SLIDER
    return ROLE_CHECKBUTTON if name.startswith("co") else ROLE_PUSHBUTTON


# -- scenarios ----------------------------------------------------------------

def tab_reaches_every_element_and_each_is_heard(c):
    """Tab goes through every clickable element in reading order and back to the first; a screen
    reader outside the program hears each one's name and role as the focus reaches it. Moving the
    focus runs nothing."""
    t = c.start()
    order = c.focus_order()
    if len(order) != 21:
        raise E2EError(f"the focus reaches {len(order)} elements, expected all 21 a mouse can click: {order}")
    problems = []
    for name in order + order[:1]:  # and round to the first again
        c.keys("Tab")
        event = c.heard.wait("focus", c.element(name)["id"], t.pid, f"the focus on {name}")
        want = (expected_name(c, name), expected_role(name, c.element(name)))
        got = (event["name"], int(event["role"]))
        if got != want or not int(event["state"], 16) & STATE_FOCUSED:
            problems.append(f"{name}: heard {got} state {event['state']}, expected {want} and focused")
    c.keys("shift+Tab", "shift+Tab")
    c.heard.wait("focus", c.element(order[-1])["id"], t.pid, "Shift+Tab from the first to the last")
    c.heard.wait("focus", c.element(order[-2])["id"], t.pid, "Shift+Tab back once more")
    if problems:
        raise E2EError("\n  ".join(["heard:"] + problems))
    if t.caption("Label1") != t.captions["hooking-is-off"] or t.count() != 2 or not t.running():
        raise E2EError("moving the focus ran a reaction")


def keyboard_alone_hooks_fades_and_switches_chat_off(c):
    """Tab to the hooking switch, Space: hooking is on and a chat line goes out faded. Shift+F10
    opens the options menu and the keyboard switches chat fading off: the next line goes out as typed."""
    t = c.start()
    standin = StandIn(c.session, c.driver, c.standin_exe, name="standin-keys")
    standin.start([("chat", "room", "Lobby")])
    c.bring_to_front()
    event = c.tab_to("Label1", "Tab to the hooking switch")
    if event["name"] != expected_name(c, "Label1", "off"):
        raise E2EError(f"the hooking switch is heard as {event['name']!r}")
    c.keys("space")
    c.heard.wait("name", c.element("Label1")["id"], t.pid, "the switch's new name",
                 lambda e: e["name"] == expected_name(c, "Label1", "on"))
    if t.caption("Label1") != t.captions["hooking-is-on"]:
        raise E2EError(f"Label1 reads {t.caption('Label1')!r} after Space")
    t.wait_watched(standin.box("room"), "0x0", "0x0", what="hooking on from the keyboard")

    line = "switched on with the keyboard"
    standin.type_line("room", line)
    faded = Fader(c.driver).markup(["000000"] * 8, t.count(), line)[0]
    standin.expect_sent(f"room\t{faded}")

    # Back in Tintwell the focus is where it was; Shift+F10 opens the options menu under "options".
    c.bring_to_front()
    c.heard.wait("focus", c.element("Label1")["id"], t.pid, "the focus back on the switch")
    c.keys("shift+F10")
    menu = c.driver.value("wait-window", "#32768", WAIT_MS, t.pid, timeout=STEP)[0]
    client, options = box(t.info()["client"]), box(c.element("Label7")["actual"])
    place = box(fields(c.driver.value("info", menu))["window"])[:2]
    if place != (client[0] + options[0], client[1] + options[1] + options[3]):
        raise E2EError(f"the menu opened at {place}, not under \"options\" {options} in {client}")
    c.keys("Down", "Return")  # the first item: "chat auto on"
    c.driver.step("wait-gone", menu, WAIT_MS, timeout=STEP)
    c.wait_until("chat-room fading off", lambda: t.switches() == t.switch_captions(chat=False, im=True))
    standin.type_line("room", "as typed")
    standin.expect_sent("room\tas typed")

    # Alt+F4 still ends Tintwell, as "exit" does.
    c.bring_to_front()
    c.keys("alt+F4")
    t.wait_exit("Alt+F4")
    standin.quit()


def swatch_and_sliders_by_keys(c):
    """Tab to a swatch, Space selects it; the arrows move the red slider and the swatch changes on
    screen. The count moves with Up, Home and End and is stored. A held Space clicks once."""
    t = c.start()
    event = c.tab_to("co2", "Tab to the second swatch")
    if int(event["state"], 16) & STATE_CHECKED:
        raise E2EError("co2 is heard as selected before Space")
    c.keys("space")
    c.heard.wait("state", c.element("co2")["id"], t.pid, "co2 selected",
                 lambda e: int(e["state"], 16) & STATE_CHECKED)
    for _ in range(5):  # back to the red slider: co1, Picture1, HScroll3, HScroll2, HScroll1
        c.keys("shift+Tab")
    c.heard.wait("focus", c.element("HScroll1")["id"], t.pid, "Shift+Tab back to the red slider")
    c.keys("End", "Left")
    c.heard.wait("value", c.element("co2")["id"], t.pid, "co2's new colour",
                 lambda e: e["value"] == "red 254, green 0, blue 0")
    if t.position("HScroll1") != 254:
        raise E2EError(f"the red slider stands at {t.position('HScroll1')}, expected 254")
    c.wait_pixels({"co2": (254, 0, 0), "Picture1": (254, 0, 0), "co1": (0, 0, 0)})

    # The count: Up raises it, Home and End go to 8 and 2, each change stored.
    for _ in range(5):  # HScroll1 -> Label10, Label9, Label8, Label7, VScroll1
        c.keys("shift+Tab")
    c.heard.wait("focus", c.element("VScroll1")["id"], t.pid, "Shift+Tab round to the count")
    for key, count in (("Up", 3), ("Home", 8), ("Down", 7), ("End", 2)):
        c.keys(key)
        c.wait_until(f"count {count} after {key}", lambda: t.caption("Label3") == str(count))
        if t.count() != count or c.driver.step("setting-get")[0][1:] != [str(count)]:
            raise E2EError(f"after {key}: count {t.count()}, stored {c.driver.step('setting-get')}")

    # A Space the keyboard repeats while it is held clicks once: a repeat alone (sent, so that it
    # has been handled when the step returns) opens nothing; the first press opens the dialog.
    for _ in range(2):
        c.keys("Tab")
    c.heard.wait("focus", c.element("Label8")["id"], t.pid, "Tab on to save")
    save = t.hwnd("Label8")
    c.driver.step("send", save, WM_KEYDOWN, VK_SPACE, REPEATED_KEY)
    if c.driver.value("find", "#32770", t.pid)[0] != "0x0":
        raise E2EError("a repeated Space alone clicked save")
    c.driver.step("post", save, WM_KEYDOWN, VK_SPACE, 1)
    dialog = c.driver.value("wait-window", "#32770", WAIT_MS, t.pid, timeout=STEP)[0]
    c.keys("Escape")
    c.driver.step("wait-gone", dialog, WAIT_MS, timeout=STEP)
    t.post_click("Label4")
    t.wait_exit('"exit"')


def access_keys_and_the_context_menu_key(c):
    """Alt with a command's letter runs it (hooking, the options menu, save); the context-menu key
    opens the options menu too. Escape closes what the keys opened and changes nothing."""
    t = c.start()
    c.keys("alt+o")
    c.wait_until("hooking on with Alt+O", lambda: t.caption("Label1") == t.captions["hooking-is-on"])
    c.heard.wait("focus", c.element("Label1")["id"], t.pid, "Alt+O moves the focus to the switch")
    c.keys("alt+o")
    c.wait_until("hooking off again", lambda: t.caption("Label1") == t.captions["hooking-is-off"])

    for keys, what in ((["alt+t"], "Alt+T"), (["Menu"], "the context-menu key")):
        c.keys(*keys)
        menu = c.driver.value("wait-window", "#32768", WAIT_MS, t.pid, timeout=STEP)[0]
        c.keys("Escape")
        c.driver.step("wait-gone", menu, WAIT_MS, timeout=STEP)
        if t.switches() != t.switch_captions(chat=True, im=True):
            raise E2EError(f"{what} then Escape changed a switch: {t.switches()}")
    c.keys("Menu")
    menu = c.driver.value("wait-window", "#32768", WAIT_MS, t.pid, timeout=STEP)[0]
    c.keys("Down", "Down", "Return")  # the second item: "i.m auto on"
    c.wait_until("Instant Message fading off", lambda: t.switches() == t.switch_captions(chat=True, im=False))

    # A right click on a label opens no menu (only the keyboard's context-menu key does): the Tab
    # pressed after it is heard, so the click has been handled, and no menu took the key.
    client, label = box(t.info()["client"]), box(c.element("Label9")["actual"])
    c.session.run_tool(["xdotool", "mousemove", "--sync", str(client[0] + label[0] + 3),
                        str(client[1] + label[1] + 3), "click", "3"])
    c.keys("Tab")
    c.heard.wait("focus", c.element("Label8")["id"], t.pid, "Tab (from options to save) after a right click")
    menu = c.driver.value("find", "#32768", t.pid)[0]
    if menu != "0x0" and fields(c.driver.value("info", menu))["shown"] == "1":
        raise E2EError("a right click opened a menu")

    c.keys("alt+s")
    dialog = c.driver.value("wait-window", "#32770", WAIT_MS, t.pid, timeout=STEP)[0]
    c.keys("Escape")
    c.driver.step("wait-gone", dialog, WAIT_MS, timeout=STEP)
    c.heard.wait("focus", c.element("Label8")["id"], t.pid, "the focus on save after its dialog")
    if not t.running():
        raise E2EError("Tintwell ended")
    t.post_click("Label4")
    t.wait_exit('"exit"')


def first_hide_to_the_tray_shows_the_balloon_once(c):
    """The first hide to the tray (Alt+M) shows a balloon through the real notification area and
    stores that it was shown; the keyboard's choice of the icon brings the window back, and the
    balloon goes with the icon. A click's own NIN_SELECT restores nothing; Enter on the icon does.
    (That later hides show no balloon is held by the unit test: Wine's tray shows a balloon 2 s
    after it is asked for, so its absence could only be seen by waiting.)"""
    c.reg("delete", SETTINGS_KEY, "/v", "balloon", "/f")
    t = c.start()

    def notify(event):
        """The notification area's message for the icon, sent: handled when the step returns."""
        tray = c.driver.value("find", t.names["tray-window-class"], t.pid)[0]
        if tray == "0x0":
            raise E2EError("no tray icon window in the program")
        c.driver.step("send", tray, t.names["tray-callback"], 1, event)

    def hide():
        c.focus_window()
        c.keys("alt+m")
        c.driver.step("wait-shown", t.form, 0, WAIT_MS, timeout=STEP)

    def stored():
        status, text = c.reg("query", SETTINGS_KEY, "/v", "balloon")
        return text.split()[-1] if status == 0 else None

    hide()
    balloon = c.driver.value("wait-window", "tooltips_class32", WAIT_MS, timeout=STEP)[0]
    if stored() != "1":
        raise E2EError(f"the balloon's shown flag is not stored: {stored()!r}")
    notify(NIN_KEYSELECT)
    if t.info()["shown"] != "1":
        raise E2EError("the keyboard's choice of the icon did not bring the window back")
    c.driver.step("wait-gone", balloon, WAIT_MS, timeout=STEP)  # gone with the icon

    hide()
    for event in (WM_LBUTTONUP, NIN_SELECT):  # a click, and the shell's NIN_SELECT after it
        notify(event)
    if t.info()["shown"] != "0":
        raise E2EError("a single click on the icon brought the window back")
    notify(NIN_SELECT)  # Enter on the icon the mouse chose
    if t.info()["shown"] != "1":
        raise E2EError("Enter on the icon did not bring the window back")
    t.post_click("Label4")
    t.wait_exit('"exit"')

    # The next run keeps the flag as it is.
    t = c.start()
    hide()
    t.restore_from_tray()
    if stored() != "1":
        raise E2EError(f"the flag became {stored()!r} in the next run")
    t.post_click("Label4")
    t.wait_exit('"exit"')


SCENARIOS = [
    tab_reaches_every_element_and_each_is_heard,
    keyboard_alone_hooks_fades_and_switches_chat_off,
    swatch_and_sliders_by_keys,
    access_keys_and_the_context_menu_key,
    first_hide_to_the_tray_shows_the_balloon_once,
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="folder with tintwell.exe and tintwell-hook.dll")
    parser.add_argument("--e2e-bin", required=True, help="folder with e2e-driver.exe and a11y-probe.exe")
    scenario_options(parser)
    options = parser.parse_args()
    if first_missing([os.path.join(options.bin, "tintwell.exe"), os.path.join(options.e2e_bin, "e2e-driver.exe"),
                      os.path.join(options.e2e_bin, "a11y-probe.exe"),
                      os.path.join(options.e2e_bin, "standin-client.exe")]):
        return 1
    return run_scenarios(SCENARIOS, options, lambda session: Context(session, options))


if __name__ == "__main__":
    sys.exit(main())
