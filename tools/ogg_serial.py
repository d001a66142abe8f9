"""Gives an OGG file a fixed stream serial number. libsndfile's encoder picks a random serial for
each file, so without this the same song would encode to different bytes on every run and the
committed file could not be checked against its generator."""
import struct

FIXED_SERIAL = 0x4B565354  # any constant will do; "KVST"


def _crc_table():
    table = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
        table.append(r & 0xFFFFFFFF)
    return table


_TABLE = _crc_table()


def _page_crc(data):
    crc = 0
    for b in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ _TABLE[((crc >> 24) & 0xFF) ^ b]
    return crc


def set_serial(path, serial=FIXED_SERIAL):
    """Rewrites every page of a single-stream OGG file with `serial` and its page checksum."""
    data = bytearray(open(path, "rb").read())
    pos = 0
    while pos < len(data):
        if data[pos:pos + 4] != b"OggS":
            raise ValueError(f"{path}: no OGG page at byte {pos}")
        segments = data[pos + 26]
        body = sum(data[pos + 27:pos + 27 + segments])
        end = pos + 27 + segments + body
        struct.pack_into("<I", data, pos + 14, serial)
        struct.pack_into("<I", data, pos + 22, 0)
        struct.pack_into("<I", data, pos + 22, _page_crc(data[pos:end]))
        pos = end
    open(path, "wb").write(bytes(data))
