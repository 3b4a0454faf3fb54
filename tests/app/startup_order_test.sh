#!/usr/bin/env bash
# The program's start-up code lies together, in the section src/app/startup_order.ld makes:
# the functions every start runs must be in it. One missing means the list no longer names the
# program's start (renamed or new code): run tools/startup_order.
#   startup_order_test.sh PROGRAM
set -euo pipefail
program=$1
sections=$(readelf -SW "$program")
read -r start size < <(printf '%s\n' "$sections" | sed 's/^ *\[ *[0-9]*\] *//' |
    awk '$1 == ".text.kavalo_startup" {print $3, $5}') || true
if [ -z "${start:-}" ]; then
    echo "startup_order: $program has no section .text.kavalo_startup" >&2
    exit 1
fi
start=$((16#$start)) size=$((16#$size))
symbols=$(nm -C --defined-only "$program")
missing=0
# Their cold parts (error paths) stay with the rest of the code.
for f in 'kavalo::Program::start()' 'kavalo::Program::open_start_menu()' \
    'kavalo::StartMenu::StartMenu(' 'kavalo::StartMenu::build_menu()' \
    'kavalo::StartMenu::decode_first_pictures() const' 'kavalo::show_message_box(' \
    'kavalo::prefer_proportional_japanese_fallback()'; do
    addrs=$(printf '%s\n' "$symbols" | awk -v f="$f" 'index(substr($0, 20), f) == 1 && !/\[clone \.cold\]/ {print $1}')
    if [ -z "$addrs" ]; then
        echo "startup_order: $f is not in $program" >&2
        missing=1
        continue
    fi
    for a in $addrs; do
        v=$((16#$a))
        if [ "$v" -lt "$start" ] || [ "$v" -ge "$((start + size))" ]; then
            echo "startup_order: $f lies outside the start-up section" >&2
            missing=1
        fi
    done
done
[ "$missing" = 0 ] || exit 1
echo "startup_order: the start-up section holds the program's start ($size bytes)"
