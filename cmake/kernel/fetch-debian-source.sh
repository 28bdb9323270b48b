#!/usr/bin/env bash
# Downloads and unpacks one Debian source package without touching the
# machine's apt configuration.
#
# usage: fetch-debian-source.sh <package> <version-prefix> <dest-dir>
#
# The source list is derived at run time from the machine's own binary
# entries (one-line and deb822 formats), turned into deb-src entries in a
# private apt directory.  apt verifies the signed indexes and the checksums of
# what it downloads, exactly as for a normal `apt-get source`.
set -euo pipefail

package=$1
version_prefix=$2
dest=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sources.list.d" "$work/lists/partial" "$work/cache/archives/partial"

# One-line format: "deb [options] uri suite components" -> "deb-src ...".
one_line_files=()
[ -f /etc/apt/sources.list ] && one_line_files+=(/etc/apt/sources.list)
for f in /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && one_line_files+=("$f")
done
if [ ${#one_line_files[@]} -gt 0 ]; then
  sed -n -E 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "${one_line_files[@]}" \
    >"$work/sources.list"
else
  : >"$work/sources.list"
fi

# deb822 format: rewrite the Types field of each stanza to deb-src only.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed -E 's/^Types:.*$/Types: deb-src/I' "$f" >"$work/sources.list.d/$(basename "$f")"
done

apt_options=(
  -o "Dir::Etc::SourceList=$work/sources.list"
  -o "Dir::Etc::SourceParts=$work/sources.list.d"
  -o "Dir::State::Lists=$work/lists"
  -o "Dir::Cache=$work/cache"
  -o "Debug::NoLocking=true"
)
if [ "$(id -u)" = 0 ]; then
  # The private directory is not readable by apt's unprivileged download user.
  apt_options+=(-o "APT::Sandbox::User=root")
fi

apt-get "${apt_options[@]}" -qq update

# Choose the newest version offered that has the required upstream prefix,
# so the patches kept beside this script apply.
version=$(apt-cache "${apt_options[@]}" showsrc "$package" |
  sed -n -E 's/^Version:[[:space:]]*//p' | grep -E "^${version_prefix}" |
  sort -V | tail -n 1 || true)
if [ -z "$version" ]; then
  echo "fetch-debian-source: no source of $package $version_prefix* is offered by this machine's apt sources" >&2
  exit 1
fi

mkdir -p "$dest"
cd "$dest"
apt-get "${apt_options[@]}" -qq source "$package=$version"
