#!/usr/bin/env bash
# The Debian package as a user gets it: made by scripts/package from the build in BUILD_DIR,
# unpacked, and its programs and desktop files tried where they were unpacked.
#   package-test.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() {
    echo "FAIL $*" >&2
    failures=$((failures + 1))
}

deb=$(PELLUCOR_BUILD_DIR=$(realpath "$1") "$root/scripts/package" "$dir")
dpkg-deb -x "$deb" "$dir/root"
usr=$dir/root/usr
id=org.pellucor.Pellucor

version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "pellucor_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "package file name $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
    *libc6*libqt6widgets6* | *libqt6widgets6*libc6*) ;;
    *) fail "Depends does not come from the binaries: [$depends]" ;;
esac
[ "$(dpkg-deb -f "$deb" Recommends)" = adb ] || fail "Recommends is not adb"

# Nothing of the build's libraries, tests or headers gets in.
unexpected=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' |
    grep -v -E '^\./usr/(bin/pellucor(-cli)?|share/(applications|metainfo|icons/hicolor/[0-9x]+/apps|doc/pellucor)/[^/]+)$' || true)
[ -z "$unexpected" ] || fail "unexpected files: $unexpected"
for f in bin/pellucor bin/pellucor-cli share/doc/pellucor/README.md; do
    [ -s "$usr/$f" ] || fail "missing /usr/$f"
done
for exe in "$usr"/bin/*; do
    file -b "$exe" | grep -q ', stripped' || fail "$exe keeps its symbols"
done
for size in 16 22 24 32 48 64; do
    file -b "$usr/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q " $size x $size," ||
        fail "no $size pixel icon"
done

out=$("$usr/bin/pellucor-cli" --version) || fail "--version status"
[ "$out" = "pellucor-cli $version" ] || fail "--version printed [$out]"

printf 'I/Alpha( 10): one\nE/Beta( 20): two\nW/Alpha( 30): three\n' >"$dir/a.log"
out=$("$usr/bin/pellucor-cli" --tag-show Alpha --levels 8 "$dir/a.log") || fail "filter status"
[ "$out" = "$(printf '3\t\t\tW\t30\tAlpha\tthree')" ] || fail "filter printed [$out]"

# The window starts from where it was unpacked and shows itself on a private X server.
# xdotool waits until a window of that process is mapped; the test then ends the process.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" &
    pid=$!
    timeout 60 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
    shown=$?
    kill "$pid"
    wait "$pid"
    exit "$shown"' bash "$usr/bin/pellucor" 2>/dev/null || fail "the unpacked window did not show"

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
    fail "metainfo: $(appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml")"
# The entry starts the installed window with the installed icon.
exec_line=$(grep '^Exec=' "$usr/share/applications/$id.desktop")
[ -x "$usr/bin/${exec_line#Exec=}" ] || fail "$exec_line is not an installed program"
icon_line=$(grep '^Icon=' "$usr/share/applications/$id.desktop")
[ -f "$usr/share/icons/hicolor/48x48/apps/${icon_line#Icon=}.png" ] ||
    fail "$icon_line is not an installed icon"

[ "$failures" -eq 0 ] && echo "all package checks passed"
exit "$failures"
