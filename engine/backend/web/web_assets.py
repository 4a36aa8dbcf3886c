#!/usr/bin/env python3
"""The asset folder as the page downloads it: python3 web_assets.py SRC DST [PNGQUANT]

Mirrors SRC into DST, less what only the desktop reads (its icons in desktop/). With PNGQUANT
(Debian's pngquant), each PNG that a 256-colour palette keeps at quality 90 or better is stored
as that palette PNG, a third to a quarter of the bytes for a picture no eye tells apart; the
others (the battle's page of soft glows, which a palette would dither) stay as they are. Only
files whose source changed are redone, and files gone from SRC go from DST.
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys

SKIP_DIRS = {"desktop"}
# pngquant's exit codes for "not worth it": the quality floor not met (99), not smaller (98).
KEPT_AS_IS = {98, 99}


def wanted(src):
    for dirpath, dirnames, filenames in os.walk(src):
        rel_dir = os.path.relpath(dirpath, src)
        if rel_dir == ".":
            dirnames[:] = [d for d in dirnames if d not in SKIP_DIRS]
        for name in filenames:
            yield os.path.normpath(os.path.join(rel_dir, name))


def make(src_file, dst_file, pngquant):
    os.makedirs(os.path.dirname(dst_file), exist_ok=True)
    tmp = dst_file + ".tmp"
    if pngquant and src_file.endswith(".png"):
        # One thread each: the files themselves run in parallel.
        env = dict(os.environ, OMP_NUM_THREADS="1")
        r = subprocess.run([pngquant, "--quality=90-100", "--speed", "4", "--strip", "--skip-if-larger",
                            "--force", "--output", tmp, "--", src_file], env=env, capture_output=True, text=True)
        if r.returncode not in (0, *KEPT_AS_IS):
            raise RuntimeError(f"pngquant failed on {src_file}: {r.stderr.strip()}")
        if r.returncode != 0:
            shutil.copyfile(src_file, tmp)
    else:
        shutil.copyfile(src_file, tmp)
    # The source's time, so an unchanged source is not redone on the next build.
    st = os.stat(src_file)
    os.utime(tmp, ns=(st.st_atime_ns, st.st_mtime_ns))
    os.replace(tmp, dst_file)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: web_assets.py SRC DST [PNGQUANT]")
    src, dst = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    pngquant = sys.argv[3] if len(sys.argv) == 4 and sys.argv[3] else None
    files = set(wanted(src))
    jobs = []
    for rel in sorted(files):
        s, d = os.path.join(src, rel), os.path.join(dst, rel)
        if not os.path.exists(d) or os.stat(d).st_mtime_ns != os.stat(s).st_mtime_ns:
            jobs.append((s, d))
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for f in [pool.submit(make, s, d, pngquant) for s, d in jobs]:
            f.result()
    for rel in set(wanted(dst)) - files:
        os.remove(os.path.join(dst, rel))
    before = sum(os.path.getsize(os.path.join(src, r)) for r in files)
    after = sum(os.path.getsize(os.path.join(dst, r)) for r in files)
    print(f"web assets: {len(files)} files, {after / 1048576:.2f} MB (the desktop's {before / 1048576:.2f} MB), "
          f"{len(jobs)} redone{'' if pngquant else '; no pngquant, pictures as they are'}")


if __name__ == "__main__":
    main()
