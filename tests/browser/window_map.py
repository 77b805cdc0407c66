"""Where the test window's parts are, and what a picture of them shows.

The places come from the forms (resources/*.ui): each widget's rectangle in its window's client
area, under the menu bar. The rating rows' cells follow the rating group's layout: columns of
(width - 10) / 5 pixels from 8 pixels in, a click anywhere in a cell chooses its rating. Where a
window is on a screen is found in a picture of that screen, by matching the Linux build's drawing
of the same window.
"""
import pathlib
import re
import time
import xml.etree.ElementTree as ElementTree

from PIL import Image, ImageChops, ImageStat

RESOURCES = pathlib.Path(__file__).resolve().parents[2] / "resources"


def widget_rects(form):
    """Each named widget's (x, y, width, height) in the form's client area."""
    rects = {}
    for widget in ElementTree.parse(RESOURCES / form).iter("widget"):
        rect = widget.find("property[@name='geometry']/rect")
        if rect is not None:
            rects[widget.get("name")] = tuple(
                int(rect.find(key).text) for key in ("x", "y", "width", "height"))
    return rects


def outer_geometry(form):
    """A window's designed place and size with its frame: (left, top, width, height)."""
    rect = ElementTree.parse(RESOURCES / form).find(
        "widget/property[@name='outerGeometry']/rect")
    return tuple(int(rect.find(key).text) for key in ("x", "y", "width", "height"))


def texts(form, kind="text"):
    """Each named widget's text (or another string property, such as its accessibleName) in the
    form, as it is given there."""
    found = {}
    for widget in ElementTree.parse(RESOURCES / form).iter("widget"):
        text = widget.find(f"property[@name='{kind}']/string")
        if text is not None:
            found[widget.get("name")] = text.text
    return found


def heard(text):
    """A text as the program gives it to a screen reader, where the design draws it otherwise: a
    word broken for its line by a hyphen and spaces is one word, three dots one ellipsis."""
    text = text.replace("...", "\u2026")
    return re.sub(r"(?<=\w)-\s{2,}(?=[^\W\d_A-ZА-ЯЁ])", "", text)


TEST_WINDOW = widget_rects("bottle.ui")
# The ratings' values, 1 to 5, are their columns.
COLUMNS = 5


def cell_left(row, rating):
    x, _, width, _ = TEST_WINDOW[f"RadioGroup{row}"]
    return x + 8 + (rating - 1) * ((width - 10) // COLUMNS)


def indicator(row, rating):
    """The middle of a rating's round indicator, in the client area's central part: dark where
    the rating is chosen, whatever the focus (drawn round the indicator and the text)."""
    left, top = cell_left(row, rating) + 4, TEST_WINDOW[f"RadioGroup{row}"][1] + 26
    return left, top, left + 6, top + 6


def label(row, rating):
    """A rating's number beside its indicator: dark where the row is open, grey where closed."""
    left, top = cell_left(row, rating) + 16, TEST_WINDOW[f"RadioGroup{row}"][1] + 22
    return left, top, left + 20, top + 14


def rating_point(row, rating):
    """The middle of a rating's cell in row 1 to 4, in the client area."""
    x, y, width, height = TEST_WINDOW[f"RadioGroup{row}"]
    column = (width - 10) // COLUMNS
    return x + 8 + (rating - 1) * column + column // 2, y + (height + 12) // 2


def centre(name):
    x, y, width, height = TEST_WINDOW[name]
    return x + width // 2, y + height // 2


def gray(image):
    return image.convert("L")


def difference(first, second):
    """The mean difference of two pictures of the same size, 0 to 255 a pixel."""
    return ImageStat.Stat(ImageChops.difference(gray(first), gray(second))).mean[0]


def find(template, screen, near, reach):
    """Where the template is drawn on the screen, looked for from near (left, top) up to reach
    pixels right and down: (left, top) and the mean difference there."""
    template = gray(template)
    screen = gray(screen)
    best = None
    for dy in range(reach[1] + 1):
        for dx in range(reach[0] + 1):
            left, top = near[0] + dx, near[1] + dy
            box = (left, top, left + template.width, top + template.height)
            score = ImageStat.Stat(ImageChops.difference(template, screen.crop(box))).mean[0]
            if best is None or score < best[1]:
                best = ((left, top), score)
    return best


def menu_bar_height(client):
    """The menu bar's height in a picture of a client area: down to the line under it."""
    client = gray(client)
    line = client.getpixel((client.width // 2, 0))
    for y in range(1, client.height):
        if client.getpixel((client.width // 2, y)) < line - 16:
            return y + 1
    raise AssertionError("no menu bar in the picture")


def settled(take_picture, unlike=None, pause=0.2, tries=60):
    """A picture once two taken in a row are the same (and unlike the one given), or None."""
    previous = None
    for _ in range(tries):
        current = take_picture()
        if previous is not None and current.tobytes() == previous.tobytes() and (
                unlike is None or current.tobytes() != unlike.tobytes()):
            return current
        previous = current
        time.sleep(pause)
    return None


def ink(image, threshold=128):
    """The box round what is drawn dark in a picture (text), or None."""
    dark = gray(image).point(lambda value: 255 if value < threshold else 0)
    return dark.getbbox()


def menu_items(bar):
    """The horizontal middles of the menu bar's commands in a picture of it, left to right: runs
    of ink with more than a letter's gap between them."""
    dark = gray(bar).point(lambda value: 255 if value < 128 else 0)
    columns = [dark.crop((x, 0, x + 1, bar.height)).getbbox() is not None
               for x in range(bar.width)]
    runs, start, gap = [], None, 0
    for x, inked in enumerate(columns + [False] * 9):
        if inked:
            if start is None:
                start = x
            gap, end = 0, x
        elif start is not None:
            gap += 1
            if gap > 8:
                runs.append((start + end) // 2)
                start = None
    return runs


def scaled(image, factor):
    return image.resize((round(image.width * factor), round(image.height * factor)),
                        Image.Resampling.LANCZOS)


def last_line_centre(picture):
    """The middle of the lowest line of text in a picture (in a message box, its button's): the
    lowest run of inked rows at least as high as a small letter, below it only lines."""
    dark = gray(picture).point(lambda value: 255 if value < 128 else 0)
    inked = [dark.crop((0, y, dark.width, y + 1)).getbbox() is not None
             for y in range(dark.height)] + [False]
    runs, top = [], None
    for y, row in enumerate(inked):
        if row and top is None:
            top = y
        elif not row and top is not None:
            runs.append((top, y))
            top = None
    top, bottom = [run for run in runs if run[1] - run[0] >= 5][-1]
    left, _, right, _ = dark.crop((0, top, dark.width, bottom)).getbbox()
    return (left + right) // 2, (top + bottom) // 2
