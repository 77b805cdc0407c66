#!/usr/bin/env python3
"""What the page's program holds, by library and source file: its functions' code and its data,
each part's bytes as they lie and brotli'd on their own (tools/web.sh size).

    wasm_size.py PROGRAM.wasm LINKER.map [N]

PROGRAM.wasm is the program linked with its functions' names (--profiling-funcs), LINKER.map the
linker's map of the same link (wasm-ld --Map): it names the object, and so the library, each
function and each piece of data came from. N is how many source files and data items to list
(30). A part brotli'd alone packs a little worse than within the whole file, so the shares are
what to compare; their sum comes within a few per cent of the file's own brotli form."""

import collections
import re
import subprocess
import sys


def leb128(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def read_program(path):
    """The functions (name, body) and the memory the data segments fill."""
    data = open(path, "rb").read()
    at, names, bodies, imported, segments = 8, {}, [], 0, []
    while at < len(data):
        section = data[at]
        size, at = leb128(data, at + 1)
        body, at = data[at:at + size], at + size
        if section == 0:  # custom: the name section's function names
            length, i = leb128(body, 0)
            if body[i:i + length] != b"name":
                continue
            i += length
            while i < len(body):
                kind, (length, i) = body[i], leb128(body, i + 1)
                end = i + length
                if kind == 1:
                    count, i = leb128(body, i)
                    for _ in range(count):
                        index, i = leb128(body, i)
                        length, i = leb128(body, i)
                        names[index] = body[i:i + length].decode("utf-8", "replace")
                        i += length
                i = end
        elif section == 2:  # imports: functions imported come first in the numbering
            count, i = leb128(body, 0)
            for _ in range(count):
                for _ in range(2):
                    length, i = leb128(body, i)
                    i += length
                kind, i = body[i], i + 1
                if kind == 0:
                    imported += 1
                    _, i = leb128(body, i)
                elif kind in (1, 2):
                    i += kind == 1
                    flags, i = leb128(body, i)
                    _, i = leb128(body, i)
                    if flags & 1:
                        _, i = leb128(body, i)
                else:
                    i += 2
        elif section == 10:  # code
            count, i = leb128(body, 0)
            for n in range(count):
                length, i = leb128(body, i)
                bodies.append((imported + n, body[i:i + length]))
                i += length
        elif section == 11:  # data: active segments at a constant address
            count, i = leb128(body, 0)
            for _ in range(count):
                flags, i = leb128(body, i)
                if flags == 2:
                    _, i = leb128(body, i)
                offset, i = leb128(body, i + 1)
                length, i = leb128(body, i + 1)
                segments.append((offset, body[i:i + length]))
                i += length
    memory = bytearray(max((o + len(s) for o, s in segments), default=0))
    for offset, segment in segments:
        memory[offset:offset + len(segment)] = segment
    # The name section comes after the code.
    return [(names.get(index, ""), body) for index, body in bodies], bytes(memory)


def read_map(path):
    """Each function's object by its name, and each piece of data's address, size, object and
    name."""
    entry = re.compile(r"^\s+(\S+)\s+[0-9a-f]+\s+([0-9a-f]+)\s{9}(\S.*):\((.*)\)$")
    symbol = re.compile(r"^\s+\S+\s+\S+\s+\S+\s+(.*)$")
    header = re.compile(r"^\s+\S+\s+[0-9a-f]+\s+[0-9a-f]+ ([A-Z]+)")
    lines = open(path, errors="replace").read().split("\n")
    functions, data, section = {}, [], None
    for n, line in enumerate(lines):
        found = header.match(line)
        if found:
            section = found.group(1)
            continue
        found = entry.match(line)
        if not found:
            continue
        address, size, origin = found.group(1), int(found.group(2), 16), found.group(3)
        following = lines[n + 1] if n + 1 < len(lines) else ""
        name = symbol.match(following)
        name = name.group(1) if name and not entry.match(following) else found.group(4)
        if section == "CODE":
            functions.setdefault(name, origin)
        elif section == "DATA" and address != "-":
            data.append((int(address, 16), size, origin, name))
    return functions, data


def part_of(origin):
    """(library, source file) of an object the map names."""
    found = re.match(r"(?:.*/)?([^/(]+)\.a\(([^)]+)\)$", origin)
    if found:
        library, member = found.groups()
        if library.startswith("libQt6Bundled"):
            library = library[len("libQt6Bundled"):]
        elif library.startswith("libQt6"):
            library = "Qt" + library[len("libQt6"):]
        elif "/sysroot/" in origin:
            library = "emscripten: " + library
        return library, member
    found = re.search(r"/objects-Release/([^/]+)/", origin)
    if found:  # Qt's resources, linked as objects
        return "Qt " + found.group(1), origin.rsplit("/", 1)[-1]
    if origin.startswith("CMakeFiles/"):
        return "the program", origin.rsplit("/", 1)[-1]
    return "other", origin


def brotli(data):
    if not data:
        return 0
    return len(subprocess.run(["brotli", "-q", "11", "-c"], input=data, capture_output=True,
                              check=True).stdout)


def main():
    program, linker_map = sys.argv[1], sys.argv[2]
    listed = int(sys.argv[3]) if len(sys.argv) > 3 else 30
    bodies, memory = read_program(program)
    functions, data = read_map(linker_map)
    code, held = collections.defaultdict(list), collections.defaultdict(list)
    for name, body in bodies:
        code[part_of(functions.get(name, "other"))].append(body)
    for address, size, origin, name in data:
        piece = memory[address:address + size]
        if piece.strip(b"\0"):  # zeros are not in the file
            held[part_of(origin)].append(piece)

    # In one order, so that every run packs the same bytes.
    parts = {key: (b"".join(code.get(key, [])), b"".join(held.get(key, [])))
             for key in sorted(set(code) | set(held))}
    libraries = collections.defaultdict(lambda: [b"", b""])
    for (library, _), (functions_code, data_bytes) in parts.items():
        libraries[library][0] += functions_code
        libraries[library][1] += data_bytes

    def sizes(functions_code, data_bytes):
        return len(functions_code), brotli(functions_code), len(data_bytes), brotli(data_bytes)

    def row(label, measured):
        return "%-34s %9d %9d %9d %9d" % ((label[:34],) + measured)

    heading = "%-34s %9s %9s %9s %9s" % ("", "code", "brotli", "data", "brotli")
    print(heading.replace(" " * 34, "%-34s" % "library", 1))
    measured = {library: sizes(*parts) for library, parts in libraries.items()}
    for library in sorted(measured, key=lambda library: -(measured[library][1]
                                                           + measured[library][3])):
        print(row(library, measured[library]))
    print("%-34s %19d %19d" % ("all (brotli of the parts)",
                               sum(code for _, code, _, _ in measured.values()),
                               sum(data for _, _, _, data in measured.values())))

    print("\n" + heading.replace(" " * 34, "%-34s" % "source file", 1))
    largest = sorted(parts.items(), key=lambda item: -(len(item[1][0]) + len(item[1][1])))
    for (library, member), part in largest[:listed]:
        print(row(f"{library}: {member}", sizes(*part)))

    print("\ndata item (bytes, source file, name)")
    for address, size, origin, name in sorted(data, key=lambda item: -item[1])[:listed]:
        print("%9d  %-30s %s" % (size, part_of(origin)[1][:30], name[:80]))


if __name__ == "__main__":
    main()
