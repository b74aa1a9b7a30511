#!/usr/bin/env bash
# Redraws every PNG of the skin (resources/skin/{common,key,power,macro,skin,device}) and the program icon from scripts/make_images.py, byte-identical on a re-run.
# Usage: scripts/make-images.sh [--sheet]   (--sheet also writes build/image-sheet.png and build/key-tint.png for review)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SKIN="$ROOT/resources/skin"
PANEL='#1B1E25'

python3 "$ROOT/scripts/make_images.py" "$SKIN" "$ROOT/resources/icons/program.ico"

[ "${1:-}" = "--sheet" ] || exit 0

IM=convert
command -v magick >/dev/null 2>&1 && IM="magick"
MONTAGE=montage
[ "$IM" = magick ] && MONTAGE="magick montage"
OUT="$ROOT/build"
WORK="$OUT/image-sheet"
rm -rf "$WORK"
mkdir -p "$WORK"

# One tile per image: twice the size (pixels kept sharp) beside the real size, on the panel colour.
tiles=()
for dir in common key power macro; do
    for png in "$SKIN/$dir"/*.png; do
        name="$(basename "$png" .png)"
        tile="$WORK/$dir-$name.png"
        $IM -background "$PANEL" \( "$png" -scale 200% \) \( "$png" \) -gravity center \
            +smush 8 +repage -flatten -gravity center -extent 208x104 "$tile"
        tiles+=(-label "$dir/$name" "$tile")
    done
done
$MONTAGE -background "$PANEL" -fill '#98A0AE' -font DejaVu-Sans -pointsize 10 "${tiles[@]}" \
    -tile 8x -geometry '+6+6' "$WORK/sheet.png"

# The images as the UI layer draws them: 9-sliced to real control sizes, key lights tinted.
python3 "$ROOT/scripts/make_images.py" --preview "$SKIN" "$WORK/preview.png"
$IM "$WORK/preview.png" -scale 200% "$WORK/preview2x.png"
$IM -background "$PANEL" "$WORK/sheet.png" "$WORK/preview.png" "$WORK/preview2x.png" -gravity center -append +repage \
    "$OUT/image-sheet.png"

# A lit key as ImageMagick sees it: the white light recoloured (its alpha kept) over the cap.
lit=()
for c in '#FF0000' '#00FF00' '#0000FF'; do
    lit+=(\( "$SKIN/key/key_normal.png" \( "$SKIN/key/key_light.png" -fill "$c" -colorize 100 \) -composite \))
done
$IM -background "$PANEL" "${lit[@]}" +append -scale 400% "$OUT/key-tint.png"
echo "wrote $OUT/image-sheet.png and $OUT/key-tint.png"
