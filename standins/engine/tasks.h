#pragma once

#include <map>
#include <string>
#include <vector>

// Command line of one engine task: single-valued options by name, repeated ones in order.
struct TaskArgs {
    std::map<std::string, std::string> values;
    std::vector<std::string> session_options;
    std::vector<std::string> request_options;
    std::string get(const std::string &key) const
    {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
    bool has(const std::string &key) const { return values.count(key) != 0; }
};

void print_progress(long done, long total);
// Reads "key=value" lines of a stand-in model file; empty when the file is unreadable.
std::map<std::string, std::string> read_model_file(const std::string &path);

int run_asr(const TaskArgs &args);
int run_sep(const TaskArgs &args);
int run_vad(const TaskArgs &args);
