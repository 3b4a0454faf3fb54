#!/usr/bin/env bash
# package_test.sh BUILD [KEEP]
# Builds the .deb of a build tree with cpack into a temporary folder (copied into the folder KEEP
# when every check passed), checks what it holds and declares, how its program was hardened
# (PIE, full RELRO, fortified functions, stack protector), unpacks it with dpkg-deb -x and starts the program from there offscreen, as a
# player who cannot write the program folder (run as nobody when the test runs as root):
#   - the first start writes the settings into the player's data folder, with the default
#     pictures and sounds of the installed program folder; the second start reads that file;
#   - a match kept in the player's folder is offered at the next start and resumed;
#   - two players (two HOME / XDG_DATA_HOME) get two files;
#   - an English locale writes the same settings file as a Japanese one.
# desktop-file-validate, appstreamcli and lintian run when they are installed (scripts/setup).
set -euo pipefail
build=$(cd "$1" && pwd)
keep=${2:-}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"

echo "== cpack"
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    fail "cpack"
}
deb=$(ls "$work"/out/kavalo_*.deb)

echo "== control fields"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dep in timgm6mb-soundfont fonts-ipafont-gothic libqt6widgets6 libsdl2-mixer-2.0-0 libfluidsynth3 libc6; do
    grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"

# Qt's SQLite driver is a plugin loaded by name, which dpkg-shlibdeps cannot see: without it
# no history is kept.
grep -Eq "(^|, )libqt6sql6-sqlite( |,|$)" <<<"$depends" || fail "Depends lacks libqt6sql6-sqlite"

echo "== contents"
dpkg-deb -c "$deb" | awk '{print $6 $7 $8}' | sed 's|^\./|/|' >"$work/contents"
for f in /usr/lib/kavalo/kavalo /usr/share/kavalo/translations/kavalo_en.qm \
    /usr/share/kavalo/gazou/shojo1_01.jpg /usr/share/kavalo/sound/Cafe_GM.mid \
    /usr/share/applications/io.github.kavalo.Kavalo.desktop /usr/share/metainfo/io.github.kavalo.Kavalo.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/kavalo.svg /usr/share/icons/hicolor/48x48/apps/kavalo.png \
    /usr/share/icons/hicolor/128x128/apps/kavalo.png /usr/share/icons/hicolor/256x256/apps/kavalo.png \
    /usr/share/man/man6/kavalo.6.gz /usr/share/doc/kavalo/copyright /usr/share/doc/kavalo/changelog.gz; do
    grep -qx "$f" "$work/contents" || fail "package lacks $f"
done
grep -qx "/usr/games/kavalo->../lib/kavalo/kavalo" "$work/contents" || fail "no /usr/games/kavalo link"
grep -qx /usr/share/man/ja/man6/kavalo.6.gz "$work/contents" || fail "no Japanese manual page"
[ "$(grep -c '^/usr/share/kavalo/gazou/.' "$work/contents")" -eq 16 ] || fail "not 16 pictures"
[ "$(grep -c '^/usr/share/kavalo/sound/.' "$work/contents")" -eq 7 ] || fail "not 7 sounds"
# The architecture's own folder holds the program and its modules (sound, statistics window);
# what it reads is in /usr/share.
expected_lib=$(printf '%s\n' /usr/lib/kavalo/kavalo /usr/lib/kavalo/modules/ \
    /usr/lib/kavalo/modules/kavalo-audio.so /usr/lib/kavalo/modules/kavalo-statistics.so)
[ "$(grep '^/usr/lib/kavalo/.' "$work/contents")" = "$expected_lib" ] ||
    fail "/usr/lib/kavalo holds more than the program: $(grep '^/usr/lib/kavalo/.' "$work/contents" | tr '\n' ' ')"
if grep -q "Kavalo.ini\|/help" "$work/contents"; then fail "a settings file or help/ travels"; fi

root="$work/root"
dpkg-deb -x "$deb" "$root"

