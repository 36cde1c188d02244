#!/usr/bin/env python3
"""Writes the hand-made seeds of both fuzz targets into corpus/<target>/.

Each seed is a short, valid conversation that reaches one part of the code,
so the fuzzer starts from every command, depth and kind of input event instead of having to
find them by chance. Run it from anywhere; it rewrites only the seed-* files.
"""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
DEPTHS = (1, 4, 8, 16, 24, 32)

# Input event codes of the four kinds the device takes.
KEY_CODES = (0x0100, 0x0101, 0x0104, 0x0105)
POINTER_CODES = (0x0200, 0x0201, 0x0202, 0x0203, 0x040A, 0x040B)
CHARACTER_CODE = 0x0286
WINDOW_CODES = (0x0464, 0x0465, 0x0466, 0x0467, 0x0468, 0x0469)


def frame_request(bits, output_bits=0, compress=0, delta=0, new_reference=0):
    return b"B" + struct.pack("<I5i", 20, bits, output_bits, compress, delta, new_reference)


def input_event(code, wparam=0, x=0, y=0, down_x=0, down_y=0):
    return b"C" + struct.pack("<IIHHii", code, wparam, x, y, down_x, down_y)


def command_loop_seeds():
    seeds = {"seed-A": b"A"}
    for bits in DEPTHS:
        seeds[f"seed-B-{bits}"] = b"".join(
            frame_request(bits, compress=c, delta=d, new_reference=n)
            for n, d, c in ((1, 1, 1), (0, 1, 1), (0, 1, 0), (0, 0, 1), (0, 0, 0), (1, 0, 0)))
    seeds["seed-B-24-output-bits"] = b"".join(
        frame_request(24, output_bits=o, compress=1) for o in (1, 2, 4, 8, 24, -4, 3))
    seeds["seed-B-grey"] = b"".join(frame_request(bits, output_bits=-1) for bits in (1, 4, 8))
    seeds["seed-B-bad-depth"] = frame_request(12) + frame_request(0) + frame_request(-16)
    seeds["seed-B-lengths"] = (b"B" + struct.pack("<I", 8) + struct.pack("<2i", 16, 0) +
                               b"B" + struct.pack("<I", 40) + bytes(40) + b"B" + struct.pack("<I", 0))
    seeds["seed-C-key"] = b"".join(input_event(code, wparam=0x41) for code in KEY_CODES)
    seeds["seed-C-pointer"] = b"".join(input_event(code, x=20000, y=30000) for code in POINTER_CODES)
    seeds["seed-C-character"] = input_event(CHARACTER_CODE, wparam=0x41 << 8) + input_event(
        CHARACTER_CODE, wparam=0xC3B6)
    seeds["seed-C-window"] = b"".join(
        input_event(code, x=20, y=12, down_x=5, down_y=5) for code in WINDOW_CODES)
    seeds["seed-session"] = (b"A" + frame_request(16, compress=1, delta=1, new_reference=1) +
                             input_event(0x040A, x=32768, y=32768) +
                             frame_request(16, compress=1, delta=1) + b"?")
    return seeds


def bitmap(width, height, bits, grey=False):
    entries = {1: 2, 4: 16, 8: 256}.get(bits, 0)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, 0, 0, 0, 0, 0)
    if entries:
        table = b"".join(
            struct.pack("<4B", v, v, v, 0) if grey else struct.pack("<4B", v, 255 - v, (v * 7) & 255, 0)
            for v in (i * 255 // (entries - 1) for i in range(entries)))
    else:
        table = bytes(4)
    stride = (width * bits + 31) // 32 * 4
    rows = bytes((i * 37 + 11) & 255 for i in range(stride * height))
    return header + table + rows


def compress(data, unit):
    """Run tokens for repeated units, literal tokens for the rest."""
    out = bytearray()
    literal = bytearray()

    def flush():
        while literal:
            chunk = literal[:4096]
            del literal[:4096]
            out.extend(struct.pack(">h", -len(chunk)) + chunk)

    pos = 0
    while pos < len(data):
        value = data[pos:pos + unit]
        count = 1
        while (count < 4096 and data[pos + count * unit:pos + (count + 1) * unit] == value
               and len(value) == unit):
            count += 1
        if count >= 3:
            flush()
            out.extend(struct.pack(">h", count) + value)
            pos += count * unit
        else:
            literal.extend(data[pos:pos + unit])
            pos += unit
    flush()
    return bytes(out)


def reply(data, bits, output_bits=0, compressed=0, delta=0, new_reference=0):
    # The target picks the bit count by its index among the depths.
    flags = compressed | delta << 1 | new_reference << 2
    return struct.pack(">BbBH", DEPTHS.index(bits), output_bits, flags, len(data)) + data


def decoder_seeds():
    width, height = 9, 5
    seeds = {}
    for index, bits in enumerate(DEPTHS):
        frame = bitmap(width, height, bits)
        unit = max(1, min(4, bits // 8))
        # A whole frame, then the same compressed as a new reference.
        seeds[f"seed-{bits}-whole"] = bytes((width, height, index)) + reply(frame, bits)
        seeds[f"seed-{bits}-compressed"] = bytes((width, height, index)) + reply(
            compress(frame, unit), bits, output_bits=bits if bits == 24 else 0, compressed=1, new_reference=1)
        # A stored frame of the screen, then a compressed difference that changes a few pixel bytes
        # and an empty one that leaves it alone.
        stored_size = len(bitmap(width, height, bits))
        change = bytearray(stored_size)
        change[-3:] = b"\x5a\xa5\xff"
        seeds[f"seed-{bits}-difference"] = bytes((width, height, 0x80 | index)) + reply(
            compress(bytes(change), unit), bits, output_bits=bits if bits == 24 else 0, compressed=1,
            delta=1) + reply(b"", bits, delta=1)
    for bits in (1, 4, 8):
        seeds[f"seed-{bits}-grey"] = bytes((width, height, 0)) + reply(bitmap(width, height, bits, grey=True), bits,
                                                                       output_bits=-1)
    for output_bits in (1, 4, 8):
        frame = bitmap(width, height, output_bits)
        seeds[f"seed-24-to-{output_bits}"] = bytes((width, height, 4)) + reply(
            compress(frame, max(1, output_bits // 8)), 24, output_bits=output_bits, compressed=1, new_reference=1)
    return seeds


def write(target, seeds):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob("seed-*"):
        old.unlink()
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


write("fuzz_command_loop", command_loop_seeds())
write("fuzz_frame_decoder", decoder_seeds())
