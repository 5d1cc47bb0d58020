#!/bin/sh
# check_exports.sh LIBRARY EXPORTS_HEADER [--allow SYMBOL]... [--require SYMBOL]...
#
# Fails unless every symbol that LIBRARY defines in its dynamic symbol table is
# a factory declared in EXPORTS_HEADER (a MENAGERIE2_FACTORY line) or an
# allowed SYMBOL, and every required SYMBOL is among them.
set -eu
library=$1
header=$2
shift 2
allowed=$(sed -n 's/^MENAGERIE2_FACTORY(\(Create[A-Za-z0-9_]*\));.*/\1/p' "$header")
required=""
while [ $# -gt 0 ]; do
  case $1 in
    --allow) allowed="$allowed $2" ;;
    --require) allowed="$allowed $2"; required="$required $2" ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
[ -n "$allowed" ] || { echo "no factories found in $header" >&2; exit 2; }

defined=$(nm -D --defined-only "$library" | awk 'NF >= 3 { print $3 }')
status=0
for symbol in $defined; do
  case " $(echo $allowed) " in
    *" $symbol "*) ;;
    *) echo "exported but not a factory: $symbol" >&2; status=1 ;;
  esac
done
for symbol in $required; do
  case " $(echo $defined) " in
    *" $symbol "*) ;;
    *) echo "not exported: $symbol" >&2; status=1 ;;
  esac
done
count=$(echo $defined | wc -w)
echo "$library exports $count symbol(s):" $defined
exit $status
