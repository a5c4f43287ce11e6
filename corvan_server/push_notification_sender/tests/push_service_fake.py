#!/usr/bin/python3
"""A stand-in for a push service, for the tests: HTTPS with HTTP/2 (h2 by
ALPN) or HTTP/1.1. It prints "port <n>" once it listens, then one line
"request <json>" per request it answers (method, path, headers in their
order, body). Replies are given as JSON, [[status, body], ...]: the n-th
request gets the n-th reply, later ones the last."""

import argparse
import asyncio
import json
import ssl
import sys

import h2.config
import h2.connection
import h2.events


class Script:
    def __init__(self, replies):
        self.replies = replies
        self.count = 0

    def answer(self, method, path, headers, body):
        print("request " + json.dumps({"method": method, "path": path, "headers": headers,
                                       "body": body.decode("utf-8", "replace")}), flush=True)
        status, text = self.replies[min(self.count, len(self.replies) - 1)]
        self.count += 1
        return status, text.encode("utf-8")


async def serve_h2(reader, writer, script):
    connection = h2.connection.H2Connection(
        config=h2.config.H2Configuration(client_side=False, header_encoding="utf-8"))
    connection.initiate_connection()
    writer.write(connection.data_to_send())
    streams = {}
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            for event in connection.receive_data(data):
                if isinstance(event, h2.events.RequestReceived):
                    streams[event.stream_id] = [event.headers, b""]
                elif isinstance(event, h2.events.DataReceived):
                    streams[event.stream_id][1] += event.data
                    connection.acknowledge_received_data(event.flow_controlled_length, event.stream_id)
                elif isinstance(event, h2.events.StreamEnded):
                    headers, body = streams.pop(event.stream_id)
                    pseudo = dict((k, v) for k, v in headers if k.startswith(":"))
                    plain = [[k, v] for k, v in headers if not k.startswith(":")]
                    status, text = script.answer(pseudo.get(":method"), pseudo.get(":path"), plain, body)
                    connection.send_headers(event.stream_id, [(":status", str(status)),
                                                              ("content-type", "application/json"),
                                                              ("content-length", str(len(text)))],
                                            end_stream=not text)
                    if text:
                        connection.send_data(event.stream_id, text, end_stream=True)
                elif isinstance(event, h2.events.ConnectionTerminated):
                    writer.write(connection.data_to_send())
                    writer.close()
                    return
            writer.write(connection.data_to_send())
            await writer.drain()
    except (ConnectionError, h2.exceptions.ProtocolError, ssl.SSLError):
        pass
    writer.close()


async def serve_http1(reader, writer, script):
    try:
        while True:
            head = await reader.readuntil(b"\r\n\r\n")
            lines = head.decode("latin-1").split("\r\n")
            method, path, _ = lines[0].split(" ", 2)
            headers = [[k.strip().lower(), v.strip()] for k, v in
                       (line.split(":", 1) for line in lines[1:] if line)]
            length = int(dict(headers).get("content-length", "0"))
            body = await reader.readexactly(length) if length else b""
            status, text = script.answer(method, path, headers, body)
            writer.write(("HTTP/1.1 %d Scripted\r\nContent-Type: application/json\r\n"
                          "Content-Length: %d\r\n\r\n" % (status, len(text))).encode("latin-1") + text)
            await writer.drain()
    except (asyncio.IncompleteReadError, ConnectionError, ssl.SSLError, ValueError):
        pass
    writer.close()


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--protocol", choices=["h2", "http1"], required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--replies", required=True)
    args = parser.parse_args()

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    context.set_alpn_protocols(["h2"] if args.protocol == "h2" else ["http/1.1"])
    script = Script(json.loads(args.replies))
    serve = serve_h2 if args.protocol == "h2" else serve_http1
    server = await asyncio.start_server(lambda r, w: serve(r, w, script), "127.0.0.1", 0, ssl=context)
    print("port %d" % server.sockets[0].getsockname()[1], flush=True)
    # Ends with its test: stdin closes when the test process goes.
    loop = asyncio.get_running_loop()
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


asyncio.run(main())
