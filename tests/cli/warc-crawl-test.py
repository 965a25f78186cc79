#!/usr/bin/env python3
"""linkrake-cli --warc over web archives written by a real crawler at test time.

wget crawls two servers on 127.0.0.1: `python3 -m http.server` over a folder of pages, and a
small server of edge cases (chunked, gzip, x-gzip, deflate, br and zstd bodies, a 301, a
<base href>, a PNG holding 0x1A and NUL, a 10,000-byte line, a 404, other media types). A
second crawl with --warc-dedup gives revisit records. Hand-made records cover what wget never
writes. Each page's links must equal `linkrake-cli --keep-duplicates --base URI` over that
page's payload saved as a file, the payload being taken out of the archive here, by this
script's own reading of it.

    warc-crawl-test.py LINKRAKE_CLI
Exit status 77 (skipped) when wget, brotli or zstd is missing.
"""
import gzip
import http.server
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import zlib

CLI = os.path.abspath(sys.argv[1])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what, file=sys.stderr)


def run(args, stdin=None):
    done = subprocess.run([CLI] + args, input=stdin, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


def tool(*args, data):
    return subprocess.run(list(args), input=data, capture_output=True, check=True).stdout


# ---------------------------------------------------------------- the edge-case server

# A link that begins 8 bytes before the 9,999-byte piece of its line ends: it is cut there.
LINE_10000 = (b'<a href="start.html">s</a> http://long.example/begin ' + b"x" * 9937 +
              b' http://long.example/straddles-the-border <a href="end.html">')
PNG = (b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR http://png.example/after-1a\n"
       b'<a href="in-png.html">p</a>\x00 http://png.example/after-nul\n')
# 1,200 matches of "http://" in 8,400 bytes: the pass stops at 1,000.
CAP_LINE = b"http://" * 1200 + b"\n"

PAGES = {
    "/edge/plain.html": (b'<a href="rel/a.html">a</a> <a href="/root.html">r</a>\n'
                         b"see http://plain.example/x and ftp://ftp.example/y\n"
                         b'<a href="deep/../b.html">b</a>\r\n<a href="c.html">c</a>\r\n',
                         "text/html"),
    "/edge/base.html": (b'<base href="http://elsewhere.example/dir/">\n'
                        b'<a href="inner.html">i</a>\n', "text/html; charset=utf-8"),
    "/edge/after1a.html": (b'<a href="before.html">b</a>\n\x1a\n<a href="after.html">a</a>\n',
                           "text/html"),
    "/edge/nul.html": (b'<a href="n1.html">n</a> x\x00 http://nul.example/hidden\n'
                       b"http://nul.example/next-line\n", "text/html"),
    "/edge/long.html": (LINE_10000 + b"\nhttp://long.example/next\n", "text/html"),
    "/edge/cap.html": (CAP_LINE + b'<a href="after-cap.html">x</a>\n', "text/html"),
    "/edge/image.png": (PNG, "image/png"),
    "/edge/data.xml": (b"<x>http://xml.example/a</x>\n", "application/xml"),
    "/edge/page.xhtml": (b'<a href="x1.html">x</a>\n', "application/xhtml+xml"),
    "/edge/notes.txt": (b"http://txt.example/a\n", "text/plain"),
    "/edge/untyped": (b"http://untyped.example/a\n", None),
    "/edge/data.json": (b'{"u": "http://json.example/a"}\n', "application/json"),
    "/edge/target.html": (b'<a href="target-link.html">t</a>\n', "text/html"),
}
CODED = {
    # path: (codings as sent, transfer chunked, page)
    "/edge/gzip.html": ("gzip", False, b'<a href="gz1.html">g</a> http://gzip.example/a\n'),
    "/edge/xgzip.html": ("x-gzip", False, b"http://xgzip.example/a\n"),
    "/edge/deflate.html": ("deflate", False, b'<a href="df.html">d</a>\n'),
    "/edge/rawdeflate.html": ("deflate-raw", False, b"http://rawdeflate.example/a\n"),
    "/edge/br.html": ("br", False, b'<a href="br1.html">b</a> http://br.example/a\n'),
    "/edge/zstd.html": ("zstd", False, b'<a href="zs1.html">z</a> http://zstd.example/a\n'),
    "/edge/chunked.html": ("", True,
                           b'<a href="ch1.html">c</a>\n' * 40 + b"http://chunked.example/end\n"),
    "/edge/chunked-gzip.html": ("gzip", True, b"http://chunkedgzip.example/a\n" * 30),
    "/edge/badgzip.html": ("gzip-broken", False, b"http://badgzip.example/stored\n"),
    "/edge/unknown.html": ("compress", False, b"http://unknown-coding.example/a\n"),
}


def encode(coding, page):
    if coding in ("gzip", "x-gzip"):
        return gzip.compress(page, mtime=0), coding
    if coding == "deflate":
        return zlib.compress(page), "deflate"
    if coding == "deflate-raw":
        c = zlib.compressobj(wbits=-15)
        return c.compress(page) + c.flush(), "deflate"
    if coding == "br":
        return tool("brotli", "-c", data=page), "br"
    if coding == "zstd":
        return tool("zstd", "-q", "-c", data=page), "zstd"
    if coding == "gzip-broken":
        return page, "gzip"
    if coding == "compress":
        return page, "compress"
    return page, None


class EdgeHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, content_type="text/html", coding=None, chunked=False,
                  extra=()):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        if coding:
            self.send_header("Content-Encoding", coding)
        for name, value in extra:
            self.send_header(name, value)
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            # Uneven chunks, one with an extension, cut across links.
            pieces, at, size = [], 0, 7
            while at < len(body):
                pieces.append(body[at:at + size])
                at += size
                size = size * 3 % 97 + 5
            for i, piece in enumerate(pieces):
                ext = b";note=x" if i == 1 else b""
                self.wfile.write(b"%x%s\r\n%s\r\n" % (len(piece), ext, piece))
            self.wfile.write(b"0\r\n\r\n")
        else:
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    def do_GET(self):
        path = self.path
        if path in ("/edge/", "/edge/index.html"):
            names = sorted(list(PAGES) + list(CODED) + ["/edge/moved", "/edge/missing.html"])
            body = b"".join(b'<a href="%s">x</a>\n' % n.encode() for n in names)
            self.send_body(200, body)
        elif path == "/edge/moved":
            self.send_body(301, b'<a href="moved-body.html">m</a>\n',
                           extra=[("Location", "/edge/target.html")])
        elif path == "/edge/missing.html":
            self.send_body(404, b'<a href="in-404.html">x</a> http://notfound.example/\n')
        elif path in PAGES:
            body, content_type = PAGES[path]
            self.send_body(200, body, content_type)
        elif path in CODED:
            coding, chunked, page = CODED[path]
            body, header = encode(coding, page)
            self.send_body(200, body, "text/html", header, chunked)
        else:
            self.send_body(404, b"no\n")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# ---------------------------------------------------------------- this script's WARC reading

