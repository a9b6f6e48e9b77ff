#!/usr/bin/env python3
"""Builds src/dict/names.dat, the scrambled list of built-in given names, from
scripts/names/given_names.txt.

Each name becomes one line "name TAB sex TAB language" in the ANSI code page (Windows-1250).
The line's bytes are multiplied by 2**WRITE_EXPONENT modulo MODULUS (a product below 256 is
kept as it is), Base64-coded and ended by CR LF; the whole file is then complemented byte by
byte against COMPLEMENT. The program undoes this with the multiplier 2**READ_EXPONENT; the two
multipliers are inverses modulo MODULUS. MODULUS and COMPLEMENT are the index file's
(src/model/Base64Coder.h); the two exponents are the name list's own (src/dict/modDict.cpp).

Usage: python3 scripts/make_names_dat.py [--check]
  --check  only verify that names.dat matches the list (exit 1 when it does not)
"""
import base64
import pathlib
import re
import sys

MODULUS = 255
READ_EXPONENT = 5
WRITE_EXPONENT = 3
COMPLEMENT = 219

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = ROOT / "scripts" / "names" / "given_names.txt"
TARGET = ROOT / "src" / "dict" / "names.dat"

LANGS = {"pl", "la", "de", "ru"}
SEXES = {"m", "k"}
NAME_RE = re.compile(r"^[^\W\d_]+$")


def mul_bytes(data: bytes, exponent: int) -> bytes:
    m = 1 << exponent
    return bytes(m * v if m * v < 256 else (m * v) % MODULUS for v in data)


def complement(data: bytes) -> bytes:
    return bytes((COMPLEMENT - v) & 0xFF for v in data)


def read_names():
    """(name, sex, lang) in file order; duplicates within one block are dropped."""
    entries, seen = [], set()
    sex = lang = None
    for lineno, raw in enumerate(SOURCE.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("@"):
            lang, sex = line[1:].split()
            if lang not in LANGS or sex not in SEXES:
                sys.exit(f"{SOURCE}:{lineno}: bad block header {line!r}")
            continue
        if lang is None:
            sys.exit(f"{SOURCE}:{lineno}: names before the first block")
        for name in line.split():
            if not NAME_RE.match(name):
                sys.exit(f"{SOURCE}:{lineno}: not a name: {name!r}")
            try:
                encoded = name.encode("cp1250")
            except UnicodeEncodeError:
                sys.exit(f"{SOURCE}:{lineno}: {name!r} has letters outside Windows-1250")
            if 0xFF in encoded:
                sys.exit(f"{SOURCE}:{lineno}: {name!r} holds byte 255, which the scrambling loses")
            key = (name, sex, lang)
            if key in seen:
                continue
            seen.add(key)
            entries.append(key)
    return entries


def build(entries) -> bytes:
    assert ((1 << READ_EXPONENT) * (1 << WRITE_EXPONENT)) % MODULUS == 1
    out = bytearray()
    for name, sex, lang in entries:
        line = f"{name}\t{sex}\t{lang}".encode("cp1250")
        out += base64.b64encode(mul_bytes(line, WRITE_EXPONENT)) + b"\r\n"
    return complement(bytes(out))


def main():
    entries = read_names()
    data = build(entries)
    counts = {}
    for _, sex, lang in entries:
        counts[(lang, sex)] = counts.get((lang, sex), 0) + 1
    summary = ", ".join(f"{lang} {sex}: {n}" for (lang, sex), n in counts.items())
    if "--check" in sys.argv[1:]:
        if not TARGET.exists() or TARGET.read_bytes() != data:
            sys.exit(f"{TARGET} is out of date; run {pathlib.Path(__file__).name}")
        print(f"{TARGET.name} is up to date: {len(entries)} names ({summary})")
        return
    TARGET.write_bytes(data)
    print(f"wrote {TARGET} with {len(entries)} names ({summary})")


if __name__ == "__main__":
    main()
