// Stand-in for the inference engine's one-shot tasks: asr, sep and vad.
#include "tasks.h"

#include <cstdio>
#include <fstream>
#include <set>

// The flush hands each line to a reading process at once, even when stdout is a pipe.
void print_progress(long done, long total)
{
    std::printf("[VESKASR_PROS]: %ld/%ld\n", done, total);
    std::fflush(stdout);
}

std::map<std::string, std::string> read_model_file(const std::string &path)
{
    std::map<std::string, std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first "=", so a value may contain more of them: "a=b=c" stores "b=c" under
        // "a". Lines without one are skipped, and a repeated key keeps its last value.
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

namespace {

// The model family and the options each task accepts.
struct TaskContract {
    std::string family;
    std::set<std::string> options;
};

// Returns a pointer into a static table, valid until the program ends, or null for an unknown
// task.
const TaskContract *contract_of(const std::string &task)
{
    static const std::map<std::string, TaskContract> known = {
        {"asr",
         {"qwen3_asr",
          {"--language", "--text-out", "--audio-chunk-mode", "--session-option", "--request-option", "--words-out"}}},
        {"sep", {"bs_roformer", {"--out-dir"}}},
        {"vad", {"silero_vad", {"--segments-out"}}},
    };
    auto it = known.find(task);
    return it == known.end() ? nullptr : &it->second;
}

// Reports on stderr and returns 2, so that main can pass the result straight on as its exit code.
int usage(const std::string &why)
{
    std::fprintf(stderr, "vesk_cli: %s\n", why.c_str());
    std::fflush(stderr);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to come before the first output. It makes stdout line-buffered even when it is not a
    // terminal.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    TaskArgs args;
    std::string task;
    // Options come strictly in pairs, and the argument after a name is taken as its value even if
    // it starts with dashes.
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (i + 1 >= argc)
            return usage("option without value: " + key);
        const std::string value = argv[++i];
        // This test stands apart from the chain below, so "--task" is also stored in args.values;
        // that is why the set of common options lists it.
        if (key == "--task")
            task = value;
        if (key == "--session-option")
            args.session_options.push_back(value);
        else if (key == "--request-option")
            args.request_options.push_back(value);
        else
            args.values[key] = value;
    }
    // The contract is looked up only after the whole command line is read, so "--task" may stand
    // anywhere in it.
    const TaskContract *contract = contract_of(task);
    if (!contract)
        return usage("unknown task " + task);
    static const std::set<std::string> common = {"--task", "--family", "--model", "--backend", "--audio"};
    for (const auto &[key, value] : args.values) {
        if (!common.count(key) && !contract->options.count(key))
            return usage("unknown option for task " + task + ": " + key);
    }
    for (const char *key : {"--family", "--model", "--backend", "--audio"}) {
        if (!args.has(key))
            return usage(std::string("missing ") + key);
    }
    // From here on the task and the family are known to agree; each task has exactly one family.
    if (args.get("--family") != contract->family)
        return usage("model family " + args.get("--family") + " does not belong to task " + task);
    std::printf("vesk_cli task=%s family=%s backend=%s\n", task.c_str(), args.get("--family").c_str(),
                args.get("--backend").c_str());
    // Tests only that the file opens. The exit code is the one run_asr uses for a model without a
    // recogniser.
    if (!std::ifstream(args.get("--model")).good()) {
        std::printf("error: cannot open model %s\n", args.get("--model").c_str());
        return 3;
    }
    if (task == "asr")
        return run_asr(args);
    if (task == "sep")
        return run_sep(args);
    if (task == "vad")
        return run_vad(args);
    // Reached only if contract_of knows a task that has no branch above.
    return usage("unknown task " + task);
}
