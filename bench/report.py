#!/usr/bin/env python3
"""Turns a Google Benchmark JSON run into the README's table and plot.

usage: report.py <run.json> <table.md> <plot.png> [README.md]

With a README, the table replaces what stands between its
<!-- benchmarks:begin --> and <!-- benchmarks:end --> markers.
"""
import json
import re
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def load(path):
    with open(path) as f:
        run = json.load(f)
    # With repetitions, take each case's median; a single run stands as is.
    rows = {}
    for b in run["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                rows[name] = b
        elif name not in rows:
            rows[name] = b
    return run["context"], rows


def ns(b):
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    return b["real_time"] * scale


def main():
    context, rows = load(sys.argv[1])
    repetitions = max((b.get("repetitions", 1) for b in rows.values()), default=1)
    out = []
    cpu = context.get("kernel_core", "?")
    out.append(
        f"Measured on {context.get('host_name', '?')}: {context.get('num_cpus', '?')} CPUs at "
        f"{context.get('mhz_per_cpu', '?')} MHz, kernel code path {cpu}, "
        f"{context.get('kernel', '?').strip()}, {context.get('date', '')[:10]}; "
        f"median of {repetitions} repetitions.\n")

    out.append("| routine | case | entry point | kernel direct | time difference |")
    out.append("|---|---|---|---|---|")

    def pair(entry, direct, case, counter, unit):
        e, d = rows.get(entry), rows.get(direct)
        if not e or not d:
            return
        delta = ns(e) - ns(d)
        percent = 100.0 * delta / ns(d)
        out.append(f"| {entry.split('/')[0][3:]} | {case} | {e[counter]:.2f} {unit} | "
                   f"{d[counter]:.2f} {unit} | {delta:+.2f} ns ({percent:+.1f}%) |")

    for n in (4, 64, 256, 1000, 4000):
        pair(f"BM_dgetrf/{n}", f"BM_LAPACKE_dgetrf/{n}", f"n={n}", "GFLOPS", "GFLOPS")
    for nrhs in (1, 100):
        for check in (1, 0):
            suffix = f"n:1000/nrhs:{nrhs}/nancheck:{check}"
            pair(f"BM_dgetrs/{suffix}", f"BM_LAPACKE_dgetrs/{suffix}",
                 f"n=1000 nrhs={nrhs} nancheck {'on' if check else 'off'}", "GFLOPS", "GFLOPS")
    for t, letter in ((0, "N"), (1, "T")):
        pair(f"BM_dgemv/n:4000/trans:{t}", f"BM_cblas_dgemv/n:4000/trans:{t}",
             f"4000x4000 '{letter}'", "GB/s", "GB/s")
    for n in (1000000, 10000000):
        pair(f"BM_dnrm2/{n}", f"BM_cblas_dnrm2/{n}", f"n={n:.0e}", "GB/s", "GB/s")

    out.append("")
    out.append("| n | dgetrf GFLOPS | dgemm GFLOPS | dgetrf / dgemm |")
    out.append("|---|---|---|---|")
    orders, lu_rates, mm_rates = [], [], []
    for n in (64, 128, 256, 512, 1000, 2000, 4000):
        lu, mm = rows.get(f"BM_dgetrf/{n}"), rows.get(f"BM_cblas_dgemm/{n}")
        if lu and mm:
            orders.append(n)
            lu_rates.append(lu["GFLOPS"])
            mm_rates.append(mm["GFLOPS"])
            out.append(f"| {n} | {lu['GFLOPS']:.2f} | {mm['GFLOPS']:.2f} | "
                       f"{lu['GFLOPS'] / mm['GFLOPS']:.3f} |")

    out.append("")
    out.append("| caller threads | 200x200 factorise + solve per second | speed-up |")
    out.append("|---|---|---|")
    threads, rates = [], []
    for t in (1, 2, 4, 8):
        b = rows.get(f"BM_lu_threads/real_time/threads:{t}")
        if b:
            threads.append(t)
            rates.append(b["systems/s"])
            out.append(f"| {t} | {b['systems/s']:.0f} | {b['systems/s'] / rates[0]:.2f} |")

    with open(sys.argv[2], "w") as f:
        f.write("\n".join(out) + "\n")

    fig, (left, right) = plt.subplots(1, 2, figsize=(11, 4))
    left.plot(orders, lu_rates, "o-", label="dgetrf (entry point)")
    left.plot(orders, mm_rates, "s--", label="cblas_dgemm")
    left.set_xscale("log")
    left.set_xlabel("order n")
    left.set_ylabel("GFLOPS")
    left.set_title("LU factorisation against matrix multiply")
    left.legend()
    left.grid(True, alpha=0.3)
    if threads:
        right.plot(threads, rates, "o-", label="measured")
        right.plot(threads, [rates[0] * t for t in threads], ":", label="linear")
        right.set_xlabel("caller threads")
        right.set_ylabel("200x200 systems per second")
        right.set_title("Throughput as caller threads are added")
        right.legend()
        right.grid(True, alpha=0.3)
    fig.tight_layout()
    fig.savefig(sys.argv[3], dpi=100)

    if len(sys.argv) > 4:
        table = "\n".join(out) + "\n"
        with open(sys.argv[4]) as f:
            readme = f.read()
        readme = re.sub(r"(<!-- benchmarks:begin -->\n).*?(<!-- benchmarks:end -->)",
                        lambda m: m.group(1) + table + m.group(2), readme, flags=re.S)
        with open(sys.argv[4], "w") as f:
            f.write(readme)


if __name__ == "__main__":
    main()
