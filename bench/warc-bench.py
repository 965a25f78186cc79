#!/usr/bin/env python3
"""The WARC case: linkrake-cli --warc (the list, --pairs, and the streaming pairs) against
`zcat` over the same files and against a warcio peer (bench/warcio-peer.mjs: the npm package
warcio reading every response record, the three patterns applied to each payload), in
alternating rounds; medians of wall time, MB/s of .warc.gz, response records/s, peak memory.
Then the memory of `--warc --pairs --unsorted --keep-duplicates` on a stream of about 1 GB of
.warc.gz through a pipe.

    warc-bench.py --cli PATH [--archives FILE...] [--docs DIR] [--quota MB] [--rounds N]
                  [--stream-gb G] [--modules DIR]

Without --archives the archives are made here: wget crawls local documentation (the Rust
toolchain's HTML where installed, else /usr/share/doc; --docs another folder) served by
`python3 -m http.server` on 127.0.0.1, up to --quota MB (default 300). The warcio package is
installed by npm into --modules (default ~/.cache/linkrake-bench/warcio) when it is not there.
Not a test: nothing here asserts on time.
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def docs_folder():
    rust = sorted(glob.glob(os.path.expanduser(
        "~/.rustup/toolchains/stable-*/share/doc/rust/html")))
    return rust[0] if rust else "/usr/share/doc"


def free_port():
    import socket  # pylint: disable=import-outside-toplevel
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def crawl(docs, work, quota_mb):
    port = free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind",
                               "127.0.0.1", "--directory", docs],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        folder = os.path.join(work, "crawl")
        os.makedirs(folder)
        started = time.monotonic()
        # Only 127.0.0.1 is fetched: wget stays on the host it starts on.
        subprocess.run(["wget", "-q", "--recursive", "--level=inf", "--no-parent", "--tries=1",
                        "--delete-after", f"--quota={quota_mb}m", "--warc-file=docs",
                        "--warc-max-size=100m", f"http://127.0.0.1:{port}/"],
                       cwd=folder, check=False)
        print(f"crawled {docs} in {time.monotonic() - started:.0f} s", file=sys.stderr)
        return sorted(glob.glob(os.path.join(folder, "docs-0*.warc.gz")))
    finally:
        server.terminate()
        server.wait()


def warcio_modules(folder):
    for program in ("node", "npm", "zcat"):
        if shutil.which(program) is None:
            sys.exit(f"warc-bench.py: {program} is not installed (scripts/deps.sh bench)")
    modules = os.path.join(folder, "node_modules")
    if not os.path.exists(os.path.join(modules, "warcio", "package.json")):
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--silent", "warcio@2.4"],
                       cwd=folder, check=True)
    return modules


def measure(argv, out, stdin=None, shell=False):
    """Wall seconds, the peak resident memory (MiB), standard error and the CPU seconds of the
    process and of what it waited for."""
    with open(out, "wb") as sink, tempfile.TemporaryFile() as err:
        started = time.monotonic()
        process = subprocess.Popen(argv, stdout=sink, stderr=err, stdin=stdin, shell=shell)
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.monotonic() - started
        process.returncode = os.waitstatus_to_exitcode(status)
        err.seek(0)
        message = err.read().decode("utf-8", "replace")
    if process.returncode != 0:
        raise RuntimeError(f"{argv}: exit {process.returncode}: {message[-500:]}")
    return seconds, usage.ru_maxrss / 1024, message, usage.ru_utime + usage.ru_stime


def lines(path):
    with open(path, "rb") as f:
        return sum(chunk.count(b"\n") for chunk in iter(lambda: f.read(1 << 20), b""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--archives", nargs="+")
    parser.add_argument("--docs", default=docs_folder())
    parser.add_argument("--quota", type=int, default=300)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--stream-gb", type=float, default=1.0)
    parser.add_argument("--modules", default=os.path.expanduser("~/.cache/linkrake-bench/warcio"))
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="linkrake-warc-bench-")
    try:
        modules = warcio_modules(args.modules)
        archives = args.archives or crawl(args.docs, work, args.quota)
        size = sum(os.path.getsize(a) for a in archives)
        cli = os.path.abspath(args.cli)
        out = os.path.join(work, "out")
        peer = ["node", os.path.join(HERE, "warcio-peer.mjs"), modules, *archives]
        tools = [
            ("linkrake-cli --warc", [cli, "--warc", *archives]),
            ("linkrake-cli --warc --pairs", [cli, "--warc", "--pairs", *archives]),
            ("linkrake-cli --warc --pairs --unsorted --keep-duplicates",
             [cli, "--warc", "--pairs", "--unsorted", "--keep-duplicates", *archives]),
            ("zcat", ["zcat", *archives]),
            ("warcio peer (node)", peer),
        ]
        load = os.getloadavg()[0]
        print(f"{len(archives)} archives, {size / 1e6:.1f} MB of .warc.gz; {os.cpu_count()} cores;"
              f" load {load:.1f} at start", file=sys.stderr)
        records = 0
        times = {name: [] for name, _ in tools}
        peaks = {name: [] for name, _ in tools}
        cpus = {name: [] for name, _ in tools}
        counts = {}
        for _ in range(args.rounds):
            for name, argv in tools:
                seconds, peak, message, cpu = measure(argv, out)
                times[name].append(seconds)
                cpus[name].append(cpu)
                peaks[name].append(peak)
                if name.startswith("warcio"):
                    records = int(message.split("warcio: ")[1].split()[0])
                if name not in counts:
                    counts[name] = lines(out) if not name.startswith("zcat") else 0
        print(f"| program | s (median of {args.rounds}) | MB/s of .warc.gz | records/s | "
              "CPU s | peak memory (MiB) | lines out |")
        print("|---|---:|---:|---:|---:|---:|---:|")
        for name, _ in tools:
            t = statistics.median(times[name])
            print(f"| {name} | {t:.2f} | {size / 1e6 / t:.0f} | {records / t:.0f} | "
                  f"{statistics.median(cpus[name]):.2f} | {statistics.median(peaks[name]):.0f} | "
                  f"{counts[name] or '-'} |")
        base = statistics.median(times["linkrake-cli --warc"])
        pairs = statistics.median(times["linkrake-cli --warc --pairs"])
        for other in ("zcat", "warcio peer (node)"):
            o = statistics.median(times[other])
            print(f"\n{other} / linkrake-cli --warc: {o / base:.2f}x (list), "
                  f"{o / pairs:.2f}x (--pairs)", end="")
        print(f"\n\n{records} response records; load {os.getloadavg()[0]:.1f} at the end")
        # About 1 GB of .warc.gz through a pipe (the archives again and again): the streaming
        # pairs' peak memory.
        repeat = max(1, round(args.stream_gb * 1e9 / size))
        loop = "for i in $(seq %d); do cat %s; done | %s --warc --pairs --unsorted " \
               "--keep-duplicates" % (repeat, " ".join(f"'{a}'" for a in archives), cli)
        seconds, peak, _, _ = measure(["bash", "-c", loop], os.devnull)
        print(f"stream of {repeat * size / 1e9:.2f} GB of .warc.gz through a pipe, "
              f"--warc --pairs --unsorted --keep-duplicates: {seconds:.1f} s, "
              f"{repeat * size / 1e6 / seconds:.0f} MB/s, peak memory {peak:.0f} MiB")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
