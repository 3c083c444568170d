"""Kelvarin: alpha dose rates to water at UO2 fuel, from Python.

The same computation as the desktop program and ``kelvarin-cli``: a study (a geometry, alpha
emitters with their specific activities, a number of decays, a seed, a transport model and a
dose-rate unit) runs the Monte Carlo models and gives its dose-rate profiles with their standard
errors and every value the report shows. For the same study and seed, the numbers are those of
``kelvarin-cli`` to the last bit.

    >>> import kelvarin
    >>> r = kelvarin.run("sphere", radius=50, entries=[("Am-241", 500, "MBq/g")],
    ...                  decays=100_000, seed=1)
    >>> r.particle_dose_rate, r.particle_dose_rate_stderr
    >>> distance, dose_rate, stderr = r.profile

What is here:

- ``isotopes()``: the catalogue of alpha emitters and their mean alpha energies.
- ``Study(...)``: a study from keyword arguments; ``Study.from_file(path)`` reads a session saved
  by the desktop's input window, or a CSV table of ``nuclide,value,unit`` rows.
- ``Study.run()`` and ``run(...)``: a ``Result`` with the profiles as NumPy arrays, every value
  with its standard error, ``to_json()`` (the command line's ``--json``) and ``save(folder)``.
- ``history(...)``: the dose rates of an inventory over the years after discharge, as a
  ``History`` with its table as arrays (and as a pandas DataFrame when pandas is installed).
- ``derive_seed(seed, k)``: the k-th seed derived from a seed, for sweeps whose every study has
  a seed of its own.

A study that cannot run raises ``ValueError`` with the command line's message for it. Runs
release the GIL, take an optional ``progress(done, text)`` callback (``done`` the fraction of the
whole run, from 0 to 1, ``text`` such as "Spherical model: entry 1 of 2"), and stop within a
fraction of a second on Ctrl-C, raising ``KeyboardInterrupt``.
"""

import functools as _functools
import json as _json
import math as _math
import numbers as _numbers
from collections import namedtuple as _namedtuple

from . import _kelvarin

__all__ = [
    "History",
    "Profile",
    "Result",
    "Study",
    "Value",
    "derive_seed",
    "history",
    "isotopes",
    "run",
]

Profile = _namedtuple("Profile", ["distance", "value", "stderr"])
Profile.__doc__ = """A dose-rate profile: NumPy arrays of the same length.

distance: distance of each 0.1 μm layer (or shell) from the fuel surface, μm
value:    the profile's value in that layer (its unit is the report's; see Result.profiles)
stderr:   its statistical standard error (1 sigma), in the same unit (NaN where a run had a
          single batch)
"""

Value = _namedtuple("Value", ["value", "stderr"])
Value.__doc__ = """A reported value with its statistical standard error (1 sigma) in the same unit;
stderr is 0.0 for a value that has none (an activity, a density), NaN where a run had a single
batch."""

Isotope = _namedtuple("Isotope", ["name", "energy_MeV"])
Isotope.__doc__ = "A nuclide of the catalogue and its mean alpha energy, MeV."


def isotopes():
    """The catalogue: a list of Isotope(name, energy_MeV), in catalogue order.

    The names are those that entries take ("Am-241"), as ``kelvarin-cli isotopes`` lists them.
    """
    return [Isotope(name, energy) for name, energy in _kelvarin.isotopes()]


def derive_seed(seed, index):
    """The seed of stream ``index`` derived from ``seed`` (both 0 to 2**64 - 1).

    A sweep gives each of its studies ``derive_seed(sweep_seed, k)``: the studies' draws are
    independent of each other, and the whole sweep repeats exactly from its one seed, whichever
    machine or worker runs each study.
    """
    return _kelvarin.derive_seed(_whole("seed", seed, 0, 2**64 - 1),
                                 _whole("index", index, 0, 2**64 - 1))


