#!/usr/bin/python3
# A screen reader's view of a program over the accessibility bus, through the AT-SPI library as
# Orca uses it. It listens for the text events from the start; then every line on stdin is a
# JSON command and every answer one JSON line on stdout:
#   {"cmd": "find", "pid": N, "frame": TITLE}  the first text object in that window of that
#                                              process becomes the target; answers the window's
#                                              objects (role, name, showing) and the target's
#   {"cmd": "state"}                           the target's text, caret and selections
#   {"cmd": "events"}                          the events heard since the last time
#   {"cmd": "settext", "text": T}              sets the target's text through EditableText
import json
import os
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

EVENTS = ("object:text-changed:insert", "object:text-changed:delete", "object:text-caret-moved",
          "object:text-selection-changed", "object:state-changed:focused")
heard = []
target = None


def on_event(e):
    data = e.any_data if isinstance(e.any_data, str) else None
    role = e.source.get_role_name() if e.source else ""
    heard.append({"type": e.type, "detail1": e.detail1, "detail2": e.detail2, "text": data, "role": role})


def describe(obj):
    states = obj.get_state_set()
    return {"role": obj.get_role_name(), "name": obj.get_name() or "",
            "showing": states.contains(Atspi.StateType.SHOWING),
            "states": sorted(s.value_nick for s in states.get_states())}


def walk(obj, out):
    for i in range(obj.get_child_count()):
        child = obj.get_child_at_index(i)
        if child is None:
            continue
        out.append(child)
        walk(child, out)


def find(pid, frame):
    global target
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is None or window.get_name() != frame:
                continue
            objects = []
            walk(window, objects)
            texts = [o for o in objects if o.get_role_name() == "text"]
            target = texts[0] if texts else None
            return {"found": target is not None, "objects": [describe(o) for o in objects],
                    "target": describe(target) if target else None}
    return {"found": False, "objects": [], "target": None}


def state():
    count = Atspi.Text.get_character_count(target)
    selections = []
    for i in range(Atspi.Text.get_n_selections(target)):
        r = Atspi.Text.get_selection(target, i)
        selections.append([r.start_offset, r.end_offset])
    return {"text": Atspi.Text.get_text(target, 0, count), "count": count,
            "caret": Atspi.Text.get_caret_offset(target), "selections": selections}


def events():
    # A call to the program first: its reply comes after every event it sent before, and those
    # are then waiting to be dispatched.
    if target is not None:
        Atspi.Text.get_caret_offset(target)
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass
    out = list(heard)
    heard.clear()
    return {"events": out}


def answer(line):
    command = json.loads(line)
    cmd = command["cmd"]
    if cmd == "find":
        return find(command["pid"], command["frame"])
    if cmd == "state":
        return state()
    if cmd == "events":
        return events()
    if cmd == "settext":
        return {"done": Atspi.EditableText.set_text_contents(target, command["text"])}
    return {"error": "unknown command " + cmd}


pending = b""


def on_input(fd, condition):
    global pending
    data = os.read(fd, 65536)
    if not data:
        loop.quit()
        return False
    pending += data
    while b"\n" in pending:
        line, pending = pending.split(b"\n", 1)
        try:
            reply = answer(line.decode())
        except Exception as e:  # the test shows what went wrong
            reply = {"error": repr(e)}
        sys.stdout.write(json.dumps(reply) + "\n")
        sys.stdout.flush()
    return True


listener = Atspi.EventListener.new(on_event)
for kind in EVENTS:
    listener.register(kind)
loop = GLib.MainLoop()
GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, on_input)
# The desktop answers only once the accessibility bus is up.
print(json.dumps({"ready": Atspi.get_desktop(0) is not None}), flush=True)
loop.run()
