#!/usr/bin/env python3
"""Writes the smallest Quake map (BSP version 29) that an engine loads.

    tiny_bsp.py OUT.bsp [--edges-without-vertexes]

One open half-space above a floor plane: a node and a clipnode on two
planes, a solid and an empty leaf (no visibility data), the world model, and
the entities worldspawn and info_player_start. Every other lump is empty.
With --edges-without-vertexes the edges lump holds one edge into a vertex
table that is empty, which a loader that checks its input refuses.
"""
import struct
import sys

VERSION = 29
# The lumps in the order the header lists them.
ENTITIES, PLANES, TEXTURES, VERTEXES, VISIBILITY, NODES, TEXINFO, FACES, \
    LIGHTING, CLIPNODES, LEAVES, MARKSURFACES, EDGES, SURFEDGES, MODELS = range(15)
LUMP_COUNT = 15

CONTENTS_EMPTY = -1
CONTENTS_SOLID = -2
PLANE_Z = 2
EXTENT = 512  # the half-size of the world box

ENTITIES_TEXT = (
    '{\n"classname" "worldspawn"\n"message" "tiny"\n}\n'
    '{\n"classname" "info_player_start"\n"origin" "0 0 32"\n}\n'
)


def plane(normal, dist, kind):
    return struct.pack("<3ffi", *normal, dist, kind)


def leaf(contents, low, high):
    # contents, visofs (-1: no visibility data), mins, maxs, first and
    # count of marksurfaces, four ambient sound levels.
    return struct.pack("<ii3h3hHH4B", contents, -1, *low, *high, 0, 0, 0, 0, 0, 0)


def lumps(edges_without_vertexes):
    low, high = (-EXTENT,) * 3, (EXTENT,) * 3
    data = [b""] * LUMP_COUNT
    data[ENTITIES] = ENTITIES_TEXT.encode("ascii") + b"\0"
    # Both planes are the floor z = 0: one splits the drawing tree, the other
    # the collision hull.
    data[PLANES] = plane((0.0, 0.0, 1.0), 0.0, PLANE_Z) * 2
    # A child below zero is a leaf, numbered -(child + 1): in front of the
    # floor leaf 1 (empty), behind it leaf 0 (solid).
    data[NODES] = struct.pack("<i2h3h3hHH", 0, -2, -1, *low, *high, 0, 0)
    # A clipnode's children are contents.
    data[CLIPNODES] = struct.pack("<i2h", 1, CONTENTS_EMPTY, CONTENTS_SOLID)
    data[LEAVES] = leaf(CONTENTS_SOLID, (0, 0, 0), (0, 0, 0)) + leaf(CONTENTS_EMPTY, low, high)
    # mins, maxs, origin; the head nodes of the four hulls; one visible leaf,
    # no faces.
    data[MODELS] = struct.pack("<9f4i3i", *map(float, low), *map(float, high), 0.0, 0.0, 0.0,
                               0, 0, 0, 0, 1, 0, 0)
    if edges_without_vertexes:
        data[EDGES] = struct.pack("<2H", 0, 1)
    return data


def bsp(edges_without_vertexes=False):
    data = lumps(edges_without_vertexes)
    offset = 4 + 8 * LUMP_COUNT
    header = struct.pack("<i", VERSION)
    body = b""
    for lump in data:
        header += struct.pack("<ii", offset + len(body), len(lump))
        body += lump
        body += b"\0" * (-len(body) % 4)  # each lump starts on a 4-byte boundary
    return header + body


def main(argv):
    if len(argv) not in (2, 3) or (len(argv) == 3 and argv[2] != "--edges-without-vertexes"):
        sys.stderr.write("usage: tiny_bsp.py OUT.bsp [--edges-without-vertexes]\n")
        return 2
    with open(argv[1], "wb") as out:
        out.write(bsp(len(argv) == 3))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
