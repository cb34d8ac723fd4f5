"""Random cases for the page's engine against the command, and the command's side of them.

A case is a text and the options of tintwell.fade ({colours, count, format, space, whole,
template} and the command's other options that take no value). The same case is given to the
command as the options' arguments and the text, in UTF-8, on its standard input. Python 3
standard library only.
"""

import random
import subprocess

ALPHABETS = [
    [chr(c) for c in range(0x20, 0x7F)],  # ASCII
    list("éèàüöçñÅØßœ€ŁđΩπЖжש"),  # Latin, Greek, Cyrillic, Hebrew
    [chr(c) for c in range(0x4E00, 0x4E40)] + list("あいうアイウ한국"),  # CJK
    [chr(c) for c in range(0x1F600, 0x1F620)] + ["\U0001F1EB\U0001F1F7", "\u200d", "\ufe0f"],  # emoji
    [chr(c) for c in range(0x00, 0x20) if c != 0x0A] + ["\x7f"] + [chr(c) for c in range(0x80, 0xA0)],
    list("<>&\"'\\[]{}#,;:%$0123456789") + ["\x1b[31m", "\u00a7c", "&a", "\x03"],  # escapes
    ["\u0301", "\u0308", "\u202e", "\ufeff", "\u2028", "\u00ad"],  # marks, controls of Unicode
]

TEMPLATES = [
    "{char}", "[{hex}]{char}{char}", "{r},{g},{b}:{char}|", "{char}{{{hex}}}", "<{hex}>",
    "&#x{hex}{char}", "<c:#{hex}>{char}", "\u00a7x{hex}{char}", "",
    # not templates: the command's errors
    "{nope}{char}", "{hex", "}{char}", "x" * 1025,
]


def random_line(rng, length):
    weights = [rng.random() for _ in ALPHABETS]
    return "".join(rng.choice(rng.choices(ALPHABETS, weights)[0]) for _ in range(length))


def random_text(rng):
    count = rng.choice([1, 1, 1, 2, 3, rng.randint(1, 12)])
    lengths = [rng.choice([0, 1, 2, 3, 7, rng.randint(0, 80), rng.randint(0, 400), rng.randint(0, 3000)])
               for _ in range(count)]
    if rng.random() < 0.04:
        lengths[rng.randrange(count)] = rng.choice([32_767, 32_767, 32_766, 20_000])
    lines = [random_line(rng, n) for n in lengths]
    ending = rng.choice(["", "\n", "\r\n"])
    text = rng.choice(["\n", "\r\n"]).join(lines) + ending
    if rng.random() < 0.01:  # a UTF-16 half without its pair: not UTF-8, named by the command
        at = rng.randrange(len(text) + 1)
        text = text[:at] + rng.choice(["\ud800", "\udfff"]) + text[at:]
    return text


def random_case(rng, catalogue):
    flags = [o["name"] for o in catalogue["options"] if not o["value"] and not o["action"]]
    colours = [f"#{rng.randrange(1 << 24):06X}" for _ in range(rng.randint(2, 8))]
    if rng.random() < 0.05:
        colours[0] = rng.choice(["red", "#abc", "00ff7f", "RebeccaPurple", "nope", "#12345"])
    options = {"colours": colours}
    if rng.random() < 0.3:
        options["count"] = rng.randint(2, len(colours) + (1 if rng.random() < 0.1 else 0))
    if rng.random() < 0.2:
        options["template"] = rng.choice(TEMPLATES)
    else:
        options["format"] = rng.choice([f["name"] for f in catalogue["formats"]])
    options["space"] = rng.choice(catalogue["spaces"])
    for flag in flags:
        if rng.random() < 0.3:
            options[flag] = True
    return {"text": random_text(rng), "options": options}


def corpus(catalogue, count, seed):
    """count cases, each format, template, space and flag among them many times over."""
    rng = random.Random(seed)
    return [random_case(rng, catalogue) for _ in range(count)]


def arguments(options):
    """The command's arguments for options as tintwell.fade takes them: the option's name with
    "--" (camelCase as kebab-case), true alone, a list joined by commas."""
    args = []
    for key, value in options.items():
        if value is None or value is False:
            continue
        name = "--" + "".join("-" + c.lower() if c.isupper() else c for c in key)
        if value is True:
            args.append(name)
        else:
            args += [name, ",".join(value) if isinstance(value, list) else str(value)]
    return args


def utf8(text):
    """The text's bytes as the page hands them on: UTF-8, a lone UTF-16 half in the three
    bytes UTF-8 forbids."""
    return text.encode("utf-8", "surrogatepass")


def command_words(stderr):
    """The command's standard error as the page throws it: each line without the program's name
    and the pointer to --help."""
    lines = []
    for line in stderr.decode("utf-8", "replace").split("\n"):
        if not line:
            continue
        if line.startswith("tintwell-fade: "):
            line = line[len("tintwell-fade: "):]
        if line.endswith(" (see --help)"):
            line = line[:-len(" (see --help)")]
        lines.append(line)
    return "\n".join(lines)


def run_command(command, case):
    """(error or None, standard output) of the command on a case: the error as the page throws
    it when the command fails."""
    result = subprocess.run([command, *arguments(case["options"])], input=utf8(case["text"]),
                            capture_output=True, env={"PATH": "/usr/bin:/bin"})
    return (command_words(result.stderr) if result.returncode != 0 else None), result.stdout
