#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

The targets read their inputs with libFuzzer's FuzzedDataProvider: numbers and choices
from the end of the input (the first one taken from the last byte), the text or pixels
from the front. Input below builds such an input from the values a seed should give.
"""
import hashlib
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
MAX_SIDE = 2048
MAX_PIXELS = 1 << 17


class Input:
    def __init__(self):
        self.tail = []  # values in the order the target takes them

    def integer(self, value, low, high):
        span = high - low
        offset = value - low
        count = 0
        while count < 8 and (span >> (8 * count)) > 0:
            count += 1
        # The first byte taken becomes the highest.
        for shift in reversed(range(count)):
            self.tail.append((offset >> (8 * shift)) & 0xFF)
        return self

    def boolean(self, value):
        self.tail.append(1 if value else 0)
        return self

    def build(self, front=b""):
        return bytes(front) + bytes(reversed(self.tail))


def picture(inp, width, height, pixels):
    inp.integer(width, 1, MAX_SIDE)
    inp.integer(height, 1, max(1, MAX_PIXELS // width))
    return inp.build(pixels)


def red_on_blue():
    return bytes([0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 0, 255, 0, 0, 7])


def noise(count, seed):
    return random.Random(seed).randbytes(count)


PICTURES = [
    (1, 1, b""),
    (6, 5, red_on_blue()),
    (MAX_SIDE, 1, noise(64, 1)),
    (1, MAX_PIXELS, noise(16, 2)),
    (17, 13, noise(17 * 13 * 4, 3)),
    (333, 257, noise(1024, 4)),
    (512, 512, bytes(range(256)) * 4),
]


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for data in seeds:
        name = hashlib.sha1(data).hexdigest()[:16]
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def update_reply_seeds():
    seeds = []
    bodies = [b"-", b"http://www.pelimond.example/download/pmds-2.02.exe", b"- ", b"",
              b"https://www.pelimond.example/", b"http://user@host/", b"http://h:65536/",
              b"http://h/%4", b"http://h/a b", b"<html>Moved</html>"]
    for body in bodies:
        seeds.append(Input().integer(0, 0, 2).boolean(True).integer(200, 100, 599)
                     .boolean(False).build(body))
    for status in (204, 302, 401, 404, 407, 500):
        seeds.append(Input().integer(0, 0, 2).boolean(True).integer(status, 100, 599)
                     .boolean(False).build(b"-"))
    seeds.append(Input().integer(0, 0, 2).boolean(True).integer(200, 100, 599)
                 .boolean(True).build(b"-"))
    seeds.append(Input().integer(1, 0, 2).build())
    seeds.append(Input().integer(2, 0, 2).build())
    return seeds


def download_address_seeds():
    return [b"http://www.pelimond.example/download/pmds.exe", b"http://10.0.0.1:8080/a?b=c#d",
            b"http://h/%41%zz", b"http://-h/", b"http://h./", b"http://user:pw@h/",
            b"http://h:0/", b"javascript:alert(1)", b"http://h/\x7f", b"http://h/\xc3\xa9",
            b"http://h/a\nb", b"http://[::1]/", b"http://a..b/"]


def hand_over_seeds():
    seeds = []
    for text, piece in [(b"show\n", 5), (b"show\n", 1), (b"sh", 2), (b"show\n\n", 6),
                        (b"hide\n", 5), (b"shoW\n", 3), (b"x" * 4000, 64),
                        (b"capture screen\n", 15), (b"capture window\n", 4),
                        (b"capture active\n", 1), (b"capture act", 11),
                        (b"capture screen\nshow\n", 20), (b"capture\n", 8)]:
        inp = Input()
        for _ in range(max(1, (len(text) + piece - 1) // piece)):
            inp.integer(piece, 1, 64)
        seeds.append(inp.build(text))
    return seeds


def png_seeds():
    seeds = [picture(Input().boolean(False), *p) for p in PICTURES]
    for level, pieces, threads, idat in [(7, 0, 1, 65535), (0, 1024, 4, 0), (9, 4096, 2, 1 << 20),
                                         (1, 100003, 3, 70000)]:
        inp = Input().boolean(True).integer(level, 0, 9).boolean(pieces == 0)
        if pieces:
            inp.integer(pieces, 64, 1 << 18)
        inp.integer(threads, 1, 4).integer(idat, 0, 1 << 20)
        seeds.append(picture(inp, 333, 257, noise(4096, level)))
    return seeds


def main():
    write("update_reply_fuzzer", update_reply_seeds())
    write("download_address_fuzzer", download_address_seeds())
    write("hand_over_message_fuzzer", hand_over_seeds())
    write("png_round_trip_fuzzer", png_seeds())
    for target in ("jpeg_round_trip_fuzzer", "bmp_round_trip_fuzzer"):
        write(target, [picture(Input(), *p) for p in PICTURES])


if __name__ == "__main__":
    main()
