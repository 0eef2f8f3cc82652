#!/usr/bin/env python3
"""Builds the two shipped place databases from the npm package china-area-data.

    npm install --prefix /tmp/area china-area-data@5.0.1
    python3 resources/data/build_area_databases.py /tmp/area/node_modules/china-area-data

writes resources/bundle/ZhiYuArea.db (table "area") and resources/bundle/kz67_city.sqlite
(table "city"), and copies the package's licence next to them. The output is committed, so
neither the build nor CI needs npm or a network.

The package's data.json maps a parent code to {code: name}; "86" is the country. That is the
tree the area table stores: one row per region with its own code ("city_code"), its parent's
code ("parent_id") and its name ("city").
"""

import json
import os
import shutil
import sqlite3
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BUNDLE = os.path.join(HERE, "..", "bundle")
ROOT = "86"
MUNICIPALITIES = {"110000", "120000", "310000", "500000"}
# Statistical place-holders of the national table that name no city a teacher would type.
PLACEHOLDERS = {"市辖区", "县", "省直辖县级行政区划", "自治区直辖县级行政区划"}


def load_tree(package_dir):
    with open(os.path.join(package_dir, "data.json"), encoding="utf-8") as f:
        tree = json.load(f)
    with open(os.path.join(package_dir, "package.json"), encoding="utf-8") as f:
        meta = json.load(f)
    return tree, meta


def walk(tree, skipped=None):
    """Yields (level, parent_code, code, name) depth-first in code order.

    A code names one region. The package lists a few Taiwanese district codes under two
    cities (7103xx under both 基隆市 and 台中市); the first place, the one whose code
    extends its parent's, keeps the code and the other row is left out (and reported).
    """
    seen = set()

    def children(parent, level):
        for code in sorted(tree.get(parent, {}), key=int):
            # "市辖区" without regions below it is a statistical line of a city, not a place
            # anyone lives in; the chooser would offer it as a district.
            if tree[parent][code] == "市辖区" and code not in tree:
                continue
            if code in seen:
                if skipped is not None:
                    skipped.append((parent, code, tree[parent][code]))
                continue
            seen.add(code)
            yield level, parent, code, tree[parent][code]
            yield from children(code, level + 1)

    yield from children(ROOT, 1)


def area_name(parent, name, tree):
    # The four municipalities have a single city-level row called "市辖区" ("urban districts");
    # the chooser shows it as a city, so it carries the municipality's own name.
    if name == "市辖区" and parent in MUNICIPALITIES:
        return tree[ROOT][parent]
    return name


def fresh(path):
    if os.path.exists(path):
        os.remove(path)
    return sqlite3.connect(path)


def build_area(tree, path):
    db = fresh(path)
    db.execute(
        "CREATE TABLE area (id INTEGER PRIMARY KEY, city_code INTEGER NOT NULL UNIQUE, "
        "parent_id INTEGER NOT NULL, city TEXT NOT NULL, level INTEGER NOT NULL)"
    )
    rows = [
        (int(code), int(parent), area_name(parent, name, tree), level)
        for level, parent, code, name in walk(tree)
    ]
    db.executemany(
        "INSERT INTO area (city_code, parent_id, city, level) VALUES (?, ?, ?, ?)", rows
    )
    db.execute("CREATE INDEX area_parent ON area (parent_id)")
    db.commit()
    db.execute("VACUUM")
    db.close()
    return len(rows)


def build_city(tree, path):
    # Names to codes, provinces and cities first so that an exact city name ("北京市",
    # "苏州市") finds its city before any district of the same name.
    db = fresh(path)
    db.execute(
        "CREATE TABLE city (id INTEGER PRIMARY KEY, area_code INTEGER NOT NULL UNIQUE, "
        "area_name TEXT NOT NULL, parent_code INTEGER NOT NULL, level INTEGER NOT NULL)"
    )
    rows = sorted(
        (
            (level, int(code), name, int(parent))
            for level, parent, code, name in walk(tree)
            if name not in PLACEHOLDERS
        ),
        key=lambda r: (r[0], r[1]),
    )
    db.executemany(
        "INSERT INTO city (level, area_code, area_name, parent_code) VALUES (?, ?, ?, ?)", rows
    )
    db.execute("CREATE INDEX city_name ON city (area_name)")
    db.commit()
    db.execute("VACUUM")
    db.close()
    return len(rows)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    package_dir = sys.argv[1]
    tree, meta = load_tree(package_dir)
    os.makedirs(BUNDLE, exist_ok=True)
    skipped = []
    list(walk(tree, skipped))
    areas = build_area(tree, os.path.join(BUNDLE, "ZhiYuArea.db"))
    cities = build_city(tree, os.path.join(BUNDLE, "kz67_city.sqlite"))
    shutil.copyfile(
        os.path.join(package_dir, "LICENSE"), os.path.join(HERE, "china-area-data.LICENSE")
    )
    with open(os.path.join(HERE, "china-area-data.SOURCE"), "w", encoding="utf-8") as f:
        f.write(
            "package: %s %s (%s licence, npm registry)\n"
            "built by: resources/data/build_area_databases.py\n"
            "rows: area %d, city %d (empty \"市辖区\" lines left out)\n" % (meta["name"], meta["version"], meta["license"],
                                          areas, cities)
        )
        for parent, code, name in skipped:
            f.write("left out (code already used): %s %s under %s\n" % (code, name, parent))
    print("area rows: %d, city rows: %d" % (areas, cities))


if __name__ == "__main__":
    main()
