#pragma once

#include <string>

// Failure a test asks of the stand-in engine through VESK_ENGINE_FAIL:
//   none    behave normally
//   noout   run, print progress, write no output file
//   empty   write the output files empty
//   slow    print progress slowly (VESK_ENGINE_SLOW_MS per step, default 500 ms)
//   crash   abort part-way without output
//   silent  like slow, but print nothing while it waits
//   short   (sep) write only the first second of the output and exit normally
//   plain   (server) refuse speech requests with status 500 and a plain-text body
//   refuse  (server) refuse speech requests whose text contains VESK_ENGINE_FAIL_INPUT (every
//           request without it) with status 400 and an error in JSON
// VESK_ENGINE_FAIL_TASK limits the failure to one task ("asr", "sep", "vad", "server"),
// VESK_ENGINE_FAIL_INPUT to inputs whose path contains that text.
enum class FailMode { None, NoOutput, Empty, Slow, Crash, Silent, Short, Plain, Refuse };

FailMode fail_mode_for(const std::string &task, const std::string &input = {});
int slow_step_ms();
void sleep_ms(int ms);
