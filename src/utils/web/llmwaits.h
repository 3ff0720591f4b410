#pragma once

#include "platform/seam.h"

#include <optional>

// How long the chat client waits: between the attempts of a batch and for an answer's content.
// Tests put shorter waits in force with ScopedLlmWaits instead of sleeping for real back-off times.
struct LlmWaits {
    // Attempts at a batch whose answer was wrong (each one a paid request). A busy spell is
    // waited out instead, for as many attempts as wait_budget allows.
    int attempts = 3;
    // Milliseconds in one second of waiting between attempts.
    int second_ms = 1000;
    // Seconds before the second attempt; each further attempt waits twice as long, and at least
    // as long as the service's Retry-After asks.
    int first_wait = 1;
    // Seconds of waiting between attempts a batch may spend in all: the last wait is shortened to
    // fit, and a Retry-After beyond what is left ends the batch at once.
    int wait_budget = 120;
    // When set, the seconds each attempt counts against wait_budget in place of its wall time,
    // so a test that spends the budget by attempts gets the same count on a loaded machine.
    std::optional<double> attempt_seconds;
    // A streamed attempt that receives no content for this long ends (keep-alives and empty
    // events are no content); a plain answer, once it comes, ends when no byte came for this long.
    int idle_ms = 60000;
    // A plain answer comes whole once it is written: a large batch on a slow model takes its
    // minutes before the first byte, with or without keep-alives meanwhile.
    int answer_ms = 300000;
    // Any attempt ends after this long, however its content keeps coming.
    int total_ms = 600000;
    int connect_seconds = 20;
};

inline LlmWaits &llmWaits()
{
    static LlmWaits real;
    return Seam<LlmWaits>::get(real);
}
using ScopedLlmWaits = ScopedSeam<LlmWaits>;
