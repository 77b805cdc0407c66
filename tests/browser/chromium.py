"""Debian's Chromium, headless, through its WebDriver: the browser the tests and the benchmark
open the site in. BOTTLE_CHROMIUM and BOTTLE_CHROMEDRIVER name others."""
import os
import shutil

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

# A name the browser takes for the machine itself (127.0.0.1) where a page is no secure context,
# as one served over plain HTTP from another machine is: it has no crypto.subtle and no service
# worker.
PLAIN_HOST = "plain-http.test"


def browser(viewport, touch):
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("BOTTLE_CHROMIUM") or shutil.which("chromium")
    for flag in ("--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-quic",
                 "--hide-scrollbars", f"--host-resolver-rules=MAP {PLAIN_HOST} 127.0.0.1"):
        options.add_argument(flag)
    # Chromium does not start as root inside its sandbox; a user's browser keeps it.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    service = Service(os.environ.get("BOTTLE_CHROMEDRIVER") or shutil.which("chromedriver"))
    driver = webdriver.Chrome(options=options, service=service)
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": viewport[0], "height": viewport[1], "deviceScaleFactor": 1, "mobile": touch})
    if touch:
        driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                               {"enabled": True, "maxTouchPoints": 1})
    return driver
