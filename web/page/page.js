// The page: its controls, kept in step with the settings, and every result asked of the engine.
// What the page offers (formats, colour spaces, options, palettes) comes from the engine's
// catalogue, so a format or option the command gains appears here by itself.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const STORE = "tintwell.settings";
  const TEMPLATE = ":template"; // the format list's entry for the user's own template: no format's name

  // --- The script interface: window.tintwell -------------------------------------------------

  const moduleText = $("engine-module").textContent.trim();
  const moduleBytes = Uint8Array.from(atob(moduleText), (c) => c.charCodeAt(0));
  let engine = null;
  const started = TintwellEngine(moduleBytes).then((api) => {
    engine = api;
    return window.tintwell;
  });
  const ready = () => {
    if (engine === null) throw new Error("Tintwell's engine is still starting: wait for tintwell.ready");
    return engine;
  };
  window.tintwell = Object.freeze({
    ready: started,
    fade: (...args) => ready().fade(...args),
    readPalette: (...args) => ready().readPalette(...args),
    writePalette: (...args) => ready().writePalette(...args),
    preview: (...args) => ready().preview(...args),
    catalogue: () => ready().catalogue(),
  });

  // --- Settings ----------------------------------------------------------------------------

  // What the user chose; colours holds all eight of a palette file, count how many fade.
  const settings = {
    colours: ["#FF0000", "#0000FF", "#000000", "#000000", "#000000", "#000000", "#000000", "#000000"],
    count: 2,
    palette: "",
    format: "markup",
    template: "{char}",
    space: "rgb",
    flags: {},
  };

  function load(catalogue) {
    let stored = null;
    try {
      stored = JSON.parse(localStorage.getItem(STORE) ?? "null");
    } catch {
      stored = null; // no storage here, or not ours: the defaults
    }
    if (stored === null || typeof stored !== "object") return;
    const hex = /^#[0-9A-F]{6}$/;
    if (Array.isArray(stored.colours) && stored.colours.length === 8 && stored.colours.every((c) => hex.test(c))) {
      settings.colours = stored.colours;
    }
    const { min, max } = catalogue.colours;
    if (Number.isInteger(stored.count) && stored.count >= min && stored.count <= max) settings.count = stored.count;
    if (catalogue.palettes.some((p) => p.name === stored.palette)) settings.palette = stored.palette;
    if (stored.format === TEMPLATE || catalogue.formats.some((f) => f.name === stored.format)) {
      settings.format = stored.format;
    }
    if (typeof stored.template === "string") settings.template = stored.template;
    if (catalogue.spaces.includes(stored.space)) settings.space = stored.space;
    if (stored.flags && typeof stored.flags === "object") {
      for (const option of flagOptions(catalogue)) {
        if (stored.flags[option.name] === true) settings.flags[option.name] = true;
      }
    }
  }

  function store() {
    try {
      localStorage.setItem(STORE, JSON.stringify(settings));
    } catch {
      // No storage (private windows, some file:// setups): settings last as long as the page.
    }
  }

  // The options that take no value and change the fade (--whole, text styles).
  const flagOptions = (catalogue) => catalogue.options.filter((o) => !o.value && !o.action);

  // The command's options for the current settings.
  function fadeOptions() {
    const options = { colours: settings.colours.slice(0, settings.count) };
    if (settings.format === TEMPLATE) options.template = settings.template;
    else options.format = settings.format;
    options.space = settings.space;
    for (const [name, on] of Object.entries(settings.flags)) if (on) options[name] = true;
    return options;
  }

  // --- The colours ---------------------------------------------------------------------------

  // A colour as the command takes it (#RRGGBB, RRGGBB, #RGB, a CSS name), as #RRGGBB; null
  // when the command takes no such colour.
  function normalColour(text) {
    text = text.trim();
    if (text === "" || text.includes(",")) return null;
    try {
      return "#" + ready().fade("x", { colours: [text, text], template: "{hex}" }).trim();
    } catch {
      return null;
    }
  }

  function renderSwatches() {
    const list = $("swatches");
    list.replaceChildren();
    for (let k = 0; k < settings.count; ++k) {
      const n = k + 1;
      const item = document.createElement("li");
      item.className = "swatch";
      const label = document.createElement("label");
      label.htmlFor = `colour-${n}`;
      label.textContent = `Colour ${n}`;
      const picker = document.createElement("input");
      picker.type = "color";
      picker.id = `colour-${n}`;
      picker.value = settings.colours[k].toLowerCase();
      const hex = document.createElement("input");
      hex.type = "text";
      hex.id = `hex-${n}`;
      hex.value = settings.colours[k];
      hex.spellcheck = false;
      hex.autocomplete = "off";
      hex.setAttribute("aria-label", `Colour ${n}, as #RRGGBB or a colour name`);
      const up = moveButton(k, -1, "↑", `Move colour ${n} up`);
      const down = moveButton(k, +1, "↓", `Move colour ${n} down`);
      picker.addEventListener("input", () => {
        setColour(k, picker.value.toUpperCase());
        hex.value = settings.colours[k];
        hex.removeAttribute("aria-invalid");
      });
      hex.addEventListener("input", () => {
        const colour = normalColour(hex.value);
        hex.setAttribute("aria-invalid", colour === null ? "true" : "false");
        if (colour === null) return;
        setColour(k, colour);
        picker.value = colour.toLowerCase();
      });
      hex.addEventListener("change", () => {
        hex.value = settings.colours[k];
        hex.removeAttribute("aria-invalid");
      });
      item.append(label, picker, hex, up, down);
      list.append(item);
    }
  }

  function moveButton(k, step, symbol, name) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = symbol;
    button.setAttribute("aria-label", name);
    button.dataset.move = String(step);
    const to = k + step;
    // Kept focusable at the ends, so that focus stays where moving put it.
    const possible = to >= 0 && to < settings.count;
    button.setAttribute("aria-disabled", possible ? "false" : "true");
    button.addEventListener("click", () => {
      if (!possible) return;
      const colours = settings.colours;
      [colours[k], colours[to]] = [colours[to], colours[k]];
      settings.palette = "";
      renderSwatches();
      // The same button of the row the colour moved to.
      $("swatches").children[to].querySelector(`[data-move="${step}"]`).focus();
      changed();
    });
    return button;
  }

  function setColour(k, colour) {
    settings.colours[k] = colour;
    settings.palette = "";
    $("palette").value = "";
    changed();
  }

  function showPalette(colours, count) {
    settings.colours = colours.slice();
    settings.count = count;
    $("count").value = String(count);
    renderSwatches();
  }

  // --- The result ------------------------------------------------------------------------------

  // How much of a long result the box shows (Copy takes all of it), and how many characters the
  // preview shows: more would take longer to lay out than typing leaves between two keys.
  const SHOWN_BYTES = 16 * 1024;
  const PREVIEW_CHARACTERS = 3000;
  const decoder = new TextDecoder();
  let pending = false;
  let resultBytes = new Uint8Array(0);

  function changed() {
    store();
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      update();
    });
  }

  function note(id, text) {
    $(id).textContent = text;
    $(id).hidden = text === "";
  }

  function update() {
    const text = $("text").value;
    const options = fadeOptions();
    $("copied").textContent = "";
    try {
      const bytes = engine.fadeBytes(text, options);
      // The command ends every line it writes; a text whose last line has no end gets none here,
      // so that a line copied into a chat does not send itself.
      const end = !text.endsWith("\n") && bytes.length > 0 && bytes[bytes.length - 1] === 0x0a
        ? bytes.length - 1 : bytes.length;
      resultBytes = bytes.subarray(0, end);
      let shown = Math.min(end, SHOWN_BYTES);
      while (shown < end && (bytes[shown] & 0xc0) === 0x80) --shown; // at a character's start
      const preview = engine.preview(text, options, PREVIEW_CHARACTERS);
      $("result").value = decoder.decode(bytes.subarray(0, shown));
      const characters = countCharacters(resultBytes);
      $("length").textContent = text === "" ? "" : `${characters} characters, ${end} bytes`;
      note("result-note", shown < end
        ? `The box shows the first ${countCharacters(bytes.subarray(0, shown))} characters; Copy takes all of them.`
        : "");
      $("problem").textContent = "";
      $("preview").innerHTML = preview.html; // the command's html: its text escaped
      note("preview-note", preview.characters > PREVIEW_CHARACTERS
        ? `The first ${PREVIEW_CHARACTERS} of ${preview.characters} characters.` : "");
    } catch (error) {
      resultBytes = new Uint8Array(0);
      $("result").value = "";
      $("length").textContent = "";
      note("result-note", "");
      $("problem").textContent = error.message;
      $("preview").replaceChildren();
      note("preview-note", "");
    }
  }

  // Characters of UTF-8 bytes: the bytes that start one.
  function countCharacters(bytes) {
    let n = 0;
    for (let k = 0; k < bytes.length; ++k) n += (bytes[k] & 0xc0) !== 0x80;
    return n;
  }

  // --- Copying ---------------------------------------------------------------------------------

  // Puts the types given on the clipboard: the Clipboard API where the page may use it, else the
  // copy command with the types set on its event.
  async function copy(types) {
    if (navigator.clipboard && window.ClipboardItem) {
      try {
        const items = {};
        for (const [type, text] of Object.entries(types)) items[type] = new Blob([text], { type });
        await navigator.clipboard.write([new ClipboardItem(items)]);
        return true;
      } catch {
        // refused (no permission, not focused): the copy command below
      }
    }
    let done = false;
    const onCopy = (event) => {
      for (const [type, text] of Object.entries(types)) event.clipboardData.setData(type, text);
      event.preventDefault();
      done = true;
    };
    document.addEventListener("copy", onCopy);
    try {
      document.execCommand("copy");
    } finally {
      document.removeEventListener("copy", onCopy);
    }
    return done;
  }

  async function copyClicked(rich) {
    if (resultBytes.length === 0) {
      $("copied").textContent = "Nothing to copy yet.";
      return;
    }
    const text = $("text").value;
    const types = rich
      ? { "text/html": `<div style="white-space:pre-wrap">${engine.preview(text, fadeOptions()).html}</div>`,
          "text/plain": text }
      : { "text/plain": decoder.decode(resultBytes) };
    const what = rich ? "the text in its colours" : "the result";
    const done = await copy(types);
    $("copied").textContent = done ? `Copied ${what}.` : "The browser refused to copy: select the result and copy it.";
  }

  // --- Palette files ---------------------------------------------------------------------------

  async function openFile(file) {
    try {
      const palette = ready().readPalette(new Uint8Array(await file.arrayBuffer()), file.name);
      settings.palette = "";
      $("palette").value = "";
      showPalette(palette.colours, palette.count);
      $("problem").textContent = "";
      changed();
    } catch (error) {
      $("problem").textContent = error.message;
    }
  }

  function saveFile() {
    let bytes;
    try {
      bytes = ready().writePalette({ colours: settings.colours, count: settings.count });
    } catch (error) {
      $("problem").textContent = error.message;
      return;
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = (settings.palette || "palette") + ".fad";
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  // --- Start -----------------------------------------------------------------------------------

  function option(value, text) {
    const element = document.createElement("option");
    element.value = value;
    element.textContent = text;
    return element;
  }

  function start() {
    const catalogue = engine.catalogue();
    load(catalogue);

    for (const palette of catalogue.palettes) $("palette").append(option(palette.name, palette.name));
    $("palette").value = settings.palette;
    $("palette").addEventListener("change", () => {
      const chosen = catalogue.palettes.find((p) => p.name === $("palette").value);
      settings.palette = chosen ? chosen.name : "";
      if (chosen) showPalette(chosen.colours, chosen.count);
      changed();
    });

    $("count").min = String(catalogue.colours.min);
    $("count").max = String(catalogue.colours.max);
    $("count").value = String(settings.count);
    $("count").addEventListener("input", () => {
      const n = Number($("count").value);
      if (!Number.isInteger(n) || n < catalogue.colours.min || n > catalogue.colours.max) return;
      settings.count = n;
      renderSwatches();
      changed();
    });
    $("count").addEventListener("change", () => {
      $("count").value = String(settings.count); // a number out of range gives way to the one in force
    });
    renderSwatches();

    for (const format of catalogue.formats) {
      $("format").append(option(format.name, format.purpose ? `${format.name}: ${format.purpose}` : format.name));
    }
    $("format").append(option(TEMPLATE, "your own template…"));
    $("format").value = settings.format;
    const templateOption = catalogue.options.find((o) => o.name === "template");
    $("template-help").textContent = templateOption?.help ?? "";
    $("template").value = settings.template;
    $("template").maxLength = catalogue.templateBytes;
    $("template-row").hidden = settings.format !== TEMPLATE;
    $("format").addEventListener("change", () => {
      settings.format = $("format").value;
      $("template-row").hidden = settings.format !== TEMPLATE;
      changed();
    });
    $("template").addEventListener("input", () => {
      settings.template = $("template").value;
      changed();
    });

    for (const space of catalogue.spaces) $("space").append(option(space, space));
    $("space").value = settings.space;
    $("space").addEventListener("change", () => {
      settings.space = $("space").value;
      changed();
    });

    for (const flag of flagOptions(catalogue)) {
      const row = document.createElement("div");
      row.className = "flag";
      const box = document.createElement("input");
      box.type = "checkbox";
      box.id = `flag-${flag.name}`;
      box.checked = settings.flags[flag.name] === true;
      const label = document.createElement("label");
      label.htmlFor = box.id;
      label.textContent = flag.name;
      row.append(box, label);
      if (flag.help) {
        const help = document.createElement("span");
        help.className = "hint";
        help.id = `flag-${flag.name}-help`;
        help.textContent = flag.help;
        box.setAttribute("aria-describedby", help.id);
        row.append(help);
      }
      box.addEventListener("change", () => {
        settings.flags[flag.name] = box.checked;
        changed();
      });
      $("flags").append(row);
    }

    $("text").addEventListener("input", changed);
    $("copy").addEventListener("click", () => copyClicked(false));
    $("copy-rich").addEventListener("click", () => copyClicked(true));
    $("open").addEventListener("click", () => $("file").click());
    $("file").addEventListener("change", () => {
      const file = $("file").files[0];
      $("file").value = "";
      if (file) openFile(file);
    });
    $("save").addEventListener("click", saveFile);
    update();
  }

  started.then(start, (error) => {
    $("problem").textContent = "Tintwell's engine could not start in this browser, which may be older than "
      + "the page needs (Chrome or Edge 97, Firefox 102, Safari 16.4 or later): " + error.message;
  });
})();
