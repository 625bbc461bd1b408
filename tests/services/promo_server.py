"""A promotion server on loopback for the promotion tests.

Usage: promo_server.py ROOT REQUEST_LOG
Serves the files below ROOT, appends the path of every request to REQUEST_LOG, and prints the port it
listens on as its first line. Some paths misbehave on purpose:
  /hang           accepts the request and never answers
  /big            a 10 MB JSON document with its length announced
  /big-unsized    the same document without a length, ended by closing the connection
"""

import http.server
import sys
import time

ROOT, REQUEST_LOG = sys.argv[1], sys.argv[2]
BIG = b'{"tazuad": [], "padding": "' + b"x" * (10 * 1024 * 1024) + b'"}'


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=ROOT, **kwargs)

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        with open(REQUEST_LOG, "a") as log:
            log.write(self.path + "\n")
        if self.path == "/hang":
            time.sleep(3600)
            return
        if self.path in ("/big", "/big-unsized"):
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            if self.path == "/big":
                self.send_header("Content-Length", str(len(BIG)))
            self.end_headers()
            try:
                self.wfile.write(BIG)
            except OSError:
                pass
            return
        super().do_GET()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
