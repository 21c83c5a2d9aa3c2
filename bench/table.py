#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the short table of a Google Benchmark JSON file (./test --bench)."""
import json
import sys

SKIP = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
        "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
        "aggregate_name", "aggregate_unit", "error_occurred", "error_message"}

with open(sys.argv[1]) as f:
    data = json.load(f)
print(f"{'benchmark':34} {'time':>14}  counters")
for b in data["benchmarks"]:
    if b.get("error_occurred"):
        print(f"{b['name']:34} {'error':>14}  {b.get('error_message', '')}")
        continue
    extra = "  ".join(f"{k}={v:.4g}" for k, v in b.items() if k not in SKIP and isinstance(v, (int, float)))
    print(f"{b['name']:34} {b['real_time']:>11.3f} {b['time_unit']:2}  {extra}")
