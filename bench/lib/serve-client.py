#!/usr/bin/env python3
"""bench/serve.sh's host-side SKORVEL.COM: writes COUNT requests one after the other, as
SKORVEL.COM does, and waits for each answer, then deletes it. The requests go to the NODES in
turn (node 2 alone when not given): the service takes one node's requests at most one a second.

    serve-client.py EXCHANGE_DIRECTORY COUNT FIRST_NUMBER [NODES]
"""
import os
import sys
import time

directory, count, first = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
nodes = sys.argv[4] if len(sys.argv) > 4 else "2"
for number in range(first, first + count):
    node = nodes[number % len(nodes)]
    request = os.path.join(directory, "SKORVEL%s.REQ" % node)
    answer = os.path.join(directory, "SKORVEL%s.REP" % node)
    tag = b"%08d" % number
    with open(request, "wb") as out:
        out.write(tag + b"\r\nC:\\RA\\NODE2\r\n #" + node.encode() + b"\r\n")
    deadline = time.monotonic() + 20
    while True:
        try:
            with open(answer, "rb") as got:
                head = got.read(9)
            if head == tag + b"+":
                os.remove(answer)
                break
        except FileNotFoundError:
            pass
        if time.monotonic() > deadline:
            sys.exit("serve-client: no answer to request %d" % number)
        time.sleep(0.0005)
