#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A mock OAuth 2.0 provider for tests: the authorization and token
endpoints of RFC 6749 with PKCE (RFC 7636, S256 only), over HTTPS on a
free port of 127.0.0.1.

Usage: oauth2_provider.py FOLDER --cert PEM --key PEM

Prints the port on the first line of standard output once it listens.
Appends one JSON line per request to FOLDER/requests: the path and the
form or query fields ("code_verifier" included, so a test can check
what was sent). Runs until SIGTERM.

GET /authorize checks the request and sends the browser back to its
redirect_uri (only http://127.0.0.1:PORT/ is taken) with a fresh code
and the request's state. The client id chooses how the user answers:
"refuses-consent" sends back error=access_denied; "other-state" sends
back the code with another state. POST /token takes an unused code whose
verifier matches its challenge and redirect_uri, or a live refresh token;
it grants access token "access-N" (N counts the grants) and, for a code,
refresh token "refresh-N". expires_in is 3600, or 30 for the client id
"short-lived". While FOLDER/expired exists, every refresh token is
refused as expired (invalid_grant).
"""
import argparse
import base64
import hashlib
import http.server
import json
import os
import ssl
import urllib.parse


class Provider:
    def __init__(self, folder):
        self.folder = folder
        self.codes = {}
        self.refresh_tokens = set()
        self.grants = 0

    def log(self, path, fields):
        with open(os.path.join(self.folder, "requests"), "a") as f:
            f.write(json.dumps({"path": path, **fields}) + "\n")

    def grant(self, client_id, with_refresh):
        self.grants += 1
        body = {"access_token": "access-%d" % self.grants, "token_type": "Bearer",
                "expires_in": 30 if client_id == "short-lived" else 3600}
        if with_refresh:
            body["refresh_token"] = "refresh-%d" % self.grants
            self.refresh_tokens.add(body["refresh_token"])
        return 200, body

    def authorize(self, q):
        redirect = q.get("redirect_uri", "")
        if not redirect.startswith("http://127.0.0.1:") or q.get("response_type") != "code" \
                or q.get("code_challenge_method") != "S256" or not q.get("code_challenge"):
            return None
        answer = {"state": q.get("state", "")}
        if q.get("client_id") == "refuses-consent":
            answer.update(error="access_denied", error_description="The user declined")
        else:
            code = "code-%d" % (len(self.codes) + 1)
            self.codes[code] = dict(q)
            answer["code"] = code
            if q.get("client_id") == "other-state":
                answer["state"] += "x"
        return redirect + "?" + urllib.parse.urlencode(answer)

    def token(self, f):
        refused = (400, {"error": "invalid_grant"})
        if f.get("grant_type") == "authorization_code":
            asked = self.codes.pop(f.get("code", ""), None)
            if asked is None:
                return refused
            digest = hashlib.sha256(f.get("code_verifier", "").encode()).digest()
            challenge = base64.urlsafe_b64encode(digest).rstrip(b"=").decode()
            if challenge != asked["code_challenge"] or f.get("redirect_uri") != asked["redirect_uri"] \
                    or f.get("client_id") != asked["client_id"]:
                return refused
            return self.grant(f.get("client_id"), True)
        if f.get("grant_type") == "refresh_token":
            if os.path.exists(os.path.join(self.folder, "expired")) \
                    or f.get("refresh_token") not in self.refresh_tokens:
                return 400, {"error": "invalid_grant", "error_description": "The refresh token has expired"}
            return self.grant(f.get("client_id"), False)
        return 400, {"error": "unsupported_grant_type"}


def handler_for(provider):
    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            q = dict(urllib.parse.parse_qsl(url.query))
            provider.log(url.path, q)
            target = provider.authorize(q) if url.path == "/authorize" else None
            if target is None:
                self.send_error(400)
                return
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            f = dict(urllib.parse.parse_qsl(self.rfile.read(length).decode()))
            provider.log(self.path, f)
            status, body = provider.token(f) if self.path == "/token" else (404, {})
            data = json.dumps(body).encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler_for(Provider(args.folder)))
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
