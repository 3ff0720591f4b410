#pragma once

#include "utils/seam.h"

// How long the chat client waits: between the attempts of a batch and for an answer's content.
// Tests put shorter waits in force with ScopedLlmWaits instead of sleeping for real back-off times.
struct LlmWaits {
    int attempts = 3;
    // Milliseconds in one second of waiting between attempts.
    int second_ms = 1000;
    // Seconds before the second attempt; each further attempt waits twice as long, and at least
    // as long as the service's Retry-After asks.
    int first_wait = 1;
    // Seconds of waiting between attempts a batch may spend in all; a longer wait is not made.
    int wait_budget = 60;
    // An attempt that receives no content for this long ends (keep-alives are no content); a
    // plain answer, which comes whole at its end, ends when no byte at all came for this long.
    int idle_ms = 60000;
    // A plain answer held open by keep-alives alone ends after this long: a large batch takes
    // its minutes before the first byte of the answer.
    int answer_ms = 300000;
    int connect_seconds = 20;
};

inline LlmWaits &llmWaits()
{
    static LlmWaits real;
    return Seam<LlmWaits>::get(real);
}
using ScopedLlmWaits = ScopedSeam<LlmWaits>;
