# Studies from Python: the catalogue, studies from keyword arguments and files, and what is
# refused, with the same messages as the command line.
import json
import math

import pytest

import kelvarin

AM241 = [("Am-241", 500, "MBq/g")]


def test_the_catalogue_lists_every_nuclide_with_the_command_lines_names(cli):
    status, out, _ = cli("isotopes", "--json")
    assert status == 0
    listed = [(i["name"], i["energy_MeV"]) for i in json.loads(out)]
    assert [(i.name, i.energy_MeV) for i in kelvarin.isotopes()] == listed
    assert len(listed) == 74


@pytest.mark.parametrize("entries", [
    [("Am-241", 500, "MBq/g"), ("E=5.2", 1, "Ci/g")],
    ["Am-241:500:MBq/g", "E=5.2:1:Ci/g"],
    {"Am-241": (500, "MBq/g"), "E=5.2": (1.0, "Ci/g")},
])
def test_entries_as_tuples_texts_or_a_mapping_make_the_same_study(entries):
    study = kelvarin.Study("planar", entries=entries, decays=2000, seed=4)
    reference = kelvarin.Study("planar", entries=[("Am-241", 500, "MBq/g"), ("E=5.2", 1, "Ci/g")],
                               decays=2000, seed=4)
    assert study.run(threads=1).to_json() == reference.run(threads=1).to_json()


def test_replace_changes_one_setting_and_keeps_the_rest():
    study = kelvarin.Study("sphere", entries=AM241, radius=20, decays=3000, seed=2)
    wider = study.replace(radius=40)
    assert (wider.radius, wider.decays, wider.seed, wider.entries) == (40, 3000, 2, study.entries)
    assert study.replace() == study
    assert wider != study


# Bad studies, each as the command line's arguments and as Python's keyword arguments: both
# front ends refuse it with one message, the core's.
BAD_STUDIES = [
    (["--entry", "Am-240:1:Bq/g"], dict(entries=[("Am-240", 1, "Bq/g")]),
     "entry 'Am-240:1:Bq/g': unknown nuclide 'Am-240'; did you mean Am-241 or Am-243?"),
    (["--entry", "Am-241:1:bq/g"], dict(entries=[("Am-241", 1, "bq/g")]),
     "entry 'Am-241:1:bq/g': unknown unit 'bq/g'"),
    (["--entry", "Am-241:2e+30:Bq/g"], dict(entries=[("Am-241", 2e30, "Bq/g")]),
     "entry 'Am-241:2e+30:Bq/g': activity 2e+30 Bq/g is above 1e+30 Bq/g"),
    (["--entry", "Am-241:-2:Bq/g"], dict(entries=[("Am-241", -2, "Bq/g")]),
     "entry 'Am-241:-2:Bq/g': activity -2 Bq/g is not above 0"),
    (["--entry", "Am-241:nan:Bq/g"], dict(entries=[("Am-241", math.nan, "Bq/g")]),
     "entry 'Am-241:nan:Bq/g': activity 'nan' is not a number"),
    (["--entry", "E=10.5:1:Ci/g"], dict(entries=[("E=10.5", 1, "Ci/g")]),
     "entry 'E=10.5:1:Ci/g': mean energy 10.5 MeV is outside 0.01 to 10 MeV"),
    (["--entry", "Am-241:500"], dict(entries=["Am-241:500"]),
     "entry 'Am-241:500': expected NUCLIDE:VALUE:UNIT or E=MEV:VALUE:UNIT"),
    (["--entry", "Am-241:1:Bq/g"] * 101, dict(entries=[("Am-241", 1, "Bq/g")] * 101),
     "entries"),
]


@pytest.mark.parametrize("args, kwargs, message", BAD_STUDIES,
                         ids=[case[2][:40] for case in BAD_STUDIES])
def test_a_bad_study_is_refused_with_the_command_lines_message(cli, args, kwargs, message):
    with pytest.raises(ValueError) as refused:
        kelvarin.Study("planar", **kwargs)
    assert message in str(refused.value)
    status, out, err = cli("planar", *args)
    assert (status, out) == (2, "")
    assert err == f"kelvarin-cli: {refused.value}\n"


