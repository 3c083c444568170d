#!/usr/bin/env python3
"""What a study costs from Python over the same study from C++: `make bench` runs it.

The C++ side is the benchmark BM_StudyPlanar / BM_StudySphere of kelvarin_bench (compute_planar
and compute_spherical of Am-241 at 500 MBq/g, 10^5 decays, seed 1, every core); the Python side
is kelvarin.run() of the same study, the Result with its arrays included (its values are read
when first asked for). The two take turns, round after round, so that both meet the same load of a
shared machine; each round's ratio is the Python run's median over the median of the C++
benchmark's repetitions, and the median of the rounds' ratios is reported.

    python_overhead.py BENCH_PROGRAM [ROUNDS]     (PYTHONPATH names the built package)
"""

import json
import statistics
import subprocess
import sys
import time

import kelvarin

STUDIES = {
    "BM_StudyPlanar": dict(geometry="planar"),
    "BM_StudySphere": dict(geometry="sphere", radius=50),
}
REPEATS = 15
# Each C++ figure is the median of this many means of its benchmark's iterations.
CPP_REPETITIONS = 3


def cpp_ms(program, name):
    """The C++ benchmark's mean real time of one study, ms."""
    done = subprocess.run([program, f"--benchmark_filter=^{name}/", "--benchmark_format=json",
                           f"--benchmark_repetitions={CPP_REPETITIONS}",
                           "--benchmark_report_aggregates_only=true"],
                          capture_output=True, text=True, check=True)
    # The program writes a line on its vector kernels beside the benchmark's JSON.
    report, _ = json.JSONDecoder().raw_decode(done.stdout[done.stdout.index("{"):])
    (run,) = [r for r in report["benchmarks"] if r.get("aggregate_name") == "median"]
    assert run["time_unit"] == "ms"
    return run["real_time"]


def python_ms(settings):
    """The median time of one kelvarin.run() of the study, ms."""
    times = []
    for _ in range(REPEATS):
        start = time.perf_counter()
        kelvarin.run(entries=[("Am-241", 500, "MBq/g")], decays=100_000, seed=1, **settings)
        times.append((time.perf_counter() - start) * 1e3)
    return statistics.median(times)


def main():
    program = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    print(f"A study of 10^5 decays from Python and from C++, {rounds} rounds taking turns")
    for name, settings in STUDIES.items():
        ratios, cpp, py = [], [], []
        for k in range(rounds):
            if k % 2 == 0:
                c, p = cpp_ms(program, name), python_ms(settings)
            else:
                p, c = python_ms(settings), cpp_ms(program, name)
            cpp.append(c)
            py.append(p)
            ratios.append(p / c)
        print(f"  {settings['geometry']:<7} C++ {statistics.median(cpp):8.2f} ms   Python "
              f"{statistics.median(py):8.2f} ms   Python over C++: "
              f"{(statistics.median(ratios) - 1) * 100:+.2f} % (median of the rounds' ratios)")


if __name__ == "__main__":
    main()
