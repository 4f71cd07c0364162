#!/usr/bin/python3
"""The station in a real browser: Debian's chromium, headless, driven through chromedriver,
against a station of four simulated units on pseudo-terminals and a journal of the test's own.
Everything happens in one temporary folder; every wait is for a condition, with a deadline."""

import argparse
import json
import os
import queue
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
import headless_chromium  # noqa: E402

DEADLINE = 20  # seconds; only a failing test waits it out
RECIPE_FILE = "1\r\n0\r\n2\r\n2\r\n1\r\n1\r\n1\r\n3\r\n7\r\n10\r\n4\r\n"
OPERATOR = 'Ana <img src=x onerror="window.__injected=1">'

ARGS = None


def wait_for(condition, what):
    until = time.monotonic() + DEADLINE
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > until:
            raise AssertionError("waited in vain for " + what)
        time.sleep(0.02)


class Scratch:
    def __init__(self):
        self.dir = tempfile.TemporaryDirectory(prefix="fancfg-station-")
        self.path = self.dir.name
        self.journal = os.path.join(self.path, "journal.sqlite3")
        self.env = dict(os.environ, TMPDIR=self.path, XDG_DATA_HOME=os.path.join(self.path, "data"),
                        XDG_RUNTIME_DIR=self.path, HOME=self.path)
        self.processes = []

    def cli(self, *args):
        return subprocess.run([ARGS.cli, "--journal", self.journal, *args], env=self.env,
                              capture_output=True, text=True, timeout=DEADLINE)

    def unit(self, name, *options):
        link = os.path.join(self.path, name)
        sim = subprocess.Popen([ARGS.sim, "--link", link, "--quiet", *options], env=self.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(sim)
        wait_for(lambda: os.path.exists(link), "the simulated unit " + name)
        return sim

    def remove(self, sim, name):
        sim.terminate()
        sim.wait(timeout=DEADLINE)
        link = os.path.join(self.path, name)
        wait_for(lambda: not os.path.exists(link), "unit " + name + " to be gone")

    def station(self, *args):
        """Starts a station; its page's address once it says it, or its exit and words."""
        process = subprocess.Popen([ARGS.cli, "--journal", self.journal, "station", *args],
                                   env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   text=True)
        self.processes.append(process)
        lines = queue.Queue()
        def read():
            for line in process.stdout:
                lines.put(line)
            lines.put(None)  # the station ended

        threading.Thread(target=read, daemon=True).start()
        try:
            first = lines.get(timeout=DEADLINE)
        except queue.Empty:
            raise AssertionError("the station said nothing")
        if first is None or "the page is at " not in first:
            return process, None
        return process, first.split("the page is at ")[1].strip()

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.terminate()
                process.wait(timeout=DEADLINE)
            for stream in (process.stdout, process.stderr):
                if stream is not None:
                    stream.close()
        self.dir.cleanup()


def post(url, body, headers):
    request = urllib.request.Request(url, data=json.dumps(body).encode(), method="POST",
                                     headers={"Content-Type": "application/json", **headers})
    try:
        with urllib.request.urlopen(request, timeout=DEADLINE) as answer:
            return answer.status, answer.read().decode()
    except urllib.error.HTTPError as error:
        return error.code, error.read().decode()


def get(url, headers=None):
    request = urllib.request.Request(url, headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=DEADLINE) as answer:
            return answer.status, answer.read().decode()
    except urllib.error.HTTPError as error:
        return error.code, error.read().decode()


class Station(unittest.TestCase):
    def setUp(self):
        self.scratch = Scratch()
        self.addCleanup(self.scratch.close)
        with open(os.path.join(self.scratch.path, "fan.QMT"), "w", newline="") as f:
            f.write(RECIPE_FILE)
        released = self.scratch.cli("recipe", "release", os.path.join(self.scratch.path, "fan.QMT"),
                                    "--name", "fan-a", "--revision", "3", "--by", "Anna")
        self.assertEqual(released.returncode, 0, released.stderr)
        self.fingerprint = released.stdout.split("fingerprint ")[1].split(")")[0]

    def approve(self):
        approved = self.scratch.cli("recipe", "approve", "fan-a@3", "--by", "Ben")
        self.assertEqual(approved.returncode, 0, approved.stderr)

    def test_a_line_of_four_units_passes_fails_refuses_and_records_each(self):
        self.approve()
        s = self.scratch
        ports = []
        units = {}
        for name, options in (("u1", ()), ("u2", ()), ("u3", ()), ("u4", ("--ignore", "StartRunTime"))):
            units[name] = s.unit(name, *options)
            ports += ["--port", os.path.join(s.path, name)]
        station, url = s.station("fan-a", *ports, "--operator", OPERATOR, "--work-order", "WO-17",
                                 "--http", "127.0.0.1:0", "--label-pattern", "SN-[0-9]{4}")
        self.assertIsNotNone(url, station.stderr.read() if station.poll() is not None else "")

        driver = headless_chromium.start(s.path)
        self.addCleanup(driver.quit)
        driver.get(url)
        WebDriverWait(driver, DEADLINE).until(lambda d: d.find_elements(By.ID, "label-4"))
        self.assertEqual(driver.find_element(By.ID, "recipe").text, "fan-a@3")
        self.assertEqual(driver.find_element(By.ID, "recipe-fingerprint").text, self.fingerprint)
        self.assertIn("Anna", driver.find_element(By.ID, "released").text)
        self.assertIn("Ben", driver.find_element(By.ID, "approved").text)
        self.assertEqual(driver.find_element(By.ID, "operator").text, OPERATOR)
        self.assertIsNone(driver.execute_script("return window.__injected"))
        self.assertFalse(driver.find_element(By.ID, "unapproved").is_displayed())
        self.assertEqual(driver.find_element(By.ID, "work-order").text, "WO-17")

        # Another origin, or no form token, changes nothing.
        token = json.loads(get(url + "api/state")[1])["csrf"]
        origin = url.rstrip("/")
        self.assertEqual(post(url + "api/label", {"fixture": 0, "label": "SN-0009"},
                              {"Origin": "http://evil.example", "X-Station-Token": token})[0], 403)
        self.assertEqual(post(url + "api/label", {"fixture": 0, "label": "SN-0009"},
                              {"Origin": origin})[0], 403)
        self.assertEqual(json.loads(get(url + "api/state")[1])["fixtures"][0]["label"], "")

        # The keyboard alone: the first tile's field has the focus, and each label taken moves
        # it on to the next tile that waits for one.
        def typed(text):
            driver.switch_to.active_element.send_keys(text + Keys.ENTER)

        def focused():
            return driver.switch_to.active_element.get_attribute("id")

        wait_for(lambda: focused() == "label-1", "the focus in the first tile")
        typed("SN-12")  # not the line's pattern
        wait_for(lambda: "pattern" in driver.find_element(By.ID, "refusal-1").text,
                 "the pattern's refusal")
        self.assertEqual(focused(), "label-1")
        for number in range(1, 5):
            wait_for(lambda: focused() == "label-%d" % number, "the focus in tile %d" % number)
            typed("SN-000%d" % number)

        def state(number):
            return driver.find_element(By.ID, "state-%d" % number).text

        for number in (1, 2, 3):
            wait_for(lambda: state(number).startswith("PASS"), "tile %d to pass" % number)
            self.assertIn(self.fingerprint, state(number))
        wait_for(lambda: state(4).startswith("FAIL"), "tile 4 to fail")
        self.assertIn("StartRunTime", state(4))
        self.assertEqual(driver.find_element(By.ID, "state-4").get_attribute("role"), "status")

        # A unit taken away resets its tile; a label that passed is refused there; another
        # unit plugged in is written.
        s.remove(units["u1"], "u1")
        wait_for(lambda: state(1).startswith("Waiting for a unit"), "tile 1 to reset")
        field = driver.find_element(By.ID, "label-1")
        field.send_keys("SN-0002" + Keys.ENTER)
        wait_for(lambda: "passed already" in driver.find_element(By.ID, "refusal-1").text,
                 "the duplicate's refusal")
        field.clear()
        field.send_keys("SN-0005" + Keys.ENTER)
        wait_for(lambda: "plug the unit in" in state(1), "the label without its unit")
        s.unit("u1")
        wait_for(lambda: state(1).startswith("PASS"), "the new unit to pass")
        self.assertIn("SN-0005", state(1))

        # Re-work asked for on the page lets a label that passed be written again.
        s.remove(units["u2"], "u2")
        wait_for(lambda: state(2).startswith("Waiting for a unit"), "tile 2 to reset")
        driver.find_element(By.ID, "rework-2").send_keys(Keys.SPACE)
        driver.find_element(By.ID, "label-2").send_keys("SN-0002" + Keys.ENTER)
        s.unit("u2")
        wait_for(lambda: state(2).startswith("PASS"), "the re-worked unit to pass")

        counts = lambda: [driver.find_element(By.ID, "count-" + c).text
                          for c in ("passed", "failed", "total")]
        wait_for(lambda: counts() == ["5", "1", "6"], "the counts, now " + str(counts()))
        self.assertNotEqual(driver.find_element(By.ID, "count-per-hour").text, "0.0")

        # A second station on one of these ports is refused.
        second, second_url = s.station("fan-a", "--port", os.path.join(s.path, "u3"), "--http",
                                       "127.0.0.1:0")
        self.assertIsNone(second_url)
        self.assertEqual(second.wait(timeout=DEADLINE), 2)
        self.assertIn("in use by another station", second.stderr.read())

        station.send_signal(signal.SIGTERM)
        self.assertEqual(station.wait(timeout=DEADLINE), 0)

        # The journal holds each unit with its label, fingerprint and the station's columns.
        history = s.cli("history", "--work-order", "WO-17", "--json")
        self.assertEqual(history.returncode, 0, history.stderr)
        writes = [e for e in map(json.loads, history.stdout.splitlines()) if e["kind"] == "write"]
        by_label = {}
        for e in writes:
            by_label.setdefault(e["label"], []).append(e)
        self.assertEqual(sorted(by_label), ["SN-0001", "SN-0002", "SN-0003", "SN-0004", "SN-0005"])
        for e in writes:
            self.assertEqual((e["recipe"], e["revision"], e["operator"], e["work_order"]),
                             ("fan-a", "3", OPERATOR, "WO-17"))
            if e["label"] == "SN-0004":
                self.assertEqual(e["result"], "mismatch")
                self.assertEqual(e["fixture"], "4")
            else:
                self.assertEqual(e["result"], "ok")
                self.assertEqual(e["fingerprint"], self.fingerprint)
        self.assertEqual(len(by_label["SN-0002"]), 2)
        export = s.cli("history", "--work-order", "WO-17", "--label", "SN-0005", "--csv")
        rows = export.stdout.splitlines()
        self.assertTrue(rows[0].startswith("id,kind,"))
        self.assertEqual(len(rows), 3)  # the backup and the write
        self.assertEqual(s.cli("history", "--check").returncode, 0)

    def test_an_unapproved_recipe_is_refused_and_shown_in_red_when_allowed(self):
        s = self.scratch
        port = os.path.join(s.path, "nowhere")
        refused, url = s.station("fan-a@3", "--port", port, "--http", "127.0.0.1:0")
        self.assertIsNone(url)
        self.assertEqual(refused.wait(timeout=DEADLINE), 2)
        self.assertIn("not approved", refused.stderr.read())

        allowed, url = s.station("fan-a@3", "--port", port, "--http", "127.0.0.1:0",
                                 "--allow-unapproved")
        self.assertIsNotNone(url)
        driver = headless_chromium.start(s.path)
        self.addCleanup(driver.quit)
        driver.get(url)
        banner = WebDriverWait(driver, DEADLINE).until(
            lambda d: d.find_element(By.ID, "unapproved") if d.find_element(By.ID, "unapproved").is_displayed() else None)
        self.assertEqual(banner.value_of_css_property("background-color"), "rgba(176, 0, 32, 1)")
        self.assertEqual(driver.find_element(By.ID, "approved").text, "not approved")

    def test_off_loopback_every_request_needs_the_token_the_page_asks_for_once(self):
        self.approve()
        s = self.scratch
        open_to_all, url = s.station("fan-a", "--port", os.path.join(s.path, "x"), "--http",
                                     "0.0.0.0:0")
        self.assertIsNone(url)
        self.assertEqual(open_to_all.wait(timeout=DEADLINE), 2)
        self.assertIn("--token", open_to_all.stderr.read())

        secret = "line-3-" + os.urandom(8).hex()
        station, url = s.station("fan-a", "--port", os.path.join(s.path, "x"), "--http",
                                 "127.0.0.2:0", "--token", secret)
        self.assertIsNotNone(url)
        self.assertTrue(url.startswith("http://127.0.0.2:"))
        self.assertEqual(get(url + "api/state")[0], 401)
        self.assertEqual(get(url + "events")[0], 401)
        self.assertEqual(post(url + "api/label", {"fixture": 0, "label": "SN-1"},
                              {"Origin": url.rstrip("/")})[0], 401)
        driver = headless_chromium.start(s.path)
        self.addCleanup(driver.quit)
        driver.get(url)
        field = WebDriverWait(driver, DEADLINE).until(lambda d: d.find_element(By.ID, "token"))
        field.send_keys(secret + Keys.ENTER)
        WebDriverWait(driver, DEADLINE).until(lambda d: d.find_elements(By.ID, "label-1"))
        self.assertEqual(driver.find_element(By.ID, "recipe").text, "fan-a@3")
        station.send_signal(signal.SIGTERM)
        self.assertEqual(station.wait(timeout=DEADLINE), 0)
        said = station.stderr.read()
        self.assertNotIn(secret, said)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--sim", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
