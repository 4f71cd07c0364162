#!/usr/bin/python3
"""One unit through a running station's page, as an operator's scanner gives it: the label
POSTed to a fixture with the page's per-run token and its own origin, then a wait (with a
deadline) until the station's total has counted it. Prints the fixture's tile and the counts as
one JSON line, the same for the station on any system.

    station_unit.py PAGE_URL FIXTURE LABEL"""

import json
import sys
import time
import urllib.request

DEADLINE = 60  # seconds; only a failing run waits it out (Wine starts slowly)


def state(url):
    with urllib.request.urlopen(url + "api/state", timeout=DEADLINE) as answer:
        return json.load(answer)


def main():
    url, fixture, label = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    origin = url.rstrip("/")
    before = state(url)
    request = urllib.request.Request(
        url + "api/label", method="POST",
        data=json.dumps({"fixture": fixture, "label": label}).encode(),
        headers={"Origin": origin, "X-Station-Token": before["csrf"],
                 "Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=DEADLINE) as answer:
        taken = json.load(answer)
    if taken.get("ok") is not True:
        print("the label was refused: " + json.dumps(taken), file=sys.stderr)
        return 1
    until = time.monotonic() + DEADLINE
    while True:
        now = state(url)
        if now["counts"]["total"] > before["counts"]["total"]:
            break
        if time.monotonic() > until:
            print("the unit was never counted: " + json.dumps(now), file=sys.stderr)
            return 1
        time.sleep(0.05)
    tile = now["fixtures"][fixture]
    print(json.dumps({
        "label": tile["label"], "phase": tile["phase"], "fingerprint": tile["fingerprint"],
        "reason": tile["reason"], "passed": now["counts"]["passed"],
        "failed": now["counts"]["failed"], "total": now["counts"]["total"],
        "recipe": now["recipe"]["name"] + "@" + now["recipe"]["revision"],
        "operator": now["operator"], "work_order": now["work_order"]}, sort_keys=True))
    return 0


if __name__ == "__main__":
    sys.exit(main())