def _whole(name, value, lo, hi):
    """``value`` as a whole number from lo to hi, or TypeError / ValueError naming it."""
    if isinstance(value, bool) or not isinstance(value, _numbers.Integral):
        raise TypeError(f"{name} must be a whole number, not {type(value).__name__}")
    value = int(value)
    if not lo <= value <= hi:
        raise ValueError(f"{name}: {value} is outside {lo} to {hi}")
    return value


def _number_text(value):
    """An activity or energy as the command line would read it: Python's shortest text of the
    number, which reads back as the same double."""
    if isinstance(value, str):
        return value
    if isinstance(value, bool) or not isinstance(value, _numbers.Real):
        raise TypeError(f"an entry's value must be a number, not {type(value).__name__}")
    if isinstance(value, _numbers.Integral):
        return str(int(value))
    return repr(float(value))


def _entry_tuples(entries):
    """Entries as (name, value, unit) tuples or "NUCLIDE:VALUE:UNIT" texts, as a list of them
    or as a mapping of name to (value, unit)."""
    if isinstance(entries, str):
        raise TypeError("entries must be a list of (NUCLIDE, VALUE, UNIT), not one text")
    if hasattr(entries, "items"):
        entries = [(name, *value_unit) for name, value_unit in entries.items()]
    tuples = []
    for entry in entries:
        if isinstance(entry, str):
            tuples.append(entry)
            continue
        entry = tuple(entry)
        if len(entry) != 3:
            raise TypeError(f"an entry is (NUCLIDE, VALUE, UNIT), not {entry!r}")
        tuples.append(entry)
    return tuples


def _entry_fields(entries):
    """The entries as the native part reads them, each with the text that messages name it by
    ("Am-241:500:MBq/g", as the command line's --entry)."""
    fields = []
    for entry in _entry_tuples(entries):
        if isinstance(entry, str):  # read as the command line reads its --entry
            fields.append(_kelvarin.EntryFields.text(entry))
            continue
        name, value, unit = entry
        if not isinstance(name, str) or not isinstance(unit, str):
            raise TypeError("an entry's nuclide and unit are texts")
        value_text = _number_text(value)
        fields.append(_kelvarin.EntryFields(f"{name}:{value_text}:{unit}", name, value_text, unit))
    return fields


def _settings(geometry, width, radius, decays, seed, model, unit, method=None):
    if not isinstance(geometry, str):
        raise TypeError("geometry is one of 'planar', 'crack', 'sphere'")
    if method is not None and not isinstance(method, str):
        raise TypeError("method is 'exact' or 'mc'")
    int64 = 2**63 - 1
    return _kelvarin.Settings(
        geometry=geometry,
        width=None if width is None else _whole("width", width, -int64, int64),
        radius=None if radius is None else _whole("radius", radius, -int64, int64),
        decays=_whole("decays", decays, -int64, int64),
        seed=None if seed is None else _whole("seed", seed, 0, 2**64 - 1),
        model=model,
        unit=unit,
        method=method or "",
    )


