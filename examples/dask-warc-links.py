#!/usr/bin/env python3
"""Links of a crawl on a Dask cluster: linkrake-cli --warc is the map step, one task a
web archive, and the sorted outputs are merged with `sort -m -u` (a link or a pair once).

    dask-warc-links.py --scheduler tcp://HOST:8786 [--pairs] [--parts DIR] [--cli PATH]
                       ARCHIVE... [-- LINKRAKE-CLI OPTIONS]

The archives and the parts folder must be reachable under the same paths from every worker
(one machine, or a shared file system). Each task writes its archive's sorted list to a file
of its own in the parts folder; only the file's name travels back to this program, never the
links. The merged list goes to standard output. An archive the tool cannot read (damaged, or
not a web archive) is named on standard error with the tool's own message, and, as with one
run of the tool over all the archives, nothing is listed and the exit status is 1.

Debian: apt-get install python3-distributed (dask-scheduler, dask-worker).
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile


def map_archive(cli, options, archive, parts, index):
    """One task: the sorted list of one archive, in a file of the parts folder."""
    out = os.path.join(parts, "part-%06d" % index)
    with open(out, "wb") as sink:
        done = subprocess.run([cli, "--warc", *options, archive],
                              stdout=sink, stderr=subprocess.PIPE, check=False)
    return out, done.returncode, done.stderr.decode("utf-8", "replace")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scheduler", required=True, help="the scheduler's address")
    parser.add_argument("--pairs", action="store_true", help="SOURCE<TAB>LINK lines")
    parser.add_argument("--parts", help="folder for the tasks' lists (default: a new one)")
    parser.add_argument("--cli", default="linkrake-cli", help="the tool on the workers")
    parser.add_argument("archives", nargs="+", metavar="ARCHIVE")
    # Options after "--" go to the tool, e.g. --kind http, --resolve.
    argv = sys.argv[1:]
    tool_options = argv[argv.index("--") + 1:] if "--" in argv else []
    args = parser.parse_args(argv[:argv.index("--")] if "--" in argv else argv)
    options = tool_options + (["--pairs"] if args.pairs else [])

    from dask.distributed import Client  # pylint: disable=import-outside-toplevel

    parts = args.parts or tempfile.mkdtemp(prefix="linkrake-parts-")
    os.makedirs(parts, exist_ok=True)
    archives = [os.path.abspath(a) for a in args.archives]
    failed = False
    try:
        with Client(args.scheduler) as client:
            futures = client.map(map_archive, [args.cli] * len(archives),
                                 [options] * len(archives), archives, [parts] * len(archives),
                                 range(len(archives)), pure=False)
            results = client.gather(futures)
        outputs = []
        for archive, (out, status, errors) in zip(archives, results):
            sys.stderr.write(errors)
            if status != 0:
                failed = True
                print("dask-warc-links: %s: linkrake-cli exited with %d" % (archive, status),
                      file=sys.stderr)
            outputs.append(out)
        if not failed:
            # The tool sorts by bytes; so does sort in the C locale, and -m only merges.
            merged = subprocess.run(["sort", "-m", "-u", *outputs],
                                    env=dict(os.environ, LC_ALL="C"), check=False)
            failed = merged.returncode != 0
    finally:
        if not args.parts:
            shutil.rmtree(parts, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
