#!/usr/bin/env bash
# pellucor-cli as scripts use it: exit statuses and messages on bad input.
#   cli-test.sh PELLUCOR_CLI [--sanitized]
# A sanitized build maps terabytes of shadow memory, so it cannot run under a memory limit.
set -euo pipefail
cli=$1
sanitized=${2:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

check() {  # check NAME EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        echo "FAIL $1: expected [$2], got [$3]" >&2
        failures=$((failures + 1))
    fi
}

run() {  # run ARGS...: sets status, out, err
    set +e
    out=$("$@" 2>"$dir/err")
    status=$?
    set -e
    err=$(cat "$dir/err")
}

printf 'I/Tag( 1): one\nE/Tag( 2): two\n' >"$dir/a.log"

# The crashes of a file, one a line or one signature a line with its count.
cat >"$dir/crash.log" <<'LOG'
12-15 08:00:01.000 E/AndroidRuntime( 4500): FATAL EXCEPTION: main
12-15 08:00:01.000 E/AndroidRuntime( 4500): Process: com.example.app, PID: 4500
12-15 08:00:01.000 E/AndroidRuntime( 4500): java.lang.NullPointerException: x
12-15 08:00:01.000 E/AndroidRuntime( 4500): 	at com.example.app.Main.go(Main.java:5)
12-15 08:00:02.000 I/Tag( 100): between
12-15 08:00:03.000 E/ActivityManager(  500): ANR in com.example.other
12-15 08:00:03.000 E/ActivityManager(  500): PID: 4600
12-15 08:00:03.000 E/ActivityManager(  500): Reason: executing service x
12-15 08:00:04.000 E/AndroidRuntime( 4700): FATAL EXCEPTION: main
12-15 08:00:04.000 E/AndroidRuntime( 4700): Process: com.example.app, PID: 4700
12-15 08:00:04.000 E/AndroidRuntime( 4700): java.lang.NullPointerException: y
LOG
tab=$'\t'
npe="java.lang.NullPointerException com.example.app.Main.go"
run "$cli" --crashes "$dir/crash.log"
check "crashes" "0
1${tab}12-15 08:00:01.000${tab}4500${tab}com.example.app${tab}Java${tab}${npe}${tab}java.lang.NullPointerException: x
6${tab}12-15 08:00:03.000${tab}4600${tab}com.example.other${tab}ANR${tab}ANR com.example.other executing service x${tab}executing service x
9${tab}12-15 08:00:04.000${tab}4700${tab}com.example.app${tab}Java${tab}java.lang.NullPointerException${tab}java.lang.NullPointerException: y" "$status
$out"
printf '12-15 08:00:05.000 E/AndroidRuntime( 4800): FATAL EXCEPTION: main\n12-15 08:00:05.000 E/AndroidRuntime( 4800): java.lang.NullPointerException: z\n12-15 08:00:05.000 E/AndroidRuntime( 4800): \tat com.example.app.Main.go(Main.java:7)\n' >>"$dir/crash.log"
run "$cli" --crashes --group "$dir/crash.log"
check "crashes grouped" "0
2${tab}Java${tab}${tab}12-15 08:00:05.000${tab}${npe}${tab}java.lang.NullPointerException: z
1${tab}Java${tab}com.example.app${tab}12-15 08:00:04.000${tab}java.lang.NullPointerException${tab}java.lang.NullPointerException: y
1${tab}ANR${tab}com.example.other${tab}12-15 08:00:03.000${tab}ANR com.example.other executing service x${tab}executing service x" "$status
$out"
run "$cli" --crashes "$dir/a.log"
check "no crashes" "0 " "$status $out"
run "$cli" --crashes "$dir/missing.log"
check "crashes of a missing file" 1 "$status"
run "$cli" --crashes --find x "$dir/crash.log"
check "crashes with a filter" 2 "$status"
run "$cli" --group "$dir/crash.log"
check "group without crashes" 2 "$status"

run "$cli" --count "$dir/a.log"
check "plain load" "0 2" "$status $out"

# A code page with no converter cannot give the records.
run "$cli" --codepage 12345 "$dir/a.log"
check "unknown code page status" 2 "$status"
check "unknown code page output" "" "$out"
[ -n "$err" ] || { echo "FAIL unknown code page: no message" >&2; failures=$((failures + 1)); }

# Code page -1 follows the locale: the Korean locale's code page decodes CP949 bytes.
locales="$dir/locales"
mkdir -p "$locales"
if localedef -c -i ko_KR -f EUC-KR "$locales/ko_KR.EUC-KR" >/dev/null 2>&1 ||
    [ -f "$locales/ko_KR.EUC-KR/LC_CTYPE" ]; then
    printf 'I/Tag( 1): \xc7\xd1\xb1\xdb\n' >"$dir/korean.log"
    run env LOCPATH="$locales" LC_ALL=ko_KR.EUC-KR "$cli" --codepage -1 "$dir/korean.log"
    check "locale code page" "0 $(printf '1\t\t\tI\t1\tTag\t한글')" "$status $out"
else
    echo "FAIL: could not compile ko_KR.EUC-KR" >&2
    failures=$((failures + 1))
fi

# A name that is not UTF-8 opens exactly that file.
printf 'I/Wanted( 1): x\n' >"$dir/bad$(printf '\xff').log"
printf 'I/Other( 1): x\n' >"$dir/bad$(printf '\xef\xbf\xbd').log"
run "$cli" "$dir/bad$(printf '\xff').log"
check "byte-exact name" "$(printf '1\t\t\tI\t1\tWanted\tx')" "$out"

rows() {  # rows TEXT: the lines of TEXT, none when it is empty
    if [ -z "$1" ]; then echo 0; else wc -l <<<"$1"; fi
}

# Blank lines cost the store most per byte: 20 MB of them need far more than the limit.
if [ -z "$sanitized" ]; then
    head -c 20000000 /dev/zero | tr '\0' '\n' >"$dir/blank.log"
    # A count keeps no records: more lines need no more memory.
    run prlimit --as=700000000 "$cli" --count "$dir/blank.log"
    check "count under a memory limit" "0 20000000" "$status $out"
    # Memory running out ends the load with a message, not an abort, after the rows that fit.
    # As many threads as a large machine gives: what fits must not depend on it.
    set +e
    PELLUCOR_THREADS=64 prlimit --as=700000000 "$cli" "$dir/blank.log" >"$dir/fit" 2>"$dir/err"
    status=$?
    set -e
    check "out of memory status" 1 "$status"
    check "out of memory message" "pellucor-cli: $dir/blank.log: out of memory" "$(cat "$dir/err")"
    fit=$(wc -l <"$dir/fit")
    [ "$fit" -gt 0 ] || { echo "FAIL out of memory: no rows printed" >&2; failures=$((failures + 1)); }
    check "out of memory rows" "$fit$(printf '\t\t\t\t\t\t')" "$(tail -n 1 "$dir/fit")"
fi

# A filter streams the file instead of loading it: the rows and their line numbers must be
# those of a load, across batches, long lines cut into pieces, CR LF pairs at a piece's end,
# NUL bytes, invalid UTF-8, a line longer than a batch and a last line without its end.
perl -e '
    for my $i (1 .. 60000) {
        my $k = $i % 9;
        my $end = $i % 4 ? "\n" : "\r\n";
        if ($k == 0) { print "01-02 03:04:05.678 E/Crash( 12): SIGSEGV at $i$end" }
        elsif ($k == 1) { print "01-02 03:04:05.678  1234  5678 I SIGSEGVTag: tag only $i$end" }
        elsif ($k == 2) { print "W/Nul( 2): a\0SIGSEGV b$end" }
        elsif ($k == 3) { print "I/Bad( 3): \xff\xfe SIGSEGV \xed\x95\x9c\xea\xb8\x80 $i$end" }
        elsif ($k == 4) { print "x\r\r\n" }
        elsif ($k == 5 && $i % 500 == 5) { print "D/Long( 4): ", "L" x (4070 + $i % 30), "SIGSEGV", "\r\n" }
        elsif ($k == 6 && $i % 700 == 6) { print "D/Cut( 5): ", "C" x 4080, "SIGSEGV tail\n" }
        else { print "D/Tag( 1): plain $i$end" }
    }
    print "I/Huge( 6): ", "H" x 2500000, " SIGSEGV\n";
    print "E/Last( 7): SIGSEGV without an end";
' >"$dir/mixed.log"
message_has() {  # message_has TERM TERM: the rows of standard input whose message holds either
    awk -F'\t' -v a="$1" -v b="$2" 'index($NF, a) || index($NF, b)'
}
for codepage in 65001 949; do
    "$cli" --codepage "$codepage" "$dir/mixed.log" >"$dir/loaded"
    check "stream equals load, $codepage" "$(md5sum <"$dir/loaded")" \
        "$("$cli" --codepage "$codepage" --remove NEVER "$dir/mixed.log" | md5sum)"
    for term in SIGSEGV 한글 a; do
        expected=$(message_has "$term" x <"$dir/loaded")
        check "find $term, $codepage" "$expected" \
            "$("$cli" --codepage "$codepage" --find "x|$term" "$dir/mixed.log")"
        check "count $term, $codepage" "$(message_has "$term" "$term" <"$dir/loaded" | wc -l)" \
            "$("$cli" --codepage "$codepage" --find "$term" --count "$dir/mixed.log")"
    done
    check "levels, $codepage" "$(awk -F'\t' '$4 == "E"' "$dir/loaded")" \
        "$("$cli" --codepage "$codepage" --levels 16 "$dir/mixed.log")"
done
# Terms that ignore case and patterns give in a stream the rows of a load they match.
for codepage in 65001 949; do
    "$cli" --codepage "$codepage" "$dir/mixed.log" >"$dir/loaded"
    check "ignore case, $codepage" \
        "$(LC_ALL=C awk -F'\t' 'index(tolower($NF), "sigsegv")' "$dir/loaded" | md5sum)" \
        "$("$cli" --codepage "$codepage" --ignore-case --find 'x y|sIgSeGv' "$dir/mixed.log" | md5sum)"
    check "regex, $codepage" "$(LC_ALL=C awk -F'\t' '$NF ~ /SIGSEGV (at|b)/' "$dir/loaded" | md5sum)" \
        "$("$cli" --codepage "$codepage" --regex --find 'SIGSEGV (at|b)' "$dir/mixed.log" | md5sum)"
    check "regex tag remove, $codepage" "$(awk -F'\t' '$6 != "Tag"' "$dir/loaded" | md5sum)" \
        "$("$cli" --codepage "$codepage" --regex --tag-remove 'T.g' "$dir/mixed.log" | md5sum)"
done
run "$cli" --regex --remove 'a(' "$dir/a.log"
check "invalid pattern" "2 1 1" "$status $(wc -l <<<"$err") $(grep -c -- '--remove' <<<"$err")"
check "invalid pattern output" "" "$out"

# A query filters beside the term options, ignoring case unless --match-case; one that does not
# parse is one line that says where, and no rows.
printf '01-01 10:00:00.000 I/Tag( 1): one\n01-01 10:00:05.000 E/Tag( 2): two\n01-01 10:00:09.000 W/Other( 2): three\n' >"$dir/q.log"
check "query" "$(printf '2\t01-01\t10:00:05.000\tE\t2\tTag\ttwo')" \
    "$("$cli" --query 'tag:tag level:W' --find t "$dir/q.log")"
check "query match case" "0 1" \
    "$("$cli" --query 'tag:tag' --match-case --count "$dir/q.log") $("$cli" --query 'tag=:Other' --match-case --count "$dir/q.log")"
check "query age and operators" "2 2" \
    "$("$cli" --query 'age:5s' --count "$dir/q.log") $("$cli" --query 'pid:1 | -tag:tag' --count "$dir/q.log")"
run "$cli" --query 'level:E (tag:x' "$dir/q.log"
check "invalid query" "2 1 1" "$status $(wc -l <<<"$err") $(grep -c -- '--query: unclosed parenthesis at offset 8' <<<"$err")"
check "invalid query output" "" "$out"

# The IDE's wrapped lines take the fields of the line they continue, in a stream as in a load,
# and across batches: stack traces of many lengths, so that batches end inside them.
perl -e '
    for my $i (1 .. 12000) {
        my $level = $i % 3 ? "E" : "I";
        print "05-07 14:53:01.090 2106-2107/com.app $level/Crash$i: FATAL in $i\n";
        print "    at com.app.Frame.f$_(Frame.java:$i)\n" for 1 .. $i % 23;
        print "D/Brief( 12): after $i\n" if $i % 50 == 0;
        print "    not continued $i\n" if $i % 50 == 0;
    }
' >"$dir/studio.log"
"$cli" "$dir/studio.log" >"$dir/studio-loaded"
check "wrapped lines, levels" "$(awk -F'\t' '$4 == "E"' "$dir/studio-loaded" | md5sum)" \
    "$("$cli" --levels 16 "$dir/studio.log" | md5sum)"
check "wrapped lines, find" "$(message_has Frame.f1 Frame.f1 <"$dir/studio-loaded" | md5sum)" \
    "$("$cli" --find Frame.f1 "$dir/studio.log" | md5sum)"
check "wrapped lines after another line" "$(message_has continued continued <"$dir/studio-loaded")" \
    "$("$cli" --find continued "$dir/studio.log")"
# Lines so short that the text of those that pass outgrows their bytes many times over: a
# batch's scan stops short and the rest of the batch is scanned apart, inside stack traces too.
perl -e '
    for my $i (1 .. 3000) {
        my $level = $i % 3 ? "E" : "I";
        print "05-07 14:53:01.090 2106-2107/com.app $level/Crash$i: x\n";
        print "  at\n" for 1 .. $i % 997;
        print "\n" x ($i % 1013);
    }
' >"$dir/dense.log"
"$cli" "$dir/dense.log" >"$dir/dense-loaded"
check "dense lines" "$(md5sum <"$dir/dense-loaded")" \
    "$("$cli" --remove NEVER "$dir/dense.log" | md5sum)"
check "dense lines, levels" "$(awk -F'\t' '$4 == "E"' "$dir/dense-loaded" | md5sum)" \
    "$("$cli" --levels 16 "$dir/dense.log" | md5sum)"
printf '\xff\xfe' >"$dir/utf16.log"
printf 'E/A( 1): SIGSEGV\r\nI/B( 2): x\r\r\nno end' | iconv -f UTF-8 -t UTF-16LE >>"$dir/utf16.log"
check "UTF-16 stream equals load" "$("$cli" "$dir/utf16.log")" "$("$cli" --remove NEVER "$dir/utf16.log")"
check "UTF-16 find" "$(printf '1\t\t\tE\t1\tA\tSIGSEGV')" "$("$cli" --find SIGSEGV "$dir/utf16.log")"
check "UTF-16 ignore case" "$(printf '1\t\t\tE\t1\tA\tSIGSEGV')" \
    "$("$cli" --ignore-case --find sigsegv "$dir/utf16.log")"
check "UTF-16 regex" "$(printf '1\t\t\tE\t1\tA\tSIGSEGV')" "$("$cli" --regex --find '^S.*V$' "$dir/utf16.log")"

# --raw gives the found lines as the file has them: what grep -F finds, byte for byte, in
# UTF-8, in CP949 and in UTF-16 with its mark; line ends of either kind stay.
for i in $(seq 1 200); do
    if [ $((i % 3)) = 0 ]; then word="연결 timeout $i"; else word="ok $i"; fi
    if [ $((i % 2)) = 0 ]; then eol='\r\n'; else eol='\n'; fi
    printf "01-02 03:04:05.%03d D/Net( 12): %s$eol" "$i" "$word"
done >"$dir/time-utf8.log"
printf 'W/Tail( 1): last timeout\r\n' >>"$dir/time-utf8.log"
iconv -f UTF-8 -t CP949 "$dir/time-utf8.log" >"$dir/time-949.log"
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$dir/time-utf8.log"; } >"$dir/time-16.log"
check "raw UTF-8" "$(grep -aF timeout "$dir/time-utf8.log" | md5sum)" \
    "$("$cli" --raw --find timeout "$dir/time-utf8.log" | md5sum)"
check "raw CP949" "$(grep -aF timeout "$dir/time-949.log" | md5sum)" \
    "$("$cli" --raw --codepage 949 --find timeout "$dir/time-949.log" | md5sum)"
check "raw UTF-16" "$({ printf '\xff\xfe'; grep -aF timeout "$dir/time-utf8.log" | iconv -f UTF-8 -t UTF-16LE; } | md5sum)" \
    "$("$cli" --raw --find timeout "$dir/time-16.log" | md5sum)"
check "raw unfiltered" "$(md5sum <"$dir/time-949.log")" "$("$cli" --raw "$dir/time-949.log" | md5sum)"
run "$cli" --raw --count "$dir/time-utf8.log"
check "raw with count" 2 "$status"

# --filter applies a filter file; the options given beside it are added to it.
printf 'I/Net( 1): a timeout\nE/Net( 1): b timeout\nE/Ui( 2): c timeout\nW/Net( 1): d\n' >"$dir/f.log"
printf '# net errors\ninfo = off\nfind = TIMEOUT\nfind.ignore-case = on\nfuture = 1\n' >"$dir/net.pellucor-filter"
run "$cli" --filter "$dir/net.pellucor-filter" "$dir/f.log"
check "filter file" "0 $(printf '2\t\t\tE\t1\tNet\tb timeout\n3\t\t\tE\t2\tUi\tc timeout')" "$status $out"
check "filter file unknown key" "pellucor-cli: $dir/net.pellucor-filter: unknown key future ignored" "$err"
check "filter file equals options" "$("$cli" --levels 27 --ignore-case --find TIMEOUT "$dir/f.log")" "$out"
run "$cli" --filter "$dir/net.pellucor-filter" --tag-show Ui --levels 16 "$dir/f.log"
check "filter file and options" "0 $(printf '3\t\t\tE\t2\tUi\tc timeout')" "$status $out"
run "$cli" --filter "$dir/net.pellucor-filter" --find b "$dir/f.log"
check "filter file box given twice" "2 pellucor-cli: --find: the filter file sets this box too" \
    "$status $(tail -n 1 <<<"$err")"
printf 'error = on\nwarning = maybe\n' >"$dir/bad.pellucor-filter"
run "$cli" --filter "$dir/bad.pellucor-filter" "$dir/f.log"
check "filter file bad value" "2 pellucor-cli: $dir/bad.pellucor-filter:2: warning is on or off" "$status $err"
check "filter file bad value output" "" "$out"
run "$cli" --filter "$dir/none.pellucor-filter" "$dir/f.log"
check "filter file missing" 2 "$status"

run "$cli" "$dir/missing.log"
check "missing file" 1 "$status"

# Its first bytes are no memory of the tool: reading them fails with EIO, on every path.
for args in "" "--levels 16" "--process 1" "--count"; do
    run "$cli" $args /proc/self/mem
    check "read error [$args]" "1 $([ "$args" = --count ] && echo 0) pellucor-cli: /proc/self/mem: read error" \
        "$status $out $err"
done

# Compressed files and zips give the records of the text they hold, loaded and streamed.
cp "$dir/mixed.log" "$dir/bugreport-x.txt"
gzip -c "$dir/mixed.log" >"$dir/mixed.gz"
xz -c "$dir/mixed.log" >"$dir/mixed.xz"
zstd -q -c "$dir/mixed.log" >"$dir/mixed.zst"
bzip2 -c "$dir/mixed.log" >"$dir/mixed.bz2"
(cd "$dir" && zip -q mixed.zip utf16.log bugreport-x.txt)
"$cli" "$dir/mixed.log" >"$dir/plain"
for packed in gz xz zst bz2 zip; do
    check "$packed load" "$(md5sum <"$dir/plain")" "$("$cli" "$dir/mixed.$packed" | md5sum)"
    check "$packed stream" "$(md5sum <"$dir/plain")" \
        "$("$cli" --remove NEVER "$dir/mixed.$packed" | md5sum)"
done
gzip -c "$dir/utf16.log" >"$dir/utf16.gz"
check "UTF-16 gz" "$("$cli" "$dir/utf16.log")" "$("$cli" "$dir/utf16.gz")"
check "UTF-16 gz stream" "$("$cli" "$dir/utf16.log")" "$("$cli" --remove NEVER "$dir/utf16.gz")"

# A damaged archive ends with a line saying so, after the records read before the damage:
# all but the last piece of the text, 64 KiB at most, which the failing read was filling.
head -c "$(($(stat -c %s "$dir/mixed.gz") / 2))" "$dir/mixed.gz" >"$dir/cut.gz"
text=$(gzip -dc "$dir/cut.gz" 2>/dev/null | wc -c || true)
read_lines=$(gzip -dc "$dir/cut.gz" 2>/dev/null | head -c $((text - 65536)) | wc -l || true)
for filter in "" "--levels 16" "--process 1" "--remove NEVER"; do
    run "$cli" $filter "$dir/cut.gz"
    check "truncated gz [$filter]" "1 1 pellucor-cli: $dir/cut.gz: read error" \
        "$status $(wc -l <<<"$err") $err"
    "$cli" $filter "$dir/mixed.gz" >"$dir/intact"
    # Each record numbered up to read_lines lies in those lines; the last row may be cut.
    printed=$(rows "$out")
    expected=$(awk -F'\t' -v n="$read_lines" '$1 <= n' "$dir/intact" | wc -l)
    [ "$printed" -ge "$expected" ] && [ "$expected" -gt 0 ] ||
        { echo "FAIL truncated gz [$filter]: $printed rows, $expected expected" >&2; failures=$((failures + 1)); }
    check "truncated gz rows [$filter]" "$(head -n $((printed - 1)) "$dir/intact" | md5sum)" \
        "$(head -n $((printed - 1)) <<<"$out" | md5sum)"
    run "$cli" $filter --count "$dir/cut.gz"
    check "truncated gz count [$filter]" "1 $printed pellucor-cli: $dir/cut.gz: read error" \
        "$status $out $err"
done

run "$cli" --follow "$dir/mixed.gz"
check "follow compressed status" 2 "$status"
check "follow compressed message" 1 "$(grep -c 'compressed' <<<"$err")"

# --help gives a line to every option the tool compares its arguments with.
run "$cli" --help
check "help status" 0 "$status"
options=$(grep -o 'arg == "--[a-z-]*"' "$(dirname "$0")/../../src/cli/main.cpp" | cut -d'"' -f2)
[ -n "$options" ] || { echo "FAIL help: no options found in the source" >&2; failures=$((failures + 1)); }
for option in $options; do
    check "help names $option" 1 "$(grep -c -- "^  $option " <<<"$out")"
done

[ "$failures" -eq 0 ] && echo "all cli checks passed"
exit "$failures"
