#!/usr/bin/env python3
"""bench/serve.sh's host-side SKORVEL.COM: writes COUNT requests of node 2 one after the other, as
SKORVEL.COM does, and waits for each answer, then deletes it.

    serve-client.py EXCHANGE_DIRECTORY COUNT FIRST_NUMBER
"""
import os
import sys
import time

directory, count, first = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
request = os.path.join(directory, "SKORVEL2.REQ")
answer = os.path.join(directory, "SKORVEL2.REP")
for number in range(first, first + count):
    tag = b"%08d" % number
    with open(request, "wb") as out:
        out.write(tag + b"\r\nC:\\RA\\NODE2\r\n #2\r\n")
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