class Study:
    """One study: what a report's runs need, checked as the command line checks it.

    geometry: "planar" (a flat fuel surface against water), "crack" (a water-filled crack of
              ``width`` whole μm, 1 to 1000000) or "sphere" (a spherical fuel particle of
              ``radius`` whole μm, 1 to 10**9)
    entries:  the alpha emitters, at most 100, each (NUCLIDE, VALUE, UNIT) such as
              ("Am-241", 500, "MBq/g"), or ("E=5.2", 1, "Ci/g") for a mean decay energy of
              0.01 to 10 MeV; or "Am-241:500:MBq/g" texts; or a mapping
              {"Am-241": (500, "MBq/g")}. UNIT is one of GBq/g MBq/g kBq/g Bq/g Ci/g mCi/g
              uCi/g nCi/g; each activity must lie from 1e-30 to 1e30 Bq/g.
    decays:   alpha decays simulated per model run, 1 to 10**12
    seed:     seed of the random draws, 0 to 2**64 - 1; None draws one when the study runs
              (the result tells which), so that runs differ
    model:    "fitted" (the program's own fits of range and stopping power) or "reference"
              (ICRU 49 stopping powers, each nuclide's alpha lines)
    unit:     dose-rate unit, "Gy/s" or "Gy/h"
    method:   how the model finds its profiles: "exact" (the reference model's quadrature, no
              random numbers; its default) or "mc" (Monte Carlo, the fitted model's only
              method); None takes the model's default. The fitted model refuses "exact".

    A study that cannot run raises ValueError with the command line's message, such as
    "entry 'Am-240:1:Bq/g': unknown nuclide 'Am-240'; did you mean Am-241 or Am-243? ...".
    Studies are values: ``replace(**changes)`` gives a changed copy.
    """

    _FIELDS = ("geometry", "entries", "width", "radius", "decays", "seed", "model", "unit",
               "method")

    def __init__(self, geometry="planar", *, entries, width=None, radius=None, decays=1000,
                 seed=None, model="fitted", unit="Gy/s", method=None):
        self._native = _kelvarin.make_study(
            _entry_fields(entries),
            _settings(geometry, width, radius, decays, seed, model, unit, method))
        self.geometry = geometry
        self.entries = tuple(_entry_tuples(entries))
        self.width = width
        self.radius = radius
        self.decays = decays
        self.seed = seed
        self.model = model
        self.unit = unit
        self.method = method

    @classmethod
    def from_file(cls, path, geometry=None, **settings):
        """The study of a session file saved by the desktop's input window (its entries and
        settings) or of a CSV table of ``nuclide,value,unit`` rows (its entries; the settings
        are the defaults). Keyword arguments change any setting, as the command line's options
        win over an entries file's.

        geometry: None for the session's own (a planar window whose crack box is ticked is a
                  crack; a table is planar), or "planar", "crack", "sphere".
        """
        path = str(path)
        try:
            with open(path, "rb") as file:
                text = file.read().decode("utf-8", errors="surrogateescape")
        except OSError as error:
            raise ValueError(f"cannot read the entries file '{path}'") from error
        read = _kelvarin.read_study_file(text, path, geometry or "")
        if "model" in settings and "method" not in settings:
            read.pop("method", None)  # a model given without its method takes its default
        read.update(settings)
        return cls(**read)

    def replace(self, **changes):
        """A copy of this study with the given settings changed: ``s.replace(radius=100)``."""
        fields = {name: getattr(self, name) for name in self._FIELDS}
        fields.update(changes)
        return Study(**fields)

    def run(self, *, threads=0, progress=None):
        """Runs the study's models and gives its Result.

        threads:  worker threads of each model run; 0 (the default) uses every core. The numbers
                  are the same for any count.
        progress: None, or a callable progress(done, text) called from this thread every 50 ms
                  or so while the models run: ``done`` the fraction of the whole study, 0 to 1,
                  ``text`` the model run under way ("Planar model: entry 1 of 2").

        The GIL is released while the models run. Ctrl-C stops them within a fraction of a
        second and raises KeyboardInterrupt; an exception raised by ``progress`` stops them too
        and is raised here.
        """
        threads = _whole("threads", threads, 0, 4096)
        return Result(self, _kelvarin.run_report(self._native, threads, progress))

    def __repr__(self):
        shown = [repr(self.geometry), f"entries={list(self.entries)!r}"]
        for name in self._FIELDS[2:]:
            shown.append(f"{name}={getattr(self, name)!r}")
        return f"Study({', '.join(shown)})"

    def __eq__(self, other):
        return isinstance(other, Study) and all(
            getattr(self, n) == getattr(other, n) for n in self._FIELDS)

    __hash__ = None


def run(geometry="planar", *, threads=0, progress=None, **study):
    """Builds the Study of the keyword arguments and runs it: ``Study(geometry, **study).run()``.

    See Study for the arguments of the study, and Study.run for ``threads`` and ``progress``.
    """
    return Study(geometry, **study).run(threads=threads, progress=progress)


