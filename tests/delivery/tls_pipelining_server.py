#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""An SMTP server over TLS from the first byte that offers PIPELINING.

Usage: tls_pipelining_server.py CERT KEY MODE

MODE: "pipelining" takes every command; "refuse-mail" refuses MAIL FROM;
"refuse-rcpt" refuses the second recipient; "refuse-message" refuses the
message at its end. In the refusing modes DATA is answered as RFC 2920
servers answer it: 554 after a refused sender, 354 while one recipient was
taken.

The reply to the end of a message waits until the next line has come, or
three seconds have passed: a client that sends QUIT right after the
message gets both replies then.

Prints its port on the first line once it listens, serves one client, and
prints what it read: one line per read from the TLS stream ("read: " and
its command lines joined by " | "), "message: N bytes" for the data of
each message, "quit before the reply" for a QUIT that came before the
reply to the message, "closed" at the end of the stream. Then exits.
"""
import socket
import ssl
import sys


def replies(mode):
    """The reply to each command line, by mode."""
    recipients = 0

    def reply(line):
        nonlocal recipients
        verb = line[:4].upper()
        if verb == b"EHLO":
            return b"250-pipe.example\r\n250-PIPELINING\r\n250 SIZE 1000000\r\n"
        if verb == b"MAIL":
            return b"550 5.7.1 No senders here\r\n" if mode == "refuse-mail" else b"250 2.1.0 Ok\r\n"
        if verb == b"RCPT":
            recipients += 1
            if mode == "refuse-mail":
                return b"503 5.5.1 Error: need MAIL command\r\n"
            if mode == "refuse-rcpt" and recipients == 2:
                return b"550 5.1.1 <b@example.net>: Recipient address rejected\r\n"
            return b"250 2.1.5 Ok\r\n"
        if verb == b"DATA":
            return b"554 5.5.1 Error: no valid recipients\r\n" if mode == "refuse-mail" else b"354 Go ahead\r\n"
        if verb == b"QUIT":
            return b"221 2.0.0 Bye\r\n"
        return b"500 5.5.1 What?\r\n"

    return reply


def serve(tls, reply, mode):
    pending = b""
    message = None  # the data so far, while a message is read
    ended = None  # the reply to a message whose end has come, not yet sent
    while True:
        try:
            data = tls.recv(65536)
        except socket.timeout:
            if ended is None:
                raise
            tls.sendall(ended)
            ended = None
            continue
        if not data:
            print("closed", flush=True)
            return
        commands = []
        pending += data
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            line = line.rstrip(b"\r")
            if message is not None:
                if line == b".":
                    print("message: %d bytes" % len(message), flush=True)
                    message = None
                    ended = b"554 5.7.1 Message refused\r\n" if mode == "refuse-message" else b"250 2.0.0 Ok\r\n"
                    tls.settimeout(3)
                else:
                    message += line + b"\r\n"
                continue
            if ended is not None:
                if line.upper() == b"QUIT":
                    print("quit before the reply", flush=True)
                tls.sendall(ended)
                ended = None
                tls.settimeout(30)
            commands.append(line.decode())
            answer = reply(line)
            tls.sendall(answer)
            if answer.startswith(b"354"):
                message = b""
        if commands:
            print("read: " + " | ".join(commands), flush=True)


def main(certificate, key, mode):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    print(listener.getsockname()[1], flush=True)
    client, _ = listener.accept()
    client.settimeout(30)
    tls = context.wrap_socket(client, server_side=True)
    tls.sendall(b"220 pipe.example ESMTP\r\n")
    try:
        serve(tls, replies(mode), mode)
    except (ssl.SSLError, ConnectionResetError):
        print("closed", flush=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3])
