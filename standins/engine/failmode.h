#pragma once

#include <string>

// Failure a test asks of the stand-in engine through VESK_ENGINE_FAIL:
//   none    behave normally
//   noout   run, print progress, write no output file
//   empty   write the output files empty
//   slow    print progress slowly (VESK_ENGINE_SLOW_MS per step, default 500 ms)
//   crash   abort part-way without output
//   silent  like slow, but print nothing while it waits
// VESK_ENGINE_FAIL_TASK limits the failure to one task ("asr", "sep", "vad", "server").
enum class FailMode { None, NoOutput, Empty, Slow, Crash, Silent };

FailMode fail_mode_for(const std::string &task);
int slow_step_ms();
void sleep_ms(int ms);
