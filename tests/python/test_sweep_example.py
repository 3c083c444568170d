# The Dask example (examples/sweep_radii.py) as CI runs it: a cluster of two local workers on a
# small decay count, whose table is the same as one worker's, bit for bit.
import os
import subprocess
import sys

import pytest

pytest.importorskip("distributed")

EXAMPLE = os.path.join(os.environ.get("KELVARIN_SOURCE_DIR", ""), "examples", "sweep_radii.py")


def sweep(folder, *options):
    done = subprocess.run([sys.executable, EXAMPLE, "--decays", "500", "--seed", "7", "--out",
                           str(folder), *options], capture_output=True, text=True, timeout=600,
                          check=False)
    assert done.returncode == 0, done.stderr
    return (folder / "sweep.csv").read_text(encoding="utf-8"), done.stdout


def test_the_sweep_gives_one_table_whatever_the_number_of_workers(tmp_path):
    two, shown = sweep(tmp_path / "two", "--workers", "2")
    one, _ = sweep(tmp_path / "one", "--workers", "1", "--no-plot")
    assert one == two
    lines = two.splitlines()
    assert lines[0].startswith("radius_um,model,seed,particle_dose_rate,")
    assert len(lines) == 1 + 20 * 2
    assert (tmp_path / "two" / "sweep.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    assert len(shown.splitlines()) == 1 + 40

    # Every study has its own seed, derived from the sweep's.
    seeds = [line.split(",")[2] for line in lines[1:]]
    assert len(set(seeds)) == 40
