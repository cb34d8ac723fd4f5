// The page's engine: the tintwell-fade command compiled to WebAssembly, and the script interface
// over it (tintwell.fade, readPalette, writePalette). The same text runs in the page and under
// Node: TintwellEngine(wasmBytes) gives a promise of the interface.
"use strict";

// eslint-disable-next-line no-unused-vars
function TintwellEngine(wasmBytes) {
  const encoder = new TextEncoder();
  const decoder = new TextDecoder("utf-8");
  let exports = null;

  // The system calls the C library may name; the engine makes none of them.
  const unused = () => 52; // ENOSYS
  const imports = {
    wasi_snapshot_preview1: {
      fd_write: unused,
      fd_close: unused,
      fd_seek: unused,
      proc_exit: (status) => {
        throw new Error("the engine stopped (status " + status + ")");
      },
    },
    env: { emscripten_notify_memory_growth: () => {} },
  };

  function bytesAt(pointer, size) {
    return new Uint8Array(exports.memory.buffer, pointer, size);
  }

  // Copies bytes into the engine's memory; the caller frees the pointer.
  function copyIn(bytes) {
    const pointer = exports.tintwell_alloc(bytes.length);
    bytesAt(pointer, bytes.length).set(bytes);
    return pointer;
  }

  // The last call's standard output: a copy, or with view a view into the engine's memory,
  // good until its next call.
  function output(view = false) {
    const bytes = bytesAt(exports.tintwell_output(), exports.tintwell_output_size());
    return view ? bytes : bytes.slice();
  }

  // The command's standard error as the message of an error: its lines
  // without the program's name, and without the pointer to a help the page
  // does not have.
  function problem() {
    const text = decoder.decode(bytesAt(exports.tintwell_errors(), exports.tintwell_errors_size()));
    const lines = text
      .split("\n")
      .filter((line) => line !== "")
      .map((line) => line.replace(/^tintwell-fade: /, "").replace(/ \(see --help\)$/, ""));
    return lines.join("\n");
  }

  // UTF-8 of text. A lone surrogate, which UTF-8 cannot hold, is written in
  // the three bytes UTF-8 forbids, so that the command names it as the
  // invalid input it is rather than the text changing unseen.
  function utf8(text) {
    if (typeof text !== "string") throw new TypeError("the text must be a string");
    if (text.isWellFormed === undefined || text.isWellFormed()) return encoder.encode(text);
    const bytes = [];
    for (let k = 0; k < text.length; ++k) {
      const c = text.codePointAt(k);
      if (c > 0xffff) ++k;
      if (c < 0x80) bytes.push(c);
      else if (c < 0x800) bytes.push(0xc0 | (c >> 6), 0x80 | (c & 0x3f));
      else if (c < 0x10000) bytes.push(0xe0 | (c >> 12), 0x80 | ((c >> 6) & 0x3f), 0x80 | (c & 0x3f));
      else {
        bytes.push(0xf0 | (c >> 18), 0x80 | ((c >> 12) & 0x3f), 0x80 | ((c >> 6) & 0x3f));
        bytes.push(0x80 | (c & 0x3f));
      }
    }
    return Uint8Array.from(bytes);
  }

  // Runs the command with args on input (bytes): its exit status, standard
  // output (bytes) and standard error (the message of problem()).
  function run(args, input = new Uint8Array(0), view = false) {
    // A program's arguments end at a NUL, and so do these.
    const bad = args.find((arg) => arg.includes("\0"));
    if (bad !== undefined) throw new Error(`an argument cannot hold the NUL character: '${bad.replace(/\0/g, "\\0")}'`);
    const argBytes = encoder.encode(args.map((arg) => arg + "\0").join(""));
    const argsAt = copyIn(argBytes);
    const inputAt = copyIn(input);
    try {
      const status = exports.tintwell_run(argsAt, argBytes.length, inputAt, input.length);
      return { status, output: output(view), problem: problem() };
    } finally {
      exports.tintwell_free(argsAt);
      exports.tintwell_free(inputAt);
    }
  }

  // The command's arguments for options named as its options: colours ->
  // --colours, maxLine -> --max-line; true gives the option alone, false,
  // null and undefined leave it out, a list is joined by commas.
  function argumentsFor(options) {
    const args = [];
    for (const [key, value] of Object.entries(options ?? {})) {
      if (value === undefined || value === null || value === false) continue;
      const name = "--" + key.replace(/[A-Z]/g, (c) => "-" + c.toLowerCase());
      if (value === true) args.push(name);
      else args.push(name, Array.isArray(value) ? value.join(",") : String(value));
    }
    return args;
  }

  function fadeBytes(text, options, view = false) {
    const result = run(argumentsFor(options), utf8(text), view);
    if (result.status !== 0) throw new Error(result.problem);
    return result.output;
  }

  function putFile(name, bytes) {
    const nameBytes = encoder.encode(name);
    const nameAt = copyIn(nameBytes);
    const bytesAtPointer = copyIn(bytes);
    try {
      exports.tintwell_put_file(nameAt, nameBytes.length, bytesAtPointer, bytes.length);
    } finally {
      exports.tintwell_free(nameAt);
      exports.tintwell_free(bytesAtPointer);
    }
  }

  // The file's bytes, taken out of the engine's store; null when none.
  function takeFile(name) {
    const nameBytes = encoder.encode(name);
    const nameAt = copyIn(nameBytes);
    try {
      return exports.tintwell_take_file(nameAt, nameBytes.length) === 0 ? output() : null;
    } finally {
      exports.tintwell_free(nameAt);
    }
  }

  const api = {
    // What the command offers: formats, colour spaces, the options that
    // take no value and change a fade (with the help's words), the shipped
    // palettes with their colours and count, the number of colours.
    catalogue() {
      exports.tintwell_catalogue();
      return JSON.parse(decoder.decode(output()));
    },

    // Exactly what the command writes to standard output for text on its
    // standard input with these options; an error with the command's words
    // when it fails.
    fade(text, options) {
      return decoder.decode(fadeBytes(text, options, true));
    },
    fadeBytes,

    // The text as the format's reader shows it, for a page to show: { html, characters }, html
    // the body of the command's html page for the same options (its lines, one <div
    // class="line"> each, every character one <span>), up to limit characters (all without
    // one), the colours those the format's reader shows (the nearest of mIRC's or the xterm
    // colours; a template's as they are); characters the number of characters of all the text.
    preview(text, options = {}, limit = -1) {
      const target = options.template != null ? "" : options.format ?? "markup";
      const shown = { ...options, format: "html", template: undefined };
      if (target !== "html") shown.background = undefined;
      const result = run(argumentsFor(shown), utf8(text), true);
      if (result.status !== 0) throw new Error(result.problem);
      const targetBytes = encoder.encode(target);
      const at = copyIn(targetBytes);
      let characters;
      try {
        characters = exports.tintwell_preview(at, targetBytes.length, limit) >>> 0;
      } finally {
        exports.tintwell_free(at);
      }
      return { html: decoder.decode(output(true)), characters };
    },

    // The palette in a palette file's bytes, as the command reads it with
    // --palette: { colours: eight "#RRGGBB", count }. An error with the
    // command's words when the bytes are not a palette file.
    readPalette(bytes, name = "palette.fad") {
      if (!(bytes instanceof Uint8Array)) bytes = new Uint8Array(bytes);
      // The command names the file by the name given; a folder in it would
      // send the command looking elsewhere.
      name = String(name).replace(/[/\\]/g, "_") || "palette.fad";
      putFile(name, bytes);
      let result;
      try {
        result = run(["--palette", name]);
      } finally {
        takeFile(name);
      }
      // The command warns of a file it cannot read a palette from; here that is the error.
      if (result.status !== 0 || result.problem !== "") throw new Error(result.problem.replace(/^warning: /, ""));
      const at = copyIn(bytes);
      try {
        exports.tintwell_palette(at, bytes.length);
      } finally {
        exports.tintwell_free(at);
      }
      return JSON.parse(decoder.decode(output()));
    },

    // The bytes of the palette file the command saves for these colours
    // (2 to 8 "#RRGGBB" or any colour --colors takes; the rest black) and
    // count (default: the number of colours).
    writePalette({ colours, count } = {}) {
      const name = "saved.fad";
      const result = run(argumentsFor({ colours, count, save: name }));
      const bytes = takeFile(name);
      if (result.status !== 0 || bytes === null) throw new Error(result.problem);
      return bytes;
    },

    run,
    argumentsFor,
  };

  return WebAssembly.instantiate(wasmBytes, imports).then((result) => {
    exports = result.instance.exports;
    exports._initialize?.();
    return api;
  });
}

if (typeof module !== "undefined") module.exports = { TintwellEngine };
