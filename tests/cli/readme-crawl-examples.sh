#!/usr/bin/env bash
# Runs the README's "Many files and big crawls" examples exactly as printed, on a small crawl,
# with the built linkrake-cli first on PATH; each must list the hosts the crawl links to.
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

# Sixty pages in three folders (more than one batch of parallel -n 50), one with a blank in
# its name, and a link to each host more than once.
make_crawl() {
  local crawl=$1 compress=$2 i
  mkdir -p "$crawl/a" "$crawl/b c" "$crawl/d"
  for i in $(seq 1 60); do
    local folder=a
    [ $((i % 3)) -eq 1 ] && folder="b c"
    [ $((i % 3)) -eq 2 ] && folder=d
    local page="$crawl/$folder/page $i.html"
    printf '<a href="http://host%d.example/x">x</a> http://shared.example/%d\n' \
      $((i % 7)) "$i" >"$page"
    printf 'ftp://ftp.example/not-http http://host%d.example/y\n' $((i % 7)) >>"$page"
    if [ "$compress" = yes ]; then gzip -9n "$page"; fi
  done
}
expected=$( (for i in $(seq 0 6); do echo "host$i.example"; done; echo shared.example) |
  LC_ALL=C sort -u)

failed=0
for example in "${examples[@]}"; do
  # Only the examples that run over a folder named crawl; the others are prose for clusters.
  grep -q crawl "$example" || continue
  compress=no
  grep -q -- '-rz\|-z ' "$example" && compress=yes
  rm -rf "$work/run" && mkdir "$work/run"
  make_crawl "$work/run/crawl" "$compress"
  got=$(cd "$work/run" && bash -eo pipefail "$example" | LC_ALL=C sort -u)
  if [ "$got" != "$expected" ]; then
    echo "FAILED: $(cat "$example")" >&2
    diff <(echo "$expected") <(echo "$got") >&2 || true
    failed=1
  else
    echo "ok: $(head -1 "$example")"
  fi
done
ran=$(grep -l crawl "${examples[@]}" | wc -l)
[ "$ran" -ge 2 ] || { echo "expected at least two crawl examples, found $ran" >&2; exit 1; }
exit $failed
