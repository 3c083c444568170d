#!/usr/bin/env python3
"""A sweep on a Dask cluster: Am-241 particles of 20 radii, each with both transport models.

Each of the 40 studies is one Dask task with a seed of its own, derived from the sweep's seed
(kelvarin.derive_seed), so the table is the same whatever the number of workers and whichever
worker runs which study. The results are gathered into one table (CSV, every number written so
that it reads back exactly) and plotted with matplotlib.

    sweep_radii.py --workers 2 --out sweep                # a cluster of this machine's cores
    sweep_radii.py --scheduler tcp://10.0.0.5:8786 --out sweep   # any running Dask cluster

On a cluster, every worker needs the kelvarin package (the Debian package, or `cmake --install`)
and the same Kelvarin version.
"""

import argparse
import csv
import os
import sys

import kelvarin

RADII_UM = [1, 2, 3, 5, 7, 10, 15, 20, 30, 50, 70, 100, 150, 200, 300, 500, 700, 1000, 2000, 5000]
MODELS = ["fitted", "reference"]
ENTRIES = [("Am-241", 500, "MBq/g")]

COLUMNS = ["radius_um", "model", "seed", "particle_dose_rate", "particle_dose_rate_stderr",
           "mean_dose_rate_within_30um", "mean_dose_rate_within_30um_stderr",
           "total_dose_rate_per_gram", "total_dose_rate_per_gram_stderr",
           "escape_probability_within_decay_depth"]


def particle(radius_um, model, seed, decays, threads):
    """One study of the sweep, run on a worker: its row of the table (dose rates in Gy/s)."""
    result = kelvarin.run("sphere", radius=radius_um, model=model, entries=ENTRIES,
                          decays=decays, seed=seed, threads=threads)
    return [radius_um, model, seed] + [getattr(result, name) for name in COLUMNS[3:]]


def sweep(client, decays, seed, threads):
    """Every study of the sweep as a task of `client`; the rows in the sweep's order."""
    tasks = [(radius, model) for radius in RADII_UM for model in MODELS]
    futures = [
        client.submit(particle, radius, model, kelvarin.derive_seed(seed, k), decays, threads,
                      pure=False)
        for k, (radius, model) in enumerate(tasks)
    ]
    return client.gather(futures)


def write_table(rows, path):
    with open(path, "w", newline="", encoding="utf-8") as file:
        out = csv.writer(file, lineterminator="\n")
        out.writerow(COLUMNS)
        # repr: the shortest text that reads back as the same double.
        out.writerows([[repr(v) if isinstance(v, float) else v for v in row] for row in rows])


def plot(rows, path):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    figure, axes = plt.subplots(figsize=(7, 4.5), dpi=120)
    for model in MODELS:
        mine = [row for row in rows if row[1] == model]
        axes.errorbar([r[0] for r in mine], [r[3] for r in mine],
                      yerr=[2 * r[4] for r in mine], marker="o", markersize=4, capsize=2,
                      label=f"{model} model")
    axes.set_xscale("log")
    axes.set_yscale("log")
    axes.set_xlabel("Particle radius (μm)")
    axes.set_ylabel("Dose rate per particle (Gy/s)")
    axes.set_title("Am-241 particles, 500 MBq/g (±2σ)")
    axes.grid(True, which="both", alpha=0.3)
    axes.legend()
    figure.tight_layout()
    figure.savefig(path)
    plt.close(figure)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--scheduler", help="address of a running Dask scheduler")
    where.add_argument("--workers", type=int, default=2,
                       help="workers of a cluster on this machine (default 2)")
    parser.add_argument("--decays", type=int, default=100_000, help="decays per model run")
    parser.add_argument("--seed", type=int, default=2024, help="the sweep's seed")
    parser.add_argument("--threads", type=int, default=1, help="threads of each study")
    parser.add_argument("--out", default="sweep", help="folder for sweep.csv and sweep.png")
    parser.add_argument("--no-plot", action="store_true", help="write the table only")
    args = parser.parse_args(argv)

    from dask.distributed import Client, LocalCluster

    if args.scheduler:
        client = Client(args.scheduler)
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    with client:
        rows = sweep(client, args.decays, args.seed, args.threads)
    if not args.scheduler:
        cluster.close()

    os.makedirs(args.out, exist_ok=True)
    write_table(rows, os.path.join(args.out, "sweep.csv"))
    if not args.no_plot:
        plot(rows, os.path.join(args.out, "sweep.png"))
    print(f"{'R (μm)':>7} {'model':<10} {'particle dose rate (Gy/s)':>27} "
          f"{'mean within 30 μm (Gy/s)':>26}")
    for row in rows:
        print(f"{row[0]:>7} {row[1]:<10} {row[3]:>14.4e} ± {row[4]:<10.2e} {row[5]:>14.4e} "
              f"± {row[6]:.1e}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
