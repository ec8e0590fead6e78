#!/usr/bin/env python3
"""Writes the app's icons as small SVG files beside this script.

Every icon is drawn on a 96 x 96 grid in plain white strokes and shapes, so the screens tint it
with a theme colour. Run it again after changing a shape: `python3 make_icons.py`.
"""
from pathlib import Path

STROKE = 'fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"'
FILL = 'fill="#FFFFFF"'

MIC_BODY = f'<rect x="34" y="10" width="28" height="48" rx="14" {FILL}/>'
MIC_STAND = (f'<path d="M22 44 C22 62 34 72 48 72 C62 72 74 62 74 44" {STROKE}/>'
             f'<path d="M48 72 L48 86 M34 86 L62 86" {STROKE}/>')

ICONS = {
    "back": f'<path d="M58 18 L28 48 L58 78" {STROKE} stroke-width="10"/>',
    "help": (f'<circle cx="48" cy="48" r="38" {STROKE}/>'
             f'<path d="M36 38 C36 30 42 25 48 25 C55 25 60 30 60 37 C60 45 48 47 48 56" {STROKE}/>'
             f'<circle cx="48" cy="70" r="5.5" {FILL}/>'),
    "close": f'<path d="M24 24 L72 72 M72 24 L24 72" {STROKE} stroke-width="10"/>',
    "erase": (f'<path d="M34 20 L84 20 L84 76 L34 76 L10 48 Z" {STROKE}/>'
              f'<path d="M46 36 L70 60 M70 36 L46 60" {STROKE}/>'),
    "refresh": (f'<path d="M78 48 A30 30 0 1 1 66 24" {STROKE}/>'
                f'<path d="M62 10 L68 26 L52 32" {STROKE}/>'),
    "mic_on": MIC_BODY + MIC_STAND,
    "mic_off": (MIC_BODY + MIC_STAND +
                '<path d="M14 14 L82 82" fill="none" stroke="#0F1226" stroke-width="18" stroke-linecap="round"/>'
                f'<path d="M14 14 L82 82" {STROKE}/>'),
    "wifi": (f'<path d="M10 38 C32 16 64 16 86 38" {STROKE}/>'
             f'<path d="M22 52 C38 36 58 36 74 52" {STROKE}/>'
             f'<path d="M34 66 C42 58 54 58 62 66" {STROKE}/>'
             f'<circle cx="48" cy="80" r="7" {FILL}/>'),
}


def signal(level: int) -> str:
    """Three bars rising to the right; the bars above the level are drawn faint."""
    bars = []
    for i in range(3):
        height = 24 + 24 * i
        x = 14 + 26 * i
        opacity = "1" if i < level else "0.28"
        bars.append(f'<rect x="{x}" y="{84 - height}" width="18" height="{height}" rx="5" '
                    f'fill="#FFFFFF" fill-opacity="{opacity}"/>')
    return "".join(bars)


for level in (1, 2, 3):
    ICONS[f"signal_{level}"] = signal(level)


def main() -> None:
    here = Path(__file__).resolve().parent
    for name, body in ICONS.items():
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">'
               f'{body}</svg>\n')
        (here / f"{name}.svg").write_text(svg, encoding="utf-8")


if __name__ == "__main__":
    main()
