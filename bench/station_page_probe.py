#!/usr/bin/python3
"""The operator's page of a running station in Debian's chromium, headless, driven through
chromedriver, for fancfg-bench-station (which starts it; not a test). A watcher put into the page
before its own script runs notes, for each tile that comes to show a result (PASS or FAIL), when
the page changed the tile's words and when the first frame holding the change had been drawn:
the callback of the next animation frame, then a message posted from it, which the browser
delivers once that frame's style, layout and paint are done.

Prints "ready" once every tile is on the page and waits for a line (or the end) on its standard
input, which the bench sends when its units are done; then, once --results results have been
drawn (or the deadline has passed), it prints one line per result and ends:
    RESULT <tile number> <changed> <drawn> <the tile's words>
the times in microseconds since the epoch, the clock of the station's result_at_us. A problem
is one line "error: ..." and exit status 1."""

import argparse
import os
import sys
import time

# The station's browser, started as its browser test starts it; no __pycache__ beside it.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "station"))
sys.dont_write_bytecode = True
import headless_chromium  # noqa: E402

DEADLINE = 30  # seconds, for the page to show its tiles, and its last results after the bench's

WATCHER = r"""
(() => {
  const drawn = [];
  window.__fancfgDrawn = drawn;
  const now = () => Math.round((performance.timeOrigin + performance.now()) * 1000);
  const afterFrame = (done) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => done(now());
    channel.port2.postMessage(null);
  });
  document.addEventListener("DOMContentLoaded", () => {
    new MutationObserver((mutations) => {
      const changed = now();
      const states = new Set();
      for (const m of mutations) {
        const node = m.target.nodeType === Node.ELEMENT_NODE ? m.target : m.target.parentElement;
        if (node && node.classList.contains("tile-state")) {
          states.add(node);
        }
      }
      for (const state of states) {
        const words = state.textContent;
        if (words.startsWith("PASS ") || words.startsWith("FAIL ")) {
          afterFrame((at) => drawn.push([state.id, changed, at, words]));
        }
      }
    }).observe(document.getElementById("tiles"),
               { subtree: true, childList: true, characterData: true });
  });
})();
"""


def fail(words):
    print("error: " + words, flush=True)
    sys.exit(1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--url", required=True)
    parser.add_argument("--tiles", type=int, required=True)
    parser.add_argument("--results", type=int, required=True)
    parser.add_argument("--scratch", required=True, help="the folder of the browser's files")
    args = parser.parse_args()
    try:
        driver = headless_chromium.start(args.scratch)
    except headless_chromium.Missing as missing:
        fail(str(missing))
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCHER})
        driver.get(args.url)
        until = time.monotonic() + DEADLINE
        last = "state-%d" % args.tiles
        while not driver.execute_script("return document.getElementById(arguments[0]) !== null",
                                        last):
            if time.monotonic() > until:
                fail("the page did not show its %d tiles" % args.tiles)
            time.sleep(0.05)
        print("ready", flush=True)

        # Nothing is asked of the page while the units run.
        sys.stdin.readline()
        until = time.monotonic() + DEADLINE
        drawn = []
        while True:
            drawn += driver.execute_script("return window.__fancfgDrawn.splice(0)")
            if len(drawn) >= args.results or time.monotonic() > until:
                break
            time.sleep(0.05)
        for state_id, changed, at, words in drawn:
            print("RESULT %s %d %d %s" % (state_id.removeprefix("state-"), changed, at, words))
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
