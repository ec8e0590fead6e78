#!/usr/bin/env python3
"""Writes the compatibility table's pictures as SVG files beside this script.

A simple badge per game family drawn by the project on a 100 x 100 grid (a rounded square with
one shape: a note, a star, a spotlight), and the table's tick mark. The game's name is drawn
beside its badge as text. No maker's logo or game artwork. Run: `python3 make_games.py`.
"""
from pathlib import Path

# Each badge in its own colour from the house palette, the shape in white.
BADGE = '<rect x="4" y="4" width="92" height="92" rx="22" fill="{colour}"/>'
W = 'fill="#FFFFFF"'

SHAPES = {
    # A double music note.
    "cantora": ("#FF3D7F",
                f'<path d="M38 26 L74 18 L74 62 A10 9 0 1 1 66 53 L66 34 L46 38 L46 70 A10 9 0 1 1 38 61 Z" {W}/>'),
    # A five-pointed star.
    "chartbreak": ("#35C9FF",
                   f'<path d="M50 16 L59 39 L84 40 L64 55 L71 80 L50 66 L29 80 L36 55 L16 40 L41 39 Z" {W}/>'),
    # A spotlight: a lamp and its cone of light.
    "stagelight": ("#FFB020",
                   f'<rect x="40" y="14" width="20" height="16" rx="4" {W}/>'
                   f'<path d="M42 30 L58 30 L80 84 L20 84 Z" fill="#FFFFFF" fill-opacity="0.8"/>'),
}

# The table's mark: a tick in a disc, white so the screens tint it.
TICK = ('<circle cx="50" cy="50" r="46" fill="#FFFFFF" fill-opacity="0.18"/>'
        '<path d="M28 52 L43 67 L73 35" fill="none" stroke="#FFFFFF" stroke-width="10" '
        'stroke-linecap="round" stroke-linejoin="round"/>')


def svg(body: str) -> str:
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">{body}</svg>\n'


def main() -> None:
    here = Path(__file__).resolve().parent
    for name, (colour, shape) in SHAPES.items():
        (here / f"{name}.svg").write_text(svg(BADGE.format(colour=colour) + shape), encoding="utf-8")
    (here / "tick.svg").write_text(svg(TICK), encoding="utf-8")


if __name__ == "__main__":
    main()
