"""Debian's chromium, headless, driven through chromedriver, for the station's browser test and
the station benchmark's page probe: one set of flags, and every file the browser writes inside
the caller's own folder (its profile, and the home and XDG folders chromium keeps its crash
reports' settings and its cache in, whatever its profile)."""

import os
import shutil

FLAGS = ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync")


class Missing(Exception):
    """What is not installed, and what installs it."""


def _program(name, package):
    path = shutil.which(name)
    if path is None:
        raise Missing(name + " is not on PATH (" + package + ": scripts/setup.sh)")
    return path


def start(folder):
    """A chromium driven through chromedriver, its files in `folder`; Missing when chromium,
    chromedriver or python3-selenium is not installed."""
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError as error:
        raise Missing("python3-selenium is not installed (scripts/setup.sh)") from error
    options = webdriver.ChromeOptions()
    options.binary_location = _program("chromium", "chromium")
    for flag in (*FLAGS, "--user-data-dir=" + os.path.join(folder, "chromium")):
        options.add_argument(flag)
    # chromium refuses to run as root inside its sandbox.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    env = dict(os.environ, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"),
               XDG_CACHE_HOME=os.path.join(folder, "cache"))
    service = Service(_program("chromedriver", "chromium-driver"), env=env)
    return webdriver.Chrome(service=service, options=options)
