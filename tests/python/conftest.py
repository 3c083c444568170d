# What the Python module's tests share: the command line they compare with, and running it.
import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def cli_path():
    """The kelvarin-cli of the same build as the module."""
    path = os.environ.get("KELVARIN_CLI")
    if not path:
        pytest.skip("KELVARIN_CLI names no kelvarin-cli")
    return path


@pytest.fixture
def cli(cli_path):
    """Runs kelvarin-cli with the given arguments: (status, stdout, stderr)."""

    def run(*args, cwd=None):
        done = subprocess.run([cli_path, *map(str, args)], capture_output=True, text=True,
                              cwd=cwd, check=False)
        return done.returncode, done.stdout, done.stderr

    return run
