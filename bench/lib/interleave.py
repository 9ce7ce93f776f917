#!/usr/bin/env python3
"""Times commands run by run in turn: the first, the second, ..., then the first again.

    interleave.py RUNS WARMUP 'COMMAND 1' 'COMMAND 2' ...

Each command line is split as a shell would split it and started without a shell, as
hyperfine -N starts it; its output goes to /dev/null. Prints one line per command: the median
wall time of its RUNS runs in milliseconds, after WARMUP rounds that are not counted. A disk's
own work (journal commits, discards, writeback) comes and goes over seconds; run by run in turn,
it falls on every command alike, which a block of runs of one command after another does not.
A command that exits with a status other than 0 ends the timing with that status.
"""
import os
import shlex
import statistics
import sys
import time


def main():
    runs, warmup = int(sys.argv[1]), int(sys.argv[2])
    commands = [shlex.split(line) for line in sys.argv[3:]]
    times = [[] for _ in commands]
    null = os.open(os.devnull, os.O_RDWR)
    actions = [(os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)]
    for round_number in range(warmup + runs):
        for index, argv in enumerate(commands):
            start = time.perf_counter()
            pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
            _, status = os.waitpid(pid, 0)
            elapsed = time.perf_counter() - start
            if os.waitstatus_to_exitcode(status) != 0:
                sys.exit("interleave.py: %s: exit status %d" % (" ".join(argv), os.waitstatus_to_exitcode(status)))
            if round_number >= warmup:
                times[index].append(elapsed * 1000)
    for series in times:
        print("%.3f" % statistics.median(series))


if __name__ == "__main__":
    main()
