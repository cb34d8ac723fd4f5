#!/usr/bin/python3
"""tintwell.html in Debian's Chromium, headless, driven through chromium-driver by python3-selenium.

    browser_test.py --page build/web/tintwell.html --command build/native/bin/tintwell-fade
                    [--cases 1000] [--screenshots DIR]

Opens the page from disk with the network switched off and every request the page makes logged,
then, as a user would: types a line, chooses a shipped palette, a format and a colour space and
compares the result with the command; opens a palette file and saves one (the bytes the command
writes); copies the result and copies it as rich text, reading the clipboard back; does it all
again with the keyboard alone, checking the order focus takes; checks the page at 320 px wide and
in dark mode, and that the settings come back after a reload. Runs the random corpus of
exact_test.py through tintwell.fade in the page itself. Takes the screenshots at 1280 and 360 px
wide for the README (into --screenshots). Fails when the page asked for anything but itself.
"""

import argparse
import base64
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import corpus  # noqa: E402

try:
    from selenium import webdriver
    from selenium.common.exceptions import TimeoutException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    sys.exit("browser_test: python3-selenium is missing (scripts/install-deps.sh installs it)")

WAIT = 30  # seconds for anything the page does


class Failures:
    def __init__(self):
        self.found = []

    def check(self, condition, what):
        if not condition:
            self.found.append(what)
            print(f"FAILED: {what}", flush=True)
        return condition


