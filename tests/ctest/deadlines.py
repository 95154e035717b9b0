#!/usr/bin/env python3
"""Every CTest test of the build has a deadline (TIMEOUT), so that a test that hangs fails
instead of holding the run; a test added without one is named here."""
import json
import subprocess
import sys

build = sys.argv[1]
listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                         capture_output=True, text=True, timeout=120).stdout
tests = json.loads(listing)["tests"]
missing = [test["name"] for test in tests
           if not any(p["name"] == "TIMEOUT" and float(p["value"]) > 0
                      for p in test.get("properties", []))]
if not tests:
    sys.exit("no tests listed")
for name in missing:
    print("no TIMEOUT:", name)
print(f"{len(tests)} tests, {len(missing)} without a deadline")
sys.exit(1 if missing else 0)
