#!/usr/bin/env python3
"""Checks a headless demo run: the client's log holds the expected lines and
no errors, and the screenshots show the screens at a few fixed places.

    check-demo.py <out folder of run-demo.sh> [--bad-peer | --no-server | --scripted]

--scripted checks the log of a run played by scripts/demo/tour.input
(run-demo.sh --scripted); its screenshots are compared whole with the
stored references by scripts/demo/compare-references.sh.

The places are the demo's own colours (background, path, panels), so a
change to the demo's layout means changing the table below; no stored
reference image is needed."""
import re
import struct
import sys
import zlib
from pathlib import Path


def read_png(path):
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is no PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: unsupported PNG (depth {depth}, colour {colour})")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        f, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if f == 1: row[i] = (row[i] + a) & 255
            elif f == 2: row[i] = (row[i] + b) & 255
            elif f == 3: row[i] = (row[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        previous = row
    return width, height, channels, rows


def pixel(image, x, y):  # y from the top
    _, _, channels, rows = image
    row = rows[y]
    return tuple(row[x * channels:x * channels + 3])


TOLERANCE = 12
# screenshot -> (x, y from the top, expected RGB, what it is)
PLACES = {
    "main.png": [(1100, 150, (41, 77, 46), "meadow"), (100, 375, (140, 115, 77), "path"),
                 (1090, 600, (51, 102, 179), "pond"), (300, 600, (18, 24, 33), "chat panel"),
                 (34, 94, (240, 200, 60), "coin icon from the picture archive"),
                 (78, 94, (80, 220, 180), "gem icon from the picture archive")],
    "bag.png": [(1100, 150, (41, 77, 46), "meadow"), (845, 530, (20, 20, 31), "bag frame"),
                (550, 200, (41, 77, 46), "meadow above the bag (rows outside the view hidden)"),
                (1000, 300, (41, 77, 46), "meadow right of the bag (carousel cells outside the view hidden)")],
    "status.png": [(870, 320, (26, 24, 41), "status panel"), (1191, 478, (255, None, 51), "animated image (green changes)"),
                   (503, 618, (240, 200, 60), "coin icon in the chat's first line")],
    "shop.png": [(820, 300, (55, 41, 20), "shop panel (a prefab of the shop bundle)"),
                 (640, 405, (217, 140, 38), "its buy button")],
    "login.png": [(100, 100, (31, 26, 56), "login background"),
                  (640, 270, (80, 220, 180), "crest texture from the art bundle")],
}
# the player's character stands at (640, 420) on the main screen
CHARACTER_BOX = (610, 370, 670, 480)

EXPECTED = [
    "Game.QuilloLoginSuccess", "main screen: opened for", "game server: logged in as",
    "game server: role info Aria", "game server: role info Bram", "main screen: Bram drawn (atlas ready)",
    "demo: icons found (atlas list Atlas, 8 sprites)", 'Load "Atlas" From file://', "hud: opened from the bundle, 4 buttons", "hud: Button_Bag clicked", "tour: walked in eight directions", "chat: [guest] hello from the tour", "chat link clicked: help", "tour: bag scrolled",
    "panel status opened", "sound: Sound/click loaded (", "from the art bundle",
    "update: data, image packs, packages and bundles are current", "art: texture Crest 24x24",
    "art: Crest through the picture archives' bundle fallback: found",
    "art: text Welcome read (", "main screen: background bg_meadow from the image archive",
    "main screen: 4 icons from the image archive", "bought demo.points.100",
    "particle: Particle_00001 playing under Text_Points",
    "shop: from the shop bundle, 3 texts, button '100 points'", "shop: ShopPanel created under PanelCanvas",
    "status: from the status bundle, 2 sliders, name field 'guest'", "chat: from the chat bundle,",
    "chat: ChatPanel created under PanelCanvas", "tour: done; 3 characters (3 drawn)",
    "Download Patch Package", "Decompress Done : DemoPatch",
]
EXPECTED_SCRIPTED = [
    "Game.QuilloLoginSuccess", "game server: role info Aria", "game server: role info Bram",
    "main screen: Bram drawn (atlas ready)", "demo: icons found (atlas list Atlas, 8 sprites)",
    "hud: opened from the bundle, 4 buttons", "walk: keys released at", "walk: clicked (900, 260)",
    "chat: [guest] hello from guest", "chat link clicked: help", "hud: Button_Bag clicked", "bag: wheel,",
    "status: from the status bundle, 2 sliders, name field 'guest'", "chat: from the chat bundle,",
    "panel status opened", "panel status closed", "hud: Button_Shop clicked",
    "shop: from the shop bundle, 3 texts, button '100 points'", "shop: buying demo.points.100",
    "bought demo.points.100", "particle: Particle_00001 playing under Text_Points", "panel shop closed",
    "client: ready at frame", "client: frame 410 saved to",
    "Base packages installed (version demo); the patches next", "Decompress Done : DemoPatch",
]
EXPECTED_BAD_PEER = ["game server: login sent for", "notice: Disconnected from the game server"]


def close(a, b):
    return all(q is None or abs(p - q) <= TOLERANCE for p, q in zip(a, b))


def check_no_server(out):
    """The client started without a reachable update server: it stops behind
    the message box (its panel in the middle of the last frame)."""
    faults = []
    log = (out / "client.log").read_text(errors="replace")
    for line in ("Version file ResourcePath_ANDROID.dat failed", "boot state ResourceInitializing"):
        if line not in log:
            faults.append(f"log: missing '{line}'")
    if "[lua] Game.Start" in log:
        faults.append("log: the scripts started without an update server")
    image = read_png(out / "last.png")
    for x, y in ((300, 230), (980, 500)):
        if not close(pixel(image, x, y), (242, 235, 214)):
            faults.append(f"last.png: no message box at ({x}, {y}): {pixel(image, x, y)}")
    return faults


def main():
    out = Path(sys.argv[1])
    bad_peer = "--bad-peer" in sys.argv[2:]
    if "--no-server" in sys.argv[2:]:
        faults = check_no_server(out)
        for fault in faults:
            print("check-demo: " + fault)
        print("check-demo: " + ("FAILED" if faults else "passed"))
        return 1 if faults else 0
    scripted = "--scripted" in sys.argv[2:]
    faults = []
    log = (out / "client.log").read_text(errors="replace")
    for line in EXPECTED_BAD_PEER if bad_peer else EXPECTED_SCRIPTED if scripted else EXPECTED:
        if line not in log:
            faults.append(f"log: missing '{line}'")
    if scripted:
        bag = re.search(r"bag: closed, 10000 entries, first visible (\d+)", log)
        if not bag or int(bag.group(1)) == 0:
            faults.append("log: the bag's list did not scroll: " + (bag.group(0) if bag else "no closed line"))
    for line in log.splitlines():
        if bad_peer and "Protocol error" in line:
            continue  # the malformed frame is what this run is about
        if "] [error]" in line or "Lua error" in line:
            faults.append(f"log: error line: {line}")
    if bad_peer:
        path = out / "disconnected.png"
        if not path.exists():
            faults.append("disconnected.png: missing")
        elif not close(pixel(read_png(path), 640, 330), (153, 31, 26)):
            faults.append(f"disconnected.png: no notice in the middle: {pixel(read_png(path), 640, 330)}")
    elif not scripted:
        for name, places in PLACES.items():
            path = out / name
            if not path.exists():
                faults.append(f"{name}: missing")
                continue
            image = read_png(path)
            if image[:2] != (1280, 720):
                faults.append(f"{name}: size {image[0]}x{image[1]}")
                continue
            for x, y, want, what in places:
                got = pixel(image, x, y)
                if not close(got, want):
                    faults.append(f"{name}: {what} at ({x}, {y}) is {got}, expected {want} +-{TOLERANCE}")
            if name == "main.png":
                x0, y0, x1, y1 = CHARACTER_BOX
                drawn = sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2)
                            if not close(pixel(image, x, y), (41, 77, 46)) and not close(pixel(image, x, y), (140, 115, 77)))
                if drawn < 100:
                    faults.append(f"main.png: the player's character is missing ({drawn} drawn samples)")
    for fault in faults:
        print("check-demo: " + fault)
    print("check-demo: " + ("FAILED" if faults else "passed"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
