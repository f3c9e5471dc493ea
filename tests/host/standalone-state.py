#!/usr/bin/env python3
"""Prints a parameter's value from the state the standalone app saved in its settings file.

    standalone-state.py <Braidmix.settings> <parameter id> [digits]

The settings file is a properties file whose "filterState" value holds the plug-in's state in
base64: a four-byte magic number, the XML's length and the XML (the state document)."""

import base64
import struct
import sys
import xml.etree.ElementTree as ET


def main():
    settings, parameter = sys.argv[1], sys.argv[2]
    digits = int(sys.argv[3]) if len(sys.argv) > 3 else 6
    properties = ET.parse(settings).getroot()
    encoded = next(v.get("val") for v in properties.iter("VALUE") if v.get("name") == "filterState")
    # JUCE's MemoryBlock::toBase64Encoding: "<size>.<base64 of its own alphabet>".
    size, text = encoded.split(".", 1)
    data = decode_juce_base64(text, int(size))
    magic, length = struct.unpack("<II", data[:8])
    if magic != 0x21324356:
        sys.exit("not a state: magic %#x" % magic)
    document = ET.fromstring(data[8 : 8 + length].rstrip(b"\0"))
    for element in document.iter():
        if element.get("id") == parameter:
            print(round(float(element.get("value")), digits))
            return
    sys.exit("no parameter " + parameter)


def decode_juce_base64(text, size):
    # JUCE's alphabet: ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+", six
    # bits a character, least significant bits first.
    alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    out = bytearray(size)
    bit = 0
    for ch in text:
        value = alphabet.index(ch)
        for b in range(6):
            if value & (1 << b) and bit < size * 8:
                out[bit // 8] |= 1 << (bit % 8)
            bit += 1
    return bytes(out)


if __name__ == "__main__":
    main()
