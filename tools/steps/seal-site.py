"""Makes the site a web server serves out of the files the build installs.

   seal-site.py [--uncompressed] FILES SITE

The build is named after what its files hold (a hash of them all but the program's source
archive): the program (bottle.js, bottle.wasm) goes into a folder of that name, and
the page and the service worker are told the name, the program's files' sizes and SHA-256 hashes
(for the page to show how far its download is, and for both to know a broken download from the
program) and the site's files (for the service worker to keep); the page's content security
policy is given the hashes of the scripts written in it. Beside each file
that compresses lie its brotli (.br) and gzip (.gz) forms, for a server to send to a browser that
takes them. The same files give the same site, byte for byte. --uncompressed leaves the
compressed forms out (for a server that compresses by itself, or a quick look).
"""
import base64
import concurrent.futures
import gzip
import hashlib
import json
import pathlib
import re
import shutil
import subprocess
import sys

PROGRAM = ("bottle.js", "bottle.wasm")
# The files told what the build is.
TOLD = ("index.html", "service-worker.js")
COMPRESSED = (".html", ".js", ".wasm", ".webmanifest", ".txt")


def source_archive(path):
    """The program's source archive: downloaded only by whoever asks for it, so not kept for use
    without a network, and no part of what the build is (it changes with every commit)."""
    return path.name.endswith(".tar.gz")


def build_name(files):
    digest = hashlib.sha256()
    for path in sorted(files.rglob("*")):
        if path.is_file() and not source_archive(path):
            digest.update(str(path.relative_to(files)).encode() + b"\0")
            digest.update(hashlib.sha256(path.read_bytes()).digest())
    return digest.hexdigest()[:16]


def program_files(folder):
    """Each file of the program: its size and its SHA-256 hash, in base64 (as a script element's
    integrity names it)."""
    return {name: {"bytes": (folder / name).stat().st_size,
                   "sha256": base64.b64encode(hashlib.sha256((folder / name).read_bytes())
                                              .digest()).decode()}
            for name in PROGRAM}


def script_hashes(page):
    """The hashes of the scripts written in a page, as its content security policy lets them
    run."""
    return " ".join(
        "'sha256-" + base64.b64encode(hashlib.sha256(script.encode()).digest()).decode() + "'"
        for script in re.findall(r"<script>(.*?)</script>", page, re.DOTALL))


def compress(path):
    """Its brotli and gzip forms beside a file, where they are smaller."""
    data = path.read_bytes()
    forms = {
        ".br": subprocess.run(["brotli", "--best", "--stdout", str(path)], check=True,
                              stdout=subprocess.PIPE).stdout,
        ".gz": gzip.compress(data, 9, mtime=0),
    }
    for suffix, packed in forms.items():
        if len(packed) < len(data):
            path.with_name(path.name + suffix).write_bytes(packed)


def seal(files, site, compressed=True):
    build = build_name(files)
    if site.exists():
        shutil.rmtree(site)
    shutil.copytree(files, site)
    (site / build).mkdir()
    for name in PROGRAM:
        (site / name).rename(site / build / name)
    # The page is kept as the site's root; the worker is no file of its own to keep.
    kept = sorted(str(path.relative_to(site)) for path in site.rglob("*")
                  if path.is_file() and path.name not in TOLD and not source_archive(path))
    told = {
        "@BUILD@": build,
        "@PROGRAM@": json.dumps(program_files(site / build)),
        "@FILES@": json.dumps(["./"] + kept, ensure_ascii=False),
    }
    for name in TOLD:
        text = (site / name).read_text(encoding="utf-8")
        for placeholder, value in told.items():
            text = text.replace(placeholder, value)
        text = text.replace("@SCRIPT_HASHES@", script_hashes(text))
        (site / name).write_text(text, encoding="utf-8")
    if compressed:
        with concurrent.futures.ThreadPoolExecutor() as pool:
            list(pool.map(compress, [path for path in site.rglob("*")
                                     if path.is_file() and path.suffix in COMPRESSED]))
    return build


if __name__ == "__main__":
    arguments = sys.argv[1:]
    compressed = "--uncompressed" not in arguments
    files, site = (pathlib.Path(argument) for argument in arguments if argument != "--uncompressed")
    print(seal(files, site, compressed))
