#!/usr/bin/env python3
"""A real Dask cluster on 127.0.0.1: a scheduler and two worker processes map linkrake-cli
--warc over the archives of a crawl made by wget at test time (one task an archive), and
examples/dask-warc-links.py merges what they found. The merged list (and the merged pairs)
must equal one run of the tool over the same archives, also with a damaged archive among
them; the README's Dask example, run as printed (the scheduler's address being this
cluster's), must list the hosts the crawl links to.

    dask-cluster-test.py LINKRAKE_CLI SOURCE_DIR
Exit status 77 (skipped) when wget or Dask (python3-distributed) is missing. Every process
started here runs under `timeout`, so none outlives the test even if it is killed.
"""
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

LIFETIME = "280"  # seconds any process started here may live
DEBIAN_PYTHON = "/usr/bin/python3"


def has_dask(python):
    return subprocess.run([python, "-c", "import distributed"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, check=False).returncode == 0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Cluster:
    """A scheduler and two workers, each in a session of its own, killed as groups at the end."""

    def __init__(self, python, work, cli):
        self.python = python
        self.processes = []
        port = free_port()
        self.address = f"tcp://127.0.0.1:{port}"
        log = open(os.path.join(work, "cluster.log"), "wb")
        # The workers find the tool on their PATH, as where it is installed.
        tools = os.path.join(work, "worker-bin")
        os.makedirs(tools)
        os.symlink(cli, os.path.join(tools, "linkrake-cli"))
        self.env = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"])
        self.start(["distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", str(port),
                    "--no-dashboard"], log)
        for _ in range(2):
            self.start(["distributed.cli.dask_worker", self.address, "--host", "127.0.0.1",
                        "--nworkers", "1", "--nthreads", "1", "--no-dashboard",
                        "--local-directory", work], log)
        waited = subprocess.run(
            [python, "-c", "import sys; from distributed import Client; "
             "c = Client(sys.argv[1], timeout=60); c.wait_for_workers(2, timeout=90); "
             "print(len(c.scheduler_info()['workers']))", self.address],
            capture_output=True, text=True, timeout=150, check=False)
        if waited.stdout.strip() != "2":
            raise RuntimeError("the cluster did not start: " + waited.stderr[-2000:])

    def start(self, module_args, log):
        self.processes.append(subprocess.Popen(
            ["timeout", "-s", "KILL", LIFETIME, self.python, "-m", *module_args],
            stdout=log, stderr=log, env=self.env, start_new_session=True))

    def stop(self):
        for process in self.processes:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 10
        for process in self.processes:
            try:
                process.wait(timeout=max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                pass
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()


def main():
    cli, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    python = sys.executable if has_dask(sys.executable) else DEBIAN_PYTHON
    if shutil.which("wget") is None or not os.path.exists(python) or not has_dask(python):
        print("wget or Dask (python3-distributed) is not installed", file=sys.stderr)
        return 77
    work = tempfile.mkdtemp()
    cluster = None
    try:
        crawl = os.path.join(work, "crawl")
        made = subprocess.run([sys.executable, os.path.join(source, "tests/support/make-crawl.py"),
                               crawl], capture_output=True, text=True, check=True, timeout=200)
        hosts = made.stdout
        archives = sorted(os.path.join(crawl, name) for name in os.listdir(crawl)
                          if name.endswith(".warc.gz"))
        assert len(archives) >= 4, archives
        cluster = Cluster(python, work, cli)
        return run_checks(python, cli, source, work, cluster.address, archives, hosts)
    finally:
        if cluster is not None:
            cluster.stop()
        shutil.rmtree(work, ignore_errors=True)


def run_checks(python, cli, source, work, address, archives, hosts):
    failures = []
    example = os.path.join(source, "examples", "dask-warc-links.py")

    def on_cluster(*args):
        return subprocess.run([python, example, "--scheduler", address, "--cli", cli, *args],
                              capture_output=True, timeout=200, check=False)

    def single(*args):
        return subprocess.run([cli, "--warc", *args], capture_output=True, timeout=200,
                              check=False)

    damaged = os.path.join(work, "damaged.warc.gz")
    with open(archives[1], "rb") as whole, open(damaged, "wb") as cut:
        cut.write(whole.read()[:-200])
    cases = [("list", [], archives), ("pairs", ["--pairs"], archives),
             ("http pairs", ["--pairs"], archives),
             ("with a damaged archive", [], archives[:1] + [damaged] + archives[1:])]
    for name, own, inputs in cases:
        tool = ["--kind", "http"] if name == "http pairs" else []
        merged = on_cluster(*own, *inputs, "--", *tool)
        one = single(*own, *tool, *inputs)
        lines, merged_lines = one.stdout.count(b"\n"), merged.stdout.count(b"\n")
        if merged.stdout != one.stdout or (lines < 50 and "damaged" not in name):
            failures.append(f"{name}: the merged list ({merged_lines} lines) is "
                            f"not the single run's ({lines}): {merged.stderr.decode()[-1500:]}")
        if merged.returncode != one.returncode:
            failures.append(f"{name}: exit status {merged.returncode}, one run {one.returncode}")
    # The damaged archive is named with the tool's own message.
    merged = on_cluster(damaged, archives[0])
    if f"linkrake-cli: {damaged}: record at byte".encode() not in merged.stderr:
        failures.append("the damaged archive is not named: " + merged.stderr.decode()[-500:])

    # The README's Dask example as printed, but for the scheduler's address, with the built
    # tool first on PATH, in a folder holding the crawl and the examples.
    with open(os.path.join(source, "README.md"), encoding="utf-8") as readme:
        text = readme.read()
    section = text[text.index("### Many files and big crawls"):]
    section = section[:section.index("\n## ")]
    blocks = re.findall(r"((?:^    .*\n)+)", section, re.M)
    runs = [b for b in blocks if "dask-warc-links.py" in b and "crawl" in b]
    if len(runs) != 1:
        failures.append(f"expected one Dask example in the README, found {len(runs)}")
    else:
        script = "\n".join(line[4:] for line in runs[0].splitlines())
        script = script.replace("tcp://127.0.0.1:8786", address)
        run_dir = os.path.join(work, "readme")
        os.makedirs(os.path.join(run_dir, "bin"))
        os.symlink(os.path.join(work, "crawl"), os.path.join(run_dir, "crawl"))
        os.symlink(os.path.join(source, "examples"), os.path.join(run_dir, "examples"))
        os.symlink(cli, os.path.join(run_dir, "bin", "linkrake-cli"))
        # The example's own first line finds python3: the one with Dask comes first on PATH.
        os.symlink(python, os.path.join(run_dir, "bin", "python3"))
        env = dict(os.environ, PATH=os.path.join(run_dir, "bin") + os.pathsep + os.environ["PATH"])
        got = subprocess.run(["bash", "-eo", "pipefail", "-c", script], cwd=run_dir, env=env,
                             capture_output=True, text=True, timeout=200, check=False)
        if got.returncode != 0 or got.stdout != hosts:
            failures.append(f"README example: {got.stdout!r} {got.stderr[-1500:]}, "
                            f"expected {hosts!r}")
    for failure in failures:
        print("FAILED: " + failure, file=sys.stderr)
    print(f"{len(cases) + 2} checks, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
