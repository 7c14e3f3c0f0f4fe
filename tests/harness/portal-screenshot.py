#!/usr/bin/env python3
"""portal-screenshot.py OUTPUT: the whole desktop as the desktop portal shows it, taken
non-interactively (org.freedesktop.portal.Screenshot) and moved to OUTPUT. Stays on the bus
until the portal answers, since the portal drops a request whose caller has gone. Exits 1
with the response code when the portal gives no picture."""
import os
import shutil
import sys
from urllib.parse import unquote, urlparse

from gi.repository import Gio, GLib

PORTAL = 'org.freedesktop.portal.Desktop'


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    token = 'reference%d' % os.getpid()
    sender = bus.get_unique_name()[1:].replace('.', '_')
    request = '/org/freedesktop/portal/desktop/request/%s/%s' % (sender, token)
    loop = GLib.MainLoop()
    answer = {}

    def responded(connection, sender, path, interface, signal, parameters):
        answer['code'], answer['results'] = parameters.unpack()
        loop.quit()

    bus.signal_subscribe(PORTAL, 'org.freedesktop.portal.Request', 'Response', request, None,
                         Gio.DBusSignalFlags.NONE, responded)
    options = {'handle_token': GLib.Variant('s', token), 'interactive': GLib.Variant('b', False)}
    bus.call_sync(PORTAL, '/org/freedesktop/portal/desktop', 'org.freedesktop.portal.Screenshot',
                  'Screenshot', GLib.Variant('(sa{sv})', ('', options)), None, 0, 30000, None)
    GLib.timeout_add_seconds(30, loop.quit)
    loop.run()
    if answer.get('code') != 0:
        print('no picture: response', answer.get('code'), file=sys.stderr)
        sys.exit(1)
    shutil.move(unquote(urlparse(answer['results']['uri']).path), sys.argv[1])


main()
