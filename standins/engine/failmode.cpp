/*
 * Turns environment variables into the failure that a task should act out. The task and input
 * filters are tested before the mode name, and an unset or empty filter lets everything pass; an
 * unknown mode name gives None. The variables are read afresh on each call.
 */
#include "failmode.h"

#include <chrono>
#include <cstdlib>
#include <thread>

FailMode fail_mode_for(const std::string &task, const std::string &input)
{
    const char *only = std::getenv("VESK_ENGINE_FAIL_TASK");
    if (only && *only && task != only)
        return FailMode::None;
    const char *match = std::getenv("VESK_ENGINE_FAIL_INPUT");
    // A caller that passes no input never matches a set filter and so gets None.
    if (match && *match && input.find(match) == std::string::npos)
        return FailMode::None;
    const char *mode = std::getenv("VESK_ENGINE_FAIL");
    const std::string m = mode ? mode : "";
    if (m == "noout")
        return FailMode::NoOutput;
    if (m == "empty")
        return FailMode::Empty;
    if (m == "slow")
        return FailMode::Slow;
    if (m == "crash")
        return FailMode::Crash;
    if (m == "silent")
        return FailMode::Silent;
    if (m == "short")
        return FailMode::Short;
    if (m == "plain")
        return FailMode::Plain;
    if (m == "refuse")
        return FailMode::Refuse;
    return FailMode::None;
}

int slow_step_ms()
{
    const char *v = std::getenv("VESK_ENGINE_SLOW_MS");
    const int ms = v ? std::atoi(v) : 0;
    // atoi yields 0 for text without a number, which also selects the default.
    return ms > 0 ? ms : 500;
}

void sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
