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
# The window's program answers without a display.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$usr/bin/pellucor" --version) ||
    fail "pellucor --version status"
[ "$out" = "pellucor $version" ] || fail "pellucor --version printed [$out]"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$usr/bin/pellucor" --help | grep -q '^usage: pellucor ' ||
    fail "pellucor --help"

printf 'I/Alpha( 10): one\nE/Beta( 20): two\nW/Alpha( 30): three\n' >"$dir/a.log"
out=$("$usr/bin/pellucor-cli" --tag-show Alpha --levels 8 "$dir/a.log") || fail "filter status"
[ "$out" = "$(printf '3\t\t\tW\t30\tAlpha\tthree')" ] || fail "filter printed [$out]"

# The window starts from where it was unpacked and stays up until it is told to end.
set +e
QT_QPA_PLATFORM=offscreen timeout 3 "$usr/bin/pellucor" "$dir/a.log"
status=$?
set -e
[ "$status" -eq 124 ] || fail "the window ended by itself with status $status"

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
    fail "metainfo: $(appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml")"
# The entry starts the installed window with the installed icon.
exec_line=$(grep '^Exec=' "$usr/share/applications/$id.desktop")
[ "$exec_line" = "Exec=pellucor %f" ] || fail "$exec_line does not take a file"
[ -x "$usr/bin/pellucor" ] || fail "$exec_line is not an installed program"
grep -q '^MimeType=.*text/plain;' "$usr/share/applications/$id.desktop" ||
    fail "the entry offers no text files"
# Started as a file manager starts the entry with a file, the window's title is that file.
opened=$(
    cmd=${exec_line#Exec=}
    cmd="$usr/bin/${cmd/\%f/$dir/a.log}"
    # A real X window, whatever platform the other tests are told to use.
    QT_QPA_PLATFORM=xcb timeout 60 xvfb-run -a bash -c '
        $1 &
        window=$!
        for _ in $(seq 200); do
            xdotool search --name "^$2\$" && break
            sleep 0.1
        done
        kill "$window"' _ "$cmd" "$dir/a.log" || true
)
[ -n "$opened" ] || fail "the entry started with a file does not show it"
icon_line=$(grep '^Icon=' "$usr/share/applications/$id.desktop")
[ -f "$usr/share/icons/hicolor/48x48/apps/${icon_line#Icon=}.png" ] ||
    fail "$icon_line is not an installed icon"

[ "$failures" -eq 0 ] && echo "all package checks passed"
exit "$failures"
