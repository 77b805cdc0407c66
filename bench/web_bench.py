"""The web build's first paint and download against a small Qt program in the same page, built
with the same Qt (bench/web_floor.cpp), and against other builds of the site where they are given
(the last release's, say): ratios measured in one run, the pages opened in turn in headless
Chromium, each round in another order, after one unmeasured visit of each (a fresh browser's
first page load is slow, whichever it is).

   web_bench.py SITE FLOOR_SITE [runs [OTHER_SITE...]]

First paint is the time from the page's navigation start to the end of the first frame Qt drew
(the page notes each animation frame; Qt asks for one when it has a window to draw), on a first
visit (nothing kept by the browser) and on the next (the program from the service worker's copy,
compiled once more or taken compiled from the browser's code cache), unthrottled and on a
phone's line (5 Mbit/s, 80 ms). The download is the bodies the page received from the site's
server (tests/browser/serve.py) on a first visit, once with brotli and once with gzip.
"""
import io
import pathlib
import statistics
import sys
import threading
import time

from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "browser"))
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


# The lines a visit is timed on: as the machine's, and a phone's.
LINES = {"unthrottled": None,
         "5 Mbit/s": {"offline": False, "latency": 80, "downloadThroughput": 5e6 / 8,
                      "uploadThroughput": 5e6 / 8}}
# Time for the browser to keep what the first visit compiled (Chromium writes a module compiled
# as it came into its code cache a little after it started).
KEEPING_SECONDS = 5


def forget(driver, address):
    """Nothing of the site kept: no service worker, caches or browser cache."""
    driver.get("about:blank")
    driver.execute_cdp_cmd("Storage.clearDataForOrigin",
                           {"origin": address.rstrip("/"), "storageTypes": "all"})
    driver.execute_cdp_cmd("Network.clearBrowserCache", {})


def kept(driver):
    """Waits until the site's service worker has kept the build."""
    driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        (async () => {
            await navigator.serviceWorker.ready;
            while (!(await caches.keys()).some((name) => name.startsWith('bottle-')))
                await new Promise((wait) => setTimeout(wait, 50));
        })().then(done);""")


def visits(driver, address, line):
    """First paint of a first visit and of the next, on a line."""
    forget(driver, address)
    conditions = LINES[line] or {"offline": False, "latency": 0, "downloadThroughput": -1,
                                 "uploadThroughput": -1}
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", conditions)
    first = first_paint(driver, address)
    kept(driver)
    time.sleep(KEEPING_SECONDS)
    return first, first_paint(driver, address)


def main(site, floor, runs="3", *others):
    sites = {"program": pathlib.Path(site), "small Qt program": pathlib.Path(floor)}
    for other in others:
        sites[other] = pathlib.Path(other)
    servers = {}
    for name, folder in sites.items():
        server = serve.site_server(str(folder))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        servers[name] = server
    driver = browser((1280, 900), touch=False)
    driver.set_script_timeout(60)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": NOTE_FRAMES})
    driver.execute_cdp_cmd("Network.enable", {})
    paints = {(name, line, visit): [] for name in sites for line in LINES
              for visit in ("first", "next")}
    sent = {}
    try:
        for name, server in servers.items():
            forget(driver, serve.address(server))
            first_paint(driver, serve.address(server))
        order = list(servers)
        for run in range(int(runs)):
            for name in order[run % len(order):] + order[:run % len(order)]:
                for line in LINES:
                    first, second = visits(driver, serve.address(servers[name]), line)
                    paints[name, line, "first"].append(first)
                    paints[name, line, "next"].append(second)
        driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        for encoding in serve.ENCODINGS:
            for name, server in servers.items():
                server.encodings = (encoding,)
                forget(driver, serve.address(server))
                first_paint(driver, serve.address(server))
                sent[name, encoding[0]] = download(driver)
    finally:
        driver.quit()
    names = list(sites)
    print(f"first paint, median of {runs}, ms: " + ", ".join(names[:1] + [
        f"{name} (ratio)" for name in names[1:]]))
    for line in LINES:
        for visit in ("first", "next"):
            medians = [statistics.median(paints[name, line, visit]) for name in names]
            print(f"  {visit} visit, {line}: {medians[0]:.0f}" + "".join(
                f", {median:.0f} ({medians[0] / median:.2f}x)" for median in medians[1:]))
    for encoding, _ in serve.ENCODINGS:
        sizes = [sent[name, encoding] for name in names]
        print(f"download, {encoding}, MB: {sizes[0] / 1e6:.2f}" + "".join(
            f", {size / 1e6:.2f} ({sizes[0] / size:.2f}x)" for size in sizes[1:]))
    for name, folder in sites.items():
        wasm = next(folder.glob("*/bottle.wasm"))
        sizes = ", ".join(
            f"{wasm.with_name(wasm.name + suffix).stat().st_size / 1e6:.2f} MB {encoding}"
            for encoding, suffix in serve.ENCODINGS)
        print(f".wasm: {name} {wasm.stat().st_size / 1e6:.2f} MB ({sizes})")


if __name__ == "__main__":
    main(*sys.argv[1:])
