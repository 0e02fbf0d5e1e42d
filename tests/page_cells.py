#!/usr/bin/env python3
"""Prints, as JSON, the cells of an HTML page's two tables as a parser reads them.

For the page that museums --html writes, or the DOM that Chromium dumps of
it: {"scripts": how many script elements, "museums": [[cell, ...], ...],
"search": [...]}, a list of cells for each body row of the table of that id,
each cell's text with the references resolved.

Usage: page_cells.py FILE
"""

import html.parser
import json
import sys


class Cells(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.found = {"scripts": 0, "museums": [], "search": []}
        self.table = None
        self.in_body = False
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "script":
            self.found["scripts"] += 1
        elif tag == "table":
            self.table = dict(attrs).get("id")
        elif tag == "tbody":
            self.in_body = True
        elif tag == "tr" and self.in_body and self.table in self.found:
            self.found[self.table].append([])
        elif tag == "td" and self.in_body and self.table in self.found:
            self.cell = ""

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            self.found[self.table][-1].append(self.cell)
            self.cell = None
        elif tag == "tbody":
            self.in_body = False
        elif tag == "table":
            self.table = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


parser = Cells()
with open(sys.argv[1], encoding="utf-8") as page:
    parser.feed(page.read())
print(json.dumps(parser.found, ensure_ascii=False))
