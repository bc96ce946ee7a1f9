// korvane-sweep: how often campaign-like missions are won, over many headless battles played
// by worker processes (see docs/battle-runner.md). The battle runner keeps its state in process
// globals, so the workers are forked, never threads.
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "campaign/quests/quests.h"
#include "tools/balance_sweep_lib.h"
#include "tools/battle_runner_lib.h"

namespace {

using namespace kv;

// One battle's report from a worker; small enough that a write to the pipe is never split.
struct Report {
    // Sent as raw bytes, which works because the workers are forks of the reader and share its
    // layout. The task index tells the parent which battle this is, as reports arrive in any
    // order.
    std::int64_t task = -1;
    std::int32_t status = -1;
    std::int32_t victory = 0;
    std::int32_t turns = 0;
    std::int32_t lives_lost = 0;
    char message[256] = {};
};
// Writes of at most PIPE_BUF bytes to a pipe are atomic, so reports from several workers sharing
// one pipe never mix. A longer message has to keep within this limit.
static_assert(sizeof(Report) <= PIPE_BUF);

struct Task {
    std::size_t group = 0;
    std::size_t policy = 0;
    int run = 0;
};

bool write_all(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Whole reports only: false at the end of the pipe (or on a torn report).
bool read_report(int fd, Report& r) {
    char* p = reinterpret_cast<char*>(&r);
    // read() may return fewer bytes than asked for, so the count carries over between calls.
    std::size_t got = 0;
    while (got < sizeof r) {
        const ssize_t n = read(fd, p + got, sizeof r - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Both the worker and main() build the options here, so the mission an error line names is made
// again from the seed instead of being sent through the pipe.
RunnerOptions battle_options(const SweepOptions& o, const SweepGroup& g, const std::string& policy,
                             int run) {
    RunnerOptions r;
    // Run i has the same seed under every policy and in every group: with a base of 100, run 3
    // plays seed 103 for both end-turn and greedy. Policies are thus compared on the same
    // missions.
    const std::uint64_t seed = o.seed + static_cast<std::uint64_t>(run);
    r.mission = make_sweep_mission(g, o.newcomer, seed);
    r.seed = seed;
    r.policy = policy;
    r.search_width = o.search_width;
    r.data_dir = o.data_dir;
    const HeroUnlockLists first = default_unlock_lists(1, "", "");
    r.units_unlocked = first.units;
    r.spells_unlocked = first.spells;
    return r;
}

[[noreturn]] void worker(int fd, const SweepOptions& o, const std::vector<SweepGroup>& groups,
                         const std::vector<Task>& tasks, std::size_t first, std::size_t step) {
    // Each worker takes the tasks whose index leaves its own number after division by step: with 3
    // workers and 8 tasks, worker 1 plays 1, 4 and 7. The shares never overlap, so no locking is
    // needed.
    for (std::size_t t = first; t < tasks.size(); t += step) {
        const Task& task = tasks[t];
        const RunnerOptions r =
            battle_options(o, groups[task.group], o.policies[task.policy], task.run);
        std::ostringstream out, err;
        RunnerOutcome outcome;
        Report rep;
        rep.task = static_cast<std::int64_t>(t);
        // No interface: the battle plays out the same, only without its banners and effects.
        rep.status = run_battle(r, out, err, nullptr, &outcome);
        rep.victory = outcome.victory ? 1 : 0;
        rep.turns = outcome.turns;
        rep.lives_lost = outcome.lives_lost;
        if (rep.status == 2) {
            const std::string msg = err.str();
            // Cut to 255 bytes; the last byte stays 0 from the initialiser, which strncpy() alone
            // would not ensure.
            std::strncpy(rep.message, msg.c_str(), sizeof rep.message - 1);
        }
        if (!write_all(fd, &rep, sizeof rep)) _exit(3);
    }
    close(fd);
    // Nothing of the parent's (buffers, destructors) may run twice.
    _exit(0);
}

std::string mission_text(const SweepGroup& g, const std::string& policy, const RunnerOptions& r) {
    return "group " + g.faction + std::to_string(g.tier) + " " + g.size + " " + g.type +
           ", policy " + policy + ", seed " + std::to_string(r.seed) + ": --map " + r.mission.map +
           " --enemies " + r.mission.enemies + " --type " + r.mission.mission_type +
           " --difficulty " + std::to_string(r.mission.difficulty) + " --convoy " +
           std::to_string(r.mission.convoy) + " --chests " + std::to_string(r.mission.chests);
}

}  // namespace

// Exit status 2 means that nothing was played (bad arguments or no pipe), 1 that at least one
// battle ended with a status other than 0 or 1, and 0 everything else, battles over the turn limit
// included.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    SweepOptions o;
    std::string error;
    if (!parse_sweep_args(args, o, error)) {
        std::cerr << "korvane-sweep: " << error << "\n" << sweep_usage();
        return 2;
    }
    // parse_sweep_args() refuses 0, so here it stands for no --jobs given. sysconf() may answer
    // -1, hence the floor of 1.
    if (o.jobs == 0) o.jobs = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    // Never reach for a display or a sound card.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);

    const std::vector<SweepGroup> groups = sweep_groups(o);
    std::vector<Task> tasks;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t p = 0; p < o.policies.size(); ++p) {
            for (int i = 0; i < o.runs; ++i) tasks.push_back({g, p, i});
        }
    }
    const std::size_t jobs = std::min(tasks.size(), static_cast<std::size_t>(o.jobs));

    int fds[2];
    if (pipe(fds) != 0) {
        std::cerr << "korvane-sweep: no pipe: " << std::strerror(errno) << "\n";
        return 2;
    }
    std::cout.flush();
    std::cerr.flush();
    std::vector<pid_t> workers;
    for (std::size_t w = 0; w < jobs; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Workers only write. If the parent goes away, no read end is left open and their
            // writes fail instead of blocking on a full pipe.
            close(fds[0]);
            // Tasks dealt round the workers, so the slow large boards spread evenly.
            worker(fds[1], o, groups, tasks, w, jobs);
        }
        if (pid < 0) {
            std::cerr << "korvane-sweep: cannot start worker " << w << ": " << std::strerror(errno)
                      << "\n";
            break;
        }
        workers.push_back(pid);
    }
    // The parent's copy must be closed before reading: the pipe reports its end only when no write
    // end is open, and the loop below would otherwise wait for ever.
    close(fds[1]);

