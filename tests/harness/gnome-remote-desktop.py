#!/usr/bin/env python3
"""gnome-remote-desktop.py READY_FILE [CHORD...]: a remote-desktop session of GNOME Shell
(org.gnome.Mutter.RemoteDesktop) that gives the headless seat its virtual keyboard, so that
Wayland clients such as wl-paste find one. Presses each CHORD (evdev key codes joined by
'+', such as 29+99 for Ctrl+Print) as a real key press, writes READY_FILE, and keeps the
session until it is ended by a signal. Shift is pressed first: the virtual keyboard joins
the seat with its first key press."""
import signal
import sys
import time

from gi.repository import Gio, GLib

SERVICE = 'org.gnome.Mutter.RemoteDesktop'
SESSION = 'org.gnome.Mutter.RemoteDesktop.Session'


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(path, interface, method, signature=None, args=None):
        parameters = GLib.Variant(signature, args) if signature else None
        return bus.call_sync(SERVICE, path, interface, method, parameters, None, 0, 5000, None)

    session = call('/org/gnome/Mutter/RemoteDesktop', SERVICE, 'CreateSession').unpack()[0]
    call(session, SESSION, 'Start')

    def key(code, pressed):
        call(session, SESSION, 'NotifyKeyboardKeycode', '(ub)', (code, pressed))

    # The virtual keyboard joins the seat at its first key press.
    for chord in ['42'] + sys.argv[2:]:
        codes = [int(code) for code in chord.split('+')]
        for code in codes:
            key(code, True)
        for code in reversed(codes):
            key(code, False)
    with open(sys.argv[1], 'w') as ready:
        ready.write('ready\n')
    loop = GLib.MainLoop()
    for signum in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signum, loop.quit)
    loop.run()
    call(session, SESSION, 'Stop')


main()