def gzip_members(data):
    """(offset, bytes) of every gzip member."""
    members, at = [], 0
    while at < len(data):
        d = zlib.decompressobj(31)
        out = d.decompress(data[at:])
        out += d.flush()
        members.append((at, out))
        at = len(data) - len(d.unused_data)
    return members


def records(path):
    """(offset, header dict with lower-case names, block) of every record."""
    data = open(path, "rb").read()
    pieces = gzip_members(data) if data[:2] == b"\x1f\x8b" else [(0, data)]
    stream = b"".join(p for _, p in pieces)
    starts, pos = [], 0
    for offset, piece in pieces:
        starts.append((pos, offset))
        pos += len(piece)
    out, at = [], 0
    while at < len(stream):
        end = stream.index(b"\r\n\r\n", at)
        lines = stream[at:end].split(b"\r\n")
        assert lines[0].startswith(b"WARC/"), lines[0]
        header = {}
        for line in lines[1:]:
            name, _, value = line.partition(b":")
            header.setdefault(name.strip().lower().decode(), value.strip().decode())
        length = int(header["content-length"])
        block = stream[end + 4:end + 4 + length]
        offset = max(o for p, o in starts if p <= at) if data[:2] == b"\x1f\x8b" else at
        out.append((offset, header, block))
        at = end + 4 + length + 4
    return out


def unchunk(body):
    out, at = b"", 0
    while True:
        eol = body.index(b"\r\n", at)
        size = int(body[at:eol].split(b";")[0], 16)
        if size == 0:
            return out
        out += body[eol + 2:eol + 2 + size]
        at = eol + 2 + size + 2


