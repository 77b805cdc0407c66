"""The web build's first paint and download against a small Qt program in the same page, built
with the same Qt (bench/web_floor.cpp): ratios measured in one run, the two pages opened in turn
in headless Chromium.

   web_bench.py SITE FLOOR_SITE [runs]

First paint is the time from the page's navigation start to the end of the first frame Qt drew
(the page notes each animation frame; Qt asks for one when it has a window to draw). The
download is the bodies the page received from the site's server (tests/browser/serve.py), once with
brotli and once with gzip.
"""
import io
import pathlib
import statistics
import sys
import threading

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


def download(driver):
    """The bytes of the bodies the page received, as the server sent them."""
    return driver.execute_script(
        "return performance.getEntriesByType('navigation')"
        "    .concat(performance.getEntriesByType('resource'))"
        "    .reduce((sum, entry) => sum + entry.encodedBodySize, 0)")


def main(site, floor, runs="3"):
    site, floor = pathlib.Path(site), pathlib.Path(floor)
    servers = {}
    for name, folder in (("program", site), ("floor", floor)):
        server = serve.site_server(str(folder))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        servers[name] = server
    driver = browser((1280, 900), touch=False)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": NOTE_FRAMES})
    # Each visit a first one: nothing from the browser's cache or the site's service worker.
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
    paints = {"program": [], "floor": []}
    sent = {}
    try:
        for _ in range(int(runs)):
            for name, server in servers.items():
                paints[name].append(first_paint(driver, serve.address(server)))
        for encoding in serve.ENCODINGS:
            for name, server in servers.items():
                server.encodings = (encoding,)
                first_paint(driver, serve.address(server))
                sent[name, encoding[0]] = download(driver)
    finally:
        driver.quit()
    program, floor_paint = (statistics.median(paints[name]) for name in ("program", "floor"))
    print(f"first paint, median of {runs}: program {program:.0f} ms, small Qt program "
          f"{floor_paint:.0f} ms: {program / floor_paint:.2f}x")
    for encoding, _ in serve.ENCODINGS:
        ours, small = sent["program", encoding], sent["floor", encoding]
        print(f"download, {encoding}: program {ours / 1e6:.2f} MB, small Qt program "
              f"{small / 1e6:.2f} MB: {ours / small:.2f}x")
    for name, folder in (("program", site), ("small Qt program", floor)):
        wasm = next(folder.glob("*/bottle.wasm"))
        sizes = ", ".join(
            f"{wasm.with_name(wasm.name + suffix).stat().st_size / 1e6:.2f} MB {encoding}"
            for encoding, suffix in serve.ENCODINGS)
        print(f".wasm: {name} {wasm.stat().st_size / 1e6:.2f} MB ({sizes})")


if __name__ == "__main__":
    main(*sys.argv[1:])
