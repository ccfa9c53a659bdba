#!/usr/bin/env python3
"""Renders the panel skins into the PNG pictures the viewer ships.

Each panel is described by one SVG file here (TVPanel.svg, FMPanel.svg) whose
first style element imports the enabled look. For every look in looks/ the
description is rendered with that look imported instead, at 1x and at 2x (for
screens scaled to 200 %), by rsvg-convert (librsvg):

    data/skins/tv-panel-enabled.png, data/skins/tv-panel-enabled@2x.png, ...

Run it after changing a description or a look:

    tools/skins/render_skins.py [output folder, default data/skins]
"""
import pathlib
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
PANELS = {"TVPanel.svg": "tv-panel", "FMPanel.svg": "fm-panel"}
LOOKS = ("disabled", "enabled", "pushed", "hovered")
SCALES = {1: "", 2: "@2x"}
DEFAULT_IMPORT = '@import url("looks/enabled.css");'


def render(description: pathlib.Path, look: str, zoom: int, output: pathlib.Path) -> None:
    text = description.read_text(encoding="utf-8")
    if DEFAULT_IMPORT not in text:
        sys.exit(f"{description.name}: its look style must be {DEFAULT_IMPORT}")
    # librsvg resolves the import beside the file, so the variant lives here
    # for the moment it is rendered.
    variant = HERE / f".{description.stem}.{look}.svg"
    variant.write_text(text.replace(DEFAULT_IMPORT, f'@import url("looks/{look}.css");'), encoding="utf-8")
    try:
        subprocess.run(["rsvg-convert", "--zoom", str(zoom), "--output", str(output), str(variant)], check=True)
    finally:
        variant.unlink()


def main() -> None:
    if shutil.which("rsvg-convert") is None:
        sys.exit("rsvg-convert is missing (Debian: apt-get install librsvg2-bin)")
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else HERE.parent.parent / "data" / "skins"
    out.mkdir(parents=True, exist_ok=True)
    for svg, stem in PANELS.items():
        for look in LOOKS:
            for zoom, suffix in SCALES.items():
                target = out / f"{stem}-{look}{suffix}.png"
                render(HERE / svg, look, zoom, target)
                print(target)


if __name__ == "__main__":
    main()