echo "== hardening"
# What hardening-check (devscripts) looks for, read with binutils' readelf.
# Both the program and its sound module; the output is kept whole (grep -q would end readelf
# early, a failure under pipefail).
for elf in "$root/usr/lib/kavalo/kavalo" "$root/usr/lib/kavalo/modules/kavalo-audio.so" \
    "$root/usr/lib/kavalo/modules/kavalo-statistics.so"; do
    name=${elf##*/}
    readelf -hdlW "$elf" >"$work/elf" || fail "readelf $name"
    readelf --dyn-syms -W "$elf" >"$work/syms" || fail "readelf --dyn-syms $name"
    grep -Eq "Type: +DYN" "$work/elf" || fail "$name is not position independent"
    if [ "$name" = kavalo ]; then
        grep -Eq "\(FLAGS_1\).*PIE" "$work/elf" || fail "$name is not a PIE"
        # The sound libraries and Qt Charts come with the modules, when the table first needs
        # them.
        if grep -Ei "\(NEEDED\).*(SDL|fluidsynth|Charts|OpenGL)" "$work/elf"; then
            fail "$name itself needs the libraries of its modules"
        fi
        # The code the start menu runs lies together (src/app/startup_order.ld).
        readelf -SW "$elf" >"$work/sections" || fail "readelf -S $name"
        grep -q " \.text\.kavalo_startup " "$work/sections" ||
            fail "$name: its start-up code is not placed together"
    fi
    grep -q GNU_RELRO "$work/elf" || fail "$name: no RELRO segment"
    grep -Eq "\(BIND_NOW\)|\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW" "$work/elf" ||
        fail "$name: no immediate binding (BIND_NOW): RELRO is only partial"
    # The modules are compiled with the same flags, but their few libc calls (memcpy, read) are
    # left as they are by the compiler: the fortified calls are looked for in the program.
    if [ "$name" = kavalo ]; then
        grep -Eq " __[a-z_]+_chk(@|$)" "$work/syms" ||
            fail "$name: no fortified functions (__*_chk): built without _FORTIFY_SOURCE"
    fi
    grep -q " __stack_chk_fail" "$work/syms" || fail "$name: no stack protector"
done
for size in 16 22 24 32 48 64 128 256; do
    file "$root/usr/share/icons/hicolor/${size}x${size}/apps/kavalo.png" |
        grep -q "PNG image data, $size x $size" || fail "icon $size is not a ${size}px PNG"
done
desktop="$root/usr/share/applications/io.github.kavalo.Kavalo.desktop"
grep -qx "Exec=/usr/games/kavalo" "$desktop" || fail "desktop entry does not start /usr/games/kavalo"
grep -qx "StartupNotify=true" "$desktop" || fail "desktop entry without StartupNotify"
grep -q '<launchable type="desktop-id">io.github.kavalo.Kavalo.desktop</launchable>' \
    "$root/usr/share/metainfo/io.github.kavalo.Kavalo.metainfo.xml" ||
    fail "the metainfo does not launch the desktop entry of the same id"
echo "== licence"
copyright="$root/usr/share/doc/kavalo/copyright"
[ "$(head -n1 "$copyright")" = \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file is not in the machine-readable format"
grep -qx "Files: \*" "$copyright" || fail "copyright: no Files: * stanza"
[ "$(grep -c "^License: GPL-3.0-or-later$" "$copyright")" -ge 2 ] ||
    fail "copyright: no License: GPL-3.0-or-later stanza with its text"
grep -q "/usr/share/common-licenses/GPL-3" "$copyright" || fail "copyright: no common-licenses"
for dep in timgm6mb-soundfont fonts-ipafont-gothic; do
    grep -q "$dep" "$copyright" || fail "copyright does not name $dep"
done
metainfo="$root/usr/share/metainfo/io.github.kavalo.Kavalo.metainfo.xml"
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" ||
    fail "metainfo: no project_license"
grep -q "<release version=\"$(dpkg-deb -f "$deb" Version)\"" "$metainfo" ||
    fail "metainfo: no release of this version"
zcat "$root/usr/share/man/ja/man6/kavalo.6.gz" | iconv -f UTF-8 -t UTF-8 >/dev/null ||
    fail "the Japanese manual page is not UTF-8"
zcat "$root/usr/share/man/ja/man6/kavalo.6.gz" | grep -q "^\.SH 名前" ||
    fail "the Japanese manual page has no 名前 section"

if command -v desktop-file-validate >/dev/null; then
    echo "== desktop-file-validate"
    desktop-file-validate "$root/usr/share/applications/io.github.kavalo.Kavalo.desktop"
fi
if command -v appstreamcli >/dev/null; then
    echo "== appstreamcli validate"
    appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.kavalo.Kavalo.metainfo.xml"
fi
if command -v lintian >/dev/null; then
    echo "== lintian"
    lintian --fail-on error "$deb"
fi

echo "== command line without a display"
# Nothing of the environment: no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM.
bare() { env -i PATH=/usr/bin:/bin HOME="$work" "$root/usr/lib/kavalo/kavalo" "$@"; }
version=$(dpkg-deb -f "$deb" Version)
out=$(bare --help) || fail "--help exited $?"
grep -q "^Usage: kavalo" <<<"$out" || fail "--help printed no usage: $out"
out=$(bare --version) || fail "--version exited $?"
[ "$(head -n1 <<<"$out")" = "kavalo $version" ] || fail "--version printed: $out"
grep -q "GPL-3.0-or-later" <<<"$out" || fail "--version names no licence"
rc=0
bare --bogus >"$work/bogus.out" 2>"$work/bogus.err" || rc=$?
[ "$rc" -eq 2 ] || fail "an unknown option exited $rc"
[ ! -s "$work/bogus.out" ] || fail "an unknown option printed on stdout"
grep -q "unknown option '--bogus'" "$work/bogus.err" || fail "unknown option: $(cat "$work/bogus.err")"
rc=0
bare --help >/dev/full 2>/dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "--help into a full device exited $rc"

echo "== start from a read-only program folder"
chmod -R a-w "$root/usr"
as_player=()
if [ "$(id -u)" -eq 0 ]; then
    # root writes anywhere: the player is an ordinary account
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
mkhome() {
    mkdir -p "$1"
    [ "$(id -u)" -ne 0 ] || chown 65534:65534 "$1"
}
program="$root/usr/lib/kavalo/kavalo"
gazou="$root/usr/share/kavalo/gazou"
sound="$root/usr/share/kavalo/sound"
# start HOME XDG_DATA_HOME LANG: prints the program's report of the start menu
start() {
    env -i PATH=/usr/bin:/bin HOME="$1" ${2:+XDG_DATA_HOME="$2"} LANG="$3" \
        QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy KAVALO_EXIT_AT_START_MENU=1 \
        timeout 120 "${as_player[@]}" "$program" </dev/null
}

mkhome "$work/home1"
out=$(start "$work/home1" "" C.UTF-8) || fail "first start ended without the start menu: $out"
ini1="$work/home1/.local/share/kavalo/Kavalo.ini"
[ "$out" = "start menu: $ini1" ] || fail "first start: $out"
[ -f "$ini1" ] || fail "no $ini1"
[ "$(stat -c %a "$work/home1/.local/share/kavalo")" = 700 ] || fail "data folder not private"
grep -aq "^Gazo1=$gazou/shojo1_01.jpg" "$ini1" || fail "pictures do not point to $gazou"
grep -aq "=$sound/Cafe_GM.mid" "$ini1" || fail "music does not point to $sound"
cp "$ini1" "$work/first-start.ini"
printed=$(env -i HOME="$work/home1" "${as_player[@]}" "$program" --print-data-dir)
[ "$printed" = "$work/home1/.local/share/kavalo" ] || fail "--print-data-dir: $printed"

# The second start reads the file: a value written by hand is still there afterwards.
sed -i 's/^Player=.*/Player=PKGTEST/' "$ini1"
out=$(start "$work/home1" "" C.UTF-8) || fail "second start: $out"
grep -aq "^Player=PKGTEST" "$ini1" || fail "the second start did not keep the player's file"

# A match kept at the person's turn (written by the program) in the player's folder: the next
# start offers it, and the table comes back with it; the match stays kept while it goes on.
match1="$work/home1/.local/share/kavalo/Kavalo.match"
cp "$(dirname "$0")/person-turn.match" "$match1"
[ "$(id -u)" -ne 0 ] || chown 65534:65534 "$match1"
out=$(start "$work/home1" "" C.UTF-8) || fail "start with a kept match: $out"
[ "$out" = "$(printf 'resume offered: %s\nresumed: %s game 1' "$match1" "$match1")" ] ||
    fail "the kept match was not offered and resumed: $out"
[ -f "$match1" ] || fail "the resumed match is no longer kept"
rm "$match1"

# A second player with XDG_DATA_HOME set, in an English locale: their own file, and the same
# Japanese settings as the first player's new file.
mkhome "$work/home2"
mkhome "$work/xdg2"
out=$(start "$work/home2" "$work/xdg2" en_US.UTF-8) || fail "second player: $out"
ini2="$work/xdg2/kavalo/Kavalo.ini"
[ "$out" = "start menu: $ini2" ] || fail "second player: $out"
[ ! -e "$work/home2/.local/share/kavalo" ] || fail "XDG_DATA_HOME was not used"
cmp -s "$work/first-start.ini" "$ini2" ||
    fail "the English locale wrote other settings than the Japanese one"
grep -aq "^Player=PKGTEST" "$ini1" || fail "the second player changed the first one's file"
printed=$(env -i HOME="$work/home2" XDG_DATA_HOME="$work/xdg2" "${as_player[@]}" "$program" --print-data-dir)
[ "$printed" = "$work/xdg2/kavalo" ] || fail "--print-data-dir with XDG_DATA_HOME: $printed"
if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$deb" "$keep/"
fi
echo "package_install: all checks passed"
