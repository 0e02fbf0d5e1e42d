#!/usr/bin/env python3
"""Loads a page in headless Chromium at a given width and prints how wide it lays out.

Chromium makes no window narrower than 500 px, so the width (a phone's, for
320) is set through its DevTools protocol, over the pipe that
--remote-debugging-pipe opens: commands on fd 3, answers on fd 4, each a
JSON message ended by a NUL byte. What is printed is
document.documentElement.scrollWidth: no wider than the width when the page
needs no sideways scroll.

Usage: page_width.py CHROMIUM PAGE WIDTH [FLAG...]   the flags go to Chromium
"""

import json
import os
import pathlib
import subprocess
import sys
import tempfile


class Browser:
    def __init__(self, command):
        to_browser, self.commands = os.pipe()
        self.answers, from_browser = os.pipe()
        # Chromium takes the pipe's ends as its fds 3 and 4.
        def descriptors():
            os.dup2(to_browser, 3)
            os.dup2(from_browser, 4)

        self.process = subprocess.Popen(
            command, pass_fds=(3, 4), preexec_fn=descriptors,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser)
        os.close(from_browser)
        self.next_id = 0
        self.pending = b""

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        return self.wait(lambda m: m.get("id") == self.next_id)

    def wait(self, wanted):
        while True:
            while b"\0" not in self.pending:
                block = os.read(self.answers, 65536)
                if not block:
                    raise RuntimeError("Chromium closed its pipe")
                self.pending += block
            text, self.pending = self.pending.split(b"\0", 1)
            message = json.loads(text)
            if wanted(message):
                if "error" in message:
                    raise RuntimeError(message["error"])
                return message

    def close(self):
        try:
            self.send("Browser.close")
        except RuntimeError:
            pass
        self.process.wait(timeout=30)


def main():
    chromium, page, width = sys.argv[1], pathlib.Path(sys.argv[2]).resolve(), int(sys.argv[3])
    with tempfile.TemporaryDirectory() as profile:
        browser = Browser([chromium, "--remote-debugging-pipe", f"--user-data-dir={profile}",
                           *sys.argv[4:], "about:blank"])
        try:
            target = browser.send("Target.createTarget", {"url": "about:blank"})["result"]["targetId"]
            session = browser.send("Target.attachToTarget",
                                   {"targetId": target, "flatten": True})["result"]["sessionId"]
            browser.send("Page.enable", session=session)
            browser.send("Emulation.setDeviceMetricsOverride",
                         {"width": width, "height": 640, "deviceScaleFactor": 1, "mobile": width < 500},
                         session=session)
            browser.send("Page.navigate", {"url": page.as_uri()}, session=session)
            browser.wait(lambda m: m.get("method") == "Page.loadEventFired" and m.get("sessionId") == session)
            result = browser.send("Runtime.evaluate",
                                  {"expression": "document.documentElement.scrollWidth", "returnByValue": True},
                                  session=session)
            print(result["result"]["result"]["value"])
        finally:
            browser.close()


if __name__ == "__main__":
    main()