def undo(coding, body, truncated):
    coding = coding.lower()
    if coding in ("gzip", "x-gzip"):
        d = zlib.decompressobj(47)
    elif coding == "deflate":
        d = zlib.decompressobj(15 if (body[0] & 0x0f) == 8 and
                               ((body[0] << 8) | body[1]) % 31 == 0 else -15)
    elif coding == "br":
        return tool("brotli", "-d", "-c", data=body)
    elif coding == "zstd":
        return tool("zstd", "-q", "-d", "-c", data=body)
    else:
        raise ValueError(coding)
    out = d.decompress(body)
    if not d.eof and not truncated:
        raise ValueError("cut short")
    return out


def payload(header, block):
    """(status, media type, payload) of a response or resource record."""
    if header.get("warc-type") == "resource":
        return 200, header.get("content-type", ""), block
    end = block.index(b"\r\n\r\n")
    lines = block[:end].decode("latin-1").split("\r\n")
    status = int(lines[0].split()[1])
    fields = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        fields[name.strip().lower()] = value.strip()
    body = block[end + 4:]
    stored = body
    truncated = "warc-truncated" in header
    try:
        if fields.get("transfer-encoding", "").lower() == "chunked":
            body = unchunk(body)
        for coding in reversed([c.strip() for c in fields.get("content-encoding", "").split(",")
                                if c.strip()]):
            body = undo(coding, body, truncated)
    except (ValueError, zlib.error, subprocess.CalledProcessError):
        body = stored
    return status, fields.get("content-type", ""), body


def target(header):
    return header.get("warc-target-uri", "").strip("<>")


def page_links(work, uri, body):
    """The tool's list for one page saved as a file, with the page's address as base."""
    path = os.path.join(work, "page")
    with open(path, "wb") as f:
        f.write(body)
    rc, out, err = run(["--keep-duplicates", "--base", uri, path])
    assert rc == 0, err
    return out.split(b"\n")[:-1]


def pairs_by_source(out):
    found = {}
    for line in out.split(b"\n")[:-1]:
        source, _, link = line.partition(b"\t")
        found.setdefault(source.decode(), []).append(link)
    return found


def check_pages(work, archive, searched_uris, all_records=False, label=""):
    """Every searched page's pairs equal the tool's list over its payload as a file."""
    args = ["--warc", "--pairs", "--keep-duplicates"] + (["--all-records"] if all_records else [])
    rc, out, err = run(args + [archive])
    check(rc == 0, f"{label}: --warc --pairs exits 0 ({err!r})")
    got = pairs_by_source(out)
    expected = {}
    for _, header, block in records(archive):
        uri = target(header)
        if uri not in searched_uris or header.get("warc-type") not in ("response", "resource"):
            continue
        _, _, body = payload(header, block)
        expected.setdefault(uri, []).extend(page_links(work, uri, body))
    # A page without links has no pairs.
    with_links = {uri for uri in searched_uris if expected.get(uri)}
    check(set(got) == with_links, f"{label}: pages searched {sorted(set(got) ^ with_links)} differ")
    for uri in searched_uris:
        check(sorted(got.get(uri, [])) == sorted(expected.get(uri, [])),
              f"{label}: links of {uri}")
    return out


# ---------------------------------------------------------------- the crawls

def crawl(work, name, url, extra=()):
    folder = os.path.join(work, name)
    os.makedirs(folder)
    # wget exits 8 for the 404 the edge server sends on purpose.
    subprocess.run(["wget", "-q", "--recursive", "--level=inf", "--no-parent", "--tries=1",
                    "--timeout=20", "--warc-file=" + name, "--warc-cdx", *extra, url],
                   cwd=folder, timeout=120, check=False)
    return os.path.join(folder, name + ".warc.gz")


def make_folder_of_pages(root):
    os.makedirs(os.path.join(root, "docs", "sub"))
    for i in range(12):
        with open(os.path.join(root, "docs", f"p{i}.html"), "w") as f:
            f.write(f'<a href="p{(i + 1) % 12}.html">n</a> <a href="sub/s{i % 3}.html">s</a>\n'
                    f"http://host{i % 4}.example/page{i}\n")
    for i in range(3):
        with open(os.path.join(root, "docs", "sub", f"s{i}.html"), "w") as f:
            f.write(f'<a href="../p{i}.html">up</a> ftp://files.example/{i}\n')
    with open(os.path.join(root, "docs", "index.html"), "w") as f:
        f.write('<a href="p0.html">start</a>\n')


