#!/usr/bin/env bash
# Fails when a Windows program needs a DLL that Windows does not have, or lacks Windows'
# hardening: loaded at a random address (anywhere in the 64-bit space), its data never executed.
#   pe_test.sh OBJDUMP PROGRAM...
set -u
objdump=$1
shift
# DLLs of Windows itself, which every Windows machine has.
system_dlls=" kernel32.dll user32.dll gdi32.dll comctl32.dll comdlg32.dll shell32.dll shlwapi.dll
 ole32.dll oleaut32.dll advapi32.dll bcrypt.dll msvcrt.dll ntdll.dll uxtheme.dll dwmapi.dll
 version.dll imm32.dll normaliz.dll "
failures=0
for program in "$@"; do
    headers=$("$objdump" -p "$program") || { echo "FAIL $program: unreadable"; exit 2; }
    name=$(basename "$program")
    for dll in $(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z'); do
        if [[ $system_dlls != *" $dll "* ]]; then
            echo "FAIL $name needs $dll, which Windows does not have"
            failures=$((failures + 1))
        fi
    done
    for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
        if ! grep -qw "$flag" <<<"$headers"; then
            echo "FAIL $name lacks $flag"
            failures=$((failures + 1))
        fi
    done
    [ $failures -eq 0 ] && echo "ok   $name: $(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '\n' ' ')"
done
[ $failures -eq 0 ]