def _scalars(numbers, prefix=""):
    """Every reported value of the numbers (the command line's JSON) with its standard error:
    "crack" values prefixed with "crack_", radiolysis rates as "<set>.<species>"."""
    scalars = {}
    for key, value in numbers.items():
        if key.endswith("_stderr") or key in ("seed", "decays", "radius_um", "crack_width_um"):
            continue
        if isinstance(value, dict) and "rates" in value:
            for species, rate in value["rates"].items():
                error = value["stderr"][species]
                scalars[f"{prefix}{key}.{species}"] = Value(
                    rate, _math.nan if error is None else error)
        elif isinstance(value, dict):
            scalars.update(_scalars(value, prefix=f"{prefix}{key}_"))
        elif isinstance(value, (int, float)) and not isinstance(value, bool):
            error = numbers.get(f"{key}_stderr", 0.0)
            scalars[prefix + key] = Value(float(value), _math.nan if error is None else error)
    return scalars


class Result:
    """What a study's run gives: its profiles and every value its report shows.

    study, seed, model, method, geometry, unit: what ran (``seed`` the one drawn when the study
        had none, Study(..., seed=result.seed) repeating the run exactly; None for the exact
        method, which draws no random numbers; ``method`` "exact" or "mc")
    profiles: the profiles, in the order of their files, as {file name text: Profile(distance,
        value, stderr)}: for a flat surface or a crack the dose-rate profile ("Planar_Activity=…",
        "Crack_Activity=…"); for a sphere the energy deposition per alpha in MeV/μm
        ("Average_LET_R=…"), the dose rate per particle ("Particle_R=…") and the standardised
        dose rate over flat layers ("FixedVol_R=…")
    profile: the first of them (a sphere's: the dose rate per particle)
    values: every value with its standard error, {name: Value(value, stderr)}, named as the
        JSON names it ("total_dose_rate", "crack_mean_dose_rate",
        "radiolysis_per_area.H2O2"); each is also an attribute (r.total_dose_rate) with its
        error beside it (r.total_dose_rate_stderr)
    numbers: the command line's JSON as a dict
    names: the file name texts of the profiles; files: the paths of the last save()
    """

    def __init__(self, study, native):
        self.study = study
        self._native = native
        self.seed = native.seed
        self.geometry = study.geometry
        self.unit = study.unit
        self.profiles = {name: Profile(x, value, error)
                         for name, x, value, error in native.profiles()}
        self.names = list(self.profiles)
        self.model = native.model
        # "exact" or "mc"; the exact method draws no random numbers, so no seed decides it.
        self.method = native.method
        if self.method == "exact":
            self.seed = None

    # The numbers and values are read when first asked for: a sweep that keeps only a few
    # values of many short runs does not pay for the others.
    @_functools.cached_property
    def numbers(self):
        """The command line's JSON as a dict."""
        return _json.loads(self._native.numbers_json())

    @_functools.cached_property
    def values(self):
        """Every value with its standard error, {name: Value(value, stderr)}."""
        return _scalars(self.numbers)

    @property
    def profile(self):
        """The profile most read: the dose-rate profile (a sphere's per particle)."""
        return list(self.profiles.values())[1 if self.geometry == "sphere" else 0]

    @property
    def files(self):
        """The paths written by the last save(), in writing order; empty before one."""
        return list(self._native.files)

    def __getattr__(self, name):
        if name.startswith("_") or name in ("numbers", "values"):
            raise AttributeError(f"'Result' has no attribute '{name}'")
        values = self.values
        if name in values:
            return values[name].value
        if name.endswith("_stderr") and name[: -len("_stderr")] in values:
            return values[name[: -len("_stderr")]].stderr
        raise AttributeError(f"'Result' has no attribute '{name}'")

    def __dir__(self):
        names = set(super().__dir__()) | set(self.values)
        return sorted(names | {n + "_stderr" for n in self.values if "." not in n})

    def to_json(self):
        """The command line's ``--json`` of this run, byte for byte (with the files of the last
        save(), as ``--out`` lists them)."""
        return self._native.numbers_json()

    def save(self, folder):
        """Writes the run's files into ``folder`` as the command line's ``--out`` does: each
        profile as a two-column CSV file (distance in μm, value) named as the desktop's Save
        names it, and beside each its standard errors ("…_stderr.csv"). The folder is made
        when missing. The files appear together or not at all: OSError when any cannot be
        written (no file of the run is then left, old files stay as they were). Gives the
        paths written."""
        return self._native.save(str(folder))

    def __repr__(self):
        return (f"<kelvarin.Result {self.geometry} {self.model} {self.method} seed={self.seed} "
                f"{self.names}>")


