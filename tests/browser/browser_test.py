"""The program in a web browser: the site tools/web.sh builds, served on 127.0.0.1 and opened in
Debian's headless Chromium, driven through WebDriver (Selenium) with real pointer, touch and key
events on the page.

   browser_test.py SITE LINUX_REFERENCE SITE_FILES
LINUX_REFERENCE is the folder linux_reference.py wrote: the Linux build's drawing of each window;
SITE_FILES the files the site was made of (tools/steps/seal-site.py), for a new build to be made of.

The browser has no accessibility bus, so the checks read what a person sees: regions of the
page's screenshot, compared with the Linux build's drawing of the same window (same fonts, same
style) or with what the page showed before.
"""
import email.utils
import io
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.request

from PIL import Image
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import serve
import window_map
from chromium import PLAIN_HOST, browser

SITE, REFERENCE, SITE_FILES = (pathlib.Path(argument) for argument in sys.argv[1:4])
del sys.argv[1:4]
SEAL = pathlib.Path(__file__).resolve().parents[2] / "tools" / "steps" / "seal-site.py"

# A page larger than every window's designed place (the about window ends at 1009, 664).
DESKTOP = (1280, 900)
# A phone held upright: the site lays the page out as wide as the test window and scales it to
# the width.
PHONE = (412, 915)
# Each window's designed place and size with its frame.
TEST_FRAME, RULES_FRAME, ABOUT_FRAME = (window_map.outer_geometry(form)
                                        for form in ("bottle.ui", "Unit2.ui", "Unit3.ui.in"))
# The mean difference, 0 to 255 a pixel, under which a window counts as found: the browser's
# text is antialiased a little otherwise than the X server's. What the texts say and in which
# font is told by where their ink lies, to the pixel.
SAME = 3.0
# On a page the browser scales, the text's edges differ more (a window not there differs by 25).
SAME_SCALED = 10.0
# A part of a window drawn as on Linux on a page the browser scales down: its difference from the
# Linux drawing scaled so is at most this share of a blank part's (up to 0.2 seen; a part missing
# or cut differs by about 1, a picture left from another zoom, scaled, by 0.36 and more).
DRAWN_ALIKE = 0.3
# What the test window says: its title, its labels' texts and its rows' statements.
TITLE = window_map.texts("bottle.ui", "windowTitle")["TForm1"]
TEST_TEXTS = window_map.texts("bottle.ui")
STATEMENTS = [window_map.texts("bottle.ui", "accessibleName")[f"RadioGroup{row}"]
              for row in range(1, 5)]
VERDICTS = {1: "Вы пессимист", 3: "Вы реалист", 5: "Вы оптимист"}
CLOSED = "Тест закрыт. Чтобы начать его снова, нажмите «Начать заново»."
NOT_LOADED = ("Тест не загрузился: связь с сайтом прервалась или на нём не нашлось нужного "
              "файла. Проверьте подключение к интернету и нажмите «Повторить».")
BROKEN = ("Тест не загрузился: файл программы пришёл с сайта неполным или испорченным. Нажмите "
          "«Повторить», чтобы загрузить его заново; если не поможет, попробуйте ещё раз через "
          "несколько минут.")
NOT_STARTED = ("Тест загрузился, но не запустился в этом браузере. Нажмите «Повторить»; если не "
               "поможет, откройте страницу в другом браузере.")
NO_WEBASSEMBLY = ("Этот браузер не может показать тест: ему нужна WebAssembly, а в этом браузере "
                  "её нет или она выключена. Откройте страницу в другом браузере или включите в "
                  "этом WebAssembly.")
NO_WEBGL = ("Этот браузер не может показать тест: ему нужен WebGL, а в этом браузере его нет или "
            "он выключен. Откройте страницу в другом браузере или включите в этом ускорение "
            "графики.")
SITE_FAILED = ("Тест не загрузился: сайт ответил ошибкой и не отдал файл программы. Попробуйте ещё "
               "раз через несколько минут: нажмите «Повторить».")
FROM_DISK = ("Тест нельзя открыть из файла на диске: браузер запускает его только с веб-сервера. "
             "Откройте его по адресу сайта (http:// или https://).")
CRASHED = "Тест прервался из-за ошибки. Нажмите «Повторить», чтобы начать его снова."
WITHOUT_SCRIPTS = ("Тест работает в браузере, только когда в нём включён JavaScript. Включите "
                   "его и обновите страницу.")
LOST = "Браузер отключил графику страницы, и тест не может рисоваться дальше."


def reference(name):
    return Image.open(REFERENCE / name).convert("RGB")


START = reference("start.png")
MENU = window_map.menu_bar_height(START)
# The menu bar, short of the frame's right edge in the browser.
MENU_BAR = (0, 0, 590, MENU)
# The test window above its rows, which a test under way leaves as at the start (find() leaves
# out the bottom 30 pixels).
HEADING = START.crop((0, 0, START.width, MENU + 80 + 30))
COMMANDS = dict(zip(("Снова", "Выход", "Правила", "О программе"),
                    window_map.menu_items(START.crop(MENU_BAR))))


def region(picture, name):
    """A widget of the test window in a picture of its client area."""
    x, y, width, height = window_map.TEST_WINDOW[name]
    return picture.crop((x, y + MENU, x + width, y + height + MENU))


def frame_box(outer, box="close"):
    """Where Qt's frame in a page has a window's close box, or its maximise box left of it: in
    the title bar, by the right edge; in the page's pixels."""
    left, top, width, _ = outer
    return left + width - (14 if box == "close" else 30), top + 12


def central_box(box):
    left, top, right, bottom = box
    return left, top + MENU, right, bottom + MENU


def central(point):
    """A point of the test window's central area, in its client area."""
    return point[0], point[1] + MENU


# The test window's parts, each to be seen drawn on its own: the menu bar and every widget, as
# boxes of its client area.
PARTS = {"menu bar": MENU_BAR, **{name: central_box((x, y, x + width, y + height))
                                  for name, (x, y, width, height)
                                  in window_map.TEST_WINDOW.items()}}
# The parts a test under way leaves as at the start.
UNCHANGING = ("menu bar", "Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7",
              "Button1", "BitBtn1")


