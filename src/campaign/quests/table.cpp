// The default quest table: first the quests that unlock heroes, then the unit and spell quests
// of heroes 1 to 7, each counting in that hero's runs only.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/quests/quests.h"

namespace kv {
namespace {

// `rew_value` holds a number for a hero reward and a text for a unit or spell code; the quest
// starts active with no progress.
Quest make_quest(std::string_view type, std::string_view letter, int target, int reward,
                 NumOrText rew_value, int hero) {
    Quest q;
    q.type = std::string(type);
    q.letter = std::string(letter);
    q.target_num = target;
    q.cur_num = 0;
    q.prev_num = 0;
    q.reward = reward;
    q.rew_value = std::move(rew_value);
    q.active = 1;
    q.hero = hero;
    return q;
}

// The unit and spell quests of one hero.
class HeroQuests {
  public:
    // Keeps a reference to the table itself and not to its elements, so it stays valid while the
    // table grows; the table must outlive this object.
    HeroQuests(std::vector<Quest>& out, int hero) : out_(out), hero_(hero) {}

    // The kind killed and the kind unlocked may differ: for hero 1, ten of "s" unlock "S".
    void kill_to_unit(std::string_view code, int target, std::string_view unit) {
        add(quest_kill_unit, code, target, quest_reward_unit, unit);
    }
    void kill_to_spell(std::string_view code, int target, std::string_view spell) {
        add(quest_kill_unit, code, target, quest_reward_spell, spell);
    }
    void cast_to_unit(std::string_view spell_code, int target, std::string_view unit) {
        add(quest_cast_spells, spell_code, target, quest_reward_unit, unit);
    }
    void cast_to_spell(std::string_view spell_code, int target, std::string_view spell) {
        add(quest_cast_spells, spell_code, target, quest_reward_spell, spell);
    }
    // Killing `target` of a kind unlocks that same kind, one quest per code.
    void kill_each(std::initializer_list<std::string_view> codes, int target) {
        // The code goes in twice, as the letter to count and as the reward.
        for (std::string_view c : codes) kill_to_unit(c, target, c);
    }
    // The four counting types without a letter.
    void tally_to_unit(std::string_view type, int target, std::string_view unit) {
        add(type, "", target, quest_reward_unit, unit);
    }
    void tally_to_spell(std::string_view type, int target, std::string_view spell) {
        add(type, "", target, quest_reward_spell, spell);
    }
    // The other methods all end here. The code is stored as a text even when it is a digit,
    // because quest_reward_code gives "" for a number.
    void add(std::string_view type, std::string_view letter, int target, int reward,
             std::string_view code) {
        out_.push_back(make_quest(type, letter, target, reward, std::string(code), hero_));
    }