def start_browser(profile, downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", f"--user-data-dir={profile}", "--window-size=1280,900",
                 "--allow-file-access-from-files"]:
        options.add_argument(flag)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    service = Service(executable_path="/usr/bin/chromedriver")
    driver = webdriver.Chrome(options=options, service=service)
    driver.execute_cdp_cmd("Network.enable", {})
    # Networking off: a request that got out would fail, and the log below names it anyway.
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    driver.execute_cdp_cmd("Browser.grantPermissions", {
        "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    return driver


def requests_made(driver):
    """The addresses of the requests the browser logged since the last call."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def open_page(driver, page):
    driver.get("file://" + page)
    driver.set_script_timeout(WAIT)
    driver.execute_async_script("tintwell.ready.then(() => arguments[0](true))")
    wait_for(driver, lambda d: d.find_element(By.ID, "format").get_attribute("value") != "")


def wait_for(driver, condition):
    return WebDriverWait(driver, WAIT).until(condition)


def result(driver):
    return driver.find_element(By.ID, "result").get_attribute("value")


def settle(driver):
    """Waits until the page has shown the result of every change made (one frame after it)."""
    driver.execute_async_script("requestAnimationFrame(() => requestAnimationFrame(() => arguments[0]()))")


def page_fade_result(command, text, args):
    """The command's output for text as the page shows it: without the line end the command adds
    after a last line that the text does not end."""
    output = subprocess.run([command, *args], input=text.encode(), capture_output=True, check=True).stdout
    if not text.endswith("\n") and output.endswith(b"\n"):
        output = output[:-1]
    return output.decode()


def clipboard(driver):
    """The clipboard's text/plain and text/html, read back through the page."""
    return driver.execute_async_script("""
        const done = arguments[0];
        (async () => {
          const found = {};
          for (const item of await navigator.clipboard.read()) {
            for (const type of item.types) found[type] = await (await item.getType(type)).text();
          }
          return found;
        })().then(done, (e) => done({ error: String(e) }));
    """)


def wait_for_file(folder, name):
    path = os.path.join(folder, name)
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
            with open(path, "rb") as file:
                return file.read()
        time.sleep(0.05)  # the download lands outside the page: polled, not timed
    return None


def test_typing(driver, command, work, check):
    """A line typed, a shipped palette, a format and a space chosen: the command's result."""
    box = driver.find_element(By.ID, "text")
    box.clear()
    text = "Hello, <world> & ünïcödé 🌈!"
    box.send_keys(text)
    Select(driver.find_element(By.ID, "palette")).select_by_value("ocean")
    Select(driver.find_element(By.ID, "format")).select_by_value("bbcode")
    Select(driver.find_element(By.ID, "space")).select_by_value("oklab")
    settle(driver)
    want = page_fade_result(command, text, ["--palette", "ocean", "--format", "bbcode", "--space", "oklab"])
    check(result(driver) == want, f"typed line in ocean/bbcode/oklab: {result(driver)[:80]!r} != {want[:80]!r}")
    length = driver.find_element(By.ID, "length").text
    check(length == f"{len(want)} characters, {len(want.encode())} bytes", f"length line {length!r}")
    check(driver.find_element(By.ID, "count").get_attribute("value") == "4", "ocean's count is 4")
    # The preview shows the text in the frame, one span per character.
    spans = driver.execute_script("return document.querySelectorAll('#preview span').length")
    check(spans == len(text), f"preview spans {spans} for {len(text)} characters")

    # A user template, and its error in the command's words.
    Select(driver.find_element(By.ID, "format")).select_by_value(":template")
    template = driver.find_element(By.ID, "template")
    check(template.is_displayed(), "the template field shows once chosen")
    template.clear()
    template.send_keys("&#x{hex}{char}")
    settle(driver)
    want = page_fade_result(command, text, ["--palette", "ocean", "--template", "&#x{hex}{char}", "--space", "oklab"])
    check(result(driver) == want, "user template result")
    template.send_keys("{oops")
    settle(driver)
    problem = driver.find_element(By.ID, "problem").text
    bad = subprocess.run([command, "--colors", "red,blue", "--template", "&#x{hex}{char}{oops"],
                         capture_output=True)
    check(problem == corpus.command_words(bad.stderr), f"template error {problem!r}")
    check(result(driver) == "", "no result beside an error")
    template.clear()
    template.send_keys("{char}")
    Select(driver.find_element(By.ID, "format")).select_by_value("markup")
    settle(driver)
    check(not template.is_displayed(), "the template field hides again")


def test_palette_files(driver, command, work, downloads, check):
    """A palette file opened sets the colours; the one saved has the command's bytes."""
    path = os.path.join(work, "mine.fad")
    subprocess.run([command, "--colors", "#102030,#405060,#708090,#A0B0C0,#D0E0F0", "--count", "5",
                    "--save", path], check=True)
    document = driver.execute_cdp_cmd("DOM.getDocument", {})
    node = driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": document["root"]["nodeId"], "selector": "#file"})
    driver.execute_cdp_cmd("DOM.setFileInputFiles", {"files": [path], "nodeId": node["nodeId"]})
    wait_for(driver, lambda d: d.find_element(By.ID, "count").get_attribute("value") == "5")
    hexes = [driver.find_element(By.ID, f"hex-{n}").get_attribute("value") for n in range(1, 6)]
    check(hexes == ["#102030", "#405060", "#708090", "#A0B0C0", "#D0E0F0"], f"opened colours {hexes}")
    settle(driver)
    text = driver.find_element(By.ID, "text").get_attribute("value")
    want = page_fade_result(command, text, ["--palette", path, "--space", "oklab"])
    check(result(driver) == want, "the result with the opened palette")

    # A file that is no palette is refused with the command's words, the colours kept.
    junk = os.path.join(work, "notes.txt")
    with open(junk, "w") as file:
        file.write("shopping list\n")
    driver.execute_cdp_cmd("DOM.setFileInputFiles", {"files": [junk], "nodeId": node["nodeId"]})
    wait_for(driver, lambda d: "it is not a palette file" in d.find_element(By.ID, "problem").text)
    check(driver.find_element(By.ID, "hex-1").get_attribute("value") == "#102030", "colours kept after a bad file")

    # Edit a colour through its field, move it down, save.
    field = driver.find_element(By.ID, "hex-1")
    field.send_keys(Keys.CONTROL, "a")
    field.send_keys("gold")
    settle(driver)
    check(driver.find_element(By.ID, "colour-1").get_attribute("value") == "#ffd700", "a colour name in the field")
    driver.find_element(By.CSS_SELECTOR, "#swatches li:first-child [data-move='1']").click()
    hexes = [driver.find_element(By.ID, f"hex-{n}").get_attribute("value") for n in (1, 2)]
    check(hexes == ["#405060", "#FFD700"], f"moved down {hexes}")
    check(driver.switch_to.active_element.get_attribute("aria-label") == "Move colour 2 down",
          "focus follows the moved colour")
    driver.find_element(By.ID, "save").click()
    saved = wait_for_file(downloads, "palette.fad")
    want_path = os.path.join(work, "want.fad")
    subprocess.run([command, "--colors", "#405060,#FFD700,#708090,#A0B0C0,#D0E0F0,#000000,#000000,#000000",
                    "--count", "5", "--save", want_path], check=True)
    with open(want_path, "rb") as file:
        check(saved == file.read(), f"saved palette file bytes {saved!r}")


def test_copy(driver, command, check):
    """Copy puts the result on the clipboard; Copy as rich text the coloured text as HTML."""
    driver.find_element(By.ID, "copy").click()
    wait_for(driver, lambda d: d.find_element(By.ID, "copied").text != "")
    got = clipboard(driver)
    check(got.get("text/plain") == result(driver), f"plain copy: {str(got)[:120]}")
    driver.find_element(By.ID, "copy-rich").click()
    wait_for(driver, lambda d: "colours" in d.find_element(By.ID, "copied").text)
    got = clipboard(driver)
    html = got.get("text/html", "")
    text = driver.find_element(By.ID, "text").get_attribute("value")
    check(got.get("text/plain") == text, "rich copy carries the text as plain text")
    # The first character's colour, as the preview shows it; a browser may write the HTML again
    # as it puts it on the clipboard, with the colours as rgb().
    first = driver.execute_script("""
        const span = document.querySelector('#preview span');
        return [span.getAttribute('style').replace(':', ': '), 'color: ' + getComputedStyle(span).color];
    """)
    check("<span" in html and any(colour in html.replace("color:#", "color: #") for colour in first),
          f"rich copy html: {html[:300]!r} has not {first}")


def test_keyboard(driver, command, check):
    """Everything reached with Tab and worked with keys alone, in the order the page reads."""
    driver.execute_script("localStorage.clear()")
    driver.refresh()
    open_page(driver, driver.current_url[len("file://"):])
    flags = driver.execute_script(
        "return tintwell.catalogue().options.filter((o) => !o.value && !o.action).map((o) => 'flag-' + o.name)")
    keys = webdriver.ActionChains(driver)

    def press(*sequence):
        for key in sequence:
            keys.send_keys(key)
        keys.perform()

    def focused():
        element = driver.switch_to.active_element
        return element.get_attribute("id") or element.get_attribute("aria-label")

    driver.execute_script("document.activeElement.blur()")
    order = []
    for _ in range(60):
        press(Keys.TAB)
        if order and focused() == order[0]:
            break
        order.append(focused())
    want = ["text", "palette", "count", "colour-1", "hex-1", "Move colour 1 up", "Move colour 1 down",
            "colour-2", "hex-2", "Move colour 2 up", "Move colour 2 down", "open", "save", "format", "space",
            *flags, "result", "copy", "copy-rich"]
    check(order[:len(want)] == want, f"focus order {order}")

    def tab_to(name, key=Keys.TAB):
        """Tab (or Shift+Tab) until the control has the focus."""
        for _ in range(len(order) + 1):
            if focused() == name:
                return
            press(key)
        check(False, f"{key!r} never reaches {name}")

    # Type, pick a palette and the count with the arrow keys, a format by typing its first
    # letter, and copy with Enter: Tab and keys only.
    tab_to("text", Keys.SHIFT + Keys.TAB)
    press("keys only", Keys.TAB, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.TAB, Keys.ARROW_DOWN)
    settle(driver)
    palette = driver.find_element(By.ID, "palette").get_attribute("value")
    count = driver.find_element(By.ID, "count").get_attribute("value")
    check((palette, count) == ("ocean", "3"), f"arrows chose {palette}, {count} colours")
    tab_to("format")
    press("p")  # type-ahead: the first format starting with p, pango
    settle(driver)
    fmt = driver.find_element(By.ID, "format").get_attribute("value")
    check(fmt == "pango", f"typing p chose {fmt}")
    want = page_fade_result(command, "keys only", ["--palette", "ocean", "--count", "3", "--format", fmt])
    check(result(driver) == want, f"keyboard: {result(driver)!r} != {want!r}")
    tab_to("copy")
    press(Keys.ENTER)
    wait_for(driver, lambda d: d.find_element(By.ID, "copied").text != "")
    check(clipboard(driver).get("text/plain") == want, "keyboard: Enter on Copy copies")
    # The settings come back after a reload; the text does not.
    driver.refresh()
    open_page(driver, driver.current_url[len("file://"):])
    check(driver.find_element(By.ID, "format").get_attribute("value") == fmt, "format kept in local storage")
    check(driver.find_element(By.ID, "palette").get_attribute("value") == palette, "palette kept")
    check(driver.find_element(By.ID, "count").get_attribute("value") == count, "count kept")
    check(driver.find_element(By.ID, "text").get_attribute("value") == "", "the text is not kept")


def test_accessibility(driver, check):
    """Every control has a name; the result's length is announced; roles where they belong."""
    unnamed = driver.execute_script("""
        const named = (e) => e.labels?.length || e.getAttribute('aria-label') || e.getAttribute('aria-labelledby')
            || (e.tagName === 'BUTTON' && e.textContent.trim());
        return [...document.querySelectorAll('input:not([type=file]), select, textarea, button')]
            .filter((e) => !named(e)).map((e) => e.outerHTML.slice(0, 80));
    """)
    check(unnamed == [], f"controls without a name: {unnamed}")
    check(driver.find_element(By.ID, "length").get_attribute("role") == "status", "length is a status")
    check(driver.find_element(By.ID, "problem").get_attribute("role") == "alert", "problems are alerts")
    check(driver.find_element(By.TAG_NAME, "html").get_attribute("lang") == "en", "the page's language")


def test_narrow_and_dark(driver, page, shots, check):
    for width in (320, 360, 1280):
        driver.set_window_size(width, 900)
        settle(driver)
        overflow = driver.execute_script("return document.documentElement.scrollWidth - window.innerWidth")
        check(overflow <= 0, f"{width} px wide: {overflow} px beyond the window")
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
        "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
    background = driver.execute_script("return getComputedStyle(document.body).backgroundColor")
    check(background == "rgb(18, 19, 23)", f"dark background {background}")
    driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
        "features": [{"name": "prefers-color-scheme", "value": "light"}]})
    background = driver.execute_script("return getComputedStyle(document.body).backgroundColor")
    check(background == "rgb(251, 251, 253)", f"light background {background}")
    if shots:
        screenshots(driver, page, shots)


