# The same study and seed give the same numbers in Python as on the command line, to the last
# bit: the arrays, the JSON and the files.
import json
import os

import numpy as np
import pytest

import kelvarin

STUDIES = {
    "planar, two entries": (
        dict(geometry="planar", entries=[("Am-241", 500, "MBq/g"), ("E=5.2", 1, "Ci/g")],
             decays=3000, seed=11),
        ["planar", "--entry", "Am-241:500:MBq/g", "--entry", "E=5.2:1:Ci/g", "--decays", "3000",
         "--seed", "11"]),
    "crack, reference model, Monte Carlo": (
        dict(geometry="crack", width=3, model="reference", method="mc",
             entries=[("Pu-238", 2.5, "GBq/g")], decays=2000, seed=12),
        ["crack", "--width", "3", "--model", "reference", "--method", "mc", "--entry",
         "Pu-238:2.5:GBq/g", "--decays", "2000", "--seed", "12"]),
    "sphere, Gy/h": (
        dict(geometry="sphere", radius=20, unit="Gy/h", entries=[("Am-241", 500, "MBq/g")],
             decays=2000, seed=13),
        ["sphere", "--radius", "20", "--unit", "Gy/h", "--entry", "Am-241:500:MBq/g", "--decays",
         "2000", "--seed", "13"]),
    "sphere, reference model, exact": (
        dict(geometry="sphere", radius=5, model="reference", entries=[("Cm-244", 1e6, "Bq/g")],
             decays=2000, seed=14),
        ["sphere", "--radius", "5", "--model", "reference", "--entry", "Cm-244:1000000:Bq/g",
         "--decays", "2000", "--seed", "14"]),
}


def csv_columns(path):
    rows = np.loadtxt(path, delimiter=",", ndmin=2)
    return rows[:, 0], rows[:, 1]


@pytest.mark.parametrize("name", STUDIES)
def test_a_study_gives_the_command_lines_numbers_bit_for_bit(tmp_path, cli, name):
    kwargs, args = STUDIES[name]
    status, cli_json, err = cli(*args, "--json", "--out", tmp_path / "cli")
    assert status == 0, err

    result = kelvarin.run(**kwargs)
    # The exact method draws no random numbers: its result has no seed.
    assert result.seed == (None if result.method == "exact" else kwargs["seed"])
    written = result.save(tmp_path / "py")
    assert result.to_json() == cli_json.replace(str(tmp_path / "cli"), str(tmp_path / "py"))

    # The same files, byte for byte, and every array equal to the file's column.
    assert sorted(os.listdir(tmp_path / "py")) == sorted(os.listdir(tmp_path / "cli"))
    assert [os.path.basename(p) for p in written] == \
        [os.path.basename(p) for p in json.loads(cli_json)["files"]]
    for file in os.listdir(tmp_path / "cli"):
        assert (tmp_path / "py" / file).read_bytes() == (tmp_path / "cli" / file).read_bytes()
    for label, profile in result.profiles.items():
        x, value = csv_columns(tmp_path / "cli" / f"{label}.csv")
        _, error = csv_columns(tmp_path / "cli" / f"{label}_stderr.csv")
        assert np.array_equal(profile.distance, x)
        assert np.array_equal(profile.value, value)
        assert np.array_equal(np.nan_to_num(profile.stderr), error)


def test_every_value_comes_with_its_standard_error_as_the_json_has_them():
    result = kelvarin.run("crack", width=2, entries=[("Am-241", 500, "MBq/g")], decays=2000,
                          seed=3)
    numbers = result.numbers
    assert result.total_dose_rate == numbers["total_dose_rate"]
    assert result.total_dose_rate_stderr == numbers["total_dose_rate_stderr"] > 0
    assert result.values["crack_mean_dose_rate"] == (numbers["crack"]["mean_dose_rate"],
                                                     numbers["crack"]["mean_dose_rate_stderr"])
    assert result.values["radiolysis_per_area.H2O2"].value == \
        numbers["radiolysis_per_area"]["rates"]["H2O2"]
    assert result.values["activity_Bq_per_g"] == (5e8, 0.0)
    assert "crack_total_dose_rate_stderr" in dir(result)
    with pytest.raises(AttributeError):
        result.no_such_value


def test_a_history_gives_the_command_lines_table_and_files(tmp_path, cli):
    entries = [("Am-241", 5e8, "Bq/g"), ("Pu-241", 3.5e10, "Bq/g")]
    status, cli_json, err = cli("history", "planar", "--entry", "Am-241:500000000.0:Bq/g",
                                "--entry", "Pu-241:35000000000.0:Bq/g", "--times",
                                "0,1y..1e3y:4",
                                "--decays", "2000", "--seed", "5", "--json", "--out", tmp_path / "cli")
    assert status == 0, err
    h = kelvarin.history("planar", entries=entries, times="0,1y..1e3y:4", decays=2000, seed=5)
    h.save(tmp_path / "py")
    assert h.to_json() == cli_json.replace(str(tmp_path / "cli"), str(tmp_path / "py"))
    assert sorted(os.listdir(tmp_path / "py")) == sorted(os.listdir(tmp_path / "cli"))
    for file in os.listdir(tmp_path / "cli"):
        assert (tmp_path / "py" / file).read_bytes() == (tmp_path / "cli" / file).read_bytes()

    table = tmp_path / "cli" / "Planar_history.csv"
    assert h.columns == table.read_text().splitlines()[0].split(",")
    assert np.array_equal(h.table, np.loadtxt(table, delimiter=",", skiprows=1, ndmin=2))
    assert np.array_equal(h["time_s"], h.times_s)
    assert h.emitters[:1] == ["Am-241"]
    # The files: the table, then the profile at each time, then their standard errors.
    k = 2
    x, value = csv_columns(json.loads(cli_json)["files"][1 + k])
    assert np.array_equal(h.profile(k).value, value)
    assert np.array_equal(h.profile(k).distance, x)