def hand_made(path, compressed):
    """Records wget never writes: WARC/1.1 without brackets, odd field-name case, resource
    records, WARC-Truncated, a missing WARC-Type."""
    def record(fields, block):
        head = "".join(f"{n}: {v}\r\n" for n, v in fields)
        return (b"WARC/1.1\r\n" + head.encode() +
                b"Content-Length: %d\r\n\r\n" % len(block) + block + b"\r\n\r\n")

    def http(body, extra=b""):
        return b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n" + extra + b"\r\n" + body

    cut = gzip.compress(b'<a href="kept.html">k</a>\n' * 50 + b"http://cut.example/lost\n")
    items = [
        record([("WARC-Type", "warcinfo"), ("Content-Type", "application/warc-fields")],
               b"software: hand http://warcinfo.example/\r\n"),
        record([("warc-type", "response"), ("WARC-TARGET-URI", "http://h11.example/dir/a.html"),
                ("content-TYPE", "application/http; msgtype=response")],
               http(b'<a href="../b.html">b</a> <a href="c.html">c</a>\n')),
        record([("WARC-Type", "resource"), ("WARC-Target-URI", "https://res.example/r.html"),
                ("Content-Type", "text/html")], b'<a href="r2.html">r</a>\n'),
        record([("WARC-Type", "resource"), ("WARC-Target-URI", "ftp://res.example/f.txt")],
               b"http://ftp-resource.example/\n"),
        record([("WARC-Type", "resource"), ("WARC-Target-URI", "urn:x:not-a-page"),
                ("Content-Type", "text/plain")], b"http://urn.example/\n"),
        record([("WARC-Type", "resource"), ("WARC-Target-URI", "http://res.example/i.png"),
                ("Content-Type", "image/png")], b"http://png-resource.example/\n"),
        record([("WARC-Type", "response"), ("WARC-Target-URI", "http://trunc.example/t.html"),
                ("WARC-Truncated", "length"), ("Content-Type", "application/http")],
               http(cut[:len(cut) // 2], b"Content-Encoding: gzip\r\n")),
        record([("WARC-Type", "response"), ("WARC-Target-URI", "http://trunc.example/plain"),
                ("WARC-Truncated", "time"), ("Content-Type", "application/http")],
               http(b'<a href="p.html">p</a> http://trunc.example/par')),
        record([("WARC-Type", "request"), ("WARC-Target-URI", "http://h11.example/dir/a.html")],
               b"GET /dir/a.html HTTP/1.1\r\nReferer: http://request.example/\r\n\r\n"),
        record([("WARC-Type", "metadata"), ("WARC-Target-URI", "http://h11.example/dir/a.html")],
               b"outlink: http://metadata.example/\r\n"),
        record([("WARC-Type", "conversion"), ("WARC-Target-URI", "http://h11.example/c")],
               b"http://conversion.example/\n"),
    ]
    with open(path, "wb") as f:
        for item in items:
            f.write(gzip.compress(item, mtime=0) if compressed else item)


def main():
    for program in ("wget", "brotli", "zstd"):
        if shutil.which(program) is None:
            print(f"{program} is not installed", file=sys.stderr)
            return 77
    work = tempfile.mkdtemp()
    try:
        return run_checks(work)
    finally:
        if "WARC_TEST_KEEP" in os.environ:
            print("kept " + work, file=sys.stderr)
        else:
            shutil.rmtree(work, ignore_errors=True)


def run_checks(work):
    site = os.path.join(work, "site")
    make_folder_of_pages(site)
    plain_port = free_port()
    plain = subprocess.Popen([sys.executable, "-m", "http.server", str(plain_port), "--bind",
                              "127.0.0.1"], cwd=site, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    edge = http.server.ThreadingHTTPServer(("127.0.0.1", 0), EdgeHandler)
    threading.Thread(target=edge.serve_forever, daemon=True).start()
    edge_url = f"http://127.0.0.1:{edge.server_address[1]}/edge/"
    try:
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", plain_port), timeout=1).close()
                break
            except OSError:
                threading.Event().wait(0.05)
        docs = crawl(work, "docs", f"http://127.0.0.1:{plain_port}/docs/")
        edges = crawl(work, "edges", edge_url)
        # Unchanged pages crawled again are revisit records.
        dedup = crawl(work, "again", edge_url,
                      ["--warc-dedup=" + os.path.join(work, "edges", "edges.cdx")])
    finally:
        plain.terminate()
        plain.wait()
        edge.shutdown()

    check_crawls(work, docs, edges, dedup, f"http://127.0.0.1:{plain_port}/docs/", edge_url)
    check_hand_made(work)
    check_damaged(work, edges)
    check_outputs(work, docs, edges)
    if failures:
        print(f"{len(failures)} checks failed", file=sys.stderr)
        return 1
    print("all checks passed")
    return 0


def check_crawls(work, docs, edges, dedup, docs_url, edge_url):
    # The folder's index, its twelve pages and three below them (robots.txt is a 404).
    doc_uris = {docs_url} | {f"{docs_url}p{i}.html" for i in range(12)} | {
        f"{docs_url}sub/s{i}.html" for i in range(3)}
    check_pages(work, docs, doc_uris, label="docs")

    base = edge_url.rstrip("/")
    default = {edge_url} | {base + p[len("/edge"):] for p in list(CODED) + [
        "/edge/plain.html", "/edge/base.html", "/edge/after1a.html", "/edge/nul.html",
        "/edge/long.html", "/edge/cap.html", "/edge/data.xml", "/edge/page.xhtml",
        "/edge/notes.txt", "/edge/untyped", "/edge/target.html"]}
    rc, out, err = run(["--warc", "--pairs", edges])
    check_pages(work, edges, default, label="edges")
    # The 1200 links on one line stop at 1000, with the message, once.
    check(err.count(b"maximum number of addresses") == 1, f"one cap message ({err!r})")
    # One page's 0x1A ends that page only.
    links = pairs_by_source(out)
    check(f"{base}/after1a.html/before.html".encode() in links.get(f"{base}/after1a.html", []),
          "the link before a 0x1A is found")
    check(f"{base}/after1a.html/after.html".encode() not in links.get(f"{base}/after1a.html", []),
          "the link after a 0x1A in its page is not")
    check(b"http://xml.example/a</x>" in links.get(f"{base}/data.xml", []),
          "a page after the one with 0x1A is searched")
    check(b"http://gzip.example/a" in links.get(f"{base}/gzip.html", []), "gzip undone")
    check(b"http://br.example/a" in links.get(f"{base}/br.html", []), "br undone")
    check(b"http://zstd.example/a" in links.get(f"{base}/zstd.html", []), "zstd undone")
    check(b"http://chunked.example/end" in links.get(f"{base}/chunked.html", []),
          "chunked undone")
    check(b"http://badgzip.example/stored" in links.get(f"{base}/badgzip.html", []),
          "a body that is not the gzip it claims is searched as stored")
    check(b"http://long.example/straddles-the-border" not in out and
          f"{base}/long.html/end.html".encode() in links.get(f"{base}/long.html", []),
          "a long line is searched in pieces of 9,999 bytes from the page's start")
    check(b"http://long.example/next" in out, "the line after a long line")
    # Every address is completed by the page's own address, never by another's.
    check(not re.search(rb"^[^\t]*\t.*</a>", out, re.M), "no markup in links")

    every = default | {f"{base}/moved", f"{base}/missing.html", f"{base}/image.png",
                       f"{base}/data.json"}
    # robots.txt, answered with 404, is a response record too.
    every |= {t for _, h, _ in records(edges) if h.get("warc-type") == "response" and
              (t := target(h)).endswith("robots.txt")}
    out = check_pages(work, edges, every, all_records=True, label="edges --all-records")
    links = pairs_by_source(out)
    check(f"{base}/image.png" not in links, "a PNG's 0x1A ends that page")

    revisits = [h for _, h, _ in records(dedup) if h.get("warc-type") == "revisit"]
    check(len(revisits) >= 10, f"the second crawl holds revisit records ({len(revisits)})")
    revisited = {target(h) for h in revisits}
    fetched = {target(h) for _, h, _ in records(dedup) if h.get("warc-type") == "response"}
    rc, out, err = run(["--warc", "--pairs", dedup])
    check(rc == 0, "the crawl with revisits is read")
    sources = set(pairs_by_source(out))
    check(not (sources & (revisited - fetched)), "revisit records are not searched")


def check_hand_made(work):
    for compressed in (False, True):
        path = os.path.join(work, "hand.warc" + (".gz" if compressed else ""))
        hand_made(path, compressed)
        searched = {"http://h11.example/dir/a.html", "https://res.example/r.html",
                    "ftp://res.example/f.txt", "http://trunc.example/t.html",
                    "http://trunc.example/plain"}
        label = "hand-made" + (" gz" if compressed else "")
        out = check_pages(work, path, searched, label=label)
        links = pairs_by_source(out)
        check(b"http://h11.example/dir/a.html/c.html" in
              links.get("http://h11.example/dir/a.html", []), f"{label}: address without <>")
        check(b"https://res.example/r.html/r2.html" in
              links.get("https://res.example/r.html", []), f"{label}: an https address as base")
        kept = links.get("http://trunc.example/t.html", [])
        check(b"http://trunc.example/t.html/kept.html" in kept and
              b"http://cut.example/lost" not in kept,
              f"{label}: a truncated gzip payload is searched as far as it goes")
        for never in (b"warcinfo.example", b"request.example", b"metadata.example",
                      b"conversion.example", b"urn.example", b"png-resource.example"):
            check(never not in out, f"{label}: {never.decode()} is not searched")
        out_all = run(["--warc", "--pairs", "--all-records", path])[1]
        check(b"png-resource.example" in out_all and b"urn.example" not in out_all,
              f"{label}: --all-records takes every type, still only http/https/ftp resources")


def check_damaged(work, archive):
    data = open(archive, "rb").read()
    offsets = [o for o, _ in gzip_members(data)]
    plain = os.path.join(work, "plain.warc")
    with open(plain, "wb") as f:
        f.write(b"".join(p for _, p in gzip_members(data)))
    pdata = open(plain, "rb").read()
    record_starts = [m.start() for m in re.finditer(rb"WARC/1\.[01]\r\n", pdata)]
    second = record_starts[2]
    length_at = pdata.index(b"Content-Length: ", second) + len("Content-Length: ")
    length_end = pdata.index(b"\r\n", length_at)
    middle = offsets[len(offsets) // 2] + 40
    cases = [
        ("cut at the end", data[:-7], offsets, len(data) - 7),
        ("cut in half", data[:len(data) // 2], offsets, len(data) // 2),
        ("bytes overwritten", data[:middle] + b"\x55" * 24 + data[middle + 24:], offsets, middle),
        ("not gzip after gzip", data + b"garbage", offsets + [len(data)], len(data)),
        ("plain cut short", pdata[:-100], record_starts, len(pdata) - 100),
        ("wrong Content-Length", pdata[:length_at] +
         str(int(pdata[length_at:length_end]) + 3).encode() + pdata[length_end:],
         record_starts, second),
        ("missing Content-Length", pdata[:length_at - 16] + b"X-Length: " +
         pdata[length_at:], record_starts, second),
        ("not a record where one must begin",
         pdata[:second] + b"WORC" + pdata[second + 4:], record_starts, second),
        ("not a WARC file", b"<html>http://x.example/</html>\n", [0], 0),
    ]
    names = []
    for label, content, starts, damage in cases:
        path = os.path.join(work, "damaged-" + label.replace(" ", "-"))
        with open(path, "wb") as f:
            f.write(content)
        names.append(path)
        rc, out, err = run(["--warc", path])
        lines = [line for line in err.decode().splitlines() if "maximum number" not in line]
        match = re.fullmatch(re.escape(f"linkrake-cli: {path}: record at byte ") +
                             r"(\d+): (.+)", lines[0]) if len(lines) == 1 else None
        check(rc == 1 and out == b"" and match is not None,
              f"{label}: exit 1, nothing listed, one message ({rc}, {err!r})")
        if match:
            at = int(match.group(1))
            # The record the damage lies in.
            check(at == max(s for s in starts if s <= damage),
                  f"{label}: byte {at} begins the damaged record")
    # Each damaged input is named, the good one between them still read, nothing listed.
    rc, out, err = run(["--warc", names[0], archive, names[1], "-"], stdin=data[:100])
    lines = [line for line in err.decode().splitlines() if "maximum number" not in line]
    check(rc == 1 and out == b"" and len(lines) == 3 and archive not in err.decode() and
          "standard input: record at byte 0" in lines[2],
          f"several inputs: each damaged one named ({err!r})")


def check_outputs(work, docs, edges):
    sorted_pairs = run(["--warc", "--pairs", "--keep-duplicates", docs, edges])[1]
    rc, unsorted, err = run(["--warc", "--pairs", "--unsorted", "--keep-duplicates", docs, edges])
    check(rc == 0 and sorted(unsorted.split(b"\n")) == sorted(sorted_pairs.split(b"\n")),
          "--unsorted --keep-duplicates gives the same pairs")
    check(sorted_pairs.split(b"\n")[:-1] == sorted(sorted_pairs.split(b"\n")[:-1]),
          "pairs are sorted by bytes")
    # In record order: the sources come as the records do.
    order = []
    for archive in (docs, edges):
        rc, out, _ = run(["--warc", "--pairs", archive])
        searched = set(pairs_by_source(out))
        for _, header, _ in records(archive):
            uri = target(header)
            if header.get("warc-type") == "response" and uri in searched and (
                    not order or order[-1] != uri):
                order.append(uri)
    seen = []
    for line in unsorted.split(b"\n")[:-1]:
        source = line.partition(b"\t")[0].decode()
        if not seen or seen[-1] != source:
            seen.append(source)
    check(seen == order, "--unsorted writes the pages in record order")

    unique = run(["--warc", "--pairs", docs, edges])[1]
    check(len(set(unique.split(b"\n"))) == len(unique.split(b"\n")), "pairs once each")
    check(set(unique.split(b"\n")) == set(sorted_pairs.split(b"\n")), "the same pairs, once")
    rc, unsorted_unique, _ = run(["--warc", "--pairs", "--unsorted", docs, edges])
    check(sorted(unsorted_unique.split(b"\n")) == sorted(unique.split(b"\n")),
          "--unsorted without --keep-duplicates: each pair once")
    nul = run(["--warc", "--pairs", "-0", docs, edges])[1]
    check(nul.split(b"\0") == unique.split(b"\n"), "-0 ends each pair with a NUL")

    # The plain list is every page's links, once.
    links = run(["--warc", docs, edges])[1]
    check(set(links.split(b"\n")[:-1]) ==
          {line.partition(b"\t")[2] for line in unique.split(b"\n")[:-1]},
          "the list is the links of the pairs")
    # The bar follows the archive's bytes; the records of each type are counted.
    rc, _, err = run(["--warc", "--progress", docs])
    text = err.decode()
    check(rc == 0 and "100%" in text and re.search(r"response records: [1-9]\d* searched", text)
          and "request records: 0 searched" in text, f"--progress over an archive ({err!r})")
    # Standard input reads the same.
    rc, piped, _ = run(["--warc", "--pairs", "-"], stdin=open(edges, "rb").read())
    check(piped == run(["--warc", "--pairs", edges])[1], "an archive on standard input")

    # -z over an archive: its list as before, and a pointer to --warc.
    rc, zout, zerr = run(["-z", edges])
    plain_list = run([], stdin=gzip.decompress(open(edges, "rb").read()))[1]
    check(rc == 0 and zout == plain_list, "-z over an archive lists what it did")
    check(zerr.decode().count("--warc") == 1 and len(zerr.decode().splitlines()) == 1,
          f"-z over an archive says to use --warc ({zerr!r})")
    rc, _, zerr = run(["-z", "-"], stdin=gzip.compress(b"http://x.example/\n"))
    check(zerr == b"", "-z over other gzip data says nothing")

    # --pairs names files as given, standard input as -.
    page = os.path.join(work, "p.html")
    with open(page, "wb") as f:
        f.write(b'<a href="x.html">x</a>\n')
    check(run(["--pairs", "--base", "http://b/", page])[1] ==
          page.encode() + b"\thttp://b//x.html\n", "--pairs over a file")
    check(run(["--pairs", "--base", "http://b/"], stdin=b"http://s/\n")[1] == b"-\thttp://s/\n",
          "--pairs over standard input")
    for args, words in ((["--warc", "--base", "x"], "--base"),
                        (["--pairs", "--format", "html"], "--format text"),
                        (["--all-records"], "--warc"),
                        (["--warc", "--url", "http://127.0.0.1:1/"], "--url")):
        rc, out, err = run(args + [page])
        check(rc == 2 and words.encode() in err, f"usage error for {args}")


if __name__ == "__main__":
    sys.exit(main())
