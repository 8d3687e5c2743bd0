#!/usr/bin/env python3
"""Writes a ZIP archive with deflated items: make_zip.py OUT STORED_NAME=SOURCE_FILE...

Stored names are taken as given (the tests build archives with hostile names this
way). Time stamps are fixed, so the same sources always give the same bytes.
"""
import sys
import zipfile

FIXED_TIME = (2020, 1, 1, 0, 0, 0)


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    with zipfile.ZipFile(argv[1], "w") as archive:
        for spec in argv[2:]:
            name, _, source = spec.partition("=")
            with open(source, "rb") as f:
                data = f.read()
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            archive.writestr(info, data, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
