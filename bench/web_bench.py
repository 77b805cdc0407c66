"""The web build's first paint and download against a small Qt program in the same page, built
with the same Qt (bench/web_floor.cpp): ratios measured in one run, the two pages opened in turn
in headless Chromium.

   web_bench.py SITE FLOOR_SITE [runs]

First paint is the time from the page's navigation start to the end of the first frame Qt drew
(the page notes each animation frame; Qt asks for one when it has a window to draw). The
download is what the page fetched, each file as a web server would send it gzipped.
"""
import gzip
import io
import pathlib
import statistics
import sys
import threading
import urllib.parse

from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "web"))
from chromium import browser  # noqa: E402  (the tests' browser and server)
import serve  # noqa: E402

WINDOW_AREA = 608 * 484


# Qt draws its windows in animation frames, and asks for one only when it has something to draw:
# the page notes when each has been drawn.
NOTE_FRAMES = """
    window.framesDrawn = [];
    const requestFrame = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (draw) => requestFrame((time) => {
        draw(time);
        window.framesDrawn.push(performance.now());
    });
"""


def first_paint(driver, address):
    """Milliseconds from navigation start to the end of the first frame Qt drew, once a
    screenshot shows the window drawn (half its area in the window colour)."""
    driver.get(address)
    while True:
        shot = Image.open(io.BytesIO(driver.get_screenshot_as_png())).convert("RGB")
        colour = shot.getpixel((shot.width - 1, shot.height - 1))
        window = sum(count for count, pixel in shot.getcolors(1 << 20) or []
                     if pixel != colour and min(pixel) > 200 and max(pixel) - min(pixel) < 4)
        if window > WINDOW_AREA / 2:
            return driver.execute_script("return window.framesDrawn[0]")
        if driver.execute_script("return performance.now()") > 120_000:
            raise AssertionError("the window was not drawn")


def download(driver, site):
    """The bytes the page fetched from the site, gzipped."""
    names = driver.execute_script(
        "return [location.href].concat("
        "performance.getEntriesByType('resource').map(entry => entry.name))")
    total = 0
    for name in set(names):
        path = urllib.parse.urlparse(name).path.lstrip("/") or "index.html"
        total += len(gzip.compress((site / path).read_bytes(), 9))
    return total


def main(site, floor, runs="3"):
    site, floor = pathlib.Path(site), pathlib.Path(floor)
    servers = {}
    for name, folder in (("program", site), ("floor", floor)):
        server = serve.site_server(str(folder))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        servers[name] = (serve.address(server), folder)
    driver = browser((1280, 900), touch=False)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": NOTE_FRAMES})
    paints = {"program": [], "floor": []}
    sent = {}
    try:
        for _ in range(int(runs)):
            for name, (address, folder) in servers.items():
                paints[name].append(first_paint(driver, address))
                sent[name] = download(driver, folder)
    finally:
        driver.quit()
    program, floor_paint = (statistics.median(paints[name]) for name in ("program", "floor"))
    print(f"first paint, median of {runs}: program {program:.0f} ms, small Qt program "
          f"{floor_paint:.0f} ms: {program / floor_paint:.2f}x")
    print(f"download, gzipped: program {sent['program'] / 1e6:.2f} MB, small Qt program "
          f"{sent['floor'] / 1e6:.2f} MB: {sent['program'] / sent['floor']:.2f}x")
    for name, folder in (("program", site), ("small Qt program", floor)):
        wasm = next(folder.glob("*.wasm"))
        print(f".wasm: {name} {wasm.stat().st_size / 1e6:.2f} MB "
              f"({len(gzip.compress(wasm.read_bytes(), 9)) / 1e6:.2f} MB gzipped)")


if __name__ == "__main__":
    main(*sys.argv[1:])
