#!/usr/bin/env python3
"""A real crawl made at test time: a folder of pages served on 127.0.0.1 (this process), wget
crawling it into FOLDER as wget leaves a crawl: several .warc.gz files (--warc-max-size), the
meta archive and a .cdx index.

    make-crawl.py FOLDER [PAGES]
Prints the hosts the pages link to, one a line, sorted. Exit status 77 when wget is missing.
Every page links to the next ones (so that wget finds them all), to one of seven hosts that
are never fetched, and to a shared one; some links are relative with dot segments.
"""
import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading


def make_site(root, pages):
    for i in range(pages):
        folder = os.path.join(root, "docs" if i % 3 else "docs/sub dir")
        os.makedirs(folder, exist_ok=True)
        up = "../" if i % 3 == 0 else ""
        with open(os.path.join(folder, f"p{i}.html"), "w") as page:
            page.write(f"<html><body><h1>Page {i}</h1>\n")
            for k in (1, 2, 5):
                j = (i + k) % pages
                where = "sub%20dir/" if j % 3 == 0 else ""
                page.write(f'<a href="{up}{where}p{j}.html">page {j}</a>\n')
            page.write(f'<a href="http://host{i % 7}.example/x{i}">x</a> '
                       f"http://shared.example/{i}\n"
                       f'ftp://ftp.example/not-http <a href="http://host{(i * 3) % 7}.example/y">'
                       "y</a>\n" + "<p>filler text of a page</p>\n" * 40 + "</body></html>\n")
    with open(os.path.join(root, "index.html"), "w") as index:
        index.write('<a href="docs/sub%20dir/p0.html">start</a>\n')
    return sorted({f"host{i}.example" for i in range(7)} | {"shared.example"})


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def crawl(folder, pages=60):
    site = tempfile.mkdtemp()
    try:
        hosts = make_site(site, pages)
        handler = functools.partial(QuietHandler, directory=site)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        os.makedirs(folder, exist_ok=True)
        try:
            # Only 127.0.0.1 is fetched: wget does not leave the host it starts on.
            subprocess.run(["wget", "-q", "--recursive", "--level=inf", "--no-parent",
                            "--tries=1", "--timeout=20", "--delete-after", "--warc-file=crawl",
                            "--warc-cdx", "--warc-max-size=16k",
                            f"http://127.0.0.1:{server.server_address[1]}/index.html"],
                           cwd=folder, timeout=120, check=False, stdout=subprocess.DEVNULL)
        finally:
            server.shutdown()
        return hosts
    finally:
        shutil.rmtree(site, ignore_errors=True)


if __name__ == "__main__":
    if shutil.which("wget") is None:
        print("wget is not installed", file=sys.stderr)
        sys.exit(77)
    for host in crawl(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 60):
        print(host)