def screenshots(driver, page, folder):
    """The page at 1280 and 360 px wide with a line faded through the rainbow, whole."""
    os.makedirs(folder, exist_ok=True)
    driver.execute_script("localStorage.clear()")
    for width, name in ((1280, "tintwell-web-1280.png"), (360, "tintwell-web-360.png")):
        driver.set_window_size(width, 900)
        driver.execute_script("localStorage.clear()")
        driver.refresh()
        open_page(driver, page)
        box = driver.find_element(By.ID, "text")
        box.send_keys("Hello, chat room!\nTintwell fades every line you send.")
        Select(driver.find_element(By.ID, "palette")).select_by_value("rainbow")
        driver.find_element(By.ID, "flag-whole").click()
        settle(driver)
        height = driver.execute_script("return document.documentElement.scrollHeight")
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 500})
        settle(driver)
        shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png", "captureBeyondViewport": True})
        with open(os.path.join(folder, name), "wb") as file:
            file.write(base64.b64decode(shot["data"]))
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    driver.execute_script("localStorage.clear()")


def test_corpus(driver, command, count, check):
    """The random corpus through tintwell.fade in the page: the command's bytes, hashed there."""
    catalogue = driver.execute_script("return tintwell.catalogue()")
    cases = corpus.corpus(catalogue, count, 2026)
    results = []
    for start in range(0, len(cases), 100):
        batch = cases[start:start + 100]
        # As JSON text of ASCII: a lone UTF-16 half survives the trip only as an escape.
        results += driver.execute_async_script("""
            const [json, done] = arguments;
            const cases = JSON.parse(json);
            (async () => {
              const out = [];
              for (const c of cases) {
                try {
                  const bytes = new TextEncoder().encode(tintwell.fade(c.text, c.options));
                  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
                  out.push({ error: null, sha256: [...digest].map((b) => b.toString(16).padStart(2, '0')).join('') });
                } catch (e) {
                  out.push({ error: e.message });
                }
              }
              return out;
            })().then(done, (e) => done([{ error: 'the batch failed: ' + e }]));
        """, json.dumps(batch))
    differ = 0
    for n, (case, got) in enumerate(zip(cases, results)):
        want_error, output = corpus.run_command(command, case)
        want = {"error": want_error} if want_error is not None else \
            {"error": None, "sha256": hashlib.sha256(output).hexdigest()}
        if got != want:
            differ += 1
            check(False, f"page corpus case {n} ({json.dumps(case['options'])[:120]}): {got} != {want}")
    print(f"{len(cases) - differ} of {len(cases)} cases the same in the page", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--command", required=True)
    parser.add_argument("--cases", type=int, default=1000)
    parser.add_argument("--screenshots", help="the folder for the README's screenshots")
    args = parser.parse_args()
    page = os.path.abspath(args.page)
    command = os.path.abspath(args.command)
    failures = Failures()
    work = tempfile.mkdtemp(prefix="tintwell-browser-")
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    driver = start_browser(os.path.join(work, "profile"), downloads)
    try:
        open_page(driver, page)
        requests_made(driver)  # the page's own load is checked below with the rest
        driver.refresh()
        open_page(driver, page)
        test_accessibility(driver, failures.check)
        test_typing(driver, command, work, failures.check)
        test_palette_files(driver, command, work, downloads, failures.check)
        test_copy(driver, command, failures.check)
        test_keyboard(driver, command, failures.check)
        test_narrow_and_dark(driver, page, args.screenshots, failures.check)
        test_corpus(driver, command, args.cases, failures.check)
        asked = [url for url in requests_made(driver)
                 if not url.startswith(("file://" + page, "data:", "blob:", "about:"))]
        failures.check(asked == [], f"requests to other addresses: {asked[:10]}")
        errors = [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
        failures.check(errors == [], f"errors in the console: {errors[:5]}")
    except TimeoutException as error:
        failures.check(False, f"timed out waiting: {error}")
    finally:
        driver.quit()
        shutil.rmtree(work, ignore_errors=True)
    if failures.found:
        print(f"browser_test: {len(failures.found)} failures")
        return 1
    print("browser_test: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
