#!/usr/bin/python3
"""Closes an X11 window as a window manager's close button does.

    close-window.py TITLE [SECONDS]

Waits up to SECONDS (default 60) for a top-level window whose title contains
TITLE, then sends it WM_DELETE_WINDOW, so the program ends the way it does when
the user closes it, and again every two seconds while the window is still
there. Exits 1 when no such window appears, or none goes, in time.
"""
import sys
import time

from Xlib import X, display
from Xlib.protocol import event


def title_of(d, window):
    # The UTF-8 title first: the plain one may come as undecoded bytes.
    net = window.get_full_property(d.intern_atom("_NET_WM_NAME"), X.AnyPropertyType)
    if net is not None:
        return bytes(net.value).decode("utf-8", "replace")
    name = window.get_wm_name()
    return name.decode("latin-1") if isinstance(name, bytes) else (name or "")


def find(d, root, title):
    for child in root.query_tree().children:
        try:
            mapped = child.get_attributes().map_state == X.IsViewable
            name = title_of(d, child) if mapped else ""
        except Exception:  # the window went away meanwhile
            continue
        if mapped and title in name:
            return child
    return None


def close(d, window):
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    d.flush()


def main():
    title = sys.argv[1]
    deadline = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 60.0)
    d = display.Display()
    root = d.screen().root
    window = None
    while window is None and time.monotonic() < deadline:
        window = find(d, root, title)
        if window is None:
            time.sleep(0.2)
    if window is None:
        print(f"close-window: no window titled '{title}' appeared", file=sys.stderr)
        return 1
    # A close that reaches a program still busy starting may go unanswered, as a
    # click on a window's close button may: ask again until the window is gone.
    while time.monotonic() < deadline:
        time.sleep(2)
        if find(d, root, title) is None:
            return 0
        close(d, window)
    print(f"close-window: the window titled '{title}' did not close", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
