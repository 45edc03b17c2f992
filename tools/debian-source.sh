# Debian's own sources of the libraries the Windows and browser builds compile
# themselves, with Debian's patches applied. Sourced; the caller sets $cache.

# apt-get source needs deb-src entries for the archive the machine already uses.
ensure_deb_src() {
  if apt-get source --print-uris -qq giflib >/dev/null 2>&1; then return; fi
  local as_root=""
  [ "$(id -u)" -ne 0 ] && as_root="sudo"
  local out=/etc/apt/sources.list.d/korvalen-deb-src
  local tmp
  tmp=$(mktemp)
  # deb822 files: every "Types: deb" stanza again as deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    grep -q '^Types:.*\bdeb\b' "$f" || continue
    grep -qi 'debian' "$f" || continue
    sed -E 's/^Types:.*$/Types: deb-src/' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  if [ -s "$tmp" ]; then
    $as_root install -m 644 "$tmp" "$out.sources"
  else
    # One-line format.
    grep -hE '^deb\s' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      grep -i debian | sed -E 's/^deb(\s)/deb-src\1/' >"$tmp" || true
    [ -s "$tmp" ] || { echo "build-libs: no Debian 'deb' entry in the apt sources to copy as deb-src" >&2; exit 1; }
    $as_root install -m 644 "$tmp" "$out.list"
  fi
  rm -f "$tmp"
  $as_root apt-get update -qq
}

# Unpacks Debian's source of $1 (patches applied) under $cache/src; prints its folder.
fetch() {
  local pkg=$1
  local dir
  dir=$(find "$cache/src/$pkg" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n1)
  if [ -z "$dir" ]; then
    ensure_deb_src
    rm -rf "$cache/src/$pkg"
    mkdir -p "$cache/src/$pkg"
    # Newest first; a version whose files the mirror lacks (some carry no
    # security archive sources) falls back to the next.
    local ver ok=""
    for ver in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -Vru); do
      if (cd "$cache/src/$pkg" && apt-get source -qq "$pkg=$ver" >/dev/null 2>&1); then
        ok=$ver
        break
      fi
      echo "build-libs: $pkg $ver cannot be fetched, trying an older one" >&2
      find "$cache/src/$pkg" -mindepth 1 -delete
    done
    [ -n "$ok" ] || { echo "build-libs: cannot fetch Debian's source of $pkg" >&2; exit 1; }
    dir=$(find "$cache/src/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)
  fi
  echo "$dir"
}
