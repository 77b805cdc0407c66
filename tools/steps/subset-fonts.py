"""The carried fonts cut down to the characters the program shows, for a build that downloads them
(the page): every text of the forms and every string in the program's sources, the printable
ASCII (digits, punctuation, the Latin of Qt's own texts, the Qt version in the about window) and
the few marks Qt draws by itself. The whole fonts stay the source (resources/fonts/, the source
archive, the licences).

   subset-fonts.py SOURCE OUTPUT FONT...

SOURCE is the source tree, OUTPUT the folder the cut fonts go into, under the same names. A
character a text shows that a carried font does not have fails the build, naming the character,
the font and where the text is: a text changed in a form never loses its glyphs silently.
"""
import pathlib
import re
import sys
import xml.etree.ElementTree

from fontTools import subset
from fontTools.ttLib import TTFont

# Besides the texts: what Qt draws of its own (the ellipsis of a text cut short, a no-break space
# a rich text may hold, the OK of a message box), and the quotes and dashes of Russian texts.
EXTRA = {chr(code) for code in range(0x20, 0x7F)} | set("\u00a0\u2026«»„“—–№")

# A C++ string literal, plain or prefixed (u"", u8"", L""), its escapes taken as they come.
LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
ESCAPE = re.compile(r"\\(?:[0-7]{1,3}|x[0-9a-fA-F]+|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|.)")


def unescaped(literal):
    def character(match):
        escape = match.group(0)[1:]
        if escape[0] in "uU" and len(escape) > 1:
            return chr(int(escape[1:], 16))
        return ""  # a control character or a byte: nothing drawn

    return ESCAPE.sub(character, literal)


def shown_texts(source):
    """Each text the program may show, with where it is."""
    resources = source / "resources"
    for form in sorted([*resources.glob("*.ui"), *resources.glob("*.ui.in")]):
        for element in xml.etree.ElementTree.parse(form).iter():
            if element.tag == "string" and element.text:
                yield element.text, form.relative_to(source)
    for code in sorted(path for path in (source / "src").rglob("*")
                       if path.suffix in (".cpp", ".h")):
        for number, line in enumerate(code.read_text(encoding="utf-8").splitlines(), 1):
            if line.lstrip().startswith("#include"):
                continue
            for literal in LITERAL.findall(line):
                yield unescaped(literal), f"{code.relative_to(source)}:{number}"


def main(source, output, *fonts):
    source, output = pathlib.Path(source), pathlib.Path(output)
    shown = {}
    for text, where in shown_texts(source):
        for character in text:
            if character.isprintable():
                shown.setdefault(character, where)
    options = subset.Options()
    # The fonts' legal notices stay in them. Their hinting goes: off Windows, Qt's FreeType draws
    # unhinted unless a font asks otherwise (none of ours does), so in the page the instructions
    # are never run, and they are half of each font.
    options.hinting = False
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    # FontForge's time stamps, of no use to a program.
    options.drop_tables += ["FFTM"]
    loaded = [(path, TTFont(path, recalcTimestamp=False)) for path in map(pathlib.Path, fonts)]
    missing = [f"{path.name} has no {character!r} (U+{ord(character):04X}), shown by {where}"
               for path, font in loaded for character, where in sorted(shown.items())
               if ord(character) not in font.getBestCmap()]
    if missing:
        sys.exit("subset-fonts.py: a text shows a character its font lacks:\n  " +
                 "\n  ".join(missing))
    output.mkdir(parents=True, exist_ok=True)
    for path, font in loaded:
        cmap = font.getBestCmap()
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(ord(character) for character in set(shown) | EXTRA
                                           if ord(character) in cmap))
        subsetter.subset(font)
        font.save(output / path.name)

if __name__ == "__main__":
    main(*sys.argv[1:])
