#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A TCP relay on 127.0.0.1 that delays every byte by a fixed time each way.

Usage: delay_proxy.py TARGET_PORT DELAY_MS

Prints its own port on the first line once it listens, then relays each
connection to 127.0.0.1:TARGET_PORT, every chunk of either direction
handed on DELAY_MS after it arrived, in order: a link whose round trip is
twice DELAY_MS, for machines where tc netem is not at hand. Runs until
killed.
"""
import asyncio
import sys


async def pipe(reader, writer, delay):
    queue = asyncio.Queue()

    async def later():
        loop = asyncio.get_running_loop()
        while True:
            due, data = await queue.get()
            await asyncio.sleep(max(0.0, due - loop.time()))
            if not data:
                writer.close()
                return
            writer.write(data)
            await writer.drain()

    sender = asyncio.ensure_future(later())
    loop = asyncio.get_running_loop()
    while True:
        data = await reader.read(65536)
        queue.put_nowait((loop.time() + delay, data))
        if not data:
            break
    await sender


async def main(target, delay):
    async def relay(client_reader, client_writer):
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target)
        await asyncio.gather(pipe(client_reader, server_writer, delay), pipe(server_reader, client_writer, delay),
                             return_exceptions=True)

    server = await asyncio.start_server(relay, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main(int(sys.argv[1]), float(sys.argv[2]) / 1000))
