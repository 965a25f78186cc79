#!/usr/bin/env bash
# Runs the README's "Many files and big crawls" examples exactly as printed, on a small crawl
# made by wget, with the built linkrake-cli first on PATH; each must list the hosts the crawl
# links to.
#   readme-crawl-examples.sh README.md LINKRAKE_CLI
set -euo pipefail
readme=$1
cli=$2
command -v parallel >/dev/null || { echo "GNU parallel is not installed" >&2; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
ln -s "$(realpath "$cli")" "$work/bin/linkrake-cli"
export PATH="$work/bin:$PATH"

# The indented blocks of the section, one file each.
awk -v dir="$work" '
  /^### Many files and big crawls/ { inside = 1; next }
  inside && /^##/ { exit }
  inside && /^    / { if (!open) { n++; open = 1 } print substr($0, 5) > (dir "/example" n ".sh"); next }
  { open = 0 }
' "$readme"
examples=("$work"/example*.sh)
[ -e "${examples[0]}" ] || { echo "no examples found in $readme" >&2; exit 1; }

# A real crawl: wget's folder as wget leaves it (several .warc.gz, the meta archive, a .cdx
# index), made by crawling a folder of pages served on 127.0.0.1. The hosts its pages link to
# are what each example must list.
crawler=$(dirname "$0")/../support/make-crawl.py
command -v wget >/dev/null || { echo "wget is not installed" >&2; exit 77; }
mkdir "$work/crawl"
expected=$(python3 "$crawler" "$work/crawl")

failed=0
for example in "${examples[@]}"; do
  # Only the examples that run over the folder named crawl; the Dask one runs in the Dask test
  # (dask-cluster-test.py), against a cluster of its own; the others are prose for clusters.
  grep -q crawl "$example" || continue
  grep -q dask "$example" && continue
  got=$(cd "$work" && bash -eo pipefail "$example" | LC_ALL=C sort -u)
  if [ "$got" != "$expected" ]; then
    echo "FAILED: $(cat "$example")" >&2
    diff <(echo "$expected") <(echo "$got") >&2 || true
    failed=1
  else
    echo "ok: $(head -1 "$example")"
  fi
done
ran=$(grep -l crawl "${examples[@]}" | xargs grep -L dask | wc -l)
[ "$ran" -ge 2 ] || { echo "expected at least two crawl examples, found $ran" >&2; exit 1; }
exit $failed
