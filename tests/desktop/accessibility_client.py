#!/usr/bin/python3
"""The editor's window read and used through AT-SPI, as a screen reader or a switch-access tool
does: every control listed with its role and Hungarian name, the current tool checked and
following a change, and "Új", a swatch and "Visszavon" pressed through their actions.

Usage: accessibility_client.py EDITOR-PID X11-WINDOW [--dump]
"""
import subprocess
import sys
import time

import pyatspi

pid, window = int(sys.argv[1]), sys.argv[2]
dump = "--dump" in sys.argv[3:]


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, check, seconds=15):
    deadline = time.monotonic() + seconds
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(0.05)


def editor_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away meanwhile
            pass
    return None


def nodes(root):
    stack = [root]
    while stack:
        node = stack.pop()
        yield node
        stack.extend(child for child in node if child is not None)


def fresh(node):
    node.clear_cache()
    return node


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def describe(node):
    states = fresh(node).getState()
    marks = [n for n, s in (("checkable", pyatspi.STATE_CHECKABLE),
                            ("checked", pyatspi.STATE_CHECKED),
                            ("focusable", pyatspi.STATE_FOCUSABLE)) if states.contains(s)]
    return "%-12s %-40r %-45r %s %s" % (node.getRoleName(), node.name, node.description,
                                       ",".join(marks), actions(node))


app = wait_for("the editor on the accessibility bus", editor_application)
frame = wait_for("the editor's window in the tree",
                 lambda: next((n for n in app if n is not None), None))
if dump:
    for node in nodes(frame):
        print(describe(node))

# Every control of the window, by role and name (a name may stand several times).
expected = {
    ("push button", "Ment"): 1, ("push button", "Megnyit"): 1,
    ("push button", "Visszavon"): 1, ("push button", "Új"): 1,
    ("push button", "Rajzceruza"): 1, ("push button", "Egyenes vonal"): 1,
    ("push button", "Üres téglalap"): 1, ("push button", "Kitöltött téglalap"): 1,
    ("push button", "Üres ellipszis"): 1, ("push button", "Kitöltött ellipszis"): 1,
    ("push button", "Kiöntő kanna"): 1,
    ("push button", "Festőszin: fekete"): 1, ("push button", "Háttérszin: fehér"): 1,
    ("canvas", "Rajzrács"): 1, ("canvas", "Alakzat a rajzrácson"): 1,
    ("image", "Rajz képe"): 9, ("image", "Maszk"): 1, ("image", "Ikon képe"): 1,
    ("image", "'X' Maszk"): 1, ("image", "Megnyitott ikon"): 1, ("image", "Megnyitott kép"): 1,
    ("image", "Előző"): 1, ("image", "Eszköz: Rajzceruza"): 1,
    ("label", "Festőszin"): 1, ("label", "Háttérszin"): 1, ("label", "Eszköz"): 1,
    ("label", "BMP"): 1, ("label", "Maszk"): 1, ("label", "Ikon"): 1, ("label", "Előző"): 1,
    ("label", "Vexal 1.0-ás Ikon-szerkesztője - icondraw.example.org"): 1,
    ("panel", "Előnézet"): 1, ("panel", "Eszközök"): 1, ("panel", "Paletta"): 1,
}
for colour in ("fekete", "bordó", "zöld", "olajzöld", "sötétkék", "lila", "kékeszöld", "szürke",
               "ezüstszürke", "piros", "világoszöld", "sárga", "kék", "bíbor", "ciánkék",
               "fehér"):
    expected[("push button", colour)] = 1
found = {}
by_name = {}
for node in nodes(frame):
    key = (node.getRoleName(), node.name)
    found[key] = found.get(key, 0) + 1
    by_name.setdefault(node.name, []).append(node)
for key, count in expected.items():
    if found.get(key, 0) != count:
        fail("expected %d of %r, found %d" % (count, key, found.get(key, 0)))
# Nothing else but Qt's own frame, scroll area and scroll bars: no control is a nameless filler.
others = [describe(n) for n in nodes(frame)
          if (n.getRoleName(), n.name) not in expected and n.getRoleName() not in ("filler",
                                                                                    "scroll bar")]
if others:
    fail("controls not expected:\n" + "\n".join(others))
if sum(found.get(key, 0) for key in expected) != sum(expected.values()):
    fail("a control stands more often than expected")
fillers = [n for n in nodes(frame) if n.getRoleName() == "filler"]
if len(fillers) > 7:
    fail("%d fillers: the controls should have roles of their own" % len(fillers))


def one(role, name):
    matches = [n for n in by_name.get(name, []) if n.getRoleName() == role]
    if len(matches) != 1:
        fail("expected one %s %r" % (role, name))
    return matches[0]


# Hints come through as descriptions; the speed buttons never take focus.
new = one("push button", "Új")
if new.description != "Jelenlegi ikon törlése":
    fail("Új's description is %r" % new.description)
for name in ("Ment", "Megnyit", "Visszavon", "Új", "Rajzceruza"):
    if one("push button", name).getState().contains(pyatspi.STATE_FOCUSABLE):
        fail(name + " takes focus")


def press(node):
    names = actions(node)
    if "Press" not in names:
        fail("%r has no Press action: %r" % (node.name, names))
    node.queryAction().doAction(names.index("Press"))


tools = ["Rajzceruza", "Egyenes vonal", "Üres téglalap", "Kitöltött téglalap", "Üres ellipszis",
         "Kitöltött ellipszis", "Kiöntő kanna"]


def checked_tools():
    result = []
    for name in tools:
        state = fresh(one("push button", name)).getState()
        if state.contains(pyatspi.STATE_CHECKED):
            result.append(name)
    return result


if checked_tools() != ["Rajzceruza"]:
    fail("checked at start: %r" % checked_tools())
press(one("push button", "Kitöltött ellipszis"))
wait_for("the filled ellipse checked", lambda: checked_tools() == ["Kitöltött ellipszis"])
press(one("push button", "Rajzceruza"))
wait_for("the pencil checked again", lambda: checked_tools() == ["Rajzceruza"])

# A swatch's action makes its colour the paint colour, read off the paint colour's swatch.
paint = one("push button", "Festőszin: fekete")
press(one("push button", "piros"))
wait_for("the paint colour red", lambda: fresh(paint).name == "Festőszin: piros")

# One cell painted with a real click on the grid, then New and Undo through their actions.
grid = one("canvas", "Rajzrács")


def painted():
    text = fresh(grid).description
    prefix, suffix = "32 × 32 cella, ebből ", " nem háttérszinű"
    if not (text.startswith(prefix) and text.endswith(suffix)):
        fail("the grid's description is %r" % text)
    return int(text[len(prefix):-len(suffix)])


if painted() != 0:
    fail("painted cells at start: %d" % painted())
box = grid.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
subprocess.run(["xdotool", "mousemove", str(box.x + 4), str(box.y + 4), "click", "1"],
               check=True)
wait_for("one painted cell", lambda: painted() == 1)
press(new)
wait_for("New to clear the drawing", lambda: painted() == 0)
press(one("push button", "Visszavon"))
wait_for("Undo to bring the cell back", lambda: painted() == 1)
print("accessibility: %d nodes, every control named; tools, swatch, Új and Visszavon work"
      % sum(1 for _ in nodes(frame)))
