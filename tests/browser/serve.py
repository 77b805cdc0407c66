"""Serves the site on 127.0.0.1, on a port the system picks, as a web server set up for it would:
a file's brotli or gzip form where the browser takes it and the site has it, with its
Content-Encoding; the program's files as application/wasm and JavaScript; the build's folder
(named after the build, 16 hexadecimal digits) as never changing; on every answer the headers a
careful server sends: no guessing of types (nosniff), no framing by other sites, and on every
answer that has compressed forms, that it depends on Accept-Encoding.

   serve.py FOLDER   serves until stopped, and prints the address first
Imported, site_server(folder) gives a server to run in a thread of one's own; its folder and its
encodings (those it may send, best first) can be changed while it runs.
"""
import email.utils
import http.server
import os
import re
import sys

BUILD_FOLDER = re.compile(r"^/[0-9a-f]{16}/")


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def __init__(self, request, client_address, server):
        super().__init__(request, client_address, server, directory=server.folder)

    def log_message(self, format, *args):
        pass

    compressible = False

    def send_response(self, code, message=None):
        super().send_response(code, message)
        self.send_header("X-Content-Type-Options", "nosniff")
        # The page's own policy (in it) says what it may load; framing only a header can forbid.
        self.send_header("Content-Security-Policy", "frame-ancestors 'none'")
        if self.compressible:
            self.send_header("Vary", "Accept-Encoding")
        # A build's file never changes under its name; its absence may not last.
        if code == 200 and BUILD_FOLDER.match(self.path):
            self.send_header("Cache-Control", "max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = {part.split(";")[0].strip()
                    for part in self.headers.get("Accept-Encoding", "").split(",")}
        # Whatever this browser takes, the answer would differ for another.
        self.compressible = any(os.path.isfile(path + suffix) for _, suffix in ENCODINGS)
        for encoding, suffix in self.server.encodings:
            if encoding in accepted and os.path.isfile(path + suffix):
                return self.send_encoded(path, path + suffix, encoding)
        return super().send_head()

    def send_encoded(self, path, encoded, encoding):
        file = open(encoded, "rb")
        status = os.fstat(file.fileno())
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(status.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(status.st_mtime, usegmt=True))
        self.end_headers()
        return file


ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def site_server(folder, handler=SiteHandler):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.folder = folder
    server.encodings = ENCODINGS
    return server


def address(server):
    host, port = server.server_address[:2]
    return f"http://{host}:{port}/"


if __name__ == "__main__":
    server = site_server(sys.argv[1])
    print(f"Serving the test at {address(server)} (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
