#!/usr/bin/python3
"""An SMTP server on 127.0.0.1 for the tests: aiosmtpd on an ephemeral port, each message
kept as <n>.eml (the bytes received) with <n>.json (the envelope). Prints the port, then serves
until killed.

  --refuse ADDRESS   answers 550 to RCPT TO of this address (may repeat)
  --drop             closes the connection in the middle of the message's data
"""
import argparse
import asyncio
import json
import os
import sys

from aiosmtpd.smtp import SMTP


class Keeper:
    def __init__(self, directory, refused):
        self.directory = directory
        self.refused = {a.lower() for a in refused}
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refused:
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.directory, str(self.count))
        with open(base + ".eml", "wb") as message:
            message.write(envelope.original_content)
        with open(base + ".json", "w") as details:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos}, details)
        return "250 Message accepted for delivery"


class Dropping(SMTP):
    """Takes the DATA command, reads a little of the message, then hangs up."""

    async def smtp_DATA(self, arg):
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        await self._reader.read(64)
        self.transport.close()


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--drop", action="store_true")
    options = parser.parse_args()
    keeper = Keeper(options.dir, options.refuse)
    kind = Dropping if options.drop else SMTP
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: kind(keeper, hostname="sink.test", data_size_limit=None), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
