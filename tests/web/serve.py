"""Serves a static folder on 127.0.0.1, on a port the system picks.

   serve.py FOLDER   serves until stopped, and prints the address first
Imported, site_server(folder) gives a server to run in a thread of one's own.
"""
import functools
import http.server
import sys


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


def site_server(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    return http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)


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
