#!/usr/bin/env python3
"""Rewrites CSV files with CR LF row ends and no trailing empty line (the only dialect
the game's reader accepts). Usage: crlf.py FILE..."""
import sys

for path in sys.argv[1:]:
    with open(path, "rb") as f:
        data = f.read()
    lines = data.replace(b"\r\n", b"\n").replace(b"\r", b"\n").split(b"\n")
    while lines and lines[-1] == b"":
        lines.pop()
    with open(path, "wb") as f:
        f.write(b"\r\n".join(lines) + b"\r\n")
