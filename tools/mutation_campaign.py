#!/usr/bin/env python3
"""Mutation campaign over the game's scene, prefab and settings files.

    tools/mutation_campaign.py [--build DIR] [--jobs N] [--per-file N] [--seed K] [--keep DIR]

Makes mutants of every scene and prefab file (truncated, flipped bytes, wrong types, missing
references, huge numbers, deep nesting, 200,000 objects, megabyte names) and of stored settings
files, and runs each through the built program: scene and prefab mutants through scene-check
over a copy of the scenes folder, settings mutants through a short headless run of the game
with the mutant as its stored settings. Each mutant ends as one of

    clean error  refused with a message (scene-check exit 1; the settings set aside, game started)
    accepted     loaded as good data (scene-check exit 0; the settings read, game started)
    crash        a signal, a sanitizer report, or any other exit (for settings: the game did not start)
    hang         still running after the time limit

Use the sanitizer build (build-asan) so that a read of freed memory counts as a crash. Prints a
table per kind and in all; exits 1 if any mutant crashed or hung. --keep DIR keeps those mutants.
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# ---- mutants of a JSON text

def walk(node, path=()):
    """Every (path, value) in a parsed JSON document."""
    yield path, node
    if isinstance(node, dict):
        for k, v in node.items():
            yield from walk(v, path + (k,))
    elif isinstance(node, list):
        for i, v in enumerate(node):
            yield from walk(v, path + (i,))


def replaced(doc, path, value):
    """A copy of `doc` with the value at `path` replaced."""
    doc = json.loads(json.dumps(doc))
    if not path:
        return value
    node = doc
    for p in path[:-1]:
        node = node[p]
    node[path[-1]] = value
    return doc


def dumps(doc):
    return json.dumps(doc, ensure_ascii=False).encode("utf-8", "surrogatepass")


def nested(levels, leaf):
    s = ""
    for _ in range(levels):
        s += '{"name": "N", "children": ['
    s += leaf
    s += "]}" * levels
    return s


def scene_mutants(text, rng, count):
    """(category, bytes) mutants of a scene or prefab file."""
    data = text.encode("utf-8")
    doc = json.loads(text)
    nodes = list(walk(doc))
    numbers = [p for p, v in nodes if isinstance(v, (int, float)) and not isinstance(v, bool)]
    strings = [p for p, v in nodes if isinstance(v, str)]
    refs = [p for p, v in nodes if isinstance(v, str) and v.startswith("#")]
    names = [p for p, v in nodes if p and p[-1] == "name" and isinstance(v, str)]
    lists = [p for p, v in nodes if isinstance(v, list)]
    is_scene = isinstance(doc, dict) and "objects" in doc
    out = []
    makers = []

    def truncated():
        return "truncated", data[: rng.randrange(len(data))]

    def flipped():
        b = bytearray(data)
        for _ in range(rng.randint(1, 8)):
            i = rng.randrange(len(b))
            b[i] ^= 1 << rng.randrange(8)
        return "flipped bytes", bytes(b)

    def wrong_type():
        path, _ = rng.choice(nodes[1:] or nodes)
        value = rng.choice([None, True, "text", 7, 1.5, [], {}, [1, 2, 3], {"x": 1}])
        return "wrong types", dumps(replaced(doc, path, value))

    def missing_reference():
        if refs:
            path = rng.choice(refs)
            value = rng.choice(["#/NoSuchObject", "#./Nope", "#/", "#/A//B", "#/" + "x" * 300, "#/NoSuchObject:Type"])
            return "missing references", dumps(replaced(doc, path, value))
        if strings:
            return "missing references", dumps(replaced(doc, rng.choice(strings), "#/NoSuchObject"))
        return wrong_type()

    def huge_number():
        target = rng.choice(numbers) if numbers else rng.choice(nodes)[0]
        value = rng.choice(["2147483648", "-2147483649", "1e308", "-1e308", "1e400", "1e39", "18446744073709551616",
                            "4294967297", "-0", "1e-400"])
        marker = "\u0000HUGE\u0000"
        return "huge numbers", dumps(replaced(doc, target, marker)).replace(json.dumps(marker).encode(), value.encode())

    def deep_nesting():
        levels = rng.choice([200, 5000, 50000])
        if is_scene:
            return "deep nesting", ('{"scene": %s, "objects": [%s]}' % (json.dumps(doc.get("scene", "X")), nested(levels, ""))).encode()
        path = rng.choice(lists) if lists else ()
        marker = "\u0000DEEP\u0000"
        return "deep nesting", dumps(replaced(doc, path, marker)).replace(json.dumps(marker).encode(), b"[" * levels + b"]" * levels)

    def many_objects():
        n = 200000
        objs = ",".join('{"name": "O%d", "pos": [%d, 1]}' % (i, i) for i in range(n))
        if is_scene:
            return "200,000 objects", ('{"scene": %s, "objects": [%s]}' % (json.dumps(doc.get("scene", "X")), objs)).encode()
        return "200,000 objects", ('{"name": "Many", "children": [%s]}' % objs).encode()

    def mb_name():
        big = "N" * (1 << 20)
        if names:
            return "1 MB names", dumps(replaced(doc, rng.choice(names), big))
        return "1 MB names", dumps(replaced(doc, (), {"name": big}))

    makers = [truncated, flipped, wrong_type, missing_reference, huge_number, deep_nesting, mb_name]
    for i in range(count):
        # The huge mutants are slow to check: one of each per file is enough.
        if i == 0:
            out.append(many_objects())
        out.append(makers[i % len(makers)]())
    return out


SETTINGS = {"IsRate": 1, "Lvl_Comp": 6, "Once": 1, "isStopTheMusic": 1, "isStopTheVolume": 0}


def settings_mutants(rng, count):
    base = json.dumps(SETTINGS, indent=2).encode() + b"\n"
    keys = list(SETTINGS)
    out = []
    makers = [
        lambda: ("truncated", base[: rng.randrange(len(base))]),
        lambda: ("flipped bytes", bytes(b ^ (1 << rng.randrange(8)) if rng.random() < 0.03 else b for b in base)),
        lambda: ("wrong types", dumps(dict(SETTINGS, **{rng.choice(keys): rng.choice([None, True, "1", 1.5, [], {"a": 1}])}))),
        lambda: ("huge numbers", json.dumps(SETTINGS).replace(str(SETTINGS["Lvl_Comp"]), rng.choice(
            ["1e400", "2147483648", "-2147483649", "18446744073709551616", "1e308", "-1e400"])).encode()),
        lambda: ("deep nesting", ('{"Lvl_Comp": %s%s}' % ("[" * rng.choice([100, 10000, 200000]), "]" * 0)).encode()
                 if rng.random() < 0.5 else ('{"a": %s1%s}' % ("[" * 100000, "]" * 100000)).encode()),
        lambda: ("bytes not UTF-8", json.dumps(SETTINGS).encode().replace(b"Once", rng.choice([b"On\xffce", b"\xc3\x28", b"\xed\xa0\x80"]))),
        lambda: ("huge file", b'{"Lvl_Comp": 3' + b" " * (2 << 20) + b"}"),
        lambda: ("empty", b""),
    ]
    for i in range(count):
        out.append(makers[i % len(makers)]())
    # Special files in the settings file's place.
    for special in ["fifo", "link to /dev/zero", "folder", "link loop"]:
        out.append(("special file", special))
    return out


# ---- running one mutant

def classify_scene(build, scenes_copy, rel, data, timeout):
    target = os.path.join(scenes_copy, rel)
    original = open(target, "rb").read()
    with open(target, "wb") as f:
        f.write(data)
    try:
        r = subprocess.run([os.path.join(build, "tools/scene_check/scene-check"), scenes_copy, "--assets", os.path.join(build, "assets")],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        text = r.stdout + r.stderr
        if b"Sanitizer" in text or b"runtime error" in text:
            return "crash", text[-2000:]
        if r.returncode == 0:
            return "accepted", b""
        if r.returncode == 1 and b"error(s) in" in r.stdout:
            return "clean error", b""
        return "crash", text[-2000:]
    except subprocess.TimeoutExpired:
        return "hang", b""
    finally:
        with open(target, "wb") as f:
            f.write(original)


def classify_settings(build, work, data, timeout):
    d = tempfile.mkdtemp(dir=work)
    try:
        path = os.path.join(d, "settings.json")
        if data == "fifo":
            os.mkfifo(path)
        elif data == "link to /dev/zero":
            os.symlink("/dev/zero", path)
        elif data == "folder":
            os.makedirs(os.path.join(path, "inside"))
        elif data == "link loop":
            os.symlink("settings.json", path)
        else:
            with open(path, "wb") as f:
                f.write(data)
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        r = subprocess.run([os.path.join(build, "bloomspa"), "--headless", "--until", "1", "--data-dir", d],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout, env=env)
        text = r.stdout + r.stderr
        if b"Sanitizer" in text or b"runtime error" in text or r.returncode != 0:
            return "crash", text[-2000:]
        if b"is damaged" in text or b"cannot read the settings file" in text:
            return "clean error", b""
        return "accepted", b""
    except subprocess.TimeoutExpired:
        return "hang", b""
    finally:
        shutil.rmtree(d, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build-asan"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--per-file", type=int, default=56, help="mutants of each scene and prefab file")
    ap.add_argument("--settings", type=int, default=300, help="mutants of the settings file")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=60)
    ap.add_argument("--keep", help="folder to keep crashing and hanging mutants in")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    build = os.path.abspath(a.build)
    work = tempfile.mkdtemp(prefix="bloom-campaign-")
    jobs = []
    try:
        scenes = os.path.join(ROOT, "scenes")
        files = []
        for dirpath, _, names in os.walk(scenes):
            for n in sorted(names):
                if n.endswith(".json"):
                    files.append(os.path.relpath(os.path.join(dirpath, n), scenes))
        files.sort()
        # One copy of the scenes folder per worker, each mutant put in place and taken back.
        copies = []
        for w in range(a.jobs):
            c = os.path.join(work, "w%d" % w, "scenes")
            shutil.copytree(scenes, c)
            copies.append(c)
        for rel in files:
            text = open(os.path.join(scenes, rel), encoding="utf-8").read()
            for cat, data in scene_mutants(text, rng, a.per_file):
                jobs.append(("scene" if "/" not in rel else "prefab", rel, cat, data))
        for cat, data in settings_mutants(rng, a.settings):
            jobs.append(("settings", "settings.json", cat, data))

        free = list(range(a.jobs))
        import threading
        lock = threading.Lock()

        def run(job):
            kind, rel, cat, data = job
            with lock:
                w = free.pop()
            try:
                if kind == "settings":
                    result, why = classify_settings(build, work, data, a.timeout)
                else:
                    result, why = classify_scene(build, copies[w], rel, data, a.timeout)
            finally:
                with lock:
                    free.append(w)
            return kind, rel, cat, data, result, why

        results = []
        with ThreadPoolExecutor(a.jobs) as pool:
            for i, r in enumerate(pool.map(run, jobs)):
                results.append(r)
                if r[4] in ("crash", "hang"):
                    print("%s: %s %s (%s)\n%s" % (r[4].upper(), r[0], r[1], r[2], r[5].decode("utf-8", "replace")), flush=True)
                    if a.keep:
                        os.makedirs(a.keep, exist_ok=True)
                        if isinstance(r[3], bytes):
                            with open(os.path.join(a.keep, "%d-%s-%s" % (i, r[0], os.path.basename(r[1]))), "wb") as f:
                                f.write(r[3])
                if (i + 1) % 200 == 0:
                    print("... %d of %d" % (i + 1, len(jobs)), flush=True)

        cols = ["tried", "clean error", "accepted", "crash", "hang"]
        def row(label, rs):
            counts = [len(rs)] + [sum(1 for r in rs if r[4] == c) for c in cols[1:]]
            print("| %-28s | " % label + " | ".join("%11d" % c for c in counts) + " |")
        print("| %-28s | " % "mutants" + " | ".join("%11s" % c for c in cols) + " |")
        print("|" + "-" * 30 + "|" + "|".join("-" * 13 for _ in cols) + "|")
        for kind in ("scene", "prefab", "settings"):
            rs = [r for r in results if r[0] == kind]
            for cat in sorted(set(r[2] for r in rs)):
                row("%s: %s" % (kind, cat), [r for r in rs if r[2] == cat])
            row("%s, all" % kind, rs)
        row("all", results)
        return 1 if any(r[4] in ("crash", "hang") for r in results) else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
