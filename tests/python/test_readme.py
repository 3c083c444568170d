# The README's "From Python" example, read from the README itself and run as a reader would.
import os
import re
import subprocess
import sys

README = os.path.join(os.environ.get("KELVARIN_SOURCE_DIR", ""), "README.md")


def python_example():
    """The first python code block after the heading "From Python"."""
    with open(README, encoding="utf-8") as file:
        text = file.read()
    section = text[text.index("\n## From Python"):]
    return re.search(r"```python\n(.*?)```", section, re.S).group(1)


def test_the_readme_example_runs_and_prints_what_it_says():
    code = python_example()
    assert len(code.strip().splitlines()) == 5
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          timeout=300, check=False)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines[0].startswith("fitted 1 Particle_R=50-")
    assert re.fullmatch(r"[0-9.]+ ± [0-9.e-]+ Gy/s per particle", lines[1])
    assert lines[2].startswith("[0.  0.1 0.2] [")
