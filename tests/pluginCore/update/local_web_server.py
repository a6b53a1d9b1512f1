#!/usr/bin/env python3
"""A small HTTP(S) server on 127.0.0.1 for the web request tests.

It binds a free port, prints "PORT <number>" on its standard output and serves
the replies described in a JSON routes file, which it reads again for every
request so that a test can change them while the server runs:

    { "/path": { "status": 200, "body": "text", "repeat": 1, "delay": 0.0,
                 "location": "...", "noLength": false } }

"body" is sent "repeat" times, after "delay" seconds; "location" becomes a
Location header; "noLength" leaves out the Content-Length header, so that the
body ends when the connection closes. A path without a route gets a 404 page.
Every request is appended to the log file as one JSON line holding its method,
path and headers, before any delay.
"""

import argparse
import http.server
import json
import ssl
import sys
import threading
import time

NOT_FOUND_PAGE = "<html><body><h1>404</h1><p>Nothing here.</p></body></html>"


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "LocalWebServer/1.0"

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.server.log_request_headers(self)
        route = self.server.find_route(self.path)

        if route is None:
            route = {"status": 404, "body": NOT_FOUND_PAGE}

        delay = float(route.get("delay", 0))
        if delay > 0:
            time.sleep(delay)

        body = (route.get("body", "") * int(route.get("repeat", 1))).encode("utf-8")

        try:
            self.send_response(int(route.get("status", 200)))
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            if "location" in route:
                self.send_header("Location", route["location"])
            if not route.get("noLength", False):
                self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, routes_path, log_path):
        super().__init__(("127.0.0.1", 0), Handler)
        self.routes_path = routes_path
        self.log_path = log_path
        self.log_lock = threading.Lock()

    def find_route(self, path):
        with open(self.routes_path, encoding="utf-8") as f:
            routes = json.load(f)
        return routes.get(path, routes.get(path.split("?", 1)[0]))

    def log_request_headers(self, handler):
        entry = {"method": handler.command,
                 "path": handler.path,
                 "headers": [[k, v] for k, v in handler.headers.items()]}
        with self.log_lock, open(self.log_path, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--routes", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()

    server = Server(args.routes, args.log)

    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)

    print("PORT", server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
