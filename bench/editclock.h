#pragma once

#include "threadclock.h"
#include "threadinstructions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

// The cost of each edit timed on the calling thread: wall time (the user waits for it whatever
// thread does the work), this thread's CPU time and instructions; their mean and the worst edit.
struct EditClock {
    // Runs `edit`; its wall time in seconds.
    template <typename Edit>
    double time(Edit edit)
    {
        const std::int64_t counted = instructions.read();
        const double cpu_start = thread_cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        edit();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double used = thread_cpu_seconds() - cpu_start;
        const double run = double(instructions.read() - counted);
        ran += run;
        ran_max = std::max(ran_max, run);
        cpu += used;
        cpu_max = std::max(cpu_max, used);
        walls += wall;
        wall_max = std::max(wall_max, wall);
        ++edits;
        return wall;
    }
    // The counters, their names after `prefix`.
    void report(benchmark::State &state, const std::string &prefix = std::string()) const
    {
        const double count = edits ? double(edits) : 1.0;
        state.counters[prefix + "ui_cpu_ms"] = benchmark::Counter(cpu * 1000.0 / count);
        state.counters[prefix + "ui_cpu_max_ms"] = benchmark::Counter(cpu_max * 1000.0);
        state.counters[prefix + "wall_ms"] = benchmark::Counter(walls * 1000.0 / count);
        state.counters[prefix + "wall_max_ms"] = benchmark::Counter(wall_max * 1000.0);
        if (instructions.read() >= 0) {
            state.counters[prefix + "ui_instr_k"] = benchmark::Counter(ran / 1000.0 / count);
            state.counters[prefix + "ui_instr_max_k"] = benchmark::Counter(ran_max / 1000.0);
        }
    }
    ThreadInstructions instructions;
    double ran = 0;
    double ran_max = 0;
    double cpu = 0;
    double cpu_max = 0;
    double walls = 0;
    double wall_max = 0;
    int edits = 0;
};