  private:
    std::vector<Quest>& out_;
    int hero_;
};

// `counts_for` goes into the quest's hero field. quests_check_after_demo picks its quests out of
// this group by the value 0 there, so a quest given another hero is not found by that search.
void add_hero_unlocks(std::vector<Quest>& t, bool mobile) {
    auto hero = [&](std::string_view type, std::string_view letter, int target, int unlocks,
                    int counts_for) {
        // The cast makes the reward the number form of NumOrText, which quest_reward_hero_number
        // reads.
        t.push_back(make_quest(type, letter, target, quest_reward_hero,
                               static_cast<double>(unlocks), counts_for));
    };
    // On the phone hero 3 has two quests leading to him, this one and the next.
    if (mobile) hero(quest_earn_xp, "", 3000, 3, 0);
    hero(quest_kill_unit, "N", 1, 3, 2);  // the lich, in runs of hero 2
    hero(quest_earn_xp, "", 1500, 2, 0);
    hero(quest_kill_any, "", 200, 4, 0);
    // This and the other boss quest below share type and letter but differ in reward, which is
    // part of the merge key in quests_fix_clear_duplicates, so they are never taken for copies.
    hero(quest_kill_boss, "", 5, 5, 0);
    // The targets 10000, 7000 and 20 of these last three also stand in
    // quests_fix_clear_duplicates, which writes them into active quests. Change them in both
    // places, or the repair puts the old value back.
    hero(quest_earn_xp, "", 10000, 6, 0);
    hero(quest_earn_gold, "", 7000, 7, 0);
    hero(quest_kill_boss, "", 20, 8, 0);
}

void add_hero_1(std::vector<Quest>& t) {
    HeroQuests h(t, 1);
    h.kill_to_unit("s", 10, "S");
    h.kill_to_unit("b", 10, "B");
    h.kill_to_unit("a", 10, "A");
    h.kill_to_unit("T", 1, "H");
    h.tally_to_unit(quest_kill_boss, 1, "c");
    h.tally_to_unit(quest_kill_any, 50, "X");
    // Four separate quests with their own counts, not one shared count.
    h.kill_each({"i", "p", "k", "K"}, 5);
    h.kill_to_unit("e", 10, "E");
    h.kill_each({"г", "ч", "r", "п", "л", "ш", "щ"}, 5);
    // Five gold, whatever the letter says: no counting reads it.
    h.add(quest_earn_gold, "100", 5, quest_reward_unit, "й");
    h.cast_to_spell("c", 3, "N");
    h.cast_to_spell("s", 7, "y");
}

void add_hero_2(std::vector<Quest>& t) {
    HeroQuests h(t, 2);
    h.kill_each({"v", "V"}, 1);
    h.kill_to_unit("Л", 10, "U");
    h.kill_to_unit("w", 10, "ъ");
    // Continues the quest before it: "w" leads to "ъ" and "ъ" to "Ъ". Both are active from the
    // start, so neither waits for the other.
    h.kill_to_unit("ъ", 10, "Ъ");
    h.kill_to_unit("u", 20, "Д");
    h.cast_to_spell("q", 5, "Q");
    h.cast_to_spell("h", 5, "H");
    h.tally_to_spell(quest_earn_xp, 500, "F");
    h.cast_to_spell("u", 20, "T");
    h.tally_to_spell(quest_kill_any, 50, "t");
    h.tally_to_spell(quest_kill_boss, 1, "k");
    // Counts the same thing as the quest before it with a higher target, so the first boss
    // completes one and the second boss the other.
    h.tally_to_spell(quest_kill_boss, 2, "K");
}

void add_hero_3(std::vector<Quest>& t) {
    HeroQuests h(t, 3);
    h.cast_to_unit("0", 10, "П");
    h.kill_to_unit("л", 10, "Л");
    // Follows on from "л" to "Л", and a further ten of "Л" lead to "U".
    h.kill_to_unit("Л", 10, "U");
    h.kill_each({"v", "V"}, 1);
    h.kill_to_unit("б", 10, "Б");
    h.kill_to_unit("ю", 10, "Ю");
    h.cast_to_spell("q", 5, "Q");
    h.cast_to_spell("h", 5, "H");
    h.cast_to_spell("U", 10, "D");
    h.cast_to_spell("u", 20, "T");
    // Casting "H", the reward of the "h" quest above, leads on to "Z".
    h.cast_to_spell("H", 5, "Z");
    h.tally_to_spell(quest_kill_boss, 1, "k");
    h.tally_to_spell(quest_kill_boss, 2, "K");
    h.cast_to_spell("m", 5, "M");
}

void add_hero_4(std::vector<Quest>& t) {
    HeroQuests h(t, 4);
    h.kill_to_unit("ч", 5, "Ч");
    h.kill_to_unit("г", 5, "Г");
    h.kill_to_unit("ы", 5, "Ы");
    h.kill_to_unit("r", 5, "R");
    // The same form as kill_each gives, with the target 5 instead of the 10 used for the group
    // below.
    h.kill_to_unit("V", 5, "V");
    h.kill_each({"s", "x"}, 10);
    h.kill_to_unit("ц", 20, "ц");
    h.kill_each({"f", "й", "e", "z", "S", "K", "т", "ж", "ь", "4", "м"}, 10);
    h.cast_to_spell("S", 5, "y");
    // Second link of a chain: five casts of "S" give "y", five of "y" give "Y".
    h.cast_to_spell("y", 5, "Y");
    h.kill_to_spell("Ф", 5, "r");
    h.cast_to_spell("s", 5, "S");
    h.tally_to_spell(quest_kill_any, 100, "B");
}

void add_hero_5(std::vector<Quest>& t) {
    HeroQuests h(t, 5);
    h.tally_to_unit(quest_kill_any, 30, "м");
    h.kill_to_unit("э", 10, "Э");
    h.kill_to_unit("p", 10, "P");
    h.kill_to_unit("o", 10, "O");
    h.tally_to_unit(quest_earn_gold, 1000, "я");
    h.kill_to_unit("я", 10, "Я");
    h.kill_to_unit("q", 10, "Q");
    // Fifteen quests, each for ten kills of its own kind.
    h.kill_each({"ч", "г", "ы", "r", "s", "x", "ц", "f", "й", "e", "z", "S", "K", "ь", "8"}, 10);
    h.cast_to_spell("S", 5, "y");
    h.cast_to_spell("y", 5, "Y");
    h.tally_to_spell(quest_earn_xp, 2000, "L");
    h.cast_to_spell("s", 5, "S");
    h.cast_to_spell("K", 3, "k");
    // Starts a chain of three: five casts each of "p", "P" and "W" give "P", "W" and "A", 15 casts
    // in all. Hero 5 has "p" in the default list, so the chain can be begun.
    h.cast_to_spell("p", 5, "P");
    h.cast_to_spell("P", 5, "W");
    h.cast_to_spell("W", 5, "A");
}

void add_hero_6(std::vector<Quest>& t) {
    HeroQuests h(t, 6);
    // Three quests of this hero count any kill, at 30, 60 and 100: the first two give units, the
    // last one a spell.
    h.tally_to_unit(quest_kill_any, 30, "Б");
    h.tally_to_unit(quest_kill_any, 60, "Ю");
    h.kill_to_unit("ь", 5, "Ь");
    h.kill_to_unit("Д", 1, "J");
    h.tally_to_unit(quest_earn_xp, 1500, "9");
    // The reward is the code "5" as a text, not the number 5; the same holds for the digits around
    // it.
    h.kill_to_unit("z", 20, "5");
    h.kill_to_unit("h", 5, "6");
    h.kill_to_unit("e", 10, "7");
    h.kill_to_unit("v", 10, "8");
    h.kill_to_spell("й", 10, "b");
    h.kill_to_spell("ъ", 10, "B");
    h.kill_to_spell("л", 10, "x");
    // One kill is enough here and for "W" below, while the other kills that give this hero a spell
    // need ten.
    h.kill_to_spell("Y", 1, "9");
    h.kill_to_spell("i", 10, "1");
    h.kill_to_spell("Ч", 10, "r");
    h.kill_to_spell("п", 10, "0");
    h.kill_to_spell("W", 1, "w");
    h.kill_to_spell("u", 10, "f");
    h.cast_to_spell("z", 10, "Z");
    h.cast_to_spell("A", 10, "a");
    h.tally_to_spell(quest_kill_any, 100, "n");
}

// This hero has unit quests only.
void add_hero_7(std::vector<Quest>& t) {
    HeroQuests h(t, 7);
    h.kill_to_unit("m", 5, "M");
    h.kill_to_unit("щ", 5, "Щ");
    h.kill_to_unit("ш", 5, "Ш");
    h.kill_to_unit("ц", 5, "з");
    // Continues from "ц": its reward "з" is the kind to kill here.
    h.kill_to_unit("з", 5, "З");
    h.kill_each({"s", "x", "й", "f", "ч", "г", "ы", "r", "K", "т", "k", "ъ",
                 "v", "u", "y", "Ъ", "b", "e", "a", "h", "i", "p", "ж"},
                10);
}

}  // namespace

std::vector<Quest> default_quest_table(bool mobile) {
    std::vector<Quest> t;
    // Exactly the phone table: 8 hero unlocks and 21, 13, 15, 24, 30, 21 and 28 quests for heroes
    // 1 to 7. The other build has 159. A longer table would still work, at the cost of a
    // reallocation.
    t.reserve(160);
    add_hero_unlocks(t, mobile);
    add_hero_1(t);
    add_hero_2(t);
    add_hero_3(t);
    add_hero_4(t);
    add_hero_5(t);
    add_hero_6(t);
    add_hero_7(t);
    return t;
}

}  // namespace kv