class Page:
    """The site in a browser tab: what it shows, and the user's hands."""

    def __init__(self, driver, address, wait_for_program=True):
        self.driver = driver
        driver.get(address)
        self.measure()
        if wait_for_program:
            self.wait_for_program()

    def wait_for_program(self):
        """Waits for the test window to show, as at the start."""
        self.client, self.likeness = self.find(START, self.test_window_place(), timeout=120)

    def measure(self):
        """The page's size in its own pixels, and the scale the browser shows it at."""
        self.size = tuple(self.driver.execute_script("return [innerWidth, innerHeight]"))
        self.scale = self.screen().width / self.size[0]
        self.same = SAME if self.scale == 1 else SAME_SCALED

    def kept_inside(self, outer):
        """Where a window of that designed place and size shows on this page: moved into it
        where it does not fit, as on a small screen."""
        return tuple(max(0, min(start, room - length))
                     for start, length, room in zip(outer[:2], outer[2:], self.size))

    def test_window_place(self):
        """The test window's designed place, moved into a page too small for it."""
        return self.kept_inside(TEST_FRAME)

    def screen(self):
        return Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")

    def find(self, window, place, reach=(12, 60), timeout=10):
        """Waits for a window's client area, as the Linux build draws it, to show from the place
        given (in the page's own pixels) up to reach pixels right and down; where it is, and how
        like it is drawn. Having a frame there, the window is smaller than
        on an X server without a window manager: its right and bottom edges are left out."""
        template = window.crop((0, 0, window.width - 12, window.height - 30))
        if self.scale != 1:
            template = window_map.scaled(template, self.scale)
            place = (round(place[0] * self.scale), round(place[1] * self.scale))
        deadline = time.monotonic() + timeout
        while True:
            where, likeness = window_map.find(template, self.screen(), place, reach)
            if likeness < self.same or time.monotonic() > deadline:
                return where, likeness
            time.sleep(0.3)

    def on_page(self, point, origin=None):
        """A point of a client area (the test window's unless another origin is given), in the
        screenshot."""
        left, top = origin or self.client
        return left + point[0] * self.scale, top + point[1] * self.scale

    def on_screen(self, point):
        """A point in the page's own pixels, in the screenshot."""
        return point[0] * self.scale, point[1] * self.scale

    def resize(self, size, touch):
        """The page at another size, a phone's (touch) or a desktop browser's window."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": size[0], "height": size[1], "deviceScaleFactor": 1, "mobile": touch,
            "screenOrientation": {"type": "landscapePrimary" if size[0] > size[1]
                                  else "portraitPrimary", "angle": 90 if size[0] > size[1]
                                  else 0}})
        deadline = time.monotonic() + 10
        while self.screen().size != tuple(size) and time.monotonic() < deadline:
            time.sleep(0.2)
        # The page lays itself out for the new shape, and the program follows.
        self.settled()
        self.measure()

    def zoom(self, zoom):
        """The desktop page at a browser's zoom, or on a display scaled so: the same screen
        showing as many page pixels fewer or more."""
        size = [round(length / zoom) for length in DESKTOP]
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": size[0], "height": size[1], "deviceScaleFactor": zoom, "mobile": False})
        deadline = time.monotonic() + 10
        while self.driver.execute_script("return [innerWidth, innerHeight]") != size:
            if time.monotonic() > deadline:
                raise AssertionError(f"the page did not take the zoom of {zoom}")
            time.sleep(0.2)
        self.measure()

    def unlike_parts(self, window, client, parts=tuple(PARTS)):
        """The parts of the test window that are not drawn as the Linux build draws them, each
        with how unlike they are: the Linux drawing laid on the page with its client area at
        client (in the page's pixels) and scaled down as the browser shows the page's pixels on
        a screen with fewer of them, each screen pixel taken between the four page pixels nearest
        to its middle. How unlike a part is, is its mean difference from that, as a share of the
        difference a blank part (the part's own background) would make; 0 is alike."""
        if self.scale > 1:
            raise ValueError("the program draws a page zoomed in at the zoom, not scaled up")
        shown = self.settled()
        page = Image.new("RGB", (client[0] + window.width, client[1] + window.height))
        page.paste(window, client)
        expected = page.transform(shown.size, Image.Transform.AFFINE,
                                  (1 / self.scale, 0, 0, 0, 1 / self.scale, 0),
                                  resample=Image.Resampling.BILINEAR)
        unlike = {}
        for name in parts:
            left, top, right, bottom = PARTS[name]
            box = [round(edge * self.scale) for edge in (client[0] + left, client[1] + top,
                                                         client[0] + right, client[1] + bottom)]
            part = expected.crop(box)
            blank = Image.new("RGB", part.size, max(part.getcolors(part.width * part.height))[1])
            share = (window_map.difference(shown.crop(box), part)
                     / window_map.difference(blank, part))
            if share > DRAWN_ALIKE:
                unlike[name] = round(share, 2)
        return unlike

    def find_test_window(self, window=START):
        """Where the test window is, wherever the page's changes of size have left it."""
        # The frame's room, and the frame round the client area.
        room = tuple(round((page - outer) * self.scale) + frame
                     for page, outer, frame in zip(self.size, TEST_FRAME[2:], (12, 60)))
        self.client, likeness = self.find(window, (0, 0), reach=room)
        return likeness

    def window(self):
        """The test window's client area as drawn now, at the Linux build's scale."""
        left, top = self.client
        shown = self.screen().crop((left, top, left + round(START.width * self.scale),
                                    top + round(START.height * self.scale)))
        return shown if self.scale == 1 else shown.resize(START.size, Image.Resampling.LANCZOS)

    def settled(self, unlike=None):
        """The page once two screenshots in a row are the same (and unlike the one given)."""
        shown = window_map.settled(self.screen, unlike)
        if shown is None:
            raise AssertionError("the page did not settle" + (" on a change" if unlike else ""))
        return shown

    def page_pixels(self, point):
        """Where a point of the screenshot is in the page's own pixels, which input is given in:
        they differ where the browser scales the page."""
        return round(point[0] / self.scale), round(point[1] / self.scale)

    def click(self, point):
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(*self.page_pixels(point)).click()
        actions.perform()

    def tap(self, point):
        finger = PointerInput(interaction.POINTER_TOUCH, "finger")
        actions = ActionBuilder(self.driver, mouse=finger)
        actions.pointer_action.move_to_location(*self.page_pixels(point)).pointer_down()
        actions.pointer_action.pause(0.1).pointer_up()
        actions.perform()

    def press(self, *keys):
        actions = ActionBuilder(self.driver)
        for key in keys:
            actions.key_action.key_down(key).key_up(key)
        actions.perform()

    def note(self):
        """The page's own words where the program was, or None while the program shows."""
        return self.driver.execute_script(
            "return document.getElementById('words').hidden ? null"
            "    : document.getElementById('note').textContent;")


class InBrowser(unittest.TestCase):
    viewport = DESKTOP
    touch = False

    @classmethod
    def setUpClass(cls):
        cls.server = serve.site_server(str(SITE))
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()

    def setUp(self):
        self.open_program(self.start_browser(), serve.address(self.server))

    def start_browser(self):
        driver = browser(self.viewport, self.touch)
        self.addCleanup(driver.quit)
        # What the page showed last, to look at where a test failed.
        if "BOTTLE_SCREENSHOTS" in os.environ:
            self.addCleanup(lambda: driver.save_screenshot(
                os.path.join(os.environ["BOTTLE_SCREENSHOTS"], self.id() + ".png")))
        return driver

    def open_program(self, driver, address, wait_for_program=True):
        self.page = Page(driver, address, wait_for_program)
        self.hand = self.page.tap if self.touch else self.page.click
        if wait_for_program:
            self.assert_program_shows()

    def assert_program_shows(self):
        self.assertLess(self.page.likeness, self.page.same,
                        "the test window was not drawn as on Linux")

    def rate(self, row, rating):
        self.hand(self.page.on_page(central(window_map.rating_point(row, rating))))

    def menu(self, command):
        self.hand(self.page.on_page((COMMANDS[command], MENU // 2)))

    def dismiss_notice(self, by_key=False):
        """The end notice, shown in the middle of the page as on Linux, closed by its OK."""
        notice = reference("notice.png")
        size = self.page.driver.execute_script("return [innerWidth, innerHeight]")
        middle = ((size[0] - notice.width) // 2 - 20, (size[1] - notice.height) // 2 - 40)
        where, likeness = self.page.find(notice, middle, reach=(40, 80))
        self.assertLess(likeness, self.page.same, "no end notice as on Linux")
        if by_key:
            self.page.press(Keys.ENTER)
        else:
            self.hand(self.page.on_page(window_map.last_line_centre(notice), where))

    def assert_verdict(self, rating):
        """The panel shows the verdict of four ratings of rating, as the Linux build draws it:
        its ink to the pixel, or on a scaled page more like it than like any other."""
        self.page.settled()
        shown = region(self.page.window(), "Panel1")
        verdicts = {other: region(reference(f"verdict-{other}.png"), "Panel1")
                    for other in (1, 3, 5)}
        if self.page.scale == 1:
            self.assert_same_ink(shown, verdicts[rating])
            return
        likeness = {other: window_map.difference(shown, verdict)
                    for other, verdict in verdicts.items()}
        self.assertEqual(min(likeness, key=likeness.get), rating, likeness)

    def assert_same_ink(self, shown, drawn_on_linux):
        """The same text in the same font: its ink ends where it does on Linux, give or take the
        pixel that antialiasing decides."""
        shown, drawn_on_linux = window_map.ink(shown), window_map.ink(drawn_on_linux)
        self.assertIsNotNone(shown, "no text")
        self.assertTrue(all(abs(a - b) <= 1 for a, b in zip(shown, drawn_on_linux)),
                        f"{shown} != {drawn_on_linux}")

    def assert_fresh_test(self):
        """Every rating unchosen, row 1 open and the others closed, as at the start."""
        self.page.settled()
        drawn = self.page.window()
        for row in range(1, 5):
            for rating in range(1, 6):
                dot, number = (central_box(box(row, rating))
                               for box in (window_map.indicator, window_map.label))
                self.assertLess(window_map.difference(drawn.crop(dot), START.crop(dot)), SAME,
                                f"row {row}: rating {rating} chosen")
                self.assertEqual(window_map.ink(drawn.crop(number)) is not None, row == 1,
                                 f"row {row} {'closed' if row == 1 else 'open'}")


    def wait_for_note(self, words, timeout=60):
        """Waits for the page to say those words in place of the program."""
        deadline = time.monotonic() + timeout
        while self.page.note() != words and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertEqual(self.page.note(), words)

    def press_again(self, label):
        """Enter on the page's button, where the page has put the keyboard; then the page loaded
        again."""
        self.assertEqual(self.page.driver.execute_script(
            "window.leaving = true; const focused = document.activeElement;"
            "return [focused.id || focused.localName,"
            "        focused.localName == 'button' ? focused.textContent : ''];"),
            ["again", label], "the keyboard is not on the page's button")
        self.page.press(Keys.ENTER)
        deadline = time.monotonic() + 10
        while self.page.driver.execute_script("return window.leaving === true"):
            self.assertLess(time.monotonic(), deadline, f"Enter on «{label}» did nothing")
            time.sleep(0.2)

    def assert_keyboard_on_program(self):
        self.assertEqual(self.page.driver.execute_script("return document.activeElement.id"),
                         "program", "the keyboard is not on the program")


class OnDesktopPage(InBrowser):
    def test_window_as_designed(self):
        """Its title, its designed place with the frame round it, and every text as on Linux:
        no other font, nothing cut."""
        self.assertEqual(self.page.driver.title, "Пол-бутылки")
        left, top = self.page.client
        place = TEST_FRAME[:2]
        self.assertTrue(place[0] < left <= place[0] + 8 and place[1] < top <= place[1] + 40,
                        self.page.client)
        drawn = self.page.window()
        for name in ("Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7",
                     "Button1", "BitBtn1"):
            with self.subTest(name):
                self.assert_same_ink(region(drawn, name), region(START, name))
        self.assertEqual(window_map.menu_items(drawn.crop(MENU_BAR)), list(COMMANDS.values()))

    def test_whole_test_by_mouse(self):
        """Each band by clicks, the end notice's OK clicked, and «Возврат» between them."""
        for rating in (1, 3, 5):
            with self.subTest(rating=rating):
                for row in range(1, 5):
                    self.rate(row, rating)
                self.dismiss_notice()
                self.assert_verdict(rating)
                self.hand(self.page.on_page(central(window_map.centre("Button1"))))
                self.assert_fresh_test()

    def test_whole_test_by_keyboard(self):
        """Digits and Tab through the rows, arrows and Space in the last, Enter on the notice,
        Space on «Возврат», then F10 and Enter for «Снова»."""
        self.page.press("2", Keys.TAB, "3", Keys.TAB, "3", Keys.TAB,
                        Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.SPACE)
        self.dismiss_notice(by_key=True)
        self.assert_verdict(3)
        self.page.press(Keys.SPACE)
        self.assert_fresh_test()
        self.page.press("5", Keys.TAB, "5", Keys.TAB, "5", Keys.TAB, "5")
        self.dismiss_notice(by_key=True)
        self.assert_verdict(5)
        self.page.press(Keys.F10, Keys.ENTER)
        self.assert_fresh_test()
        # The mirror for screen readers took none of it: the keys stayed with the canvas.
        self.assertEqual(self.page.driver.execute_script("return document.activeElement.id"),
                         "program")

    def test_again_from_the_menu(self):
        """«Снова» clears every row and keeps the last verdict."""
        for row in range(1, 5):
            self.rate(row, 1)
        self.dismiss_notice()
        self.menu("Снова")
        self.assert_fresh_test()
        self.assert_verdict(1)

    def test_modal_windows(self):
        """The rules and the about window over the test window at their designed places; the
        covered window takes no click; Escape closes one, the close box the other."""
        for command, picture, outer, closing in (("Правила", "rules.png", RULES_FRAME, "Escape"),
                                                 ("О программе", "about.png", ABOUT_FRAME,
                                                  "close box")):
            with self.subTest(command):
                before = self.page.settled()
                self.menu(command)
                where, likeness = self.page.find(reference(picture), outer[:2])
                self.assertLess(likeness, SAME, f"{picture}: not drawn as on Linux")
                self.assertTrue(outer[0] < where[0] <= outer[0] + 8, where)
                covered = self.page.settled()
                self.rate(1, 4)
                self.assertEqual(self.page.settled().tobytes(), covered.tobytes(),
                                 "a click on the covered window changed the page")
                if closing == "Escape":
                    self.page.press(Keys.ESCAPE)
                else:
                    self.hand(frame_box(outer))
                self.assertEqual(self.page.settled(unlike=covered).tobytes(), before.tobytes())

    def test_closing_ends_the_program(self):
        """«Выход» from the menu, the «Выход» button and the close box each end the program,
        and the page then says how to start it again."""
        for way in ("menu", "button", "close box"):
            with self.subTest(way):
                if way != "menu":
                    self.page.driver.refresh()
                    self.page.client, _ = self.page.find(START, self.page.test_window_place(),
                                                         timeout=120)
                if way == "menu":
                    self.menu("Выход")
                elif way == "button":
                    self.hand(self.page.on_page(central(window_map.centre("BitBtn1"))))
                else:
                    self.hand(frame_box(TEST_FRAME))
                deadline = time.monotonic() + 10
                while self.page.note() is None and time.monotonic() < deadline:
                    time.sleep(0.2)
                self.assertEqual(self.page.note(), CLOSED)

    def assert_frame_untouched(self, before):
        """The test window's title bar and the page right of the window as before: the window
        neither maximised nor moved."""
        now = self.page.settled()
        left, top, width, _ = TEST_FRAME
        for box in ((left, top, left + width, top + 20), (left + width + 10, 0, *now.size)):
            self.assertEqual(now.crop(box).tobytes(), before.crop(box).tobytes(),
                             f"the page changed in {box}")

    def test_covered_frame_holds(self):
        """Under the end notice, the rules and the about window, the test window's close and
        maximise boxes, a double click on its title and a drag of it change nothing."""
        title = (TEST_FRAME[0] + 200, TEST_FRAME[1] + 12)
        for modal in ("notice", "Правила", "О программе"):
            with self.subTest(modal):
                before = self.page.settled()
                if modal == "notice":
                    for row in range(1, 5):
                        self.rate(row, 3)
                else:
                    self.menu(modal)
                covered = self.page.settled(unlike=before)
                for action in ("close box", "maximise box", "double click", "drag"):
                    actions = ActionBuilder(self.page.driver)
                    if action.endswith("box"):
                        box = frame_box(TEST_FRAME, action.split()[0])
                        actions.pointer_action.move_to_location(*box).click()
                    elif action == "double click":
                        actions.pointer_action.move_to_location(*title).double_click()
                    else:
                        actions.pointer_action.move_to_location(*title).pointer_down()
                        actions.pointer_action.move_to_location(title[0] + 120, title[1] + 80)
                        actions.pointer_action.pointer_up()
                    actions.perform()
                    self.assertIsNone(self.page.note(), f"{action}: the program ended")
                    self.assertEqual(self.page.settled().tobytes(), covered.tobytes(),
                                     f"{action}: the covered window changed")
                if modal == "notice":
                    self.dismiss_notice(by_key=True)
                    self.assert_verdict(3)
                else:
                    self.page.press(Keys.ESCAPE)
                self.assert_frame_untouched(before)

    def test_resized_under_a_window(self):
        """The page made smaller while a window shows, as a desktop browser's or turned into a
        phone's: the window is moved inside it, whole, and its close box closes it."""
        for command, picture, outer, size, touch in (
                ("Правила", "rules.png", RULES_FRAME, (700, 450), False),
                ("О программе", "about.png", ABOUT_FRAME, PHONE, True)):
            with self.subTest(command):
                self.page.resize((1280, 800), False)
                self.page.driver.refresh()
                self.page.client, _ = self.page.find(START, self.page.test_window_place(),
                                                     timeout=120)
                self.menu(command)
                self.page.find(reference(picture), outer[:2])
                self.page.resize(size, touch)
                place = self.page.kept_inside(outer)
                where, likeness = self.page.find(reference(picture), place)
                self.assertLess(likeness, self.page.same, f"{picture}: not whole on the page")
                shown = self.page.settled()
                hand = self.page.tap if touch else self.page.click
                hand(self.page.on_screen(frame_box((*place, *outer[2:]))))
                self.page.settled(unlike=shown)
                self.assertIsNone(self.page.note())

    def test_lost_graphics(self):
        """The browser's graphics taken from the page mid-test: the page says so and offers to
        start again, which gives a fresh test."""
        self.rate(1, 2)
        self.page.settled()
        self.page.driver.execute_script(
            "document.getElementById('program').getContext('webgl')"
            ".getExtension('WEBGL_lose_context').loseContext()")
        deadline = time.monotonic() + 10
        while self.page.note() is None and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertEqual(self.page.note(), LOST)
        again = self.page.driver.find_element(By.ID, "again")
        self.assertTrue(again.is_displayed())
        self.assertEqual(again.text, "Начать заново")
        again.click()
        self.page.client, likeness = self.page.find(START, self.page.test_window_place(),
                                                    timeout=120)
        self.assertLess(likeness, self.page.same, "no fresh test after starting again")
        self.assert_fresh_test()


class Read:
    """A node of the page's accessibility tree, as a screen reader meets it: its role, name,
    description and states, and the nodes below it that are not ignored (an ignored node's own
    in its place)."""

    def __init__(self, tree, node):
        self.tree, self.node = tree, node
        self.role = node.get("role", {}).get("value", "")
        self.name = node.get("name", {}).get("value", "")
        self.description = node.get("description", {}).get("value", "")
        self.states = {state["name"]: state["value"].get("value")
                       for state in node.get("properties", [])}
        self.element = node.get("backendDOMNodeId")

    def children(self):
        for child in self.node.get("childIds", []):
            if child not in self.tree:
                continue
            read = Read(self.tree, self.tree[child])
            if read.node.get("ignored"):
                yield from read.children()
            else:
                yield read

    def all(self, role, name=None):
        """Every node of that role (and name) below this one, in reading order."""
        for child in self.children():
            if child.role == role and name in (None, child.name):
                yield child
            yield from child.all(role, name)

    def one(self, role, name=None):
        found = list(self.all(role, name))
        if len(found) != 1:
            raise AssertionError(f"{len(found)} nodes {role} «{name}» in {self.outline()}")
        return found[0]

    def text(self):
        """What a screen reader reads of it in browse mode, texts joined by a space."""
        return " ".join(text.name for text in self.all("StaticText"))

    def outline(self, depth=0):
        lines = ["  " * depth + f"{self.role} «{self.name}» {self.states}"]
        lines += [child.outline(depth + 1) for child in self.children()
                  if child.role not in ("StaticText", "InlineTextBox")]
        return "\n".join(lines)


class StartingAgain(InBrowser):
    def test_starting_again_by_key(self):
        """After «Выход», and after the browser took the graphics away, the page says so with the
        keyboard on «Начать заново»; Enter there gives a fresh test, with the keyboard on it."""
        for way, words in (("Выход", CLOSED), ("graphics lost", LOST)):
            with self.subTest(way):
                self.rate(1, 2)
                self.page.settled()
                if way == "Выход":
                    self.menu("Выход")
                else:
                    self.page.driver.execute_script(
                        "document.getElementById('program').getContext('webgl')"
                        ".getExtension('WEBGL_lose_context').loseContext()")
                self.wait_for_note(words, timeout=10)
                self.press_again("Начать заново")
                self.page.wait_for_program()
                self.assert_program_shows()
                self.assert_fresh_test()
                self.assert_keyboard_on_program()


class LicencesWhileRunning(InBrowser):
    def setUp(self):
        pass  # each case opens the page in a browser of its own

    def test_licences_in_reach(self):
        """While the test runs, the licences' link shows below the program's screen, uncovered and
        clear of it, on a desktop page, on a phone either way up with no scrolling, and on a
        desktop page zoomed to 250 % scrolled to the end, as to the rest of the program's screen;
        a click or a tap on it opens the licences."""
        for case, size, zoom, touch in (("desktop", DESKTOP, 1, False),
                                        ("phone upright", PHONE, 1, True),
                                        ("phone sideways", PHONE[::-1], 1, True),
                                        ("desktop at 250 %", DESKTOP, 2.5, False)):
            with self.subTest(case):
                # The browser opened for the case, as start_browser() and open_program() do for
                # the class's page.
                self.viewport, self.touch = size, touch
                driver = self.start_browser()
                if zoom != 1:
                    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                        "width": round(size[0] / zoom), "height": round(size[1] / zoom),
                        "deviceScaleFactor": zoom, "mobile": False})
                # A zoomed page draws the windows at another pixel ratio than the Linux build's
                # pictures: there the program's start is its canvas shown.
                self.open_program(driver, serve.address(self.server), wait_for_program=zoom == 1)
                deadline = time.monotonic() + 120
                while not driver.execute_script(
                        "return document.getElementById('words').hidden"):
                    self.assertLess(time.monotonic(), deadline, "the program did not start")
                    time.sleep(0.3)
                if zoom == 1:
                    self.assertEqual(driver.execute_script("return [scrollX, scrollY]"), [0, 0])
                else:
                    driver.execute_script("scrollTo(0, document.documentElement.scrollHeight)")
                shown = self.page.settled()
                link, canvas, on_top = driver.execute_script("""
                    const box = (element) => {
                      const { left, top, right, bottom } = element.getBoundingClientRect();
                      return [left, top, right, bottom];
                    };
                    const link = document.getElementById('licences');
                    const [left, top, right, bottom] = box(link);
                    return [box(link), box(document.getElementById('program')),
                            document.elementFromPoint((left + right) / 2, (top + bottom) / 2)
                            === link];""")
                on_screen = [round(edge) for edge in (*self.page.on_screen(link[:2]),
                                                      *self.page.on_screen(link[2:]))]
                self.assertTrue(0 <= on_screen[0] < on_screen[2] <= shown.width
                                and 0 <= on_screen[1] < on_screen[3] <= shown.height,
                                f"the link at {on_screen} is not on the screen")
                self.assertTrue(on_top, "the link is hidden or covered at its middle")
                self.assertGreaterEqual(link[1], canvas[3], "the link is on the program's screen")
                # Its white words, in the picture the user sees.
                ink = shown.crop(on_screen).convert("L")
                self.assertGreater(sum(ink.point(lambda level: level > 180).getdata()), 20,
                                   "no words seen where the link is")
                self.hand(self.page.on_screen(((link[0] + link[2]) / 2, (link[1] + link[3]) / 2)))
                deadline = time.monotonic() + 10
                while not driver.current_url.endswith("/licences.html"):
                    self.assertLess(time.monotonic(), deadline,
                                    "the link did not open the licences")
                    time.sleep(0.2)


class ForScreenReader(InBrowser):
    """The page as a screen reader meets it, from Chromium's accessibility tree: the program's
    windows mirrored beside the canvas, taken through by activating their controls alone, and
    the keyboard in the mirror moving Qt's focus, and Qt's focus moving the page's."""

    def setUp(self):
        super().setUp()
        self.driver = self.page.driver
        self.test_window = self.wait_for(lambda page: page.one("region", TITLE))

    def read(self):
        """The page's accessibility tree now, from its root."""
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        tree = {node["nodeId"]: node for node in nodes}
        return Read(tree, nodes[0])

    def wait_for(self, check, timeout=10):
        """What check gives of the page's tree, once it gives something (it may fail till
        then)."""
        deadline = time.monotonic() + timeout
        while True:
            page = self.read()
            try:
                found = check(page)
            except AssertionError:
                if time.monotonic() > deadline:
                    raise
                found = None
            if found:
                return found
            if time.monotonic() > deadline:
                raise AssertionError(f"not on the page: {page.outline()}")
            time.sleep(0.2)

    def call_on(self, node, function):
        element = self.driver.execute_cdp_cmd("DOM.resolveNode",
                                              {"backendNodeId": node.element})["object"]
        try:
            return self.driver.execute_cdp_cmd("Runtime.callFunctionOn", {
                "objectId": element["objectId"], "functionDeclaration": function,
                "returnByValue": True})["result"].get("value")
        finally:
            # Held by the browser for us, the element would outlive its window in the page.
            self.driver.execute_cdp_cmd("Runtime.releaseObject",
                                        {"objectId": element["objectId"]})

    def activate(self, node):
        """What a screen reader sends to activate a control: a click on its element."""
        self.call_on(node, "function() { this.click(); }")

    def activate_ignoring_inertness(self, node):
        """A click on an element of a window that a modal window makes inert, as a tool that
        took no notice of it would send."""
        self.call_on(node, "function() { const covered = this.closest('[inert]');"
                           "  if (covered) covered.inert = false; this.click(); }")

    def focused(self):
        """The node that has the page's focus."""
        nodes = [node for node in self.read().all("radio") if node.states.get("focused")]
        nodes += [node for role in ("button", "dialog", "alertdialog")
                  for node in self.read().all(role) if node.states.get("focused")]
        self.assertEqual(len(nodes), 1, [node.name for node in nodes])
        return nodes[0]

    def wait_for_focus(self, role, name, within):
        """Waits for the page's focus on a node (of a rating row, a window)."""
        return self.wait_for(lambda page: (node := self.focused()).role == role
                             and node.name == name and within(page, node) and node)

    def row(self, page, number):
        return page.one("region", TITLE).one("radiogroup", STATEMENTS[number - 1])

    def rows(self, page):
        """Each rating row's name, whether it is open, and its checked rating, or None."""
        rows = []
        for group in page.one("region", TITLE).all("radiogroup"):
            options = list(group.all("radio"))
            self.assertEqual([option.name for option in options], ["1", "2", "3", "4", "5"])
            self.assertTrue(all(option.states.get("disabled", False)
                                == group.states.get("disabled", False) for option in options))
            checked = [int(option.name) for option in options
                       if option.states.get("checked") == "true"]
            rows.append((group.name, not group.states.get("disabled", False),
                         checked[0] if checked else None))
        return rows

    def assert_rows(self, *expected):
        """The rows open and checked as given: each (open, rating or None)."""
        self.wait_for(lambda page: self.rows(page) == [
            (statement, *row) for statement, row in zip(STATEMENTS, expected)])

    def test_the_windows_read_out(self):
        """At the start: the test window as a region of texts, rows, buttons and menu, row 1 open;
        the rules and the about window as dialogs of their texts. The keyboard stays on the
        canvas."""
        page = self.read()
        self.assertEqual(self.test_window.description, window_map.heard(TEST_TEXTS["Label1"]))
        self.assertTrue({window_map.heard(TEST_TEXTS[label]) for label in TEST_TEXTS
                         if label.startswith("Label")}
                        <= {text.name for text in self.test_window.all("StaticText")})
        self.assertEqual(self.rows(page), [(STATEMENTS[0], True, None)]
                         + [(statement, False, None) for statement in STATEMENTS[1:]])
        first = list(self.row(page, 1).all("radio"))
        self.assertEqual((first[0].description, first[-1].description), ("Не уверен", "Уверен"))
        self.assertEqual([button.name for button in self.test_window.all("button")],
                         ["Выход", "Возврат"])
        self.assertEqual([item.name for item in self.test_window.one("menubar").all("menuitem")],
                         list(COMMANDS))
        verdict = self.test_window.one("status")
        self.assertEqual((verdict.text(), verdict.states.get("live")), ("", "polite"))
        self.assertEqual(self.driver.execute_script("return document.activeElement.id"),
                         "program")
        for command, form in (("Правила", "Unit2.ui"), ("О программе", "Unit3.ui.in")):
            with self.subTest(command):
                self.activate(self.test_window.one("menuitem", command))
                title, = window_map.texts(form, "windowTitle").values()
                window = self.wait_for(lambda page: page.one("dialog", title))
                self.assertEqual(window.states.get("modal"), True)
                # The about window's last line names the Qt the program was built with.
                texts = {window_map.heard(text) for name, text in window_map.texts(form).items()
                         if name.startswith("Label") and "@" not in text}
                # The mirror's text is read as a page's, its runs of spaces as one.
                self.assertTrue({" ".join(text.split()) for text in texts}
                                <= {text.name for text in window.all("StaticText")},
                                window.outline())
                self.assertEqual(list(self.read().all("region")), [], "the test window not inert")
                self.wait_for_focus("dialog", title, lambda page, node: True)
                self.page.press(Keys.ESCAPE)
                self.wait_for(lambda page: page.one("region", TITLE))

    def test_whole_tests_by_activation(self):
        """Each band by activating the mirrored options alone: each rating checked and the next
        row opened; the end notice an alert dialog that says the verdict; the verdict in the
        status region, and on the canvas once the notice is gone; «Снова» from the mirrored menu
        gives a fresh test."""
        for rating in (1, 3, 5):
            with self.subTest(rating=rating):
                for row in range(1, 5):
                    self.activate(self.row(self.read(), row).one("radio", str(rating)))
                    if row < 4:
                        self.assert_rows(*[(other <= row + 1, rating if other <= row else None)
                                           for other in range(1, 5)])
                notice = self.wait_for(lambda page: page.one("alertdialog"))
                self.assertEqual((notice.text(), notice.description),
                                 ("Конец теста OK", VERDICTS[rating]))
                self.activate(notice.one("button", "OK"))
                self.assert_rows(*[(False, rating)] * 4)
                self.assertEqual(self.read().one("status").text(), VERDICTS[rating])
                self.assert_verdict(rating)
                self.activate(self.read().one("menuitem", "Снова"))
                self.assert_rows((True, None), *[(False, None)] * 3)
                self.assertEqual(self.read().one("status").text(), VERDICTS[rating])
                self.assert_fresh_test()

    def test_nothing_under_a_modal_window(self):
        """Under the rules window, the about window and the end notice the test window is inert,
        and a click on a mirrored control of it even so (a rating, «Возврат», «Снова») changes
        nothing, in the tree or on the canvas. Escape pressed in the mirror closes each, and the
        page's focus goes back with Qt's."""
        self.activate(self.row(self.read(), 1).one("radio", "3"))
        self.assert_rows((True, 3), (True, None), (False, None), (False, None))
        for cover in ("Правила", "О программе", "the end notice"):
            with self.subTest(cover):
                if cover == "the end notice":
                    for row in (2, 3):
                        self.activate(self.row(self.read(), row).one("radio", "2"))
                    self.assert_rows((True, 3), (True, 2), (True, 2), (True, None))
                page = self.read()
                covered = [self.row(page, row).one("radio", "4") for row in (1, 2)]
                covered += [page.one("button", "Возврат"), page.one("menuitem", "Снова")]
                if cover == "the end notice":
                    self.activate(self.row(page, 4).one("radio", "2"))
                    window = self.wait_for(lambda page: page.one("alertdialog"))
                    answered = [(False, 3)] + [(False, 2)] * 3
                    before = None
                else:
                    answered = [(True, 3), (True, None), (False, None), (False, None)]
                    before = self.page.settled()
                    self.activate(page.one("menuitem", cover))
                    window = self.wait_for(lambda page: page.one("dialog"))
                self.assertEqual(list(self.read().all("region")), [], "the test window not inert")
                shown = self.page.settled(unlike=before)
                for control in covered:
                    self.activate(control)
                    self.activate_ignoring_inertness(control)
                self.assertEqual(self.page.settled().tobytes(), shown.tobytes(),
                                 "a covered control changed the page")
                if cover == "the end notice":
                    self.wait_for_focus("button", "OK", lambda page, node: True)
                else:
                    self.wait_for_focus("dialog", window.name, lambda page, node: True)
                self.page.press(Keys.ESCAPE)
                self.assert_rows(*answered)
                if before is not None:
                    self.assertEqual(self.page.settled(unlike=shown).tobytes(), before.tobytes())
                else:
                    self.assertEqual(self.read().one("status").text(), VERDICTS[1])
                focus = self.focused()
                self.assertIn(focus.element, {node.element for role in ("radio", "button")
                                              for node in self.read().one("region", TITLE)
                                              .all(role)}, focus.name)
                if cover == "the end notice":
                    self.assertEqual(focus.name, "Возврат")

    def test_keyboard_in_the_mirror(self):
        """The page's focus put on an option takes Qt's there; the arrows, a digit, Tab and
        Shift+Tab pressed there move Qt's focus or choose, Space and Enter choose, and the page's
        focus follows Qt's: along the rows, to the notice's OK, back to «Возврат», and after a
        restart to row 1."""
        def on_row(number):
            return lambda page, node: node.element in {
                option.element for option in self.row(page, number).all("radio")}
        self.driver.execute_cdp_cmd("DOM.focus", {
            "backendNodeId": self.row(self.read(), 1).one("radio", "2").element})
        self.page.press(Keys.ARROW_RIGHT)
        self.wait_for_focus("radio", "3", on_row(1))
        self.assert_rows((True, None), *[(False, None)] * 3)
        self.page.press("4")
        self.assert_rows((True, 4), (True, None), (False, None), (False, None))
        self.page.press(Keys.TAB)
        self.wait_for_focus("radio", "1", on_row(2))
        actions = ActionBuilder(self.driver)
        actions.key_action.key_down(Keys.SHIFT).key_down(Keys.TAB).key_up(Keys.TAB) \
            .key_up(Keys.SHIFT)
        actions.perform()
        self.wait_for_focus("radio", "4", on_row(1))
        self.page.press(Keys.TAB, Keys.SPACE)
        self.assert_rows((True, 4), (True, 1), (True, None), (False, None))
        self.page.press(Keys.TAB, Keys.ARROW_RIGHT)
        self.wait_for_focus("radio", "2", on_row(3))
        self.page.press(Keys.ENTER)
        self.assert_rows((True, 4), (True, 1), (True, 2), (True, None))
        self.page.press(Keys.TAB, "5")
        self.wait_for_focus("button", "OK", lambda page, node: True)
        self.assertEqual(self.read().one("alertdialog").description, VERDICTS[3])
        self.page.press(Keys.ENTER)
        self.wait_for_focus("button", "Возврат", lambda page, node: True)
        self.assert_verdict(3)
        self.page.press(Keys.SPACE)
        self.wait_for_focus("radio", "1", on_row(1))
        self.assert_rows((True, None), *[(False, None)] * 3)
        self.assert_fresh_test()

    def announced(self):
        """What the mirror's live region holds now, as the page has it, after checking that the
        page's tree has it as a polite live region."""
        region = self.driver.execute_cdp_cmd("Runtime.evaluate", {
            "expression": "document.getElementById('announcement')"})["result"]
        self.assertIn("objectId", region, "no live region for announcements in the page")
        element = self.driver.execute_cdp_cmd("DOM.describeNode", {
            "objectId": region["objectId"]})["node"]["backendNodeId"]
        page = self.read()
        node, = [node for node in page.tree.values() if node.get("backendDOMNodeId") == element]
        self.assertEqual(Read(page.tree, node).states.get("live"), "polite")
        return self.driver.execute_script(
            "return document.getElementById('announcement').textContent")

    def test_choices_confirmed(self):
        """A rating chosen by a digit on the canvas is said in the live region, in the desktop's
        words, and the same words again for the same rating in the next row; one chosen by
        activating the option that has the page's focus, or by a digit that moves the page's focus
        onto the option it checks, is not: a screen reader says the option's checked state."""
        def on_row_3(page, node):
            return node.element in {option.element for option in self.row(page, 3).all("radio")}
        self.assertEqual(self.announced(), "")
        self.page.press("3")
        self.assert_rows((True, 3), (True, None), (False, None), (False, None))
        self.wait_for(lambda page: self.announced().strip() == "Оценка 3")
        first = self.announced()
        self.page.press(Keys.TAB, "3")
        self.assert_rows((True, 3), (True, 3), (True, None), (False, None))
        self.wait_for(lambda page: self.announced() != first)
        self.assertEqual(self.announced().strip(), "Оценка 3")
        said = self.announced()
        self.activate(self.row(self.read(), 3).one("radio", "2"))
        self.assert_rows((True, 3), (True, 3), (True, 2), (True, None))
        def on_row_3(page, node):
            return node.element in {option.element for option in self.row(page, 3).all("radio")}
        self.wait_for_focus("radio", "2", on_row_3)
        self.assertEqual(self.announced(), said)
        # A digit pressed there moves the page's focus onto the option it checks.
        self.page.press("5")
        self.assert_rows((True, 3), (True, 3), (True, 5), (True, None))
        self.wait_for_focus("radio", "5", on_row_3)
        self.assertEqual(self.announced(), said)

    def test_escape_on_every_showing(self):
        """The rules and the about window, each shown three times running, opened by the keys on
        the canvas (F10, the arrows, Enter), by clicks on the menu, or through the mirror: Escape
        closes every showing, and the page is as it was."""
        windows = {"Правила": ("Unit2.ui", 2), "О программе": ("Unit3.ui.in", 3)}
        for way in ("keys", "clicks", "mirror"):
            for command, (form, place) in windows.items():
                title, = window_map.texts(form, "windowTitle").values()
                for showing in (1, 2, 3):
                    with self.subTest(way=way, window=command, showing=showing):
                        before = self.page.settled()
                        if way == "keys":
                            self.page.press(Keys.F10, *[Keys.ARROW_RIGHT] * place, Keys.ENTER)
                        elif way == "clicks":
                            self.menu(command)
                        else:
                            self.activate(self.read().one("menuitem", command))
                        self.wait_for(lambda page: page.one("dialog", title))
                        shown = self.page.settled(unlike=before)
                        self.page.press(Keys.ESCAPE)
                        self.wait_for(lambda page: not list(page.all("dialog"))
                                      and page.one("region", TITLE))
                        self.assertEqual(self.page.settled(unlike=shown).tobytes(),
                                         before.tobytes(), "the window did not close")

    def focus_on(self, node):
        """The page's focus put on a mirrored control, as a screen reader's focus mode puts it."""
        self.driver.execute_cdp_cmd("DOM.focus", {"backendNodeId": node.element})

    def has_page_focus(self, node):
        return self.call_on(node, "function() { return this === document.activeElement; }")

    def test_keys_on_the_mirrored_commands(self):
        """With Qt's focus on a rating of row 2, the page's focus put on each mirrored command:
        Enter and Space carry out that command (the rules and the about window open, «Снова»
        clears the rows, «Выход» ends the test) and choose no rating; the page's focus stays on the
        command till then."""
        answered = [(True, 3), (True, None), (False, None), (False, None)]
        titles = {command: next(iter(window_map.texts(form, "windowTitle").values()))
                  for command, form in (("Правила", "Unit2.ui"), ("О программе", "Unit3.ui.in"))}
        for key, name in ((Keys.ENTER, "Enter"), (Keys.SPACE, "Space")):
            self.activate(self.row(self.read(), 1).one("radio", "3"))
            self.focus_on(self.row(self.read(), 2).one("radio", "1"))
            self.wait_for_focus("radio", "1", lambda page, node: True)
            self.assert_rows(*answered)
            for command, title in titles.items():
                with self.subTest(key=name, command=command):
                    item = self.read().one("menuitem", command)
                    self.focus_on(item)
                    self.assertTrue(self.has_page_focus(item), "the page's focus left the command")
                    self.page.press(key)
                    self.wait_for(lambda page: page.one("dialog", title))
                    self.page.press(Keys.ESCAPE)
                    self.wait_for(lambda page: page.one("region", TITLE))
                    self.assert_rows(*answered)
            with self.subTest(key=name, command="Снова"):
                self.focus_on(self.read().one("menuitem", "Снова"))
                self.page.press(key)
                self.assert_rows((True, None), *[(False, None)] * 3)
        for key, name in ((Keys.ENTER, "Enter"), (Keys.SPACE, "Space")):
            with self.subTest(key=name, command="Выход"):
                self.driver.refresh()
                self.wait_for(lambda page: page.one("region", TITLE), timeout=120)
                self.activate(self.row(self.read(), 1).one("radio", "3"))
                self.assert_rows(*answered)
                self.focus_on(self.read().one("menuitem", "Выход"))
                self.page.press(key)
                deadline = time.monotonic() + 10
                while self.page.note() is None and time.monotonic() < deadline:
                    time.sleep(0.2)
                self.assertEqual(self.page.note(), CLOSED)

    def hold(self, key, repeats=8, then=None):
        """A key held down, as the browser gets it from a keyboard: pressed, then repeated
        (marked so), then released; then() done between the press and the repeats."""
        code, number, text = {"Enter": ("Enter", 13, "\r"), "1": ("Digit1", 49, "1")}[key]
        def send(kind, repeat=False):
            event = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": number,
                     "nativeVirtualKeyCode": number, "autoRepeat": repeat}
            if kind == "keyDown":
                event["text"] = text
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", event)
        send("keyDown")
        if then:
            then()
        # As long as a keyboard waits before it repeats, then as fast as it repeats.
        time.sleep(0.5)
        for _ in range(repeats):
            send("keyDown", repeat=True)
            time.sleep(0.03)
        send("keyUp")

    def test_held_key_decides_once(self):
        """Enter held on the end notice closes it and presses nothing after, on the canvas and
        in the mirror; held on «Снова» (the menu's, or the mirror's), it starts the test again
        and chooses nothing in it; held on «Начать заново», it gives a fresh test. A key held
        decides once, as on the desktop."""
        answered = [(False, 3)] * 4
        fresh = [(True, None)] + [(False, None)] * 3
        for case in ("notice, canvas", "notice, mirror", "«Снова», canvas", "«Снова», mirror",
                     "«Начать заново»"):
            with self.subTest(case):
                self.driver.refresh()
                self.wait_for(lambda page: page.one("region", TITLE), timeout=120)
                self.page.wait_for_program()
                then, expected = None, fresh
                if case.startswith("notice"):
                    if case.endswith("canvas"):
                        self.page.press("3", Keys.TAB, "3", Keys.TAB, "3", Keys.TAB, "3")
                        self.wait_for(lambda page: page.one("alertdialog"))
                    else:
                        for row in range(1, 5):
                            self.activate(self.row(self.read(), row).one("radio", "3"))
                        self.wait_for(lambda page: page.one("alertdialog"))
                        self.focus_on(self.read().one("alertdialog").one("button", "OK"))
                        self.wait_for_focus("button", "OK", lambda page, node: True)
                    expected = answered
                elif case.startswith("«Снова»"):
                    self.page.press("2")
                    self.assert_rows((True, 2), (True, None), (False, None), (False, None))
                    if case.endswith("canvas"):
                        self.page.press(Keys.F10)
                    else:
                        self.focus_on(self.read().one("menuitem", "Снова"))
                else:
                    self.page.press("2")
                    self.menu("Выход")
                    self.wait_for(lambda page: self.page.note() == CLOSED)
                    self.assertEqual(self.driver.execute_script("return document.activeElement.id"),
                                     "again")
                    # The page loaded again, the program started and took the keyboard while the
                    # key was held.
                    def then():
                        self.wait_for(lambda page: page.one("region", TITLE), timeout=120)
                        self.page.wait_for_program()
                        self.assert_keyboard_on_program()
                self.hold("Enter", then=then)
                self.page.settled()
                self.assert_rows(*expected)
                self.assertEqual(list(self.read().all("alertdialog")), [])
                if case.startswith("notice"):
                    self.assert_verdict(3)

    def test_escape_as_a_window_opens(self):
        """Escape pressed the moment a mirrored command has opened its window, before the program
        has made the window active (in the same turn of the page's events): the page's focus is
        in the window already, and Escape closes it, twice running."""
        for command in ("Правила", "О программе"):
            for showing in (1, 2):
                with self.subTest(command=command, showing=showing):
                    self.call_on(self.read().one("menuitem", command),
                                 "function() { this.focus(); this.click();"
                                 "  document.activeElement.dispatchEvent(new KeyboardEvent("
                                 "    'keydown', {key: 'Escape', bubbles: true, cancelable: true}));"
                                 "}")
                    self.wait_for(lambda page: not list(page.all("dialog"))
                                  and page.one("region", TITLE))

    def test_key_and_activation_in_one_turn(self):
        """Tab pressed in the mirror and Enter's activation after it in the same turn of the page's
        events (keys typed faster than the program idles): the page's focus has moved to row 2
        with Qt's already, and the activation chooses there."""
        self.activate(self.row(self.read(), 1).one("radio", "3"))
        self.assert_rows((True, 3), (True, None), (False, None), (False, None))
        self.wait_for_focus("radio", "3", lambda page, node: True)
        self.call_on(self.row(self.read(), 1).one("radio", "3"),
                     "function() { this.dispatchEvent(new KeyboardEvent("
                     "  'keydown', {key: 'Tab', bubbles: true, cancelable: true}));"
                     "  document.activeElement.click(); }")
        self.assert_rows((True, 3), (True, 1), (True, None), (False, None))

    def test_focus_stays_on_what_was_activated(self):
        """A rating activated in the mirror keeps the page's focus, and Qt's focus follows it
        there: with Qt's focus in row 3, row 1's «1» activated is chosen and keeps the focus, and
        a digit typed next changes row 1, not row 3; so does a rating activated while the page's
        focus is on the canvas."""
        def on_row(number):
            return lambda page, node: node.element in {
                option.element for option in self.row(page, number).all("radio")}
        self.activate(self.row(self.read(), 1).one("radio", "2"))
        self.wait_for_focus("radio", "2", on_row(1))
        self.activate(self.row(self.read(), 2).one("radio", "2"))
        self.wait_for_focus("radio", "2", on_row(2))
        self.focus_on(self.row(self.read(), 3).one("radio", "1"))
        self.wait_for_focus("radio", "1", on_row(3))
        self.activate(self.row(self.read(), 1).one("radio", "1"))
        self.assert_rows((True, 1), (True, 2), (True, None), (False, None))
        self.wait_for_focus("radio", "1", on_row(1))
        self.page.press("5")
        self.assert_rows((True, 5), (True, 2), (True, None), (False, None))
        self.wait_for_focus("radio", "5", on_row(1))
        self.driver.execute_script("document.getElementById('program').focus()")
        self.activate(self.row(self.read(), 2).one("radio", "4"))
        self.assert_rows((True, 5), (True, 4), (True, None), (False, None))
        self.wait_for_focus("radio", "4", on_row(2))
        self.page.press("3")
        self.assert_rows((True, 5), (True, 3), (True, None), (False, None))

    def put_buttons_around_the_program(self):
        """A button of the page's before the program («before») and one right after it
        («after»)."""
        self.driver.execute_script(
            "const program = document.getElementById('program');"
            "for (const [place, where, id] of"
            "     [[document.body, 'prepend', 'before'], [program, 'after', 'after']]) {"
            "  const button = document.createElement('button');"
            "  button.id = button.textContent = id;"
            "  place[where](button);"
            "}")

    def focused_id(self):
        return self.driver.execute_script("return document.activeElement.id")

    def back_tab(self):
        actions = ActionBuilder(self.driver)
        actions.key_action.key_down(Keys.SHIFT).key_down(Keys.TAB).key_up(Keys.TAB) \
            .key_up(Keys.SHIFT)
        actions.perform()

    def test_tab_out_of_the_page(self):
        """Tab from the program's last control and Shift+Tab from its first leave it for what comes
        after and before it in the page, from the canvas and from the mirror alike, while Tab
        inside goes through the program's controls; under the rules window Tab keeps the keyboard
        on the canvas, and Escape closes the window."""
        # The page's own next thing, the licences' link, comes after the canvas: the button after
        # is put between the two.
        self.put_buttons_around_the_program()

        self.assertEqual(self.focused_id(), "program")
        controls = 0
        while self.focused_id() == "program" and controls < 10:
            self.page.press(Keys.TAB)
            controls += 1
        self.assertEqual(self.focused_id(), "after", "Tab did not leave the canvas for the page")
        self.assertGreater(controls, 1, "Tab left the canvas from its first control")
        self.back_tab()
        self.assertEqual(self.focused_id(), "program")
        for _ in range(controls - 1):
            self.back_tab()
            self.assertEqual(self.focused_id(), "program", "Shift+Tab left before the first control")
        self.back_tab()
        self.assertEqual(self.focused_id(), "before", "Shift+Tab did not leave the canvas")
        # From the mirror, with the page's focus on the first control, as a screen reader puts it.
        first = self.row(self.read(), 1).one("radio", "1")
        self.focus_on(first)
        self.wait_for_focus("radio", "1", lambda page, node: True)
        self.back_tab()
        self.assertEqual(self.focused_id(), "before", "Shift+Tab did not leave the mirror")
        self.focus_on(first)
        self.wait_for_focus("radio", "1", lambda page, node: True)
        for _ in range(controls - 1):
            self.page.press(Keys.TAB)
            self.assertTrue(self.focused_id().startswith("mirrored-"), "Tab left the mirror early")
        self.page.press(Keys.TAB)
        self.assertEqual(self.focused_id(), "after", "Tab did not leave the mirror")
        # Then the licences, the page's last stop.
        self.page.press(Keys.TAB)
        self.assertEqual(self.focused_id(), "licences")
        self.page.press(Keys.TAB)
        self.assertEqual(self.driver.execute_script("return document.activeElement.localName"),
                         "body", "Tab stopped in the page after the licences")
        # Under the rules window, whose text has no control.
        self.driver.execute_script("document.getElementById('program').focus()")
        self.page.press(Keys.F10, Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ENTER)
        title, = window_map.texts("Unit2.ui", "windowTitle").values()
        self.wait_for(lambda page: page.one("dialog", title))
        self.page.press(Keys.TAB)
        self.back_tab()
        self.assertEqual(self.focused_id(), "program", "Tab took the keyboard off the canvas")
        self.page.press(Keys.ESCAPE)
        self.wait_for(lambda page: not list(page.all("dialog")) and page.one("region", TITLE))

    def test_tab_back_into_the_page(self):
        """Out of the program by Tab and back in: Tab from what comes before it in the page starts
        at its first control (row 1, where a digit chooses, and Tab goes on to row 2), Shift+Tab
        from what comes after it at its last («Возврат», where Space gives a new test)."""
        self.put_buttons_around_the_program()

        for _ in range(10):
            if self.focused_id() != "program":
                break
            self.page.press(Keys.TAB)
        self.assertEqual(self.focused_id(), "after")
        self.driver.execute_script("document.getElementById('before').focus()")
        self.page.press(Keys.TAB)
        self.assertEqual(self.focused_id(), "program")
        self.page.press("2")
        self.assert_rows((True, 2), (True, None), (False, None), (False, None))
        self.page.press(Keys.TAB, "4")
        self.assertEqual(self.focused_id(), "program", "Tab left the program from row 1")
        self.assert_rows((True, 2), (True, 4), (True, None), (False, None))
        for _ in range(10):
            if self.focused_id() != "program":
                break
            self.back_tab()
        self.assertEqual(self.focused_id(), "before")
        self.driver.execute_script("document.getElementById('after').focus()")
        self.back_tab()
        self.assertEqual(self.focused_id(), "program")
        self.page.press(Keys.SPACE)
        self.assert_rows((True, None), (False, None), (False, None), (False, None))

    def test_lost_graphics_in_the_mirror(self):
        """The graphics lost with the test window alone, the rules window, the about window or the
        end notice open: a screen reader finds the page's note and «Начать заново», and nothing of
        the program's windows. Lost after «Выход», the page still says the test is closed."""
        lose = ("const program = document.getElementById('program');"
                "program.addEventListener('webglcontextlost', () => { window.lost = true; });"
                "program.getContext('webgl').getExtension('WEBGL_lose_context').loseContext();")
        for case in ("the test window", "Правила", "О программе", "the end notice", "«Выход»"):
            with self.subTest(case):
                if case != "the test window":
                    self.driver.refresh()
                    self.wait_for(lambda page: page.one("region", TITLE), timeout=120)
                if case in ("Правила", "О программе", "«Выход»"):
                    self.activate(self.read().one("menuitem", case.strip("«»")))
                elif case == "the end notice":
                    for row in range(1, 5):
                        self.activate(self.row(self.read(), row).one("radio", "3"))
                    self.wait_for(lambda page: page.one("alertdialog"))
                if case == "«Выход»":
                    self.wait_for(lambda page: self.page.note() == CLOSED)
                else:
                    self.wait_for(lambda page: list(page.all("dialog", None))
                                  or case == "the test window" or case == "the end notice")
                self.driver.execute_script(lose)
                self.wait_for(lambda page: self.driver.execute_script("return window.lost"))
                if case == "«Выход»":
                    self.assertEqual(self.page.note(), CLOSED)
                    continue
                page = self.wait_for(lambda page: page.one("button", "Начать заново") and page)
                self.assertEqual([button.name for button in page.all("button")],
                                 ["Начать заново"])
                for role in ("region", "dialog", "alertdialog", "radiogroup", "radio", "menubar",
                             "menuitem"):
                    self.assertEqual(list(page.all(role)), [], f"a {role} left in the page")
                self.assertIn(LOST, page.text())

    def test_many_tests_keep_the_mirror_small(self):
        """However many tests are taken, the page holds as many elements, in the mirror or gone
        from it but kept alive, after the thirtieth as after the second: what a window closed
        had in the mirror goes with it."""
        def elements():
            self.driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
            return self.driver.execute_cdp_cmd("Memory.getDOMCounters", {})["nodes"]
        counted = {}
        for taken in range(1, 31):
            for row in range(1, 5):
                self.activate(self.row(self.read(), row).one("radio", "3"))
            self.activate(self.wait_for(lambda page: page.one("alertdialog")).one("button", "OK"))
            self.wait_for(lambda page: not list(page.all("alertdialog")))
            self.activate(self.read().one("menuitem", "Снова"))
            self.assert_rows((True, None), *[(False, None)] * 3)
            if taken in (2, 30):
                counted[taken] = elements()
        self.assertEqual(counted[30], counted[2], "elements kept for every test taken")

    def test_dialogs_closed_by_their_close_box(self):
        """The rules and the about window each hold a close box, «Закрыть», as their frames do:
        the page's focus put on it and Enter, or a click on it, as a screen reader activates it,
        closes the window, every showing, and the page's focus goes back to the test window."""
        for command, form in (("Правила", "Unit2.ui"), ("О программе", "Unit3.ui.in")):
            title, = window_map.texts(form, "windowTitle").values()
            for way in ("Enter", "click"):
                for showing in (1, 2):
                    with self.subTest(window=command, way=way, showing=showing):
                        before = self.page.settled()
                        self.activate(self.read().one("menuitem", command))
                        window = self.wait_for(lambda page: page.one("dialog", title))
                        shown = self.page.settled(unlike=before)
                        close = window.one("button", "Закрыть")
                        if way == "Enter":
                            self.focus_on(close)
                            self.page.press(Keys.ENTER)
                        else:
                            self.activate(close)
                        self.wait_for(lambda page: not list(page.all("dialog"))
                                      and page.one("region", TITLE))
                        self.assertEqual(self.page.settled(unlike=shown).tobytes(),
                                         before.tobytes(), "the window did not close")
                        self.wait_for(lambda page: self.driver.execute_script(
                            "return document.activeElement.closest('[role=region]') !== null"))

    def test_the_test_before_the_canvas(self):
        """A screen reader reading the page from its start lands on the test window first; the
        canvas after it, which has the keyboard, is named by the test."""
        canvas = self.read().one("Canvas")
        self.assertEqual(canvas.name, TITLE)
        outline = self.read().outline()
        self.assertLess(outline.index("region «"), outline.index("Canvas «"), outline)

    def test_dialogs_described_by_nothing_they_say(self):
        """The rules and the about window, whose texts a screen reader reads as they open, are
        described by nothing that would read them again."""
        for command in ("Правила", "О программе"):
            with self.subTest(command):
                self.activate(self.read().one("menuitem", command))
                window = self.wait_for(lambda page: page.one("dialog"))
                self.assertTrue(window.text())
                self.assertEqual(window.description, "")
                self.page.press(Keys.ESCAPE)
                self.wait_for(lambda page: not list(page.all("dialog"))
                              and page.one("region", TITLE))


def undecodable(path, found={}):
    """A file's brotli form with one byte changed where the change makes it undecodable."""
    if path not in found:
        data = bytearray(pathlib.Path(path + ".br").read_bytes())
        for place in range(len(data) // 2, len(data)):
            data[place] ^= 0x5a
            if subprocess.run(["brotli", "--test", "-"], input=data,
                              stderr=subprocess.DEVNULL).returncode != 0:
                break
            data[place] ^= 0x5a
        found[path] = bytes(data)
    return found[path]


class FaultySite(serve.SiteHandler):
    """The site, with the files named in the server's missing answered 404 Not Found, those in
    its erring answered with the error given, and those in its cut sent short (their length
    announced in full, the connection closed after the share of them given). Those in its spoilt
    are sent whole but not as built: "short", their first half (as a server does while the file
    is being uploaded), "corrupt", some bytes changed, or "a byte", one byte changed in the
    middle; "compressed", their brotli form with a
    byte changed that makes it undecodable (the plain form whole), or "compressed and corrupt",
    both spoilt. Those in its stalled get their headers and then nothing until its released is
    set, and while its silent is "nothing" or "headers", every request gets that until then (a
    captive portal, a dead mobile link); those in its held_back are sent in their plain form
    but for as many bytes at the end, and then nothing until released; those in its paced are
    sent in parts with silence between them (as many parts, so many seconds; a spoilt one too);
    those in its spoilt_for_worker are sent corrupt to the service worker alone; with its
    no_store, no answer is to be kept; with its plain, no answer says how long it may be kept,
    and every file was last modified a year ago (as a plain static server, `python3 -m
    http.server`, says of files that old, which a browser then takes as fresh for weeks). The
    page is answered with page_status where
    one is given; and when the service worker asks for the page, the site is replaced by the
    folder in replace_when_kept first. Every path asked for is noted in its asked."""

    def send_head(self):
        self.server.asked.append(self.path)
        name = self.path.rsplit("/", 1)[-1]
        page = self.path.split("?")[0] in ("/", "/index.html")
        if page and self.server.replace_when_kept and \
                self.headers.get("Sec-Fetch-Mode") != "navigate":
            self.server.folder = self.directory = self.server.replace_when_kept
            self.server.replace_when_kept = None
        if self.server.silent:
            self.send_nothing_more(("text/html" if page else self.guess_type(name))
                                   if self.server.silent == "headers" else None)
            return None
        if page and self.server.page_status:
            self.send_error(self.server.page_status)
            return None
        spoilt = self.server.spoilt.get(name)
        if spoilt and spoilt.startswith("compressed"):
            if "br" in self.headers.get("Accept-Encoding", ""):
                return self.send_undecodable()
            spoilt = "corrupt" if spoilt.endswith("corrupt") else None
        if name in self.server.erring:
            self.send_error(self.server.erring[name])
            return None
        if name in self.server.spoilt_for_worker and \
                self.headers.get("Referer", "").endswith("/service-worker.js"):
            spoilt = "corrupt"
        if spoilt:
            file = self.send_spoilt(spoilt)
            return Paced(file, *self.server.paced[name]) if name in self.server.paced else file
        if name in self.server.held_back:
            return self.send_held_back(self.server.held_back[name])
        if name in self.server.stalled:
            self.send_nothing_more(self.guess_type(self.path))
            return None
        if name in self.server.missing:
            self.send_error(404)
            return None
        file = super().send_head()
        if file and name in self.server.cut:
            # A share of the form sent (the brotli form, where the browser takes it), whatever
            # its size.
            with file:
                whole = file.read()
            return io.BytesIO(whole[:int(len(whole) * self.server.cut[name])])
        if file and name in self.server.paced:
            return Paced(file, *self.server.paced[name])
        return file

    def send_response(self, code, message=None):
        super().send_response(code, message)
        if self.server.no_store:
            self.send_header("Cache-Control", "no-store")

    def send_header(self, keyword, value):
        if self.server.plain and keyword == "Cache-Control":
            return
        if self.server.plain and keyword == "Last-Modified":
            value = email.utils.formatdate(time.time() - 365 * 24 * 3600, usegmt=True)
        super().send_header(keyword, value)

    def send_found(self, length, content_type=None, encoding=None):
        """The headers of a file found, with a body of that length (of the path's type, where no
        other is given)."""
        self.send_response(200)
        self.send_header("Content-Type", content_type or self.guess_type(self.path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(length))
        self.end_headers()

    def send_nothing_more(self, content_type):
        """Headers that promise a long body of the type given (none where it is None), then nothing
        until the test releases the server."""
        if content_type:
            self.send_found(1000000, content_type)
            self.wfile.flush()
        self.server.released.wait(120)

    def send_held_back(self, left):
        with open(self.translate_path(self.path), "rb") as file:
            data = file.read()
        self.send_found(len(data))
        self.wfile.write(data[:-left])
        self.wfile.flush()
        self.server.released.wait(120)

    def send_undecodable(self):
        data = undecodable(self.translate_path(self.path))
        self.send_found(len(data), encoding="br")
        return io.BytesIO(data)

    def send_spoilt(self, how):
        with open(self.translate_path(self.path), "rb") as file:
            data = bytearray(file.read())
        if how == "short":
            data = data[:len(data) // 2]
        elif how == "a byte":
            data[len(data) // 2] ^= 0x01
        else:
            middle = len(data) // 2
            data[middle:middle + 64] = bytes(byte ^ 0x5a for byte in data[middle:middle + 64])
        self.send_found(len(data))
        return io.BytesIO(data)


class Paced:
    """A file read in parts, the server silent for a while before each but the first."""

    def __init__(self, file, parts, pause):
        self.file, self.pause = file, pause
        self.part = file.seek(0, os.SEEK_END) // parts + 1
        file.seek(0)
        self.left = self.part

    def read(self, size=-1):
        if self.left == 0:
            time.sleep(self.pause)
            self.left = self.part
        data = self.file.read(min(size, self.left) if size > 0 else self.left)
        self.left -= len(data)
        return data

    def close(self):
        self.file.close()


# Each state of the page's loading words and bar, as the page shows it.
RECORD_LOADING = """
    window.loadingShown = [];
    new MutationObserver(() => {
        const progress = document.getElementById('progress');
        const note = document.getElementById('note');
        const last = window.loadingShown[window.loadingShown.length - 1];
        if (progress && note && !(last && last[0] == progress.value && last[1] == note.textContent))
            window.loadingShown.push([progress.value, note.textContent]);
    }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
"""


# How the service worker the page registers goes through its install.
RECORD_WORKER = """
    const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
    navigator.serviceWorker.register = async (...how) => {
        const registration = await register(...how);
        const worker = registration.installing;
        window.workerStates = [];
        if (worker)
            worker.addEventListener('statechange', () => window.workerStates.push(worker.state));
        return registration;
    };
"""


def kept_name(build, folder="/"):
    """The name a site's service worker keeps a build under: the build's and the site's folder's."""
    return f"bottle-{build} {folder}"


# The browser's clock, made to fail once under one of the program's timers when told to: an error
# nothing in the program catches.
BREAKABLE_CLOCK = """
    const now = performance.now.bind(performance);
    const setTimer = window.setTimeout;
    let inTimer = false;
    window.setTimeout = (callback, ...rest) => setTimer(typeof callback != 'function' ? callback
        : (...given) => {
            inTimer = true;
            try { return callback(...given); } finally { inTimer = false; }
        }, ...rest);
    performance.now = () => {
        if (window.breakClock && inTimer) {
            window.breakClock = false;
            throw new Error('the clock broke');
        }
        return now();
    };
"""


class AsWebApp(InBrowser):
    """The site as a web app: its loading, its failures, installed and opened without a network,
    a new build in place of the old."""

    def setUp(self):
        self.server = serve.site_server(str(SITE), FaultySite)
        self.server.missing, self.server.cut, self.server.erring = set(), {}, {}
        self.server.spoilt, self.server.stalled, self.server.released = {}, set(), threading.Event()
        self.server.paced, self.server.spoilt_for_worker, self.server.no_store = {}, set(), False
        self.server.held_back, self.server.plain = {}, False
        self.server.page_status = self.server.replace_when_kept = self.server.silent = None
        self.server.asked = []
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.addCleanup(self.server.released.set)
        self.addCleanup(self.server.server_close)
        self.addCleanup(self.server.shutdown)
        self.driver = self.start_browser()
        self.address = serve.address(self.server)

    # Each test has a server of its own, which it may stop or change.
    @classmethod
    def setUpClass(cls):
        pass

    @classmethod
    def tearDownClass(cls):
        pass

    def script(self, source):
        return self.driver.execute_script(source)

    def wait_for(self, source, timeout=30):
        deadline = time.monotonic() + timeout
        while not (value := self.script(source)) and time.monotonic() < deadline:
            time.sleep(0.2)
        return value

    def test_progress_on_a_slow_line(self):
        """On a slow line the bar rises with the download to its end, and what it says is read
        from the page's status; then the test window shows."""
        self.driver.execute_cdp_cmd("Network.enable", {})
        self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 300, "downloadThroughput": 600_000,
            "uploadThroughput": 100_000})
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": RECORD_LOADING})
        self.open_program(self.driver, self.address, wait_for_program=False)
        status, deadline = None, time.monotonic() + 120
        while not self.script("return document.getElementById('words').hidden"):
            if status is None and 30 < self.script(
                    "return document.getElementById('progress').value") < 80:
                status = self.status_read_out()
            self.assertLess(time.monotonic(), deadline, "the program did not start")
            time.sleep(0.2)
        shown = [tuple(state) for state in self.script("return window.loadingShown")]
        values = [value for value, _ in shown]
        self.assertEqual(values, sorted(values), "the bar went back")
        self.assertGreaterEqual(len({value for value in values if 0 < value < 100}), 5, shown)
        self.assertIn((100, "Запуск…"), shown)
        # The words say the tenths received, never more: «Запуск…» only with all of it.
        self.assertEqual([words for value, words in shown if value > 0],
                         [f"Загрузка: {int(value) // 10 * 10} %" if value < 100 else "Запуск…"
                          for value, _ in shown if value > 0])
        self.assertTrue({f"Загрузка: {tenth} %" for tenth in (10, 50, 90)}
                        <= {words for _, words in shown}, shown)
        self.assertIsNotNone(status, "no moment with the bar half way")
        self.assertRegex(status, r"^status: progressbar «Загрузка: \d0 %» \d+(\.\d+)?$")
        self.page.wait_for_program()
        self.assert_program_shows()

    def test_last_bytes_to_come(self):
        """bottle.wasm received but for its last 3 %, the line then silent: the page shows the
        share received and says «Загрузка: 90 %», not «Запуск…», which it says only with all of
        it."""
        size = (SITE / self.program_loaded_from_site() / "bottle.wasm").stat().st_size
        # A share, not a number of bytes: the program grows and shrinks from build to build.
        left = size * 3 // 100
        # In the second half of the last tenth: 90 % floored, and «Запуск…» rounded.
        self.assertTrue(0.95 < (size - left) / size < 1, size)
        self.server.held_back = {"bottle.wasm": left}
        self.open_program(self.driver, self.address, wait_for_program=False)
        self.assertTrue(self.wait_for(
            f"return document.getElementById('progress').value >= {100 * (size - left) / size}"
            "    && document.getElementById('progress').value",
            timeout=20), "the bar never showed the bytes received")
        self.assertEqual(self.page.note(), "Загрузка: 90 %")
        self.assertTrue(self.driver.find_element(By.ID, "progress").is_displayed())

    def status_read_out(self):
        """What the page's status region holds for a screen reader: its progress bar's role, name
        and value, from the browser's accessibility tree."""
        nodes = {node["nodeId"]: node for node in
                 self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]}
        for node in nodes.values():
            if node.get("role", {}).get("value") != "progressbar":
                continue
            parent = nodes.get(node.get("parentId"))
            value = node.get("value", {}).get("value", "")
            return (f"{parent['role']['value'] if parent else ''}: progressbar "
                    f"«{node.get('name', {}).get('value', '')}» {value}")
        return None

    def test_failed_load_and_again(self):
        """A file of the program missing from the site, or its download cut: the page says so in
        its own words and offers «Повторить», which starts the test once the site is whole."""
        cases = {"bottle.js missing": ({"bottle.js"}, {}, {}, NOT_LOADED),
                 "bottle.wasm missing": ({"bottle.wasm"}, {}, {}, NOT_LOADED),
                 "bottle.wasm cut half way": (set(), {"bottle.wasm": 1 / 2}, {}, NOT_LOADED),
                 "bottle.wasm answered 500": (set(), {}, {"bottle.wasm": 500}, SITE_FAILED),
                 "bottle.js answered 503": (set(), {}, {"bottle.js": 503}, SITE_FAILED)}
        for case, (missing, cut, erring, words) in cases.items():
            with self.subTest(case):
                self.server.missing, self.server.cut, self.server.erring = missing, cut, erring
                # A first visit each time: the site kept by its service worker from the last
                # would load without the server.
                self.driver = self.start_browser()
                self.open_program(self.driver, self.address, wait_for_program=False)
                deadline = time.monotonic() + 60
                while self.page.note() != words and time.monotonic() < deadline:
                    time.sleep(0.2)
                self.assertEqual(self.page.note(), words)
                again = self.driver.find_element(By.ID, "again")
                self.assertTrue(again.is_displayed())
                self.assertEqual(again.text, "Повторить")
                self.assertFalse(self.driver.find_element(By.ID, "program").is_displayed())
                # One link to the licences, the page's words' own.
                links = [node for node in self.driver.execute_cdp_cmd(
                             "Accessibility.getFullAXTree", {})["nodes"]
                         if not node.get("ignored") and node.get("role", {}).get("value") == "link"
                         and node.get("name", {}).get("value") == "Лицензии"]
                self.assertEqual(len(links), 1, "not one link to the licences")
                self.server.missing, self.server.cut, self.server.erring = set(), {}, {}
                again.click()
                self.page.wait_for_program()
                self.assert_program_shows()

    def test_first_failure_stays(self):
        """Both files of the program failing, one at once and the other with other words a moment
        later: bottle.js answered 503, and bottle.wasm coming slowly, spoilt, twice. The first
        failure's words stay through the rest of the download and the second failure."""
        self.server.erring = {"bottle.js": 503}
        self.server.spoilt = {"bottle.wasm": "corrupt"}
        self.server.paced = {"bottle.wasm": (4, 1)}
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": RECORD_LOADING})
        self.open_program(self.driver, self.address, wait_for_program=False)
        self.wait_for_note(SITE_FAILED, timeout=10)
        self.assertEqual(self.program_loaded_from(), [], "bottle.wasm came before the words")
        # Both of its downloads ended, and with them its failure.
        self.assertTrue(self.wait_for("return performance.getEntriesByType('resource').filter("
                                      "    (entry) => entry.name.endsWith('/bottle.wasm'))"
                                      "    .length == 2"), "bottle.wasm not fetched twice")
        time.sleep(1)
        shown = [words for _, words in self.script("return window.loadingShown")]
        self.assertEqual(set(shown[shown.index(SITE_FAILED):]), {SITE_FAILED}, shown)
        self.assertEqual(self.page.note(), SITE_FAILED)

    def test_failure_leaves_the_words_link_its_keyboard(self):
        """The keyboard taken to the loading words' link by Tab while the download goes on, and
        then the download failing (bottle.wasm coming slowly, spoilt, twice): the keyboard stays
        on the link, «Повторить» after it."""
        self.server.spoilt = {"bottle.wasm": "corrupt"}
        self.server.paced = {"bottle.wasm": (4, 1)}
        self.open_program(self.driver, self.address, wait_for_program=False)
        self.page.press(Keys.TAB)
        link = "return document.activeElement.textContent"
        self.assertEqual(self.script(link), "Лицензии")
        self.wait_for_note(BROKEN, timeout=30)
        self.assertEqual(self.script(link), "Лицензии")
        self.assertTrue(self.driver.find_element(By.ID, "again").is_displayed())

    def test_spoilt_compressed_copy(self):
        """bottle.wasm's brotli form spoilt so that it does not decode, on a first visit: the page
        fetches the file once more, in its plain form, and the test starts; with the plain form
        spoilt too, the page says the file came broken."""
        for case, words in (("compressed", None), ("compressed and corrupt", BROKEN)):
            with self.subTest(case):
                self.server.spoilt = {"bottle.wasm": case}
                self.driver = self.start_browser()
                self.open_program(self.driver, self.address, wait_for_program=words is None)
                if words:
                    self.wait_for_note(words)
                    self.server.spoilt = {}
                    self.press_again("Повторить")
                    self.page.wait_for_program()
                    self.assert_program_shows()

    def test_opened_from_a_disk(self):
        """The page opened from a disk (file://) says the test is to be opened from a web server,
        and offers no «Повторить», which could never help."""
        self.page = Page(self.driver, (SITE / "index.html").resolve().as_uri(),
                         wait_for_program=False)
        self.wait_for_note(FROM_DISK, timeout=10)
        self.assertFalse(self.driver.find_element(By.ID, "again").is_displayed())

    def test_two_sites_in_two_folders(self):
        """Two builds of the site in two folders of one origin, each visited: each keeps its own
        build, and with the server gone, each opens its own test."""
        work, new = self.built_again()
        old = self.program_loaded_from_site()
        both = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, both)
        sites = {"one": (SITE.resolve(), old), "two": (work / "site", new)}
        for folder, (files, _) in sites.items():
            (both / folder).symlink_to(files)
        self.server.folder = str(both)
        for folder, (_, build) in sites.items():
            with self.subTest(folder):
                self.open_program(self.driver, f"{self.address}{folder}/")
                self.assertEqual(self.program_loaded_from(), [f"/{folder}/{build}/bottle.wasm"])
                self.assertIn(kept_name(build, f"/{folder}/"), self.kept_builds())
        self.assertEqual(sorted(self.script("return caches.keys()")),
                         sorted(kept_name(build, f"/{folder}/")
                                for folder, (_, build) in sites.items()))
        self.server.shutdown()
        self.server.server_close()
        for folder, (_, build) in sites.items():
            with self.subTest(f"{folder} offline"):
                self.open_program(self.driver, f"{self.address}{folder}/")
                self.assertEqual(self.program_loaded_from(), [f"/{folder}/{build}/bottle.wasm"])

    def test_new_page_before_its_program(self):
        """A new build's page put on the site before its program's folder: the kept build opens
        the test; once the folder is there too, the new build does."""
        self.open_program(self.driver, self.address)
        old = self.program_loaded_from()[0].split("/")[1]
        self.assertEqual(self.kept_builds(), [kept_name(old)])
        work, new = self.built_again()
        (work / "site" / new).rename(work / "folder")
        self.server.folder = str(work / "site")
        self.driver.refresh()
        self.page.wait_for_program()
        self.assert_program_shows()
        self.assertEqual(self.program_loaded_from(), [f"/{old}/bottle.wasm"])
        (work / "folder").rename(work / "site" / new)
        self.driver.refresh()
        self.page.wait_for_program()
        self.assert_program_shows()
        self.assertEqual(self.program_loaded_from(), [f"/{new}/bottle.wasm"])

    def test_program_that_cannot_start(self):
        """A build whose program fails as the page starts it (its factory throws): the page says
        so in its own words with «Повторить», which starts the test once the site has a good
        build."""
        work, _ = self.built_again(
            "\ncreateQtAppInstance = () => { throw new Error('planted'); };\n")
        self.server.folder = str(work / "site")
        self.open_program(self.driver, self.address, wait_for_program=False)
        self.wait_for_note(NOT_STARTED)
        self.server.folder = str(SITE)
        self.press_again("Повторить")
        self.page.wait_for_program()
        self.assert_program_shows()

    def test_error_once_running(self):
        """An error that nothing in the program catches, once it runs, as a click on the canvas
        comes: the page says the test broke off, not that it was closed, with the keyboard on
        «Повторить» (the click lands where the canvas was); a screen reader finds the page's
        words and that button, and nothing of the program's windows; Enter there starts the test
        again."""
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": BREAKABLE_CLOCK})
        self.open_program(self.driver, self.address)
        self.script("window.breakClock = true")
        # Something for the program to do, under its timers.
        self.rate(1, 3)
        self.wait_for_note(CRASHED, timeout=10)
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        page = Read({node["nodeId"]: node for node in nodes}, nodes[0])
        self.assertEqual([button.name for button in page.all("button")], ["Повторить"])
        for role in ("region", "dialog", "alertdialog", "radiogroup", "radio", "menubar",
                     "menuitem"):
            self.assertEqual(list(page.all(role)), [], f"a {role} left in the page")
        self.press_again("Повторить")
        self.page.wait_for_program()
        self.assert_program_shows()

    def test_without_javascript(self):
        """With JavaScript off, the page says what the test needs, and not that it is loading."""
        self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
        self.driver.get(self.address)
        texts = [node["name"]["value"] for node in
                 self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
                 if node.get("role", {}).get("value") == "StaticText" and not node["ignored"]]
        self.assertIn(WITHOUT_SCRIPTS, " ".join(" ".join(texts).split()))
        self.assertFalse(any("Загрузка" in text for text in texts), texts)

    def built_again(self, appended="\n// built again\n", licences=""):
        """A new build of the site with a changed program (that script appended to bottle.js), and
        changed licences where a line is given for them, in a folder of the test's own: the folder
        (its site in site/) and the new build's name."""
        work = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, work)
        shutil.copytree(SITE_FILES, work / "files")
        with open(work / "files" / "bottle.js", "a", encoding="utf-8") as program:
            program.write(appended)
        with open(work / "files" / "licences.html", "a", encoding="utf-8") as page:
            page.write(licences)
        new = subprocess.run([sys.executable, str(SEAL), "--uncompressed", str(work / "files"),
                              str(work / "site")], check=True, stdout=subprocess.PIPE,
                             text=True).stdout.strip()
        return work, new

    def kept_builds(self):
        """The names the site's service worker keeps builds under, once it has taken over."""
        return self.wait_for("return navigator.serviceWorker.getRegistration().then("
                             "    (kept) => kept && kept.active && kept.active.state == 'activated'"
                             "        && caches.keys())")

    def assert_kept_alone(self, build):
        """The service worker keeps that build alone within 30 s: it has taken over from the one
        before and removed its copies."""
        deadline = time.monotonic() + 30
        while self.kept_builds() != [kept_name(build)] and time.monotonic() < deadline:
            time.sleep(0.5)
        self.assertEqual(self.kept_builds(), [kept_name(build)])

    def program_loaded_from(self):
        return self.script("return performance.getEntriesByType('resource')"
                           "    .map((entry) => new URL(entry.name).pathname)"
                           "    .filter((path) => path.endsWith('/bottle.wasm'))")

    def test_installed_and_offline(self):
        """Chromium finds the site installable; after one visit, with the server gone, a reload
        shows the test and a whole test is taken."""
        self.open_program(self.driver, self.address)
        self.assertEqual(
            self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"],
            [])
        build = self.program_loaded_from()[0].split("/")[1]
        self.assertEqual(self.kept_builds(), [kept_name(build)])
        self.server.shutdown()
        self.server.server_close()
        self.driver.refresh()
        self.page.wait_for_program()
        self.assert_program_shows()
        for row in range(1, 5):
            self.rate(row, 3)
        self.dismiss_notice()
        self.assert_verdict(3)

    def test_new_build_in_place_of_the_old(self):
        """After a new build with a changed program is put on the site, a reload brings the new
        program (all its files from its own build), and the old build's copies are removed."""
        self.open_program(self.driver, self.address)
        old = self.program_loaded_from()[0].split("/")[1]
        self.assertEqual(self.kept_builds(), [kept_name(old)])
        work, new = self.built_again()
        self.assertNotEqual(new, old)
        self.server.folder = str(work / "site")
        self.driver.refresh()
        self.page.wait_for_program()
        self.assert_program_shows()
        self.assertEqual(self.program_loaded_from(), [f"/{new}/bottle.wasm"])
        self.assertIn("// built again", self.script(
            f"return fetch('{new}/bottle.js').then((response) => response.text())"))
        self.assert_kept_alone(new)

    def test_new_build_on_a_plain_server(self):
        """On a server that says nothing of how long its files may be kept (a browser takes them
        for fresh for weeks), a new build put in place of the old, its licences changed too: the
        next visit (not a reload, which asks the server anyway) opens the new build, its service
        worker keeps it, and without a network the new build opens, with the new licences."""
        self.server.plain = True
        self.open_program(self.driver, self.address)
        old = self.program_loaded_from()[0].split("/")[1]
        self.assertEqual(self.kept_builds(), [kept_name(old)])
        work, new = self.built_again(licences="<!-- built again -->\n")
        self.server.folder = str(work / "site")
        self.open_program(self.driver, self.address)
        self.assertEqual(self.program_loaded_from(), [f"/{new}/bottle.wasm"])
        self.assert_kept_alone(new)
        self.server.shutdown()
        self.server.server_close()
        self.open_program(self.driver, self.address)
        self.assertEqual(self.program_loaded_from(), [f"/{new}/bottle.wasm"])
        self.assertTrue(self.script("return fetch('licences.html')"
                                    "    .then((response) => response.text())"
                                    "    .then((page) => page.includes('built again'))"),
                        "the licences kept are the old build's")

    def test_spoilt_program_file(self):
        """Each file of the program sent whole but short, then corrupt, then as built: the page
        says the download was broken, with the keyboard on «Повторить»; Enter there loads the file
        again past the browser's cache (where the file is kept for good), and once the site has
        it whole, the test starts; the next visit takes it from the browser's keeping."""
        for name in ("bottle.wasm", "bottle.js"):
            with self.subTest(name):
                self.server.spoilt = {name: "short"}
                self.driver = self.start_browser()
                self.open_program(self.driver, self.address, wait_for_program=False)
                self.wait_for_note(BROKEN)
                self.server.spoilt = {name: "corrupt"}
                self.press_again("Повторить")
                self.wait_for_note(BROKEN)
                self.server.spoilt = {}
                self.press_again("Повторить")
                self.page.wait_for_program()
                self.assert_program_shows()
                self.assert_keyboard_on_program()
                # The good copy is kept: the next visit asks the site for no file of the program.
                self.server.asked = []
                self.driver.refresh()
                self.page.wait_for_program()
                self.assertEqual([path for path in self.server.asked if path.rsplit("/", 1)[-1]
                                  in ("bottle.js", "bottle.wasm")], [])

    def test_spoilt_program_file_over_plain_http(self):
        """On a page that is no secure context (plain HTTP from another machine: no hashing of the
        browser's own for the page), each file of the program with one byte changed, and sent
        short: the browser refuses the copy, the page fetches it once more past the cache, then
        says the download was broken; «Повторить» starts the test once the site has it whole."""
        plain = serve.address(self.server).replace("127.0.0.1", PLAIN_HOST)
        for name in ("bottle.wasm", "bottle.js"):
            for spoilt in ("a byte", "short"):
                with self.subTest(f"{name}, {spoilt}"):
                    self.server.spoilt = {name: spoilt}
                    self.server.asked = []
                    self.driver = self.start_browser()
                    self.open_program(self.driver, plain, wait_for_program=False)
                    self.assertFalse(self.script("return isSecureContext"))
                    self.wait_for_note(BROKEN, timeout=30)
                    self.assertEqual([path for path in self.server.asked if path.endswith(name)],
                                     [f"/{self.program_loaded_from_site()}/{name}"] * 2,
                                     "not fetched a second time")
                    self.server.spoilt = {}
                    self.press_again("Повторить")
                    self.page.wait_for_program()
                    self.assert_program_shows()

    def test_stalled_download(self):
        """A download that stops giving bytes: after a while without any, the page says the
        connection broke and offers «Повторить», which starts the test once the server answers
        again."""
        self.server.stalled = {"bottle.wasm"}
        self.open_program(self.driver, self.address, wait_for_program=False)
        self.wait_for_note(NOT_LOADED)
        self.server.stalled = set()
        self.server.released.set()
        self.press_again("Повторить")
        self.page.wait_for_program()
        self.assert_program_shows()

    def test_worker_keeps_only_the_build(self):
        """The program's files not kept by the browser (the server says no-store), and the copy of
        bottle.wasm the service worker fetches spoilt on the way: the worker keeps nothing; the
        next visit keeps the site, and without a network it opens the test."""
        self.server.no_store = True
        self.server.spoilt_for_worker = {"bottle.wasm"}
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": RECORD_WORKER})
        self.open_program(self.driver, self.address)
        self.assertEqual(self.worker_state(), "redundant")
        self.server.spoilt_for_worker = set()
        self.driver.refresh()
        self.page.wait_for_program()
        self.assertEqual(self.kept_builds(), [kept_name(self.program_loaded_from_site())])
        self.server.shutdown()
        self.server.server_close()
        self.driver.refresh()
        self.page.wait_for_program()
        self.assert_program_shows()

    def test_download_with_pauses(self):
        """bottle.wasm coming in eight parts, with 4 seconds of silence before each but the first:
        half a minute in all, no silence long enough to give up on, and the test starts."""
        self.server.paced = {"bottle.wasm": (8, 4)}
        started = time.monotonic()
        self.open_program(self.driver, self.address)
        self.assertGreater(time.monotonic() - started, 25, "the download was not paced")

    def test_source_archive_apart(self):
        """The program's source archive, which changes with every commit: another archive seals
        the same build, and the service worker keeps no archive for use without a network."""
        work = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, work)
        shutil.copytree(SITE_FILES, work / "files")
        with open(work / "files" / "pol-butylki-source.tar.gz", "ab") as archive:
            archive.write(b"another commit")
        build = self.program_loaded_from_site()
        self.assertEqual(subprocess.run(
            [sys.executable, str(SEAL), "--uncompressed", str(work / "files"), str(work / "site")],
            check=True, stdout=subprocess.PIPE, text=True).stdout.strip(), build)
        self.open_program(self.driver, self.address)
        kept, = self.kept_builds()
        paths = self.script(f"return caches.open('{kept}').then((cache) => cache.keys())"
                            "    .then((requests) => requests.map("
                            "        (request) => new URL(request.url).pathname))")
        self.assertIn(f"/{build}/bottle.wasm", paths)
        self.assertNotIn("/pol-butylki-source.tar.gz", paths)

    def test_without_webassembly_or_webgl(self):
        """A browser without WebAssembly, and one without WebGL: the page says which of the two
        is missing."""
        for case, words, source in (
                ("no WebAssembly", NO_WEBASSEMBLY, "delete globalThis.WebAssembly;"),
                ("no WebGL", NO_WEBGL,
                 "const getContext = HTMLCanvasElement.prototype.getContext;"
                 "HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {"
                 "  return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest); };")):
            with self.subTest(case):
                self.driver = self.start_browser()
                self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                            {"source": source})
                self.open_program(self.driver, self.address, wait_for_program=False)
                self.wait_for_note(words)
                self.assertTrue(self.driver.find_element(By.ID, "again").is_displayed())

    def test_kept_page_on_a_silent_network(self):
        """After one visit, the server taking every connection and answering nothing, or its
        headers and nothing after (a captive portal, a dead mobile link): within seconds the
        kept page opens the test, and a whole test is taken."""
        self.open_program(self.driver, self.address)
        build = self.program_loaded_from()[0].split("/")[1]
        self.assertEqual(self.kept_builds(), [kept_name(build)])
        # A page that never comes is a page load that never ends.
        self.driver.set_page_load_timeout(60)
        for silence in ("nothing", "headers"):
            with self.subTest(silence):
                self.server.silent = silence
                started = time.monotonic()
                self.driver.refresh()
                self.page.wait_for_program()
                self.assert_program_shows()
                self.assertLess(time.monotonic() - started, 20)
        for row in range(1, 5):
            self.rate(row, 3)
        self.dismiss_notice()
        self.assert_verdict(3)

    def test_kept_page_at_its_own_addresses(self):
        """After one visit, the server answering the page 503 or 404: the kept page opens the
        test. With the server gone, the page's own addresses open it, and no other address does
        (the source archive's, one the site never had)."""
        self.open_program(self.driver, self.address)
        build = self.program_loaded_from()[0].split("/")[1]
        self.assertEqual(self.kept_builds(), [kept_name(build)])
        for status in (503, 404):
            with self.subTest(status):
                self.server.page_status = status
                self.driver.refresh()
                self.page.wait_for_program()
                self.assert_program_shows()
        self.server.shutdown()
        self.server.server_close()
        for address in ("", "index.html", "?source=web-app"):
            with self.subTest(address):
                self.open_program(self.driver, self.address + address)
        for address in ("pol-butylki-source.tar.gz", "nothing.html"):
            with self.subTest(address):
                self.driver.get(self.address + address)
                self.assertFalse(self.script("return !!document.getElementById('program')"),
                                 "the kept page answered it")

    def test_what_the_page_may_run(self):
        """The program runs under the page's content security policy with nothing refused, through
        a whole test, the rules and the about window and «Выход»; the policy lets no script make
        code of a string (eval, new Function), and a script put into the page from outside is
        refused; every answer says its type is not to be guessed, and every one that has
        compressed forms says it depends on Accept-Encoding."""
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.refused = [];
            document.addEventListener('securitypolicyviolation', (event) =>
                window.refused.push(`${event.violatedDirective} ${event.blockedURI}`));
        """})
        self.open_program(self.driver, self.address)
        build = self.program_loaded_from()[0].split("/")[1]
        self.assertEqual(self.kept_builds(), [kept_name(build)])
        for row in range(1, 5):
            self.rate(row, 5)
        self.dismiss_notice()
        self.assert_verdict(5)
        for command, picture, outer in (("Правила", "rules.png", RULES_FRAME),
                                        ("О программе", "about.png", ABOUT_FRAME)):
            self.menu(command)
            _, likeness = self.page.find(reference(picture), outer[:2])
            self.assertLess(likeness, SAME, f"{picture}: not drawn as on Linux")
            covered = self.page.settled()
            self.hand(frame_box(outer))
            self.page.settled(unlike=covered)
        self.menu("Выход")
        self.wait_for_note(CLOSED)
        self.assertEqual(self.script("return window.refused"), [])
        # Made by the page's own timer: what WebDriver runs itself is not held to the policy.
        self.script("setTimeout(() => { window.made = [() => eval('1 + 1'),"
                    "                                   () => new Function('return 1 + 1')()]"
                    "    .map((make) => { try { return make(); } catch (error) { return error.name; }"
                    "                   }); });")
        self.assertEqual(self.wait_for("return window.made"), ["EvalError", "EvalError"])
        self.script("const script = document.createElement('script');"
                    "script.textContent = 'window.injected = true'; document.body.append(script);")
        self.assertIsNone(self.script("return window.injected"))
        self.assertEqual(self.script("return window.refused"),
                         ["script-src eval", "script-src eval", "script-src-elem inline"])
        for path, compressible in (("", True), (f"{build}/bottle.wasm", True),
                                   (f"{build}/bottle.js", True), ("icon-192.png", False)):
            with self.subTest(path), urllib.request.urlopen(
                    urllib.request.Request(self.address + path, method="HEAD")) as answer:
                self.assertEqual(answer.headers["X-Content-Type-Options"], "nosniff")
                self.assertEqual(answer.headers["Content-Security-Policy"],
                                 "frame-ancestors 'none'")
                self.assertEqual(answer.headers["Vary"], "Accept-Encoding" if compressible
                                 else None)

    def worker_state(self):
        """How the service worker the page registered ended its install: activated, or
        redundant (it kept nothing)."""
        return self.wait_for("return window.workerStates && window.workerStates.find("
                             "    (state) => state == 'redundant' || state == 'activated')")

    def test_storage_too_small(self):
        """Where the browser gives the site too little room to keep it, the worker keeps nothing,
        and no cache named like a kept build is left."""
        self.driver.execute_cdp_cmd("Storage.overrideQuotaForOrigin", {
            "origin": self.address.rstrip("/"), "quotaSize": 1_000_000})
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": RECORD_WORKER})
        self.open_program(self.driver, self.address)
        self.assertEqual(self.worker_state(), "redundant")
        self.assertEqual(self.script("return caches.keys()"), [])

    def test_site_replaced_while_kept(self):
        """A new build put on the site (the old build's folder left beside it) just as the old
        build's worker is keeping the site: the worker keeps no page that is not its own build's;
        the next visit loads the new build, and keeps it."""
        old = self.program_loaded_from_site()
        work, new = self.built_again()
        shutil.copytree(SITE / old, work / "site" / old)
        self.server.replace_when_kept = str(work / "site")
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": RECORD_WORKER})
        self.open_program(self.driver, self.address)
        self.assertEqual(self.program_loaded_from(), [f"/{old}/bottle.wasm"])
        self.assertEqual(self.worker_state(), "redundant")
        self.assertIsNone(self.server.replace_when_kept, "the worker never asked for the page")
        self.assertEqual(self.script("return caches.keys()"), [])
        self.driver.refresh()
        self.page.wait_for_program()
        self.assertEqual(self.program_loaded_from(), [f"/{new}/bottle.wasm"])
        self.assertEqual(self.kept_builds(), [kept_name(new)])
        self.assertIn(new, self.script(f"return caches.open('{kept_name(new)}')"
                                       "    .then((cache) => cache.match('./'))"
                                       "    .then((page) => page.text())"))

    @staticmethod
    def program_loaded_from_site():
        """The build the site being served is."""
        folder, = (path.name for path in SITE.iterdir()
                   if path.is_dir() and len(path.name) == 16)
        return folder


class OnPhone(InBrowser):
    viewport = PHONE
    touch = True

    def test_whole_test_by_touch(self):
        """The whole window on the phone's screen, and a whole test by taps."""
        left, top = self.page.client
        screen = self.page.screen().size
        # On Linux the window was drawn without a frame: 12 pixels wider, 30 higher.
        self.assertLessEqual(left + (START.width - 12) * self.page.scale, screen[0])
        self.assertLessEqual(top + (START.height - 30) * self.page.scale, screen[1])
        for row in range(1, 5):
            self.rate(row, 5)
        self.dismiss_notice()
        self.assert_verdict(5)

    def test_turned_mid_test(self):
        """The phone turned after two rows and back after three: the test goes on, whole on the
        screen each way."""
        self.rate(1, 1)
        self.rate(2, 1)
        turned = (self.viewport[1], self.viewport[0])
        self.page.resize(turned, True)
        self.assertLess(self.page.find_test_window(HEADING), self.page.same,
                        "the test window is not whole after the turn")
        self.rate(3, 1)
        self.page.resize(self.viewport, True)
        self.page.find_test_window(HEADING)
        self.rate(4, 1)
        self.dismiss_notice()
        self.assert_verdict(1)


class OnLandscapePhone(OnPhone):
    viewport = (PHONE[1], PHONE[0])


class OnZoomedOutDesktopPage(InBrowser):
    """A desktop browser zoomed out, or a display scaled below 1: more of the page's pixels than
    the screen has. The browser scales the page's pixels down, and the program's with them."""

    def setUp(self):
        super().setUp()
        # Where the client area lies in the frame, in the page's pixels.
        self.inset = tuple(client - frame
                           for client, frame in zip(self.page.client, TEST_FRAME[:2]))

    def client_at(self, place):
        """The test window's client area, in the page's pixels, for its frame at place."""
        return tuple(start + inset for start, inset in zip(place, self.inset))

    def program_screen(self):
        """The program's screen (the canvas), in the page's own pixels."""
        return self.page.driver.execute_script(
            "const { width, height } = document.getElementById('program')"
            "    .getBoundingClientRect();"
            "return [width, height];")

    def test_window_whole_opened_zoomed_out(self):
        """The page opened at 90 %, 80 %, 67 %, 50 % and 25 %: the test window at its designed
        place, every part of it drawn as on Linux, scaled as the browser scales the page."""
        for zoom in (0.9, 0.8, 0.67, 0.5, 0.25):
            with self.subTest(zoom=zoom):
                self.page.zoom(zoom)
                self.page.driver.refresh()
                self.page.wait_for_program()
                self.assertEqual(self.page.unlike_parts(START, self.client_at(TEST_FRAME[:2])),
                                 {})

    def test_zoom_changed_mid_test(self):
        """Zoomed out and in while a test is under way and after it has ended: at each zoom
        every part of the window is drawn again, as on Linux where the browser scales the page
        and as on a page opened at that zoom where it is zoomed in, and the test goes on by
        clicks at each zoom."""
        place = TEST_FRAME[:2]

        def find_test_window():
            nonlocal place
            # Moved inside a program's screen that has become smaller than it, as on a small
            # screen; left there when it grows again.
            place = tuple(max(0, min(start, room - length)) for start, length, room
                          in zip(place, TEST_FRAME[2:], self.program_screen()))
            self.page.client, _ = self.page.find(HEADING, place)

        self.rate(1, 3)
        self.rate(2, 3)
        self.page.zoom(0.8)
        find_test_window()
        with self.subTest(zoom=0.8):
            self.assertEqual(self.page.unlike_parts(START, self.client_at(place), UNCHANGING),
                             {})
        self.rate(3, 3)
        self.page.zoom(1.5)
        find_test_window()
        zoomed_in = self.page.settled()
        zoomed_in_client = self.page.client
        self.rate(4, 3)
        self.dismiss_notice()
        for zoom in (0.5, 0.25, 1):
            with self.subTest(zoom=zoom):
                self.page.zoom(zoom)
                find_test_window()
                self.assertEqual(self.page.unlike_parts(reference("verdict-3.png"),
                                                        self.client_at(place)), {})
        # The page opened at that zoom in: its window, as the program draws it there, at the
        # same place.
        self.page.zoom(1.5)
        self.page.driver.refresh()
        deadline = time.monotonic() + 120
        while self.page.note() is not None:
            self.assertLess(time.monotonic(), deadline, "the program did not start")
            time.sleep(0.3)
        find_test_window()
        opened = self.page.settled()
        with self.subTest(zoom=1.5):
            for name in UNCHANGING:
                box = [round(edge * self.page.scale) for edge in PARTS[name]]
                self.assertLess(window_map.difference(
                    zoomed_in.crop((zoomed_in_client[0] + box[0], zoomed_in_client[1] + box[1],
                                    zoomed_in_client[0] + box[2], zoomed_in_client[1] + box[3])),
                    opened.crop((self.page.client[0] + box[0], self.page.client[1] + box[1],
                                 self.page.client[0] + box[2], self.page.client[1] + box[3]))),
                    SAME, name)


class OnZoomedDesktopPage(InBrowser):
    def test_whole_window_at_high_zoom(self):
        """A desktop browser zoomed to 250 % and 300 %: the page scrolls to the whole test window,
        and its lowest rows, its buttons and its close box take clicks."""
        driver = self.page.driver
        # Where the client area lies in the frame.
        inset = (self.page.client[0] - TEST_FRAME[0], self.page.client[1] - TEST_FRAME[1])
        for zoom in (2.5, 3):
            with self.subTest(zoom=zoom):
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": round(DESKTOP[0] / zoom), "height": round(DESKTOP[1] / zoom),
                    "deviceScaleFactor": zoom, "mobile": False})
                driver.refresh()
                deadline = time.monotonic() + 120
                while not self.read_out("region"):
                    self.assertLess(time.monotonic(), deadline, "the program did not start")
                    time.sleep(0.3)
                self.page.settled()
                scrolled = driver.execute_script("return [document.documentElement.scrollWidth,"
                                                 "        document.documentElement.scrollHeight]")
                self.assertGreaterEqual(scrolled, list(TEST_FRAME[2:]))
                # On a page no larger than it, the test window is in the page's corner.
                client = inset
                for row in range(1, 5):
                    self.click_on_page(client, central(window_map.rating_point(row, 3)))
                self.wait_until(lambda: self.read_out("alertdialog"), "no end notice")
                self.page.press(Keys.ENTER)
                self.wait_until(lambda: not self.read_out("alertdialog"), "the notice stays")
                self.click_on_page(client, central(window_map.centre("Button1")))
                self.wait_until(lambda: not self.read_out("radio", checked=True),
                                "«Возврат» gave no fresh test")
                self.click_on_page((0, 0), frame_box((0, 0, *TEST_FRAME[2:])))
                self.wait_for_note(CLOSED, timeout=10)

    def test_scrolled_by_wheel_and_finger(self):
        """At 300 % zoom and in a window of 320 × 480, where the page is smaller than the test
        window, the wheel over the program and a finger's swipes on it scroll the page to the
        window's lower right corner and to the licences' link; then a click or a tap on
        «Выход» there reaches the program."""
        driver = self.page.driver
        # Where the client area lies in the frame.
        inset = (self.page.client[0] - TEST_FRAME[0], self.page.client[1] - TEST_FRAME[1])
        for case, size, zoom in (("300 %", DESKTOP, 3), ("320 × 480", (320, 480), 1)):
            for hand in ("wheel", "finger"):
                with self.subTest(case=case, hand=hand):
                    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                        "width": round(size[0] / zoom), "height": round(size[1] / zoom),
                        "deviceScaleFactor": zoom, "mobile": False})
                    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                           {"enabled": hand == "finger", "maxTouchPoints": 1})
                    driver.refresh()
                    deadline = time.monotonic() + 120
                    while not self.read_out("region"):
                        self.assertLess(time.monotonic(), deadline, "the program did not start")
                        time.sleep(0.3)
                    self.page.settled()
                    view = driver.execute_script("return [innerWidth, innerHeight]")
                    # In the middle of the page's view: on the program's screen, on the window.
                    middle = {"x": view[0] // 2, "y": view[1] // 2}
                    for _ in range(10):
                        if hand == "wheel":
                            driver.execute_cdp_cmd("Input.dispatchMouseEvent", {
                                "type": "mouseWheel", **middle, "deltaX": 100, "deltaY": 100})
                        else:
                            # Swipes up and to the left, each a third of the view in ten
                            # steps (a browser keeps a swipe to its main direction).
                            for across, down in ((1, 0), (0, 1)):
                                swipe = [{"x": middle["x"] - step * across * view[0] // 30,
                                          "y": middle["y"] - step * down * view[1] // 30}
                                         for step in range(11)]
                                for kind, points in (
                                        ("touchStart", swipe[:1]),
                                        *(("touchMove", [point]) for point in swipe[1:]),
                                        ("touchEnd", [])):
                                    driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                                           {"type": kind, "touchPoints": points})
                        time.sleep(0.2)
                    ends = driver.execute_script(
                        "const page = document.documentElement;"
                        "return [scrollX, scrollY, page.scrollWidth - innerWidth,"
                        "        page.scrollHeight - innerHeight];")
                    self.assertEqual(ends[:2], ends[2:], "not scrolled to the page's end")
                    # The window is in the page's corner, and the link below the program.
                    corner = [length - scrolled for length, scrolled
                              in zip(TEST_FRAME[2:], ends[:2])]
                    self.assertTrue(0 < corner[0] <= view[0] and 0 < corner[1] <= view[1],
                                    f"the window's corner at {corner}, out of view")
                    link = driver.execute_script(
                        "const { left, top, right, bottom } ="
                        "    document.getElementById('licences').getBoundingClientRect();"
                        "return [left, top, right, bottom];")
                    self.assertTrue(0 <= link[0] and 0 <= link[1] and link[2] <= view[0]
                                    and link[3] <= view[1], f"the link at {link}, out of view")
                    self.page.measure()
                    button = [start + within + offset - scrolled
                              for start, within, offset, scrolled
                              in zip(self.page.kept_inside(TEST_FRAME), inset,
                                     central(window_map.centre("BitBtn1")), ends[:2])]
                    (self.page.tap if hand == "finger" else self.page.click)(
                        self.page.on_screen(button))
                    self.wait_for_note(CLOSED, timeout=10)

    def read_out(self, role, checked=False):
        """The nodes of that role in the page's accessibility tree (checked ones only, if so)."""
        return [node for node in self.page.driver.execute_cdp_cmd(
                    "Accessibility.getFullAXTree", {})["nodes"]
                if not node.get("ignored") and node.get("role", {}).get("value") == role
                and (not checked or any(state["name"] == "checked"
                                        and state["value"].get("value") == "true"
                                        for state in node.get("properties", [])))]

    def wait_until(self, check, failure, timeout=10):
        deadline = time.monotonic() + timeout
        while not check():
            self.assertLess(time.monotonic(), deadline, failure)
            time.sleep(0.2)

    def click_on_page(self, origin, point):
        """A click at a point given from an origin in the page's own pixels, the page scrolled
        to it first, as its user does with the scroll bars."""
        x, y = self.page.driver.execute_script(
            "const [x, y] = arguments; scrollTo(x - innerWidth / 2, y - innerHeight / 2);"
            "return [x - scrollX, y - scrollY];", origin[0] + point[0], origin[1] + point[1])
        actions = ActionBuilder(self.page.driver)
        actions.pointer_action.move_to_location(round(x), round(y)).click()
        actions.perform()


if __name__ == "__main__":
    unittest.main(verbosity=2)
