#!/bin/sh
# assemble.sh CRASM SOURCE OUTPUT LISTING
#
# Assembles a 6800-family program into S-records.  crasm reports errors only
# in its listing, so the listing's error count decides; its progress lines
# ("Pass #1") go to a file beside the listing, out of the build's log.  A
# failed run shows the listing's error lines and leaves no output file.
crasm=$1 source=$2 output=$3 listing=$4
if "$crasm" -o "$output.tmp" "$source" > "$listing" 2> "$listing.progress" && grep -q 'ERRORS: *0$' "$listing"; then
  mv "$output.tmp" "$output"
else
  rm -f "$output.tmp"
  echo "$source: crasm failed:" >&2
  grep -A1 -E '^>>>>>|FATAL ERROR' "$listing" >&2
  exit 1
fi
