#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""An SMTP server over TLS from the first byte that refuses every sender.

Usage: tls_farewell_server.py CERT KEY

Prints its port on the first line once it listens, serves one client:
greets, answers EHLO, refuses MAIL FROM with 550 and answers QUIT with
221; prints each line it read, and when the client ends the connection,
"close_notify" if TLS was closed with it (RFC 8446 6.1) or "no
close_notify" if the stream just stopped. Then exits.
"""
import socket
import ssl
import sys


def main(certificate, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    context.options &= ~getattr(ssl, "OP_IGNORE_UNEXPECTED_EOF", 0)  # an EOF must tell
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    print(listener.getsockname()[1], flush=True)
    client, _ = listener.accept()
    client.settimeout(30)
    tls = context.wrap_socket(client, server_side=True, suppress_ragged_eofs=False)
    tls.sendall(b"220 farewell.example ESMTP\r\n")
    replies = {b"EHLO": b"250-farewell.example\r\n250 SIZE 1000000\r\n", b"MAIL": b"550 5.7.1 No senders\r\n",
               b"QUIT": b"221 2.0.0 Bye\r\n"}
    pending = b""
    try:
        while True:
            data = tls.recv(4096)
            if not data:
                print("close_notify", flush=True)
                return
            pending += data
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                print(line.rstrip(b"\r").decode(), flush=True)
                tls.sendall(replies.get(line[:4].upper(), b"500 5.5.1 What?\r\n"))
    except (ssl.SSLError, ConnectionResetError):  # OpenSSL 3: UNEXPECTED_EOF_WHILE_READING
        print("no close_notify", flush=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
