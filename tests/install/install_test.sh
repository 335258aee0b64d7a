#!/usr/bin/env bash
# install_test.sh CMAKE BUILD_DIR APP_ID VERSION
#
# Installs BUILD_DIR into a temporary prefix and checks that a desktop finds
# everything it needs there, that the files agree with one another, and that the
# installed program starts, keeps running and ends cleanly on SIGTERM.
set -euo pipefail

cmake=$1 build=$2 id=$3 version=$4

prefix=$(mktemp -d)
app_pid=
cleanup() {
    if [ -n "$app_pid" ]; then kill -KILL "$app_pid" 2>/dev/null || true; fi
    rm -rf "$prefix"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

install_log=$prefix/install.log
"$cmake" --install "$build" --prefix "$prefix" >"$install_log" 2>&1 || { cat "$install_log" >&2; exit 1; }

bin=$prefix/bin/pipecalc
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
icons=$prefix/share/icons/hicolor
mime=$prefix/share/mime/packages/$id.xml

# Everything is there.
[ -x "$bin" ] || fail "no executable $bin"
for f in "$desktop" "$metainfo" "$mime" "$icons/scalable/apps/$id.svg" \
         "$icons/16x16/apps/$id.png" "$icons/32x32/apps/$id.png"; do
    [ -s "$f" ] || fail "missing or empty: ${f#"$prefix"/}"
done
[ "$failures" -eq 0 ] || exit 1

# The command-line program is installed beside it and runs from there.
cli_version=$(cd "$prefix" && "$prefix/bin/pipecalc-cli" --version) || fail "the installed pipecalc-cli does not run"
[ "$cli_version" = "pipecalc-cli $version" ] || fail "pipecalc-cli --version says '$cli_version'"
# It finds its Excel writer, a module of its own, where it was installed.
printf '{"format": "pipecalc-sheet", "version": 1, "rows": [{"flow": "1000", "diameter": "0.068"}]}' \
    >"$prefix/plan.pipecalc"
if [ -e "$build/cli/pipecalc-cli-xlsx.so" ]; then
    (cd "$prefix" && bin/pipecalc-cli recompute plan.pipecalc --to plan.xlsx) || fail "pipecalc-cli writes no workbook"
    case $(file -b "$prefix/plan.xlsx" 2>&1) in
        "Microsoft Excel 2007+"* | "Zip archive"*) ;;
        *) fail "pipecalc-cli wrote no workbook: $(file -b "$prefix/plan.xlsx" 2>&1)" ;;
    esac
fi

# Each file is valid on its own.
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects ${desktop#"$prefix"/}"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects ${metainfo#"$prefix"/}"
for size in 16 32; do
    png=$icons/${size}x${size}/apps/$id.png
    kind=$(file -b "$png")
    case $kind in
        "PNG image data, $size x $size,"*) ;;
        *) fail "${png#"$prefix"/} is not a $size x $size PNG: $kind" ;;
    esac
done
case $(head -c 512 "$icons/scalable/apps/$id.svg") in
    *"<svg"*) ;;
    *) fail "the scalable icon is not an SVG" ;;
esac

# The files name one another: the launcher starts the installed program and
# shows the installed icon; the metainfo describes this launcher and program,
# and its newest release is this version.
desktop_key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(desktop_key Exec)" = "pipecalc %f" ] || fail "Exec is '$(desktop_key Exec)', not 'pipecalc %f'"
[ "$(desktop_key Icon)" = "$id" ] || fail "Icon is '$(desktop_key Icon)', not $id"
metainfo_tag() { sed -n "s:.*<$1[^>]*>\([^<]*\)</$1>.*:\1:p" "$metainfo" | head -n 1; }
[ "$(metainfo_tag id)" = "$id" ] || fail "metainfo id is '$(metainfo_tag id)', not $id"
[ "$(metainfo_tag launchable)" = "$id.desktop" ] || fail "metainfo launches '$(metainfo_tag launchable)', not $id.desktop"
[ "$(metainfo_tag binary)" = pipecalc ] || fail "metainfo provides '$(metainfo_tag binary)', not pipecalc"
release=$(sed -n 's/.*<release [^>]*version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$release" = "$version" ] || fail "the newest release in the metainfo is '$release', the project is $version"

# The launcher declares the sheet's type, the installed type names it and its
# files, and the MIME database built from it finds a sheet by its name.
mime_type=$(sed -n 's:.*<mime-type type="\([^"]*\)".*:\1:p' "$mime")
[ "$(desktop_key MimeType)" = "$mime_type;" ] || fail "MimeType is '$(desktop_key MimeType)', the package installs '$mime_type'"
grep -q '<glob pattern="\*\.pipecalc"/>' "$mime" || fail "the MIME type does not claim *.pipecalc"
grep -q "<mediatype>$mime_type</mediatype>" "$metainfo" || fail "the metainfo does not name $mime_type"
update-mime-database "$prefix/share/mime" || fail "update-mime-database rejects ${mime#"$prefix"/}"
grep -q "^$mime_type:\*\.pipecalc$" "$prefix/share/mime/globs" \
    || fail "the MIME database built from the package does not map *.pipecalc to $mime_type"

# The installed program must not reach back into the build tree for libraries.
if readelf -d "$bin" | grep -E '\((RPATH|RUNPATH)\)' | grep -qF "$build"; then
    fail "the installed program still has the build tree in its library path"
fi

# The installed program starts and keeps running. Started from an empty folder,
# so that it depends on nothing beside it, with settings and data folders of its
# own, so that the user's are left alone.
log=$prefix/run.log
mkdir -p "$prefix/home/config" "$prefix/home/data"
(cd "$prefix" && exec env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$prefix/home/config" \
    XDG_DATA_HOME="$prefix/home/data" "$bin") >"$log" 2>&1 &
app_pid=$!
sleep 1
if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid" && status=0 || status=$?
    app_pid=
    fail "the program ended by itself within a second, status $status"
    cat "$log" >&2
    exit 1
fi

# SIGTERM ends it cleanly: the program turns the signal into the end of its
# event loop, so it closes its window, tears everything down and exits with 0.
# 143 (128 + SIGTERM) means the signal's default action killed it instead; a
# crash while ending, an error status or ignoring the signal fail as well.
kill -TERM "$app_pid"
for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    fail "the program was still running 5 s after SIGTERM"
    cat "$log" >&2
    exit 1
fi
wait "$app_pid" && status=0 || status=$?
app_pid=
if [ "$status" -ne 0 ]; then
    fail "the program ended with status $status after SIGTERM, not 0"
    cat "$log" >&2
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed and started: $id $version"