@pytest.mark.parametrize("kwargs, words", [
    (dict(geometry="crack"), "a crack needs its width"),
    (dict(geometry="sphere"), "a sphere needs its radius"),
    (dict(geometry="crack", width=0), "width"),
    (dict(geometry="sphere", radius=10**10), "radius"),
    (dict(geometry="planar", width=3), "width is a crack's"),
    (dict(geometry="cylinder"), "geometry 'cylinder' is none of planar, crack or sphere"),
    (dict(decays=0), "decays"),
    (dict(decays=10**13), "decays"),
    (dict(unit="Gy/min"), "Gy/min"),
    (dict(model="exact"), "'exact' is neither fitted nor reference"),
    (dict(method="exact"), "the fitted model has no exact method"),
    (dict(model="reference", method="quadrature"), "'quadrature' is neither exact nor mc"),
    (dict(seed=2**64), "seed"),
    (dict(entries=[]), "no entries"),
])
def test_settings_out_of_range_are_refused(kwargs, words):
    arguments = dict(geometry="planar", entries=AM241)
    arguments.update(kwargs)
    with pytest.raises(ValueError, match=words):
        kelvarin.Study(**arguments)


@pytest.mark.parametrize("kwargs", [
    dict(entries=[("Am-241", "500", "MBq/g", "extra")]),
    dict(entries="Am-241:500:MBq/g"),
    dict(entries=[("Am-241", True, "MBq/g")]),
    dict(decays=1.5),
])
def test_values_of_the_wrong_type_raise_type_error(kwargs):
    arguments = dict(entries=AM241)
    arguments.update(kwargs)
    with pytest.raises(TypeError):
        kelvarin.Study("planar", **arguments)


SESSION = {
    "kelvarin_session": 1,
    "window": "spherical",
    "entries": [{"nuclide": "Am-241", "value": 500, "unit": "MBq/g"},
                {"energy_MeV": 5.2, "value": 1, "unit": "Ci/g"}],
    "decays_thousands": 2,
    "dose_unit": "Gy/h",
    "geometry_um": 5,
    "radius_menu": "100μm",
    "model": "reference",
    "seed": "7",
}


@pytest.mark.parametrize("overrides, options", [({}, []), (dict(decays=3000), ["--decays", "3000"])])
def test_a_session_file_gives_the_study_the_command_line_reads_from_it(tmp_path, cli, overrides,
                                                                       options):
    path = tmp_path / "session.json"
    path.write_text(json.dumps(SESSION), encoding="utf-8")
    study = kelvarin.Study.from_file(path, **overrides)
    assert (study.geometry, study.radius, study.model, study.unit, study.seed) == \
        ("sphere", 100, "reference", "Gy/h", 7)
    status, out, err = cli("sphere", "--entries", path, "--json", *options)
    assert status == 0, err
    assert study.run().to_json() == out


def test_a_table_gives_entries_only_and_a_session_refuses_the_other_window(tmp_path):
    table = tmp_path / "inventory.csv"
    table.write_text("nuclide,value,unit\nAm-241,500,MBq/g\nPu-239,2,GBq/g\n", encoding="utf-8")
    study = kelvarin.Study.from_file(table, geometry="crack", width=4)
    assert study.entries == (("Am-241", 500.0, "MBq/g"), ("Pu-239", 2.0, "GBq/g"))
    assert (study.geometry, study.width, study.decays, study.seed) == ("crack", 4, 1000, None)

    session = tmp_path / "session.json"
    session.write_text(json.dumps(SESSION), encoding="utf-8")
    with pytest.raises(ValueError, match="is a session of a spherical input window"):
        kelvarin.Study.from_file(session, geometry="planar")
    bad = tmp_path / "bad.csv"
    bad.write_text("Xx-1,1,Bq/g\n", encoding="utf-8")
    with pytest.raises(ValueError, match=r"entries file '.*bad.csv': Entry 1 of the file"):
        kelvarin.Study.from_file(bad)


@pytest.mark.parametrize("method, name, suffix", [(None, "exact", "_ref"), ("exact", "exact", "_ref"),
                                                  ("mc", "mc", "_refmc")])
def test_the_reference_model_runs_exactly_unless_asked_for_monte_carlo(cli, method, name, suffix):
    study = kelvarin.Study("crack", width=10, model="reference", method=method, entries=AM241,
                           decays=2000, seed=3)
    result = study.run(threads=1)
    assert result.method == name
    assert result.names[0].endswith(suffix)
    assert (result.seed is None) == (name == "exact")
    assert result.numbers["alpha_lines"] == len(result.numbers["entries"][0]["lines"]) > 1
    options = [] if method is None else ["--method", method]
    status, out, err = cli("crack", "--width", "10", "--model", "reference", "--entry",
                           "Am-241:500:MBq/g", "--decays", "2000", "--seed", "3", "--json",
                           *options)
    assert status == 0, err
    assert result.to_json() == out
    assert study.replace(method="mc").method == "mc"