def _times_text(times):
    """A time list as the command line's --times reads it: a text ("0,10y,1y..1e6y:25"), or a
    sequence of texts ("10y") and numbers (years)."""
    if isinstance(times, str):
        return times
    parts = []
    for t in times:
        if isinstance(t, str):
            parts.append(t)
        elif isinstance(t, _numbers.Real) and not isinstance(t, bool):
            parts.append(f"{_number_text(t)}y")
        else:
            raise TypeError(f"a time is a number of years or a text such as '10y', not {t!r}")
    return ",".join(parts)


class History:
    """The dose rates of an inventory over time after discharge (see history()).

    times_s: the times, seconds after discharge; columns: the table's column names; table: a 2-D
    array, one row per time, one column per name (the command line's history table); emitters:
    the alpha emitters followed; notes: alpha emitters the catalogue has no energy for; seed:
    the base seed. ``h["Tot"]`` is a column as an array.
    """

    def __init__(self, native, unit):
        self._native = native
        self.unit = unit
        self.seed = native.seed
        self.times_s = _numpy().asarray(native.times_s)
        self.columns, self.table = native.table()
        self.emitters = list(native.emitters)
        self.notes = list(native.notes)

    def __getitem__(self, column):
        try:
            return self.table[:, self.columns.index(column)]
        except ValueError:
            raise KeyError(column) from None

    def profile(self, k):
        """The dose-rate profile at the k-th time, as a Profile(distance, value, stderr)."""
        _, x, value, error = self._native.profile(k)
        return Profile(x, value, error)

    def to_dataframe(self):
        """The table as a pandas DataFrame (pandas must be installed; Kelvarin needs it for
        nothing else)."""
        import pandas

        return pandas.DataFrame(self.table, columns=self.columns)

    def to_json(self):
        """The command line's ``history --json`` of this run, byte for byte."""
        return self._native.json()

    def save(self, folder):
        """Writes the table and the profile at each time with its standard errors into
        ``folder``, as the command line's ``history --out`` does, all files or none (OSError).
        Gives the paths written."""
        return self._native.save(str(folder))

    @property
    def files(self):
        """The paths written by the last save()."""
        return list(self._native.files)

    def __repr__(self):
        return f"<kelvarin.History {len(self.times_s)} times, emitters {self.emitters}>"


def _numpy():
    import numpy

    return numpy


def history(geometry="planar", *, entries, times, width=None, radius=None, decays=1000,
            seed=None, model="fitted", unit="Gy/s", threads=0, progress=None, method=None):
    """The dose rates of an inventory over the years after discharge, as ``kelvarin-cli
    history`` gives them.

    entries: the inventory at discharge, (NUCLIDE, VALUE, UNIT) as in Study, the nuclide any
             radioactive one of the decay data ("Pu-241", which feeds Am-241), VALUE its total
             activity
    times:   the times after discharge: a text as the command line's --times takes it
             ("0,10y,1y..1e6y:25": units s, min, h, d, y and log-spaced ranges START..END:COUNT),
             or a sequence of numbers (years) and such texts
    The other arguments are those of Study and Study.run. The inventory decays exactly with
    ingrowth; each alpha emitter of its chains is followed once with the model. Refusals raise
    ValueError with the command line's message.
    """
    threads = _whole("threads", threads, 0, 4096)
    native = _kelvarin.run_history(
        _entry_fields(entries), _times_text(times),
        _settings(geometry, width, radius, decays, seed, model, unit, method), threads, progress)
    return History(native, unit)
