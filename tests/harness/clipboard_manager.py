#!/usr/bin/python3
"""A clipboard manager for the tests, on the display in $DISPLAY.

It owns CLIPBOARD_MANAGER. A program that asks it to convert SAVE_TARGETS before it ends
gets its clipboard fetched target by target, large ones by incremental transfer (INCR);
the manager then takes the CLIPBOARD selection, answers, and serves what it saved to any
reader, again in pieces where a target is large. It prints "ready" once it owns
CLIPBOARD_MANAGER, and one line per target it fetched: "saved TARGET BYTES" or
"refused TARGET".
"""

import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event

# python-xlib sends no big requests: a request holds at most 256 KB.
CHUNK = 64 * 1024
NOT_SAVED = {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE"}


class Manager:
    def __init__(self):
        self.d = display.Display()
        self.window = self.d.screen().root.create_window(
            0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
        self.atom = self.d.intern_atom
        self.incoming = self.atom("_TEST_MANAGER_INCOMING")
        self.saved = {}      # target atom -> (type atom, format, bytes)
        self.sending = {}    # (requestor id, property) -> remaining bytes of an INCR answer
        self.pending = []    # events that came while a fetch waited for its own

    def name(self, atom):
        return self.d.get_atom_name(atom)

    def timestamp(self):
        self.window.change_property(self.incoming, Xatom.STRING, 8, b"")
        ev = self.wait(lambda e: e.type == X.PropertyNotify and e.window == self.window)
        return ev.time

    def wait(self, matches):
        while True:
            ev = self.d.next_event()
            if matches(ev):
                return ev
            self.pending.append(ev)

    def take(self, selection):
        self.window.set_selection_owner(selection, self.timestamp())
        return self.d.get_selection_owner(selection) == self.window

    # Fetching from the program that hands its clipboard over.

    def fetch(self, target):
        self.window.convert_selection(self.atom("CLIPBOARD"), target, self.incoming, X.CurrentTime)
        notify = self.wait(lambda e: e.type == X.SelectionNotify and e.requestor == self.window)
        if notify.property == X.NONE:
            return None
        reply = self.window.get_full_property(self.incoming, X.AnyPropertyType)
        self.window.delete_property(self.incoming)
        if reply is None:
            return None
        if reply.property_type != self.atom("INCR"):
            return reply.property_type, reply.format, self.as_bytes(reply)
        return self.fetch_in_pieces()

    def fetch_in_pieces(self):
        data, kind, fmt = bytearray(), X.NONE, 8
        while True:
            self.wait(lambda e: e.type == X.PropertyNotify and e.window == self.window
                      and e.atom == self.incoming and e.state == X.PropertyNewValue)
            piece = self.window.get_full_property(self.incoming, X.AnyPropertyType)
            self.window.delete_property(self.incoming)
            if piece is None or len(piece.value) == 0:
                return kind, fmt, bytes(data)
            kind, fmt = piece.property_type, piece.format
            data += self.as_bytes(piece)

    @staticmethod
    def as_bytes(reply):
        if reply.format == 8:
            return bytes(reply.value)
        return b"".join(int(v).to_bytes(reply.format // 8, sys.byteorder) for v in reply.value)

    def save(self, request):
        targets = self.fetch(self.atom("TARGETS"))
        self.saved = {}
        if targets is not None:
            count = len(targets[2]) // 4
            for i in range(count):
                target = int.from_bytes(targets[2][4 * i:4 * i + 4], sys.byteorder)
                name = self.name(target)
                if name in NOT_SAVED:
                    continue
                got = self.fetch(target)
                if got is None:
                    print("refused", name, flush=True)
                else:
                    self.saved[target] = got
                    print("saved", name, len(got[2]), flush=True)
        # Owner before the answer, so that the clipboard is never without one once the
        # program ends.
        if self.saved:
            self.take(self.atom("CLIPBOARD"))
        self.answer(request, request.property if self.saved else X.NONE)

    # Serving what was saved.

    def serve(self, request):
        requestor, prop = request.requestor, request.property or request.target
        if request.target == self.atom("TARGETS"):
            atoms = [self.atom("TARGETS")] + list(self.saved)
            requestor.change_property(prop, Xatom.ATOM, 32, atoms)
        elif request.target in self.saved:
            kind, fmt, data = self.saved[request.target]
            if len(data) > CHUNK:
                requestor.change_attributes(event_mask=X.PropertyChangeMask)
                requestor.change_property(prop, self.atom("INCR"), 32, [len(data)])
                self.sending[(requestor.id, prop)] = (kind, fmt, data)
            else:
                requestor.change_property(prop, kind, fmt, self.values(fmt, data))
        else:
            prop = X.NONE
        self.answer(request, prop)

    def next_piece(self, ev):
        key = (ev.window.id, ev.atom)
        if ev.state != X.PropertyDelete or key not in self.sending:
            return
        kind, fmt, data = self.sending[key]
        piece, rest = data[:CHUNK], data[CHUNK:]
        ev.window.change_property(ev.atom, kind, fmt, self.values(fmt, piece))
        if piece:
            self.sending[key] = (kind, fmt, rest)
        else:
            del self.sending[key]

    @staticmethod
    def values(fmt, data):
        if fmt == 8:
            return data
        size = fmt // 8
        return [int.from_bytes(data[i:i + size], sys.byteorder) for i in range(0, len(data), size)]

    def answer(self, request, prop):
        notify = event.SelectionNotify(time=request.time, requestor=request.requestor,
                                       selection=request.selection, target=request.target,
                                       property=prop)
        request.requestor.send_event(notify)
        self.d.flush()

    def handle(self, ev):
        if ev.type == X.SelectionRequest:
            if ev.selection == self.atom("CLIPBOARD_MANAGER"):
                if ev.target == self.atom("SAVE_TARGETS"):
                    self.save(ev)
                else:
                    self.answer(ev, X.NONE)
            else:
                self.serve(ev)
        elif ev.type == X.PropertyNotify and ev.window != self.window:
            self.next_piece(ev)

    def run(self):
        if not self.take(self.atom("CLIPBOARD_MANAGER")):
            print("CLIPBOARD_MANAGER is taken", file=sys.stderr, flush=True)
            return 1
        print("ready", flush=True)
        while True:
            ev = self.pending.pop(0) if self.pending else self.d.next_event()
            self.handle(ev)


if __name__ == "__main__":
    sys.exit(Manager().run())
