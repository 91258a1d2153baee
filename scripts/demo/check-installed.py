#!/usr/bin/env python3
"""Checks a data folder the client installed against the update server tree
of one resource version, through the tree's own lists:

    check-installed.py <tree> <data folder> [--version demo]

- every script of LuaScripts.dat is byte for byte the served one;
- every file of the data pack lists (ResourcesPacked/<List>.dat, "path|MD5|size")
  is byte for byte the served one;
- every file of the image pack lists ("path|MD5|size|packed size") has that
  size and digest (the served file is its LZ4 stream);
- every bundle of Android/Resources/ResourceList.dat is installed as
  <name>.bnd3d with the listed CRC-32, and the local ResourceList.dat and
  BasePackageList.dat name every served bundle and package with its CRC.
Prints one line per problem; exit 1 on any."""
import hashlib
import json
import sys
import zlib
from pathlib import Path


def md5(path):
    return hashlib.md5(path.read_bytes()).hexdigest().upper()


def lines(path):
    return [l.strip() for l in path.read_text(encoding="utf-8-sig").split("\n") if l.strip()]


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    version = "demo"
    if "--version" in sys.argv:
        version = sys.argv[sys.argv.index("--version") + 1]
        args.remove(version)
    if len(args) != 2:
        print(__doc__)
        return 2
    served = Path(args[0]) / "live" / version
    data = Path(args[1])
    faults = []

    scripts = served / "LuaScripts"
    for file in sorted((scripts / "Lua").rglob("*")):
        if file.is_file():
            rel = file.relative_to(scripts)
            local = data / rel
            if not local.is_file() or local.read_bytes() != file.read_bytes():
                faults.append(f"script {rel}: differs or missing")

    packed = served / "ResourcesPacked"
    for listed in sorted(packed.glob("*.dat")):
        for line in lines(listed):
            fields = [f.strip() for f in line.split("|")]
            name, digest, size = fields[0], fields[1].upper(), int(fields[2])
            local = data / name
            if not local.is_file():
                faults.append(f"{listed.name}: {name} missing")
            elif local.stat().st_size != size or md5(local) != digest:
                faults.append(f"{listed.name}: {name} has the wrong size or digest")
            elif len(fields) == 3 and local.read_bytes() != (packed / name).read_bytes():
                faults.append(f"{listed.name}: {name} differs from the served file")

    def bundle_list(path):
        try:
            return json.loads(path.read_text(encoding="utf-8-sig")).get("bundles", {})
        except (OSError, ValueError) as error:
            faults.append(f"{path.name}: cannot be read ({error})")
            return {}

    android = served / "Android"
    for served_list, local_name in ((android / "Resources/ResourceList.dat", "ResourceList.dat"),
                                    (android / "BasePackage/BasePackageList.dat", "BasePackageList.dat")):
        local = bundle_list(data / local_name)
        for name, info in bundle_list(served_list).items():
            if name not in local or local[name].get("crc") != info["crc"]:
                faults.append(f"{local_name}: {name} not recorded with its CRC")
            if local_name == "ResourceList.dat":
                installed = data / f"{name}.bnd3d"
                if not installed.is_file():
                    faults.append(f"bundle {name}: missing")
                elif zlib.crc32(installed.read_bytes()) != info["crc"]:
                    faults.append(f"bundle {name}: CRC differs")

    for fault in faults:
        print("  " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