    // Results are filed by task index, so the output has the same order whatever the number of
    // workers and whichever finishes first.
    std::vector<SweepBattle> battles(tasks.size());
    std::vector<std::string> messages(tasks.size());
    Report rep;
    while (read_report(fds[0], rep)) {
        if (rep.task < 0 || static_cast<std::size_t>(rep.task) >= tasks.size()) continue;
        const auto t = static_cast<std::size_t>(rep.task);
        battles[t] = {rep.status, rep.victory != 0, rep.turns, rep.lives_lost};
        rep.message[sizeof rep.message - 1] = '\0';
        messages[t] = rep.message;
    }
    close(fds[0]);
    // Waiting comes after the pipe has been read to its end; the other way round, a worker blocked
    // on a full pipe would never exit.
    for (const pid_t pid : workers) {
        int st = 0;
        while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(st)) {
            std::cerr << "korvane-sweep: a worker died of signal " << WTERMSIG(st) << "\n";
        } else if (WIFEXITED(st) && WEXITSTATUS(st) != 0) {
            std::cerr << "korvane-sweep: a worker exited with status " << WEXITSTATUS(st) << "\n";
        }
    }

    std::vector<std::vector<SweepTally>> tallies(groups.size(),
                                                 std::vector<SweepTally>(o.policies.size()));
    int errors = 0;
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        const Task& task = tasks[t];
        const SweepBattle& b = battles[t];
        tallies[task.group][task.policy].add(b);
        if (b.status == 0) continue;
        const std::string& policy = o.policies[task.policy];
        const RunnerOptions r = battle_options(o, groups[task.group], policy, task.run);
        // Unfinished battles are listed too, so a stall can be replayed with korvane-battle.
        if (b.status == 1) {
            std::cerr << "korvane-sweep: " << mission_text(groups[task.group], policy, r)
                      << ": did not end within the turn limit\n";
            continue;
        }
        ++errors;
        std::cerr << "korvane-sweep: " << mission_text(groups[task.group], policy, r) << ": "
                  << (b.status == 2 ? "did not start: " + messages[t]
                                    : std::string("no report (its worker died)\n"));
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t p = 0; p < o.policies.size(); ++p) {
            std::cout << sweep_group_json(groups[g], o.policies[p], tallies[g][p]) << "\n";
            std::cout.flush();
        }
    }
    // The table goes to stderr, which leaves stdout with nothing but one JSON object a line for
    // other programs to read.
    std::cerr << sweep_summary(groups, o.policies, tallies);
    return errors ? 1 : 0;
}
