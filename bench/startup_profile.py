#!/usr/bin/env python3
"""Sorts a start-up's time and memory into the parts a learner waits for.

  startup_profile.py time RUNS RATE SCRIPT...   samples of `perf script -F ip,sym`
  startup_profile.py memory SMAPS...            /proc/<pid>/smaps at the sign-in dialog

time: each sample's call stack goes to the first phase below that any of its
frames belongs to, so that fonts loaded while the dialog is built count as
fonts, not as the dialog. Printed in milliseconds of CPU per start, one
column per file (keywell's samples, the bare dialog's).
memory: the proportional set size of each mapping, summed by what it maps.
"""

import collections
import re
import sys

PHASES = [
    ("window icon", ("QXcbWindow::setWindowIcon", "KeywellIcon", "PictureIconEngine")),
    ("pictures (PNG decoding)", ("LoadPngResource", "Artwork::", "png_")),
    ("fonts and fontconfig", ("QFontDatabase", "QFontEngine", "QFontconfigDatabase", "QFreetypeFace",
                              "QFontMetrics", "Fc", "FT_", "XML_", "RegisterFontSubstitutions")),
    ("dictionaries", ("CCodeDict::",)),
    ("settings files", ("IniFile::", "ProfileStore", "Users::", "Session::")),
    ("single instance", ("SingleInstance::",)),
    ("translations", ("InstallQtTranslations", "QTranslator")),
    ("loading plugins (dlopen)", ("dlopen", "_dl_catch_exception", "QLibraryPrivate::load")),
    ("dynamic linking and relocation", ("_dl_", "do_lookup_x", "check_match", "elf_")),
    ("static initialisers", ("call_init", "_GLOBAL__sub_I")),
    ("application object and X connection", ("QApplication::QApplication",
                                              "QGuiApplicationPrivate::init",
                                              "QApplicationPrivate::init")),
    ("building the dialog", ("CLoginDlg::CLoginDlg", "QDialog::QDialog")),
    ("making and mapping the window", ("QWidget::create", "QDialog::setVisible",
                                       "QWidget::setVisible", "QWidgetPrivate::show")),
    ("first paint", ("QWidgetRepaintManager::", "paintEvent")),
    ("other threads (X events, D-Bus)", ("start_thread",)),
    ("process start and exit", ("__x64_sys_execve", "do_exit", "exit_mmap")),
]


def stacks(path):
    stack = []
    with open(path, errors="replace") as f:
        for line in f:
            line = line.strip()
            if not line:
                if stack:
                    yield stack
                stack = []
                continue
            parts = line.split(None, 1)
            stack.append(parts[1] if len(parts) > 1 else parts[0])
    if stack:
        yield stack


def phase_of(stack):
    for name, prefixes in PHASES:
        for frame in stack:
            if frame.startswith(prefixes):
                return name
    return "unattributed (kernel, unwinding lost)"


def time(runs, rate, files):
    columns = []
    for path in files:
        counts = collections.Counter(phase_of(s) for s in stacks(path))
        columns.append({k: v * 1000.0 / rate / runs for k, v in counts.items()})
    names = [n for n, _ in PHASES] + ["unattributed (kernel, unwinding lost)"]
    print("| phase | " + " | ".join(f"ms ({i + 1})" for i in range(len(files))) + " |")
    print("|---|" + "---:|" * len(files))
    for name in names:
        if any(c.get(name, 0) >= 0.05 for c in columns):
            print(f"| {name} | " + " | ".join(f"{c.get(name, 0):.1f}" for c in columns) + " |")
    print("| total CPU | " + " | ".join(f"{sum(c.values()):.1f}" for c in columns) + " |")


def kind_of(path):
    if path in ("", "[heap]", "[stack]") or path.startswith("[anon"):
        return "anonymous memory (heap, malloc arenas, stacks)"
    if path.startswith(("/memfd:", "/SYSV", "/dev/shm")) or "(deleted)" in path:
        return "shared images (X server, MIT-SHM)"
    if path.startswith("["):
        return "kernel pages ([vdso], [vvar])"
    if re.search(r"/libQt6[^/]*\.so", path) or "/qt6/plugins/" in path:
        return "Qt libraries and plugins"
    if re.search(r"\.so(\.[0-9.]+)?$", path):
        return "other shared libraries"
    if re.search(r"\.(ttf|ttc|otf|otc|pcf|pcf\.gz)$", path):
        return "font files"
    if "/fontconfig/" in path:
        return "fontconfig caches"
    if path.endswith(".dat"):
        return "dictionaries"
    if "/locale/" in path or path.endswith(".qm") or "gconv" in path:
        return "locale and translations"
    return "the program itself (code, data, resources)"


def memory(files):
    columns = []
    for path in files:
        sizes = collections.Counter()
        current = None
        with open(path) as f:
            for line in f:
                if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                    fields = line.split(None, 5)
                    current = kind_of(fields[5].strip() if len(fields) > 5 else "")
                elif line.startswith("Pss:") and current:
                    sizes[current] += int(line.split()[1])
        columns.append(sizes)
    names = sorted({k for c in columns for k in c}, key=lambda k: -columns[0].get(k, 0))
    print("| mapping | " + " | ".join(f"PSS MiB ({i + 1})" for i in range(len(files))) + " |")
    print("|---|" + "---:|" * len(files))
    for name in names:
        print(f"| {name} | " + " | ".join(f"{c.get(name, 0) / 1024:.1f}" for c in columns) + " |")
    print("| total | " + " | ".join(f"{sum(c.values()) / 1024:.1f}" for c in columns) + " |")


if __name__ == "__main__":
    if len(sys.argv) > 4 and sys.argv[1] == "time":
        time(float(sys.argv[2]), float(sys.argv[3]), sys.argv[4:])
    elif len(sys.argv) > 2 and sys.argv[1] == "memory":
        memory(sys.argv[2:])
    else:
        sys.exit(__doc__)
