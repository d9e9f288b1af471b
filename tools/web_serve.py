#!/usr/bin/env python3
"""Serves a browser build folder on 127.0.0.1: only the folder's own files, by their plain
names, each sent precompressed (FILE.br, else FILE.gz) where the browser accepts it.

  tools/web_serve.py build/web [--port 8080]
"""

import argparse
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def handler_for(root):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_file(with_body=True)

        def do_HEAD(self):
            self.send_file(with_body=False)

        def send_file(self, with_body):
            name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path).lstrip("/")
            name = name or "index.html"
            path = os.path.join(root, name)
            ext = os.path.splitext(name)[1]
            if "/" in name or ext not in TYPES or not os.path.isfile(path):
                self.send_error(404)
                return
            accepted = {e.split(";")[0].strip()
                        for e in self.headers.get("Accept-Encoding", "").split(",")}
            encoding = None
            for token, suffix in ENCODINGS:
                if token in accepted and os.path.isfile(path + suffix):
                    encoding, path = token, path + suffix
                    break
            with open(path, "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES[ext])
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.end_headers()
            if with_body:
                self.wfile.write(body)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        print(f"web_serve: {args.folder} holds no browser build", file=sys.stderr)
        return 2
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port),
                                             handler_for(os.path.abspath(args.folder)))
    print(f"serving {args.folder} at http://127.0.0.1:{args.port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
