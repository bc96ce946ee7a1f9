#pragma once
// A store client in the services: its readiness, the achievements it holds, and every query
// and unlock made of it.
#include <set>
#include <string>
#include <vector>

#include "rules/services.h"

namespace kv::test {

struct FakeStore {
    int state = 2;
    std::set<std::string> unlocked;
    std::vector<std::string> queries, unlocks;

    void install() {
        Services& s = services();
        s.steam_api = [this] { return state; };
        s.achievement_get = [this](const std::string& id) {
            queries.push_back(id);
            return unlocked.count(id) ? 1 : 0;
        };
        s.achievement_set = [this](const std::string& id) {
            unlocks.push_back(id);
            unlocked.insert(id);
        };
    }
    std::size_t calls() const { return queries.size() + unlocks.size(); }
};

}  // namespace kv::test
