#!/usr/bin/env python3
"""The Lua reference generator reads every comment form the tree uses and
refuses (with a non-zero status) a mention of @lua it cannot read."""
import pathlib
import subprocess
import sys
import tempfile

GEN = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "gen-lua-docs.py"


def run(files, *args):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        r = subprocess.run([sys.executable, str(GEN), "--root", tmp, *args], capture_output=True, text=True)
        out = root / "docs" / "lua-api.md"
        return r.returncode, r.stderr, out.read_text(encoding="utf-8") if out.exists() else ""


def main():
    failures = []
    forms = {
        "src/a.cpp": "    /// @lua A.Line() -- own line\n    c   /// @lua A:AfterCode(x) -> self\n",
        "src/b.h": "/// @lua B.InHeader\n",
        "content/lua/c.lua": "--- @lua C.FromLua()\nlocal x = 1 --- @lua C.AfterLua()\n",
    }
    rc, err, doc = run(forms)
    if rc != 0:
        failures.append(f"generation failed: {err}")
    for sig in ("A.Line()", "A:AfterCode(x) -> self", "B.InHeader", "C.FromLua()", "C.AfterLua()"):
        if f"`{sig}`" not in doc:
            failures.append(f"entry {sig} missing from the reference")
    rc, _, _ = run(forms, "--check")
    if rc == 0:
        failures.append("--check passed without a reference file")

    for bad in ("// @lua A.Plain()\n", "/* @lua A.Block() */\n", "///@luaA.NoSpace\n"):
        rc, err, _ = run({"src/a.cpp": bad})
        if rc == 0 or "src/a.cpp:1" not in err:
            failures.append(f"unread form {bad.strip()!r} was accepted (rc {rc}, {err.strip()!r})")
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
