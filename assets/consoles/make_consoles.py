#!/usr/bin/env python3
"""Writes the console-family silhouettes as SVG files beside this script.

Each is a generic shape drawn by the project on a 200 x 100 grid - a flat box, a standing
tower, a wide box, a handheld with two side pads, a desktop PC - in white with faint details,
so the screens tint it. No maker's logo or product artwork. Run: `python3 make_consoles.py`.
"""
from pathlib import Path

W = '#FFFFFF'
FAINT = 'fill="#FFFFFF" fill-opacity="0.45"'
LINE = 'fill="none" stroke="#0F1226" stroke-opacity="0.55" stroke-width="2.5" stroke-linecap="round"'

SHAPES = {
    # A low flat box lying down, seen a little from above: two slabs and a groove.
    "ps4": (f'<path d="M30 46 L160 46 L176 62 L46 62 Z" fill="{W}"/>'
            f'<path d="M46 62 L176 62 L176 72 L46 72 Z" {FAINT}/>'
            f'<path d="M30 46 L46 62 L46 72 L30 56 Z" {FAINT}/>'
            f'<path d="M92 47 L108 61" {LINE}/>'
            f'<path d="M54 67 L170 67" {LINE}/>'),
    # A tall standing tower with rounded side panels on a small stand.
    "ps5": (f'<path d="M84 14 C96 10 104 10 116 14 L112 84 L88 84 Z" fill="{W}"/>'
            f'<path d="M78 18 C80 14 82 13 84 14 L88 84 L80 84 C78 62 76 40 78 18 Z" {FAINT}/>'
            f'<path d="M122 18 C120 14 118 13 116 14 L112 84 L120 84 C122 62 124 40 122 18 Z" {FAINT}/>'
            f'<rect x="80" y="86" width="40" height="6" rx="3" fill="{W}"/>'),
    # A wide box with a vented left third and a disc slot.
    "xb1": (f'<rect x="28" y="36" width="144" height="40" rx="5" fill="{W}"/>'
            f'<rect x="28" y="36" width="50" height="40" rx="5" {FAINT}/>'
            f'<path d="M36 44 L70 44 M36 52 L70 52 M36 60 L70 60 M36 68 L70 68" {LINE}/>'
            f'<path d="M96 48 L160 48" {LINE}/>'
            f'<circle cx="160" cy="64" r="3" fill="#0F1226" fill-opacity="0.55"/>'),
    # A handheld: a screen between two side pads.
    "switch": (f'<rect x="46" y="22" width="24" height="58" rx="11" {FAINT}/>'
               f'<rect x="130" y="22" width="24" height="58" rx="11" {FAINT}/>'
               f'<rect x="64" y="22" width="72" height="58" rx="4" fill="{W}"/>'
               f'<rect x="70" y="28" width="60" height="46" rx="2" fill="#0F1226" fill-opacity="0.55"/>'
               f'<circle cx="58" cy="38" r="4.5" fill="{W}"/><circle cx="142" cy="62" r="4.5" fill="{W}"/>'),
    # A desktop PC: a monitor on a stand beside a tower.
    "steam": (f'<rect x="36" y="18" width="100" height="60" rx="5" fill="{W}"/>'
              f'<rect x="42" y="24" width="88" height="48" rx="2" fill="#0F1226" fill-opacity="0.55"/>'
              f'<path d="M78 78 L94 78 L98 88 L74 88 Z" {FAINT}/>'
              f'<rect x="64" y="87" width="44" height="5" rx="2.5" fill="{W}"/>'
              f'<rect x="146" y="26" width="28" height="66" rx="4" fill="{W}"/>'
              f'<path d="M152 36 L168 36 M152 44 L168 44" {LINE}/>'
              f'<circle cx="160" cy="80" r="3.5" fill="#0F1226" fill-opacity="0.55"/>'),
}


def main() -> None:
    here = Path(__file__).resolve().parent
    for name, body in SHAPES.items():
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">'
               f'{body}</svg>\n')
        (here / f"{name}.svg").write_text(svg, encoding="utf-8")


if __name__ == "__main__":
    main()
