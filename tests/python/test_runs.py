# Running studies from Python: seeds, progress, Ctrl-C, the GIL, files that cannot be written,
# and the history's table.
import _thread
import os
import threading
import time

import numpy as np
import pytest

import kelvarin

AM241 = [("Am-241", 500, "MBq/g")]

# Far more decays than any test lets run to the end: several minutes of work on one core.
ENDLESS = 10**9


def test_a_study_without_a_seed_draws_one_that_repeats_the_run():
    first = kelvarin.run("planar", entries=AM241, decays=2000)
    assert 0 <= first.seed < 2**53
    again = kelvarin.run("planar", entries=AM241, decays=2000, seed=first.seed)
    assert np.array_equal(first.profile.value, again.profile.value)
    assert first.to_json() == again.to_json()


def test_the_numbers_do_not_depend_on_the_thread_count():
    one = kelvarin.run("sphere", radius=10, entries=AM241, decays=4000, seed=8, threads=1)
    two = kelvarin.run("sphere", radius=10, entries=AM241, decays=4000, seed=8, threads=2)
    assert one.to_json() == two.to_json()
    for a, b in zip(one.profiles.values(), two.profiles.values()):
        assert np.array_equal(a.value, b.value)


def test_progress_climbs_to_the_end_through_every_model_run():
    reports = []
    study = kelvarin.Study("sphere", radius=50, entries=AM241 + [("Cm-244", 1, "GBq/g")],
                           decays=400_000, seed=1)
    study.run(threads=1, progress=lambda done, text: reports.append((done, text)))
    done = [d for d, _ in reports]
    assert len(reports) >= 3
    assert done == sorted(done) and 0.0 <= done[0] and done[-1] == 1.0
    texts = {t for _, t in reports}
    assert texts <= {"Spherical model: entry 1 of 2", "Spherical model: entry 2 of 2",
                     "Planar model: entry 1 of 2", "Planar model: entry 2 of 2"}
    assert reports[-1][1] == "Planar model: entry 2 of 2"


def test_an_exception_in_the_progress_callback_stops_the_run_and_is_raised():
    def impatient(done, text):
        raise RuntimeError("enough")

    started = time.monotonic()
    with pytest.raises(RuntimeError, match="enough"):
        kelvarin.run("planar", entries=AM241, decays=ENDLESS, seed=1, progress=impatient)
    assert time.monotonic() - started < 30


def test_ctrl_c_stops_a_run_and_raises_keyboard_interrupt():
    fired = []

    def ctrl_c():
        # What the terminal's Ctrl-C does to the main thread: SIGINT's flag is set.
        fired.append(time.monotonic())
        _thread.interrupt_main()

    timer = threading.Timer(0.5, ctrl_c)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            kelvarin.run("sphere", radius=50, entries=AM241, decays=ENDLESS, seed=1)
        stopped = time.monotonic()
    finally:
        timer.cancel()
    # The run would take minutes; it stopped within moments of the interrupt.
    assert stopped - fired[0] < 10


def test_the_gil_is_free_while_the_models_run():
    result = {}
    worker = threading.Thread(target=lambda: result.setdefault(
        "r", kelvarin.run("sphere", radius=50, entries=AM241, decays=1_000_000, seed=2, threads=1)))
    started = last = time.monotonic()
    longest_wait = 0.0
    worker.start()
    while worker.is_alive():
        now = time.monotonic()
        longest_wait = max(longest_wait, now - last)
        last = now
    worker.join()
    assert "r" in result
    # Had the run held the GIL, this thread would have waited for all of it at once.
    assert last - started > 0.2
    assert longest_wait < (last - started) / 4


def test_a_set_that_cannot_be_written_leaves_nothing_and_raises_os_error(tmp_path):
    result = kelvarin.run("planar", entries=AM241, decays=2000, seed=3)
    folder = tmp_path / "out"
    folder.mkdir()
    (folder / f"{result.names[0]}_stderr.csv").mkdir()  # a folder at a file's name
    (folder / "kept.txt").write_text("old")
    with pytest.raises(OSError, match="no file of this run was written"):
        result.save(folder)
    assert sorted(os.listdir(folder)) == sorted([f"{result.names[0]}_stderr.csv", "kept.txt"])
    assert result.files == []

    with pytest.raises(OSError, match="is not a folder"):
        result.save(folder / "kept.txt")
    written = result.save(tmp_path / "new" / "deeper")
    assert [os.path.basename(p) for p in written] == \
        [f"{result.names[0]}.csv", f"{result.names[0]}_stderr.csv"]
    assert result.files == written


def test_a_history_gives_its_table_as_arrays_and_refuses_bad_input_as_the_command_line(cli):
    h = kelvarin.history("crack", width=2, entries=[("Pu-241", 3.5e10, "Bq/g")],
                         times=[0, 10, "100y"], decays=2000, seed=6)
    assert h.table.shape == (3, len(h.columns))
    assert np.array_equal(h["time_y"], [0.0, 10.0, 100.0])
    # Pu-241 is no alpha emitter: its Am-241 grows in, from nothing at discharge.
    assert "Am-241" in h.emitters and h["Tot"][0] == 0.0 < h["Tot"][1] < h["Tot"][2]
    with pytest.raises(KeyError):
        h["no such column"]

    for entry, times in [(("Xx-1", 1, "Bq/g"), "0"), (("Pb-208", 1, "Bq/g"), "0"),
                         (("Cs-137", 1, "Bq/g"), "0"), (("Am-241", 1, "Bq/g"), "10q")]:
        with pytest.raises(ValueError) as refused:
            kelvarin.history("planar", entries=[entry], times=times)
        text = f"{entry[0]}:{entry[1]}:{entry[2]}"
        status, _, err = cli("history", "planar", "--entry", text, "--times", times)
        assert status == 2
        message = str(refused.value)
        assert err == f"kelvarin-cli: {'--' if message.startswith('times:') else ''}{message}\n"


def test_a_histories_table_is_a_data_frame_when_pandas_is_there():
    pandas = pytest.importorskip("pandas")
    h = kelvarin.history("planar", entries=[("Am-241", 5e8, "Bq/g")], times="0,100y",
                         decays=1000, seed=1)
    frame = h.to_dataframe()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == h.columns
    assert np.array_equal(frame["Tot"].to_numpy(), h["Tot"])
